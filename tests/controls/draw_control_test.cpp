// The draw control: strokes and taps from synthetic stylus input with their
// events, a stroke that leaves the control, the drawing primitives and the
// picture fit modes probed pixel by pixel, the black-and-white flag, and the
// drawing kept over a resize.
#include <gtest/gtest.h>

#include "controls/draw_control.h"
#include "controls_fixture.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "platform/ui/input.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kBlack = ui::Rgb(0, 0, 0);
constexpr ui::ColorRef kRed = ui::Rgb(255, 0, 0);
constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);

// Each test builds page 1 as a 240 x 320 page in the constructor, so every control added by `Draw`
// lands on that page and `RunPage` runs it.
class DrawControlTest : public test::ControlsTest {
protected:
    DrawControlTest() { Page(1, "P", 240, 320); }
    // A draw control of 120 x 100 at (20, 20) with its events bound.
    void Draw(int id, std::vector<test::Col> extra = {}) {
        // Both `Draw` controls bind X10, X11 and X12, and any `extra` columns go after these two.
        // For example, `Draw(2, {{"PGDEDT", "0"}})` adds a third column, which the first test
        // treats as disabling the control.
        std::vector<test::Col> cols = {{"PGDEVN", Events({"X10", "X11", "X12"})}, {"PGDPLN", 0}};
        cols.insert(cols.end(), extra.begin(), extra.end());
        // The top edge is 20 + (id - 1) * 110. Id 1 spans y 20 to 119 and id 2 starts at y 130, so
        // two 100-high controls never overlap and a stylus point on one cannot hit the other.
        Control(1, id, kControlDraw, 20, 20 + (id - 1) * 110, 120, 100, cols);
        // Each event's trace text is its own code, so `trace` lists the event codes in the order
        // they ran.
        for (const char* code : {"X10", "X11", "X12"}) Trace(1, id, code, 1, code);
    }
    // The cast is to a reference, so a control of another class throws `std::bad_cast` instead of
    // returning null.
    CMySignature& DrawOf(int id) { return dynamic_cast<CMySignature&>(Control(id)); }
    // `At` reads the control's picture, not the screen, so coordinates are picture-relative and
    // the result does not depend on painting.
    ui::ColorRef At(int id, int x, int y) { return DrawOf(id).Picture().GetPixel(x, y); }
    // A point of the control in screen coordinates.
    ui::Point On(int id, int x, int y) {
        // Injected input takes screen points, so the window's top-left corner is added to the
        // control-relative point.
        ui::Rect r = ScreenRectOf(id);
        return {r.left + x, r.top + y};
    }
    static void Stylus(ui::InputKind kind, ui::Point p) { ui::InjectInput({kind, p}); }
    // A picture of w x h: the left half red, the right half blue.
    void WritePicture(const std::string& name, int w, int h) {
        Image picture;
        ASSERT_TRUE(picture.Create(w, h, 24));
        for (int y = 0; y < h; ++y) {
            // The split is at w / 2. With w = 100, columns 0 to 49 are red and 50 to 99 are blue;
            // with an odd width, blue gets the extra column.
            for (int x = 0; x < w; ++x) picture.SetPixel(x, y, x < w / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
        }
        // The file goes to the device root as "\name", which is the path the tests later pass to
        // `LoadPicture` as u"\\name".
        ASSERT_TRUE(picture.Save(ToHostPath(Text::FromUtf8("\\" + name)), ImageFormat::Png));
    }
};

TEST_F(DrawControlTest, StrokesAndTapsDrawInThePenAndRunTheEvents) {
    Draw(1);
    Draw(2, {{"PGDEDT", "0"}});
    StepDriver steps;
    steps.Then([&] {
        DrawOf(1).SetPenColor(kRed);
        DrawOf(1).SetPenWidth(1);
        // This move comes before `StylusDown`. The trace check in the next step shows it runs no
        // event and draws nothing.
        Stylus(ui::InputKind::StylusMove, On(1, 10, 10));
        Stylus(ui::InputKind::StylusDown, On(1, 10, 20));
        Stylus(ui::InputKind::StylusMove, On(1, 60, 20));
        Stylus(ui::InputKind::StylusUp, On(1, 60, 20));
    });
    steps.Then([&] {
        // A tap later gives only X10 and X12, so the single X11 here comes from the move made
        // while the stylus was down.
        EXPECT_EQ(trace, (std::vector<std::string>{"X10", "X11", "X12"})) << "a move with the stylus up runs nothing";
        EXPECT_EQ(At(1, 10, 20), kRed);
        EXPECT_EQ(At(1, 59, 20), kRed);
        // The stroke from (10, 20) to (60, 20) inks x 10 to 59 on row 20.
        EXPECT_EQ(At(1, 60, 20), kWhite) << "the segment's end point is left";
        EXPECT_EQ(At(1, 35, 21), kWhite) << "a one-pixel pen";
        EXPECT_TRUE(DrawOf(1).IsDrawn());
        EXPECT_FALSE(DrawOf(1).IsBlackAndWhite());
        EXPECT_EQ(PixelOf(1, 30, 20), kRed) << "the window shows the picture";
        trace.clear();
        ui::InjectTap(On(1, 80, 70));
    });
    steps.Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"X10", "X12"}));
        // The tap at (80, 70) fills the four pixels from (80, 70) to (81, 71).
        for (auto [x, y] : {std::pair{80, 70}, {81, 70}, {80, 71}, {81, 71}}) EXPECT_EQ(At(1, x, y), kRed);
        EXPECT_EQ(At(1, 82, 70), kWhite) << "a tap is a 2 x 2 dot";
        EXPECT_EQ(At(1, 80, 72), kWhite);
        trace.clear();
        // Control 2 has PGDEDT "0". Its stroke and tap are checked in the next step for events
        // without ink.
        Stylus(ui::InputKind::StylusDown, On(2, 10, 20));
        Stylus(ui::InputKind::StylusMove, On(2, 60, 20));
        Stylus(ui::InputKind::StylusUp, On(2, 60, 20));
        ui::InjectTap(On(2, 80, 70));
    });
    steps.Then([&] {
        EXPECT_EQ(trace, (std::vector<std::string>{"X10", "X11", "X12", "X10", "X12"}))
            << "a disabled control still runs its events";
        EXPECT_EQ(At(2, 30, 20), kWhite) << "but draws no stroke";
        EXPECT_EQ(At(2, 80, 70), kWhite) << "and no tap";
        EXPECT_FALSE(DrawOf(2).IsDrawn());
    });
    RunPage(steps);
}

