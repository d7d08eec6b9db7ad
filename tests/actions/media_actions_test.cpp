// The camera action against a camera program of our own (its arguments,
// exit codes and answer file), the wait's time limit, the file dialog
// driven by keys, and the received-file routing list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"
#include "actions/routine_page_fixture.h"
#include "platform/device_fs.h"
#include "platform/helper_program.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace wc {
namespace {

using test::Params;
using test::Quoted;

// Sets an environment variable for one test and takes it away after.
class ScopedEnv {
public:
    // Passing 1 to setenv replaces any value already set. name_ keeps only the pointer, so the
    // name must outlive the object, as the string literals in every use here do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    // The variable is removed, not restored, so each loop pass below ends without it and the next
    // pass's object sets it anew.
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

class MediaActionsTest : public test::RoutinePageTest {
protected:
    // Both action families are registered and page 1, "P", 240 by 320, is declared before any test
    // runs an action.
    MediaActionsTest() {
        RegisterMediaActions();
        RegisterFileRouteActions();
        Page(1, "P", 240, 320);
    }

    void InstallCamera() {
        // The fake camera is copied into the device root as \CameraCapture and given owner
        // permissions so it can run; overwriting lets a test install it more than once.
        std::filesystem::path program = ToHostPath(u"\\CameraCapture");
        std::filesystem::copy_file(FAKE_CAMERA_PROGRAM, program, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // The nine camera arguments of a photo into \Temp, the answer into VAR(1).
    static std::string CameraParams(const std::string& target = "VAR(1)") {
        // An empty target skips reading the answer, as the first test checks.
        return Params({"1", "0", "640", "480", "0", "1", Quoted("\\Temp"), Quoted("pic.jpg"), Quoted("my Photo"),
                       target});
    }

};

TEST_F(MediaActionsTest, CameraGetsNineArgumentsAndItsAnswerIsStored) {
    InstallCamera();
    struct Case {
        const char* name;
        const char* answerMode;
        std::string expected;
    };
    // For modes "bom" and "plain" the expected answer is the nine arguments, each in brackets, in
    // the order CameraParams passes them.
    const std::string arguments = "[1] [0] [640] [480] [0] [1] [\\Temp] [pic.jpg] [my Photo]";
    // The "long" case expects exactly 1023 characters, so a longer answer is cut to that length.
    const Case cases[] = {
        {"answer after a byte-order mark", "bom", arguments},
        {"answer without the mark", "plain", arguments},
        {"long answer cut", "long", std::string(1023, 'x')},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ScopedEnv mode("WC_FAKE_CAMERA_ANSWER", c.answerMode);
            ActionError error = Run(form, 224, CameraParams());
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(Var(1), c.expected) << c.name;
        }
        // Without a target the answer file is not read, not even when missing.
        std::filesystem::remove(ToHostPath(u"\\CameraCaptureR.txt"));
        ScopedEnv none("WC_FAKE_CAMERA_ANSWER", "none");
        EXPECT_EQ(Run(form, 224, CameraParams("")).code, 0);
        // With a target and mode "none", the missing answer file gives -503 with id 1.1584.
        ActionError error = Run(form, 224, CameraParams());
        EXPECT_EQ(error.code, -503);
        EXPECT_EQ(error.errorId, u"1.1584");
    });
}

TEST_F(MediaActionsTest, CameraExitCodesAreMapped) {
    InstallCamera();
    struct Case {
        int exit;
        int code;
        const char* errorId;
        const char* message;
    };
    // Exits 87 and 183 both give -6 but differ in id and message. Exit 5 has no case of its own
    // and gets -1 with "Unspecified error.".
    const Case cases[] = {
        {1, -8, "1.728", "The user canceled the Camera Capture dialog box."},
        {14, -5, "1.729", "There is not enough memory to save the image or video."},
        {87, -6, "1.730", "An invalid argument was specified."},
        {183, -6, "1.1981", "File already exists"},
        {5, -1, "1.731", "Unspecified error."},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ScopedEnv exit("WC_FAKE_CAMERA_EXIT", std::to_string(c.exit));
            // VAR(1) is preset so the check below shows that a failed capture stores nothing.
            SetVar(1, u"kept");
            ActionError error = Run(form, 224, CameraParams());
            EXPECT_EQ(error.code, c.code) << c.exit;
            EXPECT_EQ(error.errorId, Text::FromUtf8(c.errorId)) << c.exit;
            EXPECT_EQ(error.message, Text::FromUtf8(c.message)) << c.exit;
            EXPECT_EQ(Var(1), "kept") << c.exit;
        }
    });
}

