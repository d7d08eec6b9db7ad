// The synchronisation action (3) and the project update action (558).
#include "actions/sync_run_actions.h"

#include <algorithm>
#include <vector>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/terminal_parameters.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "forms/form_dialog.h"
#include "foundation/variable_store.h"
#include "shell/application_of.h"
#include "sync/package_check.h"
#include "sync/server_commands.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

namespace {

// The form's full-screen state, which a shown dialog may have disturbed.
void RestoreFullScreen(ActionCallReader& action, int hidden) {
    // Hidden 1 means no progress dialog was shown, so nothing disturbed the form; any other value,
    // 0 or 2 alike, restores full screen.
    if (hidden == 1) return;
    // Pages that AsForm does not turn into a CMyFormDlg have no full-screen state to restore and
    // are left alone.
    if (CMyFormDlg* form = AsForm(action.Form())) form->SetFullScreen(true);
}

// A context as both actions prepare it.
void PrepareContext(SyncProgressDialog& context, ActionCallReader& action, const Text& profilePiece, int hidden) {
    context.app = &ApplicationOf(action.Form());
    // The profile number is the text between "SYN(" and ")" of the piece as written; the piece
    // itself is not evaluated.
    context.profileNumber = ExtractBetween(u"SYN(", profilePiece, u")", true);
    // Only exactly 1 runs without windows; every other number shows them.
    context.hidden = hidden == 1;
    context.owningForm = &action.Form();
}

// The error id joins the caller's step id with the run's own id, so action 3 reports "1.117;"
// followed by the id the synchronisation set, which tells both which step failed and where inside
// it.
void FailFromContext(ActionCallReader& action, const SyncProgressDialog& context, const Text& stepId) {
    action.Fail(context.error.code, context.error.message, stepId + context.error.id);
}

// Splits a version at each dot and pads the list with empty parts up to count, so both versions in
// a comparison have the same number of parts; a list longer than count is never cut.
std::vector<Text> VersionParts(const Text& version, int count) {
    std::vector<Text> parts;
    int start = 0;
    // Each dot found from start closes one part, and start moves just past it: "1.10.3" yields "1"
    // and "10" here, and the part after the last dot is added on the next line.
    for (int at; (at = version.Find(u'.', start)) >= 0; start = at + 1) parts.push_back(version.Mid(start, at - start));
    parts.push_back(version.Mid(start));
    // std::max keeps every part already found; for "1.2" and a count of 3 the result is "1", "2"
    // and one empty part.
    parts.resize(static_cast<std::size_t>(std::max(count, static_cast<int>(parts.size()))));
    return parts;
}

int DotCount(const Text& text) { return static_cast<int>(std::count(text.str().begin(), text.str().end(), u'.')); }

// The installed project's version is the PRJ_VERSION terminal parameter of the project database.
Text ReadProjectVersion(ApplicationState& app) {
    Query query(app.ProjectConnection.get());
    return ReadTerminalParameter(query, u"PRJ_VERSION");
}

// The version text of a file fetched from the server (UTF-8, whole); "" when
// it cannot be read.
Text ReadVersionFile(const Text& path) {
    auto bytes = ReadWholeFile(path);
    // An empty text stands for an unreadable file, and callers treat it like a server with no
    // version.
    if (!bytes) return Text();
    return Text::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Data tables that hold rows never synchronised stop an update. The outcome
// is in the action's error record; true when the update may go on.
bool NoUnsynchronisedRows(ActionCallReader& action, ApplicationState& app) {
    Query databases(app.ProjectConnection.get());
    if (!databases.Execute(u"PRAGMA database_list")) {
        action.Fail(-417, u"Error reading project configuration from the database!\r\n" + databases.lastError,
                    u"1.2110");
        return false;
    }
    std::vector<Text> prefixes;
    for (databases.MoveFirst(); !databases.IsEof(); databases.MoveNext()) {
        Text name = databases.GetFieldText(1);
        // Tables of main are named without a prefix and attached schemas through their quoted name
        // and a dot, so the configuration tables of every schema are searched.
        prefixes.push_back(name == u"main" ? Text() : QuotedIdentifier(name) + u".");
    }
    for (const Text& prefix : prefixes) {
        Query tables(app.ProjectConnection.get());
        // Each configured table is joined to its MFODB entry, leaving out entries whose ODBTYP is
        // 3; column 0 is the table name and column 1 is ODBNUM.
        if (!tables.Execute(u"Select TABTAB, ODBNUM From " + prefix + u"MFTAB, " + prefix +
                            u"MFODB Where TABIDP = ODBIDP And ODBTYP<>3")) {
            action.Fail(-406, u"Error reading ODBC configuration from the database!\r\n" + tables.lastError,
                        u"1.2111");
            return false;
        }
        for (tables.MoveFirst(); !tables.IsEof(); tables.MoveNext()) {
            // Tables whose ODBNUM is above 0 are skipped; only the rest are searched in the data
            // database.
            if (TextToInt(tables.GetFieldText(1)) > 0) continue;
            const Text table = tables.GetFieldText(0);
            Query rows(app.DataConnection.get());
            // Limit 1 is enough, because only whether any row with M_SYN 'N' exists matters, not
            // how many there are.
            if (!rows.Execute(u"Select * From " + QuotedIdentifier(table) + u" Where M_SYN='N' Limit 1")) {
                action.Fail(-103, u"Error reading table \"" + table + u"\" data!\r\n" + rows.lastError, u"1.2112");
                return false;
            }
            // MoveFirst succeeding means the table holds at least one unsent row, and that one row
            // stops the update.
            if (rows.MoveFirst()) {
                action.Fail(-111,
                            u"Error updating project!\r\nThis is a safety feature from Wendrel to prevent a project "
                            u"update when there is unsynchronized offline data!\r\nPlease contact your software "
                            u"vendor.",
                            u"1.2113");
                return false;
            }
        }
    }
    // Also true when no schema has a qualifying table.
    return true;
}

// The pieces of action 558.
struct UpdateRequest {
    // 3 only asks for the server's version, 2 installs a package already waiting, and anything
    // else fetches and then installs.
    int mode = 0;
    Text profilePiece;
    // 2 ends the page with code 7, anything else with 6.
    int restartCode = 0;
    int hidden = 0;
    Text prefix;
    // 2 takes the shared package named from the server's root; anything else takes the terminal's
    // own package.
    int packagePlace = 0;
    // Read only for the shared package: 3 fetches always, 2 only a higher server version, and
    // anything else a version whose text differs.
    int versionRule = 0;
    // Variable references taken as written and filled only by mode 3.
    Text versionReference;
    Text comparisonReference;
};

// The project's names on the server and in \ToPDA.
struct UpdateNames {
    // Only context.app and ProgramFolder are used, so the context's app must be set before the
    // names are built.
    explicit UpdateNames(const SyncProgressDialog& context) {
        const Text project = context.app->MainProjectName;
        const Text received = context.ProgramFolder() + u"\\ToPDA";
        // Server-side names start at the root with a backslash; for a project "Shop" these are
        // "\Shop.WPV" and "\Shop.WZP", while ownPackage is "Shop.WZP" without one.
        serverVersion = u"\\" + project + u".WPV";
        sharedPackage = u"\\" + project + u".WZP";
        ownPackage = project + u".WZP";
        localVersion = received + u"\\" + project + u".WPV";
        localPackage = received + u"\\" + project + u".WZP";
        // A wildcard for any package waiting in ToPDA, used when the project links other projects.
        anyPackage = received + u"\\*.WZP";
    }
    Text serverVersion, sharedPackage, ownPackage, localVersion, localPackage, anyPackage;
};

// Lists the version file and fetches it when the server has one; false with
// the action's error record set when a command failed.
bool FetchServerVersion(ActionCallReader& action, SyncProgressDialog& context, const UpdateNames& names,
                        const UpdateRequest& request, bool serverFlag, const Text& listId, const Text& getId,
                        Text& version) {
    Text list;
    int count = 0;
    // Listing first tells whether the server has the version file at all; count receives the
    // number of matches.
    if (!RunListFilesCommand(context, names.serverVersion, false, list, count, request.prefix)) {
        FailFromContext(action, context, listId);
        return false;
    }
    // A missing version file is not a failure: version stays as it was, which is empty for every
    // caller here, and true is returned.
    if (count <= 0) return true;
    if (!RunGetFileCommand(context, names.serverVersion, names.localVersion, 1, serverFlag, request.prefix)) {
        FailFromContext(action, context, getId);
        return false;
    }
    // The fetched copy is read back from ToPDA; an unreadable file leaves version empty.
    version = ReadVersionFile(names.localVersion);
    return true;
}

void QueryServerVersion(ActionCallReader& action, const UpdateRequest& request) {
    SyncProgressDialog context;
    PrepareContext(context, action, request.profilePiece, request.hidden);
    UpdateNames names(context);
    Text version;
    // The fourth argument follows the package place, just as the own-package download in
    // FetchPackage does.
    if (!FetchServerVersion(action, context, names, request, request.packagePlace != 2, u"1.2116;", u"1.2117;",
                            version)) {
        return RestoreFullScreen(action, request.hidden);
    }
    // This covers both a server without the file and a file that could not be read or was empty.
    if (version.IsEmpty()) {
        action.Fail(-1, u"No version found on server", u"1.2118");
        return RestoreFullScreen(action, request.hidden);
    }
    action.Assign(request.versionReference, version, VariableStore::kText);
    // Worked example: server "1.10" against installed "1.9" stores 3, because the server's version
    // is newer.
    int comparison = CompareProjectVersions(version, ReadProjectVersion(*context.app));
    action.Assign(request.comparisonReference, IntText(comparison), VariableStore::kNumeric);
    action.Succeed();
}

// Fetches the package the request chooses into \ToPDA; false with the
// action's error record set when a command failed or the package that
// arrived is not whole.
bool FetchPackage(ActionCallReader& action, const UpdateRequest& request) {
    SyncProgressDialog context;
    PrepareContext(context, action, request.profilePiece, request.hidden);
    UpdateNames names(context);
    Text package;
    if (request.packagePlace != 2) {
        package = names.ownPackage;
    } else if (request.versionRule == 3) {
        package = names.sharedPackage;
    } else {
        Text version;
        // Reached only with the shared package and a rule other than 3; a failed command ends the
        // update, while a missing version file leaves version empty and nothing is fetched.
        if (!FetchServerVersion(action, context, names, request, false, u"1.2114;", u"1.2115;", version)) return false;
        if (!version.IsEmpty()) {
            const Text own = ReadProjectVersion(*context.app);
            // Rule 2 compares numerically, so server "1.10" against own "1.9" counts as newer;
            // other rules compare texts, so "1.0" against "1" also counts as different and is
            // fetched.
            const bool newer = request.versionRule == 2 ? CompareProjectVersions(version, own) == 3 : version != own;
            if (newer) package = names.sharedPackage;
        }
    }
    // Nothing to fetch counts as success; the install step still looks for a package already
    // waiting.
    if (package.IsEmpty()) return true;
    Text list;
    int count = 0;
    if (!RunListFilesCommand(context, package, false, list, count, request.prefix)) {
        FailFromContext(action, context, u"1.118;");
        return false;
    }
    // A chosen package that is missing on the server is not a failure either.
    if (count <= 0) return true;
    if (!RunGetFileCommand(context, package, names.localPackage, 1, request.packagePlace != 2, request.prefix)) {
        FailFromContext(action, context, u"1.119;");
        return false;
    }
    // A package that did not arrive whole is never installed.
    Text damage;
    if (!VerifyProjectPackage(names.localPackage, &damage)) {
        // The damaged copy is deleted so that the install step, which looks for this file, does
        // not end the page for it.
        DeleteDeviceFile(names.localPackage);
        action.Fail(-112, u"The project package received from the server is damaged!\r\n" + damage, u"1.2119");
        return false;
    }
    return true;
}

// Ends the page so that the launcher installs what waits in \ToPDA; 1 when
// the page was ended.
int InstallWaitingPackage(ActionCallReader& action, const UpdateRequest& request) {
    ApplicationState& app = ApplicationOf(action.Form());
    // A bare context serves only to build the file names, which need nothing but its app.
    SyncProgressDialog names;
    names.app = &app;
    UpdateNames files(names);
    // The project's own package waiting in ToPDA is enough for an install.
    bool waiting = FileExists(files.localPackage) != 0;
    if (!waiting) {
        Query query(app.ProjectConnection.get());
        bool failed = false;
        Text linked = ReadTerminalParameter(query, u"LINKED_PROJECTS", &failed);
        // With a non-empty LINKED_PROJECTS parameter any waiting package counts; a failed read
        // counts as no linked projects.
        waiting = !failed && !linked.IsEmpty() && FileExists(files.anyPackage) != 0;
    }
    // The error record is cleared whether or not a page ends, so mode 2 with nothing waiting still
    // succeeds.
    action.Succeed();
    if (!waiting) return 0;
    const int resultCode = request.restartCode == 2 ? 7 : 6;
    // A CMyFormDlg is ended with the call passed along; any other page is ended with the code
    // alone.
    if (CMyFormDlg* form = AsForm(action.Form())) {
        form->EndPage(resultCode, action.Call());
    } else {
        action.Form().EndPage(resultCode);
    }
    return 1;
}

}  // namespace

int CompareProjectVersions(const Text& server, const Text& own) {
    // The part count is the larger dot count plus one: "1.2" against "1.10.1" compares three
    // parts, with the shorter version padded by an empty part.
    const int count = std::max(DotCount(server), DotCount(own)) + 1;
    std::vector<Text> serverParts = VersionParts(server, count);
    std::vector<Text> ownParts = VersionParts(own, count);
    for (int i = 0; i < count; ++i) {
        int a = TextToInt(serverParts[static_cast<std::size_t>(i)]);
        int b = TextToInt(ownParts[static_cast<std::size_t>(i)]);
        // The first differing part decides: "1.2" against "1.10" finds 2 below 10 and returns 1,
        // and later parts are not looked at.
        if (a != b) return a < b ? 1 : 3;
    }
    // Every part matched as a number.
    return 2;
}

// 3: a synchronisation run through a profile, by files or by tables.
int SynchronizeAction(ActionCallReader& action) {
    // The pieces are run mode, SYN(profile), hidden, tables to send, tables to receive, PRJ(alias)
    // and extra text; only hidden and the extra text are evaluated, and the others are taken as
    // written.
    std::vector<Text> pieces = action.Pieces(7);
    const int hidden = action.EvaluateInt(pieces[2]);
    const Text prefix = ProjectSelectorPrefix(action, pieces[5]);
    const Text extraText = action.EvaluateText(pieces[6]);
    SyncProgressDialog context;
    PrepareContext(context, action, pieces[1], hidden);
    context.runMode = TextToInt(pieces[0]);
    context.uploadList = pieces[3];
    context.downloadList = pieces[4];
    // The run records its outcome in context.error, where a code of 0 means it succeeded.
    context.Execute(prefix, extraText);
    if (context.error.code != 0) {
        FailFromContext(action, context, u"1.117;");
    } else {
        action.Succeed();
    }
    // Full screen is restored after the error record is set, on success and on failure alike.
    RestoreFullScreen(action, hidden);
    // Always 0, so a synchronisation never ends the event list.
    return 0;
}

// 558: the project's version on the server, or its package fetched and
// installed. A true result ends the event list: the page has ended.
int ProjectUpdateAction(ActionCallReader& action) {
    // Nine pieces in the order of UpdateRequest; mode, profile, restart code and the two
    // references are taken as written, and the rest are evaluated.
    std::vector<Text> pieces = action.Pieces(9);
    UpdateRequest request;
    request.mode = TextToInt(pieces[0]);
    request.profilePiece = pieces[1];
    request.restartCode = TextToInt(pieces[2]);
    request.hidden = action.EvaluateInt(pieces[3]);
    request.prefix = ProjectSelectorPrefix(action, pieces[4]);
    request.packagePlace = action.EvaluateInt(pieces[5]);
    request.versionRule = action.EvaluateInt(pieces[6]);
    request.versionReference = pieces[7];
    request.comparisonReference = pieces[8];
    ApplicationState& app = ApplicationOf(action.Form());

    // The unsent-row check guards every mode that may install, mode 2 included, and runs only when
    // the application protects unsynchronised data; mode 3 merely asks.
    if (request.mode != 3 && app.ProtectUnsyncedData && !NoUnsynchronisedRows(action, app)) return 0;
    if (request.mode == 3) {
        // Mode 3 returns without restoring full screen and never ends the page.
        QueryServerVersion(action, request);
        return 0;
    }
    // Mode 2 skips the fetch and goes straight to installing whatever already waits in ToPDA.
    if (request.mode != 2 && !FetchPackage(action, request)) {
        RestoreFullScreen(action, request.hidden);
        return 0;
    }
    RestoreFullScreen(action, request.hidden);
    // Returns 1 only when a package was waiting and the page ended.
    return InstallWaitingPackage(action, request);
}

namespace {

// Each entry binds an action number to its routine and to the texts that describe its parameters,
// result and errors.
constexpr ActionRoutineEntry kSyncRunActions[] = {
    {3, SynchronizeAction,
     {u"Synchronise with the server",
      u"run mode (as written: 2 by tables, 3 by files without the server exchange, else by files) · "
      u"SYN(profile) (as written) · hidden (number: 1 no progress dialog) · tables to send (as written) · "
      u"tables to receive (as written) · PRJ(alias) · extra identification text (text)",
      u"synchronises through the profile: unsent rows go to the server and are marked sent, received data "
      u"and packages are applied",
      u"<the run's code> \"<the run's message>\" 1.117;<the run's own id>"}},
    {558, ProjectUpdateAction,
     {u"Check for a project update",
      u"update mode (as written: 3 only asks the server's version, 2 installs a package already on the "
      u"terminal, else fetches and installs) · SYN(profile) · restart code (as written: 2 ends the page "
      u"with 7, else 6) · hidden (number: 1 no command windows) · PRJ(alias) · package place (number: 2 the "
      u"shared package, else the terminal's own) · version rule (number: 3 fetch always, 2 only a higher "
      u"version, else when different) · reference for the server's version (mode 3) · reference for the "
      u"comparison (mode 3: 1 older, 2 the same, 3 newer on the server)",
      u"refuses when a data table holds unsent rows; mode 3 stores the server's version and the comparison; "
      u"otherwise fetches the package when the rule says so and ends the pages so that it is installed and "
      u"the project opens again; the list stops then",
      u"-417 \"Error reading project configuration from the database!\\r\\n<error>\" 1.2110; -406 \"Error "
      u"reading ODBC configuration from the database!\\r\\n<error>\" 1.2111; -103 \"Error reading table "
      u"\"<table>\" data!\\r\\n<error>\" 1.2112; -111 \"Error updating project!\\r\\nThis is a safety "
      u"feature from Wendrel to prevent a project update when there is unsynchronized offline "
      u"data!\\r\\nPlease contact your software vendor.\" 1.2113; <the command's code> \"<its message>\" "
      u"1.2114;<its id> (listing the version file), 1.2115;<its id> (fetching it), 1.2116;<its id> and "
      u"1.2117;<its id> (mode 3); -1 \"No version found on server\" 1.2118; <the command's code> \"<its "
      u"message>\" 1.118;<its id> (listing the package), 1.119;<its id> (fetching it); -112 \"The project "
      u"package received from the server is damaged!\\r\\n<why>\" 1.2119"}},
};

}  // namespace

// Makes actions 3 and 558 reachable through the family table.
void RegisterSyncRunActions() { RegisterActionFamily(kSyncRunActions); }

}  // namespace wc
