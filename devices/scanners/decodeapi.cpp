// The DecodeAPI and sedapi scanner over its libraries (decodeapi.h), and the
// adapter through which message 1039 reaches the driver: the message hands
// its own parameters to the driver, which gives the data and the type text
// (0 on success).
#include "devices/scanners/decodeapi.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <new>
#include <type_traits>

#include "devices/device_messages.h"
#include "devices/scanners/client_adapters.h"
#include "devices/scanners/decodeapi_contract.h"
#include "devices/scanners/vendor_events.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// LoadLibrary compares the model that DeviceGetModel reports against this value. A match selects
// BindSedapi, and any other model, including the 0 that Call returns when the entry is missing,
// selects BindDecodeApi.
constexpr int kSedapiModel = 14;
constexpr std::uint32_t kDecodeFlags = 0x101;
constexpr std::uint32_t kSoftTriggerFlags = 0x1000;
constexpr std::uint32_t kTriggerTypeScan = 0x1000;
// SetTriggerTypes sends the same trigger type once for each of these four masks, as four separate
// DeviceSetTriggerType calls whose results are ignored.
constexpr std::uint32_t kTriggerMasks[] = {0x10000, 0x20000, 0x40000, 0x80000};
// OpenSedapi reads these two parameters and sets each to 0 while the device is open, but only when
// it is nonzero. CloseSedapi writes the saved nonzero values back.
constexpr unsigned long kSedParameter7 = 0x4000007;
constexpr unsigned long kSedParameter9 = 0x4000009;
// This is the word count of the buffer that DecodeEnumDevices fills. OpenDecodeApi scans it for
// the first word whose two low bits are both set.
constexpr std::size_t kEnumerationWords = 9;
// This is the value in the second slot of a parameter-table pair that marks an id the decoder does
// not have. SetDecodeApi never overwrites such a pair and leaves it out of what it sends, and
// GetDecodeApi never sees it as 1.
constexpr std::uint32_t kAbsent = 0xFFFFFFFF;

// LoadLibrary binds only this entry at first, so the model can be read before it is known which
// library and entries to bind.
constexpr const char* kDeviceModelEntry[] = {"DeviceGetModel"};
// BindDecodeApi binds this full DeviceApi set. DeviceEntry indexes it, so both must keep the same
// order.
constexpr const char* kDeviceEntries[] = {"DeviceGetModel", "DeviceSetTriggerType"};
enum DeviceEntry : std::size_t { kDeviceGetModel, kDeviceSetTriggerType };
// Call looks an entry up by its index in this list. DecodeEntry must therefore follow the same
// order, and the name string passed alongside is used only for GuardedCall.
constexpr const char* kDecodeEntries[] = {"DecodeEnumDevices",        "DecodeCancelRequest", "DecodePostRequestMsgEx",
                                          "DecodePostRequestEventEx", "DecodeSoftTrigger",   "DecodeReadString",
                                          "DecodeSetParams",          "DecodeGetParams"};
enum DecodeEntry : std::size_t {
    kEnumDevices, kCancelRequest, kPostRequestMsg, kPostRequestEvent, kSoftTrigger, kReadString, kSetParams, kGetParams,
};

// The sedapi members, by their decorated names and as the error texts name
// them.
struct SedMember {
    const char* decorated;
    const char16_t* named;
};
// The order here must match SedEntry. kSedEntries is built from this array, and CallMember,
// MakeObject and DropObject pass the decorated name at the same index to GuardedCall.
constexpr SedMember kSedMembers[] = {
    {"_ZN9DLScannerC1Ev", u"DLScanner::DLScanner"},
    {"_ZN9DLScannerD1Ev", u"DLScanner::~DLScanner"},
    {"_ZN9DLScanner4initEv", u"DLScanner::init"},
    {"_ZN9DLScanner6deinitEv", u"DLScanner::deinit"},
    {"_ZN9DLScanner10scanEnableEv", u"DLScanner::scanEnable"},
    {"_ZN9DLScanner11scanDisableEv", u"DLScanner::scanDisable"},
    {"_ZN9DLScanner20registerLabelMessageEPFimjmlPKDsiEmj", u"DLScanner::registerLabelMessage"},
    {"_ZN9DLScanner22deregisterLabelMessageEv", u"DLScanner::deregisterLabelMessage"},
    {"_ZN9DLScanner18getLabelTextLengthEv", u"DLScanner::getLabelTextLength"},
    {"_ZN9DLScanner12getLabelTextEPtj", u"DLScanner::getLabelText"},
    {"_ZN9DLScanner13getIdentifierEv", u"DLScanner::getIdentifier"},
    {"_ZN9DLScanner18registerLabelEventEP11VendorEvent", u"DLScanner::registerLabelEvent"},
    {"_ZN9DLScanner20deregisterLabelEventEv", u"DLScanner::deregisterLabelEvent"},
    {"_ZN9DLScanner16pressSoftTriggerEv", u"DLScanner::pressSoftTrigger"},
    {"_ZN9DLScanner18releaseSoftTriggerEv", u"DLScanner::releaseSoftTrigger"},
    {"_ZN14DLScannerSetupC1Ev", u"DLScannerSetup::DLScannerSetup"},
    {"_ZN14DLScannerSetupD1Ev", u"DLScannerSetup::~DLScannerSetup"},
    {"_ZN14DLScannerSetup19getReaderIdentifierEv", u"DLScannerSetup::getReaderIdentifier"},
    {"_ZN14DLScannerSetup12getParameterEm", u"DLScannerSetup::getParameter"},
    {"_ZN14DLScannerSetup12setParameterEmm", u"DLScannerSetup::setParameter"},
};
enum SedEntry : std::size_t {
    kScannerConstruct, kScannerDestroy, kInit, kDeinit, kScanEnable, kScanDisable, kRegisterLabelMessage,
    kDeregisterLabelMessage, kGetLabelTextLength, kGetLabelText, kGetIdentifier, kRegisterLabelEvent,
    kDeregisterLabelEvent, kPressSoftTrigger, kReleaseSoftTrigger, kSetupConstruct, kSetupDestroy,
    kGetReaderIdentifier, kGetParameter, kSetParameter,
};
// These are the decorated names alone, at the same indices as kSedMembers. BindSedapi hands this
// array to library_.Load as the entry list to bind.
constexpr auto kSedEntries = [] {
    std::array<const char*, std::size(kSedMembers)> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSedMembers[i].decorated;
    return names;
}();

// A member function called as the free function it is underneath: the
// object first.
template <class>
struct FreeFunctionOf;
// The specialization turns a member-pointer type Result (Class::*)(A...) into Result (*)(void*,
// A...). CallMember can then type a bound library entry from a member declaration and call it with
// the raw object pointer as its first argument.
template <class Result, class Class, class... Arguments>
struct FreeFunctionOf<Result (Class::*)(Arguments...)> {
    using type = Result (*)(void*, Arguments...);
};
using ObjectFunction = void (*)(void*);

