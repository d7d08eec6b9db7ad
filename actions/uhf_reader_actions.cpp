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

constexpr int kRfid18k6cKind = 2;
constexpr int kSkyeKind = 1;
constexpr int kIsoTagType = 3;
constexpr int kHexTagFormat = 2;
constexpr std::size_t kAccessLengthLimit = 328;   // the EPC bytes a record holds, plus 4
constexpr std::size_t kAccessEpcOffset = 6;
constexpr char16_t kRfid18k6cName[] = u"RFID18K6CReader.dll";
constexpr char16_t kSkyeName[] = u"SkyeDll.dll";
constexpr char16_t kNotInitialized[] = u"Reader not initialized!";

struct UhfReaderState final : ApplicationPart {
    int tagFormat = 0;
    int tagTypeFilter = 0;
    int libraryKind = kSkyeKind;
    std::uint32_t accessPassword = 0;
    ReaderLibrary library;

    bool Rfid18k6c() const { return libraryKind == kRfid18k6cKind; }
    bool Hexadecimal() const { return tagFormat == kHexTagFormat; }
};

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
    if (entry) return entry;
    action.Fail(-804, u"Error loading " + Text::FromAscii(name) + u" function from " + Text(libraryName) + u"!\r\n" +
                          LastErrorText(false),
                Text(errorId));
    library.Release();
    return nullptr;
}

template <class Function>
Function Resolve(ActionCallReader& action, const char* name, const char16_t* errorId) {
    return Resolve<Function>(action, name, State(action).Rfid18k6c() ? kRfid18k6cName : kSkyeName, errorId);
}

bool Opened(ActionCallReader& action, const char16_t* errorId) {
    if (State(action).library.Loaded()) return true;
    action.Fail(-912, Text(kNotInitialized), Text(errorId));
    return false;
}

bool Check(ActionCallReader& action, bool succeeded, int code, const char16_t* message, const char16_t* errorId) {
    if (!succeeded) action.Fail(code, Text(message), Text(errorId));
    return succeeded;
}

std::uint16_t Little16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
std::uint32_t Little32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A library's zero-terminated text within its buffer, one character a byte.
Text AnswerText(const char* buffer, std::size_t capacity) {
    return AnsiToText(buffer, static_cast<int>(strnlen(buffer, capacity)), false);
}

// The Gen2 address: the bank, then the start word with at least three digits.
std::string Gen2Address(int bank, int start) {
    Text startText = start >= 0 && start < 1000 ? ZeroPadNumber(start, 3) : IntToText(start);
    return NarrowCopy(IntToText(bank) + startText);
}

// Banks 10 and 11 are banks 2 and 3 of the RFID18K6C library.
int Rfid18k6cBank(int bank) { return bank == 10 ? 2 : bank == 11 ? 3 : bank; }

// A SkyeDll answer as the project sees it.
Text FromSkyeHex(const UhfReaderState& state, const Text& text, bool codes) {
    return state.Hexadecimal() ? text : HexToText(text, codes);
}
Text ToSkyeHex(const UhfReaderState& state, const Text& text) { return state.Hexadecimal() ? text : TextToHex(text); }

// 321: port, baud code, tag format, tag type filter, library kind.
int UhfReaderOpenAction(ActionCallReader& action) {
    int port = action.NextInt();
    int baudCode = action.NextInt();
    UhfReaderState& state = State(action);
    state.tagFormat = action.NextInt();
    state.tagTypeFilter = action.NextInt();
    state.libraryKind = action.NextInt() == kRfid18k6cKind ? kRfid18k6cKind : kSkyeKind;
    state.accessPassword = 0;
    Text reason;
    if (state.Rfid18k6c()) {
        if (!state.library.Load(Text(kRfid18k6cName), reason)) {
            action.Fail(-801, u"Error loading RFID18K6CReader.dll!\r\n" + reason, Text(u"1.1768"));
            return 0;
        }
        auto create = Resolve<decltype(&RFIDCreate)>(action, "RFIDCreate", u"1.1769");
        auto open = create ? Resolve<decltype(&RFIDOpen)>(action, "RFIDOpen", u"1.1770") : nullptr;
        auto mode = open ? Resolve<decltype(&RFIDSetOperationMode)>(action, "RFIDSetOperationMode", u"1.1807") : nullptr;
        if (!mode) return 0;
        std::vector<std::uint8_t> block(kRfid18k6cCreateBlockBytes, 0);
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
        if (!close || !Check(action, close(0) == 0, -910, u"Error closing the reader!", u"1.1775") ||
            !Check(action, destroy() == 0, -910, u"Error shutting down the reader!", u"1.1776")) {
            return 0;
        }
    } else {
        auto closePort = Resolve<decltype(&ClosePort)>(action, "ClosePort", u"1.1129");
        if (!closePort) return 0;
        closePort();
    }
    state.library.Release();
    action.Succeed();
    return 0;
}

