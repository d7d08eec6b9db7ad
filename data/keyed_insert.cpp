// The facts of a table that let its insert refuse a duplicate key by itself,
// read from SQLite's schema, and the insert run on a statement pinned to
// that schema.
#include "data/keyed_insert.h"

#include <sqlite3.h>

#include <algorithm>

#include "data/database_connection.h"
#include "data/sql_text.h"

namespace wc {

namespace {

// The rows of a read of the schema; empty, with *failed set, when it failed.
std::vector<std::vector<Text>> SchemaRows(DatabaseConnection& connection, const Text& sql,
                                          const std::vector<Text>& values, bool* failed) {
    BoundStatement statement(&connection, sql);
    if (!statement.IsReady()) {
        *failed = true;
        return {};
    }
    bool readFailed = false;
    auto rows = statement.ReadRows(values, &readFailed);
    if (readFailed) *failed = true;
    return rows;
}

bool IsKeyColumn(const Text& column, const std::vector<Text>& keyColumns) {
    return std::any_of(keyColumns.begin(), keyColumns.end(),
                       [&](const Text& key) { return key.EqualsNoCase(column.view()); });
}

// The collation a comparison with the column uses, as SQLite names it.
Text ColumnCollation(DatabaseConnection& connection, const Text& schema, const Text& table, const Text& column) {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(*connection.HandleRef(), schema.ToUtf8().c_str(), table.ToUtf8().c_str(),
                                      column.ToUtf8().c_str(), nullptr, &collation, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        !collation) {
        return Text();
    }
    return Text::FromUtf8(collation);
}

// Whether the unique index holds only key columns, each with the collation
// of its column.
bool IndexHoldsOnlyKeyColumns(DatabaseConnection& connection, const Text& schema, const Text& table,
                              const Text& index, const std::vector<Text>& keyColumns, bool* failed) {
    auto columns = SchemaRows(connection, u"Select cid, name, coll From pragma_index_xinfo(?1, ?2) Where key = 1",
                              {index, schema}, failed);
    if (*failed || columns.empty()) return false;
    for (const auto& column : columns) {
        // An expression (-2) or the rowid (-1) is no column of the key.
        if (column[0].view().front() == u'-' || !IsKeyColumn(column[1], keyColumns)) return false;
        Text collation = ColumnCollation(connection, schema, table, column[1]);
        if (collation.IsEmpty() || !collation.EqualsNoCase(column[2].view())) return false;
    }
    return true;
}

}  // namespace

bool InsertRefusesDuplicateKey(DatabaseConnection& connection, const Text& schema, const Text& table,
                               const std::vector<Text>& keyColumns) {
    if (!connection.IsOpen() || keyColumns.empty() || table.IsEmpty()) return false;
    bool failed = false;
    Text where = schema;
    if (where.IsEmpty()) {
        // A name without a schema means a temp table of that name first.
        if (!SchemaRows(connection, u"Select name From temp.sqlite_master Where type = 'table' And name = ?1 Collate Nocase",
                        {table}, &failed)
                 .empty() ||
            failed) {
            return false;
        }
        where = u"main";
    }
    if (!IsSafeIdentifier(where) || where.Find(u'.') >= 0) return false;
    const Text master = QuotedIdentifier(where) + u".sqlite_master";
    auto definition = SchemaRows(connection, u"Select sql From " + master + u" Where type = 'table' And name = ?1 Collate Nocase",
                                 {table}, &failed);
    if (failed || definition.size() != 1) return false;
    Text sql = definition[0][0];
    sql.MakeUpper();
    if (sql.Find(u"VIRTUAL") >= 0 || sql.Find(u"CONFLICT") >= 0) return false;
    auto triggers = SchemaRows(connection,
                               u"Select name From " + master +
                                   u" Where type = 'trigger' And tbl_name = ?1 Collate Nocase Union All "
                                   u"Select name From temp.sqlite_master Where type = 'trigger' And tbl_name = ?1 Collate Nocase",
                               {table}, &failed);
    if (failed || !triggers.empty()) return false;
    auto indexes = SchemaRows(connection, u"Select name, \"unique\", origin, partial From pragma_index_list(?1, ?2)",
                              {table, where}, &failed);
    if (failed) return false;
    bool primaryKeyIndex = false;
    for (const auto& index : indexes) {
        if (index[2] == u"pk") primaryKeyIndex = true;
        if (index[1] != u"1" || index[3] != u"0") continue;
        if (IndexHoldsOnlyKeyColumns(connection, where, table, index[0], keyColumns, &failed)) return true;
        if (failed) return false;
    }
    if (primaryKeyIndex) return false;
    // A one-column primary key of type INTEGER without an index of its own
    // is the rowid.
    auto primaryKey = SchemaRows(connection, u"Select name, type From pragma_table_info(?1, ?2) Where pk > 0",
                                 {table, where}, &failed);
    return !failed && primaryKey.size() == 1 && primaryKey[0][1].EqualsNoCase(u"INTEGER") &&
           IsKeyColumn(primaryKey[0][0], keyColumns);
}

std::shared_ptr<BoundStatement> KeyedInsert::TakeStatement(DatabaseConnection& connection, const Text& insert,
                                                           const Text& schema, const Text& table,
                                                           const std::vector<Text>& keyColumns) {
    std::shared_ptr<BoundStatement> statement = connection.SharedKeptStatement(insert, nullptr, SchemaChange::kFail);
    statement_ = statement;
    // Read after the statement was prepared: should the schema have changed
    // in between, the statement never runs.
    if (statement) refusesDuplicates_ = InsertRefusesDuplicateKey(connection, schema, table, keyColumns);
    return statement;
}

KeyedInsert::Outcome KeyedInsert::Run(DatabaseConnection& connection, const Text& insert, const Text& schema,
                                      const Text& table, const std::vector<Text>& keyColumns,
                                      const std::vector<BoundValue>& values) {
    // A statement whose schema changed did nothing: it is made again with
    // the facts of the schema as it is now and run once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::shared_ptr<BoundStatement> statement = statement_.lock();
        if (!statement || statement->Connection() != &connection ||
            statement->OpenSerial() != connection.OpenSerial() || !connection.IsOpen()) [[unlikely]] {
            statement = TakeStatement(connection, insert, schema, table, keyColumns);
            if (!statement) return Outcome::kNotTried;
        }
        // A table found not to refuse duplicates is not asked again while
        // this insert lives (a page's row writes keep theirs): one that
        // gains its unique index is seen from the next page on.
        if (!refusesDuplicates_) return Outcome::kNotTried;
        if (statement->Run(values)) [[likely]] return Outcome::kInserted;
        if (!statement->SchemaChanged()) {
            lastError = statement->lastError;
            return Outcome::kFailed;
        }
        connection.ForgetStatement(insert, SchemaChange::kFail);
        statement_.reset();
    }
    return Outcome::kNotTried;
}

}  // namespace wc
