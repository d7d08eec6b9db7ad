// What an action routine needs of the form that runs it: the application
// state and the evaluation of its parameters. The form runtime implements
// this; until it exists, tests do. It grows as action routines need more.
#pragma once

#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;

class ActionForm {
public:
    virtual ~ActionForm() = default;
    virtual ApplicationState& State() = 0;
    // The value of an arithmetic parameter expression, as text.
    virtual Text EvaluateArithmetic(const Text& expression, EventContext* context) = 0;
};

}  // namespace wc
