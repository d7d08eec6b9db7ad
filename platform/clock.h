// The one clock service: wall time, the millisecond tick count and sleeping.
// The real clock reads the system; tests install a FakeClock and move it by
// hand, so nothing in a test sleeps. Local time follows $TZ.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace wc {

// A broken-down time as the device's time calls give it.
struct SystemTime {
    int year = 1970;
    int month = 1;       // 1..12
    int dayOfWeek = 4;   // 0 = Sunday
    int day = 1;         // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t NowUnixMillis() = 0;
    // Milliseconds since an arbitrary start; wraps at 2^32 like the device's.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    // A span for WaitFor that has no bound.
    static constexpr std::uint32_t kForever = 0xFFFFFFFFu;
    // Waits on `wake` (lock held on entry and on return) until `ready()` holds
    // or `milliseconds` of this clock have passed; returns ready(). The system
    // clock waits in real time.
    virtual bool WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                         std::uint32_t milliseconds, const std::function<bool()>& ready);
};

class SystemClock final : public Clock {
public:
    std::int64_t NowUnixMillis() override;
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t milliseconds) override;
};

// A clock that moves only when told; Sleep advances it. A bounded WaitFor on
// which nothing is ready lets the whole span pass at once: the waiting thread
// is idle, so only the passing of time can change what it waits for (a modal
// loop waiting for its next timer fires that timer at once). Without a bound
// it waits in real time for another thread to notify.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t unixMillis = 1700000000000LL) : now_(unixMillis) {}
    std::int64_t NowUnixMillis() override { return now_.load(); }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(ticks_.load()); }
    void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }
    bool WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                 std::uint32_t milliseconds, const std::function<bool()>& ready) override;
    void Advance(std::int64_t milliseconds) {
        now_ += milliseconds;
        ticks_ += milliseconds;
    }
    void SetNow(std::int64_t unixMillis) { now_ = unixMillis; }

private:
    std::atomic<std::int64_t> now_;
    std::atomic<std::int64_t> ticks_{0};
};

// The clock in force: the system clock unless a test installed another.
Clock& GetClock();
// Installs a clock (null restores the system clock). The caller keeps it alive.
void SetClock(Clock* clock);

// Wall time broken down in UTC or in the local zone of $TZ.
SystemTime UtcTimeFromMillis(std::int64_t unixMillis);
SystemTime LocalTimeFromMillis(std::int64_t unixMillis);
SystemTime CurrentLocalTime();
SystemTime CurrentUtcTime();
// The inverse of LocalTimeFromMillis (day of week ignored).
std::int64_t MillisFromLocalTime(const SystemTime& local);
std::int64_t MillisFromUtcTime(const SystemTime& utc);

}  // namespace wc