// The DecodeAPI parameter table: 36 ids; the entries each SymbologyCode
// switches on.
constexpr std::uint32_t kDecodeParameterIds[36] = {
    0x300, 0x100, 0x105, 0x110, 0x108, 0x400, 0x408, 0x40C, 0x40F, 0x510, 0x514, 0x515,
    0x518, 0x500, 0x508, 0x51C, 0x51D, 0x210, 0x200, 0x208, 0x608, 0x800, 0x808, 0x810,
    0xB18, 0xB00, 0xA10, 0xB08, 0xA00, 0xA08, 0xB10, 0x910, 0x911, 0x915, 0x917, 0x918,
};
// A row lists its codes up to the first 0 after its first slot: only the
// first row takes code 0 (no symbology), which selects EAN-13's entry.
struct CodeEntries {
    // Unused trailing slots are zero-filled by aggregate initialization, which Lists relies on as
    // its end marker.
    SymbologyCode codes[5];
    // These are indexes into kDecodeParameterIds. Only the first count of them are used.
    std::uint8_t entries[2];
    std::uint8_t count;

    // Slot 0 is always compared, even when it holds 0, and the scan stops at the first 0 after it.
    // Lists(47) on the first row checks 0, then 1, then 47 and returns true. Lists(47) on the row
    // {5} checks 5, hits codes[1] == 0 and returns false.
    constexpr bool Lists(SymbologyCode code) const {
        for (std::size_t i = 0; i < std::size(codes); ++i) {
            if (i > 0 && codes[i] == 0) return false;
            if (codes[i] == code) return true;
        }
        return false;
    }
};
// SetDecodeApi applies every row that lists a requested code. For example, code 34 sets entries 6
// and 7, that is ids 0x408 and 0x40C, to 1 unless either is absent. A code no row lists changes
// nothing.
constexpr CodeEntries kCodeEntries[] = {
    {{0, 1, 47, 55}, {9}, 1},        {{2, 48, 56}, {12}, 1},    {{3, 49, 57}, {13}, 1},  {{4, 50, 58, 108}, {14}, 1},
    {{5}, {9, 15}, 2},            {{6}, {12, 15}, 2},        {{7}, {13, 15}, 2},      {{8}, {14, 15}, 2},
    {{9}, {9, 16}, 2},            {{10}, {12, 16}, 2},       {{11}, {13, 16}, 2},     {{12}, {14, 16}, 2},
    {{109}, {14, 15}, 2},         {{110}, {14, 16}, 2},      {{13, 29}, {1, 2}, 2},   {{15}, {17}, 1},
    {{16}, {18}, 1},              {{17}, {19}, 1},           {{19}, {0}, 1},          {{21}, {20}, 1},
    {{23, 35, 46, 54, 59}, {6}, 1}, {{25}, {5}, 1},          {{33}, {28}, 1},         {{34}, {6, 7}, 2},
    {{36}, {29}, 1},              {{37, 43, 51}, {21}, 1},   {{38, 44, 52}, {22}, 1}, {{39, 45, 53}, {23}, 1},
    {{40}, {25}, 1},              {{41}, {30}, 1},           {{42}, {27}, 1},         {{60}, {9, 10}, 2},
    {{61}, {31}, 1},              {{62}, {32}, 1},           {{65}, {34}, 1},         {{71}, {4}, 1},
    {{73}, {9, 11}, 2},           {{74}, {24}, 1},           {{103}, {3}, 1},         {{106}, {33}, 1},
};
// What a table read back reports: the code when every listed entry is on.
struct EntriesCode {
    SymbologyCode code;
    std::uint8_t entries[2];
    std::uint8_t count;
};
// GetDecodeApi reports each code whose entries are all 1, and one table can yield several codes.
// With entries 9 and 15 on, both code 1 (entry 9) and code 5 (entries 9 and 15) are reported. Some
// rows need fewer entries than setting writes: code 13 sets entries 1 and 2 but is reported from
// entry 1 alone.
constexpr EntriesCode kReportedCodes[] = {
    {1, {9}, 1},      {2, {12}, 1},     {3, {13}, 1},     {4, {14}, 1},     {5, {9, 15}, 2},  {6, {12, 15}, 2},
    {7, {13, 15}, 2}, {8, {14, 15}, 2}, {9, {9, 16}, 2},  {10, {12, 16}, 2}, {11, {13, 16}, 2}, {12, {14, 16}, 2},
    {13, {1}, 1},     {15, {17}, 1},    {16, {18}, 1},    {17, {19}, 1},    {19, {0}, 1},     {21, {20}, 1},
    {23, {6}, 1},     {25, {5}, 1},     {33, {28}, 1},    {34, {7}, 1},     {36, {29}, 1},    {37, {21}, 1},
    {38, {22}, 1},    {39, {23}, 1},    {40, {25}, 1},    {41, {30}, 1},    {42, {27}, 1},    {60, {9, 10}, 2},
    {61, {31}, 1},    {62, {32}, 1},    {65, {34}, 1},    {71, {4}, 1},     {73, {9, 11}, 2}, {74, {24}, 1},
    {103, {3}, 1},    {106, {33}, 1},
};

