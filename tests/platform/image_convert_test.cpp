// Depth and colour conversions: grey scale, raising and reducing the depth
// (threshold, error diffusion, exact and fixed palettes), alpha flattening,
// and what becomes of a transparent colour on the way.
#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "platform/image/image.h"

namespace wc {
namespace {

using test::PatternImage;
constexpr auto Filled = test::FilledImage;
using test::SamePixels;

// The grey value is checked against a second, untouched pattern because GrayScale changes the
// image in place; a grey pixel must hold the same value in red and blue.
TEST(ImageConvert, GreyScaleGivesAnEightBitGreyPicture) {
    Image image = PatternImage(6, 4, 24);
    EXPECT_FALSE(image.IsGrayScale());
    ASSERT_TRUE(image.GrayScale());
    EXPECT_EQ(image.BitsPerPixel(), 8);
    EXPECT_TRUE(image.IsGrayScale());
    Rgba original = PatternImage(6, 4, 24).GetPixel(5, 3);
    Rgba grey = image.GetPixel(5, 3);
    EXPECT_EQ(grey.red, Luminance(original));
    EXPECT_EQ(grey.red, grey.blue);

    // Pure colours by their brightness.
    Image red = Filled(1, 1, Rgba{255, 0, 0, 255});
    red.GrayScale();
    // Pure red comes out at 76, about 0.3 × 255, so red alone counts for less than a third of full
    // brightness.
    EXPECT_EQ(red.GetPixel(0, 0).red, 76);

    Image oneBit = PatternImage(6, 4, 1);
    // A 1-bit pattern is reported as grey without any conversion.
    EXPECT_TRUE(oneBit.IsGrayScale()) << "black and white count as grey";
}

TEST(ImageConvert, IncreaseBppKeepsColoursAndTheTransparentColour) {
    Image paletted = PatternImage(6, 4, 8);
    // After raising to 24 bits there are no palette indices, so the index must drop to -1 while
    // the colour it named survives as TransparentColour.
    paletted.transparentIndex = 7;
    Rgba key = paletted.Palette()[7];
    Image raised = paletted;
    ASSERT_TRUE(raised.IncreaseBpp(24));
    EXPECT_EQ(raised.BitsPerPixel(), 24);
    EXPECT_TRUE(SamePixels(paletted, raised));
    EXPECT_EQ(raised.transparentIndex, -1);
    EXPECT_EQ(raised.TransparentColour(), key);

    Image oneBit = PatternImage(6, 4, 1);
    Image eight = oneBit;
    ASSERT_TRUE(eight.IncreaseBpp(8));
    EXPECT_EQ(eight.BitsPerPixel(), 8);
    EXPECT_TRUE(SamePixels(oneBit, eight));

    // IncreaseBpp only ever raises: asking a 32-bit picture for 24 succeeds and leaves it at 32,
    // while a target of 16 is refused.
    Image deep = PatternImage(6, 4, 32);
    ASSERT_TRUE(deep.IncreaseBpp(24));
    EXPECT_EQ(deep.BitsPerPixel(), 32) << "a deeper picture stays as it is";
    EXPECT_FALSE(deep.IncreaseBpp(16));
}

TEST(ImageConvert, OneBitWithoutDiffusionIsAThresholdAtHalfBrightness) {
    struct Case {
        Rgba colour;
        int index;
    };
    // The threshold is on weighted brightness, not the channel average: green (0,255,0) averages
    // 85 yet becomes white, while red, brightness 76 as in the grey test, becomes black. Grey 127
    // falls below the half and 128 reaches it.
    const Case cases[] = {
        {{0, 0, 0, 255}, 0},       {{127, 127, 127, 255}, 0}, {{128, 128, 128, 255}, 1},
        {{255, 255, 255, 255}, 1}, {{255, 0, 0, 255}, 0},     {{0, 255, 0, 255}, 1},
    };
    for (const Case& c : cases) {
        Image image = Filled(3, 2, c.colour);
        ASSERT_TRUE(image.DecreaseBpp(1, false));
        EXPECT_EQ(image.BitsPerPixel(), 1);
        // The 1-bit palette is black at 0 and white at 1, whatever the input colour.
        EXPECT_EQ(image.Palette()[0], (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(image.Palette()[1], (Rgba{255, 255, 255, 255}));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.GetPixelIndex(x, y), c.index)
                    << int(c.colour.red) << "," << int(c.colour.green) << "," << int(c.colour.blue);
    }
}

TEST(ImageConvert, ErrorDiffusionKeepsTheAverageBrightness) {
    for (int level : {64, 128, 192}) {
        Image image = Filled(64, 64, Rgba{std::uint8_t(level), std::uint8_t(level),
                                          std::uint8_t(level), 255});
        ASSERT_TRUE(image.DecreaseBpp(1, true));
        int white = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                white += image.GetPixelIndex(x, y);
        // 4096 is 64 × 64 pixels, and index 1 is white, so the sum counts white pixels. For level
        // 64 about 1028 white pixels (25%) are expected, within 3 percentage points.
        double share = white / 4096.0;
        EXPECT_NEAR(share, level / 255.0, 0.03) << level;
    }
    // Pure black and white stay as they are.
    Image line = Filled(8, 1, Rgba{255, 255, 255, 255});
    // A single black pixel in a white row leaves no error to spread, so the diffused row must stay
    // exactly as drawn.
    line.SetPixel(3, 0, Rgba{0, 0, 0, 255});
    ASSERT_TRUE(line.DecreaseBpp(1, true));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(line.GetPixelIndex(x, 0), x == 3 ? 0 : 1);
}

TEST(ImageConvert, EightBitsKeepFewColoursExactly) {
    Image image = Filled(10, 10, Rgba{255, 255, 255, 255});
    image.SetPixel(2, 3, Rgba{255, 0, 0, 255});
    image.SetPixel(4, 5, Rgba{255, 128, 0, 255});
    // With only three distinct colours the 8-bit result holds each of them exactly, so the
    // transparent colour still matches a palette entry afterwards.
    image.transparentColour = Rgba{255, 128, 0, 255};
    Image reduced = image;
    ASSERT_TRUE(reduced.DecreaseBpp(8, true));
    EXPECT_EQ(reduced.BitsPerPixel(), 8);
    EXPECT_TRUE(SamePixels(image, reduced));
    EXPECT_EQ(reduced.TransparentColour(), (Rgba{255, 128, 0, 255}));
}

TEST(ImageConvert, EightBitsOfManyColoursTakeTheFixedPalette) {
    Image image;
    image.Create(64, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetPixel(x, y, Rgba{std::uint8_t(x * 4), std::uint8_t(y * 4),
                                      std::uint8_t((x * y) & 255), 255});
    for (bool diffusion : {false, true}) {
        Image reduced = image;
        ASSERT_TRUE(reduced.DecreaseBpp(8, diffusion));
        EXPECT_EQ(reduced.BitsPerPixel(), 8);
        // The nearest fixed colour lies within half a cube step of every
        // channel (43 in distance); diffusion trades that for a closer average.
        EXPECT_TRUE(SamePixels(image, reduced, diffusion ? 80 : 43)) << diffusion;
        // With or without diffusion, the fixed palette starts with black and has white at entry
        // 215.
        EXPECT_EQ(reduced.Palette()[0], (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(reduced.Palette()[215], (Rgba{255, 255, 255, 255}));
    }
}

TEST(ImageConvert, DecreaseLeavesShallowerPicturesAlone) {
    Image oneBit = PatternImage(5, 5, 1);
    // A 1-bit picture asked for 8 bits succeeds and stays at 1 bit. Asking for 4 bits fails, and
    // so does a picture that was never created.
    ASSERT_TRUE(oneBit.DecreaseBpp(8, true));
    EXPECT_EQ(oneBit.BitsPerPixel(), 1);
    EXPECT_FALSE(oneBit.DecreaseBpp(4, false));
    Image invalid;
    EXPECT_FALSE(invalid.DecreaseBpp(1, false));
}

TEST(ImageConvert, FlattenAlphaMixesOntoTheBackground) {
    Image image;
    image.Create(3, 1, 32);
    image.SetPixel(0, 0, Rgba{0, 0, 0, 0});        // fully transparent
    image.SetPixel(1, 0, Rgba{0, 0, 0, 255});      // opaque black
    image.SetPixel(2, 0, Rgba{200, 100, 0, 128});  // half
    ASSERT_TRUE(image.FlattenAlpha(Rgba{255, 255, 255, 255}));
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetPixel(0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(image.GetPixel(1, 0), (Rgba{0, 0, 0, 255}));
    // Worked example of the half pixel over white at alpha 128: red 200×128/255 + 255×127/255 ≈
    // 100.4 + 127 = 227, green 50.2 + 127 = 177, blue 0 + 127 = 127.
    EXPECT_EQ(image.GetPixel(2, 0), (Rgba{227, 177, 127, 255}));

    // Without alpha, flattening succeeds and changes nothing, whatever the background.
    Image opaque = PatternImage(4, 4, 24);
    ASSERT_TRUE(opaque.FlattenAlpha(Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(SamePixels(opaque, PatternImage(4, 4, 24)));
}

TEST(ImageConvert, PixelAccessIgnoresPositionsOutsideAndPalettedPicturesTakeTheNearestEntry) {
    Image image = PatternImage(4, 3, 1);
    // Reads outside the picture give fully transparent black, and the write at (99, 99) is
    // ignored.
    EXPECT_EQ(image.GetPixel(-1, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(image.GetPixel(4, 0), (Rgba{0, 0, 0, 0}));
    image.SetPixel(99, 99, Rgba{255, 255, 255, 255});
    // On a 1-bit picture SetPixel stores the nearest palette index: near-white gives 1 and
    // near-black gives 0.
    image.SetPixel(1, 0, Rgba{250, 240, 230, 255});
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);
    image.SetPixel(1, 0, Rgba{20, 10, 0, 255});
    EXPECT_EQ(image.GetPixelIndex(1, 0), 0);

    Image canvas = Filled(3, 4, Rgba{255, 255, 255, 255});
    // The span from 5 to -2 is swapped and clipped to rows 0–3 of the 4-row canvas. Column 7 lies
    // outside the 3 columns, so that line draws nothing.
    canvas.DrawVerticalLine(1, 5, -2, Rgba{0, 0, 0, 255});  // clipped, ends swapped
    canvas.DrawVerticalLine(7, 0, 3, Rgba{0, 0, 0, 255});   // outside: nothing
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(canvas.GetPixel(1, y), (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(canvas.GetPixel(2, y), (Rgba{255, 255, 255, 255}));
    }

    Image tooLarge;
    // Creation is refused for a width of 70000, for 400 million pixels and for a depth of 16.
    // After these failures no valid image is left.
    EXPECT_FALSE(tooLarge.Create(70000, 1, 24));
    EXPECT_FALSE(tooLarge.Create(20000, 20000, 24));
    EXPECT_FALSE(tooLarge.Create(4, 4, 16));
    EXPECT_FALSE(tooLarge.IsValid());
}

}  // namespace
}  // namespace wc
