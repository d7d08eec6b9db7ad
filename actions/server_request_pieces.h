// What the server command actions and the server data request actions
// share: the profile piece "SYN(number)", the list separator piece, the
// context of one action run and the copy of its failure into the run's
// error record.
#pragma once

#include "interpreter/action_call_reader.h"
#include "platform/text.h"

namespace wc {

class SyncProgressDialog;

// The number inside "SYN(...)"; "" for a piece of any other form.
Text SyncProfileNumber(const Text& profilePiece);

// A separator piece: evaluated as a text, character codes "<n>" decoded;
// a carriage return when nothing is left.
Text ListSeparator(ActionCallReader& action, const Text& piece);

// Prepares the context of one action run: the form's application state, the
// profile number, the hidden flag and the form as its owner.
void PrepareSyncContext(SyncProgressDialog& context, ActionCallReader& action, const Text& profileNumber,
                        bool hidden);

// The context's failure in the run's error record, the action's id in front
// of the context's.
void ReportSyncFailure(ActionCallReader& action, const SyncProgressDialog& context, const Text& actionErrorId);

}  // namespace wc
