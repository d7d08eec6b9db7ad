// The SCNAPI32 scanner and its trigger-key client over their libraries
// (scnapi.h), and the adapter through which message 1035 reaches the
// driver: the message hands its own parameters to the driver, which gives
// the data and the type text (0 on success).
#include "devices/scanners/scnapi.h"

#include <algorithm>
#include <array>

#include "devices/device_messages.h"
#include "devices/scanners/client_adapters.h"
#include "devices/scanners/scnapi_contract.h"
#include "devices/scanners/vendor_records.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"

namespace wc {

namespace {

// Library result codes compared as they stand: a blocking read that returns the first is reported
// as a timeout, and the second ends a device search without failing it.
constexpr std::uint32_t kReadTimedOutCode = 0xA000001E;
constexpr std::uint32_t kNoMoreDevicesCode = 0xA0000028;

// Entry names looked up when the library loads; their order must match ScnApiEntry below, since
// every call fetches its function by that index.
constexpr const char* kScnApiEntryPoints[] = {
    "SCAN_FindFirst_W",        "SCAN_FindNext_W",         "SCAN_FindClose",         "SCAN_Open",
    "SCAN_Enable",             "SCAN_Disable",            "SCAN_Close",             "SCAN_GetScanParameters_W",
    "SCAN_SetScanParameters_W", "SCAN_ReadLabelWait_W",   "SCAN_ReadLabelMsg_W",    "SCAN_SetSoftTrigger",
    "SCAN_AllocateBuffer_W",   "SCAN_CancelRead",         "SCAN_DeallocateBuffer_W", "SCAN_SetEnabledDecoders",
    "SCAN_GetEnabledDecoders", "SCAN_SetDecoderParams",   "SCAN_GetDecoderParams",  "SCAN_SetUPCEANParams",
    "SCAN_GetUPCEANParams",
};
enum ScnApiEntry : std::size_t {
    kFindFirst, kFindNext, kFindClose, kOpen, kEnable, kDisable, kClose, kGetScanParameters, kSetScanParameters,
    kReadLabelWait, kReadLabelMsg, kSetSoftTrigger, kAllocateBuffer, kCancelRead, kDeallocateBuffer,
    kSetEnabledDecoders, kGetEnabledDecoders, kSetDecoderParams, kGetDecoderParams, kSetUpcEanParams,
    kGetUpcEanParams,
};

// The resource coordinator's entry names, indexed by RcmEntry in the same order.
constexpr const char* kRcmEntryPoints[] = {"RCM_Open", "RCM_Close", "RCM_RegisterTriggerMessage",
                                           "RCM_DeregisterTrigger"};
enum RcmEntry : std::size_t { kRcmOpen, kRcmClose, kRcmRegister, kRcmDeregister };

// Passed to each library load as its failure text.
constexpr char16_t kLoadFailure[] = u"Error Loading DLL!\r\n";

// The records exchanged with the library, by byte offset.
constexpr std::size_t kFindRecordSize = 1080;
// Offsets within the device search record where the library writes the device's name and its
// details, read as wide text.
constexpr std::size_t kFindNameAt = 8;
constexpr std::size_t kFindDetailsAt = 32;
// The decoder list record: a 32-bit count at 8 and one letter per byte from 12, so 140 bytes hold
// at most 128 letters.
constexpr std::size_t kDecoderListSize = 140;
constexpr std::size_t kDecoderCountAt = 8;
constexpr std::size_t kDecoderLettersAt = 12;
// Lists written carry at most 127 letters, so of the 128 letter bytes the last stays zero.
constexpr std::size_t kMaxDecoderLetters = 127;
// The UPC/EAN record: a flag word at 12 for two-digit and at 16 for five-digit, each written as 1
// or 0 by SetEnabledSymbologies.
constexpr std::size_t kUpcEanSize = 52;
constexpr std::size_t kTwoDigitAt = 12;
constexpr std::size_t kFiveDigitAt = 16;
constexpr std::size_t kScanParametersSize = 3744;
constexpr std::size_t kDecoderParametersSize = 100;
// Words of a filled scan buffer: where the label starts, how many bytes it has, and the decoder
// letter that read it.
constexpr std::size_t kLabelOffsetAt = 12;
constexpr std::size_t kLabelLengthAt = 16;
constexpr std::size_t kLabelDecoderAt = 32;
// The version word most records sent to the library carry at offset 4.
constexpr std::uint32_t kRecordVersion = 8;

// Trigger mask passed to the trigger registration with all of its low 16 bits set.
constexpr ui::MessageId kTriggerMaskAll = 0xFFFF;

// A zero-filled record with its own size in word 0 and the given version in word 4; e.g.
// Record<52>(8) starts with the words 52 and 8, followed by 44 zero bytes.
template <std::size_t Size>
std::array<std::uint8_t, Size> Record(std::uint32_t version) {
    std::array<std::uint8_t, Size> record{};
    PutRecordWord(record.data(), 0, static_cast<std::uint32_t>(Size));
    PutRecordWord(record.data(), 4, version);
    return record;
}

// A library code as unsigned decimal in brackets, closing a failure text: a code of 40 gives
// "(40)!".
Text CodeInBrackets(std::uint32_t code) { return u"(" + UIntToText(code) + u")!"; }

// What a decoder letter of a symbology list enables, and what a letter the
// library reports stands for.
struct LetterRow {
    std::uint8_t letter;
    // Up to four letters the row gives; unused places stay zero and are skipped.
    std::uint8_t gives[4];
};
// Used when writing an enabled list: a letter with a row here is replaced by that row's letters.
constexpr LetterRow kEnableLetters[] = {
    {0x3E, {0x38}},       {0x3F, {0x3C}}, {0x40, {0x40, 0x47}}, {0x41, {0x3C}}, {0x43, {0x32, 0x3C}},
    {0x44, {0x32}},       {0x45, {0x45, 0x4B}}, {0x46, {0x37}}, {0x58, {0x37, 0x58}}, {0x65, {0x65, 0x67}},
    {0x67, {0x67, 0x65}},
};
// Used when reading an enabled list back, so one letter the library reports can stand for several.
constexpr LetterRow kReportLetters[] = {
    {0x30, {0x30, 0x32}}, {0x31, {0x31, 0x32}}, {0x32, {0x32, 0x43, 0x44}}, {0x34, {0x34, 0x35}},
    {0x35, {0x35, 0x44}}, {0x37, {0x37, 0x46}}, {0x38, {0x38, 0x3E}},       {0x39, {0x39, 0x35}},
    {0x3C, {0x3C, 0x3F, 0x41, 0x43}}, {0x47, {0x47, 0x40}}, {0x4B, {0x4B, 0x45}}, {0x4C, {0x4C, 0x32, 0x35}},
    {0x4D, {0x4D, 0x32, 0x35}},
};
// Letters that stand for themselves: in lists written and in lists read.
bool EnablesItself(int letter) {
    return (letter >= 0x30 && letter <= 0x3C) || letter == 0x42 || (letter >= 0x47 && letter <= 0x4E) ||
           letter == 0x51 || letter == 0x52 || (letter >= 0x54 && letter <= 0x57) ||
           (letter >= 0x61 && letter <= 0x64) || letter == 0x66 || letter == 0x70 ||
           (letter >= 0x74 && letter <= 0x77) || letter == 0x79 || letter == 0x7A;
}
// The fallback for lists read; only reached for letters with no row in kReportLetters.
bool ReportsItself(int letter) {
    return letter == 0x33 || letter == 0x36 || letter == 0x3A || letter == 0x3B || letter == 0x40 || letter == 0x42 ||
           letter == 0x45 || (letter >= 0x48 && letter <= 0x4A) || letter == 0x4E || letter == 0x51 ||
           letter == 0x52 || (letter >= 0x54 && letter <= 0x58) || (letter >= 0x61 && letter <= 0x67) ||
           letter == 0x70 || (letter >= 0x74 && letter <= 0x77) || letter == 0x79 || letter == 0x7A;
}

// Appends what one letter gives: when a row matches, its non-zero letters in order and nothing
// else, even if the letter would stand for itself; otherwise the letter itself if the predicate
// accepts it, else nothing. Duplicates are left for the caller to remove.
void AppendLetters(std::span<const LetterRow> table, bool (*itself)(int), int letter,
                   std::vector<std::uint8_t>& out) {
    for (const LetterRow& row : table) {
        if (row.letter != letter) continue;
        for (std::uint8_t given : row.gives) {
            if (given != 0) out.push_back(given);
        }
        return;
    }
    if (itself(letter)) out.push_back(static_cast<std::uint8_t>(letter));
}

// True when any code of the list is one of the wanted codes; an empty list gives false.
bool HasAny(std::span<const SymbologyCode> codes, std::initializer_list<SymbologyCode> wanted) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](SymbologyCode c) { return std::find(wanted.begin(), wanted.end(), c) != wanted.end(); });
}

