// The BbApp scanner over bbappapi.dll (bbapp.h), and the adapter through
// which message 1726 reaches it: the message carries nothing; the driver
// gives the data and the type text (0 on success).
#include "devices/scanners/bbapp.h"

#include <algorithm>

#include "devices/device_messages.h"
#include "devices/scanners/bbapp_contract.h"
#include "devices/scanners/client_adapters.h"
#include "foundation/numbers.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

constexpr std::uint32_t kOpenMode = 1;
// ReadBarcode looks at the window's queue once per period: a timeout of 350 ms gives 3 looks, and
// a timeout under 100 ms gives none, so it times out at once.
constexpr int kPollMs = 100;

// The names follow the order of Entry, because each entry point is fetched by its position here.
// BBBarcodeUpdateSetting is loaded on its own so that a library without it still loads.
constexpr const char* kEntryPoints[] = {
    "BBBarcodeOpen",           "BBBarcodeClose",           "BBBarcodeSetClientHandle",
    "BBBarcodeScanEnable",     "BBBarcodeGetVirtualWedge", "BBBarcodeSetVirtualWedge",
    "BBBarcodeGetDecodeDataNType", "BBBarcodeReleaseClientHandle", "BBBarcodeSetTrigger",
    "BBBarcodeGetParameterEx", "BBBarcodeSetParameterEx",
};
enum Entry : std::size_t {
    kOpen, kClose, kSetClientHandle, kScanEnable, kGetVirtualWedge, kSetVirtualWedge, kGetDecodeData,
    kReleaseClientHandle, kSetTrigger, kGetParameter, kSetParameter,
};
constexpr const char* kUpdateSettingEntry[] = {"BBBarcodeUpdateSetting"};

// One parameter group setting: (group, parameter, value).
struct GroupCall {
    std::uint8_t group;
    std::uint8_t parameter;
    std::uint8_t value;
};
// A row of the symbology table: the codes it answers to, the calls when one
// of them is listed and the calls otherwise, and the setting a read-back
// asks (group, parameter) with the code it then reports.
struct GroupRow {
    // Up to three codes; unused slots stay 0, and Holds skips them.
    SymbologyCode codes[3];
    // Up to three calls each; the first call with group 0 ends the list.
    GroupCall on[3];
    GroupCall off[3];
};

// Plain(1, 21) sends (21, 0, 1) when code 1 is listed and (21, 0, 0) when it is not.
constexpr GroupRow Plain(SymbologyCode code, std::uint8_t group) {
    return {{code}, {{group, 0, 1}}, {{group, 0, 0}}};
}
// AddOn(5, 21, 36) sends (21, 0, 1) and (21, 36, 1) when code 5 is listed. When it is not, it only
// clears parameter 36 and leaves the group as the row for code 1 set it. Rows run in table order,
// so an add-on row can switch back on a group that its plain row has just switched off.
constexpr GroupRow AddOn(SymbologyCode code, std::uint8_t group, std::uint8_t parameter) {
    return {{code}, {{group, 0, 1}, {group, parameter, 1}}, {{group, parameter, 0}}};
}

constexpr GroupRow kGroupRows[] = {
    Plain(1, 21), Plain(2, 20), Plain(3, 17), Plain(4, 18),
    AddOn(5, 21, 36), AddOn(6, 20, 36), AddOn(7, 17, 36), AddOn(8, 18, 36),
    AddOn(9, 21, 37), AddOn(10, 20, 37), AddOn(11, 17, 37), AddOn(12, 18, 37),
    // Without 13 and 29 the group goes off, but its parameter 17 stays.
    {{13, 29}, {{24, 0, 1}, {24, 17, 1}}, {{24, 0, 0}}},
    {{15}, {{27, 0, 1}, {28, 0, 1}, {62, 0, 1}}, {{27, 0, 0}, {28, 0, 0}, {62, 0, 0}}},
    Plain(16, 64), Plain(17, 39), Plain(19, 29), Plain(21, 32), Plain(22, 47),
    {{23, 34}, {{26, 0, 1}}, {{26, 0, 0}}},
    Plain(24, 63), Plain(25, 25), Plain(26, 31), Plain(27, 38), Plain(28, 58),
    {{30, 31, 32}, {{59, 0, 1}}, {{59, 0, 0}}},
    Plain(33, 35), Plain(35, 36), Plain(36, 44), Plain(37, 69), Plain(38, 70), Plain(39, 71), Plain(40, 41),
    Plain(41, 45), Plain(42, 42), Plain(61, 55), Plain(62, 60), Plain(64, 53), Plain(65, 51), Plain(66, 50),
    Plain(67, 54), Plain(68, 33), Plain(69, 30), Plain(70, 61), Plain(71, 46), Plain(74, 43), Plain(101, 37),
    Plain(102, 23), Plain(103, 48), Plain(106, 52),
    Plain(108, 19), AddOn(109, 19, 36), AddOn(110, 19, 37),
};

