// The command words that a SyncServerLink runs as whole sessions of their
// own: ONLINEREQUEST ("08", answered by "09" blocks and "10"), LISTFILES
// ("38", answered by "39"), SENDFILE ("35"), GETFILE ("36", answered by one
// file) and PRINTPDF ("22", answered by "23"). Each connects and
// identifies, does its exchange, ends the communication and hangs up.
#include "comms/sync_server_link.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/system_services.h"

namespace wc::link {

int SyncServerLink::EndSessionWith(const Text& text, int result) {
    ShowStatus(2, Text(), false);
    ShowStatus(1, text, true);
    HangUp();
    return result;
}

int SyncServerLink::RunOnlineRequest(const Text& text1, const Text& text2, const Text& text3,
                                     const Text& text4, const Text& answerPath) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    ShowStatus(1, StatusText(36), false);
    ShowStatus(2, StatusText(37), false);
    // Each failure here goes through EndSessionWith with one of the status texts; results 22 to 25
    // belong to this session.
    auto fail = [this](int textIndex, int result) { return EndSessionWith(StatusText(textIndex), result); };
    // The four texts are joined with "|" into one "08" request.
    if (!SendRequest("08", text1 + u"|" + text2 + u"|" + text3 + u"|" + text4)) return fail(38, 22);
    ResetIdleTimer();
    ShowStatus(2, StatusText(39), false);
    // The answer file is created empty first, so blocks from an earlier run do not stay in front
    // of this run's blocks.
    if (!CreateEmptyFile(answerPath)) return fail(40, 23);
    if (!channel_.ReadAnswer()) return fail(40, 23);
    // Each "09" block's text is appended in arrival order. The first other code ends the loop and
    // must be "10".
    while (channel_.AnswerIs(u"09")) {
        if (!AppendTextFile(answerPath, channel_.AnswerAnsiText())) return fail(40, 23);
        if (!channel_.ReadAnswer()) return fail(40, 23);
    }
    if (!channel_.AnswerIs(u"10")) {
        SendErrorNotice(u"Did not receive end of data reply from server!");
        return fail(42, 24);
    }
    Text finalAnswer = channel_.AnswerAnsiText();
    ShowStatus(2, StatusText(41), false);
    ResetIdleTimer();
    int ended = EndCommunication();
    ResetIdleTimer();
    HangUp();
    // A failed end of communication takes precedence. Only after it succeeds is the "10" text
    // checked, and any text not starting with "OK" gives 25.
    if (ended != 0) return ended;
    return finalAnswer.StartsWith(u"OK") ? 0 : 25;
}

int SyncServerLink::ListFiles(const Text& pathText, bool flag, Text& list, int& count) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    ShowStatus(1, StatusText(28), false);
    ResetIdleTimer();
    // The flag becomes a one-letter prefix, "S" or "N", in front of the path.
    if (!channel_.SendServerRequest("38", (flag ? u"S" : u"N") + pathText, 1)) {
        return EndSessionWith(StatusText(38), 18);
    }
    if (!channel_.ReadAnswer()) return EndSessionWith(StatusText(40), 19);
    // A "37" answer carries the server's refusal text, which is shown under status text 29.
    if (channel_.AnswerIs(u"37")) return EndSessionWith(StatusText(29) + u"\r\n" + channel_.AnswerUtf8Text(), 20);
    if (!channel_.AnswerIs(u"39")) return EndSessionWith(StatusText(42), 21);
    list = channel_.AnswerUtf8Text();
    // Entries are separated by "*": "a*b*c" counts 3 and an empty list counts 0.
    count = list.IsEmpty() ? 0 : CountChar(list, u'*') + 1;
    int ended = EndCommunication();
    HangUp();
    return ended;
}

int SyncServerLink::SendFile(const Text& path, const Text& targetName, int fileKind, bool deleteSource) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    // A failed send hangs up without an end of communication and passes its code through.
    if (int sent = SendFileCompressed(path, targetName, fileKind, deleteSource)) {
        HangUp();
        return sent;
    }
    int ended = EndCommunication();
    HangUp();
    return ended;
}

int SyncServerLink::GetFile(const Text& serverName, const Text& localTarget, int fileKind, bool flag) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    ShowStatus(1, StatusText(28), false);
    ResetIdleTimer();
    // The flag becomes the prefix "D" or "N" in front of the server name.
    if (!channel_.SendServerRequest("36", (flag ? u"D" : u"N") + serverName, 1)) {
        return EndSessionWith(StatusText(29), 18);
    }
    if (!channel_.ReadAnswer()) return EndSessionWith(StatusText(29), 18);
    if (channel_.AnswerIs(u"37")) return EndSessionWith(StatusText(29) + u"\r\n" + channel_.AnswerAnsiText(), 18);
    // The first answer must be "37" (a refusal text) or "03" (a file header); either failure gives
    // 18.
    if (!channel_.AnswerIs(u"03")) return EndSessionWith(StatusText(31), 18);
    // The work folder is cleared before each file, so only that file's blocks are in it when they
    // are processed.
    const Text workFolder = settings_.receiveFolder + u"\\TempR";
    while (channel_.AnswerIs(u"03")) {
        // The "03" header carries the announced size in characters 1 to 10 and the file name from
        // character 11 on.
        Text header = channel_.AnswerUtf8Text();
        Text fileName = header.Mid(11);
        ShowStatus(2, fileName.Left(fileName.GetLength() - 4), false);
        DeleteDirectoryTree(workFolder, true);
        int received = ReceiveFileBlocks(FunctionLetterOfKind(fileKind), fileName, TextToInt(header.Mid(1, 10)),
                                         workFolder);
        // 0 means the file arrived whole. It is processed from TempR into the target, and the
        // session ends after this first file.
        if (received == 0) {
            ShowStatus(1, StatusText(30), false);
            Text target;
            if (!localTarget.IsEmpty()) {
                // A target containing a backslash is used as given; a bare name goes into the
                // receive folder, so "X.TXT" becomes receiveFolder + "\X.TXT".
                target = localTarget.Find(u'\\') >= 0 ? localTarget : settings_.receiveFolder + u"\\" + localTarget;
            }
            if (int placed = ProcessFunctionFiles(u"TempR", target)) {
                HangUp();
                return placed;
            }
            int ended = EndCommunication();
            HangUp();
            return ended;
        }
        // A negative result stops the loop and the session ends with 21. A positive one reads the
        // next answer and loops again only if it is another "03".
        if (received < 0) break;
        if (!channel_.ReadAnswer()) return EndSessionWith(StatusText(29), 18);
    }
    return EndSessionWith(StatusText(31), 21);
}

int SyncServerLink::PrintPdf(const Text& printText, const Text& path, int printNumber) {
    if (int identified = Identify()) return identified;
    ResetIdleTimer();
    if (int sent = SendFileForPrinting(printText, path, printNumber)) {
        HangUp();
        return sent;
    }
    auto fail = [this](const Text& text, int result) {
        ShowStatus(2, text, true);
        HangUp();
        return result;
    };
    if (!channel_.ReadAnswer()) return fail(StatusText(40), 18);
    if (!channel_.AnswerIs(u"23")) return fail(StatusText(42), 19);
    Text answer = channel_.AnswerAnsiText();
    // The "23" text must begin with "1". Otherwise everything after its first character is shown
    // as the error and 20 is returned.
    if (!answer.StartsWith(u"1")) return fail(answer.Mid(1), 20);
    int ended = EndCommunication();
    HangUp();
    return ended;
}

}  // namespace wc::link
