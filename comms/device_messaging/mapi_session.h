// The client's session with the device's message store: one account's store
// and one of its standard folders, opened by one action and kept in the
// application state for every later page until it is closed or replaced;
// counting, finding, reading and deleting the folder's messages; creating a
// message there and handing it over for sending. Each operation gives
// nothing on success or the failure with its code, text and site id, for
// the action to record.
//
// Every object a failed step obtained is given back before it returns; a
// failed open leaves the session closed.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "comms/device_messaging/messaging_failure.h"
#include "platform/message_store.h"
#include "platform/text.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

struct MapiSessionState : ApplicationPart {
    std::unique_ptr<mapi::Session> session;
    std::unique_ptr<mapi::Table> storesTable;
    mapi::Row accountRow;  // the account's row of the stores table
    std::unique_ptr<mapi::Store> store;
    mapi::Property folderEntryId;
    std::unique_ptr<mapi::Folder> folder;
    bool open = false;

    // Gives up the session's objects, the folder first and the session last.
    void Close();
};

MapiSessionState& MapiSessionOf(ApplicationState& app);

// Folder selectors: 1 Inbox, 2 Drafts, 3 Outbox, any other Sent Items.
MessagingOutcome OpenMapiFolder(MapiSessionState& state, const Text& account, int folderSelector);
MessagingOutcome CountMapiMessages(MapiSessionState& state, int& count);

// What reading a message gives and which of its parts are wanted.
struct MessageReadRequest {
    int number = 0;           // from 1, in the folder's order
    Text entryIdText;         // when not empty it names the message
    bool wantBody = false;
    bool wantAttachmentNames = false;
    Text attachmentFolder;    // "" saves no attachment
    Text separator = u"\r";
};
struct MessageReadResult {
    Text sender;
    Text date;
    Text subject;
    Text body;
    Text entryIdText;
    Text attachmentNames;
};
MessagingOutcome ReadMapiMessage(MapiSessionState& state, const MessageReadRequest& request,
                                 MessageReadResult& result);
MessagingOutcome DeleteMapiMessage(MapiSessionState& state, int number, const Text& entryIdText);

struct MapiRecipient {
    int kind = 1;  // 2 Cc, 3 Bcc, any other To
    Text name;
    Text address;
};
struct MapiOutgoingMessage {
    Text senderName;
    Text senderAddress;
    std::vector<MapiRecipient> recipients;
    std::vector<Text> attachmentPaths;  // device paths
    Text subject;
    Text body;
};
// Creates the message in the open folder and submits it.
MessagingOutcome SendMapiMessage(MapiSessionState& state, const MapiOutgoingMessage& message);

}  // namespace wc
