// The interpreter's part of the application state.
#include "interpreter/interpreter_state.h"

namespace wc {

InterpreterState::InterpreterState() = default;
InterpreterState::~InterpreterState() = default;

}  // namespace wc
