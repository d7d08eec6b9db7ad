// The synchronisation run by tables against a server database played by an
// SQLite file behind the test peer: export, import, the status lines, and
// where each failure stops the run.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "comms/link_database_pool.h"
#include "support/sqlite_link_responder.h"
#include "sync/project_tables.h"
#include "sync/sync_run.h"
#include "sync_context_fixture.h"

namespace wc::test {
namespace {

class SyncRunTablesTest : public SyncContextTest {
protected:
    // Project profile 1 and table CUSTOMERS with CODE and NAME are defined, and
    // CreateProjectTables builds the local table; C1 is unsent ('N') and C0 already sent ('Y').
    // The stored filter is no valid expression, so a run that applied it would fail.
    void SetUp() override {
        SyncContextTest::SetUp();
        Run(*app.ProjectConnection,
            u"Insert Into MFODB (ODBIDP, ODBNUM, ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW) "
            u"Values(1, 0, 1, 'SALES', 'SHOP', 'user', '')");
        Run(*app.ProjectConnection,
            u"Insert Into MFTAB (TABIDO, TABTAB, TABIDP, TABSYN, TABFLT, TABFVR) "
            u"Values(1, 'CUSTOMERS', 1, 'S', 'not an expression (((', '2.4')");
        Run(*app.ProjectConnection,
            u"Insert Into MFTBC Values(1, 'CODE', 1, '10', '0', 1, 1, 'S', 1, '', '', 1), "
            u"(1, 'NAME', 1, '40', '0', 0, 2, 'S', 1, '', '', 1)");
        ASSERT_EQ(CreateProjectTables(app.ProjectConnection.get(), app.DataConnection.get()), 1);
        Run(*app.DataConnection, u"Insert Into CUSTOMERS Values('C1', 'Ann', 'N'), ('C0', 'Old', 'Y')");

        // The server is an SQLite file holding S1, served by SqliteLinkResponder with the link
        // password; the profile's port points at that responder.
        serverPath_ = (root_.path() / "server.db").string();
        ServerSql("CREATE TABLE CUSTOMERS(CODE TEXT PRIMARY KEY, NAME TEXT); "
                  "INSERT INTO CUSTOMERS VALUES('S1', 'Server')");
        server_ = std::make_unique<SqliteLinkResponder>(serverPath_, u"link-password");
        // The application gets a fresh remote-database pool for the run's links; TearDown drops it
        // before the responder it talks to.
        app.RemoteDatabasePool = std::make_unique<link::LinkDatabasePool>(u"00000000000001");
        Profile profile;
        profile.port = IntText(server_->Port());
        AddProfile(profile);
    }
    void TearDown() override {
        app.RemoteDatabasePool.reset();
        server_.reset();
        SyncContextTest::TearDown();
    }

