// The key-value table MFTER that holds the settings of the terminal
// configuration database and of every project definition database: reading
// and writing a parameter through a caller's Query.
#pragma once

#include "platform/text.h"

namespace wc {

class Query;

// The value of a parameter of the query's main database; "" when there is no
// row. A failed read answers "" and sets *failed; a successful one clears it.
Text ReadTerminalParameter(Query& query, const Text& key, bool* failed = nullptr);
// The same in the MFTER of a prefix ("" or a sub-project alias + ".").
Text ReadTerminalParameterIn(Query& query, const Text& key, const Text& prefix, bool* failed = nullptr);

// Inserts or updates a parameter. With renewExclusive the value is committed
// at once and a connection that holds an exclusive transaction begins a new
// one; the answer is true when the value is written (on disk, with
// renewExclusive). The reason of a failure is in query.lastError.
bool WriteTerminalParameter(Query& query, const Text& key, const Text& value, bool renewExclusive);

// After a write on a connection that holds an exclusive transaction: commits
// it (when one is open) so the write is on disk, and begins the next one. A
// commit that failed takes the hold back before it answers. The reason of a
// failure is in query.lastError.
enum class RenewOutcome { kDone, kCommitFailed, kRestartFailed };
RenewOutcome CommitAndRenewExclusive(Query& query);

}  // namespace wc
