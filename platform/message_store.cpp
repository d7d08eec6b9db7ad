// The file-backed message store: accounts as folders of the device root,
// messages as one file each, objects counted, calls failed on request.
//
// A message file holds one property a line: "P <tag> <value>" for the
// message, "R" opening a recipient followed by its "RP <tag> <value>" lines,
// "A" opening an attachment followed by its "AP <tag> <value>" lines. A text
// value is UTF-8 with "\\", "\n", "\r" written as escapes; a binary value
// is hexadecimal; a number is decimal.
#include "platform/message_store.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/clock.h"
#include "platform/device_fs.h"

namespace wc::mapi {

namespace {

namespace fs = std::filesystem;

// Shared::Root joins this name to DeviceRoot when the service has no fixed folder.
constexpr char kStoreFolderName[] = "wclient-messages";
// Logon creates this account, converted to UTF-8 for its folder name, only in a root that did not
// exist before.
constexpr char16_t kDefaultAccount[] = u"Device";

// The standard folders by kind (the byte in their entry ids).
struct FolderKind {
    // The store property whose value is this folder's entry id, as FileStore::GetProps answers it.
    std::uint32_t tag;
    // The letter written into folder entry ids ("F" + kind + account) and message entry ids ("M" +
    // kind + number).
    char kind;
    // The folder's directory name inside an account folder.
    const char* name;
};
constexpr FolderKind kFolderKinds[] = {
    {kInboxEntryId, 'I', "Inbox"},
    {kDraftsEntryId, 'D', "Drafts"},
    {kOutboxEntryId, 'O', "Outbox"},
    {kSentItemsEntryId, 'S', "Sent Items"},
};
// SubmitMessage finds the Outbox's directory name through this kind.
constexpr char kOutboxKind = 'O';

// A linear search of the four kinds. An unknown letter gives null, which FileStore::OpenEntry
// turns into kNotFound.
const FolderKind* FindKind(char kind) {
    for (const FolderKind& folder : kFolderKinds)
        if (folder.kind == kind) return &folder;
    return nullptr;
}

// A body this long or longer is left out of a contents table, as device
// stores leave large values to their streams.
constexpr int kTableBodyLimit = 255;

// Multiplying by 10000 turns Unix milliseconds into 100-nanosecond ticks, and adding the ticks
// between 1601 and 1970 moves them to the file-time epoch. Unix time 0 gives 116444736000000000.
std::int64_t NowFileTime() { return GetClock().NowUnixMillis() * 10000 + 116444736000000000LL; }

// The backslash itself is escaped, so a text holding a backslash and an "n" is written as "\\n"
// and reads back as those two characters, not as a newline. No newline is left in the value, so
// each property stays on one line for getline.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Reverses Escaped. "\n" and "\r" become newline and carriage return. Any other escaped character
// stands for itself, so "\\\\" gives one backslash. A lone backslash at the very end is kept as it
// is.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Each byte becomes two lowercase digits, high nibble first. Bytes are read as unsigned char, so
// 0xF0 gives "f0" and is not sign-extended.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) out += kDigits[byte >> 4], out += kDigits[byte & 15];
    return out;
}

std::string FromHex(const std::string& hex) {
    // ORing 0x20 folds uppercase letters to lowercase, so "AB" and "ab" decode alike.
    auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    // Reads digits in pairs; a trailing odd digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(value(hex[i]) << 4 | value(hex[i + 1]));
    return out;
}

std::string WriteValue(const Property& property) {
    char tag[16];
    // The tag is written as eight uppercase hex digits and a space, then the value by its type.
    // Types other than text and binary, times included, are written as the decimal number. A
    // subject "Hi" gives "0037001F Hi".
    std::snprintf(tag, sizeof tag, "%08X ", property.tag);
    switch (TypeOf(property.tag)) {
        case kTypeText: return tag + Escaped(property.text.ToUtf8());
        case kTypeBinary: return tag + Hex(property.binary);
        default: return tag + std::to_string(property.number);
    }
}

Property ReadValue(const std::string& line) {
    // Mirrors WriteValue: the first eight characters are the hex tag, and the value starts after
    // the space at index 9. A line holding only a tag gives an empty value.
    std::uint32_t tag = static_cast<std::uint32_t>(std::strtoul(line.substr(0, 8).c_str(), nullptr, 16));
    std::string value = line.size() > 9 ? line.substr(9) : std::string();
    switch (TypeOf(tag)) {
        case kTypeText: return Property::OfText(tag, Text::FromUtf8(Unescaped(value)));
        case kTypeBinary: return Property::OfBinary(tag, FromHex(value));
        default: return Property::OfNumber(tag, std::strtoll(value.c_str(), nullptr, 10));
    }
}

// Keeps at most one property per tag. An existing one is replaced in place, so its position in the
// row stays; otherwise the value is appended.
void SetProperty(Row& row, const Property& value) {
    for (Property& present : row) {
        if (present.tag == value.tag) {
            present = value;
            return;
        }
    }
    row.push_back(value);
}

// Returns the first property with the tag, or null. The pointer points into the row and does not
// survive the row growing.
const Property* FindProperty(const Row& row, std::uint32_t tag) {
    for (const Property& present : row)
        if (present.tag == tag) return &present;
    return nullptr;
}

// Gives one property per requested column, in column order. A column the row lacks gets a Missing
// property, so rows always line up with the column set.
Row Project(const Row& full, const std::vector<std::uint32_t>& columns) {
    Row row;
    for (std::uint32_t tag : columns) {
        const Property* found = FindProperty(full, tag);
        row.push_back(found ? *found : Property::Missing());
    }
    return row;
}

struct StoredAttachment {
    Row properties;
};

struct MessageData {
    Row properties;
    std::vector<Row> recipients;
    std::vector<StoredAttachment> attachments;
};

// A file that cannot be opened gives false. Any opened file gives true, even an empty one, and
// unknown lines are ignored. "P" lines go to the message. "RP" and "AP" lines both go to the row
// the latest "R" or "A" opened, or to the message row before either. A repeated tag keeps its last
// value.
bool ReadMessageFile(const fs::path& path, MessageData& message) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string line;
    Row* target = &message.properties;
    while (std::getline(file, line)) {
        if (line == "R") {
            message.recipients.emplace_back();
            target = &message.recipients.back();
        } else if (line == "A") {
            message.attachments.emplace_back();
            target = &message.attachments.back().properties;
        } else if (line.rfind("P ", 0) == 0) {
            SetProperty(message.properties, ReadValue(line.substr(2)));
        } else if (line.rfind("RP ", 0) == 0 || line.rfind("AP ", 0) == 0) {
            SetProperty(*target, ReadValue(line.substr(3)));
        }
    }
    return true;
}

