// Running statements: the injection guard, the reading and executing paths,
// walking the rows, the failure texts, and transactions with savepoints.
#include "database_fixture.h"

#include <functional>
#include <utility>
#include <vector>

#include "data/bound_statement.h"
#include "data/statement_cursor.h"
#include "foundation/numbers.h"

namespace wc {
namespace {

// Each test starts with table T holding ('1', 'one') and ('2', NULL).
class QueryTest : public test::DatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection_.Open(u"\\q.db", u"", 1000, false));
        Run(connection_, u"Create Table T(A Text, B Text)");
        Run(connection_, u"Insert Into T Values('1', 'one')");
        Run(connection_, u"Insert Into T Values('2', NULL)");
    }

    std::string Count() { return Value(connection_, u"Select Count(*) From T"); }

    DatabaseConnection connection_;
};

TEST_F(QueryTest, TheGuardRefusesASecondStatementOutsideLiterals) {
    struct Case { const char16_t* sql; bool runs; };
    // A ';' inside a single-quoted literal, even after a doubled apostrophe, does not end a
    // statement. Any other ';' is refused, whether trailing or standing alone.
    const Case cases[] = {
        {u"Select A From T", true},
        {u"Select A From T;", false},
        {u"Update T Set A='x;y' Where B='one'", true},
        {u"Update T Set A='x;y' Where B='one'; Drop Table T", false},
        {u"Insert Into T Values('it''s;ok', 'x')", true},
        {u"Select ';' ; Drop Table T", false},
        {u"Select 1; Select 2", false},
        {u"Select 'a'';'", true},
        {u"Select 'unclosed;", true},  // reaches SQLite, which refuses it
        {u";", false},
    };
    for (const Case& c : cases) {
        Query query(&connection_);
        bool ran = query.Execute(c.sql);
        // A refusal is recognised by its exact text, because a statement that SQLite refuses also
        // makes Execute return false.
        bool refused = query.lastError == u"Unauthorized SQL Injection detected!";
        EXPECT_EQ(refused, !c.runs) << Text(c.sql).ToUtf8() << " -> " << query.lastError.ToUtf8();
        // Only refused cases must return false; the unclosed literal passes the guard but still
        // fails in SQLite.
        if (!c.runs) {
            EXPECT_FALSE(ran);
        }
    }
    // T still exists, so none of the refused Drop statements ran.
    EXPECT_EQ(Value(connection_, u"Select Count(*) From sqlite_master Where name = 'T'"), "1");

    // With the guard off, a trailing ';' gets through.
    connection_.injectionGuard = false;
    Query unguarded(&connection_);
    EXPECT_TRUE(unguarded.Execute(u"Select 1;"));
}

// Apostrophes in a quoted name or a comment used to hide the ";" from the
// guard, while SQLite ran every statement of the text.
TEST_F(QueryTest, TheGuardSeesStatementsAsSqliteDoes) {
    struct Case { const char* name; const char16_t* sql; bool runs; };
    // Double-quoted names and comments are skipped the way SQLite skips them, so an apostrophe
    // inside them opens no literal. The last case, a block comment left open at the end, still
    // runs.
    const Case cases[] = {
        {"apostrophe in a quoted name",
         u"Select A From T Where A = 0 Or \"'\" = 1; Delete From T; --'", false},
        {"apostrophe in a quoted name, insert",
         u"Select A From T Where B = \"'\"; Insert Into T Values('x', 'y'); --'", false},
        {"apostrophe in a block comment", u"Select A From T /* ' */; Delete From T --'", false},
        {"apostrophe in a line comment", u"Select A From T Where B = 'x' -- '\n; Delete From T; --'", false},
        {"second statement that does not compile", u"Select A From T /* ' */; Delete From Missing --'", false},
        {"literal with ';' and trailing blanks", u"Select A From T Where B = 'x;y'  \t\r\n ", true},
        {"literal with ';' and a line comment", u"Select A From \"T\" Where B = '1;' -- see ';", true},
        {"literal with ';' and a block comment", u"Update T Set B = 'a;b' Where A = '9' /* it's done */", true},
        {"literal with ';' and an open comment", u"Select A From T Where B = ';' /* it's", true},
    };
    for (const Case& c : cases) {
        Query query(&connection_);
        bool ran = query.Execute(c.sql);
        EXPECT_EQ(ran, c.runs) << c.name << " -> " << query.lastError.ToUtf8();
        EXPECT_EQ(query.lastError == u"Unauthorized SQL Injection detected!", !c.runs) << c.name;
    }
    // Both rows are still there, so no Delete or Insert hidden after a ';' ran.
    EXPECT_EQ(Count(), "2");

    // A first statement that fails says why, as before.
    Query query(&connection_);
    EXPECT_FALSE(query.Execute(u"Select A From Missing Where B = ';'"));
    // The failure text is SQLite's message, then "1:1", then the statement.
    EXPECT_EQ(query.lastError, Text(u"no such table: Missing\n1:1\nSelect A From Missing Where B = ';'"));

    // Without the guard, the text runs as SQLite reads it.
    connection_.injectionGuard = false;
    Query unguarded(&connection_);
    // Unguarded, all three statements run and the Delete empties T.
    EXPECT_TRUE(unguarded.Execute(u"Select A From T Where A = 0 Or \"'\" = 1; Delete From T; --'"));
    EXPECT_EQ(Count(), "0");
}