// sedapi label identifiers and their SymbologyCodes; identifiers known
// without a code give minus the identifier, every other one 0.
struct IdentifierCode {
    int identifier;
    SymbologyCode code;
};
// Several identifiers share one code, for example 0x1, 0x3 and 0x7 all map to 15.
// MapLabelIdentifier returns the first match in this order.
constexpr IdentifierCode kLabelIdentifiers[] = {
    {0x1, 15},     {0x3, 15},     {0x4, 17},     {0x6, 101},    {0x7, 15},     {0x101, 2},    {0x102, 1},
    {0x104, 3},    {0x108, 4},    {0x109, 108},  {0x10B, 60},   {0x111, 6},    {0x112, 5},    {0x114, 7},
    {0x118, 8},    {0x11A, 109},  {0x121, 10},   {0x122, 9},    {0x124, 11},   {0x128, 12},   {0x12A, 110},
    {0x201, 29},   {0x202, 103},  {0x204, 13},   {0x208, 13},   {0x209, 71},   {0x301, 19},   {0x400, 21},
    {0x501, 22},   {0x600, 26},   {0x801, 23},   {0x802, 34},   {0x804, 35},   {0x805, 35},   {0x900, 25},
    {0xA00, 24},   {0xB00, 27},   {0xD00, 28},   {0xE01, 31},   {0xE02, 32},   {0xF00, 30},   {0x2000, 33},
    {0x2001, 36},  {0x2002, 42},  {0x2003, 40},  {0x2004, 41},  {0x2100, 102}, {0x2103, 61},  {0x2104, 62},
    {0x2105, 64},  {0x2106, 106}, {0x2107, 66},  {0x2108, 65},  {0x2201, 67},  {0x2202, 104}, {0x2203, 105},
    {0x2261, 37},  {0x2263, 38},  {0x2264, 39},  {0x2267, 74},  {0x226A, 107}, {0x226B, 73},  {0x226D, 68},
    {0x226E, 46},  {0x226F, 47},  {0x2270, 48},  {0x2271, 45},  {0x2272, 44},  {0x2273, 43},  {0x2274, 49},
    {0x2275, 50},  {0x2276, 59},  {0x2277, 70},  {0x2278, 54},  {0x2279, 55},  {0x227A, 56},  {0x227B, 53},
    {0x227C, 52},  {0x227D, 51},  {0x227E, 57},  {0x227F, 58},  {0x2286, 69},
};
// MapLabelIdentifier checks these only after kLabelIdentifiers. A match returns the negated
// identifier, so 0x2 gives -2 and 0x10A gives -266.
constexpr int kIdentifiersWithoutCode[] = {
    0x2,    0x5,    0x10A,  0x302,  0x304,  0x305,  0x502,  0x700,  0xC00,  0x1001, 0x1002, 0x1004,
    0x1200, 0x1300, 0x2101, 0x2262, 0x2265, 0x2266, 0x2268, 0x2269, 0x226C, 0x2280, 0x2281, 0x2282,
    0x2283, 0x2284, 0x2285, 0x2287, 0x2288, 0x2289, 0x228A,
};

// The search is linear over both tables. For example, 0x204 gives 13, 0x10A gives -266, and an
// identifier in neither table gives 0.
SymbologyCode MapLabelIdentifier(int identifier) {
    for (const IdentifierCode& row : kLabelIdentifiers) {
        if (row.identifier == identifier) return row.code;
    }
    for (int known : kIdentifiersWithoutCode) {
        if (known == identifier) return -identifier;
    }
    return 0;
}

// The sedapi parameters of one reader kind: each switched on when any of
// its codes is listed. The families of EAN and UPC (plain, two-digit and
// five-digit codes) are marked by their first code.
struct SedParameter {
    // This is the reader's own parameter id, passed to SetParameter and GetParameter.
    unsigned long id;
    // This holds up to three codes, with unused slots zero-filled. Lists never matches 0, and
    // GetSedapi skips zeros, so an empty list such as {46, {}} is always written 0 and never
    // reports a code.
    SymbologyCode codes[3];
};
// Separate covers a reader that has two-digit, five-digit and plain add-on parameters
// (kTwoDigitAddOn, kFiveDigitAddOn, kAddOnPlain). Mode covers a reader with a single modeParameter
// holding 0, 1 or 2.
enum class AddOns { Separate, Mode };

// Reader() selects this table for reader identifier 0, while kReader15 and kReader10000004 are
// selected for their own identifiers. The entries whose first two codes match a kFamilies row are
// the EAN and UPC family switches.
constexpr SedParameter kReader0[] = {
    {9, {13, 29, 70}}, {12, {13}}, {22, {15}}, {25, {15}}, {28, {17}}, {31, {22}}, {37, {19}}, {46, {}},
    {49, {34}},        {55, {26}}, {61, {25}}, {67, {21}}, {75, {3, 7, 11}}, {79, {4, 8, 12}}, {83, {2, 6, 10}},
    {87, {1, 5, 9}},   {95, {37}}, {96, {37}}, {97, {38}}, {98, {39}}, {101, {39}},
};
constexpr SedParameter kReader15[] = {
    {0x1000009, {13, 29, 70}}, {0x100000F, {13}}, {0x1000010, {19}}, {0x1000015, {23}}, {0x1000019, {15}},
    {0x1000021, {25}},  {0x100002A, {33}}, {0x100002B, {36}}, {0x100002C, {40}}, {0x1000031, {41}},
    {0x1000039, {74}},  {0x100003B, {21}}, {0x1000040, {34}}, {0x1000044, {30}}, {0x1000048, {31}},
    {0x100004C, {32}},  {0x1000050, {104}}, {0x1000056, {37}}, {0x1000057, {38}}, {0x1000058, {39}},
    {0x1000059, {3, 7, 11}}, {0x100005A, {4, 8, 12}}, {0x100005B, {2, 6, 10}}, {0x100005C, {1, 5, 9}},
    {0x1000063, {60}},  {0x1000064, {73}}, {0x1000066, {42}}, {0x1000067, {61}}, {0x1000068, {62}},
    {0x1000069, {106}}, {0x100006A, {66}}, {0x100006B, {65}}, {0x100006C, {67}}, {0x1000071, {71}},
    {0x1000075, {35}},  {0x100007A, {107}}, {0x100007D, {16}}, {0x1000080, {17}}, {0x1000092, {26}},
    {0x1000099, {19}},  {0x100009E, {59}}, {0x100009F, {46, 54}}, {0x10000A9, {102}},
};
constexpr SedParameter kReader10000004[] = {
    {0x3000000, {13, 29, 70}}, {0x3000001, {3, 7, 11}}, {0x3000002, {4, 8, 12}}, {0x3000003, {1, 5, 9}},
    {0x3000004, {2, 6, 10}},   {0x3000005, {16}},  {0x3000006, {15}},  {0x3000007, {19}},  {0x3000008, {23}},
    {0x3000009, {25}},  {0x300000A, {26}},  {0x300000B, {21}},  {0x300000C, {108}}, {0x300000D, {71}},
    {0x300000E, {34}},  {0x300000F, {33}},  {0x3000011, {13}},  {0x3000053, {60}},  {0x3000054, {35}},
    {0x3000055, {102}}, {0x30000E3, {36}},  {0x3000107, {37}},  {0x3000108, {38}},  {0x3000109, {39}},
    {0x300010B, {68}},  {0x3000110, {73}},  {0x3000111, {17}},
};

// The EAN and UPC families in the order a read-back lists them: UPC-A,
// UPC-E0, EAN-8, EAN-13, each as its plain, two-digit and five-digit code.
constexpr SymbologyCode kFamilies[4][3] = {{3, 7, 11}, {4, 8, 12}, {2, 6, 10}, {1, 5, 9}};

// Only the first two codes are compared. {75, {3, 7, 11}} matches the UPC-A family, while {9, {13,
// 29, 70}} matches none.
bool IsFamily(const SedParameter& parameter) {
    return std::any_of(std::begin(kFamilies), std::end(kFamilies),
                       [&](const SymbologyCode (&family)[3]) { return parameter.codes[0] == family[0] &&
                                                                      parameter.codes[1] == family[1]; });
}

