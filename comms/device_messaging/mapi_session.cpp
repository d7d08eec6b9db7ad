// The message-store session of the application state and the operations on
// its open folder, with the failure texts a store's result codes give.
#include "comms/device_messaging/mapi_session.h"

#include <cstdio>
#include <initializer_list>

#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"

namespace wc {

namespace {

using mapi::Result;

// An explanation added after "\r\n" to a failure text for a result code.
struct Explanation {
    Result result;
    const char16_t* text;
};

// Every failed row query is explained from this table through RowQueryFailure. A result that has
// no row here adds no explanation, so the failure text is only the prefix.
constexpr Explanation kRowQueryTexts[] = {
    {mapi::kBusy, u"Another operation is in progress that prevents the row retrieval operation from starting. Either "
                  u"the operation in progress should be allowed to complete or it should be stopped."},
    {mapi::kInvalidArgument, u"The lRowCount parameter is set to zero."},
};

// OpenMapiFolder explains a failed OpenMsgStore from this table. The kErrorsReturned row is
// reached only when the call gives that warning but no store object, because Done accepts the
// warning itself.
constexpr Explanation kStoreOpenTexts[] = {
    {mapi::kAccessDenied,
     u"An attempt was made to access a message store for which the user has insufficient permissions."},
    {mapi::kNotFound, u"The message store indicated by lpEntryID does not exist."},
    {mapi::kUnknownCodePage, u"The server is not configured to support the client's code page."},
    {mapi::kUnknownLocale, u"The server is not configured to support the client's locale information."},
    {mapi::kErrorsReturned,
     u"The call succeeded, but the message store provider has error information available. When this warning is "
     u"returned, the call should be handled as successful."},
};

// The warning row is reached when GetProps reports kErrorsReturned and the single value it gives
// is missing or has another tag than the one asked for.
constexpr Explanation kFolderPropertyTexts[] = {
    {mapi::kErrorsReturned,
     u"The call succeeded overall, but one or more properties could not be accessed. The ulPropTag member of the "
     u"property value for each unaccessible property has a property type of PT_ERROR and an identifier of zero. "
     u"When this warning is returned, the call should be handled as successful. To test for this warning, use the "
     u"HR_FAILED macro."},
    {mapi::kInvalidArgument,
     u"Zero was passed in the cValues member of the SPropTagArray structure pointed to by lpPropTagArray."},
};

// Opening the folder entry and opening a message entry share this one row.
constexpr Explanation kEntryOpenTexts[] = {
    {mapi::kAccessDenied, u"An attempt was made to modify a read-only object or to access an object for which the "
                          u"user has insufficient permissions."},
};

// Opening attachment data for reading or writing and opening a body share this table. The body
// sites never reach the kNotFound row, because a missing body is not a failure for them.
constexpr Explanation kPropertyOpenTexts[] = {
    {mapi::kNoInterface, u"The requested interface is not supported for this property."},
    {mapi::kAccessDenied, u"The caller has insufficient permissions to access the property."},
    {mapi::kNoSupport, u"The object cannot provide access to this property through the requested interface."},
    {mapi::kNotFound, u"The requested property does not exist and MAPI_CREATE was not set in the ulFlags parameter."},
    {mapi::kInvalidArgument, u"The property type in the tag is set to PT_UNSPECIFIED."},
};

// SetProps on a new message and on a new attachment share these texts.
constexpr Explanation kPropertySetTexts[] = {
    {mapi::kComputed,
     u"The property cannot be updated because it is read-only, computed by the service provider responsible for "
     u"the object."},
    {mapi::kInvalidType, u"The property type is invalid."},
    {mapi::kAccessDenied, u"An attempt was made to modify a read-only object or to access an object for which the "
                          u"user has insufficient permissions."},
    {mapi::kOutOfMemory, u"The property cannot be updated because it is larger than the RPC buffer size."},
    {mapi::kUnexpectedType, u"The property type is not the type expected by the calling implementation."},
};

// The error id of a failure site for a result; the row with result 0 stands
// for any other result.
struct SiteId {
    Result result;
    const char16_t* id;
};
using SiteIds = std::initializer_list<SiteId>;

// The message is the prefix followed by "\r\n" and the text of each table row whose result equals
// the given one, in table order. The id comes from the first site row whose result matches or is
// 0, so a 0 row must come last or it hides the rows after it. For example, kBusy with the
// row-query table gives "Unable to query rows!\r\nAnother operation is in progress..." and the
// busy id.
template <std::size_t N>
MessagingFailure Explained(int code, const char16_t* prefix, const Explanation (&texts)[N], Result result,
                           SiteIds ids) {
    Text message = prefix;
    for (const Explanation& explanation : texts) {
        if (explanation.result == result) message += Text(u"\r\n") + explanation.text;
    }
    // When no site row matches and there is no 0 row, the failure has an empty id. ReadAttachments
    // relies on this through its empty "other" id.
    const char16_t* id = u"";
    for (const SiteId& site : ids) {
        if (site.result == result || site.result == 0) {
            id = site.id;
            break;
        }
    }
    return {code, message, id};
}

// Builds a failure without any table lookup. The caller supplies the whole text.
MessagingFailure Plain(int code, Text message, const char16_t* id) { return {code, std::move(message), id}; }

// The three ids of a row query: busy, invalid argument, any other.
struct QueryIds {
    const char16_t* busy;
    const char16_t* invalid;
    const char16_t* other;
};

// Row-query failures always carry code -1603. The catch-all row goes last so that busy and invalid
// argument are checked first.
MessagingFailure RowQueryFailure(const char16_t* prefix, Result result, const QueryIds& ids) {
    return Explained(-1603, prefix, kRowQueryTexts, result,
                     {{mapi::kBusy, ids.busy}, {mapi::kInvalidArgument, ids.invalid}, {0, ids.other}});
}

// The result counts as done: MAPI_W_ERRORS_RETURNED says so itself.
bool Done(Result result) { return result == mapi::kOk || result == mapi::kErrorsReturned; }

// A column index beyond the row's end counts as missing, just like a value marked missing. After
// this check, callers can index row[column] safely.
bool IsMissing(const mapi::Row& row, std::size_t column) {
    return column >= row.size() || row[column].IsMissing();
}

// Gives empty text when the column is missing or holds a value whose type is not text, for example
// an error-typed value in its place.
Text ColumnText(const mapi::Row& row, std::size_t column) {
    return IsMissing(row, column) || mapi::TypeOf(row[column].tag) != mapi::kTypeText ? Text() : row[column].text;
}

// Only column 0 carrying the entry-id tag counts. ReadMapiMessage gives back this same text, and
// FindMessage compares against it, so a caller can name the message again by it.
Text EntryIdText(const mapi::Row& row) {
    if (IsMissing(row, 0) || row[0].tag != mapi::kEntryId) return Text();
    const std::string& bytes = row[0].binary;
    return BytesToDottedText(bytes.data(), static_cast<int>(bytes.size()));
}

// The ids of the failure sites that finding a message has in one action.
struct FindIds {
    const char16_t* notConnected;
    const char16_t* noTable;
    const char16_t* columns;
    QueryIds firstQuery;
    QueryIds laterQuery;
    const char16_t* notFound;
};

// Reading and deleting pass through the same failure sites but report their own ids. firstQuery is
// used when the very first row query fails and laterQuery for any query after it.
constexpr FindIds kReadFindIds{u"1.645", u"1.680", u"1.646", {u"1.647", u"1.648", u"1.649"},
                               {u"1.650", u"1.651", u"1.652"}, u"1.653"};
constexpr FindIds kDeleteFindIds{u"1.681", u"1.691", u"1.682", {u"1.683", u"1.684", u"1.685"},
                                 {u"1.686", u"1.687", u"1.688"}, u"1.689"};

// This order fixes the indexes ReadMapiMessage reads: 0 entry id, 1 sender name, 2 sender address,
// 3 delivery time, 4 subject, 5 body.
constexpr std::uint32_t kReadColumns[] = {mapi::kEntryId, mapi::kSenderName, mapi::kSenderEmailAddress,
                                          mapi::kDeliveryTime, mapi::kSubject, mapi::kBody};
// Counting and deleting need only the entry id. It is column 0 for both, as EntryIdText expects.
constexpr std::uint32_t kEntryIdColumn[] = {mapi::kEntryId};

// Reads the open folder's table a row at a time up to the message that the
// entry-id text (when given) or the number names. A row found without an
// entry id names no message that could be opened: it counts as not found.
MessagingOutcome FindMessage(MapiSessionState& state, std::span<const std::uint32_t> columns, int number,
                             const Text& entryIdText, const FindIds& ids, mapi::Row& found) {
    // The folder pointer is set only on a successful open, so this check comes before any use of
    // it.
    if (!state.open) return Plain(-1602, u"Not connected!", ids.notConnected);
    std::unique_ptr<mapi::Table> table;
    // A new contents table is taken on each call, so the walk always starts at the folder's first
    // row.
    if (state.folder->GetContentsTable(table) != mapi::kOk || !table)
        return Plain(-1603, u"Unable to Get Folder Contents Table!", ids.noTable);
    if (table->SetColumns(columns) != mapi::kOk)
        return Plain(-1603, u"Unable to Set Folder Table Columns!", ids.columns);
    // count is the 1-based position of the row just read, matching MessageReadRequest.number. For
    // example, with number 3 and no entry-id text, rows 1 and 2 are skipped and row 3 is taken. A
    // number of 0 or less, or one past the last row, runs to the end and gives "Message Not
    // Found!".
    for (int count = 1;; ++count) {
        std::vector<mapi::Row> rows;
        // The table is read one row per query. An empty answer with kOk means the table is
        // exhausted.
        Result result = table->QueryRows(1, rows);
        if (result != mapi::kOk)
            return RowQueryFailure(u"Unable to query rows!", result, count == 1 ? ids.firstQuery : ids.laterQuery);
        if (rows.empty()) break;
        // When entry-id text is given, the number is ignored and the first row whose entry id
        // gives equal text is chosen.
        bool matches = entryIdText.IsEmpty() ? count == number : EntryIdText(rows[0]) == entryIdText;
        if (!matches) continue;
        // A matching row without an entry id stops the search as not found, instead of going on to
        // later rows.
        if (EntryIdText(rows[0]).IsEmpty()) break;
        found = std::move(rows[0]);
        return std::nullopt;
    }
    return Plain(-1606, u"Message Not Found!", ids.notFound);
}

// A stream's text, read 1000 bytes at a time.
Text ReadStreamText(mapi::Stream& stream) {
    Text text;
    char block[1000];
    for (;;) {
        std::uint32_t read = 0;
        if (stream.Read(block, sizeof block, &read) != mapi::kOk || read == 0) break;
        // Each pair of bytes makes one UTF-16 unit, low byte first. For example, 'H',0 gives u'H'.
        // Zero units are dropped, so the terminating zero stored with a body does not reach the
        // text.
        for (std::uint32_t i = 0; i + 1 < read; i += 2) {
            char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(block[i]) |
                                                  static_cast<unsigned char>(block[i + 1]) << 8);
            if (unit != 0) text += unit;
        }
        // A block shorter than the buffer is taken as the stream's end, which saves one more Read
        // call.
        if (read < sizeof block) break;
    }
    return text;
}

// Because unique_ptr calls this only for a non-null pointer, every return path after a successful
// fopen closes the file exactly once.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Saves one attachment under its safe name into the folder.
MessagingOutcome SaveAttachment(mapi::Message& message, std::int64_t number, const Text& folder, const Text& name) {
    // This path serves only the failure text. For example, "\Temp" or "\Temp\" with "a.txt" both
    // give "\Temp\a.txt". The file actually opened comes from JoinInside below.
    Text path = folder.EndsWith(u"\\") ? folder + name : folder + u"\\" + name;
    std::unique_ptr<mapi::Attachment> attachment;
    if (message.OpenAttach(number, attachment) != mapi::kOk || !attachment)
        return Plain(-1607, u"Unable to open the attachment for reading!", u"1.668");
    // When JoinInside gives no path, no file is opened and the "Unable to open attach file for
    // saving!" failure is returned.
    std::optional<std::filesystem::path> target = JoinInside(ToHostPath(folder), name);
    File file(target ? std::fopen(target->c_str(), "wb") : nullptr);
    if (!file) return Plain(-1607, (u"Unable to open attach file for saving!\r\nFile: " + path), u"1.669");
    std::unique_ptr<mapi::Stream> stream;
    Result result = attachment->OpenProperty(mapi::kAttachData, 0, stream);
    if (result != mapi::kOk || !stream) {
        return Explained(-1607, u"Unable to open the attachment for reading!", kPropertyOpenTexts, result,
                         {{mapi::kNoInterface, u"1.670"}, {mapi::kAccessDenied, u"1.671"},
                          {mapi::kNoSupport, u"1.672"}, {mapi::kNotFound, u"1.673"},
                          {mapi::kInvalidArgument, u"1.674"}, {0, u"1.675"}});
    }
    // The data is copied in 1000-byte blocks. A failed Read, a zero read or a short block ends the
    // copy.
    char block[1000];
    for (;;) {
        std::uint32_t read = 0;
        if (stream->Read(block, sizeof block, &read) != mapi::kOk || read == 0) break;
        // Comparing the count that fwrite reports with the count read catches a write that stopped
        // partway, such as on a full disk.
        if (std::fwrite(block, 1, read, file.get()) != read)
            return Plain(-508, u"Unable to write the attachment to the file!", u"1.676");
        if (read < sizeof block) break;
    }
    // Buffered bytes are written only by the flush, so its failure is reported with the same text
    // and id as a failed fwrite.
    if (std::fflush(file.get()) != 0) return Plain(-508, u"Unable to write the attachment to the file!", u"1.676");
    return std::nullopt;
}

// Walks the message's attachment table one row at a time. For each row it adds the cleaned name to
// names when they are wanted, and saves the data when a folder is given. The first failing row
// ends the walk, and any files already saved stay.
MessagingOutcome ReadAttachments(mapi::Message& message, const MessageReadRequest& request, Text& names) {
    std::unique_ptr<mapi::Table> table;
    if (message.GetAttachmentTable(table) != mapi::kOk || !table)
        return Plain(-1603, u"Unable to open the attachment table!", u"1.662");
    constexpr std::uint32_t kColumns[] = {mapi::kAttachNumber, mapi::kAttachFileName};
    if (table->SetColumns(kColumns) != mapi::kOk)
        return Plain(-1603, u"Unable to Set Attach Table Columns!", u"1.663");
    std::vector<mapi::Row> rows;
    Result result = table->QueryRows(1, rows);
    // Of the first query's results, only busy and invalid argument are failures here.
    if (result == mapi::kBusy || result == mapi::kInvalidArgument)
        return RowQueryFailure(u"Unable to query attach rows!", result, {u"1.664", u"1.665", u""});
    // Any other failure of the first query is a message without attachments.
    if (result != mapi::kOk) return std::nullopt;
    // The loop ends when a query answers kOk with no rows.
    while (!rows.empty()) {
        const mapi::Row& row = rows[0];
        // A row without a file-name column fails the whole read, even after earlier attachments
        // were listed or saved.
        if (IsMissing(row, 1)) return Plain(-1607, u"Unable to get attach file name!", u"1.667");
        // The stored name came from outside: only a plain name in the folder.
        Text name = SafeFileName(ColumnText(row, 1));
        // A name that SafeFileName empties out is still listed and saved as "attachment".
        if (name.IsEmpty()) name = u"attachment";
        // For example, with separator "\r", names "a.txt" then "b.pdf" give "a.txt\rb.pdf". Names
        // are collected even when no folder is given.
        if (request.wantAttachmentNames) names = names.IsEmpty() ? name : names + request.separator + name;
        if (!request.attachmentFolder.IsEmpty()) {
            // Column 0 is the attachment number that OpenAttach needs in SaveAttachment.
            MessagingOutcome saved = SaveAttachment(message, row[0].number, request.attachmentFolder, name);
            if (saved) return saved;
        }
        // Unlike the first query, any failing later query is reported, with its own three ids.
        result = table->QueryRows(1, rows);
        if (result != mapi::kOk)
            return RowQueryFailure(u"Unable to query rows!", result, {u"1.677", u"1.678", u"1.679"});
    }
    return std::nullopt;
}

}  // namespace

