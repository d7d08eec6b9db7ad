// The wclient program as its users meet it: the command line, exit codes and
// messages, the device root, missing and broken projects, the choice of
// display, and sessions driven by scripts (the demo project's customers and
// order lines pages, the SDL window under a virtual X display). Every run is
// bounded by `timeout`.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/ui/bitmap.h"
#include "platform/ui/system.h"
#include "support/command_output.h"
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
    void SetUp() override { std::filesystem::create_directories(dir() / "device"); }
    // Runs wclient in the temporary folder with its device root there (the
    // folder `rootName`, made by SetUp for "device").
    RunResult Wclient(const std::string& arguments, const std::string& script = "", const std::string& wrapper = "",
                      const std::string& rootName = "device") {
        if (!script.empty()) std::ofstream(dir() / "s.txt") << script;
        std::string command = "cd '" + dir().string() + "' && WCLIENT_ROOT='" + (dir() / rootName).string() +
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

using test::CommandOutput;

// The number of different colours in a picture (up to a small bound).
std::size_t Colours(const ui::Bitmap& b) {
    std::set<ui::ColorRef> seen;
    for (int y = 0; y < b.Height() && seen.size() < 16; y += 3)
        for (int x = 0; x < b.Width() && seen.size() < 16; x += 3) seen.insert(b.GetPixel(x, y));
    return seen.size();
}

TEST_F(WclientTest, AHeadlessScriptedSessionSavesAScreenshot) {
    RunResult r = Wclient("--display=headless --screen 480x800 --script s.txt",
                    "tap 100 100\nkey ENTER\ntext \"abc\"\nwait 20\nscreenshot shot.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("device root"), std::string::npos) << "it still says what the device holds";
    EXPECT_NE(r.out.find("wclient: 1 screenshot in " + std::filesystem::canonical(dir()).string() + "\n"),
              std::string::npos)
        << "a relative name is taken from the working folder, and the run says which: " << r.out;
    ui::Bitmap shot = ui::Bitmap::FromPngFile((dir() / "shot.png").string());
    ASSERT_TRUE(shot.IsValid());
    EXPECT_EQ(shot.GetSize(), (ui::Size{480, 800}));
    EXPECT_EQ(shot.GetPixel(300, 5), ui::Rgb(192, 192, 192)) << "the launcher's title strip";
    EXPECT_EQ(shot.GetPixel(240, 300), ui::GetSysColor(ui::COLOR_WINDOW)) << "the empty project list";
    EXPECT_GT(Colours(shot), 2u) << "text on the launcher";
}

// At 480x800 (192 dpi) the launcher's font is twice as high; its buttons
// grow with it, so the labels keep a margin inside their buttons.
TEST_F(WclientTest, TheLaunchersButtonsAreNotClippedOnALargeScreen) {
    RunResult r = Wclient("--display=headless --screen=480x800 --script s.txt", "wait 20\nscreenshot big.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ui::Bitmap shot = ui::Bitmap::FromPngFile((dir() / "big.png").string());
    ASSERT_TRUE(shot.IsValid());
    // The Exit button: the last quarter of the lowest row, which ends above
    // the task bar and the input panel (26 units each, 52 pixels here).
    const int bottom = 800 - 2 * 52;
    const int row = 40;
    int firstDark = -1;
    int lastDark = -1;
    for (int y = bottom - row + 1; y < bottom - 1; ++y) {
        for (int x = 362; x < 478; ++x) {
            ui::ColorRef c = shot.GetPixel(x, y);
            if (ui::RedOf(c) < 100 && ui::GreenOf(c) < 100 && ui::BlueOf(c) < 100) {
                if (firstDark < 0) firstDark = y;
                lastDark = y;
            }
        }
    }
    ASSERT_GE(firstDark, 0) << "the label is drawn";
    EXPECT_GE(firstDark, bottom - row + 4) << "room above the label";
    EXPECT_LE(lastDark, bottom - 5) << "room below the label";
    EXPECT_GE(lastDark - firstDark, 12) << "the label is whole, not cut";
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
        {"--script", "--script needs a value"},
        {"--script=", "--script needs a file name"},
        {"--display=headless --script missing.txt", "missing.txt: cannot read the script"},
        {"--display=headless --script .", ".: is a folder, not a script"},
        {"--zoom=0", "--zoom takes a whole number from 1 to 8"},
        {"--frobnicate", "unknown option \"--frobnicate\""},
        {"-x demo", "unknown option \"-x\""},
        {"one two three", "too many arguments: \"three\""},
        {"demo 7", "the mode \"7\" is wrong: MODE is 2"},
        {"'my shop' x", "the mode \"x\" is wrong"},
    };
    for (const Case& c : cases) {
        RunResult r = Wclient(c.arguments, "", "", "fresh");
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir() / "fresh")) << c.arguments << ": no device root for a bad start";
    }
}

TEST_F(WclientTest, HelpAndVersionAnswerWithoutTouchingTheDeviceRoot) {
    for (const char* arguments : {"--help", "-h", "--display=sdl --help demo"}) {
        RunResult r = Wclient(arguments, "", "", "fresh");
        EXPECT_EQ(r.exitCode, 0) << arguments;
        EXPECT_EQ(r.out.rfind("Usage: wclient", 0), 0u) << arguments << ": " << r.out;
        EXPECT_NE(r.out.find("--screen=WIDTHxHEIGHT"), std::string::npos);
        EXPECT_NE(r.out.find("3 project not found"), std::string::npos) << "the exit codes are listed";
    }
    RunResult r = Wclient("--version", "", "", "fresh");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("wclient ", 0), 0u) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir() / "fresh"));
    EXPECT_FALSE(std::filesystem::exists(dir() / "device" / "Wendrel.wdb"));
}