// Code 0 never counts as listed, so a zero-filled slot in a SedParameter can never switch its
// parameter on.
bool Lists(std::span<const SymbologyCode> codes, SymbologyCode code) {
    return code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool ListsAny(std::span<const SymbologyCode> codes, std::initializer_list<SymbologyCode> wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](SymbologyCode c) { return Lists(codes, c); });
}

// This keeps the order of first appearance and drops duplicates. It also silently stops adding
// once kMaxSymbologyCodes codes are held.
void AddOnce(std::vector<SymbologyCode>& codes, SymbologyCode code) {
    if (codes.size() < kMaxSymbologyCodes && std::find(codes.begin(), codes.end(), code) == codes.end()) {
        codes.push_back(code);
    }
}

// The window handle is passed to the libraries as an integer, both for DecodePostRequestMsgEx and
// for registerLabelMessage.
std::uintptr_t WindowValue(ui::WindowHandle window) { return static_cast<std::uintptr_t>(window); }

// At most length units are copied, also bounded by the buffer size. Each unsigned short becomes
// one char16_t unchanged.
Text SedapiText(const std::vector<unsigned short>& buffer, std::size_t length) {
    Text text;
    for (std::size_t i = 0; i < length && i < buffer.size(); ++i) text += static_cast<char16_t>(buffer[i]);
    return text;
}

}  // namespace

// Reader() matches identifier against readerIdentifier_. modeParameter is read and written only
// when addOns is AddOns::Mode.
struct DecodeApiScanner::SedReader {
    int identifier;
    std::span<const SedParameter> parameters;
    AddOns addOns;
    unsigned long modeParameter;
};

namespace {

// The add-on parameters that an AddOns::Separate reader has in place of a single mode parameter.
constexpr unsigned long kTwoDigitAddOn = 0x48;
constexpr unsigned long kFiveDigitAddOn = 0x49;
constexpr unsigned long kAddOnPlain = 0x4A;

}  // namespace

// --- Binding

template <class Function, class... Arguments>
auto DecodeApiScanner::Call(const VendorScannerLibrary& library, std::size_t entry, const char* name,
                            Arguments... arguments) {
    // When the entry is not bound, function is null and the call is skipped. The result then stays
    // value-initialized, so callers see 0, which most callers here treat as failure. GuardedCall's
    // own return value is discarded.
    auto function = library.Entry<Function>(entry);
    using Result = std::invoke_result_t<Function, Arguments...>;
    Result result{};
    GuardedCall(name, -1, [&] {
        if (function) result = function(arguments...);
        return 0;
    });
    return result;
}

// This works like Call, but for sedapi members: a null object or a missing entry skips the call.
// The void branch is separate because no variable of type void can hold a result. entry must index
// kSedMembers, since its decorated name is what GuardedCall receives.
template <class Member, class... Arguments>
auto DecodeApiScanner::CallMember(void* object, std::size_t entry, Arguments... arguments) {
    using Function = typename FreeFunctionOf<Member>::type;
    using Result = std::invoke_result_t<Function, void*, Arguments...>;
    auto function = library_.Entry<Function>(entry);
    if constexpr (std::is_void_v<Result>) {
        GuardedCall(kSedMembers[entry].decorated, -1, [&] {
            if (function && object) function(object, arguments...);
            return 0;
        });
    } else {
        Result result{};
        GuardedCall(kSedMembers[entry].decorated, -1, [&] {
            if (function && object) result = function(object, arguments...);
            return 0;
        });
        return result;
    }
}

// UnloadLibraries detaches from the adapter and closes any open objects or device before the
// libraries go.
DecodeApiScanner::~DecodeApiScanner() { UnloadLibraries(); }

// This is the DecodeApiScanSource family's references, held in the client's adapter rather than in
// this driver.
ScanReferences& DecodeApiScanner::References() { return ClientScanReferences<DecodeApiScanSource>(); }

// The steps run in order: close an open device, unload both libraries, load DeviceApi with only
// the model entry, read the model, then bind the chosen library. On any bind failure both
// libraries are unloaded again, so library_.Loaded() stays false and the other members return
// NotInitialized.
int DecodeApiScanner::LoadLibrary() {
    if (library_.Loaded()) Close();
    UnloadLibraries();
    if (int result = deviceLibrary_.Load(Text(u"DeviceApi.DLL"), kDeviceModelEntry,
                                         Text(u"Error Loading DeviceApi.DLL!\r\n"), errorText_);
        result != 0) {
        return result;
    }
    // A missing entry gives 0 here, which is never kSedapiModel, so that case falls to the
    // DecodeAPI path.
    int model = Call<decltype(&DeviceGetModel)>(deviceLibrary_, kDeviceGetModel, "DeviceGetModel");
    usesSedapi_ = model == kSedapiModel;
    int result = usesSedapi_ ? BindSedapi() : BindDecodeApi();
    if (result != 0) UnloadLibraries();
    return result;
}

// DecodeAPI is loaded first with no entries, then DeviceApi with its full set, then DecodeAPI with
// its entries. Each load returns early on failure, and all three share the same failure text.
int DecodeApiScanner::BindDecodeApi() {
    const Text name(u"DecodeAPI.DLL");
    const Text loadFailure(u"Error Loading DecodeAPI.DLL!\r\n");
    if (int result = library_.Load(name, {}, loadFailure, errorText_); result != 0) return result;
    if (int result = deviceLibrary_.Load(Text(u"DeviceApi.DLL"), kDeviceEntries, loadFailure, errorText_);
        result != 0) {
        return result;
    }
    return library_.Load(name, kDecodeEntries, loadFailure, errorText_);
}

int DecodeApiScanner::BindSedapi() {
    // When an entry is missing, the error text is rewritten if it ends in a decorated name
    // followed by "!". For example, a text ending "_ZN9DLScanner4initEv!" becomes "Error loading
    // DecodeAPI.DLL function DLScanner::init!". Any other text is left unchanged.
    int result = library_.Load(Text(u"sedapi.dll"), kSedEntries, Text(u"Error Loading dl_api.dll!\r\n"), errorText_);
    if (result == kEntryPointMissing) {
        // The text names the member as its class writes it.
        for (const SedMember& member : kSedMembers) {
            if (errorText_.EndsWith(Text::FromAscii(member.decorated) + u"!")) {
                errorText_ = u"Error loading DecodeAPI.DLL function " + Text(member.named) + u"!";
                break;
            }
        }
    }
    return result;
}

