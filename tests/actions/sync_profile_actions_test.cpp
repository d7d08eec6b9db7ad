// Actions 330 and 118: one field of a synchronisation profile read into a
// reference, or written and committed with the profile-change stamp.
#include "platform/clock.h"
#include "support/scoped_tz.h"
#include "sync_profile_fixture.h"

namespace wc {
namespace {

// Sets up each test with a fixed clock read in UTC, so that the change stamp written by action 118
// can be predicted. It also adds profile 1 with every column that the read cases look at.
// AddSyncProfile stores both password columns enciphered.
class SyncProfileActionsTest : public test::SyncProfileActionTest {
protected:
    void SetUp() override {
        SyncProfileActionTest::SetUp();
        RegisterSyncProfileActions();
        SetClock(&clock_);
        // Under the UTC zone below, this instant gives the stamp "20240305140709" that every
        // successful write is expected to leave.
        clock_.SetNow(1709647629000LL);  // 2024-03-05 14:07:09 UTC
        AddSyncProfile(1, {{"SYNDSC", "office"}, {"SYNPRT", "7001"}, {"SYNBDR", "4"}, {"SYNSRV", "srv.example"},
                           {"SYNNOM", "Work"}, {"SYNTMO", "30"}, {"SYNMPW", "s3cret"}, {"SYNPWD", "dial pw"},
                           {"SYNENC", "1"}});
    }
    // The global clock is unset here because it points at clock_, which is destroyed with the
    // fixture.
    void TearDown() override { SetClock(nullptr); }

