// Table export and import against the server's database.
#include "sync/table_transfer.h"

#include <vector>

#include "data/bound_statement.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"
#include "sync/received_rows.h"

namespace wc {

namespace {

// The same savepoint name must be passed to begin, rollback and commit in ImportTableOnline.
constexpr char16_t kImportSavepoint[] = u"_ZW_ImportTableOnline_WZ_";
constexpr char16_t kExport[] = u"Error exporting table! ";
constexpr char16_t kImport[] = u"Error importing table! ";

// Releases the pool slot only when one is held (slot >= 0), writes the dialog's error record and
// returns 0. Callers can therefore write return Fail(...). Pass -1 when the slot was never opened
// or is already released.
int Fail(TableTransfer& transfer, int slot, int code, const Text& message, const char16_t* id) {
    if (slot >= 0) transfer.pool->ReleaseSlot(slot);
    transfer.dialog->error.code = code;
    transfer.dialog->error.message = message;
    transfer.dialog->error.id = id;
    return 0;
}

// Example: counter 5 with total "12" gives "Nº of records: 5 / 12".
Text RecordCountText(int counter, const Text& total) {
    return u"N\u00BA of records: " + IntText(counter) + u" / " + total;
}

// Names on the server: between double quotes when the profile asks for it,
// else bare and only when they are plain names.
class ServerNames {
public:
    // The prefix is checked once, here; a prefix that fails the check is recorded as the problem.
    explicit ServerNames(const ServerTableNaming& naming) : naming_(naming) {
        if (!IsSafeIdentifier(naming_.prefix)) problem_ = naming_.prefix;
    }
    // Quoted names are not checked. Each bare name that fails the check replaces problem_, so
    // Problem reports the latest one found.
    Text Name(const Text& name) {
        if (naming_.quoteIdentifiers) return QuotedIdentifier(name);
        if (name.IsEmpty() || !IsSafeIdentifier(name)) problem_ = name;
        return name;
    }
    Text Table(const Text& table) { return naming_.prefix + Name(table); }
    // "(nolock)" is appended only in reads (the existence select and the import select), never in
    // Insert or Update.
    Text ReadTable(const Text& table) { return Table(table) + (naming_.noLockReads ? u"(nolock)" : u""); }
    // The first name that cannot stand in a statement, or "".
    const Text& Problem() const { return problem_; }
    // The prefix is checked again, so a failing prefix still counts even when it left problem_ as
    // empty text.
    bool HasProblem() const { return !problem_.IsEmpty() || !IsSafeIdentifier(naming_.prefix); }

private:
    const ServerTableNaming& naming_;
    Text problem_;
};

// Empty text counts as digits because no unit fails. ServerValue relies on this when it passes an
// empty date.
bool IsDigits(const Text& value) {
    for (char16_t unit : value.view()) {
        if (unit < u'0' || unit > u'9') return false;
    }
    return true;
}

// Type 1 is text with doubled apostrophes, 2 and 3 are numbers, and 4, 5 and 6 go through
// FormatDate, FormatTime and FormatDateTime. Any other type goes bare.
struct ExportColumn {
    int type = 1;
    Text mask;
    Text name;
    bool send = false;
    bool key = false;
    // True when its value stands between apostrophes.
    bool quoted = false;
    // A date or time written through a mask that is itself a server call.
    bool wrapped = false;
};

// A statement with a place for the value of a column between its pieces.
// Values are put in one pass, so nothing inside a value is ever read as a
// place for another.
class StatementTemplate {
public:
    // AddValue stores only a column index. Fill reads values at that index, so values needs an
    // entry for every column used.
    void Add(const Text& literal) { pieces_.push_back({literal, -1}); }
    void AddValue(int column) { pieces_.push_back({Text(), column}); }
    // Example: the pieces "Update T Set A=", value 0, " Where K=", value 1 filled with {"'x'",
    // "7"} give "Update T Set A='x' Where K=7".
    Text Fill(const std::vector<Text>& values) const {
        Text sql;
        for (const Piece& piece : pieces_) sql += piece.column < 0 ? piece.literal : values[piece.column];
        return sql;
    }

private:
    struct Piece {
        Text literal;
        int column;
    };
    std::vector<Piece> pieces_;
};

// The columns of the column description, in order.
std::vector<ExportColumn> ExportColumns(const std::vector<std::vector<Text>>& rows) {
    std::vector<ExportColumn> columns;
    // The rows come from the description query: 0 type, 2 name, 3 key flag, 4 mask, 5 send flag.
    for (const auto& row : rows) {
        ExportColumn column;
        column.type = TextToInt(row[0]);
        column.name = row[2];
        column.key = row[3] == u"1";
        column.mask = row[4];
        column.send = TextToInt(row[5]) == 1;
        const bool dateOrTime = column.type >= 4 && column.type <= 6;
        // A date or time mask containing both "(" and ")" is treated as a server call, so the mask
        // supplies its own syntax around the value.
        column.wrapped = dateOrTime && column.mask.Find(u'(') >= 0 && column.mask.Find(u')') >= 0;
        // Text and unwrapped dates and times get apostrophes; numbers and wrapped values do not.
        column.quoted = column.type == 1 || (dateOrTime && !column.wrapped);
        columns.push_back(column);
    }
    return columns;
}

// The statements of one row on the server, built once per table.
struct ServerStatements {
    StatementTemplate insert;
    StatementTemplate exists;  // by key only
    StatementTemplate update;  // by key only
};

ServerStatements BuildServerStatements(const std::vector<ExportColumn>& columns, ServerNames& names,
                                       const Text& table, bool byKey) {
    ServerStatements statements;
    const int count = static_cast<int>(columns.size());
    StatementTemplate& insert = statements.insert;
    insert.Add(u"Insert Into " + names.Table(table) + u"(");
    bool first = true;
    // Names and value places are both taken in description order over the sent columns, so the nth
    // name matches the nth value.
    for (const ExportColumn& column : columns) {
        if (!column.send) continue;
        insert.Add((first ? u"" : u", ") + names.Name(column.name));
        first = false;
    }
    insert.Add(u") Values(");
    first = true;
    for (int i = 0; i < count; ++i) {
        if (!columns[i].send) continue;
        if (!first) insert.Add(u", ");
        insert.AddValue(i);
        first = false;
    }
    insert.Add(u")");
    // Without byKey, only the insert is built, and exists and update stay empty templates.
    if (!byKey) return statements;

    // Both statements by key end with the same condition.
    auto addKeyCondition = [&](StatementTemplate& statement) {
        bool firstKey = true;
        for (int i = 0; i < count; ++i) {
            if (!columns[i].key) continue;
            statement.Add((firstKey ? u" Where " : u" And ") + names.Name(columns[i].name) + u"=");
            statement.AddValue(i);
            firstKey = false;
        }
    };
    // Only the first key column is selected; the caller checks the row count, not the value.
    for (const ExportColumn& column : columns) {
        if (!column.key) continue;
        statements.exists.Add(u"Select " + names.Name(column.name) + u" From " + names.ReadTable(table));
        break;
    }
    addKeyCondition(statements.exists);
    StatementTemplate& update = statements.update;
    update.Add(u"Update " + names.Table(table) + u" Set ");
    first = true;
    // Every non-key column came in through TBCTPC=1, so it is sent. The update therefore has at
    // least one assignment whenever keyCount is smaller than the column count, which is the only
    // case in which ExportTableOnline runs it.
    for (int i = 0; i < count; ++i) {
        if (!columns[i].send || columns[i].key) continue;
        update.Add((first ? u"" : u", ") + names.Name(columns[i].name) + u"=");
        update.AddValue(i);
        first = false;
    }
    addKeyCondition(update);
    return statements;
}

// The value of a column as it stands in a server statement, apostrophes
// included; false when a date or time value is not in its stored form.
bool ServerValue(const ExportColumn& column, const Text& local, Text* out) {
    Text value = local;
    switch (column.type) {
    case 2:
    case 3:
        // Example: "" becomes "0" and ".5" becomes "0.5" before SqlNumberOrText.
        if (value.IsEmpty()) value = u"0";
        else if (value.GetAt(0) == u'.') value = u"0" + value;
        *out = SqlNumberOrText(value);
        return true;
    case 4:
    case 5:
    case 6:
        // A stored date or time must be digits only; a value containing any separator rejects the
        // whole row.
        if (!IsDigits(value)) return false;
        if (column.wrapped && value.IsEmpty()) {
            // An empty date in a server call is the server's null.
            *out = u"null";
            return true;
        }
        value = column.type == 4 ? FormatDate(value, column.mask)
                : column.type == 5 ? FormatTime(value, column.mask)
                                   : FormatDateTime(value, column.mask);
        *out = column.quoted ? u"'" + value + u"'" : value;
        return true;
    // Example: it's becomes 'it''s'.
    case 1: *out = u"'" + DoubleApostrophes(value) + u"'"; return true;
    default:
        // Other codes stand bare: only a plain number goes as it is.
        *out = SqlNumberOrText(value);
        return true;
    }
}

}  // namespace

// Returns empty text on success, otherwise a message with the pool's last error, so callers test
// IsEmpty.
Text ExecuteRemoteStatement(RemoteDatabasePool& pool, int slot, const Text& sql) {
    if (pool.ExecuteSql(slot, sql) == 0) return Text();
    Text error;
    pool.GetLastError(slot, &error);
    return u"Error executing an SQL query in a remote database!\r\n" + error;
}

int ExportTableOnline(TableTransfer& transfer, const Text& table, bool updateMode) {
    TableTransferDialog& dialog = *transfer.dialog;
    RemoteDatabasePool& pool = *transfer.pool;
    int slot = -1;
    Text openError;
    // The slot is not held when opening fails, so Fail is given -1.
    if (pool.OpenDatabase(&slot, transfer.server, &openError) != 0) {
        return Fail(transfer, -1, -201, kExport + Text(u"Unable to connect to remote database\r\n") + openError,
                    u"3.40");
    }
    const Text columnsFailure = kExport + Text(u"Error reading the columns from the table ") + table;
    const Text& prefix = transfer.definitionPrefix;
    // The definition prefix is concatenated into the description query, so it is checked first.
    if (!IsSafeIdentifier(prefix)) return Fail(transfer, slot, -408, columnsFailure, u"3.41");
    // Only columns that are sent or are keys, in TBCORD order. That order fixes both the value
    // indexes and the server statements.
    BoundStatement description(transfer.definition,
                               u"Select TBCTYP, TBCORD, TBCCOL, TBCKEY, TBCIMK, TBCTPC From " + prefix + u"MFTBC, " +
                                   prefix +
                                   u"MFTAB Where TABTAB = ? And TBCIDO = TABIDO And (TBCTPC=1 Or TBCKEY=1) Order By "
                                   u"TBCORD Asc");
    bool failed = false;
    auto rows = description.ReadRows({table}, &failed);
    if (!description.IsReady() || failed) return Fail(transfer, slot, -408, columnsFailure, u"3.41");
    // A table without such columns has nothing to export and counts as a success.
    if (rows.empty()) {
        pool.ReleaseSlot(slot);
        return 1;
    }

    const std::vector<ExportColumn> columns = ExportColumns(rows);
    int keyCount = 0;
    for (const ExportColumn& column : columns) keyCount += column.key;
    // _ROWID_ comes first, so each column i is read from row[i + 1]. Only rows still marked M_SYN
    // = 'N' are read.
    Text localSelect = u"Select _ROWID_";
    for (const ExportColumn& column : columns) localSelect += u", " + QuotedIdentifier(column.name);
    localSelect += u", M_SYN From " + QuotedIdentifier(table) + u" Where M_SYN = 'N'";

    ServerNames names(transfer.naming);
    // Without update mode or without a key, every row is inserted and no existence check is made.
    const bool byKey = updateMode && keyCount > 0;
    const ServerStatements server = BuildServerStatements(columns, names, table, byKey);
    // Checked only after the templates are built, because building them is what runs every name
    // through ServerNames.
    if (names.HasProblem()) {
        return Fail(transfer, slot, -408, columnsFailure + u"\nInvalid name: " + names.Problem(), u"3.41");
    }

    BoundStatement local(transfer.data, localSelect);
    failed = false;
    auto unsent = local.ReadRows({}, &failed);
    if (!local.IsReady() || failed) {
        return Fail(transfer, slot, -103,
                    kExport + Text(u"Error reading the records from the table ") + table + u"\n" + local.lastError,
                    u"3.42");
    }
    BoundStatement mark(transfer.data, u"Update " + QuotedIdentifier(table) + u" Set M_SYN = 'Y' Where _ROWID_ = ?");

    dialog.recordCounter = 0;
    const Text total = IntText(static_cast<long long>(unsent.size()));
    std::vector<Text> values(columns.size());
    for (const auto& row : unsent) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The whole row is converted before any server statement runs, so a bad date sends
            // nothing for that row.
            if (!ServerValue(columns[i], row[i + 1], &values[i])) {
                return Fail(transfer, slot, -202,
                            kExport + Text(u"Error inserting a record on the remote table ") + table +
                                u"\nNot a date or time value in " + columns[i].name + u": " + row[i + 1],
                            u"3.44");
            }
        }
        bool serverRowExists = false;
        if (byKey) {
            Text error = ExecuteRemoteStatement(pool, slot, server.exists.Fill(values));
            if (!error.IsEmpty()) {
                return Fail(transfer, slot, -202,
                            kExport + Text(u"Error reading data from remote table ") + table + u"\n" + error, u"3.43");
            }
            serverRowExists = pool.GetRowCount(slot) >= 1;
        }
        // A row found by key is updated, unless every column is a key, in which case it is only
        // marked. A row not found is inserted.
        if (!serverRowExists) {
            Text error = ExecuteRemoteStatement(pool, slot, server.insert.Fill(values));
            if (!error.IsEmpty()) {
                return Fail(transfer, slot, -202,
                            kExport + Text(u"Error inserting a record on the remote table ") + table + u"\n" + error,
                            u"3.44");
            }
        } else if (keyCount < static_cast<int>(columns.size())) {
            Text error = ExecuteRemoteStatement(pool, slot, server.update.Fill(values));
            if (!error.IsEmpty()) {
                return Fail(transfer, slot, -202,
                            kExport + Text(u"Error updating a record on the remote table ") + table + u"\n" + error,
                            u"3.45");
            }
        }
        // Marked only now that the server has the row.
        if (!mark.Run({row[0]})) {
            return Fail(transfer, slot, -103,
                        kExport + Text(u"Error updating a record from the local table ") + table + u"\n" +
                            mark.lastError,
                        u"3.46");
        }
        ++dialog.recordCounter;
        if (!dialog.quiet) dialog.ShowRecordCount(RecordCountText(dialog.recordCounter, total));
        // The idle timer is reset every 10 rows.
        if (dialog.recordCounter % 10 == 0) ResetIdleTimer();
    }
    pool.ReleaseSlot(slot);
    return 1;
}

