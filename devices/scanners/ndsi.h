// The NDSI scanner (ScannerType 16): the callback-driven library
// "ndsice.dll". The driver opens a client whose read callback the library
// calls from its own thread with every label; the callback hands the label
// to a waiting blocking read, or posts it to the form as message 1048 (the
// text parked in wParam, the library's type value in lParam, unmapped).
// The library has no symbology settings. Reading is switched off before
// the client closes, and the client is closed before the library goes, so
// no callback outlives the driver.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/scanners/callback_read.h"
#include "devices/scanners/ndsi_contract.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

class NdsiScanner final : public ScannerDriverBase, public ApplicationPart {
public:
    ~NdsiScanner() override;

    int LoadLibrary();
    int UnloadLibrary();
    int Initialize(ui::WindowHandle window);
    int Close();
    int StartScan();
    int CancelScan();
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& type);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    bool Loaded() const { return library_.Loaded(); }
    bool HasClient() const { return client_ != 0; }

private:
    static void ReadCallback(int reserved, int type, const unsigned char* label, int length, void* context);
    int NotSupported();
    int EnableRead(bool on);

    VendorScannerLibrary library_;
    std::uint32_t client_ = 0;
    bool readingEnabled_ = false;
    std::atomic<std::uintptr_t> window_{0};
    CallbackRead read_;
};

NdsiScanner& NdsiScannerOf(ApplicationState& app);
// The start-scan references the family's scans are written through (its
// adapter's in the client's driver set).
ScanReferences& NdsiScanTargets();

}  // namespace wc
