// The table action routines on the slots of the running page and on the
// project's data database: record navigation (10-13), the slot's filter,
// refresh and record lookup (231, 44, 431), transactions and savepoints
// (211-213), closing the remote databases (299), setting the
// synchronisation flag (136) and deleting rows by that flag (20).
//
// The filters here are the designer's SQL; values that the client frames
// itself have their apostrophes doubled and table names are written as
// quoted identifiers.
#include <string_view>

#include "actions/action_families.h"
#include "data/data_source.h"
#include "data/query.h"
#include "data/result_table.h"
#include "data/sql_text.h"
#include "forms/form_dialog.h"
#include "forms/table_slots.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "interpreter/sql_expansion.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The filter syntax piece that selects SQL text with references in ExpandFilter; any other value
// means an expression.
constexpr char16_t kSqlMarker[] = u"2.4";
// Shared by the first-record and last-record moves and by both failures of action 431.
constexpr char16_t kRecordNotFound[] = u"Record not found!";

// The slot a parameter names, queried when it was not yet; null when the
// page has no such slot or its query failed (then the error stands).
struct SlotLookup {
    // Null when the running page is not a CMyFormDlg.
    CMyFormDlg* form = nullptr;
    // Null when the page has no slot for that table, or when the slot's first query failed.
    TableSlot* slot = nullptr;
    // True only when the query ran and failed; QueryTable has then set the error record, and
    // callers leave it standing.
    bool failed = false;
};

// Finds the slot named by a TBL(...) parameter; with queryFirst, a slot that was never queried is
// read now, so navigation on a fresh page works on its rows. A page without the slot gives a
// lookup with slot null and failed false.
SlotLookup FindSlot(ActionCallReader& action, const Text& parameter, bool queryFirst) {
    SlotLookup found;
    found.form = AsForm(action.Form());
    if (!found.form) return found;
    int index = FindTableSlot(*found.form, TableNameOfSlotParameter(parameter));
    if (index < 0) return found;
    TableSlot& slot = found.form->TableSlots()[static_cast<std::size_t>(index)];
    // A slot that was already queried is not read again here; that is the job of action 44.
    if (queryFirst && !slot.queried && !QueryTable(*found.form, action.Call(), index)) {
        found.failed = true;
        return found;
    }
    found.slot = &slot;
    return found;
}

// One record move of actions 10-13: the move, what a failed one falls back
// to, and the failure's message and id.
struct RecordMove {
    // Returns false when the move is impossible, as past the last row or on an empty result.
    bool (*move)(ResultTable*);
    // Applied after a failed move to put the slot back on an end record: next falls back to last
    // and previous to first.
    bool (*fallback)(ResultTable*);
    const char16_t* message;
    const char16_t* errorId;
    // Only the next-record move leaves the error record untouched when the page lacks the slot;
    // the other three clear it.
    bool clearsErrorWithoutSlot;
};

// Next and previous fall back to an end record; first and last have nothing to fall back to and
// fail only on an empty result.
constexpr RecordMove kNextRecord{ResultTable::MoveNext, ResultTable::MoveLast,
                                 u"Record not found or reached end of records!", u"1.3", false};
constexpr RecordMove kPreviousRecord{ResultTable::MovePrevious, ResultTable::MoveFirst,
                                     u"Record not found or was already on first record!", u"1.5", true};
constexpr RecordMove kFirstRecord{ResultTable::MoveFirst, nullptr, kRecordNotFound, u"1.7", true};
constexpr RecordMove kLastRecord{ResultTable::MoveLast, nullptr, kRecordNotFound, u"1.9", true};

// Always returns 0; the outcome is only in the error record.
int MoveRecord(ActionCallReader& action, const RecordMove& move) {
    SlotLookup found = FindSlot(action, action.Parameters(), true);
    // The failed query has already set the error, and that error stands.
    if (found.failed) return 0;
    if (!found.slot) {
        if (move.clearsErrorWithoutSlot) action.Succeed();
        return 0;
    }
    ResultTable* result = found.slot->result.get();
    if (move.move(result)) {
        action.Succeed();
        return 0;
    }
    // Worked case: next on the last of 5 rows fails, MoveLast keeps the slot on row 5, and -301
    // with 1.3 is still reported.
    if (move.fallback) move.fallback(result);
    action.Fail(-301, move.message, move.errorId);
    return 0;
}

