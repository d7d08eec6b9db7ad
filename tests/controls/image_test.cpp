// The picture control: how names resolve to paths, the aspect fit, and the
// sizing and transparency modes as they show on screen (pictures written as
// PNG files into the test's device root).
#include <gtest/gtest.h>

#include "controls/image_control.h"
#include "controls_fixture.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"

namespace wc {
namespace {

using test::StepDriver;

// Colours for the pictures written to files and for the screen pixels read back.
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kRed = ui::Rgb(255, 0, 0);
constexpr ui::ColorRef kGreen = ui::Rgb(0, 255, 0);
constexpr ui::ColorRef kBlue = ui::Rgb(0, 0, 255);

// The box keeps the picture's proportions. For example, 100 x 50 in 200 x 200 scales by 2 to 200 x
// 100, and 30 x 30 in 90 x 60 is limited by the height to 60 x 60. A zero width gives 0 x 0.
TEST(ImageGeometryTest, FitKeepsTheAspect) {
    struct Case {
        int w, h, areaW, areaH;
        ui::Size expected;
    };
    const Case cases[] = {
        {100, 50, 200, 200, {200, 100}},
        {50, 100, 200, 200, {100, 200}},
        {400, 100, 200, 200, {200, 50}},
        {30, 30, 90, 60, {60, 60}},
        {0, 10, 50, 50, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitRectKeepAspect(c.w, c.h, c.areaW, c.areaH), c.expected) << c.w << "x" << c.h;
    }
}

TEST(ImagePathTest, NamesResolveAgainstTheFolder) {
    struct Case {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* expected;
    };
    // With an empty folder, a bare name goes under the project folder and a name starting with a
    // backslash is kept as it is. With a folder, the name's leading backslash is dropped and one
    // separator joins them, whether or not the folder ends in one.
    const Case cases[] = {
        {u"", u"", u""},
        {u"", u"a.png", u"\\Project\\a.png"},
        {u"", u"\\Other\\a.png", u"\\Other\\a.png"},
        {u"\\Pics\\", u"a.png", u"\\Pics\\a.png"},
        {u"\\Pics\\", u"\\a.png", u"\\Pics\\a.png"},
        {u"\\Pics", u"a.png", u"\\Pics\\a.png"},
        {u"\\Pics", u"\\a.png", u"\\Pics\\a.png"},
        {u"\\Pics", u"RESOURCEID<5>", u"\\Pics\\RESOURCEID<5>"},
    };
    ApplicationState app;
    app.ProjectFolder = u"\\Project";
    for (const Case& c : cases) {
        // A new `CMyImage` is used per case and no window is created. Only `appState` and
        // `pictureFolder` are set before the value.
        CMyImage image;
        image.appState = &app;
        image.pictureFolder = c.folder;
        image.SetValue(c.name);
        EXPECT_EQ(image.GetValue(), Text(c.expected)) << Text(c.folder).ToUtf8() << " + " << Text(c.name).ToUtf8();
    }
}

// Every test in this fixture uses page 1, 240 x 320, built in the constructor.
class ImageTest : public test::ControlsTest {
protected:
    ImageTest() { Page(1, "P", 240, 320); }

    // Writes a picture: its whole area in one colour, a centred square of
    // `inner` pixels (if any) in another.
    void WritePicture(const std::string& name, int w, int h, ui::ColorRef outer, int inner = 0,
                      ui::ColorRef innerColour = 0) {
        Image picture;
        ASSERT_TRUE(picture.Create(w, h, 24));
        auto rgba = [](ui::ColorRef c) {
            // A `ColorRef` is read as red in the low byte, green in the next and blue in the
            // third, with alpha forced to 255.
            return Rgba{std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t((c >> 16) & 0xFF), 255};
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The square spans (w - inner) / 2 up to (w + inner) / 2. For 300 wide with inner
                // 100 that is 100 to 199; for 20 wide with inner 10 it is 5 to 14.
                bool in = inner > 0 && x >= (w - inner) / 2 && x < (w + inner) / 2 && y >= (h - inner) / 2 &&
                          y < (h + inner) / 2;
                picture.SetPixel(x, y, rgba(in ? innerColour : outer));
            }
        }
        ASSERT_TRUE(picture.Save(ToHostPath(Text::FromUtf8("\\" + name)), ImageFormat::Png));
    }

