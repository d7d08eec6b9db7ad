// The SCNAPI32 scanner (ScannerType 1) and its trigger-key client.
//
// ScnApiScanner drives SCNAPI32.DLL (scnapi_contract.h): it lists the
// library's scanner devices, opens and enables one (the first that opens
// and enables when no name is given) with fixed decoder and scan settings,
// keeps one asynchronous read outstanding whose label the library posts as
// message 1035 (each delivered label issues the next read), runs blocking
// reads beside it by suspending it, and turns lists of SymbologyCodes into
// the library's enabled-decoder list and UPC/EAN supplementals and back.
// The scan buffer a message names is read only when it is the buffer this
// driver handed the library, and never past its size.
//
// RcmTriggerClient asks RCMAPI32.DLL to post message 1040 to a window when
// the trigger key changes state; it registers once and stays registered
// for the run.
//
// Both are parts of the application state; everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

class ScnApiScanner final : public ScannerDriverBase, public ScnApiScanSource, public ApplicationPart {
public:
    // The size of a scan buffer the driver asks the library for.
    static constexpr std::uint32_t kScanBufferSize = 8192;

    ScnApiScanner() = default;
    ~ScnApiScanner() override;

    int LoadLibrary();
    int UnloadLibrary();
    // The devices the library offers: their names and the details beside
    // them, each joined by the separator.
    int FindDevices(Text& names, Text& details, int& count, const Text& separator);
    // An empty name opens the first device that opens and enables.
    int Open(const Text& deviceName);
    int Close();
    int StartScan(ui::WindowHandle window);
    int CancelScan();
    int ReadBarcode(Text& data, Text& type, int timeout, bool softTrigger);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);
    // Message 1035: wParam the read's status, lParam the scan buffer.
    int GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& type) override;

    bool Loaded() const { return library_.Loaded(); }
    bool ReadPending() const { return readPending_; }
    // The start-scan action's references.
    static ScanReferences& References();

private:
    void OpenDefaults();
    int ApplyScanParameters();
    // Cancels a pending read before other work; 0, or -915 with the read
    // given up.
    int SuspendRead();
    // Issues the pending read again; 0, or -903 (`text` true) with the read
    // given up.
    int ResumeRead(bool text = true);
    void DropScanBuffer();
    void GiveBackScanBuffer();
    void ReleaseScanBuffer();
    void LabelFromBuffer(const std::uint8_t* buffer, Text& data, Text& type) const;

    VendorScannerLibrary library_;
    std::intptr_t device_ = 0;
    bool readPending_ = false;
    std::uint8_t* scanBuffer_ = nullptr;
    std::uint32_t requestId_ = 0;
    ui::WindowHandle window_ = ui::WindowHandle::None;
};

class RcmTriggerClient final : public ScannerDriverBase, public ApplicationPart {
public:
    RcmTriggerClient() = default;
    ~RcmTriggerClient() override;

    // Posts `message` to `window` on every change of the trigger key from
    // the first success on; later calls do nothing.
    int RegisterTriggerMessage(ui::WindowHandle window, ui::MessageId message);
    bool Registered() const { return trigger_ != 0; }

private:
    VendorScannerLibrary library_;
    std::intptr_t trigger_ = 0;
};

}  // namespace wc
