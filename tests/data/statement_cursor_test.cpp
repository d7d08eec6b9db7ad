// Stepping a statement row by row: the cells, the guard, the failure texts,
// and the read lock an open cursor holds on the file until it is closed or
// has passed its last row.
#include "data/statement_cursor.h"

#include <string>
#include <vector>

#include "database_fixture.h"

namespace wc {
namespace {

class StatementCursorTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection_.Open(u"\\c.db", u"", 1000, false));
        Run(connection_, u"Create Table T(N Integer, A Text, B Real)");
        Run(connection_, u"Insert Into T Values(1, 'one', 1.5), (2, NULL, NULL), (3, 'dré', -2)");
        // A second connection that never waits for a lock.
        ASSERT_TRUE(writer_.Open(u"\\c.db", u"", 0, false));
    }

    // Whether the other connection can write to the file right now.
    bool OtherCanWrite() {
        Query query(&writer_);
        return query.Execute(u"Update T Set N = N Where N = 1");
    }

    // Every row left, its cells joined by "|".
    static std::vector<std::string> Rest(StatementCursor& cursor) {
        std::vector<std::string> rows;
        while (cursor.Step()) {
            std::string row;
            for (int c = 0; c < cursor.ColumnCount(); ++c) row += (c ? "|" : "") + cursor.FieldText(c).ToUtf8();
            rows.push_back(row);
        }
        return rows;
    }

    DatabaseConnection connection_;
    DatabaseConnection writer_;
};

TEST_F(StatementCursorTest, StepsTheRowsInOrderWithTheirTexts) {
    StatementCursor cursor;
    ASSERT_TRUE(cursor.Open(&connection_, u"  Select N, A, B From T Order By N")) << cursor.lastError.ToUtf8();
    EXPECT_EQ(cursor.ColumnCount(), 3);
    EXPECT_EQ(cursor.FieldText(0), u"") << "no row before the first step";
    ASSERT_TRUE(cursor.Step());
    EXPECT_EQ(cursor.FieldText(-1), u"");
    EXPECT_EQ(cursor.FieldText(3), u"");
    EXPECT_EQ(Rest(cursor), (std::vector<std::string>{"2||", "3|dré|-2.0"})) << "NULL reads as \"\"";
    EXPECT_FALSE(cursor.Failed());
    EXPECT_FALSE(cursor.IsOpen()) << "closed once past the last row";
    EXPECT_FALSE(cursor.Step());
    EXPECT_EQ(cursor.FieldText(0), u"");

    // The texts are those a Query reads.
    const char16_t* values = u"Select N, A, B, -9223372036854775808, 9223372036854775807, 0, -7, 1e300, 0.1, "
                             u"x'41', 'it''s' From T Where N = 1";
    Query query(&connection_);
    ASSERT_TRUE(query.Execute(values));
    query.MoveFirst();
    ASSERT_TRUE(cursor.Open(&connection_, values));
    ASSERT_TRUE(cursor.Step());
    ASSERT_EQ(cursor.ColumnCount(), 11);
    for (int c = 0; c < 11; ++c) EXPECT_EQ(cursor.FieldText(c), query.GetFieldText(c)) << c;

    // Blanks and comments alone are no statement: no rows, no failure.
    ASSERT_TRUE(cursor.Open(&connection_, u" /* nothing */ "));
    EXPECT_FALSE(cursor.Step());
    EXPECT_FALSE(cursor.Failed());
}

// The cells read in place: SQLite's own text, null where there is none.
TEST_F(StatementCursorTest, CellsReadInPlaceAreSqlitesTextOrNull) {
    auto cell = [](const StatementCursor& cursor, int column) {
        const char* text = cursor.CellUtf8(column);
        return std::string(text ? text : "<null>");
    };
    StatementCursor cursor;
    ASSERT_TRUE(cursor.Open(&connection_, u"Select N, A, B From T Where N In (1, 2) Order By N"));
    EXPECT_EQ(cell(cursor, 0), "<null>") << "no row before the first step";
    ASSERT_TRUE(cursor.Step());
    EXPECT_EQ(cell(cursor, 0), "1");
    EXPECT_EQ(cell(cursor, 1), "one");
    EXPECT_EQ(cell(cursor, 2), "1.5");
    EXPECT_EQ(cell(cursor, 3), "<null>");
    EXPECT_EQ(cell(cursor, -1), "<null>");
    ASSERT_TRUE(cursor.Step());
    EXPECT_EQ(cell(cursor, 1), "<null>") << "NULL";
    EXPECT_FALSE(cursor.Step());
    EXPECT_EQ(cell(cursor, 0), "<null>") << "no row after the last one";
}

