// The NDSI scanner: its driver over ndsice.dll and its adapter. The adapter
// takes message 1048 whether or not a start scan ran: the text parked in
// wParam and the library's type value in lParam.
#include "devices/scanners/ndsi.h"

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "shell/application_state.h"

namespace wc {

namespace {

using NdsiAdapter = PostedLabelScanner<kMsgNdsiScan, true>;

// The enumerators index kEntryPoints, so both must keep the same order; every Entry call picks its
// bound function by this index.
enum EntryPoint : std::size_t { kInitClient, kCloseClient, kEnableRead, kDisableRead, kStartRead, kStopRead };
constexpr const char* kEntryPoints[] = {"NDSI_InitClient",  "NDSI_CloseClient", "NDSI_EnableRead",
                                        "NDSI_DisableRead", "NDSI_StartRead",   "NDSI_StopRead"};
// ReadBarcode waits in rounds of this length, so its timeout is cut to whole rounds: 1,050 ms
// gives 10 rounds, or 1,000 ms, and anything under 100 ms gives 0 rounds.
constexpr std::uint32_t kReadRoundMs = 100;

}  // namespace

std::unique_ptr<DriverAdapter> MakeNdsiScanner() { return std::make_unique<NdsiAdapter>(); }

NdsiScanner& NdsiScannerOf(ApplicationState& app) { return app.UpperParts.Get<NdsiScanner>(); }

// Callers always get a reference. Without an NDSI adapter in the driver set, it is a
// function-local static that no adapter holds.
ScanReferences& NdsiScanTargets() {
    static ScanReferences none;
    auto* adapter = FindDriver<NdsiAdapter>(Scanners());
    return adapter ? adapter->references : none;
}

NdsiScanner::~NdsiScanner() { UnloadLibrary(); }

int NdsiScanner::LoadLibrary() {
    // Any open client is closed and the old library dropped before the new load, so a reload never
    // leaves a client behind.
    UnloadLibrary();
    return library_.Load(Text(u"ndsice.dll"), kEntryPoints, Text(u"Error Loading ndsice.dll!\r\n"), errorText_);
}

// The client is closed before the library goes, so the library's thread
// no longer calls into the driver.
int NdsiScanner::UnloadLibrary() {
    // Unloading an unloaded library succeeds and does nothing.
    if (!library_.Loaded()) return 0;
    if (client_ != 0) {
        auto close = library_.Entry<decltype(&NDSI_CloseClient)>(kCloseClient);
        GuardedCall("NDSI_CloseClient", kCloseFailed, [&] {
            close(client_);
            return 0;
        });
        // The handle is cleared even when the guarded close fails, so the client is never closed
        // twice.
        client_ = 0;
    }
    library_.Unload();
    return 0;
}

int NdsiScanner::Initialize(ui::WindowHandle window) {
    if (!library_.Loaded()) return NotInitialized();
    // The window is stored before the client exists because the callback reads it from the
    // library's thread. That is why window_ is atomic.
    window_ = static_cast<std::uintptr_t>(window);
    auto init = library_.Entry<decltype(&NDSI_InitClient)>(kInitClient);
    std::uint32_t client = 0;
    GuardedCall("NDSI_InitClient", kOpenFailed, [&] {
        // This object is the context, and ReadCallback casts it back. The library is handed a raw
        // pointer, so the client must be closed before the object goes.
        client = init(0, &NdsiScanner::ReadCallback, this);
        return 0;
    });
    // A failed guarded call leaves client at 0, so this one test covers both a refusal and a
    // failed call.
    if (client == 0) return Fail(kOpenFailed, Text(u"Error initializing NDSI API!"));
    client_ = client;
    auto disable = library_.Entry<decltype(&NDSI_DisableRead)>(kDisableRead);
    // A new client starts with reading off, and its result is not checked. ReadBarcode then
    // switches reading on only for its own wait.
    GuardedCall("NDSI_DisableRead", kConfigureRefused, [&] { return disable(client_); });
    readingEnabled_ = false;
    return 0;
}

// Reading is switched off before the client closes.
int NdsiScanner::Close() {
    if (!library_.Loaded()) return NotInitialized();
    if (client_ != 0) {
        auto disable = library_.Entry<decltype(&NDSI_DisableRead)>(kDisableRead);
        auto close = library_.Entry<decltype(&NDSI_CloseClient)>(kCloseClient);
        GuardedCall("NDSI_DisableRead", kConfigureRefused, [&] { return disable(client_); });
        GuardedCall("NDSI_CloseClient", kCloseFailed, [&] {
            close(client_);
            return 0;
        });
        client_ = 0;
        readingEnabled_ = false;
    }
    return 0;
}

int NdsiScanner::EnableRead(bool on) {
    // One helper serves both directions. It returns GuardedCall's result, and callers treat any
    // nonzero value as failure.
    auto call = library_.Entry<decltype(&NDSI_EnableRead)>(on ? kEnableRead : kDisableRead);
    return GuardedCall(on ? "NDSI_EnableRead" : "NDSI_DisableRead", kConfigureRefused, [&] { return call(client_); });
}

int NdsiScanner::StartScan() {
    if (!library_.Loaded() || client_ == 0) return NotInitialized();
    if (EnableRead(true) != 0) return Fail(kConfigureRefused, Text(u"Error enabling scanner!"));
    // The flag records that a scan was started, so a later ReadBarcode leaves reading on when it
    // ends.
    readingEnabled_ = true;
    return 0;
}

int NdsiScanner::CancelScan() {
    if (!library_.Loaded() || client_ == 0) return NotInitialized();
    if (EnableRead(false) != 0) return Fail(kConfigureRefused, Text(u"Error disabling scanner!"));
    readingEnabled_ = false;
    return 0;
}

int NdsiScanner::ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& type) {
    if (!library_.Loaded() || client_ == 0) return NotInitialized();
    // The read is begun before reading is enabled so the callback can offer even an immediate
    // label to this read. Every early return ends it.
    read_.Begin();
    if (!readingEnabled_ && EnableRead(true) != 0) {
        read_.End();
        return Fail(kConfigureRefused, Text(u"Error enabling scanner!"));
    }
    // With softTrigger the driver starts the read itself; otherwise the wait relies on the
    // physical trigger. StartRead's outcome is not checked.
    if (softTrigger) {
        auto start = library_.Entry<decltype(&NDSI_StartRead)>(kStartRead);
        GuardedCall("NDSI_StartRead", kSwitchOnFailed, [&] {
            start(client_);
            return 0;
        });
    }
    // A negative timeout counts as 0.
    int outcome = read_.Wait(std::max(timeout, 0) / static_cast<int>(kReadRoundMs), kReadRoundMs);
    // Only reading this call switched on is switched off again, so a StartScan stays in force.
    if (!readingEnabled_ && EnableRead(false) != 0) {
        read_.End();
        return Fail(kConfigureRefused, Text(u"Error disabling scanner!"));
    }
    read_.End();
    if (outcome == CallbackRead::kLabel) {
        data = read_.Data();
        type = read_.Code();
        return 0;
    }
    // Any outcome other than a label stops the engine's read and reports a timeout.
    auto stop = library_.Entry<decltype(&NDSI_StopRead)>(kStopRead);
    GuardedCall("NDSI_StopRead", kScanWaitFailed, [&] {
        stop(client_);
        return 0;
    });
    return Fail(kScanWaitFailed, Text(u"Timeout waiting for scan!"));
}

