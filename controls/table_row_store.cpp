// The Table control's row store: cells and their colours in the shared row
// array.
#include "controls/table_row_store.h"

namespace wc {

namespace {

// Each cell is stored as its length in two units (low, high) followed by its text; e.g. "abc"
// packs as 3, 0, 'a', 'b', 'c'.
void PackCell(std::u16string& packed, std::u16string_view cell) {
    const auto length = static_cast<std::uint32_t>(cell.size());
    packed.push_back(static_cast<char16_t>(length & 0xFFFF));
    packed.push_back(static_cast<char16_t>(length >> 16));
    packed.append(cell);
}

std::size_t PackedLength(std::u16string_view packed, std::size_t at) {
    return static_cast<std::size_t>(packed[at]) | static_cast<std::size_t>(packed[at + 1]) << 16;
}

// The block's head holds the cell count and the packed length, each in two units.
constexpr std::size_t kHead = 4;

}  // namespace

void TableRow::Builder::Add(std::u16string_view cell) {
    PackCell(packed_, cell);
    ++count_;
}

TableRow TableRow::Builder::Take() {
    TableRow row;
    row.Pack(packed_, count_);
    packed_.clear();
    count_ = 0;
    return row;
}

TableRow::TableRow(const std::vector<Text>& cells, int columns) {
    std::u16string packed;
    int count = 0;
    for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
        PackCell(packed, cells[static_cast<std::size_t>(c)].view());
        ++count;
    }
    Pack(packed, count);
    Complete(columns);
}

// A row with no cells keeps no block, so CellCount is 0 and Packed is empty. Every unit of a new
// block is written, so the uninitialised allocation is fully filled.
void TableRow::Pack(std::u16string_view cells, int count) {
    if (count == 0) {
        block_.reset();
        return;
    }
    // Just the room the cells need.
    auto block = std::make_unique_for_overwrite<char16_t[]>(kHead + cells.size());
    const auto units = static_cast<std::uint32_t>(cells.size());
    block[0] = static_cast<char16_t>(count & 0xFFFF);
    block[1] = static_cast<char16_t>(static_cast<std::uint32_t>(count) >> 16);
    block[2] = static_cast<char16_t>(units & 0xFFFF);
    block[3] = static_cast<char16_t>(units >> 16);
    cells.copy(block.get() + kHead, cells.size());
    block_ = std::move(block);
}

int TableRow::CellCount() const { return block_ ? static_cast<int>(PackedLength({block_.get(), kHead}, 0)) : 0; }

std::u16string_view TableRow::Packed() const {
    if (!block_) return {};
    return {block_.get() + kHead, PackedLength({block_.get(), kHead}, 2)};
}

// The walk skips each earlier cell's two length units and its text. For cells "ab" and "" packed
// as 2, 0, a, b, 0, 0, cell 1 starts at 4.
std::size_t TableRow::CellStart(int column) const {
    std::u16string_view packed = Packed();
    if (column < 0 || column >= CellCount()) return packed.size();
    std::size_t at = 0;
    for (int c = 0; c < column; ++c) at += 2 + PackedLength(packed, at);
    return at;
}

std::u16string_view TableRow::Cell(int column) const {
    std::u16string_view packed = Packed();
    std::size_t at = CellStart(column);
    if (at >= packed.size()) return {};
    return packed.substr(at + 2, PackedLength(packed, at));
}

// The whole row is rebuilt with the old cell's units swapped for the new ones, and the cell count
// is kept.
bool TableRow::SetCell(int column, std::u16string_view text) {
    std::size_t at = CellStart(column);
    std::u16string packed(Packed());
    if (at >= packed.size()) return false;
    std::u16string cell;
    PackCell(cell, text);
    packed.replace(at, 2 + PackedLength(packed, at), cell);
    Pack(packed, CellCount());
    return true;
}

// Only adds cells; a row with more cells than columns keeps them.
void TableRow::Complete(int columns) {
    int count = CellCount();
    if (count >= columns) return;
    std::u16string packed(Packed());
    for (; count < columns; ++count) PackCell(packed, {});
    Pack(packed, count);
}

// Resizing keeps any colours already set and gives new columns unset ones.
std::vector<TableCellColors>& TableRow::Colors(int columns) {
    if (!colors_) colors_ = std::make_unique<std::vector<TableCellColors>>();
    colors_->resize(static_cast<std::size_t>(columns));
    return *colors_;
}

TableCellColors TableRow::CellColors(int column) const {
    if (!colors_ || column < 0 || column >= static_cast<int>(colors_->size())) return {};
    return (*colors_)[static_cast<std::size_t>(column)];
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
    // With a negative row over an empty store, or a negative column with no columns, the ranges
    // are empty and the result is true with nothing changed.
    if (row >= count || column >= columns) return false;
    const int firstRow = row < 0 ? 0 : row;
    const int lastRow = row < 0 ? count - 1 : row;
    const int firstColumn = column < 0 ? 0 : column;
    const int lastColumn = column < 0 ? columns - 1 : column;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::vector<TableCellColors>& colors = rows_[static_cast<std::size_t>(r)].Colors(columns);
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
    With(row, [&](const TableRow& r) { colors = r.CellColors(column); });
    return colors;
}

// Complete only adds cells, so a record with extra cells keeps them; the vector form below cuts
// them to the columns.
void TableRowStore::AppendRow(TableRow row) {
    row.Complete(columns_.load());
    Append(std::move(row));
}

void TableRowStore::AppendRow(const std::vector<Text>& cells) { Append(TableRow(cells, columns_.load())); }

// The new row has one empty cell per column, and none when there are no columns.
int TableRowStore::InsertRow(int position) { return Insert(position, TableRow({}, columns_.load())); }

bool TableRowStore::DeleteRow(int row) {
    TableRow removed;
    return Remove(row, removed);
}

}  // namespace wc
