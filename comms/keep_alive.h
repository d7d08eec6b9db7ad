// The keep-alive of a server link: a second thread that sends request "96"
// at a rhythm derived from the link time-out while the owner does local work
// (compressing, decompressing, waiting between remote queries), so that the
// server does not give up a silent link.
//
// The waits run on the clock service and wake as soon as a stop is asked
// for, so a stop takes effect within one send; tests drive the rhythm with
// the fake clock. The thread never reads from the link.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace wc::link {

struct KeepAliveSchedule {
    int firstSleeps = 0;               // sleeps before the first "96"
    std::uint32_t firstSleepMs = 0;
    int betweenSleeps = 10;            // sleeps between two "96"
    std::uint32_t betweenSleepMs = 0;
    bool endOnFailedSend = false;

    // Online links: 1000 sleeps of T x 1000 / 4000 ms first, then 10 of
    // T x 1000 / 40 ms between frames; a failed send ends the thread.
    static KeepAliveSchedule Online(int timeoutSeconds);
    // Synchronisation links: the first frame at once, then 10 sleeps of
    // T x 1000 / 40 ms; a failed send is ignored.
    static KeepAliveSchedule Sync(int timeoutSeconds);
};

class KeepAlive {
public:
    // Frames are never sent back to back: a time-out of 0 would otherwise
    // flood the link.
    static constexpr std::uint32_t kMinimumSleepMs = 25;

    KeepAlive() = default;
    // Stops the thread and waits for its end: it must not outlive its link.
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

    // send gives false when the frame could not be written; onFailure runs
    // on the thread before it ends after such a send (when the schedule ends
    // on failure).
    void Start(const KeepAliveSchedule& schedule, std::function<bool()> send,
               std::function<void()> onFailure = {});
    // Asks the thread to end and waits up to limitMs of real time (or
    // without limit for Clock::kForever). True when it has ended.
    bool Stop(std::uint32_t limitMs);
    // From the start until the thread has ended.
    bool Running() const;

private:
    void Run(KeepAliveSchedule schedule, std::function<bool()> send, std::function<void()> onFailure);
    // False when a stop was asked for during the sleeps.
    bool Sleep(int count, std::uint32_t milliseconds);
    void Join();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = true;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace wc::link
