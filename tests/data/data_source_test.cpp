// The data source over a project's own data database, a profile's attached
// SQLite file, a remote database through the (scripted) remote-database pool
// and the tables of a linked sub-project.
#include "data/data_source.h"

#include "data/attached_databases.h"
#include "data/result_table.h"
#include "project_fixture.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

using test::FakeRemoteDatabasePool;

// Fixture for every test below: a data database holding two ITEMS rows, and a scripted
// remote-database pool. state_ owns the pool; pool_ keeps a raw pointer so tests can script
// replies and inspect calls.
class DataSourceTest : public test::ProjectTest {
protected:
    // The base SetUp runs first because it creates the connections used here. The raw pointer is
    // taken before the move, so pool_ stays valid while state_ holds the pool. The terminal number
    // is set as text here, and the remote test expects the integer 17 on the opened parameters.
    void SetUp() override {
        ProjectTest::SetUp();
        Run(*state_.DataConnection, u"Create Table ITEMS(CODE Text, NAME Text)");
        Run(*state_.DataConnection, u"Insert Into ITEMS Values('A1', 'Bolt'), ('A2', 'Nut')");
        auto pool = std::make_unique<FakeRemoteDatabasePool>();
        pool_ = pool.get();
        state_.RemoteDatabasePool = std::move(pool);
        state_.TerminalNumber = u"17";
        state_.ClientVersionText = u"WClient 4.0";
        state_.SqlInjectionFlag = true;
    }

    // A remote profile (type 2, server and port) on link 4.
    void AddRemoteProfile() {
        // Profile 5 of type '2'. Its password and connection string are stored enciphered with
        // StoredPasswordKey, and the remote test expects them back as plain text. That test also
        // shows where each column ends up in RemoteDatabaseParameters and in the profile.
        Run(*state_.ProjectConnection,
            u"Insert Into MFODB Values(5, 'erp', '2', 'sql.example', 'ERP', 'clerk', '" +
                EncipherText(u"s3cret", StoredPasswordKey()) + u"', '8', '1433', '" +
                EncipherText(u"Driver=x", StoredPasswordKey()) + u"', '4', '1', '0', '0', '1', 'dbo', '')");
        // Maps table ORDERS to profile 5, so opening by table name ORDERS chooses this remote
        // profile.
        Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('ORDERS', 5)");
        // Link row 4 holds server, port, timeout, two numeric parameters, an enciphered password
        // and an encryption flag. The remote test checks each of these on the parameters passed to
        // the pool.
        Run(*state_.ProjectConnection, u"Insert Into MFSYN Values(4, 'link.example', '9001', '30', '3', '7', '" +
                                           EncipherText(u"linkpw", StoredPasswordKey()) + u"', '1')");
    }

    // Rewinds with MoveFirst and walks with MoveNext until it returns false, joining columns 0 and
    // 1 with '|'. An empty result gives an empty vector. It needs a result with at least two
    // columns.
    std::vector<std::string> Rows(DataSource& source) {
        std::vector<std::string> rows;
        for (bool more = source.MoveFirst(); more; more = source.MoveNext()) {
            rows.push_back(source.GetFieldText(0).ToUtf8() + "|" + source.GetFieldText(1).ToUtf8());
        }
        return rows;
    }

    // Not owning; state_.RemoteDatabasePool deletes the pool.
    FakeRemoteDatabasePool* pool_ = nullptr;
};

