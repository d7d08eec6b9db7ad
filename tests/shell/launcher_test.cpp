// The launcher on the headless screen: what starts by itself (command line,
// StartProject), the project list and its double tap, Enter, Exit, the
// shortcut, and the start-up failures that end it.
#include "shell/launcher.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "foundation/files.h"
#include "platform/ui/input.h"
#include "shell/application_state.h"
#include "shell/first_page.h"
#include "shell/info_dialog.h"
#include "shell/project_sync.h"
#include "shell/resource_bundle.h"
#include "shell_fixture.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Records the main project name of each opened project and returns 5 without showing a page; onRun
// lets a test act while that project is open.
class RecordingPages : public PageRunner {
public:
    int RunFirstPage(ApplicationState& app, const PageLayout&, const std::optional<SplashSettings>&) override {
        opened.push_back(app.MainProjectName);
        if (onRun) onRun();
        return 5;
    }
    std::vector<Text> opened;
    std::function<void()> onRun;
};

// Runs one step each time the launcher's loop is about to wait.
class Steps : public ui::IdleSource {
public:
    // Returns false when no steps are left, so the loop waits; otherwise it runs one step, so what
    // a step posts or injects is handled before the next step runs.
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (steps.empty()) return false;
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
        return true;
    }
    std::deque<std::function<void()>> steps;
};

class LauncherTest : public test::UiTest {
protected:
    // Records every message box text and answers with the next queued answer, or the default
    // answer for that box type when none are queued.
    LauncherTest() {
        SetMessageBoxHandler([this](const Text& text, const Text&, unsigned type) {
            messages.push_back(text);
            if (answers.empty()) return DefaultMessageBoxAnswer(type);
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ui::SetIdleSource(&steps);
    }

    // launcher_ points at the dialog only while RunModal runs, which is the only time the steps
    // and helpers below use it.
    int RunLauncher(const Text& commandLine, const ResourceBundle& resources = ResourceBundle()) {
        LauncherDialog launcher(app, resources, pages, sync, commandLine);
        launcher_ = &launcher;
        int result = launcher.RunModal();
        launcher_ = nullptr;
        return result;
    }

    // The centre of a list item on the screen.
    ui::Point ItemCentre(int index) {
        // Item rectangles are in the list's client coordinates; they are converted to screen
        // points because the injected taps take screen points.
        ProjectListView& list = launcher_->ProjectList();
        ui::Rect r = list.GetItemRect(index);
        return list.ClientToScreen(ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    // Returns -1 when no item has that text.
    int ItemIndex(const Text& name) {
        ProjectListView& list = launcher_->ProjectList();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItem(i).text == name) return i;
        }
        return -1;
    }

    // Posts the button's click notification rather than sending it, so the launcher's own loop
    // handles it in order with its other messages.
    void Command(int id) {
        ui::PostMessage(launcher_->Handle(), ui::WM_COMMAND, ui::MakeWParam(id, ui::BN_CLICKED), 0);
    }

    test::TempRoot root;
    ApplicationState app;
    RecordingPages pages;
    test::RecordingSync sync;
    Steps steps;
    LauncherDialog* launcher_ = nullptr;
    std::vector<Text> messages;
    std::deque<int> answers;
};

TEST_F(LauncherTest, CommandLineOpensTheProjectAndEndsWithoutTheList) {
    test::MakeProject(u"Sales");
    // A project named on the command line opens directly and the launcher ends with 0 without
    // showing its list; no synchronisation runs.
    EXPECT_EQ(RunLauncher(u"Sales"), 0);
    std::vector<Text> expected = {u"Sales"};
    EXPECT_EQ(pages.opened, expected);
    EXPECT_TRUE(sync.runs.empty());
    EXPECT_TRUE(FileExists(u"\\Wendrel.wdb"));   // the terminal database was connected
}

TEST_F(LauncherTest, ModeTwoSynchronisesFirstAndOddModesNameTheWholeLine) {
    test::MakeProject(u"Sales");
    // The mode "2" after the name makes a single automatic synchronisation run, with mode 1 and
    // without asking, before the project opens.
    RunLauncher(u"Sales 2");
    ASSERT_EQ(sync.runs.size(), 1u);
    EXPECT_TRUE(sync.runs[0].automatic);
    EXPECT_EQ(sync.runs[0].automaticMode, 1);
    EXPECT_TRUE(sync.runs[0].importWithoutAsking);
    EXPECT_EQ(pages.opened.size(), 1u);

    // Mode "3" is not taken as a mode, so the whole line is used as the project name and is not
    // found; no second project opens.
    RunLauncher(u"Sales 3");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), u"The specified project was not found!\r\nProject: Sales 3");
    EXPECT_EQ(pages.opened.size(), 1u);
}

