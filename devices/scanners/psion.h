// The Psion scanner (ScannerType 3), in one of two modes chosen when the
// libraries are bound: the imager library "PsionDLL.dll" (plain exports,
// a label callback, reads on demand), or, when that library is missing,
// incomplete or finds no imager, the device maker's scanner SDK
// ("MdsdkCpp2005.dll", else "PtxSdkCpp.dll"), a C++ library bound by the
// decorated names of its free functions, whose failures are exceptions and
// which delivers labels to this driver as its registered receiver.
//
// Labels come on the libraries' own threads. Outside a blocking read the
// driver keeps the label as its last one and posts message 1041 (the code
// in wParam, the text parked in lParam) to the message window, so the form
// writes the start-scan references and raises OnScanned on its own thread;
// no library thread writes a project variable. During a blocking SDK read
// the label goes to the waiting read instead.
#pragma once

#include <atomic>
#include <mutex>
#include <span>
#include <vector>

#include "devices/scanners/callback_read.h"
#include "devices/scanners/psion_imager_contract.h"
#include "devices/scanners/psion_sdk_contract.h"
#include "devices/scanners/scanner_driver.h"
#include "forms/device_driver_registry.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

class PsionScanner final : public ScannerDriverBase,
                           public PsionTeklogix::Scanner::ScannedDataReceiver,
                           public ApplicationPart {
public:
    ~PsionScanner() override;

    // With the device check, the SDK is taken only on a device whose OEM
    // text names PSION (the imager library is taken on any device).
    int LoadLibrary(bool deviceCheck);
    int UnloadLibraries();
    int Open(ui::WindowHandle window);
    int Close();
    int StartScan();
    int CancelScan();
    int ReadBarcode(Text& data, SymbologyCode& code, int timeout, bool softTrigger);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);
    int SetProperty(const Text& name, int value, bool apply);
    int GetProperty(const Text& name, int& value);

    bool ImagerMode() const { return imager_.Loaded(); }
    bool SdkLoaded() const { return sdk_ != nullptr; }
    Text LastData() const;
    SymbologyCode LastCode() const;

    // The SDK's receiver (the SDK's thread).
    void OnScan(const PsionTeklogix::Scanner::ScannedData& data) override;
    void OnScanStatus(const PsionTeklogix::Scanner::ScanStatus& status) override;

private:
    struct Sdk;
    static void OnImagerLabel(void* context, const char16_t* label, std::int32_t code);
    int LoadImagerLibrary();
    int EndImager();
    int LoadSdkLibrary(bool deviceCheck);
    void ReleaseSdk();
    void Deliver(const Text& data, SymbologyCode code);
    int SdkNotLoaded();
    int GetSetting(const Text& name, int& value);
    void SetSetting(const Text& name, int value);

    VendorScannerLibrary imager_;
    LibraryHandle sdk_ = nullptr;
    Sdk* calls_ = nullptr;
    bool registered_ = false;
    bool imagerConnected_ = false;
    int softScanTimeout_ = -1;
    bool scannerEnabled_ = false;
    std::atomic<std::uintptr_t> window_{0};
    mutable std::mutex lastMutex_;
    Text lastData_;
    SymbologyCode lastCode_ = 0;
    CallbackRead read_;
};

PsionScanner& PsionScannerOf(ApplicationState& app);
// The start-scan references the family's scans are written through (its
// adapter's in the client's driver set).
ScanReferences& PsionScanTargets();

}  // namespace wc
