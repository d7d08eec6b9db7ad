// The data connections a project brings up and down itself: one Connection
// Manager connection held in the application state (a destination named by
// its description, the Internet or the work network) and dial-up entries
// found again by their entry names. Through platform/network_connection.h.
#pragma once

#include "comms/device_messaging/messaging_failure.h"
#include "platform/network_connection.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

struct ConnectionManagerState : ApplicationPart {
    NetworkHandle handle = 0;  // the held Connection Manager connection; 0 none

    // Lets the held connection go (kept cached for others).
    void Release();
};

ConnectionManagerState& ConnectionManagerOf(ApplicationState& app);

// Modes: 1 a destination by description, 3 and 5 the Internet, 4 the work
// network, any other a dial-up entry.
struct ConnectionRequest {
    Text name;
    Text phoneNumber;
    Text userName;
    Text password;
    int mode = 0;
};
MessagingOutcome ActivateConnection(ConnectionManagerState& state, const ConnectionRequest& request);

// An empty name asks after the held Connection Manager connection; any
// other the dial-up entry of exactly that name. Not up when unknown.
bool IsConnectionUp(ConnectionManagerState& state, const Text& name);

// Mode 1 lets the held connection go; any other hangs up the entry.
MessagingOutcome DeactivateConnection(ConnectionManagerState& state, const Text& name, int mode);

}  // namespace wc
