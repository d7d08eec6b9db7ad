// The PmDecode scanner over PM_DecodeApi.dll (pmdecode.h), and its adapter:
// the library posts the message number the driver keeps while open. The
// message counts as not handled, so it goes on to the window procedure,
// which sees it once.
#include "devices/scanners/pmdecode.h"

#include <algorithm>
#include <array>

#include "devices/scanners/client_adapters.h"
#include "devices/scanners/pmdecode_contract.h"
#include "devices/scanners/vendor_records.h"
#include "foundation/numbers.h"
#include "platform/clock.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// Setting ids passed to Set and Get; OpenSteps saves the values of the module type, enable state,
// result type, trigger mode and beep state settings, and Close writes them back.
constexpr std::uint32_t kModuleType = 0x20001;
constexpr std::uint32_t kEnableState = 0x30003;
constexpr std::uint32_t kResultTarget = 0x30004;
constexpr std::uint32_t kResultType = 0x30005;
constexpr std::uint32_t kResultRecord = 0x30007;
constexpr std::uint32_t kTriggerMode = 0x3000D;
constexpr std::uint32_t kSoftTrigger = 0x3000F;
constexpr std::uint32_t kBeepState = 0x3001C;
// The symbol property id read and written per vendor symbology id by SetEnabledSymbologies and
// GetEnabledSymbologies.
constexpr std::uint32_t kEnableProperty = 2;
// Byte offsets inside the result record of kResultRecordSize bytes: GetScanData reads the vendor
// symbology id as a word at the first and the label as wide text from the second.
constexpr std::size_t kRecordIdAt = 1044;
constexpr std::size_t kRecordLabelAt = 1056;
// Both the sleep in every wait loop and the step that divides a read timeout into polls.
constexpr int kPollMs = 100;
// The vendor id range runs from 1 to 68: MapPmDecodeSymbology turns unlisted ids in it into
// negative codes, and GetEnabledSymbologies asks for each id in it.
constexpr int kHighestVendorId = 68;

// The names are looked up in this order, so the Entry values index them and both lists must stay
// in step.
constexpr const char* kEntryPoints[] = {"DecodeApiInit", "DecodeApiDeinit",   "DecodeApiSet",
                                        "DecodeApiGet",  "aDecodeSetSymProp", "aDecodeGetSymProp"};
enum Entry : std::size_t { kInit, kDeinit, kSet, kGet, kSetSymProp, kGetSymProp };

struct CodeVendor {
    SymbologyCode code;
    int vendorId;
};
// Each row pairs one SymbologyCode with one vendor id, and the lookups search it in both
// directions, taking the first match. Not every id from 1 to 68 has a row: vendor id 1 has none.
constexpr CodeVendor kVendorIds[] = {
    {1, 25},  {2, 26},  {3, 56},  {4, 57},  {13, 16}, {15, 33}, {16, 22}, {17, 37},  {19, 10},  {21, 42},
    {22, 46}, {23, 13}, {24, 14}, {25, 18}, {26, 12}, {27, 52}, {28, 17}, {30, 11},  {33, 45},  {34, 24},
    {35, 34}, {36, 40}, {37, 27}, {38, 28}, {39, 29}, {40, 21}, {41, 49}, {42, 38},  {60, 5},   {61, 60},
    {62, 59}, {63, 6},  {64, 7},  {65, 4},  {66, 35}, {67, 23}, {68, 8},  {69, 36},  {70, 53},  {71, 54},
    {74, 3},  {75, 68}, {76, 66}, {79, 67}, {101, 31}, {102, 20}, {103, 15}, {106, 55}, {107, 41}, {108, 58},
};

// The codes a module type can set; a module type without a list takes the
// whole table.
constexpr SymbologyCode kModule4[] = {1,  2,  3,  4,  13, 15, 17, 19, 21, 22, 23, 24, 25, 26,
                                      27, 28, 30, 33, 34, 35, 36, 40, 41, 42, 61, 62, 63, 64,
                                      65, 66, 67, 68, 69, 70, 71, 74, 101, 102, 103, 108};
