// The Table control: the shown text of cells, the paging of a fill's
// statement, the row store shared with the fill thread, and a table on a page
// filled in the background while the user-interface thread reads it, with its
// columns, header, selection, type-ahead and SUM(.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "controls/table_control.h"
#include "controls/table_row_store.h"
#include "support/fake_remote_database_pool.h"
#include "support/sql_gate.h"
#include "table_fixture.h"
#include "interpreter/functions/builtin_functions.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

using test::Gate;
using test::StepDriver;
using test::TableControlTest;

// Each case runs one stored value through FormatCellText with a column built by the helpers below,
// and streams the case's name so a failing check says which rule broke.
TEST(TableCellFormatTest, ShownTextFollowsTheColumnRules) {
    struct Case {
        const char* name;
        TableColumn column;
        const char16_t* stored;
        TableRowKind kind;
        const char16_t* shown;
    };
    // Builds a column of inputType 2, the numeric kind these cases use. In the cases, decimals -1
    // keeps the stored digits as they are, signMode 2 puts a plus before positives but not before
    // zero, and signMode 3 drops the minus.
    auto number = [](int decimals, const char16_t* thousands, const char16_t* point, int sign, bool removeZeros) {
        TableColumn c;
        c.inputType = 2;
        c.decimals = decimals;
        c.thousandsSeparator = thousands;
        c.decimalSeparator = point;
        c.signMode = sign;
        c.removeZeros = removeZeros;
        return c;
    };
    // A plain text column: maximum -1 means no cut, so "abc" with suffix " kg" shows as "abc kg",
    // while maximum 3 cuts "abcdef" to "abc".
    auto text = [](int maximum, const char16_t* suffix) {
        TableColumn c;
        c.maximumLength = maximum;
        c.suffix = suffix;
        return c;
    };
    // In these cases type 3 is a date and type 4 a time. The stored text is read through the value
    // mask and written through the display mask, so "20240131" becomes "31/01/2024". With an empty
    // value mask it is shown unchanged.
    auto date = [](int type, const char16_t* value, const char16_t* display) {
        TableColumn c;
        c.inputType = type;
        c.valueMask = value;
        c.displayMask = display;
        return c;
    };
    // Two totals columns. On a Totals row, calculation 7 keeps the stored caption "Total", while
    // calculation 2 formats the stored "2.5" with two decimals to "2.50".
    TableColumn totalsCaption = number(2, u"", u".", 0, false);
    totalsCaption.calculation = 7;
    TableColumn totalsSum = number(2, u"", u".", 0, false);
    totalsSum.calculation = 2;
    // Worked case: "-1234567.891" is cut to two decimals, ",89". Its integer part is grouped in
    // threes from the right with a space, giving "-1 234 567,89". "999" has only three digits, so
    // it gets no separator.
    const Case cases[] = {
        {"text cut to its maximum", text(3, u""), u"abcdef", TableRowKind::Data, u"abc"},
        {"text without maximum, suffix", text(-1, u" kg"), u"abc", TableRowKind::Data, u"abc kg"},
        {"two decimals padded", number(2, u"", u".", 0, false), u"3.5", TableRowKind::Data, u"3.50"},
        {"decimal comma", number(2, u"", u",", 0, false), u"3.5", TableRowKind::Data, u"3,50"},
        {"zeros removed", number(3, u"", u".", 0, true), u"3.500", TableRowKind::Data, u"3.5"},
        {"thousands grouped", number(2, u" ", u",", 0, false), u"-1234567.891", TableRowKind::Data,
         u"-1 234 567,89"},
        {"short number not grouped", number(0, u".", u",", 0, false), u"999", TableRowKind::Data, u"999"},
        {"plus before positives", number(-1, u"", u".", 2, false), u"12", TableRowKind::Data, u"+12"},
        {"no plus for zero", number(-1, u"", u".", 2, false), u"0", TableRowKind::Data, u"0"},
        {"minus hidden", number(-1, u"", u".", 3, false), u"-12.5", TableRowKind::Data, u"12.5"},
        {"decimals unset keep the text", number(-1, u"", u".", 0, false), u"7.25", TableRowKind::Data, u"7.25"},
        {"date through both masks", date(3, u"YYYYMMDD", u"DD/MM/YYYY"), u"20240131", TableRowKind::Data,
         u"31/01/2024"},
        {"date without value mask", date(3, u"", u"DD/MM/YYYY"), u"20240131", TableRowKind::Data, u"20240131"},
        {"time", date(4, u"HHMMSS", u"HH:MM"), u"134500", TableRowKind::Data, u"13:45"},
        {"separator row as stored", number(2, u"", u".", 0, false), u"", TableRowKind::Separator, u""},
        {"totals caption as stored", totalsCaption, u"Total", TableRowKind::Totals, u"Total"},
        {"totals sum formatted", totalsSum, u"2.5", TableRowKind::Totals, u"2.50"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCellText(c.column, Text(c.stored), c.kind), c.shown) << c.name;
}

// Feeds 3, 1, 4 and 2 to AddToAggregate, then reads the total. Sum gives 10, average 10 / 4 = 2.5,
// count 4, minimum 1 and maximum 4; calculation 1 shows no total.
TEST(TableCellFormatTest, TotalsAverageCountMinimumMaximum) {
    struct Case {
        int calculation;
        const char16_t* total;
    };
    const Case cases[] = {{2, u"10"}, {3, u"2.5"}, {4, u"4"}, {5, u"1"}, {6, u"4"}, {1, u""}};
    for (const Case& c : cases) {
        TableColumn column;
        column.calculation = c.calculation;
        // first is true only for the first of the four values, telling AddToAggregate that no
        // earlier value of the column was added.
        bool first = true;
        for (const char16_t* value : {u"3", u"1", u"4", u"2"}) {
            AddToAggregate(column, Text(value), first);
            first = false;
        }
        // The 4 passed here matches the four values added above.
        EXPECT_EQ(TotalsCellText(column, 4), c.total) << "calculation " << c.calculation;
    }
}

TEST(TablePagingTest, PageClauseOnlyWhereTheStatementTakesIt) {
    struct Case {
        const char* name;
        const char16_t* sql;
        const char16_t* paged;
        bool isPaged;
    };
    const Case cases[] = {
        {"plain", u"Select A From T", u"Select A From T LIMIT 200 OFFSET 400", true},
        {"pragma read whole", u"PRAGMA table_info(T)", u"PRAGMA table_info(T)", false},
        {"own limit wrapped", u"Select A From T Limit 5",
         u"SELECT * FROM (Select A From T Limit 5) LIMIT 200 OFFSET 400", true},
        {"own offset wrapped", u"Select A From T LIMIT 5 offset 2",
         u"SELECT * FROM (Select A From T LIMIT 5 offset 2) LIMIT 200 OFFSET 400", true},
        {"trailing semicolon wrapped", u"Select A From T ;  ",
         u"SELECT * FROM (Select A From T) LIMIT 200 OFFSET 400", true},
        {"limit inside a literal is no clause", u"Select A From T Where B = 'limit'",
         u"Select A From T Where B = 'limit' LIMIT 200 OFFSET 400", true},
        {"a word containing limit is no clause", u"Select LIMITS From T", u"Select LIMITS From T LIMIT 200 OFFSET 400",
         true},
    };
    for (const Case& c : cases) {
        bool paged = false;
        EXPECT_EQ(PagedStatement(Text(c.sql), 200, 400, paged), c.paged) << c.name;
        EXPECT_EQ(paged, c.isPaged) << c.name;
    }
}

// A writer thread fills while the reader reads cells and waits for rows: the
// reader never sees a row that is not whole, and its waits end.
TEST(TableRowStoreTest, ReaderAndFillThreadShareTheRows) {
    // Reset(2) gives every row two columns; reads past them return empty text, as Cell(0, 2) shows
    // below.
    TableRowStore store;
    store.Reset(2);
    // BeginFill runs before the writer thread starts, so the store is already filling when the
    // reader first waits.
    store.BeginFill();
    std::thread fill([&] {
        // The writer checks CancelRequested before each row so a cancelled fill stops early.
        // EndFill after the loop ends the fill either way, which is what WaitFillDone below waits
        // for.
        for (int row = 0; row < 450 && !store.CancelRequested(); ++row) {
            store.AppendRow({IntToText(row), IntToText(row * 2)});
        }
        store.EndFill();
    });
    // Reads rows 0, 37, 74 and so on up to 444, thirteen in all, each while the writer may still
    // be appending.
    for (int row = 0; row < 450; row += 37) {
        store.WaitForRows(row);
        // The assert follows the wait: a row is only read once LoadedRows has passed it.
        ASSERT_GT(store.LoadedRows(), row);
        EXPECT_EQ(store.Cell(row, 0), IntToText(row));
        EXPECT_EQ(store.Cell(row, 1), IntToText(row * 2));
    }
    // The store's fill has ended before the thread object is joined.
    store.WaitFillDone();
    fill.join();
    EXPECT_EQ(store.LoadedRows(), 450);
    // Out-of-range reads give empty text: row 450 is one past the 450 rows, and column 2 is one
    // past the two columns. SetCell on a row that does not exist returns false.
    EXPECT_EQ(store.Cell(450, 0), u"");
    EXPECT_EQ(store.Cell(0, 2), u"");
    EXPECT_FALSE(store.SetCell(450, 0, Text(u"x")));
    // InsertRow(-1) appends an empty row at 450. InsertRow(0) puts an empty row first, pushing the
    // row with "0" to index 1. After row 0 is deleted again there are 451 rows, 0 to 450, so
    // DeleteRow(451) fails.
    EXPECT_EQ(store.InsertRow(-1), 450);
    EXPECT_EQ(store.InsertRow(0), 0);
    EXPECT_EQ(store.Cell(1, 0), u"0");
    EXPECT_TRUE(store.DeleteRow(0));
    EXPECT_FALSE(store.DeleteRow(451));
    // A changed cell keeps its neighbours; rows are cut or completed to the
    // columns.
    EXPECT_TRUE(store.SetCell(5, 0, Text(u"a longer text")));
    // Clearing row 6's second cell keeps its first cell "6", and row 5 keeps "10" (5 × 2) beside
    // its longer text.
    EXPECT_TRUE(store.SetCell(6, 1, Text()));
    EXPECT_EQ(store.Cell(5, 0), u"a longer text");
    EXPECT_EQ(store.Cell(5, 1), u"10");
    EXPECT_EQ(store.Cell(6, 0), u"6");
    EXPECT_EQ(store.Cell(6, 1), u"");
    // The three-cell row lands at 451 and is cut to two columns. The one-cell row lands at 452
    // with an empty second cell, which SetCell can then fill.
    store.AppendRow({Text(u"a"), Text(u"b"), Text(u"c")});
    store.AppendRow({Text(u"d")});
    EXPECT_EQ(store.Cell(451, 1), u"b");
    EXPECT_EQ(store.Cell(451, 2), u"");
    EXPECT_EQ(store.Cell(452, 0), u"d");
    EXPECT_TRUE(store.SetCell(452, 1, Text(u"e")));
    EXPECT_EQ(store.Cell(452, 1), u"e");
}

// A fourth column row with PTDVSB 0 is added after the orders columns. It keeps its stored width,
// 50, but the list view shows it 0 wide until SetColumnVisible.
TEST_F(TableControlTest, ColumnsComeFromTheirRowsInOrderWithWidthsAndCaptions) {
    OrdersTable();
    TableColumnRow(1, 4, "Hidden", 50, 1, 1, {{"PTDVSB", 0}});
    WithPage([&](CMyFormDlg& form) {
        CMyListCtrl& table = Table();
        ASSERT_EQ(table.ColumnCount(), 4);
        const char16_t* captions[] = {u"Name", u"Amount", u"Day", u"Hidden"};
        const int widths[] = {80, 60, 70, 50};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(table.Column(i).caption, captions[i]);
            // Each width is the stored width passed through the page's Scale(…, 1).
            EXPECT_EQ(table.Column(i).screenWidth, form.Scale(widths[i], 1)) << i;
        }
        // The control's own column list and the underlying ListView agree on the count.
        EXPECT_EQ(table.ColumnCount(), table.ListView::ColumnCount());
        EXPECT_EQ(table.ListView::GetColumnWidth(0), form.Scale(80, 1));
        EXPECT_EQ(table.ListView::GetColumnWidth(3), 0) << "a hidden column is 0 wide";
        EXPECT_EQ(table.Column(1).inputType, 2);
        EXPECT_EQ(table.Column(1).decimals, 2);
        EXPECT_EQ(table.ColumnOrder(), (std::vector<int>{0, 1, 2, 3}));
        table.SetColumnVisible(3, true);
        EXPECT_EQ(table.ListView::GetColumnWidth(3), form.Scale(50, 1)) << "shown again at its stored width";
        EXPECT_EQ(Control(1).GetItemCount(), 0) << "no rows before a fill";
    });
}