int NdsiScanner::NotSupported() {
    // An unopened driver reports not-initialized before not-supported.
    if (!library_.Loaded() || client_ == 0) return NotInitialized();
    return Fail(kNotSupported, Text(u"Function not supported by this API!"));
}

int NdsiScanner::SetEnabledSymbologies(std::span<const SymbologyCode>) { return NotSupported(); }
int NdsiScanner::GetEnabledSymbologies(std::vector<SymbologyCode>&) { return NotSupported(); }

// On the library's thread: the label's bytes, one character each, go to a
// waiting read or are posted to the form.
void NdsiScanner::ReadCallback(int, int type, const unsigned char* label, int length, void* context) {
    // The context is the scanner that InitClient was given.
    auto* scanner = static_cast<NdsiScanner*>(context);
    if (!scanner) return;
    // A null label or a length of 0 or less gives empty text. Each byte becomes one character.
    Text text = label && length > 0
                    ? Text::FromLatin1(std::string_view(reinterpret_cast<const char*>(label),
                                                        static_cast<std::size_t>(length)))
                    : Text();
    // A blocking read that takes the label keeps it from the form.
    if (scanner->read_.OfferLabel(text, type)) return;
    // The window is read atomically because this runs on the library's thread.
    PostFromVendorLibrary(scanner->window_.load(), kMsgNdsiScan, 0, static_cast<std::intptr_t>(type), text.c_str(),
                          kVendorTextInWParam);
}

}  // namespace wc