// Appends each supplemental code whose base code is present, testing the
// list as it grows.
void AppendSupplementals(std::vector<SymbologyCode>& codes, const SymbologyCode (&pairs)[5][2]) {
    // The cap is tested before each pair, so the list never grows past kMaxSymbologyCodes; e.g.
    // {1, 108} with the two-digit table becomes {1, 108, 5, 109}.
    for (const auto& pair : pairs) {
        if (codes.size() >= kMaxSymbologyCodes) return;
        if (std::find(codes.begin(), codes.end(), pair[0]) != codes.end()) codes.push_back(pair[1]);
    }
}

// The window as the integer the library's posting calls take.
std::uintptr_t WindowValue(ui::WindowHandle window) { return static_cast<std::uintptr_t>(window); }

}  // namespace

// The family's factory for this driver: its adapter answers kMsgScnApiScan with Fetch only while a
// ScnApiScanSource is attached, and fetches the scan through GetScanData with the message's own
// parameters.
std::unique_ptr<DriverAdapter> MakeScnApiScanner() {
    return std::make_unique<ParameterScanner<ScnApiScanSource, kMsgScnApiScan>>();
}

// --- ScnApiScanner

ScnApiScanner::~ScnApiScanner() {
    // Detached first so the adapter no longer reaches this object, then any pending read is
    // cancelled and the buffer handed back through the library if it is loaded.
    DetachFromClientAdapter<ScnApiScanSource>(this);
    GiveBackScanBuffer();
}

