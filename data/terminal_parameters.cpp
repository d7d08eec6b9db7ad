// Reading and writing MFTER rows. Keys and
// values are framed between apostrophes with their apostrophes doubled, so a
// key or value that holds one is stored and found as typed.
#include "data/terminal_parameters.h"

#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "platform/log.h"

namespace wc {

namespace {

Text ReadFrom(Query& query, const Text& table, const Text& key, bool* failed) {
    bool ok = query.Execute(u"Select TERVAL From " + table + u" Where TERPAR='" + DoubleApostrophes(key) + u"'");
    if (failed) *failed = !ok;
    if (!ok || !query.MoveFirst()) return Text();
    return query.GetFieldText(0);
}

}  // namespace

RenewOutcome CommitAndRenewExclusive(Query& query) {
    DatabaseConnection* connection = query.Connection();
    // A connection that lost its transaction has written the value already.
    if (connection->InTransaction() && !query.CommitExclusiveTransaction()) {
        Text reason = query.lastError;
        // A commit that failed may have rolled the transaction back: take the
        // exclusive hold back, so later writes are not left outside it.
        if (connection->HoldsExclusiveTransaction() && !connection->InTransaction()) {
            query.BeginExclusiveTransaction();
        }
        query.lastError = reason;
        return RenewOutcome::kCommitFailed;
    }
    if (connection->HoldsExclusiveTransaction() && !query.BeginExclusiveTransaction()) {
        return RenewOutcome::kRestartFailed;
    }
    return RenewOutcome::kDone;
}

Text ReadTerminalParameter(Query& query, const Text& key, bool* failed) {
    return ReadFrom(query, u"Main.MFTER", key, failed);
}

Text ReadTerminalParameterIn(Query& query, const Text& key, const Text& prefix, bool* failed) {
    if (!IsSafeIdentifier(prefix)) {
        query.lastError = u"Invalid table prefix: " + prefix;
        if (failed) *failed = true;
        return Text();
    }
    return ReadFrom(query, prefix + u"MFTER", key, failed);
}

bool WriteTerminalParameter(Query& query, const Text& key, const Text& value, bool renewExclusive) {
    Text quotedKey = DoubleApostrophes(key);
    Text quotedValue = DoubleApostrophes(value);
    if (!query.Execute(u"Select TERVAL From Main.MFTER Where TERPAR='" + quotedKey + u"'")) return false;
    Text write = query.RowCount() == 0
                     ? u"Insert Into Main.MFTER(TERPAR, TERVAL) Values('" + quotedKey + u"', '" + quotedValue + u"')"
                     : u"Update Main.MFTER Set TERVAL='" + quotedValue + u"' Where TERPAR='" + quotedKey + u"'";
    if (!query.Execute(write)) return false;
    if (!renewExclusive) return true;
    switch (CommitAndRenewExclusive(query)) {
        case RenewOutcome::kDone:
            return true;
        case RenewOutcome::kCommitFailed:
            return false;
        case RenewOutcome::kRestartFailed:
            // The value is on disk, so the write succeeded; but the connection
            // now runs without its exclusive hold until a later write renews it.
            LogLine("database", u"A database could not begin its exclusive transaction again:\n" + query.lastError);
            return true;
    }
    return true;
}

}  // namespace wc