// When a project ends, what waits for the launcher is handled first, then
// what waits for the thread's other windows.
TEST_F(LauncherTest, AtAProjectsEndTheLaunchersMessagesComeFirst) {
    test::MakeProject(u"Sales");
    test::RecordingWindow other;
    ASSERT_TRUE(other.CreateTopLevel({0, 0, 10, 10}, ui::WS_POPUP));
    // Starts at 99 so that a message never handled by the other window shows as a mismatch.
    std::size_t boxesBeforeOther = 99;
    other.onMessage = [&](ui::MessageId m, ui::WParam, ui::LParam) -> std::optional<ui::LResult> {
        if (m == ui::WM_USER + 1) boxesBeforeOther = messages.size();
        return std::nullopt;
    };
    // While the project is open, a message is posted to the other window and then Exit, answered
    // No; the message box count seen by the other window tells which was handled first.
    pages.onRun = [&] {
        other.PostMessage(ui::WM_USER + 1);
        answers = {ui::IDNO};
        Command(kLauncherExit);
    };
    EXPECT_EQ(RunLauncher(u"Sales"), 0);
    EXPECT_EQ(boxesBeforeOther, 1u);   // the exit question was asked first
    EXPECT_EQ(messages, std::vector<Text>{u"Do you wish to exit the application?"});
}

TEST_F(LauncherTest, StartProjectOfTheIniFileOpensWithoutACommandLine) {
    test::MakeProject(u"Stock");
    std::ofstream(ToHostPath(u"\\WClient.ini")) << "[WConfig]\r\nStartProject=Stock\r\n";
    EXPECT_EQ(RunLauncher(u""), 0);
    std::vector<Text> expected = {u"Stock"};
    EXPECT_EQ(pages.opened, expected);
}

TEST_F(LauncherTest, ListShowsTheInstalledProjectsAndADoubleTapOpensOne) {
    test::MakeProject(u"Sales");
    test::MakeProject(u"Stock");
    // Neither a folder without a definition database of its own name nor a .WPR file loose in the
    // root is listed, so only two items are expected.
    fs::create_directories(ToHostPath(u"\\Empty"));   // no definition database of its own name
    fs::copy_file(ToHostPath(u"\\Sales\\Sales.WPR"), ToHostPath(u"\\Loose.WPR"));
    steps.steps = {
        [&] {
            ProjectListView& list = launcher_->ProjectList();
            EXPECT_EQ(list.GetItemCount(), 2);
            EXPECT_GE(ItemIndex(u"Sales"), 0);
            EXPECT_GE(ItemIndex(u"Stock"), 0);
            EXPECT_TRUE(launcher_->IsWindowVisible());
            // Two taps on the same item make the double tap that opens it.
            ui::InjectTap(ItemCentre(ItemIndex(u"Stock")));
            ui::InjectTap(ItemCentre(ItemIndex(u"Stock")));
        },
        [&] {
            std::vector<Text> expected = {u"Stock"};
            EXPECT_EQ(pages.opened, expected);
            EXPECT_TRUE(launcher_->IsWindowVisible()) << "the launcher comes back after the project";
            // Cancel ends the launcher with IDCANCEL, the result checked below.
            Command(ui::IDCANCEL);
        },
    };
    EXPECT_EQ(RunLauncher(u""), ui::IDCANCEL);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LauncherTest, DoubleTapBesideTheSelectedItemAndEnterWithoutSelectionOpenNothing) {
    test::MakeProject(u"Sales");
    steps.steps = {
        [&] {
            // Enter with nothing selected: nothing opens and the launcher stays.
            ui::InjectKeyPress(ui::VK_RETURN);
        },
        [&] {
            // A tap selects the first item; the two taps at (200, 200) in the list fall beside it,
            // and the next step expects nothing opened and the selection kept.
            ui::Point centre = ItemCentre(0);
            ui::InjectTap(centre);   // selects
            ui::Point empty = launcher_->ProjectList().ClientToScreen(ui::Point{200, 200});
            ui::InjectTap(empty);
            ui::InjectTap(empty);
        },
        [&] {
            EXPECT_TRUE(pages.opened.empty());
            EXPECT_EQ(launcher_->ProjectList().GetSelectionMark(), 0);
            ui::InjectKeyPress(ui::VK_RETURN);   // Enter opens the selected project
        },
        [&] {
            EXPECT_EQ(pages.opened.size(), 1u);
            // Exit answered No keeps the launcher open; the next step answers Yes and RunLauncher
            // then returns 0.
            answers = {ui::IDNO};
            Command(kLauncherExit);
        },
        [&] {
            EXPECT_EQ(messages.back(), u"Do you wish to exit the application?");
            EXPECT_TRUE(launcher_->IsWindowVisible());
            answers = {ui::IDYES};
            Command(kLauncherExit);
        },
    };
    EXPECT_EQ(RunLauncher(u""), 0);
}