// Resets the folder's entry id to missing and clears open, so later calls answer "Not connected!".
// Calling it on a session that is already closed changes nothing.
void MapiSessionState::Close() {
    folder.reset();
    folderEntryId = mapi::Property::Missing();
    store.reset();
    accountRow.clear();
    storesTable.reset();
    session.reset();
    open = false;
}

MapiSessionState& MapiSessionOf(ApplicationState& app) { return app.UpperParts.Get<MapiSessionState>(); }

MessagingOutcome OpenMapiFolder(MapiSessionState& state, const Text& account, int folderSelector) {
    // Any earlier session is closed first, so a failed open never leaves an old folder usable.
    state.Close();
    // Whatever fails below, nothing obtained is kept.
    struct CloseOnFailure {
        MapiSessionState& state;
        ~CloseOnFailure() {
            if (!state.open) state.Close();
        }
    } guard{state};
    if (mapi::GetMessageService().Logon(state.session) != mapi::kOk || !state.session)
        return Plain(-1601, u"Unable to logon to MAPI!", u"1.615");
    if (state.session->GetMsgStoresTable(state.storesTable) != mapi::kOk || !state.storesTable)
        return Plain(-1603, u"Unable to Get Message Stores Table!", u"1.616");
    constexpr std::uint32_t kColumns[] = {mapi::kEntryId, mapi::kDisplayName};
    // The result of SetColumns is not tested here. The loop reads the entry id and display name by
    // position 0 and 1.
    state.storesTable->SetColumns(kColumns);
    // Collects the display names of the rows passed over, joined by commas, for the not-found
    // text. For example, stores "A" and "B" and account "C" give "Account not found!\r\nAvailable
    // accounts are: A,B".
    Text available;
    for (;;) {
        std::vector<mapi::Row> rows;
        Result result = state.storesTable->QueryRows(1, rows);
        if (result != mapi::kOk)
            return RowQueryFailure(u"Unable to query rows!", result, {u"1.618", u"1.619", u"1.620"});
        Text notFound = u"Account not found!\r\nAvailable accounts are: " + available;
        if (rows.empty()) return MessagingFailure{-1604, notFound, u"1.621"};
        // A row whose first column is not the entry id ends the search with its own id, 1.622,
        // rather than 1.621.
        if (rows[0].empty() || rows[0][0].tag != mapi::kEntryId) return MessagingFailure{-1604, notFound, u"1.622"};
        // A row without a display name has nothing to compare or to list.
        if (IsMissing(rows[0], 1)) continue;
        Text name = ColumnText(rows[0], 1);
        // Names are compared without regard to case, and the first matching store is taken.
        if (name.EqualsNoCase(account)) {
            // The row stays in the state until Close. Its entry-id bytes open the store just
            // below.
            state.accountRow = std::move(rows[0]);
            break;
        }
        available = available.IsEmpty() ? name : available + u"," + name;
    }
    Result result = state.session->OpenMsgStore(state.accountRow[0].binary, state.store);
    // Done accepts kErrorsReturned, so the store opens even with the warning, as long as an object
    // was given.
    if (!Done(result) || !state.store) {
        return Explained(-1603, u"Unable to open message store!", kStoreOpenTexts, result,
                         {{mapi::kAccessDenied, u"1.623"}, {mapi::kNotFound, u"1.624"},
                          {mapi::kUnknownCodePage, u"1.625"}, {mapi::kUnknownLocale, u"1.626"},
                          {mapi::kErrorsReturned, u"1.627"}, {0, u"1.628"}});
    }
    std::uint32_t folderTag = folderSelector == 1   ? mapi::kInboxEntryId
                              : folderSelector == 2 ? mapi::kDraftsEntryId
                              : folderSelector == 3 ? mapi::kOutboxEntryId
                                                    : mapi::kSentItemsEntryId;
    std::vector<mapi::Property> values;
    // Only the selected folder's entry-id tag is asked for, so values[0] is compared against that
    // same tag.
    result = state.store->GetProps(std::span(&folderTag, 1), values);
    // With the warning the value itself says whether it could be read.
    if (!Done(result) || values.empty() || values[0].tag != folderTag) {
        return Explained(-1605, u"Unable to open the folder!", kFolderPropertyTexts, result,
                         {{mapi::kErrorsReturned, u"1.629"}, {mapi::kInvalidArgument, u"1.630"}, {0, u"1.631"}});
    }
    // The folder's entry id is kept in the state until Close gives it up.
    state.folderEntryId = values[0];
    // Only kOk counts here. A warning from OpenEntry is treated as a failure.
    result = state.store->OpenEntry(state.folderEntryId.binary, state.folder);
    if (result != mapi::kOk || !state.folder) {
        return Explained(-1605, u"Unable to open the folder entry!", kEntryOpenTexts, result,
                         {{mapi::kAccessDenied, u"1.632"}, {0, u"1.633"}});
    }
    // This is set last, so the guard sees an open session and keeps everything.
    state.open = true;
    return std::nullopt;
}

