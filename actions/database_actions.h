// The action routines of the database access: a field of a database profile
// (134), the terminal number (222), attaching and detaching a database (300,
// 301), and the QVX requests (317 to 320, qvx_actions.cpp). Declared here
// for their tests; the interpreter reaches them through the family tables.
#pragma once

#include "interpreter/action_call_reader.h"

namespace wc {

// The table prefix of a project selector piece "PRJ(name)": "" for the main
// project, "name." for a linked sub-project; without a name, the prefix of
// the run.
Text ProjectSelectorPrefix(ActionCallReader& action, const Text& selector);

// True when a reference names a temporary variable TVAR(n) of the run: the
// one target a stored password may be deciphered into, since it ends with
// the run and no page or project keeps it.
bool IsTemporaryVariableReference(const Text& reference);

int SetDatabaseProfileFieldAction(ActionCallReader& action);
int SetTerminalNumberAction(ActionCallReader& action);
int AttachDatabaseAction(ActionCallReader& action);
int DetachDatabaseAction(ActionCallReader& action);
int WaitForQvxRequestAction(ActionCallReader& action);
int AnswerQvxRequestAction(ActionCallReader& action);
int SendQvxRequestAction(ActionCallReader& action);
int WaitForQvxAnswerAction(ActionCallReader& action);

}  // namespace wc
