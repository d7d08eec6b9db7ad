// A rescue for tests of code that must not wait without bound: when the
// test has not disarmed it within its bound of real time, it runs the
// rescue (releasing what holds the code under test), so a fault shows as a
// failed expectation instead of a test that never ends. Nothing sleeps: the
// rescue waits on a condition that the destructor signals.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace wc::test {

class RescueAfter {
public:
    RescueAfter(std::chrono::seconds bound, std::function<void()> rescue)
        : thread_([this, bound, rescue = std::move(rescue)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!changed_.wait_for(lock, bound, [this] { return disarmed_; })) {
                  rescued_ = true;
                  lock.unlock();
                  rescue();
              }
          }) {}
    ~RescueAfter() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            disarmed_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    RescueAfter(const RescueAfter&) = delete;
    RescueAfter& operator=(const RescueAfter&) = delete;

    // Whether the bound passed and the rescue ran.
    bool Rescued() {
        std::lock_guard<std::mutex> lock(mutex_);
        return rescued_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool disarmed_ = false;
    bool rescued_ = false;
    std::thread thread_;
};

}  // namespace wc::test
