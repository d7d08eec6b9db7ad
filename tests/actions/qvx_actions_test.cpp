// The QVX request interface and actions 317 to 320, against a small fake
// QVX program: a child process that answers through MSTER rows and the two
// named events, as QVX does.
#include "data/qvx_link.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "data/qvx_database.h"
#include "platform/named_event.h"
#include "platform/clock.h"
#include "platform/process_window.h"
#include "platform/ui/ui_thread.h"
#include "database_action_fixture.h"

namespace wc {
namespace {

// Set by the fake QVX when it has read what the client wrote, so the test
// writes nothing more before that (the client could overwrite an answer that
// QVX has not read yet).
constexpr char16_t kPeerReadEventName[] = u"TestQvxHasRead";

// The QVX side, in the child process: its own connection and event handles.
class FakeQvx {
public:
    // Succeeds only if all three events are created and the database opens. The child got the
    // named-event scope set in SetUp through fork, so these names meet the client's.
    bool Open(const Text& file) {
        clientEvent_ = NamedEvent::Create(kClientWaitEventName);
        qvxEvent_ = NamedEvent::Create(kQvxWaitEventName);
        readEvent_ = NamedEvent::Create(kPeerReadEventName);
        return clientEvent_ && qvxEvent_ && readEvent_ && db_.Open(file, u"", 1000, false);
    }
    // Sets the extra event that AwaitPeerRead waits on in the parent.
    void HasRead() { readEvent_->Set(); }
    // Waits (bounded) until the client signals.
    bool WaitForClient() { return qvxEvent_->Wait(5000) == NamedEvent::WaitResult::kSignalled; }
    void SignalClient() { clientEvent_->Set(); }
    // The value starts as "<failed>", so a read that leaves it untouched shows in a mismatch.
    Text Get(const Text& name) {
        Query query(&db_);
        Text value = u"<failed>";
        ReadQvxParameter(query, name, &value);
        return value;
    }
    // The write's result is not checked here; the client's assertions catch a row that did not
    // arrive.
    void Put(const Text& name, const Text& value) {
        Query query(&db_);
        WriteQvxParameter(query, name, value);
    }
    // Fields stem1 ... stem9 with the values stemValue1 ... stemValue9.
    void PutTexts(const Text& stem, const Text& valueStem) {
        for (int i = 1; i <= 9; ++i) Put(stem + IntText(i), valueStem + IntText(i));
    }
    // True only when all nine rows hold their matching values; the first mismatch ends the check.
    bool HasTexts(const Text& stem, const Text& valueStem) {
        for (int i = 1; i <= 9; ++i) {
            if (Get(stem + IntText(i)) != valueStem + IntText(i)) return false;
        }
        return true;
    }

private:
    DatabaseConnection db_;
    std::unique_ptr<NamedEvent> clientEvent_;
    std::unique_ptr<NamedEvent> qvxEvent_;
    std::unique_ptr<NamedEvent> readEvent_;
};

class QvxLinkTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        // The scope includes this process's id, so event names from other test processes do not
        // meet these.
        SetNamedEventScope("qvxtest" + std::to_string(getpid()));
        MakeQvx(u"\\Qvx.db", u"");
        // The activator records the process id it is asked to bring forward instead of touching a
        // window and reports success. The previous one is kept for TearDown.
        previousActivator_ = SetProcessWindowActivator([this](int pid) {
            activated_.push_back(pid);
            return true;
        });
    }
    void TearDown() override {
        // A peer still running, as after a failed assertion, is killed and reaped so no child
        // outlives the test.
        if (peer_ > 0) {
            kill(peer_, SIGKILL);
            waitpid(peer_, nullptr, 0);
        }
        SetProcessWindowActivator(previousActivator_);
        NamedEvent::Remove(kClientWaitEventName);
        NamedEvent::Remove(kQvxWaitEventName);
        NamedEvent::Remove(kPeerReadEventName);
        SetNamedEventScope("");
    }

    void MakeQvx(const Text& file, const Text& key) {
        DatabaseConnection qvx;
        ASSERT_TRUE(qvx.Open(file, key, 1000, false));
        // MSTER has three text columns; the QVX parameters are read and written as its rows.
        Run(qvx, u"Create Table MSTER(TERPAR Text, TERVAL Text, TERST3 Text)");
    }

    void PutParameter(const Text& name, const Text& value) {
        DatabaseConnection qvx;
        ASSERT_TRUE(qvx.Open(u"\\Qvx.db", u"", 1000, false));
        Query query(&qvx);
        // WriteQvxParameter must return empty text, which is taken as a successful write.
        ASSERT_EQ(WriteQvxParameter(query, name, value), u"");
    }

