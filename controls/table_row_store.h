// The rows of a Table control: one text per cell, shared by the user-interface
// thread and the table's fill thread through the shared row array (one lock,
// bounded waits on the fill). Readers get copies of cells.
//
// The store knows nothing of SQL, formats or windows; the table fills it and
// reads it.
#pragma once

#include <vector>

#include "controls/shared_rows.h"
#include "platform/text.h"

namespace wc {

class TableRowStore : public SharedRows<std::vector<Text>> {
public:
    // Empties the store and gives it that many columns.
    void Reset(int columns);
    int ColumnCount() const;

    // A cell's text; "" outside the loaded rows and the columns.
    Text Cell(int row, int column) const;
    // False (and no change) outside the loaded rows and the columns.
    bool SetCell(int row, int column, const Text& text);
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
            start, [&](const std::vector<Text>& cells) { return match(cells[static_cast<std::size_t>(column)]); });
    }

private:
    std::atomic<int> columns_{0};
};

}  // namespace wc
