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

// Every action here works on the one session stored in the application state of the calling form.
MapiSessionState& Session(ActionCallReader& action) { return MapiSessionOf(ApplicationOf(action.Form())); }

// Records the outcome; true on success.
bool Report(ActionCallReader& action, const MessagingOutcome& outcome) {
    // A set outcome means failure and carries code, message and error id. The return value tells
    // the caller whether it may store its results.
    if (outcome) {
        action.Fail(outcome->code, outcome->message, outcome->errorId);
        return false;
    }
    action.Succeed();
    return true;
}

// 202
int OpenMapiFolderAction(ActionCallReader& action) {
    // The selector picks the folder, with 1 Inbox, 2 Drafts, 3 Outbox and any other value Sent
    // Items, according to the table.
    Text account = action.NextText();
    int selector = action.NextInt();
    Report(action, OpenMapiFolder(Session(action), account, selector));
    return 0;
}

// 203: the whole parameter text is the reference.
int CountMapiMessagesAction(ActionCallReader& action) {
    // The count is assigned only when Report returns true, so a failed call leaves the variable
    // unchanged.
    int count = 0;
    if (Report(action, CountMapiMessages(Session(action), count)))
        action.Assign(action.Parameters(), IntToText(count), VariableStore::kNumeric);
    return 0;
}

// 204
int ReadMapiMessageAction(ActionCallReader& action) {
    // A non-empty entry id names the message; otherwise the number, counted from 1, chooses it.
    MessageReadRequest request;
    request.number = action.NextInt();
    request.entryIdText = action.NextText();
    Text references[6];
    // The six references are read as written, in the order sender, date, subject, body, entry id
    // and attachment names, which is the order of values below.
    for (Text& reference : references) reference = action.NextPiece();
    // The body and the attachment names are requested only when a reference for them was given;
    // the other fields are always read.
    request.wantBody = !references[3].IsEmpty();
    request.wantAttachmentNames = !references[5].IsEmpty();
    request.attachmentFolder = action.NextText();
    request.separator = DecodeCharCodes(action.NextText());
    // An empty separator after decoding falls back to a carriage return between attachment names.
    if (request.separator.IsEmpty()) request.separator = u"\r";
    MessageReadResult result;
    // Report has already recorded success before the values are assigned, and on failure nothing
    // is assigned.
    if (!Report(action, ReadMapiMessage(Session(action), request, result))) return 0;
    // values[i] pairs with references[i], so for example index 4 carries the entry id into the
    // fifth reference.
    const Text* values[] = {&result.sender, &result.date,        &result.subject,
                            &result.body,   &result.entryIdText, &result.attachmentNames};
    for (int i = 0; i < 6; ++i) action.Assign(references[i], *values[i], VariableStore::kText);
    return 0;
}

// 205
int DeleteMapiMessageAction(ActionCallReader& action) {
    int number = action.NextInt();
    Text entryIdText = action.NextText();
    // The number or the entry id chooses the message, as in 204.
    Report(action, DeleteMapiMessage(Session(action), number, entryIdText));
    return 0;
}

// The paths of an attachment list: items separated by U+0004, each giving
// one path a line; an empty item is skipped.
std::vector<Text> ReadAttachmentPaths(ActionCallReader& action, const Text& list) {
    // Every item is evaluated and split into lines, so items "a\rb" and "c" give three paths.
    std::vector<Text> paths;
    StringTokenizer items(list, kListEntrySeparator);
    while (items.HasMoreTokens()) {
        for (const Text& path : LinePieces(action.EvaluateText(items.NextToken()))) paths.push_back(path);
    }
    return paths;
}

// 206
int SendMapiMessageAction(ActionCallReader& action) {
    // All six parameters are read before the session is checked, so the reader always consumes the
    // whole list.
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
        // Each recipient is copied as a kind, name and address triple.
        for (const Recipient& recipient : ReadRecipients(action, recipients))
            message.recipients.push_back({recipient.kind, recipient.name, recipient.address});
        // Attachments are evaluated only when there is at least one recipient; with none,
        // SendMapiMessage reports the failure.
        if (!message.recipients.empty()) message.attachmentPaths = ReadAttachmentPaths(action, attachments);
    }
    // SendMapiMessage is called even without a session or recipients, and it produces the -1602 or
    // -6 failure itself.
    Report(action, SendMapiMessage(session, message));
    return 0;
}

// 207
int CloseMapiSessionAction(ActionCallReader& action) {
    // Close does nothing when no session is open, and the call is always recorded as success.
    Session(action).Close();
    action.Succeed();
    return 0;
}