TEST_F(DrawControlTest, AStrokeEndsOnceTheStylusHasLeftTheControl) {
    Draw(1);
    StepDriver steps;
    steps.Then([&] {
        Stylus(ui::InputKind::StylusDown, On(1, 10, 10));
        // x 200 lies past the right edge of the 120-wide control, but the stylus stays down.
        Stylus(ui::InputKind::StylusMove, On(1, 200, 10));  // off the control, beyond its right edge
    });
    // Right after the move the stroke is still active, so leaving the control does not end it at
    // once.
    steps.Then([&] { EXPECT_TRUE(DrawOf(1).IsStrokeActive()); });
    // The wait gives the stroke check time to run. The next step expects it to have ended the
    // stroke within these 300 ms.
    steps.Wait(300);
    steps.Then([&] {
        EXPECT_FALSE(DrawOf(1).IsStrokeActive()) << "the stroke check saw the stylus outside";
        trace.clear();
        // These moves come with the stylus still down and no new `StylusDown`, so they test that
        // an ended stroke stays ended.
        Stylus(ui::InputKind::StylusMove, On(1, 10, 50));
        Stylus(ui::InputKind::StylusMove, On(1, 60, 50));
    });
    steps.Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{}) << "no X11 after the stroke ended";
        EXPECT_EQ(At(1, 30, 50), kWhite) << "and nothing drawn";
        // Lifting the stylus leaves the injected input in a released state before the page ends.
        Stylus(ui::InputKind::StylusUp, On(1, 60, 50));
    });
    RunPage(steps);
}

