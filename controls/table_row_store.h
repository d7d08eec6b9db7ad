// The rows of a Table control: one text per cell and, once a colour was set,
// the cells' own colours, shared by the user-interface thread and the
// table's fill thread through the shared row array (one lock, bounded waits
// on the fill). Readers get copies of cells.
//
// The store knows nothing of SQL, formats or windows; the table fills it and
// reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// One row: its cells one after another in one block of text, each behind
// its length (a row is a single allocation however many columns it has,
// which is most of what a fill of many rows costs), and, once a colour was
// set, the cells' colours. The row itself is two pointers, so that the
// array of a million rows stays small and moves cheaply as it grows.
class TableRow {
public:
    // Collects a row's cells one by one. Kept from row to row, it allocates
    // nothing but the rows it hands out.
    class Builder {
    public:
        void Add(std::u16string_view cell);
        // The collected cells as a row; the builder starts again empty.
        TableRow Take();

    private:
        std::u16string packed_;
        int count_ = 0;
    };

    TableRow() = default;
    // A row of `columns` cells: these, cut or completed with empty ones.
    TableRow(const std::vector<Text>& cells, int columns);

    int CellCount() const;
    // A cell's text; "" outside the cells.
    std::u16string_view Cell(int column) const;
    // False (and no change) outside the cells.
    bool SetCell(int column, std::u16string_view text);
    // Completes the row with empty cells up to `columns`.
    void Complete(int columns);

    // The cells' colours, made (one per column) when first asked for.
    std::vector<TableCellColors>& Colors(int columns);
    // A cell's own colours; none set when no colour was set in the row.
    TableCellColors CellColors(int column) const;

private:
    // Takes the packed cells (each behind its length) and their count.
    void Pack(std::u16string_view cells, int count);
    // The packed cells without the block's head.
    std::u16string_view Packed() const;
    // Where a cell's length stands in Packed(); its size outside.
    std::size_t CellStart(int column) const;

    // The block: the cell count and the packed length (each in two units:
    // low, high), then per cell its length in two units and its units.
    std::unique_ptr<char16_t[]> block_;
    std::unique_ptr<std::vector<TableCellColors>> colors_;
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

    // Adds one row at the end, completed with empty cells to the columns;
    // the fill's way in.
    void AppendRow(TableRow row);
    void AppendRow(const std::vector<Text>& cells);
    // Inserts an empty row before row `position`; outside 0 .. loaded - 1 it
    // goes at the end. Returns the new row's index.
    int InsertRow(int position);
    // Removes one row; false when it is not loaded.
    bool DeleteRow(int row);
    void DeleteAllRows() { TakeAll(); }
    // The first row from start whose cell in the column satisfies match
    // (called with the cell as a std::u16string_view); -1.
    template <class Match>
    int FindRow(int start, int column, Match match) const {
        if (column < 0 || column >= columns_.load()) return -1;
        return SharedRows::FindRow(start, [&](const TableRow& row) { return match(row.Cell(column)); });
    }

private:
    std::atomic<int> columns_{0};
};

}  // namespace wc
