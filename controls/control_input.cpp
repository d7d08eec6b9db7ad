// Keys and tap-and-hold of the window controls.
#include "controls/control_input.h"

#include "forms/form_dialog.h"
#include "platform/ui/gesture.h"
#include "platform/ui/widgets/edit.h"
#include "platform/ui/widgets/list_box.h"
#include "shell/application_state.h"

namespace wc {

void ForwardKeyToForm(ControlInterface& control, int key, bool keyUp) {
    // Nothing is forwarded for a control without a form.
    if (!control.form || key == ui::VK_RETURN) return;
    // Without application state the mode is taken as 2, which forwards on key up only.
    int mode = control.appState ? control.appState->KeyEventMode : 2;
    // Mode 2 gives false on key down and true on key up; mode 3 gives true on both.
    bool wanted = keyUp ? (mode != 1) : (mode == 1 || mode == 3);
    if (wanted) control.form->KeyPressed(key);
}

template <class W>
bool RunHoldIfRecognised(WindowControlOf<W>& control, ui::Point point) {
    // Without X18 bound the press is never watched, so ordinary taps reach the control unchanged.
    if (!control.HasEvent(u"X18")) return false;
    // The recogniser only reports the gesture (SHRG_RETURNCMD). Only a context-menu gesture counts
    // as a hold.
    if (ui::RecognizeGesture(control, point, ui::SHRG_RETURNCMD) != ui::GN_CONTEXTMENU) return false;
    control.FireEvent(u"X18");
    return true;
}

void KeyForwardingControl::OnKeyDown(int key, ui::LParam flags) {
    ForwardKeyToForm(*this, key, false);
    // The form's key actions may have closed the page with this control.
    if (IsCreated()) WindowControl::OnKeyDown(key, flags);
}

void KeyForwardingControl::OnKeyUp(int key, ui::LParam flags) {
    // Same order as key down: the form first, then the window's own handling only if the control
    // still exists.
    ForwardKeyToForm(*this, key, true);
    if (IsCreated()) WindowControl::OnKeyUp(key, flags);
}

void DrawPushEdge(ui::Canvas& canvas, const ui::Rect& r, bool sunken) {
    // Sunken swaps the two colours, so the top-left edge turns dark and the bottom-right edge
    // turns light.
    ui::ColorRef light = sunken ? ui::Rgb(64, 64, 64) : ui::Rgb(255, 255, 255);
    ui::ColorRef dark = sunken ? ui::Rgb(255, 255, 255) : ui::Rgb(64, 64, 64);
    // Each edge is one pixel wide, drawn inside r.
    canvas.FillSolidRect({r.left, r.top, r.right, r.top + 1}, light);
    canvas.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, light);
    canvas.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
    canvas.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, dark);
}

template <class W>
void RepaintFormUnder(WindowControlOf<W>& control) {
    // An opaque control paints its own background, so nothing behind it needs repainting.
    if (!IsTransparentColor(control.backColor)) return;
    ui::Window* parent = control.Parent();
    if (!parent) return;
    ui::Rect r = control.GetRectInParent();
    // Erasing and updating at once paints the form behind the control before the control paints
    // over it.
    parent->InvalidateRect(&r, true);
    parent->UpdateWindow();
}

// Explicit instantiations for the window types used; other W types have no definition to link
// against.
template bool RunHoldIfRecognised(WindowControlOf<ui::Window>&, ui::Point);
template bool RunHoldIfRecognised(WindowControlOf<ui::Edit>&, ui::Point);
template bool RunHoldIfRecognised(WindowControlOf<ui::ListBox>&, ui::Point);
template void RepaintFormUnder(WindowControlOf<ui::Window>&);
template void RepaintFormUnder(WindowControlOf<ui::Edit>&);

}  // namespace wc