int ImportTableOnline(TableTransfer& transfer, const Text& table, bool clearFirst, const Text& filterVersion,
                      const Text& filter) {
    TableTransferDialog& dialog = *transfer.dialog;
    RemoteDatabasePool& pool = *transfer.pool;
    int slot = -1;
    Text openError;
    if (pool.OpenDatabase(&slot, transfer.server, &openError) != 0) {
        return Fail(transfer, -1, -201, kImport + Text(u"Unable to connect to remote database\r\n") + openError,
                    u"3.49");
    }
    ReceivedRows rows(transfer.definition, transfer.data, transfer.definitionPrefix);
    // Anything other than Ok or Failed gives a count of 0, which is treated as a success with
    // nothing read.
    const ReceivedRows::Load load = rows.Prepare(table);
    if (load == ReceivedRows::Load::Failed || !IsSafeIdentifier(transfer.definitionPrefix)) {
        return Fail(transfer, slot, -408,
                    kImport + Text(u"Error reading the columns information from the table ") + table, u"3.50");
    }
    const int count = load == ReceivedRows::Load::Ok ? rows.ColumnCount() : 0;
    if (count == 0) {
        pool.ReleaseSlot(slot);
        return 1;
    }

    const ServerTableNaming& naming = transfer.naming;
    ServerNames names(naming);
    Text read = u"Select ";
    // Server columns are selected in ReceivedRows' order, so field i of each server row fills
    // values[i].
    for (int i = 0; i < count; ++i) read += (i ? u", " : u"") + names.Name(rows.Columns()[i]);
    read += u" From " + names.ReadTable(table);
    if (names.HasProblem()) {
        return Fail(transfer, slot, -408,
                    kImport + Text(u"Error reading the columns information from the table ") + table +
                        u"\nInvalid name: " + names.Problem(),
                    u"3.50");
    }
    // Filters need the form. Version "2.4" goes through SQL text expansion and any other version
    // is evaluated as a text expression. An empty result reads the whole table.
    if (!filter.IsEmpty() && dialog.form) {
        Text condition =
            filterVersion == u"2.4"
                ? ExpandSqlText(*dialog.form, filter, nullptr, naming.quoteIdentifiers, naming.noLockReads,
                                naming.prefix, nullptr)
                : EvaluateText(*dialog.form, filter.view(), nullptr, 1, ExpressionKind::Text,
                               SqlBuildContext{nullptr, naming.quoteIdentifiers, false, naming.prefix});
        if (!condition.IsEmpty()) read += u" Where " + condition;
    }
    Text error = ExecuteRemoteStatement(pool, slot, read);
    if (!error.IsEmpty()) {
        return Fail(transfer, slot, -408,
                    kImport + Text(u"Error reading data from remote table ") + table + u"\n" + error, u"3.51");
    }
    dialog.recordCounter = 0;
    const Text total = IntText(pool.GetRowCount(slot));

    // The clear and all row writes of the table share one local transaction, so undo restores the
    // table as it was before the import.
    Query savepoint(transfer.data);
    if (!savepoint.BeginTransaction(kImportSavepoint)) {
        return Fail(transfer, slot, -105,
                    kImport + Text(u"Error in begin transaction!\r\n") + savepoint.lastError, u"3.52");
    }
    // undo releases rows before rolling back, and Fail then releases the slot.
    auto undo = [&](const Text& message, const char16_t* id) {
        rows.Release();
        savepoint.RollbackTransaction(kImportSavepoint);
        return Fail(transfer, slot, -103, message, id);
    };
    const Text& localTable = rows.Table();
    if (clearFirst) {
        std::vector<Text> keys;
        // A negative result is a failure. A positive one is the number of rows kept, and their
        // keys are logged.
        int kept = rows.Clear(localTable, &error, &keys);
        if (kept < 0) {
            return undo(kImport + Text(u"Error deleting records from table: ") + table + u"!\r\n" + error, u"3.53");
        }
        if (kept > 0) {
            dialog.Log(KeptOnClearLogLine(localTable, kept, keys));
        }
    }
    // With no server rows, the loop is skipped but the clear is still committed.
    if (pool.MoveFirst(slot)) {
        std::vector<Text> values(count);
        do {
            for (int i = 0; i < count; ++i) pool.GetFieldValue(slot, i, &values[i]);
            Text detail;
            switch (rows.Write(values, &detail)) {
            case ReceivedRows::Outcome::Applied: break;
            // The conflicting row is logged and counted but not written; the local change stands.
            case ReceivedRows::Outcome::KeptLocalChange:
                dialog.Log(u"Conflict in " + localTable + u": local change of (" + detail +
                           u") not yet sent, received record not applied\r\n");
                break;
            case ReceivedRows::Outcome::Failed:
                return undo(kImport + Text(u"Error inserting a record on the local table ") + table + u"\n" + detail,
                            u"3.54");
            }
            ++dialog.recordCounter;
            // The count is shown and the idle timer reset every 23 rows. The final count is shown
            // after the loop.
            if (dialog.recordCounter % 23 == 0) {
                if (!dialog.quiet) dialog.ShowRecordCount(RecordCountText(dialog.recordCounter, total));
                ResetIdleTimer();
            }
        } while (pool.MoveNext(slot));
        if (!dialog.quiet) dialog.ShowRecordCount(RecordCountText(dialog.recordCounter, total));
    }
    // The slot and rows are released before the commit, so a commit failure passes -1 to Fail.
    pool.ReleaseSlot(slot);
    rows.Release();
    if (!savepoint.CommitTransaction(kImportSavepoint)) {
        return Fail(transfer, -1, -106, kImport + Text(u"Error in commit transaction!") + savepoint.lastError,
                    u"3.55");
    }
    return 1;
}

}  // namespace wc
