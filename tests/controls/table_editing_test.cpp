// The Table control's advanced style: the in-place editor opened over a
// cell and ended by Enter, Esc, a tap elsewhere or a header tap; the keys
// of cell selection; the key event and key actions; the header's drawing;
// the rows it draws itself with their own cell colours and state images;
// the right tap's event from a hold and from a context-menu request.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/image_list.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "table_fixture.h"

namespace wc {
namespace {

using test::StepDriver;

class TableEditingTest : public test::TableControlTest {
protected:
    // Table 1 in the advanced style with cell selection and direct editing
    // (PGDDET: 2 on tap, 4 on tap and Enter, 6 on Enter only), an input
    // below it to take the focus.
    void CellTable(int editMode, std::vector<test::Col> extra = {}) {
        std::vector<test::Col> cols = {{"PGDADS", 1},
                                       {"PGDSLT", 2},
                                       {"PGDDET", editMode},
                                       {"PGDORC", "255255255"},
                                       {"PGDERC", "240240240"},
                                       {"PGDSRB", "000000255"},
                                       {"PGDSTC", "255255000"},
                                       {"PGDEVN", "X1\x02X6\x02X15\x02X16\x02X17"}};
        for (const test::Col& e : extra) cols.push_back(e);
        OrdersTable(cols);
        Trace(1, 1, "X17", 1, "edited");
        Trace(1, 1, "X15", 1, "key");
        Control(1, 2, kControlInput, 0, 250, 100, 20);
    }

    ui::Point ScreenOfCell(int row, int position) {
        ui::Rect cell;
        EXPECT_TRUE(Table().GetCellRect(row, position, cell, true));
        ui::Point origin = Table().ClientToScreen(ui::Point{0, 0});
        return {origin.x + (cell.left + cell.right) / 2, origin.y + (cell.top + cell.bottom) / 2};
    }
};

TEST_F(TableEditingTest, EditorCommitsOrCancelsAsItEnds) {
    enum class End { Enter, Escape, TapElsewhere, HeaderTap };
    struct Case {
        const char* name;
        End end;
        const char16_t* typed;
        const char16_t* cell;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"Enter commits", End::Enter, u"Zed", u"Zed", {"edited"}},
        {"Esc cancels", End::Escape, u"Zed", u"Item3", {}},
        {"a tap elsewhere commits", End::TapElsewhere, u"Zed", u"Zed", {"edited"}},
        {"a header tap commits before the header event", End::HeaderTap, u"Zed", u"Zed", {"edited", "header"}},
        {"unchanged text commits as shown", End::Enter, nullptr, u"Item3", {"edited"}},
    };
    CellTable(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        StepDriver steps;
        steps.Then([&] {
            ASSERT_EQ(Table().FillRows(0), u"");
            ui::PumpUntilIdle();
            Table().SelectRow(2);
            CInPlaceEdit* editor = Table().EditCell(2, 0);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetWindowText(), u"Item3");
            EXPECT_EQ(ui::GetFocusWindow(), editor) << "the editor takes the focus";
            EXPECT_TRUE(Table().IsEditing());
            trace.clear();
            if (c.typed) ui::InjectText(Text(c.typed));
        });
        steps.Then([&] {
            switch (c.end) {
            case End::Enter: ui::InjectKeyPress(ui::VK_RETURN); break;
            case End::Escape: ui::InjectKeyPress(ui::VK_ESCAPE); break;
            case End::TapElsewhere: ui::InjectTap(CentreOf(2)); break;
            case End::HeaderTap: {
                ui::Rect r = Table().GetWindowRect();
                ui::InjectTap({r.left + 10, r.top + 5});
                break;
            }
            }
        });
        steps.Then([&] {
            EXPECT_FALSE(Table().IsEditing());
            EXPECT_EQ(Table().GetCellText(2, 0), c.cell);
            EXPECT_EQ(trace, c.trace);
            if (c.end == End::HeaderTap) {
                EXPECT_EQ(app.ClickedColumn, 1);
            }
        });
        RunPage(steps);
    }
}

