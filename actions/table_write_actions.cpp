// The row actions that write the page's record into its table: insert (7),
// update (8) and delete (9) by primary key, and insert-or-update (6). The
// columns and values come from the controls bound for writing
// (MapTableColumnsToForm); the statement runs where the table's data source
// says; afterwards the page's slot of the table is read again, keeping its
// record position.
//
// A local table takes the record's values bound to the statements' "?"
// parameters; the statement texts repeat from one record to the next, so
// each is compiled once and kept by the connection, and the kept texts of
// the table and its columns remember which of the connection's statements
// is theirs. A remote one gets SQL texts with the values written in as
// literals. A page keeps its last local write (KeptWrite) for the next
// record to the same target, which then only gathers its values.
//
// On a local table the look for an existing key and the write that follows
// run in one transaction, so no other writer can slip a row in between. Out
// of any transaction they run inside a savepoint of their own. Inside a
// transaction the project opened (actions 211-213) that transaction already
// holds them together, and the write is one statement, which SQLite undoes
// whole when it fails: a savepoint per row would only double the cost of
// the row.
//
// An insert (7) into a local table that refuses a duplicate key by itself
// (data/keyed_insert.h) runs without the look-up first: only a failed insert
// looks for the key, to tell a duplicate from any other failure, so every
// outcome is the one the look-up first gives.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "actions/action_families.h"
#include "data/data_source.h"
#include "data/database_connection.h"
#include "data/keyed_insert.h"
#include "data/query.h"
#include "forms/form_dialog.h"
#include "forms/form_record_columns.h"
#include "forms/table_slots.h"
#include "interpreter/action_call_reader.h"
#include "platform/same_units.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr char16_t kWriteSavepoint[] = u"W_INTERNAL_RecordWrite";

// One statement text from its pieces, built in one allocation: a local write
// builds its statements for every record.
Text Joined(std::initializer_list<std::u16string_view> parts) {
    std::size_t size = 0;
    for (std::u16string_view part : parts) size += part.size();
    Text joined;
    joined.str().reserve(size);
    for (std::u16string_view part : parts) joined += part;
    return joined;
}

// The error ids and messages of one row action's failures.
struct WriteSites {
    const char16_t* openFailed;
    bool openMessageHasHead;   // "Error reading ODBC configuration ..." before the source's text
    const char16_t* noColumn;  // null: the action writes with no column too
    const char16_t* noColumnVerb;
    const char16_t* keyCountFailed;
    const char16_t* keyIncomplete;
};

constexpr WriteSites kInsertSites{u"1.10", false, u"1.28", u"insert", u"1.523", nullptr};
constexpr WriteSites kUpdateSites{u"1.59", false, u"1.77", u"update", u"1.519", u"1.520"};
constexpr WriteSites kDeleteSites{u"1.39", true, nullptr, nullptr, u"1.521", u"1.522"};
constexpr WriteSites kStoreSites{u"1.84", true, u"1.102", u"insert", u"1.517", u"1.518"};

// What a page's row write keeps from one record to the next: its data
// source with the table's profile, the target and the record's pieces (the
// kept statements, the column list, the value vectors), and what they were
// made for. The next write takes them again only for the same action
// parameter and table prefix, on the same data connection and open of it,
// while the kept definitions stand (the definition check still runs on
// every write) and the page's writing controls are the same columns in the
// same order; anything else maps the record afresh.
struct KeptWrite final : KeptRecordWrite {
    explicit KeptWrite(ApplicationState& app) : source(app) {}

    DataSource source;
    RecordTarget target;
    FormRecordPieces pieces;
    int keyCount = 0;
    // What the pieces were made for; ready only after a whole successful
    // preparation, dropped by any failure.
    bool ready = false;
    Text parameters;
    Text tablePrefix;
    const DatabaseConnection* connection = nullptr;
    std::uint64_t connectionOpen = 0;
    std::uint64_t generation = 0;
    // The insert that refuses a duplicate key by itself, and the kept texts,
    // schema and key columns it was made for. A write that failed after it
    // ran keeps it for the next record (a duplicate key is a common
    // failure), though it maps that record afresh.
    KeyedInsert keyedInsert;
    std::shared_ptr<const TableDefinitionCache::WriteTexts> keyedTexts;
    Text keyedSchema;
    std::vector<Text> keyColumns;
};

