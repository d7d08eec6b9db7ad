// The actions on single controls: names read and changed by reference with
// their failures, texts, selections and counts read into variables, the
// selected cell of a table, the order of a table's columns (refused when it
// names a column outside the table or twice), repaints that empty the
// modified list, the reset of every data control, and a looper's rows
// selected by position and dropped by the reset.
#include <gtest/gtest.h>

#include "controls/check_box_control.h"
#include "controls/looper_control.h"
#include "controls/radio_group_control.h"
#include "controls/table_control.h"
#include "foundation/terminal_identifier.h"
#include "platform/ui/widgets/edit.h"
#include "form_action_fixture.h"

namespace wc {
namespace {

using test::Params;

// Every test here runs on page 1 as built below: input 5 named Amount, label 6, list 7 with two
// rows, check box 8, and tables 9 and 10 over a five-row ITEMS table. Tests that need more
// controls declare them before the page runs.
class ControlActionsTest : public test::FormActionTest {
protected:
    ControlActionsTest() {
        Page(1, "P", 240, 320);
        // Set before any page is built. List 7 is never filled by hand, yet the count test reads 2
        // items from it.
        app.FillListsAtBuild = true;
        // The rename steps look up the name Amount, and the reset test expects the default 0 back
        // in this input.
        Control(1, 5, kControlInput, 0, 0, 100, 20, {{"PGDNOM", "Amount"}, {"PGDDFV", "0"}});
        Control(1, 6, kControlLabel, 0, 25, 100, 20, {{"PGDTXT", "Caption"}});
        Control(1, 7, kControlList, 0, 50, 100, 40, {{"PGDOPT", 2}, {"PGDTOS", 1}});
        Control(1, 8, kControlCheckBox, 0, 95, 100, 20);
        for (int pos : {1, 2}) {
            // Two rows for list 7: position 1 holds A and position 2 holds B. The radio test, with
            // R2 and R3, shows that PGRRSP is the value the control reports.
            Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", 7}, {"PGRPOS", pos}, {"PGRRSP", pos == 1 ? "A" : "B"},
                             {"PGRSCR", pos == 1 ? "Apple" : "Banana"}});
        }
        app.DataConnection = std::make_unique<DatabaseConnection>();
        // The data database must be open before the constructor creates ITEMS and before any table
        // runs its query.
        app.DataConnection->Open(Text(u"\\data.wdb"), Text(), 1000, false);
        Data("Create Table ITEMS (N Integer, NAME Text, PRICE Real)");
        for (int n = 1; n <= 5; ++n) {
            // For n = 3 this sends Insert Into ITEMS Values (3, 'Item3', 6), so NAME runs from
            // Item1 to Item5 and PRICE is twice N.
            Data("Insert Into ITEMS Values (" + std::to_string(n) + ", 'Item" + std::to_string(n) + "', " +
                 std::to_string(n * 2) + ")");
        }
        // Table 9 selects rows and table 10 selects cells; the selected-cell test depends on
        // exactly this split.
        Table(9, 1);
        Table(10, 2);
    }

    void Data(const std::string& sql) {
        Query query(app.DataConnection.get());
        // ASSERT_TRUE only returns from this helper, so a failing statement is reported with the
        // query's last error while the caller goes on.
        ASSERT_TRUE(query.Execute(Text::FromUtf8(sql))) << query.lastError.ToUtf8();
    }
    // A three-column table; PGDSLT 2 selects cells, anything else rows.
    void Table(int id, int selection) {
        // Table 9 sits at y 120 and table 10 at y 180. The quoted query is one expression whose
        // three columns match PGDTOS 3 and the three MFPTD rows below.
        Control(1, id, kControlTable, 0, 120 + 60 * (id - 9), 240, 55,
                {{"PGDTOS", 3}, {"PGDSQA", "\"Select NAME, PRICE, N From ITEMS Order By N\""}, {"PGDSHD", 1},
                 {"PGDADS", 1}, {"PGDSLT", selection}});
        const char* captions[] = {"Name", "Price", "N"};
        // One MFPTD row per query column, ordered 1 to 3. Only the first column takes PTDIPT 1;
        // the other two take 2.
        for (int c = 0; c < 3; ++c) {
            Insert("MFPTD", {{"PTDIDC", id}, {"PTDPAR", 0}, {"PTDORD", c + 1}, {"PTDTXT", captions[c]},
                             {"PTDWDT", 60}, {"PTDIPT", c == 0 ? 1 : 2}, {"PTDIND", c + 1}, {"PTDVSB", 1}});
        }
    }
    // A dynamic_cast to a reference throws std::bad_cast when the control is not of that class, so
    // the test fails instead of reading a wrong object.
    CMyListCtrl& TableControl(int id) { return dynamic_cast<CMyListCtrl&>(Control(id)); }
    // Runs page 1 with its tables filled on the page's thread.
    void WithFilledPage(const std::function<void(CMyFormDlg&)>& check) {
        WithPage([&](CMyFormDlg& form) {
            // FillRows returns an empty text on success. An ASSERT failure here returns from the
            // page lambda, so check never runs on unfilled tables.
            for (int id : {9, 10}) ASSERT_EQ(TableControl(id).FillRows(0), u"");
            check(form);
        });
    }
};

