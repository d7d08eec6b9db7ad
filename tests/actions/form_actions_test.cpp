// The actions on the form and its controls: message-box buttons and answers,
// the assignment to lists of targets, the popup message window closed by a
// message box, the property table on controls and the form (the plane
// clamp, the read-only input, hidden controls reading "2", type targets on a
// plane, input limits switched off), plane moves with their events, the
// reset of a plane's data controls, focus order with wrapping, item
// selection by position and value, and the fill stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/check_box_control.h"
#include "controls/input_control.h"
#include "forms/popup_message_window.h"
#include "form_action_fixture.h"
#include "platform/message_box.h"

namespace wc {
namespace {

using test::Events;
using test::Params;
using test::StepDriver;

// Each Run starts from a failing error record and returns what the routine left in it.
class FormActionsTest : public test::FormActionTest {};

TEST_F(FormActionsTest, MessageBoxButtonsDefaultsIconsAndAnswers) {
    struct Case {
        const char* name;
        int icon;
        int buttons;
        int defaultButton;
        int answer;             // the button the user presses
        unsigned expectedType;
        const char* result;
    };
    // The cases show the codes: icon 0 gives information, 1 none, 2 error, 3 question, 4 warning;
    // the default button is named by its answer value (3 cancel, 4 ignore, 5 no, 6 retry) and adds
    // a flag only when it is a later button of the set; answers are stored as yes 7, no 5, OK 1,
    // abort 2, retry 6, ignore 4, cancel 3, and an unknown reply as OK.
    const Case cases[] = {
        {"yes-no-cancel, cancel as default, yes pressed", 0, 6, 3, kIdYes,
         kMbYesNoCancel | kMbDefaultButton3 | kMbIconInformation, "7"},
        {"yes-no-cancel, no as default", 1, 6, 5, kIdNo, kMbYesNoCancel | kMbDefaultButton2, "5"},
        {"OK only", 1, 1, 3, kIdOk, kMbOk, "1"},
        {"abort-retry-ignore, ignore as default", 2, 2, 4, kIdAbort,
         kMbAbortRetryIgnore | kMbDefaultButton3 | kMbIconError, "2"},
        {"abort-retry-ignore, retry as default", 3, 2, 6, kIdRetry,
         kMbAbortRetryIgnore | kMbDefaultButton2 | kMbIconQuestion, "6"},
        {"abort-retry-ignore, another default", 4, 2, 3, kIdIgnore, kMbAbortRetryIgnore | kMbIconWarning, "4"},
        {"OK-cancel, cancel as default", 1, 3, 3, kIdCancel, kMbOkCancel | kMbDefaultButton2, "3"},
        {"retry-cancel, first as default", 1, 4, 6, kIdRetry, kMbRetryCancel, "6"},
        {"yes-no, no as default", 1, 5, 5, kIdNo, kMbYesNo | kMbDefaultButton2, "5"},
        {"an unknown answer counts as OK", 1, 1, 0, 0, kMbOk, "1"},
    };
    Page(1, "P", 240, 320);
    WithPage([&](CMyFormDlg& form) {
        // The fixture puts its own routines on 5 and 33; this puts the client's message box back.
        UseOwnMessageAndAssignment();
        for (const Case& c : cases) {
            unsigned shownType = 99;
            std::string shown;
            // The handler stands in for the platform box: it records the type and "caption|text"
            // (the quoted expressions have been evaluated) and presses the case's button.
            SetMessageBoxHandler([&](const Text& text, const Text& caption, unsigned type) {
                shownType = type;
                shown = caption.ToUtf8() + "|" + text.ToUtf8();
                return c.answer;
            });
            Run(form, 5, Params({"\"Title\"", "\"Sure?\"", std::to_string(c.icon), std::to_string(c.buttons),
                                 std::to_string(c.defaultButton), "VAR(1)"}));
            EXPECT_EQ(shownType, c.expectedType) << c.name;
            EXPECT_EQ(shown, "Title|Sure?") << c.name;
            EXPECT_EQ(Var(1), c.result) << c.name;
        }
    });
}

TEST_F(FormActionsTest, AMessageBoxClosesThePopupMessageWindowFirst) {
    Page(1, "P", 240, 320);
    PopupMessageWindow popup;
    // The popup lives on the stack, so app.PopupWindow is reset to null before it goes out of
    // scope.
    app.PopupWindow = &popup;
    WithPage([&](CMyFormDlg& form) {
        UseOwnMessageAndAssignment();
        // A non-empty text in action 254 starts the popup; the test waits until it has laid itself
        // out before checking that it runs.
        Run(form, 254, Params({"-1", "-1", "-1", "-1", "\"\"", "\"Saving\"", "\"Tahoma\"", "10", "0", "2",
                               "\"255255255\"", "\"\"", "\"\"", "0", "0", "0", "\"\""}));
        ASSERT_TRUE(app.PopupWindow->WaitLaidOut(5000));
        EXPECT_TRUE(app.PopupWindow->IsRunning());
        bool runningAtTheBox = true;
        // Recording whether the popup still runs when the box appears shows that action 5 closed
        // it beforehand.
        SetMessageBoxHandler([&](const Text&, const Text&, unsigned) {
            runningAtTheBox = app.PopupWindow->IsRunning();
            return kIdOk;
        });
        Run(form, 5, Params({"\"T\"", "\"M\"", "1", "1", "0", ""}));
        EXPECT_FALSE(runningAtTheBox);
        // Two empty texts and action 255 with no window: nothing to close.
        Run(form, 254, Params({"-1", "-1", "-1", "-1", "\"\"", "\"\""}));
        Run(form, 255, "");
        EXPECT_FALSE(app.PopupWindow->IsRunning());
    });
    app.PopupWindow = nullptr;
}

TEST_F(FormActionsTest, AssignmentReachesEveryTargetOfAListUpToTheFirstEmptyOne) {
    Page(1, "P", 240, 320);
    Control(1, 3, kControlInput, 0, 0, 100, 20);
    WithPage([&](CMyFormDlg& form) {
        UseOwnMessageAndAssignment();
        // Targets are separated by \x04; CURRENTCTRL is control 3 because it is passed as the
        // running event's control, and the quoted value reaches all three targets.
        Run(form, 33, Params({"VAR(1)\x04" "CURRENTCTRL\x04VAR(2)", "1", "\"quoted text\""}), 3);
        EXPECT_EQ(Var(1), "quoted text");
        EXPECT_EQ(ValueOf(3), "quoted text");
        EXPECT_EQ(Var(2), "quoted text");
        // Action 46 with "0" stores 6 with the numeric flag; the empty item ends the list, so
        // VAR(2) keeps its text.
        Run(form, 46, Params({"VAR(1)\x04\x04VAR(2)", "0", "6"}));
        EXPECT_EQ(Var(1), "6");
        EXPECT_EQ(app.ProjectVariables.Flag(1), VariableStore::kNumeric);
        EXPECT_EQ(Var(2), "quoted text") << "the list ends at its first empty item";
        // "true" stays a word instead of being turned into a number.
        Run(form, 371, Params({"VAR(4)", "1", "\"true\""}));
        EXPECT_EQ(Var(4), "true") << "a text keeps its word";
    });
}

// The separator is looked for a few units at a time: at the first and last
// unit, inside the last group only, early in a list of eight units, and in
// none, each list reads as written.
TEST_F(FormActionsTest, AssignmentFindsTheListSeparatorAnywhereInTheTargets) {
    Page(1, "P", 240, 320);
    WithPage([&](CMyFormDlg& form) {
        UseOwnMessageAndAssignment();
        struct Case {
            const char* targets;
            std::vector<int> assigned;
            std::vector<int> untouched;
        };
        // A leading separator makes the first item empty, so nothing is assigned; a trailing one
        // ends the list after its single item; an item that is no target, like X, is passed over
        // and the next is still reached.
        const Case cases[] = {
            {"VAR(5)\x04", {5}, {}},
            {"\x04VAR(6)", {}, {6}},
            {"VAR(7)\x04VAR(8)", {7, 8}, {}},
            {"VAR(11)\x04VAR(12)", {11, 12}, {}},
            {"VAR(150)\x04", {150}, {}},
            {"VAR(13)", {13}, {}},
            {"X\x04VAR(9)", {9}, {}},
        };
        for (const Case& c : cases) {
            // Every variable is preset to "before" so that both an assignment and its absence
            // show.
            for (int n : c.assigned) app.ProjectVariables.Set(n, Text(u"before"), true, VariableStore::kText);
            for (int n : c.untouched) app.ProjectVariables.Set(n, Text(u"before"), true, VariableStore::kText);
            Run(form, 33, Params({c.targets, "1", "\"x\""}));
            for (int n : c.assigned) EXPECT_EQ(Var(n), "x") << c.targets;
            for (int n : c.untouched) EXPECT_EQ(Var(n), "before") << c.targets;
        }
    });
}

// Input 1 is a text input limited to 8, input 2 a numeric input on plane 1, then a button 5 and a
// label 6 named "Total" for the DYN_CTRL target.
class PropertyActionsTest : public test::FormActionTest {
protected:
    PropertyActionsTest() {
        Page(1, "P", 240, 320);
        Control(1, 1, kControlInput, 0, 0, 100, 20, {{"PGDIPT", 1}, {"PGDMXL", 8}});
        Control(1, 2, kControlInput, 0, 30, 100, 20, {{"PGDIPT", 2}, {"PGDPLN", 1}});
        Control(1, 5, kControlButton, 0, 60, 100, 20);
        Control(1, 6, kControlLabel, 0, 90, 100, 20, {{"PGDNOM", "Total"}});
    }
    // VAR(9) is preset to "unset" so a read that assigns nothing differs from one that assigns an
    // empty text.
    std::string Get(CMyFormDlg& form, const std::string& target, int code) {
        app.ProjectVariables.Set(9, Text(u"unset"), true, VariableStore::kText);
        Run(form, 293, Params({target, std::to_string(code), "VAR(9)", ""}));
        return Var(9);
    }
    // Action 34 takes targets, code, value, plane and row; controlId decides which control
    // CURRENTCTRL names.
    void Set(CMyFormDlg& form, const std::string& targets, int code, const std::string& value,
             const std::string& plane = "", const std::string& row = "", int controlId = -2) {
        Run(form, 34, Params({targets, std::to_string(code), value, plane, row}), controlId);
    }
};

TEST_F(PropertyActionsTest, WrittenPropertiesReadBackByCode) {
    struct Case {
        const char* name;
        std::string target;
        int code;
        std::string value;     // as the project writes it (an expression)
        std::string readBack;
    };
    // Visibility and enabled read back as 1 or 2, never 0; planes are clamped to 0..99; a code the
    // control type does not have reads back empty.
    const Case cases[] = {
        {"value", "CTRL(1)", 0, "\"abc\"", "abc"},
        {"hidden reads 2, not 0", "CTRL(1)", 1, "0", "2"},
        {"any value but 1 hides", "CTRL(5)", 1, "2", "2"},
        {"shown again", "CTRL(1)", 1, "1", "1"},
        {"an input made read-only", "CTRL(1)", 2, "3", "3"},
        {"a button is only enabled by 3", "CTRL(5)", 2, "3", "1"},
        {"disabled", "CTRL(5)", 2, "0", "2"},
        {"mandatory", "CTRL(1)", 3, "1", "1"},
        {"caption", "CTRL(5)", 4, "\"Go\"", "Go"},
        {"text colour", "CTRL(5)", 5, "\"255000000\"", "255000000"},
        {"background colour", "CTRL(5)", 6, "\"000255000\"", "000255000"},
        {"left", "CTRL(5)", 7, "12", "12"},
        {"top", "CTRL(5)", 8, "70", "70"},
        {"width", "CTRL(5)", 9, "80", "80"},
        {"height", "CTRL(5)", 10, "25", "25"},
        {"border", "CTRL(5)", 11, "1", "1"},
        {"no border", "CTRL(5)", 11, "0", "2"},
        {"plane 150 is clamped to 99", "CTRL(5)", 13, "150", "99"},
        {"plane -3 is clamped to 0", "CTRL(5)", 13, "-3", "0"},
        {"font name", "CTRL(5)", 15, "\"Courier New\"", "Courier New"},
        {"font size of the current layout", "CTRL(5)", 16, "11", "11"},
        {"font style", "CTRL(5)", 17, "2", "2"},
        {"user text", "CTRL(5)", 19, "\"note\"", "note"},
        {"alignment", "CTRL(5)", 20, "3", "3"},
        {"maximum length", "CTRL(1)", 49, "12", "12"},
        {"an empty maximum length switches it off", "CTRL(1)", 49, "", ""},
        {"a numeric input has no maximum length", "CTRL(2)", 49, "5", ""},
        {"minimum value", "CTRL(2)", 50, "1.5", "1.5"},
        {"decimal places", "CTRL(2)", 52, "2", "2"},
        {"a text input has no decimals", "CTRL(1)", 52, "2", ""},
        {"an input's mask is its own", "CTRL(5)", 14, "\"##\"", ""},
        {"a code without a property", "CTRL(5)", 30, "\"x\"", ""},
        {"by name", "DYN_CTRL(\"Total\")", 4, "\"Sum\"", "Sum"},
    };
    WithPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            Set(form, c.target, c.code, c.value);
            EXPECT_EQ(Get(form, c.target, c.code), c.readBack) << c.name;
        }
        // No such control leaves the target as it was instead of clearing it.
        EXPECT_EQ(Get(form, "CTRL(404)", 4), "unset") << "no control: nothing assigned";
        EXPECT_EQ(Get(form, "DYN_CTRL(\"nobody\")", 4), "unset");
    });
}

