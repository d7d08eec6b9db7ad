// The launcher dialog: start-up, the project list and its commands.
#include "shell/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/terminal_startup.h"
#include "foundation/files.h"
#include "foundation/ini_file.h"
#include "foundation/system_services.h"
#include "platform/device_fs.h"
#include "platform/image/resource_module.h"
#include "platform/ui/desktop.h"
#include "platform/ui/image_bitmap.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"
#include "shell/first_page.h"
#include "shell/first_start_install.h"
#include "shell/info_dialog.h"
#include "shell/project_sync.h"
#include "shell/resource_bundle.h"
#include "shell/shell_messages.h"
#include "shell/start_decision.h"

namespace wc {

namespace fs = std::filesystem;

namespace {

// Silver fills the header band in OnPaint and backs every static control through staticBrush_.
constexpr ui::ColorRef kSilver = ui::Rgb(192, 192, 192);
constexpr std::uint16_t kProjectIconGroup = 1000;
constexpr std::uint16_t kProjectBitmap = 1002;

// The program folder: the program's path cut before its last backslash.
Text FolderOfProgram() {
    // No backslash gives the empty text, the root folder. \Programs\WC\WClient.exe gives
    // \Programs\WC.
    Text module = ModuleFileName();
    int slash = module.ReverseFind(u'\\');
    return slash < 0 ? Text() : module.Left(slash);
}

// The default project image: a 32 x 32 tile with a folded corner.
ui::Bitmap DefaultProjectImage() {
    // This tile is always image 0 in FillProjectList, used by every project without an image of
    // its own.
    ui::Bitmap image(ProjectListView::kImageSize, ProjectListView::kImageSize);
    image.Fill(ui::Rgb(255, 255, 255));
    ui::Canvas canvas(image);
    canvas.FillSolidRect({4, 2, 24, 30}, ui::Rgb(40, 90, 170));
    canvas.FillSolidRect({24, 8, 28, 30}, ui::Rgb(40, 90, 170));
    canvas.FillSolidRect({8, 10, 22, 12}, ui::Rgb(255, 255, 255));
    canvas.FillSolidRect({8, 16, 22, 18}, ui::Rgb(255, 255, 255));
    canvas.FillSolidRect({8, 22, 18, 24}, ui::Rgb(255, 255, 255));
    return image;
}

// The image of a project from its image library: icon group 1000, else
// bitmap 1002; an invalid bitmap when it has neither.
ui::Bitmap ProjectImage(const Text& libraryPath) {
    std::string error;
    auto library = ResourceModule::Load(ToHostPath(libraryPath), error);
    if (!library) return ui::Bitmap();
    Image image;
    // A library that holds icon group 1000 but fails to load it gives an invalid bitmap, and
    // bitmap 1002 is then not tried.
    if (library->Has(kResourceGroupIcon, kProjectIconGroup)) {
        if (library->LoadIcon(kProjectIconGroup, ProjectListView::kImageSize, image, error)) {
            return ui::BitmapFromImage(image);
        }
        return ui::Bitmap();
    }
    if (library->LoadBitmap(kProjectBitmap, image, error)) return ui::BitmapFromImage(image);
    return ui::Bitmap();
}

// Returns false when the file cannot be opened, the write is short or closing fails. A failed
// write can leave a partial file behind.
bool WriteTextFile(const Text& devicePath, const std::string& bytes) {
    std::FILE* file = std::fopen(ToHostPath(devicePath).c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

Text ProgramsFolder() {
    // The environment variable, when set and not empty, replaces the default folder. Either way
    // the result ends with a backslash.
    const char* configured = std::getenv("WCLIENT_PROGRAMS_FOLDER");
    Text folder = configured && *configured ? Text::FromUtf8(configured) : Text(u"\\Windows\\Start Menu\\");
    if (!folder.EndsWith(u"\\")) folder += u'\\';
    return folder;
}

Text ShortcutText(const Text& programFolder, const Text& project) {
    // The text is the body's length, then '#', then the body. Folder \W and project P give
    // 35#"\W\WClient.exe" P?\W\P\P.WIM,-1000.
    Text body = u"\"" + programFolder + u"\\WClient.exe\" " + project + u"?" + programFolder + u"\\" + project +
                u"\\" + project + u".WIM,-1000";
    return IntText(body.GetLength()) + u"#" + body;
}

// Read at start and after each setting change. LayoutControls sizes the dialog from ScreenHeight,
// TaskBarHeight and InputPanelHeight. FillFirstPage and ComputeScaleFactors compare ScreenWidth
// and ScreenHeight with the design size.
void ReadTaskbarMetrics(ApplicationState& app) {
    ui::Size screen = ui::ScreenSize();
    app.ScreenWidth = screen.cx;
    app.ScreenHeight = screen.cy;
    app.TaskBarHeight = ui::Shell::TaskBarHeight();
    app.InputPanelHeight = ui::Shell::MenuBarHeight();
    app.WindowBorderWidth = ui::GetSystemMetrics(ui::SM_CXBORDER);
    app.WindowBorderHeight = ui::GetSystemMetrics(ui::SM_CYBORDER);
    app.ScreenDpi = ui::ScreenDpi();
}

// staticBrush_ lives as long as the dialog because OnCtlColor hands out its address.
LauncherDialog::LauncherDialog(ApplicationState& app, const ResourceBundle& resources, PageRunner& pages,
                               ProjectSynchronizer& synchronizer, StartCommand command)
    : app_(app), resources_(resources), synchronizer_(synchronizer), command_(std::move(command)),
      opener_(app, *this, pages, synchronizer, command_.line), staticBrush_(ui::Brush::Solid(kSilver)) {
    SetDialogTitle(u"Wendrel");
}

bool LauncherDialog::OnInitDialog() {
    handle_.store(Handle());
    ReadTaskbarMetrics(app_);
    app_.CommandLine = command_.line;
    app_.ProgramFolder = FolderOfProgram();

    // The program folder must be known before the install writes into it. The install runs before
    // the terminal database is connected, and the controls exist before LayoutControls moves them.
    InstallResult install = RunFirstStartInstall(resources_, app_.ProgramFolder, app_);
    if (!install.proceed) {
        // A failed install has already shown its message, so the launcher ends at once.
        EndDialog(0);
        return false;
    }
    ui::Shell::ShowDoneButton(false);
    SetNavigationText(LauncherTitle(command_));
    CreateControls();

    // Both connections are dropped before the terminal database is connected.
    app_.DataConnection.reset();
    app_.ProjectConnection.reset();
    if (!ConnectTerminalDatabase(app_)) {
        EndDialog(0);
        return false;
    }
    LayoutControls();
    StartWhatWasDecided(install.applicationName, install.startMode);
    return true;
}

void LauncherDialog::StartWhatWasDecided(const Text& applicationName, const Text& startMode) {
    IniFile ini;
    ini.SetFileName(app_.ProgramFolder + u"\\WClient.ini");
    // A missing StartProject key gives the empty text.
    Text startProject = ini.ReadValue(u"WConfig", u"StartProject", Text());
    StartDecision decision = DecideStart(applicationName, startMode, command_, startProject);
    app_.MainProjectName = decision.namedProject;
    // Set from the named project even when the list is shown.
    app_.ProjectFolder = app_.ProgramFolder + u"\\" + decision.namedProject;
    switch (decision.kind) {
        case StartDecision::Kind::SyncThenOpen: {
            ProjectSyncRequest request;
            request.automatic = true;
            // The automatic sync covers the data database and imports without asking. The project
            // loop follows whatever the sync did, and the launcher closes after the loop.
            request.automaticMode = decision.syncMode;
            request.dataDatabase = true;
            request.importWithoutAsking = true;
            synchronizer_.Run(app_, request);
            opener_.RunProjectLoop(decision.project);
            EndDialog(0);
            break;
        }
        case StartDecision::Kind::OpenProject:
            opener_.RunProjectLoop(decision.project);
            EndDialog(0);
            break;
        case StartDecision::Kind::ShowList:
            // Only this case keeps the launcher open and visible.
            FillProjectList();
            ShowWindow(ui::SW_SHOW);
            BringLauncherToFront();
            break;
    }
}

void LauncherDialog::CreateControls() {
    font_ = ui::Font::Create({u"Arial", -ui::ScaleToDpi(11)});
    listFont_ = ui::Font::Create({u"Arial", -ui::ScaleToDpi(11), ui::FW_BOLD});
    struct Child {
        ui::Window* window;
        int id;
        const char16_t* caption;
        std::uint32_t style;
    };
    const Child children[] = {
        {&title_, kLauncherTitle, u"Wendrel Client", 0},
        {&version_, kLauncherVersion, u"v4.0.0", 0},
        {&list_, kLauncherList, u"", ui::WS_VSCROLL | ui::WS_TABSTOP},
        {&sync_, kLauncherSync, u"Sync.", ui::WS_TABSTOP},
        {&open_, kLauncherOpen, u"Open", ui::WS_TABSTOP},
        {&info_, kLauncherInfo, u"Info", ui::WS_TABSTOP},
        {&shortcut_, kLauncherShortcut, u"Shortcut", ui::WS_TABSTOP},
        {&exit_, kLauncherExit, u"Exit", ui::WS_TABSTOP},
    };
    // Controls start at 1 x 1, and LayoutControls places them once the terminal database is
    // connected. The list alone gets the bold font.
    for (const Child& child : children) {
        child.window->Create(this, {0, 0, 1, 1}, ui::WS_CHILD | ui::WS_VISIBLE | child.style, child.id, child.caption);
        child.window->SetFont(child.window == &list_ ? listFont_ : font_);
    }
    version_.SetAlignment(ui::DT_RIGHT);
}

void LauncherDialog::LayoutControls() {
    int width = ui::ScreenSize().cx;
    int quarter = width / 4;
    int threeQuarters = 3 * quarter;
    // The usable height excludes both bars. Take a 240 x 320 screen, task bar 26, input panel 0
    // and row 20: bottom is 294. The list runs from 20 to 254, Sync from 254 to 274, and the four
    // buttons from 274 to 294, each 60 wide.
    int bottom = app_.ScreenHeight - app_.TaskBarHeight - app_.InputPanelHeight;
    // Rows grow with the font (which follows the screen's dpi), so labels fit.
    int row = ui::ScaleToDpi(20);
    MoveWindow({0, 0, width, bottom});
    title_.MoveWindow({0, 0, threeQuarters, row});
    version_.MoveWindow({threeQuarters, 0, width, row});
    list_.MoveWindow({0, row, width, row + bottom - 3 * row});
    sync_.MoveWindow({0, bottom - 2 * row, width, bottom - row});
    open_.MoveWindow({0, bottom - row, quarter, bottom});
    info_.MoveWindow({quarter, bottom - row, 2 * quarter, bottom});
    shortcut_.MoveWindow({2 * quarter, bottom - row, threeQuarters, bottom});
    exit_.MoveWindow({threeQuarters, bottom - row, width, bottom});
}

void LauncherDialog::FillProjectList() {
    std::vector<ui::Bitmap> images;
    images.push_back(DefaultProjectImage());
    list_.DeleteAllItems();
    std::error_code ec;
    // A project is a folder holding a .WPR file of its own name. When the program folder cannot be
    // read, the error code ends the loop at once and the list stays empty.
    for (const fs::directory_entry& entry : fs::directory_iterator(ToHostPath(app_.ProgramFolder), ec)) {
        if (!entry.is_directory(ec)) continue;
        Text name = TextFromHostPath(entry.path().filename());
        if (name == u"." || name == u"..") continue;
        Text folder = app_.ProgramFolder + u"\\" + name + u"\\";
        if (!FileExists(folder + name + u".WPR")) continue;
        int image = 0;
        // An image of the project's own is appended and its index stored; projects without one
        // point at image 0.
        ui::Bitmap own = ProjectImage(folder + name + u".WIM");
        if (own.IsValid()) {
            image = static_cast<int>(images.size());
            images.push_back(std::move(own));
        }
        list_.InsertItem(name, image);
    }
    list_.SetImages(std::move(images));
}

bool LauncherDialog::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    int id = ui::LowWord(wParam);
    int code = ui::HighWord(wParam);
    // Enter opens the selected project and never closes the launcher.
    if (id == ui::IDOK) {
        // Other notification codes arriving with IDOK are consumed without action.
        if (code == 0) OnOpen();
        return true;
    }
    switch (id) {
        case kLauncherExit: OnExit(); return true;
        case kLauncherSync: OnSynchronize(); return true;
        case kLauncherOpen: OnOpen(); return true;
        case kLauncherInfo: OnInfo(); return true;
        case kLauncherShortcut: OnCreateShortcut(); return true;
        case kLauncherList:
            // Only a double click acts; other list notifications are consumed.
            if (code == ui::LBN_DBLCLK) OnListDoubleClick();
            return true;
        default:
            return ui::Dialog::OnCommand(wParam, lParam);
    }
}

void LauncherDialog::OnPaint(ui::Canvas& canvas) {
    // A 20-pixel silver band across the top, behind the title row.
    canvas.FillSolidRect({0, 0, GetClientRect().Width(), 20}, kSilver);
}

const ui::Brush* LauncherDialog::OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) {
    // Static controls get black text with a transparent text background over the silver brush.
    if (kind == ui::CTLCOLOR_STATIC) {
        canvas.SetBkMode(ui::TRANSPARENT);
        canvas.SetTextColor(ui::Rgb(0, 0, 0));
        return &staticBrush_;
    }
    return ui::Dialog::OnCtlColor(canvas, child, kind);
}

ui::LResult LauncherDialog::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    // The active window, when there is one, is raised; otherwise the launcher is.
    if (message == kBringToFrontMessage) {
        ui::Window* top = ui::GetActiveWindow();
        ui::SetForegroundWindow(top ? top : this);
        return 0;
    }
    // The base handler runs first. Then the scroll bar is hidden, the metrics are reread and the
    // controls are laid out again for the new screen or bars.
    if (message == ui::WM_SETTINGCHANGE) {
        ui::LResult result = ui::Dialog::WindowProc(message, wParam, lParam);
        ShowScrollBar(ui::SB_VERT, false);
        ReadTaskbarMetrics(app_);
        LayoutControls();
        return result;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
}

// Undoes the store made in OnInitDialog once the window is gone.
void LauncherDialog::OnDestroy() { handle_.store(ui::WindowHandle::None); }

void LauncherDialog::OnOpen() {
    int selected = list_.GetSelectionMark();
    // Without a selection nothing happens. After RunProjectLoop returns, the launcher is shown
    // again.
    if (selected < 0) return;
    opener_.RunProjectLoop(list_.GetItem(selected).text);
    ShowLauncher(true);
}

void LauncherDialog::OnListDoubleClick() {
    int selected = list_.GetSelectionMark();
    // The last double tap must fall inside the selected item's rectangle. A tap on empty space
    // below the items therefore does not open the item still selected.
    if (selected < 0 || !list_.GetItemRect(selected).Contains(list_.LastDoubleTap())) return;
    opener_.RunProjectLoop(list_.GetItem(selected).text);
    ShowLauncher(true);
}

void LauncherDialog::OnCreateShortcut() {
    int selected = list_.GetSelectionMark();
    if (selected < 0) return;
    const Text& project = list_.GetItem(selected).text;
    // Nothing is written unless the user answers yes, and a failed write shows no message.
    if (ShowShellMessage(u"Do you want to create a shortcut for this project?\r\n" + project,
                         kMbYesNo | kMbIconQuestion) != kIdYes) {
        return;
    }
    Text folder = ProgramsFolder();
    std::error_code ec;
    fs::create_directories(ToHostPath(folder), ec);
    // Names and text keep every character: a project name in any script works.
    if (WriteTextFile(folder + project + u".lnk", ShortcutText(app_.ProgramFolder, project).ToUtf8())) {
        ShowShellMessage(u"Shortcut created.");
    }
}

void LauncherDialog::OnSynchronize() {
    // The default connection texts are loaded before a manual sync, which asks before importing.
    // The list is refilled afterwards because the sync can change the project folders.
    app_.LoadDefaultConnectionTexts();
    ProjectSyncRequest request;
    request.automatic = false;
    request.automaticMode = 0;
    request.dataDatabase = true;
    request.importWithoutAsking = false;
    synchronizer_.Run(app_, request);
    SetNavigationText(u"Wendrel");
    FillProjectList();
}

void LauncherDialog::OnInfo() {
    InfoDialog info(app_);
    info.RunModal(this);
    // The title is reset because the Info dialog set its own.
    SetNavigationText(u"Wendrel");
}

void LauncherDialog::OnExit() {
    if (ShowShellMessage(u"Do you wish to exit the application?", kMbYesNo | kMbIconQuestion) == kIdYes) {
        EndDialog(0);
    }
}

void LauncherDialog::ShowLauncher(bool visible) { ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE); }

void LauncherDialog::BringLauncherToFront() { ui::SetForegroundWindow(this); }

// The shell title and the window's own text are always set together.
void LauncherDialog::SetNavigationText(const Text& text) {
    ui::Shell::SetTitle(text);
    SetWindowText(text);
}

void LauncherDialog::DispatchPendingMessages() {
    // Pumps the launcher's messages first, then those with no window handle.
    PumpMessages(Handle());
    PumpMessages(ui::WindowHandle::None);
}

void LauncherDialog::EndLauncher(int result) { EndDialog(result); }

}  // namespace wc
