// The server command actions: 220 sends a file to the server, 221 fetches
// one, 240 lists files on the server, 189 prints a PDF file on the server,
// 304 pings the server and 305 reads the server's information. Each reads
// its pieces, runs its command front end through the profile that its
// first piece names and stores the results into the references its pieces
// name. The hidden piece chooses whether the command dialog is shown; after
// a shown command the form takes its full-screen state back.
#include <functional>

#include "actions/action_families.h"
#include "actions/server_request_pieces.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "platform/device_fs.h"
#include "sync/server_commands.h"

namespace wc {

namespace {

constexpr int kHiddenValue = 1;
constexpr const char16_t* kEmptySourceMessage = u"Source file name is empty!";
constexpr const char16_t* kAllFiles = u"*.*";

// What every command action reads besides its own values.
struct CommandPieces {
    Text profileNumber;
    int hidden = 0;
    Text project;
};

// Runs one command; a shown command gives the form its full-screen state
// back, whatever the outcome.
void RunCommandAction(ActionCallReader& action, const CommandPieces& pieces, const Text& actionErrorId,
                      const std::function<bool(SyncProgressDialog&, const Text&)>& command) {
    bool hidden = pieces.hidden == kHiddenValue;
    RunWithSyncContext(action, pieces.profileNumber, pieces.project, hidden, actionErrorId, command);
    if (!hidden) {
        if (CMyFormDlg* form = AsForm(action.Form())) form->SetFullScreen(true);
    }
}

// A destination that names a folder (a last character "\") takes the
// source's file name: what follows the source's last "\", or all of it. A
// name that the server side holds is reduced to a plain file name first, so
// it cannot lead the file out of the destination folder.
Text CompletedDestination(const Text& destination, const Text& source, bool sourceOnServer) {
    if (destination.IsEmpty() || destination[destination.GetLength() - 1] != u'\\') return destination;
    Text name = source.Mid(source.ReverseFind(u'\\') + 1);
    return destination + (sourceOnServer ? SafeFileName(name) : name);
}

// 220 and 221: profile, source, destination, mode, flag, hidden, project.
void FileTransferAction(ActionCallReader& action, bool fetch) {
    const Text ownErrorId = fetch ? u"1.794" : u"1.792";
    const Text actionErrorId = fetch ? u"1.795;" : u"1.793;";
    CommandPieces pieces;
    pieces.profileNumber = SyncProfileNumber(action.NextPiece());
    Text source = action.NextText();
    Text destination = action.NextText();
    int mode = action.NextInt();
    bool flag = action.NextInt() == 1;
    pieces.hidden = action.NextInt();
    pieces.project = action.NextPiece();
    if (source.IsEmpty()) {
        // Nothing to send or fetch: neither the profile nor the server is asked.
        return action.Fail(-6, kEmptySourceMessage, ownErrorId);
    }
    destination = CompletedDestination(destination, source, fetch);
    RunCommandAction(action, pieces, actionErrorId, [&](SyncProgressDialog& context, const Text& prefix) {
        return fetch ? RunGetFileCommand(context, source, destination, mode, flag, prefix)
                     : RunSendFileCommand(context, source, destination, mode, flag, prefix);
    });
}

// 220: a file of the terminal to the server.
int SendFileAction(ActionCallReader& action) {
    FileTransferAction(action, false);
    return 0;
}

// 221: a file of the server to the terminal.
int GetFileAction(ActionCallReader& action) {
    FileTransferAction(action, true);
    return 0;
}

// 240: the server's files matching a mask, joined by the separator, and
// their count.
int ListServerFilesAction(ActionCallReader& action) {
    CommandPieces pieces;
    pieces.profileNumber = SyncProfileNumber(action.NextPiece());
    Text mask = action.NextText();
    bool listFlag = action.NextInt() == 1;
    Text listReference = action.NextPiece();
    Text countReference = action.NextPiece();
    Text separator = ListSeparator(action, action.NextPiece());
    pieces.hidden = action.NextInt();
    pieces.project = action.NextPiece();
    if (mask.IsEmpty()) {
        mask = kAllFiles;
    } else if (mask[mask.GetLength() - 1] == u'\\') {
        mask += kAllFiles;
    }
    RunCommandAction(action, pieces, u"1.796;", [&](SyncProgressDialog& context, const Text& prefix) {
        Text list;
        int count = 0;
        if (!RunListFilesCommand(context, mask, listFlag, list, count, prefix)) return false;
        list.Replace(u"*", separator);
        action.Assign(listReference, list, VariableStore::kText);
        action.Assign(countReference, IntText(count), VariableStore::kNumeric);
        return true;
    });
    return 0;
}

// 189: a PDF file of the terminal printed on the server.
int PrintPdfAction(ActionCallReader& action) {
    CommandPieces pieces;
    pieces.profileNumber = SyncProfileNumber(action.NextPiece());
    Text printText = action.NextText();
    Text path = action.NextText();
    int printNumber = action.NextInt();
    pieces.hidden = action.NextInt();
    pieces.project = action.NextPiece();
    RunCommandAction(action, pieces, u"1.600;", [&](SyncProgressDialog& context, const Text& prefix) {
        return RunPrintPdfCommand(context, printText, path, printNumber, prefix);
    });
    return 0;
}

// 304: "1" when the server answered the ping, else "0".
int PingServerAction(ActionCallReader& action) {
    CommandPieces pieces;
    pieces.profileNumber = SyncProfileNumber(action.NextPiece());
    Text replyReference = action.NextPiece();
    pieces.hidden = action.NextInt();
    pieces.project = action.NextPiece();
    RunCommandAction(action, pieces, u"1.1097;", [&](SyncProgressDialog& context, const Text& prefix) {
        bool replied = false;
        if (!RunPingCommand(context, replied, prefix)) return false;
        action.Assign(replyReference, replied ? u"1" : u"0", VariableStore::kNumeric);
        return true;
    });
    return 0;
}

// 305: the four fields of the server's information; the carriage returns
// between the items of fields 3 and 4 become the separator.
int GetServerInfoAction(ActionCallReader& action) {
    CommandPieces pieces;
    pieces.profileNumber = SyncProfileNumber(action.NextPiece());
    Text firstReference = action.NextPiece();
    Text secondReference = action.NextPiece();
    Text thirdReference = action.NextPiece();
    Text numberReference = action.NextPiece();
    Text separator = ListSeparator(action, action.NextPiece());
    pieces.hidden = action.NextInt();
    pieces.project = action.NextPiece();
    RunCommandAction(action, pieces, u"1.1098;", [&](SyncProgressDialog& context, const Text& prefix) {
        Text first, second, third;
        int number = 0;
        if (!RunGetServerInfoCommand(context, first, second, third, number, prefix)) return false;
        if (separator != u"\r") {
            second.Replace(u"\r", separator);
            third.Replace(u"\r", separator);
        }
        action.Assign(firstReference, first, VariableStore::kText);
        action.Assign(secondReference, second, VariableStore::kText);
        action.Assign(thirdReference, third, VariableStore::kText);
        action.Assign(numberReference, IntText(number), VariableStore::kNumeric);
        return true;
    });
    return 0;
}

constexpr ActionRoutineEntry kServerCommandActions[] = {
    {189, PrintPdfAction,
     {u"Print a PDF file on the server's printer",
      u"SYN(profile) · print text (text) · PDF file on the terminal (text) · print number (number) · hidden "
      u"(number: 1 shows no command window) · PRJ(alias)",
      u"sends the PDF file to be printed on the server's printer",
      u"<the command's code> \"<its message>\" 1.600;<its id>"}},
    {220, SendFileAction,
     {u"Send a file to the server",
      u"SYN(profile) · file on the terminal (text) · name on the server (text; a folder ending with a "
      u"backslash keeps the file's name) · transfer mode (number: 1 R, 2 A, else C) · delete the file after "
      u"sending (flag) · hidden (number: 1 shows no command window) · PRJ(alias)",
      u"sends the file to the server through the profile",
      u"-6 \"Source file name is empty!\" 1.792; <the command's code> \"<its message>\" 1.793;<its id>"}},
    {221, GetFileAction,
     {u"Get a file from the server",
      u"SYN(profile) · name on the server (text) · file on the terminal (text; a folder ending with a "
      u"backslash keeps the name) · transfer mode (number: 1 R, 2 A, else C) · server flag (flag: D, else "
      u"N) · hidden (number: 1 shows no command window) · PRJ(alias)",
      u"fetches the file from the server",
      u"-6 \"Source file name is empty!\" 1.794; <the command's code> \"<its message>\" 1.795;<its id>"}},
    {240, ListServerFilesAction,
     {u"List files on the server",
      u"SYN(profile) · file mask (text; empty *.*) · list flag (flag) · reference for the list · reference "
      u"for the count · separator (text; <n> codes decoded; empty a carriage return) · hidden (number: 1 "
      u"shows no command window) · PRJ(alias)",
      u"the names of the server's files that match, joined by the separator, and their number",
      u"<the command's code> \"<its message>\" 1.796;<its id>"}},
    {304, PingServerAction,
     {u"Ping the server",
      u"SYN(profile) · reference for the reply flag · hidden (number: 1 shows no command window) · "
      u"PRJ(alias)",
      u"pings the server; whether it replied into the reference",
      u"<the command's code> \"<its message>\" 1.1097;<its id>"}},
    {305, GetServerInfoAction,
     {u"Read the server's information",
      u"SYN(profile) · references for the first answer text · the second · the third · the answer number · "
      u"separator (text; <n> codes decoded; empty a carriage return): stands for each line break of the second "
      u"and third texts · hidden (number: 1 shows no command window) · PRJ(alias)",
      u"the server's information into the references: the three texts, the second and third with their lines "
      u"joined by the separator, and the number",
      u"<the command's code> \"<its message>\" 1.1098;<its id>"}},
};

}  // namespace

void RegisterServerCommandActions() { RegisterActionFamily(kServerCommandActions); }

}  // namespace wc
