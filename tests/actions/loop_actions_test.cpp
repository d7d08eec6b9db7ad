// FOR EACH loops run by the interpreter on a running page: the eight source
// kinds (table control, stored procedure, table-set query, SQL on a profile,
// delimited text, XML elements, counter, JSON array), nested loops with
// BREAK and CONTINUE, failed opens, and a loop over 100,000 rows whose heap
// does not grow from pass to pass.
#include <gtest/gtest.h>
#include <malloc.h>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "controls/table_control.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "foundation/text_cipher.h"
#include "interpreter/actions.h"
#include "interpreter/record_loops.h"
#include "platform/large_memory.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

using test::FakeRemoteDatabasePool;

// These are the action numbers that the entry lists name. FOR EACH and NEXT bracket a loop body,
// and BREAK and CONTINUE act on the innermost open loop.
constexpr int kForEach = 70;
constexpr int kNext = 71;
constexpr int kBreak = 72;
constexpr int kContinue = 73;
constexpr int kIf = 31;
constexpr int kEndIf = 32;
constexpr int kHeapProbe = 2;  // records the heap in use when it runs

// A mark is the character 0x11, one digit from '0' plus the class, and "01". Class 1 gives the
// four characters 0x11, '1', '0', '1', and only classes 0 to 9 yield a single digit.
Text Mark(int markerClass) { return Text(u"\x11") + static_cast<char16_t>(u'0' + markerClass) + u"01"; }
// The token sits between two equal marks. Operators take class 1 by default, and Cond uses class 3
// for comparisons.
Text Op(const char16_t* token, int markerClass = 1) { return Mark(markerClass) + Text(token) + Mark(markerClass); }
// Terms joined by the text operator "+".
Text Join(std::initializer_list<Text> terms) {
    Text out;
    // No operator goes before a term while out is still empty. Join({a, b}) gives a, the marked
    // "+", then b.
    for (const Text& t : terms) out += (out.IsEmpty() ? Text() : Op(u"+")) + t;
    return out;
}
Text Lit(const char16_t* text) { return u"\"" + Text(text) + u"\""; }
// The left operand, the marked comparison, and the right operand, such as VAR(1) <= 3.
Text Cond(const char16_t* left, const char16_t* op, const Text& right) { return Text(left) + Op(op, 3) + right; }
// Pieces are joined by 0x02, and only the first is left without one. Pieces({"", "5"}) therefore
// gives 0x02 followed by "5", which keeps the empty leading piece.
Text Pieces(std::initializer_list<Text> pieces) {
    Text out;
    bool first = true;
    for (const Text& p : pieces) {
        out += (first ? Text() : Text(u"\x02")) + p;
        first = false;
    }
    return out;
}

// Pairs an action number with its parameter text for RunList.
struct Entry {
    int number;
    Text parameters;
};

// A plain global because ProbeHeap is a free routine with no fixture. The fixture's constructor
// clears it.
std::vector<std::size_t> heapSeen;

// The heap in use and the large pieces a big result takes beside it.
std::size_t MemoryInUse() { return mallinfo2().uordblks + LargeMemoryInUse(); }

// Appends one reading per run and returns 0, so the probe never sets an error code.
int ProbeHeap(ActionCallReader&) {
    heapSeen.push_back(MemoryInUse());
    return 0;
}

