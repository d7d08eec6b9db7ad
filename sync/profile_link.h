// The link settings of a synchronisation profile: every front end that talks
// to the communication server through a profile (the synchronisation run,
// the server commands, the data requests, the project transfer) hands the
// link the same values made the same way.
#pragma once

#include "comms/sync_server_link.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;
struct ConnectionSettings;

// The profile's numbers through the text-to-integer conversion, the flow
// setting "X" whatever the profile says, the program folder's \ToPDA and
// \ToPC (a trailing "\" of the folder is dropped), the server password and
// encryption, and, when app is given, the product code, the terminal's
// identification (blanks as "_") and the bound of a received file. No status lines and no message boxes; the
// extra text is the caller's.
link::SyncLinkSettings ProfileLinkSettings(const ConnectionSettings& profile, const Text& programFolder,
                                           const ApplicationState* app);

}  // namespace wc
