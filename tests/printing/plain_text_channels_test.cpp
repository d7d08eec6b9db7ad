// Plain-text pages delivered through the profile's channel: pieces of 100
// characters to a serial port on a pty (with the helper threads of
// connection type 3), a loopback TCP printer and the engine's port object,
// with the pauses on the fake clock and the codes of every failure.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "data/project_fixture.h"
#include "fake_library.h"
#include "platform/clock.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"
#include "support/serial_pair.h"

namespace wc {
namespace {

// A page of 250 characters: one field padded to its width.
const std::string kTemplate = "<PP 300 0 0 0 0 0><CT L 0 0 250>page</CT><EF>";
// Expected bytes: the left-aligned field of width 250 holds "page" and then 246 spaces, with no
// line terminator after it.
const std::string kPage = "page" + std::string(246, ' ');

// Each test installs its own fake clock, so every pause the printing path takes moves the clock
// forward, and the tests compare its millisecond reading with the pauses they expect.
class PlainTextChannelsTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        // The clock is installed after the base set-up. TearDown clears it before the fixture and
        // its clock_ member go away, so nothing keeps pointing at a destroyed clock.
        SetClock(&clock_);
        state_.LoadDefaultPrintTexts();
        // The temporary stream is flushed and closed at the end of this statement, so the template
        // file is complete before any Print reads it.
        std::ofstream(Host(u"\\t.txt"), std::ios::binary) << kTemplate;
    }
    void TearDown() override {
        SetClock(nullptr);
        ProjectTestOn::TearDown();
    }
    // Prints the template with the printer type; "ok" or the error text.
    std::string Print(int printerType, int copies = -1) {
        PrintJob job;
        job.appState = &state_;
        job.drivers = &drivers_;
        job.printerTypeCode = printerType;
        job.copiesLeft = copies;
        const int printed = job.Print(u"\\t.txt", {}, {}, {}, {}, nullptr, 0, 0, {}, {}, ui::WindowHandle::None);
        // A handle of zero or more means the job still holds its port after returning; every test
        // here expects this to be false.
        portLeftOpen_ = job.portHandle >= 0;
        return printed ? "ok" : job.errorText.ToUtf8();
    }
    // Reads until expected bytes have arrived, two seconds pass with nothing to read, or read
    // reports end or error. The result may be short, and the comparison then shows what is
    // missing; 250 bytes may come in several reads.
    static std::string ReadAll(int fd, std::size_t expected) {
        std::string received;
        char buffer[1024];
        pollfd ready{fd, POLLIN, 0};
        while (received.size() < expected && ::poll(&ready, 1, 2000) > 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }

    FakeClock clock_{0};
    StandardPrintDrivers drivers_;
    // profile_ refers into state_, so changing it changes the printer profile that Print uses.
    PrinterProfile& profile_ = state_.CurrentPrinter;
    bool portLeftOpen_ = false;
};

TEST_F(PlainTextChannelsTest, SerialPortsTakePiecesWithAPauseAfterEach) {
    // The pty pair stands for port 4, which is why each case below sets profile_.port to 4.
    test::SerialPair pair(4);
    ASSERT_TRUE(pair.Ready());
    struct Case {
        int connectionType;
        int waitMs;
        std::int64_t elapsed;
    };
    // Three pieces (100, 100, 50), a pause after each and one before the
    // close; connection type 3 also closes a second after its last helper.
    const Case cases[] = {{2, 0, 4 * 250}, {2, 40, 4 * 40}, {3, 0, 4 * 250 + 1000}};
    for (const Case& c : cases) {
        profile_.connectionType = c.connectionType;
        profile_.port = 4;
        profile_.waitMs = c.waitMs;
        // Advancing by minus the current reading sets the clock back to 0, so each case measures
        // only its own pauses.
        clock_.Advance(-clock_.NowUnixMillis());
        ASSERT_EQ(Print(-1), "ok") << c.connectionType;
        EXPECT_EQ(ReadAll(pair.Master(), kPage.size()), kPage) << c.connectionType;
        // Opening closes what an earlier attempt left; for type 3 that
        // waits its second too.
        const std::int64_t opening = c.connectionType == 3 ? 1000 : 0;
        // With waitMs 0 each pause is 250 ms. Type 2 gives 4 * 250 = 1000, and waitMs 40 gives
        // 160. Type 3 gives 1000 + 1000 for closing + 1000 for opening = 3000.
        EXPECT_EQ(clock_.NowUnixMillis(), c.elapsed + opening) << c.connectionType;
        EXPECT_FALSE(portLeftOpen_);
    }
}

TEST_F(PlainTextChannelsTest, TcpPrinterTakesTheCopies) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::listen(listener, 2);
    std::string received;
    // One accept per copy: each copy must close its own connection, or recv never returns 0 and
    // the thread never finishes. received is read only after join.
    std::thread printer([&] {
        for (int copy = 0; copy < 2; ++copy) {
            const int peer = ::accept(listener, nullptr, nullptr);
            char buffer[4096];
            for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, n);
            ::close(peer);
        }
    });
    profile_.connectionType = 4;
    profile_.server = u"127.0.0.1";
    profile_.portText = IntText(ntohs(address.sin_port));
    EXPECT_EQ(Print(-1, 2), "ok");
    printer.join();
    ::close(listener);
    EXPECT_EQ(received, kPage + kPage);
    // Two copies, each with four pauses of 250 ms, give 2000.
    EXPECT_EQ(clock_.NowUnixMillis(), 2 * 4 * 250);
}

