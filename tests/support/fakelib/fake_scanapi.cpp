// The fake of the ScanAPI library (scanapi_contract.h): initialising keeps
// the device callback, an emitted label reaches it on the fake's thread as
// a text event; the fired callbacks "bytes", "timeout" and "wrong" give the
// other events. A command's result is the one set for
// "ScanAPI_SendCommand <command>" (else for the entry point); with
// "EmitOnTrigger" set to 1 the trigger command emits the current label,
// with "TimeoutOnTrigger" a time-out event.
#include <atomic>
#include <cstring>
#include <string>

#include "devices/scanners/scanapi_contract.h"
#include "fake_vendor.h"

namespace {

std::atomic<ScanApiDeviceCallback> deviceCallback{nullptr};

void Event(int type, std::uint32_t value, const void* data) {
    if (ScanApiDeviceCallback callback = deviceCallback.load()) callback(type, value, data);
}

}  // namespace

FAKE_EXPORT int ScanAPI_Initialize(ScanApiDeviceCallback callback, std::uintptr_t, unsigned message) {
    int result = fake::Call("ScanAPI_Initialize", message);
    if (result != 0) return result;
    deviceCallback = callback;
    fake::KeepLabelCallback([](const fake::Label& label) {
        Event(kScanApiLabelText, static_cast<std::uint32_t>(label.code), label.data.c_str());
    });
    fake::KeepCallback("bytes", [](std::intptr_t, std::intptr_t) {
        fake::Label label = fake::CurrentLabel();
        std::string bytes;
        for (char16_t unit : label.data) bytes += static_cast<char>(unit & 0xFF);
        Event(kScanApiLabelBytes, static_cast<std::uint32_t>((bytes.size() << 8) | (label.code & 0xFF)), bytes.data());
    });
    fake::KeepCallback("timeout", [](std::intptr_t, std::intptr_t) { Event(kScanApiTimeout, 0, nullptr); });
    fake::KeepCallback("wrong", [](std::intptr_t, std::intptr_t) { Event(kScanApiWrongMessage, 0, nullptr); });
    return 0;
}

FAKE_EXPORT int ScanAPI_UnInitialize(void) {
    int result = fake::Call("ScanAPI_UnInitialize");
    if (result == 0) {
        deviceCallback = nullptr;
        fake::ForgetDelivery();
    }
    return result;
}

FAKE_EXPORT int ScanAPI_SendCommand(int command, int value, int reserved) {
    fake::Call("ScanAPI_SendCommand", command, value, reserved);
    int result = fake::Result(("ScanAPI_SendCommand " + std::to_string(command)).c_str());
    if (result == 0) result = fake::Result("ScanAPI_SendCommand");
    if (result == 0 && command == 1) {
        if (fake::Result("EmitOnTrigger") == 1) fake::EmitCurrentLabel();
        if (fake::Result("TimeoutOnTrigger") == 1) fake::RunOnFakeThread([] { Event(kScanApiTimeout, 0, nullptr); });
    }
    return result;
}

FAKE_EXPORT std::int32_t ScanAPI_GetLastErrorCode(void) { return fake::Result("ScanAPI_GetLastErrorCode"); }

FAKE_EXPORT int ScanAPI_GetLastErrorText(char16_t* buffer, int capacity) {
    const std::u16string text = u"library failure ";
    fake::CopyLabel(fake::Label{text, 0}, buffer, capacity);
    return 0;
}
