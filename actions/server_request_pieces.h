// What the server command actions and the server data request actions
// share: the profile piece "SYN(number)", the list separator piece and the
// context of one action run, whose failure goes into the run's error record.
#pragma once

#include <functional>

#include "interpreter/action_call_reader.h"
#include "platform/text.h"

namespace wc {

class SyncProgressDialog;

// The number inside "SYN(...)"; "" for a piece of any other form.
Text SyncProfileNumber(const Text& profilePiece);

// A separator piece: evaluated as a text, character codes "<n>" decoded;
// a carriage return when nothing is left.
Text ListSeparator(ActionCallReader& action, const Text& piece);

// Runs one command or request with a context of its own (the form's
// application state, the profile number, the hidden flag, the form as its
// owner) and the table prefix of the project piece. On success `run` has
// stored its results and the run's error record is cleared; on failure the
// context's record is copied, the action's id in front of the context's.
void RunWithSyncContext(ActionCallReader& action, const Text& profileNumber, const Text& project, bool hidden,
                        const Text& actionErrorId,
                        const std::function<bool(SyncProgressDialog& context, const Text& prefix)>& run);

}  // namespace wc