// One run of a row action: the table, its data source and the record's
// pieces, ready once Prepare succeeded. It takes the page's kept write while
// it runs and hands it back at the end.
class RecordWrite {
public:
    RecordWrite(ActionCallReader& action, const WriteSites& sites)
        : action_(action),
          sites_(sites),
          form_(AsForm(action.Form())),
          kept_(TakeKeptWrite(action, form_)),
          source_(kept_->source),
          target_(kept_->target),
          pieces_(kept_->pieces),
          keyCount_(kept_->keyCount) {}
    ~RecordWrite() {
        kept_->source.Close();
        // Only a local profile the definitions keep has no password to hold.
        const bool keyed = kept_->keyedTexts && kept_->source.ProfileGeneration() != 0;
        if (form_ && (kept_->ready || keyed)) form_->KeptWrite() = std::move(kept_);
    }
    RecordWrite(const RecordWrite&) = delete;
    RecordWrite& operator=(const RecordWrite&) = delete;

    // Opens the data source, maps the record and reads the key count. The
    // kept definitions are checked once: opening the source for a named
    // table checks them. A page's write to the same target as its last one
    // opens the source again with its profile and gathers only the values.
    bool Prepare() {
        if (!form_) return false;
        KeptWrite& kept = *kept_;
        const Text& parameters = action_.Parameters();
        const Text& prefix = action_.TablePrefix();
        const DatabaseConnection* connection = ApplicationOf(*form_).DataConnection.get();
        const std::uint64_t connectionOpen = connection ? connection->OpenSerial() : 0;
        const bool sameTarget = kept.ready && SameUnits(parameters, kept.parameters) &&
                                SameUnits(prefix, kept.tablePrefix) && connection == kept.connection &&
                                connectionOpen == kept.connectionOpen;
        kept.ready = false;
        DataSource& source = source_;
        if (!sameTarget) target_.table = TableNameOfSlotParameter(parameters);
        if (!(sameTarget ? source.OpenAgain(prefix, Table()) : source.Open(prefix, Text(), Table(), true))) {
            return OpenFailed();
        }
        if (sameTarget && source.ProfileGeneration() != 0 && source.ProfileGeneration() == kept.generation) {
            RecordValues values = GatherRecordValuesAgain(*form_, action_.Call(), target_, pieces_);
            if (values == RecordValues::kRefused) return false;
            if (values == RecordValues::kGathered) {
                if (sites_.noColumn && pieces_.columns == 0) return RefuseNoColumn();
                kept.ready = true;
                return true;
            }
        }
        return MapRecord(connection, connectionOpen);
    }

    // The record mapped afresh after the source opened: its pieces and the
    // table's key count, and what the page keeps of them for its next
    // record. Out of line, as the failures below: a page's next record to
    // the same target only gathers its values.
    [[gnu::noinline]] bool MapRecord(const DatabaseConnection* connection, std::uint64_t connectionOpen) {
        KeptWrite& kept = *kept_;
        const DataSource& source = source_;
        const DefinitionCheck checked = Table().IsEmpty() ? DefinitionCheck::kCheck : DefinitionCheck::kCheckedByCaller;
        const DataSourceProfile& profile = source.profile;
        target_.prefix = profile.tablePrefix;
        target_.local = profile.local;
        target_.databaseType = profile.profileType;
        target_.quote = profile.quoteIdentifiers;
        if (!MapTableColumnsToForm(*form_, action_.Call(), target_, pieces_, RecordTexts::kStatementsOnly, checked)) {
            return false;
        }
        if (sites_.noColumn && pieces_.columns == 0) return RefuseNoColumn();
        keyCount_ = CountTableKeyColumns(*form_, Table(), checked);
        if (keyCount_ < 0) {
            return Fail(-408, u"Error reading the fields from the table " + Table(), sites_.keyCountFailed);
        }
        // Kept only for a local target whose profile and statements the
        // definitions keep.
        if (!target_.local || !pieces_.statements || source.ProfileGeneration() == 0) return true;
        kept.parameters = action_.Parameters();
        kept.tablePrefix = action_.TablePrefix();
        kept.connection = connection;
        kept.connectionOpen = connectionOpen;
        kept.generation = source.ProfileGeneration();
        kept.ready = true;
        return true;
    }
    [[gnu::cold, gnu::noinline]] bool OpenFailed() {
        Text head = sites_.openMessageHasHead ? Text(u"Error reading ODBC configuration from the database!\r\n") : Text();
        return Fail(source_.errorCode, head + source_.errorText, sites_.openFailed);
    }
    [[gnu::cold, gnu::noinline]] bool RefuseNoColumn() {
        return Fail(-303, u"There are no fields to " + Text(sites_.noColumnVerb) + u" on the table " + Table(),
                    sites_.noColumn);
    }

