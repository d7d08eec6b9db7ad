// One exchange through a synchronisation profile, as the server command and
// data request front ends run it.
#include "sync/profile_exchange.h"

#include "foundation/numbers.h"
#include "sync/connection_settings.h"
#include "sync/profile_link.h"
#include "sync/sync_progress_dialog.h"

namespace wc {

namespace {

constexpr int kConnectionFailedCode = -18;
constexpr int kOperationFailedCode = -19;
constexpr const char16_t* kConnectionFailedMessage = u"Error activating connection: ";
// Only a profile whose link type reads exactly "3" manages a network
// connection; "03" is TCP/IP to the link but not here.
constexpr const char16_t* kTcpLinkType = u"3";

}  // namespace

link::SyncLinkSettings ProfileLinkSettings(const SyncProgressDialog& context) {
    return ProfileLinkSettings(context.ProfileSettings(), context.ProgramFolder(), context.app);
}

bool RunProfileExchange(SyncProgressDialog& context, const ExchangeErrorIds& ids, const Text& prefix,
                        const std::function<LinkOutcome()>& operation) {
    if (!context.ReadSyncProfile(prefix)) {
        context.PrefixErrorId(ids.profile);
        return false;
    }
    const bool managed = context.linkType == kTcpLinkType;
    if (managed && !context.EstablishSyncConnection()) {
        context.SetError(kConnectionFailedCode, kConnectionFailedMessage + context.connectionName, ids.connection);
        return false;
    }
    LinkOutcome outcome = operation();
    if (managed) context.ReleaseSyncConnection();
    if (outcome.result == 0) return true;
    context.SetError(kOperationFailedCode, u"(" + IntText(outcome.result) + u") " + outcome.lastError, ids.operation);
    return false;
}

}  // namespace wc
