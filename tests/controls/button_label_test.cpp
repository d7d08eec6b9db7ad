// The button and the label on a running page: which taps, holds and keys run
// which lists, their colours and alignment on screen, and the geometry setters.
#include <gtest/gtest.h>

#include "controls/button_control.h"
#include "controls/label_control.h"
#include "controls_fixture.h"
#include "interpreter/event_trace.h"
#include "platform/ui/system.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// The page's back colour, matching the "000000255" the constructor gives page 1; a control whose
// back colour is "-1" is expected to show this blue instead of its own.
constexpr ui::ColorRef kPageBlue = ui::Rgb(0, 0, 255);

class ButtonLabelTest : public test::ControlsTest {
protected:
    // Every test runs on page 1 ("P", 240 by 320, blue) whose event list holds X15, the event the
    // key tests hook with an action on -2 to see keys reach the form.
    ButtonLabelTest() { Page(1, "P", 240, 320, {{"PAGBCR", "000000255"}, {"PAGEVN", Events({"X15"})}}); }

    ui::Point Centre(int id) { return CentreOf(id); }
};

// A control made without any event list reports both the tap and the hold event, unlike a control
// given an empty list, which runs neither in the next test.
TEST(ButtonTest, ABoxWhoseEventListWasNeverGivenFiresBoth) {
    CMyButton button;
    EXPECT_TRUE(button.HasEvent(u"X1"));
    EXPECT_TRUE(button.HasEvent(u"X18"));
    CMyLabel label;
    EXPECT_TRUE(label.HasEvent(u"X1"));
    EXPECT_TRUE(label.HasEvent(u"X18"));
}

// Each case shows a hold without X18 in the list falling back to the tap list, and the lower-case
// "x1" and "x18" of the label tap still counting as tap events.
TEST_F(ButtonLabelTest, TapsAndHoldsRunTheListsBoundToThem) {
    struct Case {
        const char* name;
        int type;
        std::string events;
        bool hold;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"button tap", kControlButton, Events({"X1", "X18"}), false, {"click"}},
        {"button hold", kControlButton, Events({"X1", "X18"}), true, {"hold"}},
        {"button hold without X18", kControlButton, Events({"X1"}), true, {"click"}},
        {"button, empty list, tap", kControlButton, "", false, {}},
        {"button, empty list, hold", kControlButton, "", true, {}},
        {"label tap", kControlLabel, Events({"x1", "x18"}), false, {"click"}},
        {"label hold", kControlLabel, Events({"X1", "X18"}), true, {"hold"}},
        {"label hold without X18", kControlLabel, Events({"X1"}), true, {"click"}},
        {"data label tap", kControlDataLabel, Events({"X1"}), false, {"click"}},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // Each control sits 30 pixels below the last and is 25 high, so every centre tap lands on
        // one control only; X1 traces "click" and X18 traces "hold".
        Control(1, id, c.type, 0, (id - 1) * 30, 200, 25, {{"PGDEVN", c.events}, {"PGDTXT", "t"}});
        Trace(1, id, "X1", 1, "click");
        Trace(1, id, "X18", 1, "hold");
    }
    StepDriver steps;
    // The id restarts at zero so the steps meet the controls in the order the first loop created
    // them.
    id = 0;
    for (const Case& c : cases) {
        ++id;
        // The id is copied because the step runs later, after the loop has moved on; c refers into
        // the array, which lives until RunPage returns.
        steps.Then([&, id] {
            trace.clear();
            if (c.hold) {
                ui::InjectHold(Centre(id), 1000);
            } else {
                ui::InjectTap(Centre(id));
            }
        });
        // The 1500 ms wait outlasts the 1000 ms hold, so the trace is read only after the gesture
        // has ended.
        steps.Wait(1500).Then([&] { EXPECT_EQ(trace, c.expected) << c.name; });
    }
    RunPage(steps);
}

