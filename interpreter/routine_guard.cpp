// The last line between an action routine and the client: an exception that
// escapes a routine (memory refused, a stream that throws, a conversion that
// refuses its text) becomes the failure of that one action, so the list goes
// on and the client lives. The run logs the failure with its place like any
// other. Every exception that arrives here is a fault of the routine it came
// from; the count lets tests find them.
//
// The work is done out of line and only when something was thrown: the
// guard around a call costs the normal path nothing.
#include <atomic>
#include <exception>

#include "foundation/action_failures.h"
#include "interpreter/routine_guard.h"

namespace wc {

namespace {

std::atomic<int> exceptionsCaught{0};

constexpr char16_t kErrorId[] = u"1.9003";
constexpr char16_t kUnknownException[] = u"Unknown exception in the action!";

// The text of the exception being handled.
Text ExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        Text text = Text::FromUtf8(e.what());
        return text.IsEmpty() ? Text(kUnknownException) : text;
    } catch (...) {
        return Text(kUnknownException);
    }
}

}  // namespace

void FailActionOnException(const ActionCall& call) noexcept {
    exceptionsCaught.fetch_add(1, std::memory_order_relaxed);
    try {
        ActionError::Set(call.Error(), kActionExceptionCode, ExceptionText(), Text(kErrorId), call.actionId);
    } catch (...) {
        // Memory too short even for the text: the code alone still tells.
        if (ActionError* error = call.Error()) {
            error->code = kActionExceptionCode;
            error->message.Empty();
            error->errorId.Empty();
            error->actionId = call.actionId;
            ++actionFailuresOnThisThread;
        }
    }
}

int ActionExceptionsCaught() { return exceptionsCaught.load(std::memory_order_relaxed); }

}  // namespace wc
