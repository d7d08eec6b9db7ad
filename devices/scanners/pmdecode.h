// The PmDecode scanner (ScannerType 15) over PM_DecodeApi.dll
// (pmdecode_contract.h). Opening saves the engine's result type, trigger
// mode, beep state and enable state and sets what the driver needs;
// closing restores them. The library posts message 0x7B77 to the result
// target for each label; the driver fetches the label and its vendor
// symbology id as one result record and gives it to the form, or keeps it
// for a blocking read that waits. Symbologies are switched one by one,
// limited to those the connected module type supports.
//
// The driver listens for its message only while it is open: a failed open
// leaves no number listening, and a fetch that fails delivers nothing. A
// part of the application state; everything runs on the user-interface
// thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

// The vendor symbology ids and their SymbologyCodes: vendor ids 1 to 68
// without a code give minus the id, 0 and larger ids 0; a code the module
// type does not support (or the table lacks) gives vendor id 0.
SymbologyCode MapPmDecodeSymbology(int vendorId);
int MapToPmDecodeSymbology(SymbologyCode code, int moduleType);

class PmDecodeScanner final : public ScannerDriverBase, public PmDecodeScanSource, public ApplicationPart {
public:
    static constexpr ui::MessageId kDecodeMessage = 0x7B77;
    static constexpr std::size_t kResultRecordSize = 8860;

    PmDecodeScanner() = default;
    ~PmDecodeScanner() override;

    int LoadLibrary();
    int UnloadLibrary();
    int Open(ui::WindowHandle window);
    int Close();
    int StartScan();
    int CancelScan();
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    // The decode message: the label for the form, or nothing (a nonzero
    // lParam, a fetch that failed, or a blocking read that took the label).
    ui::MessageId MessageNumber() const override { return messageNumber_; }
    bool GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, std::int32_t& code) override;

    bool Loaded() const { return library_.Loaded(); }
    int ModuleType() const { return static_cast<int>(moduleType_); }
    static ScanReferences& References();

private:
    bool Set(std::uint32_t setting, std::uintptr_t value);
    bool Get(std::uint32_t setting, std::uint32_t& value);
    int OpenSteps();

    VendorScannerLibrary library_;
    std::uint32_t savedResultType_ = 0;
    std::uint32_t savedTriggerMode_ = 0;
    std::uint32_t savedBeepState_ = 0;
    std::uint32_t savedEnableState_ = 0;
    std::uint32_t moduleType_ = 0;
    bool scanning_ = false;
    ui::WindowHandle window_ = ui::WindowHandle::None;
    ui::MessageId messageNumber_ = 0;
    Text readData_;
    SymbologyCode readCode_ = 0;
    bool received_ = false;
    bool blocking_ = false;
};

}  // namespace wc
