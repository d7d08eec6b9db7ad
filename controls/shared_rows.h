// Rows shared by the user-interface thread and a control's fill thread (the
// Table's cells, the Looper's row collections). Every access takes the one
// lock, so growing the array never frees what a reader looks at: readers get
// copies of rows, or pointers to objects the array owns but never moves.
// Waits for rows or for the end of a fill are bounded and wake as soon as
// the fill has added the rows they wait for or ends; nothing here sleeps in
// fixed steps. A row added short of what any reader waits for wakes nobody,
// so a reader waiting for the end costs the fill nothing per row.
//
// The fill thread only appends; removing rows is for the user-interface
// thread once no fill runs, so an object a reader holds stays alive.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/large_memory.h"

namespace wc {

template <class Row>
class SharedRows {
public:
    // Large arrays of rows take memory with huge pages: growing one to a
    // million rows then costs a few dozen page faults, not thousands.
    using RowArray = std::vector<Row, LargeAllocator<Row>>;

    // The longest a reader waits for a fill before it takes what is loaded.
    static constexpr std::chrono::seconds kFillWaitBound{120};

    int LoadedRows() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(rows_.size());
    }
    // Adds one row at the end; the fill's way in.
    void Append(Row row) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (rows_.size() == rows_.capacity()) {
            rows_.reserve(std::max<std::size_t>(GrownSize(rows_.capacity() * sizeof(Row)) / sizeof(Row), 16));
        }
        rows_.push_back(std::move(row));
        if (static_cast<int>(rows_.size()) >= wakeAt_) WakeReaders();
    }
    // Inserts a row before row `position`; outside 0 .. loaded - 1 it goes at
    // the end. Returns the new row's index.
    int Insert(int position, Row row) {
        std::lock_guard<std::mutex> lock(mutex_);
        int count = static_cast<int>(rows_.size());
        if (position < 0 || position >= count) position = count;
        rows_.insert(rows_.begin() + position, std::move(row));
        WakeReaders();
        return position;
    }
    // Takes one row out and hands it to the caller (which destroys it outside
    // the lock); false when the row is not loaded.
    bool Remove(int row, Row& removed) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
        removed = std::move(rows_[static_cast<std::size_t>(row)]);
        rows_.erase(rows_.begin() + row);
        WakeReaders();
        return true;
    }
    // Empties the array and hands the rows to the caller.
    RowArray TakeAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        RowArray all;
        all.swap(rows_);
        WakeReaders();
        return all;
    }
    // Runs read(row) under the lock; false (and no call) outside the rows.
    template <class Visit>
    bool With(int row, Visit visit) const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
        visit(rows_[static_cast<std::size_t>(row)]);
        return true;
    }
    template <class Visit>
    bool WithMutable(int row, Visit visit) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
        visit(rows_[static_cast<std::size_t>(row)]);
        return true;
    }
    // The first row from start that satisfies match; -1.
    template <class Match>
    int FindRow(int start, Match match) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int row = start < 0 ? 0 : start; row < static_cast<int>(rows_.size()); ++row) {
            if (match(rows_[static_cast<std::size_t>(row)])) return row;
        }
        return -1;
    }

    // The fill's flags. The fill marks itself running before its thread
    // starts; a cancel request stops it before its next row.
    void BeginFill() {
        std::lock_guard<std::mutex> lock(mutex_);
        fillRunning_.store(true);
    }
    void EndFill() {
        std::lock_guard<std::mutex> lock(mutex_);
        fillRunning_.store(false);
        WakeReaders();
    }
    bool FillRunning() const { return fillRunning_.load(); }
    void RequestCancel() { cancel_.store(true); }
    void ClearCancel() { cancel_.store(false); }
    bool CancelRequested() const { return cancel_.load(); }

    // Waits until the fill has ended (or the bound passed).
    void WaitFillDone() const { WaitForCount(INT_MAX); }
    // Waits while the fill runs and fewer than row + 11 rows are loaded.
    void WaitForRows(int row) const {
        if (row >= 0) WaitForCount(row > INT_MAX - 11 ? INT_MAX : row + 11);
    }
    // Waits while the fill runs and row is not loaded yet.
    void WaitForRow(int row) const {
        if (row >= 0) WaitForCount(row + 1);
    }

protected:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    RowArray rows_;

private:
    // Wakes every waiting reader; each looks again and, when it still has to
    // wait, says again how many rows it waits for. Called under the lock.
    void WakeReaders() {
        wakeAt_ = INT_MAX;
        changed_.notify_all();
    }

    // Waits while the fill runs and fewer than `count` rows are loaded.
    void WaitForCount(int count) const {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + kFillWaitBound;
        while (fillRunning_.load() && static_cast<int>(rows_.size()) < count) {
            wakeAt_ = std::min(wakeAt_, count);
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) break;
        }
    }

    // The fewest rows any waiting reader waits for (INT_MAX: none waits for
    // rows); under the lock.
    mutable int wakeAt_ = INT_MAX;
    std::atomic<bool> fillRunning_{false};
    std::atomic<bool> cancel_{false};
};

}  // namespace wc
