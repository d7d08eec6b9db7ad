// The PSION HF RFID modules over their interface libraries; see
// psion_hf_reader.h.
#include "devices/rfid/psion_hf_reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "devices/rfid/psion_hf_contract.h"
#include "devices/rfid/rfid_library.h"
#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Indices into each library's entry-point list: the three shared entries come first in both, so
// kConnect, kDisconnect and kLastError serve both modules, and each library's own entries start at
// kFirstOwn (3).
enum SharedEntry : std::size_t { kConnect, kDisconnect, kLastError, kFirstOwn };
// These must follow kTagSysEntries' order: kSetTag is 3 for "ISetTagISO15693" and kTagSysWrite is
// 7 for "IWriteTagISO15693".
enum TagSysEntry : std::size_t { kSetTag = kFirstOwn, kTagSysList, kSystemInfo, kTagSysRead, kTagSysWrite };
// The same rule holds against kWap4Entries: kWap4List is 3 for "IGetTagList" and kExecute is 7 for
// "IExecuteCommand".
enum Wap4Entry : std::size_t { kWap4List = kFirstOwn, kTagInfo, kWap4Read, kWap4Write, kExecute };
// Passed to the base class as its entry points, so the index given to Fn picks a name from this
// list of eight, indices 0 to 7.
constexpr const char* kTagSysEntries[] = {
    "IConnect", "IDisconnect", "IGetLastErrorMsg", "ISetTagISO15693", "IGetTagListISO15693",
    "IGetSystemInfoISO15693", "IReadTagISO15693", "IWriteTagISO15693",
};
constexpr const char* kWap4Entries[] = {
    "IConnect", "IDisconnect", "IGetLastErrorMsg", "IGetTagList", "IGetTagInfo", "IReadTag", "IWriteTag",
    "IExecuteCommand",
};

// The room given to the libraries. GetTagList, GetTagInfo and ExecuteCommand clamp each count a
// library reports to these sizes before reading their buffers, so a report of 40 tags reads only
// 16.
constexpr int kMaxTags = 16;
constexpr int kTagIdBytes = 8;
constexpr int kInfoRoom = 32;
constexpr int kAnswerRoom = 512;
// Passed as the bound when the library's last-error text is copied.
constexpr int kMaxErrorText = 1024;

// The eight configuration values of the preset and of each known type.
constexpr int kPresetConfiguration[8] = {1, 1, 1, 2, 1, 0, 16, 4};
// A type code and its eight values for ISetTagISO15693, in argument order.
struct TagConfiguration {
    int typeCode;
    int values[8];
};
// Searched only when the preset switch is not 1. Each of the type codes 2 to 8 appears once, so at
// most one entry matches.
constexpr TagConfiguration kTagConfigurations[] = {
    {2, {1, 1, 1, 1, 1, 1, 16, 4}}, {3, {1, 1, 1, 2, 2, 0, 16, 4}}, {4, {2, 1, 1, 1, 2, 0, 15, 1}},
    {5, {1, 1, 1, 2, 2, 0, 50, 8}}, {6, {1, 1, 1, 2, 2, 0, 16, 4}}, {7, {1, 1, 1, 1, 2, 1, 16, 4}},
    {8, {1, 1, 1, 2, 2, 0, 16, 4}},
};

// A UID text as bytes (empty: none) and their count, half the digits
// rounded up.
struct UidBytes {
    // The bytes are kept in the object, so the pointer from Data stays valid for the library call
    // it is passed to.
    explicit UidBytes(const Text& uid) : bytes(HexToBytes(uid)) {}
    const std::uint8_t* Data() const {
        // An empty UID gives a null pointer, which the contract reads as no UID.
        return bytes.empty() ? nullptr : reinterpret_cast<const std::uint8_t*>(bytes.data());
    }
    int Count() const { return static_cast<int>(bytes.size()); }
    std::string bytes;
};

// Each byte becomes hexadecimal digits, so a tag id of kTagIdBytes gives 16 digits.
Text Hex(const std::uint8_t* bytes, int count) { return BytesToHex(reinterpret_cast<const char*>(bytes), count); }

