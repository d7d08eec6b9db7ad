// Tables exported to and imported from the server's database through the
// real remote-database pool, against a communication server that runs the
// SQL on an SQLite file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>

#include "comms/link_database_pool.h"
#include "interpreter/fixtures.h"
#include "platform/clock.h"
#include "support/sqlite_link_responder.h"
#include "sync/table_transfer.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

// Sleeps pass at once and a wait nothing ends waits until it is ended, so
// the keep-alive of an idle link never sends while a test runs.
class QuietClock final : public Clock {
public:
    // NowUnixMillis and TickCount read the same counter, the tick cut to 32 bits, and Sleep only
    // advances that counter without blocking.
    std::int64_t NowUnixMillis() override { return now_.load(); }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now_.load()); }
    void Sleep(std::uint32_t milliseconds) override { now_ += milliseconds; }
    // The time-out is ignored: the wait lasts until ready holds, and the result is always true.
    bool WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, std::uint32_t,
                 const std::function<bool()>& ready) override {
        wake.wait(lock, ready);
        return true;
    }

private:
    std::atomic<std::int64_t> now_{1700000000000LL};
};

// Keeps every record-count text and log line in order; recordCounter, error and form belong to the
// base dialog.
class RecordingDialog : public TableTransferDialog {
public:
    void ShowRecordCount(const Text& text) override { shown.push_back(text.ToUtf8()); }
    void Log(const Text& line) override { log.push_back(line.ToUtf8()); }
    std::vector<std::string> shown;
    std::vector<std::string> log;
};

class TableTransferTest : public SyncTest {
protected:
    static constexpr const char16_t* kLinkPassword = u"link-pw";

    // Local dates are stored as YYYYMMDD, and BORN's format DD/MM/YYYY is what the server sees.
    // The local NAME check rejects 'bad', which the import failure test relies on. The server
    // table has no M_SYN column.
    void SetUp() override {
        SyncTest::SetUp();
        // The quiet clock is installed before the pool or responder run, and TearDown puts the
        // default back last.
        SetClock(&clock_);
        AddTable(1, u"CUSTOMERS");
        AddColumn(1, u"ID", 2, u"9", 1, 1);
        AddColumn(1, u"NAME", 1, u"40", 0, 2);
        AddColumn(1, u"BORN", 4, u"", 0, 3, u"DD/MM/YYYY");
        AddColumn(1, u"AMOUNT", 3, u"9", 0, 4);
        Run(data, u"Create Table CUSTOMERS (ID INTEGER PRIMARY KEY, NAME TEXT CHECK (NAME <> 'bad'), BORN TEXT, "
                  u"AMOUNT REAL, M_SYN TEXT)");
        serverPath_ = (root_.path() / "server.db").string();
        ServerSql("CREATE TABLE CUSTOMERS(ID INTEGER PRIMARY KEY, NAME TEXT, BORN TEXT, AMOUNT REAL)");
        server_ = std::make_unique<SqliteLinkResponder>(serverPath_, kLinkPassword);
        transfer.dialog = &dialog;
        transfer.pool = &pool_;
        transfer.definition = &definition;
        transfer.data = &data;
        RemoteDatabaseParameters& p = transfer.server;
        p.linkPort = server_->Port();
        p.linkServer = u"127.0.0.1";
        p.linkTimeout = 3;
        p.linkPassword = kLinkPassword;
        p.profileType = 1;
        p.dataSourceName = u"SALES";
    }
    void TearDown() override {
        // Links are closed before the responder goes away, and the clock is restored only after
        // both.
        pool_.CloseAll();
        server_.reset();
        SetClock(nullptr);
        SyncTest::TearDown();
    }

