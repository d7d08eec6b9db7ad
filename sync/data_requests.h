// The server data requests: request "60" of one of four kinds over a
// synchronisation profile, answered by "61": a list (kind 2), a record read
// (3), a record write (4) and a check of a value (5). Each front end reads
// the profile into the context, brings the network connection of a TCP/IP
// profile up, talks to a SyncServerLink directly (no window, no status
// lines, no message boxes), releases the connection and leaves a failure in
// the context's error record.
//
// A server record is 17 fields in a fixed order of codes
// (link::kOnlineSlotCodes); on the link every value is a text.
#pragma once

#include "comms/sync_server_link.h"
#include "platform/text.h"

namespace wc {

class SyncProgressDialog;

inline constexpr int kServerRecordFields = link::kOnlineSlotCount;
// Whether a record position holds a number (else a text); the actions
// evaluate and store by it.
inline constexpr bool kServerRecordNumberFields[kServerRecordFields] = {
    false, false, false, false, false, true, true, false, false, false, true, true, false, false, false, true, true};

// The list's items are separated by U+0002; the count is 0 for an empty list.
bool RunServerListRequest(SyncProgressDialog& context, const Text& request, Text& list, int& count,
                          const Text& prefix);
// Fields the answer does not carry leave their values as they were.
bool RunServerRecordRead(SyncProgressDialog& context, const Text& request, const Text& argument,
                         Text (&values)[kServerRecordFields], const Text& prefix);
// Only the present fields are sent.
bool RunServerRecordWrite(SyncProgressDialog& context, const Text& request, const Text& argument,
                          const link::OnlineValue (&values)[kServerRecordFields], const Text& prefix);
// kindLetter "T" for a number, "S" for a text. A "NOTOK" answer is no
// failure: it clears `accepted`.
bool RunServerCheck(SyncProgressDialog& context, const Text& request, const Text& argument, const Text& kindLetter,
                    const Text& value, bool& accepted, const Text& prefix);

}  // namespace wc