// Each entry holds the action number, its routine, and the title, parameter, effect and failure
// texts of the action.
constexpr ActionRoutineEntry kMapiActions[] = {
    {202, OpenMapiFolderAction,
     {u"Open a message store folder",
      u"account (text: a message store's display name, in any case) · folder (number: 1 Inbox, 2 Drafts, 3 Outbox, "
      u"else Sent Items)",
      u"closes a session already open, then logs on to the device's message store and opens the account's folder; "
      u"the session serves every later page until 207 or the next 202, and nothing of it is kept after a failure",
      u"-1601 \"Unable to logon to MAPI!\" 1.615; -1603 \"Unable to Get Message Stores Table!\" 1.616; -1603 "
      u"\"Unable to query rows!\\r\\n<the result's explanation>\" 1.618 (busy), 1.619 (invalid argument); -1603 "
      u"\"Unable to query rows!\" 1.620 (another result); -1604 \"Account not found!\\r\\nAvailable accounts are: "
      u"<the names read, separated by commas>\" 1.621 (no store of that name), 1.622 (a store without an entry "
      u"id); -1603 \"Unable to open message store!\\r\\n<the result's explanation>\" 1.623 (access denied), 1.624 "
      u"(no such store), 1.625 (unknown code page), 1.626 (unknown locale), 1.627 (errors returned); -1603 "
      u"\"Unable to open message store!\" 1.628 (another result); -1605 \"Unable to open the folder!\\r\\n<the "
      u"result's explanation>\" 1.629 (errors returned), 1.630 (invalid argument); -1605 \"Unable to open the "
      u"folder!\" 1.631 (another result); -1605 \"Unable to open the folder entry!\\r\\n<the result's "
      u"explanation>\" 1.632 (access denied); -1605 \"Unable to open the folder entry!\" 1.633 (another result)"}},
    {203, CountMapiMessagesAction,
     {u"Count the messages of the message store folder",
      u"reference for the count: the whole parameter, as written",
      u"the number of messages in the open folder into the reference",
      u"-1602 \"Not connected!\" 1.636; -1603 \"Unable to Get Folder Contents Table!\" 1.644; -1603 \"Unable to "
      u"Set Folder Table Columns!\" 1.637; -1603 \"Unable to query rows!\\r\\n<the result's explanation>\" 1.638 "
      u"(busy, the first ten), 1.639 (invalid argument, the first ten), 1.641 (busy, a later ten), 1.642 (invalid "
      u"argument, a later ten); -1603 \"Unable to query rows!\" 1.640 (the first ten), 1.643 (a later ten)"}},
    {204, ReadMapiMessageAction,
     {u"Read a message of the message store folder",
      u"message number (number: 1 for the folder's first) · entry id (text: the dotted form this action gives back; "
      u"when not empty it names the message and the number is not used) · reference for the sender · reference for "
      u"the date · reference for the subject · reference for the body · reference for the entry id · reference for "
      u"the attachment names · attachment folder (text; empty saves none) · separator of the attachment names "
      u"(text; <n> codes decoded; empty a carriage return)",
      u"the message's sender (the name, then \" - \" and the address), delivery time (YYYY-MM-DD HH:MM:SS), "
      u"subject, body, entry id and attachment names into the references given (an empty reference is not wanted); "
      u"the attachments saved into the folder, replacing files of the same name, each name reduced to a plain file "
      u"name (\"attachment\" when none is left)",
      u"-1602 \"Not connected!\" 1.645; -1603 \"Unable to Get Folder Contents Table!\" 1.680; -1603 \"Unable to "
      u"Set Folder Table Columns!\" 1.646; -1603 \"Unable to query rows!\\r\\n<the result's explanation>\" 1.647 "
      u"(busy, the first row), 1.648 (invalid argument, the first row), 1.650 (busy, a later row), 1.651 (invalid "
      u"argument, a later row); -1603 \"Unable to query rows!\" 1.649 (the first row), 1.652 (a later row); -1606 "
      u"\"Message Not Found!\" 1.653; -1607 \"Unable to open the message entry!\\r\\n<the result's explanation>\" "
      u"1.654 (access denied); -1607 \"Unable to open the message entry!\" 1.655 (another result); -1607 \"Unable "
      u"to open the body!\\r\\n<the result's explanation>\" 1.656 (no interface), 1.657 (access denied), 1.658 "
      u"(no support), 1.660 (invalid argument); -1607 \"Unable to open the body!\" 1.661 (another result); -1603 "
      u"\"Unable to open the attachment table!\" 1.662; -1603 \"Unable to Set Attach Table Columns!\" 1.663; "
      u"-1603 \"Unable to query attach rows!\\r\\n<the result's explanation>\" 1.664 (busy), 1.665 (invalid "
      u"argument); -1607 \"Unable to get attach file name!\" 1.667; -1607 \"Unable to open the attachment for "
      u"reading!\" 1.668 (the attachment); -1607 \"Unable to open attach file for saving!\\r\\nFile: <path>\" "
      u"1.669; -1607 \"Unable to open the attachment for reading!\\r\\n<the result's explanation>\" 1.670 (no "
      u"interface), 1.671 (access denied), 1.672 (no support), 1.673 (not found), 1.674 (invalid argument); -1607 "
      u"\"Unable to open the attachment for reading!\" 1.675 (its data, another result); -508 \"Unable to write "
      u"the attachment to the file!\" 1.676; -1603 \"Unable to query rows!\\r\\n<the result's explanation>\" "
      u"1.677 (busy, a later attachment), 1.678 (invalid argument, a later attachment); -1603 \"Unable to query "
      u"rows!\" 1.679 (a later attachment)"}},
    {205, DeleteMapiMessageAction,
     {u"Delete a message of the message store folder",
      u"message number (number: 1 for the folder's first) · entry id (text: the dotted form 204 gives back; when "
      u"not empty it names the message and the number is not used)",
      u"deletes the message from the open folder",
      u"-1602 \"Not connected!\" 1.681; -1603 \"Unable to Get Folder Contents Table!\" 1.691; -1603 \"Unable to "
      u"Set Folder Table Columns!\" 1.682; -1603 \"Unable to query rows!\\r\\n<the result's explanation>\" 1.683 "
      u"(busy, the first row), 1.684 (invalid argument, the first row), 1.686 (busy, a later row), 1.687 (invalid "
      u"argument, a later row); -1603 \"Unable to query rows!\" 1.685 (the first row), 1.688 (a later row); -1606 "
      u"\"Message Not Found!\" 1.689; -1607 \"Error deleting message!\" 1.690"}},
    {206, SendMapiMessageAction,
     {u"Send a message through the message store",
      u"sender name (text) · sender address (text) · recipients (as written: items by U+0004 up to the first empty "
      u"one, each of kind (number: 2 Cc, 3 Bcc, else To), names and addresses (texts, one a line, the n-th name "
      u"going with the n-th address) by U+0005) · attachments (as written: items by U+0004, each a text of file "
      u"paths, one a line) · subject (text) · body (text)",
      u"creates a message in the open folder with the recipients (SMTP addresses, \"name <address>\" when a name is "
      u"given), subject, sender, body and attached files, and submits it for sending; an empty subject, sender or "
      u"body is left unset",
      u"-1602 \"Not connected!\" 1.692; -6 \"No message recipients found!\" 1.693; -1608 \"Error creating "
      u"message!\" 1.694; -1608 \"Error setting addresses!\" 1.696; -1608 \"Error setting mail "
      u"properties!\\r\\n<the result's explanation>\" 1.697 (computed), 1.698 (invalid type), 1.699 (access "
      u"denied), 1.700 (out of memory), 1.701 (unexpected type); -1608 \"Error setting mail properties!\" 1.702 "
      u"(another result); -1608 \"Unable to open the body!\\r\\n<the result's explanation>\" 1.703 (no "
      u"interface), 1.704 (access denied), 1.705 (no support), 1.707 (invalid argument); -1608 \"Unable to open "
      u"the body!\" 1.708 (another result); -503 \"Unable to open attachment file!\\r\\nFile: <path>\" 1.709; "
      u"-1608 \"Unable to open attachment on message!\" 1.710; -1608 \"Error setting attach properties!\\r\\n<the "
      u"result's explanation>\" 1.711 (computed), 1.712 (invalid type), 1.713 (access denied), 1.714 (out of "
      u"memory), 1.715 (unexpected type); -1608 \"Error setting attach properties!\" 1.716 (another result); "
      u"-1608 \"Unable to open the attachment for writing!\\r\\n<the result's explanation>\" 1.717 (no "
      u"interface), 1.718 (access denied), 1.719 (no support), 1.720 (not found), 1.721 (invalid argument); -1608 "
      u"\"Unable to open the attachment for writing!\" 1.722 (another result); -1608 \"Unable to write the "
      u"attachment!\" 1.723; -1608 \"Unable to submit message!\" 1.724"}},
    {207, CloseMapiSessionAction,
     {u"Close the message store session",
      u"(none)",
      u"closes the message store session (nothing when none is open)",
      u"none"}},
};

}  // namespace

// This makes actions 202 to 207 callable through the action family registry.
void RegisterMapiActions() { RegisterActionFamily(kMapiActions); }

}  // namespace wc
