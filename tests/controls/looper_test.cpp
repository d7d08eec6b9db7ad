// The Looper control: rows read in batches on the fill thread while the page
// is usable, cancelling a fill, messages of an older fill, the row
// operations, which rows own windows, scrolling and its factor, window ids
// after the counter wraps, taps, and the painted mark of the current row.
#include <gtest/gtest.h>

#include <set>

#include "controls/looper_control.h"
#include "controls_fixture.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

using test::StepDriver;

// Control ids of the looper and of the two controls in its row. The template rows refer to the
// children as CTRL(51) and CTRL(52), so these numbers must match them.
constexpr int kLooper = 50;
constexpr int kName = 51;
constexpr int kNumber = 52;

// Builds a 240 by 320 page and an ORDERS table of 450 rows with N from 1 to 450 and NAME "Item"
// followed by N. With the default ordering by N, row index r therefore holds N = r + 1, so row 399
// reads "400".
class LooperTest : public test::ControlsTest {
protected:
    LooperTest() {
        Page(1, "P", 240, 320);
        app.DataConnection = std::make_unique<DatabaseConnection>();
        // The looper reads its rows through this connection, so it is opened before any table is
        // created or any looper fills.
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table ORDERS (N Integer, NAME Text)");
        // One transaction around the 450 inserts; the rows become visible to the looper only after
        // the Commit.
        Data("Begin");
        for (int n = 1; n <= 450; ++n) {
            Data("Insert Into ORDERS Values (" + std::to_string(n) + ", 'Item" + std::to_string(n) + "')");
        }
        Data("Commit");
    }

    // Runs one statement and fails the test with the connection's error text if Execute returns
    // false. A fatal assertion here returns only from Data, so the caller goes on after a failed
    // statement, though the failure is still recorded.
    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }

    // A looper of rows 20 pixels high over the top 200 pixels: a label with
    // the name and an input with the number, the right 40 pixels left free.
    // The SQL text as a text literal of the expression language.
    static std::string Sql(const std::string& sql) { return "\"" + sql + "\""; }

    // Each `extra` entry replaces every default column of the same name, or is appended if none
    // has it. This lets one test change, for example, PGDLOP or PGDCWP while keeping the other
    // defaults.
    void OrdersLooper(const std::string& sqlExpression = Sql("Select NAME, N From ORDERS Order By N"),
                      std::vector<test::Col> extra = {}) {
        // The event list is X1, X6 and X20 joined by \x02, the same separator SetEvents is given
        // in the event list test.
        std::vector<test::Col> cols = {{"PGDTOS", 3},   {"PGDSQA", sqlExpression}, {"PGDCWP", 240},
                                       {"PGDCHP", 20},  {"PGDNCP", 1},                 {"PGDLOP", 1},
                                       {"PGDEVN", "X1\x02X6\x02X20"}, {"PGDBCR", "255255255"}};
        for (const test::Col& e : extra) {
            bool replaced = false;
            for (test::Col& c : cols) {
                if (c.name == e.name) {
                    c = e;
                    replaced = true;
                }
            }
            if (!replaced) cols.push_back(e);
        }
        // The looper covers x 0 to 240 and y 0 to 200; in each row the label spans x 0 to 100 and
        // the input x 100 to 180. Taps at x 10 therefore hit the label and taps at x 220 hit the
        // free part of a row.
        Control(1, kLooper, kControlLooper, 0, 0, 240, 200, cols);
        Control(1, kName, kControlLabel, 0, 0, 100, 20, {{"PGDPID", kLooper}});
        Control(1, kNumber, kControlInput, 100, 0, 80, 20, {{"PGDPID", kLooper}});
        // Binds the label and the input to result columns 1 and 2 of the query, so a row's label
        // shows NAME and its input shows N.
        Insert("MFPTD", {{"PTDIDC", kLooper}, {"PTDPAR", 0}, {"PTDORD", 1}, {"PTDTCT", "CTRL(51)"}, {"PTDTPR", 0},
                         {"PTDIND", 1}});
        Insert("MFPTD", {{"PTDIDC", kLooper}, {"PTDPAR", 0}, {"PTDORD", 2}, {"PTDTCT", "CTRL(52)"}, {"PTDTPR", 0},
                         {"PTDIND", 2}});
    }

    // A reference dynamic_cast throws std::bad_cast, rather than giving null, if the control with
    // this id is not a CMyLooper.
    CMyLooper& Looper() { return dynamic_cast<CMyLooper&>(Control(kLooper)); }

    // Gives marker texts instead of dereferencing null, so a failed expectation prints whether the
    // row or the control was missing.
    Text RowValue(int row, int id) {
        ControlCollection* controls = Looper().GetRowControls(row);
        if (!controls) return Text(u"<no row>");
        ControlInterface* c = controls->FindControl(id);
        return c ? c->GetValue() : Text(u"<no control>");
    }

    // The rows whose controls have windows, among the first `count`.
    std::vector<int> WindowedRows(int count) {
        std::vector<int> rows;
        for (int row = 0; row < count; ++row) {
            if (Looper().RowHasWindows(row)) rows.push_back(row);
        }
        return rows;
    }

    // Both ends are included, so Range(0, 10) holds 11 rows.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> rows;
        for (int row = first; row <= last; ++row) rows.push_back(row);
        return rows;
    }
};

