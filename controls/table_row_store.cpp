// The Table control's row store: cells and their colours in the shared row
// array.
#include "controls/table_row_store.h"

namespace wc {

void TableRowStore::Reset(int columns) {
    TakeAll();
    columns_.store(columns < 0 ? 0 : columns);
}

int TableRowStore::ColumnCount() const { return columns_.load(); }

Text TableRowStore::Cell(int row, int column) const {
    Text cell;
    With(row, [&](const TableRow& r) {
        if (column >= 0 && column < static_cast<int>(r.cells.size())) cell = r.cells[static_cast<std::size_t>(column)];
    });
    return cell;
}

bool TableRowStore::SetCell(int row, int column, const Text& text) {
    if (column < 0 || column >= columns_.load()) return false;
    bool set = false;
    WithMutable(row, [&](TableRow& r) {
        if (column < static_cast<int>(r.cells.size())) {
            r.cells[static_cast<std::size_t>(column)] = text;
            set = true;
        }
    });
    return set;
}

bool TableRowStore::SetCellColors(int row, int column, std::optional<std::uint32_t> back,
                                  std::optional<std::uint32_t> text) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int columns = columns_.load();
    const int count = static_cast<int>(rows_.size());
    if (row >= count || column >= columns) return false;
    const int firstRow = row < 0 ? 0 : row;
    const int lastRow = row < 0 ? count - 1 : row;
    const int firstColumn = column < 0 ? 0 : column;
    const int lastColumn = column < 0 ? columns - 1 : column;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::vector<TableCellColors>& colors = rows_[static_cast<std::size_t>(r)].colors;
        colors.resize(static_cast<std::size_t>(columns));
        for (int c = firstColumn; c <= lastColumn; ++c) {
            TableCellColors& cell = colors[static_cast<std::size_t>(c)];
            if (back) {
                cell.hasBack = true;
                cell.back = *back;
            }
            if (text) {
                cell.hasText = true;
                cell.text = *text;
            }
        }
    }
    return true;
}

TableCellColors TableRowStore::CellColors(int row, int column) const {
    TableCellColors colors;
    With(row, [&](const TableRow& r) {
        if (column >= 0 && column < static_cast<int>(r.colors.size()))
            colors = r.colors[static_cast<std::size_t>(column)];
    });
    return colors;
}

void TableRowStore::AppendRow(std::vector<Text> cells) {
    cells.resize(static_cast<std::size_t>(columns_.load()));
    Append(TableRow{std::move(cells), {}});
}

int TableRowStore::InsertRow(int position) {
    return Insert(position, TableRow{std::vector<Text>(static_cast<std::size_t>(columns_.load())), {}});
}

bool TableRowStore::DeleteRow(int row) {
    TableRow removed;
    return Remove(row, removed);
}

}  // namespace wc
