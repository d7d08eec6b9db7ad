// The RFID part of the application state, kept among the state's upper
// parts, and the trigger-key request; see rfid_state.h.
#include "devices/rfid/rfid_state.h"

#include "shell/application_state.h"

namespace wc {

RfidState& RfidStateOf(ApplicationState& app) { return app.UpperParts.Get<RfidState>(); }

int RegisterTriggerMessage(ApplicationState& app, ui::WindowHandle window, ui::MessageId message) {
    TriggerKeyRequest& request = RfidStateOf(app).TriggerKey;
    request.window = window;
    request.message = message;
    ++request.count;
    return 0;
}

}  // namespace wc
