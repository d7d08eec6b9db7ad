// Input of the form: Tab steps through the page, Enter goes to the focused
// Input (or Table) and then to the form, keys reach the form by the key
// mode, and a tap-and-hold swallows the tap that follows it.
#include <gtest/gtest.h>

#include "forms/control_families.h"
#include "forms/window_control.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// An Input whose own key event is recorded and cancels when asked.
class TestInput final : public WindowControl, public KeyActionControl {
public:
    // Static because the factory registered at 38 takes no arguments, so every TestInput reaches
    // the fixture's trace and the cancel switch only through these two members; the fixture resets
    // both for each test.
    static std::vector<std::string>* log;
    static bool cancel;
    bool KeyPressed(int key) override {
        log->push_back("input " + std::to_string(id) + " key " + std::to_string(key));
        // A false result stops the key there: with cancel set, Enter on input 1 traces only the
        // input's own line and the form event never runs.
        return !cancel;
    }

protected:
    // The tab-stop style puts the Input into the Tab cycle, so Tab from button 3 wraps to it;
    // label 4 is never reached in the Tab cases.
    std::uint32_t ExtraStyle() const override { return ui::WS_TABSTOP; }
};
std::vector<std::string>* TestInput::log = nullptr;
bool TestInput::cancel = false;

class InputTest : public test::FormsTest {
protected:
    InputTest() {
        TestInput::log = &trace;
        TestInput::cancel = false;
        // Every Input that page 1 makes is now a TestInput; the destructor unregisters it so later
        // tests get the default class.
        RegisterControlClass(kControlInput, [] { return std::make_unique<TestInput>(); });
        // X1, X15 and X18 are the page events the three actions below trace as tap, key and hold.
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"X1", "X15", "X18"})}});
        Control(1, 1, kControlInput, 0, 0, 200, 30);
        Control(1, 2, kControlButton, 0, 40, 200, 30);
        Control(1, 3, kControlButton, 0, 80, 200, 30);
        Control(1, 4, kControlLabel, 0, 120, 200, 30);
        // Joins the literal with the pressed key's code, so Enter traces "form key 13" and 'A'
        // traces "form key 65".
        Action(1, -2, "X15", 1, test::kTraceAction, "\"form key \"" + test::kPlus + "KEYPRESSED");
        Trace(1, -2, "X1", 1, "form tap");
        Trace(1, -2, "X18", 1, "form hold");
    }
    ~InputTest() override { RegisterControlClass(kControlInput, nullptr); }

    int FocusedId() {
        // Null when the focus window is no control of the page, as after ClearFocus, which gives
        // 0.
        ControlInterface* c = Current().Controls()->FindByWindow(ui::GetFocusWindow());
        return c ? c->id : 0;
    }
    void Focus(int id) { Current().Controls()->GetControlWindow(id)->SetFocus(); }
};

TEST_F(InputTest, EnterGoesToTheFocusedInputAndThenToTheForm) {
    struct Case {
        const char* name;
        int focus;  // 0: nothing has the focus
        bool inputCancels;
        std::vector<std::string> expected;
    };
    // A button has no key handler of its own, so Enter goes straight to the form; with nothing
    // focused neither the input nor the form traces anything.
    const Case cases[] = {
        {"an input that goes on", 1, false, {"input 1 key 13", "form key 13"}},
        {"an input that cancels", 1, true, {"input 1 key 13"}},
        {"a button", 2, false, {"form key 13"}},
        {"nothing focused", 0, false, {}},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        // Captures the case by reference; the cases array outlives the steps because RunMain runs
        // them all before the test returns.
        steps.Then([&] {
            trace.clear();
            TestInput::cancel = c.inputCancels;
            if (c.focus) Focus(c.focus);
            else ui::ClearFocus();
            ui::InjectKeyPress(ui::VK_RETURN);
        });
        // Checked in a later step so the injected key has been handled by the form before the
        // trace is read.
        steps.Then([&] { EXPECT_EQ(trace, c.expected) << c.name; });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(InputTest, TabStepsForwardThroughThePageAndShiftTabBack) {
    struct Case {
        const char* name;
        int from;
        bool shift;
        int to;
    };
    const Case cases[] = {
        {"tab", 1, false, 2},
        {"tab again", 2, false, 3},
        {"tab wraps", 3, false, 1},
        {"shift tab", 2, true, 1},
        {"shift tab wraps", 1, true, 3},
    };
    app.KeyEventMode = 1;  // keys on key down only: the synthesised releases fire nothing
    StepDriver steps;
    for (const Case& c : cases) {
        // One key event a step, as a keyboard gives them.
        steps.Then([&] {
            Focus(c.from);
            // Shift goes down first, so the Tab in the next step is read as Shift+Tab.
            if (c.shift) ui::SynthesizeKeyEvent(ui::VK_SHIFT, false);
        });
        steps.Then([] { ui::SynthesizeKeyEvent(ui::VK_TAB, false); });
        steps.Then([] { ui::SynthesizeKeyEvent(ui::VK_TAB, true); });
        steps.Then([&] {
            if (c.shift) ui::SynthesizeKeyEvent(ui::VK_SHIFT, true);
        });
        steps.Then([&] {
            EXPECT_EQ(FocusedId(), c.to) << c.name;
            // After a Shift+Tab the form must leave Shift up, or the next case's plain Tab would
            // step backwards.
            EXPECT_FALSE(ui::IsKeyDown(ui::VK_SHIFT)) << c.name << ": Shift is put back";
        });
    }
    // A script presses and releases at once; Shift still comes back up.
    steps.Then([&] {
        Focus(1);
        ui::InjectKeyPress(ui::VK_TAB);
    });
    steps.Then([&] {
        EXPECT_EQ(FocusedId(), 2);
        EXPECT_FALSE(ui::IsKeyDown(ui::VK_SHIFT));
    });
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(InputTest, KeysReachTheFormByTheKeyMode) {
    struct Case {
        int mode;
        std::vector<std::string> expected;
    };
    // Modes 0, 1 and 2 give one form event for one press; mode 3 gives two.
    const Case cases[] = {
        {1, {"form key 65"}},
        {2, {"form key 65"}},
        {0, {"form key 65"}},
        {3, {"form key 65", "form key 65"}},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            trace.clear();
            app.KeyEventMode = c.mode;
            // The focus is on button 2, so no Input handler adds lines and only the form's key
            // event is counted.
            Focus(2);
            ui::InjectKeyPress('A');
        });
        steps.Then([&] { EXPECT_EQ(trace, c.expected) << "mode " << c.mode; });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(InputTest, ATapAndHoldOnTheFormSwallowsTheTapThatFollowsIt) {
    StepDriver steps;
    steps.Then([&] { ui::InjectHold({100, 250}, 1000); })
        .Wait(1500)
        .Then([&] { ui::InjectTap({100, 250}); })
        .Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    // Only one form tap is traced, and it comes from the separate tap injected after the wait; the
    // hold itself adds no tap.
    EXPECT_EQ(trace, (std::vector<std::string>{"form hold", "form tap"}));
}

}  // namespace
}  // namespace wc
