// The actions on Table and Looper controls: their return codes, error ids
// and messages, lines read, written, inserted, deleted and found, columns
// titled, sized, hidden and moved, and the no-operation of a control written
// otherwise than CTRL(n).
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "controls/looper_control.h"
#include "controls/table_control.h"
#include "foundation/action_records.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "routine_page_fixture.h"
#include "support/sql_gate.h"

namespace wc {
namespace {

using test::Params;

// Fixture that puts three tables (ids 1 to 3) on page 1 and fills the data database's ITEMS table
// with 450 rows. Tests add table 4 or looper 20 before WithPage when they need them. Every action
// is run through Run inside WithPage.
class TableControlActionsTest : public test::RoutinePageTest {
protected:
    TableControlActionsTest() {
        // Registers the table actions before any Run, so that action numbers such as 216 or 537
        // can be reached.
        RegisterTableControlActions();
        Page(1, "P", 240, 320);
        app.DataConnection = std::make_unique<DatabaseConnection>();
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table ITEMS (N Integer, NAME Text, PRICE Real)");
        // Begin and Commit wrap the 450 inserts, so they are committed once rather than each
        // statement on its own.
        Data("Begin");
        for (int n = 1; n <= 450; ++n) {
            Data("Insert Into ITEMS Values (" + std::to_string(n) + ", 'Item" + std::to_string(n) + "', " +
                 std::to_string(n * 2) + ")");
        }
        Data("Commit");
        // Table 1 holds items 1 and 2 and table 3 holds items 1 to 4, both ordered by N. Only
        // table 3 uses selection 2, so table 1 is the one that fails the cell-selection and
        // advanced-style checks. Table 2 reads all 450 rows.
        Table(1, "Where N <= 2", 1);
        Table(2, "", 1);
        Table(3, "Where N <= 4", 2);
    }

    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        // ASSERT_TRUE leaves only this helper on failure; the caller keeps running, and the
        // query's error text is printed with the failure.
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }

    // A table of the items' names, prices and numbers; selection mode 2 is
    // the advanced style's cell selection with direct editing.
    // `order` follows the filter ("" reads the rows as stored, one by one).
    void Table(int id, const std::string& where, int selection, const std::string& order = " Order By N") {
        // The statement selects NAME, PRICE, N in that order, so COL_IND(1) is the name,
        // COL_IND(2) the price and COL_IND(3) the number.
        std::vector<test::Col> cols = {
            {"PGDTOS", 3}, {"PGDSQA", "\"Select NAME, PRICE, N From ITEMS " + where + order + "\""}, {"PGDSHD", 1}};
        if (selection == 2) {
            cols.push_back({"PGDADS", 1});
            cols.push_back({"PGDSLT", 2});
            cols.push_back({"PGDDET", 2});
        }
        // Each table is 240 by 75 and sits 80 below the one with the previous id: table 1 at 0,
        // table 3 at 160, table 4 at 240.
        Control(1, id, kControlTable, 0, 80 * (id - 1), 240, 75, cols);
        const char* captions[] = {"Name", "Price", "N"};
        // One MFPTD row per column, each 60 wide. Its order and index c + 1 tie the caption to the
        // statement's column c + 1.
        for (int c = 0; c < 3; ++c) {
            Insert("MFPTD", {{"PTDIDC", id}, {"PTDPAR", 0}, {"PTDORD", c + 1}, {"PTDTXT", captions[c]},
                             {"PTDWDT", 60}, {"PTDIPT", c == 0 ? 1 : 2}, {"PTDIND", c + 1}, {"PTDVSB", 1}});
        }
    }

    // The dynamic_cast to a reference throws std::bad_cast if the id is not a CMyListCtrl, so a
    // wrong id stops the test rather than reading another control.
    CMyListCtrl& TableControl(int id) { return dynamic_cast<CMyListCtrl&>(Control(id)); }