TEST_F(TableControlTest, FillThreadLoadsPagesWhileTheUserInterfaceReads) {
    OrdersTable();
    WithPage([&](CMyFormDlg&) {
        CMyListCtrl& table = Table();
        // FillRows returns empty text on success while the fill goes on in the background, so the
        // reads below may come before their rows are loaded.
        EXPECT_EQ(table.FillRows(1), u"");
        // Read while the fill runs: each read waits until its row is loaded.
        EXPECT_EQ(table.GetCellText(0, 0), u"Item1");
        EXPECT_EQ(table.ShownCellText(0, 1), u"1.50");
        EXPECT_EQ(table.GetCellText(300, 0), u"Item301");
        EXPECT_EQ(table.GetCellText(300, 2), u"20240122") << "bound and read in the value mask's form";
        EXPECT_EQ(table.ShownCellText(300, 2), u"22/01/2024");
        // The 450 rows came in pages of 200, 200 and 50.
        EXPECT_EQ(table.FillPages(), (std::vector<int>{200, 200, 50}));
        ASSERT_EQ(table.GetRowCount(), 452) << "450 rows, the separator and the totals";
        // The separator sits right after the data at 450 and the totals at 451; the separator's
        // cells show empty.
        EXPECT_EQ(table.SeparatorRow(), 450);
        EXPECT_EQ(table.TotalsRow(), 451);
        EXPECT_EQ(table.ShownCellText(450, 1), u"");
        // 1.5 + 2.5 + ... + 450.5
        EXPECT_EQ(table.ShownCellText(451, 1), u"101700.00");
        // The totals row's first column is empty. The sum above is n + 0.5 for n = 1 to 450:
        // 450·451/2 + 450 × 0.5 = 101475 + 225 = 101700.
        EXPECT_EQ(table.ShownCellText(451, 0), u"");
        // Item counts are posted to the list view, so the queue must be pumped before its own
        // GetItemCount reaches 452.
        ui::PumpUntilIdle();
        EXPECT_EQ(table.ListView::GetItemCount(), 452) << "the posted item counts reached the list view";
    });
}