// True when any nonzero code of the row is in the list.
bool Holds(const GroupRow& row, std::span<const SymbologyCode> codes) {
    return std::any_of(std::begin(row.codes), std::end(row.codes), [&](SymbologyCode code) {
        return code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
    });
}

// The setting a read-back asks for a row: the add-on parameter (36 or 37)
// of an add-on row, else parameter 0 of the row's first group (group 24 for
// Code 39, group 27 for Interleaved 2 of 5).
GroupCall ReadBackSetting(const GroupRow& row) {
    // An add-on row is one whose second call sets a nonzero parameter of its first group. The Code
    // 39 row has that same shape with (24, 17), so code 13 is excluded by name.
    if (row.on[1].group == row.on[0].group && row.on[1].parameter != 0 && row.codes[0] != 13) return row.on[1];
    return row.on[0];
}

std::uintptr_t WindowValue(ui::WindowHandle window) { return static_cast<std::uintptr_t>(window); }

// Carries message 1726 to the attached scanner; a nonzero result from GetScanData delivers no
// scan.
class BbAppAdapter final : public VendorScanner<BbAppScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgBbAppScan, *this); }
    MessageTake Take(const DriverMessage&) override { return FetchWhenOpen(); }
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        Scan scan;
        if (source_->GetScanData(scan.data, scan.type) != 0) return std::nullopt;
        return scan;
    }
};

}  // namespace

std::unique_ptr<DriverAdapter> MakeBbAppScanner() { return std::make_unique<BbAppAdapter>(); }

// Detaching on destruction keeps the adapter from reaching a scanner that no longer exists.
BbAppScanner::~BbAppScanner() { DetachFromClientAdapter<BbAppScanSource>(this); }

ScanReferences& BbAppScanner::References() { return ClientScanReferences<BbAppScanSource>(); }

// Unloads first so a second load starts clean. Every main entry point must resolve, or the load
// fails with its error text. The update-setting entry point loads with a discarded error text, so
// its absence only makes UpdateSetting do nothing. The decode buffer is sized only after a
// successful load.
int BbAppScanner::LoadLibrary() {
    UnloadLibrary();
    const Text name(u"bbappapi.dll");
    const Text loadFailure(u"Error Loading DLL!\r\n");
    if (int result = library_.Load(name, kEntryPoints, loadFailure, errorText_); result != 0) return result;
    Text absent;
    updateSetting_.Load(name, kUpdateSettingEntry, loadFailure, absent);
    decodeBuffer_.assign(kDecodeSize, u'\0');
    return 0;
}

// Detaches before unloading so that no message is fetched through entry points that are about to
// go.
int BbAppScanner::UnloadLibrary() {
    DetachFromClientAdapter<BbAppScanSource>(this);
    updateSetting_.Unload();
    library_.Unload();
    decodeBuffer_.clear();
    return 0;
}

void BbAppScanner::UpdateSetting() {
    if (!updateSetting_.Loaded()) return;
    auto update = updateSetting_.Entry<decltype(&BBBarcodeUpdateSetting)>(0);
    LibraryCode("BBBarcodeUpdateSetting", [&] { return update(device_); });
}

// A handle of 0 or kThrownCode counts as a failure, and device_ goes back to 0, which makes Close
// skip BBBarcodeClose. A nonzero virtual-wedge setting is saved and switched to 0, for Close to
// restore. If that switch is refused, the device stays open but unattached. Scanning stays
// disabled until StartScan, and attaching comes last, so the adapter only ever reaches an opened
// scanner.
int BbAppScanner::Open() {
    if (!library_.Loaded()) return NotInitialized();
    // The device's own scanner program would hold the scanner; this client
    // closes no other program's window, and says so once a run.
    if (!toldWindowKept_) {
        toldWindowKept_ = true;
        LogLine("scanner", Text(u"BbApp scanner: a window titled \"BarcodeApp\" is not closed by this client"));
    }
    auto open = library_.Entry<decltype(&BBBarcodeOpen)>(kOpen);
    device_ = LibraryCode("BBBarcodeOpen", [&] { return open(kOpenMode); });
    if (device_ == 0 || device_ == kThrownCode) {
        device_ = 0;
        return Fail(kOpenFailed, Text(u"Error opening scanner device!"));
    }
    auto getWedge = library_.Entry<decltype(&BBBarcodeGetVirtualWedge)>(kGetVirtualWedge);
    savedWedge_ = LibraryCode("BBBarcodeGetVirtualWedge", [&] { return getWedge(device_); });
    if (savedWedge_ != 0) {
        auto setWedge = library_.Entry<decltype(&BBBarcodeSetVirtualWedge)>(kSetVirtualWedge);
        if (LibraryCode("BBBarcodeSetVirtualWedge", [&] { return setWedge(device_, 0); }) != 0) {
            return Fail(kConfigureRefused, Text(u"Error disabling virtual wedge!"));
        }
        UpdateSetting();
    }
    auto enable = library_.Entry<decltype(&BBBarcodeScanEnable)>(kScanEnable);
    LibraryCode("BBBarcodeScanEnable", [&] { return enable(device_, 0); });
    scanning_ = false;
    AttachToClientAdapter<BbAppScanSource>(this);
    return 0;
}