ScanReferences& ScnApiScanner::References() { return ClientScanReferences<ScnApiScanSource>(); }

int ScnApiScanner::LoadLibrary() {
    // Unloading first makes a reload detach the adapter and hand back the previous load's scan
    // buffer before that library goes.
    UnloadLibrary();
    return library_.Load(Text(u"SCNAPI32.dll"), kScnApiEntryPoints, Text(kLoadFailure), errorText_);
}

int ScnApiScanner::UnloadLibrary() {
    DetachFromClientAdapter<ScnApiScanSource>(this);
    GiveBackScanBuffer();
    // The adapter is detached and the buffer given back before unloading, because giving it back
    // goes through the library's entry points; this always answers 0.
    library_.Unload();
    return 0;
}

// The scan buffer is the library's memory: it goes back through the
// library before the library goes, its read cancelled first so that the
// library no longer writes to it.
void ScnApiScanner::GiveBackScanBuffer() {
    if (library_.Loaded() && readPending_) {
        auto cancel = library_.Entry<decltype(&SCAN_CancelRead)>(kCancelRead);
        LibraryCode("SCAN_CancelRead", [&] { return cancel(device_, requestId_); });
    }
    // Cleared even when the library is not loaded, in which case the buffer pointer is dropped
    // without any library call.
    readPending_ = false;
    if (library_.Loaded()) DropScanBuffer();
    scanBuffer_ = nullptr;
}

int ScnApiScanner::FindDevices(Text& names, Text& details, int& count, const Text& separator) {
    // The library is loaded here only when it was not loaded already, and then unloaded again at
    // the end; a caller with the library loaded keeps it loaded.
    const bool loadedHere = !library_.Loaded();
    if (loadedHere) {
        if (int result = LoadLibrary(); result != 0) return result;
    }
    count = 0;
    names.Empty();
    details.Empty();
    auto record = Record<kFindRecordSize>(kRecordVersion);
    std::intptr_t search = 0;
    auto findFirst = library_.Entry<decltype(&SCAN_FindFirst_W)>(kFindFirst);
    // The search handle is written by the first call and passed to every following call and to the
    // close.
    std::uint32_t code = LibraryCode("SCAN_FindFirst_W", [&] { return findFirst(record.data(), &search); });
    int result = 0;
    // The end-of-devices code on the first call means no device: count 0, result 0, and the search
    // is not closed.
    if (code != 0 && code != kNoMoreDevicesCode) {
        result = Fail(kSwitchOnFailed, u"Error finding devices " + CodeInBrackets(code));
    } else if (code == 0) {
        auto findNext = library_.Entry<decltype(&SCAN_FindNext_W)>(kFindNext);
        // Each pass records the device the last call filled, then asks for the next into a fresh
        // record so no text of the previous device stays; e.g. two devices give names "A",
        // separator, "B" and count 2.
        while (code == 0) {
            if (count > 0) {
                names += separator;
                details += separator;
            }
            names += RecordWideText(record.data(), record.size(), kFindNameAt);
            details += RecordWideText(record.data(), record.size(), kFindDetailsAt);
            ++count;
            record = Record<kFindRecordSize>(kRecordVersion);
            code = LibraryCode("SCAN_FindNext_W", [&] { return findNext(record.data(), search); });
        }
        auto findClose = library_.Entry<decltype(&SCAN_FindClose)>(kFindClose);
        LibraryCode("SCAN_FindClose", [&] { return findClose(search); });
        // Any code but the end-of-devices one fails the search, while the names, details and count
        // gathered so far stay.
        if (code != kNoMoreDevicesCode) result = Fail(kSwitchOnFailed, u"Error finding devices " + CodeInBrackets(code));
    }
    if (loadedHere) UnloadLibrary();
    return result;
}