TEST_F(LooperTest, BackgroundFillReadsBatchesWhileTheUserInterfaceReadsRows) {
    OrdersLooper();
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        ASSERT_EQ(looper.Columns().size(), 2u);
        EXPECT_EQ(looper.Columns()[1].resultColumn, 1) << "PTDIND counts from 1 for an SQL text";
        // The tests treat an empty returned text as a fill that started without error.
        EXPECT_EQ(looper.FillRows(1), u"");
        // Each read waits until its row is loaded.
        EXPECT_EQ(RowValue(0, kName), u"Item1");
        EXPECT_EQ(RowValue(399, kNumber), u"400");
        EXPECT_EQ(looper.GetRowCount(), 450);
        // 450 rows in batches of 200 give two full batches and a last one of 50.
        EXPECT_EQ(looper.FillBatches(), (std::vector<int>{200, 200, 50}));
        // Indexes outside 0 to 449 give null rather than a row.
        EXPECT_EQ(looper.GetRowControls(450), nullptr);
        EXPECT_EQ(looper.GetRowControls(-1), nullptr);
        // Lets the messages the fill posted be handled; only after that do row windows exist.
        ui::PumpUntilIdle();
        EXPECT_EQ(WindowedRows(450), Range(0, 10)) << "rows 0 to 10 meet the 200 pixels";
        // 11 rows with two controls each give 22 child windows.
        EXPECT_EQ(looper.Children().size(), 22u);
    });
}

TEST_F(LooperTest, StatementsArePagedOnlyWhereTheyCanBe) {
    struct Case {
        const char* name;
        std::string sql;
        std::vector<int> batches;
    };
    const Case cases[] = {
        {"exactly one batch asks once more", "Select NAME, N From ORDERS Where N <= 200", {200, 0}},
        {"pragma read whole", "pragma table_info(ORDERS)", {2}},
        {"PRAGMA in capitals", "PRAGMA table_info(ORDERS)", {2}},
        {"empty result", "Select NAME, N From ORDERS Where N < 0", {0}},
    };
    // The SQL text is the value of a variable.
    OrdersLooper("VAR(2)");
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            // Setting variable 2 before each fill changes the statement without rebuilding the
            // looper.
            app.ProjectVariables.Set(2, Text::FromUtf8(c.sql), true, 1);
            CMyLooper& looper = Looper();
            EXPECT_EQ(looper.FillRows(0), u"") << c.name;
            EXPECT_EQ(looper.FillBatches(), c.batches) << c.name;
        }
    });
}

TEST_F(LooperTest, RemovingAllRowsCancelsARunningFill) {
    // A million rows: the fill cannot end on its own within the test.
    OrdersLooper(Sql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 1000000) "
                     "SELECT 'Row' || x, x FROM n"));
    // Each X20 event handled after the cancel would append "added" to trace, which the end of the
    // test expects to stay empty.
    Trace(1, kLooper, "X20", 1, "added");
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        EXPECT_EQ(looper.FillRows(1), u"");
        EXPECT_EQ(RowValue(250, kName), u"Row251") << "the fill is past its first batch";
        // -1 removes all rows; the checks that follow show that it also stops the fill and clears
        // the current row.
        looper.RemoveRows(-1);
        EXPECT_FALSE(looper.IsFillRunning());
        EXPECT_EQ(looper.GetItemCount(), 0);
        EXPECT_EQ(looper.GetCurrentRow(), -1);
        // Adding up the batches read shows that the fill stopped long before its million rows.
        int read = 0;
        for (int batch : looper.FillBatches()) read += batch;
        EXPECT_LT(read, 1000000);
        // Cleared so that only what arrives after the cancel is counted.
        trace.clear();
        // What the cancelled fill posted refers to rows that are gone.
        ui::PumpUntilIdle();
        EXPECT_EQ(looper.GetItemCount(), 0);
        EXPECT_TRUE(looper.Children().empty());
        EXPECT_TRUE(trace.empty());
    });
}

