// The Nordic ID RFID reader's part of the application state; see
// nordic_id_rfid.h.
#include "devices/rfid/nordic_id_rfid.h"

#include "shell/application_state.h"

namespace wc {

NordicIdRfidState& NordicIdRfidStateOf(ApplicationState& app) { return app.UpperParts.Get<NordicIdRfidState>(); }

}  // namespace wc
