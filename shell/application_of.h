// The whole application state of the form an action or a control runs on.
// The interpreter hands a form's state around as its own part
// (InterpreterState); layers above the shell that need the rest of it go
// through here.
#pragma once

#include "interpreter/form_host.h"
#include "shell/application_state.h"

namespace wc {

// The parts of the state exist only as bases of an ApplicationState (their
// constructors are protected), so the part a form hands out is always one.
inline ApplicationState& ApplicationOf(FormHost& form) { return static_cast<ApplicationState&>(form.App()); }

}  // namespace wc
