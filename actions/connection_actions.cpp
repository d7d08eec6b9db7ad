// The data connections a project brings up and down: 184 activates one (a
// Connection Manager destination, the Internet, the work network, or a
// dial-up entry, refused when that entry is already up), 185 writes "1" or
// "0" for whether one is up, 186 deactivates one. The Connection Manager's
// connection is held in the application state between the actions.
#include "actions/action_families.h"
#include "comms/device_messaging/connection_manager.h"
#include "foundation/text_cipher.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"

namespace wc {

namespace {

ConnectionManagerState& Connections(ActionCallReader& action) {
    return ConnectionManagerOf(ApplicationOf(action.Form()));
}

void Report(ActionCallReader& action, const MessagingOutcome& outcome) {
    if (outcome) action.Fail(outcome->code, outcome->message, outcome->errorId);
    else action.Succeed();
}

// 184: the stored password is deciphered with the secrets file's key
// before it is evaluated.
int ActivateConnectionAction(ActionCallReader& action) {
    ConnectionRequest request;
    request.name = action.NextText();
    request.phoneNumber = action.NextText();
    request.userName = action.NextText();
    request.password = action.EvaluateText(DecipherText(action.NextPiece(), StoredPasswordKey()));
    request.mode = action.NextInt();
    Report(action, ActivateConnection(Connections(action), request));
    return 0;
}

// 185: never fails; its result says whether the connection is up.
int ConnectionStatusAction(ActionCallReader& action) {
    Text name = action.NextText();
    Text reference = action.NextPiece();
    bool up = IsConnectionUp(Connections(action), name);
    action.Assign(reference, up ? Text(u"1") : Text(u"0"), VariableStore::kNumeric);
    action.Succeed();
    return up ? 1 : 0;
}

// 186
int DeactivateConnectionAction(ActionCallReader& action) {
    Text name = action.NextText();
    int mode = action.NextInt();
    Report(action, DeactivateConnection(Connections(action), name, mode));
    return 0;
}

constexpr ActionRoutineEntry kConnectionActions[] = {
    {184, ActivateConnectionAction,
     {u"Activate a network connection",
      u"connection name (text: the description of a destination, or a dial-up entry) · phone number (text; dial-up) · "
      u"user name (text; dial-up) · password (text, stored enciphered; dial-up) · mode (number: 1 the destination of "
      u"that description, 3 or 5 the Internet, 4 the work network, else a dial-up entry)",
      u"brings the connection up: a destination's connection is held (an earlier one released first) until 186 mode "
      u"1; a dial-up entry is dialled",
      u"-6 \"No connection name specified!\" 1.559; -12 \"Connection already active!\" 1.560 (the entry is up); -1 "
      u"\"Error activating connection: <name>!\" 1.561; -1 \"Connection not found: <name>\\nConnections found:\\n<the "
      u"descriptions, one a line>\" 1.563; -1 \"Error connecting to: <name>\\n<what the status means>\" 1.564 to "
      u"1.576 (by the status); -1 \"Error connecting to: <name>\" 1.577 (another status)"}},
    {185, ConnectionStatusAction,
     {u"Test whether a network connection is up",
      u"connection name (text; empty the destination's connection that 184 holds) · reference",
      u"1 into the reference when the connection is up, else 0",
      u"none"}},
    {186, DeactivateConnectionAction,
     {u"Deactivate a network connection",
      u"connection name (text: a dial-up entry) · mode (number: 1 the destination's connection that 184 holds, else "
      u"the dial-up entry)",
      u"releases the held connection (mode 1, also when none is held) or hangs the dial-up entry up",
      u"-6 \"No connection name specified!\" 1.580; -13 \"Error listing active connections, connection not found or "
      u"not active!\" 1.581 (no dial-up connection is up); -1 \"Error deactivating connection or connection not "
      u"active!\" 1.584; -1 \"Error listing connections!\" 1.585 (the entry is not up)"}},
};

}  // namespace

void RegisterConnectionActions() { RegisterActionFamily(kConnectionActions); }

}  // namespace wc
