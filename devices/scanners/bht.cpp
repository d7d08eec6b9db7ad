// The BHT scanner's driver (bht.h), its read-option grammar and its
// adapter: message 1044 makes the driver fetch the label, except while its
// blocking read runs, which takes the label itself.
#include "devices/scanners/bht.h"

#include <algorithm>

#include "devices/device_messages.h"
#include "devices/scanners/bht_contract.h"
#include "devices/scanners/scanners.h"
#include "foundation/numbers.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// The enum values index kEntryPoints and the entry table the library binds, so both lists must
// keep the same order.
enum EntryPoint : std::size_t { kEnableBar, kDisableBar, kWaitEvent, kReadBar, kGetBarInfo };
constexpr const char* kEntryPoints[] = {"BHT_EnableBar", "BHT_DisableBar", "BHT_WaitEvent", "BHT_ReadBar",
                                        "BHT_GetBarInfo"};

// Passed to BHT_WaitEvent with kLabelEvent, whose value is also the bit DecodeLoop tests in the
// returned event mask.
constexpr std::int32_t kWaitKind = 1;
constexpr std::int32_t kLabelEvent = 8;
// The wait in milliseconds for one BHT_WaitEvent call; it bounds how long StopThread can block,
// since the stop flag is read only between waits.
constexpr std::int32_t kThreadWait = 2000;
constexpr int kPollStep = 100;
// The list Open restores on every open; BhtReadOptions turns it into the string the header shows.
constexpr SymbologyCode kDefaultCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 19, 23, 25, 37, 38, 39};

// --- The read-option grammar