Text Characters(const std::uint8_t* bytes, int count) {
    return AnsiToText(reinterpret_cast<const char*>(bytes), count, false);
}

}  // namespace

// The loader has three outcomes: success gives empty text, a file that cannot be loaded gives a
// message naming the library, and any other code names the entry point the loader could not find.
Text PsionHfModule::LoadLibrary() {
    Text reason;
    switch (library_.Load(name_, entryPoints_, Text(), reason)) {
        case kScannerOk: return Text();
        case kLibraryNotLoadable: return u"Error loading " + name_ + u"!";
        default: return u"Error loading " + Text::FromUtf8(library_.MissingEntryPoint()) + u" from " + name_ + u"!";
    }
}

// Always empty, because unloading has no failure to report.
Text PsionHfModule::UnloadLibrary() {
    library_.Unload();
    return Text();
}

// IGetLastErrorMsg is asked after every failure. A null answer leaves just the message; otherwise
// the library-owned text is copied into the returned Text.
Text PsionHfModule::LibraryFailure(const char16_t* message) const {
    const char16_t* text = Fn<decltype(&IGetLastErrorMsg)>(kLastError)();
    return message + (text ? TextFromVendorBuffer(text, kMaxErrorText) : Text());
}

Text PsionHfModule::Connect() {
    // A load failure returns its own message before IConnect is tried.
    if (Text loaded = LoadLibrary(); !loaded.IsEmpty()) return loaded;
    // IConnect answers nonzero for success. On 0 the library stays loaded, so Loaded() stays true
    // and the other operations still go to the library.
    if (Fn<decltype(&IConnect)>(kConnect)() != 0) return Text();
    return LibraryFailure(u"Error connecting to reader!\r\n");
}

Text PsionHfModule::Disconnect() {
    // IDisconnect is called only while the library is loaded. Its answer is ignored, and the
    // library is released either way.
    if (Loaded()) Fn<decltype(&IDisconnect)>(kDisconnect)();
    return UnloadLibrary();
}

Text PsionHfModule::GetTagList(int first, int second, Text& list, int& count, const Text& separator,
                               const Text& mask) {
    if (!Loaded()) return Text(u"Error retrieving tag list from reader!\r\nReader not connected!");
    // Sixteen 8-byte buffers and an array of their pointers, the layout the contract's tag list is
    // written into.
    std::array<std::array<std::uint8_t, kTagIdBytes>, kMaxTags> buffers{};
    std::array<std::uint8_t*, kMaxTags> pointers{};
    for (int i = 0; i < kMaxTags; ++i) pointers[static_cast<std::size_t>(i)] = buffers[static_cast<std::size_t>(i)].data();
    // The mask goes to the library as its narrowed bytes, zero-terminated by c_str.
    std::string maskBytes = NarrowCopy(mask);
    int found = 0;
    // On failure, both count and list keep their old values.
    if (CallTagList(first, second, reinterpret_cast<const std::uint8_t*>(maskBytes.c_str()), pointers.data(),
                    &found) == 0) {
        return LibraryFailure(u"Error retrieving tag list from reader!\r\n");
    }
    // The reported count is clamped: found = 20 gives 16, and found = -3 gives 0. With 0, count is
    // set, but list is left as it was.
    count = std::clamp(found, 0, kMaxTags);
    if (count == 0) return Text();
    Text tags;
    // Tags are joined in buffer order with the separator only between them, so two tags with ","
    // give 16 digits, a comma, then 16 digits.
    for (int i = 0; i < count; ++i) {
        if (i > 0) tags += separator;
        tags += Hex(buffers[static_cast<std::size_t>(i)].data(), kTagIdBytes);
    }
    list = tags;
    return Text();
}

