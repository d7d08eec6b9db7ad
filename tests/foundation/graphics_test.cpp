// Palette, fonts, units, orientation, pictures as device bitmaps and the
// capture of a canvas into a .bmp file.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/graphics.h"
#include "platform/ui/system.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

// Colours are packed with red in the lowest byte and blue in the highest. ImageToBitmap below
// answers 0x1E140A for the pixel with red 10, green 20 and blue 30.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

// With red excluded, index 0 gives green, 1 gives blue and 23 again gives green. With black
// excluded, 24 gives red. The cases fit a cycle of 24 colours that starts with red and drops to 23
// when the excluded colour is in it.
TEST(Graphics, ChartColoursSkipTheExcludedColour) {
    struct Case {
        int index;
        std::uint32_t excluded;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {0, kRed, kGreen}, {23, kRed, kGreen}, {1, kRed, kBlue}, {24, 0x000000, kRed}, {3, 0x000000, 0x0080FF},
    };
    for (const Case& c : cases) EXPECT_EQ(ChartColorByIndex(c.index, c.excluded), c.colour) << c.index;
}

TEST(Graphics, PointsBecomeCharacterHeightsAndUnitsConvert) {
    // 8 points at 96 dpi is 8 × 96 / 72 = 10.67, answered as -10, so the fraction is dropped. The
    // minus sign marks a character height.
    EXPECT_EQ(FontHeightFromPoints(8, 96), -10);
    EXPECT_EQ(FontHeightFromPoints(10, 96), -13);
    EXPECT_EQ(FontHeightFromPoints(0, 96), 0);
    ui::SetScreenDpi(192);
    // A dpi of 0 takes the screen's: 10 × 192 / 72 = 26.67 gives -26. The screen goes back to 96
    // afterwards so that later tests see the default.
    EXPECT_EQ(FontHeightFromPoints(10, 0), -26);
    ui::SetScreenDpi(96);
    EXPECT_DOUBLE_EQ(InchesToMillimetres(2.0), 50.8);
    EXPECT_NEAR(MillimetresToInches(25.4), 1.0, 1e-12);
}

TEST(Graphics, StyleCodesAndFontSizeModesMakeTheFont) {
    struct Style {
        int code;
        int weight;
        bool italic;
        bool underline;
    };
    // Codes 1 to 7 combine bold, italic and underline. Code 8 is outside them and gives a plain
    // font, like 0.
    const Style styles[] = {
        {0, ui::FW_NORMAL, false, false}, {1, ui::FW_BOLD, false, false}, {2, ui::FW_NORMAL, false, true},
        {3, ui::FW_NORMAL, true, false},  {4, ui::FW_BOLD, true, false},  {5, ui::FW_BOLD, false, true},
        {6, ui::FW_BOLD, true, true},     {7, ui::FW_NORMAL, true, true}, {8, ui::FW_NORMAL, false, false},
    };
    for (const Style& s : styles) {
        ui::FontRef font;
        ASSERT_TRUE(CreateStyledFont(u"Tahoma", -12, s.code, &font));
        EXPECT_EQ(font->Description().weight, s.weight) << s.code;
        EXPECT_EQ(font->Description().italic, s.italic) << s.code;
        EXPECT_EQ(font->Description().underline, s.underline) << s.code;
    }
    struct Mode {
        FontSizeSettings settings;
        int height;
    };
    // Mode -1 converts points with the given dpi, -2 takes pixels as a character height, and 0
    // passes the size on as a positive cell height.
    const Mode modes[] = {
        {{-1, 96}, -13},   // 10 points at 96 dpi
        {{-1, 192}, -26},
        {{-2, 0}, -10},    // pixels
        {{0, 0}, 10},      // as given: a cell height
    };
    for (const Mode& m : modes) {
        ui::FontRef font;
        ASSERT_TRUE(CreateFontForDevice(m.settings, u"Arial", 10, 0, &font));
        EXPECT_EQ(font->Description().height, m.height) << m.settings.fontSizeMode;
    }
    // Without a place for the font, the call answers false.
    EXPECT_FALSE(CreateFontForDevice({}, u"Arial", 10, 0, nullptr));
    ui::FontRef named;
    // A 40-character face name is cut to 31 characters.
    CreateStyledFont(Text(40, u'A'), -10, 0, &named);
    EXPECT_EQ(named->Description().faceName.GetLength(), 31);
}

// Starts with a landscape 320 × 240 screen.
class ScreenGraphicsTest : public test::UiTest {
protected:
    ScreenGraphicsTest() : UiTest({320, 240}) {}
};

TEST_F(ScreenGraphicsTest, TheOrientationTestComparesTheDesignWithTheScreen) {
    EXPECT_TRUE(ScreenOrientationDiffers(240, 320));
    EXPECT_FALSE(ScreenOrientationDiffers(320, 240));
    // Drain lets the rotation take effect before the screen is asked about again.
    ui::RotateScreen();  // 240 x 320
    Drain();
    EXPECT_FALSE(ScreenOrientationDiffers(240, 320));
    EXPECT_FALSE(ScreenOrientationDiffers(240, 240)) << "a square design is portrait";
    EXPECT_TRUE(ScreenOrientationDiffers(320, 240));
}

