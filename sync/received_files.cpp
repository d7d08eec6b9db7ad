// The run over received project packages.
#include "sync/received_files.h"

#include <filesystem>
#include <vector>

#include "data/database_connection.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/exit_status.h"
#include "platform/message_box.h"
#include "platform/ui/cursor.h"
#include "shell/application_state.h"
#include "shell/project_keys.h"
#include "sync/project_package.h"
#include "sync/project_sync_dialog.h"
#include "sync/project_tables.h"
#include "sync/project_transfer_session.h"
#include "sync/received_data_lines.h"

namespace wc {

namespace {

// Appends a backslash only to a non-empty folder that lacks one, so "C:\App" and "C:\App\" both
// give "C:\App\", and an empty folder stays empty; the callers then append "ToPDA" or a file name
// directly.
Text FolderWithSeparator(Text folder) {
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\")) folder += u'\\';
    return folder;
}

// The package files of \ToPDA in the order the file system gives them.
std::vector<Text> ReceivedPackages(const Text& toPda) {
    std::vector<Text> names;
    std::error_code error;
    // The error_code form of the iterator means a \ToPDA that cannot be opened gives an empty list
    // instead of throwing, so the run simply finds no packages.
    for (const auto& entry : std::filesystem::directory_iterator(ToHostPath(toPda), error)) {
        if (!entry.is_regular_file(error)) continue;
        Text name = TextFromHostPath(entry.path().filename());
        // The length test passes over a file named only ".WZP", and the extension is compared
        // without regard to case, so "sales.wzp" counts; Install relies on this to strip exactly
        // four characters.
        if (name.GetLength() > 4 && name.Right(4).EqualsNoCase(u".WZP")) names.push_back(name);
    }
    return names;
}

// One received package, with the state of the run it belongs to.
class PackageRun {
public:
    // Holds references to the dialog, context, installer and processed list for the whole run, so
    // all four must outlive it; the program folder is normalised once here.
    PackageRun(ProjectSyncDialog& dialog, TransferContext& context, ProjectPackageInstaller& installer,
               Text& processed)
        : dialog_(dialog), context_(context), installer_(installer), processed_(processed),
          program_(FolderWithSeparator(dialog.app->ProgramFolder)) {}

    void Install(const Text& fileName);

private:
    // Adds the failure's row and sets the dialog's error flag; the caller then returns, so the run
    // goes on with the next package and this package's files stay in \ToPDA.
    void Fail(const Text& row) {
        context_.ProgressRow(row);
        dialog_.errorFlag = true;
    }
    // Opens or creates the data database, makes its tables and applies the
    // received data file. False after a failure's row.
    bool PrepareData(const Text& name, DatabaseConnection& definition, bool replace, Text existingKey,
                     const Text& newKey, bool* keepFiles);