// The numbers "", "0" and "-1" all count as no profile. The source goes local with an empty table
// prefix and never touches the project connection.
TEST_F(DataSourceTest, ProfileNumbersWithoutProfileOpenTheDataDatabaseWithoutReadingTheProject) {
    // Without a project connection any read of a profile would fail.
    state_.ProjectConnection.reset();
    for (const char16_t* number : {u"", u"0", u"-1"}) {
        DataSource source(state_);
        ASSERT_TRUE(source.Open(u"", number, u"", true)) << source.errorText.ToUtf8();
        EXPECT_TRUE(source.profile.local);
        EXPECT_EQ(source.profile.tablePrefix, u"");
        ASSERT_TRUE(source.Execute(u"Select CODE, NAME From ITEMS Order By CODE"));
        EXPECT_EQ(Rows(source), (std::vector<std::string>{"A1|Bolt", "A2|Nut"}));
        // Close clears the result, leaving EOF and zero rows, but the opened profile remains.
        source.Close();
        EXPECT_TRUE(source.IsEof());
        EXPECT_EQ(source.RowCount(), 0);
        // Closing keeps the profile: the next statement connects again.
        ASSERT_TRUE(source.Execute(u"Select CODE From ITEMS"));
        EXPECT_EQ(source.RowCount(), 2);
    }
}

// ITEMS points at profile 99, which has no MFODB row, so the source falls back to local. O'BRIEN
// has no MFTAB row at all; the test passes only if the apostrophe does not break the lookup.
TEST_F(DataSourceTest, TableWithoutProfileRowIsLocal) {
    Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('ITEMS', 99)");
    // A table name with an apostrophe is looked up as written.
    for (const char16_t* table : {u"ITEMS", u"O'BRIEN"}) {
        DataSource source(state_);
        ASSERT_TRUE(source.Open(u"", u"", table, true)) << source.errorText.ToUtf8();
        EXPECT_TRUE(source.profile.local);
        EXPECT_TRUE(source.HasLocalQuery());
    }
}

// A connected local source runs bound statements on the data connection and
// reads the rows of a plain statement after them; before any plain statement
// and after a close it has no rows to give.
TEST_F(DataSourceTest, BoundAndPlainStatementsShareTheConnectedLocalSide) {
    // Runs once opened by table name and once with no table; both end local. B7 is deleted first
    // because the previous round's insert is written to the shared data connection.
    for (const char16_t* table : {u"ITEMS", u""}) {
        SCOPED_TRACE(Text(table).ToUtf8());
        Run(*state_.DataConnection, u"Delete From ITEMS Where CODE = 'B7'");
        DataSource source(state_);
        ASSERT_TRUE(source.Open(u"", u"", table, true)) << source.errorText.ToUtf8();
        // Freshly opened, no plain statement has run yet, so there are no rows and MoveFirst
        // fails.
        EXPECT_EQ(source.RowCount(), 0);
        EXPECT_FALSE(source.MoveFirst());
        bool found = true;
        // found is preset to true, so a false result proves that ExecuteBound wrote it. Each {..}
        // is one bound value, in order of the ? marks.
        ASSERT_TRUE(source.ExecuteBound(u"Select 1 From ITEMS Where CODE = ?", {{u"B7"}}, &found));
        EXPECT_FALSE(found);
        ASSERT_TRUE(source.ExecuteBound(u"Insert Into ITEMS Values(?, ?)", {{u"B7"}, {u"Washer"}}));
        ASSERT_TRUE(source.ExecuteBound(u"Select 1 From ITEMS Where CODE = ?", {{u"B7"}}, &found));
        EXPECT_TRUE(found);
        // A plain statement after the bound ones gives readable rows, including the row the bound
        // insert added.
        ASSERT_TRUE(source.Execute(u"Select CODE, NAME From ITEMS Where CODE = 'B7'"));
        EXPECT_EQ(Rows(source), std::vector<std::string>{"B7|Washer"});
        source.Close();
        // Close drops the local query as well as the rows.
        EXPECT_FALSE(source.HasLocalQuery());
        EXPECT_TRUE(source.IsEof());
        EXPECT_EQ(source.RowCount(), 0);
    }
}