// Written under a temporary name and renamed into place.
bool WriteMessageFile(const fs::path& path, const MessageData& message) {
    // The whole content is built in memory first, so the file is written in one piece.
    std::ostringstream out;
    for (const Property& property : message.properties) out << "P " << WriteValue(property) << '\n';
    for (const Row& recipient : message.recipients) {
        out << "R\n";
        for (const Property& property : recipient) out << "RP " << WriteValue(property) << '\n';
    }
    for (const StoredAttachment& attachment : message.attachments) {
        out << "A\n";
        for (const Property& property : attachment.properties) out << "AP " << WriteValue(property) << '\n';
    }
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        // A failed write returns before the rename, so the file already at path is left as it was.
        if (!file.flush()) return false;
    }
    std::error_code error;
    // Renaming over the existing path replaces it, so readers see the old file or the complete new
    // one.
    fs::rename(temporary, path, error);
    return !error;
}

// The message numbers of a folder, ascending.
std::vector<std::uint32_t> MessageNumbers(const fs::path& folder) {
    std::vector<std::uint32_t> numbers;
    std::error_code error;
    // A missing or unreadable folder sets error and yields no numbers. SubmitMessage treats that
    // as an empty Outbox.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // Only names with at least one digit before ".msg" count. "7.msg" and "007.msg" both give
        // 7. ".tmp" leftovers and other files are skipped.
        if (name.size() < 5 || name.substr(name.size() - 4) != ".msg") continue;
        std::string digits = name.substr(0, name.size() - 4);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 10)));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

