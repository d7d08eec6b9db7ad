// The BHT scanner (ScannerType 12): the library reads the barcode types a
// read-option string lists; the driver keeps that string with the codes it
// was built from. A decoding thread waits for the library's events and
// posts message 1044 for each label; the form then has the driver fetch
// the label (GetScanData), except while a blocking read runs, which takes
// the message from the queue itself. The thread shares only atomic flags
// with the user-interface thread; Close ends it within one 2,000 ms wait.
#pragma once

#include <atomic>
#include <span>
#include <vector>

#include "devices/scanners/driver_thread.h"
#include "devices/scanners/scan_sources.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "platform/sync_event.h"
#include "shell/application_parts.h"

namespace wc {

// The read-option string of a code list ("A:S,M,I,N,K,L,R" for the default
// list); codes it has no element for give none.
Text BhtReadOptions(std::span<const SymbologyCode> codes);
// The SymbologyCode of a label by its code letter and identifier.
SymbologyCode BhtScanType(char16_t letter, const Text& identifier);

class BhtScanner final : public ScannerDriverBase, public BhtScanSource, public ApplicationPart {
public:
    ~BhtScanner() override;

    int LoadLibrary();
    int UnloadLibrary();
    int Open(ui::WindowHandle window, ui::MessageId message);
    int Close();
    int StartScan(const ScanReferences& references);
    int CancelScan();
    int GetScanData() override;
    int ReadBarcode(int timeout, bool softTrigger, Text& data, SymbologyCode& code);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);

    bool ReadInProgress() const override { return blockingRead_; }
    Text LastData() const override { return scanText_; }
    SymbologyCode LastCode() const override { return scanType_; }
    bool Loaded() const { return library_.Loaded(); }
    bool ThreadRunning() const { return thread_.Started(); }
    const Text& ReadOptions() const { return readOptions_; }

private:
    void DecodeLoop();
    // Stops the decode thread; false when it was let go inside the library.
    bool StopThread();
    // Unloads the library, or keeps it loaded for a thread let go in it.
    void ReleaseLibrary();
    int Enable(const char16_t* mode, const Text& options);
    int Disable();
    int LibraryFailure(int result, int code);

    VendorScannerLibrary library_;
    DriverThread thread_;
    SyncEvent posted_{false, false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> blockingRead_{false};
    bool armed_ = false;
    ui::WindowHandle window_ = ui::WindowHandle::None;
    ui::MessageId message_ = 0;
    std::vector<SymbologyCode> enabled_;
    Text readOptions_;
    Text scanText_;
    SymbologyCode scanType_ = 0;
};

}  // namespace wc
