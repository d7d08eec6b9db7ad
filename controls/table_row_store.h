// The rows of a Table control: one text per cell and, once a colour was set,
// the cells' own colours, shared by the user-interface thread and the
// table's fill thread through the shared row array (one lock, bounded waits
// on the fill). Readers get copies of cells.
//
// The store knows nothing of SQL, formats or windows; the table fills it and
// reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "controls/shared_rows.h"
#include "platform/text.h"

namespace wc {

// A cell's own colours (0x00BBGGRR), each with the flag that says it is set.
struct TableCellColors {
    bool hasBack = false;
    std::uint32_t back = 0;
    bool hasText = false;
    std::uint32_t text = 0;
};

// One row: its cells and, once a colour was set, the cells' colours.
struct TableRow {
    std::vector<Text> cells;
    std::vector<TableCellColors> colors;  // empty until a colour is set
};

class TableRowStore : public SharedRows<TableRow> {
public:
    // Empties the store and gives it that many columns.
    void Reset(int columns);
    int ColumnCount() const;

    // A cell's text; "" outside the loaded rows and the columns.
    Text Cell(int row, int column) const;
    // False (and no change) outside the loaded rows and the columns.
    bool SetCell(int row, int column, const Text& text);
    // Gives the addressed cells the colours that are given (an absent one
    // stays as it was); a negative row means every loaded row, a negative
    // column every column. False (and no change) when the row or column lies
    // beyond the loaded rows or the columns. A row moves with its colours;
    // a new or inserted row has none.
    bool SetCellColors(int row, int column, std::optional<std::uint32_t> back, std::optional<std::uint32_t> text);
    // A cell's own colours; none set outside the rows and columns.
    TableCellColors CellColors(int row, int column) const;

    // Adds one row at the end; the fill's way in.
    void AppendRow(std::vector<Text> cells);
    // Inserts an empty row before row `position`; outside 0 .. loaded - 1 it
    // goes at the end. Returns the new row's index.
    int InsertRow(int position);
    // Removes one row; false when it is not loaded.
    bool DeleteRow(int row);
    void DeleteAllRows() { TakeAll(); }
    // The first row from start whose cell in the column satisfies match; -1.
    template <class Match>
    int FindRow(int start, int column, Match match) const {
        if (column < 0 || column >= columns_.load()) return -1;
        return SharedRows::FindRow(
            start, [&](const TableRow& row) { return match(row.cells[static_cast<std::size_t>(column)]); });
    }

private:
    std::atomic<int> columns_{0};
};

}  // namespace wc
