// Timers and commands of a form: the after-open timer (once, then X13), the
// idle timer (form_events.cpp), the ten project timers, and the commands the
// form handles itself; the dialog's OK and Cancel never end a page.
#include <mutex>

#include "forms/control_families.h"
#include "forms/form_commands.h"
#include "forms/form_dialog.h"
#include "forms/form_timers.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "shell/application_state.h"

namespace wc {

namespace {

std::mutex runnerMutex;
ProjectTimerRunner& Runner() {
    static ProjectTimerRunner runner;
    return runner;
}

}  // namespace

void SetProjectTimerRunner(ProjectTimerRunner runner) {
    std::lock_guard<std::mutex> lock(runnerMutex);
    Runner() = std::move(runner);
}

void CMyFormDlg::OnTimer(std::uintptr_t id) {
    if (id == kAfterOpenTimer && m_afterOpenTimer != 0) {
        OnAfterOpenTimer();
    } else if (id == kIdleTimer) {
        OnIdleTimer();
    } else {
        for (int slot = 0; slot < kProjectTimerCount; ++slot) {
            if (m_timers[static_cast<std::size_t>(slot)].runningId == id) {
                OnProjectTimer(slot);
                break;
            }
        }
    }
    if (IsCreated()) ui::Dialog::OnTimer(id);
}

void CMyFormDlg::OnAfterOpenTimer() {
    KillTimer(kAfterOpenTimer);
    if (m_isMainForm) ui::SetForegroundWindow(this);
    ApplyWindowStyle();
    m_afterOpenTimer = 0;
    if (!m_visible) ShowWindow(ui::SW_HIDE);
    // Tables that draw their own rows over an opaque background take the
    // platform's automatic gestures; transparent ones leave them off.
    if (m_controls) {
        for (ControlInterface* c : m_controls->OfType(kControlTable)) {
            auto* table = c->As<TableStyleControl>();
            if (table && table->UsesAdvancedStyle()) table->SetAutoGesture(!table->HasTransparentBackground());
        }
    }
    FireFormEvent(FormEvent::AfterOpenForm);
}

void CMyFormDlg::OnProjectTimer(int slot) {
    ProjectTimerSlot& timer = m_timers[static_cast<std::size_t>(slot)];
    KillTimer(timer.runningId);
    ProjectTimerRunner runner;
    {
        std::lock_guard<std::mutex> lock(runnerMutex);
        runner = Runner();
    }
    Text pageId = timer.timerText.Left(5).EqualsNoCase(u"GASET") ? Text(u"-1") : m_pageId;
    ActionCall call;
    call.parameters = timer.timerText + u"\x02" + (timer.ownThread ? u"1" : u"0") + u"\x02\x02\x02" + timer.actionText;
    if (timer.ownThread) {
        if (runner) runner(*this, call, pageId, slot);
        return;
    }
    timer.running = true;
    if (runner) runner(*this, call, pageId, slot);
    // The list may have closed the page.
    if (!IsCreated()) return;
    timer.running = false;
    if (timer.oneShot) {
        timer.runningId = 0;
        return;
    }
    timer.runningId = SetTimer(timer.timerId, timer.period);
    if (timer.runningId == 0) ShowMessageBox(Text(u"Error setting the timer!"), Text(), kMbOk);
}

bool CMyFormDlg::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    int id = ui::LowWord(wParam);
    int code = static_cast<std::int16_t>(ui::HighWord(wParam));
    switch (id) {
        case kCmdApplyWindowRect: ApplyWindowRect(); break;
        case kCmdRfidTag: OnRFIDTagFound(); break;
        case kCmdRefreshForm:
        case kCmdRefreshPlane:
        case kCmdRefreshControl: RunActionCommand(*this, id, lParam); break;
        case ui::IDOK:
            if (code == 0) return true;
            break;
        case ui::IDCANCEL:
            if (code == 0 || code == -1) return true;
            break;
        default: break;
    }
    return ui::Dialog::OnCommand(wParam, lParam);
}

}  // namespace wc
