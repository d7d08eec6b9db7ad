// Actions 49 to 53 over a pseudo-terminal pair standing in for a COM port,
// and over plain files standing in for ports that take no line settings.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <thread>

#include "actions/action_families.h"
#include "comms/port_slots.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "platform/ui/ui_thread.h"
#include "support/serial_pair.h"

namespace wc {
namespace {

class PortActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterPortActions();
    }
    void TearDown() override {
        PortSlots& slots = PortSlotsOf(state_);
        for (PortSlot& slot : slots.com) slot.Close();
        for (PortSlot& slot : slots.lpt) slot.Close();
    }
    void Do(int number, std::initializer_list<Text> pieces) {
        ActionCall call = Call(pieces, number);
        test::ProjectForm form(state_, formPrefix_);
        form.ending = pageEnding_;
        test::RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }
    // What the peer received, waiting at most two seconds for count bytes.
    static std::string Receive(int fd, std::size_t count) {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            char buffer[64];
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    static void Send(int fd, const std::string& bytes) {
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    Text Stored(const Text& reference) { return stored_[reference].value; }
};

TEST_F(PortActionsTest, BadPortsAndSettingsAreRefused) {
    struct Case {
        const char* name;
        int action;
        std::initializer_list<Text> pieces;
        int code;
        const char* id;
        const char16_t* message;
    };
    const Case cases[] = {
        {"COM40", 49, {u"40", u"7", u"2", u"1", u"1"}, -601, "1.148", u"Invalid COM port specified!"},
        {"LPT10", 49, {u"-10"}, -601, "1.525", u"Invalid LPT port specified!"},
        {"baud code 16", 49, {u"1", u"16", u"2", u"1", u"1"}, -601, "1.149", u"Invalid baud rate specified!"},
        {"data bits 8", 49, {u"1", u"7", u"8", u"1", u"1"}, -601, "1.150", u"Invalid data bits specified!"},
        {"parity 4", 49, {u"1", u"7", u"2", u"1", u"4"}, -601, "1.151", u"Invalid parity specified!"},
        {"write COM40", 50, {u"40", u"0", u"x"}, -601, "1.158", u"Invalid COM port specified!"},
        {"read LPT10", 51, {u"-10", u"0", u"0", u"VAR(1)"}, -601, "1.528", u"Invalid LPT port specified!"},
        {"clear COM40", 52, {u"40"}, -601, "1.165", u"Invalid COM port specified!"},
        {"close LPT10", 53, {u"-10"}, -601, "1.526", u"Invalid LPT port specified!"},
        {"write closed", 50, {u"3", u"0", u"x"}, -605, "1.159", u"Port not open!"},
        {"read closed", 51, {u"3", u"0", u"0", u"VAR(1)"}, -605, "1.163", u"Port not open!"},
        {"clear closed", 52, {u"-9"}, -605, "1.166", u"Port not open!"},
        {"close closed", 53, {u"39"}, -605, "1.157", u"Port not open!"},
        {"missing device", 49, {u"7", u"7", u"2", u"1", u"1", u"10", u"1"}, -602, "1.152", nullptr},
    };
    for (const Case& c : cases) {
        Do(c.action, c.pieces);
        ExpectError(c.code, c.id);
        if (c.message) {
            EXPECT_EQ(error_.message, Text(c.message)) << c.name;
        } else {
            EXPECT_TRUE(error_.message.StartsWith(u"Error opening the port!\r\n")) << c.name;
        }
    }
}

TEST_F(PortActionsTest, AnOpenPortWritesReadsClearsAndCloses) {
    test::SerialPair pair(1);
    ASSERT_TRUE(pair.Ready());
    Do(49, {u"1", u"7", u"2", u"3", u"1", u"20", u"0"});   // stop bits 3 keep the port's; tries 0 count as 1
    ExpectSuccess();
    EXPECT_EQ(PortSlotsOf(state_).com[1].readTries, 1);

    Do(50, {u"1", u"1", u"AB<13><10>"});
    ExpectSuccess();
    EXPECT_EQ(Receive(pair.Master(), 4), "AB\r\n");
    Do(50, {u"1", u"0", u"A\u20AC<13>"});
    ExpectSuccess();
    EXPECT_EQ(Receive(pair.Master(), 6), std::string("A\xAC<13>"));
    Do(50, {u"1", u"0", u""});
    ExpectSuccess();

    Send(pair.Master(), std::string("\x02x\"<>", 5));
    Do(51, {u"1", u"1", u"0", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"<2>x<34><60>>");
    Send(pair.Master(), "\xE9z");
    Do(51, {u"1", u"0", u"0", u"VAR(2)"});
    EXPECT_EQ(Stored(u"VAR(2)"), u"\u00e9z");
    Do(51, {u"1", u"0", u"0", u"VAR(3)"});   // silence: the empty text is written too
    ExpectSuccess();
    EXPECT_EQ(stored_.count(u"VAR(3)"), 1u);
    EXPECT_EQ(Stored(u"VAR(3)"), u"");

    Send(pair.Master(), "stale input");
    Do(52, {u"1"});
    ExpectSuccess();
    Do(51, {u"1", u"0", u"0", u"VAR(4)"});
    EXPECT_EQ(Stored(u"VAR(4)"), u"");

    Do(53, {u"1"});
    ExpectSuccess();
    Do(53, {u"1"});
    ExpectError(-605, "1.157");
}

TEST_F(PortActionsTest, DeviceNamesAndPortsWithoutLineSettings) {
    test::SerialPair pair(3);
    ASSERT_TRUE(pair.Ready());
    // Port 12 opened by the device name of COM3.
    Do(49, {u"12", u"13", u"1", u"2", u"2", u"20", u"2", u"COM3:"});
    ExpectSuccess();
    Do(50, {u"12", u"0", u"hi"});
    EXPECT_EQ(Receive(pair.Master(), 2), "hi");

    // A COM device that takes no line settings opens only under its own name.
    std::ofstream(Host(u"\\COM2:")) << "";
    Do(49, {u"2", u"7", u"2", u"1", u"1", u"20", u"1"});
    ExpectError(-603, "1.153");
    EXPECT_FALSE(PortSlotsOf(state_).com[2].IsOpen());
    Do(49, {u"2", u"7", u"2", u"1", u"1", u"20", u"1", u"\\COM2:"});
    ExpectSuccess();

    // An LPT port is opened without checking the line codes.
    std::ofstream(Host(u"\\LPT1:")) << "";
    Do(49, {u"-1", u"99", u"x", u"0", u"y", u"20", u"-5"});
    ExpectSuccess();
    EXPECT_EQ(PortSlotsOf(state_).lpt[0].readTries, 1);
    Do(50, {u"-1", u"0", u"label"});
    ExpectSuccess();
    Do(53, {u"-1"});
    EXPECT_EQ(FileBytes(Host(u"\\LPT1:")), "label");
}

// A write to a port nobody reads waits for room as long as the port's
// time-out says (here the largest, to which the byte count adds without
// overflowing), with the page answering meanwhile, and no longer than the
// page: its end stops the write with the time-out's failure.
TEST_F(PortActionsTest, AWriteNobodyReadsKeepsThePageAnsweringAndEndsWithIt) {
    test::SerialPair pair(1);
    ASSERT_TRUE(pair.Ready());
    Do(49, {u"1", u"7", u"2", u"1", u"1", u"2147483647", u"1"});
    ExpectSuccess();
    bool answered = false;
    ui::PostToUiThread([&] { answered = true; });
    int looks = 0;
    pageEnding_ = [&] { return answered && ++looks > 3; };
    Do(50, {u"1", u"0", Text(std::u16string(100000, u'x'))});
    ExpectError(-606, "1.161");
    EXPECT_TRUE(answered) << "the page answered while the write waited";
    EXPECT_GT(looks, 3);
}

// A port that never falls silent: the read ends once it has gathered its
// most (1 MiB) and leaves the rest to the next read, however many tries and
// whatever time-out the port was opened with.
TEST_F(PortActionsTest, AReadOfAPortThatNeverFallsSilentEndsAtItsMost) {
    test::SerialPair pair(1);
    ASSERT_TRUE(pair.Ready());
    Do(49, {u"1", u"13", u"2", u"1", u"1", u"2147483647", u"2147483647"});
    ExpectSuccess();
    // Written without blocking, so the writer stops when asked even with
    // nobody reading.
    ASSERT_EQ(::fcntl(pair.Master(), F_SETFL, ::fcntl(pair.Master(), F_GETFL) | O_NONBLOCK), 0);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        const std::string chunk(4096, 'x');
        while (!stop) {
            pollfd p{pair.Master(), POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0 && ::write(pair.Master(), chunk.data(), chunk.size()) < 0 && errno != EAGAIN) {
                break;
            }
        }
    });
    Do(51, {u"1", u"0", u"0", u"VAR(1)"});
    Do(51, {u"1", u"0", u"0", u"VAR(2)"});
    stop = true;
    flood.join();
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)").GetLength(), 1 << 20);
    EXPECT_EQ(Stored(u"VAR(2)").GetLength(), 1 << 20) << "the rest waited for the next read";
}