    // Runs SQL on the server file directly, without going through the responder.
    void ServerSql(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(serverPath_.c_str(), &db);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    // Joins rows with ';' and columns with '|', with NULL shown as empty, e.g. "C1|Ann;S1|Server".
    std::string ServerRows() {
        sqlite3* db = nullptr;
        sqlite3_open(serverPath_.c_str(), &db);
        std::string out;
        sqlite3_exec(
            db, "SELECT CODE, NAME FROM CUSTOMERS ORDER BY CODE",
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
    std::string Customers() {
        return Rows(*app.DataConnection, u"Select CODE, NAME, M_SYN From CUSTOMERS Order By CODE");
    }
    // Builds a context that runs by tables, with the upload and download lists as given.
    std::unique_ptr<SyncProgressDialog> TablesContext(const Text& upload, const Text& download) {
        auto context = MakeContext();
        context->runMode = SyncProgressDialog::kRunByTables;
        context->uploadList = upload;
        context->downloadList = download;
        return context;
    }

    std::string serverPath_;
    std::unique_ptr<SqliteLinkResponder> server_;
};

// Export sends only unsent C1, not C0. Import then replaces the local table with the server's, so
// C0 is gone afterwards and every remaining row is marked 'Y'.
TEST_F(SyncRunTablesTest, ExportsChangedRowsThenImportsTheServersTable) {
    // The filter switch "0" leaves the table's filter out: it would not
    // evaluate.
    auto context = TablesContext(u"CUSTOMERS\x0005" u"0", u"CUSTOMERS\x0005" u"1\x0005" u"0");
    EXPECT_EQ(context->Execute(u"", u""), 0);
    EXPECT_EQ(context->error.code, 0) << context->error.message.ToUtf8() << " " << context->error.id.ToUtf8();
    EXPECT_EQ(ServerRows(), "C1|Ann;S1|Server");
    EXPECT_EQ(Customers(), "C1|Ann|Y;S1|Server|Y");
}

// Each failure leaves its code, message and id. Once the profile is read, the run lists, dials and
// hangs up even with empty lists; when profile 2 is missing, nothing touches the network. Since
// every case stops before any row is written back, the local table ends as SetUp left it.
TEST_F(SyncRunTablesTest, EachFailureStopsTheRunWithItsIdAndReleasesTheConnection) {
    struct Case {
        const char* name;
        const char16_t* upload;
        const char16_t* download;
        const char16_t* profile;
        bool dialFails;
        int code;
        const char16_t* message;
        const char16_t* id;
        std::vector<std::string> calls;
    } cases[] = {
        {"nothing to do", u"", u"", u"1", false, 0, u"", u"", {"list", "dial Office 555 dialer dial-secret", "hang up 22"}},
        {"no profile", u"CUSTOMERS", u"", u"2", false, -404, u"Error reading synchronization configuration!", u"3.36",
         {}},
        {"connection refused", u"CUSTOMERS", u"", u"1", true, -18, u"Error connecting to: Office", u"3.37",
         {"list", "dial Office 555 dialer dial-secret", "hang up 22"}},
        {"unknown table to send", u"NOPE", u"CUSTOMERS", u"1", false, -407,
         u"Error reading the tables information from the Data Base!", u"3.39",
         {"list", "dial Office 555 dialer dial-secret", "hang up 22"}},
        {"unknown table to receive", u"\x0004", u"NOPE\x0005" u"1", u"1", false, -407,
         u"Error reading the tables information from the Data Base!", u"3.48",
         {"list", "dial Office 555 dialer dial-secret", "hang up 22"}},
    };
    // The profile gets a name, a number and the mode whose calls, as the expected lists show, are
    // list, dial and hang up.
    Run(*app.ProjectConnection, u"Update MFSYN Set SYNNOM = 'Office', SYNCMG = '2', SYNTEL = '555'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network = FakeSyncNetwork();
        // Only the "connection refused" case makes the dial fail; the others dial successfully.
        network.dialSucceeds = !c.dialFails;
        auto context = TablesContext(c.upload, c.download);
        context->profileNumber = c.profile;
        context->Execute(u"", u"");
        EXPECT_EQ(context->error.code, c.code);
        EXPECT_EQ(context->error.message, c.message);
        EXPECT_EQ(context->error.id, c.id);
        EXPECT_EQ(network.calls, c.calls);
    }
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|N");
}

// Records the status lines in order.
class LinesContext : public SyncProgressDialog {
public:
    // Only the first status line is recorded, in the order it is written.
    void SetStatusLine(int controlId, const Text& text) override {
        SyncProgressDialog::SetStatusLine(controlId, text);
        if (controlId == kSyncStatusLine1Id) lines.push_back(text.ToUtf8());
    }
    std::vector<std::string> lines;
};

// The trailing empty entry in uploadList gives "Exporting " with no name, and the blank line
// before "Importing CUSTOMERS" separates the two directions.
TEST_F(SyncRunTablesTest, ShownRunNamesEachTableOnTheFirstLine) {
    LinesContext context;
    context.app = &app;
    context.profileNumber = u"1";
    context.runMode = SyncProgressDialog::kRunByTables;
    context.uploadList = u"CUSTOMERS\x0004";
    context.downloadList = u"CUSTOMERS";
    EXPECT_EQ(context.Execute(u"", u""), 0);
    EXPECT_EQ(context.error.code, 0) << context.error.message.ToUtf8();
    EXPECT_EQ(context.lines, (std::vector<std::string>{"", "Reading synchronization configuration...",
                                                       "Exporting CUSTOMERS", "Exporting ", "", "Importing CUSTOMERS"}));
}

}  // namespace
}  // namespace wc::test