TEST_F(PropertyActionsTest, TargetListsTypesPlanesAndTheForm) {
    WithPage([&](CMyFormDlg& form) {
        // CTRL(5), the control whose event runs (1) and the form, which has no code 5.
        Text untouched = Control(2).foreColor;
        // Control 1 is passed as the event's control, so CURRENTCTRL reaches it while control 2
        // keeps its colour.
        Set(form, "CTRL(5)\x04" "CURRENTCTRL\x04" "FORM", 5, "\"001002003\"", "", "", 1);
        EXPECT_EQ(Control(5).foreColor, u"001002003");
        EXPECT_EQ(Control(1).foreColor, u"001002003");
        EXPECT_EQ(Control(2).foreColor, untouched);
        // A name nobody has is passed over; the next target is still reached.
        Set(form, "DYN_CTRL(\"nobody\")\x04" "CTRL(2)", 19, "\"reached\"");
        EXPECT_EQ(Control(2).auxiliaryText, u"reached");
        // A type target reaches plane 0 only without a plane, every plane with a negative one.
        Set(form, "CTRL_TYP(2)", 3, "1");
        // Both inputs match type 2 and the button does not; without a plane only the input on
        // plane 0 is reached, and PLANE(-1) reaches the one on plane 1 too.
        EXPECT_TRUE(Control(1).mandatory);
        EXPECT_FALSE(Control(2).mandatory);
        Set(form, "CTRL_TYP(2)", 3, "1", "PLANE(-1)");
        EXPECT_TRUE(Control(2).mandatory);
        EXPECT_FALSE(Control(5).mandatory);
        // The form's own table.
        Set(form, "FORM", 6, "\"000000255\"");
        // The colour is kept as its "RRRGGGBBB" text and applied to the form as RGB(0, 0, 255).
        EXPECT_EQ(Get(form, "FORM", 6), "000000255");
        EXPECT_EQ(form.BackColour(), ui::Rgb(0, 0, 255));
        Set(form, "FORM", 4, "\"New caption\"");
        EXPECT_EQ(form.GetWindowText(), u"New caption");
        // The caption reaches the window title but reads back empty; visibility 0 hides the form
        // and reads as 2.
        EXPECT_EQ(Get(form, "FORM", 4), "");
        Set(form, "FORM", 9, "200");
        EXPECT_EQ(Get(form, "FORM", 9), "200");
        Set(form, "FORM", 1, "0");
        EXPECT_EQ(Get(form, "FORM", 1), "2");
        EXPECT_FALSE(form.IsWindowVisible());
        Set(form, "FORM", 1, "1");
        EXPECT_TRUE(form.IsWindowVisible());
    });
}