TEST_F(LauncherTest, ShortcutForTheSelectedProject) {
    // A non-ASCII project name checks that the question, the file name and the file's UTF-8 text
    // all keep it.
    test::MakeProject(u"Ação");
    // Points the shortcut folder at \Programs for this test only; it is unset after the run so
    // other tests don't see it.
    setenv("WCLIENT_PROGRAMS_FOLDER", "\\Programs", 1);
    steps.steps = {
        [&] {
            launcher_->ProjectList().SetSelectionMark(0);
            answers = {ui::IDYES};
            Command(kLauncherShortcut);
        },
        [&] { Command(ui::IDCANCEL); },
    };
    RunLauncher(u"");
    unsetenv("WCLIENT_PROGRAMS_FOLDER");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], u"Do you want to create a shortcut for this project?\r\nAção");
    EXPECT_EQ(messages[1], u"Shortcut created.");
    auto text = ReadWholeFile(u"\\Programs\\Ação.lnk");
    ASSERT_TRUE(text);
    // The file holds exactly ShortcutText for the empty program folder and the project's name.
    EXPECT_EQ(Text::FromUtf8(std::string(text->begin(), text->end())), ShortcutText(u"", u"Ação"));
}

TEST_F(LauncherTest, InfoShowsTheInfoDialogOverTheLauncher) {
    InfoDialog* shown = nullptr;
    steps.steps = {
        [&] { Command(kLauncherInfo); },
        [&] {
            // The Info dialog runs modally over the launcher; OK ends it.
            shown = dynamic_cast<InfoDialog*>(ui::GetActiveWindow());
            ASSERT_NE(shown, nullptr);
            ui::PostMessage(shown->Handle(), ui::WM_COMMAND, ui::MakeWParam(kInfoOkId, ui::BN_CLICKED), 0);
        },
        [&] {
            EXPECT_TRUE(launcher_->IsWindowVisible());
            Command(ui::IDCANCEL);
        },
    };
    RunLauncher(u"");
    EXPECT_NE(shown, nullptr);
}

// The number before '#' counts the text after it: the quoted exe path is 32 characters, " Sales?"
// 7, the icon path 34 and ",-1000" 6, so 32 + 7 + 34 + 6 = 79.
TEST(ShortcutTextTest, CountsTheCharactersAfterTheHash) {
    Text text = ShortcutText(u"\\Program Files\\App", u"Sales");
    EXPECT_EQ(text, u"79#\"\\Program Files\\App\\WClient.exe\" Sales?\\Program Files\\App\\Sales\\Sales.WIM,-1000");
}

TEST_F(LauncherTest, FailedInstallEndsTheStart) {
    static const unsigned char name[] = {'R', 'o', 'u', 't', 'e'};
    static const unsigned char list[] = {'1', '0', '0', '2', 0x05, 'X', '.', 'e', 'x', 'e'};
    static const unsigned char file[] = {'x'};
    // Built from static arrays, so the bytes outlive the bundle for the whole launcher run.
    static const ResourceEntry entries[] = {{10, name, sizeof name}, {13, list, sizeof list}, {1002, file, 1}};
    // Directories at the file's name and its ".new" name make its creation fail.
    fs::create_directories(ToHostPath(u"\\X.exe"));
    fs::create_directories(ToHostPath(u"\\X.exe.new"));
    ResourceBundle bundle(entries);
    EXPECT_EQ(RunLauncher(u"Sales", bundle), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"Error creating file!\r\n\\X.exe");
    EXPECT_TRUE(pages.opened.empty());
    // No terminal database and no opened page: the failed install ends the start before either is
    // reached.
    EXPECT_FALSE(FileExists(u"\\Wendrel.wdb"));   // the terminal database was never reached
}

}  // namespace
}  // namespace wc
