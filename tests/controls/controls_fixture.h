// The fixture of the control tests: the forms' project fixture with this
// folder's classes registered, one page run per test with steps inside it,
// and screen probes of a control's window.
#pragma once

#include <functional>

#include "controls/control_classes.h"
#include "forms/control_collection.h"
#include "forms/forms_fixture.h"

namespace wc::test {

class ControlsTest : public FormsTest {
protected:
    explicit ControlsTest(ui::Size screen = {240, 320}) : FormsTest(screen) { RegisterControlClasses(); }

    // Runs page 1 with the steps, then ends it.
    void RunPage(StepDriver& steps) {
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
        EXPECT_FALSE(steps.RanOut());
    }

    ControlInterface& Control(int id) { return *Current().FindControl(id); }
    using FormsTest::Control;

    // The screen rectangle of a control's window.
    ui::Rect ScreenRectOf(int id) {
        ui::Window* window = Current().Controls()->GetControlWindow(id);
        EXPECT_NE(window, nullptr);
        return window ? window->GetWindowRect() : ui::Rect{};
    }
    // A pixel of a control, relative to its window's top-left corner.
    ui::ColorRef PixelOf(int id, int x, int y) {
        ui::Rect r = ScreenRectOf(id);
        return ScreenPixel(r.left + x, r.top + y);
    }
    // The columns of a control's window in which some pixel differs from the
    // background colour: the extent of what is drawn on it, [first, last].
    std::pair<int, int> DrawnColumns(int id, ui::ColorRef background) {
        ui::Rect r = ScreenRectOf(id);
        int first = -1;
        int last = -1;
        for (int x = r.left; x < r.right; ++x) {
            for (int y = r.top; y < r.bottom; ++y) {
                if (ScreenPixel(x, y) != background) {
                    if (first < 0) first = x - r.left;
                    last = x - r.left;
                    break;
                }
            }
        }
        return {first, last};
    }
};

}  // namespace wc::test
