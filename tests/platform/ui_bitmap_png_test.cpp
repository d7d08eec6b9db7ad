// Bitmaps saved as PNG files read back pixel for pixel, opaque ones (the
// screen, written by libpng with fast compression) and ones with alpha
// (written by cairo) alike; a file that cannot be made is an error.
#include <gtest/gtest.h>

#include "platform/ui/bitmap.h"
#include "support/temp_root.h"

namespace wc::ui {
namespace {

TEST(BitmapPng, PixelsComeBackAsTheyWereSaved) {
    test::TempRoot root;
    for (bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "with alpha" : "opaque");
        // Odd sizes, and each channel on its own, catch a wrong stride or
        // channel order.
        Bitmap saved(37, 11, withAlpha);
        saved.Fill(Rgb(250, 250, 250));
        const ColorRef colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(1, 2, 3), Rgb(0, 0, 0)};
        for (int y = 0; y < saved.Height(); ++y)
            for (int x = 0; x < saved.Width(); x += 3) saved.SetPixel(x, y, colours[(x + y) % 5]);
        const std::string path = (root.path() / (withAlpha ? "alpha.png" : "opaque.png")).string();
        std::string error;
        ASSERT_TRUE(saved.SavePng(path, &error)) << error;
        Bitmap loaded = Bitmap::FromPngFile(path, &error);
        ASSERT_TRUE(loaded.IsValid()) << error;
        ASSERT_EQ(loaded.GetSize(), saved.GetSize());
        for (int y = 0; y < saved.Height(); ++y)
            for (int x = 0; x < saved.Width(); ++x) ASSERT_EQ(loaded.GetPixel(x, y), saved.GetPixel(x, y)) << x << "," << y;
    }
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