TEST_F(PropertyActionsTest, AFullScreenPageGivesItsOtherLayoutTheSizeLessItsBars) {
    // Bars of 26 and 30 with both shown on the page: the other layout's side is the set size less
    // 56, so a scaled width of 240 gives it a height of 184.
    app.DesignUpperBar = 26;
    app.DesignLowerBar = 30;
    Exec("Update MFPAG Set PAGTBR = 1, PAGSBR = 1");
    WithPage([&](CMyFormDlg& form) {
        ASSERT_TRUE(form.ShowsTaskBar());
        ASSERT_TRUE(form.ShowsMenuBar());
        int layout = form.Layout();
        Set(form, "FORM", 9, "200");
        int width = form.ScaleToScreen(200, 1, layout);
        EXPECT_EQ(form.LayoutRect(layout).Width(), width);
        // The two layouts are 0 and 1, so 1 - layout is the one not current.
        EXPECT_EQ(form.LayoutRect(1 - layout).Height(), width - 26 - 30);
        Set(form, "FORM", 10, "150");
        int height = form.ScaleToScreen(150, 2, layout);
        EXPECT_EQ(form.LayoutRect(layout).Height(), height);
        EXPECT_EQ(form.LayoutRect(1 - layout).Width(), height + 26 + 30);
        EXPECT_EQ(Get(form, "FORM", 10), "150");
    });
}

