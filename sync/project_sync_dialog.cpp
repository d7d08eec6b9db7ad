// The project synchronisation dialog: its controls, the profile combo, the
// status list, the runs it starts and the runner the shell calls.
#include "sync/project_sync_dialog.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "platform/message_box.h"
#include "platform/ui/cursor.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "shell/application_state.h"
#include "sync/project_package.h"
#include "sync/received_files.h"

namespace wc {

namespace {

// The dialog and its controls, in dialog units.
constexpr ui::Rect kDialogUnits{0, 0, 125, 139};
// The list fills units 12 to 125 below the combo, and the two buttons share the bottom 14 units,
// split at unit 63 across the 124-unit width.
constexpr ui::Rect kComboUnits{0, 0, 124, 66};
constexpr ui::Rect kListUnits{0, 12, 124, 12 + 113};
constexpr ui::Rect kSyncUnits{0, 125, 63, 125 + 14};
constexpr ui::Rect kExitUnits{63, 125, 63 + 61, 125 + 14};

// Every child control is visible and a tab stop; each Create call adds only its own styles to
// this.
constexpr std::uint32_t kChildStyle = ui::WS_VISIBLE | ui::WS_TABSTOP;

// The dialog sets this font on itself and on every child, and Units maps dialog units through it,
// so the whole layout scales with this 8-point size.
ui::FontRef DialogFont() {
    ui::LogFont lf;
    lf.faceName = u"Arial";
    lf.height = ui::PixelHeightFromPoints(8);
    return ui::Font::Create(lf);
}

}  // namespace

// The window is the client size plus a border on each side and a caption, clipped to the screen
// and centred. For example, a 250×278 pixel client with a border of 1 and a caption of 26 on a
// 240×320 screen gives min(252, 240) = 240 by min(306, 320) = 306, placed at (0, 7).
ProjectSyncDialog::ProjectSyncDialog() : font_(DialogFont()) {
    SetFont(font_, false);
    ui::Rect client = Units(kDialogUnits);
    int border = ui::GetSystemMetrics(ui::SM_CXBORDER);
    ui::Size screen = ui::ScreenSize();
    int width = std::min(client.Width() + 2 * border, screen.cx);
    int height = std::min(client.Height() + 2 * border + ui::GetSystemMetrics(ui::SM_CYCAPTION), screen.cy);
    SetDialogRect(ui::Rect::FromSize((screen.cx - width) / 2, (screen.cy - height) / 2, width, height));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION);
    SetDialogTitle(u"Synchronization");
}

ProjectSyncDialog::~ProjectSyncDialog() {
    // fullScreen is set only by LayOutFullScreen, so the task bar is shown again only when that
    // method hid it.
    if (fullScreen) ui::Shell::FullScreen(Handle(), ui::SHFS_SHOWTASKBAR);
}

ui::Rect ProjectSyncDialog::Units(const ui::Rect& units) const { return ui::MapDialogRect(units, font_); }

bool ProjectSyncDialog::OnInitDialog() {
    ui::Shell::ShowDoneButton(false);
    ui::Shell::SetTitle(u"Synchronization");
    SetWindowText(u"Synchronization");
    combo_.CreateControl(this, Units(kComboUnits), kChildStyle | ui::CBS_DROPDOWNLIST | ui::WS_VSCROLL,
                         kProjectSyncProfileComboId);
    list_.CreateControl(this, Units(kListUnits),
                        kChildStyle | ui::WS_BORDER | ui::LVS_REPORT | ui::LVS_OWNERDATA | ui::LVS_SINGLESEL,
                        kProjectSyncStatusListId);
    syncButton_.CreateControl(this, Units(kSyncUnits), kChildStyle, kProjectSyncButtonId, u"Sincronizar");
    exitButton_.CreateControl(this, Units(kExitUnits), kChildStyle, kProjectSyncExitButtonId, u"Sair");
    // Fonts can be set only once the controls exist, so this has to follow the four Create calls.
    for (ui::Window* child : ChildrenInCreationOrder()) child->SetFont(font_, false);
    // One column about twice the list's width, so long lines are not cut.
    list_.InsertColumn(0, u"Action", 20 * (list_.GetClientRect().Width() / 10));
    list_.SetExtendedStyle(ui::LVS_EX_FULLROWSELECT);
    syncButton_.SetWindowText(u"Sync.");
    exitButton_.SetWindowText(u"OK");

    ui::Size screen = ui::ScreenSize();
    // This runs before the window rect is saved, so on a small screen RestoreWindow returns the
    // dialog to its maximised layout.
    if (screen.cx < 240 || screen.cy < 320) LayOutFullScreen();
    // Where a run puts the dialog back after a message box: its whole window
    // as laid out, so the buttons stay in view.
    savedRect_ = GetWindowRect();

    // The read failure has already shown its message box, so the dialog just closes.
    if (!FillProfileCombo()) {
        EndDialog(0);
        return false;
    }
    // A package update without a transfer installs only the filter project's linked packages. The
    // dialog stays open on failure so its status lines can still be read.
    if (packageMissing) {
        InstallLinkedOfFilter();
        if (!errorFlag) EndDialog(0);
        return true;
    }
    // An unattended or repair run starts at once and stays open when it set errorFlag. Otherwise
    // it closes, installing the filter's linked packages first when a project was named.
    if (unattended || repairMode > 0) {
        Synchronise();
        if (errorFlag) return true;
        if (!projectFilter.IsEmpty()) {
            InstallLinkedOfFilter();
            if (!errorFlag) EndDialog(0);
        } else {
            EndDialog(0);
        }
    }
    return true;
}

