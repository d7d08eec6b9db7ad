// The synchronisation run by tables: every table of the upload list exported
// to its server database, then every table of the download list imported
// from it, through the remote-database pool, with the network connection of
// the profile up for the whole run.
#include <vector>

#include "data/bound_statement.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "shell/application_state.h"
#include "sync/sync_progress_dialog.h"
#include "sync/sync_run.h"
#include "sync/table_transfer.h"

namespace wc {

namespace {

constexpr char16_t kProfileError[] = u"Error reading synchronization configuration!";
constexpr char16_t kTablesError[] = u"Error reading the tables information from the Data Base!";

// Splits text at every separator and keeps empty pieces, so positions stay fixed. Empty text gives
// one empty piece. Example: "T\x05" split at 0x05 gives "T" and "". With atLeast 3, that becomes
// "T", "", "".
std::vector<Text> Fields(const Text& text, char16_t separator, std::size_t atLeast) {
    std::vector<Text> parts;
    int start = 0;
    for (;;) {
        int at = text.Find(separator, start);
        parts.push_back(at < 0 ? text.Mid(start) : text.Mid(start, at - start));
        if (at < 0) break;
        start = at + 1;
    }
    // The padding lets callers read fields[1] or fields[2] without a size check. A missing field
    // reads as empty text, so it never equals "1".
    if (parts.size() < atLeast) parts.resize(atLeast);
    return parts;
}

// The transfer's view of the run: the record count on line 2, the log.
class TablesRunView final : public TableTransferDialog {
public:
    // The transfer reads quiet to skip record-count display. ImportTableOnline needs form to be
    // non-null before it evaluates a table filter.
    explicit TablesRunView(SyncProgressDialog& context) : context_(context) {
        quiet = context.hidden;
        form = context.owningForm;
    }
    // Record counts produced by ExportTableOnline and ImportTableOnline arrive here and go to the
    // second status line.
    void ShowRecordCount(const Text& text) override { context_.SetStatusLine(kSyncStatusLine2Id, text); }

private:
    // The view only refers to the context, so the context must outlive the run.
    SyncProgressDialog& context_;
};

// The link values the run keeps from the profile for the transfers.
struct RunLink {
    Text server;
    int port = 0;
    int timeout = 0;
    int tries = 0;
    int waitTime = 0;
    Text password;
    bool encrypted = false;
};

// Holds one synchronisation run. ReadProfile fills link_ and the context's connection fields
// first. Each table then gets its database profile from Prepare before its transfer runs. Errors
// are recorded in the context, and each step returns false so that the later steps are skipped.
class TablesRun {
public:
    // app_ binds *context.app, so context.app must be set before a run is built.
    explicit TablesRun(SyncProgressDialog& context) : context_(context), app_(*context.app), view_(context) {}

    // The profile must be read before connecting, because the error message uses connectionName,
    // which ReadProfile fills in.
    void Run(const Text& prefix) {
        context_.SetStatusLine(kSyncStatusLine1Id, u"Reading synchronization configuration...");
        if (!ReadProfile(prefix)) return;
        if (!context_.EstablishSyncConnection()) {
            context_.SetError(-18, u"Error connecting to: " + context_.connectionName, u"3.37");
            return;
        }
        // Download runs only when every upload table succeeded. The connection is released
        // whenever it was established, whatever the outcome of the transfers.
        if (Upload()) {
            context_.ShowStatus(Text(), Text());
            Download();
        }
        context_.ReleaseSyncConnection();
    }

private:
    // The prefix and profile number are checked before they are concatenated into the statement.
    // If either check fails, it is reported like a failed query.
    bool ReadProfile(const Text& prefix) {
        Query query(app_.ProjectConnection.get());
        bool ran = IsSafeIdentifier(prefix) && IsSqlNumber(context_.profileNumber) &&
                   query.Execute(u"Select SYNSRV, SYNPRT, SYNTMO, SYNTNT, SYNTMW, SYNNOM, SYNTEL, SYNUSR, SYNPWD, "
                                 u"SYNMPW, SYNCMG, SYNENC From " +
                                 prefix + u"MFSYN Where SYNNUM = " + context_.profileNumber);
        if (!ran) {
            context_.SetError(-403, kProfileError, u"3.35");
            return false;
        }
        // A profile number with no row gets code -404, which is distinct from the -403 given when
        // the query fails.
        if (!query.MoveFirst()) {
            context_.SetError(-404, kProfileError, u"3.36");
            return false;
        }
        link_.server = query.GetFieldText(0);
        link_.port = TextToInt(query.GetFieldText(1));
        link_.timeout = TextToInt(query.GetFieldText(2));
        link_.tries = TextToInt(query.GetFieldText(3));
        link_.waitTime = TextToInt(query.GetFieldText(4));
        // Field 9 (SYNMPW) becomes the link password and field 8 (SYNPWD) the dial-up password;
        // both are deciphered with the same stored key.
        link_.password = DecipherText(query.GetFieldText(9), StoredPasswordKey());
        // Only the text value 1 turns encryption on; empty or any other value leaves it off.
        link_.encrypted = TextToInt(query.GetFieldText(11)) == 1;
        context_.connectionName = query.GetFieldText(5);
        context_.phoneNumber = query.GetFieldText(6);
        context_.dialUpUser = query.GetFieldText(7);
        context_.dialUpPassword = DecipherText(query.GetFieldText(8), StoredPasswordKey());
        context_.connectionMode = query.GetFieldText(10);
        return true;
    }