TEST_F(PropertyActionsTest, APlaneMoveShowsTheControlOnlyOnItsPlane) {
    WithPage([&](CMyFormDlg& form) {
        ui::Window* button = Control(5).GetWindow();
        ASSERT_NE(button, nullptr);
        // 150 is clamped to plane 99, so the button hides on the current plane 0; -3 is clamped to
        // 0 and shows it again.
        Set(form, "CTRL(5)", 13, "150");
        EXPECT_FALSE(button->IsWindowVisible());
        Set(form, "CTRL(5)", 13, "-3");
        EXPECT_TRUE(button->IsWindowVisible()) << "plane 0 shows on every plane";
    });
}

class PlaneActionsTest : public test::FormActionTest {
protected:
    // The page's plane-change event S_(14) adds one "changed" trace entry each time it runs; plane
    // 2 is named "Second", controls sit on planes 0 to 3 with defaults d1..d4, and input 5 has no
    // default.
    PlaneActionsTest() {
        Page(1, "Page", 240, 320, {{"PAGEVN", Events({"S_(14)"})}});
        Trace(1, -2, "S_(14)", 1, "changed");
        Plane(1, 2, "Second");
        Control(1, 1, kControlInput, 0, 0, 100, 20, {{"PGDPLN", 0}, {"PGDDFV", "d1"}});
        Control(1, 2, kControlInput, 0, 30, 100, 20, {{"PGDPLN", 1}, {"PGDDFV", "d2"}});
        Control(1, 3, kControlInput, 0, 60, 100, 20, {{"PGDPLN", 3}, {"PGDDFV", "d3"}});
        Control(1, 4, kControlInput, 0, 90, 100, 20, {{"PGDPLN", 2}, {"PGDDFV", "d4"}});
        Control(1, 5, kControlInput, 0, 120, 100, 20, {{"PGDPLN", 2}, {"PGDIPT", 5}});
        Control(1, 6, kControlCheckBox, 0, 150, 100, 20, {{"PGDPLN", 1}});
    }
};