TEST_F(DataSourceTest, ExecuteBeforeOpenAndFailingSqlReportTheirCodes) {
    // Never opened, so Execute fails with -101 and the not-connected text.
    DataSource never(state_);
    EXPECT_FALSE(never.Execute(u"Select 1"));
    EXPECT_EQ(never.errorCode, -101);
    EXPECT_EQ(never.errorText, u"Not connected to local database!");

    DataSource source(state_);
    // Number "0" opens the local data database.
    ASSERT_TRUE(source.Open(u"", u"0", u"", true));
    EXPECT_FALSE(source.Execute(u"Select * From MISSING"));
    EXPECT_EQ(source.errorCode, -103);
    // The fixed prefix, then SQLite's own message after \r\n, is checked with StartsWith since
    // text may follow.
    EXPECT_TRUE(source.errorText.StartsWith(u"Error executing an SQL query!\r\nno such table: MISSING"))
        << source.errorText.ToUtf8();
}

TEST_F(DataSourceTest, SqliteProfileAttachesItsKeyedFileOnce) {
    // The key contains an apostrophe, so the attach must quote it correctly to open the file.
    MakeDatabase(u"\\Data\\Sales.db", u"k'ey", u"ORDERS", u"first order");
    // Profile 3 points at the keyed file under alias SALES, so its table prefix becomes "SALES.".
    AddProfile(3, u"3", u"", u"SALES", u"\\Data\\Sales.db", u"k'ey");
    Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('ORDERS', 3)");

    DataSource source(state_);
    ASSERT_TRUE(source.Open(u"", u"", u"ORDERS", true)) << source.errorText.ToUtf8();
    EXPECT_EQ(source.profile.tablePrefix, u"SALES.");
    EXPECT_EQ(source.profile.password, u"k'ey");
    // Statements name the attached table through the prefix.
    ASSERT_TRUE(source.Execute(u"Select VAL, 1 From SALES.ORDERS")) << source.errorText.ToUtf8();
    EXPECT_EQ(Rows(source), std::vector<std::string>{"first order|1"});

    // A second source opening profile 3 by number finds it already attached, so SALES appears only
    // once in the list.
    DataSource second(state_);
    ASSERT_TRUE(second.Open(u"", u"3", u"", true)) << second.errorText.ToUtf8();
    EXPECT_EQ(state_.AttachedDatabaseList, u"\x0002SALES\x0003");
}

// With the wrong key the attach fails with -101. The error text leaves the key out, and nothing is
// added to the attached list.
TEST_F(DataSourceTest, SqliteProfileWithWrongKeyFailsToConnect) {
    MakeDatabase(u"\\Data\\Sales.db", u"right", u"ORDERS", u"x");
    AddProfile(3, u"3", u"", u"SALES", u"\\Data\\Sales.db", u"wrong");
    DataSource source(state_);
    EXPECT_FALSE(source.Open(u"", u"3", u"", true));
    EXPECT_EQ(source.errorCode, -101);
    EXPECT_TRUE(source.errorText.StartsWith(u"Error connecting to SQLite Database\r\nError attaching database"))
        << source.errorText.ToUtf8();
    EXPECT_EQ(source.errorText.Find(u"wrong"), -1);
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
}