    // Reads the table's database profile into the transfer; false with the
    // error record set.
    bool Prepare(TableTransfer& transfer, const Text& table, bool download, const Text& failedId,
                 const Text& missingId, Text* filter, Text* filterVersion) {
        // Both MFTAB and MFODB are read under the prefix of the project that defines this table.
        const Text schema = DefiningProjectPrefix(context_, table);
        Text columns = u"Select ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBOLP, ODBPRT, ODBCST, ODBNUM, ODBLTM, "
                       u"ODBRTM, ODBUAQ, ODBNLO, ODBPRF, ODBPTH";
        // The filter columns are selected only for download, so row[15] and row[16] exist only in
        // that case.
        if (download) columns += u", TABFLT, TABFVR";
        BoundStatement profile(app_.ProjectConnection.get(), columns + u" From " + schema + u"MFTAB, " + schema +
                                                                 u"MFODB Where TABTAB = ? And TABIDP = ODBIDP");
        bool failed = false;
        // The table name is bound as a parameter, not concatenated into the statement.
        auto rows = profile.ReadRows({table}, &failed);
        if (!profile.IsReady() || failed) {
            context_.SetError(-406, kTablesError, failedId);
            return false;
        }
        if (rows.empty()) {
            context_.SetError(-407, kTablesError, missingId);
            return false;
        }
        // Only the first matching row is used; any further rows are ignored.
        const std::vector<Text>& row = rows[0];
        RemoteDatabaseParameters& server = transfer.server;
        // The profile's link values are copied into the transfer again for every table, alongside
        // that table's database values.
        server.linkServer = link_.server;
        server.linkPort = link_.port;
        server.linkTimeout = link_.timeout;
        server.linkParameterN = link_.tries;
        server.linkParameterW = link_.waitTime;
        server.linkPassword = link_.password;
        server.linkEncryption = link_.encrypted;
        server.terminalNumber = TextToInt(app_.TerminalNumber);
        server.clientVersion = app_.ClientVersionText;
        server.sqlInjectionFlag = app_.SqlInjectionFlag;
        server.profileType = TextToInt(row[0]);
        // Profile type 2 takes row[1] as the server name, plus the port, the OLP value and the
        // deciphered connection string. Any other type takes row[1] as a data source name.
        if (server.profileType == 2) {
            server.server = row[1];
            server.valueOlp = TextToInt(row[5]);
            server.port = TextToInt(row[6]);
            server.connectionString = DecipherText(row[7], StoredPasswordKey());
        } else {
            server.dataSourceName = row[1];
        }
        server.databaseName = row[2];
        server.user = row[3];
        server.password = DecipherText(row[4], StoredPasswordKey());
        server.flagLtm = row[9] == u"1";
        server.flagRtm = row[10] == u"1";
        transfer.naming.quoteIdentifiers = row[11] == u"1";
        transfer.naming.noLockReads = row[12] == u"1";
        // Example: "dbo" becomes "dbo.", so the server names read "dbo.Table". An empty value
        // leaves the names unprefixed.
        transfer.naming.prefix = row[13].IsEmpty() ? Text() : row[13] + u".";
        transfer.definitionPrefix = schema;
        if (download) {
            *filter = row[15];
            *filterVersion = row[16];
        }
        return true;
    }