TEST_F(PlaneActionsTest, MovesBetweenPlanesRaiseThePlaneChangeOnlyWhenThePlaneChanges) {
    struct Step {
        const char* name;
        int number;
        std::string parameter;
        int plane;        // the current plane afterwards
        bool event;       // whether the plane change ran
    };
    // Action 26 goes to the first plane, 27 to the last, 28 to the next, 29 to the previous and 30
    // to a given one, which may be an expression or lie above the last plane.
    const Step steps[] = {
        {"previous on plane 0 does nothing", 29, "", 0, false},
        {"first on plane 0 does nothing", 26, "", 0, false},
        {"next", 28, "", 1, true},
        {"next to a plane without controls", 28, "", 2, true},
        {"go to the plane it is on", 30, "PLANE(2)", 2, false},
        {"an expression giving that plane", 30, "  1" + test::kPlus + "1", 2, false},
        {"last", 27, "", 3, true},
        {"next on the last plane does nothing", 28, "", 3, false},
        {"last on the last plane does nothing", 27, "", 3, false},
        {"no closing parenthesis goes to plane 0", 30, "PLANE(2", 0, true},
        {"above the last plane", 30, "PLANE(7)", 7, true},
        {"last comes down from above", 27, "", 3, true},
        {"previous", 29, "", 2, true},
        {"first", 26, "", 0, true},
    };
    WithPage([&](CMyFormDlg& form) {
        // The last plane is 3, the highest plane any control is on.
        EXPECT_EQ(form.m_lastPlane, 3);
        for (const Step& s : steps) {
            // The trace is cleared at each step so its size counts only that step's events.
            trace.clear();
            Run(form, s.number, s.parameter);
            EXPECT_EQ(form.m_currentPlane, s.plane) << s.name;
            EXPECT_EQ(trace.size(), s.event ? 1u : 0u) << s.name;
        }
        Run(form, 30, "PLANE(2)");
        // On plane 2 the form takes that plane's name as caption; controls on plane 0 and plane 2
        // show and the others hide.
        EXPECT_EQ(form.GetWindowText(), u"Second");
        auto shown = [&](int id) { return Control(id).GetWindow()->IsWindowVisible(); };
        EXPECT_TRUE(shown(1));
        EXPECT_FALSE(shown(2));
        EXPECT_TRUE(shown(4));
        EXPECT_FALSE(shown(3));
    });
}

