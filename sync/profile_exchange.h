// What the server command front ends and the data request front ends share:
// the course of one exchange through a synchronisation profile (read the
// profile, bring a TCP/IP profile's network connection up, run the link
// operation, release the connection, report) and the link settings made
// from the profile. Private to the synchronisation folder.
#pragma once

#include <functional>

#include "comms/sync_server_link.h"
#include "platform/text.h"

namespace wc {

class SyncProgressDialog;

// The error ids of one front end: put in front of the profile reader's id,
// a failed network connection, a failed link operation.
struct ExchangeErrorIds {
    const char16_t* profile;
    const char16_t* connection;
    const char16_t* operation;
};

// What the link operation gave: its result (0 success) and the link's last
// error text.
struct LinkOutcome {
    int result = 0;
    Text lastError;
};

// The link settings of the profile read into the context, made as every
// profile's are (sync/profile_link.h).
link::SyncLinkSettings ProfileLinkSettings(const SyncProgressDialog& context);

// Runs one exchange; `operation` runs only once the profile is read and the
// connection is up. Fills the context's error record on failure and leaves
// it alone on success.
bool RunProfileExchange(SyncProgressDialog& context, const ExchangeErrorIds& ids, const Text& prefix,
                        const std::function<LinkOutcome()>& operation);

}  // namespace wc