int DecodeApiScanner::UnloadLibraries() {
    // Detaching comes first, so the adapter no longer holds this driver once its device goes. The
    // method always returns 0.
    DetachFromClientAdapter<DecodeApiScanSource>(this);
    // Objects and a device still open go first: nothing of the library may
    // outlive it.
    if (library_.Loaded()) {
        // usesSedapi_ still holds the choice made by the last successful LoadLibrary, so the
        // matching close runs.
        if (usesSedapi_) CloseSedapi();
        else CloseDecodeApi();
    }
    library_.Unload();
    deviceLibrary_.Unload();
    return 0;
}

// --- Open and close

int DecodeApiScanner::Open() {
    // The driver attaches only after a successful open, so the family's message reaches it only
    // while its device is open.
    if (!library_.Loaded()) return NotInitialized();
    int result = usesSedapi_ ? OpenSedapi() : OpenDecodeApi();
    if (result == 0) AttachToClientAdapter<DecodeApiScanSource>(this);
    return result;
}

// Any earlier device is closed first. A zero return from DecodeEnumDevices counts as failure. The
// first word with both low bits set, at index i, names device "DCD" + (i + 1) + ":". For example,
// {1, 3, ...} gives position 2 and "DCD2:". request_ = -1 means no request is pending.
int DecodeApiScanner::OpenDecodeApi() {
    CloseDecodeApi();
    std::uint32_t devices[kEnumerationWords] = {};
    if (Call<decltype(&DecodeEnumDevices)>(library_, kEnumDevices, "DecodeEnumDevices", devices) == 0) {
        return Fail(kSwitchOnFailed, Text(u"Unable to enumerate decoding devices!"));
    }
    std::size_t position = 0;
    // The position == 0 condition ends the loop at the first match.
    for (std::size_t i = 0; i < kEnumerationWords && position == 0; ++i) {
        if ((devices[i] & 3) == 3) position = i + 1;
    }
    if (position == 0) return Fail(kOpenFailed, Text(u"No barcode scanning decoder found!"));
    Text deviceName = u"DCD" + IntToText(static_cast<int>(position)) + u":";
    // The device name is mapped to a host path and opened for reading and writing, with O_CLOEXEC
    // so child processes do not inherit the descriptor.
    int handle = ::open(ToHostPath(deviceName).c_str(), O_RDWR | O_CLOEXEC);
    if (handle < 0) return Fail(kOpenFailed, Text(u"Can't open decoding device!"));
    device_ = handle;
    request_ = -1;
    armed_ = false;
    return 0;
}

// This allocates raw storage of the class's size at max_align_t alignment without throwing, then
// runs the library's constructor under GuardedCall. A nonzero guarded result frees the storage and
// returns null. Objects made here must be released through DropObject, which frees them with the
// same alignment.
void* DecodeApiScanner::MakeObject(std::size_t size, std::size_t constructor) {
    void* object = ::operator new(size, std::align_val_t(alignof(std::max_align_t)), std::nothrow);
    if (!object) return nullptr;
    auto construct = library_.Entry<ObjectFunction>(constructor);
    int result = GuardedCall(kSedMembers[constructor].decorated, -1, [&] {
        construct(object);
        return 0;
    });
    if (result != 0) {
        ::operator delete(object, std::align_val_t(alignof(std::max_align_t)));
        return nullptr;
    }
    return object;
}

// A null object returns at once. Otherwise the library destructor runs if it is bound, the aligned
// storage is freed, and the caller's pointer is nulled, so a second call does nothing.
void DecodeApiScanner::DropObject(void*& object, std::size_t destructor) {
    if (!object) return;
    auto destroy = library_.Entry<ObjectFunction>(destructor);
    GuardedCall(kSedMembers[destructor].decorated, -1, [&] {
        if (destroy) destroy(object);
        return 0;
    });
    ::operator delete(object, std::align_val_t(alignof(std::max_align_t)));
    object = nullptr;
}

// This reads through setup_. With a null setup_ or a missing entry, CallMember skips the call and
// 0 is returned.
unsigned long DecodeApiScanner::GetParameter(unsigned long parameter) {
    return CallMember<decltype(&DLScannerSetup::getParameter)>(setup_, kGetParameter, parameter);
}

// This writes through setup_. With a null setup_, nothing is written.
void DecodeApiScanner::SetParameter(unsigned long parameter, unsigned long value) {
    CallMember<decltype(&DLScannerSetup::setParameter)>(setup_, kSetParameter, parameter, value);
}

// Earlier objects are closed first. A failed allocation or an init returning false fails the open.
// The two saved parameters are zeroed while the device is open, and scanning is disabled until
// StartScan enables it. window_ = None records that no label message is registered.
int DecodeApiScanner::OpenSedapi() {
    CloseSedapi();
    scanner_ = MakeObject(sizeof(DLScanner), kScannerConstruct);
    if (!scanner_ || !CallMember<decltype(&DLScanner::init)>(scanner_, kInit)) {
        return Fail(kOpenFailed, Text(u"Error initializing Scanner API!"));
    }
    setup_ = MakeObject(sizeof(DLScannerSetup), kSetupConstruct);
    readerIdentifier_ = CallMember<decltype(&DLScannerSetup::getReaderIdentifier)>(setup_, kGetReaderIdentifier);
    savedParameter7_ = GetParameter(kSedParameter7);
    if (savedParameter7_ != 0) SetParameter(kSedParameter7, 0);
    savedParameter9_ = GetParameter(kSedParameter9);
    if (savedParameter9_ != 0) SetParameter(kSedParameter9, 0);
    CallMember<decltype(&DLScanner::scanDisable)>(scanner_, kScanDisable);
    window_ = ui::WindowHandle::None;
    armed_ = false;
    return 0;
}

// The driver detaches before closing. The method returns 0 even when nothing was open.
int DecodeApiScanner::Close() {
    if (!library_.Loaded()) return NotInitialized();
    DetachFromClientAdapter<DecodeApiScanSource>(this);
    if (usesSedapi_) CloseSedapi();
    else CloseDecodeApi();
    return 0;
}

// request_ == -1 means nothing is pending, and it is reset to -1 after cancelling so a second call
// does nothing.
void DecodeApiScanner::CancelRequest() {
    if (request_ == -1) return;
    Call<decltype(&DecodeCancelRequest)>(library_, kCancelRequest, "DecodeCancelRequest", device_, request_);
    request_ = -1;
}

// device_ == -1 marks the device as closed. The pending request is cancelled before ::close,
// because DecodeCancelRequest needs the device.
void DecodeApiScanner::CloseDecodeApi() {
    if (device_ == -1) return;
    CancelRequest();
    ::close(static_cast<int>(device_));
    device_ = -1;
}