TEST_F(TableEditingTest, ShownTextIsWhatTheEditorStartsWithAndStores) {
    CellTable(6);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        ui::PumpUntilIdle();
        // Amount 3.5 is shown with two decimals; committing stores what is shown.
        CInPlaceEdit* editor = Table().EditCell(2, 1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetWindowText(), u"3.50");
        ui::InjectKeyPress(ui::VK_RETURN);
    });
    steps.Then([&] { EXPECT_EQ(Table().CellText(2, 1), u"3.50"); });
    RunPage(steps);
}

TEST_F(TableEditingTest, EditorWidensWhileTypingUpToTheClientEdge) {
    CellTable(6);
    StepDriver steps;
    int startWidth = 0;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        ui::PumpUntilIdle();
        CInPlaceEdit* editor = Table().EditCell(0, 1);
        ASSERT_NE(editor, nullptr);
        startWidth = editor->GetRectInParent().Width();
        ui::InjectText(Text(u"12345678901234567890123456789012345678901234567890"));
    });
    steps.Then([&] {
        CInPlaceEdit* editor = Table().Editor();
        ASSERT_TRUE(editor && editor->IsCreated());
        ui::Rect placed = editor->GetRectInParent();
        EXPECT_GT(placed.Width(), startWidth);
        EXPECT_EQ(placed.right, Table().GetClientRect().right) << "never past the table's client edge";
        EXPECT_EQ(placed.left, editor->CellRect().left);
    });
    RunPage(steps);
}

TEST_F(TableEditingTest, NoEditorOverAHiddenColumnOrBeyondTheRows) {
    CellTable(6);
    TableColumnRow(1, 4, "Hidden", 50, 1, 1, {{"PTDVSB", 0}});
    WithPage([&](CMyFormDlg&) {
        ASSERT_EQ(Table().FillRows(0), u"");
        ui::PumpUntilIdle();
        EXPECT_EQ(Table().EditCell(0, 3), nullptr) << "a column 0 wide";
        EXPECT_EQ(Table().EditCell(0, 4), nullptr) << "beyond the header";
        EXPECT_EQ(Table().EditCell(Table().GetRowCount(), 0), nullptr) << "beyond the rows";
        EXPECT_FALSE(Table().IsEditing());
    });
}

// Enter opens the editor on the selected cell; the Enter that closes it
// does not open the next one on its release.
TEST_F(TableEditingTest, EnterOpensAndClosesWithoutReopening) {
    CellTable(6);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        ui::PumpUntilIdle();
        Table().SelectRow(1);
        Table().SelectColumn(0);
        Table().SetFocus();
        ui::InjectKeyPress(ui::VK_RETURN);
    });
    steps.Then([&] {
        ASSERT_TRUE(Table().IsEditing());
        EXPECT_EQ(Table().Editor()->Row(), 1);
        ui::InjectText(Text(u"Pear"));
        ui::InjectKeyPress(ui::VK_RETURN);
    });
    steps.Then([&] {
        EXPECT_FALSE(Table().IsEditing()) << "the closing Enter opened no new editor";
        EXPECT_EQ(Table().CellText(1, 0), u"Pear");
    });
    RunPage(steps);
}

