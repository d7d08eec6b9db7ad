// Keys and tap-and-hold of the window controls.
#include "controls/control_input.h"

#include "forms/form_dialog.h"
#include "platform/ui/gesture.h"
#include "shell/application_state.h"

namespace wc {

void ForwardKeyToForm(ControlInterface& control, int key, bool keyUp) {
    if (!control.form || key == ui::VK_RETURN) return;
    int mode = control.appState ? control.appState->KeyEventMode : 2;
    bool wanted = keyUp ? (mode != 1) : (mode == 1 || mode == 3);
    if (wanted) control.form->KeyPressed(key);
}

bool RunHoldIfRecognised(WindowControl& control, ui::Point point) {
    if (!control.HasEvent(u"X18")) return false;
    if (ui::RecognizeGesture(control, point, ui::SHRG_RETURNCMD) != ui::GN_CONTEXTMENU) return false;
    control.FireEvent(u"X18");
    return true;
}

}  // namespace wc