bool Has(std::span<const SymbologyCode> codes, SymbologyCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
bool HasAll(std::span<const SymbologyCode> codes, std::initializer_list<SymbologyCode> wanted) {
    return std::all_of(wanted.begin(), wanted.end(), [&](SymbologyCode c) { return Has(codes, c); });
}
bool HasAny(std::span<const SymbologyCode> codes, std::initializer_list<SymbologyCode> wanted) {
    return std::any_of(wanted.begin(), wanted.end(), [&](SymbologyCode c) { return Has(codes, c); });
}

// One EAN/UPC type: its plain, two-digit and five-digit add-on codes.
struct UpcType {
    char16_t letter;
    std::initializer_list<SymbologyCode> plain, two, five;
};
const UpcType kUpcTypes[] = {{u'A', {1, 3}, {5, 7}, {9, 11}}, {u'B', {2}, {6}, {10}}, {u'C', {4}, {8}, {12}}};

// Uses the short "A:S", "A:S2" or "A:S5" forms only when all four plain codes 1-4 are listed;
// otherwise each type gets its own element. Example: {1,2,3,4,5} gives "A:AS2" for A's two-digit
// add-on, then "A:B" and "A:C" for the types with no add-on, so "A:AS2,A:B,A:C".
void EanUpcElements(std::span<const SymbologyCode> codes, std::vector<Text>& elements) {
    // Builds "A:" plus the type letter plus the suffix, e.g. letter B and "SO2" give "A:BSO2".
    auto element = [](char16_t letter, const char16_t* suffix) { return u"A:" + Text(&letter, 1) + suffix; };
    if (HasAll(codes, {1, 2, 3, 4})) {
        const bool allTwo = HasAll(codes, {5, 6, 7, 8});
        const bool allFive = HasAll(codes, {9, 10, 11, 12});
        if (allTwo && allFive) {
            elements.push_back(u"A:S");
            return;
        }
        if (allTwo) elements.push_back(u"A:S2");
        if (allFive) elements.push_back(u"A:S5");
        if (!allTwo) {
            for (const UpcType& type : kUpcTypes) {
                if (HasAny(codes, type.two)) elements.push_back(element(type.letter, u"S2"));
            }
        }
        if (!allFive) {
            for (const UpcType& type : kUpcTypes) {
                if (HasAny(codes, type.five)) elements.push_back(element(type.letter, u"S5"));
            }
        }
        // A type with an add-on element gets no plain element here, so A in the example above is
        // read only through "A:AS2".
        if (!allTwo && !allFive) {
            for (const UpcType& type : kUpcTypes) {
                if (!HasAny(codes, type.two) && !HasAny(codes, type.five)) elements.push_back(element(type.letter, u""));
            }
        }
        return;
    }
    // Without all plain codes, a type with no plain code but an add-on gets the "SO" forms, e.g.
    // {6} alone gives "A:BSO2"; a type with none of its codes gives nothing.
    for (const UpcType& type : kUpcTypes) {
        const bool p = HasAny(codes, type.plain), t = HasAny(codes, type.two), f = HasAny(codes, type.five);
        const char16_t* suffix = nullptr;
        if (p) suffix = t && f ? u"S" : t ? u"S2" : f ? u"S5" : u"";
        else if (t || f) suffix = t && f ? u"SO" : t ? u"SO2" : u"SO5";
        if (suffix) elements.push_back(element(type.letter, suffix));
    }
}

// --- Scan types by code letter

struct LetterType {
    char16_t letter;
    SymbologyCode code;
};
constexpr LetterType kLetterTypes[] = {
    {u'H', 16}, {u'I', 15}, {0x4B, 23}, {u'L', 25}, {u'M', 13}, {u'N', 19}, {u'P', 21},
    {u'R', 37}, {u'W', 34}, {u'X', 42}, {u'Y', 33}, {u'Z', 40},
};
struct IdentifierType {
    char16_t letter;
    const char16_t* identifier;
    SymbologyCode code;
};
constexpr IdentifierType kIdentifierTypes[] = {
    {u'A', u"]E0", 1}, {u'A', u"]E3", 5}, {u'A', u"]X0", 3}, {u'A', u"]X3", 7}, {u'B', u"]E4", 2},
    {u'B', u"]E5", 6}, {u'B', u"]E6", 10}, {u'C', u"]X0", 4}, {u'C', u"]X3", 8}, {u'Q', u"Q(*2)", 107},
};
// Fallback codes for letters whose identifier matches no row of kIdentifierTypes; BhtScanType
// checks this table before kLetterTypes.
constexpr LetterType kLetterDefaults[] = {{u'A', 1}, {u'B', 2}, {u'C', 4}, {u'Q', 41}};

}  // namespace

// Element order is fixed: EAN/UPC first, then the single-letter elements, the R group, the later
// letters and the Q/G group, joined by commas.
Text BhtReadOptions(std::span<const SymbologyCode> codes) {
    std::vector<Text> elements;
    EanUpcElements(codes, elements);
    struct Single {
        std::initializer_list<SymbologyCode> codes;
        const char16_t* element;
    };
    const Single before[] = {{{13}, u"M"}, {{15}, u"I"}, {{16}, u"H"},        {{19}, u"N"},
                             {{21}, u"P"}, {{23, 35}, u"\x4B"}, {{25}, u"L"}, {{33, 104, 105}, u"Y"}};
    for (const Single& s : before) {
        if (HasAny(codes, s.codes)) elements.push_back(s.element);
    }
    // All three of 37, 38 and 39 collapse into a bare "R"; any subset lists its own R elements.
    if (HasAll(codes, {37, 38, 39})) {
        elements.push_back(u"R");
    } else {
        if (Has(codes, 37)) elements.push_back(u"R:S");
        if (Has(codes, 38)) elements.push_back(u"R:L");
        if (Has(codes, 39)) elements.push_back(u"R:E");
    }
    const Single after[] = {{{40}, u"Z"}, {{42}, u"X"}, {{47, 48, 49, 50, 55, 56, 57, 58}, u"V"}};
    for (const Single& s : after) {
        if (HasAny(codes, s.codes)) elements.push_back(s.element);
    }
    // 41 and 107 together give "Q,G"; 41 alone gives three elements in one string.
    if (Has(codes, 41) && Has(codes, 107)) elements.push_back(u"Q,G");
    else if (Has(codes, 41)) elements.push_back(u"Q:M,Q:L,G");
    else if (Has(codes, 107)) elements.push_back(u"Q:S");
    Text options;
    for (const Text& e : elements) options += (options.IsEmpty() ? Text() : Text(u",")) + e;
    return options;
}

