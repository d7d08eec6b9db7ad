// Calls the action registration of every subsystem (see the header).
#include "app/action_catalogue.h"

#include "actions/database_actions.h"
#include "controls/refresh_controls.h"
#include "forms/form_actions.h"
#include "shell/shell_actions.h"

namespace wc {

void RegisterAllActionRoutines() {
    RegisterShellActionRoutines();
    RegisterFormActions();
    RegisterDatabaseActions();
    RegisterRefreshActions();
}

}  // namespace wc