// A button and a check box take the focus in turn, and the form's X15 action traces each key it
// gets; mode 3 traces the same key twice.
TEST_F(ButtonLabelTest, KeysReachTheFormByTheKeyMode) {
    Control(1, 1, kControlButton, 0, 0, 100, 30);
    Control(1, 2, kControlCheckBox, 0, 40, 100, 30);
    Action(1, -2, "X15", 1, test::kTraceAction, "\"key \"" + test::kPlus + "KEYPRESSED");
    struct Case {
        int mode;
        int key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, 'A', {"key 65"}},  // key down only
        {2, 'A', {"key 65"}},  // key up only
        {3, 'A', {"key 65", "key 65"}},
        {7, 'A', {"key 65"}},
        // Enter goes to the form once, through the form's own routing.
        {2, ui::VK_RETURN, {"key 13"}},
    };
    StepDriver steps;
    // Every mode is tried on both controls, so a key's route to the form does not depend on the
    // kind of control that has the focus.
    for (int id : {1, 2}) {
        for (const Case& c : cases) {
            steps.Then([&, id] {
                trace.clear();
                app.KeyEventMode = c.mode;
                Current().Controls()->GetControlWindow(id)->SetFocus();
                ui::InjectKeyPress(c.key);
            });
            steps.Then([&, id] { EXPECT_EQ(trace, c.expected) << "control " << id << " mode " << c.mode; });
        }
    }
    RunPage(steps);
}

TEST_F(ButtonLabelTest, EventsAreTracedOnEntryAndExitAndPasswordKeysAreNot) {
    std::vector<std::string> traced;
    // The sink set here is handed back at the end, so later tests trace wherever they traced
    // before.
    EventTraceSink previous = SetEventTraceSink([&](const Text& line) { traced.push_back(line.ToUtf8()); });
    // Mode 2 sends one key event per press, so each step expects a single entry and exit pair per
    // receiver.
    app.KeyEventMode = 2;
    Control(1, 1, kControlButton, 0, 0, 100, 30, {{"PGDEVN", Events({"X1"})}});
    // Control 2 is the input the last step treats as a password input; only it has X15 in its
    // list, so only its key press traces the control before the form.
    Control(1, 2, kControlInput, 0, 40, 100, 30, {{"PGDIPT", 7}, {"PGDEVN", Events({"X15"})}});
    Trace(1, 1, "X1", 1, "click");
    Trace(1, 2, "X15", 1, "input key");
    Action(1, -2, "X15", 1, test::kTraceAction, "\"form key\"");
    StepDriver steps;
    steps.Then([&] {
        traced.clear();
        ui::InjectTap(Centre(1));
    });
    // The wait lets the tap's click run to its exit trace before the trace is read.
    steps.Wait(1500).Then([&] {
        EXPECT_EQ(traced, (std::vector<std::string>{"Button::Click (c1) <<", "Button::Click (c1) >>"}));
        traced.clear();
        Current().Controls()->GetControlWindow(1)->SetFocus();
        ui::InjectKeyPress('A');
    });
    steps.Then([&] {
        // The form's key event shows the key code in its exit trace.
        EXPECT_EQ(traced, (std::vector<std::string>{"Form::KeyPressed (P) <<", "Form::KeyPressed (P::65) >>"}));
        traced.clear();
        Current().Controls()->GetControlWindow(2)->SetFocus();
        ui::InjectKeyPress('S');
    });
    steps.Then([&] {
        // Typed into a password input, it does not.
        EXPECT_EQ(traced, (std::vector<std::string>{"Input::KeyPressed (c2) <<", "Input::KeyPressed (c2) >>",
                                                    "Form::KeyPressed (P) <<", "Form::KeyPressed (P) >>"}));
    });
    RunPage(steps);
    SetEventTraceSink(previous);
}