// The RFID18K6C inventory: every antenna's tags, each whole id once.
bool Rfid18k6cInventory(ActionCallReader& action, const Text& separator, Text& list, int& count) {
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
    if (Little32(&result[28]) != 0 || Little32(&result[32]) != 0) {
        action.Fail(-903, Text(u"Error reading tags or no tag found!"), Text(u"1.1780"));
        return false;
    }
    cancel();
    std::vector<Text> seen;
    int antennas = Little16(&result[36]);
    for (int antenna = 0; antenna < antennas; ++antenna) {
        std::vector<std::uint8_t> status(kRfid18k6cAntennaStatusBytes, 0);
        antennaStatus(antenna, status.data());
        int tags = Little16(&status[18]);
        for (int tag = 0; tag < tags; ++tag) {
            std::vector<std::uint8_t> record(kRfid18k6cAccessDataBytes, 0);
            if (accessData(antenna, tag, record.data()) == 0) continue;
            std::size_t length = std::min<std::size_t>(Little16(&record[0]), kAccessLengthLimit);
            if (length <= 4) continue;
            Text id = BytesToHex(reinterpret_cast<const char*>(&record[kAccessEpcOffset]), static_cast<int>(length - 4));
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            if (!seen.empty()) list += separator;
            list += id;
            seen.push_back(id);
        }
    }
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
    if (!Check(action, inventory(&found) != 0, -915, u"Error reading tags or no tag found!", u"1.1133")) return false;
    count = 0;
    if (found <= 0) return true;
    const UhfReaderState& state = State(action);
    std::vector<SkyeTagRecord> records(static_cast<std::size_t>(found), SkyeTagRecord{});
    getTags(records.data());
    for (const SkyeTagRecord& record : records) {
        if (state.tagTypeFilter != 0 && record.type != state.tagTypeFilter) continue;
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
    Text separator = NextRfidSeparator(action);
    bool codes = NextRfidFlag(action);
    if (!Opened(action, u"1.1130")) return 0;
    Text list, types;
    int count = 0;
    if (State(action).Rfid18k6c()) {
        if (!Rfid18k6cInventory(action, separator, list, count)) return 0;
    } else {
        if (!SkyeInventory(action, separator, codes, list, types, count)) return 0;
        action.Assign(typesReference, types, VariableStore::kText);
    }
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

    bool Resolve(ActionCallReader& action, const char16_t* selectId, const char16_t* deselectId) {
        select = wc::Resolve<decltype(&RFIDSelectEPC)>(action, "RFIDSelectEPC", selectId);
        if (select) deselect = wc::Resolve<decltype(&RFIDDeselectEPC)>(action, "RFIDDeselectEPC", deselectId);
        return deselect != nullptr;
    }
    bool Select(ActionCallReader& action, const Text& tagId, const char16_t* errorId) {
        if (tagId.IsEmpty()) return true;
        selected = Check(action, select(NarrowCopy(tagId).c_str()) == 0, -903, u"Error selecting tag!", errorId);
        return selected;
    }
    void Deselect() {
        if (selected) deselect();
        selected = false;
    }
};

// A start or word count the RFID18K6C read doubles into bytes must stay
// within 0 and `most`; false with the read's failure.
bool WordsFit(ActionCallReader& action, int words, int most, const char16_t* what) {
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
        int bytes = std::max(length, 0) * 2;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes) + 1, 0);
        int got = readFile(Rfid18k6cBank(bank), start * 2, buffer.data(), bytes, state.accessPassword);
        selection.Deselect();
        if (!Check(action, got == bytes, -903, u"Error reading tags or no tag found!", u"1.1785")) return 0;
        Text data = AnsiToText(reinterpret_cast<const char*>(buffer.data()), bytes, false);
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
    char answer[kSkyeAnswerBytes] = {};
    if (tagType == kIsoTagType) {
        Text id = ToSkyeHex(state, codes ? DecodeCharCodes(tagId) : tagId);
        auto read = Resolve<decltype(&ReadISO180006BBlock)>(action, "ReadISO180006BBlock", u"1.1135");
        if (!read || !Check(action, read(NarrowCopy(IntToText(start)).c_str(), length, NarrowCopy(id).c_str(), answer) != 0,
                            -903, u"Error reading data from TAG!", u"1.1136")) {
            return 0;
        }
    } else {
        auto read = Resolve<decltype(&ReadGen2Block)>(action, "ReadGen2Block", u"1.1137");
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
    int words = (bytes + 1) / 2;
    if (bytes % 2 == 0) {
        return Check(action, write(address.c_str(), words, hex.c_str()) != 0, -904, u"Error writing data to TAG!",
                     u"1.1145");
    }
    char answer[kSkyeAnswerBytes] = {};
    if (!Check(action, read(address.c_str(), words, answer) != 0, -903, u"Error reading data from TAG!", u"1.1143")) {
        return false;
    }
    std::string merged(answer, strnlen(answer, sizeof answer));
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
    if (codes) data = DecodeCharCodes(data);
    UhfReaderState& state = State(action);
    if (state.Rfid18k6c()) {
        Rfid18k6cSelection selection;
        if (!selection.Resolve(action, u"1.1786", u"1.1787")) return 0;
        auto write = Resolve<decltype(&RFIDTagBlockWrite)>(action, "RFIDTagBlockWrite", u"1.1788");
        if (!write || !selection.Select(action, tagId, u"1.1789")) return 0;
        std::string hex = NarrowCopy(TextToHex(data));
        int written = write(Rfid18k6cBank(bank), state.accessPassword, static_cast<std::uint16_t>(start),
                            static_cast<int>(hex.size()), hex.c_str());
        selection.Deselect();
        // The library answers the data bytes it wrote.
        if (Check(action, written == data.GetLength(), -904, u"Error writing tags or no tag found!", u"1.1790")) {
            action.Succeed();
        }
        return 0;
    }
    int bytes = state.Hexadecimal() ? (data.GetLength() + 1) / 2 : data.GetLength();
    std::string hex = NarrowCopy(ToSkyeHex(state, data));
    if (bytes == 0) {
        action.Succeed();
        return 0;
    }
    if (tagType == kIsoTagType) {
        Text id = ToSkyeHex(state, codes ? DecodeCharCodes(tagId) : tagId);
        auto write = Resolve<decltype(&WriteISO180006BBlock)>(action, "WriteISO180006BBlock", u"1.1140");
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
    Text password = piece.IsEmpty() ? piece : action.EvaluateText(DecipherText(piece, StoredPasswordKey()));
    bool codes = NextRfidFlag(action);
    if (!Opened(action, u"1.1146")) return 0;
    UhfReaderState& state = State(action);
    if (codes) password = DecodeCharCodes(password);
    password = ToSkyeHex(state, password);
    if (password.GetLength() != 8) password = (password + u"00000000").Left(8);
    if (state.Rfid18k6c()) {
        state.accessPassword = static_cast<std::uint32_t>(HexTextToInt64(password));
        action.Succeed();
        return 0;
    }
    auto send = Resolve<decltype(&SendAccessPass)>(action, "SendAccessPass", u"1.1147");
    if (send && Check(action, send(NarrowCopy(password).c_str()) != 0, -915, u"Error sending password!", u"1.1148")) {
        action.Succeed();
    }
    return 0;
}

// The SkyeDll settings by selector, whichever library is loaded.
template <class Function>
Function SkyeEntry(ActionCallReader& action, const char* name, const char16_t* errorId) {
    return Resolve<Function>(action, name, kSkyeName, errorId);
}

// 327: selector, target.
int UhfReaderGetSettingAction(ActionCallReader& action) {
    int selector = action.NextInt();
    Text target = action.NextPiece();
    if (!Opened(action, u"1.1149")) return 0;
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
    int flag = action.NextInt() == 1 ? 1 : 0;
    if (!Opened(action, u"1.1161")) return 0;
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
        default: {
            auto set = SkyeEntry<decltype(&SetListenBeforeTalk)>(action, "SetListenBeforeTalk", u"1.1168");
            done = set && Check(action, set(TextToInt(value), flag) != 0, -915, u"Error setting listen before talk!",
                                u"1.1169");
            break;
        }
    }
    if (done) action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kUhfReaderActions[] = {
    {321, UhfReaderOpenAction},           {322, UhfReaderCloseAction},      {323, UhfReaderInventoryAction},
    {324, UhfReaderReadTagAction},        {325, UhfReaderWriteTagAction},   {326, UhfReaderAccessPasswordAction},
    {327, UhfReaderGetSettingAction},     {328, UhfReaderSetSettingAction},
};

}  // namespace

void RegisterUhfReaderActions() { RegisterActionFamily(kUhfReaderActions); }

}  // namespace wc