TEST_F(QueryTest, ReadingStatementsKeepTheirRows) {
    struct Case { const char16_t* sql; int rows; const char* first; };
    const Case cases[] = {
        {u"  select A From T Order By A", 2, "1"},
        {u"\t\r\nSELECT A From T Order By A", 2, "1"},
        {u"Pragma user_version", 1, "0"},
        {u"With X As (Select 7 As V) Select * From X", 1, "7"},
        {u"WITH RECURSIVE N(I) As (Select 1 Union All Select I + 1 From N Where I < 3) Select * From N", 3, "1"},
        {u"Insert Into T Values('3', 'three')", 0, ""},
        {u"With X As (Select '4' As V) Insert Into T Select V, 'four' From X", 0, ""},
    };
    for (const Case& c : cases) {
        Query query(&connection_);
        ASSERT_TRUE(query.Execute(c.sql)) << query.lastError.ToUtf8();
        EXPECT_EQ(query.RowCount(), c.rows) << Text(c.sql).ToUtf8();
        query.MoveFirst();
        EXPECT_EQ(query.GetFieldText(0).ToUtf8(), c.first) << Text(c.sql).ToUtf8();
    }
    // The two rows from SetUp and the two Inserts above make 4.
    EXPECT_EQ(Count(), "4");
    // The caller can ask for the reading path.
    Query forced(&connection_);
    // The second argument true sends the statement down the reading path.
    ASSERT_TRUE(forced.Execute(u"Values(5)", true));
    EXPECT_EQ(forced.RowCount(), 1);
}

TEST_F(QueryTest, AnEmptyResultHasNoRowNoColumnAndNoCell) {
    Query query(&connection_);
    ASSERT_TRUE(query.Execute(u"Select A, B From T Where A = 'none'"));
    EXPECT_EQ(query.RowCount(), 0);
    // The column count is 0 although the Select names two columns, since no row was read.
    EXPECT_EQ(query.ColumnCount(), 0);
    EXPECT_TRUE(query.IsEof());
    EXPECT_FALSE(query.MoveFirst());
    EXPECT_EQ(query.GetFieldText(0), Text());
    // With no rows there are no cells to detach.
    EXPECT_EQ(query.DetachResult(), nullptr);
}