    // Looper 20 of the items whose number is at most `last`: a label with the
    // name (field 1) and an input with the number (field 2) per row.
    void ItemsLooper(int last) {
        // The statement yields NAME then N, so field 1 feeds the label and field 2 the input.
        // There is no third field, which is why a COL_IND(3) item has nowhere to go.
        Control(1, 20, kControlLooper, 0, 240, 240, 60,
                {{"PGDTOS", 3},
                 {"PGDSQA", "\"Select NAME, N From ITEMS Where N <= " + std::to_string(last) + " Order By N\""},
                 {"PGDCWP", 240}, {"PGDCHP", 20}, {"PGDNCP", 1}, {"PGDLOP", 1}});
        // Both children name looper 20 as parent and use ids 21 and 22, which LooperLines reads
        // back per row.
        Control(1, 21, kControlLabel, 0, 0, 100, 20, {{"PGDPID", 20}});
        Control(1, 22, kControlInput, 100, 0, 80, 20, {{"PGDPID", 20}});
        for (int field = 1; field <= 2; ++field) {
            // Field 1 is written to CTRL(21), the label, and field 2 to CTRL(22), the input.
            Insert("MFPTD", {{"PTDIDC", 20}, {"PTDPAR", 0}, {"PTDORD", field},
                             {"PTDTCT", "CTRL(" + std::to_string(20 + field) + ")"}, {"PTDTPR", 0},
                             {"PTDIND", field}});
        }
    }
    CMyLooper& LooperControl() { return dynamic_cast<CMyLooper&>(Control(20)); }
    // The looper's rows as "name/number" texts.
    std::vector<std::string> LooperLines() {
        // An inserted line without a number gives an empty half, as in "First/".
        std::vector<std::string> lines;
        for (int row = 0; row < LooperControl().GetRowCount(); ++row) {
            ControlCollection* controls = LooperControl().GetRowControls(row);
            // A row without its control collection turns the whole result into the single "<no
            // row>". The comparison then fails instead of dereferencing null.
            if (!controls) return {"<no row>"};
            lines.push_back(controls->FindControl(21)->GetValue().ToUtf8() + "/" +
                            controls->FindControl(22)->GetValue().ToUtf8());
        }
        return lines;
    }

    // Whether the control is marked for repaint when the action list ends.
    static bool Marked(CMyFormDlg& form, int id) { return form.ModifiedList().Find(u";" + IntToText(id) + u";") >= 0; }

