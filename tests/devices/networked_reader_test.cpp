// The networked reader's actions against a loopback reader of our own: the
// PING handshake, answers cut at a pause of the client's clock, the line
// forms each action takes, the checks on values put into commands, the
// time limit and one connection at a time.
#include <gtest/gtest.h>

#include "devices/rfid/networked_reader.h"
#include "devices/rfid_page_fixture.h"
#include "support/networked_reader_peer.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;
using Burst = test::NetworkedReaderPeer::Burst;

class NetworkedReaderTest : public test::RfidPageTest {
protected:
    NetworkedReaderTest() {
        RegisterNetworkedReaderActions();
        SetClock(&clock);
        peer.WatchClient([this] { return NetworkedReaderOf(app).socket; });
    }
    ~NetworkedReaderTest() override {
        NetworkedReaderOf(app).Close();
        SetClock(nullptr);
    }

    ActionOutcome Connect(int timeLimit = 5000) {
        return Run(148, Params({Quoted("127.0.0.1"), std::to_string(peer.Port()), std::to_string(timeLimit)}));
    }
    // Connects, then forgets what the opening sent.
    void Connected() {
        ASSERT_EQ(Connect().code, 0);
        peer.ClearReceived();
    }

    test::NetworkedReaderPeer peer;
    test::PeerClock clock{peer};
};

TEST_F(NetworkedReaderTest, TheOpeningShakesHandsAndASecondOpenClosesTheFirstSocket) {
    OnPage([&] {
        ActionOutcome opened = Connect();
        EXPECT_EQ(opened.code, 0) << opened.message;
        EXPECT_EQ(peer.Received(), "PING\r\nATTRIBUTE IDREPORT=OFF\r\n");
        EXPECT_EQ(clock.Slept() % 250, 0);   // no handshake pause
        EXPECT_LT(clock.Slept(), 3000);

        EXPECT_EQ(Connect().code, 0);
        EXPECT_EQ(peer.Accepted(), 2);
        EXPECT_EQ(peer.ClosedByClient(), 1);
        EXPECT_EQ(Run(149, "").code, 0);
        EXPECT_EQ(peer.ClosedByClient(), 2);
        EXPECT_FALSE(NetworkedReaderOf(app).Connected());
        EXPECT_EQ(Run(149, "").code, 0);   // closing again reports nothing
    });
}

TEST_F(NetworkedReaderTest, AHandshakeTakesOnlyTheExactPromptAndGivesUpAfterSixTries) {
    OnPage([&] {
        for (const char* answer : {"ok>\r\n", "OK>"}) {
            peer.Answer("PING\r\n", {{answer}});
            peer.ClearReceived();
            clock.ResetSlept();
            ActionOutcome failed = Connect();
            EXPECT_EQ(failed.code, -910);
            EXPECT_EQ(failed.message, std::string("Error executing PING command!\r\nPING\r\n") + answer);
            EXPECT_EQ(failed.id, "1.491");
            EXPECT_EQ(peer.Received(), "PING\r\nPING\r\nPING\r\nPING\r\nPING\r\nPING\r\n");
            EXPECT_GE(clock.Slept(), 5 * 3000);
            EXPECT_FALSE(NetworkedReaderOf(app).Connected());
        }
        // Nothing listens on a port the peer gave up.
        int port = 0;
        {
            test::NetworkedReaderPeer gone;
            port = gone.Port();
        }
        ActionOutcome refused = Run(148, Params({Quoted("127.0.0.1"), std::to_string(port), "3"}));
        EXPECT_EQ(refused.code, -703);
        EXPECT_EQ(refused.message, "Error connecting the socket!");
        EXPECT_EQ(refused.id, "1.489");
    });
}

