// The UHF reader actions 321 to 328 over one of two reader libraries chosen
// by the open action: RFID18K6CReader.dll (kind 2,
// devices/rfid/rfid18k6c_contract.h) or SkyeDll.dll (any other kind,
// devices/rfid/skye_contract.h). The open keeps the choice, the tag format
// (2: the project's ids and data are hexadecimal texts; otherwise
// characters, turned into hexadecimal for SkyeDll), the tag type filter and
// the access password in the application state; every action reads them
// afresh and looks its entry points up by name. A missing entry point
// releases the library, so the project opens the reader again.
//
// What a library hands back is read within its record or buffer only: an
// access record's length beyond the record is cut to it, an answer without
// a terminator ends at its buffer's end. An inventory lists a tag id once,
// comparing whole ids; a SkyeDll Gen2 address keeps the whole start word.
#include <cstring>
#include <limits>
#include <vector>

#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/reader_library.h"
#include "devices/rfid/rfid_library.h"
#include "devices/rfid/rfid18k6c_contract.h"
#include "devices/rfid/skye_contract.h"
#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "shell/application_of.h"
#include "shell/application_parts.h"

namespace wc {

namespace {

// Runs the UHF reader actions against whichever reader library the open action loaded. The shared
// settings live in one UhfReaderState per application, which every action fetches through State.
// Every action except the open reads all its arguments first, then checks Opened, then looks up
// its entry points through Resolve; Resolve fails the call and releases the library when a name is
// missing. The RFID18K6C setup, close and select calls it checks succeed on zero, while the
// checked SkyeDll calls succeed on nonzero. Results are assigned only after every library call has
// worked. Kind 1 is the SkyeDll choice, which the open stores for any kind other than 2.
constexpr int kRfid18k6cKind = 2;
constexpr int kSkyeKind = 1;
// Tag type 3 selects the ISO 18000-6B read and write calls of SkyeDll; every other type uses the
// Gen2 calls.
constexpr int kIsoTagType = 3;
constexpr int kHexTagFormat = 2;
constexpr std::size_t kAccessLengthLimit = 328;   // the EPC bytes a record holds, plus 4
// An access record starts with its length word at offset 0, and the tag id's bytes begin at offset
// 6.
constexpr std::size_t kAccessEpcOffset = 6;
constexpr char16_t kRfid18k6cName[] = u"RFID18K6CReader.dll";
constexpr char16_t kSkyeName[] = u"SkyeDll.dll";
constexpr char16_t kNotInitialized[] = u"Reader not initialized!";

// Holds the open action's choices for one application; it is shared by every UHF action that State
// reaches. The access password is used only on RFID18K6C reads and writes, while on SkyeDll it is
// sent to the reader instead. The library is released by close and by any failed entry-point
// lookup.
struct UhfReaderState final : ApplicationPart {
    int tagFormat = 0;
    int tagTypeFilter = 0;
    int libraryKind = kSkyeKind;
    // Each open resets this to 0; action 326 sets it when RFID18K6C is loaded.
    std::uint32_t accessPassword = 0;
    ReaderLibrary library;