    FakeClock clock_;
    test::ScopedTz tz_{"UTC"};
};

TEST_F(SyncProfileActionsTest, ReadingAFieldStoresItWithItsKind) {
    // This is the form the server password takes in the table, enciphered with the same key that
    // AddSyncProfile uses. Only a temporary-variable target receives the clear text.
    const std::string stored = EncipherText(u"s3cret", StoredPasswordKey()).ToUtf8();
    struct Case {
        const char* name;
        Text field;
        Text target;
        std::string value;
        bool text;
    } cases[] = {
        {"port, a number", u"1", u"VAR(1)", "7001", false},
        {"baud code, not the rate", u"2", u"VAR(1)", "4", false},
        {"server, a text", u"6", u"VAR(1)", "srv.example", true},
        {"connection name", u"7", u"LVAR(2)", "Work", true},
        {"server password in a temporary variable", u"14", u"TVAR(3)", "s3cret", true},
        {"dial-up password in a temporary variable", u"10", u" tvar(4)", "dial pw", true},
        {"server password elsewhere stays enciphered", u"14", u"VAR(5)", stored, true},
        {"encryption flag", u"16", u"VAR(1)", "1", false},
    };
    // Each case starts with nothing stored and a non-zero error, so a passing ExpectSuccess shows
    // that action 330 set the error back itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        error_ = ActionError{-9, u"before", u"0.0", 1};
        // The pieces are the profile reference, the field number, the target reference, and an
        // empty project piece, so the run's own table is used.
        Do(330, {u"SYN(1)", c.field, c.target, u""});
        ExpectSuccess();
        // This is an ASSERT so that a missing entry ends the case before the lookups below read
        // it.
        ASSERT_EQ(stored_.count(c.target), 1u);
        EXPECT_EQ(stored_[c.target].value.ToUtf8(), c.value);
        EXPECT_EQ(stored_[c.target].text, c.text);
    }
}

// Fields 0 and 17 fail like a non-numeric field does. A profile text that is not a plain number,
// such as "1 Or 1=1", is refused as an invalid number.
TEST_F(SyncProfileActionsTest, ReadingFailsOnABadFieldOrProfile) {
    struct Case {
        const char* name;
        Text profile;
        Text field;
        int code;
        const char* id;
        const char* inMessage;
    } cases[] = {
        {"field 17", u"SYN(1)", u"17", -403, "1.1170", "syntax error"},
        {"field 0", u"SYN(1)", u"0", -403, "1.1170", "syntax error"},
        {"field not a number", u"SYN(1)", u"port", -403, "1.1170", "syntax error"},
        {"no closing parenthesis", u"SYN(1", u"1", -403, "1.1170", "Error reading synchronization configuration!"},
        {"a statement for a number", u"SYN(1 Or 1=1)", u"1", -403, "1.1170", "Invalid profile number"},
        {"no such profile", u"SYN(9)", u"1", -404, "1.1171", "not found on the data base!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing here lets the emptiness check at the end show that this failing run stored
        // nothing.
        stored_.clear();
        Do(330, {c.profile, c.field, u"VAR(1)", u""});
        ExpectError(c.code, c.id);
        // Only part of the message is required. The whole message is printed when it is missing.
        EXPECT_NE(error_.message.ToUtf8().find(c.inMessage), std::string::npos) << error_.message.ToUtf8();
        EXPECT_TRUE(stored_.empty());
    }
}

// Each field is written through action 118, then read back from its column. The stamp must be set
// on every write.
TEST_F(SyncProfileActionsTest, WritingAFieldCommitsItAndStampsTheChange) {
    // These are the values the evaluator gives for each value piece. For example, "EMPTY"
    // evaluates to an empty text, which the numeric time-out column stores as "0".
    evaluate_.values = {{u"VAR(7)", u"new.example"}, {u"EMPTY", u""}, {u"TIMEOUT", u"45"},
                        {u"VAR(8)", u"it's"}, {u"PASSWORD", u"n3w"}};
    struct Case {
        const char* name;
        Text field;
        Text value;
        const char16_t* column;
        std::string expected;
    } cases[] = {
        {"server as a text", u"6", u"VAR(7)", u"SYNSRV", "new.example"},
        {"time-out from arithmetic", u"11", u"TIMEOUT", u"SYNTMO", "45"},
        {"empty number becomes 0", u"11", u"EMPTY", u"SYNTMO", "0"},
        {"an apostrophe stays in its value", u"9", u"VAR(8)", u"SYNUSR", "it's"},
        {"a value cannot reach another column", u"6", u"x', SYNTIP='9", u"SYNTIP", ""},
        {"server password stored enciphered", u"14", EncipherText(u"PASSWORD", StoredPasswordKey()), u"SYNMPW",
         EncipherText(u"n3w", StoredPasswordKey()).ToUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stamp is emptied for each case so that the stamp checked below comes from this write
        // only.
        state_.ProfileChangeStamp.Empty();
        Do(118, {u"SYN(1)", c.field, c.value, u""});
        ExpectSuccess();
        // For the injected text, the whole piece lands in SYNSRV as one value, and SYNTIP keeps
        // its empty value.
        EXPECT_EQ(ProfileColumn(1, c.column), c.expected);
        EXPECT_EQ(state_.ProfileChangeStamp.ToUtf8(), "20240305140709");
    }
    EXPECT_TRUE(state_.ProjectConnection->InTransaction()) << "the exclusive hold is taken again";
}

// Every refusal here must leave both the table row and the stamp as they were.
TEST_F(SyncProfileActionsTest, WritingFailsWithoutTouchingTheTable) {
    struct Case {
        const char* name;
        Text profile;
        Text field;
        int code;
        const char* id;
    } cases[] = {
        {"no such profile", u"SYN(9)", u"6", -404, "1.436"},
        {"no profile number", u"SYN()", u"6", -403, "1.435"},
        {"field outside the table", u"SYN(1)", u"17", -103, "1.437"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker value that no successful write would leave.
        state_.ProfileChangeStamp = u"unchanged";
        Do(118, {c.profile, c.field, u"other.example", u""});
        ExpectError(c.code, c.id);
        EXPECT_EQ(ProfileColumn(1, u"SYNSRV"), "srv.example");
        EXPECT_EQ(state_.ProfileChangeStamp.ToUtf8(), "unchanged");
    }
}

// Profile 1 exists in the main table and in SUB.MFSYN, each with its own server, so the server
// that is read shows which table was chosen.
TEST_F(SyncProfileActionsTest, TheProjectPieceChoosesTheTable) {
    AttachSubProject();
    AddSyncProfile(1, {{"SYNSRV", "sub.example"}}, u"SUB.MFSYN");
    struct Case {
        const char* name;
        Text contextPrefix;
        Text project;
        const char* server;
    } cases[] = {
        {"the run's own prefix", u"", u"", "srv.example"},
        {"the run's sub-project prefix", u"SUB.", u"", "sub.example"},
        {"the main project from a sub-project's run", u"SUB.", u"PRJ(Main)", "srv.example"},
        {"a sub-project by name", u"", u"PRJ(SUB)", "sub.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty project piece, the run's prefix picks the table. A PRJ piece overrides the
        // prefix, and "PRJ(Main)" goes back to the main table.
        contextPrefix_ = c.contextPrefix;
        stored_.clear();
        Do(330, {u"SYN(1)", u"6", u"VAR(1)", c.project});
        ExpectSuccess();
        EXPECT_EQ(stored_[u"VAR(1)"].value.ToUtf8(), c.server);
    }
    // The write names SUB while the run's prefix is also SUB. It must change only SUB.MFSYN,
    // leaving SYNTEL in the main table's profile 1 empty.
    contextPrefix_ = u"SUB.";
    Do(118, {u"SYN(1)", u"8", u"0123", u"PRJ(SUB)"});
    ExpectSuccess();
    EXPECT_EQ(ProfileColumn(1, u"SYNTEL", u"SUB.MFSYN"), "0123");
    EXPECT_EQ(ProfileColumn(1, u"SYNTEL"), "");
}

}  // namespace
}  // namespace wc
