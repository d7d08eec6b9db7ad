// Output channels against real endpoints: a loopback TCP server, a refused
// port on the fake clock, and a pseudo-terminal standing in for a serial
// printer.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "fake_library.h"
#include "platform/bluetooth_socket.h"
#include "platform/clock.h"
#include "printing/channels/ascii_engine.h"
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
    // The address is zero-initialised, so the port is 0 and the kernel picks a free one;
    // getsockname reads it back into port. The reader thread starts at once and blocks in accept.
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
        // Serves exactly one connection and reads until the peer closes. received is written by
        // this thread, so read it only after Wait.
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
    // Call at most once, since joining twice throws. Afterwards received holds everything the
    // client sent.
    void Wait() { reader_.join(); }

    int port = 0;
    std::string received;

private:
    int listener_ = -1;
    std::thread reader_;
};

// Repeats bytes 0..250. Neither 512 nor 100 is a multiple of 251, so a chunk that is repeated,
// dropped or reordered changes the sequence.
std::string Pattern(int length) {
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i % 251));
    return bytes;
}

class OutputChannelTest : public ::testing::Test {
protected:
    // Installs the fake clock, so pauses in the channel code advance clock_ instead of sleeping.
    // Tests then read elapsed time from it. TearDown uninstalls it before clock_ is destroyed.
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
    // 1300 bytes in 512-byte chunks makes three chunks (512, 512, 276). Each is followed by a 5 ms
    // pause, then waitMs adds 7 ms: 22 ms in total.
    ASSERT_TRUE(job_.OpenChannel(512, 5)) << job_.errorText.ToUtf8();
    printer.Wait();
    EXPECT_EQ(printer.received, Pattern(1300));
    EXPECT_EQ(clock_.NowUnixMillis(), 3 * 5 + 7);  // a pause after each of 3 chunks, then the settling wait
    EXPECT_EQ(job_.socketHandle, -1);
}

