// The RFID part of the application state, kept among the state's upper
// parts, and the trigger-key request; see rfid_state.h.
#include "devices/rfid/rfid_state.h"

#include "devices/scanners/scnapi.h"
#include "shell/application_state.h"

namespace wc {

RfidState& RfidStateOf(ApplicationState& app) { return app.UpperParts.Get<RfidState>(); }

int RegisterTriggerMessage(ApplicationState& app, ui::WindowHandle window, ui::MessageId message) {
    return app.UpperParts.Get<RcmTriggerClient>().RegisterTriggerMessage(window, message);
}

}  // namespace wc
