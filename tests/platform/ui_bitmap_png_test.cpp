// Bitmaps saved as PNG files read back pixel for pixel, opaque ones (the
// screen, written by libpng with fast compression) and ones with alpha
// (written by cairo) alike; a file that cannot be made is an error. A new
// bitmap starts black, or clear with alpha, in every byte and is drawable.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "support/temp_root.h"

namespace wc::ui {
namespace {

TEST(BitmapPng, PixelsComeBackAsTheyWereSaved) {
    test::TempRoot root;
    struct Case {
        const char* name;
        int width, height;
        bool withAlpha;
        bool scattered;  // noise over the whole picture, else a pattern
    };
    // Odd sizes, and each channel on its own, catch a wrong stride or
    // channel order; a screen-sized picture of noise runs far past the
    // compression window, so matches reach back across it.
    const Case cases[] = {
        {"opaque", 37, 11, false, false},
        {"with alpha", 37, 11, true, false},
        {"opaque screen of noise", 241, 321, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap saved(c.width, c.height, c.withAlpha);
        saved.Fill(Rgb(250, 250, 250));
        const ColorRef colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(1, 2, 3), Rgb(0, 0, 0)};
        std::uint32_t noise = 12345;
        for (int y = 0; y < saved.Height(); ++y) {
            for (int x = 0; x < saved.Width(); x += c.scattered ? 1 : 3) {
                noise = noise * 1103515245u + 12345u;
                // Mostly repeats of a few colours, as on a screen, with noise between.
                saved.SetPixel(x, y, c.scattered && noise % 4 == 0 ? Rgb(static_cast<int>(noise >> 8), static_cast<int>(noise >> 16), static_cast<int>(noise >> 24))
                                                                    : colours[(x + y) % 5]);
            }
        }
        const std::string path = (root.path() / (std::string(c.name) + ".png")).string();
        std::string error;
        ASSERT_TRUE(saved.SavePng(path, &error)) << error;
        Bitmap loaded = Bitmap::FromPngFile(path, &error);
        ASSERT_TRUE(loaded.IsValid()) << error;
        ASSERT_EQ(loaded.GetSize(), saved.GetSize());
        for (int y = 0; y < saved.Height(); ++y)
            for (int x = 0; x < saved.Width(); ++x) ASSERT_EQ(loaded.GetPixel(x, y), saved.GetPixel(x, y)) << x << "," << y;
    }
}

TEST(BitmapPng, NewBitmapsStartBlackOrClearAndTakeDrawing) {
    struct Case {
        const char* name;
        int width, height;
        bool withAlpha;
        std::uint32_t pixel;  // every pixel as kept in memory
    };
    // Odd widths leave padding in a row: the rows must still be whole.
    const Case cases[] = {
        {"opaque", 37, 11, false, 0xFF000000u},
        {"opaque page", 240, 320, false, 0xFF000000u},
        {"with alpha", 37, 11, true, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(c.width, c.height, c.withAlpha);
        ASSERT_TRUE(bitmap.IsValid());
        ASSERT_EQ(bitmap.HasAlpha(), c.withAlpha);
        bitmap.Flush();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) ASSERT_EQ(bitmap.Row(y)[x], c.pixel) << x << "," << y;
        {
            Canvas canvas(bitmap);
            canvas.FillSolidRect({1, 1, c.width - 1, c.height - 1}, Rgb(10, 20, 30));
        }
        EXPECT_EQ(bitmap.GetPixel(0, 0), Rgb(0, 0, 0));
        EXPECT_EQ(bitmap.GetPixel(1, 1), Rgb(10, 20, 30));
        EXPECT_EQ(bitmap.GetPixel(c.width - 2, c.height - 2), Rgb(10, 20, 30));
        EXPECT_EQ(bitmap.GetPixel(c.width - 1, c.height - 1), Rgb(0, 0, 0));
    }
    // A size cairo cannot make gives an invalid bitmap, not a crash.
    EXPECT_FALSE(Bitmap(1 << 30, 1).IsValid());
}

TEST(BitmapPng, AFileThatCannotBeMadeIsAnError) {
    test::TempRoot root;
    Bitmap screen(8, 8);
    std::string error;
    EXPECT_FALSE(screen.SavePng((root.path() / "no" / "such" / "folder.png").string(), &error));
    EXPECT_NE(error.find("folder.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace wc::ui