    // The pool may be null. Upload and Download check it only after Prepare, so a profile error is
    // reported before a missing pool is.
    TableTransfer NewTransfer() {
        TableTransfer transfer;
        transfer.dialog = &view_;
        transfer.pool = app_.RemoteDatabasePool.get();
        transfer.definition = app_.ProjectConnection.get();
        transfer.data = app_.DataConnection.get();
        return transfer;
    }

    // The transfer's error record becomes the run's.
    bool Outcome(int result) {
        context_.recordCount = view_.recordCounter;
        if (result) return true;
        context_.SetError(view_.error.code, view_.error.message, view_.error.id);
        return false;
    }

    // A client without remote databases cannot reach the server's tables.
    bool NoPool(const Text& id) {
        context_.SetError(-201, u"Unable to connect to remote database", id);
        return false;
    }

    // Cancellation is checked before each non-empty table, never inside a table's transfer.
    bool Cancelled() {
        if (!context_.CancelRequested()) return false;
        context_.SetError(-20, u"Synchronization cancelled by the user!", u"3.97");
        return true;
    }

    // Items in the list are separated by 0x04 and their fields by 0x05: the table name, then the
    // update-mode flag. Because ExportTableOnline zeroes recordCounter for each table, recordCount
    // ends with the last table's count.
    bool Upload() {
        context_.recordCount = 0;
        view_.recordCounter = 0;
        TableTransfer transfer = NewTransfer();
        for (const Text& item : Fields(context_.uploadList, 0x04, 1)) {
            std::vector<Text> fields = Fields(item, 0x05, 2);
            const Text& table = fields[0];
            context_.ShowStatus(u"Exporting " + table, Text());
            // An empty item, such as the one after a trailing 0x04, still shows its status but is
            // skipped.
            if (table.IsEmpty()) continue;
            if (Cancelled()) return false;
            if (!Prepare(transfer, table, false, u"3.38", u"3.39", nullptr, nullptr)) return false;
            if (!transfer.pool) return NoPool(u"3.40");
            if (!Outcome(ExportTableOnline(transfer, table, fields[1] == u"1"))) return false;
        }
        return true;
    }

    bool Download() {
        context_.recordCount = 0;
        view_.recordCounter = 0;
        TableTransfer transfer = NewTransfer();
        for (const Text& item : Fields(context_.downloadList, 0x04, 1)) {
            // Download items have three fields: the table, the clear-first flag, and whether the
            // stored filter is used.
            std::vector<Text> fields = Fields(item, 0x05, 3);
            const Text& table = fields[0];
            context_.ShowStatus(u"Importing " + table, Text());
            if (table.IsEmpty()) continue;
            if (Cancelled()) return false;
            Text filter, version;
            if (!Prepare(transfer, table, true, u"3.47", u"3.48", &filter, &version)) return false;
            // Without the flag, the filter is emptied. ImportTableOnline then adds no Where
            // clause, whatever the version is.
            if (fields[2] != u"1") {
                filter.Empty();
                version = u"3.0";
            }
            if (!transfer.pool) return NoPool(u"3.49");
            if (!Outcome(ImportTableOnline(transfer, table, fields[1] == u"1", version, filter))) return false;
        }
        return true;
    }

    SyncProgressDialog& context_;
    ApplicationState& app_;
    // Built in the initialiser list from the same context. It must stay a member because each
    // transfer keeps a pointer to it.
    TablesRunView view_;
    // Filled by ReadProfile before any Prepare reads it.
    RunLink link_;
};

}  // namespace

// Each call builds a temporary run, so no state carries over from one call to the next.
void RunSyncByTables(SyncProgressDialog& context, const Text& prefix) { TablesRun(context).Run(prefix); }

}  // namespace wc