class LoopActionsTest : public test::ControlsTest {
protected:
    // Opens the database and creates ORDERS with three rows and T3 with the values 1 to 3. It then
    // adds an MFTAB row for ORDERS before building page 1.
    LoopActionsTest() {
        RegisterActionFamilies();
        RegisterTestActions();
        RegisterActionRoutine(kHeapProbe, ProbeHeap);
        heapSeen.clear();
        app.DataConnection = std::make_unique<DatabaseConnection>();
        EXPECT_TRUE(app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false));
        Data("Create Table ORDERS (ORDNUM Integer, NAME Text, DAY Text)");
        Data("Insert Into ORDERS Values (1, 'Ann', '05/02/2019'), (2, 'Bob', '06/02/2019'), (3, 'Cy', '07/02/2019')");
        Data("Create Table T3 (K Integer)");
        Data("Insert Into T3 Values (1), (2), (3)");
        Insert("MFTAB", {{"TABIDO", 1}, {"TABTAB", "ORDERS"}, {"TABIDP", 0}});
        Page(1, "P", 240, 320);
    }
    ~LoopActionsTest() override {
        // Resets the record loop opener and the probe routine so they do not reach the next test.
        SetRecordLoopOpener(nullptr);
        UnregisterActionRoutine(kHeapProbe);
    }

    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        // Any failed statement stops the test with the database's last error.
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    VariableStore& Vars() { return GetProjectVariableStore(app, u""); }

    // Runs the list on the running page and gives the trace it wrote.
    std::vector<std::string> RunList(const std::vector<Entry>& entries,
                                     const std::function<void(CMyFormDlg&)>& before = {}) {
        trace.clear();
        WithPage([&](CMyFormDlg& form) {
            // The before callback runs on the page ahead of the actions, for example to fill table
            // controls.
            if (before) before(form);
            std::vector<ActionCall> calls;
            std::vector<int> numbers;
            int id = 500;
            for (const Entry& e : entries) {
                calls.push_back(ActionCall{++id, e.parameters, nullptr});
                numbers.push_back(e.number);
            }
            ExecuteActions(form, calls, numbers, 0, 0, {}, nullptr, nullptr, nullptr, false);
        });
        return trace;
    }

    // FOR EACH, a trace of VAR(1) "|" VAR(2) per pass, NEXT, and a closing
    // trace of the error code, the record count and VAR(1).
    std::vector<std::string> RunLoop(const Text& forEach) {
        // Each pass traces VAR(1), "|" and VAR(2), giving "a|" when VAR(2) is empty. The closing
        // trace reads "end", the error code, RECORDCOUNT and VAR(1).
        return RunList({{kForEach, forEach},
                        {test::kTraceAction, Join({u"VAR(1)", Lit(u"|"), u"VAR(2)"})},
                        {kNext, {}},
                        {test::kTraceAction, Join({Lit(u"end "), u"ERRORCODE", Lit(u" "), u"RECORDCOUNT",
                                                   Lit(u" "), u"VAR(1)"})}});
    }
};

using Lines = std::vector<std::string>;

