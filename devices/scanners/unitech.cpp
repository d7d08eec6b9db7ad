// The Unitech scanner: its driver over USI.DLL and the scanner-control
// library, and its adapter. Message 1037 announces a scan only with wParam
// 5; other wParam values change nothing.
#include "devices/scanners/unitech.h"

#include <cstdint>
#include <vector>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "foundation/message_redirector.h"
#include "platform/registry_store.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Connects message kMsgUnitechScan to the attached UnitechScanner. With no driver attached, the
// message is not claimed. A message with wParam kUnitechScanReady is fetched, and any other wParam
// is swallowed, so it produces no scan.
class UnitechAdapter final : public VendorScanner<UnitechScanSource> {
public:
    void Register(DeviceDriverRegistry& registry) override { registry.Register(kMsgUnitechScan, *this); }
    MessageTake Take(const DriverMessage& message) override {
        if (!source_) return MessageTake::NotMine;
        return message.wParam == kUnitechScanReady ? MessageTake::Fetch : MessageTake::Swallow;
    }
    // GetScanData also returns 0 when no bytes are waiting or USI_GetData fails, leaving the last
    // data and code in place. In that case the kept scan is built from what the source already
    // held.
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        if (source_->GetScanData() != 0) return std::nullopt;
        return KeptScan(*source_);
    }
};

// Indexes into kEntryPoints, so both lists must stay in the same order. usi_.Load binds the names
// in this order, and MissingEntry() returns an index into them for the error text.
enum EntryPoint : std::size_t { kRegister, kUnregister, kEnableScan, kGetData, kGetDataLength, kReadOk };
constexpr const char* kEntryPoints[] = {"USI_Register", "USI_Unregister",    "USI_EnableScan",
                                        "USI_GetData",  "USI_GetDataLength", "USI_ReadOK"};
// Both the length of each waiting round and the pause between rounds in ReadBarcode.
constexpr std::uint32_t kReadRoundMs = 100;
// The most bytes one scan is read with.
constexpr int kMaxScanBytes = 65536;

// Null when no Unitech adapter is registered among the scanners.
VendorScanner<UnitechScanSource>* Adapter() { return FindDriver<VendorScanner<UnitechScanSource>>(Scanners()); }

}  // namespace

std::unique_ptr<DriverAdapter> MakeUnitechScanner() { return std::make_unique<UnitechAdapter>(); }

// Reads the control-library name from the registry. The result is empty when the query fails or
// the value is not a string type. The bytes are taken as little-endian UTF-16 up to the first zero
// unit; an odd last byte is ignored. For example, bytes 41 00 42 00 00 00 give "AB". An expandable
// string is returned as stored, without expansion.
Text UnitechControlLibrarySetting() {
    constexpr std::uint32_t kLocalMachine = 0x80000002u;
    constexpr std::uint32_t kString = 1;
    constexpr std::uint32_t kExpandableString = 2;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    if (GetRegistryStore().QueryValue(kLocalMachine, Text(u"SOFTWARE\\Unitech America Inc.\\Scanner\\Settings"),
                                      Text(u"DLLSCANNERCONTROL"), type, data) != 0 ||
        (type != kString && type != kExpandableString)) {
        return Text();
    }
    // UTF-16 up to the terminating zero.
    std::u16string name;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) break;
        name += unit;
    }
    return Text(std::move(name));
}

UnitechScanner& UnitechScannerOf(ApplicationState& app) { return app.UpperParts.Get<UnitechScanner>(); }

// Falls back to a static empty set when no adapter exists, so callers always get a reference.
// Anything written to it then reaches no adapter.
ScanReferences& UnitechScanTargets() {
    static ScanReferences none;
    auto* adapter = FindDriver<VendorScanner<UnitechScanSource>>(Scanners());
    return adapter ? adapter->references : none;
}

// Order of teardown: the adapter is detached first, so no message reaches a driver whose library
// is gone; then USI is unloaded; then the control library is released.
UnitechScanner::~UnitechScanner() {
    // The message window uses the event only while a read of this driver
    // waits, so a window that outlives the driver is left alone here.
    Detach();
    usi_.Unload();
    ReleaseControl();
}

