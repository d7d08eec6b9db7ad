// The canvas on a memory bitmap: shapes and their exact pixels, clip and
// saved states, pattern brushes, the focus frame, copies with and without a
// colour key, text placement by the format flags, fonts, and pictures.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/canvas.h"
#include "platform/ui/image_bitmap.h"
#include "platform/ui/system.h"

namespace wc::ui {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kGreen = Rgb(0, 160, 0);

// Each test draws on a 64 by 48 bitmap filled white through a canvas bound to it; At reads the
// bitmap directly, not through the canvas clip.
class CanvasTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, bitmap before canvas, so the canvas is bound to a
    // bitmap that is already built; swapping the two declarations would break that.
    CanvasTest() : bitmap(64, 48), canvas(bitmap) { bitmap.Fill(kWhite); }
    ColorRef At(int x, int y) const { return bitmap.GetPixel(x, y); }
    // The smallest rectangle holding every pixel that is not white.
    Rect InkBounds() const {
        // Starts as a default Rect and grows by each non-white pixel's one-pixel box: ink at (2,3)
        // and (5,1) gives {2,1,6,4}, and an all-white bitmap leaves the default Rect.
        Rect ink;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (At(x, y) != kWhite) ink = ink.Union({x, y, x + 1, y + 1});
        return ink;
    }
    Bitmap bitmap;
    Canvas canvas;
};

struct Probe {
    Point at;
    ColorRef color;
};

struct ShapeCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    std::vector<Probe> probes;
};

TEST_F(CanvasTest, ShapesHitExactPixels) {
    std::vector<ShapeCase> cases = {
        {"rectangle: pen on the edge, brush inside, right and bottom excluded",
         [](Canvas& c) {
             c.SelectPen(Pen::Solid(kRed));
             c.SelectBrush(Brush::Solid(kBlue));
             // The pen covers the outline from 10 to 19 and the brush 11 to 18; the right and
             // bottom edges at 20 stay white.
             c.Rectangle({10, 10, 20, 20});
         },
         {{{10, 10}, kRed}, {{19, 19}, kRed}, {{11, 11}, kBlue}, {{18, 18}, kBlue}, {{20, 20}, kWhite}, {{9, 10}, kWhite}}},
        {"rectangle without a pen ends a pixel short",
         [](Canvas& c) {
             c.SelectPen(Pen::Null());
             c.SelectBrush(Brush::Solid(kBlue));
             // With a null pen the fill alone spans 10 to 18, one pixel short of the pen's
             // outline.
             c.Rectangle({10, 10, 20, 20});
         },
         {{{10, 10}, kBlue}, {{18, 18}, kBlue}, {{19, 19}, kWhite}}},
        {"wide pen draws inside",
         [](Canvas& c) {
             c.SelectPen(Pen::Solid(kRed, 3));
             c.SelectBrush(Brush::Null());
             // A 3-pixel pen stays inside the box: x 10 to 12 and 27 to 29 are red, and the null
             // brush leaves 13 white.
             c.Rectangle({10, 10, 30, 30});
         },
         {{{12, 20}, kRed}, {{13, 20}, kWhite}, {{9, 20}, kWhite}, {{27, 20}, kRed}, {{30, 20}, kWhite}}},
        {"fill and frame",
         [](Canvas& c) {
             c.FillSolidRect({0, 0, 8, 8}, kGreen);
             // FrameRect draws only a one-pixel border of {20,0,30,10}, so (29,9) is red and the
             // middle stays white.
             c.FrameRect({20, 0, 30, 10}, Brush::Solid(kRed));
         },
         {{{7, 7}, kGreen}, {{8, 8}, kWhite}, {{20, 0}, kRed}, {{29, 9}, kRed}, {{25, 5}, kWhite}}},
        {"line leaves out its last pixel",
         [](Canvas& c) {
             c.SelectPen(Pen::Solid(kRed));
             c.MoveTo({5, 5});
             c.LineTo({15, 5});
             // The second segment starts at (15,5), so that pixel is drawn even though the first
             // line excludes it; (15,15) ends the last line and stays white.
             c.LineTo({15, 15});
         },
         {{{5, 5}, kRed}, {{14, 5}, kRed}, {{15, 5}, kRed}, {{15, 14}, kRed}, {{15, 15}, kWhite}}},
        {"dashed line has gaps",
         [](Canvas& c) {
             // Transparent mode leaves the dash gaps unpainted; the probes show a dash from 0 to
             // 5, a gap at 6 and ink again at 9.
             c.SetBkMode(TRANSPARENT);
             c.SelectPen(Pen::Dashed(kRed));
             c.MoveTo({0, 40});
             c.LineTo({40, 40});
         },
         {{{0, 40}, kRed}, {{5, 40}, kRed}, {{6, 40}, kWhite}, {{9, 40}, kRed}}},
        {"ellipse: brush in the middle, corners untouched",
         [](Canvas& c) {
             c.SelectPen(Pen::Solid(kRed));
             c.SelectBrush(Brush::Solid(kBlue));
             // The corners of the bounding box lie outside the curve, and the edge midpoints carry
             // the pen.
             c.Ellipse({10, 10, 40, 40});
         },
         {{{25, 25}, kBlue}, {{10, 10}, kWhite}, {{39, 39}, kWhite}, {{10, 25}, kRed}, {{25, 10}, kRed}}},
        {"round rectangle keeps its corners",
         [](Canvas& c) {
             c.SelectPen(Pen::Solid(kRed));
             c.SelectBrush(Brush::Solid(kBlue));
             // A 12 by 12 corner ellipse rounds off (10,10), which stays white.
             c.RoundRect({10, 10, 40, 40}, 12, 12);
         },
         {{{10, 10}, kWhite}, {{25, 25}, kBlue}, {{25, 10}, kRed}, {{10, 25}, kRed}}},
        {"set pixel",
         [](Canvas& c) { c.SetPixel({3, 4}, kGreen); },
         {{{3, 4}, kGreen}, {{4, 4}, kWhite}}},
    };
    for (const ShapeCase& c : cases) {
        // Each case refills the bitmap white and uses a fresh canvas, so pen, brush, mode and
        // current position never carry over between cases.
        bitmap.Fill(kWhite);
        Canvas fresh(bitmap);
        c.draw(fresh);
        for (const Probe& p : c.probes)
            EXPECT_EQ(At(p.at.x, p.at.y), p.color) << c.name << " at " << p.at.x << "," << p.at.y;
    }
}

