// The rows of a Table control: one text per cell and, once a colour was set,
// the cells' own colours, shared by the user-interface thread and the
// table's fill thread. Every access takes the store's lock, so
// growing the storage never frees a cell that a reader holds: readers get
// copies. Waits for rows or for the end of a fill are bounded and wake as
// soon as the fill adds rows or ends; nothing here sleeps in fixed steps.
//
// The store knows nothing of SQL, formats or windows; the table fills it and
// reads it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace wc {

// A cell's own colours (0x00BBGGRR), each with the flag that says it is set.
struct TableCellColors {
    bool hasBack = false;
    std::uint32_t back = 0;
    bool hasText = false;
    std::uint32_t text = 0;
};

class TableRowStore {
public:
    // The longest a reader waits for a fill before it takes what is loaded.
    static constexpr std::chrono::seconds kFillWaitBound{120};

    // Empties the store and gives it that many columns.
    void Reset(int columns);
    int ColumnCount() const;
    int LoadedRows() const;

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
    void DeleteAllRows();
    // The first row from start whose cell in the column satisfies match; -1.
    template <class Match>
    int FindRow(int start, int column, Match match) const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (column < 0 || column >= columns_) return -1;
        for (int row = start < 0 ? 0 : start; row < static_cast<int>(rows_.size()); ++row) {
            if (match(rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)])) return row;
        }
        return -1;
    }

    // The fill's flags. The fill thread marks itself running; a cancel
    // request stops it before its next row.
    void BeginFill();
    void EndFill();
    bool FillRunning() const { return fillRunning_.load(); }
    void RequestCancel() { cancel_.store(true); }
    void ClearCancel() { cancel_.store(false); }
    bool CancelRequested() const { return cancel_.load(); }

    // Waits until the fill has ended (or the bound passed).
    void WaitFillDone() const;
    // Waits while the fill runs and fewer than row + 10 rows are loaded.
    void WaitForRows(int row) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int columns_ = 0;
    struct Row {
        std::vector<Text> cells;
        std::vector<TableCellColors> colors;  // empty until a colour is set
    };
    std::vector<Row> rows_;
    std::atomic<bool> fillRunning_{false};
    std::atomic<bool> cancel_{false};
};

}  // namespace wc