    bool Rfid18k6c() const { return libraryKind == kRfid18k6cKind; }
    bool Hexadecimal() const { return tagFormat == kHexTagFormat; }
};

// Every action of the same application gets the same part, which is how the open's settings reach
// later calls.
UhfReaderState& State(ActionCallReader& action) {
    return ApplicationOf(action.Form()).UpperParts.Get<UhfReaderState>();
}

// The baud rate of a code of the open action; 57600 for any other code.
struct BaudCode {
    int code;
    int rate;
};
constexpr BaudCode kBaudCodes[] = {{1, 110},     {2, 300},     {3, 600},      {4, 1200},     {5, 2400},
                                   {6, 4800},    {7, 9600},    {8, 14400},    {9, 19200},    {10, 38400},
                                   {11, 56000},  {13, 115200}, {14, 128000},  {15, 256000}};

// Linear lookup in kBaudCodes: code 7 gives 9600, and code 12, 0 or any other code not listed
// gives 57600.
int BaudRate(int code) {
    for (const BaudCode& entry : kBaudCodes) {
        if (entry.code == code) return entry.rate;
    }
    return 57600;
}

// The entry point, or null with -804 set and the library released.
template <class Function>
Function Resolve(ActionCallReader& action, const char* name, const char16_t* libraryName, const char16_t* errorId) {
    ReaderLibrary& library = State(action).library;
    auto entry = library.Entry<Function>(name);
    // A found entry point is returned untouched; the failure path below is taken only when the
    // name is missing from the loaded library.
    if (entry) return entry;
    action.Fail(-804, u"Error loading " + Text::FromAscii(name) + u" function from " + Text(libraryName) + u"!\r\n" +
                          LastErrorText(false),
                Text(errorId));
    // Releasing after the failure makes Opened refuse the following calls with -912 until an open
    // succeeds again.
    library.Release();
    return nullptr;
}

template <class Function>
Function Resolve(ActionCallReader& action, const char* name, const char16_t* errorId) {
    // The library name only shapes the failure message; the lookup itself always goes to the
    // loaded library.
    return Resolve<Function>(action, name, State(action).Rfid18k6c() ? kRfid18k6cName : kSkyeName, errorId);
}

bool Opened(ActionCallReader& action, const char16_t* errorId) {
    // Loaded is the only test, so a library released by a failed lookup or by close counts as not
    // opened.
    if (State(action).library.Loaded()) return true;
    action.Fail(-912, Text(kNotInitialized), Text(errorId));
    return false;
}

// Returns the given result unchanged, so checks can be chained with &&; the first false one fails
// the call with its code, and the later checks never run.
bool Check(ActionCallReader& action, bool succeeded, int code, const char16_t* message, const char16_t* errorId) {
    if (!succeeded) action.Fail(code, Text(message), Text(errorId));
    return succeeded;
}

// Little-endian: bytes 0x34, 0x12 give 0x1234.
std::uint16_t Little16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
std::uint32_t Little32(const std::uint8_t* bytes) {
    // The fourth byte is widened to 32 bits before its shift so a high bit never lands in a signed
    // int; bytes 01 00 00 80 give 0x80000001.
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A library's zero-terminated text within its buffer, one character a byte.
Text AnswerText(const char* buffer, std::size_t capacity) {
    // strnlen stops at the first zero or at the buffer's capacity, whichever comes first.
    return AnsiToText(buffer, static_cast<int>(strnlen(buffer, capacity)), false);
}

// The Gen2 address: the bank, then the start word with at least three digits.
std::string Gen2Address(int bank, int start) {
    // Bank 1 with start 2 gives "1002", and with start 1234 gives "11234"; a negative start is
    // written as is, so bank 1 with start -5 gives "1-5".
    Text startText = start >= 0 && start < 1000 ? ZeroPadNumber(start, 3) : IntToText(start);
    return NarrowCopy(IntToText(bank) + startText);
}

// Banks 10 and 11 are banks 2 and 3 of the RFID18K6C library.
int Rfid18k6cBank(int bank) { return bank == 10 ? 2 : bank == 11 ? 3 : bank; }

// A SkyeDll answer as the project sees it.
Text FromSkyeHex(const UhfReaderState& state, const Text& text, bool codes) {
    // With tag format 2 the library's hexadecimal passes through unchanged; otherwise it is turned
    // back into characters, and `codes` goes to HexToText.
    return state.Hexadecimal() ? text : HexToText(text, codes);
}
Text ToSkyeHex(const UhfReaderState& state, const Text& text) { return state.Hexadecimal() ? text : TextToHex(text); }

// 321: port, baud code, tag format, tag type filter, library kind.
int UhfReaderOpenAction(ActionCallReader& action) {
    // Port and baud code are read even for RFID18K6C, where only SkyeDll uses them, so the later
    // arguments keep their positions.
    int port = action.NextInt();
    int baudCode = action.NextInt();
    UhfReaderState& state = State(action);
    state.tagFormat = action.NextInt();
    state.tagTypeFilter = action.NextInt();
    state.libraryKind = action.NextInt() == kRfid18k6cKind ? kRfid18k6cKind : kSkyeKind;
    // Clearing the password keeps a previous reader's password out of the reads and writes that
    // follow.
    state.accessPassword = 0;
    Text reason;
    if (state.Rfid18k6c()) {
        if (!state.library.Load(Text(kRfid18k6cName), reason)) {
            action.Fail(-801, u"Error loading RFID18K6CReader.dll!\r\n" + reason, Text(u"1.1768"));
            return 0;
        }
        // Each entry point is looked up only if the one before was found; the first missing one
        // fails with -804, releases the library and leaves `mode` null.
        auto create = Resolve<decltype(&RFIDCreate)>(action, "RFIDCreate", u"1.1769");
        auto open = create ? Resolve<decltype(&RFIDOpen)>(action, "RFIDOpen", u"1.1770") : nullptr;
        auto mode = open ? Resolve<decltype(&RFIDSetOperationMode)>(action, "RFIDSetOperationMode", u"1.1807") : nullptr;
        if (!mode) return 0;
        // create receives a zeroed block of kRfid18k6cCreateBlockBytes bytes.
        std::vector<std::uint8_t> block(kRfid18k6cCreateBlockBytes, 0);
        // The order is create, open port 0, then operation mode 1; the first non-zero answer fails
        // with -910 and the rest are skipped, while the library stays loaded.
        if (Check(action, create(block.data()) == 0, -910, u"Error initializing reader!", u"1.1771") &&
            Check(action, open(0) == 0, -910, u"Error opening reader port!", u"1.1772") &&
            Check(action, mode(1) == 0, -910, u"Error configuring reader!", u"1.1808")) {
            action.Succeed();
        }
        return 0;
    }
    if (!state.library.Load(Text(kSkyeName), reason)) {
        action.Fail(-801, u"Error loading SkyeDll.dll!\r\n" + reason, Text(u"1.1125"));
        return 0;
    }
    auto openPort = Resolve<decltype(&OpenPort)>(action, "OpenPort", u"1.1126");
    // SkyeDll's OpenPort reports success with a nonzero result; the baud rate comes from
    // BaudRate's table.
    if (openPort && Check(action, openPort(port, BaudRate(baudCode)) != 0, -910, u"Error opening reader port!", u"1.1127")) {
        action.Succeed();
    }
    return 0;
}

// 322.
int UhfReaderCloseAction(ActionCallReader& action) {
    if (!Opened(action, u"1.1128")) return 0;
    UhfReaderState& state = State(action);
    if (state.Rfid18k6c()) {
        auto destroy = Resolve<decltype(&RFIDDestroy)>(action, "RFIDDestroy", u"1.1773");
        auto close = destroy ? Resolve<decltype(&RFIDClose)>(action, "RFIDClose", u"1.1774") : nullptr;
        // The port is closed before the reader is destroyed; if either step fails, the library
        // stays loaded, so Opened still passes and the close can be tried again.
        if (!close || !Check(action, close(0) == 0, -910, u"Error closing the reader!", u"1.1775") ||
            !Check(action, destroy() == 0, -910, u"Error shutting down the reader!", u"1.1776")) {
            return 0;
        }
    } else {
        auto closePort = Resolve<decltype(&ClosePort)>(action, "ClosePort", u"1.1129");
        if (!closePort) return 0;
        // ClosePort's result is not checked; the library is released whatever it answers.
        closePort();
    }
    // After the release, every other UHF action fails with -912 until the next open.
    state.library.Release();
    action.Succeed();
    return 0;
}

// The RFID18K6C inventory: every antenna's tags, each whole id once.
bool Rfid18k6cInventory(ActionCallReader& action, const Text& separator, Text& list, int& count) {
    // All four entry points are looked up before the round runs, so a missing one fails the action
    // without touching the reader.
    auto inventory = Resolve<decltype(&RFIDInventory)>(action, "RFIDInventory", u"1.1777");
    auto antennaStatus = inventory ? Resolve<decltype(&RFIDGetAntennaStatus)>(action, "RFIDGetAntennaStatus", u"1.1778")
                                   : nullptr;
    auto accessData = antennaStatus ? Resolve<decltype(&RFIDGetAccessData)>(action, "RFIDGetAccessData", u"1.1779")
                                    : nullptr;
    auto cancel = accessData ? Resolve<decltype(&RFIDCancelOperation)>(action, "RFIDCancelOperation", u"1.1779")
                             : nullptr;
    if (!cancel) return false;
    std::vector<std::uint8_t> result(kRfid18k6cInventoryResultBytes, 0);
    inventory(0, 0, 0, result.data(), 1, 3000);
    // The round's outcome is read from the result block, not from the return value: both 32-bit
    // words at offsets 28 and 32 must be zero, otherwise the call fails with -903 and nothing is
    // listed.
    if (Little32(&result[28]) != 0 || Little32(&result[32]) != 0) {
        action.Fail(-903, Text(u"Error reading tags or no tag found!"), Text(u"1.1780"));
        return false;
    }
    cancel();
    std::vector<Text> seen;
    // The antenna count is the 16-bit word at offset 36; for each antenna, the status block holds
    // its tag count at offset 18.
    int antennas = Little16(&result[36]);
    for (int antenna = 0; antenna < antennas; ++antenna) {
        std::vector<std::uint8_t> status(kRfid18k6cAntennaStatusBytes, 0);
        antennaStatus(antenna, status.data());
        int tags = Little16(&status[18]);
        for (int tag = 0; tag < tags; ++tag) {
            std::vector<std::uint8_t> record(kRfid18k6cAccessDataBytes, 0);
            // A record whose access-data call answers zero is skipped.
            if (accessData(antenna, tag, record.data()) == 0) continue;
            // A length of 16 gives 12 id bytes (24 hex digits); 4 or less holds no id and is
            // skipped, and 400 is cut to 328, leaving 324 bytes.
            std::size_t length = std::min<std::size_t>(Little16(&record[0]), kAccessLengthLimit);
            if (length <= 4) continue;
            Text id = BytesToHex(reinterpret_cast<const char*>(&record[kAccessEpcOffset]), static_cast<int>(length - 4));
            // The check is a linear search over whole ids, so the same tag seen by two antennas is
            // listed only once.
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            if (!seen.empty()) list += separator;
            list += id;
            seen.push_back(id);
        }
    }
    // The count is the number of distinct ids listed, not the number of records read.
    count = static_cast<int>(seen.size());
    return true;
}

// The SkyeDll inventory: the tags of the filter's type (all with 0), in the
// library's order, with their types.
bool SkyeInventory(ActionCallReader& action, const Text& separator, bool codes, Text& list, Text& types, int& count) {
    auto inventory = Resolve<decltype(&InventoryTag)>(action, "InventoryTag", u"1.1131");
    auto getTags = inventory ? Resolve<decltype(&GetTags)>(action, "GetTags", u"1.1132") : nullptr;
    if (!getTags) return false;
    std::int32_t found = 0;
    // An InventoryTag answer of zero fails with -915.
    if (!Check(action, inventory(&found) != 0, -915, u"Error reading tags or no tag found!", u"1.1133")) return false;
    count = 0;
    // No tags found is a success: the count is 0 and both lists stay empty.
    if (found <= 0) return true;
    const UhfReaderState& state = State(action);
    // One zeroed record for each tag reported; GetTags fills them in the library's order.
    std::vector<SkyeTagRecord> records(static_cast<std::size_t>(found), SkyeTagRecord{});
    getTags(records.data());
    for (const SkyeTagRecord& record : records) {
        // A filter of 0 keeps every tag; any other filter keeps only tags whose type equals it.
        if (state.tagTypeFilter != 0 && record.type != state.tagTypeFilter) continue;
        // The separator goes before every kept tag except the first, in both lists, so ids and
        // types stay aligned.
        if (count++ > 0) {
            list += separator;
            types += separator;
        }
        list += FromSkyeHex(state, AnswerText(record.id, sizeof record.id), codes);
        types += IntToText(record.type);
    }
    return true;
}

// 323: tag list, type list and count references, separator, format flag.
int UhfReaderInventoryAction(ActionCallReader& action) {
    Text listReference = action.NextPiece();
    Text typesReference = action.NextPiece();
    Text countReference = action.NextPiece();
    // Separator and format flag are read through the shared RFID helpers before the opened check,
    // so all arguments are consumed even when the reader is closed.
    Text separator = NextRfidSeparator(action);
    bool codes = NextRfidFlag(action);
    if (!Opened(action, u"1.1130")) return 0;
    Text list, types;
    int count = 0;
    // On RFID18K6C the type reference is left untouched, since that inventory gives no types.
    if (State(action).Rfid18k6c()) {
        if (!Rfid18k6cInventory(action, separator, list, count)) return 0;
    } else {
        if (!SkyeInventory(action, separator, codes, list, types, count)) return 0;
        action.Assign(typesReference, types, VariableStore::kText);
    }
    // The count is stored as a number; the list and the types are stored as texts.
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    action.Assign(listReference, list, VariableStore::kText);
    action.Succeed();
    return 0;
}

// The RFID18K6C tag selection around a read or write: the tag is selected
// when an id is given, and deselected afterwards.
struct Rfid18k6cSelection {
    decltype(&RFIDSelectEPC) select = nullptr;
    decltype(&RFIDDeselectEPC) deselect = nullptr;
    bool selected = false;

    // RFIDDeselectEPC is looked up only once RFIDSelectEPC was found; the result is true only when
    // both were found.
    bool Resolve(ActionCallReader& action, const char16_t* selectId, const char16_t* deselectId) {
        select = wc::Resolve<decltype(&RFIDSelectEPC)>(action, "RFIDSelectEPC", selectId);
        if (select) deselect = wc::Resolve<decltype(&RFIDDeselectEPC)>(action, "RFIDDeselectEPC", deselectId);
        return deselect != nullptr;
    }
    bool Select(ActionCallReader& action, const Text& tagId, const char16_t* errorId) {
        // With an empty id nothing is selected and `selected` stays false, so the read or write
        // works on the tag in the field and Deselect does nothing.
        if (tagId.IsEmpty()) return true;
        // Selection succeeds on a zero answer; only then does Deselect release it.
        selected = Check(action, select(NarrowCopy(tagId).c_str()) == 0, -903, u"Error selecting tag!", errorId);
        return selected;
    }
    void Deselect() {
        // Resetting the flag makes a second Deselect do nothing.
        if (selected) deselect();
        selected = false;
    }
};

// A start or word count the RFID18K6C read doubles into bytes must stay
// within 0 and `most`; false with the read's failure.
bool WordsFit(ActionCallReader& action, int words, int most, const char16_t* what) {
    // The start's limit is the int maximum halved, so start * 2 still fits in an int; the length's
    // limit halves kMaxTagDataBytes in the same way.
    if (words >= 0 && words <= most) return true;
    action.Fail(-903, u"Error reading tags or no tag found!\r\n" + OutOfRangeText(what, words, most), u"1.1785");
    return false;
}

// 324: tag type, bank, tag id, start, length, data reference, format flag.
int UhfReaderReadTagAction(ActionCallReader& action) {
    int tagType = action.NextInt();
    int bank = action.NextInt();
    Text tagId = action.NextText();
    int start = action.NextInt();
    int length = action.NextInt();
    Text dataReference = action.NextPiece();
    bool codes = NextRfidFlag(action);
    if (!Opened(action, u"1.1134")) return 0;
    UhfReaderState& state = State(action);
    if (state.Rfid18k6c()) {
        // Start and length count 16-bit words; the library takes bytes.
        Rfid18k6cSelection selection;
        if (!selection.Resolve(action, u"1.1781", u"1.1782")) return 0;
        auto readFile = Resolve<decltype(&RFIDTagReadFile)>(action, "RFIDTagReadFile", u"1.1783");
        if (!readFile) return 0;
        // A negative length reads nothing.
        if (!WordsFit(action, start, std::numeric_limits<int>::max() / 2, u"Start") ||
            !WordsFit(action, std::max(length, 0), kMaxTagDataBytes / 2, u"Length") ||
            !selection.Select(action, tagId, u"1.1784")) {
            return 0;
        }
        // For example, length 5 reads 10 bytes from byte offset 6 when start is 3.
        int bytes = std::max(length, 0) * 2;
        // One zeroed byte more than the bytes read.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes) + 1, 0);
        int got = readFile(Rfid18k6cBank(bank), start * 2, buffer.data(), bytes, state.accessPassword);
        // Deselecting before the result check leaves no tag selected, even after a failed read.
        selection.Deselect();
        // A short read, where fewer bytes come back than asked for, fails with -903 and assigns
        // nothing.
        if (!Check(action, got == bytes, -903, u"Error reading tags or no tag found!", u"1.1785")) return 0;
        Text data = AnsiToText(reinterpret_cast<const char*>(buffer.data()), bytes, false);
        // With the flag set, bytes below 32, quotes and < are written as <n> codes.
        action.Assign(dataReference, codes ? EncodeCharCodes(data, false) : data, VariableStore::kText);
        action.Succeed();
        return 0;
    }
    // The answer comes as hexadecimal text into a buffer of fixed size: a
    // length whose text would not fit is refused.
    const int most = tagType == kIsoTagType ? kSkyeAnswerBytes / 2 - 1 : kSkyeAnswerBytes / 4 - 1;
    if (length > most) {
        action.Fail(-903, u"Error reading data from TAG!\r\n" + OutOfRangeText(u"Length", length, most),
                    tagType == kIsoTagType ? u"1.1136" : u"1.1138");
        return 0;
    }
    // A zeroed answer lets AnswerText find the end even when the library writes less than the
    // buffer.
    char answer[kSkyeAnswerBytes] = {};
    if (tagType == kIsoTagType) {
        // The id is decoded from <n> codes if asked, then turned into hexadecimal unless the tag
        // format is 2.
        Text id = ToSkyeHex(state, codes ? DecodeCharCodes(tagId) : tagId);
        auto read = Resolve<decltype(&ReadISO180006BBlock)>(action, "ReadISO180006BBlock", u"1.1135");
        // The start goes to the library as decimal text.
        if (!read || !Check(action, read(NarrowCopy(IntToText(start)).c_str(), length, NarrowCopy(id).c_str(), answer) != 0,
                            -903, u"Error reading data from TAG!", u"1.1136")) {
            return 0;
        }
    } else {
        auto read = Resolve<decltype(&ReadGen2Block)>(action, "ReadGen2Block", u"1.1137");
        // Gen2 reads use the bank-and-word address built by Gen2Address instead of a tag id.
        if (!read || !Check(action, read(Gen2Address(bank, start).c_str(), length, answer) != 0, -903,
                            u"Error reading data from TAG!", u"1.1138")) {
            return 0;
        }
    }
    action.Assign(dataReference, FromSkyeHex(state, AnswerText(answer, sizeof answer), codes), VariableStore::kText);
    action.Succeed();
    return 0;
}

// The SkyeDll Gen2 write of n bytes: an odd count completes its last word
// with the byte the tag holds.
bool SkyeGen2Write(ActionCallReader& action, int bank, int start, const std::string& hex, int bytes) {
    auto read = Resolve<decltype(&ReadGen2Block)>(action, "ReadGen2Block", u"1.1141");
    auto write = read ? Resolve<decltype(&WriteGen2Block)>(action, "WriteGen2Block", u"1.1142") : nullptr;
    if (!write) return false;
    std::string address = Gen2Address(bank, start);
    // Bytes are rounded up to words: 3 bytes give 2 words, and 4 bytes also give 2.
    int words = (bytes + 1) / 2;
    if (bytes % 2 == 0) {
        return Check(action, write(address.c_str(), words, hex.c_str()) != 0, -904, u"Error writing data to TAG!",
                     u"1.1145");
    }
    char answer[kSkyeAnswerBytes] = {};
    // The words about to be written are read first, so their current content can fill the part the
    // new data does not cover.
    if (!Check(action, read(address.c_str(), words, answer) != 0, -903, u"Error reading data from TAG!", u"1.1143")) {
        return false;
    }
    std::string merged(answer, strnlen(answer, sizeof answer));
    // For example, 6 new hex digits over an 8-digit answer keep its last 2 digits; an answer
    // shorter than the new data is replaced whole.
    merged.replace(0, std::min(hex.size(), merged.size()), hex);
    return Check(action, write(address.c_str(), words, merged.c_str()) != 0, -904, u"Error writing data to TAG!",
                 u"1.1144");
}

// 325: tag type, bank, tag id, start, data, format flag.
int UhfReaderWriteTagAction(ActionCallReader& action) {
    int tagType = action.NextInt();
    int bank = action.NextInt();
    Text tagId = action.NextText();
    int start = action.NextInt();
    Text data = action.NextText();
    bool codes = NextRfidFlag(action);
    if (!Opened(action, u"1.1139")) return 0;
    // The data is decoded once, after the opened check, and before either library path uses it.
    if (codes) data = DecodeCharCodes(data);
    UhfReaderState& state = State(action);
    if (state.Rfid18k6c()) {
        Rfid18k6cSelection selection;
        if (!selection.Resolve(action, u"1.1786", u"1.1787")) return 0;
        auto write = Resolve<decltype(&RFIDTagBlockWrite)>(action, "RFIDTagBlockWrite", u"1.1788");
        if (!write || !selection.Select(action, tagId, u"1.1789")) return 0;
        // The RFID18K6C path always writes hexadecimal made from the data's characters, whatever
        // the tag format.
        std::string hex = NarrowCopy(TextToHex(data));
        // The length passed is the count of hex characters, not the count of data bytes.
        int written = write(Rfid18k6cBank(bank), state.accessPassword, static_cast<std::uint16_t>(start),
                            static_cast<int>(hex.size()), hex.c_str());
        selection.Deselect();
        // The library answers the data bytes it wrote.
        if (Check(action, written == data.GetLength(), -904, u"Error writing tags or no tag found!", u"1.1790")) {
            action.Succeed();
        }
        return 0;
    }
    // With tag format 2, "ABC" counts as 2 bytes; as characters, "ABC" counts as 3.
    int bytes = state.Hexadecimal() ? (data.GetLength() + 1) / 2 : data.GetLength();
    std::string hex = NarrowCopy(ToSkyeHex(state, data));
    // Empty data succeeds without looking up or calling any library entry.
    if (bytes == 0) {
        action.Succeed();
        return 0;
    }
    if (tagType == kIsoTagType) {
        Text id = ToSkyeHex(state, codes ? DecodeCharCodes(tagId) : tagId);
        auto write = Resolve<decltype(&WriteISO180006BBlock)>(action, "WriteISO180006BBlock", u"1.1140");
        // Start as decimal text, then the byte count, the tag id and the data, all as narrow
        // texts.
        if (!write || !Check(action,
                             write(NarrowCopy(IntToText(start)).c_str(), bytes, NarrowCopy(id).c_str(), hex.c_str()) != 0,
                             -903, u"Error writing data to TAG!", u"1.1140")) {
            return 0;
        }
    } else if (!SkyeGen2Write(action, bank, start, hex, bytes)) {
        return 0;
    }
    action.Succeed();
    return 0;
}

// 326: password (enciphered, evaluated as text), format flag. Eight
// characters go: a shorter password is padded with zeros.
int UhfReaderAccessPasswordAction(ActionCallReader& action) {
    Text piece = action.NextPiece();
    // An empty argument gives an empty password without deciphering; otherwise the argument is
    // deciphered with the stored-password key and then evaluated as text.
    Text password = piece.IsEmpty() ? piece : action.EvaluateText(DecipherText(piece, StoredPasswordKey()));
    bool codes = NextRfidFlag(action);
    if (!Opened(action, u"1.1146")) return 0;
    UhfReaderState& state = State(action);
    if (codes) password = DecodeCharCodes(password);
    password = ToSkyeHex(state, password);
    // "12" in hex format becomes "12000000"; as characters, "ab" turns into "6162" and then
    // "61620000"; anything longer than eight is cut to its first eight.
    if (password.GetLength() != 8) password = (password + u"00000000").Left(8);
    if (state.Rfid18k6c()) {
        // The eight digits become the 32-bit password that later RFID18K6C reads and writes pass
        // to the library; the reader itself is not contacted.
        state.accessPassword = static_cast<std::uint32_t>(HexTextToInt64(password));
        action.Succeed();
        return 0;
    }
    auto send = Resolve<decltype(&SendAccessPass)>(action, "SendAccessPass", u"1.1147");
    // SkyeDll gets the eight-digit text directly, and succeeds on a nonzero answer.
    if (send && Check(action, send(NarrowCopy(password).c_str()) != 0, -915, u"Error sending password!", u"1.1148")) {
        action.Succeed();
    }
    return 0;
}

// The SkyeDll settings by selector, whichever library is loaded.
template <class Function>
Function SkyeEntry(ActionCallReader& action, const char* name, const char16_t* errorId) {
    // The failure message always names SkyeDll, but the lookup goes through Resolve into whichever
    // library is loaded.
    return Resolve<Function>(action, name, kSkyeName, errorId);
}

// 327: selector, target.
int UhfReaderGetSettingAction(ActionCallReader& action) {
    int selector = action.NextInt();
    Text target = action.NextPiece();
    if (!Opened(action, u"1.1149")) return 0;
    // Zeroed so the text answers end within the buffer.
    char answer[kSkyeAnswerBytes] = {};
    std::int32_t number = 0;
    Text value;
    switch (selector) {
        case 1: {
            auto get = SkyeEntry<decltype(&GetPowerLevel)>(action, "GetPowerLevel", u"1.1150");
            if (!get || !Check(action, get(&number) != 0, -915, u"Error reading power level!", u"1.1151")) return 0;
            value = IntToText(number);
            break;
        }
        // Selector 2 asks GetFrequency for frequency 1, and selector 3 asks for frequency 2.
        case 2:
        case 3: {
            auto get = SkyeEntry<decltype(&GetFrequency)>(action, "GetFrequency", u"1.1152");
            if (!get || !Check(action, get(selector - 1, answer) != 0, -915, u"Error reading frequency!", u"1.1153")) {
                return 0;
            }
            value = AnswerText(answer, sizeof answer);
            break;
        }
        case 4: {
            auto get = SkyeEntry<decltype(&GetHopChannelSpacing)>(action, "GetHopChannelSpacing", u"1.1154");
            if (!get || !Check(action, get(answer) != 0, -915, u"Error reading Hop Channel Spacing!", u"1.1155")) {
                return 0;
            }
            value = AnswerText(answer, sizeof answer);
            break;
        }
        case 5: {
            auto get = SkyeEntry<decltype(&GetListenBeforeTalk)>(action, "GetListenBeforeTalk", u"1.1156");
            if (!get || !Check(action, get(&number) != 0, -915, u"Error reading listen before talk!", u"1.1157")) {
                return 0;
            }
            value = IntToText(number);
            break;
        }
        case 6: {
            auto get = SkyeEntry<decltype(&GetLibraryVersion)>(action, "GetLibraryVersion", u"1.1158");
            if (!get) return 0;
            get(answer);
            value = EncodeCharCodes(AnswerText(answer, sizeof answer), false);
            break;
        }
        // Any selector outside 1 to 6, including 0 and negatives, reads the firmware version.
        default: {
            auto get = SkyeEntry<decltype(&GetFWVersion)>(action, "GetFWVersion", u"1.1159");
            if (!get || !Check(action, get(answer) != 0, -915, u"Error reading library version!", u"1.1160")) return 0;
            value = EncodeCharCodes(AnswerText(answer, sizeof answer), false);
            break;
        }
    }
    action.Assign(target, value, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 328: selector, value, flag.
int UhfReaderSetSettingAction(ActionCallReader& action) {
    int selector = action.NextInt();
    Text value = action.NextArithmetic();
    // Only an argument of exactly 1 gives 1; any other value gives 0.
    int flag = action.NextInt() == 1 ? 1 : 0;
    if (!Opened(action, u"1.1161")) return 0;
    // The narrow copy serves the settings that take text; the power level and listen-before-talk
    // take the value as an integer.
    std::string narrow = NarrowCopy(value);
    bool done = false;
    switch (selector) {
        case 1: {
            auto set = SkyeEntry<decltype(&SetPowerLevel)>(action, "SetPowerLevel", u"1.1162");
            done = set && Check(action, set(TextToInt(value), flag) != 0, -915, u"Error setting power level!", u"1.1163");
            break;
        }
        case 2:
        case 3: {
            auto set = SkyeEntry<decltype(&SetFrequency)>(action, "SetFrequency", u"1.1164");
            done = set && Check(action, set(selector - 1, narrow.c_str(), flag) != 0, -915, u"Error setting frequency!",
                                u"1.1165");
            break;
        }
        case 4: {
            auto set = SkyeEntry<decltype(&SetHopChannelSpacing)>(action, "SetHopChannelSpacing", u"1.1166");
            done = set && Check(action, set(narrow.c_str(), flag) != 0, -915, u"Error setting Hop Channel Spacing!",
                                u"1.1167");
            break;
        }
        // Any selector outside 1 to 4, including 0 and 5, sets listen before talk.
        default: {
            auto set = SkyeEntry<decltype(&SetListenBeforeTalk)>(action, "SetListenBeforeTalk", u"1.1168");
            done = set && Check(action, set(TextToInt(value), flag) != 0, -915, u"Error setting listen before talk!",
                                u"1.1169");
            break;
        }
    }
    // A failed lookup or setting has already reported its failure, so success is reported only
    // when the setting was made.
    if (done) action.Succeed();
    return 0;
}

// Each entry ties an action number to its routine and to four description texts: title, arguments,
// result, and failures with their codes and error ids.
constexpr ActionRoutineEntry kUhfReaderActions[] = {
    {321, UhfReaderOpenAction,
     {u"Open the UHF reader (RFID18K6C or SkyeTek)",
      u"port (number: SkyeDll only) · baud code (number: 1 110, 2 300, 3 600, 4 1200, 5 2400, 6 4800, 7 "
      u"9600, 8 14400, 9 19200, 10 38400, 11 56000, 13 115200, 14 128000, 15 256000, any other 57600, "
      u"SkyeDll only) · tag format (number: 2 ids and data as hexadecimal texts, any other as "
      u"characters) · tag type filter (number: 0 every tag) · library (number: 2 RFID18K6CReader.dll, "
      u"any other SkyeDll.dll)",
      u"keeps the tag format, the filter and the library's choice, clears the access password, loads "
      u"the library and opens the reader",
      u"-801 \"Error loading RFID18K6CReader.dll!\\r\\n<system text>\" 1.1768; -801 \"Error loading "
      u"SkyeDll.dll!\\r\\n<system text>\" 1.1125; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1769, 1.1770, 1.1807 (RFID18K6C), 1.1126 (SkyeDll); -910 "
      u"\"Error initializing reader!\" 1.1771; -910 \"Error opening reader port!\" 1.1772 (RFID18K6C), "
      u"1.1127 (SkyeDll); -910 \"Error configuring reader!\" 1.1808"}},
    {322, UhfReaderCloseAction,
     {u"Close the UHF reader",
      u"(none)",
      u"closes the reader and releases the library",
      u"-912 \"Reader not initialized!\" 1.1128; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1773, 1.1774 (RFID18K6C), 1.1129 (SkyeDll); -910 \"Error "
      u"closing the reader!\" 1.1775; -910 \"Error shutting down the reader!\" 1.1776"}},
    {323, UhfReaderInventoryAction,
     {u"Run an inventory round with the UHF reader",
      u"reference for the tag list · reference for the type list · reference for the count (all as "
      u"written) · separator (text: <n> codes decoded, empty a carriage return) · character codes "
      u"(flag: 1 writes the SkyeDll ids' bytes below 32, \" and < as <n>)",
      u"the number of tags and their ids joined by the separator (RFID18K6C: each id once, "
      u"hexadecimal); SkyeDll: only tags of the filter's type, and their type codes into the type list",
      u"-912 \"Reader not initialized!\" 1.1130; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1777, 1.1778, 1.1779 (RFID18K6C), 1.1131, 1.1132 (SkyeDll); "
      u"-903 \"Error reading tags or no tag found!\" 1.1780 (RFID18K6C); -915 \"Error reading tags or "
      u"no tag found!\" 1.1133 (SkyeDll)"}},
    {324, UhfReaderReadTagAction,
     {u"Read tag memory with the UHF reader",
      u"tag type (number: 3 ISO 18000-6B, any other EPC Gen2, SkyeDll only) · bank (number: RFID18K6C "
      u"10 is 2, 11 is 3) · tag id (text: RFID18K6C empty the tag in the field, SkyeDll ISO 18000-6B "
      u"only) · start (number: words, ISO 18000-6B bytes) · length (number: words, ISO 18000-6B bytes) "
      u"· reference for the data (as written) · character codes (flag: 1 turns <n> into the character n "
      u"in the tag id, and writes bytes below 32, \" and < of the data as <n>)",
      u"the data read into the reference: characters, or with tag format 2 on SkyeDll hexadecimal",
      u"-912 \"Reader not initialized!\" 1.1134; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1781, 1.1782, 1.1783 (RFID18K6C), 1.1135 (ISO 18000-6B), "
      u"1.1137 (Gen2); -903 \"Error selecting tag!\" 1.1784; -903 \"Error reading tags or no tag "
      u"found!\" 1.1785; -903 \"Error reading data from TAG!\" 1.1136 (ISO 18000-6B), 1.1138 (Gen2)"}},
    {325, UhfReaderWriteTagAction,
     {u"Write tag memory with the UHF reader",
      u"tag type (number: 3 ISO 18000-6B, any other EPC Gen2, SkyeDll only) · bank (number: RFID18K6C "
      u"10 is 2, 11 is 3) · tag id (text: RFID18K6C empty the tag in the field, SkyeDll ISO 18000-6B "
      u"only) · start (number) · data (text: characters, or with tag format 2 on SkyeDll hexadecimal) · "
      u"character codes (flag: 1 turns <n> into the character n in the data and the tag id)",
      u"the data into the tag's memory; an odd byte count on a SkyeDll Gen2 tag keeps the last word's "
      u"other byte; empty data on SkyeDll writes nothing",
      u"-912 \"Reader not initialized!\" 1.1139; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1786, 1.1787, 1.1788 (RFID18K6C), 1.1140 (ISO 18000-6B), "
      u"1.1141, 1.1142 (Gen2); -903 \"Error selecting tag!\" 1.1789; -904 \"Error writing tags or no "
      u"tag found!\" 1.1790; -903 \"Error writing data to TAG!\" 1.1140 (ISO 18000-6B); -903 \"Error "
      u"reading data from TAG!\" 1.1143 (Gen2, completing the last word); -904 \"Error writing data to "
      u"TAG!\" 1.1144 (Gen2, odd byte count), 1.1145 (Gen2)"}},
    {326, UhfReaderAccessPasswordAction,
     {u"Set the UHF reader's access password",
      u"password (text, stored enciphered: eight hexadecimal digits, or characters when the tag format "
      u"is not 2, padded with zeros) · character codes (flag: 1 turns <n> into the character n)",
      u"RFID18K6C: the access password of the reads and writes that follow; SkyeDll: sends the password "
      u"to the reader",
      u"-912 \"Reader not initialized!\" 1.1146; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1147 (SkyeDll); -915 \"Error sending password!\" 1.1148"}},
    {327, UhfReaderGetSettingAction,
     {u"Read a setting of the SkyeTek reader",
      u"setting (number: 1 power level, 2 first frequency, 3 second frequency, 4 hop channel spacing, 5 "
      u"listen before talk, 6 library version, any other firmware version) · reference for the value "
      u"(as written)",
      u"the setting's value into the reference (the versions with bytes below 32, \" and < as <n>)",
      u"-912 \"Reader not initialized!\" 1.1149; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1150, 1.1152, 1.1154, 1.1156, 1.1158, 1.1159 (by setting); "
      u"-915 \"Error reading power level!\" 1.1151; -915 \"Error reading frequency!\" 1.1153; -915 "
      u"\"Error reading Hop Channel Spacing!\" 1.1155; -915 \"Error reading listen before talk!\" "
      u"1.1157; -915 \"Error reading library version!\" 1.1160 (the firmware version)"}},
    {328, UhfReaderSetSettingAction,
     {u"Write a setting of the SkyeTek reader",
      u"setting (number: 1 power level, 2 first frequency, 3 second frequency, 4 hop channel spacing, "
      u"any other listen before talk) · value (number) · flag (flag, passed to the library)",
      u"the reader's setting",
      u"-912 \"Reader not initialized!\" 1.1161; -804 \"Error loading <function> function from "
      u"<library>!\\r\\n<system text>\" 1.1162, 1.1164, 1.1166, 1.1168 (by setting); -915 \"Error "
      u"setting power level!\" 1.1163; -915 \"Error setting frequency!\" 1.1165; -915 \"Error setting "
      u"Hop Channel Spacing!\" 1.1167; -915 \"Error setting listen before talk!\" 1.1169"}},
};

}  // namespace

// Hands the whole UHF reader table to the action family registration in one call.
void RegisterUhfReaderActions() { RegisterActionFamily(kUhfReaderActions); }

}  // namespace wc
