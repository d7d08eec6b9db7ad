// The serial RFID controller's actions over a pseudo-terminal pair: the
// test writes the controller's reply before the action runs (the action
// waits 500 ms of the fake clock, then reads) and reads the request the
// action wrote afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "devices/rfid/serial_reader_frame.h"
#include "devices/rfid_page_fixture.h"
#include "support/serial_pair.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// Exercises the serial RFID reader's actions, 66 to 69, over a pseudo-terminal pair, plus its
// frame builder and status texts directly. Bytes and Reply build frames as the controller would
// send them: 2, 2, a two-byte big-endian body length, the body, an optional checksum and a closing
// 3. The fixture opens port 1 through action 49, writes the reply to the master end before each
// action runs, and drains afterwards what the action wrote. A fake clock is installed for the
// fixture's lifetime and removed in the destructor.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

// A reply frame around the body, with a checksum when asked.
std::string Reply(const std::string& body, bool checksum = false) {
    // For a nine-byte body the header is 2, 2, 0, 9.
    std::string frame = Bytes({2, 2, static_cast<int>(body.size() >> 8), static_cast<int>(body.size() & 0xFF)}) + body;
    if (checksum) {
        // The checksum sums both length bytes and every body byte and sends 0xFF minus the low
        // byte: body {0x36} gives 0 + 1 + 0x36 = 0x37, so 0xC8.
        unsigned sum = (body.size() >> 8) + (body.size() & 0xFF);
        for (char c : body) sum += static_cast<unsigned char>(c);
        frame += static_cast<char>(0xFF - (sum & 0xFF));
    }
    return frame + '\x03';
}

class SerialReaderTest : public test::RfidPageTest {
protected:
    // Port and reader actions must both be registered, since OpenPort uses 49 from the port set.
    SerialReaderTest() {
        RegisterPortActions();
        RegisterSerialReaderActions();
        SetClock(&clock);
    }
    // Clears the clock pointer before the fixture's clock is destroyed.
    ~SerialReaderTest() override { SetClock(nullptr); }