    // Whether the page binds every key column the table has.
    bool KeyComplete() const { return pieces_.keyColumns >= keyCount_; }
    bool HasKey() const { return pieces_.keyColumns > 0; }
    bool RefuseIncompleteKey() {
        return Fail(-7, u"Primary key for table \"" + Table() + u"\" not specified!", sites_.keyIncomplete);
    }

    // The three writes. A local table runs them with bound values, a remote
    // one as SQL texts with the values written in.
    enum class Statement { Insert, Update, Delete };

    // Whether a row with the record's key exists: 1 yes, 0 no, -1 failed.
    // A local source never reads with "(nolock)".
    int KeyExists(const char16_t* failedId) {
        bool found = false;
        bool read = false;
        if (Bound()) {
            read = pieces_.statements
                       ? source_.ExecuteBound(pieces_.statements->keyLookUp, pieces_.keyValues, &found,
                                              &pieces_.statements->keyLookUpStatement)
                       : source_.ExecuteBound(
                             Joined({u"Select 1 From ", TargetTableName(target_), u" Where ", pieces_.keyBound}),
                             pieces_.keyValues, &found);
        } else {
            Text name = TargetTableName(target_) + (source_.profile.noLock ? Text(u"(nolock)") : Text());
            read = source_.Execute(u"Select * From " + name + u" Where " + pieces_.keyCondition);
        }
        if (!read) {
            Fail(-304, u"Error reading the records from the table " + Table() + u"\n" + source_.errorText, failedId);
            return -1;
        }
        if (!Bound()) found = source_.MoveFirst();
        return found ? 1 : 0;
    }

    // A local insert with its statements kept, run on the keyed insert of
    // its table: kFailed leaves the failure as Run would find it.
    KeyedInsert::Outcome InsertRefusingDuplicateKey() {
        if (!Bound() || !pieces_.statements) return KeyedInsert::Outcome::kNotTried;
        KeptWrite& kept = *kept_;
        const TableDefinitionCache::WriteTexts& texts = *pieces_.statements;
        if (kept.keyedTexts != pieces_.statements) {
            kept.keyedTexts = pieces_.statements;
            kept.keyedInsert = KeyedInsert();
            // A prefix "name." names the schema.
            const Text& prefix = texts.prefix;
            kept.keyedSchema = prefix.view().ends_with(u'.') ? prefix.Left(prefix.GetLength() - 1) : prefix;
            kept.keyColumns.clear();
            for (std::size_t i = 0; i < texts.columns.size() && i < texts.columnNames.size(); ++i) {
                if (texts.columns[i].key) kept.keyColumns.push_back(texts.columnNames[i]);
            }
        }
        return source_.ExecuteKeyedInsert(kept.keyedInsert, texts.insert, kept.keyedSchema, texts.table,
                                          kept.keyColumns, pieces_.values);
    }

    // The message's head becomes a text only when the write failed.
    bool Run(Statement statement, int code, const char16_t* what, const char16_t* failedId) {
        if (Execute(statement)) return true;
        return RunFailed(code, what, failedId);
    }
    [[gnu::cold, gnu::noinline]] bool RunFailed(int code, const char16_t* what, const char16_t* failedId) {
        return Fail(code, Text(what) + Table() + u"\n" + source_.errorText, failedId);
    }

    // A local check-and-write in one savepoint, when no transaction holds
    // them together already: begun here, ended by Finish.
    void BeginAtomic() {
        if (!target_.local) return;
        DatabaseConnection* connection = ApplicationOf(action_.Form()).DataConnection.get();
        if (connection && connection->InTransaction()) return;
        Query query(connection);
        atomic_ = query.BeginTransaction(kWriteSavepoint);
    }