// 10-13: the next, previous, first and last record of a slot.
int TableNextRecordAction(ActionCallReader& action) { return MoveRecord(action, kNextRecord); }
int TablePreviousRecordAction(ActionCallReader& action) { return MoveRecord(action, kPreviousRecord); }
int TableFirstRecordAction(ActionCallReader& action) { return MoveRecord(action, kFirstRecord); }
int TableLastRecordAction(ActionCallReader& action) { return MoveRecord(action, kLastRecord); }

// 231: a slot's filter marker, filter and order, used from its next query.
int SetTableFilterAction(ActionCallReader& action) {
    std::vector<Text> pieces = action.Pieces(6);
    SlotLookup found = FindSlot(action, pieces[1], false);
    // A missing slot or page changes nothing, not even the error record; the slot is not queried,
    // so the filter can be set before any read.
    if (!found.slot) return 0;
    // Pieces 3 and 5 are evaluated for what their expressions may do; their
    // values are not used.
    action.EvaluateArithmetic(pieces[2]);
    action.EvaluateArithmetic(pieces[4]);
    // The filter and order are stored as written and are not evaluated now.
    found.slot->filterMarker = pieces[0];
    found.slot->filter = pieces[3];
    found.slot->order = pieces[5];
    // The expanded forms are emptied along with the new texts, so nothing expanded from the old
    // filter or order stays beside the new ones.
    found.slot->expandedFilter.Empty();
    found.slot->expandedOrder.Empty();
    return 0;
}

// 44: the slot's query again, keeping the record position when it exists.
int RefreshTableAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    // When the page is not a CMyFormDlg nothing happens and the error record stays.
    if (!form) return 0;
    Text table = TableNameOfSlotParameter(action.Parameters());
    // A page without the slot counts as success.
    if (FindTableSlot(*form, table) < 0) {
        action.Succeed();
        return 0;
    }
    // On failure RequeryTableKeepingRow has set the error itself, so only success needs recording
    // here.
    if (RequeryTableKeepingRow(*form, action.Call(), table)) action.Succeed();
    return 0;
}

// One condition of action 431: a column of the slot's result and the value
// its cells must equal, as text or as a number.
struct LookupCriterion {
    // -1 when no control on the page binds the column to the slot.
    int column = -1;
    // True compares cells as text; false compares them as numbers.
    bool asText = true;
    Text value;
};

bool Holds(const LookupCriterion& criterion, const ResultTable* result, int row) {
    // A column that no control binds to the slot matches no row.
    if (criterion.column < 0) return false;
    Text cell = ResultTable::CellText(result, criterion.column, row);
    if (criterion.asText) return cell == criterion.value;
    // The numeric comparison makes "2.50" and "2.5" equal, which the text comparison would not.
    return TextToDouble(cell) == TextToDouble(criterion.value);
}