    void ServerSql(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(serverPath_.c_str(), &db);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << sql << ": "
                                                                                        << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
    std::string ServerRows(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(serverPath_.c_str(), &db);
        std::string out;
        sqlite3_exec(
            db, sql.c_str(),
            [](void* target, int columns, char** values, char**) {
                std::string& text = *static_cast<std::string*>(target);
                if (!text.empty()) text += ";";
                for (int c = 0; c < columns; ++c) text += (c ? "|" : "") + std::string(values[c] ? values[c] : "");
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
    }
    // The SQL statements the server was asked to run, in order.
    std::vector<std::string> Statements() const {
        std::vector<std::string> sql;
        for (const auto& request : server_->Requests()) {
            if (request.code == "13") sql.push_back(request.payload);
        }
        return sql;
    }
    // Answers every statement on the server's file with "(nolock)" taken
    // out, since SQLite does not know that hint.
    void AcceptNoLockHints() {
        // Frames other than "13" are declined with false. The loop erases each "(nolock)" (8
        // characters), then runs the statement on the server file and answers it.
        server_->handler = [this](LinkTestPeer& peer, const PeerFrame& frame) {
            if (frame.code != "13") return false;
            std::string sql = frame.payload;
            for (std::size_t at; (at = sql.find("(nolock)")) != std::string::npos;) sql.erase(at, 8);
            sqlite3* db = nullptr;
            sqlite3_open(serverPath_.c_str(), &db);
            bool sent = SqliteLinkResponder::AnswerSql(peer, db, sql);
            sqlite3_close(db);
            return sent;
        };
    }

    QuietClock clock_;
    std::string serverPath_;
    std::unique_ptr<SqliteLinkResponder> server_;
    link::LinkDatabasePool pool_{u"42"};
    RecordingDialog dialog;
    TableTransfer transfer;
};

// Rows 1 and 2 are unsent and row 3 is sent. The expected statements show the apostrophe doubled,
// 20240131 turned into 31/01/2024, ".5" into 0.5, an empty amount into 0, and an empty date left
// empty. Both rows become 'Y', and the counter and text show 2 of 2.
TEST_F(TableTransferTest, ExportSendsEveryUnsentRowConvertedAndMarksIt) {
    Run(data, u"Insert Into CUSTOMERS Values(1, 'O''Brien', '20240131', '.5', 'N')");
    Run(data, u"Insert Into CUSTOMERS Values(2, 'Bob', '', '', 'N')");
    Run(data, u"Insert Into CUSTOMERS Values(3, 'Sent', '20200101', 7, 'Y')");

    ASSERT_EQ(ExportTableOnline(transfer, u"CUSTOMERS", false), 1) << dialog.error.message.ToUtf8();
    EXPECT_EQ(Statements(), (std::vector<std::string>{
                                "Insert Into CUSTOMERS(ID, NAME, BORN, AMOUNT) Values(1, 'O''Brien', '31/01/2024', 0.5)",
                                "Insert Into CUSTOMERS(ID, NAME, BORN, AMOUNT) Values(2, 'Bob', '', 0)"}));
    EXPECT_EQ(ServerRows("SELECT * FROM CUSTOMERS ORDER BY ID"), "1|O'Brien|31/01/2024|0.5;2|Bob||0.0");
    EXPECT_EQ(Rows(data, u"Select ID, M_SYN From CUSTOMERS Order By ID"), "1|Y;2|Y;3|Y");
    EXPECT_EQ(dialog.recordCounter, 2);
    ASSERT_FALSE(dialog.shown.empty());
    EXPECT_EQ(dialog.shown.back(), "Nº of records: 2 / 2");
    EXPECT_EQ(dialog.error.code, 0);

    // Without a column to send or a key, nothing goes and nothing is marked.
    Run(definition, u"Update MFTBC Set TBCTPC = 0, TBCKEY = 0");
    Run(data, u"Insert Into CUSTOMERS Values(4, 'New', '', 1, 'N')");
    EXPECT_EQ(ExportTableOnline(transfer, u"CUSTOMERS", true), 1);
    EXPECT_EQ(Statements().size(), 2u);
    EXPECT_EQ(Rows(data, u"Select M_SYN From CUSTOMERS Where ID = 4"), "N");
}

// In update mode each row is first looked up by key, then updated when the server has it and
// inserted otherwise. The second naming adds quotes, the (nolock) hint and the "main." prefix to
// every name.
TEST_F(TableTransferTest, ExportInUpdateModeUpdatesOrInsertsByKeyWithTheProfilesNaming) {
    struct Case {
        const char* name;
        ServerTableNaming naming;
        bool serverHasRow;
        std::vector<std::string> statements;
    };
    const std::vector<Case> cases = {
        {"bare names, row on the server",
         {false, false, Text()},
         true,
         {"Select ID From CUSTOMERS Where ID=4",
          "Update CUSTOMERS Set NAME='Ann', BORN='02/03/2021', AMOUNT=12.5 Where ID=4"}},
        {"quoted, prefixed, no-lock, no row on the server",
         {true, true, Text(u"main.")},
         false,
         {"Select \"ID\" From main.\"CUSTOMERS\"(nolock) Where \"ID\"=4",
          "Insert Into main.\"CUSTOMERS\"(\"ID\", \"NAME\", \"BORN\", \"AMOUNT\") Values(4, 'Ann', '02/03/2021', "
          "12.5)"}},
    };
    // Needed for the second case, whose statements carry "(nolock)".
    AcceptNoLockHints();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSql("DELETE FROM CUSTOMERS");
        if (c.serverHasRow) ServerSql("INSERT INTO CUSTOMERS VALUES(4, 'Old', '', 1)");
        // Insert Or Replace puts row 4 back to 'N' for each case.
        Run(data, u"Insert Or Replace Into CUSTOMERS Values(4, 'Ann', '20210302', 12.5, 'N')");
        // Only the statements sent after this count belong to the current case.
        const std::size_t before = Statements().size();
        transfer.naming = c.naming;

        ASSERT_EQ(ExportTableOnline(transfer, u"CUSTOMERS", true), 1) << dialog.error.message.ToUtf8();
        std::vector<std::string> sent = Statements();
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
        EXPECT_EQ(sent, c.statements);
        EXPECT_EQ(ServerRows("SELECT * FROM CUSTOMERS"), "4|Ann|02/03/2021|12.5");
        EXPECT_EQ(Rows(data, u"Select M_SYN From CUSTOMERS"), "Y");
    }
}

// A key column that is not sent still finds the server row; a table whose
// every column is a key sends nothing for a row the server has.
TEST_F(TableTransferTest, ExportInUpdateModeUsesEveryKeyColumnAndSendsOnlySentColumns) {
    // PAIRS has key columns A and B, but B is not sent. The server's default of 0 for B explains
    // "1|0|new" when the row is inserted without it.
    AddTable(2, u"PAIRS");
    AddColumn(2, u"A", 2, u"9", 1, 1);
    AddColumn(2, u"B", 2, u"9", 1, 2);
    AddColumn(2, u"C", 1, u"9", 0, 3);
    Run(definition, u"Update MFTBC Set TBCTPC = 0 Where TBCCOL = 'B'");
    AddTable(3, u"KEYS");
    AddColumn(3, u"K1", 2, u"9", 1, 1);
    AddColumn(3, u"K2", 1, u"9", 1, 2);
    Run(data, u"Create Table PAIRS (A INTEGER, B INTEGER, C TEXT, M_SYN TEXT)");
    Run(data, u"Create Table KEYS (K1 INTEGER, K2 TEXT, M_SYN TEXT)");
    ServerSql("CREATE TABLE PAIRS(A INTEGER, B INTEGER DEFAULT 0, C TEXT); CREATE TABLE KEYS(K1 INTEGER, K2 TEXT)");
    struct Case {
        const char* name;
        const char16_t* table;
        const char16_t* localRow;
        const char* serverRow;
        std::vector<std::string> statements;
        const char* serverAfter;
    };
    const Case cases[] = {
        {"key not sent, row on the server", u"PAIRS", u"(1, 2, 'new', 'N')", "INSERT INTO PAIRS VALUES(1, 2, 'old')",
         {"Select A From PAIRS Where A=1 And B=2", "Update PAIRS Set C='new' Where A=1 And B=2"}, "1|2|new"},
        {"key not sent, no row on the server", u"PAIRS", u"(1, 2, 'new', 'N')", "",
         {"Select A From PAIRS Where A=1 And B=2", "Insert Into PAIRS(A, C) Values(1, 'new')"}, "1|0|new"},
        {"every column a key, row on the server", u"KEYS", u"(5, 'k', 'N')", "INSERT INTO KEYS VALUES(5, 'k')",
         {"Select K1 From KEYS Where K1=5 And K2='k'"}, "5|k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Text table(c.table);
        ServerSql("DELETE FROM " + table.ToUtf8());
        // An empty serverRow leaves the server table empty.
        if (*c.serverRow) ServerSql(c.serverRow);
        Run(data, u"Delete From " + table);
        Run(data, u"Insert Into " + table + u" Values" + Text(c.localRow));
        const std::size_t before = Statements().size();

        ASSERT_EQ(ExportTableOnline(transfer, table, true), 1) << dialog.error.message.ToUtf8();
        std::vector<std::string> sent = Statements();
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
        EXPECT_EQ(sent, c.statements);
        EXPECT_EQ(ServerRows("SELECT * FROM " + table.ToUtf8()), c.serverAfter);
        EXPECT_EQ(Rows(data, u"Select M_SYN From " + table), "Y");
    }
}

// Local values that would change the server's statement go as values or are
// refused; a row the server did not take stays unsent.
TEST_F(TableTransferTest, ExportNeverLetsAValueChangeTheStatementAndMarksOnlyAcceptedRows) {
    struct Case {
        const char* name;
        const char16_t* row;
        int result;
        const char* error;
        const char* serverRow;
    };
    const Case cases[] = {
        {"text closing its apostrophes", u"(1, 'x''); Drop Table CUSTOMERS; --', '', 1, 'N')", 1, "",
         "1|x'); Drop Table CUSTOMERS; --||1.0"},
        {"number carrying a statement", u"(1, 'a', '', '1); Drop Table CUSTOMERS; --', 'N')", 1, "",
         "1|a||1); Drop Table CUSTOMERS; --"},
        {"date that is no stored date", u"(1, 'a', '2024''); Drop Table CUSTOMERS; --', 1, 'N')", 0, "3.44", ""},
    };
    // Text and numbers travel as quoted values, so the server stores them as they are. A date that
    // does not convert is refused with id 3.44 and a result of 0, and its row stays 'N'.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSql("DELETE FROM CUSTOMERS");
        Run(data, u"Delete From CUSTOMERS");
        Run(data, u"Insert Into CUSTOMERS Values" + Text(c.row));
        // The error record is reset so each case sees only its own id.
        dialog.error = {};
        EXPECT_EQ(ExportTableOnline(transfer, u"CUSTOMERS", false), c.result);
        EXPECT_EQ(dialog.error.id.ToUtf8(), c.error);
        EXPECT_EQ(ServerRows("SELECT * FROM CUSTOMERS"), c.serverRow);
        EXPECT_EQ(Rows(data, u"Select M_SYN From CUSTOMERS"), c.result ? "Y" : "N");
    }

    // The server refuses the second row: the first stays sent, the second
    // and third wait for the next run.
    ServerSql("DELETE FROM CUSTOMERS");
    Run(data, u"Delete From CUSTOMERS");
    Run(data, u"Insert Into CUSTOMERS Values(1, 'a', '', 1, 'N'), (2, 'b', '', 2, 'N'), (3, 'c', '', 3, 'N')");
    // The trigger refuses ID 2, so the export stops there. Row 1 stays 'Y' and rows 2 and 3 stay
    // 'N', with -202, 3.44 and a message that chains the server's "no".
    ServerSql("CREATE TRIGGER REFUSE BEFORE INSERT ON CUSTOMERS WHEN NEW.ID = 2 BEGIN SELECT RAISE(ABORT, 'no'); END");
    dialog.error = {};
    EXPECT_EQ(ExportTableOnline(transfer, u"CUSTOMERS", false), 0);
    EXPECT_EQ(dialog.error.code, -202);
    EXPECT_EQ(dialog.error.id, u"3.44");
    EXPECT_EQ(dialog.error.message.ToUtf8(),
              "Error exporting table! Error inserting a record on the remote table CUSTOMERS\n"
              "Error executing an SQL query in a remote database!\r\nno");
    EXPECT_EQ(Rows(data, u"Select ID, M_SYN From CUSTOMERS Order By ID"), "1|Y;2|N;3|N");
    EXPECT_EQ(ServerRows("SELECT ID FROM CUSTOMERS"), "1");
}

TEST_F(TableTransferTest, EachDirectionReportsItsFailures) {
    struct Case {
        const char* name;
        bool import;
        std::function<void()> arrange;
        int code;
        const char* id;
        const char* messageStart;
    };
    const std::vector<Case> cases = {
        {"export, database refused", false, [this] { server_->odbcAnswer = "NOTOKno database"; },
         -201, "3.40", "Error exporting table! Unable to connect to remote database\r\n"},
        {"import, database refused", true, [this] { server_->odbcAnswer = "NOTOKno database"; },
         -201, "3.49", "Error importing table! Unable to connect to remote database\r\n"},
        {"import, server table missing", true, [this] { ServerSql("DROP TABLE CUSTOMERS"); },
         -408, "3.51", "Error importing table! Error reading data from remote table CUSTOMERS\n"},
        {"export, bare name that is no plain name", false,
         [this] { Run(definition, u"Update MFTBC Set TBCCOL = 'NA ME' Where TBCCOL = 'NAME'"); },
         -408, "3.41", "Error exporting table! Error reading the columns from the table CUSTOMERS\nInvalid name"},
    };
    // Each case arranges its failure, puts row 1 back as 'N' and clears the error. It then expects
    // a result of 0, its code, its id and the start of its message, with the row still unsent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Run(data, u"Insert Or Replace Into CUSTOMERS Values(1, 'a', '', 1, 'N')");
        dialog.error = {};
        int result = c.import ? ImportTableOnline(transfer, u"CUSTOMERS", true, Text(), Text())
                              : ExportTableOnline(transfer, u"CUSTOMERS", false);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(dialog.error.code, c.code);
        EXPECT_EQ(dialog.error.id.ToUtf8(), c.id);
        // rfind at position 0 returns 0 only when the message starts with the expected text.
        EXPECT_EQ(dialog.error.message.ToUtf8().rfind(c.messageStart, 0), 0u) << dialog.error.message.ToUtf8();
        EXPECT_EQ(Rows(data, u"Select ID, M_SYN From CUSTOMERS"), "1|N");
        // The answer is restored and the links are closed, so the next case opens a new link.
        server_->odbcAnswer = "OK";
        pool_.CloseAll();
    }
    // A slot without a link has no last error to add.
    EXPECT_EQ(ExecuteRemoteStatement(pool_, 8, u"Select 1").ToUtf8(),
              "Error executing an SQL query in a remote database!\r\n");
}

// The server holds rows 1 to 3. Locally, 2 and 8 are unsent and 9 is sent. Clearing keeps 2 and 8
// and drops 9, and server row 2 is not applied over the local change. Rows 1 and 3 arrive with
// dates turned back into YYYYMMDD. All three server rows count, and one log line is written for
// the kept rows and one for the skipped record.
TEST_F(TableTransferTest, ImportWritesServerRowsAndKeepsUnsentLocalChanges) {
    ServerSql("INSERT INTO CUSTOMERS VALUES(1, 'Ann', '31/01/2024', 2.5), (2, 'Server Bob', '', NULL), "
              "(3, 'Cy', '01/02/2023', .5)");
    Run(data, u"Insert Into CUSTOMERS Values(2, 'Local Bob', '', 0, 'N')");
    Run(data, u"Insert Into CUSTOMERS Values(8, 'Unsent', '', 0, 'N')");
    Run(data, u"Insert Into CUSTOMERS Values(9, 'Synced', '', 0, 'Y')");

    ASSERT_EQ(ImportTableOnline(transfer, u"CUSTOMERS", true, Text(), Text()), 1) << dialog.error.message.ToUtf8();
    EXPECT_EQ(Rows(data, u"Select ID, NAME, BORN, AMOUNT, M_SYN From CUSTOMERS Order By ID"),
              "1|Ann|20240131|2.5|Y;2|Local Bob||0.0|N;3|Cy|20230201|0.5|Y;8|Unsent||0.0|N");
    EXPECT_EQ(Statements(), std::vector<std::string>{"Select ID, NAME, BORN, AMOUNT From CUSTOMERS"});
    ASSERT_EQ(dialog.log.size(), 2u);
    EXPECT_EQ(dialog.log[0], "Conflict in CUSTOMERS: 2 local changes not yet sent kept when clearing the table: (2), (8)\r\n");
    EXPECT_EQ(dialog.log[1], "Conflict in CUSTOMERS: local change of (2) not yet sent, received record not applied\r\n");
    EXPECT_EQ(dialog.recordCounter, 3);
    EXPECT_EQ(dialog.shown, std::vector<std::string>{"Nº of records: 3 / 3"});
}

// Server row 3's name 'bad' breaks the local CHECK, so the whole import is undone with -103 and
// 3.54, and only row 7 remains.
TEST_F(TableTransferTest, ImportThatFailsOnItsThirdRowLeavesTheTableAsItWas) {
    ServerSql("INSERT INTO CUSTOMERS VALUES(1, 'a', '', 1), (2, 'b', '', 2), (3, 'bad', '', 3), (4, 'd', '', 4)");
    Run(data, u"Insert Into CUSTOMERS Values(7, 'before', '', 0, 'Y')");

    EXPECT_EQ(ImportTableOnline(transfer, u"CUSTOMERS", true, Text(), Text()), 0);
    EXPECT_EQ(dialog.error.code, -103);
    EXPECT_EQ(dialog.error.id, u"3.54");
    EXPECT_EQ(Rows(data, u"Select ID, NAME, M_SYN From CUSTOMERS"), "7|before|Y");
    // Nothing of the savepoint is left open: the next write commits alone.
    Run(data, u"Insert Into CUSTOMERS Values(8, 'after', '', 0, 'N')");
    // A second connection sees both rows, so the insert after the failure was committed on its
    // own.
    DatabaseConnection other;
    ASSERT_TRUE(other.Open(u"\\demo.WDB", Text(), 1000, false));
    EXPECT_EQ(Rows(other, u"Select count(*) From CUSTOMERS"), "2");
}

// Version "2.4" sends the filter through the form's interpreter, while "2.0" passes it unchanged.
// Both read only rows 2 and 3 from the server.
TEST_F(TableTransferTest, ImportFilterNarrowsTheServerReadInBothVersions) {
    ServerSql("INSERT INTO CUSTOMERS VALUES(1, 'a', '', 1), (2, 'b', '', 2), (3, 'c', '', 3)");
    TestInterpreterState state;
    FakeForm form(state);
    dialog.form = &form;
    struct Case {
        const char16_t* version;
        const char* read;
    };
    // SQL text comes back with its words spaced out; an expression as it is.
    const Case cases[] = {
        {u"2.4", "Select ID, NAME, BORN, AMOUNT From CUSTOMERS Where  ID  >=  2 "},
        {u"2.0", "Select ID, NAME, BORN, AMOUNT From CUSTOMERS Where ID >= 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.version).ToUtf8());
        Run(data, u"Delete From CUSTOMERS");
        ASSERT_EQ(ImportTableOnline(transfer, u"CUSTOMERS", false, c.version, u"ID >= 2"), 1)
            << dialog.error.message.ToUtf8();
        EXPECT_EQ(Statements().back(), c.read);
        EXPECT_EQ(Rows(data, u"Select ID From CUSTOMERS Order By ID"), "2;3");
    }
    // A table without received columns reads nothing from the server.
    Run(definition, u"Update MFTBC Set TBCTPD = 0");
    const std::size_t before = Statements().size();
    EXPECT_EQ(ImportTableOnline(transfer, u"CUSTOMERS", true, Text(), Text()), 1);
    EXPECT_EQ(Statements().size(), before);
    EXPECT_EQ(Rows(data, u"Select count(*) From CUSTOMERS"), "2");
}

}  // namespace
}  // namespace wc::test
