// The check box: what a value text means, the copy into variables, clicks
// and their events in the three looks, and the state kept over a new window.
#include <gtest/gtest.h>

#include "controls/check_box_control.h"
#include "controls_fixture.h"
#include "interpreter/expression.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

TEST(CheckBoxValueTest, WhatAValueTextMeans) {
    struct Case {
        const char16_t* value;
        bool checked;
    };
    // Empty text, zeros of any length and with spaces around them, and "false" or "No" in any
    // case, even with spaces inside, mean unchecked. Every other text means checked: "-1", "0.0",
    // "x", and a 20-digit number too large for a 64-bit integer.
    const Case cases[] = {
        {u"1", true},       {u"7", true},      {u"-1", true},      {u"0.0", true},   {u"true", true},
        {u"Yes", true},     {u"x", true},      {u"", false},       {u"0", false},    {u"000", false},
        {u"false", false},  {u"No", false},    {u"f a l s e", false}, {u" n O ", false}, {u" 0 ", false},
        {u"12345678901234567890", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMyCheckBox::IsCheckedValue(c.value), c.checked) << Text(c.value).ToUtf8();
    }
}

class CheckBoxTest : public test::ControlsTest {
protected:
    // Every check box test builds page 1, 240 by 320, before adding its controls.
    CheckBoxTest() { Page(1, "P", 240, 320); }
    CMyCheckBox& Box(int id) { return dynamic_cast<CMyCheckBox&>(Control(id)); }
};

TEST_F(CheckBoxTest, ValuesGoIntoTheBoundVariables) {
    struct Case {
        int projectVariable;
        int pageVariable;
        bool stored;
    };
    // Project variable 999 and page variable 99 are still stored, while 1000 and 100 are not, and
    // neither is -1. Each case gets its own box, 30 pixels below the last.
    const Case cases[] = {{5, 7, true}, {999, 99, true}, {1000, 100, false}, {-1, -1, false}};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Control(1, id, kControlCheckBox, 0, (id - 1) * 30, 150, 25,
                {{"PGDSVR", c.projectVariable}, {"PGDSLV", c.pageVariable}});
    }
    StepDriver steps;
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            ++n;
            // SetValue with "yes" reads back as "1", whether or not a variable is bound.
            Box(n).SetValue(u"yes");
            EXPECT_EQ(Box(n).GetValue(), u"1");
            if (!c.stored) continue;
            EXPECT_EQ(GetProjectVariableStore(app, u"").Get(c.projectVariable), u"1");
            EXPECT_EQ(Current().LocalVariables().Get(c.pageVariable), u"1");
            // SetChecked with 0 writes "0" into both bound variables.
            Box(n).SetChecked(0);
            EXPECT_EQ(GetProjectVariableStore(app, u"").Get(c.projectVariable), u"0");
            EXPECT_EQ(Current().LocalVariables().Get(c.pageVariable), u"0");
        }
        EXPECT_EQ(GetProjectVariableStore(app, u"").Get(0), u"") << "nothing stored elsewhere";
    });
    RunPage(steps);
}

// With sizes in points, the text on a screen of 192 dpi is twice as tall
// as on one of 96, and so is the box beside it.
TEST_F(CheckBoxTest, TheBoxGrowsWithItsTextOnADenserScreen) {
    // The text is 9 high in a Tahoma font. Each dpi runs the page separately, and the recorded box
    // and line heights are compared after both runs.
    app.FontSizeMode = -1;
    Control(1, 1, kControlCheckBox, 0, 0, 150, 40, {{"PGDTXT", "Active"}, {"PGDFNT", "Tahoma"}, {"PGDFNS", 9}});
    struct Measured {
        int box = 0;
        int line = 0;
    };
    Measured at[2];
    const int dpis[2] = {96, 192};
    for (int i = 0; i < 2; ++i) {
        ui::SetScreenDpi(dpis[i]);
        app.ScreenDpi = dpis[i];
        StepDriver steps;
        steps.Then([&, i] {
            ui::Rect box = Box(1).BoxRect();
            at[i] = {box.Height(), ui::LineHeight(Box(1).GetFont())};
            EXPECT_EQ(box.Width(), box.Height());
            EXPECT_GE(box.top, 0);
            EXPECT_LE(box.bottom, Box(1).GetClientRect().bottom);
        });
        RunPage(steps);
    }
    // The screen is set back to 96 dpi so later tests measure at the usual density.
    ui::SetScreenDpi(96);
    ASSERT_GT(at[0].line, 0);
    // Two pixels of slack allow for rounding when the font is scaled.
    EXPECT_GE(at[1].line, at[0].line * 2 - 2) << "the text grows";
    // The ratio of box to line at 192 dpi must be at least 90% of the ratio at 96 dpi. The ratios
    // are cross-multiplied so no division is needed.
    EXPECT_GE(at[1].box * at[0].line, at[0].box * at[1].line * 9 / 10) << "the box grows as much as its text";
}

