// The test scanner family's driver: a vendor driver as every family writes
// one, over the contract of fakelib/test_scanner_contract.h, bound late to
// libTestScan.so (a fake of the kit). It is the driver the scanner action
// shapes and the scan delivery are tested with.
#pragma once

#include <vector>

#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "support/fakelib/test_scanner_contract.h"
#include "forms/device_driver_registry.h"

namespace wc::test {

// Each call to the scanner follows the same pattern: check that the library is loaded or the
// scanner is open, look up the entry point by its EntryPoint index, run it through GuardedCall,
// and turn any nonzero result into Fail with a code and message; open_ is what lets every call
// after Open reach the library.
class TestScanner final : public ScannerDriverBase, public KeptScanSource {
public:
    // The capacity of the scan buffer a read or fetch hands the library.
    static constexpr int kScanBufferUnits = 128;

    int LoadLibrary() {
        // The flag is cleared before loading, so a reload never leaves a session marked open that
        // the new library did not open.
        open_ = false;
        return library_.Load(Text(u"TestScan.dll"), kEntryPoints, Text(u"Error Loading TestScan.dll!\r\n"),
                             errorText_);
    }
    int UnloadLibrary() {
        open_ = false;
        library_.Unload();
        return 0;
    }
    int Open(ui::WindowHandle window, ui::MessageId message) {
        // Open checks only that the library is loaded, not open_, so calling it again on an open
        // scanner calls TSC_Open again.
        if (!library_.Loaded()) return NotInitialized();
        auto open = library_.Entry<decltype(&TSC_Open)>(kOpen);
        int result = GuardedCall("TSC_Open", kOpenFailed, [&] {
            // The window handle and message id go to the library as the place it posts its scan
            // messages, which GetScanData later answers.
            return open(kVendorPoster, static_cast<std::uintptr_t>(window), message);
        });
        if (result != 0) return Fail(kOpenFailed, Text(u"Error opening scanner!"));
        // open_ is set only when TSC_Open returned 0; after a failed open, every call that needs
        // an open scanner returns NotInitialized.
        open_ = true;
        return 0;
    }
    int Close() {
        if (!open_) return NotInitialized();
        auto close = library_.Entry<decltype(&TSC_Close)>(kClose);
        if (GuardedCall("TSC_Close", kCloseFailed, [&] { return close(); }) != 0) {
            return Fail(kCloseFailed, Text(u"Error closing scanner!"));
        }
        // A failed close leaves open_ true, so the caller can try Close again.
        open_ = false;
        return 0;
    }
    int StartScan(bool softTrigger) {
        if (!open_) return NotInitialized();
        auto start = library_.Entry<decltype(&TSC_StartScan)>(kStartScan);
        int result = GuardedCall("TSC_StartScan", kConfigureRefused, [&] { return start(softTrigger ? 1 : 0); });
        return result == 0 ? 0 : Fail(kConfigureRefused, Text(u"Error enabling scanner!"));
    }
    int CancelScan() {
        if (!open_) return NotInitialized();
        auto cancel = library_.Entry<decltype(&TSC_CancelScan)>(kCancelScan);
        int result = GuardedCall("TSC_CancelScan", kConfigureRefused, [&] { return cancel(); });
        return result == 0 ? 0 : Fail(kConfigureRefused, Text(u"Error disabling scanner!"));
    }
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code) {
        if (!open_) return NotInitialized();
        auto read = library_.Entry<decltype(&TSC_Read)>(kRead);
        // The buffer starts zeroed, and its capacity, kScanBufferUnits (128 units), is passed both
        // to the library and to TextFromVendorBuffer.
        char16_t buffer[kScanBufferUnits] = {};
        std::int32_t vendorCode = 0;
        int result = GuardedCall("TSC_Read", kScanWaitFailed, [&] {
            return read(timeout, softTrigger ? 1 : 0, buffer, kScanBufferUnits, &vendorCode);
        });
        // Any nonzero result of the read is reported as kReadTimedOut with the timeout message,
        // and data and code are then left as the caller passed them.
        if (result != 0) return Fail(kReadTimedOut, Text(u"Timeout reading barcode!"));
        data = TextFromVendorBuffer(buffer, kScanBufferUnits);
        code = vendorCode;
        return 0;
    }
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes) {
        if (!open_) return NotInitialized();
        auto set = library_.Entry<decltype(&TSC_SetSymbologies)>(kSetSymbologies);
        int result = GuardedCall("TSC_SetSymbologies", kConfigureRefused,
                                 [&] { return set(codes.data(), static_cast<int>(codes.size())); });
        return result == 0 ? 0 : Fail(kConfigureRefused, Text(u"Error setting symbologies!"));
    }
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes) {
        if (!open_) return NotInitialized();
        auto get = library_.Entry<decltype(&TSC_GetSymbologies)>(kGetSymbologies);
        // The library gets room for kMaxSymbologyCodes codes and reports through count how many it
        // wrote; only that many are converted.
        std::int32_t buffer[kMaxSymbologyCodes] = {};
        int count = 0;
        int result = GuardedCall("TSC_GetSymbologies", kConfigureRefused,
                                 [&] { return get(buffer, static_cast<int>(kMaxSymbologyCodes), &count); });
        if (result != 0) return Fail(kConfigureRefused, Text(u"Error reading symbologies!"));
        codes = CodesFromVendorArray(buffer, count);
        return 0;
    }
    // Fetches the label a message announced into the kept text and code.
    int GetScanData() {
        // On failure lastData_ and lastCode_ keep the previous label, which is what LastData and
        // LastCode go on returning to the KeptScanSource reader.
        if (!open_) return NotInitialized();
        auto fetch = library_.Entry<decltype(&TSC_GetScanData)>(kGetScanData);
        char16_t buffer[kScanBufferUnits] = {};
        std::int32_t vendorCode = 0;
        int result = GuardedCall("TSC_GetScanData", kScanWaitFailed,
                                 [&] { return fetch(buffer, kScanBufferUnits, &vendorCode); });
        if (result != 0) return Fail(kScanWaitFailed, Text(u"Error reading scan data!"));
        lastData_ = TextFromVendorBuffer(buffer, kScanBufferUnits);
        lastCode_ = vendorCode;
        return 0;
    }
    Text LastData() const override { return lastData_; }
    SymbologyCode LastCode() const override { return lastCode_; }

    bool Loaded() const { return library_.Loaded(); }
    bool IsOpen() const { return open_; }

    // The start-scan action's references.
    ScanReferences references;

private:
    // These values index kEntryPoints and are the indexes library_.Entry takes, so adding an entry
    // point means adding its name at the same position in that array.
    enum EntryPoint : std::size_t {
        kOpen,
        kClose,
        kStartScan,
        kCancelScan,
        kRead,
        kSetSymbologies,
        kGetSymbologies,
        kGetScanData,
    };
    // The order of these names must match EntryPoint: kGetScanData is 7 and names
    // "TSC_GetScanData", the eighth string.
    static constexpr const char* kEntryPoints[] = {"TSC_Open",           "TSC_Close",          "TSC_StartScan",
                                                   "TSC_CancelScan",     "TSC_Read",           "TSC_SetSymbologies",
                                                   "TSC_GetSymbologies", "TSC_GetScanData"};

    VendorScannerLibrary library_;
    bool open_ = false;
    Text lastData_;
    SymbologyCode lastCode_ = 0;
};

}  // namespace wc::test
