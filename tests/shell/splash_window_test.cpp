// The splash: centred, for its duration on the clock, with the image's key
// colour left see-through when asked, and the default size without an image.
#include "shell/splash_window.h"

#include <functional>

#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "platform/ui/desktop.h"
#include "shell/application_state.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

// A clock whose sleep first runs a check: the splash waits through it while
// it is on the screen.
class PeekingClock : public Clock {
public:
    std::int64_t NowUnixMillis() override { return now; }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now); }
    void Sleep(std::uint32_t milliseconds) override {
        if (whileAsleep) whileAsleep();
        now += milliseconds;
    }
    std::int64_t now = 0;
    std::function<void()> whileAsleep;
};

class SplashTest : public test::UiTest {
protected:
    // A 40 x 20 picture: red with a green left half.
    void WritePicture(const Text& path) {
        Image picture;
        ASSERT_TRUE(picture.Create(40, 20, 24));
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, x < 20 ? Rgba{0, 255, 0} : Rgba{255, 0, 0});
        }
        ASSERT_TRUE(picture.Save(ToHostPath(path), ImageFormat::Bmp));
    }

    test::TempRoot root;
    ApplicationState app;
};

TEST_F(SplashTest, ShowsCentredForItsDurationWithTheKeyColourSeeThrough) {
    WritePicture(u"\\splash.bmp");
    SplashSettings settings;
    settings.image = u"\\splash.bmp";
    settings.duration = 1500;
    settings.transparencyMode = 4;
    settings.transparencyColour = 0x00FF00;   // green, as a colour reference
    ui::Window background;
    background.SetBackgroundBrush(ui::Brush::Solid(ui::Rgb(0, 0, 255)));
    ASSERT_TRUE(background.CreateTopLevel({0, 0, 240, 320}, ui::WS_POPUP | ui::WS_VISIBLE));
    Drain();

    // The picture sits centred at (100, 150); its green half lets the blue
    // behind it through.
    PeekingClock peeking;
    peeking.whileAsleep = [&] {
        EXPECT_EQ(ScreenPixel(105, 155), ui::Rgb(0, 0, 255));
        EXPECT_EQ(ScreenPixel(130, 155), ui::Rgb(255, 0, 0));
        EXPECT_EQ(ScreenPixel(95, 155), ui::Rgb(0, 0, 255));
    };
    SetClock(&peeking);
    SplashWindow splash(app, settings, Text());
    splash.RunModal();
    SetClock(&clock);

    EXPECT_EQ(peeking.now, 1500);
    EXPECT_TRUE(splash.HasImage());
    EXPECT_TRUE(splash.IsTransparent());
    EXPECT_EQ(splash.TransparencyColour(), ui::Rgb(0, 255, 0));
}

TEST_F(SplashTest, ImageThatDoesNotLoadLeavesTheDefaultAndNoWait) {
    SplashSettings settings;
    settings.image = u"\\missing.png";
    settings.duration = 0;
    std::int64_t before = clock.NowUnixMillis();
    SplashWindow splash(app, settings, u"ignored without an image");
    splash.RunModal();
    EXPECT_FALSE(splash.HasImage());
    EXPECT_FALSE(splash.IsTransparent());
    EXPECT_EQ(clock.NowUnixMillis(), before);
}

TEST_F(SplashTest, TheTextFontFollowsTheStyleTableAndTheStatesResolution) {
    WritePicture(u"\\splash.bmp");
    struct Case {
        int properties;
        int weight;
        bool italic;
        bool underline;
    };
    // Style codes of the project's font table, not just bold and italic.
    const Case cases[] = {
        {0, ui::FW_NORMAL, false, false},
        {1, ui::FW_BOLD, false, false},
        {2, ui::FW_NORMAL, false, true},
        {4, ui::FW_BOLD, true, false},
        {5, ui::FW_BOLD, false, true},
        {7, ui::FW_NORMAL, true, true},
    };
    app.FontSizeMode = -1;
    app.ScreenDpi = 192;   // points at the measured resolution, not the screen's
    for (const Case& c : cases) {
        SplashSettings settings;
        settings.image = u"\\splash.bmp";
        settings.fontName = u"Arial";
        settings.fontSize = 9;
        settings.fontProperties = c.properties;
        SplashWindow splash(app, settings, u"Hello");
        splash.RunModal();
        ASSERT_TRUE(splash.TextFont()) << c.properties;
        const ui::LogFont& font = splash.TextFont()->Description();
        EXPECT_EQ(font.height, -24) << c.properties;
        EXPECT_EQ(font.weight, c.weight) << c.properties;
        EXPECT_EQ(font.italic, c.italic) << c.properties;
        EXPECT_EQ(font.underline, c.underline) << c.properties;
    }
}

}  // namespace
}  // namespace wc
