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
    {184, ActivateConnectionAction, LabelOnly(u"Activate a network connection")},
    {185, ConnectionStatusAction, LabelOnly(u"Test whether a network connection is up")},
    {186, DeactivateConnectionAction, LabelOnly(u"Deactivate a network connection")},
};

}  // namespace

void RegisterConnectionActions() { RegisterActionFamily(kConnectionActions); }

}  // namespace wc
