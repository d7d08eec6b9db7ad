// One exchange through a synchronisation profile, as the server command and
// data request front ends run it.
#include "sync/profile_exchange.h"

#include "foundation/numbers.h"
#include "shell/application_state.h"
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
    link::SyncLinkSettings settings;
    settings.linkType = TextToInt(context.linkType);
    settings.port = TextToInt(context.port);
    settings.server = context.server;
    settings.phone = context.phoneNumber;
    settings.timeout = TextToInt(context.timeout);
    settings.tries = TextToInt(context.tries);
    settings.waitTime = TextToInt(context.waitTime);
    settings.baudCode = TextToInt(context.baudRate);
    settings.parity = context.parity;
    settings.dataBitsCode = TextToInt(context.dataBits);
    settings.stopBitsCode = TextToInt(context.stopBits);
    settings.flow = u"X";
    settings.receiveFolder = context.ProgramFolder() + u"\\ToPDA";
    settings.sendFolder = context.ProgramFolder() + u"\\ToPC";
    if (const ApplicationState* app = context.app) {
        settings.productCode = app->ProductCode;
        settings.terminalNumber = TextToInt(app->TerminalNumber);
        settings.clientText = app->IdentificationText;
        settings.clientText.Replace(u' ', u'_');
        settings.deviceIdentifier = app->DeviceIdentifier;
    }
    settings.password = context.serverPassword;
    settings.encrypted = context.encrypted;
    return settings;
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
