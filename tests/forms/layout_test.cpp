// Coordinates, scaling and layouts: design units to screen pixels by the
// factors of each layout, a page designed at 240x320 on a 480x800 screen,
// full-screen factors with the shell's bars, placing and centring.
#include <gtest/gtest.h>

#include "forms_fixture.h"

namespace wc {
namespace {

using test::Col;
using test::StepDriver;

class LayoutTest : public test::FormsTest {
protected:
    // A 480x800 screen with a 240x320 design, so layout 0 scales by 480/240 = 2 across and 800/320
    // = 2.5 down.
    LayoutTest() : FormsTest({480, 800}) {
        app.DesignWidth = 240;
        app.DesignHeight = 320;
        app.ResizeMode = 3;
    }
    // A form of page 1 with its layout computed, not run.
    std::unique_ptr<CMyFormDlg> Laid(std::vector<Col> pageColumns = {}) {
        Page(1, "P", 240, 320, pageColumns);
        // The form is filled and laid out but never run, so the factors and rectangles can be read
        // straight away.
        auto form = std::make_unique<CMyFormDlg>(app);
        form->FillFromPage(SettingsOf(1));
        form->ComputeLayout();
        return form;
    }
};

TEST_F(LayoutTest, ADesignOf240By320OnA480By800ScreenScalesBy2And2Point5) {
    ComputeScaleFactors(app);
    // The order is X then Y of layout 0, then X then Y of layout 1; layout 1 swaps the screen's
    // sides, giving 800/320 = 2.5 and 480/240 = 2.
    EXPECT_EQ(app.LayoutScale, (std::array<double, 4>{2.0, 2.5, 2.5, 2.0}));
    Page(1, "Scaled", 240, 320);
    Control(1, 1, 1, 10, 20, 100, 40, {{"PGDTXT", "Label"}});
    Control(1, 2, 5, 0, 280, 240, 40, {{"PGDTXT", "Button"}});
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        EXPECT_EQ(form.ScaleFactorX(0), 2.0);
        EXPECT_EQ(form.ScaleFactorY(0), 2.5);
        EXPECT_EQ(form.ScaleFactorX(1), 2.5);
        EXPECT_EQ(form.ScaleFactorY(1), 2.0);
        EXPECT_EQ(form.GetWindowRect(), (ui::Rect{0, 0, 480, 800}));
        // Design rectangle 10,20 sized 100x40 gives left 10*2 = 20, top 20*2.5 = 50, right 110*2 =
        // 220 and bottom 60*2.5 = 150.
        EXPECT_EQ(form.Controls()->GetControlWindow(1)->GetWindowRect(), (ui::Rect{20, 50, 220, 150}));
        // Design 0,280 to 240,320 gives 0,700 to 480,800: the button fills the screen's bottom
        // edge.
        EXPECT_EQ(form.Controls()->GetControlWindow(2)->GetWindowRect(), (ui::Rect{0, 700, 480, 800}));
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(LayoutTest, ScaleToScreenByModeAxisAndLayout) {
    struct Case {
        const char* name;
        int mode;
        double uniform;
        std::array<double, 4> factors;
        int value;
        int axis;
        int layout;
        int expected;
    };
    // Axis 1 is x, 2 is y and 3 takes the smaller factor; 10*1.25 = 12.5 rounds to 13, layout 1's
    // y factor 3.0 gives 30, and mode 1 uses the uniform scale, so 7*1.5 = 10.5 gives 11.
    const Case cases[] = {
        {"mode 2 leaves values alone", 2, 1.0, {3, 3, 3, 3}, 17, 1, 0, 17},
        {"mode 3 x axis", 3, 1.0, {1.5, 1.25, 1, 1}, 10, 1, 0, 15},
        {"mode 3 y axis", 3, 1.0, {1.5, 1.25, 1, 1}, 10, 2, 0, 13},
        {"mode 3 smaller factor", 3, 1.0, {1.5, 1.25, 1, 1}, 10, 3, 0, 13},
        {"mode 3 layout 1", 3, 1.0, {1.5, 1.25, 2.0, 3.0}, 10, 2, 1, 30},
        {"single factor", 1, 1.5, {9, 9, 9, 9}, 7, 2, 0, 11},
        {"negative values round toward zero", 0, 1.0, {1, 1, 1, 1}, -3, 1, 0, -2},
    };
    for (const Case& c : cases) {
        app.ResizeMode = c.mode;
        app.UniformScale = c.uniform;
        app.LayoutScale = c.factors;
        CMyFormDlg form(app);
        PageLayout page;
        // Not full screen, so the form keeps the factors put into app.LayoutScale above, as the
        // expected values show.
        page.fullScreen = false;
        form.FillFromPage(page);
        form.ComputeLayout();
        EXPECT_EQ(form.ScaleToScreen(c.value, c.axis, c.layout), c.expected) << c.name;
    }
}

TEST_F(LayoutTest, FontHeightsFollowTheFontSizeModeThenTheFontAxis) {
    app.ResizeMode = 2;
    app.ScreenDpi = 96;
    auto form = Laid();
    struct Case {
        int mode;
        int size;
        int expected;
    };
    // Mode -1 gives a negative height scaled from 10 to 13, mode -2 a negative height left at 10,
    // and mode 0 the size unchanged.
    for (Case c : {Case{-1, 10, -13}, Case{-2, 10, -10}, Case{0, 10, 10}}) {
        app.FontSizeMode = c.mode;
        EXPECT_EQ(form->ScaleFontHeight(c.size), c.expected) << "mode " << c.mode;
    }
}

TEST_F(LayoutTest, UnscalingDividesByTheFactorOfTheAxis) {
    ComputeScaleFactors(app);
    auto form = Laid({{"PAGFSC", 0}});
    // 50 / 2.5 = 20 on the y axis and 50 / 2 = 25 on x.
    EXPECT_EQ(form->UnscaleForLayout(50, 2, 0), 20);
    EXPECT_EQ(form->UnscaleForLayout(50, 1, 0), 25);
    app.ResizeMode = 2;
    // The resize mode is read at each call, so switching it to 2 after layout turns unscaling off
    // at once.
    EXPECT_EQ(form->UnscaleForLayout(50, 1, 0), 50);
}

TEST_F(LayoutTest, AFullScreenPageWithTheTaskBarTakesTheBarsOutOfItsFactors) {
    app.TaskBarHeight = 26;
    app.DesignUpperBar = 13;
    auto form = Laid({{"PAGTBR", 1}});
    EXPECT_DOUBLE_EQ(form->ScaleFactorX(0), 2.0);
    // The bars come out of both sides of the ratio: 774 / 307, about 2.52, rather than 2.5.
    EXPECT_DOUBLE_EQ(form->ScaleFactorY(0), (800.0 - 26) / (320 - 13));
    // The other orientation: the screen turned, the design too.
    EXPECT_DOUBLE_EQ(form->ScaleFactorX(1), 800.0 / 320);
    EXPECT_DOUBLE_EQ(form->ScaleFactorY(1), (480.0 - 26) / (240 - 13));
    // Design height less the upper bar in the turned layout over the same in the upright one: 227
    // / 307, about 0.74.
    EXPECT_DOUBLE_EQ(form->GetScaleY(), (240.0 - 13) / (320 - 13));
}

TEST_F(LayoutTest, TheSecondLayoutIsDerivedInTheRotatedDesignSpace) {
    app.RotationMode = 2;
    Page(1, "P", 120, 160, {{"PAGFSC", 0}, {"PAGXPS", 30}, {"PAGYPS", 40}});
    PageLayout page = SettingsOf(1);
    EXPECT_TRUE(page.layout1Set);
    EXPECT_EQ(page.layout, 0);
    EXPECT_EQ(page.left[1], 40);   // 30 * 320 / 240
    EXPECT_EQ(page.top[1], 30);    // 40 * 240 / 320
    // Width and height swap in the rotated design space: 120x160 becomes 160x120.
    EXPECT_EQ(page.width[1], 160);
    EXPECT_EQ(page.height[1], 120);
}

TEST_F(LayoutTest, ACentredPageWiderThanTheScreenStartsAtTheLeftEdge) {
    app.ResizeMode = 2;
    Page(1, "Wide", 600, 200, {{"PAGFSC", 0}, {"PAGPOS", 1}});
    StepDriver steps;
    steps.Then([&] {
        ui::Rect r = Current().GetWindowRect();
        // Centring would give (480 - 600) / 2 = -60; the page is held at the left edge instead.
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.Width(), 600);
        // With resize mode 2 the page keeps its 200 height and is centred in the screen height
        // left under the menu bar.
        EXPECT_EQ(r.top, (800 - ui::Shell::MenuBarHeight() - 200) / 2);
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