TEST_F(OutputChannelTest, RefusedPortTriesFourTimesThenReports) {
    int port = 0;
    {
        // The poke connection satisfies the server's accept so its destructor can join. Once the
        // block ends, the listener is closed and the port refuses connections.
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
    // Four refused attempts with 3000 ms pauses between them make 9000 ms on the fake clock.
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    EXPECT_EQ(clock_.NowUnixMillis(), 3 * 3000);  // four attempts, three pauses between
    EXPECT_EQ(job_.errorText.ToUtf8(), "195:Can't open port.");
}

TEST_F(OutputChannelTest, SerialPrinterOnAPty) {
    // Uses a pseudo-terminal pair for port 3. The test reads whatever the job writes from the
    // master side.
    test::SerialPair pair(3);
    ASSERT_TRUE(pair.Ready());
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 3;
    state_.CurrentPrinter.baudCode = 4;
    state_.CurrentPrinter.dataBitsCode = 2;
    state_.CurrentPrinter.parityCode = 1;
    state_.CurrentPrinter.stopBitsCode = 1;
    job_.outData = Pattern(700);
    // 700 bytes in 100-byte chunks, with a pause argument of 0.
    ASSERT_TRUE(job_.OpenChannel(100, 0)) << job_.errorText.ToUtf8();
    EXPECT_EQ(job_.portHandle, -1);
    std::string received;
    char buffer[1024];
    pollfd ready{pair.Master(), POLLIN, 0};
    // Reads until all 700 bytes have arrived or two seconds pass with nothing to read.
    while (received.size() < 700 && ::poll(&ready, 1, 2000) > 0) {
        const ssize_t n = ::read(pair.Master(), buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, n);
    }
    EXPECT_EQ(received, Pattern(700));
    // Even with a pause argument of 0, the expected time counts 10 ms for each of the 7 chunks
    // plus a final 1000 ms. The ASCII engine test expects the same pattern.
    EXPECT_EQ(clock_.NowUnixMillis(), 7 * 10 + 1000);
}

TEST_F(OutputChannelTest, MissingSerialDeviceAndEngineAreReported) {
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 8;
    job_.retries = 0;
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    // Only the first 20 characters are compared, because the text may continue beyond them.
    EXPECT_EQ(job_.errorText.Left(20).ToUtf8(), "601:Can't open port.");
    job_.errorText.Empty();
    // Connection type 1 goes through the ASCII engine library, which this fixture does not
    // install.
    state_.CurrentPrinter.connectionType = 1;
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    EXPECT_EQ(job_.errorText.ToUtf8(), "600:AsciiCE will be unavailable.\nAsciiCE not found...");
}

// Hands out one end of a socket pair per connection and keeps the other,
// noting the device addresses asked for; refuses when told.
class PairedBluetooth final : public BluetoothSocketFactory {
public:
    // Registers itself as the global factory for its own lifetime. The destructor unregisters it
    // before closing the kept end.
    PairedBluetooth() { SetBluetoothSocketFactory(this); }
    ~PairedBluetooth() override {
        SetBluetoothSocketFactory(nullptr);
        if (device_ >= 0) ::close(device_);
    }
    // Records every address asked for, including refused ones, so tests can count attempts. A
    // refusal sets errno as a real connect would. Each new connection closes the previously kept
    // end, so only the latest one is readable.
    int Connect(std::uint64_t deviceAddress) override {
        addresses.push_back(deviceAddress);
        if (refuse) {
            errno = ECONNREFUSED;
            return -1;
        }
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
        if (device_ >= 0) ::close(device_);
        device_ = ends[1];
        return ends[0];
    }
    // Everything the client sent until it closed its end.
    std::string Received() {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(device_, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, n);
        return bytes;
    }

    bool refuse = false;
    std::vector<std::uint64_t> addresses;

private:
    int device_ = -1;
};

TEST_F(OutputChannelTest, BluetoothPrinterReceivesEveryByteThroughRfcomm) {
    PairedBluetooth bluetooth;
    state_.CurrentPrinter.connectionType = 5;
    // Six colon-separated hex pairs, parsed to the 48-bit address checked below.
    state_.CurrentPrinter.server = u"00:11:22:AA:BB:CC";
    job_.outData = Pattern(1300);
    ASSERT_TRUE(job_.OpenChannel(512, 5)) << job_.errorText.ToUtf8();
    EXPECT_EQ(bluetooth.Received(), Pattern(1300)) << "the socket was closed, so the read ended";
    EXPECT_EQ(bluetooth.addresses, (std::vector<std::uint64_t>{0x001122AABBCCull}));
    EXPECT_EQ(job_.socketHandle, -1);

    bluetooth.refuse = true;
    bluetooth.addresses.clear();
    // Moves the fake clock back to zero by advancing it by minus the current time.
    clock_.Advance(-clock_.NowUnixMillis());
    EXPECT_FALSE(job_.OpenChannel(512, 5));
    // Four connection attempts with three 3000 ms pauses, the same as the refused TCP port.
    EXPECT_EQ(bluetooth.addresses.size(), 4u);
    EXPECT_EQ(clock_.NowUnixMillis(), 3 * 3000);
    EXPECT_EQ(job_.errorText.ToUtf8(), "195:Can't open port.");
}

class AsciiEngineChannelTest : public OutputChannelTest {
protected:
    // Looks up the fake engine's control functions. set_(1, 1) lets the port object be created and
    // lets the port open, as the later calls with a 0 in either place show.
    void SetUp() override {
        OutputChannelTest::SetUp();
        set_ = engine_.Symbol<void (*)(int, int)>("FakeAsciiEngineSet");
        calls_ = engine_.Symbol<const char* (*)()>("FakeAsciiEngineCalls");
        objects_ = engine_.Symbol<int (*)()>("FakeAsciiEngineObjects");
        ASSERT_TRUE(set_ && calls_ && objects_);
        set_(1, 1);
        state_.CurrentPrinter.connectionType = 1;
        state_.CurrentPrinter.port = 5;       // not used by connection type 1
        state_.CurrentPrinter.baudCode = 9;
    }
    // Installed as libPrEngineCE.so for the fixture's lifetime. As a member it exists before SetUp
    // runs.
    test::InstalledFakeLibrary engine_{FAKE_ASCII_ENGINE, "libPrEngineCE.so"};
    void (*set_)(int, int) = nullptr;
    const char* (*calls_)() = nullptr;
    int (*objects_)() = nullptr;
};

TEST_F(AsciiEngineChannelTest, ChunksGoToThePortObjectAsWideText) {
    job_.outData = "abcde\xE9";
    // With 4-byte chunks, "abcde\xE9" is sent as "abcd" and "e\xE9". select(3,5,0) carries
    // AsciiEnginePort 3 for type 1 and AsciiEngineBaudrate 5 for code 9. Time taken: 2 chunks × 10
    // ms + 1000 ms.
    ASSERT_TRUE(job_.OpenChannel(4, 0)) << job_.errorText.ToUtf8();
    EXPECT_EQ(std::string(calls_()), "create;select(3,5,0);text(abcd);text(e<E9>);close;release;");
    // Every object the engine created has been released, and the job's engine pointer is cleared.
    EXPECT_EQ(objects_(), 0);
    EXPECT_EQ(job_.asciiEngine, nullptr);
    EXPECT_EQ(clock_.NowUnixMillis(), 2 * 10 + 1000);
}

TEST_F(AsciiEngineChannelTest, APortThatNeverOpensIsTriedFourTimes) {
    set_(1, 0);
    job_.outData = "x";
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    // Each attempt creates, selects, closes and releases an object. Four attempts with three
    // pauses take 9000 ms.
    std::string once = "create;select(3,5,0);close;release;";
    EXPECT_EQ(std::string(calls_()), once + once + once + once);
    EXPECT_EQ(clock_.NowUnixMillis(), 3 * 3000);
    EXPECT_EQ(job_.errorText.ToUtf8(), "197:Unable to establish connection!");
    EXPECT_EQ(objects_(), 0);

    // An object that cannot be made is not tried again.
    set_(0, 1);
    job_.errorText.Empty();
    EXPECT_FALSE(job_.OpenChannel(512, 0));
    EXPECT_EQ(std::string(calls_()), "create;");
    EXPECT_EQ(job_.errorText.ToUtf8(), "600:AsciiCE will be unavailable.\nAsciiCE not found...");
}

TEST_F(OutputChannelTest, HelperSerialPortClosesAfterTheLastHelperAndASecond) {
    test::SerialPair pair(2);
    ASSERT_TRUE(pair.Ready());
    state_.CurrentPrinter.connectionType = 3;
    state_.CurrentPrinter.port = 2;
    Text reason;
    // Opening first closes whatever an earlier attempt left, which accounts for the 1000 ms on the
    // fake clock.
    ASSERT_TRUE(job_.OpenSerialPort(u"COM2:", reason)) << reason.ToUtf8();
    // Opening closes what an earlier attempt left, with the same wait.
    EXPECT_EQ(clock_.NowUnixMillis(), 1000);
    clock_.Advance(-1000);
    // Each start succeeds with helperDone reset to 0. After the close, it must read 1.
    for (int piece = 0; piece < 3; ++piece) {
        job_.helperDone = 0;
        EXPECT_EQ(job_.StartHelperThread(), 1);
    }
    EXPECT_TRUE(job_.CloseChannel());
    EXPECT_EQ(job_.helperDone.load(), 1);
    EXPECT_EQ(job_.portHandle, -1);
    EXPECT_EQ(clock_.NowUnixMillis(), 1000);
    // Without a helper started the close still waits its second.
    ASSERT_TRUE(job_.OpenSerialPort(u"COM2:", reason));
    clock_.Advance(-clock_.NowUnixMillis());
    EXPECT_TRUE(job_.CloseChannel());
    EXPECT_EQ(clock_.NowUnixMillis(), 1000);
}

TEST(OutputChannelNames, DevicesAndAddresses) {
    PrinterProfile profile;
    profile.port = 9;
    // Ports up to 9 give "COMn:", from 10 on the device-path form is used, and a set deviceName
    // takes precedence over both.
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

    EXPECT_EQ(PrinterBluetoothAddress(u"00:11:22:AA:BB:CC"), 0x001122AABBCCull);
    // Dashes and lowercase hex are accepted too. More than 16 hex digits gives 0.
    EXPECT_EQ(PrinterBluetoothAddress(u"00-11-22-aa-bb-cc"), 0x001122AABBCCull);
    EXPECT_EQ(PrinterBluetoothAddress(u"11:22:33:44:55:66:77:88:99"), 0u) << "more than 16 digits";

    PrinterProfile engine;
    // The engine codes for ports 1 to 9 do not follow the port numbers, and port 10 has no code
    // (-1).
    const int ports[][2] = {{1, 0}, {2, 1}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 13}, {8, 14}, {9, 17}, {10, -1}};
    for (const auto& [port, code] : ports) {
        engine.port = port;
        EXPECT_EQ(AsciiEnginePort(engine), code) << port;
    }
    // With connection type 1 the code is 3, even though port 10 is still set.
    engine.connectionType = 1;
    EXPECT_EQ(AsciiEnginePort(engine), 3);
    // Baud codes 0, 1 and 5 all map to 0, and codes 6 to 9 map to 2 to 5.
    const int bauds[][2] = {{0, 0}, {1, 0}, {4, 1}, {5, 0}, {6, 2}, {7, 3}, {8, 4}, {9, 5}};
    for (const auto& [baud, code] : bauds) {
        engine.baudCode = baud;
        EXPECT_EQ(AsciiEngineBaudrate(engine), code) << baud;
    }
}

}  // namespace
}  // namespace wc
