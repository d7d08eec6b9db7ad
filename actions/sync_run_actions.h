// The synchronisation and project update actions: 3 runs a synchronisation
// of the project's data through a profile (by files or by tables, shown in
// the "Synchronization" dialog or without a window); 558 asks the server for
// the project's published version, fetches the project package into \ToPDA
// and ends the page so that the launcher installs it, refusing while data
// tables hold rows that were never synchronised. Declared here for their
// tests; the interpreter reaches them through the family table.
#pragma once

#include "interpreter/action_call_reader.h"

namespace wc {

int SynchronizeAction(ActionCallReader& action);
int ProjectUpdateAction(ActionCallReader& action);

// Versions compared part by part as numbers ("1.2" is lower than "1.10"):
// 1 when the server's is lower, 2 when no part differs, 3 when it is higher.
int CompareProjectVersions(const Text& server, const Text& own);

}  // namespace wc
