// Shapes of a plane painted by the page: pens inside the figure, rectangles
// with some sides, circles in the square of their rectangle, the plane rule
// and fills; the page background behind transparent controls; the margins a
// shape-framed control keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "controls/shape_control.h"
#include "controls_fixture.h"
#include "forms/placeholder_control.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/message_loop.h"
#include "foundation/colour_texts.h"

namespace wc {
namespace {

using test::StepDriver;

// Pixels are compared as ColorRef values, and Row and Column map these four colours to letters.
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kRed = ui::Rgb(255, 0, 0);
constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);
constexpr ui::ColorRef kGreen = ui::Rgb(0, 255, 0);

class ShapesTest : public test::ControlsTest {
protected:
    // Paints the shapes of a plane of page 1 on a white bitmap.
    ui::Bitmap Paint(int plane) {
        // The bitmap matches the page size, so page coordinates and pixel coordinates are the
        // same.
        ui::Bitmap bitmap(240, 320);
        StepDriver steps;
        // The painting runs inside a step, so the page's controls exist; EndPage(5) then ends the
        // page, and RunMain returning 5 shows the step ran.
        steps.Then([&] {
            ui::Canvas canvas(bitmap);
            canvas.FillSolidRect({0, 0, 240, 320}, kWhite);
            Current().Controls()->PaintShapes(canvas, plane, 0, 0);
            Current().EndPage(5, ActionCall());
        });
        EXPECT_EQ(RunMain(1), 5);
        return bitmap;
    }
    // A row of pixels as letters: R red, B blue, . white, ? anything else.
    static std::string Row(const ui::Bitmap& b, int y, int x0, int x1) {
        std::string out;
        for (int x = x0; x < x1; ++x) {
            ui::ColorRef c = b.GetPixel(x, y);
            out += c == kRed ? 'R' : c == kBlue ? 'B' : c == kWhite ? '.' : '?';
        }
        return out;
    }
    // Does the same as Row down one column from y0 up to, but not including, y1.
    static std::string Column(const ui::Bitmap& b, int x, int y0, int y1) {
        std::string out;
        for (int y = y0; y < y1; ++y) {
            ui::ColorRef c = b.GetPixel(x, y);
            out += c == kRed ? 'R' : c == kBlue ? 'B' : c == kWhite ? '.' : '?';
        }
        return out;
    }
    // The shape is 100 x 60 at (10, 10) with a red pen. sides holds one flag per side: "1010"
    // draws the left and right sides but no top, as the test below shows.
    void Shape(int id, int kind, int width, const char* sides, const char* back, int plane = 0) {
        Control(1, id, kControlShape, 10, 10, 100, 60,
                {{"PGDSTP", kind}, {"PGDLHG", width}, {"PGDACL", sides}, {"PGDFCR", "255000000"},
                 {"PGDBCR", back}, {"PGDPLN", plane}});
    }
};

TEST_F(ShapesTest, AWidePenLiesInsideTheRectangle) {
    Page(1, "P", 240, 320);
    Shape(1, ShapeControl::kRectangle, 3, "1111", "-1");
    ui::Bitmap b = Paint(0);
    // The rectangle spans x 10 to 109, and a 3-pixel pen covers x 10 to 12 on the left and 107 to
    // 109 on the right, so it never reaches beyond the rectangle.
    EXPECT_EQ(Row(b, 35, 8, 16), "..RRR...") << "three pixels from the left edge inward, nothing filled";
    EXPECT_EQ(Row(b, 35, 104, 112), "...RRR..");
    EXPECT_EQ(Column(b, 50, 8, 16), "..RRR...");
}

TEST_F(ShapesTest, SomeSidesAreDrawnAsStrokesOverOneFill) {
    Page(1, "P", 240, 320);
    Shape(1, ShapeControl::kRectangle, 3, "1010", "000000255");
    ui::Bitmap b = Paint(0);
    EXPECT_EQ(Row(b, 35, 8, 16), "..RRRBBB") << "the left side in three strokes, the fill inside";
    // At x 104 the blue fill runs to 107 and the stroke covers 108 to 110, one pixel further right
    // than the full-frame pen in the test above.
    EXPECT_EQ(Row(b, 35, 104, 112), "BBBBRRR.") << "the right side on the rectangle's right coordinate";
    EXPECT_EQ(Column(b, 50, 8, 14), "..BBBB") << "no top side";
}

TEST_F(ShapesTest, ACircleTakesTheSquareOfItsRectangle) {
    Page(1, "P", 240, 320);
    Shape(1, ShapeControl::kCircle, 0, "1111", "000000255");
    ui::Bitmap b = Paint(0);
    // The rectangle is 100 x 60 from (10, 10): the square runs from x 30 to 90.
    EXPECT_EQ(Row(b, 40, 27, 33), "...BBB");
    EXPECT_EQ(Row(b, 40, 87, 93), "BB....") << "without a pen the figure ends one pixel short";
    EXPECT_EQ(b.GetPixel(60, 12), kBlue);
    // (60, 12) lies near the top of the circle, and (31, 12) is in the square's corner.
    EXPECT_EQ(b.GetPixel(31, 12), kWhite) << "the square's corner lies outside the circle";
}

TEST_F(ShapesTest, OnlyShapesOfThePlaneAndOfPlaneZeroArePainted) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlShape, 0, 0, 20, 20, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDPLN", 0}});
    Control(1, 2, kControlShape, 30, 0, 20, 20, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDPLN", 2}});
    Control(1, 3, kControlShape, 60, 0, 20, 20, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDPLN", 3}});
    // Painting plane 2 includes the plane-0 shape at x 0 and the plane-2 shape at x 30, but not
    // the plane-3 shape at x 60.
    ui::Bitmap b = Paint(2);
    EXPECT_EQ(b.GetPixel(10, 10), kBlue);
    EXPECT_EQ(b.GetPixel(40, 10), kBlue);
    EXPECT_EQ(b.GetPixel(70, 10), kWhite);
}

TEST_F(ShapesTest, ATransparentControlsBrushShowsTheBackgroundAndTheShapeBehindIt) {
    Page(1, "P", 240, 320, {{"PAGBCR", "000255000"}});
    Control(1, 1, kControlShape, 0, 0, 100, 100, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDFOR", 1}});
    Control(1, 2, kControlButton, 50, 50, 100, 100, {{"PGDBCR", "-1"}, {"PGDFOR", 2}});
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        // Brush pixels are relative to the control at (50, 50): (10, 10) lies over page point (60,
        // 60) inside the blue shape, and (70, 70) over (120, 120), which is outside it.
        ui::Brush brush = form.CreateBackgroundBrush(form.Controls()->GetControlWindow(2), nullptr, 0, 0);
        ASSERT_EQ(brush.GetKind(), ui::Brush::Kind::Pattern);
        const ui::Bitmap& behind = *brush.PatternBitmap();
        EXPECT_EQ(behind.GetPixel(10, 10), kBlue) << "the shape behind the control's top-left part";
        EXPECT_EQ(behind.GetPixel(70, 70), ui::Rgb(0, 255, 0)) << "the page colour elsewhere";
        ui::Brush filled;
        // PaintBackgroundBehind fills a brush the same way and reports success; without a window,
        // CreateBackgroundBrush gives a Null brush.
        EXPECT_TRUE(form.PaintBackgroundBehind(form.Controls()->GetControlWindow(2), &filled, 0, 0));
        EXPECT_EQ(filled.PatternBitmap()->GetPixel(10, 10), kBlue);
        EXPECT_EQ(form.CreateBackgroundBrush(nullptr, nullptr, 0, 0).GetKind(), ui::Brush::Kind::Null);
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ShapesTest, FrameMarginsOfShapeFramedControls) {
    Page(1, "P", 240, 320);
    CMyFormDlg form(app);
    form.FillFromPage(SettingsOf(1));
    form.ComputeLayout();
    struct Case {
        const char* name;
        int kind;
        int lineWidth;
        bool rounded;
        int radius;
        int w, h;
        int mx, my;
    };
    const Case cases[] = {
        {"rectangle", ShapeControl::kRectangle, 3, false, 0, 100, 40, 3, 3},
        {"rounded corners", ShapeControl::kRectangle, 3, true, 8, 100, 40, 8, 3},
        {"narrow", ShapeControl::kRectangle, 30, false, 0, 40, 100, 20, 30},
        // circle in 100 x 40: s = 40, r = 20 - 2 = 18, m = int(18 - sqrt(162) + 2) = 7
        {"wide circle", ShapeControl::kCircle, 2, false, 0, 100, 40, 37, 7},
        {"tall circle", ShapeControl::kCircle, 2, false, 0, 40, 100, 7, 37},
        // an ellipse fills the rectangle: only the line width is kept
        {"ellipse", ShapeControl::kEllipse, 2, false, 0, 100, 40, 2, 2},
    };
    for (const Case& c : cases) {
        // The shape and the control are built directly without windows. borderMode 2 together with
        // frameShape makes GetInnerRect take its margins from the shape.
        ShapeControl shape;
        shape.form = &form;
        shape.shapeKind = c.kind;
        shape.lineWidth = c.lineWidth;
        shape.rounded = c.rounded;
        shape.cornerRadius = {c.radius, c.radius};
        PlaceholderControl control(kControlLabel);
        control.form = &form;
        control.rect[0] = {0, 0, c.w, c.h};
        control.borderMode = 2;
        control.frameShape = &shape;
        int mx = -1;
        int my = -1;
        control.GetInnerRect(mx, my);
        EXPECT_EQ(mx, c.mx) << c.name;
        EXPECT_EQ(my, c.my) << c.name;
    }
    // A control without a frame shape leaves both outputs as they were passed in.
    PlaceholderControl unframed(kControlLabel);
    int mx = 11;
    int my = 12;
    unframed.GetInnerRect(mx, my);
    EXPECT_EQ(mx, 11);
    EXPECT_EQ(my, 12);
}

TEST_F(ShapesTest, ABorderedTransparentControlsBrushIsShiftedByTheBorder) {
    // A large border makes the shift plain: the brush starts inside the
    // border, where the control's client area begins.
    app.WindowBorderWidth = 10;
    app.WindowBorderHeight = 10;
    Page(1, "P", 240, 320, {{"PAGBCR", "000255000"}});
    Control(1, 1, kControlShape, 0, 0, 100, 100, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}});
    Control(1, 2, kControlLabel, 50, 50, 100, 60, {{"PGDBCR", "-1"}, {"PGDBDR", 1}});
    Control(1, 3, kControlLabel, 50, 150, 100, 60, {{"PGDBCR", "-1"}});
    Control(1, 4, kControlShape, 0, 100, 100, 100, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}});
    WithPage([&](CMyFormDlg& form) {
        // The 4 x 4 surface only supplies a canvas; what is checked is the pattern bitmap of the
        // returned brush.
        ui::Bitmap surface(4, 4);
        ui::Canvas canvas(surface);
        ControlCollection& controls = *form.Controls();
        const ui::Brush& bordered = ui::RequestControlColors(*controls.GetControlWindow(2), canvas, ui::WM_CTLCOLORSTATIC);
        ASSERT_EQ(bordered.GetKind(), ui::Brush::Kind::Pattern);
        // Brush pixel (45, 5) lies over page point (105, 65) with the shift,
        // (95, 55) without it.
        EXPECT_EQ(bordered.PatternBitmap()->GetPixel(45, 5), kGreen);
        // Brush pixel (35, 5) lies over page point (95, 65), which is still inside shape 1.
        EXPECT_EQ(bordered.PatternBitmap()->GetPixel(35, 5), kBlue);
        const ui::Brush& plain = ui::RequestControlColors(*controls.GetControlWindow(3), canvas, ui::WM_CTLCOLORSTATIC);
        ASSERT_EQ(plain.GetKind(), ui::Brush::Kind::Pattern);
        // Label 3 at (50, 150) has no border, so pixel (45, 5) lies over (95, 155) inside shape 4,
        // which spans y 100 to 199.
        EXPECT_EQ(plain.PatternBitmap()->GetPixel(45, 5), kBlue) << "no border, no shift";
    });
}