TEST_F(LooperTest, MessagesOfAnOlderFillAreIgnored) {
    OrdersLooper(Sql("Select NAME, N From ORDERS Where N <= 30"));
    Trace(1, kLooper, "X20", 1, "added");
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        EXPECT_EQ(looper.FillRows(1), u"");
        // Blocks until the fill thread ends. Its X20 actions are run only when its posted messages
        // are handled here.
        looper.WaitFillDone();
        EXPECT_TRUE(trace.empty()) << "the fill thread runs no actions";
        ui::PumpUntilIdle();
        EXPECT_EQ(trace.size(), 30u) << "X20 for every row, on this thread";
        trace.clear();
        // Unlike FillRows(1), this fill fires its 30 X20 events before it returns, with no
        // pumping.
        EXPECT_EQ(looper.FillRows(3), u"");
        EXPECT_EQ(trace.size(), 30u) << "X20 for every row of a fill on this thread";
        trace.clear();
        struct Case {
            const char* name;
            int generationShift;
            std::size_t traces;
        };
        // The messages are tagged with the current generation, or with the one before it. Only the
        // current one fires X20 for row 5, so an older tag gives 0 traces and the current tag
        // gives 1.
        const Case cases[] = {{"older fill", -1, 0}, {"current fill", 0, 1}};
        for (const Case& c : cases) {
            looper.SendMessage(CMyLooper::kMsgRowAdded, 5, looper.FillGeneration() + c.generationShift);
            EXPECT_EQ(trace.size(), c.traces) << c.name;
            trace.clear();
        }
        // Gives rows 0 to 10 their windows again. The stale layout message that follows, which
        // claims 0 rows, must leave them in place.
        looper.ResetVisibleRows();
        EXPECT_EQ(WindowedRows(30), Range(0, 10));
        looper.SendMessage(CMyLooper::kMsgLayoutRows, 0, looper.FillGeneration() - 1);
        EXPECT_EQ(WindowedRows(30), Range(0, 10)) << "an older fill's layout of 0 rows changes nothing";
    });
}

TEST_F(LooperTest, EventListsSetOnlyTheLoopersFourEvents) {
    struct Case {
        const char16_t* list;
        bool click, selection, rightClick, added;
    };
    // The third list shows that a lower case "x1" still sets X1 and that X2, which is not one of
    // the four, is ignored. The empty list clears events set before it, so each call replaces the
    // whole set.
    const Case cases[] = {
        {u"X6\x02X20", false, true, false, true},
        {u"", false, false, false, false},
        {u"x1\x02X18\x02X2", true, false, true, false},
    };
    OrdersLooper();
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            Looper().SetEvents(Text(c.list));
            EXPECT_EQ(Looper().HasEvent(u"X1"), c.click);
            EXPECT_EQ(Looper().HasEvent(u"X6"), c.selection);
            EXPECT_EQ(Looper().HasEvent(u"X18"), c.rightClick);
            EXPECT_EQ(Looper().HasEvent(u"X20"), c.added);
        }
    });
}