int ScnApiScanner::Open(const Text& deviceName) {
    // Open needs the library already loaded and does not load it itself.
    if (!library_.Loaded()) return NotInitialized();
    auto open = library_.Entry<decltype(&SCAN_Open)>(kOpen);
    auto enable = library_.Entry<decltype(&SCAN_Enable)>(kEnable);
    auto disable = library_.Entry<decltype(&SCAN_Disable)>(kDisable);
    auto close = library_.Entry<decltype(&SCAN_Close)>(kClose);
    // Opens and enables one device; 0, or the failure with its text set.
    auto openOne = [&](const Text& name) {
        // The library takes a zero-ended string, so the name is copied into one; the open call
        // writes the handle into device_.
        std::u16string zeroEnded(name.view());
        std::uint32_t code = LibraryCode("SCAN_Open", [&] { return open(zeroEnded.c_str(), &device_); });
        if (code != 0) return Fail(kOpenFailed, u"Error opening scanner device " + CodeInBrackets(code));
        code = LibraryCode("SCAN_Enable", [&] { return enable(device_); });
        if (code != 0) {
            // A device that opened but would not enable is closed again, and the enable failure is
            // what is reported.
            LibraryCode("SCAN_Close", [&] { return close(device_); });
            return Fail(kSwitchOnFailed, u"Error enabling scanner device " + CodeInBrackets(code));
        }
        return 0;
    };
    if (deviceName.IsEmpty()) {
        Text names;
        Text details;
        int count = 0;
        // With no name given, every device is found with carriage returns between names, and each
        // is tried in the order found until one opens.
        if (int found = FindDevices(names, details, count, Text(u"\r")); found != 0) {
            // FindDevices' own result is reported as the code in brackets, replacing the text it
            // set.
            return Fail(kSwitchOnFailed, u"Error finding devices " + CodeInBrackets(static_cast<std::uint32_t>(found)));
        }
        if (count == 0) return Fail(kSwitchOnFailed, Text(u"No scanning device found!"));
        int firstFailure = 0;
        Text firstText;
        bool opened = false;
        // E.g. three devices where the first fails and the second opens: the third is not tried,
        // the open goes on, and errorText_ keeps the first device's failure text.
        for (int i = 0; i < count && !opened; ++i) {
            int result = openOne(GetFieldByChar(names, i, u'\r'));
            if (result == 0) {
                opened = true;
            } else if (firstFailure == 0) {
                firstFailure = result;
                firstText = errorText_;
            }
        }
        // The text of the first failure stays, even when a later device opened.
        if (firstFailure != 0) errorText_ = firstText;
        if (!opened) return firstFailure;
    } else if (int result = openOne(deviceName); result != 0) {
        return result;
    }
    // Decoder defaults go on whatever they answer; only refused scan parameters undo the open,
    // disabling and closing the device.
    OpenDefaults();
    if (int result = ApplyScanParameters(); result != 0) {
        LibraryCode("SCAN_Disable", [&] { return disable(device_); });
        LibraryCode("SCAN_Close", [&] { return close(device_); });
        return result;
    }
    // The adapter is attached only once the device is open, enabled and configured, so no message
    // is fetched from a half-opened device.
    readPending_ = false;
    AttachToClientAdapter<ScnApiScanSource>(this);
    return 0;
}

// The decoder settings every open makes; the first refusal ends them and
// the open goes on.
void ScnApiScanner::OpenDefaults() {
    auto setParams = library_.Entry<decltype(&SCAN_SetDecoderParams)>(kSetDecoderParams);
    auto getParams = library_.Entry<decltype(&SCAN_GetDecoderParams)>(kGetDecoderParams);
    const std::uint8_t interleaved[2] = {0x39, 0};
    // The first setting goes in a new record whose words 0 and 4 both hold the record size, with
    // the decoder's letter at byte 8.
    auto parameters = Record<kDecoderParametersSize>(kDecoderParametersSize);
    parameters[8] = 0x39;
    if (LibraryCode("SCAN_SetDecoderParams", [&] { return setParams(device_, interleaved, parameters.data()); }) != 0) {
        return;
    }
    // For each of these two decoders the current parameters are read, word 4 set to the record
    // size and word 20 to 1, and the record written back; every other byte stays as the library
    // gave it.
    for (std::uint8_t letter : {std::uint8_t{0x30}, std::uint8_t{0x31}}) {
        const std::uint8_t decoder[2] = {letter, 0};
        parameters = Record<kDecoderParametersSize>(kRecordVersion);
        parameters[8] = letter;
        if (LibraryCode("SCAN_GetDecoderParams", [&] { return getParams(device_, decoder, parameters.data()); }) != 0) {
            return;
        }
        PutRecordWord(parameters.data(), 4, kDecoderParametersSize);
        PutRecordWord(parameters.data(), 20, 1);
        if (LibraryCode("SCAN_SetDecoderParams", [&] { return setParams(device_, decoder, parameters.data()); }) != 0) {
            return;
        }
    }
}

// Read-modify-write: only word 12 is set to 1 and every other field keeps what the library
// reported; a refused read or write fails the open.
int ScnApiScanner::ApplyScanParameters() {
    auto parameters = Record<kScanParametersSize>(kRecordVersion);
    auto get = library_.Entry<decltype(&SCAN_GetScanParameters_W)>(kGetScanParameters);
    auto set = library_.Entry<decltype(&SCAN_SetScanParameters_W)>(kSetScanParameters);
    std::uint32_t code = LibraryCode("SCAN_GetScanParameters_W", [&] { return get(device_, parameters.data()); });
    if (code != 0) return Fail(kConfigureRefused, u"Error reading scanner parameters " + CodeInBrackets(code));
    PutRecordWord(parameters.data(), 12, 1);
    code = LibraryCode("SCAN_SetScanParameters_W", [&] { return set(device_, parameters.data()); });
    if (code != 0) return Fail(kConfigureRefused, u"Error setting scanner parameters " + CodeInBrackets(code));
    return 0;
}