TEST_F(CheckBoxTest, ClicksToggleAndRunCheckedOrUncheckedLists) {
    for (int style : {1, 2, 3}) {
        // Each of the three looks gets its own row 40 pixels apart and stores its value in the
        // page variable with the same number as its style.
        Control(1, style, kControlCheckBox, 0, (style - 1) * 40, 200, 30,
                {{"PGDSTP", style}, {"PGDTX1", "yes"}, {"PGDTX0", "no"}, {"PGDTXT", "caption"},
                 {"PGDEVN", Events({"X8", "X9"})}, {"PGDSLV", style}});
        Trace(1, style, "X8", 1, "checked " + std::to_string(style));
        Trace(1, style, "X9", 1, "unchecked " + std::to_string(style));
    }
    StepDriver steps;
    for (int style : {1, 2, 3}) {
        steps.Then([&, style] {
            trace.clear();
            ui::InjectTap(CentreOf(style));
        });
        // The first tap checked the box and ran the X8 list. The second tap, made here, must
        // uncheck it and run X9.
        steps.Then([&, style] {
            EXPECT_EQ(trace, std::vector<std::string>{"checked " + std::to_string(style)});
            EXPECT_EQ(Box(style).GetValue(), u"1");
            EXPECT_EQ(Current().LocalVariables().Get(style), u"1") << "a click stores the value";
            trace.clear();
            ui::InjectTap(CentreOf(style));
        });
        steps.Then([&, style] {
            EXPECT_EQ(trace, std::vector<std::string>{"unchecked " + std::to_string(style)});
            EXPECT_EQ(Box(style).GetValue(), u"0");
            Box(style).SetText(u"other");
            EXPECT_EQ(Box(style).GetText(), u"other");
        });
    }
    RunPage(steps);
}

// The value set before Destroy must survive into a new window made with the same parent and id.
TEST_F(CheckBoxTest, ANewWindowShowsTheStateTheOldOneHad) {
    Control(1, 1, kControlCheckBox, 0, 0, 200, 30);
    StepDriver steps;
    steps.Then([&] {
        ui::Window* parent = Current().Controls()->GetControlWindow(1)->Parent();
        int windowId = Current().Controls()->GetControlWindow(1)->GetDlgCtrlID();
        Box(1).SetValue(u"TRUE");
        Box(1).Destroy();
        EXPECT_EQ(Box(1).GetValue(), u"1");
        ASSERT_TRUE(Box(1).Create(parent, windowId));
        EXPECT_EQ(Box(1).GetValue(), u"1");
    });
    RunPage(steps);
}

TEST_F(CheckBoxTest, ListsThatCloseThePageEndTheClick) {
    Control(1, 1, kControlCheckBox, 0, 0, 200, 30, {{"PGDSTP", 3}});
    // The list runs on X8, so the first tap, which checks the box, starts it.
    Action(1, 1, "X8", 1, 16, "");
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(CentreOf(1)); });
    int result = RunMain(1);
    EXPECT_NE(result, -99) << "the page ended through the click's list, not by running out of steps";
}

}  // namespace
}  // namespace wc
