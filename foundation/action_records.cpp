// Operations on the action call, action error and event context records, and
// the read-back of the error record that the expression language offers.
#include "foundation/action_records.h"

#include "foundation/action_failures.h"

#include <utility>

namespace wc {

// The counter that ActionFailuresOnThisThread reads; being thread_local, each thread's interpreter
// sees only the failures stored by actions running on that thread.
constinit thread_local int actionFailuresOnThisThread = 0;

void ActionError::Clear(ActionError* record) {
    if (!record) return;
    record->code = 0;
    record->message.Empty();
    record->errorId.Empty();
    record->actionId = 0;
}

void ActionError::Set(ActionError* record, int code, Text message, Text errorId, int actionId) {
    if (!record) return;
    record->code = code;
    record->message = std::move(message);
    record->errorId = std::move(errorId);
    record->actionId = actionId;
    // Only a nonzero code counts, so Set with code 0 records an outcome without looking like a
    // failure to the interpreter's before-and-after comparison; Clear never touches the counter.
    if (code != 0) ++actionFailuresOnThisThread;
}

// A call without a context yields null, which Clear and Set both accept, so the routine's report
// goes nowhere.
ActionError* ActionCall::Error() const { return context ? context->error : nullptr; }

namespace {

const ActionError* ErrorOf(const EventContext* context) {
    return context ? context->error : nullptr;
}

}  // namespace

Text ErrorCodeText(const EventContext* context) {
    const ActionError* error = ErrorOf(context);
    return IntText(error ? error->code : 0);
}

Text ErrorMessageText(const EventContext* context) {
    const ActionError* error = ErrorOf(context);
    return error ? error->message : Text();
}

Text ErrorIdText(const EventContext* context) {
    const ActionError* error = ErrorOf(context);
    return error ? error->errorId : Text();
}

Text ErrorActionIdText(const EventContext* context) {
    const ActionError* error = ErrorOf(context);
    return IntText(error ? error->actionId : 0);
}

// A null context and a null recordCount pointer both read back as "0".
Text RecordCountText(const EventContext* context) {
    return IntText(context && context->recordCount ? *context->recordCount : 0);
}

}  // namespace wc
