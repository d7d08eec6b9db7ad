// The system clock and the broken-down time conversions through the C library
// (which follows $TZ).
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace wc {

namespace {
// The installed clock. Null makes GetClock fall back to the system clock. It is atomic so that
// installing a clock on one thread and looking it up on another do not race on the pointer.
std::atomic<Clock*> installed{nullptr};

// The tm fields count years from 1900 and months from 0. For example, tm_year 123 with tm_mon 10
// becomes year 2023, month 11.
SystemTime FromTm(const std::tm& tm, int millis) {
    SystemTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.dayOfWeek = tm.tm_wday;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.milliseconds = millis;
    return t;
}

std::tm ToTm(const SystemTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A value of -1 lets mktime decide for itself whether daylight saving applies at that local
    // time. ToTm leaves tm_wday unset, so the day of week is never read.
    tm.tm_isdst = -1;
    return tm;
}

// Rounds toward negative infinity rather than toward zero. For example, FloorDiv(-1500, 1000) is
// -1 - 1 = -2, so the time is -2 s plus 500 ms. This keeps milliseconds in 0..999 for times before
// 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::int64_t SystemClock::NowUnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::uint32_t SystemClock::TickCount() {
    using namespace std::chrono;
    // Only the low 32 bits of the steady count are kept, so the tick count wraps after 2^32 ms
    // (about 49.7 days).
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool Clock::WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                    std::uint32_t milliseconds, const std::function<bool()>& ready) {
    // There is no bound here. The predicate form of wait checks ready() again after each wakeup,
    // spurious ones included, so on return ready() holds.
    if (milliseconds == kForever) {
        wake.wait(lock, ready);
        return true;
    }
    return wake.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

bool FakeClock::WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                        std::uint32_t milliseconds, const std::function<bool()>& ready) {
    // Checking ready() first means that no fake time passes when the condition already holds.
    if (ready()) return true;
    if (milliseconds == kForever) {
        wake.wait(lock, ready);
        return true;
    }
    // The whole span passes at once, with the lock still held. ready() is then asked once more and
    // decides the result.
    Advance(milliseconds);
    return ready();
}

Clock& GetClock() {
    // Built on the first call, so it exists before any lookup can return it.
    static SystemClock system;
    Clock* c = installed.load();
    return c ? *c : system;
}

void SetClock(Clock* clock) { installed.store(clock); }

SystemTime UtcTimeFromMillis(std::int64_t unixMillis) {
    // Seconds are floored so that the millisecond remainder below stays non-negative for negative
    // inputs.
    std::time_t secs = static_cast<std::time_t>(FloorDiv(unixMillis, 1000));
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return FromTm(tm, static_cast<int>(unixMillis - static_cast<std::int64_t>(secs) * 1000));
}

SystemTime LocalTimeFromMillis(std::int64_t unixMillis) {
    // tzset rereads $TZ on every call so that a changed zone takes effect. POSIX does not require
    // localtime_r to reread it.
    tzset();
    std::time_t secs = static_cast<std::time_t>(FloorDiv(unixMillis, 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    return FromTm(tm, static_cast<int>(unixMillis - static_cast<std::int64_t>(secs) * 1000));
}

SystemTime CurrentLocalTime() { return LocalTimeFromMillis(GetClock().NowUnixMillis()); }
SystemTime CurrentUtcTime() { return UtcTimeFromMillis(GetClock().NowUnixMillis()); }

std::int64_t MillisFromLocalTime(const SystemTime& local) {
    tzset();
    std::tm tm = ToTm(local);
    return static_cast<std::int64_t>(mktime(&tm)) * 1000 + local.milliseconds;
}

std::int64_t MillisFromUtcTime(const SystemTime& utc) {
    std::tm tm = ToTm(utc);
    // timegm reads the fields as UTC, so no zone is consulted.
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + utc.milliseconds;
}

}  // namespace wc
