// The waits of action routines: the checks that end them and the two ways
// of passing the time, with the page's messages handled or held.
#include "interpreter/action_waits.h"

#include <algorithm>

#include "interpreter/form_host.h"
#include "platform/clock.h"
#include "platform/ui/interpreter_lock.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// How often a wait that holds the page looks whether it must end.
constexpr std::uint32_t kPauseLookMs = 250;

}  // namespace

bool ActionWaitMustEnd(const FormHost& form) {
    return form.IsEnding() || ui::QuitRequested() || ui::InterpreterStopAsked();
}

WaitEnd WaitForActionReady(const FormHost& form, std::uint32_t milliseconds, const std::function<bool()>& ready) {
    return WaitPumpingMessages(milliseconds, ready, [&form] { return ActionWaitMustEnd(form); });
}

bool PauseWithoutMessages(const FormHost& form, std::uint32_t milliseconds) {
    Clock& clock = GetClock();
    std::uint64_t elapsed = 0;
    std::uint32_t last = clock.TickCount();
    while (elapsed < milliseconds) {
        if (ActionWaitMustEnd(form)) return false;
        ui::WaitTakingNoMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(kPauseLookMs, milliseconds - elapsed)));
        const std::uint32_t now = clock.TickCount();
        elapsed += static_cast<std::uint32_t>(now - last);
        last = now;
    }
    return true;
}

}  // namespace wc