TEST_F(PlainTextChannelsTest, ModeOneSendsWideTextToTheEnginesPort) {
    test::InstalledFakeLibrary engine(FAKE_ASCII_ENGINE, "libPrEngineCE.so");
    auto set = engine.Symbol<void (*)(int, int)>("FakeAsciiEngineSet");
    auto calls = engine.Symbol<const char* (*)()>("FakeAsciiEngineCalls");
    ASSERT_TRUE(set && calls);
    set(1, 1);
    profile_.connectionType = 2;
    profile_.port = 7;
    profile_.baudCode = 6;
    profile_.waitMs = 20;
    ASSERT_EQ(Print(-2), "ok");
    const std::string hundred(100, ' ');
    // The first piece is "page" plus 96 spaces, which is 100 characters, followed by a piece of
    // 100 spaces and a piece of 50.
    EXPECT_EQ(std::string(calls()), "create;select(13,2,0);text(page" + hundred.substr(4) + ");text(" + hundred +
                                        ");text(" + std::string(50, ' ') + ");close;release;");
    // Three pieces at 20 ms each plus one more wait give 80.
    EXPECT_EQ(clock_.NowUnixMillis(), (3 + 1) * 20) << "no pause between pieces, one wait per piece and one more";
}

TEST_F(PlainTextChannelsTest, FailuresReportTheirCodes) {
    test::InstalledFakeLibrary engine(FAKE_ASCII_ENGINE, "libPrEngineCE.so");
    auto set = engine.Symbol<void (*)(int, int)>("FakeAsciiEngineSet");
    ASSERT_NE(set, nullptr);
    struct Case {
        const char* name;
        int printerType;
        int connectionType;
        int create, portOpens;
        std::string error;
    };
    const Case cases[] = {
        {"no serial device", -1, 2, 1, 1, "214:Can't open port.\r\n"},
        {"refused socket", -1, 4, 1, 1, "212:Can't open port."},
        {"no engine object", -2, 1, 0, 1, "215:AsciiCE will be unavailable.\nAsciiCE not found..."},
        {"engine port never opens", -2, 1, 1, 0, "217:Unable to establish connection!"},
    };
    for (const Case& c : cases) {
        set(c.create, c.portOpens);
        profile_.connectionType = c.connectionType;
        // No pty pair is created for port 9 in this test, so the serial case cannot open it.
        profile_.port = 9;
        profile_.server = u"127.0.0.1";
        profile_.portText = u"1";  // nothing listens on port 1
        const std::string error = Print(c.printerType);
        // Only the prefix is compared, so any text after the code and message does not matter.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
        // Every failure path must also release the port it opened.
        EXPECT_FALSE(portLeftOpen_) << c.name;
    }
}

}  // namespace
}  // namespace wc
