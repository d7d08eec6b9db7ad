// The message redirector: one hidden window that lives as long as the client,
// whose handle drivers, reader threads and outside libraries post their
// private messages to. Forms come and go; the redirector passes every
// private message (0x0400 to 0x7FFF and 0x815E) to the form on top at the
// moment it arrives, and the hardware-button hot keys to that form's hot-key
// handler. It also lets one driver wait for a single message synchronously.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/sync_event.h"
#include "platform/ui/window.h"

namespace wc {

// What the redirector needs of the form on top; the form runtime implements it.
class FormMessageTarget {
public:
    virtual ~FormMessageTarget() = default;
    // The form's handler of private messages (its result is not used here).
    virtual ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) = 0;
    // The form's handler of hardware-button hot keys (wParam: hot-key id;
    // lParam: modifier word 0 for a press, MOD_KEYUP for a release, and key).
    virtual ui::LResult OnHotKey(ui::WParam wParam, ui::LParam lParam) = 0;
};

// The private message an outside library posts to the form on top.
constexpr ui::MessageId kScannerEngineMessage = 0x815E;

class CTopWindowMessageRedirector final : public ui::Window {
public:
    // Creates the hidden top-level window "CTopWindowMessageRedirector" on
    // the calling (user-interface) thread.
    CTopWindowMessageRedirector();
    ~CTopWindowMessageRedirector() override;

    // Points the redirector at the application state's current-form field,
    // which it reads at every message (null slot or null form: no form).
    void SetCurrentFormSlot(FormMessageTarget* const* slot);
    template <class Form>
        requires std::derived_from<Form, FormMessageTarget>
    void SetCurrentFormSlot(Form* const* slot) {
        currentForm_ = [slot]() -> FormMessageTarget* { return slot ? *slot : nullptr; };
    }

    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    // The form's hot-key handler and its result, or 0 without a form.
    ui::LResult OnHotKey(ui::WParam wParam, ui::LParam lParam);

    // The synchronous wait of one driver: `blockingMessage` with
    // `blockingWParam` sets `blockingEvent` and goes no further.
    std::uint32_t blockingMessage = 0;
    std::uint32_t blockingWParam = 0;
    SyncEvent* blockingEvent = nullptr;

    // Runs that wait: resets the event, sets blockingMessage, then in each
    // of `rounds` rounds waits `roundWaitMilliseconds`, handles this
    // window's messages (which turns the message into the event) and
    // pauses `pauseMilliseconds`, all on the clock service, until the event
    // is set; blockingMessage is 0 again afterwards. True when the message
    // came.
    bool WaitForBlockingMessage(std::uint32_t message, std::uint32_t rounds, std::uint32_t roundWaitMilliseconds,
                                std::uint32_t pauseMilliseconds);
    // blockingMessage is 0 again afterwards. True when the message came.
    bool WaitForBlockingMessage(std::uint32_t message, std::uint32_t timeoutMilliseconds,
                                std::uint32_t roundMilliseconds = 100);

private:
    FormMessageTarget* CurrentForm() const { return currentForm_ ? currentForm_() : nullptr; }

    std::function<FormMessageTarget*()> currentForm_;
};

}  // namespace wc