    // Starts the fake QVX program; its exit status is 0 when its script
    // went through, else the number of the step that failed.
    void StartPeer(const std::function<int(FakeQvx&)>& script) {
        // Created in the parent before the fork, so the handle exists for AwaitPeerRead whatever
        // the child does.
        peerRead_ = NamedEvent::Create(kPeerReadEventName);
        ASSERT_NE(peerRead_, nullptr);
        peer_ = fork();
        ASSERT_GE(peer_, 0);
        if (peer_ == 0) {
            FakeQvx qvx;
            // _exit leaves the child without running atexit handlers or static destructors; exit
            // status 100 means the child's Open failed.
            _exit(qvx.Open(u"\\Qvx.db") ? script(qvx) : 100);
        }
    }
    int PeerExit() {
        int status = 0;
        // Clearing peer_ afterwards keeps TearDown from killing a child that has already been
        // reaped; a child ended by a signal reports -1.
        waitpid(peer_, &status, 0);
        peer_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The nine references or values stem1 ... stem9.
    static std::vector<Text> Nine(const Text& stem) {
        std::vector<Text> nine;
        for (int i = 1; i <= 9; ++i) nine.push_back(stem + IntText(i));
        return nine;
    }
    static ActionCall With(ActionCall call, const std::vector<Text>& more) {
        for (const Text& piece : more) call.parameters += u'\x0002' + piece;
        return call;
    }
    void ExpectStored(const Text& reference, const Text& value, bool text) {
        // stored_ is filled as the actions write to references, keyed by reference name, each with
        // its value and a text flag.
        auto found = stored_.find(reference);
        ASSERT_NE(found, stored_.end()) << reference.ToUtf8();
        EXPECT_EQ(found->second, (test::Stored{value, text})) << reference.ToUtf8() << " = " << found->second.value.ToUtf8();
    }
    void ExpectNine(const Text& referenceStem, const Text& valueStem) {
        for (int i = 1; i <= 9; ++i) ExpectStored(referenceStem + IntText(i), valueStem + IntText(i), true);
    }

    // A wait that ends at once, to make the link.
    void Initialise() {
        // A 1 ms time-out with no peer makes the wait fail with the time-out error while still
        // opening the QVX database.
        Act(WaitForQvxRequestAction, Call({u"\\Qvx.db", u"1"}));
        ExpectError(-1, "1.1122;6.7");
    }

    // Waits until the fake QVX has read the client's rows.
    void AwaitPeerRead() { ASSERT_EQ(peerRead_->Wait(5000), NamedEvent::WaitResult::kSignalled); }

    pid_t peer_ = 0;
    std::unique_ptr<NamedEvent> peerRead_;
    std::vector<int> activated_;
    ProcessWindowActivator previousActivator_;
};

TEST_F(QvxLinkTest, RequestsBothWaysWithANestedRequest) {
    // QVX_PID is read by the client to choose which process to bring forward, so the activator
    // should record 4242.
    PutParameter(u"QVX_PID", u"4242");
    StartPeer([](FakeQvx& qvx) {
        // The peer returns a distinct number at each failing step, so PeerExit names the step that
        // broke.
        qvx.Put(u"WRequestCode", u"12");
        qvx.Put(u"WRequestType", u"1");
        qvx.PutTexts(u"WRequestP", u"p");
        qvx.Put(u"WRequestP3", u"it's 'quoted'");
        qvx.SignalClient();
        // The client's answer.
        if (!qvx.WaitForClient()) return 1;
        // Checks the client's answer (code 7 and A1 to A9), then tells the parent it has read
        // them.
        if (qvx.Get(u"WRequestAnswerCode") != u"7" || !qvx.HasTexts(u"WRequestA", u"a")) return 2;
        qvx.HasRead();
        // The client's request, answered first by a nested request.
        if (!qvx.WaitForClient()) return 3;
        // While a client request is pending, its answer code reads -2 and its request code 3.
        if (qvx.Get(u"WRequestAnswerCode") != u"-2" || qvx.Get(u"WRequestCode") != u"3") return 4;
        if (qvx.Get(u"WRequestP3") != u"it's 'quoted'" || qvx.Get(u"WRequestP9") != u"q9") return 5;
        qvx.Put(u"WRequestCode", u"21");
        qvx.Put(u"WRequestType", u"3");
        qvx.PutTexts(u"WRequestP", u"n");
        qvx.SignalClient();
        // The client's answer to the nested request, then QVX's answer.
        if (!qvx.WaitForClient()) return 6;
        if (qvx.Get(u"WRequestAnswerCode") != u"1" || !qvx.HasTexts(u"WRequestA", u"r")) return 7;
        qvx.Put(u"WRequestAnswerCode", u"5");
        qvx.PutTexts(u"WRequestA", u"f");
        qvx.SignalClient();
        return 0;
    });

    // CODE and TYPE take the request code and type as numbers, and P1 to P9 take the nine
    // parameters as text.
    Act(WaitForQvxRequestAction, With(Call({u"\\Qvx.db", u"5000", u"CODE", u"TYPE"}), Nine(u"P")));
    ExpectSuccess();
    ExpectStored(u"CODE", u"12", false);
    ExpectStored(u"TYPE", u"1", false);
    ExpectStored(u"P3", u"it's 'quoted'", true);
    ExpectStored(u"P9", u"p9", true);

    Act(AnswerQvxRequestAction, With(Call({u"7"}), Nine(u"a")));
    ExpectSuccess();
    // The parent waits for the peer's read before sending, because the next request is written to
    // the same MSTER rows.
    AwaitPeerRead();

    // The third parameter has apostrophes to check quoting. Nine parameters come first, then
    // RCODE, RTYPE and R1 to R9 for the results.
    std::vector<Text> request = Nine(u"q");
    request[2] = u"it's 'quoted'";
    std::vector<Text> results = {u"RCODE", u"RTYPE"};
    for (const Text& reference : Nine(u"R")) results.push_back(reference);
    request.insert(request.end(), results.begin(), results.end());
    // The send takes the nested request 21, of type 3, into the result references and returns
    // without error.
    Act(SendQvxRequestAction, With(Call({u"5000", u"3"}), request));
    ExpectSuccess();
    ExpectStored(u"RCODE", u"21", false);
    ExpectStored(u"RTYPE", u"3", false);
    ExpectNine(u"R", u"n");

    Act(AnswerQvxRequestAction, With(Call({u"1"}), Nine(u"r")));
    ExpectSuccess();
    // Cleared so the wait for the answer must write RCODE, RTYPE and R1 to R9 afresh.
    stored_.clear();
    Act(WaitForQvxAnswerAction, With(Call({u"5000", u"RCODE", u"RTYPE"}), Nine(u"R")));
    ExpectSuccess();
    ExpectStored(u"RCODE", u"5", false);
    // The final answer carries no type, so RTYPE reads 0.
    ExpectStored(u"RTYPE", u"0", false);
    ExpectNine(u"R", u"f");

    EXPECT_EQ(PeerExit(), 0);
    // QVX came forward before each of the three waits, the form after each.
    EXPECT_EQ(activated_, std::vector<int>(3, 4242));
    EXPECT_EQ(formBroughtForward_, 3);
}

TEST_F(QvxLinkTest, AnEmptyAnswerCodeIsAnAnswerAndMissingReferencesReceiveNothing) {
    // In this exchange the peer answers with an empty code and only A1.
    StartPeer([](FakeQvx& qvx) {
        qvx.Put(u"WRequestCode", u"2");
        qvx.Put(u"WRequestType", u"4");
        qvx.SignalClient();
        if (!qvx.WaitForClient()) return 1;
        qvx.Put(u"WRequestAnswerCode", u"");
        qvx.Put(u"WRequestA1", u"x");
        qvx.SignalClient();
        return 0;
    });
    Act(WaitForQvxRequestAction, Call({u"\\Qvx.db", u"5000", u"CODE", u"TYPE"}));
    ExpectSuccess();
    // Only CODE and TYPE were passed, so nothing else is stored; the nine parameters go nowhere.
    EXPECT_EQ(stored_.size(), 2u);
    ExpectStored(u"TYPE", u"4", false);

    std::vector<Text> pieces = Nine(u"q");
    // Only R1 is given, so A2 to A9, which the peer never wrote, have nowhere to go.
    pieces.insert(pieces.end(), {u"RCODE", u"RTYPE", u"R1"});
    Act(SendQvxRequestAction, With(Call({u"5000", u"6"}), pieces));
    ExpectSuccess();
    // The empty answer code still counts as an answer and is stored as 0.
    ExpectStored(u"RCODE", u"0", false);
    ExpectStored(u"RTYPE", u"0", false);
    ExpectStored(u"R1", u"x", true);
    EXPECT_EQ(PeerExit(), 0);
}

TEST_F(QvxLinkTest, AnswerAndSendNeedAWaitFirst) {
    // Without a successful first wait there is no QVX connection, so answering, sending and
    // waiting for an answer each fail with their own ids.
    Act(AnswerQvxRequestAction, With(Call({u"7"}), Nine(u"a")));
    ExpectError(-1, "1.1123;6.16");
    EXPECT_EQ(error_.message, u"At least one successful call to WaitForQVXRequest must be made to initialize QVX interface!");
    Act(SendQvxRequestAction, Call({u"1", u"3"}));
    ExpectError(-1, "1.1124;6.25");
    Act(WaitForQvxAnswerAction, Call({u"1"}));
    ExpectError(-1, "1.1202;6.25");
    // The data connection still works, and nothing was written into MSTER.
    EXPECT_EQ(Value(*state_.DataConnection, u"Select 1"), "1");
    DatabaseConnection qvx;
    ASSERT_TRUE(qvx.Open(u"\\Qvx.db", u"", 1000, false));
    EXPECT_EQ(Value(qvx, u"Select Count(*) From MSTER"), "0");
}

TEST_F(QvxLinkTest, ATimedOutWaitLeavesTheLinkInitialisedAndTheReferencesAlone) {
    // Seeded so the time-out can be seen to leave the CODE reference unwritten.
    stored_[u"CODE"] = test::Stored{u"before", true};
    Act(WaitForQvxRequestAction, Call({u"\\Qvx.db", u"20", u"CODE", u"TYPE"}));
    ExpectError(-1, "1.1122;6.7");
    EXPECT_EQ(error_.message, u"TimeOut waiting for QVX request");
    EXPECT_EQ(stored_.size(), 1u);
    // The link is kept after the time-out, so the following answer succeeds.
    EXPECT_NE(state_.QvxConnection, nullptr);
    Act(AnswerQvxRequestAction, Call({u"1"}));
    ExpectSuccess();
}

TEST_F(QvxLinkTest, AWaitWithoutLimitEndsWhenCancelled) {
    // Cancel is set first, so the wait with an empty time-out, which has no limit, ends on its
    // first check.
    state_.QvxWaitCancel = true;
    Act(WaitForQvxRequestAction, Call({u"\\Qvx.db", u""}));
    ExpectError(-1, "1.1122;6.8");
    EXPECT_EQ(error_.message, u"Error waiting for QVX request!\r\nThe wait was cancelled.");
}

// A wait lasts as long as its time-out says, on the fake clock: 0, a
// negative one and the largest wait beyond the quarter of an hour they once
// were cut to, until the page ends (the wait's failure); the page answers
// meanwhile. Waiting for an answer (320) ends with the page the same way.
TEST_F(QvxLinkTest, WaitsLastTheirTimeOutWithThePageAnsweringAndEndWithThePage) {
    FakeClock clock;
    SetClock(&clock);
    constexpr std::uint32_t kTwentyMinutes = 20 * 60 * 1000;
    struct Case {
        ActionRoutineFunction action;
        std::vector<Text> pieces;
        const char* error;
        std::uint32_t passes;
    };
    // A 500 ms time-out ends as a time-out (6.7) after exactly 500 ms. The other cases run until
    // the page ends, reported as 6.8 for the request wait and 6.36 for the answer wait.
    const Case cases[] = {
        {WaitForQvxRequestAction, {u"\\Qvx.db", u"500"}, "1.1122;6.7", 500},
        {WaitForQvxRequestAction, {u"\\Qvx.db", u"0"}, "1.1122;6.8", kTwentyMinutes},
        {WaitForQvxRequestAction, {u"\\Qvx.db", u"-5"}, "1.1122;6.8", kTwentyMinutes},
        {WaitForQvxRequestAction, {u"\\Qvx.db", u"2147483647"}, "1.1122;6.8", kTwentyMinutes},
        {WaitForQvxAnswerAction, {u"2147483647"}, "1.1202;6.36", kTwentyMinutes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces.back().ToUtf8());
        const std::uint32_t start = clock.TickCount();
        bool answered = false;
        // The posted task must run during the wait, which shows the UI thread keeps being served.
        ui::PostToUiThread([&] { answered = true; });
        // Each look at the page lets a minute pass, so that the quarter of
        // an hour is long past after a few looks.
        pageEnding_ = [&] {
            if (clock.TickCount() - start >= kTwentyMinutes) return true;
            if (c.passes >= kTwentyMinutes) clock.Advance(60000);
            return false;
        };
        // The first piece becomes the parameters directly, so With adds separators only before the
        // rest.
        ActionCall call = Call({});
        call.parameters = c.pieces[0];
        call = With(call, std::vector<Text>(c.pieces.begin() + 1, c.pieces.end()));
        Act(c.action, call);
        ExpectError(-1, c.error);
        const std::uint32_t passed = clock.TickCount() - start;
        if (c.passes < kTwentyMinutes) {
            EXPECT_EQ(passed, c.passes);
        } else {
            EXPECT_GE(passed, c.passes);
            // The page check advances the clock one minute at a time, so a long wait ends within
            // one step, plus a little, of twenty minutes.
            EXPECT_LT(passed, c.passes + 61000);
        }
        EXPECT_TRUE(answered);
    }
    pageEnding_ = nullptr;
    SetClock(nullptr);
}

TEST_F(QvxLinkTest, TheDatabaseOpensPlainOrWithTheQvxKeyAndOnlyAnotherFileReopensIt) {
    // The keyed file is made now and opened later through its path, once the plain file has been
    // linked.
    MakeQvx(u"\\Keyed.db", QvxDatabaseKey());
    Initialise();
    DatabaseConnection* first = state_.QvxConnection.get();
    Initialise();
    // A second wait on the same file keeps the same connection object instead of reopening it.
    EXPECT_EQ(state_.QvxConnection.get(), first);

    // A different file replaces the link, and the file made with the QVX key is readable through
    // the new connection.
    Act(WaitForQvxRequestAction, Call({u"\\Keyed.db", u"1"}));
    ExpectError(-1, "1.1122;6.7");
    EXPECT_EQ(state_.QvxDatabasePath, u"\\Keyed.db");
    EXPECT_EQ(Value(*state_.QvxConnection, u"Select Count(*) From MSTER"), "0");

    // An unopenable path fails with -101 and drops the connection, so a following answer fails as
    // if no link had been made.
    Act(WaitForQvxRequestAction, Call({u"\\No\\Such\\Folder.db", u"1"}));
    ExpectError(-101, "1.1122;6.5");
    EXPECT_EQ(state_.QvxConnection, nullptr);
    Act(AnswerQvxRequestAction, Call({u"1"}));
    ExpectError(-1, "1.1123;6.18");
}

TEST_F(QvxLinkTest, OnlyRequestsOtherThanFourAndSevenBringQvxForward) {
    Initialise();
    PutParameter(u"QVX_PID", u"4242");
    struct Case {
        const char16_t* action;
        const char16_t* code;
        bool forward;
    };
    // Sends with request codes 4 and 7 do not activate QVX; code 5 and a wait for an answer do.
    // Each ends by its 1 ms time-out.
    for (const Case& c : {Case{u"319", u"4", false}, Case{u"319", u"7", false}, Case{u"319", u"5", true},
                          Case{u"320", u"", true}}) {
        activated_.clear();
        if (Text(c.action) == u"319") {
            Act(SendQvxRequestAction, Call({u"1", c.code}));
            ExpectError(-1, "1.1124;6.35");
        } else {
            Act(WaitForQvxAnswerAction, Call({u"1"}));
            ExpectError(-1, "1.1202;6.35");
        }
        EXPECT_EQ(activated_, c.forward ? std::vector<int>{4242} : std::vector<int>{}) << Text(c.code).ToUtf8();
    }
}

TEST_F(QvxLinkTest, ALateReplyToAnAbandonedRequestIsNotTakenForTheNext) {
    Initialise();
    // The first request times out and is left unanswered.
    Act(SendQvxRequestAction, Call({u"1", u"3"}));
    ExpectError(-1, "1.1124;6.35");
    // QVX answers the abandoned request late.
    PutParameter(u"WRequestAnswerCode", u"9");
    auto clientEvent = NamedEvent::Create(kClientWaitEventName);
    auto qvxEvent = NamedEvent::Create(kQvxWaitEventName);
    ASSERT_TRUE(clientEvent && qvxEvent);
    clientEvent->Set();

    // The second send must not accept the stale 9 as its own answer; it also times out.
    Act(SendQvxRequestAction, Call({u"1", u"8", u"new"}));
    ExpectError(-1, "1.1124;6.35");
    // The new request is written and signalled once.
    EXPECT_EQ(qvxEvent->Wait(0), NamedEvent::WaitResult::kSignalled);
    EXPECT_EQ(qvxEvent->Wait(0), NamedEvent::WaitResult::kTimedOut);
    DatabaseConnection qvx;
    ASSERT_TRUE(qvx.Open(u"\\Qvx.db", u"", 1000, false));
    EXPECT_EQ(Value(qvx, u"Select TERVAL From MSTER Where TERPAR = 'WRequestCode'"), "8");
    // Writing the new request resets the answer code to -2, the pending mark, over the stale 9.
    EXPECT_EQ(Value(qvx, u"Select TERVAL From MSTER Where TERPAR = 'WRequestAnswerCode'"), "-2");
}

}  // namespace
}  // namespace wc
