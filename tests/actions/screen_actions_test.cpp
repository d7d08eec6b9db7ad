// The screen and input-device actions on a headless page: the flash of the
// form and the blink of a shape, key strokes and stylus events as the input
// stand-in receives them, scrolling clamped to the form's range, windows
// brought to the front by title, screen metrics, the last tap in design
// units and turns of the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_families.h"
#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"
#include "actions/routine_page_fixture.h"
#include "platform/ui/cursor.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input_simulation.h"
#include "platform/ui/shell.h"

namespace wc {
namespace {

using test::Params;
using test::Quoted;

// What the input stand-in was asked for, one short text per event.
std::string Describe(const ui::SynthesizedInput& event) {
    // Key events are described by their key code or characters. Mouse events leave the switch and
    // are described by their flags below.
    switch (event.kind) {
        case ui::SynthesizedInput::Kind::KeyDown: return "down " + std::to_string(event.key);
        case ui::SynthesizedInput::Kind::KeyUp: return "up " + std::to_string(event.key);
        case ui::SynthesizedInput::Kind::Characters: return "chars " + event.characters.ToUtf8();
        case ui::SynthesizedInput::Kind::Mouse: break;
    }
    std::string out;
    const std::pair<std::uint32_t, const char*> names[] = {
        {ui::MOUSEEVENTF_MOVE, "move"},        {ui::MOUSEEVENTF_LEFTDOWN, "ldown"}, {ui::MOUSEEVENTF_LEFTUP, "lup"},
        {ui::MOUSEEVENTF_RIGHTDOWN, "rdown"}, {ui::MOUSEEVENTF_RIGHTUP, "rup"}};
    for (auto [flag, name] : names) {
        // Combined flags are joined in table order with no separator, e.g. "moveldown".
        if (event.flags & flag) out += name;
    }
    // Coordinates without the absolute flag get " relative"; none of the stylus cases expects it.
    if (!(event.flags & ui::MOUSEEVENTF_ABSOLUTE)) out += " relative";
    out += " " + std::to_string(event.x) + "," + std::to_string(event.y);
    // A delayed event shows its delay, like the " +10" of a double click's second pair.
    if (event.delay) out += " +" + std::to_string(event.delay);
    return out;
}

class ScreenActionsTest : public test::RoutinePageTest {
protected:
    // Registers the screen actions and starts from the default orientation. The observer records
    // every synthesized event into sent.
    ScreenActionsTest() {
        RegisterScreenActions();
        ui::ResetDisplayOrientation();
        ui::SetSynthesizedInputObserver([this](const ui::SynthesizedInput& event) { sent.push_back(Describe(event)); });
    }
    ~ScreenActionsTest() override {
        // The observer captures this, so it must be removed before the fixture goes away.
        // Orientation and cursor are also restored for later tests.
        ui::SetSynthesizedInputObserver(nullptr);
        ui::ResetDisplayOrientation();
        ui::SetCursorShape(ui::CursorShape::Arrow);
    }

    std::vector<std::string> sent;
};

TEST_F(ScreenActionsTest, FlashRunsUntilStoppedAndAControlBlinks) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlShape, 10, 10, 50, 50, {{"PGDSTP", 2}});
    OnPage([&](CMyFormDlg& form) {
        // A count of 0 flashes until the flash is switched off.
        Run(form, 94, Params({"FORM", "1", "\"255000000\"", "\"000255000\"", "100", "0"}));
        // Five seconds later the flash is still running, because its count of 0 has no end.
        clock.Advance(5000);
        Drain();
        EXPECT_TRUE(form.IsFlashRunning());
        Run(form, 94, Params({"FORM", "0", "\"\"", "\"\"", "0", "0"}));
        Drain();
        EXPECT_FALSE(form.IsFlashRunning());

        Run(form, 94, Params({"CTRL(1)", "1", "\"255000000\"", "\"000255000\"", "100", "0"}));
        EXPECT_TRUE(Control(1).IsBlinkRunning());
        Run(form, 94, Params({"CTRL(1)", "0", "\"\"", "\"\"", "0", "0"}));
        Drain();
        // Waits for the blink to finish before checking that it stopped.
        Control(1).JoinBlink();
        EXPECT_FALSE(Control(1).IsBlinkRunning());
        // An id no control has changes nothing.
        Run(form, 94, Params({"CTRL(99)", "1", "\"255000000\"", "\"000255000\"", "100", "0"}));
    });
}