int ScnApiScanner::Close() {
    if (!library_.Loaded()) return NotInitialized();
    // Detached before disabling, so the adapter stops fetching from this device even when
    // disabling or closing fails.
    DetachFromClientAdapter<ScnApiScanSource>(this);
    auto disable = library_.Entry<decltype(&SCAN_Disable)>(kDisable);
    auto close = library_.Entry<decltype(&SCAN_Close)>(kClose);
    std::uint32_t code = LibraryCode("SCAN_Disable", [&] { return disable(device_); });
    // When disabling fails the device is still closed, and the disable failure is reported rather
    // than the close's answer.
    if (code != 0) {
        LibraryCode("SCAN_Close", [&] { return close(device_); });
        return Fail(kSwitchOnFailed, u"Error disabling scanner device " + CodeInBrackets(code));
    }
    code = LibraryCode("SCAN_Close", [&] { return close(device_); });
    if (code != 0) return Fail(kCloseFailed, u"Error closing scanner device " + CodeInBrackets(code));
    return 0;
}

// Nothing to do without a buffer; the library's answer is not checked and the pointer is cleared
// either way, so a second call does nothing.
void ScnApiScanner::DropScanBuffer() {
    if (!scanBuffer_) return;
    auto deallocate = library_.Entry<decltype(&SCAN_DeallocateBuffer_W)>(kDeallocateBuffer);
    LibraryCode("SCAN_DeallocateBuffer_W", [&] { return deallocate(scanBuffer_); });
    scanBuffer_ = nullptr;
}

// Used where a cancel or a re-issued request failed: the read is forgotten and the buffer handed
// back, so later resumes do nothing and the next StartScan allocates anew.
void ScnApiScanner::ReleaseScanBuffer() {
    readPending_ = false;
    DropScanBuffer();
}

// Starts a message read that posts kMsgScnApiScan to window when a label is read; a read already
// pending is cancelled and its buffer reused for the new request.
int ScnApiScanner::StartScan(ui::WindowHandle window) {
    if (!library_.Loaded()) return NotInitialized();
    if (readPending_) {
        auto cancel = library_.Entry<decltype(&SCAN_CancelRead)>(kCancelRead);
        LibraryCode("SCAN_CancelRead", [&] { return cancel(device_, requestId_); });
        readPending_ = false;
    } else if (!scanBuffer_) {
        // A buffer kept from a request that failed is used again.
        auto allocate = library_.Entry<decltype(&SCAN_AllocateBuffer_W)>(kAllocateBuffer);
        GuardedCall("SCAN_AllocateBuffer_W", -1, [&] {
            scanBuffer_ = allocate(0, kScanBufferSize);
            return 0;
        });
        // When the library hands back no buffer, scanBuffer_ stays null and the start fails.
        if (!scanBuffer_) return Fail(kSwitchOnFailed, Text(u"Error allocating scan buffer!"));
    }
    auto request = library_.Entry<decltype(&SCAN_ReadLabelMsg_W)>(kReadLabelMsg);
    // On a refused request readPending_ stays false and the buffer is kept, so the next StartScan
    // sends again with it.
    std::uint32_t code = LibraryCode("SCAN_ReadLabelMsg_W", [&] {
        return request(device_, scanBuffer_, kVendorPoster, WindowValue(window), kMsgScnApiScan, 0, &requestId_);
    });
    if (code != 0) return Fail(kScanWaitFailed, u"Error issuing scan request to scanner device " + CodeInBrackets(code));
    readPending_ = true;
    // Kept so ResumeRead and GetScanData send the request to the same window.
    window_ = window;
    return 0;
}

int ScnApiScanner::CancelScan() {
    if (!library_.Loaded()) return NotInitialized();
    if (!readPending_) return Fail(kNotInitialized, Text(u"Scanner is not enabled!"));
    auto cancel = library_.Entry<decltype(&SCAN_CancelRead)>(kCancelRead);
    std::uint32_t code = LibraryCode("SCAN_CancelRead", [&] { return cancel(device_, requestId_); });
    // A refused cancel still forgets the read and hands back the buffer, so the driver ends with
    // no pending read whatever the library answered.
    if (code != 0) {
        ReleaseScanBuffer();
        return Fail(kSwitchOnFailed, u"Error canceling scan request to scanner device " + CodeInBrackets(code));
    }
    readPending_ = false;
    auto deallocate = library_.Entry<decltype(&SCAN_DeallocateBuffer_W)>(kDeallocateBuffer);
    code = LibraryCode("SCAN_DeallocateBuffer_W", [&] { return deallocate(scanBuffer_); });
    // The pointer is cleared even when the deallocation is refused, and that refusal becomes the
    // result.
    scanBuffer_ = nullptr;
    if (code != 0) return Fail(kSwitchOnFailed, u"Error deallocating scan buffer " + CodeInBrackets(code));
    return 0;
}

