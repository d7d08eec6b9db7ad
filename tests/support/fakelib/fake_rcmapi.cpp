// The fake of RCMAPI32.DLL (scnapi_contract.h): the trigger message is
// posted when the test fires "trigger" (the two arguments as wParam and
// lParam), through the poster the registration was given.
#include "devices/scanners/scnapi_contract.h"
#include "fake_vendor.h"

FAKE_ENTRY(std::uint32_t, RCM_Open, ())
FAKE_ENTRY(std::uint32_t, RCM_Close, ())

FAKE_EXPORT std::uint32_t RCM_RegisterTriggerMessage(std::uint32_t triggerMask, std::uint32_t flags,
                                                     VendorPostFunction post, std::uintptr_t window, unsigned message,
                                                     std::intptr_t* trigger) {
    int result = fake::Call("RCM_RegisterTriggerMessage", triggerMask, flags, message);
    if (result != 0) return static_cast<std::uint32_t>(result);
    *trigger = 3;
    fake::KeepCallback("trigger", [post, window, message](std::intptr_t wParam, std::intptr_t lParam) {
        post(window, message, static_cast<std::uintptr_t>(wParam), lParam, nullptr, kVendorNoText);
    });
    return 0;
}

FAKE_ENTRY(std::uint32_t, RCM_DeregisterTrigger, (std::intptr_t trigger), trigger)