TEST_F(TableControlTest, NewFillCancelsTheRunningOneAndTheTableGoesWithItsThread) {
    OrdersTable();
    WithPage([&](CMyFormDlg&) {
        CMyListCtrl& table = Table();
        EXPECT_EQ(table.FillRows(1), u"");
        // This fill starts while the one before may still run; that one is cancelled and its rows
        // replaced.
        EXPECT_EQ(table.FillRows(1), u"");
        EXPECT_EQ(table.GetRowCount(), 452) << "the rows restart from 0";
        EXPECT_EQ(table.GetCellText(0, 0), u"Item1");
        // The page closes while a fill runs: the table stops and joins it.
        EXPECT_EQ(table.FillRows(1), u"");
    });
}

// The local statement runs once and is stepped batch by batch: a statement
// with its own LIMIT, OFFSET or closing ";" reads as it says.
TEST_F(TableControlTest, StatementsWithTheirOwnLimitOrEndFillInBatches) {
    struct Case {
        const char* name;
        const char* sql;
        std::vector<int> batches;
        const char16_t* first;
        const char16_t* last;
    };
    // Limit 250 gives batches of 200 and 50. Limit 300 Offset 100 gives Item101 to Item400 as 200
    // + 100. A statement with no rows gives no batch.
    const Case cases[] = {
        {"own limit and end", "Select NAME, AMOUNT From ORDERS Order By N Limit 250 ;", {200, 50}, u"Item1",
         u"Item250"},
        {"own offset", "Select NAME, AMOUNT From ORDERS Order By N Limit 300 Offset 100", {200, 100}, u"Item101",
         u"Item400"},
        {"two whole batches", "Select NAME, AMOUNT From ORDERS Where N <= 400 Order By N", {200, 200}, u"Item1",
         u"Item400"},
        {"nothing", "Select NAME, AMOUNT From ORDERS Where N < 0", {}, u"", u""},
    };
    // Each case gets table id 1, 2, 3 or 4 in list order; the loop below walks the cases in the
    // same order, so Table(++id) finds that case's table.
    int id = 0;
    for (const Case& c : cases) {
        StatementTable(++id, c.sql);
    }
    WithPage([&](CMyFormDlg&) {
        int id = 0;
        for (const Case& c : cases) {
            CMyListCtrl& table = Table(++id);
            ASSERT_EQ(table.FillRows(1), u"") << c.name;
            EXPECT_EQ(table.FillPages(), c.batches) << c.name;
            int rows = 0;
            for (int batch : c.batches) rows += batch;
            // Even with no rows, the separator and totals make the count 2. For "nothing", rows -
            // 1 is -1, and that read gives empty text.
            EXPECT_EQ(table.GetRowCount(), rows + 2) << c.name << ": the rows, the separator and the totals";
            EXPECT_EQ(table.GetCellText(0, 0), c.first) << c.name;
            EXPECT_EQ(table.GetCellText(rows - 1, 0), c.last) << c.name;
        }
    });
}

