// The waits of action routines. A routine that waits for something outside
// the client (a signal of another program, room in a port, the passing of
// time) waits in short steps, and between two steps keeps the page
// answering and looks whether the wait must end: the page that runs it is
// ending, the program is asked to end, or the action set that runs it on a
// thread of its own is asked to stop. So no wait of a routine outlasts its
// page, whatever time a project gives it.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/system_services.h"

namespace wc {

class FormHost;

// Whether a routine's wait must end now (see above).
bool ActionWaitMustEnd(const FormHost& form);

// Waits up to `milliseconds` of the clock (Clock::kForever: no bound) until
// `ready` answers true, handling the thread's messages meanwhile; kStopped
// when the wait had to end first. `ready` must not block.
WaitEnd WaitForActionReady(const FormHost& form, std::uint32_t milliseconds, const std::function<bool()>& ready);

// Lets `milliseconds` of the clock pass without handling the thread's
// messages (the page stays blocked, as the project asked): what arrives
// waits in the queue. Other threads' action sets run meanwhile. Ends early,
// with false, when the wait must end.
bool PauseWithoutMessages(const FormHost& form, std::uint32_t milliseconds);

}  // namespace wc