TEST_F(ShapesTest, EachKindPaintsItsFigure) {
    struct Probe {
        int x, y;
        ui::ColorRef expected;
    };
    struct Case {
        const char* name;
        int kind;
        int x, y, w, h;
        std::vector<test::Col> extra;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        // A line lies along the top of its rectangle, as thick as its width.
        {"horizontal line", ShapeControl::kLine, 10, 10, 100, 3, {{"PGDLHG", 3}},
         {{10, 10, kRed}, {109, 12, kRed}, {60, 13, kWhite}, {60, 9, kWhite}}},
        {"filled ellipse", ShapeControl::kEllipse, 10, 10, 100, 40, {{"PGDLHG", 1}, {"PGDBCR", "000000255"}},
         {{60, 30, kBlue}, {12, 12, kWhite}, {10, 30, kRed}, {60, 10, kRed}}},
        {"rounded rectangle", ShapeControl::kRectangle, 10, 10, 100, 60,
         {{"PGDLHG", 1}, {"PGDRDC", 1}, {"PGDCRP", 10}, {"PGDBCR", "000000255"}},
         {{10, 10, kWhite}, {10, 40, kRed}, {60, 10, kRed}, {60, 40, kBlue}}},
        {"dashed rectangle", ShapeControl::kRectangle, 10, 10, 100, 60, {{"PGDLHG", 1}, {"PGDLNS", 2}},
         {{60, 40, kWhite}}},
    };
    for (const Case& c : cases) {
        // Each case builds page 1 with only its own shape; MFPAG is emptied at the end so the next
        // case can create the page again.
        Exec("Delete From MFPGD");
        Page(1, "P", 240, 320);
        std::vector<test::Col> cols = {{"PGDSTP", c.kind}, {"PGDFCR", "255000000"}, {"PGDBCR", "-1"}};
        cols.insert(cols.end(), c.extra.begin(), c.extra.end());
        Control(1, 1, kControlShape, c.x, c.y, c.w, c.h, cols);
        ui::Bitmap b = Paint(0);
        for (const Probe& p : c.probes) {
            EXPECT_EQ(b.GetPixel(p.x, p.y), p.expected) << c.name << " at " << p.x << "," << p.y;
        }
        if (std::string(c.name) == "dashed rectangle") {
            // The dashed top side, along y 10 from x 20 to 59, must show both gaps and pen pixels.
            EXPECT_NE(Row(b, 10, 20, 60).find('.'), std::string::npos) << "gaps in a dashed side";
            EXPECT_NE(Row(b, 10, 20, 60).find('R'), std::string::npos);
        }
        Exec("Delete From MFPAG");
    }
}