TEST_F(CanvasTest, ClipAndSavedStates) {
    canvas.SelectPen(Pen::Solid(kRed));
    // Save returns a depth, and Restore(depth) returns to the state at this point, before the clip
    // and the blue pen.
    int depth = canvas.Save();
    canvas.IntersectClipRect({10, 10, 20, 20});
    // The clip is now {10,10,20,20} less {10,10,15,15}: (12,12) is cut out and (17,17) takes the
    // fill, yet GetClipBox still reports the intersected rectangle.
    canvas.ExcludeClipRect({10, 10, 15, 15});
    canvas.SelectPen(Pen::Solid(kBlue));
    canvas.FillSolidRect({0, 0, 64, 48}, kGreen);
    EXPECT_EQ(At(9, 9), kWhite);
    EXPECT_EQ(At(12, 12), kWhite) << "excluded";
    EXPECT_EQ(At(17, 17), kGreen);
    EXPECT_EQ(canvas.GetClipBox(), (Rect{10, 10, 20, 20}));
    // Through the canvas, points outside the clip read and write as kInvalidColor.
    EXPECT_EQ(canvas.GetPixel({0, 0}), kInvalidColor) << "outside the clip";
    EXPECT_EQ(canvas.SetPixel({0, 0}, kRed), kInvalidColor);
    EXPECT_TRUE(canvas.Restore(depth));
    EXPECT_EQ(canvas.CurrentPen().color, kRed);
    EXPECT_EQ(canvas.GetClipBox(), (Rect{0, 0, 64, 48}));
    EXPECT_FALSE(canvas.Restore());

    // A canvas with an origin: logical coordinates move with it.
    Canvas shifted(bitmap, {30, 20}, Region(Rect{30, 20, 64, 48}));
    // Origin {30,20} maps logical (0,0) to bitmap (30,20); logical {-10,-10,-1,-1} lands on bitmap
    // {20,10,29,19}, outside the region, so (25,15) stays white.
    shifted.FillSolidRect({0, 0, 2, 2}, kBlue);
    EXPECT_EQ(At(30, 20), kBlue);
    EXPECT_EQ(shifted.GetPixel({1, 1}), kBlue);
    shifted.FillSolidRect({-10, -10, -1, -1}, kRed);
    EXPECT_EQ(At(25, 15), kWhite) << "nothing outside the canvas's area";
}

