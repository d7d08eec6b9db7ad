/*
 * Tests the replaceable clock: a FakeClock installed with SetClock stands still until Sleep moves
 * it, and conversions between Unix milliseconds and UTC or local time follow the TZ variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"

namespace wc {
namespace {

TEST(Clock, FakeClockMovesOnlyWhenTold) {
    FakeClock fake(0);
    SetClock(&fake);
    EXPECT_EQ(GetClock().NowUnixMillis(), 0);
    // Sleeping on the fake adds 1500 ms to its time, so the epoch plus 1.5 s reads as second 1 and
    // 500 milliseconds.
    GetClock().Sleep(1500);
    EXPECT_EQ(GetClock().TickCount(), 1500u);
    SystemTime utc = CurrentUtcTime();
    EXPECT_EQ(utc.year, 1970);
    EXPECT_EQ(utc.second, 1);
    EXPECT_EQ(utc.milliseconds, 500);
    // The fake lives on this test's stack, so it is uninstalled before the test returns.
    SetClock(nullptr);
}

TEST(Clock, LocalTimeFollowsTz) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Lisbon", 1);
    // 2024-07-01 12:00:00 UTC is 13:00 in Lisbon summer time.
    std::int64_t summer = 1719835200000LL;
    EXPECT_EQ(LocalTimeFromMillis(summer).hour, 13);
    EXPECT_EQ(MillisFromLocalTime(LocalTimeFromMillis(summer)), summer);
    setenv("TZ", "UTC0", 1);
    EXPECT_EQ(LocalTimeFromMillis(summer).hour, 12);
    // One millisecond before the epoch is 1969-12-31 23:59:59.999, so the split rounds down to the
    // earlier second.
    SystemTime t = UtcTimeFromMillis(-1);  // before the epoch
    EXPECT_EQ(t.year, 1969);
    EXPECT_EQ(t.milliseconds, 999);
    // TZ is put back as it was, or removed if it was unset.
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
}

}  // namespace
}  // namespace wc