int BbAppScanner::Close() {
    if (!library_.Loaded()) return NotInitialized();
    DetachFromClientAdapter<BbAppScanSource>(this);
    // Writes back the wedge setting that Open saved and switched off.
    if (savedWedge_ != 0) {
        auto setWedge = library_.Entry<decltype(&BBBarcodeSetVirtualWedge)>(kSetVirtualWedge);
        LibraryCode("BBBarcodeSetVirtualWedge", [&] { return setWedge(device_, savedWedge_); });
        UpdateSetting();
    }
    if (device_ == 0) return 0;
    auto close = library_.Entry<decltype(&BBBarcodeClose)>(kClose);
    std::uint32_t code = LibraryCode("BBBarcodeClose", [&] { return close(device_); });
    // A close code of 5 gives the text "Error closing scanner device (5)!".
    if (code != 0) return Fail(kConfigureRefused, u"Error closing scanner device (" + UIntToText(code) + u")!");
    return 0;
}

int BbAppScanner::StartScan(ui::WindowHandle window) {
    if (!library_.Loaded()) return NotInitialized();
    // The window is handed to the library with kVendorPoster so that message 1726 reaches it.
    // clientWindow_ is kept for ReadBarcode and for the restart in SetEnabledSymbologies.
    auto setClient = library_.Entry<decltype(&BBBarcodeSetClientHandle)>(kSetClientHandle);
    if (LibraryCode("BBBarcodeSetClientHandle", [&] { return setClient(device_, kVendorPoster, WindowValue(window)); }) != 0) {
        return Fail(kConfigureRefused, Text(u"Error setting window for scan message!"));
    }
    auto enable = library_.Entry<decltype(&BBBarcodeScanEnable)>(kScanEnable);
    if (LibraryCode("BBBarcodeScanEnable", [&] { return enable(device_, 1); }) != 0) {
        return Fail(kSwitchOnFailed, Text(u"Error enabling scanner!"));
    }
    scanning_ = true;
    clientWindow_ = window;
    return 0;
}

int BbAppScanner::CancelScan() {
    if (!library_.Loaded()) return NotInitialized();
    auto enable = library_.Entry<decltype(&BBBarcodeScanEnable)>(kScanEnable);
    // When disabling fails, scanning_ is still cleared, and the trigger and client handle are left
    // as they are. Otherwise their results are ignored.
    if (LibraryCode("BBBarcodeScanEnable", [&] { return enable(device_, 0); }) != 0) {
        scanning_ = false;
        return Fail(kSwitchOnFailed, Text(u"Error disabling scanner!"));
    }
    auto trigger = library_.Entry<decltype(&BBBarcodeSetTrigger)>(kSetTrigger);
    auto release = library_.Entry<decltype(&BBBarcodeReleaseClientHandle)>(kReleaseClientHandle);
    LibraryCode("BBBarcodeSetTrigger", [&] { return trigger(device_, 0); });
    LibraryCode("BBBarcodeReleaseClientHandle", [&] { return release(device_); });
    scanning_ = false;
    return 0;
}