// 431: the first row of the slot's result that meets every condition.
int LookupTableRecordAction(ActionCallReader& action) {
    // The first piece names the slot and the second holds the conditions; both are taken as
    // written.
    Text slotParameter = action.NextPiece();
    Text criteriaText = action.NextPiece();
    SlotLookup found = FindSlot(action, slotParameter, true);
    if (found.failed) return 0;
    if (!found.slot) {
        // A missing slot counts as success, as it does for the record moves 11-13.
        action.Succeed();
        return 0;
    }
    ResultTable* result = found.slot->result.get();
    // With no conditions the wanted row is the first one, index 0.
    int wanted = 0;
    if (!criteriaText.IsEmpty()) {
        std::vector<LookupCriterion> criteria;
        // Conditions are items split at U+0004, and each item holds column, kind and value split
        // at U+0005.
        StringTokenizer items(criteriaText, u'\x0004');
        while (items.HasMoreTokens()) {
            Text item = items.NextToken();
            // An empty item ends the list, so items after it are ignored; text starting with
            // U+0004 yields no conditions, and then the first row matches.
            if (item.IsEmpty()) break;
            Text column = GetFieldByChar(item, 0, u'\x0005');
            LookupCriterion criterion;
            // Only a kind of exactly "1" compares as text; anything else, empty included, compares
            // as numbers.
            criterion.asText = GetFieldByChar(item, 1, u'\x0005') == u"1";
            Text expression = GetFieldByChar(item, 2, u'\x0005');
            // The value is evaluated once here, not once for each row.
            criterion.value = criterion.asText ? action.EvaluateText(expression) : action.EvaluateArithmetic(expression);
            // The column is found through the page's bound controls, from the slot's table and the
            // column name given.
            criterion.column = found.form->FindBoundColumnPosition(found.slot->tableName, column);
            criteria.push_back(std::move(criterion));
        }
        // A linear scan that stops at the first row meeting every condition; wanted stays -1 when
        // no row does, which includes an empty result.
        wanted = -1;
        for (int row = 0; row < result->rowCount && wanted < 0; ++row) {
            bool all = true;
            // The && stops testing a row at its first failed condition.
            for (const LookupCriterion& criterion : criteria) all = all && Holds(criterion, result, row);
            if (all) wanted = row;
        }
        if (wanted < 0) {
            // The slot keeps its current row, since no move was tried.
            action.Fail(-301, kRecordNotFound, u"1.1493");
            return 0;
        }
    }
    // A failed move leaves the current row where it was.
    if (!ResultTable::MoveTo(result, wanted)) {
        // Reached when the result is empty and no conditions were given, since wanted 0 then names
        // no row.
        action.Fail(-301, kRecordNotFound, u"1.1494");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 211-213: begin, commit and roll back the data database's transaction, or
// a savepoint inside it when the parameter names one.
struct TransactionStep {
    // The Query member to run, given the savepoint name; an empty name means the transaction
    // itself.
    bool (Query::*run)(const Text&);
    int code;
    const char16_t* message;
    const char16_t* errorId;
};

// Each step uses a fresh Query on the data connection, so begin, commit and rollback meet only
// through that shared connection.
int RunTransactionStep(ActionCallReader& action, const TransactionStep& step) {
    // The whole parameter is evaluated as text, and that value is the savepoint name.
    Text name = action.EvaluateText(action.Parameters());
    Query query(ApplicationOf(action.Form()).DataConnection.get());
    if ((query.*step.run)(name)) {
        action.Succeed();
    } else {
        // The fixed message already ends in a line break, which comes before the database's own
        // error text.
        action.Fail(step.code, step.message + query.lastError, step.errorId);
    }
    return 0;
}

int BeginTransactionAction(ActionCallReader& action) {
    return RunTransactionStep(action, {&Query::BeginTransaction, -105, u"Error in begin transaction!\n", u"1.775"});
}
int CommitTransactionAction(ActionCallReader& action) {
    return RunTransactionStep(action, {&Query::CommitTransaction, -106, u"Error in commit transaction!\n", u"1.776"});
}
int RollbackTransactionAction(ActionCallReader& action) {
    return RunTransactionStep(action,
                              {&Query::RollbackTransaction, -107, u"Error in rollback transaction!\n", u"1.777"});
}

// 299: ends every link to a server database; the next remote statement
// opens a new one.
int CloseRemoteDatabasesAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    // No pool means nothing is open; the error record is left unchanged either way.
    if (app.RemoteDatabasePool) app.RemoteDatabasePool->CloseAll();
    return 0;
}

// A filter of actions 136 and 20: SQL text with references under "2.4",
// else an expression written out as SQL.
Text ExpandFilter(ActionCallReader& action, const Text& marker, const Text& filter) {
    // Under "2.4" the filter is SQL text whose references are expanded in place; otherwise the
    // filter is an expression evaluated to text and written out as SQL.
    if (marker == kSqlMarker) {
        return ExpandSqlText(action.Form(), filter, nullptr, true, false, Text(), action.Context());
    }
    return EvaluateText(action.Form(), filter.view(), action.Context(), 1, ExpressionKind::Text,
                        SqlBuildContext{nullptr, true, false, Text()});
}

// 136: M_SYN of the matching rows of a local data table set to 'Y' ("1")
// or 'N'.
int SetSyncFlagAction(ActionCallReader& action) {
    std::vector<Text> pieces = action.Pieces(4);
    Text table = TableNameOfSlotParameter(pieces[1]);
    // Only a piece of exactly "1" sets 'Y'; every other value, empty included, sets 'N'.
    Text flag = pieces[2] == u"1" ? Text(u"Y") : Text(u"N");
    // The statement starts with Update, the quoted table name and Set M_SYN = 'Y' or 'N'; with no
    // filter every row of the table gets the flag.
    Text statement = u"Update  " + QuotedIdentifier(table) + u" Set M_SYN  = '" + flag + u"' ";
    Text filter = pieces[3];
    // Trimmed so that a filter made only of spaces counts as no filter.
    filter.Trim();
    if (!filter.IsEmpty()) {
        Text expanded = ExpandFilter(action, pieces[0], filter);
        // An expression that expands to nothing adds no Where, so every row is updated; under
        // "2.4" the Where is always added.
        if (pieces[0] == kSqlMarker || !expanded.IsEmpty()) statement += u" Where " + expanded;
    }
    // Runs directly on the data connection, without the local-table check that action 20 makes.
    Query query(ApplicationOf(action.Form()).DataConnection.get());
    if (!query.Execute(statement)) {
        action.Fail(-103, u"Error executing an SQL query!\r\n" + query.lastError, u"1.460");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 20: rows of a local table deleted by filter and synchronisation flag (2
// only sent rows, 3 only unsent ones, else both). The filter is bracketed
// before the flag condition joins it, so a filter with OR cannot reach rows
// of the other flag.
int DeleteTableRowsAction(ActionCallReader& action) {
    std::vector<Text> pieces = action.Pieces(4);
    Text table = TableNameOfSlotParameter(pieces[1]);
    // The selection is evaluated arithmetically, so it may be given as an expression.
    int selection = TextToInt(action.EvaluateArithmetic(pieces[2]));
    // Unlike in action 136 the filter is not trimmed, so a filter of spaces is expanded and used.
    Text filter = pieces[3].IsEmpty() ? Text() : ExpandFilter(action, pieces[0], pieces[3]);
    DataSource source(ApplicationOf(action.Form()));
    // Opens the table through the data source with the call's table prefix; the opened profile
    // then tells a local table from a remote one.
    if (!source.Open(action.TablePrefix(), Text(), table, true)) {
        action.Fail(source.errorCode, source.errorText, u"1.113");
        return 0;
    }
    if (!source.profile.local) {
        // Closed before failing, as on every path after a successful Open.
        source.Close();
        action.Fail(-205, u"Operation not allowed on remote database!", u"1.114");
        return 0;
    }
    // 2 selects sent rows and 3 unsent ones; anything else adds no flag condition.
    Text flagCondition = selection == 2 ? Text(u"M_SYN = 'Y'") : selection == 3 ? Text(u"M_SYN = 'N'") : Text();
    Text statement = u"Delete From " + QuotedIdentifier(table) + u" ";
    if (!filter.IsEmpty() && !flagCondition.IsEmpty()) {
        // Example: the filter A=1 Or B=2 with selection 3 gives Where (A=1 Or B=2) And M_SYN =
        // 'N'.
        statement += u"Where (" + filter + u") And " + flagCondition;
    } else if (!filter.IsEmpty()) {
        statement += u"Where " + filter;
    } else if (!flagCondition.IsEmpty()) {
        statement += u" Where " + flagCondition;
    }
    if (!source.Execute(statement)) {
        // The error is copied before Close so that the report carries the failing statement's code
        // and text.
        Text error = source.errorText;
        int code = source.errorCode;
        source.Close();
        action.Fail(code, u"Error deleting table " + table + u"\n" + error, u"1.115");
        return 0;
    }
    source.Close();
    CMyFormDlg* form = AsForm(action.Form());
    // A page that is not a CMyFormDlg skips the re-read; a failed re-read leaves its own error in
    // place and no success is recorded.
    if (form && !RequeryTableKeepingRow(*form, action.Call(), table)) return 0;
    action.Succeed();
    return 0;
}

// Each entry binds an action number to its routine and to the texts that describe its parameters,
// result and error codes.
constexpr ActionRoutineEntry kTableActions[] = {
    {10, TableNextRecordAction,
     {u"Move a table slot to its next record",
      u"TBL(table): the whole parameter, as written",
      u"the slot's current record (queried first when the slot has not been read yet; RECORDCOUNT then); on "
      u"the last record it stays there; a slot the page does not have changes nothing",
      u"-301 \"Record not found or reached end of records!\" 1.3; -101 \"Error executing query on table! "
      u"Unable to connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 \"Error "
      u"executing query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error "
      u"executing query on table! Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's "
      u"query); -201 \"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's "
      u"query); -202 \"Error executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {11, TablePreviousRecordAction,
     {u"Move a table slot to its previous record",
      u"TBL(table): the whole parameter, as written",
      u"the slot's current record (queried first when not read yet); on the first record it stays there; "
      u"clears ERRORCODE when the page has no such slot",
      u"-301 \"Record not found or was already on first record!\" 1.5; -101 \"Error executing query on "
      u"table! Unable to connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 "
      u"\"Error executing query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error "
      u"executing query on table! Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's "
      u"query); -201 \"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's "
      u"query); -202 \"Error executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {12, TableFirstRecordAction,
     {u"Move a table slot to its first record",
      u"TBL(table): the whole parameter, as written",
      u"the slot's current record (queried first when not read yet); clears ERRORCODE when the page has no "
      u"such slot",
      u"-301 \"Record not found!\" 1.7 (an empty result); -101 \"Error executing query on table! Unable to "
      u"connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 \"Error executing "
      u"query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error executing query "
      u"on table! Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's query); -201 "
      u"\"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's query); -202 "
      u"\"Error executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {13, TableLastRecordAction,
     {u"Move a table slot to its last record",
      u"TBL(table): the whole parameter, as written",
      u"the slot's current record (queried first when not read yet); clears ERRORCODE when the page has no "
      u"such slot",
      u"-301 \"Record not found!\" 1.9 (an empty result); -101 \"Error executing query on table! Unable to "
      u"connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 \"Error executing "
      u"query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error executing query "
      u"on table! Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's query); -201 "
      u"\"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's query); -202 "
      u"\"Error executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {20, DeleteTableRowsAction,
     {u"Delete rows of a local table by their synchronisation flag",
      u"filter syntax (as written: 2.4 for SQL text with references, else an expression) · TBL(table) · "
      u"which rows (number: 2 those sent, M_SYN 'Y'; 3 those not sent, 'N'; else both) · filter (a WHERE "
      u"condition without the keyword; empty for all)",
      u"deletes the rows of a local table; the table's slot on the page, when there is one, is read again "
      u"at the same record",
      u"<the data source's code> \"<error>\" 1.113; -205 \"Operation not allowed on remote database!\" "
      u"1.114; <the data source's code> \"Error deleting table <table>\\n<error>\" 1.115; -101 \"Error "
      u"executing query on table! Unable to connect to SQLite database!\\r\\n<attach error>\" 1.1177 (the "
      u"slot's query); -103 \"Error executing query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's "
      u"query); -201 \"Error executing query on table! Unable to connect to remote database!\\r\\n<error>\" "
      u"1.1179 (the slot's query); -201 \"Error connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" "
      u"1.1587 (the slot's query); -202 \"Error executing query on table! Error executing an SQL query in a "
      u"remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
    {44, RefreshTableAction,
     {u"Read a table slot's query again",
      u"TBL(table): the whole parameter, as written",
      u"the slot's rows read again, the same record current (the first when it is gone); RECORDCOUNT; "
      u"clears ERRORCODE when the page has no such slot",
      u"-101 \"Error executing query on table! Unable to connect to SQLite database!\\r\\n<attach error>\" "
      u"1.1177 (the slot's query); -103 \"Error executing query on table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 "
      u"(the slot's query); -201 \"Error executing query on table! Unable to connect to remote "
      u"database!\\r\\n<error>\" 1.1179 (the slot's query); -201 \"Error connecting to remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's query); -202 \"Error executing query on "
      u"table! Error executing an SQL query in a remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the "
      u"slot's query)"}},
    {136, SetSyncFlagAction,
     {u"Set the synchronisation flag of table rows",
      u"filter syntax (as written: 2.4 for SQL text with references, else an expression) · TBL(table) · "
      u"flag (as written: 1 sets M_SYN 'Y', sent; anything else 'N', to send) · filter (a WHERE condition "
      u"without the keyword; empty for all rows)",
      u"M_SYN of the matching rows of the table in the project's data database",
      u"-103 \"Error executing an SQL query!\\r\\n<error>\" 1.460"}},
    {211, BeginTransactionAction,
     {u"Begin a transaction or a savepoint",
      u"savepoint name (text; empty for the transaction itself)",
      u"begins a transaction on the data database, or a savepoint in it",
      u"-105 \"Error in begin transaction!\\n<error>\" 1.775"}},
    {212, CommitTransactionAction,
     {u"Commit the transaction or release the savepoint",
      u"savepoint name (text; empty for the transaction itself)",
      u"commits the transaction, or releases the savepoint",
      u"-106 \"Error in commit transaction!\\n<error>\" 1.776"}},
    {213, RollbackTransactionAction,
     {u"Roll back the transaction or to the savepoint",
      u"savepoint name (text; empty for the transaction itself)",
      u"rolls the transaction back, or rolls back to the savepoint and releases it",
      u"-107 \"Error in rollback transaction!\\n<error>\" 1.777"}},
    {231, SetTableFilterAction,
     {u"Set a table slot's filter and order",
      u"filter syntax (as written: 2.4 for SQL text with references, else expressions) · TBL(table) · not "
      u"used (evaluated, ignored) · filter (as written; a WHERE condition) · not used · order (as written; "
      u"an ORDER BY list)",
      u"the slot's filter and order for its next query (44, or the first navigation); the rows read stay as "
      u"they are; ERRORCODE unchanged",
      u"none"}},
    {299, CloseRemoteDatabasesAction,
     {u"Close the remote databases",
      u"(none)",
      u"ends every link to a server database that the client keeps open; the next remote statement opens a "
      u"new one",
      u"none"}},
    {431, LookupTableRecordAction,
     {u"Move a table slot to the first row that meets conditions",
      u"TBL(table) · conditions (as written: items separated by U+0004, each column, kind and value "
      u"separated by U+0005; kind 1 compares the value as text, else as numbers; the value is text or "
      u"number by the kind; empty for the first row)",
      u"the slot's current record: the first row that meets every condition (queried first when not read "
      u"yet); clears ERRORCODE when the page has no such slot; a failed look-up leaves the record where it "
      u"was",
      u"-301 \"Record not found!\" 1.1493 (no row meets the conditions); -301 \"Record not found!\" 1.1494 "
      u"(an empty result); -101 \"Error executing query on table! Unable to connect to SQLite "
      u"database!\\r\\n<attach error>\" 1.1177 (the slot's query); -103 \"Error executing query on "
      u"table!\\r\\n<error>\\r\\n<SQL>\" 1.1178 (the slot's query); -201 \"Error executing query on table! "
      u"Unable to connect to remote database!\\r\\n<error>\" 1.1179 (the slot's query); -201 \"Error "
      u"connecting to remote database!\\r\\n<error>\\r\\n<SQL>\" 1.1587 (the slot's query); -202 \"Error "
      u"executing query on table! Error executing an SQL query in a remote "
      u"database!\\r\\n<error>\\r\\n<SQL>\" 1.1180 (the slot's query)"}},
};

}  // namespace

// Makes every action in the table above reachable by its number.
void RegisterTableActions() { RegisterActionFamily(kTableActions); }

}  // namespace wc
