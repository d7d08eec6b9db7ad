// Reading project tables for the interpreter.
#include "forms/project_reader.h"

#include "data/query.h"
#include "shell/application_state.h"

namespace wc {

// Clears rows first, so a failed query leaves it empty with only error set. Each result row
// becomes one vector of field texts in column order.
bool ProjectConnectionReader::Select(const Text& statement, std::vector<std::vector<Text>>& rows, Text& error) {
    rows.clear();
    Query query(app_.ProjectConnection.get());
    if (!query.Execute(statement)) {
        error = query.lastError;
        return false;
    }
    int columns = query.ColumnCount();
    // When MoveFirst is false the result has no rows; rows stays empty and the call still returns
    // true.
    for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
        std::vector<Text> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(query.GetFieldText(c));
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace wc
