// The Table control's row store: cells under one lock, bounded waits on the
// fill.
#include "controls/table_row_store.h"

namespace wc {

void TableRowStore::Reset(int columns) {
    std::lock_guard<std::mutex> lock(mutex_);
    columns_ = columns < 0 ? 0 : columns;
    rows_.clear();
    changed_.notify_all();
}

int TableRowStore::ColumnCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return columns_;
}

int TableRowStore::LoadedRows() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(rows_.size());
}

Text TableRowStore::Cell(int row, int column) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columns_) return Text();
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

bool TableRowStore::SetCell(int row, int column, const Text& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columns_) return false;
    rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)] = text;
    return true;
}

bool TableRowStore::SetCellColors(int row, int column, std::optional<std::uint32_t> back,
                                  std::optional<std::uint32_t> text) {
    std::lock_guard<std::mutex> lock(mutex_);
    int count = static_cast<int>(rows_.size());
    if (row >= count || column >= columns_) return false;
    int firstRow = row < 0 ? 0 : row;
    int lastRow = row < 0 ? count - 1 : row;
    int firstColumn = column < 0 ? 0 : column;
    int lastColumn = column < 0 ? columns_ - 1 : column;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::vector<TableCellColors>& colors = rows_[static_cast<std::size_t>(r)].colors;
        colors.resize(static_cast<std::size_t>(columns_));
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return {};
    const std::vector<TableCellColors>& colors = rows_[static_cast<std::size_t>(row)].colors;
    if (column >= static_cast<int>(colors.size())) return {};
    return colors[static_cast<std::size_t>(column)];
}

void TableRowStore::AppendRow(std::vector<Text> cells) {
    std::lock_guard<std::mutex> lock(mutex_);
    cells.resize(static_cast<std::size_t>(columns_));
    rows_.push_back(Row{std::move(cells), {}});
    changed_.notify_all();
}

int TableRowStore::InsertRow(int position) {
    std::lock_guard<std::mutex> lock(mutex_);
    int count = static_cast<int>(rows_.size());
    if (position < 0 || position >= count) position = count;
    rows_.insert(rows_.begin() + position, Row{std::vector<Text>(static_cast<std::size_t>(columns_)), {}});
    changed_.notify_all();
    return position;
}

bool TableRowStore::DeleteRow(int row) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    rows_.erase(rows_.begin() + row);
    changed_.notify_all();
    return true;
}

void TableRowStore::DeleteAllRows() {
    std::lock_guard<std::mutex> lock(mutex_);
    rows_.clear();
    changed_.notify_all();
}

void TableRowStore::BeginFill() {
    std::lock_guard<std::mutex> lock(mutex_);
    fillRunning_.store(true);
}

void TableRowStore::EndFill() {
    std::lock_guard<std::mutex> lock(mutex_);
    fillRunning_.store(false);
    changed_.notify_all();
}

void TableRowStore::WaitFillDone() const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, kFillWaitBound, [this] { return !fillRunning_.load(); });
}

void TableRowStore::WaitForRows(int row) const {
    if (row < 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, kFillWaitBound, [this, row] {
        return !fillRunning_.load() || row + 10 < static_cast<int>(rows_.size());
    });
}

}  // namespace wc
