// The system layer's part of the application state, found by type.
#include "system/system_state.h"

namespace wc {

SystemState& SystemStateOf(ApplicationState& app) { return app.UpperParts.Get<SystemState>(); }

}  // namespace wc