// A statement that fails on a later row: a failure in the first batch is the
// fill's failure and leaves no rows; a later one keeps the batches before it,
// says so, and shows no totals.
TEST_F(TableControlTest, AStatementThatFailsHalfWayKeepsTheBatchesBeforeIt) {
    struct Case {
        const char* name;
        int failingRow;
        const char16_t* error;
        int rows;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"in the first batch", 100, u"Error executing query!\r\nError executing an SQL query!\r\nmalformed JSON", 0,
         {}},
        {"in the second batch", 300, u"Error adding records to table control!", 200, {"Error filling a ListView!"}},
    };
    int id = 0;
    // json('{') fails as malformed JSON on the row whose N equals failingRow. Row 100 lies in the
    // first batch of 200; row 300 lies in the second, rows 201 to 400.
    for (const Case& c : cases) {
        StatementTable(++id, "Select NAME, json(Case When N = " + std::to_string(c.failingRow) +
                                 " Then '{' Else AMOUNT End) From ORDERS");
    }
    WithPage([&](CMyFormDlg&) {
        int id = 0;
        for (const Case& c : cases) {
            CMyListCtrl& table = Table(++id);
            // messages is cleared for each case, because each case expects its exact list.
            messages.clear();
            // Errors are matched by their start only, since the library's text follows "malformed
            // JSON".
            EXPECT_TRUE(table.FillRows(0).StartsWith(c.error)) << c.name;
            EXPECT_EQ(messages, c.messages) << c.name;
            // The second case keeps 200 rows, the last being Item200. TotalsRow -1 means no totals
            // row in either case.
            EXPECT_EQ(table.GetRowCount(), c.rows) << c.name;
            EXPECT_EQ(table.TotalsRow(), -1) << c.name;
            if (c.rows > 0) {
                EXPECT_EQ(table.GetCellText(c.rows - 1, 0), u"Item" + IntToText(c.rows)) << c.name;
            }
        }
    });
}