// The controls are placed in pixels: a combo 25 high, the list from 25 down to h − 20, and two
// 20-high buttons. For example, w = 240 and e = 1 give half = 120, so each button is 120 wide.
void ProjectSyncDialog::LayOutFullScreen() {
    fullScreen = true;
    ShowWindow(ui::SW_SHOWMAXIMIZED);
    ui::Rect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const int e = ui::GetSystemMetrics(ui::SM_CXBORDER);
    const int half = (w + e) / 2;
    combo_.MoveWindow(ui::Rect::FromSize(0, 0, w - e, 25), true);
    list_.MoveWindow(ui::Rect::FromSize(0, 25, w - e, h - 45), true);
    syncButton_.MoveWindow(ui::Rect::FromSize(0, h - 20, half, 20), true);
    exitButton_.MoveWindow(ui::Rect::FromSize(half, h - 20, w - half, 20), true);
    ui::Shell::FullScreen(Handle(), ui::SHFS_HIDETASKBAR);
}

bool ProjectSyncDialog::FillProfileCombo() {
    // The wait cursor covers the profile read, and the previous shape comes back whether or not
    // the read worked.
    ui::CursorShape previous = ui::SetCursorShape(ui::CursorShape::Wait);
    const bool read = ReadConnectionProfiles(app ? app->ProgramFolder : Text(), terminalDatabase, profiles);
    ui::SetCursorShape(previous);
    // An unattended start with no usable profile is recorded before any message box is shown.
    if (unattended && app && (!read || profiles.numbers.empty())) RecordStartWithoutProfile(app->ProgramFolder);
    if (!read) {
        ShowMessageBox(u"Error reading table MFSYN", u"WClient", kMbOk);
        return false;
    }
    if (profiles.numbers.empty()) return true;
    // Entry 0 is the header, so combo entry i stands for profile i (profiles.numbers[i − 1]).
    combo_.AddString(kProfileHeader);
    for (const Text& description : profiles.descriptions) combo_.AddString(description);
    combo_.SetCurSel(0);
    // With exactly one profile, the count is 2, so that profile is selected and loaded without a
    // user choice.
    if (combo_.GetCount() == 2) {
        combo_.SetCurSel(1);
        ReadConnectionSettings();
    }
    return true;
}

// The answer is −1 until the combo window exists, so callers can ask before OnInitDialog.
int ProjectSyncDialog::ProfileSelection() { return combo_.Handle() == ui::WindowHandle::None ? -1 : combo_.GetCurSel(); }

void ProjectSyncDialog::SelectProfile(int entry) {
    combo_.SetCurSel(entry);
    ReadConnectionSettings();
}

void ProjectSyncDialog::ReadConnectionSettings() {
    int selection = ProfileSelection();
    // The header (0), no selection (−1) or an entry past the profiles loads nothing, and the
    // current settings stay as they are.
    if (selection <= 0 || selection > static_cast<int>(profiles.numbers.size())) return;
    const int number = profiles.numbers[static_cast<std::size_t>(selection - 1)];
    if (!LoadConnectionProfile(app ? app->ProgramFolder : Text(), terminalDatabase, profiles.sectionBase, number,
                               settings)) {
        ShowMessageBox(u"Error reading table MFSYN", u"WClient", kMbOk);
        // After a failed load the combo goes back to the header, so no profile appears selected.
        combo_.SetCurSel(0);
    }
}

void ProjectSyncDialog::InstallLinkedOfFilter() {
    // The context reports progress into this dialog's status list and repaints it through Repaint
    // after each step.
    TransferContext context(this, [this] { Repaint(); }, ZeroPadNumber(TextToInt(app->TerminalNumber), 3));
    PackageInstallOptions options;
    options.programFolder = app->ProgramFolder;
    options.repairMode = repairMode;
    options.dataDatabase = dataDatabase;
    options.sizeLimit = app->ReceivedSizeLimit;
    ProjectPackageInstaller installer(context, options);
    // processed starts as ";" so that each project can be matched as a ";NAME;" entry. The filter
    // is passed both as the folder and as the project name.
    Text processed = u";";
    installer.InstallLinked(projectFilter, projectFilter, processed);
    // Only the installer's flag carries over; a run that installs cleanly leaves an earlier
    // failure standing.
    if (installer.errorFlag) errorFlag = true;
}

// The whole run lives in ProcessReceivedPackages, which gets the dialog itself, with its settings,
// options, status list and flags.
void ProjectSyncDialog::Synchronise() { ProcessReceivedPackages(*this); }

