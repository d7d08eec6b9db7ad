// The RFID part of the application state: the reader drivers that keep
// state between actions, each held for the whole run, and the trigger-key
// registration the RFID API3 connect asks for. The devices layer owns it;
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

// The device's trigger key, asked to post a message to a window. The
// trigger-key client of the scanner family (RCMAPI32) answers such requests
// once it is built; until then a request is kept here and nothing
// registers, so the message never comes.
struct TriggerKeyRequest {
    ui::WindowHandle window = ui::WindowHandle::None;
    ui::MessageId message = 0;
    int count = 0;
};

class RfidState final : public ApplicationPart {
public:
    RfidApi3Reader Api3Reader;
    NurRfidReader NurReader;
    CaenRfidReader CaenReader;
    TriggerKeyRequest TriggerKey;
};

RfidState& RfidStateOf(ApplicationState& app);

// Asks for the trigger key's message to the window; the answer is ignored
// by its callers.
int RegisterTriggerMessage(ApplicationState& app, ui::WindowHandle window, ui::MessageId message);

}  // namespace wc
