// The first page's layout, the second layout by rotation mode, and the scale
// factors of the per-layout resize mode.
#include "shell/first_page.h"

#include <gtest/gtest.h>

#include "shell/application_state.h"
#include "support/text_printer.h"

namespace wc {
namespace {

// Fills only the listed columns, so any column not given keeps its default value in PageRow.
PageRow Row(std::initializer_list<std::pair<int, const char16_t*>> values) {
    PageRow row;
    for (auto [column, value] : values) row[column] = value;
    return row;
}

class FirstPageTest : public ::testing::Test {
protected:
    // A 240 × 320 design with a 26-pixel upper bar and a 20-pixel lower bar, on a screen of the
    // same size, so nothing is scaled by default.
    void SetUp() override {
        app_.DesignWidth = 240;
        app_.DesignHeight = 320;
        app_.DesignUpperBar = 26;
        app_.DesignLowerBar = 20;
        app_.ScreenWidth = 240;
        app_.ScreenHeight = 320;
        app_.ProjectFolder = u"\\Sales";
    }
    ApplicationState app_;
};

TEST_F(FirstPageTest, ColumnsOfTheRow) {
    // "bad" is not a valid colour, so the background falls back to white. A scroll value of "2"
    // leaves hScroll off. The event list is copied as is. There is no image column, so pictureName
    // stays empty.
    PageLayout page = FillFirstPage(app_, Row({{kPagIdj, u"7"}, {kPagTit, u"Orders"}, {kPagPos, u"1"},
                                                {kPagBcr, u"bad"}, {kPagHdd, u"1"}, {kPagVsc, u"1"},
                                                {kPagHsc, u"2"}, {kPagEvn, u"X4\u0002S_(8)"}, {kPagBim, u"3"}}));
    EXPECT_EQ(page.pageId, u"7");
    EXPECT_EQ(page.caption, u"Orders");
    EXPECT_TRUE(page.centred);
    EXPECT_EQ(page.backColour, 0xFFFFFFu);   // white when the colour text is invalid
    EXPECT_TRUE(page.visible);
    EXPECT_TRUE(page.vScroll);
    EXPECT_FALSE(page.hScroll);
    EXPECT_EQ(page.eventList, u"X4\u0002S_(8)");
    EXPECT_EQ(page.pictureMode, 3);
    EXPECT_EQ(page.pictureName, u"");
}

TEST_F(FirstPageTest, BackgroundPicturePath) {
    // Without a path column the image is looked up in the project folder. With a path, a trailing
    // backslash does not produce a doubled separator.
    EXPECT_EQ(FillFirstPage(app_, Row({{kPagImg, u"bg.jpg"}})).pictureName, u"\\Sales\\bg.jpg");
    EXPECT_EQ(FillFirstPage(app_, Row({{kPagImg, u"bg.jpg"}, {kPagPth, u"\\Pics"}})).pictureName,
              u"\\Pics\\bg.jpg");
    EXPECT_EQ(FillFirstPage(app_, Row({{kPagImg, u"bg.jpg"}, {kPagPth, u"\\Pics\\"}})).pictureName,
              u"\\Pics\\bg.jpg");
}

// Rotation mode 2 derives layout 1 from layout 0 by scaling across the swapped axes. x is scaled
// by 320/240, y by 240/320, and integer division drops the fractions.
TEST_F(FirstPageTest, DerivedSecondLayout) {
    app_.RotationMode = 2;
    PageLayout page = FillFirstPage(app_, Row({{kPagXps, u"30"}, {kPagYps, u"40"}, {kPagWdt, u"120"},
                                                {kPagHgt, u"90"}}));
    ASSERT_TRUE(page.layout1Set);
    EXPECT_EQ(page.left[1], 40);     // 30 * 320 / 240
    EXPECT_EQ(page.top[1], 30);      // 40 * 240 / 320
    EXPECT_EQ(page.width[1], 160);   // 120 * 320 / 240
    EXPECT_EQ(page.height[1], 67);   // 90 * 240 / 320 = 67.5, cut
    EXPECT_EQ(page.layout, 0);       // portrait design on a portrait screen
}

// In full screen, layout 1 takes the landscape screen size: the bars' 26 + 20 pixels are added to
// the width 320, giving 366, and taken from the height 240, giving 194.
TEST_F(FirstPageTest, DerivedFullScreenLayoutSwapsAndMovesTheBars) {
    app_.RotationMode = 2;
    app_.ScreenWidth = 320;
    app_.ScreenHeight = 240;
    PageLayout page = FillFirstPage(app_, Row({{kPagFsc, u"1"}, {kPagWdt, u"240"}, {kPagHgt, u"320"},
                                                {kPagTbr, u"1"}, {kPagSbr, u"1"}}));
    EXPECT_EQ(page.width[1], 320 + 26 + 20);
    EXPECT_EQ(page.height[1], 240 - 26 - 20);
    EXPECT_EQ(page.layout, 1);   // landscape screen, portrait design
}

TEST_F(FirstPageTest, DesignedSecondLayoutAndNone) {
    // Rotation mode 3 copies the designed second-layout columns unchanged, and mode 0 leaves
    // layout 1 unset.
    app_.RotationMode = 3;
    PageLayout page = FillFirstPage(app_, Row({{kPagXp2, u"1"}, {kPagYp2, u"2"}, {kPagWd2, u"3"}, {kPagHg2, u"4"}}));
    EXPECT_EQ(page.left[1], 1);
    EXPECT_EQ(page.top[1], 2);
    EXPECT_EQ(page.width[1], 3);
    EXPECT_EQ(page.height[1], 4);
    app_.RotationMode = 0;
    EXPECT_FALSE(FillFirstPage(app_, Row({})).layout1Set);
}

// ResizeMode 3 with RotationMode 0 switches rotation to 2. With a screen equal to the design, the
// resize mode then drops to 0.
TEST_F(FirstPageTest, PerLayoutResizeTurnsOnRotationAndComputesFactors) {
    app_.ResizeMode = 3;
    app_.RotationMode = 0;
    FillFirstPage(app_, Row({}));
    EXPECT_EQ(app_.RotationMode, 2);
    EXPECT_EQ(app_.ResizeMode, 0);   // 240 x 320 on 240 x 320: nothing to scale

    app_.ResizeMode = 3;
    app_.RotationMode = 3;
    app_.ScreenWidth = 480;
    app_.ScreenHeight = 800;
    // With a non-zero RotationMode, 3 is kept. Layouts 0 and 3 scale by 480/240 = 2.0 and layouts
    // 1 and 2 by 800/320 = 2.5.
    FillFirstPage(app_, Row({}));
    EXPECT_EQ(app_.RotationMode, 3);
    EXPECT_EQ(app_.ResizeMode, 3);
    EXPECT_DOUBLE_EQ(app_.LayoutScale[0], 2.0);     // 480 / 240
    EXPECT_DOUBLE_EQ(app_.LayoutScale[1], 2.5);     // 800 / 320
    EXPECT_DOUBLE_EQ(app_.LayoutScale[2], 2.5);     // 800 / 320
    EXPECT_DOUBLE_EQ(app_.LayoutScale[3], 2.0);     // 480 / 240
}

// With a zero design size the second layout copies the first unscaled, resize turns off, and the
// scale factors stay at 1.0.
TEST_F(FirstPageTest, MissingDesignSizeNeitherDividesByZeroNorScales) {
    app_.DesignWidth = 0;
    app_.DesignHeight = 0;
    app_.RotationMode = 2;
    app_.ResizeMode = 3;
    PageLayout page = FillFirstPage(app_, Row({{kPagXps, u"30"}, {kPagWdt, u"100"}, {kPagHgt, u"50"}}));
    EXPECT_EQ(page.left[1], 30);
    EXPECT_EQ(page.width[1], 100);
    EXPECT_EQ(page.height[1], 50);
    EXPECT_EQ(app_.ResizeMode, 0);
    EXPECT_DOUBLE_EQ(app_.LayoutScale[0], 1.0);
}

// Any resize mode other than 3 becomes 2, including 0.
TEST_F(FirstPageTest, OtherResizeModesBecomeTwo) {
    app_.ResizeMode = 0;
    FillFirstPage(app_, Row({}));
    EXPECT_EQ(app_.ResizeMode, 2);
}

}  // namespace
}  // namespace wc