// Counts in batches of 10 rows: each full batch adds 10, and the last, shorter batch adds its own
// size. For example, 23 messages give 10, 10 and 3, so 23. 20 messages give 10, 10 and then 0, so
// 20.
MessagingOutcome CountMapiMessages(MapiSessionState& state, int& count) {
    if (!state.open) return Plain(-1602, u"Not connected!", u"1.636");
    std::unique_ptr<mapi::Table> table;
    if (state.folder->GetContentsTable(table) != mapi::kOk || !table)
        return Plain(-1603, u"Unable to Get Folder Contents Table!", u"1.644");
    if (table->SetColumns(kEntryIdColumn) != mapi::kOk)
        return Plain(-1603, u"Unable to Set Folder Table Columns!", u"1.637");
    std::vector<mapi::Row> rows;
    Result result = table->QueryRows(10, rows);
    if (result != mapi::kOk) return RowQueryFailure(u"Unable to query rows!", result, {u"1.638", u"1.639", u"1.640"});
    int total = 0;
    while (rows.size() == 10) {
        total += 10;
        result = table->QueryRows(10, rows);
        if (result != mapi::kOk)
            return RowQueryFailure(u"Unable to query rows!", result, {u"1.641", u"1.642", u"1.643"});
    }
    // count is written only when every query succeeded. On failure it keeps its old value.
    count = total + static_cast<int>(rows.size());
    return std::nullopt;
}

