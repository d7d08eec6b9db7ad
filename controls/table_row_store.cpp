// The Table control's row store: cells and their colours in the shared row
// array.
#include "controls/table_row_store.h"

namespace wc {

namespace {

void PackCell(std::u16string& packed, std::u16string_view cell) {
    const auto length = static_cast<std::uint32_t>(cell.size());
    packed.push_back(static_cast<char16_t>(length & 0xFFFF));
    packed.push_back(static_cast<char16_t>(length >> 16));
    packed.append(cell);
}

std::size_t PackedLength(const std::u16string& packed, std::size_t at) {
    return static_cast<std::size_t>(packed[at]) | static_cast<std::size_t>(packed[at + 1]) << 16;
}

}  // namespace

void TableRow::Builder::Add(std::u16string_view cell) {
    PackCell(packed_, cell);
    ++count_;
}

TableRow TableRow::Builder::Take() {
    TableRow row;
    // A copy, so that the row gets just the room it needs and the builder
    // keeps its own for the next row.
    row.packed_ = packed_;
    row.count_ = count_;
    packed_.clear();
    count_ = 0;
    return row;
}

TableRow::TableRow(const std::vector<Text>& cells, int columns) {
    for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
        PackCell(packed_, cells[static_cast<std::size_t>(c)].view());
        ++count_;
    }
    Complete(columns);
}

std::size_t TableRow::CellStart(int column) const {
    if (column < 0 || column >= count_) return packed_.size();
    std::size_t at = 0;
    for (int c = 0; c < column; ++c) at += 2 + PackedLength(packed_, at);
    return at;
}

std::u16string_view TableRow::Cell(int column) const {
    std::size_t at = CellStart(column);
    if (at >= packed_.size()) return {};
    return std::u16string_view(packed_).substr(at + 2, PackedLength(packed_, at));
}

bool TableRow::SetCell(int column, std::u16string_view text) {
    std::size_t at = CellStart(column);
    if (at >= packed_.size()) return false;
    std::u16string cell;
    PackCell(cell, text);
    packed_.replace(at, 2 + PackedLength(packed_, at), cell);
    return true;
}

void TableRow::Complete(int columns) {
    for (; count_ < columns; ++count_) PackCell(packed_, {});
}

void TableRowStore::Reset(int columns) {
    TakeAll();
    columns_.store(columns < 0 ? 0 : columns);
}

int TableRowStore::ColumnCount() const { return columns_.load(); }

Text TableRowStore::Cell(int row, int column) const {
    Text cell;
    With(row, [&](const TableRow& r) { cell = Text(r.Cell(column)); });
    return cell;
}

bool TableRowStore::SetCell(int row, int column, const Text& text) {
    if (column < 0 || column >= columns_.load()) return false;
    bool set = false;
    WithMutable(row, [&](TableRow& r) { set = r.SetCell(column, text.view()); });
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

void TableRowStore::AppendRow(TableRow row) {
    row.Complete(columns_.load());
    Append(std::move(row));
}

void TableRowStore::AppendRow(const std::vector<Text>& cells) { Append(TableRow(cells, columns_.load())); }

int TableRowStore::InsertRow(int position) { return Insert(position, TableRow({}, columns_.load())); }

bool TableRowStore::DeleteRow(int row) {
    TableRow removed;
    return Remove(row, removed);
}

}  // namespace wc
