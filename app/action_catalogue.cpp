// Calls the action registration of every subsystem (see the header).
#include "app/action_catalogue.h"

#include "shell/shell_actions.h"

namespace wc {

void RegisterAllActionRoutines() { RegisterShellActionRoutines(); }

}  // namespace wc
