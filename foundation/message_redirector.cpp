// The message redirector window.
#include "foundation/message_redirector.h"

#include "platform/clock.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"

namespace wc {

CTopWindowMessageRedirector::CTopWindowMessageRedirector() {
    CreateTopLevel(ui::Rect{0, 0, 0, 0}, 0, u"CTopWindowMessageRedirector");
}

CTopWindowMessageRedirector::~CTopWindowMessageRedirector() { DestroyWindow(); }

void CTopWindowMessageRedirector::SetCurrentFormSlot(FormMessageTarget* const* slot) {
    // The lambda keeps the slot, not the form, so each message reads the field's current value;
    // the field must stay valid while the redirector uses it.
    currentForm_ = [slot]() -> FormMessageTarget* { return slot ? *slot : nullptr; };
}

ui::LResult CTopWindowMessageRedirector::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    // This test comes before the form's routing, so the awaited message is taken even when a form
    // on top would get it. The same message with another wParam goes on as usual.
    if (blockingMessage != 0 && message == blockingMessage && wParam == blockingWParam) {
        if (blockingEvent) blockingEvent->Set();
        return 1;
    }
    FormMessageTarget* form = CurrentForm();
    if (form && ((message >= ui::WM_USER && message <= 0x7FFF) || message == kScannerEngineMessage)) {
        // The form's result is dropped; the redirector answers 1 for every message it routes.
        form->WindowProc(message, wParam, lParam);
        return 1;
    }
    if (message == ui::WM_HOTKEY) return OnHotKey(wParam, lParam);
    return ui::Window::WindowProc(message, wParam, lParam);
}

ui::LResult CTopWindowMessageRedirector::OnHotKey(ui::WParam wParam, ui::LParam lParam) {
    FormMessageTarget* form = CurrentForm();
    return form ? form->OnHotKey(wParam, lParam) : 0;
}

bool CTopWindowMessageRedirector::WaitForBlockingMessage(std::uint32_t message, std::uint32_t rounds,
                                                         std::uint32_t roundWaitMilliseconds,
                                                         std::uint32_t pauseMilliseconds) {
    if (!blockingEvent || !IsCreated()) return false;
    // The event is reset before blockingMessage is set, so an earlier set cannot count as this
    // message's arrival.
    blockingEvent->Reset();
    blockingMessage = message;
    Clock& clock = GetClock();
    bool arrived = false;
    bool quit = false;
    for (std::uint32_t round = 0; round < rounds && !arrived && !quit; ++round) {
        // Only the handling below sets the event, so the round's wait is a
        // sleep of the clock service.
        clock.Sleep(roundWaitMilliseconds);
        ui::Message m;
        // Only this window's messages are handled here. A WM_QUIT is posted again so that the
        // outer loops still end, and it stops the wait early.
        while (ui::PeekMessage(m, Handle(), 0, 0, ui::PM_REMOVE)) {
            if (m.message == ui::WM_QUIT) {
                ui::PostQuitMessage(static_cast<int>(m.wParam));  // for the loops below
                quit = true;
                break;
            }
            ui::DispatchMessage(m);
        }
        // A message the last handling turned into the event is not lost.
        arrived = blockingEvent->IsSet();
        if (!arrived && !quit) clock.Sleep(pauseMilliseconds);
    }
    // blockingMessage is cleared, so later copies of that message reach the form again.
    blockingMessage = 0;
    return arrived;
}

}  // namespace wc