TEST_F(DrawControlTest, ThePrimitivesDrawIntoThePicture) {
    Draw(1);
    StepDriver steps;
    steps.Then([&] {
        CMySignature& d = DrawOf(1);
        // The arguments are (x1, y1, x2, y2, colour, width, 0). As with strokes, the end column 50
        // is not drawn.
        d.DrawLine(0, 5, 50, 5, kBlack, 1, 0);
        EXPECT_EQ(At(1, 0, 5), kBlack);
        EXPECT_EQ(At(1, 49, 5), kBlack);
        EXPECT_EQ(At(1, 50, 5), kWhite) << "no end point";

        // The arguments are (x, y, w, h, outline colour, outline width, fill, fill colour). A
        // width of 2 gives outlines at x 10 and 11, fill from x 12, and the right side at 10 + 20
        // - 1 = 29.
        d.DrawFrame(10, 10, 20, 20, kBlack, 2, true, kBlue);
        EXPECT_EQ(At(1, 10, 20), kBlack) << "outer outline";
        EXPECT_EQ(At(1, 11, 20), kBlack) << "second outline one pixel in";
        EXPECT_EQ(At(1, 12, 20), kBlue) << "the fill inside";
        EXPECT_EQ(At(1, 29, 20), kBlack) << "the right side";
        EXPECT_EQ(At(1, 30, 20), kWhite) << "the rectangle ends at x + w";

        // The ellipse sits in the rectangle (40, 40, 40 x 20), so its centre is (60, 50). The
        // corner (41, 41) lies outside the curve.
        d.DrawFilledFigure(40, 40, 40, 20, kBlack, 1, true, kBlue);
        EXPECT_EQ(At(1, 60, 50), kBlue) << "the ellipse's inside";
        EXPECT_EQ(At(1, 41, 41), kWhite) << "the corner of its rectangle";
        d.DrawFilledFigure(40, 70, 40, 20, kBlack, 1, false, kRed);
        EXPECT_EQ(At(1, 60, 80), kWhite) << "an ellipse without fill leaves the inside";

        // Only some non-white pixel inside the 30 x 20 box is checked. The glyph shapes depend on
        // the font.
        d.DrawTextAt(u"Hi", 90, 10, 30, 20);
        bool inked = false;
        for (int y = 10; y < 30; ++y) {
            for (int x = 90; x < 120; ++x) inked = inked || At(1, x, y) != kWhite;
        }
        EXPECT_TRUE(inked) << "a text in the default font";

        // The refreshed area covers x 10 to 19 and y 10 to 19. Point (25, 15) is in the frame's
        // blue fill outside that area.
        d.RefreshArea(10, 10, 10, 10);
        EXPECT_EQ(At(1, 10, 15), kWhite) << "the rectangle is erased";
        EXPECT_EQ(At(1, 25, 15), kBlue) << "the rest stays";
    });
    RunPage(steps);
}

TEST_F(DrawControlTest, RefreshingTheWholePictureClearsTheDrawnFlagAndAPartDoesNot) {
    Draw(1);
    StepDriver steps;
    steps.Then([&] { ui::InjectTap(On(1, 5, 5)); });
    steps.Then([&] {
        CMySignature& d = DrawOf(1);
        ASSERT_TRUE(d.IsDrawn());
        // A 10 x 10 area is a part of the picture, so the drawn flag from the tap stays set.
        d.RefreshArea(0, 0, 10, 10);
        EXPECT_TRUE(d.IsDrawn());
        // Zero width and height mean the whole picture. `PicturesFitTheirBoxByMode` uses the same
        // call to start each case from a blank picture.
        d.RefreshArea(0, 0, 0, 0);
        EXPECT_FALSE(d.IsDrawn());
    });
    RunPage(steps);
}