// The steps share one page and run in order. The rename to Total carries into every later step,
// and a failing read leaves VAR(1) with the last value it got.
TEST_F(ControlActionsTest, NamesAreReadAndChangedByReference) {
    struct Step {
        const char* name;
        int number;
        std::string parameters;
        int code;
        const char* errorId;
        const char* message;
        const char* var1;      // VAR(1) afterwards
    };
    // Both the lower-case amount and the upper-case TOTAL reach the control, so the lookup by name
    // ignores case. After the rename only Total is found.
    const Step steps[] = {
        {"by id", 402, Params({"CTRL(5)", "VAR(1)"}), 0, "", "", "Amount"},
        {"the form's own event has no control", 402, Params({"CURRENTCTRL", "VAR(1)"}), -17, "1.1446",
         "Control \"CTRL(-2)\"not found!", "Amount"},
        {"an unknown name", 402, Params({"DYN_CTRL(\"Nobody\")", "VAR(1)"}), -17, "1.1885",
         "Control \"Nobody\"not found!", "Amount"},
        {"renamed by name", 403, Params({"DYN_CTRL(\"amount\")", "\"Total\""}), 0, "", "", "Amount"},
        {"the new name reaches it", 402, Params({"DYN_CTRL(\"TOTAL\")", "VAR(1)"}), 0, "", "", "Total"},
        {"the old name does not", 402, Params({"DYN_CTRL(\"Amount\")", "VAR(1)"}), -17, "1.1885",
         "Control \"Amount\"not found!", "Total"},
        {"renaming an unknown name", 403, Params({"DYN_CTRL(\"Amount\")", "\"X\""}), -17, "1.1884",
         "Control \"Amount\"not found!", "Total"},
        {"renaming an unknown id", 403, Params({"CTRL(99)", "\"X\""}), -17, "1.1446", "Control \"CTRL(99)\"not found!",
         "Total"},
    };
    WithPage([&](CMyFormDlg& form) {
        for (const Step& s : steps) {
            // Without a control argument, Run acts as the form's own event; that is why
            // CURRENTCTRL becomes CTRL(-2) in the second step's message.
            ActionError error = Run(form, s.number, s.parameters);
            EXPECT_EQ(error.code, s.code) << s.name;
            EXPECT_EQ(error.errorId.ToUtf8(), s.errorId) << s.name;
            EXPECT_EQ(error.message.ToUtf8(), s.message) << s.name;
            EXPECT_EQ(Var(1), s.var1) << s.name;
        }
        // The event of the control itself names it.
        EXPECT_EQ(Run(form, 402, Params({"CURRENTCTRL", "VAR(2)"}), 5).code, 0);
        EXPECT_EQ(Var(2), "Total");
    });
}

