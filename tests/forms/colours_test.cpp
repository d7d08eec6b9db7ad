// The colours a form answers when its controls ask before they paint: the
// text colour, the background mode and colour, and the brush each control
// class gets, transparent controls painted over the background behind them.
// Also the place a full-screen page without bars keeps when it is moved.
#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"

namespace wc {
namespace {

constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);
constexpr ui::ColorRef kGreen = ui::Rgb(0, 255, 0);

class ColoursTest : public test::FormsTest {};

// The page is green and every control but the image and the list has a red back colour, so any
// green the canvas shows would have to come from the page.
TEST_F(ColoursTest, EachControlClassGetsItsColoursAndBrush) {
    Page(1, "P", 240, 320, {{"PAGBCR", "000255000"}});
    Control(1, 1, kControlLabel, 0, 0, 100, 20, {{"PGDBCR", "255000000"}, {"PGDFNC", "000000255"}});
    Control(1, 2, kControlInput, 0, 30, 100, 20, {{"PGDBCR", "255000000"}, {"PGDFNC", "000000255"}});
    Control(1, 3, kControlDraw, 0, 60, 100, 20, {{"PGDBCR", "255000000"}});
    Control(1, 4, kControlImage, 0, 90, 100, 20, {{"PGDBCR", "-1"}});
    Control(1, 5, kControlList, 0, 120, 100, 40, {{"PGDBCR", "-1"}, {"PGDFNC", "000000255"}});
    Control(1, 6, kControlButton, 0, 170, 100, 20, {{"PGDBCR", "255000000"}});
    struct Case {
        const char* name;
        int control;
        ui::MessageId message;
        ui::Brush::Kind brush;
        ui::ColorRef brushColour;  // for a solid brush
        int bkMode;
        ui::ColorRef bkColour;     // what the canvas holds afterwards
        ui::ColorRef textColour;
    };
    // The canvas gets this colour before each request, so a value still equal to it afterwards
    // shows the form left that setting alone.
    constexpr ui::ColorRef kUnset = ui::Rgb(1, 2, 3);
    // A PGDBCR of "-1" makes the image and the list transparent; only the input asked as an edit
    // gets the opaque mode and its back colour on the canvas.
    const Case cases[] = {
        {"opaque label: own brush, no background colour", 1, ui::WM_CTLCOLORSTATIC, ui::Brush::Kind::Solid,
         ui::Rgb(255, 0, 0), ui::TRANSPARENT, kUnset, kBlue},
        {"opaque input as an edit: background colour and mode", 2, ui::WM_CTLCOLOREDIT, ui::Brush::Kind::Solid,
         ui::Rgb(255, 0, 0), ui::OPAQUE, ui::Rgb(255, 0, 0), kBlue},
        {"draw: always white", 3, ui::WM_CTLCOLORSTATIC, ui::Brush::Kind::Solid, ui::Rgb(255, 255, 255),
         ui::TRANSPARENT, kUnset, kUnset},
        {"transparent image: the empty brush", 4, ui::WM_CTLCOLORSTATIC, ui::Brush::Kind::Null, 0, ui::TRANSPARENT,
         kUnset, kUnset},
        {"transparent list: the background behind it", 5, ui::WM_CTLCOLORLISTBOX, ui::Brush::Kind::Pattern, 0,
         ui::TRANSPARENT, kUnset, kBlue},
        {"opaque button: own brush", 6, ui::WM_CTLCOLORBTN, ui::Brush::Kind::Solid, ui::Rgb(255, 0, 0),
         ui::TRANSPARENT, kUnset, ui::Rgb(0, 0, 0)},
    };
    WithPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ui::Window* window = form.Controls()->GetControlWindow(c.control);
            ASSERT_NE(window, nullptr) << c.name;
            // Each case gets a new canvas, so nothing one control set carries over to the next.
            ui::Bitmap surface(4, 4);
            ui::Canvas canvas(surface);
            // An opaque mode and the unset colours go in first, so every mode and colour read
            // afterwards is one the control's answer set.
            canvas.SetBkMode(ui::OPAQUE);
            canvas.SetBkColor(kUnset);
            canvas.SetTextColor(kUnset);
            // The control's window gets the colour message with this canvas, and the brush comes
            // back from its answer.
            const ui::Brush& brush = ui::RequestControlColors(*window, canvas, c.message);
            EXPECT_EQ(brush.GetKind(), c.brush) << c.name;
            // A brush's colour is compared only for a solid brush; the null and pattern brushes
            // carry none to check.
            if (c.brush == ui::Brush::Kind::Solid) {
                EXPECT_EQ(brush.Color(), c.brushColour) << c.name;
            }
            EXPECT_EQ(canvas.GetBkMode(), c.bkMode) << c.name;
            EXPECT_EQ(canvas.GetBkColor(), c.bkColour) << c.name;
            EXPECT_EQ(canvas.GetTextColor(), c.textColour) << c.name;
        }
    });
}

TEST_F(ColoursTest, AFullScreenPageWithoutBarsMovesBackToTheWholeScreen) {
    struct Case {
        const char* name;
        int taskBar;
        ui::Rect after;
    };
    // Both cases move the page by 10 and 20 without changing its size; only a page with no task
    // bar goes back to the whole 240 by 320 screen.
    const Case cases[] = {
        {"no bars: back to the whole screen", 0, {0, 0, 240, 320}},
        {"with the task bar: stays where it was moved", 1, {10, 20, 250, 340}},
    };
    for (const Case& c : cases) {
        // The page row of the last case is deleted, so PAGTBR is the only setting that differs
        // between cases.
        Exec("Delete From MFPAG");
        Page(1, "P", 240, 320, {{"PAGTBR", c.taskBar}});
        WithPage([&](CMyFormDlg& form) {
            // The move keeps the 240 by 320 size and shifts the page right by 10 and down by 20.
            form.MoveWindow({10, 20, 250, 340}, true);
            EXPECT_EQ(form.GetWindowRect(), c.after) << c.name;
        });
    }
}

}  // namespace
}  // namespace wc
