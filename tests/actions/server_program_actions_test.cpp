// Actions 401, 244, 183, 243 and 126: programs, shell commands and the date
// and time of the server host, each one session of a link made from a
// synchronisation profile, against the test peer over loopback.
#include <future>

#include "foundation/variable_store.h"
#include "interpreter/expression.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"
#include "sync/sync_profile_table.h"
#include "sync_profile_fixture.h"

namespace wc {
namespace {

using test::LinkTestPeer;
using test::PeerFrame;

// Profile 1 is TCP/IP to peer_; profile 2 has link type 0, which the failure cases report as an
// unknown link type without any connection attempt.
class ServerProgramActionsTest : public test::SyncProfileActionTest {
protected:
    void SetUp() override {
        SyncProfileActionTest::SetUp();
        RegisterServerProgramActions();
        SetClock(&clock_);
        AddSyncProfile(1, {{"SYNTIP", "3"}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", std::to_string(peer_.Port())},
                           {"SYNTMO", "1"}, {"SYNMPW", "pw"}, {"SYNPAR", "2"}});
        AddSyncProfile(2, {{"SYNTIP", "0"}, {"SYNSRV", "127.0.0.1"}});
    }
    // The fake clock is a member, so the global pointer to it is cleared before the fixture goes
    // away.
    void TearDown() override { SetClock(nullptr); }

    // Identifies (unless told not to), reads one request, answers it after
    // a keep-alive and notes what follows until the client hangs up.
    std::future<bool> Serve(std::string answerCode, std::string answer, bool identify = true) {
        // Runs on its own thread because Do blocks for the whole session. Exactly one request is
        // read and answered, so each action under test must send a single request.
        return std::async(std::launch::async, [this, answerCode, answer, identify] {
            if (!peer_.Accept()) return false;
            // identify is false for action 126, whose client sends its request without identifying
            // first.
            if (identify && !peer_.AnswerIdentification(u"pw", true, u"", &identification_)) return false;
            request_ = peer_.Read();
            // A code 96 with no payload comes before the real answer, so the client must read past
            // it.
            peer_.Send("96", "");
            peer_.Send(answerCode, answer);
            // Cleared on each call, so every case sees only the frames that followed its own
            // answer.
            after_.clear();
            for (PeerFrame more = peer_.Read(); more.ok; more = peer_.Read()) after_.push_back(more.code);
            // Closing ends this connection, so the next case's Accept gets a new client.
            peer_.CloseConnection();
            return request_.ok;
        });
    }

    // The store for the empty prefix, which is where action 126 writes VAR(1) and VAR(2).
    VariableStore& Vars() { return GetProjectVariableStore(state_, u""); }

