// The action sets a page runs on threads of their own (actions 47 and 226
// with the own-thread value, project timers defined so). Each runs on a new
// thread holding the interpreter lock, which it lets go between two actions,
// so the page goes on answering meanwhile. The page stops them before it
// goes away: each is asked to end at its next action, and the page lets them
// run until they have.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace wc {

class OwnThreadRuns {
public:
    OwnThreadRuns() = default;
    ~OwnThreadRuns();
    OwnThreadRuns(const OwnThreadRuns&) = delete;
    OwnThreadRuns& operator=(const OwnThreadRuns&) = delete;

    // Starts `run` on a thread of its own; it runs holding the interpreter
    // lock. Runs started after StopAll have ended at once.
    void Start(std::function<void()> run);
    // Asks every run to end at its next action and, on the user-interface
    // thread, lets them run until they have (a run that closes its own page
    // only asks). False when one did not end within the bound.
    bool StopAll();
    // Runs that have not ended yet.
    int Running() const { return running_.load(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void JoinEnded();

    std::mutex mutex_;
    std::vector<Worker> workers_;
    std::atomic<bool> stop_{false};
    std::atomic<int> running_{0};
};

}  // namespace wc
