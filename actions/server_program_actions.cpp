// The actions that reach the server host directly through a short online
// link made from a synchronisation profile, without any window: a shell
// command (401), the running programs (244), starting (183) and ending (243)
// a program, and the server's date and time, which also shows that the
// server can be reached (126).
#include <functional>

#include "actions/action_families.h"
#include "actions/database_actions.h"
#include "comms/online_server_link.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/expression.h"
#include "shell/application_of.h"
#include "sync/sync_profile_table.h"

namespace wc {

namespace {

// What sets one of the four program actions apart in its failures.
struct ServerProgramErrors {
    const char16_t* readId;
    const char16_t* missingId;
    const char16_t* operationId;
    const char16_t* operationMessage;
};

constexpr ServerProgramErrors kShellErrors = {u"1.1443", u"1.1444", u"1.1445", u":Error executing shell command!\r\n"};
constexpr ServerProgramErrors kListErrors = {u"1.596", u"1.597", u"1.598", u":Error listing running applications!\r\n"};
constexpr ServerProgramErrors kRunErrors = {u"1.590", u"1.591", u"1.592", u":Error executing application!\r\n"};
constexpr ServerProgramErrors kTerminateErrors = {u"1.593", u"1.594", u"1.595",
                                                  u":Error terminating application!\r\n"};

constexpr char16_t kReadFailed[] = u"Error reading synchronization configuration!";
constexpr char16_t kProfileMissing[] = u"Synchronization configuration not found on the data base!";

// The link parameters of the profile piece; false after the failure is
// recorded (nothing is sent then).
bool ReadLink(ActionCallReader& action, const Text& profilePiece, const Text& projectPiece,
              const ServerProgramErrors& errors, link::OnlineLinkSettings& settings) {
    const Text prefix = ProjectSelectorPrefix(action, projectPiece);
    Text reason;
    switch (ReadProfileLinkParameters(ApplicationOf(action.Form()), prefix, SyncProfileNumberOf(profilePiece), settings,
                                      reason)) {
        case kSyncProfileReadFailed: action.Fail(-403, kReadFailed, errors.readId); return false;
        case kSyncProfileMissing: action.Fail(-404, kProfileMissing, errors.missingId); return false;
    }
    return true;
}

// One operation on a link of its own, made from the profile piece. On
// success its answer goes into `target` as a number (when there is one);
// a failure carries the server's text after its refusal (-4), else what the
// link said about its own failure.
using LinkOperation = std::function<int(link::OnlineServerLink&, const link::OnlineLinkSettings&, Text&)>;
void RunOnServerHost(ActionCallReader& action, const Text& profilePiece, const Text& projectPiece,
                     const ServerProgramErrors& errors, const LinkOperation& operation, const Text* target) {
    link::OnlineLinkSettings settings;
    if (!ReadLink(action, profilePiece, projectPiece, errors, settings)) return;
    link::OnlineServerLink server;
    Text out;
    const int result = operation(server, settings, out);
    if (result != 0) {
        const Text text = result == -4 ? out : server.GetLastError();
        action.Fail(-206, IntText(result) + errors.operationMessage + text, errors.operationId);
        return;
    }
    if (target) action.Assign(*target, out, VariableStore::kNumeric);
    action.Succeed();
}

// 401: a shell command on the server host, four texts.
int ServerShellCommandAction(ActionCallReader& action) {
    const Text profile = action.NextPiece();
    Text texts[4];
    for (Text& text : texts) text = action.NextText();
    const Text project = action.NextPiece();
    RunOnServerHost(action, profile, project, kShellErrors,
                    [&](link::OnlineServerLink& server, const link::OnlineLinkSettings& settings, Text& out) {
                        return server.RunShellCommand(settings, texts[0], texts[1], texts[2], texts[3], out);
                    },
                    nullptr);
    return 0;
}

// 244: the programs running on the server host into a reference.
int ListServerApplicationsAction(ActionCallReader& action) {
    const Text profile = action.NextPiece();
    const Text request = action.NextText();
    const Text target = action.NextPiece();
    const Text project = action.NextPiece();
    RunOnServerHost(action, profile, project, kListErrors,
                    [&](link::OnlineServerLink& server, const link::OnlineLinkSettings& settings, Text& out) {
                        return server.ListRunningApplications(settings, request, out);
                    },
                    &target);
    return 0;
}

// 183: starts a program on the server host; its answer goes into a
// reference when the answer flag is 1.
int RunServerApplicationAction(ActionCallReader& action) {
    const Text profile = action.NextPiece();
    const Text program = action.NextText();
    const Text arguments = action.NextText();
    const bool answerWanted = action.NextInt() == 1;
    const int number = action.NextInt();
    const Text target = action.NextPiece();
    const Text project = action.NextPiece();
    // The blank stands between program and arguments also when there are none.
    const Text commandLine = program + u" " + arguments;
    RunOnServerHost(action, profile, project, kRunErrors,
                    [&](link::OnlineServerLink& server, const link::OnlineLinkSettings& settings, Text& out) {
                        return server.RunApplication(settings, answerWanted, number, commandLine, out);
                    },
                    &target);
    return 0;
}

// 243: ends a program on the server host.
int TerminateServerApplicationAction(ActionCallReader& action) {
    const Text profile = action.NextPiece();
    const Text program = action.NextText();
    action.NextArithmetic();  // evaluated, its value not used
    const Text project = action.NextPiece();
    RunOnServerHost(action, profile, project, kTerminateErrors,
                    [&](link::OnlineServerLink& server, const link::OnlineLinkSettings& settings, Text& out) {
                        return server.TerminateApplication(settings, program, out);
                    },
                    nullptr);
    return 0;
}

// Stores with no type setting: the reference keeps its kind.
void AssignKeepingKind(ActionCallReader& action, const Text& reference, const Text& value) {
    AssignReference(action.Form(), reference.view(), value, false, VariableStore::kNumeric, action.Context());
}

// 126: the server's date and time into two references; the request needs
// no identification, so it also tests a profile's connection.
int ServerDateTimeAction(ActionCallReader& action) {
    const std::vector<Text> pieces = action.Pieces(4);
    const Text prefix = ProjectSelectorPrefix(action, pieces[3]);
    link::OnlineLinkSettings settings;
    Text reason;
    switch (ReadProfileLinkParameters(ApplicationOf(action.Form()), prefix, SyncProfileNumberOf(pieces[0]), settings,
                                      reason, ProfileParity::ByText)) {
        case kSyncProfileReadFailed:
            action.Fail(-403, kReadFailed + (u"\r\n" + reason), u"1.443");
            return 0;
        case kSyncProfileMissing: action.Fail(-404, kProfileMissing, u"1.444"); return 0;
    }
    Text answer;
    const Text failure = link::TestServerConnection(settings, answer);
    if (!failure.IsEmpty()) {
        action.Fail(-206, failure, u"1.445");
        return 0;
    }
    AssignKeepingKind(action, pieces[1], answer.Left(8));
    AssignKeepingKind(action, pieces[2], answer.Mid(8));
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kServerProgramActions[] = {
    {126, ServerDateTimeAction,
     {u"Read the server's date and time",
      u"SYN(profile) (as written) · reference for the date · reference for the time · PRJ(alias)",
      u"asks the server for its date and time (no identification needed, so it also tests the profile's "
      u"link); the date YYYYMMDD and the time into the references",
      u"-403 \"Error reading synchronization configuration!\\r\\n\\r\\n<why>\" 1.443; -404 "
      u"\"Synchronization configuration not found on the data base!\" 1.444; -206 \"<what the link said>\" "
      u"1.445"}},
    {183, RunServerApplicationAction,
     {u"Run a program on the server",
      u"SYN(profile) (as written) · program (text) · arguments (text) · answer wanted (flag) · number "
      u"(number) · reference for the answer · PRJ(alias)",
      u"starts the program on the server host; its answer into the reference",
      u"-403 \"Error reading synchronization configuration!\" 1.590; -404 \"Synchronization configuration "
      u"not found on the data base!\" 1.591; -206 \"<the result>:Error executing application!\\r\\n<the "
      u"server's or the link's text>\" 1.592"}},
    {243, TerminateServerApplicationAction,
     {u"End a program on the server",
      u"SYN(profile) (as written) · program (text) · not used (number) · PRJ(alias)",
      u"ends the program on the server host",
      u"-403 \"Error reading synchronization configuration!\" 1.593; -404 \"Synchronization configuration "
      u"not found on the data base!\" 1.594; -206 \"<the result>:Error terminating application!\\r\\n<the "
      u"server's or the link's text>\" 1.595"}},
    {244, ListServerApplicationsAction,
     {u"List the programs running on the server",
      u"SYN(profile) (as written) · request (text) · reference for the list · PRJ(alias)",
      u"the programs running on the server host into the reference",
      u"-403 \"Error reading synchronization configuration!\" 1.596; -404 \"Synchronization configuration "
      u"not found on the data base!\" 1.597; -206 \"<the result>:Error listing running "
      u"applications!\\r\\n<the server's or the link's text>\" 1.598"}},
    {401, ServerShellCommandAction,
     {u"Run a shell command on the server",
      u"SYN(profile) (as written) · four texts of the shell command (texts) · PRJ(alias)",
      u"runs the shell command on the server host",
      u"-403 \"Error reading synchronization configuration!\" 1.1443; -404 \"Synchronization configuration "
      u"not found on the data base!\" 1.1444; -206 \"<the result>:Error executing shell command!\\r\\n<the "
      u"server's or the link's text>\" 1.1445"}},
};

}  // namespace

void RegisterServerProgramActions() { RegisterActionFamily(kServerProgramActions); }

}  // namespace wc