// Pauses the pending message read around a blocking read or a settings change: readPending_ and
// the buffer are kept so ResumeRead can send the same request again; with no read pending it does
// nothing.
int ScnApiScanner::SuspendRead() {
    if (!readPending_) return 0;
    auto cancel = library_.Entry<decltype(&SCAN_CancelRead)>(kCancelRead);
    std::uint32_t code = LibraryCode("SCAN_CancelRead", [&] { return cancel(device_, requestId_); });
    if (code == 0) return 0;
    // A refused cancel ends the read for good, so the matching ResumeRead does nothing.
    ReleaseScanBuffer();
    return Fail(kSwitchOnFailed, u"Error canceling scan request to scanner device " + CodeInBrackets(code));
}

// Re-sends the paused request with the same buffer and window. With text false a refusal returns
// kScanWaitFailed without touching errorText_, so the caller's own failure text stays.
int ScnApiScanner::ResumeRead(bool text) {
    if (!readPending_) return 0;
    auto request = library_.Entry<decltype(&SCAN_ReadLabelMsg_W)>(kReadLabelMsg);
    std::uint32_t code = LibraryCode("SCAN_ReadLabelMsg_W", [&] {
        return request(device_, scanBuffer_, kVendorPoster, WindowValue(window_), kMsgScnApiScan, 0, &requestId_);
    });
    if (code == 0) return 0;
    ReleaseScanBuffer();
    if (!text) return kScanWaitFailed;
    return Fail(kScanWaitFailed, u"Error re-issuing scan request to scanner device " + CodeInBrackets(code));
}

// The label of a filled scan buffer: its bytes one character each, within
// the buffer, and the symbology of its decoder letter.
void ScnApiScanner::LabelFromBuffer(const std::uint8_t* buffer, Text& data, Text& type) const {
    // Offset and length are clamped to a buffer of kScanBufferSize bytes: e.g. offset 40 and
    // length 13 read bytes 40 to 52, and an offset past the end gives an empty label.
    std::uint32_t offset = std::min(RecordWord(buffer, kLabelOffsetAt), kScanBufferSize);
    std::uint32_t length = std::min(RecordWord(buffer, kLabelLengthAt), kScanBufferSize - offset);
    data = Text::FromLatin1(std::string_view(reinterpret_cast<const char*>(buffer) + offset, length));
    // The decoder word is mapped to a symbology code and written as signed decimal, the form every
    // message delivers.
    type = SignedCodeText(MapScnApiDecoder(static_cast<int>(RecordWord(buffer, kLabelDecoderAt))));
}

// Reads into its own buffer, apart from the message read's buffer, which is paused before and
// resumed after.
int ScnApiScanner::ReadBarcode(Text& data, Text& type, int timeout, bool softTrigger) {
    if (!library_.Loaded()) return NotInitialized();
    if (int result = SuspendRead(); result != 0) return result;
    auto allocate = library_.Entry<decltype(&SCAN_AllocateBuffer_W)>(kAllocateBuffer);
    auto trigger = library_.Entry<decltype(&SCAN_SetSoftTrigger)>(kSetSoftTrigger);
    auto wait = library_.Entry<decltype(&SCAN_ReadLabelWait_W)>(kReadLabelWait);
    std::uint8_t* buffer = nullptr;
    GuardedCall("SCAN_AllocateBuffer_W", -1, [&] {
        buffer = allocate(0, kScanBufferSize);
        return 0;
    });
    int result = 0;
    if (!buffer) {
        result = Fail(kSwitchOnFailed, Text(u"Error allocating scan buffer!"));
    } else {
        // The soft trigger is set to pulled when asked and to released otherwise before the wait.
        std::uint32_t pull = softTrigger ? 1 : 0;
        std::uint32_t code = LibraryCode("SCAN_SetSoftTrigger", [&] { return trigger(device_, &pull); });
        if (code != 0) {
            result = Fail(kSwitchOnFailed, (softTrigger ? Text(u"Error enabling soft trigger ")
                                                        : Text(u"Error disabling soft trigger ")) +
                                               CodeInBrackets(code));
        } else {
            // The timeout code gives kReadTimedOut, any other non-zero code kScanWaitFailed.
            code = LibraryCode("SCAN_ReadLabelWait_W", [&] { return wait(device_, buffer, static_cast<std::uint32_t>(timeout)); });
            if (code == kReadTimedOutCode) result = Fail(kReadTimedOut, Text(u"Timeout scanning!"));
            else if (code != 0) result = Fail(kScanWaitFailed, u"Error reading barcode " + CodeInBrackets(code));
        }
    }
    // A soft trigger is released after every attempt, even when pulling it was refused or no
    // buffer could be had.
    if (softTrigger) {
        std::uint32_t release = 0;
        LibraryCode("SCAN_SetSoftTrigger", [&] { return trigger(device_, &release); });
    }
    // The label is read before the buffer goes back, and only when every step so far succeeded.
    if (result == 0) LabelFromBuffer(buffer, data, type);
    if (buffer) {
        auto deallocate = library_.Entry<decltype(&SCAN_DeallocateBuffer_W)>(kDeallocateBuffer);
        std::uint32_t code = LibraryCode("SCAN_DeallocateBuffer_W", [&] { return deallocate(buffer); });
        // A refused deallocation replaces any earlier result, and a failed resume replaces that in
        // turn, so the last failure is the one returned.
        if (code != 0) result = Fail(kSwitchOnFailed, u"Error deallocating scan buffer " + CodeInBrackets(code));
    }
    if (int resumed = ResumeRead(); resumed != 0) result = resumed;
    return result;
}

int ScnApiScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    if (int result = SuspendRead(); result != 0) return result;
    std::vector<std::uint8_t> letters;
    for (SymbologyCode code : codes) {
        // Codes with no decoder letter (0 or less) are skipped; the rest are expanded through
        // kEnableLetters.
        int letter = MapToScnApiDecoder(code);
        if (letter > 0) AppendLetters(kEnableLetters, EnablesItself, letter, letters);
    }
    int count = static_cast<int>(letters.size());
    // Duplicates go before the cap, so up to 127 distinct letters are kept; letters past the cap
    // are dropped.
    RemoveDuplicateDecoders(letters.data(), count);
    count = std::min(count, static_cast<int>(kMaxDecoderLetters));
    // A new list record with its size in words 0 and 4; letters are copied from byte 12 and the
    // bytes after them stay zero.
    auto list = Record<kDecoderListSize>(kDecoderListSize);
    PutRecordWord(list.data(), kDecoderCountAt, static_cast<std::uint32_t>(count));
    std::copy_n(letters.begin(), count, list.begin() + kDecoderLettersAt);
    auto setDecoders = library_.Entry<decltype(&SCAN_SetEnabledDecoders)>(kSetEnabledDecoders);
    std::uint32_t code = LibraryCode("SCAN_SetEnabledDecoders", [&] { return setDecoders(device_, list.data()); });
    if (code != 0) {
        Fail(kConfigureRefused, u"Error setting enabled decoders " + CodeInBrackets(code));
        // On a refused list the read resumes without text, so the decoder failure text stays and
        // kConfigureRefused is returned whatever the resume gave.
        ResumeRead(false);
        return kConfigureRefused;
    }
    auto upcEan = Record<kUpcEanSize>(kRecordVersion);
    auto getUpcEan = library_.Entry<decltype(&SCAN_GetUPCEANParams)>(kGetUpcEanParams);
    code = LibraryCode("SCAN_GetUPCEANParams", [&] { return getUpcEan(device_, upcEan.data()); });
    if (code != 0) {
        // A refused UPC/EAN read or write does not resume: the pending read is dropped with its
        // buffer.
        ReleaseScanBuffer();
        return Fail(kConfigureRefused, u"Error reading UPC EAN parameters " + CodeInBrackets(code));
    }
    // Each flag follows the requested codes, on when any of its group was asked for and off
    // otherwise; e.g. codes {1, 6} turn two-digit on and five-digit off.
    PutRecordWord(upcEan.data(), kTwoDigitAt, HasAny(codes, {5, 6, 7, 8, 109}) ? 1 : 0);
    PutRecordWord(upcEan.data(), kFiveDigitAt, HasAny(codes, {9, 10, 11, 12, 110}) ? 1 : 0);
    auto setUpcEan = library_.Entry<decltype(&SCAN_SetUPCEANParams)>(kSetUpcEanParams);
    code = LibraryCode("SCAN_SetUPCEANParams", [&] { return setUpcEan(device_, upcEan.data()); });
    if (code != 0) {
        ReleaseScanBuffer();
        return Fail(kConfigureRefused, u"Error setting UPC EAN parameters " + CodeInBrackets(code));
    }
    // Success ends with the resume's result, so a refused re-issue still fails the call.
    return ResumeRead();
}

int ScnApiScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    auto list = Record<kDecoderListSize>(kDecoderListSize);
    auto getDecoders = library_.Entry<decltype(&SCAN_GetEnabledDecoders)>(kGetEnabledDecoders);
    std::uint32_t code = LibraryCode("SCAN_GetEnabledDecoders", [&] { return getDecoders(device_, list.data()); });
    if (code != 0) return Fail(kConfigureRefused, u"Error setting setting enabled decoders " + CodeInBrackets(code));
    // The count word is clamped to the 128 letter bytes the record holds, so a larger count cannot
    // read past it.
    std::size_t count = std::min<std::size_t>(RecordWord(list.data(), kDecoderCountAt), kDecoderListSize - kDecoderLettersAt);
    std::vector<std::uint8_t> letters;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t letter = list[kDecoderLettersAt + i];
        // Zero letters are skipped; each other letter is expanded through kReportLetters, so one
        // reported letter can give several codes.
        if (letter != 0) AppendLetters(kReportLetters, ReportsItself, letter, letters);
    }
    std::vector<SymbologyCode> found;
    for (std::uint8_t letter : letters) {
        // At most kMaxSymbologyCodes codes come from the letters; supplementals appended later
        // keep under the same cap.
        if (found.size() == kMaxSymbologyCodes) break;
        found.push_back(MapScnApiDecoder(letter));
    }
    auto upcEan = Record<kUpcEanSize>(kRecordVersion);
    auto getUpcEan = library_.Entry<decltype(&SCAN_GetUPCEANParams)>(kGetUpcEanParams);
    code = LibraryCode("SCAN_GetUPCEANParams", [&] { return getUpcEan(device_, upcEan.data()); });
    if (code != 0) {
        Fail(kConfigureRefused, u"Error reading UPC EAN parameters " + CodeInBrackets(code));
        // A refused UPC/EAN read cancels any pending read and drops the buffer, returning
        // kConfigureRefused with codes left unchanged.
        if (readPending_) {
            auto cancel = library_.Entry<decltype(&SCAN_CancelRead)>(kCancelRead);
            LibraryCode("SCAN_CancelRead", [&] { return cancel(device_, requestId_); });
        }
        ReleaseScanBuffer();
        return kConfigureRefused;
    }
    // Pairs of a base code and the supplemental code it gains when the matching flag is on.
    static constexpr SymbologyCode kTwoDigit[5][2] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {108, 109}};
    static constexpr SymbologyCode kFiveDigit[5][2] = {{1, 9}, {2, 10}, {3, 11}, {4, 12}, {108, 110}};
    if (RecordWord(upcEan.data(), kTwoDigitAt) != 0) AppendSupplementals(found, kTwoDigit);
    if (RecordWord(upcEan.data(), kFiveDigitAt) != 0) AppendSupplementals(found, kFiveDigit);
    int kept = static_cast<int>(found.size());
    RemoveDuplicateCodes(found.data(), kept);
    found.resize(static_cast<std::size_t>(kept));
    // Codes are replaced only here, after both library reads succeeded.
    codes = std::move(found);
    return 0;
}

