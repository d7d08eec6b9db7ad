// The timing thread of blinks and flashes.
#include "forms/step_thread.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/ui/message_loop.h"

namespace wc {

// When a loop is already running, this only stores the new settings and sets restart_. That loop
// zeroes its step count after its current interval wait.
void StepThread::Start(ui::WindowHandle target, ui::MessageId message, ui::LParam token, int intervalMs, int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    target_ = target;
    message_ = message;
    token_ = token;
    interval_ = std::max(intervalMs, 0);
    // A count below 1 becomes -1, which the loop's count_ > 0 test never ends on.
    count_ = count < 1 ? -1 : count;
    stop_ = false;
    detached_ = false;
    if (running_) {
        restart_ = true;
        return;
    }
    restart_ = false;
    running_ = true;
    lock.unlock();
    // Reaps a thread whose loop has already ended before a new one is assigned; assigning to a
    // joinable std::thread would call std::terminate.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this] { Loop(); });
}

void StepThread::RequestStop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
}

void StepThread::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void StepThread::Detach() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both flags are set under the lock before joining, so the loop ends without posting step
        // 2.
        detached_ = true;
        stop_ = true;
        changed_.notify_all();
    }
    Join();
}

bool StepThread::IsRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void StepThread::Acknowledge() {
    std::lock_guard<std::mutex> lock(mutex_);
    acknowledged_ = true;
    changed_.notify_all();
}

bool StepThread::Post(int step) {
    // Runs with mutex_ held by Loop, so an Acknowledge from the window waits until the wait below
    // releases the lock and cannot be lost.
    acknowledged_ = false;
    return ui::PostMessage(target_, message_, static_cast<ui::WParam>(step), token_);
}

void StepThread::Loop() {
    Clock& clock = GetClock();
    std::unique_lock<std::mutex> lock(mutex_);
    int i = 0;
    int n = 0;
    while (!stop_) {
        if (!Post(i)) break;
        clock.WaitFor(changed_, lock, Clock::kForever, [this] { return acknowledged_ || stop_; });
        if (stop_) break;
        i ^= 1;
        ++n;
        // The interval wait ends early only on a stop request.
        clock.WaitFor(changed_, lock, static_cast<std::uint32_t>(interval_), [this] { return stop_; });
        if (restart_) {
            restart_ = false;
            n = 0;
        }
        // Example: with a count of 3, steps 0, 1, 0 are posted and acknowledged, then the loop
        // breaks and posts step 2.
        if (count_ > 0 && n >= count_) break;
    }
    if (!detached_) Post(2);
    // Cleared while still holding the lock, so IsRunning and Start see the change consistently.
    running_ = false;
}

}  // namespace wc
