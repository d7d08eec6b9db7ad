// The contract of the Psion scanner SDK, "MdsdkCpp2005.dll" or
// "PtxSdkCpp.dll" (libMdsdkCpp2005.so, libPtxSdkCpp.so): a C++ library whose
// free functions the driver binds by their decorated names (kPsionSdkNames
// in psion.cpp) and whose failures are exceptions. Labels reach the
// receiver registered with RegisterWithScanner, from a thread of the SDK.
// The setting calls come in two forms, over a string of 16-bit units and
// over a wide string; the driver binds the first the library has.
#pragma once

#include <cstdint>
#include <string>

namespace PsionTeklogix::Scanner {

// What the SDK hands the receiver with a label: a status (not 0: no label),
// the label and the SDK's symbology id.
struct ScannedData {
    std::int32_t status = 0;
    std::u16string label;
    std::int32_t symbology = 0;
};

// A scan that ended without a label: status 5 is a time-out.
struct ScanStatus {
    std::int32_t status = 0;
};

class ScannedDataReceiver {
public:
    virtual void OnScan(const ScannedData& data) = 0;
    virtual void OnScanStarted() {}
    virtual void OnScanStopped() {}
    virtual void OnScannerChanged() {}
    virtual void OnScanStatus(const ScanStatus& status) = 0;
    virtual ~ScannedDataReceiver() = default;
};

bool ScannerSupported();
void Scan();
void RegisterWithScanner(ScannedDataReceiver* receiver);
void DeregisterWithScanner(ScannedDataReceiver* receiver);
bool InternalScannerPresent();
bool ExternalScannerPresent();
bool ScannerEnabled();
void SetScannerEnabled(bool enabled);
int GetIntegerSetting(std::u16string name);
int GetIntegerSetting(std::wstring name);
void ApplySettingChanges();
void SetIntegerSetting(std::u16string name, int value);
void SetIntegerSetting(std::wstring name, int value);

}  // namespace PsionTeklogix::Scanner
