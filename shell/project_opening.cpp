// Opening a project up to its first page, closing it again, and acting on
// the first page's result code.
#include "shell/project_opening.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/terminal_parameters.h"
#include "foundation/files.h"
#include "foundation/tokenizers.h"
#include "interpreter/services.h"
#include "platform/device_fs.h"
#include "platform/exit_status.h"
#include "platform/helper_program.h"
#include "platform/log.h"
#include "shell/application_state.h"
#include "shell/first_page.h"
#include "shell/launcher_window.h"
#include "shell/linked_projects.h"
#include "shell/project_images.h"
#include "shell/project_keys.h"
#include "shell/project_settings.h"
#include "shell/project_stack.h"
#include "shell/project_sync.h"
#include "shell/shell_messages.h"

namespace wc {

namespace {

// Why a project file cannot be opened as one, "" when it can be tried: a
// missing or empty file is never opened, since SQLite would make it a new,
// empty database.
std::string FileProblem(const std::filesystem::path& host) {
    std::error_code ec;
    // The error_code overload is used, so a path that cannot be examined is reported as missing
    // instead of throwing.
    auto status = std::filesystem::status(host, ec);
    if (ec || !std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "it is a folder";
    std::ifstream in(host, std::ios::binary);
    // Opening the file for reading separates files that exist but are unreadable; the cause comes
    // from errno.
    if (!in) return std::strerror(errno);
    // The size is checked last, after the file is known to exist and open.
    if (std::filesystem::file_size(host, ec) == 0 && !ec) return "the file is empty";
    return std::string();
}

// The failure with the file and its cause, for the exit code and the last
// line the program writes.
void RecordProjectFailure(int code, const std::filesystem::path& host, const std::string& cause) {
    RecordExitFailure(code, host.string() + ": " + cause);
}

// Both the definition and the data connection are opened with this busy timeout.
constexpr int kBusyTimeoutMs = 1000;

SettingReader ReaderOn(Query& query) {
    // The reader holds the query by reference, so it must not outlive it. Both mainQuery and
    // settingsQuery live until Open returns.
    return [&query](std::u16string_view key) { return ReadTerminalParameter(query, Text(key)); };
}

// Detaches what the attach actions attached to the data database.
void DetachAttachedDatabases(ApplicationState& app) {
    if (app.DataConnection && !app.AttachedDatabaseList.IsEmpty()) {
        Query detach(app.DataConnection.get());
        // Entries are separated by U+0003 and may carry leading U+0002 marks, which are trimmed
        // before each name is used.
        StringTokenizer names(app.AttachedDatabaseList, u'\u0003');
        while (names.HasMoreTokens()) {
            Text name = names.NextToken();
            name.TrimLeft(u'\u0002');
            // Only names that pass IsSafeIdentifier go into the Detach statement, because the name
            // is joined straight into the SQL text.
            if (name.IsEmpty() || !IsSafeIdentifier(name)) continue;
            if (!detach.Execute(u"Detach " + name)) {
                ShowShellMessage(u"Error detaching database " + name + u"!\r\n" + detach.lastError);
            }
        }
    }
    // The list is emptied even when there is no data connection, so nothing from this project
    // carries into the next.
    app.AttachedDatabaseList.Empty();
}

}  // namespace

struct ProjectOpener::OpenedProject {
    Text name;
    std::unique_ptr<DatabaseConnection> definition;
    std::unique_ptr<DatabaseConnection> data;
    // Set just before AttachLinkedProjects, so that Fail detaches whatever was attached from that
    // point on.
    bool attached = false;
    PageRow firstPage;
    std::optional<SplashSettings> splash;
};

ProjectOpener::ProjectOpener(ApplicationState& app, LauncherWindow& launcher, PageRunner& pages,
                             ProjectSynchronizer& synchronizer, Text commandLine)
    : app_(app), launcher_(launcher), pages_(pages), synchronizer_(synchronizer),
      commandLine_(std::move(commandLine)) {}

void ProjectOpener::RunProjectLoop(const Text& project) {
    // While projects run, the interpreter reads the project tables through
    // this state's project connection.
    InstallProjectConnectionReader(&app_);
    PushProject(app_, project);
    app_.ProjectVariables.Clear();
    app_.KeepVariables = false;
    // OpenProject returns 1 until the stack is empty. Results that push a project (a switch, or a
    // package repair or replacement) keep the loop going.
    while (OpenProject() != 0) {
    }
    InstallProjectConnectionReader(nullptr);
}

int ProjectOpener::OpenProject() {
    OpenedProject project;
    if (!PopProject(app_, project.name)) return 0;
    app_.MainProjectName = project.name;
    app_.ProjectFolder = app_.ProgramFolder + u"\\" + project.name;
    ActionError::Clear(&app_.SharedActionError);
    app_.ConnectionProfileText.Empty();

    // A failure still returns 1, so the loop goes on with whatever is left on the stack.
    if (!Open(project)) return 1;

    PageLayout page = FillFirstPage(app_, project.firstPage);
    launcher_.ShowLauncher(false);
    int result = pages_.RunFirstPage(app_, page, project.splash);
    // The page has ended, so no form pointer may outlive it into the closing steps or the next
    // project.
    app_.CurrentForm = nullptr;
    app_.TimerForm = nullptr;

    Close();
    // Variables survive a result of 0, a project switch, or the keep flag. For example, ending
    // with 5 while KeepVariables is false clears them.
    if (result != 0 && result != kResultSwitchProject && !app_.KeepVariables) app_.ProjectVariables.Clear();
    ActOnResult(result);
    return 1;
}

bool ProjectOpener::Open(OpenedProject& project) {
    const Text& name = project.name;
    Text definitionPath = app_.ProjectFolder + u"\\" + name + u".WPR";
    const std::filesystem::path definitionHost = ToHostPath(definitionPath);
    // Checking existence first gives a missing project its own exit code, kExitProjectNotFound,
    // before FileProblem's general unreadable code.
    if (!FileExists(definitionPath)) {
        RecordProjectFailure(kExitProjectNotFound, definitionHost, "project not found");
        Fail(project, u"The specified project was not found!\r\nProject: " + name, false);
        return false;
    }
    if (std::string problem = FileProblem(definitionHost); !problem.empty()) {
        RecordProjectFailure(kExitProjectUnreadable, definitionHost, problem);
        Fail(project, u"Error connecting to the project database!", false);
        return false;
    }
    project.definition = std::make_unique<DatabaseConnection>();
    // A connection that opens but cannot read its schema is treated the same as a failed open and
    // reported as a key mismatch.
    if (!project.definition->Open(definitionPath, ProjectPackageKey(), kBusyTimeoutMs, true) ||
        !project.definition->IsSchemaReadable()) {
        RecordProjectFailure(kExitProjectUnreadable, definitionHost,
                             "not a project keyed with this client's package key (" +
                                 project.definition->LastOpenError() + ")");
        Fail(project, u"Error connecting to the project database!", false);
        return false;
    }

    Query mainQuery(project.definition.get());
    SettingReader readMain = ReaderOn(mainQuery);
    // The data database's key is stored in the definition database, so the definition must be open
    // before the data database can be opened.
    Text dataKey = DataDatabaseKey(readMain(u"DB_ENCRYPT_KEY"));
    // The comparison uses the first four characters only: "4.1.7" turns EXIF orientation on, while
    // "4.10" gives "4.10" and leaves it off.
    app_.OrientImagesByExif = readMain(u"WVERSION").Left(4) == u"4.1.";

    const Text dataPath = app_.ProjectFolder + u"\\" + name + u".WDB";
    const std::filesystem::path dataHost = ToHostPath(dataPath);
    if (std::string problem = FileProblem(dataHost); !problem.empty()) {
        RecordProjectFailure(kExitProjectUnreadable, dataHost, problem);
        Fail(project, u"Error connecting to the project data database!", true);
        return false;
    }
    project.data = std::make_unique<DatabaseConnection>();
    if (!project.data->Open(dataPath, dataKey, kBusyTimeoutMs, false) || !project.data->IsSchemaReadable()) {
        RecordProjectFailure(kExitProjectUnreadable, dataHost,
                             "not a data database keyed with the project's key (" + project.data->LastOpenError() + ")");
        Fail(project, u"Error connecting to the project data database!", true);
        return false;
    }

    // The main project's name in upper case between semicolons; for example, "Shop" gives
    // ";SHOP;".
    Text guardList = u";" + name.Upper() + u";";
    app_.LinkedProjectCount = 0;
    app_.SubProjectAliases.Empty();
    app_.LinkedProjectVariables.clear();
    project.attached = true;
    if (!AttachLinkedProjects(app_, *project.definition, *project.data, Text(), guardList,
                              LinkedProjectKeys{ProjectPackageKey(), dataKey})) {
        // No message is shown here; the launcher is shown again and stays visible.
        Fail(project, Text(), false);
        return false;
    }

    LoadSpeechAndLanguageSettings(app_, readMain);

    // The PRJIDF value is not used; the project only needs an MFPRJ row to exist.
    if (!mainQuery.Execute(u"Select PRJIDF From MFPRJ") || !mainQuery.MoveFirst()) {
        Fail(project, u"Error reading project identifier!", true);
        return false;
    }
    if (!mainQuery.Execute(kFirstPageStatement)) {
        RecordProjectFailure(kExitStartIncomplete, definitionHost,
                             "cannot read the first page from the table MFPAG (" + mainQuery.lastError.ToUtf8() + ")");
        Fail(project, u"Error reading the first page from the Data Base!", true);
        return false;
    }
    if (!mainQuery.MoveFirst()) {
        RecordProjectFailure(kExitStartIncomplete, definitionHost,
                             "no first page: the table MFPAG needs a row with PAGFPG = 1");
        Fail(project, u"There is no first page in the project!", true);
        return false;
    }
    // All kPageRowColumns columns of the first-page row are copied as text for FillFirstPage.
    for (int column = 0; column < kPageRowColumns; ++column) project.firstPage[column] = mainQuery.GetFieldText(column);
    launcher_.SetNavigationText(project.firstPage[kPagTit]);

    // The project is handed over to the state from here on.
    app_.ProjectConnection = std::move(project.definition);
    // From this point Open cannot fail, so Fail never has to release connections that the state
    // already owns.
    app_.DataConnection = std::move(project.data);
    app_.AttachedDatabaseList.Empty();
    app_.LoadDefaultConnectionTexts();
    app_.LoadDefaultPrintTexts();
    LoadProjectImageLibraries(app_);

    Query settingsQuery(app_.ProjectConnection.get());
    SettingReader readSettings = ReaderOn(settingsQuery);
    // The data connection's injection guard comes from the project settings, which are read only
    // after the connection belongs to the state.
    app_.DataConnection->injectionGuard = LoadProjectSettings(app_, readSettings);
    LoadProjectIcon(app_);
    // The splash settings are kept in the opened project and passed to RunFirstPage.
    project.splash = ReadSplashSettings(readSettings);
    return true;
}

void ProjectOpener::Fail(OpenedProject& project, const Text& message, bool hideAgain) {
    // Sub-projects attached so far go with the connections; the state keeps none.
    if (project.attached && project.definition && project.data) {
        DetachLinkedProjects(app_, *project.definition, *project.data);
    }
    project.definition.reset();
    project.data.reset();
    // The state's connections are reset as well, so no connection from an earlier project stays
    // behind after a failure.
    app_.ProjectConnection.reset();
    app_.DataConnection.reset();
    launcher_.ShowLauncher(true);
    launcher_.BringLauncherToFront();
    if (!message.IsEmpty()) ShowShellMessage(message);
    // With hideAgain the launcher is hidden once the message has been shown; otherwise it stays in
    // front.
    if (hideAgain) launcher_.ShowLauncher(false);
}

void ProjectOpener::Close() {
    launcher_.BringLauncherToFront();
    // Pending messages are dispatched before the project's handles, libraries and connections are
    // released.
    launcher_.DispatchPendingMessages();
    ReleaseProjectIcon(app_);
    if (commandLine_.IsEmpty()) launcher_.SetNavigationText(u"Wendrel");

    app_.CloseSerialPortHandles();
    app_.CloseSocketSlots();
    if (app_.RemoteDatabasePool) app_.RemoteDatabasePool->CloseAll();
    DetachAttachedDatabases(app_);
    ReleaseProjectImageLibraries(app_);

    // A transaction still open on the definition connection is committed before sub-projects are
    // detached and the connection is reset.
    if (app_.ProjectConnection) {
        Query commit(app_.ProjectConnection.get());
        if (app_.ProjectConnection->InTransaction() && !commit.CommitExclusiveTransaction()) {
            ShowShellMessage(u"Error commiting exclusive transaction!");
        }
    }
    if (app_.ProjectConnection && app_.DataConnection) {
        DetachLinkedProjects(app_, *app_.ProjectConnection, *app_.DataConnection);
    }
    // This restores the default product code that SetProjectParameterAction also falls back to.
    app_.ProductCode = u"WC40";
    app_.ProjectConnection.reset();
    app_.DataConnection.reset();
    // The QVX request events belong to the project that made them.
    app_.ClientWaitEvent.reset();
    app_.QvxWaitEvent.reset();
}

void ProjectOpener::ActOnResult(int result) {
    const Text& name = app_.MainProjectName;
    switch (result) {
        case kResultRepairPackage:
        case kResultReplacePackage: {
            ProjectSyncRequest request;
            request.automatic = true;
            // Result 6 gives automatic mode 1 and result 7 gives mode 2.
            request.automaticMode = result == kResultRepairPackage ? 1 : 2;
            request.projectName = name;
            // When ToPDA holds no package named after the project, only the linked projects are
            // synchronized.
            request.linkedProjectsOnly = !FileExists(app_.ProgramFolder + u"\\ToPDA\\" + name + u".WZP");
            request.dataDatabase = true;
            request.importWithoutAsking = false;
            synchronizer_.Run(app_, request);
            if (commandLine_.IsEmpty()) launcher_.SetNavigationText(u"Wendrel");
            // The project is pushed again so that the loop reopens it after synchronizing.
            PushProject(app_, name);
            break;
        }
        case kResultConfigurationProgram:
            // Emptying the stack makes RunProjectLoop stop once this result has been handled.
            app_.ProjectStack.Empty();
            if (app_.ConfigurationCommandLine.IsEmpty()) app_.ConfigurationCommandLine = name;
            if (!StartHelperProgram(app_.ProgramFolder, kConfigurationProgram, app_.ConfigurationCommandLine)) {
                // A failed start is only logged; the launcher still ends with 0.
                LogLine("shell", u"The configuration program " + Text(kConfigurationProgram) +
                                     u" could not be started from the program folder.");
            }
            launcher_.EndLauncher(0);
            break;
        default:
            // 5, 8, 10 and every other code: the loop goes on with the stack.
            break;
    }
}

}  // namespace wc