// The exact letter and identifier pair wins, e.g. 'A' with "]E3" gives 5; 'A' with an unlisted
// identifier falls back to 1; an unknown letter gives 0.
SymbologyCode BhtScanType(char16_t letter, const Text& identifier) {
    for (const IdentifierType& row : kIdentifierTypes) {
        if (row.letter == letter && identifier == row.identifier) return row.code;
    }
    if (letter == u'Q' && identifier.StartsWith(u"]Q")) return 41;
    for (const LetterType& row : kLetterDefaults) {
        if (row.letter == letter) return row.code;
    }
    for (const LetterType& row : kLetterTypes) {
        if (row.letter == letter) return row.code;
    }
    return 0;
}

BhtScanner::~BhtScanner() {
    // Detaches before releasing, so no adapter can reach the scanner while its thread and library
    // go away.
    DetachScanSource<BhtScanSource>(this);
    ReleaseLibrary();
}

int BhtScanner::LoadLibrary() {
    // Releases any earlier load first, which also stops its decode thread.
    ReleaseLibrary();
    return library_.Load(Text(u"BHTLib.dll"), kEntryPoints, Text(u"Error Loading BHTLib.dll!\r\n"), errorText_);
}

int BhtScanner::UnloadLibrary() {
    if (!library_.Loaded()) return 0;
    armed_ = false;
    DetachScanSource<BhtScanSource>(this);
    ReleaseLibrary();
    return 0;
}

int BhtScanner::Open(ui::WindowHandle window, ui::MessageId message) {
    window_ = window;
    message_ = message;
    armed_ = false;
    blockingRead_ = false;
    if (!library_.Loaded()) return NotInitialized();
    // A decode thread let go inside the library keeps its stop flag.
    if (!StopThread()) return Fail(-1, Text(u"Error creating scanner decoding thread!"));
    stop_ = false;
    if (!thread_.Start([this] { DecodeLoop(); })) return Fail(-1, Text(u"Error creating scanner decoding thread!"));
    // Each open restarts from the default codes, dropping any list set before.
    enabled_.assign(std::begin(kDefaultCodes), std::end(kDefaultCodes));
    readOptions_ = BhtReadOptions(enabled_);
    AttachScanSource<BhtScanSource>(this);
    return 0;
}

int BhtScanner::Close() {
    // Runs even when the library is not loaded, so a thread never outlives Close; the result of
    // StopThread is not reported.
    StopThread();
    if (!library_.Loaded()) return NotInitialized();
    armed_ = false;
    return 0;
}

int BhtScanner::StartScan(const ScanReferences& references) {
    if (!library_.Loaded()) return NotInitialized();
    // "FB" is the mode used whenever the scanner stays armed; ReadBarcode's soft trigger switches
    // to "CB" only for its own read.
    if (int result = Enable(u"FB", readOptions_); result != 0) return LibraryFailure(result, kConfigureRefused);
    ScanTargetsOf<BhtScanSource>() = references;
    armed_ = true;
    return 0;
}

int BhtScanner::CancelScan() {
    if (!library_.Loaded()) return NotInitialized();
    if (int result = Disable(); result != 0) return LibraryFailure(result, kConfigureRefused);
    armed_ = false;
    return 0;
}