// The controls stand 40 pixels apart, and pixel (10, 10) of each is read, well inside its 100 by
// 30 box.
TEST_F(ButtonLabelTest, BackColoursOnScreen) {
    struct Case {
        int type;
        const char* colour;
        ui::ColorRef expected;
    };
    const Case cases[] = {
        {kControlButton, "000255000", ui::Rgb(0, 255, 0)},
        {kControlButton, "-2", ui::GetSysColor(ui::COLOR_BTNFACE)},
        {kControlButton, "-1", kPageBlue},
        {kControlLabel, "255000000", ui::Rgb(255, 0, 0)},
        {kControlLabel, "-1", kPageBlue},
        {kControlLabel, "red", ui::Rgb(0, 0, 0)},  // an invalid colour text gives black
    };
    // The ids given here are the ones the check step counts up to, in the same order.
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        Control(1, id, c.type, 0, (id - 1) * 40, 100, 30, {{"PGDBCR", c.colour}});
    }
    StepDriver steps;
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            ++n;
            EXPECT_EQ(PixelOf(n, 10, 10), c.expected) << "control " << n << " colour " << c.colour;
        }
    });
    RunPage(steps);
}

TEST_F(ButtonLabelTest, TheFocusFrameMovesFromButtonToButton) {
    const ui::ColorRef green = ui::Rgb(0, 255, 0);
    Control(1, 1, kControlButton, 0, 0, 100, 30, {{"PGDBCR", "000255000"}});
    Control(1, 2, kControlButton, 0, 40, 100, 30, {{"PGDBCR", "000255000"}});
    // Whether the dotted frame shows on the button's top inner line, well
    // above its caption.
    auto framed = [&](int id) {
        // Only row 3, from x = 4 to 95, is scanned; any pixel that is not the green back colour
        // counts as the focus frame.
        for (int x = 4; x < 96; ++x)
            if (PixelOf(id, x, 3) != green) return true;
        return false;
    };
    StepDriver steps;
    steps.Then([&] { Current().Controls()->GetControlWindow(1)->SetFocus(); });
    steps.Then([&] {
        EXPECT_TRUE(framed(1));
        EXPECT_FALSE(framed(2));
        Current().Controls()->GetControlWindow(2)->SetFocus();
    });
    steps.Then([&] {
        EXPECT_FALSE(framed(1)) << "the frame left the first button";
        EXPECT_TRUE(framed(2));
    });
    RunPage(steps);
}

TEST_F(ButtonLabelTest, ALabelPlacesItsTextByItsAlignment) {
    // Where the drawn text lies in a 200-pixel label: at the left edge,
    // around the middle, or at the right edge.
    enum Place { kLeft, kMiddle, kRight };
    // Alignment values 1, 2 and 3 are expected to place the text left, middle and right.
    const std::pair<int, Place> cases[] = {{1, kLeft}, {2, kMiddle}, {3, kRight}};
    int id = 0;
    for (const auto& c : cases) {
        ++id;
        Control(1, id, kControlLabel, 0, (id - 1) * 40, 200, 30,
                {{"PGDJTF", c.first}, {"PGDTXT", "WWWW"}, {"PGDBCR", "255255255"}, {"PGDFNS", 10}});
    }
    StepDriver steps;
    steps.Then([&] {
        int n = 0;
        for (const auto& [alignment, place] : cases) {
            ++n;
            // first and last are the outermost columns that differ from the white back; first is
            // -1 when none does.
            auto [first, last] = DrawnColumns(n, ui::Rgb(255, 255, 255));
            ASSERT_GE(first, 0) << "alignment " << alignment;
            // More than 20 columns between them shows the four-letter text was really drawn, not a
            // stray pixel.
            EXPECT_GT(last - first, 20) << "alignment " << alignment;
            switch (place) {
                case kLeft: EXPECT_LE(first, 4) << "alignment " << alignment; break;
                // A centred text has first + last near 199 in a 200-pixel label, e.g. columns 80
                // and 119; 6 pixels of slack allow for glyph widths.
                case kMiddle: EXPECT_NEAR(first + last, 199, 6) << "alignment " << alignment; break;
                // 194 leaves room for a small inner margin before the right edge at column 199.
                case kRight: EXPECT_GE(last, 194) << "alignment " << alignment; break;
            }
        }
    });
    RunPage(steps);
}