    FakeClock clock_;
    LinkTestPeer peer_;
    LinkTestPeer::Identification identification_;
    PeerFrame request_;
    std::vector<std::string> after_;
};

// Traced for 183: the flag value 1 or 0 comes first, then 250 padded to ten digits ("0000000250"),
// then the program, a space and the arguments. The space stays even with no arguments. A leading 1
// in the answer marks success, and the text after it is stored only when the flag is 1; with the
// flag at 0 an empty text is stored. For 401 the pieces are joined by \x08 and the last, empty
// piece is left out; for 243 only the program name is sent.
TEST_F(ServerProgramActionsTest, EachActionSendsItsRequestAndStoresTheAnswer) {
    evaluate_.values = {{u"FLAG_ON", u"1"}, {u"FLAG_OFF", u"0"}, {u"NUMBER", u"250"}, {u"EMPTY", u""}};
    struct Case {
        const char* name;
        int action;
        std::vector<Text> pieces;
        std::string product;
        std::string requestCode;
        std::string requestPayload;
        std::string answerCode;
        std::string answer;
        const char* stored;  // VAR(1) afterwards; null: not stored
    } cases[] = {
        {"shell command", 401, {u"SYN(1)", u"dir", u"c:", u"", u"x", u""}, "WC40", "28",
         "dir\x08" "c:\x08\x08x", "29", "OK", nullptr},
        {"running programs", 244, {u"SYN(1)", u"*.exe", u"VAR(1)", u""}, "9263", "26", "*.exe", "27",
         "1a.exe*b.exe", "a.exe*b.exe"},
        {"run with its answer", 183, {u"SYN(1)", u"calc.exe", u"-x", u"FLAG_ON", u"NUMBER", u"VAR(1)", u""}, "WC40",
         "20", "10000000250calc.exe -x", "21", "1pid 7", "pid 7"},
        {"run without its answer, no arguments", 183,
         {u"SYN(1)", u"calc.exe", u"EMPTY", u"FLAG_OFF", u"NUMBER", u"VAR(1)", u""}, "WC40", "20",
         "00000000250calc.exe ", "21", "1pid 7", ""},
        {"terminate", 243, {u"SYN(1)", u"calc.exe", u"anything", u""}, "WC40", "24", "calc.exe", "25", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // Preset to a failure, so ExpectSuccess proves that the action replaced the record rather
        // than leaving it alone.
        error_ = ActionError{-9, u"before", u"0.0", 1};
        auto peer = Serve(c.answerCode, c.answer);
        Do(c.action, c.pieces);
        ASSERT_TRUE(peer.get());
        ExpectSuccess();
        EXPECT_EQ(request_.code, c.requestCode);
        EXPECT_EQ(request_.payload, c.requestPayload);
        // After the answer, the client sends only the hang-up code 90 before closing.
        EXPECT_EQ(after_, std::vector<std::string>{"90"});
        ASSERT_EQ(identification_.fields.size(), 10u);
        EXPECT_EQ(identification_.fields[1], c.product);
        EXPECT_EQ(identification_.fields[2], "42") << "the terminal number";
        EXPECT_EQ(identification_.fields[4], "V4.0.0 2019-02-05");
        if (c.stored) {
            ASSERT_EQ(stored_.count(u"VAR(1)"), 1u);
            EXPECT_EQ(stored_[u"VAR(1)"], (test::Stored{Text::FromUtf8(c.stored), false}));
        } else {
            EXPECT_TRUE(stored_.empty());
        }
    }
}

// A failure message is the result, a colon, the action's text and \r\n followed by the server's
// text. A refusal (NOTOK or a leading 0) gives -4, an answer with the wrong code gives -3 with no
// server text, and an unknown link type gives 1. Profile errors carry no such prefix.
TEST_F(ServerProgramActionsTest, FailuresCarryTheResultAndTheServersText) {
    struct Case {
        const char* name;
        int action;
        std::vector<Text> pieces;
        bool served;
        std::string answerCode;
        std::string answer;
        int code;
        std::string id;
        std::string message;
    } cases[] = {
        {"shell refused", 401, {u"SYN(1)", u"a", u"", u"", u"", u""}, true, "29", "NOTOK\x08" "disk full", -206,
         "1.1445", "-4:Error executing shell command!\r\ndisk full"},
        {"list refused", 244, {u"SYN(1)", u"", u"VAR(1)", u""}, true, "27", "0denied", -206, "1.598",
         "-4:Error listing running applications!\r\ndenied"},
        {"run refused", 183, {u"SYN(1)", u"x", u"", u"1", u"0", u"VAR(1)", u""}, true, "21", "0no such file", -206,
         "1.592", "-4:Error executing application!\r\nno such file"},
        {"terminate refused", 243, {u"SYN(1)", u"x", u"", u""}, true, "25", "0not running", -206, "1.595",
         "-4:Error terminating application!\r\nnot running"},
        {"wrong answer code", 243, {u"SYN(1)", u"x", u"", u""}, true, "21", "1", -206, "1.595",
         "-3:Error terminating application!\r\n"},
        {"unknown link type", 401, {u"SYN(2)", u"a", u"", u"", u"", u""}, false, "", "", -206, "1.1445",
         "1:Error executing shell command!\r\n"},
        {"no such profile", 244, {u"SYN(9)", u"", u"VAR(1)", u""}, false, "", "", -404, "1.597",
         "Synchronization configuration not found on the data base!"},
        {"no profile number", 183, {u"SYN()", u"x", u"", u"1", u"0", u"VAR(1)", u""}, false, "", "", -403, "1.590",
         "Error reading synchronization configuration!"},
        {"unusable project", 243, {u"SYN(1)", u"x", u"", u"PRJ(a;b)"}, false, "", "", -403, "1.593",
         "Error reading synchronization configuration!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // Left empty when nothing is served, and only waited on when a peer thread was started.
        std::future<bool> peer;
        if (c.served) peer = Serve(c.answerCode, c.answer);
        Do(c.action, c.pieces);
        if (c.served) {
            EXPECT_TRUE(peer.get());
        }
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message.ToUtf8(), c.message);
        // No failure, whether from the profile, the link or the server, stores anything.
        EXPECT_TRUE(stored_.empty());
    }
}

TEST_F(ServerProgramActionsTest, DateAndTimeGoIntoTheReferencesAsTheyAre) {
    // VAR(1) is numeric and VAR(2) is text before the action, so the checks below show that their
    // flags are not changed.
    Vars().Set(1, u"old", true, VariableStore::kNumeric);
    Vars().Set(2, u"old", true, VariableStore::kText);
    struct Case {
        const char* name;
        std::string answer;
        const char* date;
        const char* time;
    } cases[] = {
        {"fourteen digits", "20240305140709", "20240305", "140709"},
        {"a longer answer", "20240305140709.250", "20240305", "140709.250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Serve("33", c.answer, false);
        Do(126, {u"SYN(1)", u"VAR(1)", u"VAR(2)", u""});
        ASSERT_TRUE(peer.get());
        ExpectSuccess();
        EXPECT_EQ(request_.code, "32");
        EXPECT_EQ(request_.payload, "DATETIME");
        EXPECT_EQ(Vars().Get(1).ToUtf8(), c.date);
        EXPECT_EQ(Vars().Get(2).ToUtf8(), c.time);
        // The stored date stays numeric only because the reference already was; action 126 sets no
        // type.
        EXPECT_EQ(Vars().Flag(1), VariableStore::kNumeric) << "no type setting";
        EXPECT_EQ(Vars().Flag(2), VariableStore::kText);
    }

    // These run after the successful cases, so VAR(1) still holds "20240305", and the check at the
    // end of the loop shows that no failure touches it.
    struct Failure {
        const char* name;
        Text profile;
        int code;
        const char* id;
        const char* message;
    } failures[] = {
        {"unknown link type", u"SYN(2)", -206, "1.445", "Invalid parameter!"},
        {"no such profile", u"SYN(9)", -404, "1.444", "Synchronization configuration not found on the data base!"},
        {"no profile number", u"SYN(x)", -403, "1.443",
         "Error reading synchronization configuration!\r\nInvalid profile number: x"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        Do(126, {f.profile, u"VAR(1)", u"VAR(2)", u""});
        ExpectError(f.code, f.id);
        EXPECT_EQ(error_.message.ToUtf8(), f.message);
        EXPECT_EQ(Vars().Get(1).ToUtf8(), "20240305");
    }
}

TEST_F(ServerProgramActionsTest, LinkParametersComeFromTheProfile) {
    AddSyncProfile(3, {{"SYNTIP", "1"}, {"SYNPRT", "4"}, {"SYNBDR", "9"}, {"SYNPAR", "EVEN"}, {"SYNDTB", "1"},
                       {"SYNSTB", "2"}, {"SYNTMO", "20"}, {"SYNTNT", "3"}, {"SYNTMW", "150"}, {"SYNSRV", "host"},
                       {"SYNTEL", "0123"}, {"SYNMPW", "s3cret"}, {"SYNENC", "1"}});
    link::OnlineLinkSettings settings;
    Text reason;
    // By default SYNPAR takes only the codes listed further down, so "EVEN" falls back to NONE.
    // Baud code 9 goes through ProfileBaudRate to 115200.
    ASSERT_EQ(ReadProfileLinkParameters(state_, u"", u"3", settings, reason), kSyncProfileFound);
    EXPECT_EQ(settings.linkType, 1);
    EXPECT_EQ(settings.port, 4);
    EXPECT_EQ(settings.serial.baudRate, 115200);
    EXPECT_EQ(settings.serial.parity, u"NONE");
    EXPECT_EQ(settings.serial.dataBits, 7);
    EXPECT_EQ(settings.serial.stopBits, 2);
    EXPECT_EQ(settings.timeout, 20);
    EXPECT_EQ(settings.tries, 3);
    EXPECT_EQ(settings.waitTime, 150);
    EXPECT_EQ(settings.server, u"host");
    EXPECT_EQ(settings.phone, u"0123");
    EXPECT_EQ(settings.password, u"s3cret");
    EXPECT_TRUE(settings.encrypted);
    // SYNFLX is not set in profile 3, so the flow text stays empty.
    EXPECT_EQ(settings.flow, u"");
    EXPECT_EQ(settings.terminalNumber, 42);

    // The connection test hands the parity text on as it stands.
    ASSERT_EQ(ReadProfileLinkParameters(state_, u"", u"3", settings, reason, ProfileParity::ByText),
              kSyncProfileFound);
    EXPECT_EQ(settings.serial.parity, u"EVEN");

    struct Code {
        int code;
        int baud;
    } bauds[] = {{1, 1200}, {4, 9600}, {5, 14400}, {9, 115200}, {0, 0}, {10, 10}, {9600, 9600}};
    for (const Code& b : bauds) EXPECT_EQ(ProfileBaudRate(b.code), b.baud) << b.code;
    // Parity codes 1, 2 and 3 give NONE, EVEN and ODD; any other text, such as MARK, gives NONE.
    for (const auto& [text, parity] : std::initializer_list<std::pair<const char*, const char16_t*>>{
             {"1", u"NONE"}, {"2", u"EVEN"}, {"3", u"ODD"}, {"MARK", u"NONE"}}) {
        // Only SYNPAR of row 3 changes between the reads, so each read isolates how the parity is
        // mapped.
        Run(*state_.ProjectConnection, u"Update MFSYN Set SYNPAR = '" + Text::FromUtf8(text) + u"' Where SYNNUM = 3");
        ASSERT_EQ(ReadProfileLinkParameters(state_, u"", u"3", settings, reason), kSyncProfileFound);
        EXPECT_EQ(settings.serial.parity, Text(parity)) << text;
    }
}

}  // namespace
}  // namespace wc