// Both saved parameters are restored before setup_ is dropped. A saved parameter 7 of 0 leaves
// scanning disabled, while a nonzero one is written back and scanning is enabled. The label
// message is deregistered only if a window was registered. deinit runs before the scanner object
// is destroyed.
void DecodeApiScanner::CloseSedapi() {
    if (setup_) {
        if (savedParameter9_ != 0) SetParameter(kSedParameter9, savedParameter9_);
        if (savedParameter7_ == 0) {
            CallMember<decltype(&DLScanner::scanDisable)>(scanner_, kScanDisable);
        } else {
            SetParameter(kSedParameter7, savedParameter7_);
            CallMember<decltype(&DLScanner::scanEnable)>(scanner_, kScanEnable);
        }
        DropObject(setup_, kSetupDestroy);
    }
    if (scanner_) {
        if (window_ != ui::WindowHandle::None) {
            CallMember<decltype(&DLScanner::deregisterLabelMessage)>(scanner_, kDeregisterLabelMessage);
            window_ = ui::WindowHandle::None;
        }
        CallMember<decltype(&DLScanner::deinit)>(scanner_, kDeinit);
        DropObject(scanner_, kScannerDestroy);
    }
}

// --- Scans

void DecodeApiScanner::SetTriggerTypes(std::uint32_t type) {
    for (std::uint32_t mask : kTriggerMasks) {
        Call<decltype(&DeviceSetTriggerType)>(deviceLibrary_, kDeviceSetTriggerType, "DeviceSetTriggerType", mask,
                                              type);
    }
}

// The request asks for kMsgDecodeApiScan to be posted to window_ through kVendorPoster. The
// returned id replaces request_, and StartScan treats -1 as failure.
void DecodeApiScanner::PostMessageRequest() {
    request_ = Call<decltype(&DecodePostRequestMsgEx)>(library_, kPostRequestMsg, "DecodePostRequestMsgEx", device_,
                                                       kDecodeFlags, kVendorPoster, WindowValue(window_),
                                                       unsigned{kMsgDecodeApiScan},
                                                       std::uint32_t{kMsgDecodeApiScan});
}

// The sedapi path enables scanning and re-registers the label message only when the window
// changes, deregistering any previous window first. The DecodeAPI path sets the trigger type,
// cancels any pending request and posts a new one for window. armed_ lets ReadBarcode and
// SetDecodeApi restore the message-driven scan after their own work.
int DecodeApiScanner::StartScan(ui::WindowHandle window) {
    if (!library_.Loaded()) return NotInitialized();
    if (usesSedapi_) {
        CallMember<decltype(&DLScanner::scanEnable)>(scanner_, kScanEnable);
        if (window_ != window) {
            if (window_ != ui::WindowHandle::None) {
                CallMember<decltype(&DLScanner::deregisterLabelMessage)>(scanner_, kDeregisterLabelMessage);
            }
            CallMember<decltype(&DLScanner::registerLabelMessage)>(scanner_, kRegisterLabelMessage, kVendorPoster,
                                                                   WindowValue(window), unsigned{kMsgDecodeApiScan});
        }
        window_ = window;
        armed_ = true;
        return 0;
    }
    SetTriggerTypes(kTriggerTypeScan);
    CancelRequest();
    window_ = window;
    PostMessageRequest();
    if (request_ == -1) return Fail(kSwitchOnFailed, Text(u"Error posting request for decode message!"));
    armed_ = true;
    return 0;
}

// The sedapi path only disables scanning. The label message and window_ stay registered until
// ReadSedapi or CloseSedapi clears them. The DecodeAPI path cancels the request and sets every
// trigger mask to type 0.
int DecodeApiScanner::CancelScan() {
    if (!library_.Loaded()) return NotInitialized();
    if (usesSedapi_) {
        CallMember<decltype(&DLScanner::scanDisable)>(scanner_, kScanDisable);
    } else {
        CancelRequest();
        SetTriggerTypes(0);
    }
    armed_ = false;
    return 0;
}

// This takes the parameters of kMsgDecodeApiScan: wParam is a byte size and lParam the request id.
// For example, wParam 20 gives 10 units, a 10-unit buffer and a capacity of 9. wParam 1 gives 0
// units, a 1-unit buffer and a capacity of 0. A zero return from DecodeReadString is failure.
int DecodeApiScanner::GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& type) {
    if (!library_.Loaded()) return NotInitialized();
    if (usesSedapi_) {
        SedapiLabel(data, type);
        return 0;
    }
    // The size comes with the message: it is bounded, and a size too small
    // for a single character leaves no room rather than a negative one.
    std::uint32_t units = static_cast<std::uint32_t>(std::min<ui::WParam>(wParam / 2, kMaxLabelUnits));
    std::vector<char16_t> buffer(std::max<std::uint32_t>(units, 1), u'\0');
    std::uint32_t capacity = units > 0 ? units - 1 : 0;
    std::uint32_t length = 0;
    std::uint32_t symbology = 0;
    if (Call<decltype(&DecodeReadString)>(library_, kReadString, "DecodeReadString", device_,
                                          static_cast<std::int32_t>(lParam), &length, buffer.data(), capacity,
                                          &symbology) == 0) {
        return Fail(kScanWaitFailed, Text(u"Error reading decoded string!"));
    }
    data = TextFromVendorBuffer(buffer.data(), capacity);
    type = SignedCodeText(MapDecodeApiSymbology(static_cast<int>(symbology)));
    return 0;
}

// The length is capped at kMaxLabelUnits, the buffer gets one spare zero unit, and at most
// min(given, length) units are copied. For example, a 300-unit label under a 256 cap reads 256
// units. The identifier goes through MapLabelIdentifier, so an unknown one yields code 0.
void DecodeApiScanner::SedapiLabel(Text& data, Text& type) {
    data.Empty();
    unsigned int length = CallMember<decltype(&DLScanner::getLabelTextLength)>(scanner_, kGetLabelTextLength);
    length = std::min<unsigned int>(length, kMaxLabelUnits);
    if (length != 0) {
        std::vector<unsigned short> buffer(length + 1, 0);
        unsigned int given =
            CallMember<decltype(&DLScanner::getLabelText)>(scanner_, kGetLabelText, buffer.data(), length);
        data = SedapiText(buffer, std::min(given, length));
    }
    // Only one trailing CR LF pair is removed.
    if (data.EndsWith(u"\r\n")) data = data.Left(data.GetLength() - 2);
    type = SignedCodeText(MapLabelIdentifier(CallMember<decltype(&DLScanner::getIdentifier)>(scanner_, kGetIdentifier)));
}

// This is a blocking read that waits up to timeout, separate from the message-driven scans that
// StartScan arms.
int DecodeApiScanner::ReadBarcode(Text& data, Text& type, int timeout, bool softTrigger) {
    if (!library_.Loaded()) return NotInitialized();
    return usesSedapi_ ? ReadSedapi(data, type, timeout, softTrigger) : ReadDecodeApi(data, type, timeout, softTrigger);
}