// Replies are keyed by the exact SQL text: answer 0, no error, 2 columns, and two rows whose
// values are split into columns as Rows shows.
TEST_F(DataSourceTest, RemoteTableOpensThePoolInTheLinksOrderAndReadsItsRows) {
    AddRemoteProfile();
    pool_->replies[u"Select * From dbo.ORDERS"] = {0, {}, 2, {u"1\x0005one", u"2\x0005two"}};
    DataSource source(state_);
    ASSERT_TRUE(source.Open(u"", u"", u"ORDERS", true)) << source.errorText.ToUtf8();
    // Opening with connect true makes exactly one pool open, whose fields come from profile 5 and
    // link 4.
    ASSERT_EQ(pool_->opened.size(), 1u);
    const RemoteDatabaseParameters& p = pool_->opened[0];
    EXPECT_EQ(p.linkPort, 9001);
    EXPECT_EQ(p.linkServer, u"link.example");
    EXPECT_EQ(p.linkTimeout, 30);
    EXPECT_EQ(p.linkParameterN, 3);
    EXPECT_EQ(p.linkParameterW, 7);
    EXPECT_EQ(p.linkPassword, u"linkpw");
    EXPECT_TRUE(p.linkEncryption);
    EXPECT_EQ(p.reserved, u"");
    EXPECT_EQ(p.terminalNumber, 17);
    EXPECT_EQ(p.clientVersion, u"WClient 4.0");
    EXPECT_EQ(p.profileType, 2);
    EXPECT_EQ(p.dataSourceName, u"");
    EXPECT_EQ(p.databaseName, u"ERP");
    EXPECT_EQ(p.user, u"clerk");
    EXPECT_EQ(p.password, u"s3cret");
    EXPECT_EQ(p.valueOlp, 8);
    EXPECT_EQ(p.server, u"sql.example");
    EXPECT_EQ(p.port, 1433);
    EXPECT_EQ(p.connectionString, u"Driver=x");
    EXPECT_TRUE(p.flagLtm);
    EXPECT_FALSE(p.flagRtm);
    EXPECT_TRUE(p.sqlInjectionFlag);
    EXPECT_FALSE(source.profile.quoteIdentifiers);
    EXPECT_TRUE(source.profile.noLock);
    EXPECT_EQ(source.profile.tablePrefix, u"dbo.");

    ASSERT_TRUE(source.Execute(u"Select * From dbo.ORDERS"));
    EXPECT_EQ(source.RowCount(), 2);
    EXPECT_EQ(source.ColumnCount(), 2);
    EXPECT_EQ(Rows(source), (std::vector<std::string>{"1|one", "2|two"}));
    // DetachResult hands the rows to a ResultTable marked remoteRows. CellText(&table, 1, 1) gives
    // "two", so row and column count from zero.
    ResultTable table;
    source.DetachResult(table);
    EXPECT_TRUE(table.remoteRows);
    EXPECT_EQ(table.rowCount, 2);
    EXPECT_EQ(ResultTable::CellText(&table, 1, 1), u"two");
    // Close gives slot 0 back to the pool.
    source.Close();
    EXPECT_FALSE(pool_->SlotInUse(0));
}

// A negative answer (-5) is reported as a connect failure (-201), a positive one (3) as a
// statement failure (-202). In both, the pool's text follows \r\n, the slot is freed, the handle
// is reset to -1 and the result is emptied.
TEST_F(DataSourceTest, FailedRemoteStatementsReleaseTheSlot) {
    AddRemoteProfile();
    struct Case {
        int answer;
        int code;
        const char16_t* text;
    };
    for (const Case& c : {Case{-5, -201, u"Error connecting to remote database!\r\nlink down"},
                          Case{3, -202, u"Error executing an SQL query in a remote database!\r\nlink down"}}) {
        pool_->replies[u"Delete From X"] = {c.answer, u"link down", 0, {}};
        DataSource source(state_);
        ASSERT_TRUE(source.Open(u"", u"", u"ORDERS", true));
        // The slot is saved before the failure, because the handle is -1 afterwards.
        int slot = source.remoteHandle;
        EXPECT_FALSE(source.Execute(u"Delete From X"));
        EXPECT_EQ(source.errorCode, c.code);
        EXPECT_EQ(source.errorText, c.text);
        EXPECT_EQ(source.remoteHandle, -1);
        EXPECT_FALSE(pool_->SlotInUse(slot));
        EXPECT_TRUE(source.IsEof());
        EXPECT_EQ(source.RowCount(), 0);
        // Still opened: the next statement connects again.
        EXPECT_TRUE(source.Execute(u"Select 1"));
        EXPECT_NE(source.remoteHandle, -1);
    }
}