// While its statement has rows left, a fill holds the data file's read lock
// (no other connection can write); it gives it back however the fill ends.
TEST_F(TableControlTest, TheFillGivesTheReadLockBackWhenItEndsOrStops) {
    // The statement calls gate(N) on each row, which lets the test hold the fill at a chosen row.
    OrdersTable({{"PGDSQA", "\"Select NAME, AMOUNT, DAY From ORDERS Where gate(N)\""}});
    Gate gate(*app.DataConnection);
    DatabaseConnection other;
    ASSERT_TRUE(other.Open(Text(u"\\data.wdb"), Text(), 0, false));
    // Returns whether the second connection can update a row of ORDERS; the checks below expect
    // false only while the fill's statement stands open.
    auto otherCanWrite = [&] {
        Query query(&other);
        return query.Execute(Text(u"Update ORDERS Set N = N Where N = 1"));
    };
    WithPage([&](CMyFormDlg&) {
        CMyListCtrl& table = Table();
        EXPECT_TRUE(otherCanWrite()) << "after the fill of the page's build";
        ASSERT_EQ(table.FillRows(1), u"");
        EXPECT_EQ(table.GetRowCount(), 452);
        EXPECT_TRUE(otherCanWrite()) << "after a fill that ran to its end";

        // Arm(300) holds the statement at N = 300, inside the second batch, when the store holds
        // the 200 rows of the first.
        gate.Arm(300);
        ASSERT_EQ(table.FillRows(1), u"");
        ASSERT_TRUE(gate.WaitReached());
        EXPECT_FALSE(otherCanWrite()) << "the statement stands open half-way";
        // The stop is requested before the gate opens, so the fill finds it once the statement
        // resumes. StopFill then waits, and the rows stay at the first batch with no totals.
        table.RequestFillStop();
        gate.Open();
        table.StopFill();
        EXPECT_EQ(table.RowCount(), 200) << "the first batch";
        EXPECT_EQ(table.TotalsRow(), -1);
        EXPECT_TRUE(otherCanWrite()) << "after a fill stopped half-way";
    });
}