    // Ends the savepoint (kept on success, undone on failure), closes the
    // source, reads the slot again and reports success.
    void Finish(bool written) {
        if (atomic_) {
            Query query(ApplicationOf(action_.Form()).DataConnection.get());
            if (written) {
                query.CommitTransaction(kWriteSavepoint);
            } else {
                query.RollbackTransaction(kWriteSavepoint);
            }
            atomic_ = false;
        }
        source_.Close();
        if (!written) return;
        if (RequeryTableKeepingRow(*form_, action_.Call(), Table())) action_.Succeed();
    }

    bool Fail(int code, const Text& message, const char16_t* errorId) {
        kept_->ready = false;
        action_.Fail(code, message, errorId);
        return false;
    }

    const Text& Table() const { return target_.table; }
    const Text& SourceError() const { return source_.errorText; }

private:
    bool Bound() const { return target_.local; }

    bool Execute(Statement statement) {
        if (Bound() && pieces_.statements) return ExecuteKept(statement, *pieces_.statements);
        const Text& head = pieces_.insertHead;
        switch (statement) {
            case Statement::Insert:
                if (Bound()) return source_.ExecuteBound(Joined({head, u")", pieces_.valuesBound, u")"}), pieces_.values);
                return source_.Execute(head + u")" + pieces_.valuesList + u")");
            case Statement::Update:
                if (Bound()) {
                    std::vector<BoundValue> values = pieces_.values;
                    values.insert(values.end(), pieces_.keyValues.begin(), pieces_.keyValues.end());
                    return source_.ExecuteBound(Joined({pieces_.updateBound, u" Where ", pieces_.keyBound}), values);
                }
                return source_.Execute(pieces_.updateText + u" Where " + pieces_.keyCondition);
            case Statement::Delete:
                if (Bound()) {
                    return source_.ExecuteBound(
                        Joined({u"Delete From ", TargetTableName(target_), u" Where ", pieces_.keyBound}),
                        pieces_.keyValues);
                }
                return source_.Execute(u"Delete From " + TargetTableName(target_) + u" Where " + pieces_.keyCondition);
        }
        return false;
    }

    // A local write with its statements kept for the target and its columns.
    bool ExecuteKept(Statement statement, const TableDefinitionCache::WriteTexts& texts) {
        switch (statement) {
            case Statement::Insert:
                return source_.ExecuteBound(texts.insert, pieces_.values, nullptr, &texts.insertStatement);
            case Statement::Update: {
                std::vector<BoundValue> values = pieces_.values;
                values.insert(values.end(), pieces_.keyValues.begin(), pieces_.keyValues.end());
                return source_.ExecuteBound(texts.update, values, nullptr, &texts.updateStatement);
            }
            case Statement::Delete:
                return source_.ExecuteBound(texts.remove, pieces_.keyValues, nullptr, &texts.removeStatement);
        }
        return false;
    }

    // The page's kept write, or a new one.
    static std::unique_ptr<KeptWrite> TakeKeptWrite(ActionCallReader& action, CMyFormDlg* form) {
        std::unique_ptr<KeptWrite> kept;
        // Only the row writes put a write there.
        if (form) kept.reset(static_cast<KeptWrite*>(form->KeptWrite().release()));
        if (!kept) kept = std::make_unique<KeptWrite>(ApplicationOf(action.Form()));
        return kept;
    }

    ActionCallReader& action_;
    const WriteSites& sites_;
    CMyFormDlg* form_ = nullptr;
    std::unique_ptr<KeptWrite> kept_;
    DataSource& source_;
    RecordTarget& target_;
    FormRecordPieces& pieces_;
    int& keyCount_;
    bool atomic_ = false;
};

constexpr char16_t kInsertFailed[] = u"Error inserting a record on the table ";
constexpr char16_t kUpdateFailed[] = u"Error updating a record from the table ";