    // FillRows returns an empty text on success. Tests that check IsFillRunning use mode 1; the
    // others use mode 0 and read rows right after.
    void Fill(int id, int mode) { EXPECT_EQ(TableControl(id).FillRows(mode), u""); }
};

TEST_F(TableControlActionsTest, FailuresGiveTheirCodesIdsAndMessages) {
    struct Case {
        const char* name;
        int number;
        std::string params;
        int code;
        const char16_t* errorId;
        const char16_t* message;
    };
    const Case cases[] = {
        {"delete a missing line", 217, Params({"CTRL(1)", "3"}), -1702, u"1.779",
         u"Trying to delete line 3, but this line does not exist!"},
        {"delete the selected line, none", 217, Params({"CTRL(1)", "0"}), -1701, u"1.778",
         u"Trying to delete selected line, but there is no selected line!"},
        {"get from the selected line, none", 218, Params({"CTRL(1)", "0", "COL_IND(1)", "VAR(1)"}), -1701, u"1.786",
         u"Trying to get value from selected line, but there is no selected line!"},
        {"get from a missing line", 218, Params({"CTRL(1)", "5", "COL_IND(1)", "VAR(1)"}), -1702, u"1.787",
         u"Trying to get value from line 5, but this line does not exist!"},
        {"get from a missing column", 218, Params({"CTRL(1)", "1", "COL_IND(9)", "VAR(1)"}), -1703, u"1.788",
         u"Trying to get value from column 9, but this column does not exist!"},
        {"get from column 0", 218, Params({"CTRL(1)", "1", "COL_IND(0)", "VAR(1)"}), -1703, u"1.788",
         u"Trying to get value from column 0, but this column does not exist!"},
        {"set in the selected line, none", 219, Params({"CTRL(1)", "0", "COL_IND(1)", "\"x\""}), -1701, u"1.789",
         u"Trying to set value in selected line, but there is no selected line!"},
        {"set in a missing line", 219, Params({"CTRL(1)", "3", "COL_IND(1)", "\"x\""}), -1702, u"1.790",
         u"Trying to set value in line 3, but this line does not exist!"},
        {"set in a missing column", 219, Params({"CTRL(1)", "1", "COL_IND(4)", "\"x\""}), -1703, u"1.791",
         u"Trying to set value in column 4, but this column does not exist!"},
        {"edit without cell selection", 232, Params({"CTRL(1)", "1", "COL_IND(1)"}), -1704, u"1.780",
         u"This table control does not have cell selection mode activated!"},
        {"edit the selected line, none", 232, Params({"CTRL(3)", "0", "COL_IND(1)"}), -1701, u"1.782",
         u"Trying to edit selected line, but there is no selected line!"},
        {"edit the selected column, none", 232, Params({"CTRL(3)", "1", "COL_IND(0)"}), -1701, u"1.783",
         u"Trying to edit selected column, but there is no selected column!"},
        {"select without cell selection", 257, Params({"CTRL(1)", "1", "COL_IND(1)"}), -1704, u"1.785",
         u"This table control does not have cell selection mode activated!"},
        {"set a colour without the advanced style", 370, Params({"CTRL(1)", "1", "COL_IND(1)", "\"000255000\""}),
         -1706, u"1.1365", u"Trying to set color in table control, but the advanced style is not active!"},
        {"set a colour in the selected line, none", 370, Params({"CTRL(3)", "0", "COL_IND(1)", "\"000255000\""}),
         -1701, u"1.1366", u"Trying to set color in selected line, but there is no selected line!"},
        {"set a colour in a missing line", 370, Params({"CTRL(3)", "9", "COL_IND(1)", "\"000255000\""}), -1702,
         u"1.1367", u"Trying to set color in line 9, but this line does not exist!"},
        {"set a colour in the selected column, none", 370, Params({"CTRL(3)", "2", "COL_IND(0)", "\"000255000\""}),
         -1701, u"1.1368", u"Trying to set color in selected column, but there is no selected column!"},
        {"set a colour in a missing column", 370, Params({"CTRL(3)", "2", "COL_IND(9)", "\"000255000\""}), -1703,
         u"1.1369", u"Trying to set color in column 9, but this column does not exist!"},
        {"get a colour without the advanced style", 373, Params({"CTRL(1)", "1", "COL_IND(1)", "VAR(1)", "VAR(2)"}),
         -1706, u"1.1370", u"Trying to get color in table control, but the advanced style is not active!"},
        {"get a colour of the selected line, none", 373, Params({"CTRL(3)", "0", "COL_IND(1)", "VAR(1)", "VAR(2)"}),
         -1701, u"1.1371", u"Trying to get color in selected line, but there is no selected line!"},
        {"get a colour of a missing line", 373, Params({"CTRL(3)", "5", "COL_IND(1)", "VAR(1)", "VAR(2)"}), -1702,
         u"1.1373", u"Trying to get color in line 5, but this line does not exist!"},
        {"get a colour of the selected column, none", 373,
         Params({"CTRL(3)", "1", "COL_IND(0)", "VAR(1)", "VAR(2)"}), -1701, u"1.1374",
         u"Trying to get color in selected column, but there is no selected column!"},
        {"get a colour of a missing column", 373, Params({"CTRL(3)", "1", "COL_IND(4)", "VAR(1)", "VAR(2)"}), -1703,
         u"1.1376", u"Trying to get color in column 4, but this column does not exist!"},
        {"get the colour of every line", 373, Params({"CTRL(3)", "-1", "COL_IND(1)", "VAR(1)", "VAR(2)"}), -1,
         u"1.1377", u"Error retrieving color!"},
    };
    WithPage([&](CMyFormDlg& form) {
        // Both tables are filled before the cases run. Every expected code is non-zero, so no case
        // changes the rows seen by the next one.
        Fill(1, 0);
        Fill(3, 0);
        for (const Case& c : cases) {
            ActionError error = Run(form, c.number, c.params);
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_EQ(error.errorId, c.errorId) << c.name;
            EXPECT_EQ(error.message, c.message) << c.name;
            EXPECT_EQ(error.actionId, 77) << c.name;
        }
    });
}

TEST_F(TableControlActionsTest, LinesAreReadWrittenInsertedDeletedAndFound) {
    WithPage([&](CMyFormDlg& form) {
        Fill(1, 0);
        EXPECT_EQ(Run(form, 218, Params({"CTRL(1)", "2", "COL_IND(2)", "VAR(3)"})).code, 0);
        EXPECT_EQ(app.ProjectVariables.Get(3), u"4.0") << "a number column's text, stored as a number";
        EXPECT_EQ(Run(form, 219, Params({"CTRL(1)", "1", "COL_IND(1)", "\"Pear\""})).code, 0);
        EXPECT_EQ(TableControl(1).CellText(0, 0), u"Pear");
        EXPECT_EQ(Run(form, 219, Params({"CTRL(1)", "1", "COL_IND(0)", "\"x\""})).code, 0) << "clears, no change";
        // 216: position 0 appends, position 1 inserts first.
        Run(form, 216, Params({"CTRL(1)", "0", "COL_IND(1)\x05\"Last\"\x04" "COL_IND(2)\x05" "7"}));
        // The COL_IND(9) pair is dropped while the COL_IND(1) pair is kept. The rows become First,
        // Pear, Item2, Last: four in all.
        Run(form, 216, Params({"CTRL(1)", "1", "COL_IND(1)\x05\"First\"\x04" "COL_IND(9)\x05\"ignored\""}));
        // ASSERT rather than EXPECT, because the CellText(3, ...) reads below would go past a
        // shorter table.
        ASSERT_EQ(TableControl(1).RowCount(), 4);
        EXPECT_EQ(TableControl(1).CellText(0, 0), u"First");
        EXPECT_EQ(TableControl(1).CellText(1, 0), u"Pear");
        EXPECT_EQ(TableControl(1).CellText(3, 0), u"Last");
        EXPECT_EQ(TableControl(1).CellText(3, 1), u"7");
        // 237: mode 1 ignores case, 2 does not, 3 compares numbers.
        struct Find {
            std::string mode, value, start;
            const char16_t* line;
        };
        const Find finds[] = {{"1", "\"pear\"", "1", u"2"}, {"2", "\"pear\"", "1", u"-1"},
                              {"2", "\"Pear\"", "3", u"-1"}, {"3", "7", "0", u"4"},
                              {"1", "\"last\"", "9", u"-1"}};
        for (const Find& f : finds) {
            // Mode 3 searches column 2, the price column, where the "Last" line got 7.
            Run(form, 237, Params({"CTRL(1)", f.mode == "3" ? "COL_IND(2)" : "COL_IND(1)", f.mode, f.value, f.start,
                                   "VAR(4)"}));
            EXPECT_EQ(app.ProjectVariables.Get(4), f.line) << f.mode << " " << f.value;
        }
        EXPECT_EQ(Run(form, 217, Params({"CTRL(1)", "1"})).code, 0);
        EXPECT_EQ(TableControl(1).CellText(0, 0), u"Pear");
        // Written otherwise than CTRL(n): nothing happens.
        Run(form, 217, Params({"DYN_CTRL(1)", "-1"}));
        // Still 3 rows, so the DYN_CTRL form deleted nothing even with -1.
        EXPECT_EQ(TableControl(1).RowCount(), 3);
        // Line -1 deletes every line.
        EXPECT_EQ(Run(form, 217, Params({"CTRL(1)", "-1"})).code, 0);
        EXPECT_EQ(TableControl(1).RowCount(), 0);
    });
}

TEST_F(TableControlActionsTest, ReadsWaitForTheFillAndDeletingAllStopsIt) {
    WithPage([&](CMyFormDlg& form) {
        Fill(2, 1);
        EXPECT_EQ(Run(form, 218, Params({"CTRL(2)", "440", "COL_IND(1)", "VAR(5)"})).code, 0);
        EXPECT_EQ(app.ProjectVariables.Get(5), u"Item440");
        // A fresh fill is started so that action 217 with -1 meets a running fill. Afterwards the
        // fill has stopped and no rows arrive after the delete.
        Fill(2, 1);
        EXPECT_EQ(Run(form, 217, Params({"CTRL(2)", "-1"})).code, 0);
        EXPECT_EQ(TableControl(2).GetRowCount(), 0);
        EXPECT_FALSE(TableControl(2).IsFillRunning());
    });
}

// Auto-sizing with a wait of N waits while the fill runs and fewer than N
// lines are loaded: with the fill held after line 200, a wait of 200 returns
// at once (not after line 201); -1 waits for the end of the fill.
TEST_F(TableControlActionsTest, AutoSizingWaitsForTheLinesItAsksFor) {
    // Without an order the statement reaches row 201 only when the fill
    // asks for it, on its own thread.
    Table(4, "Where gate(N)", 1, "");
    // Arm(201) holds the statement before row 201 and WaitReached confirms it is held. At that
    // point exactly 200 rows are loaded.
    test::Gate gate(*app.DataConnection);
    WithPage([&](CMyFormDlg& form) {
        CMyListCtrl& table = TableControl(4);
        gate.Arm(201);
        Fill(4, 1);
        ASSERT_TRUE(gate.WaitReached());
        // The third piece 1 with an empty width asks for auto-sizing, unlike the 0 and 40 of a
        // fixed width. The last piece is the wait in lines.
        Run(form, 214, Params({"CTRL(4)", "COL_IND(1)", "1", "", "200"}));
        EXPECT_TRUE(table.IsFillRunning()) << "returned while the fill stands at line 200";
        EXPECT_EQ(table.RowCount(), 200);
        gate.Open();
        // WaitFillDone lets the first fill end before the second one starts on the same table.
        table.WaitFillDone();
        gate.Arm(201);
        Fill(4, 1);
        ASSERT_TRUE(gate.WaitReached());
        // The gate is opened before action 214 with -1. Otherwise the wait for the end of the fill
        // would stand on a fill that never moves.
        gate.Open();
        Run(form, 214, Params({"CTRL(4)", "COL_IND(1)", "1", "", "-1"}));
        EXPECT_FALSE(table.IsFillRunning());
        EXPECT_EQ(table.RowCount(), 450);
    });
}

TEST_F(TableControlActionsTest, ColumnsAreTitledSizedHiddenAndMoved) {
    WithPage([&](CMyFormDlg& form) {
        CMyListCtrl& table = TableControl(1);
        // COL_IND(2) is defined column index 1: column indices in actions count from 1, Column()
        // counts from 0.
        Run(form, 103, Params({"CTRL(1)", "COL_IND(2)", "\"Cost\""}));
        EXPECT_EQ(table.Column(1).caption, u"Cost");
        Run(form, 214, Params({"CTRL(1)", "COL_IND(1)", "0", "40", "0"}));
        Run(form, 469, Params({"CTRL(1)", "COL_IND(1)", "VAR(6)"}));
        EXPECT_EQ(app.ProjectVariables.Get(6), u"40");
        // Column 7 does not exist; the width reads as "0" rather than as a failure code.
        Run(form, 469, Params({"CTRL(1)", "COL_IND(7)", "VAR(6)"}));
        EXPECT_EQ(app.ProjectVariables.Get(6), u"0");
        // With third piece 1, last piece 0 hides the column (width 0). Last piece 1 shows it again
        // at its defined 60, scaled by the form, not at a stored earlier width.
        Run(form, 537, Params({"CTRL(1)", "COL_IND(2)", "1", "0"}));
        EXPECT_EQ(table.GetColumnWidth(1), 0);
        Run(form, 537, Params({"CTRL(1)", "COL_IND(2)", "1", "1"}));
        EXPECT_EQ(table.GetColumnWidth(1), form.Scale(60, 1));
        // Third piece 2 moves the column to a 1-based place: column 0 to place 3 gives {1, 2, 0}.
        // Repeating it keeps the order, and place 1 puts it back first.
        Run(form, 537, Params({"CTRL(1)", "COL_IND(1)", "2", "3"}));
        EXPECT_EQ(table.ColumnOrder(), (std::vector<int>{1, 2, 0}));
        Run(form, 537, Params({"CTRL(1)", "COL_IND(1)", "2", "3"}));
        EXPECT_EQ(table.ColumnOrder(), (std::vector<int>{1, 2, 0})) << "already there";
        Run(form, 537, Params({"CTRL(1)", "COL_IND(1)", "2", "1"}));
        EXPECT_EQ(table.ColumnOrder(), (std::vector<int>{0, 1, 2}));
    });
}

TEST_F(TableControlActionsTest, CellSelectionSelectsLineAndDisplayedColumn) {
    WithPage([&](CMyFormDlg& form) {
        Fill(3, 0);
        CMyListCtrl& table = TableControl(3);
        EXPECT_EQ(Run(form, 257, Params({"CTRL(3)", "2", "COL_IND(3)"})).code, 0);
        EXPECT_EQ(table.GetSelectionMark(), 1);
        EXPECT_EQ(table.SelectedColumn(), 2);
        EXPECT_EQ(Run(form, 232, Params({"CTRL(3)", "0", "COL_IND(0)"})).code, 0);
        ASSERT_TRUE(table.IsEditing()) << "the editor is open over the selected cell";
        EXPECT_EQ(table.Editor()->Row(), 1);
        EXPECT_EQ(table.Editor()->Column(), 2);
        EXPECT_EQ(table.Editor()->GetWindowText(), u"2");
        EXPECT_EQ(Run(form, 218, Params({"CTRL(3)", "0", "COL_IND(1)", "VAR(7)"})).code, 0);
        EXPECT_EQ(app.ProjectVariables.Get(7), u"Item2");
        // After column 1 moved to the third place, 232 counts displayed
        // columns while 218 counts defined ones.
        Run(form, 537, Params({"CTRL(3)", "COL_IND(1)", "2", "3"}));
        EXPECT_EQ(Run(form, 232, Params({"CTRL(3)", "3", "COL_IND(3)"})).code, 0);
        ASSERT_TRUE(table.IsEditing());
        EXPECT_EQ(table.Editor()->GetWindowText(), u"Item3");
        EXPECT_EQ(Run(form, 218, Params({"CTRL(3)", "3", "COL_IND(3)", "VAR(7)"})).code, 0);
        EXPECT_EQ(app.ProjectVariables.Get(7), u"3");
    });
}

TEST_F(TableControlActionsTest, CellColoursAreSetAndRead) {
    WithPage([&](CMyFormDlg& form) {
        Fill(3, 0);
        CMyListCtrl& table = TableControl(3);
        // These are the defaults read back for a cell without colours of its own: the table's text
        // colour and the odd and even row backgrounds.
        Text fore = ColorToText(ParseColorText(table.foreColor));
        Text odd = ColorToText(table.Options().oddRows);
        Text even = ColorToText(table.Options().evenRows);
        // Returns the pair (background, text) that action 373 writes to VAR(1) and VAR(2).
        auto colours = [&](const char* line, const char* column) {
            EXPECT_EQ(Run(form, 373, Params({"CTRL(3)", line, column, "VAR(1)", "VAR(2)"})).code, 0);
            return std::make_pair(app.ProjectVariables.Get(1), app.ProjectVariables.Get(2));
        };
        EXPECT_EQ(colours("1", "COL_IND(2)"), std::make_pair(odd, fore)) << "no colours of its own";
        EXPECT_EQ(colours("2", "COL_IND(2)"), std::make_pair(even, fore));
        // Line -1: column 2 of every line.
        EXPECT_EQ(Run(form, 370, Params({"CTRL(3)", "-1", "COL_IND(2)", "\"255000000\"", "\"\""})).code, 0);
        for (const char* line : {"1", "2", "3", "4"}) {
            EXPECT_EQ(colours(line, "COL_IND(2)").first, u"255000000") << line;
        }
        EXPECT_EQ(colours("1", "COL_IND(1)").first, odd) << "other columns keep theirs";
        // An empty background piece changes only the text colour.
        EXPECT_EQ(Run(form, 370, Params({"CTRL(3)", "3", "COL_IND(2)", "\"\"", "\"000000255\""})).code, 0);
        EXPECT_EQ(colours("3", "COL_IND(2)"), std::make_pair(Text(u"255000000"), Text(u"000000255")));
        // Line 0 and column 0 are the selected cell.
        Run(form, 257, Params({"CTRL(3)", "2", "COL_IND(3)"}));
        EXPECT_EQ(Run(form, 370, Params({"CTRL(3)", "0", "COL_IND(0)", "\"000255000\""})).code, 0);
        EXPECT_EQ(colours("2", "COL_IND(3)").first, u"000255000");
        EXPECT_EQ(colours("0", "COL_IND(0)").first, u"000255000");
        // Deleting line 1 moves the colours up with their lines.
        EXPECT_EQ(Run(form, 217, Params({"CTRL(3)", "1"})).code, 0);
        EXPECT_EQ(colours("1", "COL_IND(3)").first, u"000255000");
        EXPECT_EQ(colours("2", "COL_IND(2)").second, u"000000255");
    });
}

// The largest and smallest numbers as lines, columns, positions and widths
// are lines that do not exist, or stand for every line as any negative one
// does; none overflows on the way (the sanitizer build would stop at it).
TEST_F(TableControlActionsTest, ExtremeLinesColumnsAndWidthsAreRefusedOrStandForAll) {
    // The largest and smallest 32-bit ints, passed as texts.
    const std::string most = "2147483647";
    const std::string least = "-2147483648";
    struct Case {
        const char* name;
        int number;
        std::string params;
        int code;
    };
    // Traced against table 3's four lines. The least line is a missing line for action 218 and 219
    // (-1702). For action 217 it deletes nothing (0), and for action 373 it gives -1. The least
    // column makes action 219 return 0 and makes action 257 select nothing.
    const Case cases[] = {
        {"get the last line", 218, Params({"CTRL(3)", most, "COL_IND(1)", "VAR(1)"}), -1702},
        {"get the first line", 218, Params({"CTRL(3)", least, "COL_IND(1)", "VAR(1)"}), -1702},
        {"get the last column", 218, Params({"CTRL(3)", "1", "COL_IND(" + most + ")", "VAR(1)"}), -1703},
        {"set the first line", 219, Params({"CTRL(3)", least, "COL_IND(1)", "\"x\""}), -1702},
        {"set the first column", 219, Params({"CTRL(3)", "1", "COL_IND(" + least + ")", "\"x\""}), 0},
        {"delete below every line", 217, Params({"CTRL(3)", least}), 0},
        {"edit the first line", 232, Params({"CTRL(3)", least, "COL_IND(" + least + ")"}), 0},
        {"select the first column", 257, Params({"CTRL(3)", "1", "COL_IND(" + least + ")"}), 0},
        {"get the colours of the first line", 373, Params({"CTRL(3)", least, "COL_IND(1)", "VAR(1)", "VAR(2)"}), -1},
        {"a colour past the last line", 370, Params({"CTRL(3)", most, "COL_IND(1)", "\"000255000\""}), -1702},
        {"a width past the widest", 214, Params({"CTRL(3)", "COL_IND(1)", "0", most, "0"}), -9},
        {"the least width", 214, Params({"CTRL(3)", "COL_IND(1)", "0", least, "0"}), -9},
        {"wait for the most lines", 214, Params({"CTRL(3)", "COL_IND(1)", "1", "", most}), -9},
        {"move to the last place", 537, Params({"CTRL(3)", "COL_IND(1)", "2", most}), -9},
        {"find from the last line", 237, Params({"CTRL(3)", "COL_IND(1)", "1", "\"Item1\"", most, "VAR(3)"}), -9},
    };
    WithPage([&](CMyFormDlg& form) {
        Fill(3, 0);
        CMyListCtrl& table = TableControl(3);
        for (const Case& c : cases) {
            EXPECT_EQ(Run(form, c.number, c.params).code, c.code) << c.name;
            // Four rows after every case, so none of them inserted or removed a line.
            EXPECT_EQ(table.GetRowCount(), 4) << c.name;
        }
        EXPECT_EQ(table.SelectedColumn(), -1) << "a column before the first selects none";
        // VAR(3) is the target of the refused find case; it ends as "-1".
        EXPECT_EQ(Var(3), "-1");
        // The first line, as any line below -1, colours every line.
        EXPECT_EQ(Run(form, 370, Params({"CTRL(3)", least, "COL_IND(2)", "\"255000000\""})).code, 0);
        for (const char* line : {"1", "4"}) {
            EXPECT_EQ(Run(form, 373, Params({"CTRL(3)", line, "COL_IND(2)", "VAR(1)", "VAR(2)"})).code, 0);
            EXPECT_EQ(Var(1), "255000000") << line;
        }
        // A line inserted before the first position is appended.
        Run(form, 216, Params({"CTRL(3)", least, "COL_IND(1)\x05\"last\""}));
        EXPECT_EQ(table.GetRowCount(), 5);
        EXPECT_EQ(table.GetCellText(4, 0), u"last");
    });
}

// 538 and 539 work on loopers as 216 and 217 on tables: the same positions,
// lines and failures; the current row stands for line 0 and the looper is
// marked modified on its form.
TEST_F(TableControlActionsTest, LooperLinesAreInsertedAndDeletedLikeTableLines) {
    ItemsLooper(3);
    WithPage([&](CMyFormDlg& form) {
        CMyLooper& looper = LooperControl();
        // FillRows(0) loads Item1 to Item3. SelectionChanged(1) then makes Item2, row index 1, the
        // current row.
        ASSERT_EQ(looper.FillRows(0), u"");
        looper.SelectionChanged(1);
        // Not yet marked, so the mark checked later comes from action 538.
        ASSERT_FALSE(Marked(form, 20));
        // COL_IND(3) has no field in this looper; its pair is dropped and Last/9 is appended.
        Run(form, 538, Params({"CTRL(20)", "0", "COL_IND(1)\x05\"Last\"\x04" "COL_IND(2)\x05" "9\x04" "COL_IND(3)\x05\"x\""}));
        Run(form, 538, Params({"CTRL(20)", "1", "COL_IND(1)\x05\"First\""}));
        // Position 99 is past the end, so the line is appended like position 0.
        Run(form, 538, Params({"CTRL(20)", "99", "COL_IND(1)\x05\"Beyond\""}));
        EXPECT_EQ(LooperLines(), (std::vector<std::string>{"First/", "Item1/1", "Item2/2", "Item3/3", "Last/9",
                                                           "Beyond/"}));
        // Item2 was at index 1; First inserted above it moves it to index 2.
        EXPECT_EQ(looper.GetCurrentRow(), 2) << "the current row moves down with its line";
        EXPECT_TRUE(Marked(form, 20)) << "marked for the repaint after the action list";

        struct Case {
            const char* name;
            std::string params;
            int code;
            const char16_t* errorId;
            const char16_t* message;
            std::vector<std::string> after;
        };
        const Case cases[] = {
            {"line 0 is the current row", Params({"CTRL(20)", "0"}), 0, u"0.0", u"",
             {"First/", "Item1/1", "Item3/3", "Last/9", "Beyond/"}},
            {"no current row", Params({"CTRL(20)", "0"}), -1701, u"1.778",
             u"Trying to delete selected line, but there is no selected line!",
             {"First/", "Item1/1", "Item3/3", "Last/9", "Beyond/"}},
            {"a missing line", Params({"CTRL(20)", "6"}), -1702, u"1.779",
             u"Trying to delete line 6, but this line does not exist!",
             {"First/", "Item1/1", "Item3/3", "Last/9", "Beyond/"}},
            {"below -1 changes nothing", Params({"CTRL(20)", "-2"}), 0, u"0.0", u"",
             {"First/", "Item1/1", "Item3/3", "Last/9", "Beyond/"}},
            {"a table's id is no looper", Params({"CTRL(1)", "1"}), 0, u"0.0", u"",
             {"First/", "Item1/1", "Item3/3", "Last/9", "Beyond/"}},
            {"the first line", Params({"CTRL(20)", "1"}), 0, u"0.0", u"", {"Item1/1", "Item3/3", "Last/9", "Beyond/"}},
            {"every line", Params({"CTRL(20)", "-1"}), 0, u"0.0", u"", {}},
        };
        for (const Case& c : cases) {
            ActionError error = Run(form, 539, c.params);
            EXPECT_EQ(error.code, c.code) << c.name;
            // Only failures carry an error id and message to compare.
            if (c.code != 0) {
                EXPECT_EQ(error.errorId, c.errorId) << c.name;
                EXPECT_EQ(error.message, c.message) << c.name;
            }
            EXPECT_EQ(LooperLines(), c.after) << c.name;
        }
        // The current row was deleted by the first case and none has been chosen since.
        EXPECT_EQ(looper.GetCurrentRow(), -1);
    });
}

// Each pair of actions reaches only its own kind of control: a table's id
// in 538 or 539 and a looper's in 216 or 217 change nothing.
TEST_F(TableControlActionsTest, LineActionsReachOnlyTheirOwnKindOfControl) {
    ItemsLooper(3);
    WithPage([&](CMyFormDlg& form) {
        Fill(1, 0);
        ASSERT_EQ(LooperControl().FillRows(0), u"");
        // Each call sends a table id to a looper action, a looper id to a table action, or a
        // DYN_CTRL form. None may change a row count or mark looper 20.
        Run(form, 538, Params({"CTRL(1)", "0", "COL_IND(1)\x05\"x\""}));
        Run(form, 216, Params({"CTRL(20)", "0", "COL_IND(1)\x05\"x\""}));
        Run(form, 217, Params({"CTRL(20)", "-1"}));
        Run(form, 538, Params({"DYN_CTRL(20)", "0", "COL_IND(1)\x05\"x\""}));
        EXPECT_EQ(TableControl(1).RowCount(), 2);
        EXPECT_EQ(LooperControl().GetRowCount(), 3);
        EXPECT_FALSE(Marked(form, 20));
    });
}

// Deleting every line of a looper that is still filling stops the fill and
// leaves it empty.
TEST_F(TableControlActionsTest, DeletingEveryLooperLineStopsItsFill) {
    ItemsLooper(450);
    WithPage([&](CMyFormDlg& form) {
        // Mode 1 leaves the fill of 450 rows running when action 539 arrives.
        ASSERT_EQ(LooperControl().FillRows(1), u"");
        EXPECT_EQ(Run(form, 539, Params({"CTRL(20)", "-1"})).code, 0);
        EXPECT_FALSE(LooperControl().IsFillRunning());
        EXPECT_EQ(LooperControl().GetRowCount(), 0);
        // A line inserted afterwards is the only one.
        Run(form, 538, Params({"CTRL(20)", "0", "COL_IND(2)\x05" "5"}));
        EXPECT_EQ(LooperLines(), (std::vector<std::string>{"/5"}));
    });
}

}  // namespace
}  // namespace wc