TEST_F(CanvasTest, PatternBrushesRepeatFromTheirOrigin) {
    auto pattern = std::make_shared<Bitmap>(2, 2);
    pattern->SetPixel(0, 0, kRed);
    pattern->SetPixel(1, 0, kBlue);
    pattern->SetPixel(0, 1, kBlue);
    pattern->SetPixel(1, 1, kRed);
    // With the default origin, bitmap (x,y) takes pattern (x mod 2, y mod 2): (3,0) is blue and
    // (3,1) is red.
    canvas.FillRect({0, 0, 8, 8}, Brush::Pattern(pattern));
    // Origin {11,0} shifts the tiling: (11,0) takes pattern (0,0), which is red, and (10,0) takes
    // (1,0), which is blue.
    canvas.FillRect({10, 0, 18, 8}, Brush::Pattern(pattern, {11, 0}));
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(3, 0), kBlue);
    EXPECT_EQ(At(3, 1), kRed);
    EXPECT_EQ(At(11, 0), kRed) << "the pattern starts at its origin";
    EXPECT_EQ(At(10, 0), kBlue);
    // The canvas origin applies to a brush without its own: (21,0) lies 20 past it, an even
    // distance, so it is red.
    canvas.SetBrushOrigin({1, 0});
    canvas.FillRect({20, 0, 28, 8}, Brush::Pattern(pattern));
    EXPECT_EQ(At(21, 0), kRed);
}

TEST_F(CanvasTest, FocusFrameDrawnTwiceLeavesNoTrace) {
    canvas.FillSolidRect({0, 0, 64, 48}, kGreen);
    canvas.DrawFocusRect({5, 5, 25, 15});
    EXPECT_NE(At(5, 5), kGreen);
    EXPECT_EQ(At(6, 5), kGreen) << "dotted";
    EXPECT_EQ(At(10, 10), kGreen) << "only the frame";
    // Drawing the same frame again restores every pixel the first draw changed, so row 5 is all
    // green again.
    canvas.DrawFocusRect({5, 5, 25, 15});
    EXPECT_EQ(InkBounds(), (Rect{0, 0, 64, 48}));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(At(x, 5), kGreen);
}

TEST_F(CanvasTest, CopiesKeepOrLeaveOutTheKeyColour) {
    Bitmap source(4, 4);
    source.Fill(kRed);
    source.SetPixel(1, 1, kGreen);  // the key
    source.SetPixel(2, 2, kBlue);
    Canvas from(source);

    // A one-to-one copy of the 4 by 4 source into the corner; (4,4) lies just outside it.
    canvas.BitBlt(Rect::FromSize(0, 0, 4, 4), from, {0, 0});
    EXPECT_EQ(At(1, 1), kGreen);
    EXPECT_EQ(At(4, 4), kWhite);

    // The 4 by 4 source stretched to 8 by 8 at x 10: source (2,2) fills 14 to 15 by 4 to 5, and
    // source (1,1) fills 12 to 13 by 2 to 3.
    canvas.StretchBlt(Rect::FromSize(10, 0, 8, 8), from, {0, 0, 4, 4});
    EXPECT_EQ(At(14, 4), kBlue);
    EXPECT_EQ(At(15, 5), kBlue) << "each source pixel covers two by two";
    EXPECT_EQ(At(12, 2), kGreen);

    // The same scaling at x 20 with green as the key: the key's 2 by 2 block at (22,2) stays white
    // while red and blue copy through.
    canvas.TransparentBlt(Rect::FromSize(20, 0, 8, 8), from, {0, 0, 4, 4}, kGreen);
    EXPECT_EQ(At(22, 2), kWhite) << "the key colour lets the destination show";
    EXPECT_EQ(At(24, 4), kBlue);
    EXPECT_EQ(At(20, 0), kRed);
}