TEST_F(ControlActionsTest, TextsSelectionsAndCountsReadIntoVariables) {
    struct Step {
        const char* name;
        int number;
        std::string control;
        const char* expected;
    };
    // 127 reads the selected position and 128 the number of items or rows. Both write -1 when the
    // control does not exist, and a list without a selection gives 0.
    const Step steps[] = {
        {"a label's caption", 531, "CTRL(6)", "Caption"},
        {"a list without a selection", 127, "CTRL(7)", "0"},
        {"a list's items", 128, "CTRL(7)", "2"},
        {"a table's rows", 128, "CTRL(9)", "5"},
        {"no such control: selection", 127, "CTRL(42)", "-1"},
        {"no such control: count", 128, "CTRL(42)", "-1"},
    };
    WithFilledPage([&](CMyFormDlg& form) {
        for (const Step& s : steps) {
            Run(form, s.number, Params({s.control, "VAR(3)"}));
            EXPECT_EQ(Var(3), s.expected) << s.name;
        }
        // VAR(3) is preset so the next line can show that 531 on a missing control leaves the
        // variable alone, unlike 127 and 128.
        app.ProjectVariables.Set(3, Text(u"kept"), true, VariableStore::kText);
        Run(form, 531, Params({"CTRL(42)", "VAR(3)"}));
        EXPECT_EQ(Var(3), "kept") << "an unknown control writes nothing";
        // Selects list 7 by position (mode 2, position 2); 127 then reports that same position, 2.
        Run(form, 45, Params({"CTRL(7)", "2", "2"}));
        Run(form, 127, Params({"CTRL(7)", "VAR(3)"}));
        EXPECT_EQ(Var(3), "2");
        // The device identifier of the version asked for; 559 only evaluates
        // its expression and changes nothing else.
        Run(form, 133, Params({"VAR(4)", "\"1\""}));
        EXPECT_EQ(Var(4), GetDeviceIdentifier(Text(u"1")).value_or(Text()).ToUtf8());
        // Guards the line above: with no identifier both sides would be empty, and the comparison
        // would prove nothing.
        EXPECT_FALSE(Var(4).empty());
        ActionError error = Run(form, 559, Params({"CTRL(5)", "\"x\"", "unused"}));
        // VAR(3) keeps the 2 from the selection read and input 5 keeps its default 0, so 559
        // changed neither.
        EXPECT_EQ(Var(3), "2");
        EXPECT_EQ(ValueOf(5), "0");
        EXPECT_EQ(error.code, -9) << "559 writes no action error";
    });
}

TEST_F(ControlActionsTest, CharactersOfAnInputAreSelectedWithTheFocus) {
    struct Case {
        const char* name;
        std::string parameters;
        int start;
        int end;
    };
    // Cases run in order on the text abcdef. An end of -1 selects to the text's length, 6. The
    // label case leaves the input's selection from the case before, 2 to 6, and the focus still
    // sits on input 5.
    const Case cases[] = {
        {"a range", Params({"CTRL(5)", "1", "3"}), 1, 3},
        {"to the end", Params({"CTRL(5)", "2", "-1"}), 2, 6},
        {"a label is no input", Params({"CTRL(6)", "0", "1"}), 2, 6},
    };
    WithPage([&](CMyFormDlg& form) {
        Control(5).SetValue(Text(u"abcdef"));
        for (const Case& c : cases) {
            Run(form, 135, c.parameters);
            // Preset to -9 so a GetSel that writes nothing cannot pass as a real selection.
            int start = -9;
            int end = -9;
            dynamic_cast<ui::Edit*>(Control(5).GetWindow())->GetSel(start, end);
            EXPECT_EQ(start, c.start) << c.name;
            EXPECT_EQ(end, c.end) << c.name;
            EXPECT_EQ(ui::GetFocusWindow(), Control(5).GetWindow()) << c.name;
        }
    });
}

TEST_F(ControlActionsTest, TheSelectedCellOfATableNeedsCellSelection) {
    WithFilledPage([&](CMyFormDlg& form) {
        // VAR(4) is preset so the refusal on table 9, which selects rows, is seen to write
        // nothing.
        app.ProjectVariables.Set(4, Text(u"kept"), true, VariableStore::kText);
        ActionError rows = Run(form, 178, Params({"CTRL(9)", "VAR(4)", "VAR(5)"}));
        EXPECT_EQ(rows.code, -1704);
        EXPECT_EQ(rows.errorId, u"1.784");
        EXPECT_EQ(rows.message, u"This table control does not have cell selection mode activated!");
        EXPECT_EQ(Var(4), "kept");
        // Row 2 counts from zero, so the action reports the third row as 3.
        TableControl(10).SelectRow(2);
        TableControl(10).SelectColumn(1);
        ActionError cells = Run(form, 178, Params({"CTRL(10)", "VAR(4)", "VAR(5)"}));
        EXPECT_EQ(cells.code, 0);
        EXPECT_EQ(Var(4), "3");
        // The column is compared with the table's own selected column plus one, the same one-based
        // form as the row.
        EXPECT_EQ(Var(5), std::to_string(TableControl(10).SelectedColumn() + 1));
        EXPECT_EQ(Run(form, 178, Params({"CTRL(77)", "VAR(4)", "VAR(5)"})).code, 0) << "no table: only cleared";
    });
}

