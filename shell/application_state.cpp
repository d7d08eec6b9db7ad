// Construction and release of the global state.
#include "shell/application_state.h"

namespace wc {

ApplicationState::ApplicationState() { LoadDefaultTexts(); }
ApplicationState::~ApplicationState() = default;

}  // namespace wc
