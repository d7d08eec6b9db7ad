// Navigating and reading a result table in both layouts, and taking a remote
// result over from the server-link pool.
#include "data/result_table.h"
#include "database_fixture.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

class ResultTableTest : public test::DatabaseTest {
protected:
    // Three local rows: (a0, b0), (a1, NULL), (a2, b2).
    void FillLocal(ResultTable& table) {
        ASSERT_TRUE(connection_.Open(u"\\r.db", u"", 1000, false));
        Query query(&connection_);
        ASSERT_TRUE(query.Execute(u"Select 'a0', 'b0' Union All Select 'a1', NULL Union All Select 'a2', 'b2'"));
        table.TakeLocal(query);
    }

    DatabaseConnection connection_;
};

TEST_F(ResultTableTest, AnEmptyTableMovesNowhereAndReadsNothing) {
    ResultTable table;
    EXPECT_FALSE(ResultTable::MoveFirst(&table));
    EXPECT_FALSE(ResultTable::MoveNext(&table));
    EXPECT_FALSE(ResultTable::MovePrevious(&table));
    EXPECT_FALSE(ResultTable::MoveLast(&table));
    EXPECT_FALSE(ResultTable::MoveTo(&table, 0));
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text());
    // A query without rows hands nothing over.
    ASSERT_TRUE(connection_.Open(u"\\r.db", u"", 1000, false));
    Query query(&connection_);
    ASSERT_TRUE(query.Execute(u"Select 1 Where 0"));
    table.TakeLocal(query);
    EXPECT_EQ(ResultTable::RowCount(&table), 0);
    // A null record answers false, 0 and "".
    EXPECT_FALSE(ResultTable::MoveFirst(nullptr));
    EXPECT_FALSE(ResultTable::MoveTo(nullptr, 0));
    EXPECT_EQ(ResultTable::RowCount(nullptr), 0);
    EXPECT_EQ(ResultTable::CellText(nullptr, 0, 0), Text());
}

TEST_F(ResultTableTest, MovesSetTheEndFlagUntilOneSucceeds) {
    ResultTable table;
    FillLocal(table);
    ASSERT_EQ(ResultTable::RowCount(&table), 3);
    EXPECT_EQ(table.currentRow, -1);
    EXPECT_FALSE(ResultTable::MovePrevious(&table));
    EXPECT_TRUE(ResultTable::MoveNext(&table));  // from -1 to row 0
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text(u"a0"));
    EXPECT_TRUE(ResultTable::MoveTo(&table, 2));
    EXPECT_FALSE(ResultTable::MoveNext(&table));  // stays on the last row, end set
    EXPECT_EQ(table.currentRow, 2);
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text());
    EXPECT_EQ(ResultTable::CellText(&table, 0, 0), Text());
    EXPECT_TRUE(ResultTable::MoveLast(&table));
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text(u"a2"));
    EXPECT_TRUE(ResultTable::MovePrevious(&table));
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text(u"a1"));
    EXPECT_FALSE(ResultTable::MoveTo(&table, 3));
    EXPECT_EQ(table.currentRow, 1);
    EXPECT_TRUE(ResultTable::MoveFirst(&table));
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text(u"a0"));
}

TEST_F(ResultTableTest, CellsOfAnyRowReadWithoutMoving) {
    ResultTable table;
    FillLocal(table);
    struct Case { int column; int row; const char16_t* text; };
    const Case cases[] = {
        {0, -1, u"a0"},  // before the first move, the current row counts as 0
        {1, 0, u"b0"}, {1, 1, u""}, {1, 2, u"b2"},
        {0, 3, u""},     {2, 0, u""}, {-1, 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResultTable::CellText(&table, c.column, c.row), Text(c.text)) << c.column << "," << c.row;
    }
    EXPECT_EQ(table.currentRow, -1);
}

TEST_F(ResultTableTest, RemoteRowsSplitAtTheColumnSeparator) {
    test::FakeRemoteDatabasePool pool;
    pool.replies[u"Select A, B, C From R"] = {0, u"", 3, {Text(u"a\x0005\x0005" u"c"), Text(u"x\x0005y")}};
    int slot = -1;
    Text error;
    ASSERT_EQ(pool.OpenDatabase(&slot, RemoteDatabaseParameters{}, &error), 0);
    ASSERT_EQ(pool.ExecuteSql(slot, u"Select A, B, C From R"), 0);

    ResultTable table;
    table.TakeRemote(pool.TakeResultRows(slot), pool.GetFieldCount(slot));
    EXPECT_EQ(pool.GetRowCount(slot), 0);  // handed over
    ASSERT_TRUE(ResultTable::MoveFirst(&table));
    EXPECT_EQ(ResultTable::CellText(&table, 0, -1), Text(u"a"));
    EXPECT_EQ(ResultTable::CellText(&table, 1, -1), Text(u""));
    EXPECT_EQ(ResultTable::CellText(&table, 2, -1), Text(u"c"));
    EXPECT_EQ(ResultTable::CellText(&table, 2, 1), Text(u""));  // a row with fewer fields
    EXPECT_EQ(ResultTable::CellText(&table, 1, 1), Text(u"y"));

    // Re-filling with local rows frees the remote ones and switches the layout.
    FillLocal(table);
    EXPECT_FALSE(table.remoteRows);
    EXPECT_EQ(ResultTable::CellText(&table, 1, 2), Text(u"b2"));
}

}  // namespace
}  // namespace wc