TEST_F(ScreenActionsTest, KeysAreDecodedPostedAndHeldAroundByModifiers) {
    struct Case {
        const char* name;
        std::string params;
        std::vector<std::string> events;
    };
    // Piece 1 decides whether "<n>" is read as a key code. Undecoded, "<13>" is sent letter by
    // letter as 60, 49, 51, 62. Modifiers go down before the key and come up in reverse. Mode 2
    // posts the text as characters. "\xC4\x80" is U+0100, whose low byte 0 becomes the key code.
    const Case cases[] = {
        {"decoded code", Params({"1", "\"<13>\"", "\"\"", "0"}), {"down 13", "up 13"}},
        {"code not decoded", Params({"0", "\"<13>\"", "\"\"", "0"}),
         {"down 60", "up 60", "down 49", "up 49", "down 51", "up 51", "down 62", "up 62"}},
        {"modifiers held around, released last first", Params({"0", "\"x\"", "\"<>\"", "0"}),
         {"down 60", "down 62", "down 120", "up 120", "up 62", "up 60"}},
        {"decoded modifier", Params({"1", "\"A\"", "\"<16>\"", "0"}), {"down 16", "down 65", "up 65", "up 16"}},
        {"posted as characters", Params({"0", "\"ab\"", "\"\"", "2"}), {"chars ab"}},
        {"low byte as key code", Params({"0", "\"\xC4\x80\"", "\"\"", "0"}), {"down 0", "up 0"}},
    };
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            sent.clear();
            Run(form, 96, c.params);
            EXPECT_EQ(sent, c.events) << c.name;
            // Drains posted messages so nothing from one case reaches the next.
            Drain();
        }
    });
}

TEST_F(ScreenActionsTest, PostedCharactersReachTheFocusedInput) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlInput, 10, 10, 100, 20, {{"PGDIPT", 1}});
    OnPage([&](CMyFormDlg& form) {
        // The input must have focus, since posted characters go to the focused window.
        Current().Controls()->GetControlWindow(1)->SetFocus();
        Run(form, 96, Params({"0", "\"ok\"", "\"\"", "2"}));
        Drain();
        EXPECT_EQ(Control(1).GetValue(), u"ok");
    });
}

TEST_F(ScreenActionsTest, ScrollIsClampedToTheFormsRangeAndNeedsItsBar) {
    // 620 high on a 320 screen: 300 pixels to scroll.
    Page(1, "P", 240, 620, {{"PAGVSC", 1}});
    OnPage([&](CMyFormDlg& form) {
        // 5000 is clamped to the 300-pixel range, and -10 two runs later to 0.
        ActionError error = Run(form, 101, Params({"1", "5000"}));
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(form.ScrollY(), 300);
        Run(form, 101, Params({"1", "120"}));
        EXPECT_EQ(form.ScrollY(), 120);
        Run(form, 101, Params({"1", "-10"}));
        EXPECT_EQ(form.ScrollY(), 0);
        // Direction 2 is horizontal, but the form only has PAGVSC set.
        error = Run(form, 101, Params({"2", "10"}));
        EXPECT_EQ(error.code, -312);
        EXPECT_EQ(error.errorId, u"1.1121");
        EXPECT_EQ(error.message, u"Horizontal scroll not active on this form!");
    });
}

