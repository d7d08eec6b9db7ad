// The synchronisation run by files and its exchange with the server, and
// what the runs share: the command request of the profile and the project
// that defines a table.
#include <optional>
#include <vector>

#include "data/bound_statement.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/file_compression.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"
#include "sync/profile_exchange.h"
#include "sync/received_file_placement.h"
#include "sync/sync_data_file.h"
#include "sync/sync_file_import.h"
#include "sync/sync_parameter_file.h"
#include "sync/sync_progress_dialog.h"
#include "sync/sync_run.h"

namespace wc {

namespace {

// The upload list separates items with 0x04 and the fields of an item with 0x05.
constexpr char16_t kItemSeparator = 0x04;
constexpr char16_t kFieldSeparator = 0x05;

// Always returns at least one part: empty text gives one empty part, and "A", 0x04, 0x04, "B"
// gives "A", "" and "B".
std::vector<Text> Split(const Text& text, char16_t separator) {
    std::vector<Text> parts;
    int start = 0;
    for (;;) {
        int at = text.Find(separator, start);
        if (at < 0) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

// What the data file and the tables were before this run's export, so that
// a run that ends before the server took the file can give its rows back.
class ExportUndo {
public:
    // Existence and size are recorded when the object is built, before any export appends, so Undo
    // can cut the file back to exactly this size.
    ExportUndo(DatabaseConnection* data, const Text& outgoingPath)
        : data_(data), path_(outgoingPath), existed_(FileExists(outgoingPath) != 0),
          size_(existed_ ? GetFileSize(outgoingPath) : 0) {}

    // The rows of a table the export is about to mark as sent.
    void NoteTable(const Text& table) {
        // Table names are pasted into the statement, so a name that is not an identifier is not
        // noted and its rows are never marked unsent again.
        if (!IsSafeIdentifier(table)) return;
        BoundStatement unsent(data_, u"Select _ROWID_ From " + QuotedIdentifier(table) + u" Where M_SYN = 'N'");
        std::vector<Text> rowids;
        // These are the rowids of rows that are unsent right now. The export then marks them sent,
        // and Undo resets only these rows.
        for (auto& row : unsent.ReadRows({})) rowids.push_back(row[0]);
        if (!rowids.empty()) tables_.push_back({table, std::move(rowids)});
    }

    // The file is gone when the server took it; otherwise it loses what this
    // run appended and the rows are unsent again.
    void Undo() {
        // Nothing was noted and there was no file before the run, so a file that this run created
        // is just deleted.
        if (tables_.empty() && !existed_) {
            if (FileExists(path_)) DeleteDeviceFile(path_);
            return;
        }
        // A missing file means the server took it, so the rows stay marked as sent.
        if (!FileExists(path_)) return;
        if (existed_) {
            std::error_code error;
            // A resize error stays in the error object and is not acted on. The file goes back to
            // its earlier size, which drops the records this run appended.
            std::filesystem::resize_file(ToHostPath(path_), size_, error);
        } else {
            DeleteDeviceFile(path_);
        }
        Query transaction(data_);
        // All the resets run inside one savepoint. The M_SYN = 'Y' condition leaves alone any row
        // whose flag is something other than 'Y'.
        transaction.BeginTransaction(kSavepoint);
        for (const SentTable& sent : tables_) {
            BoundStatement mark(data_, u"Update " + QuotedIdentifier(sent.table) +
                                           u" Set M_SYN = 'N' Where _ROWID_ = ? And M_SYN = 'Y'");
            for (const Text& rowid : sent.rowids) mark.Run({rowid});
        }
        transaction.CommitTransaction(kSavepoint);
        // Cleared so that calling Undo again does not mark the same rows a second time.
        tables_.clear();
    }

private:
    static constexpr char16_t kSavepoint[] = u"_ZW_UNSENT_WZ_";
    struct SentTable {
        Text table;
        std::vector<Text> rowids;
    };

    DatabaseConnection* data_;
    Text path_;
    bool existed_;
    std::uint32_t size_;
    std::vector<SentTable> tables_;
};

void DeleteSyncParameterFile(const SyncProgressDialog& context) {
    // The parameter file is named after the main project and sits in the ToPC folder, for example
    // "\\Prog\\ToPC\\Shop.WDD".
    DeleteDeviceFile(context.ProgramFolder() + u"\\ToPC\\" + context.app->MainProjectName + u".WDD");
}

bool WriteParameterFile(SyncProgressDialog& context) {
    ApplicationState& app = *context.app;
    SyncParameterRun run;
    run.definition = app.ProjectConnection.get();
    run.programFolder = context.ProgramFolder();
    run.projectName = app.MainProjectName;
    run.receiveList = context.downloadList;
    run.tableDatabase = [&context](const Text& table) { return DefiningProjectPrefix(context, table); };
    // Without an owning form, no filter evaluator is set.
    if (FormHost* form = context.owningForm) {
        run.evaluateFilter = [form](const Text& filter, const Text& version, const SyncFilterContext& sql) {
            // Filters of version "2.4" are expanded as SQL text; all others go through the
            // expression evaluator. Both receive the profile's quoting options and table prefix.
            return version == u"2.4"
                       ? ExpandSqlText(*form, filter, nullptr, sql.quoteNames, sql.noLock, sql.tablePrefix, nullptr)
                       : EvaluateText(*form, filter.view(), nullptr, 1, ExpressionKind::Text,
                                      SqlBuildContext{nullptr, sql.quoteNames, false, sql.tablePrefix});
        };
    }
    bool written = WriteSyncParameterFile(run);
    // The writer's own code, message and id go into the error record.
    if (!written) context.SetError(run.errorCode, run.errorMessage, run.errorId);
    return written;
}

bool ExportOneTable(SyncProgressDialog& context, const Text& table, const Text& value,
                    GrowingFileCompression* compression) {
    ApplicationState& app = *context.app;
    SyncExportRun run;
    run.definition = app.ProjectConnection.get();
    run.data = app.DataConnection.get();
    run.programFolder = context.ProgramFolder();
    run.projectName = app.MainProjectName;
    run.tablePrefix = DefiningProjectPrefix(context, table);
    run.silent = context.hidden;
    run.showCount = [&context](const Text& text) { context.SetStatusLine(kSyncStatusLine2Id, text); };
    // Each append is reported to the running compression, which follows the growing data file.
    if (compression) run.appended = [compression] { compression->Appended(); };
    bool written = WriteSyncExportFile(run, table, value);
    context.recordCount = run.recordCounter;
    if (!written) context.SetError(run.errorCode, run.errorMessage, run.errorId);
    return written;
}

bool ImportReceivedFile(SyncProgressDialog& context) {
    ApplicationState& app = *context.app;
    SyncImportRun run;
    run.definition = app.ProjectConnection.get();
    run.data = app.DataConnection.get();
    run.programFolder = context.ProgramFolder();
    run.projectName = app.MainProjectName;
    run.syncLog = app.SyncFilePaths.log;
    run.silent = context.hidden;
    run.showPhase = [&context](const Text& text) { context.SetStatusLine(kSyncStatusLine1Id, text); };
    run.showCount = [&context](const Text& text) { context.SetStatusLine(kSyncStatusLine2Id, text); };
    bool imported = ImportSyncFile(run);
    context.recordCount = run.recordCounter;
    if (!imported) context.SetError(run.errorCode, run.errorMessage, run.errorId);
    return imported;
}

void FailCancelled(SyncProgressDialog& context) {
    context.SetError(-20, u"Synchronization cancelled by the user!", u"3.97");
}

}  // namespace

Text DefiningProjectPrefix(const SyncProgressDialog& context, const Text& table) {
    const ApplicationState& app = *context.app;
    // The main project, with an empty prefix, is tried first, then each linked alias in
    // SubProjectAliases, separated by ';'. Empty aliases and aliases that are not identifiers are
    // skipped because they go into the statement text.
    std::vector<Text> candidates{Text()};
    for (const Text& alias : Split(app.SubProjectAliases, u';')) {
        if (!alias.IsEmpty() && IsSafeIdentifier(alias)) candidates.push_back(alias + u".");
    }
    for (const Text& prefix : candidates) {
        BoundStatement defines(app.ProjectConnection.get(),
                               u"Select 1 From " + prefix + u"MFTAB Where TABTAB = ? Collate NoCase");
        // The first project whose MFTAB names the table, ignoring letter case, wins. For example,
        // a table defined only under alias "Stock" gives "Stock.". A statement that is not ready
        // is skipped.
        if (defines.IsReady() && defines.HasRow({table})) return prefix;
    }
    return Text();
}

CommandRequest ProfileCommandRequest(const SyncProgressDialog& context, const Text& commandWord) {
    CommandRequest request;
    request.app = context.app;
    request.commandWord = commandWord;
    request.link = ProfileLinkSettings(context);
    request.shown = !context.hidden;
    return request;
}

bool RunSincronizeCommand(SyncProgressDialog& context, const Text& extraText,
                          GrowingFileCompression* preparedCompression) {
    // Link type "3" is the network link. Only for it is a network connection brought up and then
    // released around the exchange.
    const bool network = context.linkType == u"3";
    if (network && !context.EstablishSyncConnection()) {
        context.SetError(-18, u"Error activating connection: " + context.connectionName, u"3.23");
        return false;
    }
    CommandRequest request = ProfileCommandRequest(context, u"Sincronize");
    request.receiveFlag = context.receiveFlag ? 1 : 0;
    request.link.extraText = extraText;
    request.link.preparedCompression = preparedCompression;
    CommClientDialog command(request);
    int result = command.RunCommand();
    // The connection is released, and received files are placed, before the result is checked, so
    // this also happens when the exchange failed.
    if (network) context.ReleaseSyncConnection();
    MoveReceivedFiles(context);
    if (result == 0) return true;
    // Example: result 5 with the last error "timeout" gives the message "(5) timeout".
    context.SetError(-19, u"(" + IntText(result) + u") " + command.LastError(), u"3.24");
    return false;
}

void RunSyncByFiles(SyncProgressDialog& context, const Text& prefix, const Text& extraText) {
    // Run mode 3 skips the profile, the compression, the undo and the exchange; it only writes the
    // files and imports.
    const bool exchange = context.runMode != SyncProgressDialog::kRunWithoutExchange;
    if (exchange) {
        context.SetStatusLine(kSyncStatusLine1Id, u"Reading synchronization configuration...");
        // Without a profile nothing is written, and the error id gets the "3.56;" prefix.
        if (!context.ReadSyncProfile(prefix)) {
            context.PrefixErrorId(u"3.56;");
            return;
        }
    }
    context.SetStatusLine(kSyncStatusLine1Id, u"Creating parameter file...");
    if (!WriteParameterFile(context)) {
        // A parameter file that was only partly written is removed.
        DeleteSyncParameterFile(context);
        return;
    }
    ApplicationState& app = *context.app;
    const Text dataFile = context.ProgramFolder() + u"\\ToPC\\" + app.MainProjectName + u".WDF";
    // Built before the export loop so that it records the data file as it was before this run.
    ExportUndo undo(app.DataConnection.get(), dataFile);
    // The data file is compressed while it is written, into the send
    // folder's working folder, which the exchange does not list; the
    // exchange sends that compression when the file is still the same.
    std::optional<GrowingFileCompression> compression;
    if (exchange) compression.emplace(dataFile, context.ProgramFolder() + u"\\ToPC\\Temp");
    GrowingFileCompression* prepared = compression ? &*compression : nullptr;
    // Every failure before the server has taken the file calls this. It undoes the exports (only
    // when exchanging) and removes the parameter file.
    auto stopBeforeExchange = [&] {
        if (exchange) undo.Undo();
        DeleteSyncParameterFile(context);
    };
    context.recordCount = 0;
    for (const Text& item : Split(context.uploadList, kItemSeparator)) {
        std::vector<Text> fields = Split(item, kFieldSeparator);
        // Split always returns at least one field, so fields[0] exists. An empty table name, for
        // example from a trailing separator, is skipped.
        const Text& table = fields[0];
        if (table.IsEmpty()) continue;
        // Cancelling is checked between tables, never in the middle of one.
        if (context.CancelRequested()) {
            FailCancelled(context);
            return stopBeforeExchange();
        }
        context.ShowStatus(u"Exporting " + table, Text());
        // The table is noted before its export marks its rows as sent.
        if (exchange) undo.NoteTable(table);
        // The item's second field, when there is one, is passed to the export as its value;
        // otherwise the value is empty.
        if (!ExportOneTable(context, table, fields.size() > 1 ? fields[1] : Text(), prepared)) {
            return stopBeforeExchange();
        }
    }
    if (exchange) {
        if (context.CancelRequested()) {
            FailCancelled(context);
            return stopBeforeExchange();
        }
        context.ShowStatus(u"Communication", Text());
        // The compression is finished before the exchange so that it is complete when the exchange
        // sends it.
        prepared->Finish();
        if (!RunSincronizeCommand(context, extraText, prepared)) return stopBeforeExchange();
    }
    // The import runs with or without an exchange. If it fails, its error stays in the record and
    // the transfer file is not deleted.
    if (!ImportReceivedFile(context)) return;
    context.SetStatusLine(kSyncStatusLine2Id, u"N\u00BA of records: " + IntText(context.recordCount));
    context.ShowStatus(Text(), Text());
    // The transfer file is deleted only after a successful import.
    DeleteDeviceFile(app.SyncFilePaths.toPdaTransfer);
}

}  // namespace wc