TEST_F(WclientTest, AMissingDeviceRootIsAnErrorUnlessInitIsAsked) {
    RunResult r = Wclient("--display=headless", "", "", "no/such/root");
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.err.find((dir() / "no/such/root").string() + " (WCLIENT_ROOT): no such folder"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir() / "no"));

    r = Wclient("--display=headless --init", "", "", "no/such/root");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir() / "no/such/root" / "Wendrel.wdb"));

    // A file where the root should be is no root either.
    std::ofstream(dir() / "plainfile") << "x";
    r = Wclient("--display=headless --init", "", "", "plainfile");
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_NE(r.err.find("plainfile: not a folder"), std::string::npos) << r.err;
}

// Projects that cannot open end the run with their own exit code and a line
// naming the file and the cause; the files are left as they were.
TEST_F(WclientTest, MissingEmptyAndBrokenProjectsEndWithTheirCodes) {
    std::filesystem::path demo = dir() / "device" / "demo";
    auto layDemo = [&] {
        std::filesystem::remove_all(demo);
        std::filesystem::create_directories(demo);
        std::filesystem::copy(WC_DEMO_PROJECT, demo, std::filesystem::copy_options::recursive);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"no such project", [] {}, 3, (dir() / "device/nosuch/nosuch.WPR").string() + ": project not found"},
        {"an empty project file",
         [&] {
             layDemo();
             std::ofstream(demo / "demo.WPR", std::ios::trunc);
         },
         4, (demo / "demo.WPR").string() + ": the file is empty"},
        {"a garbage project file",
         [&] {
             layDemo();
             std::ofstream(demo / "demo.WPR", std::ios::trunc) << std::string(4096, 'g');
         },
         4, (demo / "demo.WPR").string() + ": not a project keyed with this client's package key"},
        {"a missing data database",
         [&] {
             layDemo();
             std::filesystem::remove(demo / "demo.WDB");
         },
         4, (demo / "demo.WDB").string() + ": no such file"},
    };
    for (const Case& c : cases) {
        c.prepare();
        std::string project = c.exitCode == 3 ? "nosuch" : "demo";
        RunResult r = Wclient("--display=headless " + project);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    EXPECT_EQ(std::filesystem::file_size(demo / "demo.WPR"), std::filesystem::file_size(
                                                                   std::filesystem::path(WC_DEMO_PROJECT) / "demo.WPR"))
        << "the last case left the project file alone";
    EXPECT_FALSE(std::filesystem::exists(demo / "demo.WDB")) << "a missing data database is not made up";
    layDemo();
    std::ofstream(demo / "demo.WPR", std::ios::trunc);
    Wclient("--display=headless demo");
    EXPECT_EQ(std::filesystem::file_size(demo / "demo.WPR"), 0u) << "an empty project file is never replaced";
}