TEST_F(TableEditingTest, TapsAndArrowsMoveTheSelectedCell) {
    CellTable(6);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        ui::PumpUntilIdle();
        trace.clear();
        ui::InjectTap(ScreenOfCell(1, 0));
    });
    steps.Then([&] {
        EXPECT_EQ(Table().GetSelectionMark(), 1);
        EXPECT_EQ(Table().SelectedColumn(), 0);
        EXPECT_EQ(trace, (std::vector<std::string>{"selchange"}));
        trace.clear();
        ui::InjectTap(ScreenOfCell(1, 1));
    });
    steps.Then([&] {
        EXPECT_EQ(Table().SelectedColumn(), 1);
        EXPECT_EQ(trace, (std::vector<std::string>{"selchange"})) << "another cell of the row: X6 once";
        trace.clear();
        ui::InjectTap(ScreenOfCell(1, 1));
    });
    steps.Then([&] {
        EXPECT_TRUE(trace.empty()) << "the same cell again: nothing";
        trace.clear();
        ui::InjectKeyPress(ui::VK_RIGHT);
        ui::InjectKeyPress(ui::VK_RIGHT);
        ui::InjectKeyPress(ui::VK_RIGHT);
    });
    steps.Then([&] {
        EXPECT_EQ(Table().SelectedColumn(), 2) << "not past the last position";
        EXPECT_EQ(Table().GetSelectionMark(), 1) << "the row stays";
        ui::InjectKeyPress(ui::VK_LEFT);
        ui::InjectKeyPress(ui::VK_LEFT);
        ui::InjectKeyPress(ui::VK_LEFT);
    });
    steps.Then([&] {
        EXPECT_EQ(Table().SelectedColumn(), 0) << "not past position 0";
        ui::InjectKeyPress(ui::VK_UP);
    });
    steps.Then([&] {
        EXPECT_EQ(Table().GetSelectionMark(), 0);
        ui::InjectKeyPress(ui::VK_UP);
    });
    steps.Then([&] { EXPECT_EQ(Table().GetSelectionMark(), 0) << "Up on the first row is swallowed"; });
    RunPage(steps);
}

// Key mode 2 (key up): each key fires X15 and then the table's key actions
// of that key run; the row is stored in the variables first.
TEST_F(TableEditingTest, KeysFireTheKeyEventAndTheTablesKeyActions) {
    CellTable(6);
    Trace(1, 1, std::to_string(ui::VK_DOWN), 1, "down action");
    Trace(1, 1, std::to_string(ui::VK_F1), 1, "F1 action");
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        ui::PumpUntilIdle();
        Table().SelectRow(0);
        Table().SetFocus();
        trace.clear();
        ui::InjectKeyPress(ui::VK_DOWN);
    });
    steps.Then([&] {
        EXPECT_EQ(Table().KeyActionCount(), 2);
        EXPECT_EQ(Table().GetSelectionMark(), 1);
        EXPECT_EQ(app.ProjectVariables.Get(5), u"Item2");
        std::vector<std::string> keys;
        for (const std::string& t : trace)
            if (t != "selchange") keys.push_back(t);
        EXPECT_EQ(keys, (std::vector<std::string>{"key", "down action"}));
    });
    RunPage(steps);
}