TEST_F(LooperTest, TapsSelectRowsAndFireSelectionChangedOnlyOnAChange) {
    OrdersLooper(Sql("Select NAME, N From ORDERS Where N <= 5"));
    Trace(1, kLooper, "X6", 1, "selected");
    Trace(1, kLooper, "X1", 1, "clicked");
    // Input injected in one step is checked in the next, so the steps are split wherever a tap
    // must be delivered first.
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Looper().FillRows(0), u"");
        ui::Rect r = Looper().GetWindowRect();
        // On the label of row 2.
        ui::InjectTap({r.left + 10, r.top + 2 * 20 + 10});
    });
    steps.Then([&] {
        EXPECT_EQ(Looper().GetCurrentRow(), 2);
        EXPECT_EQ(trace, (std::vector<std::string>{"selected"}));
        trace.clear();
        ui::Rect r = Looper().GetWindowRect();
        // The free area of the same row: no change, but a click.
        ui::InjectTap({r.left + 220, r.top + 2 * 20 + 10});
    });
    steps.Then([&] {
        EXPECT_EQ(Looper().GetCurrentRow(), 2);
        EXPECT_EQ(trace, (std::vector<std::string>{"clicked"}));
        trace.clear();
        ui::Rect r = Looper().GetWindowRect();
        // Below the last row.
        ui::InjectTap({r.left + 220, r.top + 150});
    });
    steps.Then([&] {
        EXPECT_EQ(Looper().GetCurrentRow(), -1);
        EXPECT_EQ(trace, (std::vector<std::string>{"selected", "clicked"}));
        trace.clear();
        // A stylus that moves 2 pixels on the free area selects nothing.
        CMyLooper& looper = Looper();
        // lParam holds y in its high word and x in its low word. The down is at (220, 30) in row
        // 1, and the first up at (221, 31) is off by one pixel in each direction. The second up
        // differs from the down only in y.
        ui::Message down{looper.Handle(), ui::WM_LBUTTONDOWN, 0, (30 << 16) | 220, 0, {}};
        ui::Message up{looper.Handle(), ui::WM_LBUTTONUP, 0, (31 << 16) | 221, 0, {}};
        looper.PreTranslateMessage(down);
        looper.PreTranslateMessage(up);
        EXPECT_EQ(looper.GetCurrentRow(), -1);
        up.lParam = (31 << 16) | 220;
        looper.PreTranslateMessage(down);
        looper.PreTranslateMessage(up);
        EXPECT_EQ(looper.GetCurrentRow(), 1) << "a move of 1 pixel still selects";
        // Lookups by id reach the current row's controls.
        ControlInterface* name = Current().FindControl(kName);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetValue(), u"Item2");
    });
    RunPage(steps);
}

TEST_F(LooperTest, RowOperationsKeepTheCurrentRowOnItsRow) {
    OrdersLooper(Sql("Select NAME, N From ORDERS Where N <= 5"));
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        // Rows 0 to 4 hold Item1 to Item5, and row 2 (Item3) is made current.
        EXPECT_EQ(looper.FillRows(0), u"");
        looper.SelectionChanged(2);
        // After the insert at 1, the rows are Item1, empty, Item2, Item3, Item4, Item5.
        EXPECT_EQ(looper.AddEmptyRow(1), 1);
        EXPECT_EQ(looper.GetCurrentRow(), 3) << "moved down with its row";
        EXPECT_EQ(RowValue(3, kName), u"Item3");
        EXPECT_EQ(RowValue(1, kName), u"");
        EXPECT_EQ(looper.AddEmptyRow(99), 6) << "beyond the rows it goes at the end";
        // Row 6 exists after the append; row 7 and column 2 do not, since each row has only
        // columns 0 and 1.
        EXPECT_TRUE(looper.SetRowColumn(6, 0, Text(u"New")));
        EXPECT_EQ(RowValue(6, kName), u"New");
        EXPECT_FALSE(looper.SetRowColumn(7, 0, Text(u"x")));
        EXPECT_FALSE(looper.SetRowColumn(0, 2, Text(u"x")));
        // Removing Item1 shifts Item3 from 3 to 2. Removing row 2 then removes the current row
        // itself, leaving Item2 at row 1. An index of 40 is past the 5 rows and removes nothing.
        looper.RemoveRows(0);
        EXPECT_EQ(looper.GetCurrentRow(), 2);
        looper.RemoveRows(2);
        EXPECT_EQ(looper.GetCurrentRow(), -1) << "the current row went";
        looper.RemoveRows(40);
        EXPECT_EQ(looper.GetRowCount(), 5);
        EXPECT_EQ(RowValue(1, kName), u"Item2");
    });
}

