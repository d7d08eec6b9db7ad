// The project synchronisation dialog: projects synchronised with the
// communication server outside any running project. It offers the
// connection profiles in a combo box, runs the processing of received files
// (the project transfer, then the installation of every package in \ToPDA)
// and shows each step as a line of a one-column status list. The launcher
// opens it from its Sync. button, project opening for a package update, and
// the start for a command-line synchronisation; opened unattended or for an
// update it runs at once and closes itself when nothing failed.
//
// Screens narrower than 240 or lower than 320 pixels get the whole screen,
// with the task bar hidden until the dialog is destroyed.
#pragma once

#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/list_view.h"
#include "shell/project_sync.h"
#include "sync/connection_settings.h"
#include "sync/transfer_context.h"

namespace wc {

class ApplicationState;
class DatabaseConnection;

// Ids of the dialog's controls.
constexpr int kProjectSyncProfileComboId = 1674;
constexpr int kProjectSyncStatusListId = 1360;
constexpr int kProjectSyncButtonId = 1171;
constexpr int kProjectSyncExitButtonId = 1104;

class ProjectSyncDialog : public ui::Dialog, public ProgressList {
public:
    ProjectSyncDialog();
    ~ProjectSyncDialog() override;

    // --- What the opener sets before RunModal.
    DatabaseConnection* terminalDatabase = nullptr;
    ApplicationState* app = nullptr;
    bool unattended = false;
    // 0 transfer first and ask before a data database is replaced; 1 keep,
    // 2 replace existing data databases, without a transfer.
    int repairMode = 0;
    bool dataDatabase = true;
    bool importWithoutAsking = false;
    bool packageMissing = false;
    Text projectFilter;

    // --- What a run reads and sets.
    ConnectionSettings settings;
    ConnectionProfiles profiles;
    bool errorFlag = false;
    bool fullScreen = false;

    // The combo's selection: 0 the header, i the profile i; -1 none.
    int ProfileSelection();
    // Selects a combo entry as the user would (loading its profile).
    void SelectProfile(int entry);
    // True once for a tap on the exit button waiting in the queue, which it
    // takes out of the queue.
    bool IsExitButtonPressed();
    // Puts the dialog back at its saved place after a message box.
    void RestoreWindow();
    // Empties the status list.
    void ClearStatus();
    void Repaint();
    const std::vector<Text>& StatusLines() const { return lines_; }

    // ProgressList: the status lines.
    int ItemCount() const override { return static_cast<int>(lines_.size()); }
    void InsertItem(int index, const Text& text) override;

    // The run behind the Sync. button.
    void Synchronise();

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    ui::LResult OnNotify(ui::WParam wParam, ui::LParam lParam) override;
    void OnPaint(ui::Canvas& canvas) override;
    // Enter runs the synchronisation and the dialog stays open.
    void OnOK() override;
    void OnCancel() override { EndDialog(0); }

private:
    bool FillProfileCombo();
    void ReadConnectionSettings();
    void LayOutFullScreen();
    void InstallLinkedOfFilter();
    ui::Rect Units(const ui::Rect& units) const;

    ui::FontRef font_;
    ui::ComboBox combo_;
    ui::ListView list_;
    ui::Button syncButton_;
    ui::Button exitButton_;
    std::vector<Text> lines_;
    ui::Rect savedRect_;
};

// Sets the dialog's options as the shell's request asks: the launcher's
// button, a package update for a page's result, or the command line.
void ConfigureProjectSyncDialog(ProjectSyncDialog& dialog, ApplicationState& app, const ProjectSyncRequest& request);

// The synchroniser the shell calls: the dialog with the opener's options,
// run modally on the terminal database of the state.
class ProjectSyncDialogRunner final : public ProjectSynchronizer {
public:
    void Run(ApplicationState& app, const ProjectSyncRequest& request) override;
};

}  // namespace wc