TEST_F(ControlActionsTest, ColumnOrdersAreCheckedBeforeTheyReachTheTable) {
    struct Case {
        const char* name;
        std::string references;
        std::vector<int> order;   // the table's order afterwards
    };
    // Cases share table 9 and run in order, so each refused order leaves {1, 2, 0} from the first
    // case. COL_IND counts from 1 and the order from 0, so COL_IND(2), (3), (1) becomes {1, 2, 0}.
    // A single COL_IND(3) fills only the first slot, giving {2, 0, 0}. With four references only
    // the first three are read, giving {0, 1, 2}.
    const Case cases[] = {
        {"every column", "COL_IND(2)\x04" "COL_IND(3)\x04" "COL_IND(1)", {1, 2, 0}},
        {"a column outside the table is refused", "COL_IND(4)\x04" "COL_IND(1)", {1, 2, 0}},
        {"column 0 is refused", "COL_IND(0)", {1, 2, 0}},
        {"a column twice is refused", "COL_IND(1)\x04" "COL_IND(1)\x04" "COL_IND(2)", {1, 2, 0}},
        {"fewer references leave the first column", "COL_IND(3)", {2, 0, 0}},
        {"references past the columns are not read", "COL_IND(1)\x04" "COL_IND(2)\x04" "COL_IND(3)\x04" "COL_IND(9)",
         {0, 1, 2}},
    };
    WithPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            Run(form, 215, Params({"CTRL(9)", c.references}));
            EXPECT_EQ(TableControl(9).ColumnOrder(), c.order) << c.name;
        }
    });
}

TEST_F(ControlActionsTest, AFillStopOnAnIdleTableLeavesItsNextFillWhole) {
    WithFilledPage([&](CMyFormDlg& form) {
        // Stopping the fill of table 9 after it has finished keeps its five rows, and the next
        // FillRows still brings the same five.
        Run(form, 432, "CTRL(9)");
        EXPECT_EQ(TableControl(9).GetItemCount(), 5) << "the loaded rows stay";
        ASSERT_EQ(TableControl(9).FillRows(0), u"");
        EXPECT_EQ(TableControl(9).GetItemCount(), 5);
        // An unknown control only has to leave the run undisturbed; nothing is checked afterwards.
        Run(form, 432, "CTRL(42)");
    });
}

TEST_F(ControlActionsTest, RepaintsEmptyTheModifiedListAndResetClearsDataControls) {
    WithFilledPage([&](CMyFormDlg& form) {
        // 158 with no parameter, while nothing is marked, keeps the list empty.
        Run(form, 158, "");
        EXPECT_EQ(form.ModifiedList(), u"");
        form.MarkModified(5);
        form.MarkModified(8);
        Run(form, 158, "CTRL(5)");
        // Repainting control 5 takes only 5 out of the marked 5 and 8, leaving the text #;8;
        // behind. FORM then empties the list.
        EXPECT_EQ(form.ModifiedList(), u"#;8;");
        Run(form, 158, "FORM");
        EXPECT_EQ(form.ModifiedList(), u"");

        // Every data control gets a value first, so the reset of action 2 has something to clear
        // in each.
        Control(5).SetValue(Text(u"12"));
        Run(form, 45, Params({"CTRL(7)", "2", "1"}));
        dynamic_cast<CMyCheckBox&>(Control(8)).SetChecked(1);
        TableControl(9).SelectRow(1);
        ASSERT_EQ(TableControl(9).GetItemCount(), 5);
        Run(form, 2, "");
        EXPECT_EQ(ValueOf(5), "0") << "the input's default";
        EXPECT_EQ(ValueOf(7), "");
        EXPECT_EQ(ValueOf(8), "0");
        EXPECT_EQ(TableControl(9).GetItemCount(), 0);
        // The reset drops table 9's rows and its selection mark, where -1 means no row.
        EXPECT_EQ(TableControl(9).GetSelectionMark(), -1);
        EXPECT_EQ(ValueOf(6), "Caption") << "labels are not touched";
    });
}