// Finds the row with the read columns and fills the result from it. The message itself is opened
// only when the body has to come from its stream or attachments are wanted.
MessagingOutcome ReadMapiMessage(MapiSessionState& state, const MessageReadRequest& request,
                                 MessageReadResult& result) {
    mapi::Row row;
    MessagingOutcome failure = FindMessage(state, kReadColumns, request.number, request.entryIdText, kReadFindIds, row);
    if (failure) return failure;
    MessageReadResult read;
    read.sender = ColumnText(row, 1);
    // For example, name "N" and address "A" give "N - A". With no name column the sender starts
    // with " - ".
    if (!IsMissing(row, 2)) read.sender += u" - " + ColumnText(row, 2);
    // The delivery time arrives as a number and is turned into text by FileTimeToDateTimeText. It
    // is left empty when the column is missing.
    if (!IsMissing(row, 3)) read.date = FileTimeToDateTimeText(static_cast<std::uint64_t>(row[3].number));
    read.subject = ColumnText(row, 4);
    read.body = ColumnText(row, 5);
    read.entryIdText = EntryIdText(row);
    // The body is read from the message's stream only when it is wanted and the table's body
    // column gave no text.
    bool readBody = request.wantBody && read.body.IsEmpty();
    bool attachments = request.wantAttachmentNames || !request.attachmentFolder.IsEmpty();
    if (readBody || attachments) {
        std::unique_ptr<mapi::Message> message;
        // FindMessage returns only rows with a non-empty entry id in column 0, so these bytes name
        // the message.
        Result opened = state.folder->OpenEntry(row[0].binary, message);
        if (opened != mapi::kOk || !message) {
            return Explained(-1607, u"Unable to open the message entry!", kEntryOpenTexts, opened,
                             {{mapi::kAccessDenied, u"1.654"}, {0, u"1.655"}});
        }
        if (readBody) {
            std::unique_ptr<mapi::Stream> stream;
            Result bodyResult = message->OpenProperty(mapi::kBody, 0, stream);
            if (bodyResult == mapi::kOk && stream) {
                read.body = ReadStreamText(*stream);
            } else if (bodyResult != mapi::kNotFound) {
                // kNotFound is handled apart, above this branch. A message without a body property
                // keeps an empty body and is not a failure.
                return Explained(-1607, u"Unable to open the body!", kPropertyOpenTexts, bodyResult,
                                 {{mapi::kNoInterface, u"1.656"}, {mapi::kAccessDenied, u"1.657"},
                                  {mapi::kNoSupport, u"1.658"}, {mapi::kInvalidArgument, u"1.660"}, {0, u"1.661"}});
            }
        }
        if (attachments) {
            // A failing attachment step discards everything read so far.
            failure = ReadAttachments(*message, request, read.attachmentNames);
            if (failure) return failure;
        }
    }
    // The caller's result is replaced only on success. Each failure return leaves it as it was.
    result = std::move(read);
    return std::nullopt;
}