TEST_F(NetworkedReaderTest, TheTagListTakesValueLinesUpToThePromptOrNotag) {
    struct Case {
        const char* name;
        std::vector<Burst> answer;
        const char* separator;
        int code;
        const char* list;
        const char* count;
    };
    const Case cases[] = {
        {"two ids", {{"H3000ABCD\r\nh3000abce\r\nOK>\r\n"}}, ";", 0, "3000ABCD;3000ABCE", "2"},
        {"cr between ids", {{"H01\r\nH02\r\nOK>\r\n"}}, "", 0, "01\r02", "2"},
        {"event lines skipped", {{"EVT:TAG 77\r\nH01\r\nEVT:X\r\nok>\r\n"}}, "", 0, "01", "1"},
        {"no tag", {{"NOTAG\r\nOK>\r\n"}}, "", 0, "", "0"},
        {"ids before notag kept", {{"H0A\r\nNOTAG\r\n"}}, ",", 0, "0A", "1"},
        {"burst after a short pause", {{"H01\r\n"}, {"H02\r\nOK>\r\n", 200}}, ",", 0, "01,02", "2"},
        {"burst after a long pause is cut", {{"H01\r\n"}, {"H02\r\nOK>\r\n", 300}}, ",", -903, "old", "old"},
        {"error line", {{"ERR 5\r\nOK>\r\n"}}, "", -903, "old", "old"},
        {"prompt without cr lf", {{"H01\r\nOK>"}}, "", -903, "old", "old"},
        {"no answer", {}, "", -914, "old", "old"},
    };
    OnPage([&] {
        Connected();
        for (const Case& c : cases) {
            clock.Sleep(1000);   // a cut answer's rest arrives meanwhile
            peer.Answer("READ TAGID\r\n", c.answer);
            SetVar(1, u"old");
            SetVar(2, u"old");
            ActionOutcome listed = Run(151, Params({"1", "VAR(1)", "VAR(2)", Quoted(c.separator)}));
            EXPECT_EQ(listed.code, c.code) << c.name;
            EXPECT_EQ(Var(1), c.list) << c.name;
            EXPECT_EQ(Var(2), c.count) << c.name;
            if (c.code == -903) {
                EXPECT_EQ(listed.id, "1.497") << c.name;
                std::string first = c.answer.front().bytes;
                EXPECT_EQ(listed.message, "Error executing command!\r\n" + first) << c.name;
            }
            if (c.code == -914) {
                EXPECT_EQ(listed.id, "1.496");
            }
        }
        // What arrived after the cut is thrown away before the next command.
        peer.ClearReceived();
        peer.Answer("READ EPCID\r\n", {{"H3000\r\nOK>\r\n"}});
        EXPECT_EQ(Run(151, Params({"2", "VAR(1)", "VAR(2)", Quoted("")})).code, 0);
        EXPECT_EQ(Var(1), "3000");
        EXPECT_EQ(peer.Received(), "READ EPCID\r\n");
    });
}

