// The scanner part of the application state, kept among the state's upper
// parts.
#include "devices/scanners/scanner_state.h"

#include "shell/application_state.h"

namespace wc {

ScannerState& ScannerStateOf(ApplicationState& app) { return app.UpperParts.Get<ScannerState>(); }

}  // namespace wc
