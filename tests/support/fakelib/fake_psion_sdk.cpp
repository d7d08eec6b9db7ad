// The fake of the Psion scanner SDK (psion_sdk_contract.h), compiled from
// the contract so the decorated names are the ones the driver binds. A call
// whose result is set throws, as the SDK reports failures; a question whose
// result is set answers false. Registering keeps the receiver, an emitted
// label reaches its OnScan on the fake's thread. With "EmitOnTrigger" set
// to 1 a scan emits the current label; with "StatusOnTrigger" set, a scan
// ends with that status instead. Settings are kept by name.
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "devices/scanners/psion_sdk_contract.h"
#include "fake_vendor.h"

namespace PsionTeklogix::Scanner {

namespace {

std::atomic<ScannedDataReceiver*> receiver{nullptr};
std::mutex settingsMutex;
std::map<std::u16string, int> settings;

void Throwing(const char* name) {
    if (fake::Call(name) != 0) throw std::runtime_error(name);
}

bool Question(const char* name) { return fake::Call(name) == 0; }

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) out += static_cast<char>(unit & 0x7F);
    return out;
}

std::u16string Units(const std::wstring& text) {
    std::u16string out;
    for (wchar_t unit : text) out += static_cast<char16_t>(unit);
    return out;
}

}  // namespace

bool ScannerSupported() { return Question("ScannerSupported"); }

void Scan() {
    Throwing("Scan");
    if (fake::Result("EmitOnTrigger") == 1) fake::EmitCurrentLabel();
    if (int status = fake::Result("StatusOnTrigger"); status != 0) {
        fake::RunOnFakeThread([status] {
            if (ScannedDataReceiver* r = receiver.load()) r->OnScanStatus(ScanStatus{status});
        });
    }
}

void RegisterWithScanner(ScannedDataReceiver* r) {
    Throwing("RegisterWithScanner");
    receiver = r;
    fake::KeepLabelCallback([](const fake::Label& label) {
        if (ScannedDataReceiver* target = receiver.load()) target->OnScan(ScannedData{0, label.data, label.code});
    });
    fake::KeepCallback("status", [](std::intptr_t status, std::intptr_t) {
        if (ScannedDataReceiver* target = receiver.load()) {
            target->OnScan(ScannedData{static_cast<std::int32_t>(status), u"IGNORED", 1});
        }
    });
}

void DeregisterWithScanner(ScannedDataReceiver*) {
    Throwing("DeregisterWithScanner");
    receiver = nullptr;
    fake::ForgetDelivery();
}

bool InternalScannerPresent() { return Question("InternalScannerPresent"); }
bool ExternalScannerPresent() { return Question("ExternalScannerPresent"); }
bool ScannerEnabled() { return Question("ScannerEnabled"); }

void SetScannerEnabled(bool enabled) {
    if (fake::Call("SetScannerEnabled", enabled ? 1 : 0) != 0) throw std::runtime_error("SetScannerEnabled");
}

int GetIntegerSetting(std::u16string name) {
    if (fake::Call("GetIntegerSetting", Narrow(name).c_str()) != 0) throw std::runtime_error("GetIntegerSetting");
    std::lock_guard<std::mutex> lock(settingsMutex);
    auto found = settings.find(name);
    return found == settings.end() ? 0 : found->second;
}

int GetIntegerSetting(std::wstring name) {
    fake::Log("GetIntegerSetting (wide)");
    return GetIntegerSetting(Units(name));
}

void ApplySettingChanges() { Throwing("ApplySettingChanges"); }

void SetIntegerSetting(std::u16string name, int value) {
    if (fake::Call("SetIntegerSetting", Narrow(name).c_str(), value) != 0) {
        throw std::runtime_error("SetIntegerSetting");
    }
    std::lock_guard<std::mutex> lock(settingsMutex);
    settings[name] = value;
}

void SetIntegerSetting(std::wstring name, int value) { SetIntegerSetting(Units(name), value); }

}  // namespace PsionTeklogix::Scanner