TEST_F(TableControlTest, FailedStatementReportsAndLeavesNoRows) {
    // NOWHERE is no table, so the statement fails when it runs.
    OrdersTable({{"PGDSQA", "\"Select NAME From NOWHERE\""}});
    WithPage([&](CMyFormDlg&) {
        Text error = Table().FillRows(1);
        EXPECT_TRUE(error.StartsWith(u"Error executing query!\r\n")) << error.ToUtf8();
        EXPECT_EQ(Table().GetRowCount(), 0);
    });
}

TEST_F(TableControlTest, SumReadsTheTablesRows) {
    OrdersTable({{"PGDSQA", "\"Select NAME, AMOUNT, DAY From ORDERS Where N <= 4 Order By N\""}});
    // Sets PTDCAL to '0' on every column row before the page opens.
    Exec("Update MFPTD Set PTDCAL = '0'");
    WithPage([&](CMyFormDlg& form) {
        EXPECT_EQ(Table().FillRows(0), u"");
        std::vector<const TableControlRows*> tables = form.TableControls(1);
        ASSERT_EQ(tables.size(), 1u);
        // The four amounts give 1.5 + 2.5 + 3.5 + 4.5 = 12.
        EXPECT_EQ(builtins::SumTableColumn(tables.data(), 1, 2), u"12");
        EXPECT_TRUE(form.TableControls(2).empty());
    });
}

TEST_F(TableControlTest, TapsSelectRowsStoreVariablesAndHeaderTapsSetTheClickedColumn) {
    OrdersTable();
    StepDriver steps;
    steps.Then([&] { EXPECT_EQ(Table().FillRows(0), u""); });
    steps.Then([&] {
        ui::PumpUntilIdle();
        ui::Rect r = Table().GetWindowRect();
        ui::Rect row;
        row.left = 1;
        // Asks the list view for row 2's rectangle. The tap lands 10 pixels into the client area,
        // one pixel below that row's middle, on Item3.
        Table().SendMessage(ui::LVM_GETITEMRECT, 2, reinterpret_cast<ui::LParam>(&row));
        ui::Point origin = r.TopLeft();
        ui::InjectTap({origin.x + 10 + Table().GetClientRect().left, origin.y + (row.top + row.bottom) / 2 + 1});
    });
    steps.Then([&] {
        // Selecting row 2 stored its values in the bound variables: project variable 5 gets Item3
        // and local variable 4 gets the day 20240104.
        EXPECT_EQ(Table().GetSelectionMark(), 2);
        EXPECT_EQ(app.ProjectVariables.Get(5), u"Item3");
        EXPECT_EQ(Current().LocalVariables().Get(4), u"20240104");
        EXPECT_EQ(trace, (std::vector<std::string>{"selchange"}));
        trace.clear();
        // The header's second caption.
        ui::Rect r = Table().GetWindowRect();
        // The first caption is 80 wide after scaling, so 10 pixels past it lands in the second
        // caption, and ClickedColumn reads 2.
        ui::InjectTap({r.left + Current().Scale(80, 1) + 10, r.top + 5});
    });
    steps.Then([&] {
        EXPECT_EQ(app.ClickedColumn, 2);
        EXPECT_EQ(trace, (std::vector<std::string>{"header"}));
        trace.clear();
        // Type-ahead finds the row whose first cell begins with the text.
        Table().SetFocus();
        // Typing "ban" into the focused table selects row 6, whose first cell is Banana.
        ui::InjectText(Text(u"ban"));
    });
    steps.Then([&] {
        EXPECT_EQ(Table().GetSelectionMark(), 6);
        EXPECT_EQ(app.ProjectVariables.Get(5), u"Banana");
        // GetRowCount() is one past the last row.
        Table().SelectRow(Table().GetRowCount());
        EXPECT_EQ(app.ProjectVariables.Get(5), u"") << "a row beyond the rows clears the bound variables";
        EXPECT_EQ(Table().GetSelectionMark(), 6) << "and leaves the selection";
    });
    RunPage(steps);
}

