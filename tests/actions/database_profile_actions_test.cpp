// The actions on database profiles and stored procedures: SQL on a profile's
// database (59), a profile's stored property (331), backup and restore of a
// local database (82, 490), and the call of a remote procedure (41) through
// the remote-database pool.
#include <filesystem>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "interpreter/expression.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

namespace fs = std::filesystem;
using test::FakeRemoteDatabasePool;

// Adds the profile and procedure routines on top of the database fixture, plus a data database
// whose ITEMS holds three rows.
class DatabaseProfileActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        RegisterDatabaseProfileActions();
        RegisterProcedureActions();
        // Actions report their record count through this pointer; tests preset recordCount_ to -1
        // to see whether a run wrote it.
        context_.recordCount = &recordCount_;
        FillItems(*state_.DataConnection);
    }

    static void FillItems(DatabaseConnection& connection) {
        Run(connection, u"Create Table ITEMS(N Integer, NAME Text)");
        // The doubled apostrophe stores it's two, and row 3 has no NAME.
        Run(connection, u"Insert Into ITEMS Values (1, 'one'), (2, 'it''s two'), (3, NULL)");
    }

    // Unlike RunAction, this keeps error_ as it is, so tests that check a clear or a failure set
    // error_ beforehand.
    int Do(int number, std::initializer_list<Text> pieces) {
        test::ProjectForm form(state_, formPrefix_);
        const ActionCall call = Call(pieces);
        test::RecordingReader reader(form, call, record_);
        return RoutineOf(number)(reader);
    }
    void Insert(const Text& table, const Text& values) {
        Run(*state_.ProjectConnection, u"Insert Into " + table + u" Values (" + values + u")");
    }
    VariableStore& Vars() { return GetProjectVariableStore(state_, u""); }
    Text Var(int n) { return Vars().Get(n); }
    // Every row of ITEMS, in order, as one text.
    std::string Items() {
        Query query(state_.DataConnection.get());
        EXPECT_TRUE(query.Execute(u"Select N, NAME From ITEMS Order By N"));
        std::string all;
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
            all += query.GetFieldText(0).ToUtf8() + "=" + query.GetFieldText(1).ToUtf8() + ";";
        }
        return all;
    }
    void ReopenData(const Text& key) {
        // Each case gets a fresh Keyed.WDB. The file is removed first so a key from an earlier
        // case never meets an existing file, and then ITEMS is filled again.
        state_.DataConnection = std::make_unique<DatabaseConnection>();
        fs::remove(Host(u"\\Keyed.WDB"));
        ASSERT_TRUE(state_.DataConnection->Open(u"\\Keyed.WDB", key, 1000, false));
        FillItems(*state_.DataConnection);
    }

    int recordCount_ = -1;
};

