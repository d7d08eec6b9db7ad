// A gate in a statement for tests that need a fill to stand half-way: the
// SQL function gate(N) answers 1 and, once armed, holds the statement at the
// row whose N is the armed value until the test opens it.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "data/database_connection.h"

namespace wc::test {

class Gate {
public:
    explicit Gate(DatabaseConnection& connection) {
        sqlite3_create_function(*connection.HandleRef(), "gate", 1, SQLITE_UTF8, this, &Gate::Call, nullptr,
                                nullptr);
    }
    void Arm(int at) {
        std::lock_guard<std::mutex> lock(mutex_);
        at_ = at;
        reached_ = false;
        open_ = false;
    }
    // False when the statement did not come to the row within a minute.
    bool WaitReached() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return reached_; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    static void Call(sqlite3_context* context, int, sqlite3_value** values) {
        auto* gate = static_cast<Gate*>(sqlite3_user_data(context));
        std::unique_lock<std::mutex> lock(gate->mutex_);
        if (sqlite3_value_int(values[0]) == gate->at_) {
            gate->reached_ = true;
            gate->changed_.notify_all();
            gate->changed_.wait_for(lock, std::chrono::minutes(1), [gate] { return gate->open_; });
        }
        sqlite3_result_int(context, 1);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    int at_ = -1;
    bool reached_ = false;
    bool open_ = false;
};

}  // namespace wc::test
