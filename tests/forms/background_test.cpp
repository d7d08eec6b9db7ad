// The page background: a picture placed by its mode, a missing picture
// leaving the colour.
#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "platform/ui/bitmap.h"

namespace wc {
namespace {

// The screen pixels are compared with these exact colours, so a case passes only where the page
// shows plain white, red or blue.
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kRed = ui::Rgb(255, 0, 0);
constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);

class BackgroundTest : public test::FormsTest {};

TEST_F(BackgroundTest, APictureThatFitsKeepsItsAspectAndIsCentred) {
    // At 480 by 240 the picture is twice as wide as the 240 by 320 page, so a mode that keeps the
    // aspect has to shrink it and leave bands above and below.
    ui::Bitmap picture(480, 240);
    picture.Fill(ui::Rgb(255, 0, 0));
    ASSERT_TRUE(picture.SavePng((root.path() / "wide.png").string()));
    struct Case {
        int mode;
        int top;     // first red row at x 120
        int bottom;  // first row below the picture
    };
    // Mode 3 scales by 240/480 = 0.5 to 240 by 120 and centres it, so it starts at (320 - 120) / 2
    // = 100 and ends before 220; mode 2 covers all 320 rows.
    for (Case c : {Case{3, 100, 220}, Case{2, 0, 320}}) {
        // Each case defines page 1 again, so the row the last case wrote is deleted first.
        Exec("Delete From MFPAG");
        Page(1, "P", 240, 320, {{"PAGIMG", "wide.png"}, {"PAGPTH", "\\"}, {"PAGBIM", c.mode}});
        test::StepDriver steps;
        steps.Then([&] {
            Current().UpdateWindow();
            EXPECT_TRUE(Current().HasPicture());
            // The row above the top, or below the bottom, is checked only when it lies on the
            // 320-row screen.
            if (c.top > 0) {
                EXPECT_EQ(ScreenPixel(120, c.top - 1), kWhite) << "mode " << c.mode;
            }
            EXPECT_EQ(ScreenPixel(120, c.top), kRed) << "mode " << c.mode;
            EXPECT_EQ(ScreenPixel(120, c.bottom - 1), kRed) << "mode " << c.mode;
            if (c.bottom < 320) {
                EXPECT_EQ(ScreenPixel(120, c.bottom), kWhite) << "mode " << c.mode;
            }
            // Ending the page with 5 makes RunMain return 5, which shows this step ran.
            Current().EndPage(5, ActionCall());
        });
        EXPECT_EQ(RunMain(1), 5);
    }
}

TEST_F(BackgroundTest, AMissingPictureLeavesTheColour) {
    // The picture file does not exist, so only PAGBCR decides what the page shows; the test
    // expects blue here.
    Page(1, "P", 240, 320, {{"PAGIMG", "none.png"}, {"PAGPTH", "\\"}, {"PAGBCR", "000000255"}});
    test::StepDriver steps;
    steps.Then([&] {
        Current().UpdateWindow();
        EXPECT_FALSE(Current().HasPicture());
        EXPECT_EQ(ScreenPixel(120, 160), kBlue);
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    // A missing background picture gives no message.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace wc