fs::path MessagePath(const fs::path& folder, std::uint32_t number) {
    return folder / (std::to_string(number) + ".msg");
}

// The id is "M", the folder kind, then the number as four big-endian bytes. Number 258 in the
// Inbox gives "MI" followed by the bytes 0, 0, 1, 2.
std::string MessageEntryId(char kind, std::uint32_t number) {
    std::string id = "M";
    id += kind;
    for (int shift = 24; shift >= 0; shift -= 8) id += static_cast<char>((number >> shift) & 0xFF);
    return id;
}

bool ParseMessageEntryId(const std::string& id, char kind, std::uint32_t& number) {
    // An id with another folder's kind is rejected, so a message id opens or deletes only in a
    // folder of the kind it came from.
    if (id.size() != 6 || id[0] != 'M' || id[1] != kind) return false;
    number = 0;
    for (int i = 2; i < 6; ++i) number = number << 8 | static_cast<unsigned char>(id[static_cast<std::size_t>(i)]);
    return true;
}

// A pending fault: the result to hand out, and how many further calls of it pass first.
struct Fault {
    Result result;
    int skip;
};

}  // namespace

// Every object of one service holds a shared_ptr to this state, so it lives as long as the service
// or any handed-out object.
struct FileMessageService::Shared {
    fs::path folder;
    // Set only by the folder constructor. Otherwise Root asks DeviceRoot again on each call.
    bool fixedFolder = false;
    // Guards faults only; open is atomic and is counted without it.
    std::mutex lock;
    std::map<Call, std::vector<Fault>> faults;
    std::atomic<int> open{0};

    // The result a call is to give: 0, a warning to give after the work, or
    // a failure to give instead of it.
    Result Take(Call call) {
        // Each pending fault of the call is counted down in turn until one has no skips left; that
        // one is removed and returned. With a single fault of skip 1, the first call lowers it to
        // 0 and returns kOk, and the second call takes it.
        std::lock_guard guard(lock);
        auto found = faults.find(call);
        if (found == faults.end()) return kOk;
        for (auto fault = found->second.begin(); fault != found->second.end(); ++fault) {
            if (fault->skip-- > 0) continue;
            Result result = fault->result;
            found->second.erase(fault);
            return result;
        }
        return kOk;
    }
    fs::path Root() const { return fixedFolder ? folder : DeviceRoot() / kStoreFolderName; }
};

namespace {

using Shared = FileMessageService::Shared;

// Every object the store hands out counts itself while it lives.
class Counted {
public:
    // The constructor adds one and the destructor takes it away, so OpenObjects returns to its
    // earlier value once every handed-out object is destroyed.
    explicit Counted(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { ++shared_->open; }
    ~Counted() { --shared_->open; }
    // Copying is deleted so each increment has exactly one matching decrement.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

protected:
    std::shared_ptr<Shared> shared_;
};

// Holds a snapshot of rows taken when the table was made, so later changes to the store do not
// show. Rows keep all their properties and are cut down to the current columns only as they are
// read.
class RowTable final : public Table, Counted {
public:
    RowTable(std::shared_ptr<Shared> shared, std::vector<Row> rows, std::vector<std::uint32_t> columns)
        : Counted(std::move(shared)), rows_(std::move(rows)), columns_(std::move(columns)) {}

