/*
 * Checks calendar functions on compact date and time texts: weekdays, day steps, day counts, day
 * of year, week numbers, signed time differences and local/universal conversions. Each
 * parameterised test runs once per zone, which a fixture member sets for the whole test body; the
 * universal-time test sets its own zone for each case. Results are DateResult values, and bad
 * input comes back as a DateFault rather than an exception.
 */
#include <gtest/gtest.h>

#include "foundation/date_arithmetic.h"
#include "support/scoped_tz.h"

namespace wc {
namespace {

// Every calendar answer must be the same in a zone without daylight saving
// and in one with it.
class DateArithmetic : public ::testing::TestWithParam<const char*> {
protected:
    // Built from the suite parameter before each test body and destroyed after it.
    test::ScopedTz tz_{GetParam()};
};

// Parameter names may hold only letters, digits or underscores, and Europe/Lisbon has a slash. Any
// value other than UTC0 is named Lisbon, so a third zone would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Zones, DateArithmetic, ::testing::Values("UTC0", "Europe/Lisbon"),
                         [](const auto& info) {
                             // Wrapped in std::string so that the texts are compared, not the
                             // pointers.
                             return std::string(info.param == std::string("UTC0") ? "Utc"
                                                                                   : "Lisbon");
                         });

// 0 is Sunday: 1 January 2000 was a Saturday and 26 March 2023 a Sunday. The nonexistent 31 April
// 2023 is counted as 1 May, a Monday.
TEST_P(DateArithmetic, Weekdays) {
    struct Case {
        const char16_t* date;
        int weekday;
    } cases[] = {
        {u"20000101", 6}, {u"20230431", 1}, {u"20230326", 0}, {u"19700101", 4},
        {u"30001231", 3},
    };
    for (const Case& c : cases) {
        DateResult<int> r = DayOfWeekOfDate(c.date);
        EXPECT_TRUE(r.ok()) << Text(c.date).ToUtf8();
        EXPECT_EQ(r.value, c.weekday) << Text(c.date).ToUtf8();
    }
}

// Leaving the range yields 00000000 with ok() still true. The Lisbon cases check that 23- and
// 25-hour days still step exactly one date; adding 86400 seconds to local midnight on 29 October
// would reach 23:00 on the same day.
TEST_P(DateArithmetic, AddingDays) {
    struct Case {
        const char16_t* date;
        int days;
        const char16_t* expected;
    } cases[] = {
        {u"20240228", 1, u"20240229"},  {u"20240228", 2, u"20240301"},
        {u"20230331", -31, u"20230228"}, {u"19700101", -1, u"00000000"},
        {u"20230325", 1, u"20230326"},  {u"20230326", 1, u"20230327"},  // spring forward
        {u"20231028", 1, u"20231029"},  {u"20231029", 1, u"20231030"},  // fall back
        {u"20230301", 365, u"20240229"}, {u"30001231", 1, u"00000000"},
    };
    for (const Case& c : cases) {
        DateResult<Text> r = AddDaysToDate(c.date, c.days);
        ASSERT_TRUE(r.ok()) << Text(c.date).ToUtf8();
        EXPECT_EQ(r.value, Text(c.expected)) << Text(c.date).ToUtf8() << " + " << c.days;
    }
}

// The order of the two dates does not matter. 1960 is a leap year, so 1 January to 1 March is 31 +
// 29 = 60 days. March and October 2023 still give 31 days across their clock changes.
TEST_P(DateArithmetic, DayCounts) {
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* days;
    } cases[] = {
        {u"20230101", u"20231231", u"364"}, {u"20231231", u"20230101", u"364"},
        {u"20230315", u"20230315", u"0"},   {u"19600101", u"19600301", u"60"},
        {u"20230301", u"20230401", u"31"},  {u"20231001", u"20231101", u"31"},
        {u"18991231", u"19000101", u"1"},
    };
    for (const Case& c : cases) {
        DateResult<Text> r = DaysBetweenDates(c.first, c.second);
        ASSERT_TRUE(r.ok()) << Text(c.first).ToUtf8();
        EXPECT_EQ(r.value, Text(c.days)) << Text(c.first).ToUtf8() << " " << Text(c.second).ToUtf8();
    }
}

