// The Psion scanner: its driver over the imager library or the scanner SDK,
// and its adapter. Message 1041 carries the label the driver posted: the
// code in wParam, the text parked in lParam.
#include "devices/scanners/psion.h"

#include <cmath>
#include <memory>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "platform/log.h"
#include "platform/oem_info.h"
#include "shell/application_state.h"

namespace wc {

namespace psion = PsionTeklogix::Scanner;

namespace {

using PsionAdapter = PostedLabelScanner<kMsgPsionScan, false>;

// Indexes into kImagerEntryPoints, so the enum order and the name table order must stay the same;
// imager_.Entry looks an entry up by this index.
enum ImagerEntry : std::size_t {
    kImagerInitialize,
    kImagerUninitialize,
    kImagerConnect,
    kImagerDisconnect,
    kImagerEnable,
    kImagerDisable,
    kImagerScanBarcode,
    kImagerSetEnabledSymbologies,
    kImagerGetEnabledSymbologies,
};
// The imager's plain C export names, bound by imager_.Load in this order and later fetched by the
// ImagerEntry index.
constexpr const char* kImagerEntryPoints[] = {
    "ImagerInitialize", "ImagerUninitialize", "ImagerConnect",
    "ImagerDisconnect", "ImagerEnable",       "ImagerDisable",
    "ImagerScanBarcode", "ImagerSetEnabledSymbologies", "ImagerGetEnabledSymbologies",
};

// The SDK's free functions by their plain and decorated names, in binding
// order; a second decorated name is the wide-string form of a setting call.
struct SdkName {
    // Only used to name the missing function in the load error text.
    const char* plain;
    // Looked up first; for the setting calls this is the form over a string of 16-bit units.
    const char* decorated;
    // Tried only when the decorated name is absent; finding it marks the entry as the wide-string
    // form.
    const char* wide = nullptr;
};
// Indexes into kSdkNames and into LoadSdkLibrary's entry and wide arrays; kSdkEntryCount must stay
// last.
enum SdkEntry : std::size_t {
    kScannerSupported,
    kScan,
    kRegisterWithScanner,
    kDeregisterWithScanner,
    kInternalScannerPresent,
    kExternalScannerPresent,
    kScannerEnabled,
    kSetScannerEnabled,
    kGetIntegerSetting,
    kApplySettingChanges,
    kSetIntegerSetting,
    kSdkEntryCount,
};
constexpr SdkName kSdkNames[] = {
    {"ScannerSupported", "_ZN13PsionTeklogix7Scanner16ScannerSupportedEv"},
    {"Scan", "_ZN13PsionTeklogix7Scanner4ScanEv"},
    {"RegisterWithScanner", "_ZN13PsionTeklogix7Scanner19RegisterWithScannerEPNS0_19ScannedDataReceiverE"},
    {"DeregisterWithScanner", "_ZN13PsionTeklogix7Scanner21DeregisterWithScannerEPNS0_19ScannedDataReceiverE"},
    {"InternalScannerPresent", "_ZN13PsionTeklogix7Scanner22InternalScannerPresentEv"},
    {"ExternalScannerPresent", "_ZN13PsionTeklogix7Scanner22ExternalScannerPresentEv"},
    {"ScannerEnabled", "_ZN13PsionTeklogix7Scanner14ScannerEnabledEv"},
    {"SetScannerEnabled", "_ZN13PsionTeklogix7Scanner17SetScannerEnabledEb"},
    {"GetIntegerSetting",
     "_ZN13PsionTeklogix7Scanner17GetIntegerSettingENSt7__cxx1112basic_stringIDsSt11char_traitsIDsESaIDsEEE",
     "_ZN13PsionTeklogix7Scanner17GetIntegerSettingENSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEE"},
    {"ApplySettingChanges", "_ZN13PsionTeklogix7Scanner19ApplySettingChangesEv"},
    {"SetIntegerSetting",
     "_ZN13PsionTeklogix7Scanner17SetIntegerSettingENSt7__cxx1112basic_stringIDsSt11char_traitsIDsESaIDsEEEi",
     "_ZN13PsionTeklogix7Scanner17SetIntegerSettingENSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEEi"},
};
// Keeps the name table and the enum the same length, so every index has a name.
static_assert(std::size(kSdkNames) == kSdkEntryCount);

// The SDK setting holding the soft-trigger time-out in seconds; ReadBarcode caches its value in
// softScanTimeout_.
constexpr char16_t kSoftScanTimeout[] = u"Scs\\Soft Scan Timeout";
// Label capacity in 16-bit units; the imager's read buffer gets one more unit for the ending zero,
// and SDK labels are cut to this length.
constexpr int kLabelUnits = 8192;
// The most codes ImagerGetEnabledSymbologies may write, as its contract states.
constexpr int kMaxImagerCodes = 128;
// Length of one wait round of a blocking SDK read.
constexpr std::uint32_t kReadRoundMs = 100;
// Outcomes of an SDK read besides a label.
constexpr int kScanTimedOut = 2;
constexpr int kScanEndedOtherwise = 3;
// The ScanStatus value the SDK uses for a time-out, mapped to kScanTimedOut by OnScanStatus.
constexpr std::int32_t kTimeoutStatus = 5;

// Widens each 16-bit unit to one wchar_t, one for one, for the wide-string setting calls; no
// surrogate pairs are combined.
std::wstring WideString(const Text& text) {
    std::wstring wide;
    for (char16_t unit : text.view()) wide += static_cast<wchar_t>(unit);
    return wide;
}

// Runs an SDK call; false when the SDK threw.
template <class Call>
bool SdkCall(Call&& call) noexcept {
    // Any exception from the SDK is caught here, so none crosses into the driver's callers.
    try {
        call();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The bound SDK functions; a setting call has one of its two forms.
struct PsionScanner::Sdk {
    decltype(static_cast<bool (*)()>(&psion::ScannerSupported)) scannerSupported = nullptr;
    decltype(static_cast<void (*)()>(&psion::Scan)) scan = nullptr;
    decltype(&psion::RegisterWithScanner) registerReceiver = nullptr;
    decltype(&psion::DeregisterWithScanner) deregisterReceiver = nullptr;
    decltype(&psion::InternalScannerPresent) internalPresent = nullptr;
    decltype(&psion::ExternalScannerPresent) externalPresent = nullptr;
    decltype(&psion::ScannerEnabled) scannerEnabled = nullptr;
    decltype(&psion::SetScannerEnabled) setScannerEnabled = nullptr;
    // LoadSdkLibrary sets exactly one of getSetting and getWideSetting; GetSetting calls whichever
    // is non-null.
    int (*getSetting)(std::u16string) = nullptr;
    int (*getWideSetting)(std::wstring) = nullptr;
    decltype(&psion::ApplySettingChanges) applySettingChanges = nullptr;
    // As with the getters, exactly one of setSetting and setWideSetting is bound.
    void (*setSetting)(std::u16string, int) = nullptr;
    void (*setWideSetting)(std::wstring, int) = nullptr;
};

std::unique_ptr<DriverAdapter> MakePsionScanner() { return std::make_unique<PsionAdapter>(); }

PsionScanner& PsionScannerOf(ApplicationState& app) { return app.UpperParts.Get<PsionScanner>(); }

// The static empty set is handed out when no Psion adapter is among the scanners, so callers
// always get a reference.
ScanReferences& PsionScanTargets() {
    static ScanReferences none;
    auto* adapter = FindDriver<PsionAdapter>(Scanners());
    return adapter ? adapter->references : none;
}

// The libraries stop calling the driver before it goes.
PsionScanner::~PsionScanner() {
    // The imager is ended before the SDK is released, so each library's callbacks stop before this
    // object goes.
    EndImager();
    ReleaseSdk();
}

// The imager's label callback may run until the imager is disconnected: a
// connected imager is disconnected and the library uninitialised before it
// goes, and one that refuses the disconnect stays loaded for good.
int PsionScanner::EndImager() {
    // Nothing to end when the imager library is not loaded; answers 0.
    if (!imager_.Loaded()) return 0;
    // Only a connected imager is disconnected; Close clears imagerConnected_ after a successful
    // disconnect, so this step is then skipped.
    if (imagerConnected_) {
        auto disconnect = imager_.Entry<decltype(&ImagerDisconnect)>(kImagerDisconnect);
        if (GuardedCall("ImagerDisconnect", kCloseFailed, [&] { return disconnect(this); }) != 0) {
            LogLine("scanner", u"the Psion imager refused to disconnect; its library stays loaded");
            // The library is kept loaded and uninitialise is not called, because its label
            // callback may still run with this object as context.
            imager_.KeepLoadedAndForget();
            imagerConnected_ = false;
            return kCloseFailed;
        }
        imagerConnected_ = false;
    }
    // Reached with no connection left; the library is unloaded whatever uninitialise answers, and
    // that answer is returned.
    auto uninitialize = imager_.Entry<decltype(&ImagerUninitialize)>(kImagerUninitialize);
    int result = GuardedCall("ImagerUninitialize", kCloseFailed, [&] { return uninitialize(); });
    imager_.Unload();
    return result;
}

void PsionScanner::ReleaseSdk() {
    // The receiver is deregistered only while the SDK is bound and registered; a throwing
    // deregistration is ignored so that release always completes.
    if (sdk_ && registered_) SdkCall([&] { calls_->deregisterReceiver(this); });
    registered_ = false;
    // The bound pointers are dropped before the library closes, since they point into it.
    delete calls_;
    calls_ = nullptr;
    if (sdk_) CloseSharedLibrary(sdk_);
    sdk_ = nullptr;
}

Text PsionScanner::LastData() const {
    // The label fields are written by Deliver on a library thread, so reads take the same lock.
    std::lock_guard<std::mutex> lock(lastMutex_);
    return lastData_;
}

SymbologyCode PsionScanner::LastCode() const {
    std::lock_guard<std::mutex> lock(lastMutex_);
    return lastCode_;
}

int PsionScanner::LoadImagerLibrary() {
    // Any imager bound before is ended first, so a reload starts from an uninitialised library.
    EndImager();
    if (int result = imager_.Load(Text(u"PsionDLL.dll"), kImagerEntryPoints, Text(u"Error Loading DLL!\r\n"),
                                  errorText_);
        result != 0) {
        return result;
    }
    auto initialize = imager_.Entry<decltype(&ImagerInitialize)>(kImagerInitialize);
    // A nonzero answer means no imager was found or initialised; the library is unloaded, so
    // LoadLibrary falls back to the SDK.
    if (GuardedCall("ImagerInitialize", kOpenFailed, [&] { return initialize(); }) != 0) {
        imager_.Unload();
        return Fail(kOpenFailed, Text(u"Error initializing imager API or no imager found!"));
    }
    return 0;
}

int PsionScanner::LoadSdkLibrary(bool deviceCheck) {
    if (deviceCheck) {
        Text oem = DeviceOemInfo();
        // Upper-casing makes the search for PSION in the OEM text case-insensitive.
        oem.MakeUpper();
        if (oem.Find(u"PSION") < 0) return Fail(kLibraryNotLoadable, Text(u"Error validating PSION device!"));
    }
    std::string reason;
    sdk_ = OpenSharedLibrary(Text(u"MdsdkCpp2005.dll"), &reason);
    // The second library is tried only when the first does not open; the reason text is from the
    // last attempt.
    if (!sdk_) sdk_ = OpenSharedLibrary(Text(u"PtxSdkCpp.dll"), &reason);
    if (!sdk_) return Fail(kLibraryNotLoadable, u"Error Loading DLL!\r\n" + Text::FromUtf8(reason));
    void* entries[kSdkEntryCount] = {};
    bool wide[kSdkEntryCount] = {};
    for (std::size_t i = 0; i < kSdkEntryCount; ++i) {
        entries[i] = FindLibrarySymbol(sdk_, kSdkNames[i].decorated);
        if (!entries[i] && kSdkNames[i].wide) {
            entries[i] = FindLibrarySymbol(sdk_, kSdkNames[i].wide);
            wide[i] = entries[i] != nullptr;
        }
        // Any missing entry releases the library (calls_ is still null) and fails with the entry's
        // plain name.
        if (!entries[i]) {
            ReleaseSdk();
            return Fail(kEntryPointMissing,
                        u"Error loading PtxSdkCpp.dll function " + Text::FromUtf8(kSdkNames[i].plain) + u"!");
        }
    }
    // The call table is allocated only once every entry has been found.
    calls_ = new Sdk;
    calls_->scannerSupported = reinterpret_cast<decltype(calls_->scannerSupported)>(entries[kScannerSupported]);
    calls_->scan = reinterpret_cast<decltype(calls_->scan)>(entries[kScan]);
    calls_->registerReceiver = reinterpret_cast<decltype(calls_->registerReceiver)>(entries[kRegisterWithScanner]);
    calls_->deregisterReceiver =
        reinterpret_cast<decltype(calls_->deregisterReceiver)>(entries[kDeregisterWithScanner]);
    calls_->internalPresent = reinterpret_cast<decltype(calls_->internalPresent)>(entries[kInternalScannerPresent]);
    calls_->externalPresent = reinterpret_cast<decltype(calls_->externalPresent)>(entries[kExternalScannerPresent]);
    calls_->scannerEnabled = reinterpret_cast<decltype(calls_->scannerEnabled)>(entries[kScannerEnabled]);
    calls_->setScannerEnabled = reinterpret_cast<decltype(calls_->setScannerEnabled)>(entries[kSetScannerEnabled]);
    // The getter form follows what the lookup found: wide when only the wide-string name resolved.
    if (wide[kGetIntegerSetting]) {
        calls_->getWideSetting = reinterpret_cast<decltype(calls_->getWideSetting)>(entries[kGetIntegerSetting]);
    } else {
        calls_->getSetting = reinterpret_cast<decltype(calls_->getSetting)>(entries[kGetIntegerSetting]);
    }
    calls_->applySettingChanges =
        reinterpret_cast<decltype(calls_->applySettingChanges)>(entries[kApplySettingChanges]);
    if (wide[kSetIntegerSetting]) {
        calls_->setWideSetting = reinterpret_cast<decltype(calls_->setWideSetting)>(entries[kSetIntegerSetting]);
    } else {
        calls_->setSetting = reinterpret_cast<decltype(calls_->setSetting)>(entries[kSetIntegerSetting]);
    }
    return 0;
}

// The imager wins; its failure's text stays even when the SDK then binds.
// Whatever was bound before goes first.
int PsionScanner::LoadLibrary(bool deviceCheck) {
    // The SDK is released first; when the imager then loads, the SDK is not bound at all.
    ReleaseSdk();
    if (LoadImagerLibrary() == 0) return 0;
    return LoadSdkLibrary(deviceCheck);
}

int PsionScanner::UnloadLibraries() {
    // In imager mode only the imager is ended and its result returned; otherwise the SDK is
    // released and 0 is returned.
    if (imager_.Loaded()) return EndImager();
    ReleaseSdk();
    return 0;
}

int PsionScanner::SdkNotLoaded() { return NotInitialized(); }

int PsionScanner::GetSetting(const Text& name, int& value) {
    // Callers check sdk_ first, so calls_ is bound here; an SDK exception is left to the caller's
    // SdkCall.
    if (calls_->getSetting) value = calls_->getSetting(std::u16string(name.view()));
    else value = calls_->getWideSetting(WideString(name));
    return value;
}

void PsionScanner::SetSetting(const Text& name, int value) {
    if (calls_->setSetting) calls_->setSetting(std::u16string(name.view()), value);
    else calls_->setWideSetting(WideString(name), value);
}

int PsionScanner::Open(ui::WindowHandle window) {
    // Kept atomically because Deliver reads the target window on a library thread.
    window_ = static_cast<std::uintptr_t>(window);
    if (imager_.Loaded()) {
        auto connect = imager_.Entry<decltype(&ImagerConnect)>(kImagerConnect);
        // This object is the callback context, which OnImagerLabel casts back; the imager counts
        // as connected only when the call answers 0.
        int result = GuardedCall("ImagerConnect", kOpenFailed, [&] { return connect(this, &PsionScanner::OnImagerLabel); });
        imagerConnected_ = result == 0;
        return result;
    }
    if (!sdk_) return SdkNotLoaded();
    bool supported = false;
    bool present = false;
    // A throwing call counts the same as an unsupported scanner.
    if (!SdkCall([&] { supported = calls_->scannerSupported(); }) || !supported) {
        return Fail(kOpenFailed, Text(u"Scanning not supported or no scanner present!"));
    }
    // Either an internal or an external scanner is enough.
    if (!SdkCall([&] { present = calls_->internalPresent() || calls_->externalPresent(); }) || !present) {
        return Fail(kOpenFailed, Text(u"No scanner present!"));
    }
    if (!SdkCall([&] { calls_->registerReceiver(this); })) {
        return Fail(kOpenFailed, Text(u"Error registering scanner handler!"));
    }
    // Marked registered so that ReleaseSdk deregisters the receiver later.
    registered_ = true;
    // The SDK's current enabled state decides whether ReadBarcode switches the scanner on and off
    // around each read.
    if (!SdkCall([&] { scannerEnabled_ = calls_->scannerEnabled(); })) scannerEnabled_ = false;
    int timeout = -1;
    // -1 is kept when the setting cannot be read, so the first ReadBarcode sets the time-out.
    softScanTimeout_ = SdkCall([&] { GetSetting(Text(kSoftScanTimeout), timeout); }) ? timeout : -1;
    return 0;
}

int PsionScanner::Close() {
    if (imager_.Loaded()) {
        auto disconnect = imager_.Entry<decltype(&ImagerDisconnect)>(kImagerDisconnect);
        int result = GuardedCall("ImagerDisconnect", kCloseFailed, [&] { return disconnect(this); });
        // On a refused disconnect the flag stays set, so EndImager tries again later.
        if (result == 0) imagerConnected_ = false;
        return result;
    }
    if (!sdk_) return SdkNotLoaded();
    // Deregistering needs the SDK to be bound; when the call throws, registered_ stays true.
    if (!SdkCall([&] { calls_->deregisterReceiver(this); })) {
        return Fail(kOpenFailed, Text(u"Error deregistering scanner handler!"));
    }
    registered_ = false;
    return 0;
}

int PsionScanner::StartScan() {
    if (imager_.Loaded()) {
        auto enable = imager_.Entry<decltype(&ImagerEnable)>(kImagerEnable);
        return GuardedCall("ImagerEnable", kSwitchOnFailed, [&] { return enable(this); });
    }
    if (!sdk_) return SdkNotLoaded();
    if (!SdkCall([&] { calls_->setScannerEnabled(true); })) return Fail(kSwitchOnFailed, Text(u"Error enabling scanner!"));
    // Recorded so ReadBarcode leaves the scanner enabled after a read rather than switching it
    // back off.
    scannerEnabled_ = true;
    return 0;
}

int PsionScanner::CancelScan() {
    if (imager_.Loaded()) {
        auto disable = imager_.Entry<decltype(&ImagerDisable)>(kImagerDisable);
        return GuardedCall("ImagerDisable", kSwitchOnFailed, [&] { return disable(this); });
    }
    if (!sdk_) return SdkNotLoaded();
    if (!SdkCall([&] { calls_->setScannerEnabled(false); })) {
        return Fail(kSwitchOnFailed, Text(u"Error disabling scanner!"));
    }
    // Once disabled, ReadBarcode switches the scanner on for each read and off again afterwards.
    scannerEnabled_ = false;
    return 0;
}

int PsionScanner::ReadBarcode(Text& data, SymbologyCode& code, int timeout, bool softTrigger) {
    if (imager_.Loaded()) {
        auto scan = imager_.Entry<decltype(&ImagerScanBarcode)>(kImagerScanBarcode);
        std::vector<char16_t> label(kLabelUnits + 1);
        std::int32_t labelCode = 0;
        int result = GuardedCall("ImagerScanBarcode", kScanWaitFailed, [&] {
            // The capacity counts the ending zero; the soft-trigger flag goes over as 1 or 0.
            return scan(label.data(), kLabelUnits + 1, &labelCode, softTrigger ? 1 : 0, timeout);
        });
        // Per the imager contract, -1 is a time-out and any other nonzero answer a failure.
        if (result == -1) return Fail(kReadTimedOut, Text(u"Timeout reading barcode!"));
        if (result != 0) return Fail(kScanWaitFailed, Text(u"Unable to read barcode!"));
        data = TextFromVendorBuffer(label.data(), label.size());
        code = labelCode;
        return 0;
    }
    if (!sdk_) return SdkNotLoaded();
    // The SDK always triggers by software; its own time-out is in seconds.
    const int seconds = static_cast<int>(std::lround(timeout * 0.001));
    // The setting is written only when the rounded seconds differ from the cached value; for
    // example 1500 ms rounds to 2 s and 3000 ms to 3 s.
    if (seconds != softScanTimeout_) {
        if (!SdkCall([&] {
                SetSetting(Text(kSoftScanTimeout), seconds);
                calls_->applySettingChanges();
            })) {
            return Fail(kOpenFailed, Text(u"Error setting scanner properties!"));
        }
        softScanTimeout_ = seconds;
    }
    // A scanner not enabled by StartScan is switched on for this read only and switched off again
    // below.
    if (!scannerEnabled_ && !SdkCall([&] { calls_->setScannerEnabled(true); })) {
        return Fail(kSwitchOnFailed, Text(u"Error enabling scanner!"));
    }
    // The read is opened before Scan, so a label that arrives at once goes to this read rather
    // than being posted; after End, labels are posted again.
    read_.Begin();
    int outcome = CallbackRead::kWaiting;
    // When Scan throws, no wait happens and the outcome stays kWaiting, which ends as a read
    // failure.
    if (SdkCall([&] { calls_->scan(); })) {
        // The rounds cover the time-out plus up to one spare round: 3000 ms gives (3000 + 199) /
        // 100 = 31 rounds of 100 ms.
        const int rounds = std::max(0, (timeout + 2 * static_cast<int>(kReadRoundMs) - 1) / static_cast<int>(kReadRoundMs));
        outcome = read_.Wait(rounds, kReadRoundMs);
    }
    read_.End();
    if (outcome == CallbackRead::kLabel) {
        data = read_.Data();
        code = read_.Code();
    }
    // The enabled state is put back before the outcome is reported, even when no label came.
    if (!scannerEnabled_ && !SdkCall([&] { calls_->setScannerEnabled(false); })) {
        return Fail(kSwitchOnFailed, Text(u"Error disabling scanner!"));
    }
    if (outcome == CallbackRead::kLabel) return 0;
    // kScanTimedOut comes from OnScanStatus for status 5; every other outcome reports a failed
    // read.
    if (outcome == kScanTimedOut) return Fail(kReadTimedOut, Text(u"Timeout reading barcode!"));
    return Fail(kScanWaitFailed, Text(u"Unable to read barcode!"));
}

int PsionScanner::SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
    if (imager_.Loaded()) {
        auto set = imager_.Entry<decltype(&ImagerSetEnabledSymbologies)>(kImagerSetEnabledSymbologies);
        return GuardedCall("ImagerSetEnabledSymbologies", kConfigureRefused,
                           [&] { return set(codes.data(), static_cast<int>(codes.size())); });
    }
    if (!sdk_) return SdkNotLoaded();
    // Symbology selection exists only in imager mode.
    return Fail(kNotSupported, Text(u"Function not supported!"));
}

int PsionScanner::GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
    if (imager_.Loaded()) {
        auto get = imager_.Entry<decltype(&ImagerGetEnabledSymbologies)>(kImagerGetEnabledSymbologies);
        std::int32_t buffer[kMaxImagerCodes] = {};
        int count = 0;
        int result = GuardedCall("ImagerGetEnabledSymbologies", kConfigureRefused, [&] { return get(buffer, &count); });
        if (result != 0) return result;
        // The count is capped at the buffer's 128 entries before the codes are copied.
        codes = CodesFromVendorArray(buffer, std::min(count, kMaxImagerCodes));
        return 0;
    }
    if (!sdk_) return SdkNotLoaded();
    // In SDK mode there is no list to read, so success comes with an empty list.
    codes.clear();
    return 0;
}

int PsionScanner::SetProperty(const Text& name, int value, bool apply) {
    if (imager_.Loaded()) return Fail(kNotSupported, Text(u"Function not supported!"));
    if (!sdk_) return SdkNotLoaded();
    if (!SdkCall([&] {
            SetSetting(name, value);
            // With apply false, several settings can be written before one later apply.
            if (apply) calls_->applySettingChanges();
        })) {
        return Fail(kConfigureRefused, Text(u"Error setting property!"));
    }
    return 0;
}

int PsionScanner::GetProperty(const Text& name, int& value) {
    if (imager_.Loaded()) return Fail(kNotSupported, Text(u"Function not supported!"));
    if (!sdk_) return SdkNotLoaded();
    // Read into a local, so the caller's value is untouched when the SDK throws.
    int read = 0;
    if (!SdkCall([&] { GetSetting(name, read); })) return Fail(kConfigureRefused, Text(u"Error reading property!"));
    value = read;
    return 0;
}

// On a library's thread: the label is kept as the last one, then goes to a
// waiting read, or to the form by a posted message.
void PsionScanner::Deliver(const Text& data, SymbologyCode code) {
    {
        // The lock is released before the label is offered or posted, so it is never held across
        // either.
        std::lock_guard<std::mutex> lock(lastMutex_);
        lastData_ = data;
        lastCode_ = code;
    }
    // True when a blocking read is waiting and has taken the label; it is then not posted.
    if (read_.OfferLabel(data, code)) return;
    // The code goes through uint32_t, so a negative vendor code is zero-extended: -1 becomes
    // 0xFFFFFFFF in wParam.
    PostFromVendorLibrary(window_.load(), kMsgPsionScan, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(code)),
                          0, data.c_str(), kVendorTextInLParam);
}

void PsionScanner::OnImagerLabel(void* context, const char16_t* label, std::int32_t code) {
    // The context is the pointer Open passed to ImagerConnect; a null context is ignored.
    auto* scanner = static_cast<PsionScanner*>(context);
    if (!scanner) return;
    // A null label is read as zero units.
    scanner->Deliver(TextFromVendorBuffer(label, label ? kLabelUnits : 0), code);
}

void PsionScanner::OnScan(const psion::ScannedData& data) {
    // A nonzero status carries no label and is ignored.
    if (data.status != 0) return;
    // The SDK's symbology id is mapped to the program's code.
    Deliver(Text(std::u16string_view(data.label).substr(0, kLabelUnits)), MapPsionSymbology(data.symbology));
}

void PsionScanner::OnScanStatus(const psion::ScanStatus& status) {
    // Only a waiting read hears of a scan that ended without a label; status 5 maps to a time-out,
    // any other status to a failed scan.
    read_.OfferEnd(status.status == kTimeoutStatus ? kScanTimedOut : kScanEndedOtherwise, Text());
}

}  // namespace wc
