// The interpreter lock: a worker that holds it and the user-interface thread
// take turns on what they share, one worker step at a time; the worker runs
// only while that thread waits; a stop request ends the worker at its next
// yield point.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ui/interpreter_lock.h"

namespace wc::ui {
namespace {

using std::chrono::milliseconds;

TEST(InterpreterLock, AWorkerAndThePageTakeTurns) {
    // Touched by both threads, only while each holds the lock.
    std::vector<char> turns;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    constexpr int kSteps = 200;
    AnnounceInterpreterWorker();
    std::thread worker([&] {
        InterpreterLockHold hold(&stop, true);
        for (int step = 0; step < kSteps; ++step) {
            turns.push_back('w');
            if (!YieldInterpreterLock()) break;
        }
        done = true;
    });
    EXPECT_TRUE(turns.empty()) << "the worker waits until this thread lets it run";
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done.load() && std::chrono::steady_clock::now() < bound) {
        LetInterpreterWorkersRun(milliseconds(100));
        turns.push_back('p');
    }
    worker.join();
    int workerSteps = 0;
    int pageTurnsBetween = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        if (turns[i] == 'w') ++workerSteps;
        if (turns[i] == 'p' && i + 1 < turns.size() && turns[i + 1] == 'w') ++pageTurnsBetween;
    }
    EXPECT_EQ(workerSteps, kSteps);
    EXPECT_GT(pageTurnsBetween, 0) << "the page had turns while the worker ran";
}

TEST(InterpreterLock, AStopEndsTheWorkerAtItsNextStep) {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    int steps = 0;
    AnnounceInterpreterWorker();
    std::thread endless([&] {
        InterpreterLockHold hold(&stop, true);
        while (YieldInterpreterLock()) ++steps;
        done = true;
    });
    for (int round = 0; round < 10; ++round) LetInterpreterWorkersRun(milliseconds(100));
    const int before = steps;
    EXPECT_GT(before, 0);
    stop = true;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done.load() && std::chrono::steady_clock::now() < bound) LetInterpreterWorkersRun(milliseconds(100));
    endless.join();
    EXPECT_LE(steps, before + 1);
}

}  // namespace
}  // namespace wc::ui