TEST_F(DrawControlTest, PicturesFitTheirBoxByMode) {
    WritePicture("wide.png", 100, 50);
    Draw(1);
    struct Probe {
        int x, y;
        ui::ColorRef expected;
    };
    struct Case {
        const char* name;
        int x, y, w, h, fit;
        std::vector<Probe> probes;
    };
    // Fit 2 stretches to the box. For (10, 10, 40 x 60), x 10 to 49 and y 10 to 69 are filled, red
    // up to x 29. A box at x 100 is cut at the picture's right edge (120), leaving 20 columns: 100
    // to 109 red, 110 to 119 blue. Fit 1 with a zero size places the 100 x 50 picture at (30, 60),
    // clipped to x 119 and y 99. In the shrunk case, the 40 x 20 image is centred in the 40-high
    // box, so it fills rows 10 to 29.
    const std::vector<Case> cases = {
        // 100 x 50 in 60 x 60 keeping proportions: 60 x 30, 15 pixels down.
        {"proportional", 0, 0, 60, 60, 3,
         {{30, 14, kWhite}, {10, 15, kRed}, {50, 44, kBlue}, {30, 45, kWhite}, {60, 30, kWhite}}},
        {"stretched", 10, 10, 40, 60, 2, {{10, 10, kRed}, {29, 69, kRed}, {30, 10, kBlue}, {49, 69, kBlue},
                                          {50, 40, kWhite}, {20, 70, kWhite}}},
        {"stretched box clipped to the picture", 100, 0, 60, 40, 2, {{100, 5, kRed}, {109, 5, kRed},
                                                                      {110, 5, kBlue}, {119, 39, kBlue}}},
        {"unscaled, the picture's size", 30, 60, 0, 0, 1, {{30, 60, kRed}, {79, 99, kRed}, {80, 60, kBlue},
                                                             {119, 99, kBlue}}},
        {"unscaled top-left part", 0, 0, 30, 20, 1, {{0, 0, kRed}, {29, 19, kRed}, {30, 5, kWhite}, {5, 20, kWhite}}},
        // Wider than the room left: the box shrinks to the picture, the
        // height with it (60 x 60 from x 80 leaves 40 x 40: 40 x 20).
        {"proportional box shrunk", 80, 0, 60, 60, 3, {{85, 9, kWhite}, {85, 10, kRed}, {115, 29, kBlue},
                                                         {85, 30, kWhite}}},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            CMySignature& d = DrawOf(1);
            // Each case starts from an erased picture, so pixels from an earlier case cannot pass
            // a later case's probes.
            d.RefreshArea(0, 0, 0, 0);
            // An empty returned text means the load succeeded. Every case loads the same 100 x 50
            // file.
            EXPECT_EQ(d.LoadPicture(c.x, c.y, c.w, c.h, c.fit, u"\\wide.png", 0, 0, 0), u"") << c.name;
            for (const Probe& p : c.probes) {
                EXPECT_EQ(At(1, p.x, p.y), p.expected) << c.name << " at " << p.x << "," << p.y;
            }
        }
        CMySignature& d = DrawOf(1);
        d.RefreshArea(0, 0, 0, 0);
        d.DrawLine(0, 0, 10, 0, kBlack, 1, 0);
        // A failed load returns a message text instead of an empty one, and leaves the earlier
        // line in place.
        EXPECT_EQ(d.LoadPicture(0, 0, 0, 0, 1, u"\\missing.png", 0, 0, 0), u"Unable to load file!");
        EXPECT_EQ(At(1, 5, 0), kBlack) << "the picture is unchanged";
        EXPECT_EQ(At(1, 5, 5), kWhite);
    });
    RunPage(steps);
}