// The insert of a record with its whole key when the table did not insert
// it by refusing a duplicate key itself: the look-up for the key, and the
// insert when there is none. Out of line: an insert into a table that
// refuses duplicates by itself, the usual case, needs none of it.
[[gnu::noinline]] void InsertAfterLookUp(RecordWrite& write, KeyedInsert::Outcome outcome) {
    int exists = -1;
    switch (outcome) {
        case KeyedInsert::Outcome::kInserted:
            write.Finish(true);
            return;
        case KeyedInsert::Outcome::kFailed: {
            // The failed insert left nothing: the look-up it spared tells a
            // duplicate key from any other failure.
            Text failure = write.SourceError();
            exists = write.KeyExists(u"1.29");
            if (exists == 0) write.Fail(-305, Text(kInsertFailed) + write.Table() + u"\n" + failure, u"1.30");
            break;
        }
        case KeyedInsert::Outcome::kNotTried:
            exists = write.KeyExists(u"1.29");
            if (exists == 0) {
                write.Finish(write.Run(RecordWrite::Statement::Insert, -305, kInsertFailed, u"1.30"));
                return;
            }
            break;
    }
    if (exists == 1) {
        write.Fail(-306,
                   u"It's not possible to insert a record in the table \"" + write.Table() +
                       u"\". It would create duplicate records on primary key!",
                   u"1.31");
    }
    write.Finish(false);
}

// 7: inserts the page's record; with the whole key bound, only when no row
// has that key.
int TableInsertFormRecordAction(ActionCallReader& action) {
    RecordWrite write(action, kInsertSites);
    if (!write.Prepare()) return 0;
    if (!write.HasKey() || !write.KeyComplete()) {
        write.Finish(write.Run(RecordWrite::Statement::Insert, -305, kInsertFailed, u"1.32"));
        return 0;
    }
    write.BeginAtomic();
    const KeyedInsert::Outcome outcome = write.InsertRefusingDuplicateKey();
    if (outcome == KeyedInsert::Outcome::kInserted) {
        write.Finish(true);
        return 0;
    }
    InsertAfterLookUp(write, outcome);
    return 0;
}

// 8: updates the row with the page's key.
int TableUpdateRecordAction(ActionCallReader& action) {
    RecordWrite write(action, kUpdateSites);
    if (!write.Prepare()) return 0;
    if (!write.KeyComplete()) {
        write.RefuseIncompleteKey();
        return 0;
    }
    if (!write.HasKey()) {
        write.Fail(-308,
                   u"Not possible to update a record from the table \"" + write.Table() +
                       u"\". No key found or incomplete key!",
                   u"1.79");
        return 0;
    }
    write.Finish(write.Run(RecordWrite::Statement::Update, -309, kUpdateFailed, u"1.78"));
    return 0;
}

// 9: deletes the row with the page's key.
int TableDeleteRecordAction(ActionCallReader& action) {
    RecordWrite write(action, kDeleteSites);
    if (!write.Prepare()) return 0;
    if (!write.KeyComplete()) {
        write.RefuseIncompleteKey();
        return 0;
    }
    if (!write.HasKey()) {
        write.Fail(-308,
                   u"Not possible to delete a record from table \"" + write.Table() + u"\". Key not found or incomplete!",
                   u"1.54");
        return 0;
    }
    write.Finish(write.Run(RecordWrite::Statement::Delete, -307, u"Error deleting a record from the table ", u"1.53"));
    return 0;
}

// 6: inserts the page's record, or updates the row that has its key.
int TableInsertRecordAction(ActionCallReader& action) {
    RecordWrite write(action, kStoreSites);
    if (!write.Prepare()) return 0;
    if (!write.KeyComplete()) {
        write.RefuseIncompleteKey();
        return 0;
    }
    if (!write.HasKey()) {
        write.Finish(write.Run(RecordWrite::Statement::Insert, -305, kInsertFailed, u"1.106"));
        return 0;
    }
    write.BeginAtomic();
    int exists = write.KeyExists(u"1.103");
    bool written = exists == 0   ? write.Run(RecordWrite::Statement::Insert, -305, kInsertFailed, u"1.104")
                   : exists == 1 ? write.Run(RecordWrite::Statement::Update, -309, kUpdateFailed, u"1.105")
                                 : false;
    write.Finish(written);
    return 0;
}

