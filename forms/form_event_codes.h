// The events of a page: one flag per event, in the order the form keeps
// them, with the event code of MFACT. A page
// raises an event only when its event list (MFPAG PAGEVN) names it, so an
// event without actions costs no database access.
#pragma once

#include <string_view>

namespace wc {

enum class FormEvent : int {
    Click,               // X1
    OpenForm,            // X4
    CloseForm,           // X5
    AfterOpenForm,       // X13
    ScreenRotation,      // X14
    KeyPressed,          // X15
    RClick,              // X18
    XButtonClick,        // X19
    Monitor,             // S_(1)
    OnSysTrayClick,      // S_(2)
    OnNetConnect,        // S_(3)
    OnNetDisconnect,     // S_(4)
    OnWakeup,            // S_(5)
    OnScanned,           // S_(6)
    OnBaracodaScanned,   // S_(7)
    OnIdle,              // S_(8)
    ScanTriggerPressed,  // S_(9)
    ScanTriggerReleased, // S_(10)
    GPIEvent,            // S_(11)
    OnRFIDTagFound,      // S_(12)
    PlaneChanged,        // S_(14)
    BTDeviceFound,       // S_(15)
    BTDiscoveryFinished, // S_(16)
    Voice2,              // V_(2): recorded only
};
constexpr int kFormEventCount = 24;

// The MFACT event code of an event ("X1", "S_(8)" ...).
std::u16string_view FormEventCode(FormEvent event);

}  // namespace wc
