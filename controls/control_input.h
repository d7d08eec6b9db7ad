// What the window controls share: handing keys on to the form's key
// handling by the project's key mode, recognising a tap-and-hold that runs a
// control's X18 list, the push-button edge and repainting the form under a
// transparent control.
#pragma once

#include "forms/window_control.h"

namespace wc {

// Hands a key to the form's key handling when the key mode asks for it on
// this transition: key down for modes 1 and 3, key up for every other mode
// (3 on both). Enter never goes on; the form's pre-translation routes it.
void ForwardKeyToForm(ControlInterface& control, int key, bool keyUp);

// With X18 bound, watches the press for a tap-and-hold and runs X18 on one.
// True when the hold was recognised (the press must not be passed on).
template <class W>
bool RunHoldIfRecognised(WindowControlOf<W>& control, ui::Point point);

// A window control whose keys go on to the form's key handling.
class KeyForwardingControl : public WindowControl {
public:
    using WindowControl::WindowControl;

protected:
    void OnKeyDown(int key, ui::LParam flags) override;
    void OnKeyUp(int key, ui::LParam flags) override;
};

// The raised or, pressed, sunken edge of a push button.
void DrawPushEdge(ui::Canvas& canvas, const ui::Rect& r, bool sunken);

// With a transparent back colour, repaints the part of the form under the
// control at once (the control's look depends on what lies behind it).
template <class W>
void RepaintFormUnder(WindowControlOf<W>& control);

}  // namespace wc