// The header paints itself in the header colours unless its back colour is
// "-2"; the advanced rows show their alternating colours, the cells' own
// colours and, in cell selection, only the selected cell highlighted.
TEST_F(TableEditingTest, HeaderAndRowsAreDrawnInTheirColours) {
    struct Case {
        const char* name;
        const char* backColor;
        ui::ColorRef expected;
    };
    const Case cases[] = {
        {"own back colour", "000255000", ui::Rgb(0, 255, 0)},
        {"empty back colour is white", "", ui::Rgb(255, 255, 255)},
        {"-2 leaves it to the system", "-2", ui::GetSysColor(ui::COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("Delete From MFPGD");
        Exec("Delete From MFPTD");
        CellTable(6, {{"PGDSBC", c.backColor}});
        StepDriver steps;
        steps.Then([&] {
            ASSERT_EQ(Table().FillRows(0), u"");
            Table().Invalidate();
            ui::PumpUntilIdle();
            ui::Rect r = Table().GetWindowRect();
            EXPECT_EQ(ScreenPixel(r.left + 40, r.top + 2), c.expected) << "inside the first caption";
        });
        RunPage(steps);
    }
}

TEST_F(TableEditingTest, RowsShowAlternatingOwnAndSelectedColours) {
    CellTable(6);
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        EXPECT_EQ(Table().SetCellColors(3, 2, ui::Rgb(255, 0, 0), std::nullopt, true), 1);
        Table().SelectRow(1);
        Table().SelectColumn(1);
        Table().SetFocus();
        Table().Invalidate();
        ui::PumpUntilIdle();
        auto pixelOf = [&](int row, int position) {
            ui::Rect cell;
            EXPECT_TRUE(Table().GetCellRect(row, position, cell, true));
            ui::Point origin = Table().ClientToScreen(ui::Point{0, 0});
            return ScreenPixel(origin.x + cell.right - 3, origin.y + cell.top + 2);
        };
        EXPECT_EQ(pixelOf(0, 0), ui::Rgb(255, 255, 255)) << "row 0: the odd-row colour";
        EXPECT_EQ(pixelOf(2, 0), ui::Rgb(255, 255, 255));
        EXPECT_EQ(pixelOf(3, 0), ui::Rgb(240, 240, 240)) << "row 3: the even-row colour";
        EXPECT_EQ(pixelOf(3, 2), ui::Rgb(255, 0, 0)) << "a cell's own background";
        EXPECT_EQ(pixelOf(1, 1), ui::Rgb(0, 0, 255)) << "the selected cell";
        EXPECT_EQ(pixelOf(1, 0), ui::Rgb(240, 240, 240)) << "only the selected cell is highlighted";
        // The colours the cell is drawn with, as the actions read them.
        ui::ColorRef back = 0;
        ui::ColorRef text = 0;
        EXPECT_EQ(Table().GetCellColors(3, 2, &back, &text), 1);
        EXPECT_EQ(back, ui::Rgb(255, 0, 0));
        EXPECT_EQ(Table().GetCellColors(3, 1, &back, &text), 1);
        EXPECT_EQ(back, ui::Rgb(240, 240, 240));
        // A row inserted above moves the colours with their row.
        Table().InsertRow(0, false);
        EXPECT_EQ(Table().GetCellColors(4, 2, &back, nullptr), 1);
        EXPECT_EQ(back, ui::Rgb(255, 0, 0));
        EXPECT_EQ(Table().GetCellColors(0, 2, &back, nullptr), 1);
        EXPECT_EQ(back, ui::Rgb(255, 255, 255)) << "a new row has no colours of its own";
    });
    RunPage(steps);
}

// A row whose state names a state image shows that image of the list
// view's state images at its first cell's top left, over the row's colour;
// the others, and a row whose state image was cleared, show none.
TEST_F(TableEditingTest, RowsShowTheStateImageTheirStateNames) {
    CellTable(6);
    ui::ImageList states(6, 6);
    for (ui::ColorRef colour : {ui::Rgb(255, 0, 0), ui::Rgb(0, 128, 0)}) {
        ui::Bitmap picture(6, 6);
        picture.Fill(colour);
        states.Add(picture, ui::Rgb(255, 0, 255));
    }
    StepDriver steps;
    steps.Then([&] {
        ASSERT_EQ(Table().FillRows(0), u"");
        EXPECT_EQ(Table().SetImageList(&states, ui::LVSIL_STATE), nullptr);
        Table().SetItemState(1, ui::IndexToStateImageMask(2), ui::LVIS_STATEIMAGEMASK);
        Table().SetItemState(3, ui::IndexToStateImageMask(1), ui::LVIS_STATEIMAGEMASK);
        Table().SetItemState(3, 0, ui::LVIS_STATEIMAGEMASK);
        Table().SetItemState(4, ui::IndexToStateImageMask(1), ui::LVIS_STATEIMAGEMASK);
        Table().SetFocus();
        Table().Invalidate();
        ui::PumpUntilIdle();
        auto cornerOf = [&](int row) {
            ui::Rect cell;
            EXPECT_TRUE(Table().GetCellRect(row, 0, cell, true));
            ui::Point origin = Table().ClientToScreen(ui::Point{0, 0});
            // The first cell's own corner: its text begins beside it.
            return ScreenPixel(origin.x + cell.left, origin.y + cell.top);
        };
        EXPECT_EQ(cornerOf(1), ui::Rgb(0, 128, 0)) << "state image 2 is the list's second picture";
        EXPECT_EQ(cornerOf(4), ui::Rgb(255, 0, 0));
        EXPECT_EQ(cornerOf(0), ui::Rgb(255, 255, 255)) << "no state image: the odd-row colour";
        EXPECT_EQ(cornerOf(3), ui::Rgb(240, 240, 240)) << "a cleared state image is gone";
        EXPECT_EQ(Table().GetItemState(1, ui::LVIS_STATEIMAGEMASK), ui::IndexToStateImageMask(2));
        // Fewer rows forget the state of the rows that went.
        Table().SetItemCount(2);
        Table().SetItemCount(5);
        EXPECT_EQ(Table().GetItemState(4, ui::LVIS_STATEIMAGEMASK), 0u);
        Table().SetImageList(nullptr, ui::LVSIL_STATE);
    });
    RunPage(steps);
}

