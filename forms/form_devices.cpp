// Device and monitor events of the form: a scan, an RFID tag, a tap on the
// tray icon and a line of monitored text. A scan and a monitored line give
// the focused control the first chance.
#include "forms/capture_line.h"
#include "forms/form_dialog.h"
#include "interpreter/expression.h"
#include "platform/ui/window.h"
#include "shell/application_state.h"

namespace wc {

void CMyFormDlg::OnScanned() {
    ui::Window* focus = ui::GetFocusWindow();
    if (m_controls) {
        ControlInterface* input = m_controls->FindByWindow(focus, kControlInput);
        if (input && input->HasEvent(u"S_(6)")) {
            RunEvent(input->id, u"S_(6)", true, MakeEventTraces(ControlTraceName(kControlInput, u"S_(6)"), input->name));
            return;
        }
    }
    FireFormEvent(FormEvent::OnScanned);
}

void CMyFormDlg::OnRFIDTagFound() { FireFormEvent(FormEvent::OnRFIDTagFound); }

ui::LResult CMyFormDlg::OnSysTrayClick(ui::WParam wParam, ui::LParam lParam) {
    (void)wParam;
    if (lParam == static_cast<ui::LParam>(ui::WM_LBUTTONDOWN)) FireFormEvent(FormEvent::OnSysTrayClick);
    return 0;
}

void CMyFormDlg::Monitor(const Text& text) {
    AssignReference(*this, CaptureLine().reference.view(), text, true, 1, nullptr);
    if (CaptureLine().wait) return;
    int controlId = 0;
    if (m_controls) {
        ui::Window* focus = ui::GetFocusWindow();
        ControlInterface* c = m_controls->FindByWindow(focus, kControlInput);
        if (!c) c = m_controls->FindByWindow(focus, kControlTable);
        if (c) controlId = c->id;
    }
    if (controlId != 0) {
        bool cancelled = RunEvent(controlId, FormEventCode(FormEvent::Monitor), true,
                                  FormEventTraces(FormEvent::Monitor));
        if (!cancelled) FireFormEvent(FormEvent::Monitor);
        return;
    }
    FireFormEvent(FormEvent::Monitor);
}

}  // namespace wc