constexpr ActionRoutineEntry kTableWriteActions[] = {
    {6, TableInsertRecordAction,
     {u"Save the page's record (insert, or update the row with its key)",
      u"TBL(table): the whole parameter, as written",
      u"one row of the table from the controls bound to it: an INSERT, or an UPDATE of the row with the "
      u"same key; on a local data table M_SYN = 'N'; the table's slot on the page, when there is one, is "
      u"read again at the same record; RECORDCOUNT through that query",
      u"<the data source's code> \"Error reading ODBC configuration from the database!\\r\\n<error>\" 1.84; "
      u"-303 \"There are no fields to insert on the table <table>\" 1.102; -408 \"Error reading the fields "
      u"from the table <table>\" 1.517; -7 \"Primary key for table \"<table>\" not specified!\" 1.518 "
      u"(the page binds fewer key columns than the table has); -304 \"Error reading the records from the "
      u"table <table>\\n<error>\" 1.103; -305 \"Error inserting a record on the table <table>\\n<error>\" "
      u"1.104; -309 \"Error updating a record from the table <table>\\n<error>\" 1.105; -305 \"Error "
      u"inserting a record on the table <table>\\n<error>\" 1.106 (a table without key); -101 \"Error "
      u"executing query on table! Unable to connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the "
      u"slot's query); -103 \"Error executing query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's "
      u"query); -201 \"Error executing query on table! Unable to connect to remote database!\\r\\n<error>\" "
      u"1.1179 (the slot's query); -201 \"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" "
      u"1.1587 (the slot's query); -202 \"Error executing query on table! Error executing an SQL query in a "
      u"remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {7, TableInsertFormRecordAction,
     {u"Insert the page's record into a table",
      u"TBL(table): the whole parameter, as written",
      u"one new row of the table from the controls bound to it; on a local data table M_SYN = 'N'; the "
      u"table's slot on the page, when there is one, is read again at the same record",
      u"<the data source's code> \"<error>\" 1.10; -303 \"There are no fields to insert on the table "
      u"<table>\" 1.28; -408 \"Error reading the fields from the table <table>\" 1.523; -304 \"Error "
      u"reading the records from the table <table>\\n<error>\" 1.29; -306 \"It's not possible to insert a "
      u"record in the table \"<table>\". It would create duplicate records on primary key!\" 1.31; -305 "
      u"\"Error inserting a record on the table <table>\\n<error>\" 1.30; -305 \"Error inserting a record "
      u"on the table <table>\\n<error>\" 1.32 (without the duplicate check); -101 \"Error executing query "
      u"on table! Unable to connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the slot's query); "
      u"-103 \"Error executing query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 "
      u"\"Error executing query on table! Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the "
      u"slot's query); -201 \"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the "
      u"slot's query); -202 \"Error executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {8, TableUpdateRecordAction,
     {u"Update the table row with the page's key",
      u"TBL(table): the whole parameter, as written",
      u"the row with the page's key, from the controls bound to the table; on a local data table M_SYN = "
      u"'N'; the table's slot on the page, when there is one, is read again at the same record",
      u"<the data source's code> \"<error>\" 1.59; -303 \"There are no fields to update on the table "
      u"<table>\" 1.77; -408 \"Error reading the fields from the table <table>\" 1.519; -7 \"Primary key "
      u"for table \"<table>\" not specified!\" 1.520; -308 \"Not possible to update a record from the "
      u"table \"<table>\". No key found or incomplete key!\" 1.79; -309 \"Error updating a record from "
      u"the table <table>\\n<error>\" 1.78; -101 \"Error executing query on table! Unable to connect to "
      u"SQLite database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 \"Error executing query on "
      u"table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error executing query on table! "
      u"Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's query); -201 \"Error "
      u"connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's query); -202 \"Error "
      u"executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {9, TableDeleteRecordAction,
     {u"Delete the table row with the page's key",
      u"TBL(table): the whole parameter, as written",
      u"deletes the row with the page's key; the table's slot on the page, when there is one, is read again "
      u"at the same record",
      u"<the data source's code> \"Error reading ODBC configuration from the database!\\r\\n<error>\" 1.39; "
      u"-408 \"Error reading the fields from the table <table>\" 1.521; -7 \"Primary key for table "
      u"\"<table>\" not specified!\" 1.522; -308 \"Not possible to delete a record from table "
      u"\"<table>\". Key not found or incomplete!\" 1.54; -307 \"Error deleting a record from the table "
      u"<table>\\n<error>\" 1.53; -101 \"Error executing query on table! Unable to connect to SQLite "
      u"database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 \"Error executing query on "
      u"table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error executing query on table! "
      u"Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's query); -201 \"Error "
      u"connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's query); -202 \"Error "
      u"executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
};

}  // namespace

void RegisterTableWriteActions() { RegisterActionFamily(kTableWriteActions); }

}  // namespace wc
