// The device's message store as its messaging interface offers it: a session
// with a table of accounts (message stores), each store with its standard
// folders, folders with a contents table of messages, messages with their
// properties, recipients, body stream and attachments. Results are the
// interface's 32-bit result codes (0 success; warnings below 0x80000000,
// failures above), so callers can tell each failure by its code.
//
// Linux has no such store. The host store keeps one in files of the device
// root: the folder "wclient-messages" holds one folder per account (its name
// is the account's display name; an empty root gets the account "Device"),
// each with the folders "Inbox", "Drafts", "Outbox" and "Sent Items", and
// each message is one file "<number>.msg" of one of them. A message is
// written whole under a temporary name and then renamed, so no reader sees
// half of one. A new message exists only in memory until it is submitted;
// then it lands in the account's Outbox, where a user (or a program sending
// the Outbox) finds it. Nothing is sent anywhere by the store itself.
//
// The store counts its open objects and has a fault hook that makes a named
// call fail with a given result, so tests can drive every failure path and
// see that every object was given back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/text.h"

namespace wc::mapi {

using Result = std::uint32_t;

constexpr Result kOk = 0;
constexpr Result kErrorsReturned = 0x00040380;
constexpr Result kPartialCompletion = 0x00040680;
constexpr Result kNoInterface = 0x80004002;
constexpr Result kFail = 0x80004005;
constexpr Result kAccessDenied = 0x80070005;
constexpr Result kOutOfMemory = 0x8007000E;
constexpr Result kInvalidArgument = 0x80070057;
constexpr Result kNoSupport = 0x80040102;
constexpr Result kBusy = 0x8004010B;
constexpr Result kNotFound = 0x8004010F;
constexpr Result kComputed = 0x8004011A;
constexpr Result kUnknownCodePage = 0x8004011E;
constexpr Result kUnknownLocale = 0x8004011F;
constexpr Result kInvalidType = 0x80040302;
constexpr Result kUnexpectedType = 0x80040304;

inline bool Failed(Result result) { return (result & 0x80000000u) != 0; }

// Property tags: identifier in the upper 16 bits, type in the lower.
constexpr std::uint32_t kTypeLong = 0x0003;
constexpr std::uint32_t kTypeTime = 0x0040;
constexpr std::uint32_t kTypeText = 0x001F;
constexpr std::uint32_t kTypeBinary = 0x0102;
// The tag of a column a row cannot give.
constexpr std::uint32_t kMissingTag = 10;

constexpr std::uint32_t kEntryId = 0x0FFF0102;
constexpr std::uint32_t kDisplayName = 0x3001001F;
constexpr std::uint32_t kInboxEntryId = 0x81060102;
constexpr std::uint32_t kDraftsEntryId = 0x81040102;
constexpr std::uint32_t kOutboxEntryId = 0x35E20102;
constexpr std::uint32_t kSentItemsEntryId = 0x35E40102;
constexpr std::uint32_t kSenderName = 0x0C1A001F;
constexpr std::uint32_t kSenderEmailAddress = 0x0C1F001F;
constexpr std::uint32_t kDeliveryTime = 0x0E060040;
constexpr std::uint32_t kSubject = 0x0037001F;
constexpr std::uint32_t kBody = 0x1000001F;
constexpr std::uint32_t kMessageFlags = 0x0E070003;
constexpr std::uint32_t kMessageStatus = 0x0E170003;
constexpr std::uint32_t kAttachNumber = 0x0E210003;
constexpr std::uint32_t kAttachFileName = 0x3704001F;
constexpr std::uint32_t kAttachMethod = 0x37050003;
constexpr std::uint32_t kAttachData = 0x37010102;
constexpr std::uint32_t kRecipientType = 0x0C150003;
constexpr std::uint32_t kAddressType = 0x3002001F;
constexpr std::uint32_t kEmailAddress = 0x3003001F;

// Open flags of OpenProperty.
constexpr std::uint32_t kCreate = 2;
constexpr std::uint32_t kModify = 1;

inline std::uint32_t TypeOf(std::uint32_t tag) { return tag & 0xFFFF; }

// One property value; the member its tag's type names is the one used.
struct Property {
    std::uint32_t tag = kMissingTag;
    Text text;
    std::string binary;
    std::int64_t number = 0;  // a long, or a time as a file time

