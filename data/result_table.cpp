// Filling, navigating and reading a ResultTable. Every move first sets the end
// flag and clears it only when it succeeds, so a failed move leaves the
// current row where it was and no cell readable until a move succeeds.
#include "data/result_table.h"

#include <utility>

#include "foundation/text_fields.h"

namespace wc {

void ResultTable::TakeLocal(Query& query) {
    // The counts are read before the cells are detached. When no cells come back, both counts are
    // forced to 0, so a table never reports rows without cells.
    int rows = query.RowCount();
    int columns = query.ColumnCount();
    ResultCells taken = query.DetachResult();
    TakeLocal(taken, taken ? rows : 0, taken ? columns : 0);
}

void ResultTable::TakeLocal(ResultCells taken, int rows, int columns) {
    // Clear frees the previous contents first; the record then owns the taken cells.
    Clear();
    cells = taken;
    rowCount = rows;
    columnCount = columns;
}

void ResultTable::TakeRemote(std::vector<Text> rows, int columns) {
    Clear();
    remoteRowTexts = std::move(rows);
    // The row count comes from the number of row texts; the column count is the caller's.
    rowCount = static_cast<int>(remoteRowTexts.size());
    columnCount = columns;
    remoteRows = true;
}

void ResultTable::Clear() {
    FreeResultCells(cells);
    cells = nullptr;
    remoteRowTexts.clear();
    remoteRows = false;
    rowCount = 0;
    columnCount = 0;
    // A currentRow of -1 means no move yet. Reads then fall back to row 0.
    currentRow = -1;
    end = false;
}

bool ResultTable::MoveFirst(ResultTable* table) {
    if (!table) return false;
    // The end flag is set before any check, so every failing move leaves it set until a later move
    // succeeds.
    table->end = true;
    if (table->rowCount <= 0) return false;
    table->currentRow = 0;
    table->end = false;
    return true;
}

bool ResultTable::MoveNext(ResultTable* table) {
    if (!table) return false;
    table->end = true;
    if (table->rowCount <= 0 || table->currentRow >= table->rowCount - 1) return false;
    // From -1 (no move yet), the move goes to row 0. With 3 rows and currentRow 2, the check above
    // fails instead.
    table->currentRow = table->currentRow < 0 ? 0 : table->currentRow + 1;
    table->end = false;
    return true;
}

bool ResultTable::MovePrevious(ResultTable* table) {
    if (!table) return false;
    table->end = true;
    // Moving back from row 0, or before any move, fails and sets the end flag.
    if (table->rowCount <= 0 || table->currentRow <= 0) return false;
    --table->currentRow;
    table->end = false;
    return true;
}

bool ResultTable::MoveLast(ResultTable* table) {
    if (!table) return false;
    table->end = true;
    if (table->rowCount <= 0) return false;
    table->currentRow = table->rowCount - 1;
    table->end = false;
    return true;
}

bool ResultTable::MoveTo(ResultTable* table, int row) {
    if (!table) return false;
    table->end = true;
    // An out-of-range row keeps currentRow but sets the end flag, so cells read "" afterwards.
    if (table->rowCount <= 0 || row < 0 || row >= table->rowCount) return false;
    table->end = false;
    table->currentRow = row;
    return true;
}

int ResultTable::RowCount(const ResultTable* table) { return table ? table->rowCount : 0; }

Text ResultTable::CellText(const ResultTable* table, int column, int row) {
    if (!table || table->rowCount <= 0 || table->end || column < 0 || column >= table->columnCount) {
        return Text();
    }
    // A negative row reads the current row. Before any move, that is row 0.
    if (row < 0) row = table->currentRow < 0 ? 0 : table->currentRow;
    if (row >= table->rowCount) return Text();
    if (table->remoteRows) {
        if (row >= static_cast<int>(table->remoteRowTexts.size())) return Text();
        // The column is the field index within the row text, split at U+0005.
        return GetFieldByChar(table->remoteRowTexts[static_cast<std::size_t>(row)], column, kRemoteColumnSeparator);
    }
    const char* cell = CellUtf8(table, column, row);
    return cell ? Text::FromUtf8(cell) : Text();
}

const char* ResultTable::CellUtf8(const ResultTable* table, int column, int row) {
    if (!table || table->rowCount <= 0 || table->end || column < 0 || column >= table->columnCount) {
        return nullptr;
    }
    if (row < 0) row = table->currentRow < 0 ? 0 : table->currentRow;
    if (row >= table->rowCount || table->remoteRows || !table->cells) return nullptr;
    // Row 0 of the stored cells is the header, so data row r starts at (r+1)*columnCount. With 3
    // columns, row 0 column 1 is index 4.
    return table->cells[(row + 1) * table->columnCount + column];
}

}  // namespace wc
