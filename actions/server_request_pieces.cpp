// The pieces and the context that the server command actions and the server
// data request actions share.
#include "actions/server_request_pieces.h"

#include "actions/database_actions.h"

#include "foundation/char_codes.h"
#include "foundation/text_fields.h"
#include "shell/application_of.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

Text SyncProfileNumber(const Text& profilePiece) { return ExtractBetween(u"SYN(", profilePiece, u")", true); }

Text ListSeparator(ActionCallReader& action, const Text& piece) {
    // The piece is evaluated before decoding, so "<n>" codes that the expression produces are
    // decoded too; only an empty result falls back to the carriage return.
    Text separator = DecodeCharCodes(action.EvaluateText(piece));
    return separator.IsEmpty() ? Text(u"\r") : separator;
}

void RunWithSyncContext(ActionCallReader& action, const Text& profileNumber, const Text& project, bool hidden,
                        const Text& actionErrorId,
                        const std::function<bool(SyncProgressDialog& context, const Text& prefix)>& run) {
    // The table prefix depends only on the project piece, so it is worked out once and handed to
    // run rather than stored in the context.
    Text prefix = ProjectSelectorPrefix(action, project);
    SyncProgressDialog context;
    context.app = &ApplicationOf(action.Form());
    context.profileNumber = profileNumber;
    context.hidden = hidden;
    context.owningForm = &action.Form();
    if (run(context, prefix)) {
        action.Succeed();
    } else {
        // The id is plain concatenation: action id "X" and context id "Y" give "XY".
        action.Fail(context.error.code, context.error.message, actionErrorId + context.error.id);
    }
}

}  // namespace wc
