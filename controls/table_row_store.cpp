// The Table control's row store: cells of the shared row array.
#include "controls/table_row_store.h"

namespace wc {

void TableRowStore::Reset(int columns) {
    TakeAll();
    columns_.store(columns < 0 ? 0 : columns);
}

int TableRowStore::ColumnCount() const { return columns_.load(); }

Text TableRowStore::Cell(int row, int column) const {
    Text cell;
    With(row, [&](const std::vector<Text>& cells) {
        if (column >= 0 && column < static_cast<int>(cells.size())) cell = cells[static_cast<std::size_t>(column)];
    });
    return cell;
}

bool TableRowStore::SetCell(int row, int column, const Text& text) {
    if (column < 0 || column >= columns_.load()) return false;
    bool set = false;
    WithMutable(row, [&](std::vector<Text>& cells) {
        if (column < static_cast<int>(cells.size())) {
            cells[static_cast<std::size_t>(column)] = text;
            set = true;
        }
    });
    return set;
}

void TableRowStore::AppendRow(std::vector<Text> cells) {
    cells.resize(static_cast<std::size_t>(columns_.load()));
    Append(std::move(cells));
}

int TableRowStore::InsertRow(int position) {
    return Insert(position, std::vector<Text>(static_cast<std::size_t>(columns_.load())));
}

bool TableRowStore::DeleteRow(int row) {
    std::vector<Text> removed;
    return Remove(row, removed);
}

}  // namespace wc
