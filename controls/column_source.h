// The statement pieces a Table or a Looper builds from its MFPTD rows when it
// reads a table layout (PGDTOS 2): the field list of the row's columns, the
// FROM list of their tables and the join conditions that chain the columns
// of one join group. Table and column names come from the project: only
// plain names may stand in the statement.
#pragma once

#include "platform/text.h"

namespace wc {

class DatabaseConnection;
struct DataSourceProfile;

struct ColumnSourceTexts {
    Text fieldList;
    Text fromList;
    Text joinConditions;
};

// The table of the first column row (PTDPAR 0) of a control; false with the
// query's error, or "No table to use was found!" when there is none.
bool ReadFirstColumnTable(DatabaseConnection* project, const Text& prefix, int controlId, Text& table, Text& error);

// Builds the three texts with the data source's quoting, no-lock hint and
// prefix; "" or the failure's text (a query's error or the unsafe name).
Text ReadColumnSourceTexts(DatabaseConnection* project, const Text& prefix, int controlId,
                           const DataSourceProfile& profile, ColumnSourceTexts& texts);

// A filter that is itself a clause (ORDER BY, GROUP BY, letter case ignored)
// follows the statement after a blank instead of Where.
bool IsClauseFilter(const Text& filter);

}  // namespace wc
