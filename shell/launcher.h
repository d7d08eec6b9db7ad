// The launcher: the client's own screen and the spine of its run. Its
// initialisation is the whole start-up (program folder, first-start install,
// terminal database, the decision what starts); then it either opens a
// project by itself and ends, or lists the installed projects with the
// buttons to open one, synchronise, show the program information, create a
// shortcut and leave. While a project runs, the launcher stays hidden.
#pragma once

#include <atomic>

#include "platform/ui/dialog.h"
#include "shell/launcher_controls.h"
#include "shell/launcher_window.h"
#include "shell/project_opening.h"
#include "shell/start_decision.h"

namespace wc {

class ApplicationState;
class PageRunner;
class ProjectSynchronizer;
class ResourceBundle;

// Asks the window on top of the client to come to the front (a second start
// of the program posts it to the launcher).
inline constexpr ui::MessageId kBringToFrontMessage = ui::WM_APP + 0x101;

// Control ids of the launcher.
enum LauncherControl : int {
    kLauncherTitle = 1000,
    kLauncherExit = 1007,
    kLauncherList = 1017,
    kLauncherSync = 1021,
    kLauncherInfo = 1029,
    kLauncherOpen = 1030,
    kLauncherVersion = 1031,
    kLauncherShortcut = 1032,
};

// The folder where shortcuts are written: $WCLIENT_PROGRAMS_FOLDER (a device
// path), else "\Windows\Start Menu\". Always ends with "\".
Text ProgramsFolder();
// The shortcut text that starts the client with a project: its length in
// characters, "#", the program in quotes, a blank, the project, "?" and the
// project's icon (icon 1000 of its image library).
Text ShortcutText(const Text& programFolder, const Text& project);

class LauncherDialog : public ui::Dialog, public LauncherWindow {
public:
    LauncherDialog(ApplicationState& app, const ResourceBundle& resources, PageRunner& pages,
                   ProjectSynchronizer& synchronizer, StartCommand command);

    // The window handle of the launcher once it exists (any thread).
    ui::WindowHandle LauncherHandle() const { return handle_.load(); }
    ProjectListView& ProjectList() { return list_; }
    void FillProjectList();

    // --- LauncherWindow
    void ShowLauncher(bool visible) override;
    void BringLauncherToFront() override;
    void SetNavigationText(const Text& text) override;
    void DispatchPendingMessages() override;
    void EndLauncher(int result) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    void OnPaint(ui::Canvas& canvas) override;
    const ui::Brush* OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) override;
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    void OnDestroy() override;

private:
    void CreateControls();
    void LayoutControls();
    void StartWhatWasDecided(const Text& applicationName, const Text& startMode);
    void OnOpen();
    void OnListDoubleClick();
    void OnCreateShortcut();
    void OnSynchronize();
    void OnInfo();
    void OnExit();

    ApplicationState& app_;
    const ResourceBundle& resources_;
    ProjectSynchronizer& synchronizer_;
    StartCommand command_;
    ProjectOpener opener_;
    std::atomic<ui::WindowHandle> handle_{ui::WindowHandle::None};

    ui::Brush staticBrush_;
    ui::FontRef font_;
    ui::FontRef listFont_;
    LauncherLabel title_;
    LauncherLabel version_;
    ProjectListView list_;
    LauncherButton sync_;
    LauncherButton open_;
    LauncherButton info_;
    LauncherButton shortcut_;
    LauncherButton exit_;
};

// Reads the screen size and the heights of the task bar and the input-panel
// bar into the state.
void ReadTaskbarMetrics(ApplicationState& app);

}  // namespace wc
