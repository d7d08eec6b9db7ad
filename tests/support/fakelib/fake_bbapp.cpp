// The fake of bbappapi.dll (bbapp_contract.h): the device opens unless the
// test sets a result for BBBarcodeOpen; the wedge starts as the result
// "wedge"; a label is announced (message 1726 to the client window) when the
// test fires "label"; the decode call hands back the current label with its
// code as the vendor id ("overlong" makes it report 5000 characters); the
// parameter groups keep what was last set.
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "devices/scanners/bbapp_contract.h"
#include "fake_vendor.h"

namespace {

constexpr unsigned kLabelMessage = 1726;
constexpr std::uint32_t kDevice = 17;

std::mutex stateMutex;
std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint8_t> settings;

}  // namespace

FAKE_EXPORT std::uint32_t BBBarcodeOpen(std::uint32_t mode) {
    return fake::Call("BBBarcodeOpen", mode) == 0 ? kDevice : 0;
}

FAKE_ENTRY(std::uint32_t, BBBarcodeClose, (std::uint32_t device), device)

FAKE_EXPORT std::uint32_t BBBarcodeSetClientHandle(std::uint32_t device, VendorPostFunction post,
                                                   std::uintptr_t window) {
    int result = fake::Call("BBBarcodeSetClientHandle", device);
    if (result == 0) {
        fake::KeepCallback("label", [post, window](std::intptr_t, std::intptr_t) {
            post(window, kLabelMessage, 0, 0, nullptr, kVendorNoText);
        });
    }
    return static_cast<std::uint32_t>(result);
}

FAKE_ENTRY(std::uint32_t, BBBarcodeScanEnable, (std::uint32_t device, std::uint32_t enable), device, enable)

FAKE_EXPORT std::uint32_t BBBarcodeGetVirtualWedge(std::uint32_t device) {
    fake::Call("BBBarcodeGetVirtualWedge", device);
    return static_cast<std::uint32_t>(fake::Result("wedge"));
}

FAKE_ENTRY(std::uint32_t, BBBarcodeSetVirtualWedge, (std::uint32_t device, std::uint32_t state), device, state)

FAKE_EXPORT std::uint32_t BBBarcodeGetDecodeDataNType(std::uint32_t, char16_t* buffer, std::uint8_t* symbology,
                                                      std::int32_t size, std::uint32_t* length) {
    int result = fake::Call("BBBarcodeGetDecodeDataNType", size);
    if (result != 0) return static_cast<std::uint32_t>(result);
    fake::Label label = fake::CurrentLabel();
    fake::CopyLabel(label, buffer, size);
    *symbology = static_cast<std::uint8_t>(label.code);
    *length = fake::Result("overlong") != 0 ? 5000 : static_cast<std::uint32_t>(label.data.size());
    return 0;
}

FAKE_ENTRY(std::uint32_t, BBBarcodeReleaseClientHandle, (std::uint32_t device), device)
FAKE_ENTRY(std::uint32_t, BBBarcodeSetTrigger, (std::uint32_t device, std::uint32_t on), device, on)

FAKE_EXPORT std::uint32_t BBBarcodeGetParameterEx(std::uint32_t, std::uint32_t group, std::uint32_t parameter,
                                                  std::uint8_t* value) {
    std::lock_guard<std::mutex> lock(stateMutex);
    *value = settings[{group, parameter}];
    return 0;
}

FAKE_EXPORT std::uint32_t BBBarcodeSetParameterEx(std::uint32_t, std::uint32_t group, std::uint32_t parameter,
                                                  std::uint32_t value, std::uint32_t apply) {
    fake::Call("BBBarcodeSetParameterEx", group, parameter, value, apply);
    std::lock_guard<std::mutex> lock(stateMutex);
    settings[{group, parameter}] = static_cast<std::uint8_t>(value);
    return 0;
}

FAKE_ENTRY(std::uint32_t, BBBarcodeUpdateSetting, (std::uint32_t device), device)