TEST_F(LoopActionsTest, TextXmlCounterAndJsonSourcesVisitTheirElements) {
    // Pairs the attribute name k with VAR(2) through 0x05, so each element's k lands in VAR(2).
    const Text attributes = Lit(u"k") + u"\x05" + u"VAR(2)";
    const char xml[] = "<r><item k=\"1\">A</item><other>X</other><p:item k=\"2\">B</p:item><item>C</item></r>";
    const char json[] = "[1, \"x\", true, null, {\"a\":2}, [3]]";
    struct Case {
        const char* name;
        const char* source;  // VAR(10) before the run
        Text forEach;
        Lines expected;
    };
    // Source kinds follow the file's list in order: 5 is text, 6 is XML, 7 is a counter and 8 is
    // JSON. A trailing separator adds an empty last pass, and empty text still gives one empty
    // pass. An empty separator yields the whole text as a single piece. With XML flag 0, p:item is
    // skipped. An element without k clears VAR(2). The counter ends with VAR(1) at 4, the first
    // value for which the condition is false.
    const Case cases[] = {
        {"pieces", "a;b;c", Pieces({u"", u"5", u"VAR(10)", Lit(u";"), u"VAR(1)"}),
         {"a|", "b|", "c|", "end 0 0 c"}},
        {"trailing separator", "a;b;", Pieces({u"", u"5", u"VAR(10)", Lit(u";"), u"VAR(1)"}),
         {"a|", "b|", "|", "end 0 0 "}},
        {"empty text", "", Pieces({u"", u"5", u"VAR(10)", Lit(u";"), u"VAR(1)"}), {"|", "end 0 0 "}},
        {"empty separator ends", "a;b", Pieces({u"", u"5", u"VAR(10)", Lit(u""), u"VAR(1)"}),
         {"a;b|", "end 0 0 a;b"}},
        {"long separator", "a--b", Pieces({u"", u"5", u"VAR(10)", Lit(u"--"), u"VAR(1)"}),
         {"a|", "b|", "end 0 0 b"}},
        {"xml by name", xml, Pieces({u"", u"6", u"VAR(10)", Lit(u"item"), u"0", u"VAR(1)", attributes}),
         {"A|1", "C|", "end 0 0 C"}},
        {"xml without prefixes", xml, Pieces({u"", u"6", u"VAR(10)", Lit(u"item"), u"1", u"VAR(1)", attributes}),
         {"A|1", "B|2", "C|", "end 0 0 C"}},
        {"xml empty text", "", Pieces({u"", u"6", u"VAR(10)", Lit(u"item"), u"0", u"VAR(1)"}), {"end 0 0 "}},
        // A text that is not read as XML has no root: the failure stands after NEXT.
        {"xml not closed", "<r><item>A</item>", Pieces({u"", u"6", u"VAR(10)", Lit(u"item"), u"0", u"VAR(1)"}),
         {"end -1002 0 "}},
        {"xml of no markup", "not xml", Pieces({u"", u"6", u"VAR(10)", Lit(u"item"), u"0", u"VAR(1)"}),
         {"end -1002 0 "}},
        {"xml of blanks", " \r\n", Pieces({u"", u"6", u"VAR(10)", Lit(u"item"), u"0", u"VAR(1)"}), {"end 0 0 "}},
        {"counter", "", Pieces({u"", u"7", u"2", u"VAR(1)", u"1", Cond(u"VAR(1)", u"<=", u"3"), Join({u"VAR(1)", u"1"})}),
         {"1|", "2|", "3|", "end 0 0 4"}},
        {"counter false at start", "",
         Pieces({u"", u"7", u"2", u"VAR(1)", u"5", Cond(u"VAR(1)", u"<=", u"3"), Join({u"VAR(1)", u"1"})}),
         {"end 0 0 5"}},
        {"json", json, Pieces({u"", u"8", u"VAR(10)", u"VAR(1)", u"VAR(2)"}),
         {"1|2", "x|1", "1|5", "|6", "{\"a\": 2}|3", "[3]|4", "end 0 0 [3]"}},
        {"json null", "null", Pieces({u"", u"8", u"VAR(10)", u"VAR(1)", u"VAR(2)"}), {"end 0 0 "}},
        {"json object", "{\"a\":1}", Pieces({u"", u"8", u"VAR(10)", u"VAR(1)", u"VAR(2)"}), {"end -2003 0 "}},
        {"json broken", "[1,", Pieces({u"", u"8", u"VAR(10)", u"VAR(1)", u"VAR(2)"}), {"end -2001 0 "}},
        {"unknown kind", "", Pieces({u"", u"9"}), {"end -1 0 "}},
        {"kind 0", "", Pieces({u"", u"0"}), {"end -1 0 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the variables keeps one case's VAR(1) and VAR(2) out of the next. VAR(10) is
        // stored as text even when it looks like JSON or XML.
        Vars().Clear();
        Vars().Set(10, Text::FromUtf8(c.source), true, VariableStore::kText);
        EXPECT_EQ(RunLoop(c.forEach), c.expected);
    }
}

TEST_F(LoopActionsTest, NestedLoopsBreakAndContinueTheInnermostLoop) {
    // The outer counter runs VAR(1) from 1 to 2, and the inner loop walks a to e into VAR(2).
    // CONTINUE at b skips that trace. BREAK at d leaves only the inner loop, so "outer" is still
    // traced after each inner pass.
    const Text outer = Pieces({u"", u"7", u"2", u"VAR(1)", u"1", Cond(u"VAR(1)", u"<=", u"2"), Join({u"VAR(1)", u"1"})});
    const Text inner = Pieces({u"", u"5", Lit(u"a;b;c;d;e"), Lit(u";"), u"VAR(2)"});
    Lines got = RunList({
        {kForEach, outer},
        {kForEach, inner},
        {kIf, Cond(u"VAR(2)", u"=", Lit(u"b"))},
        {kContinue, {}},
        {kEndIf, {}},
        {kIf, Cond(u"VAR(2)", u"=", Lit(u"d"))},
        {kBreak, {}},
        {kEndIf, {}},
        {test::kTraceAction, Join({u"VAR(1)", u"VAR(2)"})},
        {kNext, {}},
        {test::kTraceAction, Join({Lit(u"outer "), u"VAR(1)"})},
        {kNext, {}},
    });
    EXPECT_EQ(got, (Lines{"1a", "1c", "outer 1", "2a", "2c", "outer 2"}));
}

TEST_F(LoopActionsTest, QueriesOnTablesAndProfilesWalkTheirRows) {
    // The two columns go to VAR(2) and VAR(1) in that order, so NAME lands in VAR(1) and ORDNUM in
    // VAR(2), as in "Ann|1".
    const Text orders = Text(u"TBL(ORDERS)\x05") + u"COL(ORDNUM),COL(NAME)\x05" + u"2,1\x05,\x05,\x05" + u"VAR(2),VAR(1)";
    const Text t3 = Text(u"TBL(T3)\x05") + u"COL(K)\x05" + u"2\x05\x05\x05" + u"VAR(3)";
    struct Case {
        const char* name;
        Text forEach;
        Lines expected;
    };
    // With two tables and no condition, the three orders meet the three rows of T3, giving 9
    // passes and a record count of 9. The profile query has three targets for two columns.
    const Case cases[] = {
        {"table set", Pieces({u"", u"3", orders, u""}), {"Ann|1", "Bob|2", "Cy|3", "end 0 3 Cy"}},
        {"table set with a condition",
         Pieces({u"2.4", u"3", orders, u"\"ORDERS\".\"ORDNUM\" > 1"}), {"Bob|2", "Cy|3", "end 0 2 Cy"}},
        // T3 named twice is added to the FROM part once: 2 orders x 1 row.
        {"table set adding a table once",
         Pieces({u"2.4", u"3", orders, u"FIELD(T3,K) = 2 And FIELD(T3,K) = ORDNUM"}), {"Bob|2", "end 0 1 Bob"}},
        {"two tables", Pieces({u"", u"3", orders + u"\x04" + t3, u""}),
         {"Ann|1", "Ann|1", "Ann|1", "Bob|2", "Bob|2", "Bob|2", "Cy|3", "Cy|3", "Cy|3", "end 0 9 Cy"}},
        {"table set that expands to nothing", Pieces({u"2.4", u"3", orders, u" "}),
         {"Ann|1", "Bob|2", "Cy|3", "end 0 3 Cy"}},
        {"table name with a double quote stays a name", Pieces({u"", u"3", Text(u"TBL(ORD\"ERS)\x05") + u"COL(NAME)\x05\x05\x05\x05VAR(1)"}),
         {"end -103 0 "}},
        {"profile sql", Pieces({u"", u"4", u"DBPRF(0)", Lit(u"Select NAME, ORDNUM From ORDERS Order By ORDNUM Desc"),
                                Text(u"VAR(1)\x04VAR(2)\x05ignored\x04VAR(3)")}),
         {"Cy|3", "Bob|2", "Ann|1", "end 0 3 Ann"}},
        {"profile sql without rows", Pieces({u"", u"4", u"", Lit(u"Select NAME From ORDERS Where ORDNUM > 5"), u"VAR(1)"}),
         {"end 0 0 "}},
        {"profile sql that fails", Pieces({u"", u"4", u"DBPRF(0)", Lit(u"Select Nothing From Nowhere"), u"VAR(1)"}),
         {"end -103 0 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vars().Clear();
        // The shared record count is reset so RECORDCOUNT reflects only the current case.
        app.SharedRecordCount = 0;
        EXPECT_EQ(RunLoop(c.forEach), c.expected);
    }
}

TEST_F(LoopActionsTest, ANextClearsTheErrorOfThePassAndAFailedOpenKeepsItsOwn) {
    // Action 59 fails on each pass, so each body trace shows -103. NEXT clears the error of the
    // pass, so the trace after the loop reads 0. A FOR EACH whose query fails runs no body. It
    // keeps -103 and its own id, 506, through NEXT.
    Lines got = RunList({
        {kForEach, Pieces({u"", u"5", Lit(u"a;b"), Lit(u";"), u"VAR(1)"})},
        {59, Pieces({u"DBPRF(0)", Lit(u"Select Nothing From Nowhere"), u"VAR(2)"})},
        {test::kTraceAction, Join({u"VAR(1)", Lit(u" "), u"ERRORCODE"})},
        {kNext, {}},
        {test::kTraceAction, Join({Lit(u"after "), u"ERRORCODE"})},
        {kForEach, Pieces({u"", u"4", u"DBPRF(0)", Lit(u"Select Nothing From Nowhere"), u"VAR(1)"})},
        {test::kTraceAction, Lit(u"body")},
        {kNext, {}},
        {test::kTraceAction, Join({Lit(u"failed "), u"ERRORCODE", Lit(u" "), u"ERRORACTIONID"})},
    });
    EXPECT_EQ(got, (Lines{"a -103", "b -103", "after 0", "failed -103 506"}));
}

TEST_F(LoopActionsTest, ATableControlIsWalkedWithoutItsTotalsRows) {
    Data("Create Table ITEMS (N Integer, NAME Text)");
    Data("Insert Into ITEMS Values (1, 'one'), (2, 'two'), (3, 'three')");
    // Both controls run the same query and have a single column N. They sit 60 pixels apart, and
    // only control 6 sets PTDCAL.
    for (int id : {5, 6}) {
        Control(1, id, kControlTable, 0, 60 * (id - 5), 240, 55,
                {{"PGDTOS", 3}, {"PGDSQA", "\"Select N, NAME From ITEMS Order By N\""}, {"PGDSHD", 1}});
        Insert("MFPTD", {{"PTDIDC", id}, {"PTDPAR", 0}, {"PTDORD", 1}, {"PTDTXT", "N"}, {"PTDWDT", 60},
                         {"PTDIPT", 2}, {"PTDIND", 1}, {"PTDVSB", 1}, {"PTDCAL", id == 6 ? 2 : 0}});
    }
    struct Case {
        const char16_t* control;
        Lines expected;
    };
    const Case cases[] = {
        {u"CTRL(5)", {"1", "2", "3"}},
        {u"CTRL(6)", {"1", "2", "3"}},  // the empty row and the totals row are left out
        {u"CTRL(99)", {}},              // no such table: no pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.control).ToUtf8());
        EXPECT_EQ(RunList({{kForEach, Pieces({u"", u"1", c.control, u"VAR(1)"})},
                           {test::kTraceAction, u"VAR(1)"},
                           {kNext, {}}},
                          [](CMyFormDlg& form) {
                              // Rows are filled before the actions run, because the loop reads the
                              // rows the control already holds.
                              for (int id : {5, 6}) {
                                  dynamic_cast<CMyListCtrl&>(*form.FindControl(id)).FillRows(0);
                              }
                          }),
                  c.expected);
    }
}

TEST_F(LoopActionsTest, AProcedureLoopWalksTheRemoteRowsByTheirTypes) {
    auto pool = std::make_unique<FakeRemoteDatabasePool>();
    FakeRemoteDatabasePool& fake = *pool;
    app.RemoteDatabasePool = std::move(pool);
    // The server row, the profile numbered 4 and procedure 9 named ORDERS_OF under that profile
    // are what SPRC(9) resolves through.
    Insert("MFSYN", {{"SYNNUM", 1}, {"SYNSRV", "127.0.0.1"}, {"SYNPRT", "7001"}});
    Insert("MFODB", {{"ODBIDP", 4}, {"ODBNUM", "1"}, {"ODBUAQ", "1"}, {"ODBPRF", "dbo"}, {"ODBTYP", "1"}});
    Exec("Create Table MFSPH (SPHIDS Integer, SPHIDP Integer, SPHNOM Text)");
    Insert("MFSPH", {{"SPHIDS", 9}, {"SPHIDP", 4}, {"SPHNOM", "ORDERS_OF"}});
    // The expected call shows the quote in O'Hara doubled, 3 + 4 evaluated to 7 and the date input
    // passed on as 20190205.
    const Text call = u"{CALL dbo.\"ORDERS_OF\" ('O''Hara', 7, 20190205)}";
    fake.replies[call] = {0, {}, 2, {Text(u"1\x05") + u"05/02/2019", Text(u"2\x05") + u"06/02/2019"}};
    const Text inputs = Text(u"1\x05\x05") + Lit(u"O'Hara") + u"\x04" + u"2\x05\x05" + u"3" + Op(u"+") + u"4" +
                        u"\x04" + u"3\x05" + u"DD/MM/YYYY\x05" + u"20190205";
    // Column 2 goes to VAR(2), and column 3 is read as DD/MM/YYYY into VAR(1). The reply's
    // 05/02/2019 is therefore stored as 20190205.
    const Text outputs = Text(u"2\x05\x05VAR(2)\x04") + u"3\x05" + u"DD/MM/YYYY\x05VAR(1)";
    Lines got = RunLoop(Pieces({u"", u"2", u"SPRC(9)", u"", inputs, outputs, u"", u"", u"", u""}));
    // A single executed call shows the procedure ran once for the whole loop, not once per pass.
    ASSERT_EQ(fake.executed.size(), 1u);
    EXPECT_EQ(fake.executed[0].second, call);
    EXPECT_EQ(got, (Lines{"20190205|1", "20190206|2", "end 0 0 20190206"}));
    EXPECT_EQ(Vars().Flag(1), VariableStore::kNumeric);  // a date stores as a number in the loop

    // A failing reply ends with -203 and no pass. VAR(1) still holds 20190206 from the first run
    // because the variables were not cleared.
    fake.replies[call].code = 5;
    fake.replies[call].error = u"no such procedure";
    EXPECT_EQ(RunLoop(Pieces({u"", u"2", u"SPRC(9)", u"", inputs, outputs})), (Lines{"end -203 0 20190206"}));
}

TEST_F(LoopActionsTest, AHundredThousandRowsRunInMemoryThatDoesNotGrowPerPass) {
    // A sanitizer's allocator gives malloc's figures as zero: nothing to compare.
    if (mallinfo2().uordblks == 0) GTEST_SKIP() << "the allocator reports no heap figures";
    // The recursive query yields X from 1 to 100000 with the text 'row ' followed by X, which
    // gives the final "100000 row 100000".
    const Text rows = Lit(u"With Recursive C(X) As (Select 1 Union All Select X + 1 From C Where X < 100000) "
                          u"Select X, 'row ' || X From C");
    Lines got = RunList({
        {kForEach, Pieces({u"", u"4", u"DBPRF(0)", rows, Text(u"VAR(1)\x04VAR(2)")})},
        {kIf, Cond(u"VAR(1)", u"=", u"1")},
        {kHeapProbe, {}},
        {kEndIf, {}},
        {kIf, Cond(u"VAR(1)", u"=", u"100000")},
        {kHeapProbe, {}},
        {kEndIf, {}},
        {kNext, {}},
        {kHeapProbe, {}},
        {test::kTraceAction, Join({u"RECORDCOUNT", Lit(u" "), u"VAR(2)"})},
    });
    EXPECT_EQ(got, (Lines{"100000 row 100000"}));
    // Three readings are taken: at the first pass, at the last pass and after NEXT.
    ASSERT_EQ(heapSeen.size(), 3u);
    // The rows are held once; the passes add nothing that stays, and the
    // NEXT that ends the loop releases them.
    EXPECT_LT(heapSeen[1], heapSeen[0] + 256 * 1024);
    EXPECT_LT(heapSeen[2] + 1024 * 1024, heapSeen[0]);

    // A loop left without its NEXT releases its rows when the list ends.
    heapSeen.clear();
    const std::size_t before = MemoryInUse();
    // With no NEXT, the probe runs once, inside the open loop.
    RunList({{kForEach, Pieces({u"", u"4", u"DBPRF(0)", rows, u"VAR(1)"})}, {kHeapProbe, {}}});
    ASSERT_EQ(heapSeen.size(), 1u);
    // While the loop is open, the rows hold more than 1 MiB. Once RunList returns, usage is back
    // within 1 MiB of where it began.
    EXPECT_GT(heapSeen[0], before + 1024 * 1024);
    EXPECT_LT(MemoryInUse(), before + 1024 * 1024);
}

}  // namespace
}  // namespace wc
