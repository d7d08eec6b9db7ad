// Action 134: one field of a database profile changed in the project's
// definition database, committed at once, and the profile-change stamp.
#include <filesystem>

#include "database_action_fixture.h"
#include "platform/clock.h"
#include "support/scoped_tz.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Fixes the fake clock and adds profile 5 with user "user" and server "server". It also sets
// ODBNUM to '1' in every MFODB row and commits, so each test starts from that saved state.
class ProfileFieldActionTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        SetClock(&clock_);
        clock_.SetNow(1709647629000LL);  // 2024-03-05 14:07:09 UTC
        AddProfile(5, u"2", u"server", u"ERP", u"", u"old password");
        Run(*state_.ProjectConnection, u"Update MFODB Set ODBNUM = '1'");
        CommitProject();
    }
    void TearDown() override { SetClock(nullptr); }

    // Ends the open exclusive transaction and begins a new one at once. The project connection is
    // thus always inside a transaction, which is why the action test expects InTransaction()
    // afterwards and OnDisk reads a copy.
    void CommitProject() {
        Query query(state_.ProjectConnection.get());
        ASSERT_TRUE(query.CommitExclusiveTransaction());
        ASSERT_TRUE(query.BeginExclusiveTransaction());
    }

    // A column of profile 5 as it is on disk (the project connection keeps
    // its exclusive lock, so a copy of the file is read).
    std::string OnDisk(const Text& column) {
        // The copy is overwritten on each call, because OnDisk runs once per case within one test.
        fs::copy_file(Host(u"\\Main.WPR"), Host(u"\\copy.WPR"), fs::copy_options::overwrite_existing);
        DatabaseConnection copy;
        EXPECT_TRUE(copy.Open(u"\\copy.WPR", u"", 1000, false));
        return Value(copy, u"Select " + column + u" From MFODB Where ODBIDP = 5");
    }

    void SetField(const Text& field, const Text& value, const Text& selector = Text()) {
        Act(SetDatabaseProfileFieldAction, Call({u"DBPRF(5)", field, value, selector}));
    }

    // Fixes the zone, so the stamp's digits follow the fake clock alone and not the machine's
    // zone.
    test::ScopedTz tz_{"UTC0"};
    FakeClock clock_;
};

TEST_F(ProfileFieldActionTest, FieldsAreStoredInTheirColumnsAndOnDisk) {
    struct Case {
        const char16_t* field;
        const char16_t* value;
        const char16_t* column;
        const char* stored;
    };
    // Field 10 stores the number of a SYN(n) piece, and a bare number stores an empty text. Fields
    // 3 and 8 are checked in the enciphered test.
    const Case cases[] = {
        {u"1", u"other server", u"ODBODB", "other server"},
        {u"2", u"O'Neill", u"ODBOUS", "O'Neill"},
        {u"4", u"ERP2", u"ODBDBN", "ERP2"},
        {u"5", u"\\Data\\x.db", u"ODBPTH", "\\Data\\x.db"},
        {u"6", u"dbo", u"ODBPRF", "dbo"},
        {u"7", u"1433", u"ODBPRT", "1433"},
        {u"9", u"3", u"ODBTYP", "3"},
        {u"10", u"SYN(3)", u"ODBNUM", "3"},
        {u"10", u"3", u"ODBNUM", ""},
        {u"11", u"8", u"ODBOLP", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.field).ToUtf8());
        SetField(c.field, c.value);
        ExpectSuccess();
        EXPECT_EQ(OnDisk(c.column), c.stored);
    }
    // A single stamp is expected after all the cases because the fake clock never moved between
    // them.
    EXPECT_EQ(state_.ProfileChangeStamp, u"20240305140709");
    EXPECT_TRUE(state_.ProjectConnection->InTransaction());
}

TEST_F(ProfileFieldActionTest, PasswordAndConnectionStringStayEnciphered) {
    for (const char16_t* field : {u"3", u"8"}) {
        // The piece is kept enciphered and is an expression once deciphered.
        evaluate_.values[u"VAR(2)"] = u"new secret";
        // The piece arrives enciphered with the stored-password key. What is stored on disk lacks
        // the plain text, yet deciphers to the value of the VAR(2) expression.
        SetField(field, EncipherText(u"VAR(2)", StoredPasswordKey()));
        ExpectSuccess();
        Text stored = Text::FromUtf8(OnDisk(Text(field) == u"3" ? u"ODBOPW" : u"ODBCST"));
        EXPECT_EQ(stored.Find(u"secret"), -1);
        EXPECT_EQ(DecipherText(stored, StoredPasswordKey()), u"new secret");
    }
}

// Each case is refused before anything is written, so the columns keep the values set in SetUp and
// the stamp stays empty.
TEST_F(ProfileFieldActionTest, RefusalsChangeNothing) {
    struct Case {
        std::initializer_list<Text> pieces;
        int code;
        const char* id;
    };
    const Case cases[] = {
        {{u"5", u"2", u"x"}, -401, "1.454"},             // not of the DBPRF form
        {{u"DBPRF(6)", u"2", u"x"}, -402, "1.455"},      // no such profile
        {{u"DBPRF(5)", u"1", u""}, -6, "1.1276"},        // empty server
        {{u"DBPRF(5)", u"0", u"x"}, -6, "1.456"},
        {{u"DBPRF(5)", u"12", u"x"}, -6, "1.456"},
        {{u"DBPRF(5)", u"2", u"x", u"PRJ(no name)"}, -401, "1.454"},
        {{u"DBPRF(5 Or 1=1)", u"2", u"x"}, -401, "1.454"},   // no number: never in the statement
    };
    for (const Case& c : cases) {
        Act(SetDatabaseProfileFieldAction, Call(c.pieces));
        ExpectError(c.code, c.id);
    }
    // Concatenating the two columns checks both user and server in a single read.
    EXPECT_EQ(OnDisk(u"ODBOUS || ODBODB"), "userserver");
    EXPECT_EQ(state_.ProfileChangeStamp, u"");
}

TEST_F(ProfileFieldActionTest, EverySuccessRenewsTheStamp) {
    SetField(u"2", u"user");
    EXPECT_EQ(state_.ProfileChangeStamp, u"20240305140709");
    // Advancing 61000 ms moves the stamp's minutes and seconds from 07:09 to 08:10.
    clock_.Advance(61000);
    SetField(u"2", u"user");
    ExpectSuccess();
    EXPECT_EQ(state_.ProfileChangeStamp, u"20240305140810");
}

TEST_F(ProfileFieldActionTest, ProjectSelectorNamingTheMainProjectChangesItsProfile) {
    // PRJ(Main) names this very project, so its own profile 5 is changed.
    SetField(u"2", u"main user", u"PRJ(Main)");
    ExpectSuccess();
    EXPECT_EQ(OnDisk(u"ODBOUS"), "main user");
    // Another project is read through its alias, which this project lacks.
    SetField(u"2", u"sub user", u"PRJ(Sub)");
    // The statement for Sub goes through the table Sub.MFODB, which this project cannot reach, and
    // the refusal's message names that table.
    ExpectError(-401, "1.454");
    EXPECT_TRUE(error_.message.Find(u"Sub.MFODB") >= 0) << error_.message.ToUtf8();
}

}  // namespace
}  // namespace wc
