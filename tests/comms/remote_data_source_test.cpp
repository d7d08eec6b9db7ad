// A data source of the project whose table lives on the server side reads
// it through the real remote-database pool and the test server.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "comms/link_database_pool.h"
#include "data/data_source.h"
#include "data/project_fixture.h"
#include "data/result_table.h"
#include "platform/clock.h"
#include "support/sqlite_link_responder.h"

namespace wc::link {
namespace {

// The project fixture gets an SQLite file with two orders served by a SqliteLinkResponder under
// link password "linkpw", a pool identified as "42", and rows in MFODB, MFTAB and MFSYN that tie
// table ORDERS to profile 5 and give the responder's address and port; both passwords are stored
// enciphered with StoredPasswordKey.
class RemoteDataSourceTest : public test::ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        std::string file = Host(u"\\server.db").string();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE ORDERS(NUM TEXT, CLIENT TEXT); INSERT INTO ORDERS VALUES('7','Ann'),('8','Bob');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        server_ = std::make_unique<test::SqliteLinkResponder>(file, u"linkpw");
        state_.RemoteDatabasePool = std::make_unique<LinkDatabasePool>(u"42");
        state_.TerminalNumber = u"17";
        Run(*state_.ProjectConnection,
            u"Insert Into MFODB Values(5, 'erp', '1', 'ERP', 'orders', 'clerk', '" +
                EncipherText(u"s3cret", StoredPasswordKey()) + u"', '0', '0', '', '4', '1', '0', '0', '1', 'dbo', '')");
        Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('ORDERS', 5)");
        Run(*state_.ProjectConnection, u"Insert Into MFSYN Values(4, '127.0.0.1', '" + IntText(server_->Port()) +
                                           u"', '30', '0', '0', '" + EncipherText(u"linkpw", StoredPasswordKey()) +
                                           u"', '0')");
    }
    // The FakeClock is installed only around CloseAll, so its half-second wait need not pass in
    // real time; the responder is reset only after the pool has hung up.
    void TearDown() override {
        // The end of a session waits half a second before it hangs up.
        FakeClock clock;
        SetClock(&clock);
        state_.RemoteDatabasePool->CloseAll();
        SetClock(nullptr);
        server_.reset();
    }

    std::unique_ptr<test::SqliteLinkResponder> server_;
};

TEST_F(RemoteDataSourceTest, ReadsARemoteTableIntoAResultTable) {
    DataSource source(state_);
    // Opening by table name finds the profile through MFTAB, and that profile is not local, so
    // statements go over the link.
    ASSERT_TRUE(source.Open(u"", u"", u"ORDERS", true)) << source.errorText.ToUtf8();
    EXPECT_FALSE(source.profile.local);
    ASSERT_TRUE(source.Execute(u"SELECT NUM, CLIENT FROM ORDERS ORDER BY NUM")) << source.errorText.ToUtf8();
    EXPECT_EQ(source.RowCount(), 2);
    ASSERT_TRUE(source.MoveFirst());
    // Fields count from zero, so field 1 of the first row is CLIENT.
    EXPECT_EQ(source.GetFieldText(1), u"Ann");
    ResultTable table;
    // DetachResult hands the rows over to the ResultTable, which then holds the 2 by 2 result.
    source.DetachResult(table);
    EXPECT_EQ(table.rowCount, 2);
    EXPECT_EQ(table.columnCount, 2);
    source.Close();
    // The statement went to the server with the profile's ODBC values.
    std::vector<test::SqliteLinkResponder::Request> requests = server_->Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, "19");
    // The first 13 bytes are "1", "ERP" and "orders" from the MFODB row, each followed by the 0x08
    // separator: 1+1+3+1+6+1 = 13.
    EXPECT_EQ(requests[0].payload.substr(0, 13), "1\x08" "ERP\x08" "orders\x08");
}

}  // namespace
}  // namespace wc::link