TEST_F(DataSourceTest, RemoteOpenFailuresReportTheirCodes) {
    AddRemoteProfile();
    // A nonzero openAnswer fails Open with -201, followed by the pool's error text.
    pool_->openAnswer = 1;
    pool_->openError = u"server unreachable";
    DataSource source(state_);
    EXPECT_FALSE(source.Open(u"", u"", u"ORDERS", true));
    EXPECT_EQ(source.errorCode, -201);
    EXPECT_EQ(source.errorText, u"Error connecting to remote database!\r\nserver unreachable");

    // Without connecting, nothing reaches the pool; Connect does.
    pool_->openAnswer = 0;
    pool_->opened.clear();
    // With connect false, Open reads the profile only; the pool is first opened by Connect.
    ASSERT_TRUE(source.Open(u"", u"", u"ORDERS", false));
    EXPECT_TRUE(pool_->opened.empty());
    EXPECT_TRUE(source.Connect());
    EXPECT_EQ(pool_->opened.size(), 1u);

    // With no link rows, link 4 cannot be read, so Open fails with -404 before reaching the pool.
    Run(*state_.ProjectConnection, u"Delete From MFSYN");
    DataSource noLink(state_);
    EXPECT_FALSE(noLink.Open(u"", u"", u"ORDERS", true));
    EXPECT_EQ(noLink.errorCode, -404);
    EXPECT_EQ(noLink.errorText, u"Error reading communication parameters from the project!\r\nSettings not found!");
}

TEST_F(DataSourceTest, NumbersThatAreNoNumbersNeverReachTheStatement) {
    AddRemoteProfile();
    struct Case {
        const char* name;
        std::function<bool(DataSource&)> open;
        int code;
    };
    // Text that is not a number is rejected before any query: -401 for a profile number, -410 for
    // a procedure number, each with "Invalid" in the text.
    const Case cases[] = {
        {"profile number", [](DataSource& s) { return s.Open(u"", u"1 Or 1=1", u"", true); }, -401},
        {"procedure number", [](DataSource& s) { return s.OpenStoredProcedure(u"", u"1; Drop Table MFODB", true); },
         -410},
    };
    for (const Case& c : cases) {
        DataSource source(state_);
        EXPECT_FALSE(c.open(source)) << c.name;
        EXPECT_EQ(source.errorCode, c.code) << c.name;
        EXPECT_NE(source.errorText.Find(u"Invalid"), -1) << c.name;
    }
    // A link number stored in the profile is checked too.
    Run(*state_.ProjectConnection, u"Update MFODB Set ODBNUM = '1 Or 1=1'");
    DataSource source(state_);
    EXPECT_FALSE(source.Open(u"", u"", u"ORDERS", true));
    EXPECT_EQ(source.errorCode, -403);
    EXPECT_TRUE(pool_->opened.empty());
}

TEST_F(DataSourceTest, NamedTransactionsAreSavepointsLocallyAndNamedTransactionsRemotely) {
    DataSource local(state_);
    ASSERT_TRUE(local.Open(u"", u"0", u"", true));
    // Locally a named transaction is a savepoint. Rolling it back removes A3, keeps the count at 2
    // and leaves no transaction open.
    ASSERT_TRUE(local.BeginTransaction(u"T1"));
    ASSERT_TRUE(local.Execute(u"Insert Into ITEMS Values('A3', 'Washer')"));
    ASSERT_TRUE(local.RollbackTransaction(u"T1"));
    EXPECT_EQ(Value(*state_.DataConnection, u"Select Count(*) From ITEMS"), "2");
    EXPECT_FALSE(state_.DataConnection->InTransaction());

    AddRemoteProfile();
    DataSource remote(state_);
    ASSERT_TRUE(remote.Open(u"", u"", u"ORDERS", true));
    // Remotely each call sends one statement to the pool. With an empty name, Rollback is sent
    // without a name.
    EXPECT_TRUE(remote.BeginTransaction(u"T1"));
    EXPECT_TRUE(remote.CommitTransaction(u"T1"));
    EXPECT_TRUE(remote.RollbackTransaction(u""));
    ASSERT_EQ(pool_->executed.size(), 3u);
    EXPECT_EQ(pool_->executed[0].second, u"Begin Transaction T1");
    EXPECT_EQ(pool_->executed[1].second, u"Commit Transaction T1");
    EXPECT_EQ(pool_->executed[2].second, u"Rollback Transaction");
}

