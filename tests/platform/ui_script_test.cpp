// The script driver: what it accepts, how it names a bad line, and a session
// that reaches the windows through the loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/message_box.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/script.h"
#include "support/recording_window.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptParsing, CommandsAndTheirArguments) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript("# a comment\n"
                            "tap 10 20\r\n"
                            "\n"
                            "HOLD 5 6 800\n"
                            "key enter\n"
                            "key F3\n"
                            "  text \"say \\\"hi\\\" \\\\ ok\"\n"
                            "wait 250\n"
                            "screenshot out/step 1.png\n"
                            "answer yes\n"
                            "rotate\n"
                            "quit",
                            "s.txt", commands, &error))
        << error;
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[0].kind, Kind::Tap);
    EXPECT_EQ(commands[0].pt, (Point{10, 20}));
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[1].milliseconds, 800);
    EXPECT_EQ(commands[2].key, VK_RETURN);
    // F3 is counted up from F1: VK_F1 + 2.
    EXPECT_EQ(commands[3].key, VK_F1 + 2);
    EXPECT_EQ(commands[4].text, Text(u"say \"hi\" \\ ok"));
    EXPECT_EQ(commands[5].milliseconds, 250);
    EXPECT_EQ(commands[6].path, "out/step 1.png") << "the rest of the line names the file";
    EXPECT_EQ(commands[7].answer, IDYES);
    EXPECT_EQ(commands[8].kind, Kind::Rotate);
    EXPECT_EQ(commands[9].kind, Kind::Quit);
}