TEST_F(NetworkedReaderTest, ReadsAndWritesBuildTheirCommandsAndJudgeTheirAnswers) {
    OnPage([&] {
        Connected();
        // 152: address 2, length 4, the EPC selects; the tag id wins over it.
        peer.Answer("READ HEX(2,4) WHERE EPCID=H3000ABCD\r\n", {{"H41420D\r\nOK>\r\n"}});
        EXPECT_EQ(Run(152, Params({"2", "1", "4", "VAR(1)", Quoted(""), Quoted("3000ABCD")})).code, 0);
        EXPECT_EQ(Var(1), "AB<13>");
        EXPECT_EQ(Run(152, Params({"2", "0", "4", "VAR(1)", Quoted(""), Quoted("3000ABCD")})).code, 0);
        EXPECT_EQ(Var(1), "AB\r");
        peer.Answer("READ HEX(0,2) WHERE TAGID=HE004\r\n", {{"H41\r\nH42\r\nOK>\r\n"}});
        EXPECT_EQ(Run(152, Params({"0", "0", "2", "VAR(1)", Quoted("E004"), Quoted("3000ABCD")})).code, 0);
        EXPECT_EQ(Var(1), "A\r\nB");
        peer.Answer("READ HEX(0,1) WHERE HEX(4,1)=H0D\r\n", {{"NOTAG\r\nOK>\r\n"}});
        ActionOutcome notag = Run(152, Params({"0", "0", "1", "VAR(1)", Quoted(""), Quoted(""), "4", "1", Quoted("<13>")}));
        EXPECT_EQ(notag.code, -903);
        EXPECT_EQ(notag.message, "Error executing command!\r\nNOTAG\r\nOK>\r\n");
        EXPECT_EQ(notag.id, "1.500");

        // 153: the count is of the data's bytes, after its codes are read.
        peer.ClearReceived();
        peer.Answer("WRITE HEX(0,2)=H4142\r\n", {{"WROK\r\nWROK\r\nOK>\r\n"}});
        EXPECT_EQ(Run(153, Params({"0", "0", Quoted("AB")})).code, 0);
        peer.Answer("WRITE HEX(8,1)=H41 WHERE TAGID=H0102\r\n", {{"WRERR\r\nOK>\r\n"}});
        ActionOutcome refused = Run(153, Params({"8", "1", Quoted("<65>"), Quoted("0102")}));
        EXPECT_EQ(refused.code, -904);
        EXPECT_EQ(refused.id, "1.503");
        EXPECT_EQ(peer.Received(), "WRITE HEX(0,2)=H4142\r\nWRITE HEX(8,1)=H41 WHERE TAGID=H0102\r\n");

        // 150: only the exact prompt.
        peer.Answer("ATTRIBUTE TAGTYPE=ISOB\r\n", {{"OK>\r\n"}});
        EXPECT_EQ(Run(150, Quoted("ISOB")).code, 0);
        peer.Answer("ATTRIBUTE TAGTYPE=ISOB\r\n", {{"EVT:X\r\nOK>\r\n"}});
        ActionOutcome eventFirst = Run(150, Quoted("ISOB"));
        EXPECT_EQ(eventFirst.code, -905);
        EXPECT_EQ(eventFirst.id, "1.494");

        // 154: the text as it is, four bytes without CR LF; the answer raw.
        peer.ClearReceived();
        peer.Send("late");
        EXPECT_EQ(Run(154, Params({"0", Quoted("ABCD"), "0", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(2), "");
        // The reader takes the four bytes and these as one line.
        peer.Answer("ABCDX\r\n", {{"Y\r\n"}});
        EXPECT_EQ(Run(154, Params({"1", Quoted("X<13><10>"), "1", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(2), "Y<13><10>");
        EXPECT_EQ(peer.Received(), "ABCDX\r\n");
    });
}

TEST_F(NetworkedReaderTest, ValuesThatWouldAddACommandAreRefusedBeforeAnythingIsSent) {
    const std::string crLf = test::kPlus + "CHARACT(13)" + test::kPlus + "CHARACT(10)" + test::kPlus;
    struct Case {
        const char* name;
        int number;
        std::string params;
        int code;
        const char* id;
    };
    const Case cases[] = {
        {"tag type with cr lf", 150, Quoted("ISOB") + crLf + Quoted("KILL"), -905, "1.494"},
        {"tag id with a blank", 152, Params({"0", "0", "1", "VAR(1)", Quoted("01 KILL")}), -903, "1.500"},
        {"epc not hex", 152, Params({"0", "0", "1", "VAR(1)", Quoted(""), Quoted("3000Z")}), -903, "1.500"},
        {"write tag id with cr lf", 153, Params({"0", "0", Quoted("A"), Quoted("01") + crLf + Quoted("02")}), -904,
         "1.503"},
    };
    OnPage([&] {
        Connected();
        for (const Case& c : cases) {
            ActionOutcome refused = Run(c.number, c.params);
            EXPECT_EQ(refused.code, c.code) << c.name;
            EXPECT_EQ(refused.message, "Invalid value for a reader command!") << c.name;
            EXPECT_EQ(refused.id, c.id) << c.name;
        }
        EXPECT_EQ(peer.Received(), "");
    });
}

TEST_F(NetworkedReaderTest, ClosedConnectionsAndTimeLimits) {
    OnPage([&] {
        const std::pair<int, const char*> closed[] = {
            {150, "1.492"}, {151, "1.495"}, {152, "1.498"}, {153, "1.501"}, {154, "1.504"}};
        for (auto [number, id] : closed) {
            ActionOutcome outcome = Run(number, Params({"VAR(1)"}));
            EXPECT_EQ(outcome.code, -706);
            EXPECT_EQ(outcome.message, "Not connected!");
            EXPECT_EQ(outcome.id, id);
        }
        // 1500 ms ends once two whole seconds have passed.
        ASSERT_EQ(Connect(1500).code, 0);
        clock.Sleep(static_cast<std::uint32_t>(1000 - clock.NowUnixMillis() % 1000));   // on a whole second
        clock.ResetSlept();
        ActionOutcome silent = Run(151, Params({"1", "VAR(1)"}));
        EXPECT_EQ(silent.code, -914);
        EXPECT_EQ(clock.Slept(), 2000);
        // No limit still ends, after the bound.
        NetworkedReaderOf(app).timeLimit = 0;
        clock.ResetSlept();
        EXPECT_EQ(Run(151, Params({"1", "VAR(1)"})).code, -914);
        EXPECT_GT(clock.Slept(), kLongestAnswerWaitMs);
        EXPECT_LE(clock.Slept(), kLongestAnswerWaitMs + 1000);
        // Nor does the largest limit a project can give wait longer.
        ASSERT_EQ(Connect(2147483647).code, 0);
        clock.ResetSlept();
        EXPECT_EQ(Run(151, Params({"1", "VAR(1)"})).code, -914);
        EXPECT_LE(clock.Slept(), kLongestAnswerWaitMs + 1000);
    });
}

// Every port, time limit, kind, address and length a project gives the
// actions, at the extremes: none crashes or waits without bound.
TEST_F(NetworkedReaderTest, ExtremeNumbersAreServed) {
    OnPage([&] {
        peer.Answer("READ TAGID\r\n", {{"OK>\r\n"}});
        const std::string port = std::to_string(peer.Port());
        RunExtremes({{"148 port", 148, {Quoted("127.0.0.1"), port, "5000"}, 1},
                     {"148 time limit", 148, {Quoted("127.0.0.1"), port, "5000"}, 2}});
        ASSERT_EQ(Connect().code, 0);
        const std::vector<std::string> read = {"0", "0", "4", "VAR(1)"};
        const std::vector<std::string> write = {"0", "0", Quoted("AB")};
        RunExtremes({{"151 kind", 151, {"1", "VAR(1)", "VAR(2)"}, 0},
                     {"152 address", 152, read, 0},
                     {"152 length", 152, read, 2},
                     {"153 address", 153, write, 0}});
    });
}

// A reader that never pauses: the answer ends at its size bound, however
// large the time limit. The answer is read on the system clock, so the
// reader's first bytes are waited for as a real reader's would be.
TEST_F(NetworkedReaderTest, AReaderThatNeverPausesIsCutAtTheAnswersBound) {
    OnPage([&] {
        ASSERT_EQ(Connect(2147483647).code, 0);
        peer.Answer("STREAM\r\n", {{std::string(3 * kMaxAnswerBytes, 'A')}});
        SetClock(nullptr);
        ActionOutcome outcome = Run(154, Params({"1", Quoted("STREAM<13><10>"), "0", "VAR(4)"}));
        EXPECT_EQ(outcome.code, 0) << outcome.message;
        EXPECT_EQ(Var(4).size(), static_cast<std::size_t>(kMaxAnswerBytes));
        // The rest of the stream is not waited for: the connection goes.
        NetworkedReaderOf(app).Close();
        SetClock(&clock);
    });
}

}  // namespace
}  // namespace wc