// Clears the attachment only when this instance is the attached one, so another driver's
// attachment survives.
void UnitechScanner::Detach() {
    if (auto* adapter = Adapter(); adapter && adapter->Attached() == this) adapter->Attach(nullptr);
}

// Nulls both pointers so that a later load, or a second release, starts from nothing.
void UnitechScanner::ReleaseControl() {
    if (control_) CloseSharedLibrary(control_);
    control_ = nullptr;
    setScannerOn_ = nullptr;
}

// Starts by dropping any earlier state. A failure at any step leaves neither library loaded, so a
// success means USI and SetScannerOn are both usable. A missing name stops the load before USI is
// touched.
int UnitechScanner::LoadLibrary() {
    Detach();
    usi_.Unload();
    ReleaseControl();
    const Text control = controlLibraryName ? controlLibraryName() : UnitechControlLibrarySetting();
    if (control.IsEmpty()) {
        return Fail(kLibraryNotLoadable, Text(u"Error retrieving scanner specific DLL name from registry!"));
    }
    if (int result = usi_.Load(Text(u"USI.DLL"), kEntryPoints, Text(u"Error Loading DLL!\r\n"), errorText_);
        result != 0) {
        // Replaces the generic load text with the name of the USI entry point that could not be
        // bound.
        if (result == kEntryPointMissing) {
            errorText_ = u"Error loading USI.dll function " + Text::FromUtf8(kEntryPoints[usi_.MissingEntry()]) + u"!";
        }
        return result;
    }
    std::string reason;
    control_ = OpenProgramFolderLibrary(control, &reason);
    if (!control_) {
        usi_.Unload();
        return Fail(kLibraryNotLoadable, u"Error Loading scanner specific DLL!\r\n" + Text::FromUtf8(reason));
    }
    setScannerOn_ = reinterpret_cast<decltype(&SetScannerOn)>(FindLibrarySymbol(control_, "SetScannerOn"));
    if (!setScannerOn_) {
        usi_.Unload();
        ReleaseControl();
        return Fail(kEntryPointMissing, u"Error loading " + control + u" function SetScannerOn!");
    }
    return 0;
}

int UnitechScanner::UnloadLibrary() {
    Detach();
    usi_.Unload();
    return 0;
}

// USI_Register answers nonzero on success. If the guarded call throws or fails, `registered` stays
// 0, so that case also ends as kOpenFailed. The window's intercept is armed to set scanEvent_ on a
// message whose wParam is kUnitechScanReady. Scanning is then switched off, and ReadBarcode turns
// it on only for the length of each read.
int UnitechScanner::Open(CTopWindowMessageRedirector* window, ui::MessageId message) {
    if (!usi_.Loaded()) return NotInitialized();
    auto registerWindow = usi_.Entry<decltype(&USI_Register)>(kRegister);
    const std::uintptr_t handle = window ? static_cast<std::uintptr_t>(window->Handle()) : 0;
    int registered = 0;
    GuardedCall("USI_Register", kOpenFailed, [&] {
        registered = registerWindow(kVendorPoster, handle, message);
        return 0;
    });
    if (registered == 0) return Fail(kOpenFailed, Text(u"Error connecting to scanner device!"));
    scanEvent_.Reset();
    eventOpen_ = true;
    message_ = message;
    window_ = window;
    if (window_) {
        window_->blockingMessage = 0;
        window_->blockingWParam = static_cast<std::uint32_t>(kUnitechScanReady);
        window_->blockingEvent = &scanEvent_;
    }
    auto enable = usi_.Entry<decltype(&USI_EnableScan)>(kEnableScan);
    GuardedCall("USI_EnableScan", kSwitchOnFailed, [&] { return enable(0); });
    scanningOn_ = false;
    if (auto* adapter = Adapter()) adapter->Attach(this);
    return 0;
}

// Disarms the window intercept and detaches even when USI is not loaded, so no message reaches
// this driver after Close, whatever the result.
int UnitechScanner::Close() {
    if (window_) {
        window_->blockingMessage = 0;
        window_->blockingEvent = nullptr;
        window_ = nullptr;
    }
    eventOpen_ = false;
    Detach();
    if (!usi_.Loaded()) return NotInitialized();
    auto unregisterWindow = usi_.Entry<decltype(&USI_Unregister)>(kUnregister);
    GuardedCall("USI_Unregister", kCloseFailed, [&] {
        unregisterWindow();
        return 0;
    });
    return 0;
}

