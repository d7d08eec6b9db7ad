// The start of a form: the page description it holds becomes a working
// window (icon, layout, controls, background, key actions, table slots), the
// first page sets up what lives as long as the project runs (capture drivers,
// speech, tray icon, named-event watch), the events are enabled, the open
// event runs, and the window is placed with its scroll bars and its
// after-open timer. The wait cursor shows while the page is built.
#include "data/query.h"
#include "forms/current_form.h"
#include "forms/form_dialog.h"
#include "forms/named_event_watch.h"
#include "platform/ui/cursor.h"
#include "platform/ui/desktop.h"
#include "platform/ui/image_bitmap.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

int CMyFormDlg::PresentLayout() const {
    ui::Size screen = ui::ScreenSize();
    bool screenLandscape = screen.cy < screen.cx;
    bool designLandscape = m_app.DesignHeight < m_app.DesignWidth;
    return screenLandscape == designLandscape ? 0 : 1;
}

bool CMyFormDlg::OnInitDialog() {
    ui::Shell::ShowDoneButton(false);
    ui::Shell::SetTitle(m_caption);
    if (m_app.RotationMode == 2 || m_app.RotationMode == 3) m_layout = PresentLayout();
    ComputeLayout();
    SetWindowText(m_caption);
    SetProjectIcon();
    ui::SetCursorShape(ui::CursorShape::Wait);
    ResetPaintState();
    if (!CreateControls()) {
        // The form ends with 0 as soon as its loop runs; the start goes on.
        EndDialog(0);
    }
    LoadBackgroundImage();
    LoadKeyActions();
    CreateTableSlots();
    SetCurrentForm(m_app, this);
    m_threadId = std::this_thread::get_id();
    if (m_isMainForm && !StartMainFormServices()) {
        // Speech recognition could not be set up: the page ends with 0
        // before its open event and its timers.
        ui::SetCursorShape(ui::CursorShape::Arrow);
        EndDialog(0);
        return false;
    }

    ui::SetCursorShape(ui::CursorShape::Arrow);
    m_ready = true;
    {
        std::lock_guard<std::mutex> lock(m_busyLock);
        m_busyCount = 1;
    }
    RestartIdleTimer();
    int plane = m_currentPlane;
    FireFormEvent(FormEvent::OpenForm);
    if (m_currentPlane == plane) PlaneChanged(m_currentPlane != 0);
    ApplyWindowStyle();
    PlaceWindow();
    m_windowPlaced = true;
    SetUpScrollBars();
    m_afterOpenTimer = SetTimer(kAfterOpenTimer, m_isMainForm ? 200 : 100);
    if (ui::Window* first = FirstFocus(); first && m_defaultFocus) first->SetFocus();
    return m_defaultFocus && !FirstFocus();
}

void CMyFormDlg::SetProjectIcon() {
    if (!m_app.ProjectIcon || !m_app.ProjectIcon->IsValid()) return;
    if (m_app.ProjectIconSize == 1) SetIcon(ui::IconKind::Small, ui::BitmapFromImage(*m_app.ProjectIcon));
    if (m_app.ProjectIconSize == 2) SetIcon(ui::IconKind::Big, ui::BitmapFromImage(*m_app.ProjectIcon));
}

bool CMyFormDlg::StartMainFormServices() {
    m_app.MainForm = this;
    if (ProjectUsesNetworkCapture()) OpenCaptureDrivers();
    {
        Query parameters(m_app.ProjectConnection.get());
        if (!SetUpSpeech(parameters)) return false;
    }
    ui::SetForegroundWindow(this);
    if (HasFormEvent(FormEvent::OnSysTrayClick)) {
        m_trayIconAdded = ui::Shell::AddTrayIcon({Handle(), 1, kMsgTrayIcon, m_app.MainProjectName});
    }
    m_namedEvents = std::make_unique<NamedEventWatch>([] { return CurrentFormWindow(); });
    m_namedEvents->Start(HasFormEvent(FormEvent::OnNetConnect), HasFormEvent(FormEvent::OnNetDisconnect),
                         HasFormEvent(FormEvent::OnWakeup));
    return true;
}

void CMyFormDlg::PlaceWindow() {
    if (m_fullScreen) {
        ShowWindow(ui::SW_SHOWNORMAL);
        return;
    }
    std::size_t l = static_cast<std::size_t>(m_layout & 1);
    int height = m_height[l] + (m_showTaskBar ? m_app.TaskBarHeight : 0);
    MoveWindow(ui::Rect::FromSize(m_left[l], m_top[l], m_width[l], height), true);
    if (m_centred) CenterOnScreen();
}

void CMyFormDlg::SetUpScrollBars() {
    ui::Size screen = ui::ScreenSize();
    std::size_t l = static_cast<std::size_t>(m_layout & 1);
    m_maxScrollY = m_height[l] - screen.cy + (m_showTaskBar ? m_app.TaskBarHeight : 0) +
                   (m_showMenuBar ? m_app.InputPanelHeight : 0) +
                   (m_hScroll ? ui::GetSystemMetrics(ui::SM_CYHSCROLL) : 0);
    m_maxScrollX = m_width[l] - screen.cx + (m_vScroll ? ui::GetSystemMetrics(ui::SM_CXVSCROLL) : 0);
    struct Bar {
        int bar;
        bool wanted;
        int range;
        int& offset;
    };
    Bar bars[] = {{ui::SB_VERT, m_vScroll, m_maxScrollY, m_scrollY}, {ui::SB_HORZ, m_hScroll, m_maxScrollX, m_scrollX}};
    for (Bar& b : bars) {
        if (!b.wanted || b.range < 1) {
            ShowScrollBar(b.bar, false);
            continue;
        }
        ShowScrollBar(b.bar, true);
        SetScrollRange(b.bar, 0, b.range);
        b.offset = 0;
        SetScrollPos(b.bar, 0);
    }
}

}  // namespace wc
