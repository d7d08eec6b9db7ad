// Stepping a reading statement row by row: cells on demand, the end, the
// statements it refuses and the failure texts.
#include "database_fixture.h"

#include "data/row_stepper.h"

namespace wc {
namespace {

// Rows go in as 'b' then 'a', so Order By A reverses the insert order while Order By rowid keeps
// it; B and C each hold one NULL.
class RowStepperTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection_.Open(u"\\s.db", u"", 1000, false));
        Run(connection_, u"Create Table T(A Text, B Integer, C Real)");
        Run(connection_, u"Insert Into T Values('b', NULL, 2.5)");
        Run(connection_, u"Insert Into T Values('a', 7, NULL)");
    }

    // Maps a null pointer from CellUtf8 to "<null>", so no row, a column out of range and an SQL
    // NULL all read differently from the empty string.
    static std::string Cell(const RowStepper& rows, int column) {
        const char* cell = rows.CellUtf8(column);
        return cell ? cell : "<null>";
    }

    DatabaseConnection connection_;
};

TEST_F(RowStepperTest, StepsTheRowsInOrderWithTheirCellsAsText) {
    // A single statement with its own ';' and trailing blanks is accepted.
    RowStepper rows(&connection_, u"Select A, B, C From T Order By A;  ");
    ASSERT_TRUE(rows.IsReady()) << rows.lastError.ToUtf8();
    EXPECT_EQ(rows.ColumnCount(), 3);
    EXPECT_EQ(Cell(rows, 0), "<null>") << "no current row before the first step";
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(Cell(rows, 2), "<null>");
    EXPECT_EQ(Cell(rows, 1), "7") << "a number reads as the text SQLite gives it";
    EXPECT_EQ(Cell(rows, 0), "a");
    EXPECT_EQ(Cell(rows, 3), "<null>");
    EXPECT_EQ(Cell(rows, -1), "<null>");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(Cell(rows, 0), "b");
    EXPECT_EQ(Cell(rows, 1), "<null>");
    EXPECT_EQ(Cell(rows, 2), "2.5");
    // The end gives false with an empty lastError, which is how the end differs from a failed
    // step.
    EXPECT_FALSE(rows.Next());
    EXPECT_EQ(rows.lastError, Text());
    EXPECT_EQ(Cell(rows, 0), "<null>") << "no current row after the end";
    EXPECT_FALSE(rows.Next()) << "the walk does not start again";

    // Ended, the statement holds no lock: another connection may write.
    DatabaseConnection other;
    ASSERT_TRUE(other.Open(u"\\s.db", u"", 1000, false));
    Run(other, u"Insert Into T Values('c', 1, 1)");
}

TEST_F(RowStepperTest, RefusesWhatAQueryWouldRefuseWithTheSameTexts) {
    struct Case {
        const char* name;
        const char16_t* sql;
        const char* error;
    };
    // Each refused case leaves IsReady and Next false; a statement SQLite cannot prepare reports
    // its message, "1:1" and the SQL on separate lines.
    const Case cases[] = {
        {"second statement", u"Select A From T; Delete From T", "Unauthorized SQL Injection detected!"},
        {"no statement", u"  ;", "Unauthorized SQL Injection detected!"},
        {"no such column", u"Select Z From T", "no such column: Z\n1:1\nSelect Z From T"},
    };
    for (const Case& c : cases) {
        RowStepper rows(&connection_, c.sql);
        EXPECT_FALSE(rows.IsReady()) << c.name;
        EXPECT_EQ(rows.lastError.ToUtf8(), c.error) << c.name;
        EXPECT_FALSE(rows.Next()) << c.name;
    }
    EXPECT_EQ(Value(connection_, u"Select Count(*) From T"), "2") << "nothing ran";

    // A connection that was never opened is refused with its own text followed by the SQL.
    DatabaseConnection neverOpened;
    RowStepper closed(&neverOpened, u"Select 1");
    EXPECT_EQ(closed.lastError, Text(u"Error connecting to database!\nSelect 1"));
}

TEST_F(RowStepperTest, AStepThatFailsEndsTheWalkAndSaysWhy) {
    // The second row's B makes the smallest integer, whose abs() fails.
    const Text sql = u"Select A, abs(-9223372036854775807 - (B - 6)) From T Order By rowid";
    // First row: B is NULL, so the expression is NULL and the step succeeds. Second row: B - 6 =
    // 1, and -9223372036854775807 - 1 = -9223372036854775808, whose abs() is out of range.
    RowStepper rows(&connection_, sql);
    ASSERT_TRUE(rows.IsReady()) << rows.lastError.ToUtf8();
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(Cell(rows, 0), "b");
    EXPECT_FALSE(rows.Next());
    // The failed step ends the walk and reports in the same form as a failed prepare.
    EXPECT_EQ(rows.lastError, u"integer overflow\n1:1\n" + sql);
    Query query(&connection_);
    EXPECT_FALSE(query.Execute(sql));
    EXPECT_EQ(query.lastError, rows.lastError) << "as a query says it";
}

}  // namespace
}  // namespace wc