TEST_F(DrawControlTest, OnlyBlackAndWhiteKeepTheBlackAndWhiteFlag) {
    WritePicture("wide.png", 10, 10);
    Draw(1);
    struct Case {
        const char* name;
        std::function<void(CMySignature&)> draw;
        bool blackAndWhite;
    };
    // Only the first case, which uses black and white alone, keeps the flag. A blue fill, a red
    // text and any `LoadPicture` call clear it, even a call whose file does not load.
    const std::vector<Case> cases = {
        {"black line and white frame", [](CMySignature& d) {
             d.DrawLine(0, 0, 5, 5, kBlack, 1, 0);
             d.DrawFrame(0, 0, 5, 5, kWhite, 1, true, kBlack);
         }, true},
        {"a blue fill", [](CMySignature& d) { d.DrawFrame(0, 0, 5, 5, kBlack, 1, true, kBlue); }, false},
        {"a red text", [](CMySignature& d) {
             d.SetTextStyle(u"Tahoma", 8, 0, 0, kRed);
             d.DrawTextAt(u"x", 0, 0, 20, 20);
         }, false},
        {"a loaded picture", [](CMySignature& d) { d.LoadPicture(0, 0, 0, 0, 1, u"\\wide.png", 0, 0, 0); }, false},
        {"even a picture that does not load", [](CMySignature& d) {
             d.LoadPicture(0, 0, 0, 0, 1, u"\\none.png", 0, 0, 0);
         }, false},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        // The lambda captures `c` by reference to an element of `cases`. That element lives until
        // the test returns, which is after `RunPage` has run every step.
        steps.Then([&] {
            // A fresh control for each case: the flag never comes back.
            ui::Window* parent = Current().Controls()->parentWindow;
            // This control is built by hand, outside the page's controls, with `form`, `appState`
            // and both `rect` entries set before `Create`. That gives each case a new flag.
            CMySignature d;
            d.form = &Current();
            d.appState = &app;
            d.rect[0] = {0, 0, 50, 50};
            d.rect[1] = d.rect[0];
            ASSERT_TRUE(d.Create(parent, 4321));
            // A newly created control starts with the black-and-white flag set.
            ASSERT_TRUE(d.IsBlackAndWhite());
            c.draw(d);
            EXPECT_EQ(d.IsBlackAndWhite(), c.blackAndWhite) << c.name;
            d.RefreshArea(0, 0, 0, 0);
            EXPECT_EQ(d.IsBlackAndWhite(), c.blackAndWhite) << c.name << ": erasing does not bring it back";
            // The window is destroyed before `d` goes out of scope at the end of the step.
            d.Destroy();
        });
    }
    RunPage(steps);
}

TEST_F(DrawControlTest, ResizingKeepsTheDrawingsTopLeftPart) {
    Draw(1);
    StepDriver steps;
    steps.Then([&] {
        CMySignature& d = DrawOf(1);
        // The frame covers the whole 120 x 100 picture: a black outline at x 0 and 119 with a blue
        // fill inside.
        d.DrawFrame(0, 0, 120, 100, kBlack, 1, true, kBlue);
        // Narrowing to 60 crops the picture. Column 59 was fill, so the cut edge shows blue and
        // not the old outline.
        d.SetWidth(60);
        EXPECT_EQ(d.Picture().Width(), 60);
        EXPECT_EQ(At(1, 0, 50), kBlack) << "the left side stays";
        EXPECT_EQ(At(1, 59, 50), kBlue) << "cut on the right";
        // Widening to 150 keeps columns 0 to 59 and adds columns 60 to 149. Column 100 is checked
        // in the back colour, white.
        d.SetWidth(150);
        EXPECT_EQ(d.Picture().Width(), 150);
        EXPECT_EQ(At(1, 59, 50), kBlue);
        EXPECT_EQ(At(1, 100, 50), kWhite) << "new room in the back colour";
        d.Destroy();
        EXPECT_TRUE(d.HasPicture()) << "the picture outlives its window";
        // The new window, created with id 2000, shows the picture that was kept, with no redraw by
        // the test.
        EXPECT_TRUE(d.Create(Current().Controls()->parentWindow, 2000));
        EXPECT_EQ(At(1, 59, 50), kBlue);
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
