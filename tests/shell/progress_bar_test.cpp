// The self-drawn progress bar, rendered on the headless screen and checked by
// pixel probes (in the saved PNG and on the screen).
#include <gtest/gtest.h>

#include "platform/ui/system.h"
#include "shell/progress_bar.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

// The bar's fill colour, chosen so it can't be mistaken for the page or the unfilled part.
constexpr ui::ColorRef kBar = ui::Rgb(50, 150, 255);
constexpr ui::ColorRef kMarker = ui::Rgb(255, 0, 0);
constexpr ui::ColorRef kPage = ui::Rgb(255, 255, 255);

class ProgressBarTest : public test::UiTest {
protected:
    // A white 240×320 page with the bar at (20, 40)–(220, 60), so the bar is 200 pixels wide and
    // 20 high; Drain runs the pending paints before any probe.
    void SetUp() override {
        page.SetBackgroundBrush(ui::Brush::Solid(kPage));
        ASSERT_TRUE(page.CreateTopLevel({0, 0, 240, 320}, ui::WS_POPUP | ui::WS_VISIBLE));
        ASSERT_TRUE(bar.CreateControl(&page, {20, 40, 220, 60}, ui::WS_VISIBLE, 1));
        Drain();
    }
    // A pixel of the bar in its own coordinates, as the screen shows it.
    ui::ColorRef At(int x, int y) { return ScreenPixel(20 + x, 40 + y); }
    // Whether any pixel of a column range differs from both fills (text).
    bool HasText(int left, int right) {
        // A pixel that is neither the fill nor the unfilled colour can only be the drawn number.
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) != kBar && At(x, y) != back) return true;
        return false;
    }
    ui::Window page;
    ProgressBar bar;
    // The unfilled part of the bar is drawn in the system button face colour.
    ui::ColorRef back = ui::GetSysColor(ui::COLOR_BTNFACE);
};

TEST_F(ProgressBarTest, HalfWayRendersToPngWithTheLeftHalfFilledAndTheNumberInTheMiddle) {
    test::TempRoot root;
    bar.SetRange(0, 100);
    // 50 of 0..100 fills half of 200 pixels: columns 0 to 99 are filled and 100 onward are not, as
    // the probes below check in page coordinates.
    bar.SetPos(50);  // repaints at once: no loop needed
    std::string png = (root.path() / "progress.png").string();
    ASSERT_TRUE(ui::SaveScreenshot(png));
    ui::Bitmap shot = ui::Bitmap::FromPngFile(png);
    ASSERT_TRUE(shot.IsValid());
    ASSERT_EQ(shot.GetSize(), (ui::Size{240, 320}));
    struct Probe {
        int x;
        int y;
        ui::ColorRef color;
    };
    const Probe probes[] = {
        {20, 40, kBar}, {20 + 60, 40 + 2, kBar}, {20 + 99, 40 + 19, kBar},     // the done half
        {20 + 100, 40, back}, {20 + 140, 40 + 10, back}, {20 + 199, 40 + 19, back},  // the rest
        {19, 50, kPage}, {20, 39, kPage},                                           // outside: the page
    };
    for (const Probe& p : probes) EXPECT_EQ(shot.GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_TRUE(HasText(80, 120)) << "\"50\" in the middle";
    EXPECT_FALSE(HasText(0, 70));
    EXPECT_FALSE(HasText(130, 200));
}

TEST_F(ProgressBarTest, FullAndEmptyBars) {
    // In 10..20 a position of 20 fills the whole bar and 10 fills none; 15 is half way, so the
    // fill ends between columns 99 and 100 in the new colour.
    bar.SetRange(10, 20);
    bar.SetPos(20);
    EXPECT_EQ(At(0, 0), kBar);
    EXPECT_EQ(At(199, 19), kBar);
    bar.SetPos(10);
    EXPECT_EQ(At(0, 0), back);
    bar.SetBarColor(ui::Rgb(0, 200, 0), true);
    bar.SetPos(15);
    EXPECT_EQ(At(99, 0), ui::Rgb(0, 200, 0));
    EXPECT_EQ(At(100, 0), back);
}

TEST_F(ProgressBarTest, TheMarkerIsTwoPixelsWideAtItsValue) {
    bar.SetRange(0, 100);
    // The marker at 50 of 0..100 covers columns 99 and 100; at 0 only column 0 shows, and turning
    // it off leaves the unfilled colour.
    bar.SetMarker(true, 50, kMarker, true);
    EXPECT_EQ(At(98, 5), back);
    EXPECT_EQ(At(99, 5), kMarker);
    EXPECT_EQ(At(100, 5), kMarker);
    EXPECT_EQ(At(101, 5), back);
    bar.SetMarker(true, 0, kMarker, true);
    EXPECT_EQ(At(0, 5), kMarker) << "at the minimum it stands at the left edge";
    EXPECT_EQ(At(1, 5), back);
    bar.SetMarker(false, 0, kMarker, true);
    EXPECT_EQ(At(0, 5), back);
}

TEST_F(ProgressBarTest, ThePlatformControlKeepsItsOwnClampedPosition) {
    bar.SetRange(0, 100);
    // SetPos returns the previous position; 150 is stored as 100 by the platform, so the next
    // SetPos returns 100 and the bar is drawn full.
    EXPECT_EQ(bar.SetPos(30), 0);
    EXPECT_EQ(bar.SetPos(150), 30);
    EXPECT_EQ(bar.GetPos(), 100) << "the platform clamps; the bar draws what it was given";
    EXPECT_EQ(At(199, 0), kBar);
    EXPECT_EQ(bar.SetPos(20), 100);
}

TEST_F(ProgressBarTest, AnEmptyRangeDrawsAnEmptyBar) {
    // With minimum equal to maximum no part is filled, and the marker is still drawn at the left
    // edge.
    bar.SetRange(5, 5);
    bar.SetMarker(true, 5, kMarker, false);
    bar.SetPos(5);
    EXPECT_EQ(At(50, 0), back);
    EXPECT_EQ(At(0, 0), kMarker);
}

}  // namespace
}  // namespace wc