TEST_F(CanvasTest, TextPlacementFollowsTheFormat) {
    Bitmap page(200, 60);
    struct Case {
        const char* name;
        unsigned format;
        // where the ink sits within the rectangle (10, 10, 190, 50)
        std::function<void(const Rect& ink, const Rect& box)> check;
    };
    const Rect box{10, 10, 190, 50};
    std::vector<Case> cases = {
        {"left, top", DT_SINGLELINE, [](const Rect& ink, const Rect& b) {
             EXPECT_LE(ink.left, b.left + 2);
             EXPECT_LE(ink.top, b.top + 6);
         }},
        {"right", DT_SINGLELINE | DT_RIGHT, [](const Rect& ink, const Rect& b) { EXPECT_GE(ink.right, b.right - 2); }},
        {"centre", DT_SINGLELINE | DT_CENTER | DT_VCENTER, [](const Rect& ink, const Rect& b) {
             EXPECT_NEAR((ink.left + ink.right) / 2, (b.left + b.right) / 2, 2);
             EXPECT_NEAR((ink.top + ink.bottom) / 2, (b.top + b.bottom) / 2, 3);
         }},
        {"bottom", DT_SINGLELINE | DT_BOTTOM, [](const Rect& ink, const Rect& b) {
             EXPECT_GE(ink.bottom, b.bottom - 6);
             EXPECT_LE(ink.bottom, b.bottom);
         }},
    };
    for (const Case& c : cases) {
        page.Fill(kWhite);
        Canvas pc(page);
        pc.SetBkMode(TRANSPARENT);
        // DrawText may rewrite its rectangle (DT_CALCRECT does below), so each case passes a copy
        // and box stays fixed.
        Rect r = box;
        pc.DrawText(u"Hello", r, c.format);
        Rect ink;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                if (page.GetPixel(x, y) != kWhite) ink = ink.Union({x, y, x + 1, y + 1});
        ASSERT_FALSE(ink.IsEmpty()) << c.name;
        // Intersecting with box leaves ink unchanged only when the ink lies wholly inside box.
        EXPECT_TRUE(box.Intersect(ink) == ink) << c.name << ": clipped to the rectangle";
        c.check(ink, box);
    }
}