// An armed message request is cancelled first so the event request receives the label, and it is
// re-posted at the end whatever the outcome. A negative timeout waits 0. The first
// DecodeReadString, with a null buffer and capacity 0, only gets the length, which is then capped.
// For example, a length of 40 gives a 41-unit buffer with capacity 40.
int DecodeApiScanner::ReadDecodeApi(Text& data, Text& type, int timeout, bool softTrigger) {
    if (armed_) CancelRequest();
    VendorEvents events(2);
    std::int32_t request =
        Call<decltype(&DecodePostRequestEventEx)>(library_, kPostRequestEvent, "DecodePostRequestEventEx", device_,
                                                  kDecodeFlags, events.Event(0), events.Event(1));
    const auto wait = static_cast<std::uint32_t>(std::max(timeout, 0));
    if (softTrigger) {
        Call<decltype(&DecodeSoftTrigger)>(library_, kSoftTrigger, "DecodeSoftTrigger", device_, kSoftTriggerFlags, wait);
    }
    int result = 0;
    if (events.WaitAny(wait) != 0) {
        result = Fail(kReadTimedOut, Text(u"Timeout scanning!"));
    } else {
        std::uint32_t length = 0;
        std::uint32_t symbology = 0;
        Call<decltype(&DecodeReadString)>(library_, kReadString, "DecodeReadString", device_, request, &length,
                                          static_cast<char16_t*>(nullptr), std::uint32_t{0}, &symbology);
        length = std::min(length, kMaxLabelUnits);
        std::vector<char16_t> buffer(length + 1, u'\0');
        if (Call<decltype(&DecodeReadString)>(library_, kReadString, "DecodeReadString", device_, request, &length,
                                              buffer.data(), static_cast<std::uint32_t>(buffer.size() - 1),
                                              &symbology) == 0) {
            result = Fail(kScanWaitFailed, Text(u"Error reading decoded string!"));
        } else {
            data = TextFromVendorBuffer(buffer.data(), buffer.size() - 1);
            type = SignedCodeText(MapDecodeApiSymbology(static_cast<int>(symbology)));
        }
    }
    // The event request is cancelled on timeout and on success alike, so it never outlives the
    // read.
    Call<decltype(&DecodeCancelRequest)>(library_, kCancelRequest, "DecodeCancelRequest", device_, request);
    if (armed_) PostMessageRequest();
    return result;
}

// The window's label message is deregistered during the wait so the label goes to the event.
// Scanning is enabled only if it is not already armed, and the soft trigger is held only for the
// wait. Afterwards an armed driver re-registers its window, while an unarmed one disables scanning
// and forgets the window. A timeout fails only after that state is restored.
int DecodeApiScanner::ReadSedapi(Text& data, Text& type, int timeout, bool softTrigger) {
    if (window_ != ui::WindowHandle::None) {
        CallMember<decltype(&DLScanner::deregisterLabelMessage)>(scanner_, kDeregisterLabelMessage);
    }
    if (!armed_) CallMember<decltype(&DLScanner::scanEnable)>(scanner_, kScanEnable);
    VendorEvents label(1);
    CallMember<decltype(&DLScanner::registerLabelEvent)>(scanner_, kRegisterLabelEvent, label.Event(0));
    if (softTrigger) CallMember<decltype(&DLScanner::pressSoftTrigger)>(scanner_, kPressSoftTrigger);
    bool signalled = label.WaitAny(static_cast<std::uint32_t>(std::max(timeout, 0))) == 0;
    if (softTrigger) CallMember<decltype(&DLScanner::releaseSoftTrigger)>(scanner_, kReleaseSoftTrigger);
    CallMember<decltype(&DLScanner::deregisterLabelEvent)>(scanner_, kDeregisterLabelEvent);
    if (armed_ && window_ != ui::WindowHandle::None) {
        CallMember<decltype(&DLScanner::registerLabelMessage)>(scanner_, kRegisterLabelMessage, kVendorPoster,
                                                               WindowValue(window_), unsigned{kMsgDecodeApiScan});
    } else if (!armed_) {
        CallMember<decltype(&DLScanner::scanDisable)>(scanner_, kScanDisable);
        window_ = ui::WindowHandle::None;
    }
    if (!signalled) return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
    SedapiLabel(data, type);
    return 0;
}

// --- Symbologies

int DecodeApiScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    return usesSedapi_ ? SetSedapi(codes) : SetDecodeApi(codes);
}

int DecodeApiScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    return usesSedapi_ ? GetSedapi(codes) : GetDecodeApi(codes);
}

namespace {

// This builds 36 id/value pairs: the ids sit at even slots and zeros at odd slots. After
// DecodeGetParams, the odd slots are read as each id's value, with kAbsent for ids the decoder
// lacks.
std::array<std::uint32_t, 72> FreshParameterTable() {
    std::array<std::uint32_t, 72> table{};
    for (std::size_t i = 0; i < 36; ++i) table[2 * i] = kDecodeParameterIds[i];
    return table;
}

}  // namespace

// An armed request is paused during the change and re-posted afterwards, even on failure. The
// current table is read, every present value is cleared, each row listing a requested code sets
// its present entries to 1, and only present pairs are sent. For example, codes {1} turn on only
// entry 9 (id 0x510). Empty codes turn every present decoder off.
int DecodeApiScanner::SetDecodeApi(std::span<const SymbologyCode> codes) {
    if (armed_) CancelRequest();
    auto table = FreshParameterTable();
    int result = 0;
    if (Call<decltype(&DecodeGetParams)>(library_, kGetParams, "DecodeGetParams", table.data(), 36u) == 0) {
        result = Fail(kConfigureRefused, Text(u"Error getting enabled decoders!"));
    } else {
        for (std::size_t i = 0; i < 36; ++i) {
            // Clearing first means any decoder whose code is not requested ends up off rather than
            // keeping its old value.
            if (table[2 * i + 1] != kAbsent) table[2 * i + 1] = 0;
        }
        for (SymbologyCode code : codes) {
            for (const CodeEntries& row : kCodeEntries) {
                if (!row.Lists(code)) continue;
                // A parameter the decoder does not have stays out.
                for (std::uint8_t i = 0; i < row.count; ++i) {
                    if (table[2 * row.entries[i] + 1] != kAbsent) table[2 * row.entries[i] + 1] = 1;
                }
            }
        }
        std::vector<std::uint32_t> present;
        for (std::size_t i = 0; i < 36; ++i) {
            if (table[2 * i + 1] == kAbsent) continue;
            present.push_back(table[2 * i]);
            present.push_back(table[2 * i + 1]);
        }
        // The count passed is in pairs, hence half the word count.
        if (Call<decltype(&DecodeSetParams)>(library_, kSetParams, "DecodeSetParams", present.data(),
                                             static_cast<std::uint32_t>(present.size() / 2)) == 0) {
            result = Fail(kConfigureRefused, Text(u"Error setting enabled decoders!"));
        }
    }
    if (armed_) PostMessageRequest();
    return result;
}