int ScnApiScanner::GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& type) {
    // Only the buffer this driver handed the library is read: the message
    // names it, but nothing else is taken from the message.
    if (wParam != 0 || !library_.Loaded() || !scanBuffer_ ||
        static_cast<std::uintptr_t>(lParam) != reinterpret_cast<std::uintptr_t>(scanBuffer_)) {
        // -1 makes ScanFromParameters answer no scan for this message.
        return -1;
    }
    // The label is taken before the request is sent again, because the re-issued read writes into
    // this same buffer and posts the next message.
    LabelFromBuffer(scanBuffer_, data, type);
    auto request = library_.Entry<decltype(&SCAN_ReadLabelMsg_W)>(kReadLabelMsg);
    std::uint32_t code = LibraryCode("SCAN_ReadLabelMsg_W", [&] {
        return request(device_, scanBuffer_, kVendorPoster, WindowValue(window_), kMsgScnApiScan, 0, &requestId_);
    });
    // A refused re-issue drops the read and its buffer, yet this scan is still delivered with 0;
    // later scans need a new StartScan.
    if (code != 0) ReleaseScanBuffer();
    else readPending_ = true;
    return 0;
}

// --- RcmTriggerClient

RcmTriggerClient::~RcmTriggerClient() {
    // A registered trigger is deregistered before the library is closed; both answers are ignored.
    if (trigger_ != 0) {
        auto deregister = library_.Entry<decltype(&RCM_DeregisterTrigger)>(kRcmDeregister);
        GuardedCall("RCM_DeregisterTrigger", -1, [&] { return static_cast<int>(deregister(trigger_)); });
    }
    if (library_.Loaded()) {
        auto close = library_.Entry<decltype(&RCM_Close)>(kRcmClose);
        GuardedCall("RCM_Close", -1, [&] { return static_cast<int>(close()); });
    }
}

int RcmTriggerClient::RegisterTriggerMessage(ui::WindowHandle window, ui::MessageId message) {
    // Once a trigger is registered, later calls answer 0 and keep the first window and message.
    if (trigger_ != 0) return 0;
    if (int result = library_.Load(Text(u"RCMAPI32.dll"), kRcmEntryPoints, Text(kLoadFailure), errorText_);
        result != 0) {
        return result;
    }
    auto open = library_.Entry<decltype(&RCM_Open)>(kRcmOpen);
    std::uint32_t code = LibraryCode("RCM_Open", [&] { return open(); });
    // A failed open unloads the library, so the next call starts again from loading.
    if (code != 0) {
        library_.Unload();
        return Fail(kSwitchOnFailed, u"Error initializing resource coordinator API " + CodeInBrackets(code));
    }
    auto registerTrigger = library_.Entry<decltype(&RCM_RegisterTriggerMessage)>(kRcmRegister);
    code = LibraryCode("RCM_RegisterTriggerMessage", [&] {
        // Posts message to window for the triggers the mask covers; the library writes the trigger
        // handle into trigger_.
        return registerTrigger(kTriggerMaskAll, 0, kVendorPoster, WindowValue(window), message, &trigger_);
    });
    if (code != 0) {
        auto close = library_.Entry<decltype(&RCM_Close)>(kRcmClose);
        GuardedCall("RCM_Close", -1, [&] { return static_cast<int>(close()); });
        library_.Unload();
        // After a refused registration the library is closed and unloaded and trigger_ reset, so
        // the destructor skips deregistering and the next call tries again.
        trigger_ = 0;
        return Fail(kSwitchOnFailed, u"Error registering trigger message " + CodeInBrackets(code));
    }
    return 0;
}

}  // namespace wc