    struct Probe {
        int x, y;
        ui::ColorRef expected;
    };
    // Reads screen pixels, not the control's picture, so the control must be painted before this
    // is called.
    void ExpectProbes(int id, std::initializer_list<Probe> probes, const char* name) {
        for (const Probe& p : probes) {
            EXPECT_EQ(PixelOf(id, p.x, p.y), p.expected) << name << " at " << p.x << "," << p.y;
        }
    }
};

TEST_F(ImageTest, SizingModesOnScreen) {
    WritePicture("wide.png", 100, 50, kRed);
    WritePicture("big.png", 300, 300, kRed, 100, kBlue);
    WritePicture("small.png", 10, 10, kRed);
    struct Case {
        const char* name;
        int mode;
        const char* picture;
        int w, h;
        std::vector<Probe> probes;
    };
    // Mode 3 fits 100 x 50 into 200 x 200 as 200 x 100, centred on rows 50 to 149. Mode 1 shows
    // big.png's top-left 100 x 100, which lies before its blue square at 100 to 199. Mode 4 crops
    // the centre 100 x 100, which is exactly the blue square. Mode 4 also centres 10 x 10 at 45 to
    // 54. Mode 0 keeps small.png at rows and columns 0 to 9.
    const std::vector<Case> cases = {
        {"mode 3 centres a fitted wide picture", 3, "wide.png", 200, 200,
         {{100, 40, kWhite}, {100, 60, kRed}, {100, 140, kRed}, {100, 160, kWhite}, {2, 100, kRed}}},
        {"mode 1 shows the top-left part at its size", 1, "big.png", 100, 100,
         {{5, 5, kRed}, {95, 95, kRed}}},
        {"mode 4 crops a large picture around its centre", 4, "big.png", 100, 100,
         {{2, 2, kBlue}, {97, 97, kBlue}, {50, 50, kBlue}}},
        {"mode 4 centres a small picture", 4, "small.png", 100, 100,
         {{50, 50, kRed}, {10, 10, kWhite}, {90, 90, kWhite}}},
        {"mode 2 stretches", 2, "small.png", 100, 100, {{2, 2, kRed}, {97, 97, kRed}}},
        {"mode 0 keeps a small picture at its size", 0, "small.png", 100, 100,
         {{5, 5, kRed}, {50, 50, kWhite}}},
    };
    StepDriver steps;
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // Every control is at (0, 0), so they overlap. The background "255255255" is the white the
        // probes expect around a picture.
        Control(1, id, kControlImage, 0, 0, c.w, c.h, {{"PGDSTP", c.mode}, {"PGDBCR", "255255255"}});
    }
    steps.Then([&] {
        int n = 0;
        for (const Case& c : cases) {
            ++n;
            // One control shown at a time, all at the top-left corner.
            for (int other = 1; other <= static_cast<int>(cases.size()); ++other) Control(other).Show(other == n);
            Control(n).SetValue(Text::FromUtf8(std::string("\\") + c.picture));
            // `UpdateWindow` paints the new picture at once, so the probes in this same step read
            // painted pixels.
            Current().Controls()->GetControlWindow(n)->UpdateWindow();
            for (const Probe& p : c.probes) {
                EXPECT_EQ(PixelOf(n, p.x, p.y), p.expected) << c.name << " at " << p.x << "," << p.y;
            }
        }
    });
    RunPage(steps);
}

TEST_F(ImageTest, TransparencyByTheTopLeftPixelOrAGivenColour) {
    // framed.png is 20 x 20 green with a red 10 x 10 square at 5 to 14. Stretched to 100 x 100,
    // the square covers 25 to 74, so (5, 5) is green and (50, 50) is red.
    WritePicture("framed.png", 20, 20, kGreen, 10, kRed);
    Control(1, 1, kControlImage, 0, 0, 100, 100, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDTPM", 2}});
    Control(1, 2, kControlImage, 0, 110, 100, 100,
            {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDTPM", 4}, {"PGDTPC", "255000000"}});
    Control(1, 3, kControlImage, 120, 0, 100, 100, {{"PGDSTP", 2}, {"PGDBCR", "000000255"}, {"PGDTPM", 1}});
    StepDriver steps;
    steps.Then([&] {
        for (int id : {1, 2, 3}) {
            Control(id).SetValue(u"\\framed.png");
            // `Invalidate` only queues a repaint, so the probes run in the next step, after
            // painting.
            Current().Controls()->GetControlWindow(id)->Invalidate(true);
        }
    });
    steps.Then([&] {
        // The background is blue ("000000255"). In each control, a transparent part shows blue
        // while the other part shows the picture's own colour.
        ExpectProbes(1, {{5, 5, kBlue}, {50, 50, kRed}}, "top-left colour transparent");
        ExpectProbes(2, {{5, 5, kGreen}, {50, 50, kBlue}}, "given colour transparent");
        ExpectProbes(3, {{5, 5, kGreen}, {50, 50, kRed}}, "no transparency");
    });
    RunPage(steps);
}

TEST_F(ImageTest, AMissingPictureStillPaintsBackgroundAndCaption) {
    Control(1, 1, kControlImage, 0, 0, 100, 50, {{"PGDBCR", "000255000"}, {"PGDTXT", "caption"}});
    StepDriver steps;
    steps.Then([&] { Control(1).SetValue(u"\\missing.png"); });
    steps.Then([&] {
        EXPECT_EQ(PixelOf(1, 2, 2), kGreen);
        auto [first, last] = DrawnColumns(1, kGreen);
        // `DrawnColumns` returns the first and last columns that differ from the green background.
        // Both lying inside 1 to 98 shows the caption is drawn without reaching either edge.
        EXPECT_GT(first, 0) << "the caption is drawn, centred";
        EXPECT_LT(last, 99);
    });
    RunPage(steps);
}

TEST_F(ImageTest, AHoldRunsX18ButNoClick) {
    Control(1, 1, kControlImage, 0, 0, 100, 50, {{"PGDEVN", test::Events({"X1", "X18"})}, {"PGDBDE", 2}});
    Trace(1, 1, "X1", 1, "click");
    Trace(1, 1, "X18", 1, "hold");
    StepDriver steps;
    // The hold lasts 1000 ms. The check after 1500 ms finds only X18, so the hold's release runs
    // no X1.
    steps.Then([&] { ui::InjectHold(CentreOf(1), 1000); });
    steps.Wait(1500).Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{"hold"});
        trace.clear();
        // A plain tap after the hold still runs X1, so only the click of the hold itself is
        // dropped.
        ui::InjectTap(CentreOf(1));
    });
    steps.Wait(100).Then([&] {
        EXPECT_EQ(trace, std::vector<std::string>{"click"});
        EXPECT_FALSE(dynamic_cast<CMyImage&>(Control(1)).IsPressed());
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