TEST_F(QueryTest, WalkingTheRows) {
    Query query(&connection_);
    ASSERT_TRUE(query.Execute(u"Select A, B From T Order By A"));
    EXPECT_EQ(query.ColumnCount(), 2);
    // Before any move there is no current row, so each read gives an empty text.
    EXPECT_EQ(query.GetFieldText(0), Text());  // no current row yet
    EXPECT_TRUE(query.MoveNext());              // first move goes to row 0
    EXPECT_EQ(query.GetFieldText(1), Text(u"one"));
    // Column indexes outside 0 and 1 give an empty text rather than failing.
    EXPECT_EQ(query.GetFieldText(2), Text());
    EXPECT_EQ(query.GetFieldText(-1), Text());
    EXPECT_TRUE(query.MoveNext());
    EXPECT_EQ(query.GetFieldText(0), Text(u"2"));
    EXPECT_EQ(query.GetFieldText(1), Text());  // NULL
    EXPECT_FALSE(query.MoveNext());
    EXPECT_TRUE(query.IsEof());
    EXPECT_EQ(query.GetFieldText(0), Text());
    // Past the end, further moves stay false.
    EXPECT_FALSE(query.MoveNext());

    // An executing statement leaves the column count and the end flag alone.
    ASSERT_TRUE(query.Execute(u"Update T Set B = 'x'"));
    EXPECT_EQ(query.ColumnCount(), 2);
    EXPECT_TRUE(query.IsEof());
    EXPECT_EQ(query.RowCount(), 0);
}

TEST_F(QueryTest, DetachedCellsOutliveTheQuery) {
    ResultCells cells = nullptr;
    {
        Query query(&connection_);
        ASSERT_TRUE(query.Execute(u"Select A, B From T Order By A"));
        // The cells pass to the caller: the query keeps its row count but can no longer move.
        cells = query.DetachResult();
        EXPECT_EQ(query.RowCount(), 2);
        EXPECT_TRUE(query.MoveFirst() == false);  // the query holds no cells now
    }
    ASSERT_NE(cells, nullptr);
    // The cells hold the column names first and then each row in order. With two columns, cells[0]
    // is "A", cells[2] is row 0's A, and cells[5] is row 1's B, which is NULL and so a null
    // pointer.
    EXPECT_STREQ(cells[0], "A");
    EXPECT_STREQ(cells[2], "1");
    EXPECT_EQ(cells[5], nullptr);
    FreeResultCells(cells);
    // Freeing a null pointer is accepted.
    FreeResultCells(nullptr);
}

TEST_F(QueryTest, FailureTextsSayWhatFailed) {
    Query unconnected;
    // A query made without a connection fails with this text, followed by "\r\n" and the
    // statement.
    EXPECT_FALSE(unconnected.Execute(u"Select 1"));
    EXPECT_EQ(unconnected.lastError, Text(u"No connected to database!\r\nSelect 1"));

    DatabaseConnection neverOpened;
    Query closed(&neverOpened);
    EXPECT_FALSE(closed.Execute(u"Select 1"));
    // A connection that was never opened gives a different text, joined to the statement by "\n".
    EXPECT_EQ(closed.lastError, Text(u"Error connecting to database!\nSelect 1"));

    Query query(&connection_);
    EXPECT_FALSE(query.Execute(u"  Select * From Missing"));
    // The statement in the text has its leading blanks removed.
    EXPECT_EQ(query.lastError, Text(u"no such table: Missing\n1:1\nSelect * From Missing"));
    EXPECT_TRUE(query.Execute(u"Select 1"));
    // A success clears the previous error.
    EXPECT_EQ(query.lastError, Text());
    EXPECT_FALSE(query.Execute(u"Insert Into T Values(1, 2, 3)"));
    // Three values for two columns fail in SQLite, and the text ends the same way as for a missing
    // table.
    EXPECT_TRUE(Contains(query.lastError.ToUtf8(), "\n1:1\nInsert Into T"));
}