TEST(Graphics, PicturesBecomeDeviceBitmapsWithTheAskedTransparency) {
    Image picture;
    ASSERT_TRUE(picture.Create(3, 2, 24));
    picture.SetPixel(0, 0, Rgba{10, 20, 30, 255});
    picture.SetPixel(2, 1, Rgba{200, 100, 0, 255});
    std::optional<std::uint32_t> transparent = 0x123456u;
    int width = 0;
    int height = 0;
    // With 3 the picture's own colour is not taken, so transparent keeps its value. With 2 it
    // becomes the colour of pixel (0, 0), packed as 0x1E140A.
    auto bitmap = ImageToBitmap(picture, &transparent, 3, &width, &height, false, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(transparent, 0x123456u) << "no colour of its own: the out keeps its value";
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(3, 2));
    EXPECT_EQ(bitmap->GetPixel(2, 1), ui::Rgb(200, 100, 0));
    ImageToBitmap(picture, &transparent, 2, nullptr, nullptr, false, 0);
    EXPECT_EQ(transparent, 0x1E140Au);

    // Alpha flattened onto the blend colour: half-transparent black on white.
    Image glass;
    ASSERT_TRUE(glass.Create(1, 1, 32));
    glass.SetPixel(0, 0, Rgba{0, 0, 0, 128});
    // Blending alpha 128 of 255 black onto white gives about 255 × 127 / 255 = 127. The tolerance
    // of 2 allows for rounding.
    auto flat = ImageToBitmap(glass, nullptr, 0, nullptr, nullptr, true, 0xFFFFFF);
    ASSERT_NE(flat, nullptr);
    EXPECT_FALSE(flat->HasAlpha());
    EXPECT_NEAR(ui::RedOf(flat->GetPixel(0, 0)), 127, 2);
    // An Image that was never created gives no bitmap.
    EXPECT_EQ(ImageToBitmap(*std::make_unique<Image>(), nullptr, 0, nullptr, nullptr, false, 0), nullptr);
}

TEST(Graphics, PicturesLoadByNameIntoDeviceBitmaps) {
    test::TempRoot root;
    Image picture;
    ASSERT_TRUE(picture.Create(4, 4, 24));
    picture.SetPixel(1, 1, Rgba{0, 0, 255, 255});
    ASSERT_TRUE(picture.Save(root.path() / "pic.png", ImageFormat::Png));
    int width = 0;
    // PictureByExtension picks the decoder from the .png extension.
    auto bitmap = LoadImageToBitmap(u"\\pic.png", nullptr, PictureByExtension, nullptr, 0, &width, nullptr, false, 0, false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(bitmap->GetPixel(1, 1), ui::Rgb(0, 0, 255));
    EXPECT_EQ(LoadImageToBitmap(u"\\missing.png", nullptr, 0, nullptr, 0, nullptr, nullptr, false, 0, false), nullptr);
}

TEST(Graphics, ACanvasIsCapturedFromItsOwnOrigin) {
    test::TempRoot root;
    ui::Bitmap target(40, 30);
    target.Fill(ui::Rgb(255, 255, 255));
    // A canvas whose (0, 0) lies at (10, 5) of its bitmap, as a window's does.
    ui::Canvas canvas(target, {10, 5}, ui::Region(ui::Rect{0, 0, 40, 30}));
    canvas.FillSolidRect({0, 0, 2, 1}, ui::Rgb(255, 0, 0));
    canvas.FillSolidRect({5, 3, 6, 4}, ui::Rgb(0, 0, 255));
    // The four 1s add one pixel on each side, so the 6 × 4 capture becomes 8 × 6 with a green
    // margin. Shot pixel (1, 1) is canvas (0, 0), which is red, and shot (6, 4) is canvas (5, 3),
    // which is blue. So the capture starts at the canvas's origin and not at the bitmap's.
    ASSERT_EQ(CaptureToBitmapFile(canvas, 6, 4, u"\\shot.bmp", false, 1, 1, 1, 1, 0x00FF00, 0, false), u"");
    Image shot;
    ASSERT_TRUE(shot.Load(root.path() / "shot.bmp", ImageFormat::Bmp));
    EXPECT_EQ(std::make_pair(shot.Width(), shot.Height()), std::make_pair(8, 6));
    EXPECT_EQ(shot.GetPixel(0, 0), (Rgba{0, 255, 0, 255})) << "margin";
    EXPECT_EQ(shot.GetPixel(1, 1), (Rgba{255, 0, 0, 255}));
    // Canvas (2, 0) lies just right of the red rectangle, whose right edge at 2 is excluded, so it
    // is still white.
    EXPECT_EQ(shot.GetPixel(3, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(shot.GetPixel(6, 4), (Rgba{0, 0, 255, 255}));
    Text failed = CaptureToBitmapFile(canvas, 6, 4, u"\\no\\such\\folder\\x.bmp", false, 0, 0, 0, 0, 0, 0, false);
    EXPECT_TRUE(failed.StartsWith(u"Error creating temporary image file!\r\n")) << failed.ToUtf8();
}

}  // namespace
}  // namespace wc