// A read waits no longer than its time limit says, even on a port whose
// time-out is the largest; without a limit it keeps the page answering and
// ends with the page. A port that fails fails the read.
TEST_F(PortActionsTest, AReadWaitsNoLongerThanItsLimitOrItsPage) {
    test::SerialPair pair(1);
    ASSERT_TRUE(pair.Ready());
    Do(49, {u"1", u"13", u"2", u"1", u"1", u"2147483647", u"2147483647"});
    ExpectSuccess();
    Send(pair.Master(), "ab");
    Do(51, {u"1", u"0", u"1", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"ab");

    bool answered = false;
    ui::PostToUiThread([&] { answered = true; });
    int looks = 0;
    pageEnding_ = [&] { return answered && ++looks > 3; };
    Send(pair.Master(), "cd");
    Do(51, {u"1", u"0", u"0", u"VAR(2)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(2)"), u"cd");
    EXPECT_TRUE(answered) << "the page answered while the read waited";
    EXPECT_GT(looks, 3);
    pageEnding_ = nullptr;

    // A port opened anew by what ran meanwhile is not read on.
    Do(49, {u"1", u"13", u"2", u"1", u"1", u"2147483647", u"1"});
    pageEnding_ = [&] {
        PortSlotsOf(state_).com[1].Close();
        return false;
    };
    Do(51, {u"1", u"0", u"0", u"VAR(3)"});
    ExpectError(-607, "1.164");
    EXPECT_EQ(stored_.count(u"VAR(3)"), 0u);
}

}  // namespace
}  // namespace wc
