// The Unitech scanner (ScannerType 5): the scanner API "USI.DLL", which
// posts message 1037 with wParam 5 for each scan, and the device's
// scanner-control library, which switches the scan engine on for a
// soft-triggered read. The driver fetches a scan when its message reaches
// the form; a blocking read arms the message window's intercept, so the
// scan message sets the driver's event there and never reaches the form.
//
// The control library's name is the registry's string value
// DLLSCANNERCONTROL under "SOFTWARE\Unitech America Inc.\Scanner\Settings"
// of the local machine; it is cut to a plain file name and the library is
// loaded from the program folder only.
#pragma once

#include <functional>

#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "devices/scanners/unitech_contract.h"
#include "platform/sync_event.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;
class CTopWindowMessageRedirector;

class UnitechScanner final : public ScannerDriverBase, public UnitechScanSource, public ApplicationPart {
public:
    ~UnitechScanner() override;

    int LoadLibrary();
    // Releases USI.DLL; the control library stays until the next load.
    int UnloadLibrary();
    int Open(CTopWindowMessageRedirector* window, ui::MessageId message);
    int Close();
    int EnableScan(bool on);
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code);

    // Message 1037 with wParam 5: the waiting scan into the last data and code.
    int GetScanData() override;
    Text LastData() const override { return lastData_; }
    SymbologyCode LastCode() const override { return lastCode_; }

    bool Loaded() const { return usi_.Loaded(); }
    // Where the control library's name comes from (the device setting by
    // default; tests give their own).
    std::function<Text()> controlLibraryName;

private:
    void ReleaseControl();
    void Detach();

    VendorScannerLibrary usi_;
    LibraryHandle control_ = nullptr;
    decltype(&SetScannerOn) setScannerOn_ = nullptr;
    Text lastData_;
    SymbologyCode lastCode_ = 0;
    CTopWindowMessageRedirector* window_ = nullptr;
    ui::MessageId message_ = 0;
    bool scanningOn_ = false;
    SyncEvent scanEvent_{false};
    bool eventOpen_ = false;
};

// The device's name of the scanner-control library (empty when it has none).
Text UnitechControlLibrarySetting();

UnitechScanner& UnitechScannerOf(ApplicationState& app);
// The start-scan references the family's scans are written through (its
// adapter's in the client's driver set).
ScanReferences& UnitechScanTargets();

}  // namespace wc
