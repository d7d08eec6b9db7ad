// Input of the form surface and the key routing the controls share with the
// form: taps, tap-and-hold, the title-bar close button, keys by the project's
// key mode, screen rotation, and the message pre-translation, which converts
// Tab, routes Enter to the focused Input or Table and then the form, lets the
// wheel reach loopers, and hands the private messages to the window procedure.
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "interpreter/actions.h"
#include "platform/ui/gesture.h"
#include "platform/ui/input.h"
#include "shell/application_state.h"

namespace wc {

void CMyFormDlg::OnLButtonDown(ui::WParam keys, ui::Point p) {
    if (HasFormEvent(FormEvent::RClick) && ui::RecognizeGesture(*this, p, ui::SHRG_RETURNCMD) == ui::GN_CONTEXTMENU) {
        FireFormEvent(FormEvent::RClick);
        m_suppressClick = true;
        return;
    }
    ui::Dialog::OnLButtonDown(keys, p);
}

void CMyFormDlg::OnLButtonUp(ui::WParam keys, ui::Point p) {
    if (m_suppressClick) {
        m_suppressClick = false;
    } else {
        FireFormEvent(FormEvent::Click);
    }
    if (IsCreated()) ui::Dialog::OnLButtonUp(keys, p);
}

void CMyFormDlg::OnClose() {
    if (HasFormEvent(FormEvent::XButtonClick)) {
        FireFormEvent(FormEvent::XButtonClick);
        return;
    }
    ui::Dialog::OnClose();
}

void CMyFormDlg::OnSize(int kind, int width, int height) {
    ui::Dialog::OnSize(kind, width, height);
    if (kind == ui::SIZE_MINIMIZED) FireFormEvent(FormEvent::XButtonClick);
}

bool CMyFormDlg::IsKeyOfFormSurface(int key, bool down) const {
    if (key == ui::VK_RETURN) return false;
    int mode = m_app.KeyEventMode;
    return down ? (mode == 1 || mode == 3) : mode != 1;
}

void CMyFormDlg::OnKeyDown(int key, ui::LParam flags) {
    if (IsKeyOfFormSurface(key, true)) KeyPressed(key);
    if (IsCreated()) ui::Dialog::OnKeyDown(key, flags);
}

void CMyFormDlg::OnKeyUp(int key, ui::LParam flags) {
    if (IsKeyOfFormSurface(key, false)) KeyPressed(key);
    if (IsCreated()) ui::Dialog::OnKeyUp(key, flags);
}

bool CMyFormDlg::KeyPressed(int key, bool secretKey) {
    m_app.KeyPressed = key;
    EventTraces traces = FormEventTraces(FormEvent::KeyPressed);
    if (!secretKey) {
        Text start(FormTraceName(FormEvent::KeyPressed));
        traces.exit = start + m_caption + u"::" + IntToText(key) + u") >>";
    }
    bool cancelled = FireFormEvent(FormEvent::KeyPressed, traces);
    if (!m_keyActions.empty()) {
        // The run takes its own copy: a key action may reach this form again.
        std::vector<ActionCall> calls = m_keyActions;
        std::vector<int> numbers = m_keyActionNumbers;
        std::vector<int> keys = m_keyActionKeys;
        bool keyCancelled = false;
        ExecuteActions(*this, calls, numbers, FormHost::kFormControlId, key, keys, &keyCancelled, nullptr, nullptr, true);
        cancelled = cancelled || keyCancelled;
    }
    return !cancelled;
}

void CMyFormDlg::ScreenRotation(int layout) {
    m_layout = layout == 0 || layout == 1 ? layout : 0;
    if (m_windowPlaced && !m_fullScreen) PlaceWindow();
    SetUpScrollBars();
    LoadBackgroundImage();
    if (m_controls) m_controls->Relayout();
    Invalidate(true);
    FireFormEvent(FormEvent::ScreenRotation);
}

// --- Pre-translation

// The form turns the dialog's Tab navigation around: a Tab press reaches the
// dialog as Shift+Tab and Shift+Tab as Tab, by synthesised key events, and
// the Shift key is put back afterwards.
bool CMyFormDlg::TranslateTab(ui::Message& message) {
    bool keyMessage = message.message == ui::WM_KEYDOWN || message.message == ui::WM_KEYUP;
    int key = keyMessage ? static_cast<int>(message.wParam) : 0;
    if (keyMessage && key == ui::VK_TAB) {
        if (message.message == ui::WM_KEYDOWN) {
            if (m_skipTabPress) {
                m_skipTabPress = false;
                return false;
            }
            if (!m_tabIdle) return false;
            m_skipTabPress = true;
            m_tabIdle = false;
            m_shiftEventCount = 0;
            m_tabShiftPressed = !ui::IsKeyDown(ui::VK_SHIFT);
            ui::SynthesizeKeyEvent(ui::VK_SHIFT, !m_tabShiftPressed);
            ui::SynthesizeKeyEvent(ui::VK_TAB, false);
            return true;
        }
        m_tabIdle = true;
        if (m_skipTabRelease) {
            m_skipTabRelease = false;
            return false;
        }
        m_skipTabRelease = true;
        ui::SynthesizeKeyEvent(ui::VK_TAB, true);
        // Shift goes back to the state it had: the synthesised change is
        // undone, which holds even when the release came before the
        // synthesised press was handled (a script's key press).
        if (m_shiftEventCount < 2) ui::SynthesizeKeyEvent(ui::VK_SHIFT, m_tabShiftPressed);
        return true;
    }
    if (keyMessage && key == ui::VK_SHIFT) {
        ++m_shiftEventCount;
        return false;
    }
    if (!m_tabIdle) {
        if (m_shiftEventCount < 2) ui::SynthesizeKeyEvent(ui::VK_SHIFT, true);
        m_tabIdle = true;
    }
    return false;
}

bool CMyFormDlg::RouteEnter(ui::Message& message) {
    ui::Window* focus = ui::GetFocusWindow();
    if (!focus) return ui::Dialog::PreTranslateMessage(message);
    bool result = ui::Dialog::PreTranslateMessage(message);
    bool goOn = true;
    if (m_controls) {
        ControlInterface* c = m_controls->FindByWindow(focus, kControlInput);
        if (!c) c = m_controls->FindByWindow(focus, kControlTable);
        auto* keyed = c ? c->As<KeyActionControl>() : nullptr;
        if (keyed) goOn = keyed->KeyPressed(ui::VK_RETURN);
    }
    if (goOn) KeyPressed(ui::VK_RETURN);
    return result;
}

bool CMyFormDlg::PreTranslateMessage(ui::Message& message) {
    if (TranslateTab(message)) return true;
    if (message.message == ui::WM_KEYDOWN && message.wParam == static_cast<ui::WParam>(ui::VK_RETURN)) {
        return RouteEnter(message);
    }
    if (message.message == ui::WM_KEYDOWN && message.wParam == static_cast<ui::WParam>(ui::VK_TAB)) {
        // The converted press. On the device the dialog's own order runs
        // against the page order, which the conversion turns around; here
        // the dialog's order is the page order, so the converted press moves
        // the other way and a Tab still steps forward through the page.
        ui::Window* target = ui::Window::FromHandle(message.window);
        bool ownTab = target && target != this && (target->SendMessage(ui::WM_GETDLGCODE, message.wParam, 0) &
                                                   (ui::DLGC_WANTTAB | ui::DLGC_WANTALLKEYS));
        if (!ownTab) {
            NextTabStop(ui::IsKeyDown(ui::VK_SHIFT));
            return true;
        }
        return false;
    }
    if (message.message == ui::WM_MOUSEWHEEL) {
        if (m_controls && !m_controls->OfType(kControlLooper).empty() && !ui::GetCaptureWindow()) {
            if (ui::Window* under = ui::WindowFromPoint(message.pt)) message.window = under->Handle();
        }
        return false;
    }
    if (message.window == Handle()) {
        switch (PreTranslateDriverMessage(message)) {
            case DriverPreTranslation::Consumed: return true;
            // The driver has seen it; it goes on to the framework as well.
            case DriverPreTranslation::PassedOn: break;
            case DriverPreTranslation::None:
                if ((message.message >= ui::WM_USER && message.message <= 0x7FFF) ||
                    message.message == kScannerEngineMessage) {
                    // A driver message that counts as not handled goes on to
                    // the window procedure: it is left to that one call, or
                    // the scan would be stored and its event run twice.
                    if (IsUnhandledDriverMessage(message.message)) return false;
                    return PrivateMessage(message.message, message.wParam, message.lParam) == 1;
                }
                break;
        }
    }
    return ui::Dialog::PreTranslateMessage(message);
}

}  // namespace wc
