// The project's local tables brought in line with its definition: MFTAB lists
// the tables, MFTBC their columns, MFIND their indexes (definition database);
// the rows live in the data database. A missing table is created; a table
// whose stored Create text differs from the generated one is renamed to a
// temporary table, created anew and refilled column by column; indexes are
// compared, replaced and dropped one by one. Everything runs in one
// savepoint of the data database, so a failure at any table leaves it as it
// was. Each failure is shown in a message box.
//
// Tables of a remote database profile are skipped. Names from the definition
// are checked against the safe-name rule before they stand in SQL.
#pragma once

#include <vector>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

inline constexpr char16_t kTransferTempTable[] = u"_Wendrel_Temp_Table_For_Data_Transfer_";

// 1 on success; 0 after a failure (already shown in a message box).
int CreateProjectTables(DatabaseConnection* definition, DatabaseConnection* data);

// The pieces, each with its error text (emptied on entry): the failing SQL,
// CR LF, and the database's error text.
int TableSchemaDiffers(DatabaseConnection* data, const Text& table, const Text& createSql, Text* error);
int IndexSchemaDiffers(DatabaseConnection* data, const Text& table, const Text& index, const Text& createSql,
                       Text* error);
int DropIndex(DatabaseConnection* data, const Text& index, Text* error);
int DropStaleIndexes(DatabaseConnection* data, DatabaseConnection* definition, const Text& table,
                     const Text& tableId, bool dropAll, Text* error);
int RebuildTableForTransfer(DatabaseConnection* data, const Text& table, Text* error);
int CopyCommonColumns(DatabaseConnection* data, const Text& table, Text* error);

struct ColumnInfo {
    Text name;
    Text type;
};
// The expression that fills one column of a rebuilt table from the temporary
// table: the old column of the same name, else 0 for numeric types, else ''.
Text ColumnCopyExpression(const std::vector<ColumnInfo>& oldColumns, const ColumnInfo& newColumn);

// The type text after a column name for a TBCTYP code; false for an unknown
// code.
bool ColumnTypeText(int type, const Text& size, const Text& decimals, Text* out);

}  // namespace wc