// The label the library holds, its length kept within the buffer. -903
// (with the error text unchanged) when the library hands none over.
int BbAppScanner::FetchLabel(Text& data, Text& type) {
    auto fetch = library_.Entry<decltype(&BBBarcodeGetDecodeDataNType)>(kGetDecodeData);
    std::uint8_t symbology = 0;
    std::uint32_t length = 0;
    // Zeroed before each call so that no units of an earlier label linger past the new one.
    std::fill(decodeBuffer_.begin(), decodeBuffer_.end(), u'\0');
    if (LibraryCode("BBBarcodeGetDecodeDataNType", [&] {
            return fetch(device_, decodeBuffer_.data(), &symbology, kDecodeSize, &length);
        }) != 0) {
        data.Empty();
        type = u"0";
        return kScanWaitFailed;
    }
    // Every label handed on is announced with the device's scan sound.
    PlaySoundFile(Text(u"\\Windows\\barcode.wav"));
    // A reported length beyond the buffer takes only the buffer's units.
    length = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(decodeBuffer_.size()));
    data = Text(decodeBuffer_.data(), length);
    // MapBbAppSymbology turns the library's symbology byte into the client's code, which is handed
    // over as signed text.
    type = SignedCodeText(MapBbAppSymbology(symbology));
    return 0;
}

int BbAppScanner::GetScanData(Text& data, Text& type) {
    if (!library_.Loaded()) return NotInitialized();
    return FetchLabel(data, type);
}

int BbAppScanner::ReadBarcode(Text& data, Text& type, int timeout, bool softTrigger) {
    if (!library_.Loaded()) return NotInitialized();
    // When scanning was off, it is started on the last window given to StartScan (its failure goes
    // unchecked) and cancelled again at the end. A scan that was already running is left running.
    const bool wasScanning = scanning_;
    if (!wasScanning) StartScan(clientWindow_);
    int result = 0;
    auto trigger = library_.Entry<decltype(&BBBarcodeSetTrigger)>(kSetTrigger);
    if (softTrigger) {
        std::uint32_t code = LibraryCode("BBBarcodeSetTrigger", [&] { return trigger(device_, 1); });
        // A soft-trigger failure stays the result even when a label then arrives, since a
        // successful fetch does not reset `result`.
        if (code != 0) result = Fail(kSwitchOnFailed, u"Error enabling soft trigger (" + UIntToText(code) + u")!");
    }
    // The label's message is taken from the client window's queue, so it
    // never reaches the form as a scan.
    bool arrived = false;
    for (int poll = 0; poll < timeout / kPollMs && !arrived; ++poll) {
        ui::Message message;
        arrived = ui::PeekMessage(message, clientWindow_, kMsgBbAppScan, kMsgBbAppScan, ui::PM_REMOVE);
        if (!arrived) GetClock().Sleep(kPollMs);
    }
    if (arrived) {
        if (FetchLabel(data, type) != 0) result = kScanWaitFailed;
    } else {
        result = Fail(kReadTimedOut, Text(u"Timeout scanning!"));
    }
    // The soft trigger is released whether or not a label came.
    if (softTrigger) LibraryCode("BBBarcodeSetTrigger", [&] { return trigger(device_, 0); });
    // A failure to switch scanning off again changes only the error text.
    if (!wasScanning) CancelScan();
    return result;
}

int BbAppScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (!library_.Loaded()) return NotInitialized();
    const bool wasScanning = scanning_;
    // Scanning is stopped while the parameters change and is then restarted on the same window;
    // the restart's result becomes the result.
    if (wasScanning) CancelScan();
    auto set = library_.Entry<decltype(&BBBarcodeSetParameterEx)>(kSetParameter);
    for (const GroupRow& row : kGroupRows) {
        for (const GroupCall& call : Holds(row, codes) ? row.on : row.off) {
            if (call.group == 0) break;
            // The result of each call is ignored, so a refused setting is never reported.
            LibraryCode("BBBarcodeSetParameterEx", [&] { return set(device_, call.group, call.parameter, call.value, 1); });
        }
    }
    return wasScanning ? StartScan(clientWindow_) : 0;
}

int BbAppScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (!library_.Loaded()) return NotInitialized();
    auto get = library_.Entry<decltype(&BBBarcodeGetParameterEx)>(kGetParameter);
    std::vector<SymbologyCode> found;
    for (const GroupRow& row : kGroupRows) {
        GroupCall setting = ReadBackSetting(row);
        std::uint8_t value = 0;
        // value starts at 0, so a failed read counts as off. An enabled row reports only its first
        // code: the row for 30, 31 and 32 reports 30.
        LibraryCode("BBBarcodeGetParameterEx", [&] { return get(device_, setting.group, setting.parameter, &value); });
        if (value != 0) found.push_back(row.codes[0]);
    }
    int count = static_cast<int>(found.size());
    // RemoveDuplicateCodes compacts the codes in place and lowers count, and the vector is cut to
    // match.
    RemoveDuplicateCodes(found.data(), count);
    found.resize(static_cast<std::size_t>(count));
    codes = std::move(found);
    return 0;
}

}  // namespace wc
