// The events of a page: its event flags, the run of an event's actions, and
// the busy counter with the idle timer that produces the idle event.
#include "forms/form_dialog.h"
#include "interpreter/actions.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr std::u16string_view kFormEventCodes[kFormEventCount] = {
    u"X1",    u"X4",    u"X5",    u"X13",   u"X14",    u"X15",    u"X18",    u"X19",
    u"S_(1)", u"S_(2)", u"S_(3)", u"S_(4)", u"S_(5)",  u"S_(6)",  u"S_(7)",  u"S_(8)",
    u"S_(9)", u"S_(10)", u"S_(11)", u"S_(12)", u"S_(14)", u"S_(15)", u"S_(16)", u"V_(2)",
};

}  // namespace

std::u16string_view FormEventCode(FormEvent event) { return kFormEventCodes[static_cast<int>(event)]; }

void CMyFormDlg::LoadFormEventFlags(const Text& list) {
    EventFlags flags(std::vector<std::u16string_view>(std::begin(kFormEventCodes), std::end(kFormEventCodes)));
    flags.Load(list);
    for (int i = 0; i < kFormEventCount; ++i) m_eventFlags[static_cast<std::size_t>(i)] = flags.Has(kFormEventCodes[i]);
}

bool CMyFormDlg::RunEvent(int controlId, std::u16string_view code, bool flushRepaints,
                          const EventTraces& traces) {
    bool cancelled = false;
    RunEventActions(*this, m_pageId, controlId, Text(code), &cancelled, flushRepaints, traces);
    return cancelled;
}

EventTraces CMyFormDlg::FormEventTraces(FormEvent event) const {
    return MakeEventTraces(FormTraceName(event), m_caption);
}

bool CMyFormDlg::FireFormEvent(FormEvent event, bool flushRepaints) {
    return FireFormEvent(event, FormEventTraces(event), flushRepaints);
}

bool CMyFormDlg::FireFormEvent(FormEvent event, const EventTraces& traces, bool flushRepaints) {
    if (!HasFormEvent(event)) return false;
    return RunEvent(FormHost::kFormControlId, FormEventCode(event), flushRepaints, traces);
}

// --- Busy counter and idle timer. The interpreter opens a busy period at the
// start of every run of this page and ends it after the run; the idle timer
// runs only while no period is open.

void CMyFormDlg::SuspendIdleTimer() {
    std::lock_guard<std::mutex> lock(m_busyLock);
    if (m_idleTimer != 0) {
        KillTimer(kIdleTimer);
        m_idleTimer = 0;
    }
    ++m_busyCount;
}

void CMyFormDlg::RestartIdleTimer() {
    if (!HasFormEvent(FormEvent::OnIdle) || m_app.IdleTime <= 0) return;
    std::lock_guard<std::mutex> lock(m_busyLock);
    int before = m_busyCount--;
    if (before == 1 && IsCreated()) {
        m_idleTimer = SetTimer(kIdleTimer, static_cast<std::uint32_t>(m_app.IdleTime));
    }
    if (m_busyCount < 0) m_busyCount = 0;
}

void CMyFormDlg::OnIdleTimer() {
    {
        std::lock_guard<std::mutex> lock(m_busyLock);
        KillTimer(kIdleTimer);
        m_idleTimer = 0;
        --m_busyCount;
    }
    RunEvent(FormHost::kFormControlId, FormEventCode(FormEvent::OnIdle));
}

bool CMyFormDlg::IdleTimerRunning() const {
    std::lock_guard<std::mutex> lock(m_busyLock);
    return m_idleTimer != 0;
}

int CMyFormDlg::BusyCount() const {
    std::lock_guard<std::mutex> lock(m_busyLock);
    return m_busyCount;
}

}  // namespace wc
