// Placing the files a synchronisation exchange left in \ToPDA that are meant
// for other folders of the program. Built-in conventions: "#01" + name goes
// to the program folder under the name, "#" + folder + "#" + name to that
// sub-folder of the program folder. When the project set received-file
// rules (prefix and target folder), they replace both conventions.
//
// The names come from the server: the folder and the file name must each be
// one plain name, so a received file never lands outside the program's
// tree, and a library is never placed in the program folder, where
// libraries are loaded from. No folder is created. Every failure is shown
// in a message box; a failed move ends the placement, a refused name is
// passed over (the file stays in \ToPDA) and the placement goes on.
#pragma once

namespace wc {

class SyncProgressDialog;

// True when every file found was moved.
bool MoveReceivedFiles(SyncProgressDialog& context);
// The rule-driven placement that MoveReceivedFiles uses while rules exist.
bool ApplyReceivedFileRules(SyncProgressDialog& context);

}  // namespace wc