// Each bad line sits between a valid first line and a valid last line, so every expected message
// carries the "s.txt:2:" prefix and parsing stops at that line.
TEST(ScriptParsing, ABadLineStopsWithItsNumber) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"tapp 1 2", "s.txt:2: unknown command \"tapp\""},
        {"tap 1", "s.txt:2: expected tap X Y"},
        {"tap 1 -2", "s.txt:2: \"-2\" is not a coordinate"},
        {"hold 1 2 soon", "s.txt:2: \"soon\" is not a number of milliseconds"},
        {"key NOSUCHKEY", "s.txt:2: unknown key \"NOSUCHKEY\" (the keys: ENTER, RETURN, TAB, ESCAPE, ESC, BACK, "
                          "BACKSPACE, SPACE, UP, DOWN, LEFT, RIGHT, HOME, END, DELETE, INSERT, PAGEUP, PAGEDOWN, "
                          "SHIFT, CONTROL, CTRL, ALT, A to Z, 0 to 9, F1 to F24, or a key code from 1 to 254)"},
        {"text hello", "s.txt:2: expected text \"...\""},
        {"text \"open", "s.txt:2: text without its closing quote"},
        {"answer MAYBE", "s.txt:2: unknown button \"MAYBE\""},
        {"quit now", "s.txt:2: expected quit"},
        {"rotate 90", "s.txt:2: expected rotate"},
        {"screenshot", "s.txt:2: expected screenshot FILE"},
        {"screenshot \"a.png\" b", "s.txt:2: expected screenshot FILE"},
        {"serial", "s.txt:2: expected serial NAME [\"...\"]"},
        {"serial COM5: label", "s.txt:2: expected serial NAME [\"...\"]"},
        {"serial ../COM5: \"x\"", "s.txt:2: \"../COM5:\" is not a device name"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        // The parse has to fail and produce exactly the expected message for that line.
        EXPECT_FALSE(ParseScript(std::string("wait 1\n") + c.line + "\nquit\n", "s.txt", commands, &error)) << c.line;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    std::vector<ScriptCommand> commands;
    // A path that cannot be opened makes LoadScript return false with an error containing "cannot
    // read".
    EXPECT_FALSE(LoadScript("/nonexistent/s.txt", commands, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Every name the list offers is one the parser takes.
TEST(ScriptParsing, TheKeyNamesListedAreTheOnesTaken) {
    // The loop reads the comma-separated names in front of ", A to Z", which must be present; each
    // slice runs from start to the next ", " and start then moves past those two characters. The
    // last name ends exactly at end because end points at that same ", ".
    std::string names = KeyNames();
    std::size_t end = names.find(", A to Z");
    ASSERT_NE(end, std::string::npos) << names;
    std::size_t start = 0;
    int listed = 0;
    while (start < end) {
        std::size_t comma = names.find(", ", start);
        std::string name = names.substr(start, comma - start);
        EXPECT_GT(KeyFromName(name), 0) << name;
        ++listed;
        start = comma + 2;
    }
    // More than ten names rules out a split that found too few names.
    EXPECT_GT(listed, 10);
    // Letters in either case, digits, F1 to F24 and plain codes such as 13 are taken; F25, 255
    // (above the 254 limit) and a two-letter word each give -1.
    for (const char* name : {"a", "Z", "0", "F1", "F24", "13"}) EXPECT_GT(KeyFromName(name), 0) << name;
    for (const char* name : {"F25", "255", "AB"}) EXPECT_EQ(KeyFromName(name), -1) << name;
}

class ScriptSessionTest : public test::UiTest {};

// The tap at screen (20, 20) lands in field, which sits at (10, 10) to (110, 40) inside the
// borderless form at the origin. Its WM_LBUTTONUP opens a Yes/No message box that "answer no"
// closes with IDNO; "ok" is then typed into the focused field, the clock runs 1000 ms and the
// screenshot captures field's blue.
TEST_F(ScriptSessionTest, ASessionDrivesTheWindowsAndEnds) {
    test::TempRoot root;
    test::RecordingWindow form;
    test::RecordingWindow field;
    ASSERT_TRUE(form.CreateTopLevel({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(field.Create(&form, {10, 10, 110, 40}, WS_CHILD | WS_VISIBLE, 1));
    field.paintColor = Rgb(0, 0, 200);
    int answer = 0;
    field.onMessage = [&](MessageId m, WParam, LParam) -> std::optional<LResult> {
        if (m == WM_LBUTTONUP) {
            answer = ShowMessageBox(u"Continue?", u"", kMbYesNo);
            field.SetFocus();
        }
        return std::nullopt;
    };
    InstallMessageBoxWindows();
    std::string shot = (root.path() / "shot.png").string();
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript("tap 20 20\nanswer no\ntext \"ok\"\nwait 1000\nscreenshot " + shot + "\n", "s", commands,
                            &error))
        << error;
    ScriptDriver driver(std::move(commands));
    // As the idle source, the driver hands the loop its next command whenever the loop has nothing
    // else to do, and ends the loop after the last one.
    SetIdleSource(&driver);
    std::uint32_t start = clock.TickCount();
    EXPECT_EQ(RunMessageLoop(), 0) << "the session ends after its last command";
    // Cleared once the loop has returned, so no later loop takes commands from the driver.
    SetIdleSource(nullptr);
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(answer, IDNO);
    std::u16string typed;
    // Each WM_CHAR carries one UTF-16 unit in wParam.
    for (const auto& s : field.Of(WM_CHAR)) typed += static_cast<char16_t>(s.wParam);
    EXPECT_EQ(typed, u"ok");
    EXPECT_GE(clock.TickCount() - start, 1000u);
    Bitmap png = Bitmap::FromPngFile(shot);
    ASSERT_TRUE(png.IsValid());
    EXPECT_EQ(png.GetPixel(50, 20), Rgb(0, 0, 200));
}

// "serial" makes a COM port of the device root a pseudo-terminal and sends
// what a scanner on it would: the text, then a carriage return.
TEST_F(ScriptSessionTest, SerialFeedsAPortUnderTheDeviceRoot) {
    test::TempRoot root;
    std::vector<ScriptCommand> commands;
    std::string error;
    // The first command gives no text, so it only creates the port; the second writes "123"
    // followed by a carriage return.
    ASSERT_TRUE(ParseScript("serial COM4:\nserial COM4: \"123\"\n", "s", commands, &error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_FALSE(commands[0].hasText);
    ScriptDriver driver(std::move(commands));
    SetIdleSource(&driver);
    // The port is there after the first command; the bytes wait in it.
    EXPECT_EQ(RunMessageLoop(), 0);
    SetIdleSource(nullptr);
    EXPECT_TRUE(driver.Failures().empty());
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_NONBLOCK
    // makes read return at once with what is waiting: four bytes.
    int port = ::open((root.path() / "COM4:").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(port, 0);
    char bytes[8] = {};
    EXPECT_EQ(::read(port, bytes, sizeof bytes), 4);
    EXPECT_EQ(std::string(bytes, 4), "123\r");
    ::close(port);

    // A file of that name is not replaced.
    std::ofstream(root.path() / "COM6:") << "data";
    ASSERT_TRUE(ParseScript("serial COM6: \"1\"\n", "s", commands, &error)) << error;
    ScriptDriver refused(std::move(commands));
    SetIdleSource(&refused);
    RunMessageLoop();
    SetIdleSource(nullptr);
    // The refusal is reported as a driver failure, not a parse error, and its message says the
    // existing path is not a link.
    ASSERT_EQ(refused.Failures().size(), 1u);
    EXPECT_NE(refused.Failures()[0].find("exists and is not a link"), std::string::npos) << refused.Failures()[0];
}

// "rotate" turns the screen a quarter, as F2 does in the SDL window: the
// next picture is landscape.
TEST_F(ScriptSessionTest, RotateTurnsTheScreen) {
    // The screen starts 240 wide and 320 tall; after rotate the screenshot is 320 by 240.
    test::TempRoot root;
    std::string shot = (root.path() / "turned.png").string();
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript("rotate\nscreenshot " + shot + "\n", "s", commands, &error)) << error;
    ScriptDriver driver(std::move(commands));
    SetIdleSource(&driver);
    EXPECT_EQ(RunMessageLoop(), 0);
    SetIdleSource(nullptr);
    EXPECT_TRUE(driver.Failures().empty());
    Bitmap png = Bitmap::FromPngFile(shot);
    ASSERT_TRUE(png.IsValid());
    EXPECT_EQ(png.Width(), 320);
    EXPECT_EQ(png.Height(), 240);
}

}  // namespace
}  // namespace wc::ui