TEST_F(QueryTest, SavepointsNestAndRollBack) {
    Query query(&connection_);
    // An empty name begins the transaction itself; named calls then nest savepoints inside it.
    ASSERT_TRUE(query.BeginTransaction(u""));
    Run(connection_, u"Insert Into T Values('a', '')");
    ASSERT_TRUE(query.BeginTransaction(u"outer"));
    Run(connection_, u"Insert Into T Values('b', '')");
    // A name holding double quotes is still accepted.
    ASSERT_TRUE(query.BeginTransaction(u"inner \"quoted\""));
    Run(connection_, u"Insert Into T Values('c', '')");
    ASSERT_TRUE(query.RollbackTransaction(u"inner \"quoted\""));
    // Rolling back "inner" drops only 'c', leaving the 2 rows from SetUp plus 'a' and 'b'.
    EXPECT_EQ(Count(), "4");
    ASSERT_TRUE(query.CommitTransaction(u"outer"));
    EXPECT_EQ(Count(), "4");
    ASSERT_TRUE(query.RollbackTransaction(u""));
    // Rolling back the empty name undoes the whole transaction, back to the 2 rows from SetUp.
    EXPECT_EQ(Count(), "2");

    ASSERT_TRUE(query.BeginTransaction(u"alone"));
    Run(connection_, u"Insert Into T Values('d', '')");
    ASSERT_TRUE(query.CommitTransaction(u"alone"));  // the outermost savepoint commits
    // A savepoint begun with no transaction open is the outermost one, so its commit ends the
    // transaction.
    EXPECT_FALSE(connection_.InTransaction());
    EXPECT_EQ(Count(), "3");

    // A rollback to a savepoint that does not exist stops before the release.
    EXPECT_FALSE(query.RollbackTransaction(u"nowhere"));
    // The error names the statement that failed.
    EXPECT_TRUE(Contains(query.lastError.ToUtf8(), "Rollback To Savepoint \"nowhere\""));
}

// The transaction calls and the kept statements run prepared statements of
// their own; the guard stands in front of them as it stands in front of
// Execute, and refuses with the same words.
TEST_F(QueryTest, EveryPathRunsTheSameGuard) {
    using Path = std::function<bool(const Text& sql, Text& error)>;
    // Four ways to prepare and run a statement; each returns whether it ran and fills in the error
    // text.
    const std::pair<const char*, Path> paths[] = {
        {"execute",
         [&](const Text& sql, Text& error) {
             Query query(&connection_);
             bool ran = query.Execute(sql);
             error = query.lastError;
             return ran;
         }},
        {"bound statement",
         [&](const Text& sql, Text& error) {
             BoundStatement statement(&connection_, sql);
             error = statement.lastError;
             // The constructor prepares the statement; a refused or failing text leaves it not
             // ready, with the reason in lastError.
             return statement.IsReady() && statement.Run(std::vector<Text>());
         }},
        {"kept statement",
         [&](const Text& sql, Text& error) {
             // A refused text gives a null pointer and puts the error in the out parameter.
             BoundStatement* statement = connection_.KeptStatement(sql, &error);
             return statement && statement->Run(std::vector<Text>());
         }},
        {"cursor",
         [&](const Text& sql, Text& error) {
             StatementCursor cursor;
             bool opened = cursor.Open(&connection_, sql);
             error = cursor.lastError;
             return opened;
         }},
    };
    // The second text hides its ';' inside a double-quoted name, which the guard refuses; the same
    // ';' inside a single-quoted literal runs.
    const char16_t* refused[] = {u"Select A From T;", u"Select A From T Where B = \"x;y\""};
    for (const auto& [name, run] : paths) {
        for (const char16_t* sql : refused) {
            Text error;
            EXPECT_FALSE(run(sql, error)) << name << ": " << Text(sql).ToUtf8();
            EXPECT_EQ(error, u"Unauthorized SQL Injection detected!") << name << ": " << Text(sql).ToUtf8();
        }
        Text error;
        EXPECT_TRUE(run(u"Select A From T Where B = 'x;y'", error)) << name << ": " << error.ToUtf8();
    }

    // A savepoint name is a quoted name: a ";" in it is refused as in any
    // other statement, and nothing begins.
    struct Step {
        const char* name;
        // A member pointer lets the three transaction calls run through one loop.
        bool (Query::*call)(const Text&);
    };
    const Step steps[] = {{"begin", &Query::BeginTransaction},
                          {"commit", &Query::CommitTransaction},
                          {"rollback", &Query::RollbackTransaction}};
    for (const Step& step : steps) {
        Query query(&connection_);
        EXPECT_FALSE((query.*step.call)(u"sp;1")) << step.name;
        EXPECT_EQ(query.lastError, u"Unauthorized SQL Injection detected!") << step.name;
        // A refused begin, commit or rollback leaves no transaction behind.
        EXPECT_FALSE(connection_.InTransaction()) << step.name;
    }
    Query query(&connection_);
    ASSERT_TRUE(query.BeginTransaction(u"sp1"));
    // The refused rollback changes nothing; savepoint sp1 stays open until the valid rollback
    // below.
    EXPECT_FALSE(query.RollbackTransaction(u"sp;1"));
    EXPECT_TRUE(connection_.InTransaction()) << "the savepoint that was begun stays";
    EXPECT_TRUE(query.RollbackTransaction(u"sp1"));

    connection_.injectionGuard = false;
    Query unguarded(&connection_);
    // With the guard off, the name holding ';' is accepted, since it is quoted in the savepoint
    // statement.
    EXPECT_TRUE(unguarded.BeginTransaction(u"sp;1")) << unguarded.lastError.ToUtf8();
    EXPECT_TRUE(unguarded.CommitTransaction(u"sp;1")) << unguarded.lastError.ToUtf8();
}

