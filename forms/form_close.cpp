// Closing forms and pages: the closing work of one form (flash and fills
// stopped, return values set, the close event, the first page's services
// removed) and the end of the topmost page with a result code, which then
// travels down the page stack.
#include "forms/control_families.h"
#include "forms/page_opening.h"
#include "forms/form_dialog.h"
#include "forms/form_flash.h"
#include "forms/named_event_watch.h"
#include "forms/popup_message_window.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui/shell.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Longest wait for a background fill to end after it was asked to stop.
constexpr int kFillWaitRounds = 100;

// The action that closes the reader or printer link of the project.
constexpr int kCloseResourceAction = 85;

}  // namespace

void CMyFormDlg::StopFlashAndAnimations() {
    if (m_flash) m_flash->RequestStop();
    if (m_controls) m_controls->StopAnimations();
    if (m_flash) m_flash->Stop();
}

void CMyFormDlg::StopFills() {
    if (!m_controls) return;
    Clock& clock = GetClock();
    for (int type : {kControlTable, kControlLooper}) {
        for (ControlInterface* c : m_controls->OfType(type)) {
            auto* fill = c->As<BackgroundFillControl>();
            if (!fill) continue;
            fill->StopFill();
            int rounds = 0;
            while (fill->IsFillRunning() && rounds++ < kFillWaitRounds) clock.Sleep(100);
            if (fill->IsFillRunning()) LogLine("forms", u"The fill of control " + IntText(c->id) + u" did not stop in time.");
        }
    }
}

void CMyFormDlg::StopNamedEventWatch() {
    if (m_namedEvents) m_namedEvents->Stop();
    m_namedEvents.reset();
}

void CMyFormDlg::SetReturnValuesFromItems(const Text& items, EventContext* context) {
    EvaluateReturnItems(*this, items, context, m_returnValues, m_returnTypes);
}

void CMyFormDlg::CloseForm(bool endModal, const ActionCall& call) {
    ClosePopupMessageWindow(m_app);
    if (m_flashUsed) StopFlashAndAnimations();
    StopFills();
    if (!m_ownRuns.StopAll()) LogLine("forms", u"An action set running on its own thread did not stop in time.");
    m_closing = true;
    if (!call.parameters.IsEmpty()) {
        int cut = call.parameters.Find(u'\x02');
        Text first = cut < 0 ? call.parameters : call.parameters.Left(cut);
        if (!first.IsEmpty()) SetReturnValuesFromItems(first, call.context);
    }
    FireFormEvent(FormEvent::CloseForm);
    if (m_isMainForm) {
        if (m_trayIconAdded && IsCreated()) ui::Shell::RemoveTrayIcon(Handle(), 1);
        m_trayIconAdded = false;
        StopNamedEventWatch();
        // Until the routine is built there is no link to close; nothing is
        // reported here, so closing the project shows no message.
        if (ActionRoutine closeLink = RoutineOf(kCloseResourceAction)) {
            RunActionRoutine(closeLink, *this, ActionCall::Copy(call));
        }
    }
    if (endModal) EndDialog(0);
}

void CMyFormDlg::EndPage(int code, const ActionCall& call) {
    ClosePopupMessageWindow(m_app);
    if (m_flashUsed) StopFlashAndAnimations();
    if (m_childForm) {
        m_childForm->EndPage(code, call);
        return;
    }
    CloseForm(false, ActionCall());
    EndDialog(code);
}

}  // namespace wc