    Result SetColumns(std::span<const std::uint32_t> tags) override {
        // A failure from the hook leaves the columns unchanged; a warning is returned after they
        // are set.
        Result fault = shared_->Take(Call::SetColumns);
        if (Failed(fault)) return fault;
        if (tags.empty()) return kInvalidArgument;
        columns_.assign(tags.begin(), tags.end());
        return fault;
    }
    Result QueryRows(int count, std::vector<Row>& rows) override {
        // Cleared first, so a failing call hands back no rows.
        rows.clear();
        Result fault = shared_->Take(Call::QueryRows);
        if (Failed(fault)) return fault;
        if (count <= 0) return kInvalidArgument;
        while (count-- > 0 && next_ < rows_.size()) rows.push_back(Project(rows_[next_++], columns_));
        return fault;
    }

private:
    std::vector<Row> rows_;
    std::vector<std::uint32_t> columns_;
    std::size_t next_ = 0;
};

// A stream over bytes; each write hands the whole content on at once, since
// callers may let a stream go without committing it.
class ByteStream final : public Stream, Counted {
public:
    using Sink = std::function<void(const std::string&)>;
    ByteStream(std::shared_ptr<Shared> shared, std::string bytes, Sink sink)
        : Counted(std::move(shared)), bytes_(std::move(bytes)), sink_(std::move(sink)) {}

