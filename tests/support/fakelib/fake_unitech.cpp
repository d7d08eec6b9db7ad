// The fake of the Unitech scanner API USI.DLL (unitech_contract.h):
// registering keeps the poster, the waiting scan is the current label (its
// bytes, its code as the USI value). Registering and switching report
// success unless a result is set; with "EmitOnEnable" set to 1 switching
// scanning on posts the scan message (wParam 5) from the fake's thread.
#include <algorithm>

#include "devices/scanners/unitech_contract.h"
#include "fake_vendor.h"

extern "C" void FakeVendorPost(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, const char16_t* text,
                               int textPlace);

FAKE_EXPORT int USI_Register(VendorPostFunction post, std::uintptr_t window, unsigned message) {
    if (fake::Call("USI_Register", message) != 0) return 0;
    fake::KeepPoster(post, window, message);
    return 1;
}

FAKE_EXPORT void USI_Unregister(void) {
    fake::Call("USI_Unregister");
    fake::ForgetDelivery();
}

FAKE_EXPORT int USI_EnableScan(int on) {
    if (fake::Call("USI_EnableScan", on) != 0) return 0;
    if (on == 1 && fake::Result("EmitOnEnable") == 1) FakeVendorPost(0, 5, 0, nullptr, kVendorNoText);
    return 1;
}

FAKE_EXPORT int USI_GetDataLength(void) {
    int result = fake::Call("USI_GetDataLength");
    return result != 0 ? result : static_cast<int>(fake::CurrentLabel().data.size());
}

FAKE_EXPORT int USI_GetData(unsigned char* buffer, int length, std::int32_t* symbology) {
    int result = fake::Call("USI_GetData", length);
    fake::Label label = fake::CurrentLabel();
    std::size_t count = std::min(label.data.size(), static_cast<std::size_t>(std::max(length, 0)));
    for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<unsigned char>(label.data[i] & 0xFF);
    *symbology = label.code;
    return result;
}

FAKE_ENTRY(int, USI_ReadOK, (std::int32_t code), code)