Text PsionHfModule::ReadTag(int first, int count, Text& data, const Text& uid) {
    if (!Loaded()) return Text(u"Error reading tag!\r\nReader not connected!");
    // A count of zero or less clears data and calls nothing in the library.
    if (count <= 0) {
        data = Text();
        return Text();
    }
    // A count above kMaxTagDataBytes is refused rather than cut.
    if (count > kMaxTagDataBytes) return u"Error reading tag!\r\n" + OutOfRangeText(u"Byte count", count, kMaxTagDataBytes);
    UidBytes uidBytes(uid);
    // The buffer has exactly count bytes, the room the library is told to fill.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(count));
    if (CallRead(first, count, buffer.data(), uidBytes.Data(), uidBytes.Count()) == 0) {
        return LibraryFailure(u"Error reading tag!\r\n");
    }
    // Every requested byte becomes one character, however many the library actually filled.
    data = Characters(buffer.data(), count);
    return Text();
}

Text PsionHfModule::WriteTag(int first, const Text& data, const Text& uid) {
    if (!Loaded()) return Text(u"Error writing tag!\r\nReader not connected!");
    // Empty data returns success without calling the library.
    if (data.IsEmpty()) return Text();
    UidBytes uidBytes(uid);
    std::string bytes = NarrowCopy(data);
    if (CallWrite(first, data.GetLength(), reinterpret_cast<const std::uint8_t*>(bytes.data()), uidBytes.Data(),
                  uidBytes.Count()) == 0) {
        return LibraryFailure(u"Error writing tag!\r\n");
    }
    return Text();
}

PsionTagSysReader::PsionTagSysReader() : PsionHfModule(u"PSION_HF_TagSys_Interface.dll", kTagSysEntries) {}

int PsionTagSysReader::CallTagList(int first, int second, const std::uint8_t* mask, std::uint8_t** tags,
                                   int* count) {
    return Fn<decltype(&IGetTagListISO15693)>(kTagSysList)(first, second, mask, tags, count);
}

// The TagSys read entry takes no UID count, so the count from the base class is dropped; CallWrite
// below does the same.
int PsionTagSysReader::CallRead(int first, int count, std::uint8_t* buffer, const std::uint8_t* uid, int) {
    return Fn<decltype(&IReadTagISO15693)>(kTagSysRead)(first, count, buffer, uid);
}

int PsionTagSysReader::CallWrite(int first, int count, const std::uint8_t* bytes, const std::uint8_t* uid, int) {
    return Fn<decltype(&IWriteTagISO15693)>(kTagSysWrite)(first, count, bytes, uid);
}

Text PsionTagSysReader::GetTagInfo(const Text& uid, Text& answerHex, Text& uidHex, int& first, int& second) {
    if (!Loaded()) return Text(u"Error reading tag!\r\nReader not connected!");
    UidBytes uidBytes(uid);
    std::array<std::uint8_t, kInfoRoom> answer{};
    int length = 0;
    // The UID goes without its count, into an answer buffer of kInfoRoom bytes.
    if (Fn<decltype(&IGetSystemInfoISO15693)>(kSystemInfo)(uidBytes.Data(), &length, answer.data()) == 0) {
        return LibraryFailure(u"Error retrieving tag info!\r\n");
    }
    // The reported length is clamped to 0..32 before any answer byte is read.
    length = std::clamp(length, 0, kInfoRoom);
    answerHex = Hex(answer.data(), length);
    // ISO/IEC 15693 sends the UID least significant byte first; it is
    // written most significant first.
    uidHex = Text(u"0000000000000000");
    // A UID needs answer bytes 2 to 9, so the answer must be at least 10 bytes long. For example,
    // bytes 2..9 = 01 02 03 04 05 06 07 08 give "0807060504030201".
    if (length > 9) {
        std::array<std::uint8_t, 8> reversed{};
        std::reverse_copy(answer.begin() + 2, answer.begin() + 10, reversed.begin());
        uidHex = Hex(reversed.data(), 8);
    }
    // Answer bytes 13 and 12 are each taken plus 1: answer[13] = 3 gives first = 4. A length of
    // exactly 13 sets second but leaves first at 0.
    first = length >= 14 ? answer[13] + 1 : 0;
    second = length >= 13 ? answer[12] + 1 : 0;
    return Text();
}

