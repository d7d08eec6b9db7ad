// Input handling shared by the window controls: handing keys on to the
// form's key handling by the project's key mode, and recognising a
// tap-and-hold that runs a control's X18 list.
#pragma once

#include "forms/window_control.h"

namespace wc {

// Hands a key to the form's key handling when the key mode asks for it on
// this transition: key down for modes 1 and 3, key up for every other mode
// (3 on both). Enter never goes on; the form's pre-translation routes it.
void ForwardKeyToForm(ControlInterface& control, int key, bool keyUp);

// With X18 bound, watches the press for a tap-and-hold and runs X18 on one.
// True when the hold was recognised (the press must not be passed on).
bool RunHoldIfRecognised(WindowControl& control, ui::Point point);

}  // namespace wc