// Weeks start on Sunday, and week 1 holds 1 January. The values fit (dayOfYear + weekday of 1
// January − 1) / 7 + 1 with Sunday as 0: for 31 December 2000 that is (366 + 6 − 1) / 7 + 1 = 54.
TEST_P(DateArithmetic, DayOfYearAndWeekNumber) {
    struct Case {
        const char16_t* date;
        int dayOfYear;
        int week;
    } cases[] = {
        {u"20240301", 61, 9},  {u"20231231", 365, 53}, {u"20241231", 366, 53},
        {u"20220101", 1, 1},   {u"20220102", 2, 2},    {u"20221231", 365, 53},
        {u"20230101", 1, 1},   {u"20230107", 7, 1},    {u"20230108", 8, 2},
        {u"20001231", 366, 54},
    };
    for (const Case& c : cases) {
        DateResult<int> day = DayOfYear(c.date);
        DateResult<int> week = WeekNumber(c.date);
        ASSERT_TRUE(day.ok() && week.ok()) << Text(c.date).ToUtf8();
        EXPECT_EQ(day.value, c.dayOfYear) << Text(c.date).ToUtf8();
        EXPECT_EQ(week.value, c.week) << Text(c.date).ToUtf8();
    }
}

// Results are first minus second. Negative fields carry their own minus sign, so 08:30:15 −
// 10:30:00 is -1-59-45 and one second below zero is 0000-1. Digits past the sixth are ignored.
TEST_P(DateArithmetic, TimeDifferences) {
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* expected;
    } cases[] = {
        {u"103000", u"083015", u"015945"},
        {u"083015", u"103000", u"-1-59-45"},
        {u"120000", u"120000", u"000000"},
        {u"235959", u"000000", u"235959"},
        {u"000001", u"000002", u"0000-1"},
        {u"103000999", u"103000", u"000000"},
    };
    for (const Case& c : cases) {
        DateResult<Text> r = TimeDifference(c.first, c.second);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value, Text(c.expected)) << Text(c.first).ToUtf8() << " - " << Text(c.second).ToUtf8();
    }
}

// Dates the calendar cannot take are reported, never thrown, so the caller
// can turn them into an action error.
TEST_P(DateArithmetic, FaultsAreReportedNotThrown) {
    // The limits differ by call: 1965 is OutOfRange while 1899-12-31 is a BadField here, yet
    // DaysBetweenDates counts from 1899.
    EXPECT_EQ(DayOfWeekOfDate(u"19650101").fault, DateFault::OutOfRange);
    EXPECT_EQ(DayOfWeekOfDate(u"18991231").fault, DateFault::BadField);
    EXPECT_EQ(DayOfWeekOfDate(u"20231301").fault, DateFault::BadField);
    EXPECT_EQ(DayOfWeekOfDate(u"20230100").fault, DateFault::BadField);
    EXPECT_EQ(DayOfWeekOfDate(u"30010102").fault, DateFault::OutOfRange);
    EXPECT_EQ(AddDaysToDate(u"19650101", 1).fault, DateFault::OutOfRange);
    EXPECT_EQ(DaysBetweenDates(u"20230101", u"30010101").fault, DateFault::OutOfRange);
    EXPECT_EQ(DayOfYear(u"30010615").fault, DateFault::OutOfRange);
    EXPECT_EQ(WeekNumber(u"19650615").fault, DateFault::OutOfRange);
    EXPECT_EQ(TimeDifference(u"240000", u"000000").fault, DateFault::BadField);
    EXPECT_EQ(TimeDifference(u"000000", u"006000").fault, DateFault::BadField);
    EXPECT_FALSE(DateFaultMessage(DateFault::OutOfRange).IsEmpty());
    EXPECT_TRUE(DateFaultMessage(DateFault::None).IsEmpty());
}