TEST_F(LooperTest, OnlyVisibleAndCurrentRowsOwnWindowsAndScrollingMovesThem) {
    OrdersLooper();
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        EXPECT_EQ(looper.FillRows(0), u"");
        // 450 rows of 20 pixels give a content of 9000 pixels.
        EXPECT_EQ(looper.ContentLength(), 450 * 20);
        EXPECT_EQ(WindowedRows(450), Range(0, 10));
        looper.SelectionChanged(300);
        // Row 300 ends at pixel 6019, so the view, which is 200 high, starts at 5819.
        EXPECT_EQ(looper.ScrollPosition(), 300 * 20 + 19 - 200) << "the row's line ends the view";
        // Back to the top: the current row keeps its windows out of view.
        looper.Scroll(4, 0);
        std::vector<int> expected = Range(0, 10);
        expected.push_back(300);
        EXPECT_EQ(WindowedRows(450), expected);
        struct Step {
            const char* name;
            int code;
            int position;
        };
        // The highest position is the content less the view: 9000 - 200 = 8800.
        const int maximum = 450 * 20 - 200;
        // From these cases, code 1 moves down and code 0 up by 5 pixels, code 3 moves down and
        // code 2 up by 20, code 4 goes to the top, and code 5 goes to the position given. Each
        // move stops at 0 or at the maximum.
        const Step steps[] = {
            {"line down", 1, 5},          {"line up", 0, 0},           {"line up at the top", 0, 0},
            {"page down", 3, 20},         {"thumb near the end", 5, maximum - 2},
            {"line down to the end", 1, maximum}, {"line down at the end", 1, maximum},
            {"page up", 2, maximum - 20},
        };
        for (const Step& s : steps) {
            looper.Scroll(s.code, s.code == 5 ? maximum - 2 : 0);
            EXPECT_EQ(looper.ScrollPosition(), s.position) << s.name;
        }
        looper.Scroll(4, 0);
        // From the top, one page down puts the view at pixels 20 to 220. Row 0 leaves it and row
        // 11, which starts at 220, takes windows as row 10 did at 200.
        looper.Scroll(3, 0);
        EXPECT_EQ(looper.FirstVisibleRow(), 1);
        EXPECT_FALSE(looper.RowHasWindows(0)) << "scrolled out of view";
        EXPECT_TRUE(looper.RowHasWindows(11));
    });
}

TEST_F(LooperTest, ScrollFactorKeepsTheBarBelow32000) {
    struct Case {
        int rows;
        int factor;
        int range;
    };
    // The bar's range is the content divided by the factor. 1000 rows of 20 pixels give 20000 with
    // factor 1, while 2000 rows give 40000, which is over 32000, so factor 2 halves it to 20000.
    // No rows give range 0.
    const Case cases[] = {{1000, 1, 20000}, {2000, 2, 20000}, {0, 1, 0}};
    OrdersLooper(Sql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 2000) "
                     "SELECT 'Row' || x, x FROM n WHERE x <= ") + test::kPlus + "VAR(1)");
    WithPage([&](CMyFormDlg&) {
        for (const Case& c : cases) {
            // Variable 1 is the upper bound the statement's expression appends, so each case fills
            // the looper with that many rows.
            app.ProjectVariables.Set(1, IntToText(c.rows), true, 1);
            EXPECT_EQ(Looper().FillRows(3), u"");
            // Brings the windows and the scroll bar up to date with the new rows before they are
            // read.
            Looper().ResetVisibleRows();
            EXPECT_EQ(Looper().ScrollFactor(), c.factor) << c.rows;
            EXPECT_EQ(Looper().GetScrollInfo(ui::SB_VERT).max, c.range) << c.rows;
        }
    });
}

TEST_F(LooperTest, HorizontalLinesFillColumnsOfCellsTopToBottom) {
    // With these values, cells are 100 by 40 and three of them stack in each column before the
    // next column starts.
    OrdersLooper(Sql("Select NAME, N From ORDERS Where N <= 7"), {{"PGDLOP", 2}, {"PGDNCP", 3}, {"PGDCWP", 100},
                                                              {"PGDCHP", 40}});
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        EXPECT_EQ(looper.FillRows(0), u"");
        LooperGeometry g = looper.Geometry();
        struct Case {
            int row;
            int left, top;
        };
        // Row 3 starts a new column at x 100, and row 6 is the first cell of the third column at x
        // 200.
        const Case cases[] = {{0, 0, 0}, {1, 0, 40}, {2, 0, 80}, {3, 100, 0}, {6, 200, 0}};
        for (const Case& c : cases) {
            ui::Rect cell = g.CellRect(c.row, 0);
            EXPECT_EQ(cell.left, c.left) << c.row;
            EXPECT_EQ(cell.top, c.top) << c.row;
            EXPECT_EQ(looper.RowIndexAt(c.left + 5, c.top + 5), c.row);
        }
        // (205, 45) would be the second cell of the third column, but there are only 7 rows. y 125
        // would be a fourth cell in the first column, which holds only three.
        EXPECT_EQ(looper.RowIndexAt(205, 45), -1) << "row 7 does not exist";
        EXPECT_EQ(looper.RowIndexAt(5, 125), -1) << "beyond the cells of a line";
        // Seven rows in columns of three need 3 columns of 100 pixels, so the content is 300 wide.
        EXPECT_EQ(looper.ContentLength(), 300);
        EXPECT_EQ(looper.GetScrollInfo(ui::SB_HORZ).max, 300);
    });
}

