// The form's window procedure and its private messages: what other threads
// (the named-event watch, scanner and reader threads, the capture driver)
// post to the page on top becomes a form event, run on the user-interface
// thread. The device drivers' messages go through the driver registry
// (form_driver_messages.cpp).
#include "forms/capture_line.h"
#include "forms/control_blink.h"
#include "forms/form_dialog.h"
#include "forms/form_flash.h"
#include "foundation/code_pages.h"
#include "shell/application_state.h"

namespace wc {

namespace {

bool IsPrivateNumber(ui::MessageId message) {
    return (message >= ui::WM_USER && message <= 0x7FFF) || message == kScannerEngineMessage;
}

}  // namespace

ui::LResult CMyFormDlg::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    switch (message) {
        case kControlBlinkMessage: HandleControlBlinkStep(wParam, lParam); return 0;
        case kFormFlashMessage: OnFlashStep(wParam); return 0;
        case kMsgTrayIcon: return OnSysTrayClick(wParam, lParam);
        // Hot keys registered for the form's own window (the message window
        // while there is no redirector).
        case ui::WM_HOTKEY: return OnHotKey(wParam, lParam);
        case ui::WM_SETTINGCHANGE: {
            ui::LResult result = ui::Dialog::WindowProc(message, wParam, lParam);
            OnSettingChange();
            return result;
        }
        default: break;
    }
    if (IsPrivateNumber(message)) {
        if (ui::LResult handled = PrivateMessage(message, wParam, lParam)) return handled;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
}

ui::LResult CMyFormDlg::PrivateMessage(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    switch (message) {
        case kMsgCaptureCharacter: OnCaptureCharacter(lParam); return 1;
        case kMsgNetConnect: FireFormEvent(FormEvent::OnNetConnect); return 1;
        case kMsgNetDisconnect: FireFormEvent(FormEvent::OnNetDisconnect); return 1;
        case kMsgWakeUp: FireFormEvent(FormEvent::OnWakeup); return 1;
        case kMsgScanTrigger:
            if (static_cast<std::intptr_t>(lParam) < static_cast<std::intptr_t>(wParam)) {
                FireFormEvent(FormEvent::ScanTriggerPressed);
            } else if (static_cast<std::intptr_t>(wParam) < static_cast<std::intptr_t>(lParam)) {
                FireFormEvent(FormEvent::ScanTriggerReleased);
            }
            return 1;
        // A scan the message carries to a registered driver, or one that
        // its driver stored itself.
        case kMsgScanStored:
            if (!OnDriverMessage(message, wParam, lParam)) OnScanned();
            return 1;
        case kMsgGpiEvent: FireFormEvent(FormEvent::GPIEvent); return 1;
        case kMsgRfidTag: OnRFIDTagFound(); return 1;
        case kMsgMoveToOrigin:
            SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOZORDER);
            return 1;
        default: return OnDriverMessage(message, wParam, lParam);
    }
}

// One character of a captured network line; 0 ends the line.
void CMyFormDlg::OnCaptureCharacter(ui::LParam lParam) {
    CaptureLineState& line = CaptureLine();
    bool wide = line.characterMode == 2;
    auto unit = static_cast<char16_t>(static_cast<std::uintptr_t>(lParam) & (wide ? 0xFFFFu : 0xFFu));
    if (unit != 0) {
        line.buffer += unit;
        return;
    }
    line.lineComplete = true;
    if (line.wait) return;
    Text text = std::move(line.buffer);
    line.buffer.Empty();
    if (line.characterMode == 4 || line.characterMode == 5) {
        // Each character holds one received byte: the bytes come back by
        // truncation. A code-page conversion would turn the bytes 0x80 to
        // 0x9F, common inside UTF-8 sequences, into "?".
        std::string bytes = NarrowCopy(text);
        int count = static_cast<int>(bytes.size());
        text = line.characterMode == 4 ? FromUtf8(bytes.data(), count) : FromUtf7(bytes.data(), count);
    }
    Monitor(text);
}

}  // namespace wc