void ProjectSyncDialog::OnOK() { Synchronise(); }

bool ProjectSyncDialog::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    // The control id comes in the low word of wParam and the notification code in the high word.
    const int id = ui::LowWord(wParam);
    const int code = ui::HighWord(wParam);
    if (id == kProjectSyncExitButtonId && code == ui::BN_CLICKED) {
        EndDialog(0);
        return true;
    }
    if (id == kProjectSyncButtonId && code == ui::BN_CLICKED) {
        Synchronise();
        return true;
    }
    if (id == kProjectSyncProfileComboId && code == ui::CBN_SELCHANGE) {
        ReadConnectionSettings();
        return true;
    }
    return Dialog::OnCommand(wParam, lParam);
}

// The list is owner-data: it keeps no text and asks for each visible row's text here, which is
// read from lines_.
ui::LResult ProjectSyncDialog::OnNotify(ui::WParam wParam, ui::LParam lParam) {
    auto& header = *reinterpret_cast<ui::NotifyHeader*>(lParam);
    if (header.idFrom == kProjectSyncStatusListId && header.code == ui::LVN_GETDISPINFO) {
        auto& info = reinterpret_cast<ui::NmLvDispInfo&>(header);
        const int row = info.item.iItem;
        if (row >= 0 && row < ItemCount() && info.item.pszText && info.item.cchTextMax > 0) {
            const Text& text = lines_[static_cast<std::size_t>(row)];
            // The text is cut to fit the buffer with its terminator. For example, cchTextMax 260
            // and a 300-unit line copy 259 units followed by a 0.
            const int n = std::min(text.GetLength(), info.item.cchTextMax - 1);
            std::copy(text.c_str(), text.c_str() + n, info.item.pszText);
            info.item.pszText[n] = 0;
        }
        return 0;
    }
    return Dialog::OnNotify(wParam, lParam);
}

// The dialog's own face is its controls; it paints nothing itself.
void ProjectSyncDialog::OnPaint(ui::Canvas&) {}

void ProjectSyncDialog::InsertItem(int index, const Text& text) {
    // The index is clamped, so −1 inserts at the top and any index past the end appends. With 3
    // lines, 99 becomes 3.
    index = std::clamp(index, 0, ItemCount());
    lines_.insert(lines_.begin() + index, text);
    // Lines are kept even before the list window exists; only the window's row count and scrolling
    // wait for it.
    if (list_.Handle() == ui::WindowHandle::None) return;
    list_.SetItemCount(ItemCount());
    list_.EnsureVisible(index, false);
}

void ProjectSyncDialog::ClearStatus() {
    lines_.clear();
    if (list_.Handle() != ui::WindowHandle::None) list_.SetItemCount(0);
}

void ProjectSyncDialog::Repaint() {
    if (Handle() == ui::WindowHandle::None) return;
    // UpdateWindow paints at once what Invalidate marked, so new lines show while a run still
    // holds the thread.
    Invalidate(false);
    UpdateWindow();
    list_.UpdateWindow();
}

void ProjectSyncDialog::RestoreWindow() {
    if (Handle() == ui::WindowHandle::None) return;
    // The dialog moves only when it is not already at savedRect_, which avoids a needless
    // reposition.
    if (GetWindowRect() == savedRect_) return;
    SetWindowPos(ui::WindowHandle::None, savedRect_.left, savedRect_.top, savedRect_.Width(), savedRect_.Height(),
                 ui::SWP_NOZORDER);
}

bool ProjectSyncDialog::IsExitButtonPressed() {
    if (exitButton_.Handle() == ui::WindowHandle::None) return false;
    ui::Message message;
    // Each call removes one left-button down or up message aimed at the exit button, so a click
    // waiting in the queue is spent by the check.
    return ui::PeekMessage(message, exitButton_.Handle(), ui::WM_LBUTTONDOWN, ui::WM_LBUTTONUP, ui::PM_REMOVE);
}

void ConfigureProjectSyncDialog(ProjectSyncDialog& dialog, ApplicationState& app, const ProjectSyncRequest& request) {
    dialog.terminalDatabase = &app.TerminalConnection;
    dialog.app = &app;
    dialog.repairMode = request.automaticMode;
    dialog.dataDatabase = request.dataDatabase;
    dialog.importWithoutAsking = request.importWithoutAsking;
    // A package update names its project; the command line runs unattended.
    if (!request.projectName.IsEmpty()) {
        dialog.projectFilter = request.projectName;
        dialog.packageMissing = request.linkedProjectsOnly;
    } else {
        dialog.unattended = request.automatic;
    }
}

void ProjectSyncDialogRunner::Run(ApplicationState& app, const ProjectSyncRequest& request) {
    // The dialog lives on the stack for the modal run, so its destructor brings back the task bar
    // after any full-screen layout.
    ProjectSyncDialog dialog;
    ConfigureProjectSyncDialog(dialog, app, request);
    dialog.RunModal(nullptr);
}

}  // namespace wc
