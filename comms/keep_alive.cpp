// The keep-alive thread of the server links; see keep_alive.h.
#include "comms/keep_alive.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/clock.h"
#include "platform/random.h"

namespace wc::link {

// A negative time-out counts as 0. Example with T = 60: the first wait is 1000 sleeps of 15 ms (15
// s), then 10 sleeps of 1500 ms (15 s) between frames.
KeepAliveSchedule KeepAliveSchedule::Online(int timeoutSeconds) {
    KeepAliveSchedule schedule;
    std::uint32_t t = static_cast<std::uint32_t>(std::max(timeoutSeconds, 0));
    schedule.firstSleeps = 1000;
    schedule.firstSleepMs = t * 1000 / 4000;
    schedule.betweenSleepMs = t * 1000 / 40;
    schedule.endOnFailedSend = true;
    return schedule;
}

// firstSleeps stays 0, so Sleep returns at once and the first "96" goes out without delay.
KeepAliveSchedule KeepAliveSchedule::Sync(int timeoutSeconds) {
    KeepAliveSchedule schedule;
    std::uint32_t t = static_cast<std::uint32_t>(std::max(timeoutSeconds, 0));
    schedule.betweenSleepMs = t * 1000 / 40;
    return schedule;
}

KeepAlive::~KeepAlive() {
    Stop(Clock::kForever);
}

void KeepAlive::Start(const KeepAliveSchedule& schedule, std::function<bool()> send,
                      std::function<void()> onFailure) {
    // Any earlier thread is ended first, so at most one thread runs per object.
    Stop(Clock::kForever);
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Both flags are set under the lock before the thread exists, so Running is true as soon
        // as Start returns.
        stop_ = false;
        running_ = true;
    }
    thread_ = std::thread(&KeepAlive::Run, this, schedule, std::move(send), std::move(onFailure));
}

bool KeepAlive::Stop(std::uint32_t limitMs) {
    {
        std::unique_lock<std::mutex> hold(mutex_);
        stop_ = true;
        wake_.notify_all();
        // The owner's wait is real time: the thread it waits for may be in
        // the middle of a send on a real port or socket.
        if (limitMs == Clock::kForever) {
            wake_.wait(hold, [this] { return !running_; });
        } else if (!wake_.wait_for(hold, std::chrono::milliseconds(limitMs), [this] { return !running_; })) {
            return false;
        }
    }
    Join();
    return true;
}

bool KeepAlive::Running() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return running_;
}

void KeepAlive::Join() {
    // The join is skipped when Stop runs on the thread itself, for instance from onFailure,
    // because a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool KeepAlive::Sleep(int count, std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    for (int i = 0; i < count; ++i) {
        // The wait reports true when stop_ became true, which ends the sleeps early.
        if (GetClock().WaitFor(wake_, hold, milliseconds, [this] { return stop_; })) return false;
    }
    // With a count of 0 the result is just !stop_, so a stop asked for before the thread began
    // still prevents the first send.
    return !stop_;
}

void KeepAlive::Run(KeepAliveSchedule schedule, std::function<bool()> send,
                    std::function<void()> onFailure) {
    // A low priority, so that the owner's compression is not delayed.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
    SeedRandom(GetClock().TickCount());
    // Only the sleeps between frames are raised to kMinimumSleepMs; the first sleeps keep their
    // length, even 0 ms.
    std::uint32_t between = std::max(schedule.betweenSleepMs, kMinimumSleepMs);
    if (Sleep(schedule.firstSleeps, schedule.firstSleepMs)) {
        for (;;) {
            if (!send() && schedule.endOnFailedSend) {
                if (onFailure) onFailure();
                break;
            }
            if (!Sleep(schedule.betweenSleeps, between)) break;
        }
    }
    // running_ is cleared and the waiters are woken last, after any onFailure call, so that Stop's
    // wait ends only once the thread is done.
    std::lock_guard<std::mutex> hold(mutex_);
    running_ = false;
    wake_.notify_all();
}

}  // namespace wc::link