TEST_F(ScreenActionsTest, VerticalScrollOnAFormWithoutItFails) {
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        ActionError error = Run(form, 101, Params({"1", "10"}));
        // No PAGVSC on this page, so even vertical scrolling fails.
        EXPECT_EQ(error.code, -311);
        EXPECT_EQ(error.errorId, u"1.1120");
    });
}

TEST_F(ScreenActionsTest, WindowsComeToTheFrontByExactOrContainedTitle) {
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        ui::Window other;
        ASSERT_TRUE(other.CreateTopLevel({0, 0, 100, 100}, 0, Text(u"Stock Counter")));
        struct Case {
            const char* name;
            std::string title;
            std::string exact;
            int code;
            const char16_t* errorId;
            bool otherInFront;
        };
        // With exact 1 the whole title must match, and a miss reports 1.461. With exact 0 a
        // case-insensitive substring is enough, and a miss reports 1.516. An empty title brings
        // the page's own form forward.
        const Case cases[] = {
            {"exact title, hidden window restored", "\"Stock Counter\"", "1", 0, u"", true},
            {"own form for an empty title", "\"\"", "1", 0, u"", false},
            {"exact title missing", "\"Stock\"", "1", -1, u"1.461", false},
            {"contains, other letter case", "\"ock cou\"", "0", 0, u"", true},
            {"contains nothing", "\"Inventory\"", "0", -1, u"1.516", false},
        };
        for (const Case& c : cases) {
            // Each case hides the other window and makes the form active, so otherInFront shows
            // the action both showed and activated it.
            other.ShowWindow(ui::SW_HIDE);
            ui::SetForegroundWindow(&form);
            ActionError error = Run(form, 137, Params({c.title, c.exact}));
            EXPECT_EQ(error.code, c.code) << c.name;
            if (c.code != 0) {
                EXPECT_EQ(error.errorId, c.errorId) << c.name;
            }
            EXPECT_EQ(ui::GetActiveWindow() == &other, c.otherInFront) << c.name;
            EXPECT_EQ(other.IsWindowVisible(), c.otherInFront) << c.name;
        }
        other.DestroyWindow();
        // Gives the foreground back to the form after the window is gone.
        ui::SetForegroundWindow(&form);
    });
}

TEST_F(ScreenActionsTest, CursorInputPanelAndMetrics) {
    app.TaskBarHeight = 26;
    app.InputPanelHeight = 30;
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        // 1 sets the wait cursor and 2 the arrow.
        Run(form, 187, "1");
        EXPECT_EQ(ui::CurrentCursorShape(), ui::CursorShape::Wait);
        Run(form, 187, "2");
        EXPECT_EQ(ui::CurrentCursorShape(), ui::CursorShape::Arrow);

        EXPECT_EQ(Run(form, 225, "1").code, 0);
        EXPECT_TRUE(ui::Shell::State().inputPanelShown);
        Run(form, 225, "0");
        EXPECT_FALSE(ui::Shell::State().inputPanelShown);

        // The bar heights are those measured at start, even when the task
        // bar is hidden by now.
        ui::Shell::FullScreen(form.Handle(), ui::SHFS_HIDETASKBAR);
        // Writes screen width and height, task bar and input panel heights, and the vertical
        // scroll bar width, in that order.
        Run(form, 233, Params({"VAR(1)", "VAR(2)", "VAR(3)", "VAR(4)", "VAR(5)"}));
        EXPECT_EQ(Var(1), "240");
        EXPECT_EQ(Var(2), "320");
        EXPECT_EQ(Var(3), "26");
        EXPECT_EQ(Var(4), "30");
        EXPECT_EQ(Var(5), std::to_string(ui::GetSystemMetrics(ui::SM_CXVSCROLL)));
    });
}

