// The BbApp scanner (ScannerType 9) over bbappapi.dll (bbapp_contract.h).
// Opening switches the library's virtual wedge off for as long as the
// scanner is open (closing restores what opening found); the library posts
// message 1726 to the client window for each label, which the driver then
// fetches with its vendor symbology id. Symbologies are switched through
// the library's numbered parameter groups, one table row per symbology.
//
// On the device the open also closed a program's window by its title; this
// client closes no other program (the log says so instead). A part of the
// application state; everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

class BbAppScanner final : public ScannerDriverBase, public BbAppScanSource, public ApplicationPart {
public:
    // The decode buffer's size in characters.
    static constexpr std::int32_t kDecodeSize = 2048;

    BbAppScanner() = default;
    ~BbAppScanner() override;

    int LoadLibrary();
    int UnloadLibrary();
    int Open();
    int Close();
    int StartScan(ui::WindowHandle window);
    int CancelScan();
    int ReadBarcode(Text& data, Text& type, int timeout, bool softTrigger);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);
    // Message 1726: the label the library announced.
    int GetScanData(Text& data, Text& type) override;

    bool Loaded() const { return library_.Loaded(); }
    bool Scanning() const { return scanning_; }
    static ScanReferences& References();

private:
    int FetchLabel(Text& data, Text& type);
    void UpdateSetting();

    VendorScannerLibrary library_;
    VendorScannerLibrary updateSetting_;   // the optional BBBarcodeUpdateSetting
    std::uint32_t device_ = 0;
    bool scanning_ = false;
    std::vector<char16_t> decodeBuffer_;
    ui::WindowHandle clientWindow_ = ui::WindowHandle::None;
    std::uint32_t savedWedge_ = 0;
    bool toldWindowKept_ = false;
};

}  // namespace wc