TEST_F(MediaActionsTest, MissingCameraNamesTheProgram) {
    OnPage([&](CMyFormDlg& form) {
        // InstallCamera is not called, so nothing is at \CameraCapture and the run fails with -4.
        // The message starts with the program's name plus ".exe" and a line break.
        ActionError error = Run(form, 224, CameraParams());
        EXPECT_EQ(error.code, -4);
        EXPECT_EQ(error.errorId, u"1.1583");
        EXPECT_TRUE(error.message.StartsWith(u"Error executing \\CameraCapture.exe\r\n")) << error.message.ToUtf8();
    });
}

TEST_F(MediaActionsTest, AHelperStillRunningAtItsLimitIsStopped) {
    InstallCamera();
    ScopedEnv hang("WC_FAKE_CAMERA_HANG", "1");
    // The helper is run directly with no arguments and a 50 ms limit. The hang variable keeps the
    // fake camera running past that, so the outcome must be TimedOut.
    HelperRun run = RunHelperProgram(u"\\", u"CameraCapture.exe", {}, std::chrono::milliseconds(50));
    EXPECT_EQ(run.outcome, HelperRun::Outcome::TimedOut);
}

TEST_F(MediaActionsTest, FileDialogFormsByKind) {
    // This file lets the kind 2 case ask before replacing, and lets kinds 99 and 3 pick a file
    // that exists.
    std::ofstream(ToHostPath(u"\\exists.txt")) << "x";
    struct Case {
        const char* name;
        int kind;
        std::string initialName;
        bool save;
        bool overwritePrompt;
        const char16_t* shownName;
        const char16_t* firstType;
        std::string typed;
        std::string expected;
        bool asked;
    };
    // Only kinds 2, 3 and 4 show a save dialog, and only kind 2 sets the overwrite prompt. The
    // initial name reaches the dialog only in the kind 2 case; typed relative names come back
    // rooted, so "a.txt" becomes "\\a.txt".
    const Case cases[] = {
        {"kind 0 opens", 0, "x", false, false, u"", u"All Files (*.*)", "a.txt", "\\a.txt", false},
        {"kind 5 opens", 5, "", false, false, u"", u"All Files (*.*)", "\\b\\c.txt", "\\b\\c.txt", false},
        {"kind 99 opens", 99, "", false, false, u"", u"All Files (*.*)", "exists.txt", "\\exists.txt", false},
        {"kind 2 asks before replacing", 2, "\\exists.txt", true, true, u"\\exists.txt", u"All Files (*.*)", "",
         "\\exists.txt", true},
        {"kind 2 without a name", 2, "", true, true, u"", u"All Files (*.*)", "new.txt", "\\new.txt", false},
        {"kind 3 images, no question", 3, "x", true, false, u"", u"JPG (*.jpg;*.jpeg)", "exists.txt", "\\exists.txt",
         false},
        {"kind 4 videos", 4, "", true, false, u"", u"MPEG (*.mpg;*.mpeg)", "v.mp4", "\\v.mp4", false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the message count counts only this case's question.
        messages.clear();
        ActionError error;
        std::optional<ui::FileDialogRequest> shown;
        test::StepDriver steps;
        steps.Then([&] {
            // The first step runs action 602 with the kind, the quoted initial name and VAR(2) as
            // target. error is read only after RunPage returns.
            error = Run(Current(), 602, Params({std::to_string(c.kind), Quoted(c.initialName), "VAR(2)"}));
        });
        steps.Then([&] {
            // The second step takes the dialog the action opened, types the case's text and
            // presses Return. An empty typed text keeps the shown name, as the kind 2 replace case
            // expects.
            shown = ui::OpenFileDialogRequest();
            ui::InjectText(Text::FromUtf8(c.typed));
            ui::InjectKeyPress(ui::VK_RETURN);
        });
        RunPage(steps);
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(shown->save, c.save) << c.name;
        EXPECT_EQ(shown->overwritePrompt, c.overwritePrompt) << c.name;
        EXPECT_EQ(shown->initialName, c.shownName) << c.name;
        EXPECT_EQ(ui::FileTypeDescriptions(shown->filter).front(), c.firstType) << c.name;
        EXPECT_EQ(error.code, 0) << c.name;
        EXPECT_EQ(Var(2), c.expected) << c.name;
        // One message appears only when kind 2 names a file that already exists.
        EXPECT_EQ(messages.size(), c.asked ? 1u : 0u) << c.name;
    }
}

TEST_F(MediaActionsTest, NoFilePickedKeepsTheTarget) {
    SetVar(2, u"kept");
    ActionError cancelled;
    ActionError noDialog;
    bool dialogForKind10 = false;
    test::StepDriver steps;
    steps.Then([&] {
        noDialog = Run(Current(), 602, Params({"10", Quoted(""), "VAR(2)"}));
        // Kind 10 returns without a dialog, so no request is open right after it.
        dialogForKind10 = ui::OpenFileDialogRequest().has_value();
    });
    steps.Then([&] { cancelled = Run(Current(), 602, Params({"1", Quoted(""), "VAR(2)"})); });
    // Typing a name and then pressing Escape cancels, so the typed a.txt must not reach VAR(2).
    steps.Then([&] {
        ui::InjectText(u"a.txt");
        ui::InjectKeyPress(ui::VK_ESCAPE);
    });
    RunPage(steps);
    EXPECT_FALSE(dialogForKind10);
    // The missing dialog and the cancelled one give the same code, message and id, and neither
    // changes VAR(2).
    for (const ActionError& error : {noDialog, cancelled}) {
        EXPECT_EQ(error.code, -1);
        EXPECT_EQ(error.message, u"No file picked!");
        EXPECT_EQ(error.errorId, u"1.2275");
    }
    EXPECT_EQ(Var(2), "kept");
}

TEST_F(MediaActionsTest, RoutingListKeepsOrderAndGrowsPastTenNames) {
    OnPage([&](CMyFormDlg& form) {
        // A reference to the live list, so each check sees what the actions just did.
        const ReceivedFileRoutes& routes = app.ReceivedFiles;
        // Ten adds fill the first capacity of 10 exactly; the eleventh add doubles it to 20.
        for (int n = 1; n <= 10; ++n) {
            Run(form, 468, Params({Quoted("P" + std::to_string(n)), Quoted("\\F" + std::to_string(n))}));
        }
        EXPECT_EQ(routes.Count(), 10);
        EXPECT_EQ(routes.Capacity(), 10u);
        Run(form, 468, Params({Quoted("P11"), Quoted("\\F11")}));
        EXPECT_EQ(routes.Count(), 11);
        EXPECT_EQ(routes.Capacity(), 20u);
        // Names stay in the order they were added: P1 at index 0 through P11 at index 10.
        for (int n = 1; n <= 11; ++n) {
            EXPECT_EQ(routes.Routes()[static_cast<std::size_t>(n - 1)].prefix.ToUtf8(), "P" + std::to_string(n));
        }
        // Set again: the value changes in place. Letter case makes a new name.
        Run(form, 468, Params({Quoted("P3"), Quoted("\\G3")}));
        Run(form, 468, Params({Quoted("p3"), Quoted("\\H3")}));
        EXPECT_EQ(routes.Count(), 12);
        EXPECT_EQ(routes.Routes()[2].folder, u"\\G3");
        EXPECT_EQ(routes.Routes()[11].prefix, u"p3");
        // Removing a name not there changes nothing; removing all empties it.
        Run(form, 468, Params({Quoted("Q"), Quoted("")}));
        EXPECT_EQ(routes.Count(), 12);
        Run(form, 468, Params({Quoted("P3"), Quoted("")}));
        // Removal closes the gap, so P4 moves from index 3 to index 2.
        EXPECT_EQ(routes.Routes()[2].prefix, u"P4");
        for (const char* name : {"P1", "P2", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "p3"}) {
            Run(form, 468, Params({Quoted(name), Quoted("")}));
        }
        EXPECT_EQ(routes.Count(), 0);
    });
}

}  // namespace
}  // namespace wc