TEST_F(ScreenActionsTest, TapPositionIsTheLastTapInDesignUnits) {
    // At a uniform scale of 2, a tap 100,60 pixels into the client area is 50,30 in design units.
    app.ResizeMode = 1;
    app.UniformScale = 2.0;
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        ui::Point origin = form.ClientToScreen(ui::Point{0, 0});
        // The tap is placed relative to the form's client origin in screen coordinates.
        ui::InjectTap({origin.x + 100, origin.y + 60});
        Drain();
        Run(form, 234, Params({"VAR(1)", "VAR(2)"}));
        EXPECT_EQ(Var(1), "50");
        EXPECT_EQ(Var(2), "30");
    });
}

TEST_F(ScreenActionsTest, StylusClicksByKindAtAbsoluteCoordinates) {
    struct Case {
        int kind;
        std::vector<std::string> events;
    };
    // (120, 160) on a 240 x 320 screen: 120 * 65535 / 239 and 160 * 65535 / 319.
    const std::string at = " 32904,32870";
    // Kind 0 clicks like kind 1, and 2 is a right click. 3 repeats the left pair after a 10 ms
    // delay. 4 to 7 send one half of a click each, and 8 only moves.
    const Case cases[] = {
        {1, {"move" + at, "ldown" + at, "lup" + at}},
        {0, {"move" + at, "ldown" + at, "lup" + at}},
        {2, {"move" + at, "rdown" + at, "rup" + at}},
        {3, {"move" + at, "ldown" + at, "lup" + at, "ldown" + at + " +10", "lup" + at + " +10"}},
        {4, {"move" + at, "ldown" + at}},
        {5, {"move" + at, "lup" + at}},
        {6, {"move" + at, "rdown" + at}},
        {7, {"move" + at, "rup" + at}},
        {8, {"move" + at}},
    };
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            sent.clear();
            Run(form, 308, Params({std::to_string(c.kind), "120", "160"}));
            EXPECT_EQ(sent, c.events) << "kind " << c.kind;
            // 50 ms is past the double click's 10 ms delay, so its delayed events are consumed
            // before the next case.
            clock.Advance(50);
            Drain();
        }
        sent.clear();
        // The last pixel of the 240 x 320 screen maps to the full scale 65535 on both axes.
        Run(form, 308, Params({"8", "239", "319"}));
        EXPECT_EQ(sent, std::vector<std::string>{"move 65535,65535"});
    });
}

TEST_F(ScreenActionsTest, DoubleClickReachesTheButtonAsTwoClicks) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlButton, 20, 20, 100, 40, {{"PGDEVN", test::Events({"X1"})}});
    Trace(1, 1, "X1", 1, "click");
    OnPage([&](CMyFormDlg& form) {
        ui::Point centre = CentreOf(1);
        Run(form, 308, Params({"3", std::to_string(centre.x), std::to_string(centre.y)}));
        Drain();
        EXPECT_EQ(trace.size(), 1u) << "the second click waits for its pause";
        // Matches the 10 ms delay of the second click.
        clock.Advance(10);
        Drain();
        EXPECT_EQ(trace.size(), 2u);
    });
}

TEST_F(ScreenActionsTest, DisplayTurnsSidewaysAndBackUpright) {
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        struct Case {
            int value;
            int orientation;
            ui::Size screen;
        };
        // 2, 3 and 4 turn the display 90, 180 and 270 degrees; the 90 and 270 turns swap width and
        // height. Both 1 and the unlisted 9 return it upright.
        const Case cases[] = {
            {2, ui::DMDO_90, {320, 240}},  {3, ui::DMDO_180, {240, 320}}, {4, ui::DMDO_270, {320, 240}},
            {1, ui::DMDO_DEFAULT, {240, 320}}, {9, ui::DMDO_DEFAULT, {240, 320}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(Run(form, 335, std::to_string(c.value)).code, 0) << c.value;
            EXPECT_EQ(ui::CurrentDisplayOrientation(), c.orientation) << c.value;
            EXPECT_EQ(ui::ScreenSize().cx, c.screen.cx) << c.value;
            EXPECT_EQ(ui::ScreenSize().cy, c.screen.cy) << c.value;
            Drain();
        }
    });
}

}  // namespace
}  // namespace wc