TEST_F(LooperTest, RowWindowIdsNeverCollideWhenTheCounterWraps) {
    OrdersLooper();
    WithPage([&](CMyFormDlg&) {
        CMyLooper& looper = Looper();
        // 22 new windows starting from 59990 pass 59999, so the counter wraps during this fill.
        looper.SetNextWindowId(59990);
        EXPECT_EQ(looper.FillRows(0), u"");
        // The counter passed 59999 and went on from 10000.
        EXPECT_LT(looper.NextWindowId(), 59990);
        // Forty pages of 20 pixels scroll 40 rows, giving windows to rows whose ids come after the
        // wrap.
        for (int line = 0; line < 40; ++line) looper.Scroll(3, 0);
        // Start again at an id that the last row in view holds.
        looper.SetNextWindowId(looper.Children().back()->GetDlgCtrlID());
        for (int line = 0; line < 5; ++line) looper.Scroll(3, 0);
        std::set<int> ids;
        for (ui::Window* child : looper.Children()) {
            EXPECT_TRUE(ids.insert(child->GetDlgCtrlID()).second) << "id " << child->GetDlgCtrlID() << " twice";
            EXPECT_GE(child->GetDlgCtrlID(), 10000);
            EXPECT_LT(child->GetDlgCtrlID(), 60000);
        }
        // 11 rows in view with two controls each must hold 22 distinct ids, all in the range 10000
        // to 59999.
        EXPECT_EQ(ids.size(), 22u);
    });
}

TEST_F(LooperTest, CurrentRowIsMarkedAsTheSelectionModeSays) {
    struct Case {
        const char* name;
        int mode;
        const char* colour;
        ui::ColorRef inside;  // a free pixel inside the row's cell
        ui::ColorRef edge;    // the cell's top-right pixel
    };
    const Case cases[] = {
        {"filled with the default colour", 3, "-2", ui::Rgb(41, 164, 204), ui::Rgb(41, 164, 204)},
        {"framed in a colour", 2, "255000000", ui::Rgb(255, 255, 255), ui::Rgb(255, 0, 0)},
        {"not marked", 1, "255000000", ui::Rgb(255, 255, 255), ui::Rgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the control tables so that each case builds its looper anew with its own
        // selection mode and colour.
        Exec("Delete From MFPGD");
        Exec("Delete From MFPTD");
        OrdersLooper(Sql("Select NAME, N From ORDERS Where N <= 5"), {{"PGDSLT", c.mode}, {"PGDSRB", c.colour}});
        StepDriver steps;
        steps.Then([&] {
            EXPECT_EQ(Looper().FillRows(0), u"");
            Looper().SelectionChanged(1);
        });
        steps.Then([&] {
            ui::Rect r = Looper().GetWindowRect();
            // Row 1 spans y 20 to 40, and x 220 is outside its controls. x 239 is the last column
            // of the 240 pixel wide looper, so (239, 20) is row 1's top-right pixel. The row at y
            // 70 keeps the white background that PGDBCR sets.
            EXPECT_EQ(ScreenPixel(r.left + 220, r.top + 30), c.inside);
            EXPECT_EQ(ScreenPixel(r.left + 239, r.top + 20), c.edge);
            EXPECT_EQ(ScreenPixel(r.left + 220, r.top + 70), ui::Rgb(255, 255, 255)) << "another row";
        });
        RunPage(steps);
    }
}

}  // namespace
}  // namespace wc
