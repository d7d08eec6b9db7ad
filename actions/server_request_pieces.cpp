// The pieces and the context that the server command actions and the server
// data request actions share.
#include "actions/server_request_pieces.h"

#include "foundation/char_codes.h"
#include "foundation/text_fields.h"
#include "shell/application_of.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

Text SyncProfileNumber(const Text& profilePiece) { return ExtractBetween(u"SYN(", profilePiece, u")", true); }

Text ListSeparator(ActionCallReader& action, const Text& piece) {
    Text separator = DecodeCharCodes(action.EvaluateText(piece));
    return separator.IsEmpty() ? Text(u"\r") : separator;
}

void PrepareSyncContext(SyncProgressDialog& context, ActionCallReader& action, const Text& profileNumber,
                        bool hidden) {
    context.app = &ApplicationOf(action.Form());
    context.profileNumber = profileNumber;
    context.hidden = hidden;
    context.owningForm = &action.Form();
}

void ReportSyncFailure(ActionCallReader& action, const SyncProgressDialog& context, const Text& actionErrorId) {
    action.Fail(context.error.code, context.error.message, actionErrorId + context.error.id);
}

}  // namespace wc
