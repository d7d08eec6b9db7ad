// Output channels against real endpoints: a loopback TCP server, a refused
// port on the fake clock, and a pseudo-terminal standing in for a serial
// printer.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/clock.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"
#include "support/serial_pair.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// A loopback server that accepts one connection and keeps what it reads,
// noting the size of each read.
class LoopbackPrinter {
public:
    LoopbackPrinter() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(listener_, 1);
        reader_ = std::thread([this] {
            const int peer = ::accept(listener_, nullptr, nullptr);
            char buffer[4096];
            for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, n);
            ::close(peer);
        });
    }
    ~LoopbackPrinter() {
        if (reader_.joinable()) reader_.join();
        ::close(listener_);
    }
    void Wait() { reader_.join(); }

    int port = 0;
    std::string received;

private:
    int listener_ = -1;
    std::thread reader_;
};

std::string Pattern(int length) {
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i % 251));
    return bytes;
}

class OutputChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        state_.LoadDefaultPrintTexts();
        job_.appState = &state_;
    }
    void TearDown() override { SetClock(nullptr); }

    test::TempRoot root_;
    FakeClock clock_{0};
    ApplicationState state_;
    PrintJob job_;
};

TEST_F(OutputChannelTest, TcpPrinterReceivesEveryByteInChunks) {
    LoopbackPrinter printer;
    state_.CurrentPrinter.connectionType = 4;
    state_.CurrentPrinter.server = u"127.0.0.1";
    state_.CurrentPrinter.portText = IntText(printer.port);
    state_.CurrentPrinter.waitMs = 7;
    job_.outData = Pattern(1300);
    ASSERT_TRUE(job_.OpenChannel(512, 5)) << job_.errorText.ToUtf8();
    printer.Wait();
    EXPECT_EQ(printer.received, Pattern(1300));
    EXPECT_EQ(clock_.NowUnixMillis(), 3 * 5 + 7);  // a pause after each of 3 chunks, then the settling wait
    EXPECT_EQ(job_.socketHandle, -1);
}

TEST_F(OutputChannelTest, RefusedPortTriesFourTimesThenReports) {
    int port = 0;
    {
        LoopbackPrinter closed;  // a port that was free a moment ago
        port = closed.port;
        const int poke = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(poke, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::close(poke);
    }
    state_.CurrentPrinter.connectionType = 4;
    state_.CurrentPrinter.server = u"127.0.0.1";
    state_.CurrentPrinter.portText = IntText(port);
    job_.outData = "x";
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    EXPECT_EQ(clock_.NowUnixMillis(), 3 * 3000);  // four attempts, three pauses between
    EXPECT_EQ(job_.errorText.ToUtf8(), "195:Can't open port.");
}

TEST_F(OutputChannelTest, SerialPrinterOnAPty) {
    test::SerialPair pair(3);
    ASSERT_TRUE(pair.Ready());
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 3;
    state_.CurrentPrinter.baudCode = 4;
    state_.CurrentPrinter.dataBitsCode = 2;
    state_.CurrentPrinter.parityCode = 1;
    state_.CurrentPrinter.stopBitsCode = 1;
    job_.outData = Pattern(700);
    ASSERT_TRUE(job_.OpenChannel(100, 0)) << job_.errorText.ToUtf8();
    EXPECT_EQ(job_.portHandle, -1);
    std::string received;
    char buffer[1024];
    pollfd ready{pair.Master(), POLLIN, 0};
    while (received.size() < 700 && ::poll(&ready, 1, 2000) > 0) {
        const ssize_t n = ::read(pair.Master(), buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, n);
    }
    EXPECT_EQ(received, Pattern(700));
    EXPECT_EQ(clock_.NowUnixMillis(), 7 * 10 + 1000);
}

TEST_F(OutputChannelTest, MissingSerialDeviceAndEngineAreReported) {
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 8;
    job_.retries = 0;
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    EXPECT_EQ(job_.errorText.Left(20).ToUtf8(), "601:Can't open port.");
    job_.errorText.Empty();
    state_.CurrentPrinter.connectionType = 1;
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    EXPECT_EQ(job_.errorText.ToUtf8(), "600:AsciiCE will be unavailable.\nAsciiCE not found...");
}

TEST(OutputChannelNames, DevicesAndAddresses) {
    PrinterProfile profile;
    profile.port = 9;
    EXPECT_EQ(SerialDeviceName(profile).ToUtf8(), "COM9:");
    profile.port = 10;
    EXPECT_EQ(SerialDeviceName(profile).ToUtf8(), "\\$device\\COM10");
    profile.deviceName = u"\\dev\\printer";
    EXPECT_EQ(SerialDeviceName(profile).ToUtf8(), "\\dev\\printer");

    EXPECT_EQ(DottedQuadAddress(u"10.0.0.5"), 0x0A000005u);
    EXPECT_EQ(DottedQuadAddress(u"192.168.1.300"), std::nullopt);
    EXPECT_EQ(DottedQuadAddress(u"1.2.3"), std::nullopt);
    EXPECT_EQ(DottedQuadAddress(u"1..2.3"), std::nullopt);
    EXPECT_EQ(DottedQuadAddress(u"00:11:22:AA:BB:CC"), std::nullopt);
}

}  // namespace
}  // namespace wc
