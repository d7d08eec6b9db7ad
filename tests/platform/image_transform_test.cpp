// Geometry: exact turns and mirrors at every depth, turning upright by the
// EXIF orientation, rotation by any angle, and both resampling modes.
#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "platform/image/image.h"

namespace wc {
namespace {

using test::PatternImage;
using test::SamePixels;

// Where the source pixel (x, y) of a w x h picture lands.
struct Turn {
    const char* name;
    // apply is a member function that turns the picture in place and reports success, and
    // swapsSides marks turns that exchange width and height. targetX and targetY take the source's
    // w and h.
    bool (Image::*apply)();
    bool swapsSides;
    int (*targetX)(int x, int y, int w, int h);
    int (*targetY)(int x, int y, int w, int h);
};

// For example, RotateRight on 11 × 5 sends (0, 0) to (4, 0) and (10, 4) to (0, 10).
const Turn kTurns[] = {
    {"RotateRight", &Image::RotateRight, true, [](int, int y, int, int h) { return h - 1 - y; },
     [](int x, int, int, int) { return x; }},
    {"RotateLeft", &Image::RotateLeft, true, [](int, int y, int, int) { return y; },
     [](int x, int, int w, int) { return w - 1 - x; }},
    {"Rotate180", &Image::Rotate180, false, [](int x, int, int w, int) { return w - 1 - x; },
     [](int, int y, int, int h) { return h - 1 - y; }},
    {"FlipHorizontal", &Image::FlipHorizontal, false, [](int x, int, int w, int) { return w - 1 - x; },
     [](int, int y, int, int) { return y; }},
    {"FlipVertical", &Image::FlipVertical, false, [](int x, int, int, int) { return x; },
     [](int, int y, int, int h) { return h - 1 - y; }},
};

TEST(ImageTransform, ExactTurnsMovePixelsAtEveryDepth) {
    for (int depth : {1, 8, 24, 32}) {
        for (const Turn& turn : kTurns) {
            SCOPED_TRACE(std::string(turn.name) + " at " + std::to_string(depth) + " bits");
            Image source = PatternImage(11, 5, depth);
            // The resolutions differ so that a turn which swaps the sides must also swap them.
            source.dpiX = 100;
            source.dpiY = 200;
            Image turned = source;
            ASSERT_TRUE((turned.*turn.apply)());
            EXPECT_EQ(turned.BitsPerPixel(), depth);
            EXPECT_EQ(turned.Width(), turn.swapsSides ? 5 : 11);
            EXPECT_EQ(turned.dpiX, turn.swapsSides ? 200 : 100);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 11; ++x)
                    ASSERT_EQ(turned.GetPixel(turn.targetX(x, y, 11, 5), turn.targetY(x, y, 11, 5)),
                              source.GetPixel(x, y))
                        << x << ", " << y;
        }
    }
}

TEST(ImageTransform, TurnUprightFollowsEachExifOrientation) {
    // A 3 x 2 picture; where its top-left pixel ends up, and the new width.
    struct Case {
        int orientation;
        int width;
        int cornerX;
        int cornerY;
    };
    // Orientation 0 is treated like 1, meaning no change. 2 mirrors, 3 turns half way, 4 flips,
    // and 5–8 swap the sides. With 6 the picture turns right, so the 3 × 2 top-left lands at (1,
    // 0) of a 2 × 3 picture.
    const Case cases[] = {
        {0, 3, 0, 0}, {1, 3, 0, 0}, {2, 3, 2, 0}, {3, 3, 2, 1},
        {4, 3, 0, 1}, {5, 2, 0, 0}, {6, 2, 1, 0}, {7, 2, 1, 2}, {8, 2, 0, 2},
    };
    for (const Case& c : cases) {
        Image image = PatternImage(3, 2, 24);
        Rgba corner = image.GetPixel(0, 0);
        image.exifOrientation = c.orientation;
        ASSERT_TRUE(image.TurnUpright());
        EXPECT_EQ(image.Width(), c.width) << c.orientation;
        EXPECT_EQ(image.GetPixel(c.cornerX, c.cornerY), corner) << c.orientation;
        // Each case ends with the orientation recorded as upright.
        EXPECT_EQ(image.exifOrientation, 1);
    }
    // An explicit orientation wins over the stored one.
    Image image = PatternImage(3, 2, 24);
    image.exifOrientation = 1;
    ASSERT_TRUE(image.TurnUpright(6));
    EXPECT_EQ(image.Width(), 2);
}

TEST(ImageTransform, RotateByAQuarterTurnSwapsTheSidesAndKeepsThePixels) {
    Image image = PatternImage(12, 5, 24);
    Image quarter = image;
    // A positive 90 degrees must match RotateRight to within 1 per channel.
    ASSERT_TRUE(quarter.Rotate(90.0f));
    EXPECT_EQ(quarter.Width(), 5);
    EXPECT_EQ(quarter.Height(), 12);
    Image exact = image;
    exact.RotateRight();
    EXPECT_TRUE(SamePixels(quarter, exact, 1));

    Image paletted = PatternImage(12, 5, 8);
    ASSERT_TRUE(paletted.Rotate(-90.0f));
    // Unlike the exact turns, Rotate returns a paletted picture at 24 bits.
    EXPECT_EQ(paletted.BitsPerPixel(), 24);
    Image left = PatternImage(12, 5, 8);
    left.RotateLeft();
    EXPECT_TRUE(SamePixels(paletted, left, 1));
}

TEST(ImageTransform, RotateByAnOddAngleGrowsTheCanvasAndFillsCornersWithTheBackground) {
    Image image;
    image.Create(100, 100, 24);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            image.SetPixel(x, y, Rgba{0, 0, 255, 255});
    image.background = Rgba{255, 255, 0, 255};
    ASSERT_TRUE(image.Rotate(45.0f));
    // 100√2 ≈ 141.4, so the canvas is 141 square. Its corners take the background, while the
    // centre and (70, 2), near the top tip of the turned square, stay blue.
    EXPECT_EQ(image.Width(), 141);
    EXPECT_EQ(image.Height(), 141);
    EXPECT_EQ(image.GetPixel(0, 0), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(image.GetPixel(140, 140), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(image.GetPixel(70, 70), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(image.GetPixel(70, 2), (Rgba{0, 0, 255, 255}));

    Image bad = PatternImage(3, 3, 24);
    // A NaN angle is refused and the picture keeps its width of 3.
    EXPECT_FALSE(bad.Rotate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(bad.Width(), 3);
}

TEST(ImageTransform, NearestResamplingKeepsTheDepthAndPicksWholePixels) {
    Image oneBit;
    oneBit.Create(4, 2, 1);
    oneBit.SetPixelIndex(1, 0, 1);
    oneBit.SetPixelIndex(2, 1, 1);
    Image wide = oneBit;
    // At double size, target (x, y) reads source (x/2, y/2) with integer division, so each source
    // pixel becomes a 2 × 2 block.
    ASSERT_TRUE(wide.Resample(8, 4, ResampleMode::Nearest));
    EXPECT_EQ(wide.BitsPerPixel(), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(wide.GetPixelIndex(x, y), oneBit.GetPixelIndex(x / 2, y / 2)) << x << "," << y;

    Image page = PatternImage(800, 300, 1);
    // Scaling 800 × 300 to 576 × 216 is a factor of 0.72 on both axes, and the depth stays at 1
    // bit.
    ASSERT_TRUE(page.Resample(576, 216, ResampleMode::Nearest));
    EXPECT_EQ(page.Width(), 576);
    EXPECT_EQ(page.Height(), 216);
    EXPECT_EQ(page.BitsPerPixel(), 1);

    // A zero or negative size is refused in either mode, and the picture keeps its size.
    EXPECT_FALSE(page.Resample(0, 10, ResampleMode::Nearest));
    EXPECT_FALSE(page.Resample(10, -1, ResampleMode::Bicubic));
    EXPECT_EQ(page.Width(), 576);
}

TEST(ImageTransform, BicubicResamplingKeepsFlatAreasAndEdges) {
    Image flat;
    flat.Create(64, 48, 24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            flat.SetPixel(x, y, Rgba{90, 160, 30, 255});
    // The cases cover enlarging, halving and a different factor on each axis. A flat colour must
    // come through exactly at every fifth pixel.
    for (auto [w, h] : {std::pair{211, 158}, std::pair{32, 24}, std::pair{7, 100}}) {
        Image scaled = flat;
        ASSERT_TRUE(scaled.Resample(w, h, ResampleMode::Bicubic));
        EXPECT_EQ(scaled.Width(), w);
        EXPECT_EQ(scaled.Height(), h);
        EXPECT_EQ(scaled.BitsPerPixel(), 24);
        for (int y = 0; y < h; y += 5)
            for (int x = 0; x < w; x += 5)
                ASSERT_EQ(scaled.GetPixel(x, y), (Rgba{90, 160, 30, 255})) << w << "x" << h;
    }

    // Halving a black and white split keeps both halves where they were.
    Image split;
    split.Create(40, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            split.SetPixel(x, y, x < 20 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
    // Halving moves the edge to x = 10. Pixels 5 and 15 lie 5 away from it on either side and must
    // stay within 10 of black and of white.
    ASSERT_TRUE(split.Resample(20, 5, ResampleMode::Bicubic));
    EXPECT_LT(split.GetPixel(5, 2).red, 10);
    EXPECT_GT(split.GetPixel(15, 2).red, 245);

    Image withAlpha = PatternImage(10, 10, 32);
    ASSERT_TRUE(withAlpha.Resample(20, 20, ResampleMode::Bicubic));
    // Bicubic resampling keeps the alpha channel.
    EXPECT_TRUE(withAlpha.HasAlpha());
}

}  // namespace
}  // namespace wc