constexpr SymbologyCode kModule7[] = {1, 2, 3, 4, 13, 15, 16, 17, 19, 21, 23, 25, 26, 34, 35, 37, 38, 39, 60, 71, 102, 108};
constexpr SymbologyCode kModule8[] = {1,  2,  3,  4,  13, 15, 16, 17, 19, 21, 23, 25, 26, 33, 34, 35, 36, 37,
                                      38, 39, 40, 41, 42, 60, 61, 62, 65, 66, 67, 69, 71, 74, 102, 106, 107, 108};
constexpr SymbologyCode kModule10[] = {1, 2, 3, 4, 13, 15, 17, 19, 21, 22, 23, 25, 26, 27, 34, 37, 38, 39, 68, 71, 101};
constexpr SymbologyCode kModule11[] = {1,  2,  3,  4,  13, 15, 17, 19, 21, 23, 25, 26, 27, 30, 33, 34, 35, 36, 40,
                                       41, 42, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 74, 101, 102, 103, 108};
constexpr SymbologyCode kModule13[] = {1, 2, 3, 4, 13, 15, 16, 17, 19, 21, 22, 23, 25, 26, 34, 35, 37, 38, 39, 60, 71, 108};
constexpr SymbologyCode kModule14[] = {1,  2,  3,  4,  13, 15, 16, 17, 19, 21, 23, 25,
                                       26, 34, 35, 37, 38, 39, 60, 69, 71, 102, 108};
constexpr SymbologyCode kModule15[] = {1,  2,  3,  4,  13, 15, 17, 19, 21, 22, 23, 25, 26, 27, 30, 33, 34, 35,
                                       37, 38, 39, 40, 41, 42, 61, 62, 63, 64, 65, 66, 67, 70, 74, 75, 76, 79};
struct ModuleCodes {
    int moduleType;
    std::span<const SymbologyCode> codes;
};
// Module types 5, 9 and 12 share the lists of 4, 7 and 11. A module type missing here, such as 6,
// is limited by no list at all.
constexpr ModuleCodes kModuleCodes[] = {
    {4, kModule4},   {5, kModule4},   {7, kModule7},   {9, kModule7},   {8, kModule8},   {10, kModule10},
    {11, kModule11}, {12, kModule11}, {13, kModule13}, {14, kModule14}, {15, kModule15},
};

class PmDecodeAdapter final : public VendorScanner<PmDecodeScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override {
        registry.Register(kRunTimeMessage, *this, MessagePath::Unhandled);
    }
    // With no open source, 0 is returned, so no message number is claimed.
    ui::MessageId RunTimeMessage() const override { return source_ ? source_->MessageNumber() : 0; }
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        Text data;
        std::int32_t code = 0;
        // False covers a nonzero lParam, a failed fetch and a label kept for a blocking read; in
        // each case the form receives no scan.
        if (!source_->GetScanData(message.wParam, message.lParam, data, code)) return std::nullopt;
        return Scan{data, SignedCodeText(code)};
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakePmDecodeScanner() { return std::make_unique<PmDecodeAdapter>(); }

// Example: vendor id 25 gives code 1, vendor id 1 has no row and gives -1, and vendor id 69 gives
// 0.
SymbologyCode MapPmDecodeSymbology(int vendorId) {
    for (const CodeVendor& row : kVendorIds) {
        if (row.vendorId == vendorId) return row.code;
    }
    return vendorId >= 1 && vendorId <= kHighestVendorId ? -vendorId : 0;
}

// A matching module entry only rejects codes; after that the code must still be found in
// kVendorIds. Example: code 16 on module type 4 gives 0 because kModule4 lacks it, while on module
// type 7 it gives vendor id 22.
int MapToPmDecodeSymbology(SymbologyCode code, int moduleType) {
    for (const ModuleCodes& module : kModuleCodes) {
        if (module.moduleType == moduleType &&
            std::find(module.codes.begin(), module.codes.end(), code) == module.codes.end()) {
            return 0;
        }
    }
    for (const CodeVendor& row : kVendorIds) {
        if (row.code == code) return row.vendorId;
    }
    return 0;
}