    // COM1 at 9600 baud, 8 data bits, waiting 20 ms for a byte.
    void OpenPort() { ASSERT_EQ(Run(49, Params({"1", "7", "2", "1", "1", "20", "1"})).code, 0); }
    void ControllerSends(const std::string& bytes) {
        // The whole reply must go out in one write, so it is waiting before the action reads.
        ASSERT_EQ(::write(pair.Master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the action wrote to the controller.
    std::string Requests() {
        std::string bytes;
        char buffer[256];
        // A zero poll time-out takes only bytes already written and stops as soon as none are
        // ready or a read fails.
        pollfd ready{pair.Master(), POLLIN, 0};
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            ssize_t got = ::read(pair.Master(), buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    FakeClock clock;
    test::SerialPair pair{1};
};

// Requests are 2, 2, a two-byte length of command plus data, the command, the data and 3, with no
// checksum, so kMaxSerialRequestData bytes of data make a frame six bytes longer, and one byte
// more gives an empty frame.
TEST(SerialReaderFrameTest, RequestsAndStatusTexts) {
    EXPECT_EQ(SerialReaderRequest(0x37, Bytes({1})), Bytes({2, 2, 0, 2, 0x37, 1, 3}));
    EXPECT_EQ(SerialReaderRequest(0x07, Bytes({0x12, 0x34})), Bytes({2, 2, 0, 3, 7, 0x12, 0x34, 3}));
    EXPECT_EQ(SerialReaderRequest(0x06, std::string(kMaxSerialRequestData, 'A')).size(), kMaxSerialRequestData + 6);
    EXPECT_EQ(SerialReaderRequest(0x06, std::string(kMaxSerialRequestData + 1, 'A')), "");
    EXPECT_EQ(SerialReaderStatusText(7).ToUtf8(), "Tag Search Operation Failed");
    EXPECT_EQ(SerialReaderStatusText(0x37).ToUtf8(), "Configuration Not Read");
    EXPECT_EQ(SerialReaderStatusText(0x99).ToUtf8(), "Unknown Error");
}

// Reply id echoes command 7 and carries eight id bytes; each malformed reply fails with its own
// error id, and a read that runs short ends in -607.
TEST_F(SerialReaderTest, TheTagIdReplyIsReadPastNoiseAndJudged) {
    const std::string id = Bytes({7, 1, 2, 3, 4, 5, 6, 7, 8});
    struct Case {
        const char* name;
        std::string reply;
        int code;
        const char* message;
        const char* id;
    };
    // "wrong checksum" cuts Reply(id)'s closing 3 (14 bytes to 13) and adds 0x55 and 3; "no end
    // after checksum" keeps the checksum of Reply(id, true) and ends with 4.
    const Case cases[] = {
        {"noise first", Bytes({2, 0x41}) + Reply(id), 0, "", ""},
        {"checksum", Reply(Bytes({7, 0xAB, 0xCD, 0xEF, 1, 2, 3, 4, 5}), true), 0, "", ""},
        {"wrong checksum", Reply(id).substr(0, 13) + '\x55' + '\x03', -907, "Invalid answer to a RFID command!", "1.256"},
        {"no end after checksum", Reply(id, true).substr(0, 14) + '\x04', -907, "Invalid answer to a RFID command!",
         "1.255"},
        {"error response", Reply(Bytes({0xFF, 7})), -905, "Error response:\nTag Search Operation Failed", "1.257"},
        {"unknown status", Reply(Bytes({0xFF, 0x99})), -905, "Error response:\nUnknown Error", "1.257"},
        {"wrong length", Reply(Bytes({7, 1, 2})), -907, "Invalid answer to a RFID command!", "1.258"},
        {"wrong echo", Reply(Bytes({5, 1, 2, 3, 4, 5, 6, 7, 8})), -907, "Invalid answer to a RFID command!", "1.259"},
        {"silence", "", -607, "Timeout reached reading a COM port!", "1.246"},
        {"one length byte", Bytes({2, 2, 0}), -607, "Timeout reached reading a COM port!", "1.248"},
        {"short body", Bytes({2, 2, 0, 9, 7, 1}), -607, "Timeout reached reading a COM port!", "1.250"},
        {"no end byte", Reply(id).substr(0, 13), -607, "Timeout reached reading a COM port!", "1.252"},
    };
    OnPage([&] {
        OpenPort();
        for (const Case& c : cases) {
            SetVar(1, u"old");
            ControllerSends(c.reply);
            // The time-out 4660 is 0x1234 and travels in the request as bytes 0x12, 0x34.
            ActionOutcome outcome = Run(67, Params({"0", "1", "4660", "VAR(1)"}));
            EXPECT_EQ(outcome.code, c.code) << c.name;
            if (c.code != 0) {
                EXPECT_EQ(outcome.message, c.message) << c.name;
                EXPECT_EQ(outcome.id, c.id) << c.name;
                EXPECT_EQ(Var(1), "old") << c.name;
            }
            // The request is the same for every case, good reply or not.
            EXPECT_EQ(Requests(), Bytes({2, 2, 0, 3, 7, 0x12, 0x34, 3})) << c.name;
        }
        ControllerSends(Reply(Bytes({7, 0xAB, 0xCD, 0xEF, 1, 2, 3, 4, 5})));
        ASSERT_EQ(Run(67, Params({"0", "1", "1", "VAR(1)"})).code, 0);
        // The eight id bytes come back as sixteen hex digits.
        EXPECT_EQ(Var(1), "ABCDEF0102030405");
    });
}

// Port numbers, open ports and time-outs are judged before any byte is written: positive numbers
// are COM ports, negative ones LPT ports, and time-outs of 0 and from 65535 up are refused.
TEST_F(SerialReaderTest, PortsAndTimeoutsAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        std::string params;
        int code;
        const char* message;
        const char* id;
    };
    const Case cases[] = {
        {"com 40", Params({"0", "40", "5", "VAR(1)"}), -601, "Invalid COM port specified!", "1.240"},
        {"lpt 10", Params({"0", "-10", "5", "VAR(1)"}), -601, "Invalid LPT port specified!", "1.531"},
        {"lpt of the lowest int", Params({"0", "-2147483648", "5", "VAR(1)"}), -601, "Invalid LPT port specified!",
         "1.531"},
        {"com of the highest int", Params({"0", "2147483647", "5", "VAR(1)"}), -601, "Invalid COM port specified!",
         "1.240"},
        {"lpt 1 closed", Params({"0", "-1", "5", "VAR(1)"}), -605, "Port not open!", "1.241"},
        {"com 0 closed", Params({"0", "0", "5", "VAR(1)"}), -605, "Port not open!", "1.241"},
        {"timeout 0", Params({"0", "1", "0", "VAR(1)"}), -906, "Invalid value for timeout!", "1.242"},
        {"timeout 65535", Params({"0", "1", "65535", "VAR(1)"}), -906, "Invalid value for timeout!", "1.242"},
        {"timeout 65536", Params({"0", "1", "65536", "VAR(1)"}), -906, "Invalid value for timeout!", "1.242"},
    };
    OnPage([&] {
        OpenPort();
        for (const Case& c : cases) {
            ActionOutcome outcome = Run(67, c.params);
            EXPECT_EQ(outcome.code, c.code) << c.name;
            EXPECT_EQ(outcome.message, c.message) << c.name;
            EXPECT_EQ(outcome.id, c.id) << c.name;
        }
        EXPECT_EQ(Requests(), "");
        // For 69 the data shares the frame with the address, length and time-out fields, so
        // kMaxSerialRequestData bytes of data are too long and nothing is sent.
        ActionOutcome tooLong = Run(69, Params({"0", "1", "5", "0", Quoted(std::string(kMaxSerialRequestData, 'A'))}));
        EXPECT_EQ(tooLong.code, -606);
        EXPECT_EQ(tooLong.message, "Error writing to a COM port!\r\nData too long!");
        EXPECT_EQ(Requests(), "");
    });
}

// A port that sends nothing but noise ends the search for the header after
// the action's time-out and one read time-out of the port, as if nothing
// had come: the noise here runs for a megabyte, and a valid reply after it
// would be read if the search had no bound.
TEST_F(SerialReaderTest, APortThatOnlySendsNoiseEndsTheHeaderSearch) {
    OnPage([&] {
        OpenPort();
        SetVar(1, u"old");
        std::atomic<bool> stop{false};
        // The controller keeps writing 512-byte blocks of 'A' until a megabyte is out or the
        // action has returned, then writes a valid id reply.
        std::thread controller([&] {
            const std::string noise(512, 'A');
            const std::string reply = Reply(Bytes({7, 1, 2, 3, 4, 5, 6, 7, 8}));
            std::size_t sent = 0;
            auto send = [&](const std::string& bytes) {
                std::size_t done = 0;
                while (done < bytes.size() && !stop) {
                    pollfd room{pair.Master(), POLLOUT, 0};
                    // A 10 ms poll for room lets a blocked sender notice stop instead of waiting
                    // forever on a full terminal.
                    if (::poll(&room, 1, 10) != 1) continue;
                    ssize_t wrote = ::write(pair.Master(), bytes.data() + done, bytes.size() - done);
                    if (wrote > 0) done += static_cast<std::size_t>(wrote);
                }
            };
            while (!stop && sent < (1u << 20)) {
                send(noise);
                sent += noise.size();
            }
            send(reply);
        });
        ActionOutcome outcome = Run(67, Params({"0", "1", "50", "VAR(1)"}));
        // The thread may still be sending; stop makes it give up so join returns.
        stop = true;
        controller.join();
        EXPECT_EQ(outcome.code, -607);
        EXPECT_EQ(outcome.message, "Timeout reached reading a COM port!");
        EXPECT_EQ(outcome.id, "1.246");
        EXPECT_EQ(Var(1), "old");
    });
}

// Every port number, time-out, address and count a project gives the
// actions, at the extremes: none crashes or waits without bound.
TEST_F(SerialReaderTest, ExtremeNumbersAreServedOrRefused) {
    OnPage([&] {
        OpenPort();
        // The number after each list in RunExtremes below picks the parameter replaced by
        // extremes: 0 is 66's port, 1 to 4 are port, time-out, address and count in the longer
        // lists.
        const std::vector<std::string> search = {"0", "1", "5", "VAR(1)"};
        const std::vector<std::string> read = {"0", "1", "5", "0", "4", "VAR(1)"};
        const std::vector<std::string> write = {"0", "1", "5", "0", Quoted("AB")};
        RunExtremes({{"66 port", 66, {"1", "7"}, 0},
                     {"66 value", 66, {"1", "7"}, 1},
                     {"67 port", 67, search, 1},
                     {"67 timeout", 67, search, 2},
                     {"68 port", 68, read, 1},
                     {"68 timeout", 68, read, 2},
                     {"68 address", 68, read, 3},
                     {"68 count", 68, read, 4},
                     {"69 port", 69, write, 1},
                     {"69 timeout", 69, write, 2},
                     {"69 address", 69, write, 3}},
                    [&] { Requests(); });
    });
}

TEST_F(SerialReaderTest, ConfigurationAndMemoryTravelInTheirFrames) {
    OnPage([&] {
        OpenPort();
        // 66: the ninth configuration byte changes, the others stay.
        std::string configuration;
        for (int i = 1; i <= 19; ++i) configuration += static_cast<char>(i);
        // The read reply carries a checksum and the write reply does not.
        ControllerSends(Reply('\x37' + configuration, true) + Reply(Bytes({0x36})));
        EXPECT_EQ(Run(66, Params({"1", "300"})).code, 0);
        std::string changed = configuration;
        // 300 & 0xFF is 44, the only byte that differs in the 0x36 write, whose length 20 is the
        // command plus 19 bytes.
        changed[8] = static_cast<char>(300 & 0xFF);
        EXPECT_EQ(Requests(), Bytes({2, 2, 0, 2, 0x37, 1, 3}) + Bytes({2, 2, 0, 20, 0x36}) + changed + '\x03');
        ControllerSends(Reply('\x37' + configuration) + Reply(Bytes({0xFF, 0x36})));
        ActionOutcome refused = Run(66, Params({"1", "1"}));
        EXPECT_EQ(refused.message, "Error response:\nConfiguration Not Written");
        EXPECT_EQ(refused.id, "1.238");
        Requests();

        // 68: plain text stops at a zero byte; character codes keep it.
        ControllerSends(Reply(Bytes({5, 'A', 0, 'B'})));
        EXPECT_EQ(Run(68, Params({"0", "1", "10", "258", "3", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "A");
        // Address 258 and count 3 go out as 1, 2 and 0, 3, then the time-out 10 as 0, 10.
        EXPECT_EQ(Requests(), Bytes({2, 2, 0, 7, 5, 1, 2, 0, 3, 0, 10, 3}));
        ControllerSends(Reply(Bytes({5, 'A', 0, 'B', 13})));
        EXPECT_EQ(Run(68, Params({"1", "1", "10", "0", "4", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "A<0>B<13>");
        ControllerSends(Reply(Bytes({0xFF, 5})));
        EXPECT_EQ(Run(68, Params({"1", "1", "10", "0", "4", "VAR(1)"})).code, -903);
        Requests();

        // 69: the data's bytes after its codes are read; nothing is empty too.
        ControllerSends(Reply(Bytes({6})));
        EXPECT_EQ(Run(69, Params({"1", "1", "10", "4", Quoted("A<13>")})).code, 0);
        // Mode 1 reads "A<13>" as the two bytes A and 13, so the length field is 0, 2 and the
        // frame length 9.
        EXPECT_EQ(Requests(), Bytes({2, 2, 0, 9, 6, 0, 4, 0, 2, 0, 10, 'A', 13, 3}));
        ControllerSends(Reply(Bytes({6})));
        EXPECT_EQ(Run(69, Params({"0", "1", "10", "4", Quoted("")})).code, 0);
        EXPECT_EQ(Requests(), Bytes({2, 2, 0, 7, 6, 0, 4, 0, 0, 0, 10, 3}));
        // A reply longer than the write's one-byte acknowledgement fails with -907.
        ControllerSends(Reply(Bytes({6, 0})));
        ActionOutcome longReply = Run(69, Params({"0", "1", "10", "4", Quoted("A")}));
        EXPECT_EQ(longReply.code, -907);
        EXPECT_EQ(longReply.id, "1.297");
    });
}

}  // namespace
}  // namespace wc
