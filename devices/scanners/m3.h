// The M3 scanner (ScannerType 10): a laser engine (M3Scanner.dll) or an
// imager (M3Imager.dll), whichever binds and opens first, the laser tried
// first. The open engine registers the trigger as hot keys 273 to 275 on
// the message window; the form passes presses and releases on, which start
// and cancel the engine's read while a scan is requested. The library
// announces a label with message 0x815E; the form has the driver fetch it
// and re-posts it as message 1050, unless a blocking read takes it.
// Everything runs on the user-interface thread.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "shell/application_parts.h"

namespace wc {

class M3Engine;

class M3ScannerDriver final : public ScannerDriverBase, public M3ScanSource, public ApplicationPart {
public:
    M3ScannerDriver();
    ~M3ScannerDriver() override;

    static constexpr int kFirstHotKey = 273;

    int Open(ui::WindowHandle window);
    int Close();
    int CancelScan();
    int SetScanRequest(bool on);
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    // What the form calls (scan_sources.h).
    int EngineKind() const override { return engineKind_; }
    bool BlockingReadInProgress() const override { return blockingRead_; }
    void OnScanMessage() override;
    bool ScanRequested() const override { return scanRequested_; }
    int TriggerMode() const override { return 0; }
    bool KeepScanning() const override { return false; }
    void OnKeyDown(int hotKeyId) override;
    void OnKeyUp() override;
    Text LastData() const override { return scanText_; }
    SymbologyCode LastCode() const override { return scanType_; }

    // The engine open: 0 none, 1 laser, 2 imager.
    bool EngineOpen() const;
    int DeviceType() const;

private:
    M3Engine* OpenEngine() const;
    int FromEngine(int result);

    std::unique_ptr<M3Engine> laser_;
    std::unique_ptr<M3Engine> imager_;
    int engineKind_ = 0;
    ui::WindowHandle window_ = ui::WindowHandle::None;
    bool scanRequested_ = false;
    bool blockingRead_ = false;
    bool scanArrived_ = false;
    Text scanText_;
    SymbologyCode scanType_ = 0;
};

}  // namespace wc