    static Property Missing() { return {}; }
    static Property OfText(std::uint32_t tag, Text value) { return {tag, std::move(value), {}, 0}; }
    static Property OfBinary(std::uint32_t tag, std::string value) { return {tag, {}, std::move(value), 0}; }
    static Property OfNumber(std::uint32_t tag, std::int64_t value) { return {tag, {}, {}, value}; }
    bool IsMissing() const { return tag == kMissingTag; }
};
using Row = std::vector<Property>;

// The calls the fault hook can make fail.
enum class Call {
    Logon, GetMsgStoresTable, SetColumns, QueryRows, OpenMsgStore, GetProps, OpenEntry, GetContentsTable,
    OpenProperty, GetAttachmentTable, OpenAttach, DeleteMessages, CreateMessage, ModifyRecipients, SetProps,
    CreateAttach, Write, Commit, SubmitMessage,
};

class Table {
public:
    virtual ~Table() = default;
    virtual Result SetColumns(std::span<const std::uint32_t> tags) = 0;
    // At most `count` rows from the current position on; none at the end.
    virtual Result QueryRows(int count, std::vector<Row>& rows) = 0;
};

class Stream {
public:
    virtual ~Stream() = default;
    virtual Result Read(void* buffer, std::uint32_t size, std::uint32_t* read) = 0;
    virtual Result Write(const void* data, std::uint32_t size, std::uint32_t* written) = 0;
    virtual Result Commit() = 0;
};

class Attachment {
public:
    virtual ~Attachment() = default;
    virtual Result SetProps(std::span<const Property> values) = 0;
    virtual Result OpenProperty(std::uint32_t tag, std::uint32_t flags, std::unique_ptr<Stream>& stream) = 0;
};

class Message {
public:
    virtual ~Message() = default;
    virtual Result SetProps(std::span<const Property> values) = 0;
    virtual Result OpenProperty(std::uint32_t tag, std::uint32_t flags, std::unique_ptr<Stream>& stream) = 0;
    // Adds the recipients, each a row of its properties.
    virtual Result ModifyRecipients(const std::vector<Row>& recipients) = 0;
    virtual Result GetAttachmentTable(std::unique_ptr<Table>& table) = 0;
    virtual Result OpenAttach(std::int64_t number, std::unique_ptr<Attachment>& attachment) = 0;
    virtual Result CreateAttach(std::int64_t& number, std::unique_ptr<Attachment>& attachment) = 0;
    virtual Result SubmitMessage() = 0;
};

class Folder {
public:
    virtual ~Folder() = default;
    virtual Result GetContentsTable(std::unique_ptr<Table>& table) = 0;
    virtual Result OpenEntry(const std::string& entryId, std::unique_ptr<Message>& message) = 0;
    virtual Result CreateMessage(std::unique_ptr<Message>& message) = 0;
    virtual Result DeleteMessages(std::span<const std::string> entryIds) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    // One value per tag, in order; a property the store lacks comes back
    // missing with the warning kErrorsReturned.
    virtual Result GetProps(std::span<const std::uint32_t> tags, std::vector<Property>& values) = 0;
    virtual Result OpenEntry(const std::string& entryId, std::unique_ptr<Folder>& folder) = 0;
};

class Session {
public:
    virtual ~Session() = default;
    // The stores, one row each with PR_ENTRYID and PR_DISPLAY_NAME.
    virtual Result GetMsgStoresTable(std::unique_ptr<Table>& table) = 0;
    virtual Result OpenMsgStore(const std::string& entryId, std::unique_ptr<Store>& store) = 0;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual Result Logon(std::unique_ptr<Session>& session) = 0;
};

// The file-backed store under a host folder.
class FileMessageService final : public MessageService {
public:
    // Without a folder, "wclient-messages" of the device root at each logon.
    FileMessageService();
    explicit FileMessageService(std::filesystem::path folder);
    ~FileMessageService() override;

    Result Logon(std::unique_ptr<Session>& session) override;

    // Makes the call fail with `result` once, after `skip` calls of it that
    // succeed. A warning result is handed out with the call's work done.
    void FailCall(Call call, Result result, int skip = 0);
    // The sessions, tables, stores, folders, messages, attachments and
    // streams handed out and not yet given back.
    int OpenObjects() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

// The service in force: the file store unless a test installed another.
MessageService& GetMessageService();
// Installs a service (null restores the file store). The caller keeps it alive.
void SetMessageService(MessageService* service);

}  // namespace wc::mapi
