// The whole application state behind a form, for the action routines that
// work on more of it than the interpreter's part.
#pragma once

#include "interpreter/form_host.h"
#include "shell/application_state.h"

namespace wc {

inline ApplicationState& ApplicationOf(FormHost& form) { return form.App(); }

}  // namespace wc
