// Image lists: pictures drawn by index, their key colour left out only when
// drawn transparent, the highlight blend, overlays, and indexes outside the
// list.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/image_list.h"
#include "platform/ui/system.h"

namespace wc::ui {
namespace {

// The key colour for both pictures: with ILD_TRANSPARENT its pixels are left out and the white
// target shows through, while with ILD_NORMAL they are drawn as they are.
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kKey = Rgb(255, 0, 255);

// An 8x8 picture of one colour whose right half is the key colour.
Bitmap HalfKeyed(ColorRef colour) {
    Bitmap picture(8, 8);
    picture.Fill(kKey);
    Canvas canvas(picture);
    // Only the left four columns get the colour, so the probe at x = 2 reads the picture's colour
    // and the one at x = 6 reads the key, or the target where the key is left out.
    canvas.FillSolidRect({0, 0, 4, 8}, colour);
    return picture;
}

// Moves each channel halfway from a to b with integer arithmetic, so the expected blend is
// computed the same way: from red 255 towards 0, 255 + (0 - 255) * 50 / 100 = 255 - 127 = 128,
// because the division truncates towards zero.
ColorRef Half(ColorRef a, ColorRef b) {
    return Rgb(RedOf(a) + (RedOf(b) - RedOf(a)) * 50 / 100, GreenOf(a) + (GreenOf(b) - GreenOf(a)) * 50 / 100,
               BlueOf(a) + (BlueOf(b) - BlueOf(a)) * 50 / 100);
}

TEST(ImageListTest, ImagesAreDrawnByIndexWithKeyBlendAndOverlay) {
    ImageList list(8, 8);
    // Add hands back the index of the new picture, counting from 0, so the overlay picture added
    // next is 1.
    ASSERT_EQ(list.Add(HalfKeyed(kRed), kKey), 0);
    // The overlay covers only the top left quarter.
    Bitmap corner(8, 8);
    corner.Fill(kKey);
    {
        Canvas canvas(corner);
        // Only the 2x2 block at the origin is blue, so (0, 0) shows the overlay and (3, 3) shows
        // the red picture beneath it.
        canvas.FillSolidRect({0, 0, 2, 2}, kBlue);
    }
    ASSERT_EQ(list.Add(corner, kKey), 1);
    // Makes picture 1 overlay number 1; both a picture that exists and an overlay number from 1 to
    // 15 are needed, as the two refusals below show.
    ASSERT_TRUE(list.SetOverlayImage(1, 1));
    EXPECT_FALSE(list.SetOverlayImage(5, 2)) << "no such image";
    EXPECT_FALSE(list.SetOverlayImage(0, 16)) << "overlays run from 1 to 15";

    struct Probe {
        Point at;
        ColorRef colour;
    };
    struct Case {
        const char* name;
        int index;
        unsigned style;
        bool drawn;
        std::vector<Probe> probes;
    };
    // Read from the system at run time, so the blend case expects whatever highlight colour is
    // set.
    ColorRef highlight = GetSysColor(COLOR_HIGHLIGHT);
    const Case cases[] = {
        {"transparent leaves the key out", 0, ILD_TRANSPARENT, true, {{{2, 5}, kRed}, {{6, 5}, kWhite}}},
        {"normal draws the key as it is", 0, ILD_NORMAL, true, {{{2, 5}, kRed}, {{6, 5}, kKey}}},
        {"blended with the highlight", 0, ILD_TRANSPARENT | ILD_BLEND50, true,
         {{{2, 5}, Half(kRed, highlight)}, {{6, 5}, kWhite}}},
        {"overlay 1 over the picture", 0, ILD_TRANSPARENT | IndexToOverlayMask(1), true,
         {{{0, 0}, kBlue}, {{3, 3}, kRed}, {{6, 5}, kWhite}}},
        {"an overlay that was never named", 0, ILD_TRANSPARENT | IndexToOverlayMask(2), true, {{{0, 0}, kRed}}},
        {"beyond the list", 2, ILD_TRANSPARENT, false, {{{2, 5}, kWhite}}},
        {"a negative index", -1, ILD_TRANSPARENT, false, {{{2, 5}, kWhite}}},
    };
    for (const Case& c : cases) {
        // A fresh white target for each case, so a probe reading white shows that nothing was
        // drawn there.
        Bitmap target(16, 16);
        target.Fill(kWhite);
        Canvas canvas(target);
        // Draw reports whether anything was drawn; indexes past the end or below 0 give false and
        // leave the target white.
        EXPECT_EQ(list.Draw(canvas, c.index, {0, 0}, c.style), c.drawn) << c.name;
        for (const Probe& p : c.probes) EXPECT_EQ(target.GetPixel(p.at.x, p.at.y), p.colour) << c.name;
    }
    Bitmap target(16, 16);
    Canvas canvas(target);
    // The free-function form refuses a null list and returns false.
    EXPECT_FALSE(ImageList_Draw(nullptr, 0, canvas, 0, 0, ILD_NORMAL)) << "no list, nothing drawn";
}

}  // namespace
}  // namespace wc::ui