// A looper of the items (a label row each): action 45 selects a row by
// position through the looper's own selection, which runs its X6; the reset
// of action 2 drops the looper's rows.
TEST_F(ControlActionsTest, ALooperRowIsSelectedByPositionAndTheResetDropsTheRows) {
    // Looper 20 runs NAME over ITEMS and raises X6 when a row is selected. It is declared before
    // WithFilledPage so the page builds with it.
    Control(1, 20, kControlLooper, 0, 240, 240, 60,
            {{"PGDTOS", 3}, {"PGDSQA", "\"Select NAME From ITEMS Order By N\""}, {"PGDCWP", 240}, {"PGDCHP", 20},
             {"PGDNCP", 1}, {"PGDLOP", 1}, {"PGDEVN", "X6"}});
    // PGDPID 20 puts label 21 inside the looper, and the MFPTD row below binds the label as the
    // looper's one column.
    Control(1, 21, kControlLabel, 0, 0, 100, 20, {{"PGDPID", 20}});
    Insert("MFPTD", {{"PTDIDC", 20}, {"PTDPAR", 0}, {"PTDORD", 1}, {"PTDTCT", "CTRL(21)"}, {"PTDTPR", 0},
                     {"PTDIND", 1}});
    // Makes X6 of control 20 append selected to trace, which the check after the first selection
    // reads.
    Trace(1, 20, "X6", 1, "selected");
    WithFilledPage([&](CMyFormDlg& form) {
        auto& looper = dynamic_cast<CMyLooper&>(Control(20));
        // WithFilledPage fills only tables 9 and 10, so the looper is filled here.
        ASSERT_EQ(looper.FillRows(0), u"");
        // Mode 2 with position 4 selects by one-based position; the looper reports current row 3,
        // counting from zero.
        Run(form, 45, Params({"CTRL(20)", "2", "4"}));
        EXPECT_EQ(looper.GetCurrentRow(), 3);
        EXPECT_EQ(trace, (std::vector<std::string>{"selected"}));
        // Mode 1 selects by value; the looper ignores it and keeps row 3.
        Run(form, 45, Params({"CTRL(20)", "1", "\"Item2\""}));
        EXPECT_EQ(looper.GetCurrentRow(), 3) << "a looper is selected by position only";
        Run(form, 2, "");
        EXPECT_EQ(looper.GetItemCount(), 0);
        // After the reset the looper has no rows and no current row, shown as -1.
        EXPECT_EQ(looper.GetCurrentRow(), -1);
    });
}

// A radio group takes part in the item selection of action 45 and in the
// reset of action 2 like the lists.
TEST_F(ControlActionsTest, ARadioGroupIsSelectedByPositionOrValueAndReset) {
    // Radio group 30 is declared before the page runs; its three rows below carry the values R1 to
    // R3.
    Control(1, 30, kControlRadioGroup, 120, 0, 110, 60, {{"PGDOPT", 2}, {"PGDTOS", 1}, {"PGDSTP", 1}});
    for (int i = 1; i <= 3; ++i) {
        Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", 30}, {"PGRPOS", i}, {"PGRRSP", "R" + std::to_string(i)},
                         {"PGRSCR", "Radio " + std::to_string(i)}});
    }
    WithFilledPage([&](CMyFormDlg& form) {
        // Mode 2 picks position 2, giving R2. Mode 1 then picks by the value R3, and the reset
        // leaves no value.
        Run(form, 45, Params({"CTRL(30)", "2", "2"}));
        EXPECT_EQ(ValueOf(30), "R2");
        Run(form, 45, Params({"CTRL(30)", "1", "\"R3\""}));
        EXPECT_EQ(ValueOf(30), "R3");
        Run(form, 2, "");
        EXPECT_EQ(ValueOf(30), "");
    });
}

}  // namespace
}  // namespace wc
