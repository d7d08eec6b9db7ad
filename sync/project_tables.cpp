// Creating and rebuilding the project's local tables and their indexes from
// MFTAB, MFTBC and MFIND.
#include "sync/project_tables.h"

#include "data/bound_statement.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/numbers.h"
#include "platform/message_box.h"

namespace wc {

namespace {

// The savepoint name is shared by the begin, rollback and commit calls in CreateProjectTables, and
// all of them must use the same one.
constexpr char16_t kSavepoint[] = u"_ZW_CarregaTabelas_WZ_";
constexpr char16_t kReadFailed[] = u"Error reading the tables from the Data Base!";

void Message(const Text& text) { ShowMessageBox(text, u"WClient", kMbOk | kMbIconError); }

Text Quote(const Text& name) { return QuotedIdentifier(name); }

// The failed statement comes first, then the database's error on the next line.
Text Failure(const Text& sql, const Text& databaseError) { return sql + u"\r\n" + databaseError; }

// The stored Create text of a table or index, compared without regard to
// case with the expected one.
int SchemaDiffers(DatabaseConnection* data, const Text& type, const Text& name, const Text& table,
                  const Text& expected, Text* error) {
    // The result is 1 when the object is missing or its stored text differs, and 0 when it
    // matches. A failed lookup also returns 0 but fills error, so callers must check error before
    // the result. Type is spliced into the SQL text, while name and table are bound.
    error->Empty();
    const Text sql = u"Select sql from sqlite_master Where type='" + type +
                     u"' COLLATE NOCASE And name=? COLLATE NOCASE And tbl_name=? COLLATE NOCASE";
    BoundStatement lookup(data, sql);
    bool failed = false;
    auto rows = lookup.ReadRows({name, table}, &failed);
    if (!lookup.IsReady() || failed) {
        *error = Failure(sql, lookup.lastError);
        return 0;
    }
    if (rows.empty()) return 1;
    return rows[0][0].EqualsNoCase(expected.view()) ? 0 : 1;
}

// Whether the named table exists; -1 when the lookup failed.
int TableExists(DatabaseConnection* data, const Text& table, Text* error) {
    // This is the same sqlite_master lookup with the table name bound as both the name and
    // tbl_name.
    const Text sql =
        u"Select sql from sqlite_master Where type='table' COLLATE NOCASE And name=? COLLATE NOCASE And "
        u"tbl_name=? COLLATE NOCASE";
    BoundStatement lookup(data, sql);
    bool failed = false;
    auto rows = lookup.ReadRows({table, table}, &failed);
    if (!lookup.IsReady() || failed) {
        *error = Failure(sql, lookup.lastError);
        return -1;
    }
    return rows.empty() ? 0 : 1;
}

bool ReadColumns(DatabaseConnection* data, const Text& sql, std::vector<ColumnInfo>* columns, Text* error) {
    Query query(data);
    if (!query.Execute(sql)) {
        *error = Failure(sql, query.lastError);
        return false;
    }
    if (query.RowCount() == 0) {
        *error = sql + u"\r\nNo columns found!";
        return false;
    }
    for (query.MoveFirst(); !query.IsEof(); query.MoveNext()) {
        columns->push_back({query.GetFieldText(1), query.GetFieldText(2)});
    }
    return true;
}

bool StartsNoCase(const Text& text, std::u16string_view head) {
    return text.Left(static_cast<int>(head.size())).EqualsNoCase(head);
}

// One table of MFTAB as the run reads it.
struct TableRow {
    Text id;
    Text name;
    // local marks a table that CreateProjectTables builds in the data database; other rows are
    // skipped.
    bool local = false;
};

// BadType comes only from CreateTableSql, through ColumnTypeText.
enum class Build { Ok, ReadFailed, BadType, BadName };

// Columns follow TBCORD, and TBCKEY 1 adds a column to the primary key. For example, A (type 2,
// key) and B (type 1, size 10) give Create Table T (A INT, B NVARCHAR(10), M_SYN
// NVARCHAR(1),PRIMARY KEY (A)), with names quoted. This text is compared with sqlite_master, so
// changing its spelling makes every table look changed.
Build CreateTableSql(DatabaseConnection* definition, const TableRow& table, Text* out) {
    BoundStatement columns(definition,
                           u"Select TBCCOL, TBCTYP, TBCSIZ, TBCDEC, TBCKEY, TBCORD From MFTBC Where TBCIDO = ? "
                           u"Order By TBCORD");
    bool failed = false;
    auto rows = columns.ReadRows({table.id}, &failed);
    if (!columns.IsReady() || failed) return Build::ReadFailed;
    Text sql = u"Create Table " + Quote(table.name) + u" (";
    Text keys;
    bool first = true;
    for (const auto& row : rows) {
        // Each column name is checked before it goes into the SQL text.
        if (!IsSafeIdentifier(row[0])) return Build::BadName;
        Text type;
        if (!ColumnTypeText(TextToInt(row[1]), row[2], row[3], &type)) return Build::BadType;
        if (!first) sql += u", ";
        first = false;
        sql += Quote(row[0]) + type;
        if (TextToInt(row[4]) == 1) {
            keys += keys.IsEmpty() ? u"PRIMARY KEY (" + Quote(row[0]) : u"," + Quote(row[0]);
        }
    }
    if (!keys.IsEmpty()) keys = u"," + keys + u")";
    sql += u", M_SYN NVARCHAR(1)" + keys + u")";
    *out = sql;
    return Build::Ok;
}

bool IndexIds(DatabaseConnection* definition, const Text& tableId, std::vector<Text>* ids) {
    // Group By yields each index id once, however many columns the index has.
    BoundStatement query(definition, u"Select INDIDI From MFIND Where INDIDO = ? Group By INDIDI");
    bool failed = false;
    auto rows = query.ReadRows({tableId}, &failed);
    if (!query.IsReady() || failed) return false;
    for (const auto& row : rows) ids->push_back(row[0]);
    return true;
}

// The index is named INDEX_{table}_{id} and built on INDTBL of its first row, with INDWAY 2
// descending and any other value ascending. For example, id 3 over A (2) and B (1) gives Create
// Index INDEX_T_3 On T (A Desc, B Asc).
Build CreateIndexSql(DatabaseConnection* definition, const Text& table, const Text& indexId, Text* out) {
    BoundStatement query(definition,
                         u"Select INDIDI, INDTBL, INDCOL, INDWAY, INDORD From MFIND Where INDIDI = ? Order By INDORD");
    bool failed = false;
    auto rows = query.ReadRows({indexId}, &failed);
    if (!query.IsReady() || failed) return Build::ReadFailed;
    Text sql;
    for (const auto& row : rows) {
        if (!IsSafeIdentifier(row[1]) || !IsSafeIdentifier(row[2])) return Build::BadName;
        if (sql.IsEmpty()) {
            sql = u"Create Index " + Quote(u"INDEX_" + table + u"_" + indexId) + u" On " + Quote(row[1]) + u" (" +
                  Quote(row[2]) + u" ";
        } else {
            sql += u", " + Quote(row[2]) + u" ";
        }
        sql += TextToInt(row[3]) == 2 ? u"Desc" : u"Asc";
    }
    *out = sql + u")";
    return Build::Ok;
}

// Only success or failure is returned; the database's error text is dropped.
bool Execute(DatabaseConnection* connection, const Text& sql) {
    Query query(connection);
    return query.Execute(sql);
}

// The work on one local table; a message and false on failure.
bool BringTableInLine(DatabaseConnection* definition, DatabaseConnection* data, const TableRow& table) {
    // The name and the id go into SQL text and index names, so both are checked before any
    // statement is built.
    if (!IsSafeIdentifier(table.name) || !IsSafeIdentifier(table.id)) {
        Message(u"Invalid name in the table definition: " + table.name);
        return false;
    }
    Text createTable;
    switch (CreateTableSql(definition, table, &createTable)) {
    case Build::Ok: break;
    case Build::ReadFailed: Message(kReadFailed); return false;
    case Build::BadType: Message(u"Invalid column type!"); return false;
    case Build::BadName: Message(u"Invalid name in the table definition: " + table.name); return false;
    }
    Text error;
    int differs = TableSchemaDiffers(data, table.name, createTable, &error);
    // The error is checked before differs, because a failed comparison also returns 0.
    if (!error.IsEmpty()) {
        Message(u"Error comparing table \"" + table.name + u"\" structure!\r\n" + error);
        return false;
    }
    bool created = false;
    if (differs == 1) {
        // The old table is renamed to the transfer table. oldRows is true only when the table
        // existed. A failed rename also returns 1 but sets error, which stops the work here.
        bool oldRows = RebuildTableForTransfer(data, table.name, &error) == 1;
        if (!error.IsEmpty()) {
            Message(u"Error renaming old table \"" + table.name + u"\"!\r\n" + error);
            return false;
        }
        if (!Execute(data, createTable)) {
            Message(u"Error creating table " + table.name + u"!");
            return false;
        }
        if (oldRows && !CopyCommonColumns(data, table.name, &error)) {
            Message(u"Error transfering data from old table \"" + table.name + u"\"!\r\n" + error);
            return false;
        }
        created = true;
    }
    std::vector<Text> indexIds;
    if (!IndexIds(definition, table.id, &indexIds)) {
        Message(kReadFailed);
        return false;
    }
    for (const Text& indexId : indexIds) {
        Text createIndex;
        switch (CreateIndexSql(definition, table.name, indexId, &createIndex)) {
        case Build::Ok: break;
        case Build::ReadFailed:
        case Build::BadType: Message(kReadFailed); return false;
        case Build::BadName: Message(u"Invalid name in the table definition: " + table.name); return false;
        }
        // A newly created table gets every index without a comparison; a kept table recreates only
        // the indexes whose stored text differs.
        bool create = created;
        if (!created) {
            const Text indexName = u"INDEX_" + table.name + u"_" + indexId;
            int indexDiffers = IndexSchemaDiffers(data, table.name, indexName, createIndex, &error);
            if (!error.IsEmpty()) {
                Message(u"Error comparing table \"" + table.name + u"\" index structure!\r\n" + error);
                return false;
            }
            if (indexDiffers == 1) {
                // An index that does not exist yet simply fails to drop.
                DropIndex(data, indexName, &error);
                create = true;
            }
        }
        if (create && !Execute(data, createIndex)) {
            Message(u"Error creating index on table \"" + table.name + u"\"!");
            return false;
        }
    }
    // Indexes no longer in MFIND are dropped only from a kept table, because a new table has only
    // the indexes just created.
    if (!created && !DropStaleIndexes(data, definition, table.name, table.id, false, &error)) {
        Message(u"Error deleting old indexes on table \"" + table.name + u"\"!\r\n" + error);
        return false;
    }
    return true;
}

}  // namespace

// The type text starts with a space because it is appended directly after the quoted column name.
// Type 1 takes a size from 0 to 255 as NVARCHAR, so "300" or "-1" becomes NTEXT.
bool ColumnTypeText(int type, const Text& size, const Text& decimals, Text* out) {
    switch (type) {
    case 1: {
        int length = TextToInt(size);
        *out = length >= 0 && length <= 255 ? u" NVARCHAR(" + IntText(length) + u")" : Text(u" NTEXT");
        return true;
    }
    case 2: *out = u" INT"; return true;
    case 3:
        // The stored texts stand in the type as they are: keep them to digits
        // so that a definition cannot write SQL through them.
        for (const Text* part : {&size, &decimals}) {
            for (int i = 0; i < part->GetLength(); ++i) {
                char16_t unit = part->GetAt(i);
                if (!(unit >= u'0' && unit <= u'9') && unit != u' ' && unit != u'-') return false;
            }
        }
        *out = u" NUMERIC(" + size + u"," + decimals + u")";
        return true;
    case 4:
    case 5:
    case 6: *out = u" NTEXT"; return true;
    default: return false;
    }
}

int TableSchemaDiffers(DatabaseConnection* data, const Text& table, const Text& createSql, Text* error) {
    return SchemaDiffers(data, u"table", table, table, createSql, error);
}

int IndexSchemaDiffers(DatabaseConnection* data, const Text& table, const Text& index, const Text& createSql,
                       Text* error) {
    return SchemaDiffers(data, u"index", index, table, createSql, error);
}

// The result is 1 when dropped. Otherwise it is 0, with error holding the statement and the
// database's message.
int DropIndex(DatabaseConnection* data, const Text& index, Text* error) {
    error->Empty();
    const Text sql = u"Drop Index " + Quote(index);
    Query query(data);
    if (query.Execute(sql)) return 1;
    *error = Failure(sql, query.lastError);
    return 0;
}

// With dropAll, every index on the table goes except the automatic ones, which SQLite makes for
// keys and will not drop; definition is not read, so it may be null. Otherwise only INDEX_{table}_
// indexes whose id after the last underscore is absent from MFIND for tableId are dropped. For
// example, INDEX_CLI_2 is checked as id 2.
int DropStaleIndexes(DatabaseConnection* data, DatabaseConnection* definition, const Text& table,
                     const Text& tableId, bool dropAll, Text* error) {
    error->Empty();
    Text sql = u"Select name from sqlite_master Where type='index' COLLATE NOCASE And tbl_name=? COLLATE NOCASE";
    sql += dropAll ? u" And name Not Like 'sqlite_autoindex%'" : u" And name Like ? COLLATE NOCASE";
    BoundStatement list(data, sql);
    bool failed = false;
    auto rows = dropAll ? list.ReadRows({table}, &failed) : list.ReadRows({table, u"INDEX_" + table + u"_%"}, &failed);
    if (!list.IsReady() || failed) {
        *error = Failure(sql, list.lastError);
        return 0;
    }
    const Text lookup = u"Select INDIDI From MFIND Where INDIDO = ? And INDIDI=?";
    for (const auto& row : rows) {
        const Text& name = row[0];
        if (!dropAll) {
            int underscore = name.ReverseFind(u'_');
            if (underscore < 0) continue;
            BoundStatement defined(definition, lookup);
            bool lookupFailed = false;
            bool present = defined.HasRow({tableId, name.Mid(underscore + 1)}, &lookupFailed);
            if (!defined.IsReady() || lookupFailed) {
                *error = Failure(lookup, defined.lastError);
                return 0;
            }
            if (present) continue;
        }
        if (!DropIndex(data, name, error)) return 0;
    }
    return 1;
}

// The result is 0 when the table is absent or the lookup failed (error set), and 1 otherwise.
int RebuildTableForTransfer(DatabaseConnection* data, const Text& table, Text* error) {
    error->Empty();
    int exists = TableExists(data, table, error);
    if (exists != 1) return 0;
    // A transfer table left by an earlier run would block the rename. The drop's failure when none
    // exists is ignored.
    Execute(data, u"Drop Table " + Text(kTransferTempTable));
    const Text rename = u"Alter Table " + Quote(table) + u" Rename To " + kTransferTempTable;
    Query query(data);
    if (!query.Execute(rename)) {
        *error = Failure(rename, query.lastError);
        return 1;
    }
    // The renamed table keeps its INDEX_ names: drop them before the new
    // table creates indexes of the same names.
    DropStaleIndexes(data, nullptr, kTransferTempTable, Text(), true, error);
    return 1;
}

// A same-named old column, compared without regard to case, is copied as it is. A new column gets
// 0 when its type starts with INT, NUMERIC, REAL or DECIMAL, and '' otherwise; an absent M_SYN,
// for example, gets ''.
Text ColumnCopyExpression(const std::vector<ColumnInfo>& oldColumns, const ColumnInfo& newColumn) {
    for (const ColumnInfo& old : oldColumns) {
        if (old.name.EqualsNoCase(newColumn.name.view())) return Quote(old.name);
    }
    const Text& type = newColumn.type;
    if (StartsNoCase(type, u"INT") || StartsNoCase(type, u"NUMERIC") || StartsNoCase(type, u"REAL") ||
        StartsNoCase(type, u"DECIMAL")) {
        return u"0";
    }
    return u"''";
}

// For each new column, in table order, an old value or a default is inserted. For example, new (A,
// B, M_SYN) over old (a, M_SYN) gives Insert Into T (A, B, M_SYN) Select a, '', M_SYN From the
// transfer table, with names quoted.
int CopyCommonColumns(DatabaseConnection* data, const Text& table, Text* error) {
    error->Empty();
    std::vector<ColumnInfo> newColumns;
    std::vector<ColumnInfo> oldColumns;
    if (!ReadColumns(data, u"Pragma Table_Info(" + Quote(table) + u")", &newColumns, error)) return 0;
    if (!ReadColumns(data, u"Pragma Table_Info(" + Text(kTransferTempTable) + u")", &oldColumns, error)) return 0;
    Text names;
    Text expressions;
    for (const ColumnInfo& column : newColumns) {
        if (!names.IsEmpty()) {
            names += u", ";
            expressions += u", ";
        }
        names += Quote(column.name);
        expressions += ColumnCopyExpression(oldColumns, column);
    }
    const Text sql = u"Insert Into " + Quote(table) + u" (" + names + u") Select " + expressions + u" From " +
                     kTransferTempTable;
    Query query(data);
    if (query.Execute(sql)) return 1;
    *error = Failure(sql, query.lastError);
    return 0;
}

int CreateProjectTables(DatabaseConnection* definition, DatabaseConnection* data) {
    Query tables(definition);
    // Field 1 is an empty placeholder that the read loop skips.
    if (!tables.Execute(u"Select TABIDO, '', TABTAB, TABIDP, ODBNUM, ODBTYP From MFTAB Left Join MFODB On "
                        u"(TABIDP=ODBIDP)")) {
        Message(kReadFailed);
        return 0;
    }
    std::vector<TableRow> rows;
    for (tables.MoveFirst(); !tables.IsEof(); tables.MoveNext()) {
        TableRow row{tables.GetFieldText(0), tables.GetFieldText(2)};
        // A table is local when TABIDP is below 1, or when ODBNUM is below 1 and ODBTYP is not 3.
        row.local = TextToInt(tables.GetFieldText(3)) < 1 ||
                    (TextToInt(tables.GetFieldText(4)) < 1 && TextToInt(tables.GetFieldText(5)) != 3);
        rows.push_back(row);
    }
    // All the rows are read before the savepoint opens, and a failure on any table rolls back the
    // work on every table.
    Query transaction(data);
    if (!transaction.BeginTransaction(kSavepoint)) {
        Message(u"Error initialing transaction" + transaction.lastError);
        return 0;
    }
    for (const TableRow& row : rows) {
        if (row.local && !BringTableInLine(definition, data, row)) {
            transaction.RollbackTransaction(kSavepoint);
            return 0;
        }
    }
    Query marks(definition);
    // The sync marks are written through the definition connection before the data database
    // commits.
    if (!marks.Execute(u"Update MFTAB Set TABSYN = 'Y'") || !marks.Execute(u"Update MFTBC Set TBCSYN = 'Y'")) {
        Message(u"Error updating tables!\r\n" + marks.lastError);
        transaction.RollbackTransaction(kSavepoint);
        return 0;
    }
    if (!transaction.CommitTransaction(kSavepoint)) {
        Message(u"Error commiting transaction" + transaction.lastError);
        return 0;
    }
    return 1;
}

}  // namespace wc