TEST_F(PlaneActionsTest, ResettingAPlaneResetsItAndPlaneZeroOnly) {
    WithPage([&](CMyFormDlg& form) {
        // Control 5's value is read after typing to compare against later.
        for (int id = 1; id <= 5; ++id) Control(id).SetValue(Text(u"typed"));
        std::string code = ValueOf(5);
        dynamic_cast<CMyCheckBox&>(Control(6)).SetChecked(1);
        // Resetting plane 2 restores defaults on planes 0 and 2, leaving planes 1 and 3 and the
        // check box on plane 1 as typed.
        Run(form, 42, "PLANE(2)");
        EXPECT_EQ(ValueOf(1), "d1");
        EXPECT_EQ(ValueOf(2), "typed") << "plane 1 is left alone";
        EXPECT_EQ(ValueOf(3), "typed");
        EXPECT_EQ(ValueOf(4), "d4");
        EXPECT_EQ(ValueOf(5), code) << "a generated code keeps its text";
        EXPECT_EQ(ValueOf(6), "1");
        EXPECT_EQ(form.m_currentPlane, 0) << "the current plane stays";
        // A bare number names the plane too: plane 1 gets d2 back and its check box is cleared.
        Run(form, 42, "1");
        EXPECT_EQ(ValueOf(2), "d2");
        EXPECT_NE(ValueOf(6), "1");
    });
}

class FocusActionsTest : public test::FormActionTest {
protected:
    // The list and combo box each get items A (Apple) and B (Banana); FillListsAtBuild fills them
    // when the page is built, so selection finds them.
    FocusActionsTest() {
        Page(1, "P", 240, 320);
        for (int id = 1; id <= 3; ++id) Control(1, id, kControlInput, 0, id * 30, 100, 20);
        Control(1, 7, kControlLabel, 0, 150, 100, 20);
        Control(1, 8, kControlButton, 0, 180, 100, 20);
        Control(1, 9, kControlCheckBox, 0, 210, 100, 20);
        Control(1, 10, kControlList, 0, 240, 100, 40, {{"PGDOPT", 2}, {"PGDTOS", 1}});
        Control(1, 11, kControlComboBox, 0, 290, 100, 20, {{"PGDOPT", 2}, {"PGDTOS", 1}});
        for (int id : {10, 11}) {
            Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", id}, {"PGRPOS", 1}, {"PGRRSP", "A"}, {"PGRSCR", "Apple"}});
            Insert("MFPGR", {{"PGRIDJ", 1}, {"PGRIDC", id}, {"PGRPOS", 2}, {"PGRRSP", "B"}, {"PGRSCR", "Banana"}});
        }
        app.FillListsAtBuild = true;
    }
    // Maps the platform's focus window back to a control id, or 0 when no control has it.
    int Focused(CMyFormDlg& form) {
        ui::Window* focus = ui::GetFocusWindow();
        for (ControlInterface* c : form.Controls()->All()) {
            if (focus && c->GetWindow() == focus) return c->id;
        }
        return 0;
    }
};