PmDecodeScanner::~PmDecodeScanner() { DetachFromClientAdapter<PmDecodeScanSource>(this); }

ScanReferences& PmDecodeScanner::References() { return ClientScanReferences<PmDecodeScanSource>(); }

bool PmDecodeScanner::Set(std::uint32_t setting, std::uintptr_t value) {
    auto set = library_.Entry<decltype(&DecodeApiSet)>(kSet);
    // Success means only that the guarded call returned nonzero; callers such as Close ignore the
    // result.
    return GuardedCall("DecodeApiSet", 0, [&] { return set(setting, 0, 0, value); }) != 0;
}

bool PmDecodeScanner::Get(std::uint32_t setting, std::uint32_t& value) {
    auto get = library_.Entry<decltype(&DecodeApiGet)>(kGet);
    return GuardedCall("DecodeApiGet", 0, [&] { return get(setting, nullptr, 0, 0, &value); }) != 0;
}

int PmDecodeScanner::LoadLibrary() {
    // Unloading first detaches the source and clears the message number, so loading a second time
    // never leaves the old binding active.
    UnloadLibrary();
    return library_.Load(Text(u"PM_DecodeApi.dll"), kEntryPoints, Text(u"Error Loading PM_DecodeApi.dll!\r\n"),
                         errorText_);
}

int PmDecodeScanner::UnloadLibrary() {
    DetachFromClientAdapter<PmDecodeScanSource>(this);
    messageNumber_ = 0;
    library_.Unload();
    return 0;
}

int PmDecodeScanner::Open(ui::WindowHandle window) {
    if (!library_.Loaded()) return NotInitialized();
    auto init = library_.Entry<decltype(&DecodeApiInit)>(kInit);
    if (GuardedCall("DecodeApiInit", 0, [&] { return init(kVendorPoster); }) == 0) {
        return Fail(kOpenFailed, Text(u"Error initializing decode API!"));
    }
    // The number is set before OpenSteps so that the engine, once it is told its result target,
    // posts to a number the adapter is already listening for.
    messageNumber_ = kDecodeMessage;
    window_ = window;
    if (int result = OpenSteps(); result != 0) {
        // Nothing listens for the message of an engine that did not open.
        messageNumber_ = 0;
        auto deinit = library_.Entry<decltype(&DecodeApiDeinit)>(kDeinit);
        GuardedCall("DecodeApiDeinit", 0, [&] { return deinit(); });
        return result;
    }
    // Attaching comes last and only on success, so the adapter sees no source whose open failed.
    AttachToClientAdapter<PmDecodeScanSource>(this);
    return 0;
}

// Saves the engine's states and sets the driver's; the first refusal ends
// the open with its text.
int PmDecodeScanner::OpenSteps() {
    auto refused = [this](const char16_t* text) { return Fail(kConfigureRefused, Text(text)); };
    // The module type must be nonzero because MapToPmDecodeSymbology relies on it when symbologies
    // are set.
    if (!Get(kModuleType, moduleType_)) return refused(u"Error getting module type!");
    if (moduleType_ == 0) return refused(u"No scanner module type available!");
    if (!Get(kEnableState, savedEnableState_)) return refused(u"Error getting result type!");
    // The engine stays disabled until StartScan or a blocking read turns it on; scanning_ follows
    // that state.
    if (savedEnableState_ != 0 && !Set(kEnableState, 0)) return refused(u"Error disabling scanner!");
    scanning_ = false;
    if (!Set(kResultTarget, static_cast<std::uintptr_t>(window_))) return refused(u"Error setting result target!");
    if (!Get(kResultType, savedResultType_)) return refused(u"Error getting result type!");
    if (savedResultType_ != 0 && !Set(kResultType, 0)) return refused(u"Error setting result type!");
    if (!Get(kTriggerMode, savedTriggerMode_)) return refused(u"Error getting trigger mode!");
    if (savedTriggerMode_ != 0 && !Set(kTriggerMode, 0)) return refused(u"Error setting trigger mode!");
    if (!Get(kBeepState, savedBeepState_)) return refused(u"Error getting beep state!");
    // Beeping is only ever switched on; a beep state that is already nonzero is kept as it was.
    if (savedBeepState_ == 0 && !Set(kBeepState, 1)) return refused(u"Error setting beep state!");
    return 0;
}