// Unlike SetDecodeApi, this does not pause an armed request. A code is reported when all of its
// kReportedCodes entries read exactly 1. The list is then cut to the count left after
// RemoveDuplicateCodes.
int DecodeApiScanner::GetDecodeApi(std::vector<SymbologyCode>& codes) {
    auto table = FreshParameterTable();
    if (Call<decltype(&DecodeGetParams)>(library_, kGetParams, "DecodeGetParams", table.data(), 36u) == 0) {
        return Fail(kConfigureRefused, Text(u"Error getting enabled decoders!"));
    }
    std::vector<SymbologyCode> found;
    for (const EntriesCode& row : kReportedCodes) {
        bool on = true;
        for (std::uint8_t i = 0; i < row.count; ++i) on = on && table[2 * row.entries[i] + 1] == 1;
        if (on) found.push_back(row.code);
    }
    int count = static_cast<int>(found.size());
    RemoveDuplicateCodes(found.data(), count);
    found.resize(static_cast<std::size_t>(count));
    codes = std::move(found);
    return 0;
}

// This matches readerIdentifier_, read by OpenSedapi, against three fixed kinds. For example, 15
// selects kReader15, with AddOns::Mode and mode parameter 0x100001F. An unknown identifier records
// an error text naming it and returns null, and callers then return kConfigureRefused.
const DecodeApiScanner::SedReader* DecodeApiScanner::Reader() {
    static constexpr SedReader kReaders[] = {
        {0, kReader0, AddOns::Separate, 0},
        {15, kReader15, AddOns::Mode, 0x100001F},
        {0x10000004, kReader10000004, AddOns::Mode, 0x3000010},
    };
    for (const SedReader& reader : kReaders) {
        if (reader.identifier == readerIdentifier_) return &reader;
    }
    Fail(kConfigureRefused, u"Unknown scanner type detected (" + IntToText(readerIdentifier_) + u")!");
    return nullptr;
}

// Every parameter of the reader is written, either 1 when any of its codes is requested or 0
// otherwise, and the family switches are included. A family switch is on when its plain, two-digit
// or five-digit code is listed. For example, codes {1, 5} give mode 2 on a Mode reader. On a
// Separate reader they set 0x48 to 1, 0x49 to 0 and 0x4A to 1.
int DecodeApiScanner::SetSedapi(std::span<const SymbologyCode> codes) {
    const SedReader* reader = Reader();
    if (!reader) return kConfigureRefused;
    for (const SedParameter& parameter : reader->parameters) {
        bool on = std::any_of(std::begin(parameter.codes), std::end(parameter.codes),
                              [&](SymbologyCode c) { return Lists(codes, c); });
        SetParameter(parameter.id, on ? 1 : 0);
    }
    const bool plain = ListsAny(codes, {1, 2, 3, 4, 108});
    const bool two = ListsAny(codes, {5, 6, 7, 8, 109});
    const bool five = ListsAny(codes, {9, 10, 11, 12, 110});
    if (reader->addOns == AddOns::Separate) {
        SetParameter(kTwoDigitAddOn, two ? 1 : 0);
        SetParameter(kFiveDigitAddOn, five ? 1 : 0);
        // The plain parameter is written 0 when no plain code is requested and 1 when a plain code
        // comes with an add-on. With plain codes only, it is left unchanged.
        if (!plain) SetParameter(kAddOnPlain, 0);
        else if (two || five) SetParameter(kAddOnPlain, 1);
    } else {
        // Mode 0 means no add-on, 1 means add-ons without a plain code, and 2 means both. For
        // example, codes {5} alone give 1.
        unsigned long mode = !(two || five) ? 0 : (plain ? 2 : 1);
        SetParameter(reader->modeParameter, mode);
    }
    return 0;
}

// Non-family parameters that read nonzero contribute all their nonzero codes; {13, 29, 70}, for
// example, adds all three. Family switches are handled afterwards and must read exactly 1. AddOnce
// drops repeats, so codes shared by several parameters appear once.
int DecodeApiScanner::GetSedapi(std::vector<SymbologyCode>& codes) {
    const SedReader* reader = Reader();
    if (!reader) return kConfigureRefused;
    std::vector<SymbologyCode> found;
    for (const SedParameter& parameter : reader->parameters) {
        if (IsFamily(parameter) || GetParameter(parameter.id) == 0) continue;
        for (SymbologyCode code : parameter.codes) {
            if (code != 0) AddOnce(found, code);
        }
    }
    bool addTwo = false;
    bool addFive = false;
    bool addPlain = true;
    if (reader->addOns == AddOns::Separate) {
        unsigned long plainAddOn = GetParameter(kAddOnPlain);
        addTwo = GetParameter(kTwoDigitAddOn) != 0;
        addFive = GetParameter(kFiveDigitAddOn) != 0;
        addPlain = plainAddOn != 0 && (addTwo || addFive);
    } else {
        // Mode 1 reports two-digit and five-digit codes without the plain one. Mode 2 reports all
        // three, and mode 0 reports only the plain one. Any other value reports the plain code
        // only.
        unsigned long mode = GetParameter(reader->modeParameter);
        addTwo = addFive = mode == 1 || mode == 2;
        addPlain = mode != 1;
    }
    // Families are visited in kFamilies order, and a reader lacking a family's switch skips that
    // family. Within a family, a Separate reader adds codes as two-digit, five-digit, plain, while
    // a Mode reader adds them as plain, two-digit, five-digit.
    for (const auto& family : kFamilies) {
        auto parameter = std::find_if(reader->parameters.begin(), reader->parameters.end(),
                                      [&](const SedParameter& p) { return p.codes[0] == family[0] && IsFamily(p); });
        if (parameter == reader->parameters.end() || GetParameter(parameter->id) != 1) continue;
        if (reader->addOns == AddOns::Separate) {
            if (addTwo) AddOnce(found, family[1]);
            if (addFive) AddOnce(found, family[2]);
            if (addPlain) AddOnce(found, family[0]);
        } else {
            if (addPlain) AddOnce(found, family[0]);
            if (addTwo) AddOnce(found, family[1]);
            if (addFive) AddOnce(found, family[2]);
        }
    }
    codes = std::move(found);
    return 0;
}

// This builds the adapter for the DecodeApiScanSource family, keyed to kMsgDecodeApiScan, the
// message StartScan asks both libraries to post.
std::unique_ptr<DriverAdapter> MakeDecodeApiScanner() {
    return std::make_unique<ParameterScanner<DecodeApiScanSource, kMsgDecodeApiScan>>();
}

}  // namespace wc