TEST_P(DateArithmetic, LocalInstantsRoundTripWithinTheRange) {
    // Adding 86400 moves exactly one day, so instants count seconds. Both dates fall in Lisbon
    // summer time, and on 31 March 2019 the change comes before 02:30, so the wall-clock reading
    // repeats.
    DateResult<std::int64_t> instant = LocalInstant(u"20190331", u"023000");
    ASSERT_TRUE(instant.ok());
    Text date, time;
    ASSERT_TRUE(LocalDateTimeOfInstant(instant.value + 86400, date, time).ok());
    EXPECT_EQ(date + time, u"20190401023000");
    EXPECT_EQ(LocalInstant(u"19650101", u"000000").fault, DateFault::OutOfRange);
    EXPECT_EQ(LocalInstant(u"20190101", u"240000").fault, DateFault::BadField);
    Text untouched(u"x");
    // A negative instant and INT64_MAX / 1000 are both out of range. The outputs, one object
    // passed twice, keep their old content.
    EXPECT_EQ(LocalDateTimeOfInstant(-1, untouched, untouched).fault, DateFault::OutOfRange);
    EXPECT_EQ(LocalDateTimeOfInstant(INT64_MAX / 1000, untouched, untouched).fault,
              DateFault::OutOfRange);
    EXPECT_EQ(untouched, u"x");
}

// Each case sets its own zone. EET-2 is a POSIX zone two hours ahead, so 23:00 on 31 December
// becomes 01:00 on 1 January. Lisbon leaves summer time at 01:00 universal time on 29 October
// 2023, so 00:30 and 01:30 both read 01:30 locally and cannot be mapped back.
TEST(UtcShift, UsesTheOffsetInForceOnThatDate) {
    struct Case {
        const char* zone;
        const char16_t* date;
        const char16_t* time;
        const char16_t* localDate;
        const char16_t* localTime;
        bool roundTrip;  // false where the local time occurs twice
    } cases[] = {
        // Two hours east of universal time, no daylight saving.
        {"EET-2", u"20231231", u"230000", u"20240101", u"010000", true},
        {"UTC0", u"20230701", u"120000", u"20230701", u"120000", true},
        // Lisbon: summer time in July, standard time in January, whatever
        // the date of the call.
        {"Europe/Lisbon", u"20230701", u"120000", u"20230701", u"130000", true},
        {"Europe/Lisbon", u"20230115", u"120000", u"20230115", u"120000", true},
        {"Europe/Lisbon", u"20231029", u"003000", u"20231029", u"013000", false},
        {"Europe/Lisbon", u"20231029", u"013000", u"20231029", u"013000", false},
    };
    for (const Case& c : cases) {
        test::ScopedTz tz(c.zone);
        Text date, time;
        DateResult<int> r = UtcToLocalDateTime(c.date, c.time, date, time);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value, 1);
        EXPECT_EQ(date, Text(c.localDate)) << c.zone << " " << Text(c.date).ToUtf8();
        EXPECT_EQ(time, Text(c.localTime)) << c.zone << " " << Text(c.time).ToUtf8();
        if (!c.roundTrip) continue;
        Text back, backTime;
        ASSERT_TRUE(LocalToUtcDateTime(date, time, back, backTime).ok());
        EXPECT_EQ(back, Text(c.date)) << c.zone;
        EXPECT_EQ(backTime, Text(c.time)) << c.zone;
    }
    // The per-case zones are gone by this point, so the fault checks get a known zone.
    test::ScopedTz tz("UTC0");
    Text date, time;
    EXPECT_EQ(UtcToLocalDateTime(u"19650101", u"000000", date, time).fault, DateFault::OutOfRange);
    EXPECT_EQ(LocalToUtcDateTime(u"20230101", u"250000", date, time).fault, DateFault::BadField);
}

}  // namespace
}  // namespace wc