// Rows of a server database come in one piece through the remote-database
// pool: no page clause, identifiers quoted for a profile that asks for it,
// and the totals after the rows.
TEST_F(TableControlTest, RemoteSourcesAreReadWholeThroughThePool) {
    // The pool is handed to app as a unique_ptr; remote keeps a reference so the test can set
    // replies and read what ran.
    auto pool = std::make_unique<test::FakeRemoteDatabasePool>();
    test::FakeRemoteDatabasePool& remote = *pool;
    app.RemoteDatabasePool = std::move(pool);
    // Adds server database 5 with profile dbo, and a table STOCK on it that table 1's columns read
    // from.
    Exec("Insert Into MFODB (ODBIDP, ODBTYP, ODBODB, ODBPRT, ODBNUM, ODBUAQ, ODBNLO, ODBPRF) "
         "Values (5, 2, 'sql.example', '1433', 4, 1, 0, 'dbo')");
    Exec("Insert Into MFTAB (TABIDO, TABTAB, TABIDP) Values (1, 'STOCK', 5)");
    Exec("Insert Into MFSYN (SYNNUM, SYNSRV) Values (4, 'link.example')");
    std::vector<Text> stock;
    // 250 reply rows; row n carries the name Part n and the quantity n.
    for (int n = 1; n <= 250; ++n) stock.push_back(u"Part" + IntToText(n) + u"\x05" + IntToText(n));
    // Table 1 from the columns' tables, table 2 from its own statement.
    Control(1, 1, kControlTable, 0, 0, 240, 100, {{"PGDTOS", 2}, {"PGDSHD", 1}});
    TableColumnRow(1, 1, "Name", 80, 1, 1, {{"PTDIDP", "STOCK"}, {"PTDSCI", "NAME"}});
    TableColumnRow(1, 2, "Qty", 60, 2, 2, {{"PTDIDP", "STOCK"}, {"PTDSCI", "QTY"}, {"PTDCAL", "2"}});
    Control(1, 2, kControlTable, 0, 100, 240, 100, {{"PGDTOS", 3}, {"PGDIDP", "5"},
                                                   {"PGDSQA", "\"Select NAME, QTY From STOCK\""}});
    TableColumnRow(2, 1, "Name", 80, 1, 1);
    TableColumnRow(2, 2, "Qty", 60, 2, 2);
    // The reply is keyed by this exact text, which table 1 is expected to send. It puts dbo before
    // each name and double quotes around the table and column names.
    const Text columnsStatement(u"Select dbo.\"STOCK\".\"NAME\", dbo.\"STOCK\".\"QTY\" From dbo.\"STOCK\"");
    remote.replies[columnsStatement] = {0, Text(), 2, stock};
    remote.replies[Text(u"Select NAME, QTY From STOCK")] = {0, Text(), 2, stock};
    WithPage([&](CMyFormDlg&) {
        for (int id : {1, 2}) {
            SCOPED_TRACE(id);
            remote.executed.clear();
            ASSERT_EQ(Table(id).FillRows(1), u"");
            EXPECT_EQ(Table(id).FillPages(), (std::vector<int>{250})) << "one piece, no pages";
            // Exactly one statement runs per fill and it has no LIMIT, so the rows come whole in
            // one batch of 250.
            ASSERT_EQ(remote.executed.size(), 1u);
            EXPECT_EQ(remote.executed[0].second.Find(u"LIMIT"), -1) << remote.executed[0].second.ToUtf8();
            EXPECT_EQ(Table(id).GetCellText(249, 0), u"Part250");
        }
        // Only table 1 has a column with PTDCAL, so only it gains the separator and totals. That
        // makes 252 rows, with the total 1 + … + 250 = 250·251/2 = 31375.
        EXPECT_EQ(Table(1).GetRowCount(), 252) << "with the separator and the totals";
        EXPECT_EQ(Table(1).ShownCellText(251, 1), u"31375");
        EXPECT_EQ(Table(2).GetRowCount(), 250);
    });
}

}  // namespace
}  // namespace wc
