// The device's message store: 202 opens an account's standard folder, 203
// counts its messages, 204 reads one (sender, date, subject, body, entry id,
// attachments saved into a folder), 205 deletes one, 206 creates a message
// there and submits it, 207 closes the session. The session lives in the
// application state and serves every later page until 207 or the next 202.
#include "actions/action_families.h"
#include "actions/recipient_lists.h"
#include "comms/device_messaging/mapi_session.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

MapiSessionState& Session(ActionCallReader& action) { return MapiSessionOf(ApplicationOf(action.Form())); }

// Records the outcome; true on success.
bool Report(ActionCallReader& action, const MessagingOutcome& outcome) {
    if (outcome) {
        action.Fail(outcome->code, outcome->message, outcome->errorId);
        return false;
    }
    action.Succeed();
    return true;
}

// 202
int OpenMapiFolderAction(ActionCallReader& action) {
    Text account = action.NextText();
    int selector = action.NextInt();
    Report(action, OpenMapiFolder(Session(action), account, selector));
    return 0;
}

// 203: the whole parameter text is the reference.
int CountMapiMessagesAction(ActionCallReader& action) {
    int count = 0;
    if (Report(action, CountMapiMessages(Session(action), count)))
        action.Assign(action.Parameters(), IntToText(count), VariableStore::kNumeric);
    return 0;
}

// 204
int ReadMapiMessageAction(ActionCallReader& action) {
    MessageReadRequest request;
    request.number = action.NextInt();
    request.entryIdText = action.NextText();
    Text references[6];
    for (Text& reference : references) reference = action.NextPiece();
    request.wantBody = !references[3].IsEmpty();
    request.wantAttachmentNames = !references[5].IsEmpty();
    request.attachmentFolder = action.NextText();
    request.separator = DecodeCharCodes(action.NextText());
    if (request.separator.IsEmpty()) request.separator = u"\r";
    MessageReadResult result;
    if (!Report(action, ReadMapiMessage(Session(action), request, result))) return 0;
    const Text* values[] = {&result.sender, &result.date,        &result.subject,
                            &result.body,   &result.entryIdText, &result.attachmentNames};
    for (int i = 0; i < 6; ++i) action.Assign(references[i], *values[i], VariableStore::kText);
    return 0;
}

// 205
int DeleteMapiMessageAction(ActionCallReader& action) {
    int number = action.NextInt();
    Text entryIdText = action.NextText();
    Report(action, DeleteMapiMessage(Session(action), number, entryIdText));
    return 0;
}

// The paths of an attachment list: items separated by U+0004, each giving
// one path a line; an empty item is skipped.
std::vector<Text> ReadAttachmentPaths(ActionCallReader& action, const Text& list) {
    std::vector<Text> paths;
    StringTokenizer items(list, kListEntrySeparator);
    while (items.HasMoreTokens()) {
        for (const Text& path : LinePieces(action.EvaluateText(items.NextToken()))) paths.push_back(path);
    }
    return paths;
}

// 206
int SendMapiMessageAction(ActionCallReader& action) {
    MapiOutgoingMessage message;
    message.senderName = action.NextText();
    message.senderAddress = action.NextText();
    Text recipients = action.NextPiece();
    Text attachments = action.NextPiece();
    message.subject = action.NextText();
    message.body = action.NextText();
    MapiSessionState& session = Session(action);
    // The lists are read only with a session, as without one nothing is sent.
    if (session.open) {
        for (const Recipient& recipient : ReadRecipients(action, recipients))
            message.recipients.push_back({recipient.kind, recipient.name, recipient.address});
        if (!message.recipients.empty()) message.attachmentPaths = ReadAttachmentPaths(action, attachments);
    }
    Report(action, SendMapiMessage(session, message));
    return 0;
}

// 207
int CloseMapiSessionAction(ActionCallReader& action) {
    Session(action).Close();
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kMapiActions[] = {
    {202, OpenMapiFolderAction, LabelOnly(u"Open a message store folder")},
    {203, CountMapiMessagesAction, LabelOnly(u"Count the messages of the message store folder")},
    {204, ReadMapiMessageAction, LabelOnly(u"Read a message of the message store folder")},
    {205, DeleteMapiMessageAction, LabelOnly(u"Delete a message of the message store folder")},
    {206, SendMapiMessageAction, LabelOnly(u"Send a message through the message store")},
    {207, CloseMapiSessionAction, LabelOnly(u"Close the message store session")},
};

}  // namespace

void RegisterMapiActions() { RegisterActionFamily(kMapiActions); }

}  // namespace wc
