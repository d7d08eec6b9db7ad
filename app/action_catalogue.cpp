// Calls the action registration of every subsystem (see the header).
#include "app/action_catalogue.h"

namespace wc {

void RegisterAllActionRoutines() {}

}  // namespace wc
