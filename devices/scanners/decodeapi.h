// The DecodeAPI and sedapi scanner (ScannerType 7). One driver serves two
// vendor stacks (decodeapi_contract.h) and picks one when it loads: the
// terminal model DeviceApi.DLL reports chooses sedapi.dll's classes for
// model 14 and DecodeAPI.DLL's functions (with DeviceApi.DLL's trigger
// keys) for every other model. Scans are announced by message 1039; a
// blocking read waits on events the library signals. SymbologyCodes become
// the DecodeAPI parameter table or the parameters of the sedapi reader kind
// and back.
//
// The sedapi objects take exactly the size their class declares, and a
// label's size announced by a message is bounded before a buffer is made
// for it. The driver is a part of the application state, which closes the
// device and releases the libraries when it goes. Everything runs on the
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

class DecodeApiScanner final : public ScannerDriverBase, public DecodeApiScanSource, public ApplicationPart {
public:
    // The most characters one label may announce.
    static constexpr std::uint32_t kMaxLabelUnits = 32768;

    DecodeApiScanner() = default;
    ~DecodeApiScanner() override;

    int LoadLibrary();
    int UnloadLibraries();
    int Open();
    int Close();
    int StartScan(ui::WindowHandle window);
    int CancelScan();
    int ReadBarcode(Text& data, Text& type, int timeout, bool softTrigger);
    int SetEnabledSymbologies(std::span<const SymbologyCode> codes);
    int GetEnabledSymbologies(std::vector<SymbologyCode>& codes);
    // Message 1039: wParam the label's size in bytes, lParam the request.
    int GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& type) override;

    bool Loaded() const { return library_.Loaded(); }
    bool UsesSedapi() const { return usesSedapi_; }
    bool Armed() const { return armed_; }
    static ScanReferences& References();

private:
    struct SedReader;
    int BindDecodeApi();
    int BindSedapi();
    int OpenDecodeApi();
    int OpenSedapi();
    void CloseDecodeApi();
    void CloseSedapi();
    void CancelRequest();
    void PostMessageRequest();
    void SetTriggerTypes(std::uint32_t type);
    int ReadDecodeApi(Text& data, Text& type, int timeout, bool softTrigger);
    int ReadSedapi(Text& data, Text& type, int timeout, bool softTrigger);
    void SedapiLabel(Text& data, Text& type);
    int SetDecodeApi(std::span<const SymbologyCode> codes);
    int GetDecodeApi(std::vector<SymbologyCode>& codes);
    const SedReader* Reader();
    int SetSedapi(std::span<const SymbologyCode> codes);
    int GetSedapi(std::vector<SymbologyCode>& codes);

    // Calls of the bound entry points, guarded.
    template <class Function, class... Arguments>
    auto Call(const VendorScannerLibrary& library, std::size_t entry, const char* name, Arguments... arguments);
    template <class Member, class... Arguments>
    auto CallMember(void* object, std::size_t entry, Arguments... arguments);
    void* MakeObject(std::size_t size, std::size_t constructor);
    void DropObject(void*& object, std::size_t destructor);
    unsigned long GetParameter(unsigned long parameter);
    void SetParameter(unsigned long parameter, unsigned long value);

    VendorScannerLibrary library_;        // DecodeAPI.DLL or sedapi.dll
    VendorScannerLibrary deviceLibrary_;  // DeviceApi.DLL
    ui::WindowHandle window_ = ui::WindowHandle::None;
    bool armed_ = false;
    bool usesSedapi_ = false;
    std::intptr_t device_ = -1;
    std::int32_t request_ = -1;
    void* scanner_ = nullptr;
    void* setup_ = nullptr;
    int readerIdentifier_ = 0;
    unsigned long savedParameter7_ = 0;
    unsigned long savedParameter9_ = 0;
};

}  // namespace wc
