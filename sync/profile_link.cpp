// The link settings of a synchronisation profile.
#include "sync/profile_link.h"

#include "foundation/numbers.h"
#include "shell/application_state.h"
#include "sync/connection_settings.h"

namespace wc {

link::SyncLinkSettings ProfileLinkSettings(const ConnectionSettings& profile, const Text& programFolder,
                                           const ApplicationState* app) {
    Text folder = programFolder;
    while (folder.EndsWith(u"\\")) folder = folder.Left(folder.GetLength() - 1);
    link::SyncLinkSettings settings;
    settings.linkType = TextToInt(profile.type);
    settings.port = TextToInt(profile.port);
    settings.server = profile.server;
    settings.phone = profile.phone;
    settings.timeout = TextToInt(profile.timeout);
    settings.tries = TextToInt(profile.tries);
    settings.waitTime = TextToInt(profile.timewait);
    settings.baudCode = TextToInt(profile.baudrate);
    settings.parity = profile.parity;
    settings.dataBitsCode = TextToInt(profile.databits);
    settings.stopBitsCode = TextToInt(profile.stopbits);
    settings.flow = u"X";
    settings.receiveFolder = folder + u"\\ToPDA";
    settings.sendFolder = folder + u"\\ToPC";
    // Without app, the product code, terminal number, client text, device identifier and
    // received-file bound keep whatever SyncLinkSettings starts them with.
    if (app) {
        settings.productCode = app->ProductCode;
        settings.terminalNumber = TextToInt(app->TerminalNumber);
        settings.clientText = app->IdentificationText;
        settings.clientText.Replace(u' ', u'_');
        settings.deviceIdentifier = app->DeviceIdentifier;
        settings.receivedFileLimit = app->ReceivedSizeLimit;
    }
    settings.showMessages = false;
    // The link is given passwordQor. The profile's other password, that of the network entry,
    // stays out of the link settings.
    settings.password = profile.passwordQor;
    settings.encrypted = profile.encrypted;
    return settings;
}

}  // namespace wc
