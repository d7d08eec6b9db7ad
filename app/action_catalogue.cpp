// Calls the action registration of every subsystem (see the header).
#include "app/action_catalogue.h"

#include "forms/form_actions.h"

namespace wc {

void RegisterAllActionRoutines() { RegisterFormActions(); }

}  // namespace wc