// The right tap fires X18 once whether it comes as a hold on a row or as a
// context-menu request; the request stays with the table instead of going on
// to the page, and without X18 among the table's events nothing runs.
TEST_F(TableEditingTest, AHoldOrAContextMenuRequestFiresTheRightTap) {
    struct Case {
        const char* name;
        const char* events;
        bool hold;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"context-menu request", "X1\x02X18", false, {"right"}},
        {"hold on a row", "X1\x02X18", true, {"right"}},
        {"context-menu request without X18", "X1", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("Delete From MFPGD");
        Exec("Delete From MFPTD");
        Exec("Delete From MFACT");
        trace.clear();
        OrdersTable({{"PGDEVN", c.events}});
        Trace(1, 1, "X18", 1, "right");
        Trace(1, 1, "X1", 1, "tap");
        StepDriver steps;
        steps.Then([&] {
            ASSERT_EQ(Table().FillRows(0), u"");
            ui::PumpUntilIdle();
            if (c.hold) {
                ui::Rect r = Table().GetWindowRect();
                ui::Rect row;
                row.left = ui::LVIR_BOUNDS;
                Table().SendMessage(ui::LVM_GETITEMRECT, 1, reinterpret_cast<ui::LParam>(&row));
                ui::InjectHold({r.left + 10 + Table().GetClientRect().left, r.top + (row.top + row.bottom) / 2 + 1},
                               800);
            } else {
                // As the system delivers it, through the table's queue.
                Table().PostMessage(ui::WM_CONTEXTMENU, static_cast<ui::WParam>(0), -1);
            }
        });
        steps.Then([&] { EXPECT_EQ(trace, c.expected); });
        RunPage(steps);
    }
}

// A right press picks a cell as a tap does; where the tap opens an editor
// and stops, the right press also reports the changed cell (here another
// cell of the row already selected, so only the press itself reports it).
TEST_F(TableEditingTest, ARightPressPicksTheCellAndReportsItAfterOpeningAnEditor) {
    struct Case {
        const char* name;
        int editMode;
        bool editing;
    };
    const Case cases[] = {{"without edit on tap", 6, false}, {"with edit on tap", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("Delete From MFPGD");
        Exec("Delete From MFPTD");
        Exec("Delete From MFACT");
        trace.clear();
        CellTable(c.editMode);
        StepDriver steps;
        steps.Then([&] {
            ASSERT_EQ(Table().FillRows(0), u"");
            Table().SelectRow(2);
            Table().SelectColumn(0);
            ui::PumpUntilIdle();
            trace.clear();
            ui::Rect cell;
            ASSERT_TRUE(Table().GetCellRect(2, 1, cell, true));
            Table().PostMessage(ui::WM_RBUTTONDOWN, 0, ui::MakeLParam(cell.left + 5, cell.top + 2));
        });
        steps.Then([&] {
            EXPECT_EQ(Table().GetSelectionMark(), 2);
            EXPECT_EQ(Table().SelectedColumn(), 1);
            EXPECT_EQ(Table().IsEditing(), c.editing);
            EXPECT_EQ(std::count(trace.begin(), trace.end(), "selchange"), 1);
        });
        RunPage(steps);
    }
}

}  // namespace
}  // namespace wc
