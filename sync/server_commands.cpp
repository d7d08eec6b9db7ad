// The server command front ends: each fills a command request from the
// profile and its own values and runs it through a CommClientDialog, shown
// unless the context is hidden.
#include "sync/server_commands.h"

#include "sync/comm_client_dialog.h"
#include "sync/profile_exchange.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

namespace {

// Each command word has its own triple of error identifiers, which is handed to RunProfileExchange
// for the error record.
constexpr ExchangeErrorIds kSendFileIds{u"3.57;", u"3.64", u"3.65"};
constexpr ExchangeErrorIds kGetFileIds{u"3.58;", u"3.66", u"3.67"};
constexpr ExchangeErrorIds kListFilesIds{u"3.59;", u"3.68", u"3.69"};
constexpr ExchangeErrorIds kPrintPdfIds{u"3.60;", u"3.70", u"3.71"};
constexpr ExchangeErrorIds kPingIds{u"3.61;", u"3.72", u"3.73"};
constexpr ExchangeErrorIds kServerInfoIds{u"3.62;", u"3.74", u"3.75"};
constexpr ExchangeErrorIds kHttpRequestIds{u"3.63;", u"3.76", u"3.77"};

// Runs the command word with the values `fill` puts into the request, once
// the profile is read and the connection is up.
template <typename Fill>
bool RunCommandWord(SyncProgressDialog& context, const ExchangeErrorIds& ids, const Text& word, const Text& prefix,
                    Fill fill) {
    // The lambda runs inside RunProfileExchange, so ProfileLinkSettings reads the profile that the
    // exchange has already loaded into the context.
    return RunProfileExchange(context, ids, prefix, [&] {
        CommandRequest request;
        request.app = context.app;
        request.commandWord = word;
        request.link = ProfileLinkSettings(context);
        request.shown = !context.hidden;
        // The command's own values are set last, after the fields every command shares.
        fill(request);
        CommClientDialog dialog(request);
        int result = dialog.RunCommand();
        // The dialog's result and last error go back to RunProfileExchange, which decides success
        // and fills the error record.
        return LinkOutcome{result, dialog.LastError()};
    });
}

// "SENDFILE" and "GETFILE" carry the same four values.
bool RunFileCommand(SyncProgressDialog& context, const ExchangeErrorIds& ids, const Text& word, const Text& source,
                    const Text& destination, int transferMode, bool flag, const Text& prefix) {
    // The last value means something different for each word: delete-source for SENDFILE and the
    // server flag for GETFILE.
    return RunCommandWord(context, ids, word, prefix, [&](CommandRequest& request) {
        request.fileSource = source;
        request.fileDestination = destination;
        request.transferMode = transferMode;
        request.fileFlag = flag;
    });
}

}  // namespace

bool RunSendFileCommand(SyncProgressDialog& context, const Text& sourcePath, const Text& destinationName,
                        int transferMode, bool deleteSource, const Text& prefix) {
    return RunFileCommand(context, kSendFileIds, u"SENDFILE", sourcePath, destinationName, transferMode, deleteSource,
                          prefix);
}

bool RunGetFileCommand(SyncProgressDialog& context, const Text& sourceName, const Text& destinationPath,
                       int transferMode, bool serverFlag, const Text& prefix) {
    return RunFileCommand(context, kGetFileIds, u"GETFILE", sourceName, destinationPath, transferMode, serverFlag,
                          prefix);
}

bool RunListFilesCommand(SyncProgressDialog& context, const Text& mask, bool listFlag, Text& list, int& count,
                         const Text& prefix) {
    // The results are gathered in locals and copied out only on success, so a failed call leaves
    // the caller's list and count as they were.
    Text received;
    int receivedCount = 0;
    bool done = RunCommandWord(context, kListFilesIds, u"LISTFILES", prefix, [&](CommandRequest& request) {
        request.listMask = mask;
        request.listFlag = listFlag;
        request.listText = &received;
        request.listCount = &receivedCount;
    });
    if (done) {
        list = received;
        count = receivedCount;
    }
    return done;
}

bool RunPrintPdfCommand(SyncProgressDialog& context, const Text& printText, const Text& pdfPath, int printNumber,
                        const Text& prefix) {
    return RunCommandWord(context, kPrintPdfIds, u"PRINTPDF", prefix, [&](CommandRequest& request) {
        request.printText = printText;
        request.pdfPath = pdfPath;
        request.printNumber = printNumber;
    });
}

bool RunPingCommand(SyncProgressDialog& context, bool& replied, const Text& prefix) {
    // Same pattern: the caller's flag changes only when the exchange succeeded.
    bool reply = false;
    bool done = RunCommandWord(context, kPingIds, u"PING", prefix,
                           [&](CommandRequest& request) { request.pingReply = &reply; });
    if (done) replied = reply;
    return done;
}

bool RunGetServerInfoCommand(SyncProgressDialog& context, Text& first, Text& second, Text& third, int& number,
                             const Text& prefix) {
    link::ServerInfo info;
    bool done = RunCommandWord(context, kServerInfoIds, u"GET_SERVER_INFO", prefix,
                           [&](CommandRequest& request) { request.serverInfo = &info; });
    // The fields are not in order: field1 and then field3 and field4 become the three texts, and
    // field2 becomes the number.
    if (done) {
        first = info.field1;
        second = info.field3;
        third = info.field4;
        number = info.field2;
    }
    return done;
}

bool RunHttpRequestCommand(SyncProgressDialog& context, const link::RelayedHttpRequest& request,
                           link::RelayedHttpResponse& response, const Text& prefix) {
    link::RelayedHttpResponse received;
    bool done = RunCommandWord(context, kHttpRequestIds, u"HTTP_REQUEST", prefix, [&](CommandRequest& command) {
        // The caller's request is copied into the command, and the response is filled into a local
        // that is copied out only on success.
        command.http = request;
        command.httpResponse = &received;
    });
    if (done) response = received;
    return done;
}

}  // namespace wc