TEST_F(ShapesTest, ALineKeepsItsDirectionAndSidesDefaultToAll) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlShape, 10, 10, 100, 4, {{"PGDSTP", ShapeControl::kLine}, {"PGDLHG", 4}});
    Control(1, 2, kControlShape, 10, 50, 100, 40, {{"PGDSTP", ShapeControl::kRectangle}});
    StepDriver steps;
    steps.Then([&] {
        auto& line = dynamic_cast<ShapeControl&>(Control(1));
        ui::Bitmap bitmap(240, 320);
        ui::Canvas canvas(bitmap);
        Current().Controls()->PaintShapes(canvas, 0, 0, 0);
        // Painting resolves the 100 x 4 line to a horizontal line of height 0, and SetWidth and
        // SetHeight afterwards change only its length.
        EXPECT_EQ(line.screenRect.Height(), 0) << "painted as a horizontal line";
        line.SetWidth(50);
        line.SetHeight(30);
        EXPECT_EQ(line.screenRect.Height(), 0) << "later geometry keeps the direction";
        EXPECT_EQ(line.screenRect.Width(), 50);
        auto& box = dynamic_cast<ShapeControl&>(Control(2));
        // An empty sides text is replaced by all four sides when the shape is created again.
        box.sides = Text();
        box.Destroy();
        box.Create(nullptr, 0);
        EXPECT_EQ(box.sides, u"1111");
        // Event codes are separated by \x02; a shape keeps none of them.
        box.SetEvents(u"X1\x02X2");
        EXPECT_FALSE(box.HasEvent(u"X1")) << "a shape fires no events";
    });
    RunPage(steps);
}