TEST_F(QueryTest, ExclusiveTransactionStatements) {
    Query query(&connection_);
    ASSERT_TRUE(query.BeginExclusiveTransaction());
    EXPECT_TRUE(connection_.InTransaction());
    // A second exclusive begin fails while the first is still open.
    EXPECT_FALSE(query.BeginExclusiveTransaction());
    ASSERT_TRUE(query.CommitExclusiveTransaction());
    EXPECT_FALSE(connection_.InTransaction());
}

// A number bound to a "?" is what SQLite reads from the same bare literal:
// its type and its value agree with the literal's.
TEST_F(QueryTest, BoundNumbersReadAsTheirLiterals) {
    // V has no declared type, so each value keeps the type it was bound with.
    Run(connection_, u"Create Table N(K Integer, V)");
    // The list covers signs, leading zeros, decimal and exponent forms, and both 64-bit integer
    // limits with one past each, which SQLite reads as reals.
    const char16_t* literals[] = {u"5",   u"-3",  u"+4",  u"007",  u"0",   u"-0",  u"1.5",
                                  u"-0.25", u"5.", u".5", u"1e3",  u"2E-2", u"9223372036854775807",
                                  u"9223372036854775808", u"-9223372036854775808", u"-9223372036854775809"};
    BoundStatement insert(&connection_, u"Insert Into N (K, V) Values (?, ?)");
    ASSERT_TRUE(insert.IsReady()) << insert.lastError.ToUtf8();
    int key = 0;
    for (const char16_t* literal : literals) {
        // The flag true binds the text as a number; false binds it as a text.
        ASSERT_TRUE(insert.Run(std::vector<BoundValue>{{IntText(++key), true}, {literal, true}}))
            << insert.lastError.ToUtf8();
        // The check compares type and value with the same literal written into SQL, so both must
        // agree.
        Text row = u"Select typeof(V) = typeof(" + Text(literal) + u") And V = " + Text(literal) +
                   u" From N Where K = " + IntText(key);
        EXPECT_EQ(Value(connection_, row), "1") << Text(literal).ToUtf8() << ": stored as "
                                                << Value(connection_, u"Select typeof(V) || ' ' || V From N Where K = " + IntText(key));
    }
    // A text stays a text, whatever it looks like.
    ASSERT_TRUE(insert.Run(std::vector<BoundValue>{{u"99", true}, {u"12", false}}));
    EXPECT_EQ(Value(connection_, u"Select typeof(V) From N Where K = 99"), "text");

    // A read binds the same way: in a column without a type, the number 7
    // finds the row of "007" that the text "7" does not.
    BoundStatement select(&connection_, u"Select K From N Where V = ?");
    ASSERT_TRUE(select.IsReady()) << select.lastError.ToUtf8();
    bool failed = true;
    // "007" went in with key 4 and was stored as the integer 7, so binding 7 as a number finds
    // that row.
    std::vector<std::vector<Text>> rows = select.ReadTypedRows({{u"7", true}}, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Text(u"4"));
    // Bound as a text, "7" equals neither the stored numbers nor the text "12".
    EXPECT_TRUE(select.ReadTypedRows({{u"7", false}}).empty());
}