int PmDecodeScanner::Close() {
    if (!library_.Loaded()) return NotInitialized();
    // Detaching first means that messages arriving while the settings are restored reach no
    // source.
    DetachFromClientAdapter<PmDecodeScanSource>(this);
    // The restores ignore refusals, and the enable state is written back last. Only a failed
    // deinitialise makes Close fail.
    Set(kTriggerMode, savedTriggerMode_);
    Set(kResultType, savedResultType_);
    Set(kBeepState, savedBeepState_);
    Set(kEnableState, savedEnableState_);
    messageNumber_ = 0;
    auto deinit = library_.Entry<decltype(&DecodeApiDeinit)>(kDeinit);
    if (GuardedCall("DecodeApiDeinit", 0, [&] { return deinit(); }) == 0) {
        return Fail(kCloseFailed, Text(u"Error deinitializing decode API!"));
    }
    return 0;
}

int PmDecodeScanner::StartScan() {
    if (!library_.Loaded()) return NotInitialized();
    if (!Set(kEnableState, 1)) return Fail(kConfigureRefused, Text(u"Error enabling scanner!"));
    // ReadBarcode reads scanning_ to decide whether it has to enable the engine for its wait and
    // disable it afterwards.
    scanning_ = true;
    return 0;
}

int PmDecodeScanner::CancelScan() {
    if (!library_.Loaded()) return NotInitialized();
    if (!Set(kEnableState, 0)) return Fail(kConfigureRefused, Text(u"Error disabling scanner!"));
    scanning_ = false;
    return 0;
}

bool PmDecodeScanner::GetScanData(ui::WParam, ui::LParam lParam, Text& data, std::int32_t& code) {
    // A nonzero lParam is treated as a message without a result, and no fetch is made.
    if (lParam != 0 || !library_.Loaded()) return false;
    std::array<std::uint8_t, kResultRecordSize> record{};
    auto get = library_.Entry<decltype(&DecodeApiGet)>(kGet);
    if (GuardedCall("DecodeApiGet", 0, [&] {
            return get(kResultRecord, record.data(), static_cast<std::uint32_t>(record.size()), 0, nullptr);
        }) == 0) {
        return false;
    }
    Text label = RecordWideText(record.data(), record.size(), kRecordLabelAt);
    SymbologyCode symbology = MapPmDecodeSymbology(static_cast<int>(RecordWord(record.data(), kRecordIdAt)));
    // While a blocking read waits, the label is kept for it and false is returned, so the same
    // message never gives the form a scan.
    if (blocking_) {
        readData_ = label;
        readCode_ = symbology;
        received_ = true;
        return false;
    }
    data = label;
    code = symbology;
    return true;
}

int PmDecodeScanner::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code) {
    if (!library_.Loaded()) return NotInitialized();
    blocking_ = true;
    // The guard clears blocking_ on every return path, including each early Fail.
    struct EndBlocking {
        bool& flag;
        ~EndBlocking() { flag = false; }
    } endBlocking{blocking_};
    if (!scanning_ && !Set(kEnableState, 1)) return Fail(kConfigureRefused, Text(u"Error enabling scanner!"));
    // Writing 0, waiting one poll and then writing 1 gives the soft trigger a fresh change from
    // off to on.
    if (softTrigger) {
        Set(kSoftTrigger, 0);
        GetClock().Sleep(kPollMs);
        Set(kSoftTrigger, 1);
    }
    // The flag is cleared only after the engine has been enabled and triggered, just before the
    // wait begins.
    received_ = false;
    // Only the driver's own message is taken from the queue and dispatched;
    // it reaches the driver through the form, which leaves the label here.
    for (int poll = 0; poll < timeout / kPollMs && !received_; ++poll) {
        ui::Message message;
        // Filtering on window_ and messageNumber_ leaves every other queued message in place;
        // dispatch reaches GetScanData, which sets received_.
        if (ui::PeekMessage(message, window_, messageNumber_, messageNumber_, ui::PM_REMOVE)) {
            ui::TranslateMessage(message);
            ui::DispatchMessage(message);
        }
        GetClock().Sleep(kPollMs);
    }
    // An engine that StartScan had left enabled stays enabled. A refused disable fails the read
    // even when a label arrived.
    if (!scanning_ && !Set(kEnableState, 0)) return Fail(kConfigureRefused, Text(u"Error disabling scanner!"));
    if (received_) {
        data = readData_;
        code = readCode_;
        return 0;
    }
    // On a timeout the soft trigger is reset, even when this read did not press it.
    Set(kSoftTrigger, 0);
    return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
}

int PmDecodeScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    auto getProperty = library_.Entry<decltype(&aDecodeGetSymProp)>(kGetSymProp);
    auto setProperty = library_.Entry<decltype(&aDecodeSetSymProp)>(kSetSymProp);
    int result = 0;
    // Codes are walked from 1 to kMaxSymbologyCodes. Codes that the module type or the table does
    // not cover are skipped, so they are never touched.
    for (SymbologyCode c = 1; c <= static_cast<SymbologyCode>(kMaxSymbologyCodes); ++c) {
        const int vendorId = MapToPmDecodeSymbology(c, static_cast<int>(moduleType_));
        if (vendorId == 0) continue;
        const bool wanted = std::find(codes.begin(), codes.end(), c) != codes.end();
        std::uint32_t current = 0;
        bool enabled = false;
        if (GuardedCall("aDecodeGetSymProp", 0, [&] {
                return getProperty(static_cast<std::uint32_t>(vendorId), kEnableProperty, 0, 0, &current);
            }) == 0) {
            result = Fail(kConfigureRefused, u"Error getting symbology (" + IntToText(c) + u") enabled state!");
            // When the state cannot be read, enabled is taken as the opposite of wanted, so the
            // set below is still tried.
            enabled = !wanted;
        } else {
            enabled = current != 0;
        }
        // Only symbologies whose state changes are written, and each write is followed by a
        // one-poll pause.
        if (enabled == wanted) continue;
        if (GuardedCall("aDecodeSetSymProp", 0, [&] {
                return setProperty(static_cast<std::uint32_t>(vendorId), kEnableProperty, 0, wanted ? 1 : 0);
            }) == 0) {
            // Errors do not stop the walk; result keeps the last failure, so later symbologies are
            // still set.
            result = Fail(kConfigureRefused, Text(u"Error ") + (wanted ? u"enabling" : u"disabling") +
                                                 u" symbology (" + IntToText(c) + u")!");
        }
        GetClock().Sleep(kPollMs);
    }
    return result;
}

int PmDecodeScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    auto getProperty = library_.Entry<decltype(&aDecodeGetSymProp)>(kGetSymProp);
    std::vector<SymbologyCode> found;
    // Vendor ids are walked in order, so codes come back in vendor id order rather than sorted by
    // code.
    for (int vendorId = 1; vendorId <= kHighestVendorId; ++vendorId) {
        std::uint32_t value = 0;
        const SymbologyCode code = MapPmDecodeSymbology(vendorId);
        if (GuardedCall("aDecodeGetSymProp", 0, [&] {
                return getProperty(static_cast<std::uint32_t>(vendorId), kEnableProperty, 0, 0, &value);
            }) == 0) {
            // Any failed read returns at once and leaves the caller's codes unchanged.
            return Fail(kConfigureRefused, u"Error getting symbology (" + IntToText(code) + u") enabled state!");
        }
        // Vendor ids without a positive code are left out, and the list is capped at
        // kMaxSymbologyCodes entries.
        if (value != 0 && code > 0 && found.size() < kMaxSymbologyCodes) found.push_back(code);
    }
    codes = std::move(found);
    return 0;
}

}  // namespace wc
