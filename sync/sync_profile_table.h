// The synchronisation profiles of a project (MFSYN, one row per profile,
// keyed by SYNNUM) as the server actions read them: the numbered profile
// fields that the field actions read and write, the "SYN(n)" piece that
// names a profile, and the link parameters a profile gives an online server
// link. What the synchronisation dialog reads of a profile is its own.
//
// Profile numbers and table prefixes go into the statements as text, so
// both are checked first: a number must be a number, a prefix an identifier.
#pragma once

#include "comms/online_server_link.h"
#include "platform/text.h"

namespace wc {

class DataState;
class Query;

enum class SyncFieldKind { Number, Text, Enciphered };

struct SyncProfileField {
    int number;
    const char16_t* column;
    SyncFieldKind kind;
};

// The field of a number (1 to 16); null for any other number.
const SyncProfileField* FindSyncProfileField(int number);

// The profile number of a "SYN(n)" piece: the text between the two when the
// piece begins with "SYN(" and ends with ")", else "".
Text SyncProfileNumberOf(const Text& piece);

inline constexpr int kSyncProfileFound = 0;
inline constexpr int kSyncProfileReadFailed = -403;
inline constexpr int kSyncProfileMissing = -404;

// Runs "Select <columns> From <prefix>MFSYN Where SYNNUM = <number>" on the
// project definition database and moves to the first row: found, read
// failed (the reason in query.lastError, also for an unusable number or
// prefix) or missing.
int SelectSyncProfile(Query& query, const Text& columns, const Text& prefix, const Text& number);

// How a profile's parity reaches the link: by its code (2 "EVEN", 3 "ODD",
// else "NONE"), or by its text for the connection test ("1" "NONE", "2"
// "EVEN", "3" "ODD", any other text as it stands).
enum class ProfileParity { ByCode, ByText };

// The link parameters of a profile for an online server link, with the
// terminal number and client text of the state and the server password
// deciphered; the flow setting stays empty. found, read failed (reason in
// `reason`) or missing.
int ReadProfileLinkParameters(const DataState& state, const Text& prefix, const Text& number,
                              link::OnlineLinkSettings& settings, Text& reason,
                              ProfileParity parity = ProfileParity::ByCode);

// The profile codes as the link takes them: baud codes 1 to 9 become the
// rates 1200 to 115200 (any other number stays as it is); data bits 7 for
// code 1, else 8.
int ProfileBaudRate(int code);
int ProfileDataBits(int code);

}  // namespace wc