TEST_F(ShapesTest, ABlinkShowsBothColoursItsCountOfTimesThenTheColourBefore) {
    Page(1, "P", 240, 320);
    Control(1, 1, kControlShape, 10, 10, 100, 60, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}});
    std::vector<std::string> seen;
    StepDriver steps;
    steps.Then([&] {
        ControlInterface& shape = Control(1);
        shape.Animate(true, u"255000000", u"000255000", 20, 4);
        Text last = shape.backColor;
        // A bound on real time only so that a broken blink cannot hang the run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((shape.IsBlinkRunning() || seen.size() < 5) && std::chrono::steady_clock::now() < deadline) {
            ui::PumpUntilIdle(1);
            std::this_thread::yield();
            if (shape.backColor != last) {
                last = shape.backColor;
                seen.push_back(last.ToUtf8());
                // Each colour reaches the form's surface.
                ui::Bitmap bitmap(240, 320);
                ui::Canvas canvas(bitmap);
                Current().Controls()->PaintShapes(canvas, 0, 0, 0);
                // The pixel at the shape's centre must be the colour parsed from the current
                // colour text.
                EXPECT_EQ(bitmap.GetPixel(60, 40), ParseColorTextWhite(last)) << last.ToUtf8();
            }
        }
        // A count of 0 starts a blink with no end, which the page's close has to stop.
        shape.Animate(true, u"255000000", u"000255000", 20, 0);
    });
    RunPage(steps);
    EXPECT_EQ(seen, (std::vector<std::string>{"255000000", "000255000", "255000000", "000255000", "000000255"}));
}

}  // namespace
}  // namespace wc