TEST_F(FocusActionsTest, FocusMovesAlongTheOrderAndWraps) {
    WithPage([&](CMyFormDlg& form) {
        const std::vector<int>& order = form.Controls()->FocusOrder();
        ASSERT_GE(order.size(), 3u);
        int first = order.front();
        int lastId = order.back();
        // Gives the control after id in focus order, wrapping from the last to the first.
        auto after = [&](int id) {
            auto at = std::find(order.begin(), order.end(), id);
            return at + 1 == order.end() ? first : *(at + 1);
        };
        struct Step {
            const char* name;
            std::string parameter;
            int expected;
        };
        const Step steps[] = {
            {"to a control", "CTRL(2)", 2},
            {"next", "1", after(2)},
            {"to the last", "CTRL(" + std::to_string(lastId) + ")", lastId},
            {"next after the last wraps to the first", "1", first},
            {"previous before the first wraps to the last", "2", lastId},
            {"a label takes no focus", "CTRL(7)", lastId},
            {"no such control", "CTRL(99)", lastId},
        };
        // Parameter "1" moves to the next control and "2" to the previous; a label or unknown id
        // leaves the focus where it was, as the last steps check.
        Run(form, 36, "CTRL(" + std::to_string(order[1]) + ")");
        for (const Step& s : steps) {
            Run(form, 36, s.parameter);
            EXPECT_EQ(Focused(form), s.expected) << s.name;
        }
        // A focus move through action 36 clears m_defaultFocus.
        EXPECT_FALSE(form.m_defaultFocus) << "the focus counts as set by the project";
    });
}

TEST_F(FocusActionsTest, ItemsAreSelectedByPositionOrValue) {
    WithPage([&](CMyFormDlg& form) {
        struct Step {
            const char* name;
            std::string parameters;
            int id;
            const char* value;
        };
        // Parameters are target, mode and value split by \x02; mode 1 selects by stored value (B,
        // not Banana), mode 2 by 1-based position; position 0 or an empty value clears, while a
        // negative position, a missing value or an unknown mode change nothing.
        const Step steps[] = {
            {"only the first character of the mode counts", "CTRL(10)\x02" "2x\x02" "1", 10, "A"},
            {"by value", "CTRL(10)\x02" "1\x02\"B\"", 10, "B"},
            {"an empty value clears", "CTRL(10)\x02" "1\x02\"\"", 10, ""},
            {"a combo box by position", "CTRL(11)\x02" "2\x02" "2", 11, "B"},
            {"a negative position does nothing", "CTRL(11)\x02" "2\x02-1", 11, "B"},
            {"position 0 clears a combo box", "CTRL(11)\x02" "2\x02" "0", 11, ""},
            {"a check box by position", "CTRL(9)\x02" "2\x02" "1", 9, "1"},
            {"one separator does nothing", "CTRL(9)\x02" "2", 9, "1"},
            {"an unknown mode does nothing", "CTRL(9)\x02" "3\x02" "0", 9, "1"},
            {"an empty value unchecks a check box", "CTRL(9)\x02" "1\x02\"\"", 9, "0"},
        };
        for (const Step& s : steps) {
            Run(form, 45, s.parameters);
            EXPECT_EQ(ValueOf(s.id), s.value) << s.name;
        }
    });
}

}  // namespace
}  // namespace wc
