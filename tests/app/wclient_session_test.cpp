// The wclient program driven by scripts: a headless session that saves a
// screenshot, errors for bad scripts and options, the headless start without
// a script, the demo project's customers page, and the SDL window under a
// virtual X display. Every run is
// bounded by `timeout`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/ui/bitmap.h"
#include "platform/ui/system.h"
#include "support/temp_root.h"

namespace wc {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WclientTest : public ::testing::Test {
protected:
    // Runs wclient in the temporary folder with its device root there.
    RunResult Wclient(const std::string& arguments, const std::string& script = "", const std::string& wrapper = "") {
        if (!script.empty()) std::ofstream(dir() / "s.txt") << script;
        std::string command = "cd '" + dir().string() + "' && WCLIENT_ROOT='" + (dir() / "device").string() +
                              "' timeout 60 " + wrapper + " '" + WCLIENT_PATH + "' " + arguments + " >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(dir() / "out.txt");
        r.err = ReadFile(dir() / "err.txt");
        return r;
    }
    const std::filesystem::path& dir() const { return root.path(); }
    test::TempRoot root;
};

// The number of different colours in a picture (up to a small bound).
std::size_t Colours(const ui::Bitmap& b) {
    std::set<ui::ColorRef> seen;
    for (int y = 0; y < b.Height() && seen.size() < 16; y += 3)
        for (int x = 0; x < b.Width() && seen.size() < 16; x += 3) seen.insert(b.GetPixel(x, y));
    return seen.size();
}

TEST_F(WclientTest, AHeadlessScriptedSessionSavesAScreenshot) {
    RunResult r = Wclient("--display=headless --screen=480x800 --script s.txt",
                    "tap 100 100\nkey ENTER\ntext \"abc\"\nwait 20\nscreenshot shot.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("device root"), std::string::npos) << "it still says what the device holds";
    ui::Bitmap shot = ui::Bitmap::FromPngFile((dir() / "shot.png").string());
    ASSERT_TRUE(shot.IsValid());
    EXPECT_EQ(shot.GetSize(), (ui::Size{480, 800}));
    EXPECT_EQ(shot.GetPixel(300, 5), ui::Rgb(192, 192, 192)) << "the launcher's title strip";
    EXPECT_EQ(shot.GetPixel(240, 300), ui::GetSysColor(ui::COLOR_WINDOW)) << "the empty project list";
    EXPECT_GT(Colours(shot), 2u) << "text on the launcher";
}

TEST_F(WclientTest, ABadScriptLineStopsWithItsNumber) {
    RunResult r = Wclient("--display=headless --script s.txt", "tap 1 2\nfly away\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("s.txt:2: unknown command \"fly\""), std::string::npos) << r.err;
}

TEST_F(WclientTest, BadOptionsAreRefused) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--display=framebuffer", "--display takes headless or sdl"},
        {"--screen=12x", "--screen takes WIDTHxHEIGHT"},
        {"--script", "--script needs a file name"},
        {"--display=headless --script missing.txt", "missing.txt: cannot read the script"},
    };
    for (const Case& c : cases) {
        RunResult r = Wclient(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

TEST_F(WclientTest, WithoutDisplayOrScriptItShowsTheScreenOnceAndEnds) {
    RunResult r = Wclient("--display=headless");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::filesystem::path shot = dir() / "device" / "screens" / "start.png";
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_NE(r.out.find("start.png"), std::string::npos);
}

// The demo project as `make run` lays it out, opened on its customers page:
// the list's selection, the lookups of the refresh and the category picture
// work together on the demo's own data.
TEST_F(WclientTest, TheDemoCustomersPageFollowsTheSelectedCustomer) {
    std::filesystem::create_directories(dir() / "device" / "demo");
    std::filesystem::copy(WC_DEMO_PROJECT, dir() / "device" / "demo", std::filesystem::copy_options::recursive);
    RunResult r = Wclient("--display=headless --script s.txt demo",
                          "wait 100\ntap 120 166\nwait 100\nscreenshot first.png\n"
                          "tap 120 55\nwait 100\nscreenshot second.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ui::Bitmap first = ui::Bitmap::FromPngFile((dir() / "first.png").string());
    ui::Bitmap second = ui::Bitmap::FromPngFile((dir() / "second.png").string());
    ASSERT_TRUE(first.IsValid() && second.IsValid()) << r.err;
    EXPECT_EQ(first.GetPixel(120, 2), ui::Rgb(20, 40, 100)) << "the customers page's title bar";
    // A point inside the category badge, beside its letter.
    EXPECT_EQ(first.GetPixel(200, 150), ui::Rgb(200, 80, 40)) << "customer 1 is in retail";
    EXPECT_EQ(second.GetPixel(200, 150), ui::Rgb(40, 110, 180)) << "customer 2, the second line, is a wholesaler";
}

TEST_F(WclientTest, TheSdlWindowShowsTheScreenUnderAVirtualDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the SDL window needs a virtual X display for this test";
    RunResult r = Wclient("--display=sdl --script s.txt", "wait 100\nscreenshot sdl.png\nquit\n", "xvfb-run -a");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ui::Bitmap shot = ui::Bitmap::FromPngFile((dir() / "sdl.png").string());
    ASSERT_TRUE(shot.IsValid()) << r.err;
    EXPECT_EQ(shot.GetSize(), (ui::Size{240, 320}));
    EXPECT_GT(Colours(shot), 2u) << "the window is not blank";
}

}  // namespace
}  // namespace wc