TEST_F(CanvasTest, MeasuringText) {
    Size extent = canvas.GetTextExtent(u"Hello world");
    const TextMetrics& m = canvas.GetTextMetrics();
    EXPECT_EQ(extent.cy, m.height);
    EXPECT_GT(extent.cx, 0);

    Rect single{0, 0, 1000, 0};
    // DT_CALCRECT draws nothing and rewrites the rectangle to the text's size; a width of 1000
    // keeps the text on one line, and the return value is that height.
    int h = canvas.DrawText(u"Hello world", single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.Width(), extent.cx);
    EXPECT_EQ(h, single.Height());
    EXPECT_EQ(InkBounds(), Rect{}) << "measuring draws nothing";

    Rect narrow{0, 0, extent.cx / 2, 0};
    // Half the one-line width forces a break onto a second line; the check allows 2 pixels of
    // slack.
    canvas.DrawText(u"Hello world", narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(narrow.Height(), 2 * m.height - 2) << "word break gives a second line";
    EXPECT_LE(narrow.Width(), extent.cx / 2);

    Rect prefixed{0, 0, 1000, 0};
    Rect plain{0, 0, 1000, 0};
    Rect literal{0, 0, 1000, 0};
    // An ampersand marks a prefix and is not measured unless DT_NOPREFIX keeps it as text.
    canvas.DrawText(u"&Save", prefixed, DT_SINGLELINE | DT_CALCRECT);
    canvas.DrawText(u"Save", plain, DT_SINGLELINE | DT_CALCRECT);
    canvas.DrawText(u"&Save", literal, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(prefixed.Width(), plain.Width()) << "the prefix mark is not drawn";
    EXPECT_GT(literal.Width(), plain.Width());

    Rect ellipsis{0, 0, extent.cx / 2, 20};
    canvas.SetBkMode(TRANSPARENT);
    // An end ellipsis shortens the text to fit, so no ink passes half the full width.
    canvas.DrawText(u"Hello world", ellipsis, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(InkBounds().right, extent.cx / 2);

    bitmap.Fill(kWhite);
    // Opaque mode paints the background colour behind the glyph cell, and (0,1) shows it.
    canvas.SetBkMode(OPAQUE);
    canvas.SetBkColor(kGreen);
    Rect opaque{0, 0, 64, 20};
    canvas.DrawText(u"a", opaque, DT_SINGLELINE);
    EXPECT_EQ(At(0, 1), kGreen) << "opaque text fills its background";
}

TEST(Fonts, DeviceNamesMapToInstalledFamilies) {
    struct Case {
        const char16_t* device;
        const char* installed;
    };
    const Case cases[] = {
        {u"Tahoma", "DejaVu Sans"},           {u"ARIAL", "DejaVu Sans"},
        {u"Courier New", "DejaVu Sans Mono"}, {u"", "DejaVu Sans"},
        {u"No Such Font Here", "DejaVu Sans"}, {u"DejaVu Serif", "DejaVu Serif"},
    };
    // Unknown and empty names fall back to DejaVu Sans, and the ARIAL case shows that the lookup
    // ignores case.
    for (const Case& c : cases) EXPECT_EQ(MapFontFace(c.device), c.installed) << Text(c.device).ToUtf8();
}

TEST(Fonts, SizesWeightsAndPitch) {
    SetScreenDpi(96);
    // Points convert to a negative character height rounded to nearest: 8 * 96 / 72 = 10.67 gives
    // -11, 10 points gives 13.33 and so -13, and 8 points at 192 gives 21.33 and so -21.
    EXPECT_EQ(PixelHeightFromPoints(8), -11);
    EXPECT_EQ(PixelHeightFromPoints(10), -13);
    SetScreenDpi(192);
    EXPECT_EQ(PixelHeightFromPoints(8), -21);
    // The resolution is global state, so it is set back to 96 for the tests that follow.
    SetScreenDpi(96);

    LogFont lf;
    lf.faceName = u"Tahoma";
    lf.height = 20;  // cell height
    // A positive height asks for the cell, so the measured height lands within one pixel of 20.
    FontRef cell = Font::Create(lf);
    EXPECT_NEAR(cell->Metrics().height, 20, 1);
    lf.height = -20;  // character height
    FontRef character = Font::Create(lf);
    // A negative height sets the pixel size directly.
    EXPECT_EQ(character->PixelSize(), 20);
    EXPECT_GT(character->Metrics().height, 20) << "the cell adds the internal leading";

    Bitmap b(10, 10);
    Canvas c(b);
    lf.height = -14;
    c.SelectFont(Font::Create(lf));
    int normal = c.GetTextExtent(u"Width").cx;
    lf.weight = FW_BOLD;
    c.SelectFont(Font::Create(lf));
    EXPECT_GT(c.GetTextExtent(u"Width").cx, normal);

    lf = LogFont{};
    lf.faceName = u"Courier New";
    lf.height = -14;
    c.SelectFont(Font::Create(lf));
    EXPECT_EQ(c.GetTextExtent(u"iii").cx, c.GetTextExtent(u"WWW").cx) << "fixed pitch";
}

// Equal descriptions share one font; any difference in face, height, weight,
// style or screen resolution gives a font of its own.
TEST(Fonts, EqualDescriptionsShareOneFont) {
    SetScreenDpi(96);
    LogFont base;
    base.faceName = u"Tahoma";
    base.height = 0;  // the default height, which follows the resolution
    FontRef first = Font::Create(base);
    // Fonts are shared by description: the same LogFont returns the same FontRef.
    EXPECT_EQ(Font::Create(base), first);

    struct Case {
        const char* what;
        void (*change)(LogFont&);
    };
    const Case cases[] = {
        {"face", [](LogFont& lf) { lf.faceName = u"Courier New"; }},
        {"height", [](LogFont& lf) { lf.height = -20; }},
        {"weight", [](LogFont& lf) { lf.weight = FW_BOLD; }},
        {"italic", [](LogFont& lf) { lf.italic = true; }},
        {"underline", [](LogFont& lf) { lf.underline = true; }},
        {"strike-out", [](LogFont& lf) { lf.strikeOut = true; }},
    };
    for (const Case& c : cases) {
        LogFont lf = base;
        c.change(lf);
        FontRef other = Font::Create(lf);
        EXPECT_NE(other, first) << c.what;
        EXPECT_EQ(other->Description().underline, lf.underline) << c.what;
        EXPECT_EQ(other->Description().italic, lf.italic) << c.what;
        EXPECT_EQ(Font::Create(lf), other) << c.what << " is shared in turn";
    }

    SetScreenDpi(192);
    // A default height follows the resolution, so at 192 dpi the same description gives a separate
    // font: 8 points is 21.33 pixels, rounded to 21, against 10.67, rounded to 11, at 96.
    FontRef sharp = Font::Create(base);
    SetScreenDpi(96);
    EXPECT_NE(sharp, first);
    EXPECT_EQ(sharp->PixelSize(), 21) << "8 points at 192 dots per inch";
    EXPECT_EQ(first->PixelSize(), 11) << "8 points at 96 dots per inch";
}

}  // namespace
}  // namespace wc::ui

namespace wc::ui {
namespace {

// Pictures of the picture layer become bitmaps a canvas draws, and back.
TEST(ImageBitmaps, PicturesAndBitmapsConvertBothWays) {
    Image paletted;
    // A 3 by 2 image at 8 bits per pixel, which reads its colours through the three-entry palette
    // set next.
    ASSERT_TRUE(paletted.Create(3, 2, 8));
    paletted.SetPalette({Rgba{0, 0, 0}, Rgba{255, 0, 0}, Rgba{0, 0, 255}});
    paletted.SetPixelIndex(1, 0, 1);
    paletted.SetPixelIndex(2, 1, 2);
    Bitmap b = BitmapFromImage(paletted);
    ASSERT_TRUE(b.IsValid());
    EXPECT_FALSE(b.HasAlpha());
    EXPECT_EQ(b.GetPixel(1, 0), Rgb(255, 0, 0));
    EXPECT_EQ(b.GetPixel(2, 1), Rgb(0, 0, 255));
    Image back = ImageFromBitmap(b);
    EXPECT_EQ(back.BitsPerPixel(), 24);
    EXPECT_EQ(back.GetPixel(1, 0), (Rgba{255, 0, 0, 255}));

    Image translucent;
    ASSERT_TRUE(translucent.Create(1, 1, 32));
    translucent.SetPixel(0, 0, Rgba{200, 100, 50, 128});
    // A 32-bit image with alpha yields a bitmap with alpha; the round trip keeps alpha exactly and
    // each colour within 2.
    Bitmap withAlpha = BitmapFromImage(translucent);
    ASSERT_TRUE(withAlpha.HasAlpha());
    Rgba again = ImageFromBitmap(withAlpha).GetPixel(0, 0);
    EXPECT_EQ(again.alpha, 128);
    EXPECT_NEAR(again.red, 200, 2);
    EXPECT_NEAR(again.blue, 50, 2);

    // Drawn over white, half-transparent red mixes to pink.
    Image half;
    ASSERT_TRUE(half.Create(1, 1, 32));
    half.SetPixel(0, 0, Rgba{255, 0, 0, 128});
    Bitmap target(1, 1);
    target.Fill(Rgb(255, 255, 255));
    Canvas c(target);
    Bitmap source = BitmapFromImage(half);
    // Drawing blends by alpha: red at 128 of 255 over white keeps red at 255 and gives green of
    // about 255 * 127 / 255 = 127.
    c.DrawBitmap({0, 0, 1, 1}, source, {0, 0, 1, 1});
    ColorRef mixed = target.GetPixel(0, 0);
    EXPECT_EQ(RedOf(mixed), 255);
    EXPECT_NEAR(GreenOf(mixed), 127, 2);

    EXPECT_FALSE(BitmapFromImage(Image()).IsValid());
}

}  // namespace
}  // namespace wc::ui
