// The popup choice action (35) on a page: the entries come from items that
// are evaluated one by one or from one value split at carriage returns, the
// list opens at the tap that ran the action, and POPUP reads the number of
// the chosen entry among those that are no separators, 0 when none.
#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "platform/ui/input.h"

namespace wc {
namespace {

using test::StepDriver;

constexpr int kEntryHeight = 20;

class PopupActionTest : public test::ControlsTest {
protected:
    PopupActionTest() {
        RegisterPopupActions();
        Page(1, "P", 240, 320);
        app.PopupListLook.custom = true;
        app.PopupListLook.width = 100;
        app.PopupListLook.height = kEntryHeight;
    }
    ~PopupActionTest() override { UnregisterActionRoutine(35); }

    // A button whose tap runs action 35 with the parameter and traces POPUP.
    void PopupButton(const std::string& parameter) {
        Control(1, 1, kControlButton, 0, 0, 100, 25, {{"PGDEVN", test::Events({"X1"})}});
        Action(1, 1, "X1", 1, 35, parameter);
        Action(1, 1, "X1", 2, test::kTraceAction, "POPUP");
    }
};

TEST_F(PopupActionTest, TheChosenEntryIsCountedWithoutSeparators) {
    const std::string items = "\"A\"\x04\"\"\x04\"B\"";
    struct Case {
        const char* name;
        std::string parameter;
        int tappedRow;  // -1: a tap on the page instead
        std::string popup;
    };
    const Case cases[] = {
        {"items, B", items, 2, "2"},
        {"items, A", items, 0, "1"},
        {"one value split at carriage returns", "VAR(3)", 2, "2"},
        {"a tap beside the list", items, -1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("Delete From MFPGD");
        Exec("Delete From MFACT");
        PopupButton(c.parameter);
        app.ProjectVariables.Set(3, Text(u"A\r\rB"), true, 1);
        trace.clear();
        StepDriver steps;
        steps.Then([&] {
            ui::Point tap = CentreOf(1);
            ui::InjectTap(tap);
            // The list opens at the tap: A, a separator of 3 pixels, B.
            const int tops[] = {0, kEntryHeight, kEntryHeight + 3};
            if (c.tappedRow < 0) {
                ui::InjectTap({200, 300});
            } else {
                ui::InjectTap({tap.x + 30, tap.y + 1 + tops[c.tappedRow] + kEntryHeight / 2});
            }
        }).Wait(200);
        steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{c.popup})); });
        RunPage(steps);
    }
}

TEST_F(PopupActionTest, ThePlainListIsGivenUpWithEscape) {
    app.PopupListLook.custom = false;
    PopupButton("\"A\"\x04\"B\"");
    StepDriver steps;
    steps.Then([&] {
        ui::InjectTap(CentreOf(1));
        ui::InjectKeyPress(ui::VK_ESCAPE);
    }).Wait(200);
    steps.Then([&] { EXPECT_EQ(trace, (std::vector<std::string>{"0"})); });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
