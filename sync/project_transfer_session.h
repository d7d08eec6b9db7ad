// The project transfer: before received packages are installed, the
// terminal fetches what the communication server holds for it. An empty
// marker project.sinc in \ToPC tells the server this is a project transfer;
// a TCP/IP profile first raises its network entry; the command "Sincronize"
// then runs the synchronisation session with the profile's link values,
// sending \ToPC and receiving into \ToPDA, and the network is let go again.
//
// The session is the server link's; this file only prepares its values and
// the network around it.
#pragma once

#include "platform/text.h"

namespace wc {

class ApplicationState;
class TransferContext;
struct CommandRequest;
struct ConnectionSettings;

// The command request of the transfer: the profile's link values, the
// program folder's \ToPDA and \ToPC, the terminal's identification, the
// fixed flow "X" (the profile's Flux is never used) and the given text.
CommandRequest ProjectTransferRequest(const ConnectionSettings& settings, const ApplicationState& app,
                                      const Text& text);

// Runs the transfer; progress rows go to the context. 1 when the command
// ran and succeeded; 0 when it failed or the network could not be raised
// (then no exchange took place). shown runs the command dialog modally.
int RunProjectTransfer(TransferContext& context, const ConnectionSettings& settings, const ApplicationState& app,
                       const Text& text, bool shown = true);

}  // namespace wc