Text PsionTagSysReader::SetTagConfiguration(int typeCode, int preset, const int (&values)[8]) {
    if (!Loaded()) return Text(u"Error retrieving tag list from reader!\r\nReader not connected!");
    int given[8];
    std::copy(std::begin(values), std::end(values), given);
    // Only 1 counts as set for the sixth value: 1 stays 1, while 2 or -1 becomes 0. This applies
    // only to the given values, not to preset or table values.
    given[5] = values[5] == 1 ? 1 : 0;
    const int* chosen = given;
    // Preset 1 wins over any type code. Otherwise a table entry with a matching type code replaces
    // the given values, and an unknown code keeps them.
    if (preset == 1) {
        chosen = kPresetConfiguration;
    } else {
        for (const TagConfiguration& configuration : kTagConfigurations) {
            if (configuration.typeCode == typeCode) chosen = configuration.values;
        }
    }
    // The eight chosen values go to the library as its eight arguments, in order.
    if (Fn<decltype(&ISetTagISO15693)>(kSetTag)(chosen[0], chosen[1], chosen[2], chosen[3], chosen[4], chosen[5],
                                                chosen[6], chosen[7]) == 0) {
        return LibraryFailure(u"Error setting tag configuration!\r\n");
    }
    return Text();
}

PsionWap4Reader::PsionWap4Reader() : PsionHfModule(u"PSION_HF_WAP4_Interface.dll", kWap4Entries) {}

int PsionWap4Reader::CallTagList(int first, int second, const std::uint8_t* mask, std::uint8_t** tags, int* count) {
    return Fn<decltype(&IGetTagList)>(kWap4List)(first, second, mask, tags, count);
}

// The WAP4 read and write entries also take the UID's byte count.
int PsionWap4Reader::CallRead(int first, int count, std::uint8_t* buffer, const std::uint8_t* uid, int uidCount) {
    return Fn<decltype(&IReadTag)>(kWap4Read)(first, count, buffer, uid, uidCount);
}

int PsionWap4Reader::CallWrite(int first, int count, const std::uint8_t* bytes, const std::uint8_t* uid,
                               int uidCount) {
    return Fn<decltype(&IWriteTag)>(kWap4Write)(first, count, bytes, uid, uidCount);
}

Text PsionWap4Reader::GetTagInfo(const Text& uid, Text* answerHex, int* first, int* second, int* third) {
    if (!Loaded()) return Text(u"Error reading tag!\r\nReader not connected!");
    UidBytes uidBytes(uid);
    std::array<std::uint8_t, kInfoRoom> answer{};
    int length = 0;
    // When no hexadecimal text is wanted, a null answer buffer is passed. first, second and third
    // go to the library exactly as given, null or not.
    if (Fn<decltype(&IGetTagInfo)>(kTagInfo)(first, second, answerHex ? answer.data() : nullptr, &length,
                                            uidBytes.Data(), uidBytes.Count(), third) == 0) {
        return LibraryFailure(u"Error retrieving tag info from reader!\r\n");
    }
    // The length is clamped to 0..32 before conversion.
    if (answerHex) *answerHex = Hex(answer.data(), std::clamp(length, 0, kInfoRoom));
    return Text();
}

Text PsionWap4Reader::ExecuteCommand(const Text& command, Text& answer) {
    if (!Loaded()) return Text(u"Error executing command!\r\nReader not connected!");
    // An empty command is refused before the library is called, with a message of its own rather
    // than a library failure.
    if (command.IsEmpty()) return Text(u"No command to execute!");
    std::string bytes = NarrowCopy(command);
    std::array<std::uint8_t, kAnswerRoom> buffer{};
    int length = 0;
    // The command's length is its text length. The answer buffer holds 512 bytes, and the reported
    // length is clamped to that, so a report of 600 yields 512 characters.
    if (Fn<decltype(&IExecuteCommand)>(kExecute)(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 command.GetLength(), buffer.data(), &length) == 0) {
        return LibraryFailure(u"Error executing command!\r\n");
    }
    answer = Characters(buffer.data(), std::clamp(length, 0, kAnswerRoom));
    return Text();
}

// Returns the PsionHfState held among the application state's UpperParts; both modules and the
// chosen kind live there.
PsionHfState& PsionHfStateOf(ApplicationState& app) { return app.UpperParts.Get<PsionHfState>(); }

}  // namespace wc