// Finds the message by entry-id text or number, exactly as reading does but with only the entry-id
// column, and deletes it. A partial completion also counts as deleted.
MessagingOutcome DeleteMapiMessage(MapiSessionState& state, int number, const Text& entryIdText) {
    mapi::Row row;
    MessagingOutcome failure = FindMessage(state, kEntryIdColumn, number, entryIdText, kDeleteFindIds, row);
    if (failure) return failure;
    // DeleteMessages takes a list, here of the one found entry id.
    const std::string entryIds[] = {row[0].binary};
    Result result = state.folder->DeleteMessages(entryIds);
    if (result != mapi::kOk && result != mapi::kPartialCompletion)
        return Plain(-1607, u"Error deleting message!", u"1.690");
    return std::nullopt;
}

namespace {

mapi::Row RecipientRow(const MapiRecipient& recipient) {
    // Kinds 2 and 3 pass through unchanged, and every other kind becomes 1.
    std::int64_t type = recipient.kind == 2 ? 2 : recipient.kind == 3 ? 3 : 1;
    // For example, name "N" and address "A" give "N <A>". Without a name the bare address is used.
    Text address = recipient.name.IsEmpty() ? recipient.address : recipient.name + u" <" + recipient.address + u">";
    return {mapi::Property::OfNumber(mapi::kRecipientType, type), mapi::Property::OfText(mapi::kAddressType, u"SMTP"),
            mapi::Property::OfText(mapi::kEmailAddress, address)};
}

// The file name of an attachment: the path after its last "\".
Text AttachmentFileName(const Text& path) {
    // ReverseFind gives a negative value when there is no backslash, and then the whole text is
    // the name. For example, "\Docs\a.txt" gives "a.txt".
    int slash = path.ReverseFind(u'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

MessagingOutcome AddAttachment(mapi::Message& message, const Text& path,
                               std::vector<std::unique_ptr<mapi::Attachment>>& kept) {
    // The file is opened before an attachment is created, so a missing file fails before the
    // message gets any attachment.
    File file(std::fopen(ToHostPath(path).c_str(), "rb"));
    if (!file) return Plain(-503, (u"Unable to open attachment file!\r\nFile: " + path), u"1.709");
    std::int64_t number = 0;
    std::unique_ptr<mapi::Attachment> attachment;
    if (message.CreateAttach(number, attachment) != mapi::kOk || !attachment)
        return Plain(-1608, u"Unable to open attachment on message!", u"1.710");
    // The data property is set empty here and then filled through the stream opened below. The
    // file name stored is the last part of the path.
    const mapi::Property properties[] = {mapi::Property::OfNumber(mapi::kAttachMethod, 1),
                                         mapi::Property::OfBinary(mapi::kAttachData, std::string()),
                                         mapi::Property::OfText(mapi::kAttachFileName, AttachmentFileName(path))};
    Result result = attachment->SetProps(properties);
    if (result != mapi::kOk) {
        return Explained(-1608, u"Error setting attach properties!", kPropertySetTexts, result,
                         {{mapi::kComputed, u"1.711"}, {mapi::kInvalidType, u"1.712"}, {mapi::kAccessDenied, u"1.713"},
                          {mapi::kOutOfMemory, u"1.714"}, {mapi::kUnexpectedType, u"1.715"}, {0, u"1.716"}});
    }
    std::unique_ptr<mapi::Stream> stream;
    // Opening with kCreate and kModify gives a stream for writing.
    result = attachment->OpenProperty(mapi::kAttachData, mapi::kCreate | mapi::kModify, stream);
    if (result != mapi::kOk || !stream) {
        return Explained(-1608, u"Unable to open the attachment for writing!", kPropertyOpenTexts, result,
                         {{mapi::kNoInterface, u"1.717"}, {mapi::kAccessDenied, u"1.718"}, {mapi::kNoSupport, u"1.719"},
                          {mapi::kNotFound, u"1.720"}, {mapi::kInvalidArgument, u"1.721"}, {0, u"1.722"}});
    }
    // A full 4096-byte block means more may follow, and a shorter one ends the loop. A zero-byte
    // read writes nothing. For example, 10000 bytes are written as 4096, 4096 and 1808, while 8192
    // bytes take a third, empty read.
    char block[4096];
    std::size_t read = 0;
    do {
        read = std::fread(block, 1, sizeof block, file.get());
        std::uint32_t written = 0;
        if (read > 0 && stream->Write(block, static_cast<std::uint32_t>(read), &written) != mapi::kOk)
            return Plain(-1608, u"Unable to write the attachment!", u"1.723");
    } while (read == sizeof block);
    stream->Commit();
    // The caller's vector holds each attachment object until after the message is submitted.
    kept.push_back(std::move(attachment));
    return std::nullopt;
}

}  // namespace

// Steps run in order: check the session, set recipients, set properties, write the body, add
// attachments, submit. Every failure returns before SubmitMessage.
MessagingOutcome SendMapiMessage(MapiSessionState& state, const MapiOutgoingMessage& outgoing) {
    if (!state.open) return Plain(-1602, u"Not connected!", u"1.692");
    // An empty recipient list is refused before any message is created in the folder.
    if (outgoing.recipients.empty()) return Plain(-6, u"No message recipients found!", u"1.693");
    std::unique_ptr<mapi::Message> message;
    if (state.folder->CreateMessage(message) != mapi::kOk || !message)
        return Plain(-1608, u"Error creating message!", u"1.694");
    std::vector<mapi::Row> recipients;
    for (const MapiRecipient& recipient : outgoing.recipients) recipients.push_back(RecipientRow(recipient));
    if (message->ModifyRecipients(recipients) != mapi::kOk) return Plain(-1608, u"Error setting addresses!", u"1.696");
    std::vector<mapi::Property> properties = {mapi::Property::OfNumber(mapi::kMessageFlags, 0x28),
                                              mapi::Property::OfNumber(mapi::kMessageStatus, 0x00020000)};
    // Empty subject or sender fields add no property at all.
    if (!outgoing.subject.IsEmpty()) properties.push_back(mapi::Property::OfText(mapi::kSubject, outgoing.subject));
    if (!outgoing.senderName.IsEmpty())
        properties.push_back(mapi::Property::OfText(mapi::kSenderName, outgoing.senderName));
    if (!outgoing.senderAddress.IsEmpty())
        properties.push_back(mapi::Property::OfText(mapi::kSenderEmailAddress, outgoing.senderAddress));
    Result result = message->SetProps(properties);
    if (result != mapi::kOk) {
        return Explained(-1608, u"Error setting mail properties!", kPropertySetTexts, result,
                         {{mapi::kComputed, u"1.697"}, {mapi::kInvalidType, u"1.698"}, {mapi::kAccessDenied, u"1.699"},
                          {mapi::kOutOfMemory, u"1.700"}, {mapi::kUnexpectedType, u"1.701"}, {0, u"1.702"}});
    }
    if (!outgoing.body.IsEmpty()) {
        std::unique_ptr<mapi::Stream> stream;
        result = message->OpenProperty(mapi::kBody, mapi::kCreate | mapi::kModify, stream);
        if (result == mapi::kOk && stream) {
            // The text with its terminating zero, as the store keeps bodies.
            const std::u16string& units = outgoing.body.str();
            std::string bytes;
            // Each unit is written low byte first, and two zero bytes end the text. For example,
            // "Hi" becomes 'H',0,'i',0,0,0, which is 6 bytes.
            for (char16_t unit : units) bytes += static_cast<char>(unit & 0xFF), bytes += static_cast<char>(unit >> 8);
            bytes.append(2, '\0');
            stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
        } else if (result != mapi::kNotFound) {
            // kNotFound is handled apart, above this branch: the body is then left unset, and
            // sending goes on.
            return Explained(-1608, u"Unable to open the body!", kPropertyOpenTexts, result,
                             {{mapi::kNoInterface, u"1.703"}, {mapi::kAccessDenied, u"1.704"},
                              {mapi::kNoSupport, u"1.705"}, {mapi::kInvalidArgument, u"1.707"}, {0, u"1.708"}});
        }
    }
    // This vector lives until the function returns, so every attachment object stays held through
    // SubmitMessage.
    std::vector<std::unique_ptr<mapi::Attachment>> attachments;
    for (const Text& path : outgoing.attachmentPaths) {
        // The first attachment that fails stops the send, and the message is not submitted.
        MessagingOutcome failure = AddAttachment(*message, path, attachments);
        if (failure) return failure;
    }
    if (message->SubmitMessage() != mapi::kOk) return Plain(-1608, u"Unable to submit message!", u"1.724");
    return std::nullopt;
}

}  // namespace wc