int BhtScanner::GetScanData() {
    if (!library_.Loaded()) return NotInitialized();
    BhtBarInfo info{};
    std::int32_t count = 1;
    auto getInfo = library_.Entry<decltype(&BHT_GetBarInfo)>(kGetBarInfo);
    if (int result = GuardedCall("BHT_GetBarInfo", kScanWaitFailed, [&] { return getInfo(&info, &count); });
        result != 0) {
        return LibraryFailure(result, kScanWaitFailed);
    }
    const Text identifier = TextFromVendorBuffer(info.identifier, std::size(info.identifier));
    // Only the low byte of codeLetter is used as the letter.
    scanType_ = BhtScanType(static_cast<char16_t>(info.codeLetter & 0xFF), identifier);
    // Cleared first, so a label of length 0 leaves an empty text with its type still set.
    scanText_ = Text();
    if (info.length == 0) return 0;
    // The label's length as the library gives it, bounded so a wrong length
    // cannot ask for an unbounded buffer.
    const std::int32_t length = static_cast<std::int32_t>(std::min<std::uint32_t>(info.length, 65536));
    std::vector<char16_t> buffer(static_cast<std::size_t>(length));
    std::int32_t read = 0;
    auto readBar = library_.Entry<decltype(&BHT_ReadBar)>(kReadBar);
    if (int result = GuardedCall("BHT_ReadBar", kScanWaitFailed, [&] { return readBar(buffer.data(), length, &read); });
        result != 0) {
        return LibraryFailure(result, kScanWaitFailed);
    }
    // The count the library reports is clamped to the buffer, e.g. -1 gives an empty text and
    // 70000 gives 65536 characters.
    scanText_ = Text(buffer.data(), static_cast<std::size_t>(std::clamp(read, 0, length)));
    return 0;
}

int BhtScanner::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code) {
    if (!library_.Loaded()) return NotInitialized();
    // While set, the adapter swallows message 1044, so the label is read only here.
    blockingRead_ = true;
    auto failEnabling = [&](int result) {
        blockingRead_ = false;
        return LibraryFailure(result, kConfigureRefused);
    };
    int result = 0;
    if (!softTrigger) {
        // With the hardware trigger an armed scanner is already enabled; otherwise it is enabled
        // just for this read and disabled afterwards.
        if (!armed_) result = Enable(u"FB", readOptions_);
    } else {
        if (armed_) result = Disable();
        if (result == 0) result = Enable(u"CB", readOptions_);
    }
    if (result != 0) return failEnabling(result);
    // Looks for the message every 100 ms (the first look at once); the wait
    // between two looks ends early when the thread posts.
    bool found = false;
    // Example with timeout 250: looks at 0, 100 and 200 ms, waits to 300 and stops without a
    // fourth look. A timeout of 0 or less gives a single look.
    for (int elapsed = 0;;) {
        ui::Message message;
        if (ui::PeekMessage(message, window_, message_, message_, ui::PM_REMOVE)) {
            ui::TranslateMessage(message);
            ui::DispatchMessage(message);
            found = true;
            break;
        }
        if (elapsed >= timeout) break;
        posted_.Wait(kPollStep);
        elapsed += kPollStep;
        if (elapsed >= timeout) break;
    }
    int readResult = found ? GetScanData() : 0;
    if (found && readResult == 0) {
        data = scanText_;
        code = scanType_;
    }
    // Restores the state from before the read: the soft trigger disables "CB" and re-arms "FB"
    // when StartScan had armed it.
    if (!softTrigger) {
        if (!armed_) result = Disable();
    } else {
        result = Disable();
        if (result == 0 && armed_) result = Enable(u"FB", readOptions_);
    }
    // A restore failure is returned even when a label was read and already stored in data and
    // code.
    if (result != 0) return failEnabling(result);
    blockingRead_ = false;
    if (!found) return Fail(kReadTimedOut, Text(u"Timeout reading barcode!"));
    return readResult;
}

int BhtScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    // The list keeps at most 128 codes; longer lists are cut.
    codes = codes.first(std::min(codes.size(), kMaxSymbologyCodes));
    const Text options = BhtReadOptions(codes);
    // When armed, the old options are re-enabled if the new ones are refused, so the stored list
    // and string stay unchanged.
    if (armed_) {
        if (int result = Disable(); result != 0) return LibraryFailure(result, kConfigureRefused);
        if (int result = Enable(u"FB", options); result != 0) {
            LibraryFailure(result, kConfigureRefused);
            Enable(u"FB", readOptions_);
            return kConfigureRefused;
        }
    } else {
        // When not armed, enabling then disabling checks that the library accepts the new string
        // and leaves the scanner off.
        if (int result = Enable(u"FB", options); result != 0) return LibraryFailure(result, kConfigureRefused);
        if (int result = Disable(); result != 0) return LibraryFailure(result, kConfigureRefused);
    }
    readOptions_ = options;
    enabled_.assign(codes.begin(), codes.end());
    return 0;
}

int BhtScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    codes = enabled_;
    return 0;
}

void BhtScanner::DecodeLoop() {
    auto wait = library_.Entry<decltype(&BHT_WaitEvent)>(kWaitEvent);
    while (!stop_) {
        std::uint32_t events = 0;
        int result = GuardedCall("BHT_WaitEvent", kScanWaitFailed,
                                 [&] { return wait(kWaitKind, kLabelEvent, kThreadWait, &events); });
        // The stop flag is checked again after the wait, so a stop requested during it posts
        // nothing.
        if (result != 0 || stop_ || (events & kLabelEvent) == 0) continue;
        // Posted either way, so closing on the user-interface thread never
        // waits on a thread that waits on it.
        ui::PostMessage(window_, message_, 0, 0);
        // Wakes a ReadBarcode waiting in its poll loop before its 100 ms step ends.
        posted_.Set();
    }
}

bool BhtScanner::StopThread() {
    // Returns true at once for a thread that was never started.
    if (!thread_.Started() && !thread_.Running()) return true;
    stop_ = true;
    return thread_.Join();
}

void BhtScanner::ReleaseLibrary() {
    // When the thread could not be joined it may still run inside the library, so the library
    // stays loaded for it.
    if (StopThread()) library_.Unload();
    else library_.KeepLoadedAndForget();
}

int BhtScanner::Enable(const char16_t* mode, const Text& options) {
    auto enable = library_.Entry<decltype(&BHT_EnableBar)>(kEnableBar);
    return GuardedCall("BHT_EnableBar", kConfigureRefused, [&] { return enable(mode, options.c_str()); });
}

int BhtScanner::Disable() {
    auto disable = library_.Entry<decltype(&BHT_DisableBar)>(kDisableBar);
    return GuardedCall("BHT_DisableBar", kConfigureRefused, [&] { return disable(); });
}

// The library's failure code as the text: the system has no message for
// it, so the text is the code alone, unsigned, between parentheses.
int BhtScanner::LibraryFailure(int result, int code) {
    // Example: a result of -2 becomes "(4294967294)".
    return Fail(code, u"(" + UIntToText(static_cast<std::uint32_t>(result)) + u")");
}

namespace {

class BhtAdapter final : public VendorScanner<BhtScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgBhtScan, *this); }
    MessageTake Take(const DriverMessage&) override {
        // Without a source set, message 1044 is left to other handlers.
        if (!source_) return MessageTake::NotMine;
        return source_->ReadInProgress() ? MessageTake::Swallow : MessageTake::Fetch;
    }
    // A label the library cannot hand over still reaches the page, as a
    // failure text and the type -1.
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        if (source_->GetScanData() != 0) return Scan{Text(u"Unable to get barcode data!"), Text(u"-1")};
        return KeptScan(*source_);
    }
};

}  // namespace

// The only way to create the BHT adapter from outside this file.
std::unique_ptr<DriverAdapter> MakeBhtScanner() { return std::make_unique<BhtAdapter>(); }

}  // namespace wc