    ProjectSyncDialog& dialog_;
    TransferContext& context_;
    ProjectPackageInstaller& installer_;
    Text& processed_;
    Text program_;
};

void PackageRun::Install(const Text& fileName) {
    // "SALES.WZP" gives the project name "SALES", which is also the name of its folder and its
    // database files.
    const Text name = fileName.Left(fileName.GetLength() - 4);
    // A non-empty project filter limits the run to the one package of that name (any case); other
    // packages are left untouched in \ToPDA.
    if (!dialog_.projectFilter.IsEmpty() && !dialog_.projectFilter.EqualsNoCase(name)) return;
    const Text packagePath = program_ + u"ToPDA\\" + fileName;
    context_.ProgressRow(u"Processing project " + name);
    // The name becomes a folder of the program's tree: never a path.
    if (!IsPlainFileName(name) || !IsPackageWhole(packagePath)) {
        Fail(u"Error opening project file \"" + packagePath + u"\"");
        return;
    }
    bool replace = false;
    Text existingKey;
    // The installer's flag is saved before Extract and restored after a failed extraction, so only
    // the dialog's flag records this failure; no row is added here.
    const unsigned char installerErrors = installer_.errorFlag;
    if (!installer_.Extract(name, name, packagePath, &replace, &existingKey)) {
        dialog_.errorFlag = true;
        installer_.errorFlag = installerErrors;
        return;
    }
    // These two paths are what DeleteSynchronisedFiles removes at the end; emptying one of them
    // further down keeps that file.
    context_.paths.receivedDataFile = program_ + u"ToPDA\\" + name + u".WDF";
    context_.paths.secondaryReceivedFile = packagePath;

    const Text folder = program_ + name + u"\\";
    DatabaseConnection definition;
    // The definition must exist after extraction, open with the package key and have a readable
    // schema before any data database is touched.
    if (!std::filesystem::exists(ToHostPath(folder + name + u".WPR")) ||
        !definition.Open(folder + name + u".WPR", ProjectPackageKey(), 1000, false) ||
        !definition.IsSchemaReadable()) {
        Fail(u"Error creating project " + name);
        return;
    }
    // Key choice: a replaced project takes the definition's key directly; with no existing key and
    // no .WDB yet, the data database is created under the placeholder key, and PrepareData rekeys
    // it to newKey whenever the two differ.
    const Text newKey = ProjectDataKey(&definition);
    if (replace) existingKey = newKey;
    if (existingKey.IsEmpty() && !std::filesystem::exists(ToHostPath(folder + name + u".WDB"))) {
        existingKey = DataPlaceholderKey();
    }
    context_.ProgressRow(u"Project " + name + u" created!");

    bool keepFiles = false;
    // A failure in PrepareData has already added its row, so the package returns with nothing
    // deleted.
    if (dialog_.dataDatabase && !PrepareData(name, definition, replace, existingKey, newKey, &keepFiles)) return;

    std::vector<LinkedProject> linked;
    if (!ReadLinkedProjects(&definition, &linked)) {
        Fail(u"Error reading project " + name + u" parameters!");
        return;
    }
    definition.Close();
    // The processed list starts as ";" in ProcessReceivedPackages, so after SALES it reads
    // ";SALES;"; it is handed to every linked installation of this run.
    processed_ += name.Upper() + u";";
    // Cleared so that linkedFailed reflects only this package's linked projects.
    installer_.errorFlag = 0;
    for (const LinkedProject& item : linked) installer_.Install(name, item.name, processed_, item.flag != 0);
    const bool linkedFailed = installer_.errorFlag != 0;
    if (linkedFailed) dialog_.errorFlag = true;
    // The package goes only when it and its linked projects are in place;
    // an applied data file goes in any case.
    if (keepFiles) {
        context_.paths.receivedDataFile.Empty();
        context_.paths.secondaryReceivedFile.Empty();
    } else if (linkedFailed) {
        context_.paths.secondaryReceivedFile.Empty();
    }
    context_.DeleteSynchronisedFiles();
}

bool PackageRun::PrepareData(const Text& name, DatabaseConnection& definition, bool replace, Text existingKey,
                             const Text& newKey, bool* keepFiles) {
    const Text dataPath = program_ + name + u"\\" + name + u".WDB";
    // Outside a replacement, repair mode 2 deletes the data database and its journal, so Open
    // below starts a new file; a missing file is not an error.
    if (!replace && dialog_.repairMode == 2) {
        std::error_code ignored;
        std::filesystem::remove(ToHostPath(dataPath), ignored);
        std::filesystem::remove(ToHostPath(dataPath + u"-journal"), ignored);
    }
    DatabaseConnection data;
    if (!data.Open(dataPath, existingKey, 1000, false)) {
        Fail(u"Error creating project " + name);
        return false;
    }
    if (!CreateProjectTables(&definition, &data)) {
        Fail(u"Error creating tables for project " + name);
        // The key is changed even after a table failure, so the file ends under the definition's
        // key either way.
        if (existingKey != newKey) data.ChangeKey(newKey);
        return false;
    }
    if (existingKey != newKey) data.ChangeKey(newKey);
    // Without a received data file the database is only prepared, and nothing is asked.
    if (std::filesystem::is_regular_file(ToHostPath(context_.paths.receivedDataFile))) {
        const bool apply =
            dialog_.importWithoutAsking ||
            ShowMessageBox(u"Do you wish to import data to this project?", u"WClient", kMbYesNo | kMbIconQuestion) ==
                kIdYes;
        // Brings the dialog back after the message box that may have covered it.
        dialog_.RestoreWindow();
        if (apply) {
            // The callback lets the line application poll the dialog's exit button.
            if (!ApplySyncFileLines(context_, &definition, &data, [this] { return dialog_.IsExitButtonPressed(); })) {
                Fail(u"Error adding data to project " + name);
                return false;
            }
            context_.ProgressRow(u"Data added to project " + name);
        } else {
            *keepFiles = true;
        }
    }
    data.Close();
    return true;
}

}  // namespace

void RecordStartWithoutProfile(const Text& programFolder) {
    // Any waiting package means the start has work to do, and no failure is recorded.
    if (!ReceivedPackages(FolderWithSeparator(programFolder) + u"ToPDA").empty()) return;
    RecordExitFailure(kExitStartIncomplete,
                      ToHostPath(FolderWithSeparator(programFolder) + u"WClient.ini").string() +
                          ": no synchronisation profile: add a section [Sinc1] with Description, Type, "
                          "Server and Port (or a row to the table MFSYN)");
}

void ProcessReceivedPackages(ProjectSyncDialog& dialog) {
    dialog.errorFlag = false;
    // An interactive run needs a positive profile selection; an unattended one skips the choice.
    if (!dialog.unattended && dialog.ProfileSelection() <= 0) return;
    dialog.ClearStatus();
    // The previous cursor is put back near the end of the run, after the last package.
    ui::CursorShape previousCursor = ui::SetCursorShape(ui::CursorShape::Wait);
    ApplicationState& app = *dialog.app;
    // The terminal number is padded to three digits, e.g. "7" gives "007".
    TransferContext context(&dialog, [&dialog] { dialog.Repaint(); },
                            ZeroPadNumber(TextToInt(app.TerminalNumber), 3));
    context.paths.syncLog = app.SyncFilePaths.log;
    context.paths.unicode = app.UnicodeFlag;
    context.ProgressRow(u"Initializing Synchronization...");
    // Only a run that is not repairing fetches from the server; a repair works on what already
    // waits in \ToPDA.
    if (dialog.repairMode <= 0) RunProjectTransfer(context, dialog.settings, app, Text());

    PackageInstallOptions options;
    options.programFolder = app.ProgramFolder;
    options.repairMode = dialog.repairMode;
    options.dataDatabase = dialog.dataDatabase;
    options.sizeLimit = app.ReceivedSizeLimit;
    ProjectPackageInstaller installer(context, options);
    Text processed = u";";
    PackageRun run(dialog, context, installer, processed);
    // The listing is taken once, after the transfer, so it includes what the transfer just
    // received.
    for (const Text& fileName : ReceivedPackages(FolderWithSeparator(app.ProgramFolder) + u"ToPDA")) {
        run.Install(fileName);
    }
    dialog.RestoreWindow();
    ui::SetCursorShape(previousCursor);
    context.ProgressRow(u"Synchronization finished!");
    // The context's own error flag is folded into the dialog's, next to the per-package failures.
    if (context.errorFlag) dialog.errorFlag = true;
}

}  // namespace wc
