// Action runs that other threads hand to a form's own thread. A thread that
// is not the form's sends the form window a command (1125, 1126, 1127) that
// carries a copy of its action call and waits; the form's window procedure
// runs the routine installed for that command with the call on the form's
// thread. Only calls parked in this process travel: the message carries a
// token, never an address.
#pragma once

#include <functional>

#include "foundation/action_records.h"
#include "platform/ui/types.h"

namespace wc {

class CMyFormDlg;

// What the form runs for a command; installed by the subsystem that owns the
// action (the refresh actions install 1125 to 1127).
using FormCommandRoutine = std::function<void(CMyFormDlg& form, const ActionCall& call)>;

// Installs (or with an empty routine removes) the routine of a command;
// false for a command that does not carry an action call.
bool SetFormCommandRoutine(int command, FormCommandRoutine routine);

// Sends the command with a copy of the call to the form window and waits
// until the form's thread has run it, with the window layer's send
// semantics (the wait ends early when the window or its thread goes). False
// when the form did not run it.
bool SendActionCommand(CMyFormDlg& form, int command, const ActionCall& call);

// The form's side: takes the call parked under the token and runs the
// command's routine with it. False for an unknown token or command.
bool RunActionCommand(CMyFormDlg& form, int command, ui::LParam token);

}  // namespace wc
