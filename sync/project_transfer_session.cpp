// The project transfer session around the "Sincronize" command.
#include "sync/project_transfer_session.h"

#include "foundation/numbers.h"
#include "platform/network_connection.h"
#include "shell/application_state.h"
#include "sync/comm_client_dialog.h"
#include "sync/connection_settings.h"
#include "sync/profile_link.h"
#include "sync/transfer_context.h"

namespace wc {

namespace {

constexpr char16_t kTransferProductCode[] = u"WC40";

// Strips every trailing backslash so the marker path gets exactly one separator: "\Program\\"
// becomes "\Program", giving "\Program\ToPC\project.sinc".
Text FolderWithoutSeparator(Text folder) {
    while (folder.EndsWith(u"\\")) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

}  // namespace

CommandRequest ProjectTransferRequest(const ConnectionSettings& settings, const ApplicationState& app,
                                      const Text& text) {
    CommandRequest request;
    request.app = &app;
    request.commandWord = u"Sincronize";
    request.link = ProfileLinkSettings(settings, app.ProgramFolder, &app);
    // The transfer runs before a project is open, so no project has named
    // its own product code yet.
    request.link.productCode = kTransferProductCode;
    request.link.extraText = text;
    request.receiveFlag = settings.receive ? 1 : 0;
    request.shown = true;
    return request;
}

int RunProjectTransfer(TransferContext& context, const ConnectionSettings& settings, const ApplicationState& app,
                       const Text& text, bool shown) {
    context.ProgressRow(u"Transferring files...");
    context.WriteTextFile(FolderWithoutSeparator(app.ProgramFolder) + u"\\ToPC\\project.sinc", Text());
    // Only profile type "3" raises a network entry; any other type goes straight to the command.
    const bool network = settings.type == u"3";
    NetworkHandle dialUp = 0;
    if (network) {
        auto rows = [&context](const Text& row) { context.ProgressRow(row); };
        if (!ConnectThroughConnectionManager(rows, nullptr, dialUp, settings.connection, settings.phone,
                                             settings.user, settings.password)) {
            // The function returns before any request is built, so there is no connection to
            // release.
            return 0;
        }
    }
    CommandRequest request = ProjectTransferRequest(settings, app, text);
    // Overrides the true that ProjectTransferRequest always sets, so the caller decides whether
    // the dialog runs modally.
    request.shown = shown;
    int result = -1;
    {
        // The dialog lives in its own scope, so it is destroyed before the network entry is
        // released.
        CommClientDialog command(request);
        result = command.RunCommand();
    }
    if (network) ReleaseNetworkConnection(nullptr, dialUp, settings.connection);
    // Only a command result of 0 gives 1. Any other result gives 0, including the -1 start value.
    return result == 0 ? 1 : 0;
}

}  // namespace wc