// Texts bound by one run stay with that run: the next run's texts, longer or
// shorter, replace them whole, and a parameter the next run gives no value
// is NULL again.
TEST_F(QueryTest, BoundTextsBelongToTheirRun) {
    Run(connection_, u"Create Table B(K Integer, V, W)");
    BoundStatement insert(&connection_, u"Insert Into B (K, V, W) Values (?, ?, ?)");
    ASSERT_TRUE(insert.IsReady()) << insert.lastError.ToUtf8();
    struct Case {
        const char16_t* v;
        const char16_t* w;  // null: no value given
        const char* stored;
    };
    // The runs go from short to long to empty texts, and from one-byte to two- and three-byte
    // UTF-8 characters, so each run must replace the previous texts whole.
    const Case cases[] = {
        {u"short", u"x", "short|x"},
        {u"a text much longer than the one before it, past any small-string room", u"y",
         "a text much longer than the one before it, past any small-string room|y"},
        {u"", u"", "|"},
        {u"caf\u00e9 \u20ac", nullptr, "caf\xc3\xa9 \xe2\x82\xac|null"},
        {u"eight u\u00ffnits then more", u"\u0100", "eight u\xc3\xbfnits then more|\xc4\x80"},
        {u"back", u"z", "back|z"},
    };
    int key = 0;
    for (const Case& c : cases) {
        std::vector<BoundValue> values = {{IntText(++key), true}, {c.v, false}};
        // Without w only two values are bound, and the third parameter reads as NULL.
        if (c.w) values.push_back({c.w, false});
        ASSERT_TRUE(insert.Run(values)) << insert.lastError.ToUtf8();
    }
    key = 0;
    for (const Case& c : cases) {
        // Coalesce turns a NULL W into "null", as the fourth case expects.
        EXPECT_EQ(Value(connection_, u"Select V || '|' || Coalesce(W, 'null') From B Where K = " + IntText(++key)),
                  c.stored);
    }
}

// Transaction statements are kept prepared on the connection; closing it
// finalizes them first, so the file is really closed (SQLite refuses to close
// a handle with statements left and would keep the file open).
TEST_F(QueryTest, KeptStatementsGoWithTheConnection) {
    Text error;
    BoundStatement* first = connection_.KeptStatement(u"Select Count(*) From T", &error);
    ASSERT_NE(first, nullptr) << error.ToUtf8();
    // The same text returns the same kept statement.
    EXPECT_EQ(connection_.KeptStatement(u"Select Count(*) From T", &error), first);
    // A text that fails to prepare is not kept, and the call returns null with SQLite's reason.
    EXPECT_EQ(connection_.KeptStatement(u"Select * From Missing", &error), nullptr);
    EXPECT_TRUE(Contains(error.ToUtf8(), "no such table")) << error.ToUtf8();

    DatabaseConnection exclusive;
    ASSERT_TRUE(exclusive.Open(u"\\x.db", u"", 1000, true));
    Query query(&exclusive);
    // On this connection the savepoint begin and commit use the kept transaction statements.
    ASSERT_TRUE(query.BeginTransaction(u"one"));
    ASSERT_TRUE(query.CommitTransaction(u"one"));
    auto openFiles = [&] {
        int count = 0;
        std::string target = std::filesystem::canonical(Host(u"\\x.db")).string();
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            if (std::filesystem::read_symlink(entry.path(), ignored).string() == target) ++count;
        }
        return count;
    };
    // The connection holds the file open before Close.
    EXPECT_GT(openFiles(), 0);
    exclusive.Close();
    // No descriptor is left after Close.
    EXPECT_EQ(openFiles(), 0);
    ASSERT_TRUE(exclusive.Reopen());
    Query again(&exclusive);
    // Begin and commit work again after Reopen.
    EXPECT_TRUE(again.BeginTransaction(u"two"));
    EXPECT_TRUE(again.CommitTransaction(u"two"));
}

}  // namespace
}  // namespace wc