TEST_F(DatabaseProfileActionsTest, SqlOnAProfileCopiesTheFirstRow) {
    MakeDatabase(u"\\Att.db", u"", u"T", u"attached value");
    AddProfile(5, u"3", u"", u"ATT", u"\\Att.db");
    // Three targets; the second carries an extra part after its own separator, and the cases show
    // that VAR(2) is filled all the same.
    const Text targets = Text(u"VAR(1)\x04VAR(2)\x05ignored\x04VAR(3)");
    struct Case {
        const char* name;
        Text profile;
        Text sql;
        Text flag;
        Text project;
        int code;
        int recordCount;
        std::vector<const char*> vars;  // VAR(1) to VAR(3) afterwards
    };
    // Only the first row is copied, column by column: Select NAME, N gives one and 1, and VAR(3),
    // with no column, becomes empty. recordCount_ holds the rows read (3 here, 0 for no row or an
    // update) and stays -1 on failure. With no row the targets keep x unless the flag piece is 1.
    const Case cases[] = {
        {"DBPRF(0)", u"DBPRF(0)", u"  Select NAME, N From ITEMS Order By N", u"", u"", 0, 3, {"one", "1", ""}},
        {"DBPRF(-1)", u"DBPRF(-1)", u"Select NAME From ITEMS Where N = 2", u"", u"", 0, 1, {"it's two", "", ""}},
        {"DBPRF()", u"DBPRF()", u"Select N, N From ITEMS Where N = 3", u"", u"", 0, 1, {"3", "3", ""}},
        {"not a reference", u"PROFILE 5", u"Select 7", u"", u"", 0, 1, {"7", "", ""}},
        {"no row keeps", u"DBPRF(0)", u"Select NAME From ITEMS Where N > 9", u"", u"", 0, 0, {"x", "x", "x"}},
        {"no row with flag 1 empties", u"DBPRF(0)", u"Select NAME From ITEMS Where N > 9", u"1", u"", 0, 0,
         {"", "", ""}},
        {"an update", u"DBPRF(0)", u"Update ITEMS Set N = N", u"", u"", 0, 0, {"x", "x", "x"}},
        {"attached profile of the main project", u"DBPRF(5)", u"Select VAL From ATT.T", u"", u"PRJ(Main)", 0, 1,
         {"attached value", "", ""}},
        {"bad statement", u"DBPRF(0)", u"Select Nothing From Nowhere", u"1", u"", -103, -1, {"x", "x", "x"}},
        {"profile of an unknown sub-project", u"DBPRF(5)", u"Select 1", u"1", u"PRJ(Other)", -401, -1,
         {"x", "x", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from x in every target, -1 as the count and a non-zero record, so
        // whatever a run leaves is its own.
        for (int n = 1; n <= 3; ++n) Vars().Set(n, u"x", true, VariableStore::kText);
        recordCount_ = -1;
        error_ = ActionError{-9, u"before", u"0.0", 1};
        Do(59, {c.profile, c.sql, targets, c.flag, c.project});
        EXPECT_EQ(error_.code, c.code) << error_.message.ToUtf8();
        // The expected id follows the code: 1.174 for a bad statement, 1.170 for an unknown
        // sub-project, and empty on success.
        const char16_t* id = c.code == -103 ? u"1.174" : c.code == -401 ? u"1.170" : u"";
        EXPECT_EQ(error_.errorId, Text(id));
        EXPECT_EQ(recordCount_, c.recordCount);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(Var(n).ToUtf8(), c.vars[static_cast<std::size_t>(n - 1)]) << n;
    }
}

TEST_F(DatabaseProfileActionsTest, AProfilePropertyReadsItsColumnAndKeepsPasswordsOutOfVariables) {
    AddProfile(3, u"3", u"odb", u"DBN", u"\\p.db", u"s3cret");
    struct Case {
        const char* name;
        Text property;
        Text target;
        Text project;
        int code;
        const char* errorId;
        const char* value;  // what the target holds afterwards
    };
    const Text stored = EncipherText(u"s3cret", StoredPasswordKey());
    // Properties 1, 2, 4, 5 and 9 read the profile's columns. Property 3, the password, comes out
    // deciphered only into TVAR(1). Properties 0 and 12 are refused with -6, and the target keeps
    // x.
    const Case cases[] = {
        {"data source", u"1", u"VAR(1)", u"", 0, "", "odb"},
        {"user", u"2", u"VAR(1)", u"", 0, "", "user"},
        {"database name", u"4", u"VAR(1)", u"PRJ(Main)", 0, "", "DBN"},
        {"path", u"5", u"VAR(1)", u"", 0, "", "\\p.db"},
        {"type", u"9", u"VAR(1)", u"", 0, "", "3"},
        {"password into a temporary variable", u"3", u"TVAR(1)", u"", 0, "", "s3cret"},
        {"property 0", u"0", u"VAR(1)", u"PRJ(Other)", -6, "1.1172", "x"},
        {"property 12", u"12", u"VAR(1)", u"PRJ(Other)", -6, "1.1172", "x"},
        {"unknown sub-project", u"1", u"VAR(1)", u"PRJ(Other)", -401, "1.1173", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vars().Set(1, u"x", true, VariableStore::kText);
        // TVAR(1) lives in the context's local variables, so it is preset and read there rather
        // than in the project store.
        context_.localVariables[1] = u"x";
        Do(331, {u"DBPRF(3)", c.property, c.target, c.project});
        EXPECT_EQ(error_.code, c.code) << error_.message.ToUtf8();
        EXPECT_EQ(error_.errorId.ToUtf8(), c.errorId);
        Text held = c.target == u"TVAR(1)" ? context_.localVariables[1] : Var(1);
        EXPECT_EQ(held.ToUtf8(), c.value);
    }
    // A project variable or a control gets the password only as stored.
    Do(331, {u"DBPRF(3)", u"3", u"VAR(1)", u""});
    ExpectSuccess();
    EXPECT_EQ(Var(1), stored);
    EXPECT_NE(Var(1), u"s3cret");

    // Profile 8 has no row, which fails with -402.
    Do(331, {u"DBPRF(8)", u"1", u"VAR(1)", u""});
    ExpectError(-402, "1.455");
}

TEST_F(DatabaseProfileActionsTest, BackupAndRestoreRoundTripsRowByRow) {
    struct Case {
        const char* name;
        const char16_t* dataKey;
        Text profile;
        const char16_t* fileKey;  // the key that opens the backup
    };
    AddProfile(6, u"1", u"", u"", u"", u"pw");  // the data database, its backup keyed with "pw"
    // A backup keeps the data database's key unless the profile has a password: profile 9 has no
    // row and falls back to the data key, while profile 6 keys the backup with pw.
    const Case cases[] = {
        {"plain", u"", u"DBPRF(0)", u""},
        {"keyed", u"k1", u"DBPRF(0)", u"k1"},
        {"keyed, profile without a row", u"k1", u"DBPRF(9)", u"k1"},
        {"keyed by the profile", u"k1", u"DBPRF(6)", u"pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReopenData(c.dataKey);
        fs::remove(Host(u"\\bk.db"));
        // Taken before the backup. After rows 2 and 3 are deleted and row 4 is added, the restore
        // must bring back exactly this text.
        const std::string rows = Items();
        Do(82, {u"1", c.profile, u"\\bk.db", u""});
        ExpectSuccess();
        {
            DatabaseConnection copy;
            ASSERT_TRUE(copy.Open(u"\\bk.db", c.fileKey, 1000, false));
            EXPECT_EQ(Value(copy, u"Select Count(*) From ITEMS"), "3");
        }
        // For a keyed backup, opening the file without a key must leave the schema unreadable.
        if (!Text(c.fileKey).IsEmpty()) {
            DatabaseConnection clear;
            ASSERT_TRUE(clear.Open(u"\\bk.db", u"", 1000, false));
            EXPECT_FALSE(clear.IsSchemaReadable());  // never a copy in clear
        }
        Run(*state_.DataConnection, u"Delete From ITEMS Where N > 1");
        Run(*state_.DataConnection, u"Insert Into ITEMS Values (4, 'new')");
        Do(490, {u"1", c.profile, u"\\bk.db", u""});
        ExpectSuccess();
        EXPECT_EQ(Items(), rows);
    }
}

TEST_F(DatabaseProfileActionsTest, FailedCopiesLeaveTheDatabaseAndFilesAsTheyWere) {
    Insert(u"MFSYN", u"1, '127.0.0.1', '7001', '', '', '', '', ''");
    // Profile 7 is a server database and profile 8 names a schema that is not attached; the cases
    // expect backup and restore to fail on both.
    AddProfile(7, u"1", u"", u"SALES", u"", u"", u"1");  // a server database
    AddProfile(8, u"1", u"", u"NOTATTACHED", u"");
    const std::string rows = Items();
    struct Case {
        const char* name;
        int number;
        Text type;
        Text profile;
        Text path;
        int code;
        const char* errorId;
    };
    const Case cases[] = {
        {"backup type 0", 82, u"0", u"DBPRF(0)", u"\\out.db", -6, "1.1809"},
        {"restore type 2", 490, u"2", u"DBPRF(0)", u"\\out.db", -6, "1.1815"},
        {"server profile", 82, u"1", u"DBPRF(7)", u"\\out.db", -6, "1.1812"},
        {"server profile restore", 490, u"1", u"DBPRF(7)", u"\\out.db", -6, "1.1818"},
        {"schema not attached", 82, u"1", u"DBPRF(8)", u"\\out.db", -103, "1.1814"},
        {"restore into a schema not attached", 490, u"1", u"DBPRF(8)", u"\\kept.db", -103, "1.1820"},
        {"restore from a missing file", 490, u"1", u"DBPRF(0)", u"\\missing.db", -103, "1.1820"},
        {"restore from a file of another key", 490, u"1", u"DBPRF(0)", u"\\other.db", -103, "1.1820"},
        {"profile of an unknown sub-project", 82, u"1", u"DBPRF(7)", u"\\out.db", -401, "1.1810"},
    };
    // other.db is keyed with another key and kept.db exists, so the restore cases can fail on an
    // existing file.
    MakeDatabase(u"\\other.db", u"another key", u"ITEMS", u"x");
    MakeDatabase(u"\\kept.db", u"", u"ITEMS", u"x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the -401 case names the sub-project Other.
        Do(c.number, {c.type, c.profile, c.path, Text(c.code == -401 ? u"PRJ(Other)" : u"")});
        ExpectError(c.code, c.errorId);
        // After each failure ITEMS is unchanged and out.db was never written.
        EXPECT_EQ(Items(), rows);
        EXPECT_FALSE(fs::exists(Host(u"\\out.db")));
    }
    // The failed restores create no missing.db and leave other.db in place.
    EXPECT_FALSE(fs::exists(Host(u"\\missing.db")));
    EXPECT_TRUE(fs::exists(Host(u"\\other.db")));
}

// A procedure profile 9 on a server database reached through a fake pool.
class ProcedureActionTest : public DatabaseProfileActionsTest {
protected:
    // Installs the fake pool, a server link and profile 4 with ODBUAQ 1 and ODBPRF dbo. Procedure
    // 9 names ORDERS_OF on profile 4.
    void SetUp() override {
        DatabaseProfileActionsTest::SetUp();
        auto pool = std::make_unique<FakeRemoteDatabasePool>();
        pool_ = pool.get();
        state_.RemoteDatabasePool = std::move(pool);
        Insert(u"MFSYN", u"1, '127.0.0.1', '7001', '', '', '', '', ''");
        AddProfile(4, u"1", u"", u"SALES", u"", u"", u"1");
        Run(*state_.ProjectConnection, u"Update MFODB Set ODBUAQ = '1', ODBPRF = 'dbo' Where ODBIDP = 4");
        Run(*state_.ProjectConnection, u"Insert Into MFSPH Values (9, 4, 'ORDERS_OF')");
    }
    // The text of the pool's last executed call, or empty when none ran.
    Text LastCall() { return pool_->executed.empty() ? Text() : pool_->executed.back().second; }

    FakeRemoteDatabasePool* pool_ = nullptr;
};

TEST_F(ProcedureActionTest, TheCallTextFramesEveryTextInput) {
    evaluate_.values[u"3+4"] = u"7";
    evaluate_.values[u"DAY"] = u"20190205";
    evaluate_.values[u"BAD DAY"] = u"1');drop";
    const Text sqlPattern = u"CONVERT(DATE,'DD/MM/YYYY')";
    struct Case {
        const char* name;
        Text inputs;
        bool quoteNames;
        const char16_t* call;
    };
    // Each input is a type, a pattern and an expression; the case names read type 1 as text, 2 as
    // a number and 3 as a date. 3+4 evaluates to 7 and goes out bare. 7 Or 1=1 is no known
    // expression, so it evaluates to itself, is no number and goes out quoted. DAY, 20190205, with
    // DD/MM/YYYY gives '05/02/2019'.
    const Case cases[] = {
        {"no inputs", u"", true, u"{CALL dbo.\"ORDERS_OF\" }"},
        {"unquoted name", u"", false, u"{CALL dbo.ORDERS_OF }"},
        {"text with an apostrophe", Text(u"1\x05\x05O'Hara"), true, u"{CALL dbo.\"ORDERS_OF\" ('O''Hara')}"},
        {"number and text", Text(u"2\x05\x05") + u"3+4\x04" + u"1\x05\x05x", true,
         u"{CALL dbo.\"ORDERS_OF\" (7, 'x')}"},
        {"a number that is not one", Text(u"2\x05\x05") + u"7 Or 1=1", true, u"{CALL dbo.\"ORDERS_OF\" ('7 Or 1=1')}"},
        {"date by a pattern", Text(u"3\x05") + u"DD/MM/YYYY\x05" + u"DAY", true,
         u"{CALL dbo.\"ORDERS_OF\" ('05/02/2019')}"},
        {"date by an SQL pattern", Text(u"3\x05") + sqlPattern + u"\x05" + u"DAY", true,
         u"{CALL dbo.\"ORDERS_OF\" (CONVERT(DATE,'05/02/2019'))}"},
        {"empty date by an SQL pattern", Text(u"3\x05") + sqlPattern + u"\x05", true,
         u"{CALL dbo.\"ORDERS_OF\" (null)}"},
        {"text in an SQL pattern", Text(u"3\x05") + sqlPattern + u"\x05" + u"BAD DAY", true,
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ODBUAQ 1 quotes the procedure name and 0 leaves it bare; the setting is switched per
        // case.
        Run(*state_.ProjectConnection, Text(u"Update MFODB Set ODBUAQ = '") + (c.quoteNames ? u"1" : u"0") + u"'");
        Do(41, {u"SPRC(9)", u"", c.inputs, u"", u"", u"", u"", u""});
        ExpectSuccess();
        // Only this case is compared by its start and end rather than by a whole call text.
        if (std::string(c.name) == "text in an SQL pattern") {
            // Whatever the pattern makes of it, the value stays inside a literal.
            EXPECT_TRUE(LastCall().StartsWith(u"{CALL dbo.\"ORDERS_OF\" ('CONVERT(DATE,")) << LastCall().ToUtf8();
            EXPECT_TRUE(LastCall().EndsWith(u")')}")) << LastCall().ToUtf8();
        } else {
            EXPECT_EQ(LastCall(), Text(c.call));
        }
    }
}

TEST_F(ProcedureActionTest, OutputsTakeTheFirstRowByTheirTypes) {
    const Text call = u"{CALL dbo.\"ORDERS_OF\" }";
    // Four outputs, into VAR(1) to VAR(4), of types 2, 3 with DD/MM/YYYY, 0 and 1.
    const Text outputs = Text(u"2\x05\x05VAR(1)\x04") + u"3\x05" + u"DD/MM/YYYY\x05VAR(2)\x04" + u"0\x05\x05VAR(3)\x04" +
                         u"1\x05\x05VAR(4)";
    // VAR(3) is set numeric beforehand so the check below can show that type 0 keeps that flag.
    Vars().Set(3, u"", true, VariableStore::kNumeric);
    // The reply's two rows give recordCount_ 2, and only the first row reaches the outputs. true
    // is stored as a number, and the date is turned back by its pattern into 20190205 as text.
    // VAR(4), with no fourth value, gets empty text.
    pool_->replies[call] = {0, {}, 3, {Text(u"true\x05") + u"05/02/2019\x05" + u"abc", Text(u"2\x05x\x05y")}};
    Do(41, {u"SPRC(9)", u"", u"", outputs, u"", u"", u"", u""});
    ExpectSuccess();
    EXPECT_EQ(recordCount_, 2);
    EXPECT_EQ(stored_[u"VAR(1)"], (test::Stored{u"true", false}));
    EXPECT_EQ(stored_[u"VAR(2)"], (test::Stored{u"20190205", true}));
    EXPECT_EQ(Var(3), u"abc");
    EXPECT_EQ(Vars().Flag(3), VariableStore::kNumeric);  // type "0" keeps the flag
    EXPECT_EQ(stored_[u"VAR(4)"], (test::Stored{u"", true}));

    // No row: the outputs stay unless P7 asks for empty values.
    pool_->replies[call] = {0, {}, 3, {}};
    stored_.clear();
    Do(41, {u"SPRC(9)", u"", u"", outputs, u"", u"", u"", u""});
    EXPECT_EQ(recordCount_, 0);
    EXPECT_TRUE(stored_.empty());
    Do(41, {u"SPRC(9)", u"", u"", outputs, u"", u"", u"1", u""});
    EXPECT_EQ(stored_[u"VAR(1)"], (test::Stored{u"", false}));

    // A reply with a non-zero first field and a message fails with -203, and nothing is stored.
    pool_->replies[call] = {5, u"no such procedure", 0, {}};
    stored_.clear();
    Do(41, {u"SPRC(9)", u"", u"", outputs, u"", u"", u"1", u""});
    ExpectError(-203, "1.145");
    EXPECT_TRUE(error_.message.StartsWith(u"Error executing a procedure in a remote database!\r\n"));
    EXPECT_TRUE(stored_.empty());
    // SPRC(10) names a procedure with no row, which fails with -410.
    Do(41, {u"SPRC(10)", u"", u"", outputs, u"", u"", u"1", u""});
    ExpectError(-410, "1.142");
}

}  // namespace
}  // namespace wc
