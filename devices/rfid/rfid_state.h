// The RFID part of the application state: the reader drivers that keep
// state between actions, each held for the whole run; and the trigger-key
// registration the RFID API3 connect asks of the scanners' trigger-key
// client (RCMAPI32). The devices layer owns it;
// the whole state keeps it among its upper parts and destroys it with
// itself (each driver's destructor disconnects and releases its library).
#pragma once

#include "devices/rfid/caen_reader.h"
#include "devices/rfid/nur_reader.h"
#include "devices/rfid/rfid_api3_reader.h"
#include "platform/ui/types.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

class RfidState final : public ApplicationPart {
public:
    RfidApi3Reader Api3Reader;
    NurRfidReader NurReader;
    CaenRfidReader CaenReader;
};

RfidState& RfidStateOf(ApplicationState& app);

// Asks the trigger-key client to post the device's trigger key to the
// window as the message (nothing when it already does): 0, or the client's
// failure code with its text kept in the client. Its callers ignore it.
int RegisterTriggerMessage(ApplicationState& app, ui::WindowHandle window, ui::MessageId message);

}  // namespace wc