TEST_F(WclientTest, WithoutADisplayTheSdlChoiceFailsAtOnceAndTheAutomaticOneFallsBack) {
    RunResult r = Wclient("--display=sdl", "", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_NE(r.err.find("--display=sdl: no display"), std::string::npos) << r.err;

    // A display named but gone: the automatic choice says so in one line.
    r = Wclient("", "", "env -u WAYLAND_DISPLAY DISPLAY=:197");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    r = Wclient("--display=sdl", "", "env -u WAYLAND_DISPLAY DISPLAY=:197");
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_NE(r.err.find("--display=sdl: cannot open a window"), std::string::npos) << r.err;
}

// Script runs tell their message boxes on stderr, and a command that cannot
// apply fails the run with the script's name and the line.
TEST_F(WclientTest, ScriptCommandsThatCannotApplyFailWithTheirLine) {
    RunResult r = Wclient("--display=headless --script s.txt nosuch", "answer ok\n");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("message box \"WClient\": The specified project was not found! Project: nosuch"),
              std::string::npos)
        << r.err;

    struct Case {
        const char* arguments;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"--display=headless --script s.txt", "wait 10\nanswer ok\n", "s.txt: line 2: no message box to answer"},
        {"--display headless --screen 240x320 --script s.txt", "tap 240 10\n",
         "s.txt: line 1: 240,10 is off the 240x320 screen"},
        {"--display=headless --script=s.txt", "hold 5 400 100\n", "s.txt: line 1: 5,400 is off the 240x320 screen"},
        {"--display=headless --script s.txt nosuch", "answer ok\nwait 10\ntap 1 1\n",
         ": the client had already ended"},
    };
    for (const Case& c : cases) {
        r = Wclient(c.arguments, c.script);
        EXPECT_NE(r.exitCode, 0) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << ": " << r.err;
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
// the list's selection, the lookups of the refresh, the category picture and
// the table of the customer's orders below (scrolled into view) work
// together on the demo's own data.
TEST_F(WclientTest, TheDemoCustomersPageFollowsTheSelectedCustomer) {
    std::filesystem::create_directories(dir() / "device" / "demo");
    std::filesystem::copy(WC_DEMO_PROJECT, dir() / "device" / "demo", std::filesystem::copy_options::recursive);
    RunResult r = Wclient("--display=headless --script s.txt demo",
                          "wait 100\ntap 120 166\nwait 100\nscreenshot first.png\n"
                          "tap 120 55\nwait 100\nscreenshot second.png\n"
                          "tap 235 300\nwait 100\nscreenshot orders.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ui::Bitmap first = ui::Bitmap::FromPngFile((dir() / "first.png").string());
    ui::Bitmap second = ui::Bitmap::FromPngFile((dir() / "second.png").string());
    ASSERT_TRUE(first.IsValid() && second.IsValid()) << r.err;
    EXPECT_EQ(first.GetPixel(120, 2), ui::Rgb(20, 40, 100)) << "the customers page's title bar";
    // A point inside the category badge, beside its letter.
    EXPECT_EQ(first.GetPixel(187, 150), ui::Rgb(200, 80, 40)) << "customer 1 is in retail";
    EXPECT_EQ(second.GetPixel(187, 150), ui::Rgb(40, 110, 180)) << "customer 2, the second line, is a wholesaler";
    // The orders' table: its header in the title colours, then rows in
    // alternating colours, of which the second is tinted.
    ui::Bitmap orders = ui::Bitmap::FromPngFile((dir() / "orders.png").string());
    ASSERT_TRUE(orders.IsValid()) << r.err;
    int header = -1;
    for (int y = 160; y < 320 && header < 0; ++y) {
        if (orders.GetPixel(50, y) == ui::Rgb(20, 40, 100)) header = y;
    }
    ASSERT_GE(header, 0) << "the table's header is in view";
    int tinted = -1;
    for (int y = header + 1; y < 320 && tinted < 0; ++y) {
        if (orders.GetPixel(130, y) == ui::Rgb(235, 240, 248)) tinted = y;
    }
    EXPECT_GT(tinted, header + 20) << "the second order's row, below the first";
}

// The demo's customers page writes its record: Save changes the selected
// customer, Add inserts one under a new number, Delete removes it again;
// every written row is flagged unsent for the next synchronisation.
TEST_F(WclientTest, TheDemoCustomersPageSavesAddsAndDeletesCustomers) {
    std::filesystem::path demo = dir() / "device" / "demo";
    std::filesystem::create_directories(demo);
    std::filesystem::copy(WC_DEMO_PROJECT, demo, std::filesystem::copy_options::recursive);
    auto rows = [&] {
        return CommandOutput("sqlite3 -batch -readonly '" + (demo / "demo.WDB").string() +
                             "' \"Select CUSIDN, CUSNAM, CUSCTY, M_SYN From CUSTOMERS Where M_SYN = 'N' "
                             "Order By CUSIDN\" 2>&1");
    };
    ASSERT_EQ(rows(), "");
    // Customer 2 (the second line) gets a new city and is saved; then the
    // number 21 and a longer name are added as a new customer.
    RunResult r = Wclient("--display=headless --script s.txt demo",
                          "wait 100\ntap 120 166\nwait 100\ntap 120 55\nwait 100\n"
                          "tap 170 183\nkey END\ntext \" (centre)\"\ntap 119 117\nwait 100\n"
                          "tap 84 139\nkey END\nkey BACK\nkey BACK\ntext \"21\"\n"
                          "tap 127 161\nkey END\ntext \" II\"\ntap 41 117\nwait 100\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(rows(), "2|Blue Harbour Fisheries|Aveiro (centre)|N\n"
                      "21|Blue Harbour Fisheries II|Aveiro (centre)|N\n");
    r = Wclient("--display=headless --script s.txt demo",
                "wait 100\ntap 120 166\nwait 100\ntap 84 139\nkey END\nkey BACK\nkey BACK\ntext \"21\"\n"
                "tap 187 117\nwait 100\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(rows(), "2|Blue Harbour Fisheries|Aveiro (centre)|N\n");
}

// "Add" on a customer that is already there fails the insert: the failure
// is in the client's log with its place, and on stderr only when traced.
TEST_F(WclientTest, AFailedActionShowsInTheLogAndWhenTracedOnStderr) {
    std::filesystem::path demo = dir() / "device" / "demo";
    struct Case {
        const char* name;
        const char* options;
        const char* wrapper;
        bool onStderr;
    };
    const Case cases[] = {
        {"untraced", "", "", false},
        {"--trace", "--trace ", "", true},
        {"the event-trace variable", "", "env WCLIENT_EVENT_TRACE=1", true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(demo);
        std::filesystem::create_directories(demo);
        std::filesystem::copy(WC_DEMO_PROJECT, demo, std::filesystem::copy_options::recursive);
        RunResult r = Wclient(std::string("--display=headless ") + c.options + "--script s.txt demo",
                              "wait 100\ntap 120 166\nwait 100\ntap 41 117\nwait 100\nquit\n", c.wrapper);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        const std::string log = ReadFile(dir() / "device" / "wclient.log");
        const std::string line = "wclient action: action 7 (";
        const std::string place = " failed: page 3, event X1, control 26, row (ACTIDA) 305: ERRORCODE -";
        EXPECT_NE(log.find(line), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find(place), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(r.err.find(place) != std::string::npos, c.onStderr) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("Button::Click") != std::string::npos, c.onStderr) << c.name << ": the event trace";
    }
}

// The demo's customers page asks for the credit limit on the numeric keypad
// and for the last visit on the calendar, each opened by a tap on its input
// over the page: the keys tapped and the day picked come back into the
// inputs and Save writes them; Cancel leaves both as they were; a limit
// above the keypad's maximum is refused with a message until one that fits
// is keyed.
TEST_F(WclientTest, TheDemoCustomersPageTakesCreditLimitAndLastVisitThroughTheirDialogs) {
    // Where the keypad's keys and the calendar's parts lie on the 240x320
    // screen, both dialogs centred at their designed size.
    const std::map<char, const char*> keypad = {
        {'1', "25 115"}, {'2', "62 115"}, {'3', "98 115"}, {'4', "25 153"}, {'5', "62 153"},
        {'6', "98 153"}, {'7', "25 191"}, {'8', "62 191"}, {'9', "98 191"}, {'.', "25 229"},
        {'0', "62 229"}, {'C', "183 229"}, {'K', "164 153"} /* OK */, {'X', "164 191"} /* Cancel */};
    auto keys = [&](const std::string& pressed) {
        std::string script;
        for (char key : pressed) script += std::string("tap ") + keypad.at(key) + "\n";
        return script;
    };
    const std::string nextMonth = "tap 172 75\n";
    const std::string calendarOk = "tap 76 260\n";
    const std::string calendarCancel = "tap 142 260\n";
    struct Case {
        const char* name;
        std::string onKeypad;
        std::string onCalendar;
        const char* row;  // customer 2's number, credit limit and last visit after Save
        const char* message;
    };
    // Customer 2 starts with 12500 and 3 December 2024; the month after it
    // starts on a Wednesday, so its 6th is the second line's Monday.
    const Case cases[] = {
        {"keys and a day taken", keys("2750.456") + "wait 100\nscreenshot keypad.png\n" + keys("K"),
         nextMonth + "tap 64 131\nscreenshot calendar.png\n" + calendarOk, "2|2750.45|20250106\n", nullptr},
        {"both cancelled", keys("9X"), nextMonth + calendarCancel, "2|12500|20241203\n", nullptr},
        {"above the maximum, then within",
         keys("250000K") + "wait 100\nanswer ok\n" + keys("C99999.99K"), calendarOk, "2|99999.99|20241203\n",
         "message box \"\": Invalid value! Maximum value is 100000!"},
    };
    const std::filesystem::path demo = dir() / "device" / "demo";
    for (const Case& c : cases) {
        std::filesystem::remove_all(demo);
        std::filesystem::create_directories(demo);
        std::filesystem::copy(WC_DEMO_PROJECT, demo, std::filesystem::copy_options::recursive);
        RunResult r = Wclient("--display=headless --script s.txt demo",
                              "wait 100\ntap 120 166\nwait 100\ntap 120 55\nwait 100\n"
                              "tap 120 251\nwait 100\n" +
                                  c.onKeypad + "wait 100\ntap 104 273\nwait 100\n" + c.onCalendar +
                                  "wait 100\ntap 119 117\nwait 100\nscreenshot saved.png\nquit\n");
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(CommandOutput("sqlite3 -batch -readonly '" + (demo / "demo.WDB").string() +
                                "' \"Select CUSIDN, CUSCRL, CUSLVD From CUSTOMERS Where M_SYN = 'N'\" 2>&1"),
                  c.row)
            << c.name;
        if (c.message) EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        else EXPECT_EQ(r.err.find("message box"), std::string::npos) << c.name << ": " << r.err;
    }
    // The pictures of the first case: each dialog, in the project's input
    // dialog colour, over the page whose title bar stays in view above the
    // keypad; after Save the page alone.
    const ui::ColorRef dialogBack = ui::Rgb(220, 225, 235);
    ui::Bitmap onKeypad = ui::Bitmap::FromPngFile((dir() / "keypad.png").string());
    ui::Bitmap onCalendar = ui::Bitmap::FromPngFile((dir() / "calendar.png").string());
    ui::Bitmap saved = ui::Bitmap::FromPngFile((dir() / "saved.png").string());
    ASSERT_TRUE(onKeypad.IsValid() && onCalendar.IsValid() && saved.IsValid());
    EXPECT_EQ(onKeypad.GetPixel(120, 2), ui::Rgb(20, 40, 100)) << "the customers page's title bar";
    EXPECT_EQ(onKeypad.GetPixel(2, 89), dialogBack) << "the keypad, between its keys";
    EXPECT_EQ(onCalendar.GetPixel(196, 150), dialogBack) << "the date dialog, beside its calendar";
    EXPECT_NE(saved.GetPixel(2, 89), dialogBack);
    EXPECT_NE(saved.GetPixel(196, 150), dialogBack);
}

// The demo's customers page prints its list: the Print button writes
// customers.pdf into the device root through the project's PDF printer, and
// every customer of the data database is in it, one line each.
TEST_F(WclientTest, TheDemoPrintsItsCustomerListToPdf) {
    std::filesystem::path demo = dir() / "device" / "demo";
    std::filesystem::create_directories(demo);
    std::filesystem::copy(WC_DEMO_PROJECT, demo, std::filesystem::copy_options::recursive);
    RunResult r = Wclient("--display=headless --script s.txt demo", "wait 100\ntap 120 166\nwait 100\ntap 157 12\n"
                                                                     "wait 100\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::filesystem::path pdf = dir() / "device" / "customers.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << r.err;
    const std::string printed = CommandOutput("pdftotext -layout '" + pdf.string() + "' - 2>&1");
    std::istringstream customers(CommandOutput("sqlite3 -batch -readonly '" + (demo / "demo.WDB").string() +
                                               "' \"Select CUSIDN || '|' || CUSNAM || '|' || CUSCTY From CUSTOMERS\" 2>&1"));
    int count = 0;
    for (std::string line; std::getline(customers, line); ++count) {
        const std::size_t first = line.find('|');
        const std::size_t second = line.find('|', first + 1);
        const std::string number = line.substr(0, first);
        const std::string name = line.substr(first + 1, second - first - 1);
        const std::string city = line.substr(second + 1);
        // The number, name and city stand on one line of the page.
        const std::size_t at = printed.find(name);
        ASSERT_NE(at, std::string::npos) << name << "\n" << printed;
        const std::size_t start = printed.rfind('\n', at) + 1;
        const std::string printedLine = printed.substr(start, printed.find('\n', at) - start);
        EXPECT_EQ(printedLine.rfind(number + " ", 0), 0u) << printedLine;
        EXPECT_NE(printedLine.find(city), std::string::npos) << printedLine;
    }
    EXPECT_GE(count, 10);
}

// The demo's order lines page: the looper builds one row layout per order
// line from the demo's data, and typing goes into the quantity input of the
// row that was tapped, leaving the other rows as they were.
TEST_F(WclientTest, TheDemoOrderLinesLooperTakesAQuantityInTheTappedRow) {
    std::filesystem::create_directories(dir() / "device" / "demo");
    std::filesystem::copy(WC_DEMO_PROJECT, dir() / "device" / "demo", std::filesystem::copy_options::recursive);
    RunResult r = Wclient("--display=headless --script s.txt demo",
                          "wait 100\ntap 120 300\nwait 100\nscreenshot before.png\n"
                          "tap 186 44\nkey END\nkey BACK\nkey BACK\ntext \"36\"\nwait 100\n"
                          "screenshot after.png\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ui::Bitmap before = ui::Bitmap::FromPngFile((dir() / "before.png").string());
    ui::Bitmap after = ui::Bitmap::FromPngFile((dir() / "after.png").string());
    ASSERT_TRUE(before.IsValid() && after.IsValid()) << r.err;
    EXPECT_EQ(before.GetPixel(120, 2), ui::Rgb(20, 40, 100)) << "the order lines page's title bar";
    // Rows are 36 units high from y 26; each has its item as dark text on
    // the left and its quantity input on the right.
    struct Box {
        const char* what;
        int left, top, right, bottom;
    };
    auto darkPixels = [](const ui::Bitmap& b, const Box& box) {
        int dark = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                ui::ColorRef c = b.GetPixel(x, y);
                if ((c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100) ++dark;
            }
        return dark;
    };
    auto changedPixels = [&](const Box& box) {
        int changed = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) changed += before.GetPixel(x, y) != after.GetPixel(x, y);
        return changed;
    };
    const Box items[] = {{"first row's item", 6, 28, 150, 44}, {"second row's item", 6, 64, 150, 80},
                         {"seventh row's item", 6, 244, 150, 260}};
    for (const Box& box : items) EXPECT_GT(darkPixels(before, box), 10) << box.what;
    struct Case {
        Box box;
        bool changes;
    };
    const Case cases[] = {
        {{"first row's quantity, typed into", 164, 36, 208, 52}, true},
        {{"second row's quantity", 164, 72, 208, 88}, false},
        {{"second row's item", 6, 64, 150, 80}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(changedPixels(c.box) > 0, c.changes) << c.box.what;
    // The tapped row became the current one and is painted in its colour.
    EXPECT_EQ(before.GetPixel(3, 30), ui::Rgb(255, 255, 255));
    EXPECT_EQ(after.GetPixel(3, 30), ui::Rgb(220, 230, 245)) << "the first row is the current one";
    EXPECT_EQ(after.GetPixel(3, 66), ui::Rgb(255, 255, 255)) << "the second row is not";
}

// `make run` without a display, as the Quick start runs it, with the device
// root in WCLIENT_ROOT: the demo is laid out there and its tour leaves every
// picture there.
TEST_F(WclientTest, MakeRunToursTheDemoInTheRootItIsGiven) {
    const std::filesystem::path runRoot = dir() / "my root";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY make -s -C '" + std::string(WC_SOURCE_DIR) +
                          "' run JOBS=2 BUILD='" + std::string(WC_BINARY_DIR) + "' WCLIENT_ROOT='" +
                          runRoot.string() + "' >'" + (dir() / "make.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    const std::string output = ReadFile(dir() / "make.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(std::filesystem::exists(runRoot / "demo" / "demo.WPR"));
    EXPECT_NE(output.find("screens are in " + (runRoot / "screens").string()), std::string::npos) << output;
    for (const char* picture : {"01-start-page.png", "08-credit-limit-keypad.png", "09-last-visit-calendar.png",
                                "13-added-customer.png", "19-start-page-again.png", "20-sales-chart.png",
                                "21-numeric-keypad.png", "25-dialog-values.png", "26-scanned-label.png"})
        EXPECT_TRUE(ui::Bitmap::FromPngFile((runRoot / "screens" / picture).string()).IsValid()) << picture;
    // The label the tour sent over the scanner's serial port shows in the
    // scan field (its text is dark on white).
    ui::Bitmap scanned = ui::Bitmap::FromPngFile((runRoot / "screens" / "26-scanned-label.png").string());
    int dark = 0;
    for (int y = 140; y < 156 && scanned.IsValid(); ++y)
        for (int x = 74; x < 226; ++x) dark += (scanned.GetPixel(x, y) & 0xFF) < 100;
    EXPECT_GT(dark, 20) << "no label in the scan field";
    EXPECT_TRUE(std::filesystem::exists(runRoot / "customers.pdf")) << "the tour prints the customer list";
    // The tour keyed the fifth customer's credit limit on the keypad (its
    // third decimal refused) and picked the last visit on the calendar.
    EXPECT_EQ(CommandOutput("sqlite3 -batch -readonly '" + (runRoot / "demo" / "demo.WDB").string() +
                            "' \"Select CUSIDN, CUSCTY, CUSCRL, CUSLVD From CUSTOMERS Where M_SYN = 'N'\" 2>&1"),
              "5|Coimbra (centre)|2750.45|20240715\n");
}

// The README's own-project walk-through: the project tool beside wclient
// keys a project built from SQL, or a plain SQLite copy of it, so that the
// client opens it; a plain file is refused.
TEST_F(WclientTest, TheProjectToolMakesProjectsTheClientOpens) {
    std::filesystem::path tool = std::filesystem::path(WCLIENT_PATH).parent_path() / "wclient-project";
    ASSERT_EQ(tool, std::filesystem::path(WCLIENT_PROJECT_PATH)) << "installed beside wclient";
    const std::string sources = WC_DEMO_SOURCES;
    auto run = [&](const std::string& arguments) {
        return std::system(("cd '" + dir().string() + "' && '" + tool.string() + "' " + arguments + " >tool.txt 2>&1")
                               .c_str());
    };
    ASSERT_EQ(run("device/shop shop.WPR package " + sources + "/schema.sql " + sources + "/demo.sql"), 0)
        << ReadFile(dir() / "tool.txt");
    ASSERT_EQ(run("device/shop shop.WDB plain " + sources + "/demo_data.sql"), 0) << ReadFile(dir() / "tool.txt");
    RunResult r = Wclient("--display=headless shop");
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // A plain SQLite definition is refused by the client, and keyed by the tool.
    ASSERT_EQ(run("plain shop.WPR plain " + sources + "/schema.sql " + sources + "/demo.sql"), 0);
    std::filesystem::create_directories(dir() / "device" / "plain");
    std::filesystem::copy(dir() / "plain" / "shop.WPR", dir() / "device" / "plain" / "plain.WPR");
    std::filesystem::copy(dir() / "device" / "shop" / "shop.WDB", dir() / "device" / "plain" / "plain.WDB");
    r = Wclient("--display=headless plain");
    EXPECT_EQ(r.exitCode, 4) << r.err;
    ASSERT_EQ(run("device/plain plain.WPR package plain/shop.WPR"), 0) << ReadFile(dir() / "tool.txt");
    r = Wclient("--display=headless plain");
    EXPECT_EQ(r.exitCode, 0) << r.err;

    EXPECT_EQ(run("device/x x.WPR sealed a.sql"), 2 << 8) << "a bad kind is a usage error";
    EXPECT_NE(ReadFile(dir() / "tool.txt").find("usage: wclient-project"), std::string::npos);
    EXPECT_NE(run("device/x x.WPR package missing.sql"), 0);
    EXPECT_NE(ReadFile(dir() / "tool.txt").find("missing.sql: No such file or directory"), std::string::npos)
        << ReadFile(dir() / "tool.txt");
}

// The tool as a designer meets it: the data database keyed with the key the
// project sets, errors that name the file and line, nothing half written,
// the kinds named when one is mistyped, the usage example working as
// printed, and the secrets file read from the device root as the client
// reads it.
TEST_F(WclientTest, TheProjectToolKeysDataAndReportsWhereASourceFails) {
    const std::string tool = WCLIENT_PROJECT_PATH;
    const std::string sources = WC_DEMO_SOURCES;
    auto run = [&](const std::string& arguments, const std::string& env = "") {
        int status = std::system(("cd '" + dir().string() + "' && WCLIENT_ROOT='" + (dir() / "device").string() +
                                  "' " + env + " '" + tool + "' " + arguments + " >tool.txt 2>&1")
                                     .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto said = [&] { return ReadFile(dir() / "tool.txt"); };

    // DB_ENCRYPT_KEY holds the data key enciphered, as `encipher` prints it.
    std::ofstream(dir() / "key.txt") << "shop data key\n";
    ASSERT_EQ(run("encipher <key.txt"), 0) << said();
    std::string enciphered = said().substr(0, said().find('\n'));
    ASSERT_FALSE(enciphered.empty());
    std::ofstream(dir() / "keyed.sql") << "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('DB_ENCRYPT_KEY', '" << enciphered
                                       << "');\n";
    ASSERT_EQ(run("device/shop shop.WPR package " + sources + "/schema.sql " + sources + "/demo.sql keyed.sql"), 0)
        << said();
    ASSERT_EQ(run("device/shop shop.WDB data " + sources + "/demo_data.sql"), 0) << said();
    EXPECT_NE(CommandOutput("sqlite3 -batch '" + (dir() / "device/shop/shop.WDB").string() +
                            "' 'Select Count(*) From CUSTOMERS' 2>&1")
                  .find("not a database"),
              std::string::npos)
        << "the data database is keyed";
    RunResult r = Wclient("--display=headless shop");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The same data unkeyed is not the project's.
    ASSERT_EQ(run("device/shop shop.WDB plain " + sources + "/demo_data.sql"), 0) << said();
    r = Wclient("--display=headless shop");
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(run("device/none none.WDB data " + sources + "/demo_data.sql"), 1);
    EXPECT_NE(said().find("none.WPR: not found"), std::string::npos) << said();

    // A failing statement names its file and first line; the file it would
    // have replaced stays as it was, and no part file is left.
    const auto before = std::filesystem::last_write_time(dir() / "device/shop/shop.WPR");
    std::ofstream(dir() / "bad.sql") << "INSERT INTO MFTER (TERPAR) VALUES ('A');\n\n-- a comment\nINSERT INTO\n  MFTERX "
                                        "VALUES (1);\n";
    EXPECT_EQ(run("device/shop shop.WPR package " + sources + "/schema.sql bad.sql"), 1);
    EXPECT_NE(said().find("bad.sql:4: no such table: MFTERX"), std::string::npos) << said();
    EXPECT_EQ(std::filesystem::last_write_time(dir() / "device/shop/shop.WPR"), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir() / "device/shop"))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
    r = Wclient("--display=headless shop");
    EXPECT_EQ(r.exitCode, 4) << "still the keyed project, with the plain data" << r.err;

    // A mistyped kind names the kinds.
    EXPECT_EQ(run("device/x x.WPR pakage a.sql"), 2);
    EXPECT_NE(said().find("unknown kind \"pakage\": use package, data or plain"), std::string::npos) << said();

    // The usage example, run in a folder laid out like the sources.
    ASSERT_EQ(run("--help"), 0);
    std::string help = said();
    std::size_t example = help.find("  wclient-project ", help.find("Example"));
    ASSERT_NE(example, std::string::npos) << help;
    std::string command = help.substr(example + 18, help.find('\n', example) - example - 18);
    std::filesystem::create_directories(dir() / "demo");
    for (const char* file : {"schema.sql", "demo.sql"})
        std::filesystem::copy_file(sources + "/" + file, dir() / "demo" / file);
    EXPECT_EQ(run(command), 0) << command << "\n" << said();

    // The package key comes from the device root's secrets file, as for
    // the client: a project built with it opens, one built without does not.
    const std::filesystem::path secrets = dir() / "device" / "wclient-secrets.ini";
    std::ofstream(secrets) << "[Secrets]\nProjectPackageKey=our own key\n";
    std::filesystem::permissions(secrets, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(run("device/own own.WPR package " + sources + "/schema.sql " + sources + "/demo.sql"), 0) << said();
    ASSERT_EQ(run("device/own own.WDB plain " + sources + "/demo_data.sql"), 0) << said();
    r = Wclient("--display=headless own");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(run("--root=elsewhere device/own own.WPR package " + sources + "/schema.sql " + sources + "/demo.sql"),
              0)
        << said();
    r = Wclient("--display=headless own");
    EXPECT_EQ(r.exitCode, 4) << "built with the built-in key" << r.err;
}

// The README's walk-through, its commands taken from the README and run as
// written in a folder laid out like the source tree (build, demo, docs):
// the data database is keyed, Save writes the item and the page reads it
// back, and a second run is refused as a duplicate.
TEST_F(WclientTest, TheReadmeWalkThroughBuildsAKeyedProjectThatWritesAndReadsARow) {
    const std::filesystem::path source = WC_SOURCE_DIR;
    const std::string readme = ReadFile(source / "README.md");
    const std::size_t from = readme.find("A walk-through in the source folder");
    const std::size_t to = readme.find("Every table your pages write to", from);
    ASSERT_NE(from, std::string::npos);
    std::vector<std::string> commands;
    std::istringstream section(readme.substr(from, to - from));
    for (std::string line; std::getline(section, line);) {
        if (line.rfind("       build/app/", 0) == 0) commands.push_back(line.substr(7));
    }
    ASSERT_EQ(commands.size(), 3u) << "two builds and a run";
    const std::filesystem::path clone = dir() / "clone";
    std::filesystem::create_directories(clone / "build");
    std::filesystem::create_directory_symlink(std::filesystem::path(WCLIENT_PATH).parent_path(), clone / "build" / "app");
    std::filesystem::create_directory_symlink(source / "demo", clone / "demo");
    std::filesystem::create_directory_symlink(source / "docs", clone / "docs");
    auto run = [&](const std::string& command) {
        int status = std::system(("cd '" + clone.string() + "' && env -u WCLIENT_ROOT timeout 60 " + command +
                                  " >run.txt 2>&1")
                                     .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const std::string& command : commands) ASSERT_EQ(run(command), 0) << command << "\n" << ReadFile(clone / "run.txt");

    EXPECT_NE(CommandOutput("sqlite3 -batch '" + (clone / "device/shop/shop.WDB").string() +
                            "' 'Select Count(*) From ITEMS' 2>&1")
                  .find("not a database"),
              std::string::npos)
        << "the data database is keyed";
    ui::Bitmap before = ui::Bitmap::FromPngFile((clone / "shop-before.png").string());
    ui::Bitmap saved = ui::Bitmap::FromPngFile((clone / "shop-saved.png").string());
    ASSERT_TRUE(before.IsValid() && saved.IsValid());
    // The read-only field (20, 130, 200 x 20) is empty before, holds the
    // name after.
    int changed = 0;
    for (int y = 132; y < 148; ++y)
        for (int x = 22; x < 218; ++x) changed += before.GetPixel(x, y) != saved.GetPixel(x, y);
    EXPECT_GT(changed, 20) << "the name read back";
    EXPECT_EQ(ReadFile(clone / "device" / "wclient.log").find("wclient action:"), std::string::npos)
        << "no action failed";

    ASSERT_EQ(run(commands[2]), 0) << ReadFile(clone / "run.txt");
    EXPECT_NE(ReadFile(clone / "run.txt").find("message box \"Save\": It's not possible to insert a record"),
              std::string::npos)
        << ReadFile(clone / "run.txt");
}

// The worked examples of docs/examples, built with the project tool as
// their README says and opened by the client: each opens (the ones without
// data tables with the database of no_data.sql), the FOR EACH example's
// List runs without a failed action, and the scanner example, with no
// scanner library on the device, shows its connect's failure.
TEST_F(WclientTest, TheWorkedExamplesBuildIntoProjectsTheClientRuns) {
    const std::filesystem::path source = WC_SOURCE_DIR;
    const std::string tool = WCLIENT_PROJECT_PATH;
    const std::filesystem::path examples = source / "docs" / "examples";
    struct Case {
        const char* name;
        const char* script;
        const char* messageBox;   // the box the run shows, or "" for none
    };
    const Case cases[] = {
        {"for_each_query", "wait 300\ntap 70 35\nwait 100\nquit\n", ""},
        {"structure_import", "wait 300\nquit\n", ""},
        {"ftp_get", "wait 300\nquit\n", ""},
        {"scanner_read", "wait 300\nquit\n", "message box \"Scanner\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const std::filesystem::path data = std::filesystem::exists(examples / (name + "_data.sql"))
                                               ? examples / (name + "_data.sql")
                                               : examples / "no_data.sql";
        auto build = [&](const std::string& arguments) {
            return std::system(("cd '" + dir().string() + "' && '" + tool + "' device/" + name + " " + name + arguments +
                                " >tool.txt 2>&1")
                                   .c_str());
        };
        ASSERT_EQ(build(".WPR package " + (source / "demo" / "schema.sql").string() + " " +
                        (examples / (name + ".sql")).string()),
                  0)
            << ReadFile(dir() / "tool.txt");
        ASSERT_EQ(build(".WDB data " + data.string()), 0) << ReadFile(dir() / "tool.txt");
        std::filesystem::remove(dir() / "device" / "wclient.log");
        RunResult r = Wclient("--display=headless --script s.txt " + name, c.script);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::string said = r.out + r.err;
        EXPECT_EQ(said.find("Error connecting"), std::string::npos) << said;
        if (*c.messageBox) {
            EXPECT_NE(said.find(c.messageBox), std::string::npos) << said;
        } else {
            EXPECT_EQ(said.find("message box"), std::string::npos) << said;
            EXPECT_EQ(ReadFile(dir() / "device" / "wclient.log").find("wclient action:"), std::string::npos);
        }
    }
}

// A start with a synchronisation mode installs the package waiting in \ToPDA
// before the project opens.
TEST_F(WclientTest, StartModeFiveInstallsTheWaitingPackageThenOpensTheProject) {
    const std::filesystem::path device = dir() / "device";
    std::filesystem::create_directories(device / "ToPDA");
    int error = 0;
    zip_t* archive = zip_open((device / "ToPDA" / "demo.WZP").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const char* file : {"demo.WPR", "demo.WDB"}) {
        const std::string source = std::string(WC_DEMO_PROJECT) + "/" + file;
        ASSERT_GE(zip_file_add(archive, file, zip_source_file(archive, source.c_str(), 0, -1), 0), 0) << file;
    }
    ASSERT_EQ(zip_close(archive), 0);
    // One profile, of a server nobody answers for: it is not asked.
    std::ofstream(device / "WClient.ini") << "[Sinc1]\r\nDescription=Office\r\nType=3\r\nServer=127.0.0.1\r\n"
                                             "Port=1\r\nTimeout=1\r\nTries=0\r\n";
    RunResult r = Wclient("--display=headless demo 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(device / "demo" / "demo.WPR"));
    EXPECT_TRUE(std::filesystem::exists(device / "demo" / "demo.WDB"));
    EXPECT_FALSE(std::filesystem::exists(device / "ToPDA" / "demo.WZP"));
    // A start that replaces the project fetches nothing from the server.
    EXPECT_FALSE(std::filesystem::exists(device / "ToPC" / "project.sinc"));
    EXPECT_TRUE(ui::Bitmap::FromPngFile((device / "screens" / "start.png").string()).IsValid()) << r.err;
}

// A project name with blanks is one argument and keeps its mode; a start
// with mode 2 but no package waiting and no profile has nothing to
// synchronise by, and says which section to add.
TEST_F(WclientTest, AProjectNameWithBlanksTakesItsModeAndASyncStartNeedsAProfile) {
    const std::filesystem::path device = dir() / "device";
    const std::filesystem::path shop = device / "my shop";
    std::filesystem::create_directories(shop);
    std::filesystem::copy(std::filesystem::path(WC_DEMO_PROJECT) / "demo.WPR", shop / "my shop.WPR");
    std::filesystem::copy(std::filesystem::path(WC_DEMO_PROJECT) / "demo.WDB", shop / "my shop.WDB");
    RunResult r = Wclient("--display=headless 'my shop' 2");
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_NE(r.err.find((device / "WClient.ini").string() + ": no synchronisation profile: add a section [Sinc1]"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(device / "screens" / "start.png")) << "the project still opens";

    std::ofstream(device / "WClient.ini") << "[Sinc1]\r\nDescription=Office\r\nType=3\r\nServer=127.0.0.1\r\n"
                                             "Port=1\r\nTimeout=1\r\nTries=0\r\n";
    r = Wclient("--display=headless 'my shop' 2");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("project not found"), std::string::npos) << "the mode is not part of the name: " << r.err;
}

// A project without a first page ends the run with code 7 and names the
// file and the row it lacks.
TEST_F(WclientTest, AProjectWithoutAFirstPageEndsWithItsCode) {
    std::filesystem::path tool = std::filesystem::path(WCLIENT_PROJECT_PATH);
    const std::string sources = WC_DEMO_SOURCES;
    std::ofstream(dir() / "nofirst.sql") << "UPDATE MFPAG SET PAGFPG = 0;\n";
    ASSERT_EQ(std::system(("cd '" + dir().string() + "' && '" + tool.string() + "' device/nopage nopage.WPR package " +
                           sources + "/schema.sql " + sources + "/demo.sql nofirst.sql >tool.txt 2>&1")
                              .c_str()),
              0)
        << ReadFile(dir() / "tool.txt");
    std::filesystem::copy(std::filesystem::path(WC_DEMO_PROJECT) / "demo.WDB", dir() / "device/nopage/nopage.WDB");
    RunResult r = Wclient("--display=headless nopage");
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_NE(r.err.find((dir() / "device/nopage/nopage.WPR").string() +
                         ": no first page: the table MFPAG needs a row with PAGFPG = 1"),
              std::string::npos)
        << r.err;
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

    // Zoomed, the window is larger and the screen keeps its device pixels.
    r = Wclient("--display=sdl --zoom 3 --script s.txt", "wait 100\nscreenshot zoom.png\nquit\n", "xvfb-run -a");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ui::Bitmap zoomed = ui::Bitmap::FromPngFile((dir() / "zoom.png").string());
    ASSERT_TRUE(zoomed.IsValid()) << r.err;
    EXPECT_EQ(zoomed.GetSize(), (ui::Size{240, 320}));
    EXPECT_EQ(zoomed.GetPixel(120, 5), shot.GetPixel(120, 5)) << "the same screen";
}

}  // namespace
}  // namespace wc