TEST_F(DataSourceTest, StoredProcedureIsRemoteWhateverItsProfileSays) {
    AddRemoteProfile();
    Run(*state_.ProjectConnection, u"Update MFODB Set ODBNUM = '4'");
    // Procedure 12 refers to profile 5, whose link number is set to 4 first, so the link server is
    // read from MFSYN row 4.
    Run(*state_.ProjectConnection, u"Insert Into MFSPH Values(12, 5, 'sp_orders')");
    DataSource source(state_);
    ASSERT_TRUE(source.OpenStoredProcedure(u"", u"12", true)) << source.errorText.ToUtf8();
    EXPECT_FALSE(source.profile.local);
    EXPECT_EQ(source.profile.procedureName, u"sp_orders");
    EXPECT_EQ(source.profile.linkServer, u"link.example");
    EXPECT_EQ(pool_->opened.size(), 1u);

    // Procedure 13 has no row, so it fails with -410.
    DataSource missing(state_);
    EXPECT_FALSE(missing.OpenStoredProcedure(u"", u"13", true));
    EXPECT_EQ(missing.errorCode, -410);
    EXPECT_EQ(missing.errorText, u"Stored Procedure configuration not found or invalid!");
}

// The main project attaches a sub-project file as SUB. Table STOCK and its profile and link exist
// only in SUB; ITEMS is mapped in the main project.
class SubProjectDataSourceTest : public test::ProjectTest {
protected:
    void SetUp() override {
        OpenProject(false);
        {
            DatabaseConnection sub;
            // Creates the sub-project file with the full project schema; the block closes this
            // connection before the main project attaches the file.
            ASSERT_TRUE(sub.Open(u"\\Sub.WPR", u"", 1000, false));
            for (const char16_t* statement : test::kProjectSchema) Run(sub, statement);
            Run(sub, u"Insert Into MFTAB Values('STOCK', 1)");
            // Profile 1 of type '1' with DSN stockdsn and link 2, with only these columns named.
            Run(sub, u"Insert Into MFODB(ODBIDP, ODBTYP, ODBODB, ODBNUM) Values(1, '1', 'stockdsn', '2')");
            Run(sub, u"Insert Into MFSYN(SYNNUM, SYNSRV) Values(2, 'sub.link')");
        }
        Run(*state_.ProjectConnection, u"Attach Database '" + Text::FromUtf8(Host(u"\\Sub.WPR").string()) +
                                           u"' As SUB");
        Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('ITEMS', 1)");
        // The alias list tells lookups which attached sub-projects to search.
        state_.SubProjectAliases = u";SUB";
        state_.RemoteDatabasePool = std::make_unique<test::FakeRemoteDatabasePool>();
    }
};

TEST_F(SubProjectDataSourceTest, TablesAreFoundInTheProjectThatDefinesThem) {
    // Tables of the main project and unknown tables give an empty prefix. A table defined in SUB
    // gives "SUB.".
    EXPECT_EQ(FindTableDatabase(state_, u"ITEMS"), u"");
    EXPECT_EQ(FindTableDatabase(state_, u"STOCK"), u"SUB.");
    EXPECT_EQ(FindTableDatabase(state_, u"NOWHERE"), u"");

    // The sub-project's profile and link are read through its alias.
    DataSource source(state_);
    // connect is false, so only the profile and link are read, both from SUB.
    ASSERT_TRUE(source.Open(u"", u"", u"STOCK", false)) << source.errorText.ToUtf8();
    EXPECT_FALSE(source.profile.local);
    EXPECT_EQ(source.profile.dataSourceName, u"stockdsn");
    EXPECT_EQ(source.profile.linkServer, u"sub.link");
}

}  // namespace
}  // namespace wc