TEST_F(ButtonLabelTest, ATextChangeOnATransparentLabelRepaintsAtOnce) {
    // Label 1 is transparent over the page, label 2 opaque white, so one text change shows both
    // repaint paths.
    Control(1, 1, kControlLabel, 0, 0, 200, 30, {{"PGDBCR", "-1"}, {"PGDTXT", "WWWWWWWW"}, {"PGDFNS", 12}});
    Control(1, 2, kControlLabel, 0, 40, 200, 30, {{"PGDBCR", "255255255"}, {"PGDTXT", "a"}});
    StepDriver steps;
    steps.Then([&] {
        Control(1).SetText(u"");
        Control(2).SetText(u"b");
        // The list is searched as ";1;" with both separators so that an id such as 12 can't match
        // id 1.
        EXPECT_EQ(Current().ModifiedList().Find(u";1;"), -1) << "a transparent label is not listed";
        EXPECT_NE(Current().ModifiedList().Find(u";2;"), -1) << "an opaque label waits for the end of the run";
        EXPECT_EQ(Control(2).GetText(), u"b");
        EXPECT_TRUE(Current().Controls()->GetControlWindow(1)->IsWindowVisible()) << "shown again";
    });
    steps.Then([&] {
        // With its text emptied, every column of the transparent label should show only the page
        // blue.
        auto [first, last] = DrawnColumns(1, kPageBlue);
        EXPECT_EQ(first, -1) << "no trace of the old text stays";
        (void)last;
    });
    RunPage(steps);
}

TEST_F(ButtonLabelTest, PositionSettersKeepTheRestAndOnlySizesMarkTheControl) {
    // Both controls start at x = 10, so SetLeft(50) must move each on screen by 40 pixels.
    Control(1, 1, kControlButton, 10, 20, 100, 30);
    Control(1, 2, kControlLabel, 10, 60, 100, 30);
    StepDriver steps;
    for (int id : {1, 2}) {
        steps.Then([&, id] {
            ui::Rect before = ScreenRectOf(id);
            // Clearing the mark first keeps an earlier change from hiding whether SetLeft itself
            // marked the control.
            Current().UnmarkModified(id);
            Control(id).SetLeft(50);
            ui::Rect after = ScreenRectOf(id);
            EXPECT_EQ(after.left, before.left + 40);
            EXPECT_EQ(after.top, before.top);
            EXPECT_EQ(after.Width(), before.Width());
            EXPECT_EQ(after.Height(), before.Height());
            EXPECT_EQ(Control(id).GetLeft(), 50);
            EXPECT_EQ(Current().ModifiedList().Find(u";" + IntText(id) + u";"), -1);
            // Unlike the move, a change of width is expected to list the control as modified.
            Control(id).SetWidth(70);
            EXPECT_EQ(ScreenRectOf(id).Width(), 70);
            EXPECT_EQ(Control(id).GetWidth(), 70);
            EXPECT_NE(Current().ModifiedList().Find(u";" + IntText(id) + u";"), -1);
        });
    }
    RunPage(steps);
}

TEST_F(ButtonLabelTest, TheValueOfAButtonOrLabelIsItsCaption) {
    Control(1, 1, kControlButton, 0, 0, 100, 30, {{"PGDTXT", "Go"}});
    // The data label has both a caption and a default value; before any value is set its value is
    // still the caption.
    Control(1, 2, kControlDataLabel, 0, 40, 100, 30, {{"PGDTXT", "caption"}, {"PGDDFV", "default"}});
    StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Control(1).GetValue(), u"Go");
        EXPECT_EQ(Control(2).GetValue(), u"caption") << "the caption shows until the next value";
        Control(1).SetValue(u"Stop");
        Control(2).SetValue(u"42");
        EXPECT_EQ(Control(1).GetText(), u"Stop");
        EXPECT_EQ(Control(2).GetText(), u"42");
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