TEST_F(StatementCursorTest, TheGuardRefusesWhatItRefusesAQuery) {
    struct Case {
        const char* name;
        const char16_t* sql;
        bool opens;
    };
    const Case cases[] = {
        {"one statement", u"Select A From T", true},
        {"a ';' in a literal", u"Select A From T Where A <> 'x;y'", true},
        {"own end", u"Select A From T;", false},
        {"second statement", u"Select A From T; Delete From T", false},
        {"second statement behind a quoted name", u"Select A From T Where \"'\" = 1; Delete From T; --'", false},
    };
    for (const Case& c : cases) {
        StatementCursor cursor;
        bool opened = cursor.Open(&connection_, c.sql);
        EXPECT_EQ(opened, c.opens) << c.name << " -> " << cursor.lastError.ToUtf8();
        EXPECT_EQ(cursor.lastError == u"Unauthorized SQL Injection detected!", !c.opens) << c.name;
        EXPECT_EQ(cursor.IsOpen(), c.opens) << c.name;
    }
    EXPECT_EQ(Value(connection_, u"Select Count(*) From T"), "3");
}

TEST_F(StatementCursorTest, FailuresSayWhatFailedAndCloseTheCursor) {
    StatementCursor cursor;
    EXPECT_FALSE(cursor.Open(nullptr, u"Select 1"));
    EXPECT_EQ(cursor.lastError, u"No connected to database!\r\nSelect 1");
    DatabaseConnection neverOpened;
    EXPECT_FALSE(cursor.Open(&neverOpened, u"Select 1"));
    EXPECT_EQ(cursor.lastError, u"Error connecting to database!\nSelect 1");

    EXPECT_FALSE(cursor.Open(&connection_, u"  Select * From Missing"));
    EXPECT_EQ(cursor.lastError, u"no such table: Missing\n1:1\nSelect * From Missing") << "as a Query says it";

    // A failure on the third row (in the order of the rows, so that nothing
    // is worked out before the first): two rows, then the failure, and the
    // lock is given back.
    ASSERT_TRUE(cursor.Open(&connection_, u"Select N, json(Case When N = 3 Then '{' Else '1' End) From T"));
    EXPECT_EQ(Rest(cursor), (std::vector<std::string>{"1|1", "2|1"}));
    EXPECT_TRUE(cursor.Failed());
    EXPECT_TRUE(cursor.lastError.StartsWith(u"malformed JSON\n1:1\nSelect N")) << cursor.lastError.ToUtf8();
    EXPECT_FALSE(cursor.IsOpen());
    EXPECT_TRUE(OtherCanWrite());

    ASSERT_TRUE(cursor.Open(&connection_, u"Select N From T"));
    EXPECT_FALSE(cursor.Failed()) << "a new statement starts clean";
}

// An open cursor that has rows left holds the file's read lock: nobody
// writes until it is closed, runs past its end, or goes.
TEST_F(StatementCursorTest, AnOpenCursorHoldsTheReadLockUntilItIsDone) {
    StatementCursor cursor;
    ASSERT_TRUE(cursor.Open(&connection_, u"Select N From T Order By N"));
    ASSERT_TRUE(cursor.Step());
    EXPECT_FALSE(OtherCanWrite()) << "the open statement holds the lock";
    cursor.Close();
    EXPECT_TRUE(OtherCanWrite());

    ASSERT_TRUE(cursor.Open(&connection_, u"Select N From T Order By N"));
    ASSERT_TRUE(cursor.Step());
    EXPECT_FALSE(OtherCanWrite());
    EXPECT_EQ(Rest(cursor).size(), 2u);
    EXPECT_TRUE(OtherCanWrite()) << "past its last row";

    {
        StatementCursor going;
        ASSERT_TRUE(going.Open(&connection_, u"Select N From T"));
        ASSERT_TRUE(going.Step());
        EXPECT_FALSE(OtherCanWrite());
    }
    EXPECT_TRUE(OtherCanWrite()) << "the destructor closes it";
}

}  // namespace
}  // namespace wc