// If the library refuses, scanningOn_ keeps its old value.
int UnitechScanner::EnableScan(bool on) {
    if (!usi_.Loaded()) return NotInitialized();
    auto enable = usi_.Entry<decltype(&USI_EnableScan)>(kEnableScan);
    int done = 0;
    GuardedCall("USI_EnableScan", kSwitchOnFailed, [&] {
        done = enable(on ? 1 : 0);
        return 0;
    });
    if (done == 0) return Fail(kSwitchOnFailed, Text(u"Error connecting to scanner device!"));
    scanningOn_ = on;
    return 0;
}

// Fetches the waiting label. The length is capped at kMaxScanBytes, and the buffer gets one spare
// byte. Exactly n bytes are decoded as Latin-1, zero bytes included. The read is then acknowledged
// to USI with the mapped code. The result is nonzero only when USI is not loaded.
int UnitechScanner::GetScanData() {
    if (!usi_.Loaded()) return NotInitialized();
    auto length = usi_.Entry<decltype(&USI_GetDataLength)>(kGetDataLength);
    auto getData = usi_.Entry<decltype(&USI_GetData)>(kGetData);
    auto readOk = usi_.Entry<decltype(&USI_ReadOK)>(kReadOk);
    int n = 0;
    GuardedCall("USI_GetDataLength", kScanWaitFailed, [&] {
        n = length();
        return 0;
    });
    if (n <= 0) return 0;
    n = std::min(n, kMaxScanBytes);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(n) + 1);
    std::int32_t symbology = 0;
    if (GuardedCall("USI_GetData", kScanWaitFailed, [&] { return getData(buffer.data(), n, &symbology), 0; }) != 0) {
        return 0;
    }
    lastData_ = Text::FromLatin1(std::string_view(reinterpret_cast<const char*>(buffer.data()),
                                                  static_cast<std::size_t>(n)));
    lastCode_ = MapUnitechSymbology(symbology);
    GuardedCall("USI_ReadOK", kScanWaitFailed, [&] { return readOk(lastCode_), 0; });
    return 0;
}

// Resetting the event first keeps an earlier scan from ending this wait. If scanning is off, it is
// switched on for this read only.
int UnitechScanner::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code) {
    if (!usi_.Loaded()) return NotInitialized();
    if (!window_ || !eventOpen_) return Fail(kScanWaitFailed, Text(u"Error waiting for scan event!"));
    scanEvent_.Reset();
    if (!scanningOn_) {
        auto enable = usi_.Entry<decltype(&USI_EnableScan)>(kEnableScan);
        int done = 0;
        GuardedCall("USI_EnableScan", kSwitchOnFailed, [&] { return done = enable(1), 0; });
        if (done == 0) return Fail(kSwitchOnFailed, Text(u"Error connecting to scanner device!"));
    }
    if (softTrigger) GuardedCall("SetScannerOn", kSwitchOnFailed, [&] { return setScannerOn_(1), 0; });
    // As many rounds as the time-out holds 100 ms, each waiting as many
    // milliseconds as there are rounds, then letting the message window
    // handle its messages (its intercept turns the scan message into the
    // event) and pausing 100 ms: 3000 ms make 30 rounds of 30 + 100 ms.
    const auto rounds = static_cast<std::uint32_t>(std::max(timeout, 0)) / kReadRoundMs;
    bool arrived = rounds > 0 && window_->WaitForBlockingMessage(message_, rounds, rounds, kReadRoundMs);
    // The result of GetScanData is not checked. When no bytes come back, the previous label is
    // returned.
    if (arrived) GetScanData();
    // The scanner is left as the read found it.
    if (softTrigger) GuardedCall("SetScannerOn", kSwitchOnFailed, [&] { return setScannerOn_(0), 0; });
    // The switch-off runs whether or not a label arrived, so a failed read also leaves scanning as
    // it was.
    if (!scanningOn_) {
        auto enable = usi_.Entry<decltype(&USI_EnableScan)>(kEnableScan);
        GuardedCall("USI_EnableScan", kSwitchOnFailed, [&] { return enable(0), 0; });
    }
    if (!arrived) return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
    data = lastData_;
    code = lastCode_;
    return 0;
}

}  // namespace wc
