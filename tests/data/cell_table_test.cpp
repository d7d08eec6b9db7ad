// The cell table read into one arena against SQLite's own sqlite3_get_table
// on the same texts: the same counts, header row, cells, NULLs and errors.
#include "data/cell_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace wc {
namespace {

// Compares ReadCellTable with sqlite3_get_table on one in-memory database, checking the return
// code, message, row and column counts, and every cell including NULLs. SetUp fills T with 20000
// rows, whose B is NULL on every seventh row. It fills L with texts of 300000 and 3000000
// characters and a short one. For each case, sqlite3_get_table runs inside a savepoint that is
// rolled back, so a write in the case's text happens only once, in ReadCellTable. Each result is
// released with its own side's free function.
class CellTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        Run("Create Table T(A Integer, B Text, C Real)");
        Run("Begin");
        for (int i = 1; i <= 20000; ++i) {
            // For example, i = 7 inserts (7, NULL, 7.5) and i = 8 inserts (8, 'text 8', 8.5).
            Run("Insert Into T Values(" + std::to_string(i) + ", " +
                (i % 7 == 0 ? std::string("NULL") : "'text " + std::to_string(i) + "'") + ", " + std::to_string(i) +
                ".5)");
        }
        Run("Commit");
        Run("Create Table L(X Text)");
        // Longer than a block of the arena, and than a large piece.
        Run("Insert Into L Values(printf('%.*c', 300000, 'x'))");
        Run("Insert Into L Values(printf('%.*c', 3000000, 'y'))");
        Run("Insert Into L Values('short')");
    }
    void TearDown() override { sqlite3_close(db_); }
    void Run(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); }

    sqlite3* db_ = nullptr;
};

TEST_F(CellTableTest, ReadsWhatSqliteGetTableReads) {
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"rows with NULLs across many blocks", "Select A, B, C From T Order By A"},
        {"no row", "Select A From T Where A < 0"},
        {"texts longer than a block and than a large piece, then a short one", "Select X, length(X) From L"},
        {"two statements of the same columns", "Select A From T Where A < 3; Select A From T Where A > 19998"},
        {"a statement without rows, then one with", "Select A, B From T Where 0; Select 1, NULL"},
        {"a write between reads", "Select 1; Insert Into L Values('w'); Select Count(*) From L"},
        {"blanks and a comment after the statement", "Select 'a' As One  -- end\n "},
        {"statements of different column counts", "Select 1; Select 1, 2"},
        {"a statement that does not compile", "Select From Where"},
        {"a failure after rows", "Select 1; Select * From Missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char** expected = nullptr;
        int expectedRows = 0;
        int expectedColumns = 0;
        char* expectedMessage = nullptr;
        Run("Savepoint S");
        int expectedRc = sqlite3_get_table(db_, c.sql, &expected, &expectedRows, &expectedColumns, &expectedMessage);
        Run("Rollback To S");
        Run("Release S");
        char** cells = nullptr;
        // The counts start at -1 so that counts left unset can't match sqlite3_get_table's by
        // chance.
        int rows = -1;
        int columns = -1;
        char* message = nullptr;
        // This call is not rolled back, so in the write case the new row in L stays there for the
        // cases after it.
        int rc = ReadCellTable(db_, c.sql, &cells, &rows, &columns, &message);
        ASSERT_EQ(rc, expectedRc);
        EXPECT_STREQ(message, expectedMessage);
        if (rc == SQLITE_OK) {
            ASSERT_EQ(rows, expectedRows);
            ASSERT_EQ(columns, expectedColumns);
            ASSERT_NE(cells, nullptr);
            // The cells start with a header row of column names, giving (rows + 1) * columns
            // cells. The two-column L case has (3 + 1) * 2 = 8.
            for (int i = 0; i < (rows + 1) * columns; ++i) {
                if (!expected[i]) {
                    EXPECT_EQ(cells[i], nullptr) << "cell " << i;
                } else {
                    ASSERT_NE(cells[i], nullptr) << "cell " << i;
                    EXPECT_EQ(std::strcmp(cells[i], expected[i]), 0) << "cell " << i;
                }
            }
        } else {
            // On failure no table is returned, even when an earlier statement in the text already
            // produced rows.
            EXPECT_EQ(cells, nullptr);
        }
        sqlite3_free(message);
        sqlite3_free(expectedMessage);
        FreeCellTable(cells);
        sqlite3_free_table(expected);
    }
}

}  // namespace
}  // namespace wc