    // Read does not consult the fault hook. The count is clipped to the bytes left after the
    // position, so at the end it reads zero bytes and returns kOk.
    Result Read(void* buffer, std::uint32_t size, std::uint32_t* read) override {
        std::size_t count = std::min<std::size_t>(size, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read) *read = static_cast<std::uint32_t>(count);
        return kOk;
    }
    Result Write(const void* data, std::uint32_t size, std::uint32_t* written) override {
        Result fault = shared_->Take(Call::Write);
        if (Failed(fault)) return fault;
        // A stream opened without kCreate or kModify has no sink and refuses writes.
        if (!sink_) return kAccessDenied;
        // Overwrites up to size bytes at the position and appends the rest. Content "abcd" at
        // position 2, written with "xyz", becomes "abxyz".
        bytes_.replace(position_, std::min<std::size_t>(size, bytes_.size() - position_),
                       static_cast<const char*>(data), size);
        position_ += size;
        // The row's property is set to the whole content after each write, so Commit has no data
        // left to move.
        sink_(bytes_);
        if (written) *written = size;
        return fault;
    }
    // Commit does nothing but give the hook its say.
    Result Commit() override { return shared_->Take(Call::Commit); }

private:
    std::string bytes_;
    std::size_t position_ = 0;
    Sink sink_;
};

std::string TextBytes(const Text& text) {
    std::string bytes;
    // Each UTF-16 unit becomes two bytes, low byte first, with no terminating zero.
    for (char16_t unit : text.str()) bytes += static_cast<char>(unit & 0xFF), bytes += static_cast<char>(unit >> 8);
    return bytes;
}

// The UTF-16 text of stream bytes, up to a terminating zero.
Text BytesText(const std::string& bytes) {
    Text text;
    // A trailing odd byte is dropped. Reading stops at the first zero unit, so text written with a
    // terminator comes back without it.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

// The whole batch is checked before anything changes. One missing property, or a tag of type 0,
// rejects every value with kInvalidType and leaves the row as it was.
Result SetValues(Row& row, std::span<const Property> values) {
    for (const Property& value : values) {
        if (value.IsMissing() || TypeOf(value.tag) == 0) return kInvalidType;
    }
    for (const Property& value : values) SetProperty(row, value);
    return kOk;
}

// A stream on a property of a row: text as UTF-16, binary as its bytes.
Result OpenRowProperty(const std::shared_ptr<Shared>& shared, std::shared_ptr<MessageData> owner, Row* row,
                       std::uint32_t tag, std::uint32_t flags, std::unique_ptr<Stream>& stream) {
    Result fault = shared->Take(Call::OpenProperty);
    if (Failed(fault)) return fault;
    // Only text and binary properties have streams; numbers and times give kNoInterface.
    if (TypeOf(tag) != kTypeText && TypeOf(tag) != kTypeBinary) return kNoInterface;
    const Property* present = FindProperty(*row, tag);
    if (!present && !(flags & kCreate)) return kNotFound;
    std::string bytes;
    // With kCreate the stream starts empty even when the property exists, so the first write
    // replaces it. Without kCreate it starts with the current value.
    if (present && !(flags & kCreate)) bytes = TypeOf(tag) == kTypeText ? TextBytes(present->text) : present->binary;
    ByteStream::Sink sink;
    if (flags & (kCreate | kModify)) {
        // Capturing owner keeps alive the MessageData that row points into for as long as the sink
        // exists. The property appears only on the first write, so a created stream that is never
        // written leaves the row unchanged.
        sink = [owner, row, tag](const std::string& content) {
            SetProperty(*row, TypeOf(tag) == kTypeText ? Property::OfText(tag, BytesText(content))
                                                       : Property::OfBinary(tag, content));
        };
    }
    stream = std::make_unique<ByteStream>(shared, std::move(bytes), std::move(sink));
    return fault;
}

class FileAttachment final : public Attachment, Counted {
public:
    FileAttachment(std::shared_ptr<Shared> shared, std::shared_ptr<MessageData> message, std::size_t index)
        : Counted(std::move(shared)), message_(std::move(message)), index_(index) {}

    Result SetProps(std::span<const Property> values) override {
        Result fault = shared_->Take(Call::SetProps);
        if (Failed(fault)) return fault;
        Result result = SetValues(Properties(), values);
        // A rejected batch returns kInvalidType; otherwise the hook's kOk or warning is returned.
        return result ? result : fault;
    }
    Result OpenProperty(std::uint32_t tag, std::uint32_t flags, std::unique_ptr<Stream>& stream) override {
        return OpenRowProperty(shared_, message_, &Properties(), tag, flags, stream);
    }

private:
    // The row is looked up on each use, so the index stays valid after CreateAttach grows the
    // attachments vector.
    Row& Properties() { return message_->attachments[index_].properties; }
    std::shared_ptr<MessageData> message_;
    std::size_t index_;
};

class FileMessage final : public Message, Counted {
public:
    // A stored message (number > 0) or a new one (number 0) of an account.
    FileMessage(std::shared_ptr<Shared> shared, fs::path account, std::shared_ptr<MessageData> data)
        : Counted(std::move(shared)), account_(std::move(account)), data_(std::move(data)) {}

    Result SetProps(std::span<const Property> values) override {
        Result fault = shared_->Take(Call::SetProps);
        if (Failed(fault)) return fault;
        Result result = SetValues(data_->properties, values);
        return result ? result : fault;
    }
    Result OpenProperty(std::uint32_t tag, std::uint32_t flags, std::unique_ptr<Stream>& stream) override {
        return OpenRowProperty(shared_, data_, &data_->properties, tag, flags, stream);
    }
    Result ModifyRecipients(const std::vector<Row>& recipients) override {
        Result fault = shared_->Take(Call::ModifyRecipients);
        if (Failed(fault)) return fault;
        // Appends to the present recipients and replaces or merges nothing, so passing the same
        // row twice stores it twice.
        data_->recipients.insert(data_->recipients.end(), recipients.begin(), recipients.end());
        return fault;
    }
    Result GetAttachmentTable(std::unique_ptr<Table>& table) override {
        Result fault = shared_->Take(Call::GetAttachmentTable);
        if (Failed(fault)) return fault;
        std::vector<Row> rows;
        for (std::size_t i = 0; i < data_->attachments.size(); ++i) {
            Row row = data_->attachments[i].properties;
            // The row is a snapshot of the attachment's properties, with kAttachNumber set to its
            // index so that OpenAttach can find it.
            SetProperty(row, Property::OfNumber(kAttachNumber, static_cast<std::int64_t>(i)));
            rows.push_back(std::move(row));
        }
        table = std::make_unique<RowTable>(shared_, std::move(rows),
                                           std::vector<std::uint32_t>{kAttachNumber, kAttachFileName});
        return fault;
    }
    Result OpenAttach(std::int64_t number, std::unique_ptr<Attachment>& attachment) override {
        Result fault = shared_->Take(Call::OpenAttach);
        if (Failed(fault)) return fault;
        // Valid numbers are the indexes kAttachNumber gives: 0 up to the count minus one.
        if (number < 0 || number >= static_cast<std::int64_t>(data_->attachments.size())) return kNotFound;
        attachment = std::make_unique<FileAttachment>(shared_, data_, static_cast<std::size_t>(number));
        return fault;
    }
    Result CreateAttach(std::int64_t& number, std::unique_ptr<Attachment>& attachment) override {
        Result fault = shared_->Take(Call::CreateAttach);
        if (Failed(fault)) return fault;
        data_->attachments.emplace_back();
        // The new attachment's number is its index, so the first one created on a message is 0.
        number = static_cast<std::int64_t>(data_->attachments.size() - 1);
        attachment = std::make_unique<FileAttachment>(shared_, data_, data_->attachments.size() - 1);
        return fault;
    }
    // The message goes into the account's Outbox as its next message.
    Result SubmitMessage() override {
        Result fault = shared_->Take(Call::SubmitMessage);
        if (Failed(fault)) return fault;
        // Uses the Outbox of the account the message was opened or created in, whatever folder
        // that was.
        fs::path outbox = account_ / FindKind(kOutboxKind)->name;
        std::error_code error;
        // This error is not checked; an Outbox that cannot be made shows up as a failed write
        // below.
        fs::create_directories(outbox, error);
        std::vector<std::uint32_t> numbers = MessageNumbers(outbox);
        // The new number is one above the highest present, so numbers freed by deletion below it
        // are not reused. An empty Outbox starts at 1.
        std::uint32_t number = numbers.empty() ? 1 : numbers.back() + 1;
        // The delivery time goes only on a copy. The message in memory stays as it was and can be
        // changed or submitted again, which writes a further file.
        MessageData submitted = *data_;
        SetProperty(submitted.properties, Property::OfNumber(kDeliveryTime, NowFileTime()));
        return WriteMessageFile(MessagePath(outbox, number), submitted) ? fault : kFail;
    }

private:
    fs::path account_;
    std::shared_ptr<MessageData> data_;
};

class FileFolder final : public Folder, Counted {
public:
    FileFolder(std::shared_ptr<Shared> shared, fs::path account, char kind)
        : Counted(std::move(shared)), account_(std::move(account)), kind_(kind) {}

    Result GetContentsTable(std::unique_ptr<Table>& table) override {
        Result fault = shared_->Take(Call::GetContentsTable);
        if (Failed(fault)) return fault;
        std::vector<Row> rows;
        // Each file is read in full when the table is made. A file that cannot be read is skipped
        // and does not fail the table.
        for (std::uint32_t number : MessageNumbers(Path())) {
            MessageData message;
            if (!ReadMessageFile(MessagePath(Path(), number), message)) continue;
            Row row = message.properties;
            // The entry id comes from the folder kind and the file number and is never stored in
            // the file.
            SetProperty(row, Property::OfBinary(kEntryId, MessageEntryId(kind_, number)));
            const Property* body = FindProperty(row, kBody);
            // The length is counted in UTF-16 units, so a body of 255 units or more is dropped
            // from the row. OpenProperty on the opened message still gives it.
            if (body && body->text.GetLength() >= kTableBodyLimit) {
                row.erase(std::remove_if(row.begin(), row.end(), [](const Property& p) { return p.tag == kBody; }),
                          row.end());
            }
            rows.push_back(std::move(row));
        }
        // The only default column is kEntryId, so callers who want more call SetColumns.
        table = std::make_unique<RowTable>(shared_, std::move(rows), std::vector<std::uint32_t>{kEntryId});
        return fault;
    }
    Result OpenEntry(const std::string& entryId, std::unique_ptr<Message>& message) override {
        Result fault = shared_->Take(Call::OpenEntry);
        if (Failed(fault)) return fault;
        std::uint32_t number = 0;
        auto data = std::make_shared<MessageData>();
        // A malformed id, an id of another folder kind, or a file that cannot be read all give
        // kNotFound.
        if (!ParseMessageEntryId(entryId, kind_, number) || !ReadMessageFile(MessagePath(Path(), number), *data))
            return kNotFound;
        // The message gets its own data loaded from the file. Nothing in it writes back to that
        // file; only SubmitMessage writes, and it writes to the Outbox.
        message = std::make_unique<FileMessage>(shared_, account_, std::move(data));
        return fault;
    }
    Result CreateMessage(std::unique_ptr<Message>& message) override {
        Result fault = shared_->Take(Call::CreateMessage);
        if (Failed(fault)) return fault;
        message = std::make_unique<FileMessage>(shared_, account_, std::make_shared<MessageData>());
        return fault;
    }
    Result DeleteMessages(std::span<const std::string> entryIds) override {
        Result fault = shared_->Take(Call::DeleteMessages);
        if (Failed(fault)) return fault;
        bool all = true;
        for (const std::string& entryId : entryIds) {
            std::uint32_t number = 0;
            std::error_code error;
            // Every id is tried, even after one fails. fs::remove answers false for a file that
            // does not exist, so a missing message counts as a failure.
            if (!ParseMessageEntryId(entryId, kind_, number) || !fs::remove(MessagePath(Path(), number), error))
                all = false;
        }
        // kPartialCompletion is a warning, so Failed is false for it. Callers must compare the
        // value to learn that some ids were not deleted.
        return all ? fault : kPartialCompletion;
    }

private:
    fs::path Path() const { return account_ / FindKind(kind_)->name; }
    fs::path account_;
    char kind_;
};

class FileStore final : public Store, Counted {
public:
    FileStore(std::shared_ptr<Shared> shared, fs::path account, std::string name)
        : Counted(std::move(shared)), account_(std::move(account)), name_(std::move(name)) {}

    Result GetProps(std::span<const std::uint32_t> tags, std::vector<Property>& values) override {
        values.clear();
        Result fault = shared_->Take(Call::GetProps);
        if (Failed(fault)) return fault;
        if (tags.empty()) return kInvalidArgument;
        Result result = fault;
        for (std::uint32_t tag : tags) {
            auto kind = std::find_if(std::begin(kFolderKinds), std::end(kFolderKinds),
                                     [tag](const FolderKind& folder) { return folder.tag == tag; });
            if (kind == std::end(kFolderKinds)) {
                values.push_back(Property::Missing());
                // A single unknown tag turns the result into the kErrorsReturned warning,
                // replacing any warning from the hook. The other tags still get their values.
                result = kErrorsReturned;
                continue;
            }
            // A folder entry id is "F", the kind letter and the account name, so the Inbox of
            // "Device" is "FIDevice".
            values.push_back(Property::OfBinary(tag, std::string("F") + kind->kind + name_));
        }
        return result;
    }
    Result OpenEntry(const std::string& entryId, std::unique_ptr<Folder>& folder) override {
        Result fault = shared_->Take(Call::OpenEntry);
        if (Failed(fault)) return fault;
        // The id must name this store's own account, so a folder id from one store does not open
        // in another.
        if (entryId.size() < 2 || entryId[0] != 'F' || entryId.substr(2) != name_) return kNotFound;
        const FolderKind* kind = FindKind(entryId[1]);
        if (!kind) return kNotFound;
        std::error_code error;
        // The folder directory is created on open, so an account folder that lacks it still opens.
        // A directory that cannot be made gives kAccessDenied.
        fs::create_directories(account_ / kind->name, error);
        if (error) return kAccessDenied;
        folder = std::make_unique<FileFolder>(shared_, account_, kind->kind);
        return fault;
    }

private:
    fs::path account_;
    std::string name_;
};

class FileSession final : public Session, Counted {
public:
    FileSession(std::shared_ptr<Shared> shared, fs::path root) : Counted(std::move(shared)), root_(std::move(root)) {}

    Result GetMsgStoresTable(std::unique_ptr<Table>& table) override {
        Result fault = shared_->Take(Call::GetMsgStoresTable);
        if (Failed(fault)) return fault;
        std::vector<std::string> names;
        std::error_code error;
        // Each subdirectory of the root is one store. Plain files are ignored, and an unreadable
        // root gives an empty table.
        for (const fs::directory_entry& entry : fs::directory_iterator(root_, error))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        // Sorting by name makes the table order independent of the order directory iteration
        // happens to give.
        std::sort(names.begin(), names.end());
        std::vector<Row> rows;
        for (const std::string& name : names)
            rows.push_back({Property::OfBinary(kEntryId, "S" + name), Property::OfText(kDisplayName, Text::FromUtf8(name))});
        table = std::make_unique<RowTable>(shared_, std::move(rows), std::vector<std::uint32_t>{kEntryId, kDisplayName});
        return fault;
    }
    Result OpenMsgStore(const std::string& entryId, std::unique_ptr<Store>& store) override {
        Result fault = shared_->Take(Call::OpenMsgStore);
        if (Failed(fault)) return fault;
        std::string name = entryId.size() > 1 && entryId[0] == 'S' ? entryId.substr(1) : std::string();
        std::error_code error;
        // The name must be an existing directory directly under the root, so "SDevice" opens
        // "Device". Names holding '/', and "." or "..", are refused.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == ".." ||
            !fs::is_directory(root_ / name, error))
            return kNotFound;
        store = std::make_unique<FileStore>(shared_, root_ / name, name);
        return fault;
    }

private:
    fs::path root_;
};

// Null means GetMessageService hands out the built-in file store.
MessageService* installedService = nullptr;

}  // namespace

FileMessageService::FileMessageService() : shared_(std::make_shared<Shared>()) {}

FileMessageService::FileMessageService(fs::path folder) : shared_(std::make_shared<Shared>()) {
    // Every logon of this service uses this folder, whatever the device root is.
    shared_->folder = std::move(folder);
    shared_->fixedFolder = true;
}

FileMessageService::~FileMessageService() = default;

Result FileMessageService::Logon(std::unique_ptr<Session>& session) {
    Result fault = shared_->Take(Call::Logon);
    if (Failed(fault)) return fault;
    fs::path root = shared_->Root();
    std::error_code error;
    // Checked before anything is created, so the default account is added only to a root that did
    // not yet exist. An existing empty root stays empty.
    bool fresh = !fs::exists(root, error);
    fs::create_directories(root, error);
    // Only the root's creation is checked; a failure to create the default account is not.
    if (error) return kAccessDenied;
    if (fresh) fs::create_directories(root / Text(kDefaultAccount).ToUtf8(), error);
    session = std::make_unique<FileSession>(shared_, root);
    return fault;
}

void FileMessageService::FailCall(Call call, Result result, int skip) {
    std::lock_guard guard(shared_->lock);
    // Appended, so several faults for one call are checked in the order they were added.
    shared_->faults[call].push_back({result, skip});
}

// All sessions of this service share one counter, so the count covers the objects of every
// session.
int FileMessageService::OpenObjects() const { return shared_->open.load(); }

MessageService& GetMessageService() {
    // Built on first use and lives until the program ends. Without a fixed folder it resolves the
    // device root at each logon.
    static FileMessageService host;
    return installedService ? *installedService : host;
}

// The pointer is stored as given and is not owned. A service installed here is used instead of the
// file store until null is installed.
void SetMessageService(MessageService* service) { installedService = service; }

}  // namespace wc::mapi
