// The date and time functions of the expression language, in a zone without
// daylight saving (UTC0) and in one with it (Europe/Lisbon), on a fake clock.
#include <gtest/gtest.h>

#include "foundation/date_time_texts.h"
#include "function_cases.h"
#include "interpreter/functions/builtin_functions.h"
#include "platform/clock.h"
#include "support/scoped_tz.h"

namespace wc::builtins {
namespace {

using test::ExpectAll;

// Each test runs once per zone parameter, and ScopedTz sets that zone for the test's lifetime.
class DateFunctions : public ::testing::TestWithParam<const char*> {
protected:
    test::ScopedTz zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, DateFunctions, ::testing::Values("UTC0", "Europe/Lisbon"),
                         [](const auto& info) {
                             // Names the instances from the first letter of the zone: "UTC0"
                             // becomes Utc, anything else Lisbon.
                             return std::string(info.param[0] == 'U' ? "Utc" : "Lisbon");
                         });

TEST_P(DateFunctions, PartsOfCompletedDatesAndTimes) {
    // Missing or invalid parts complete to defaults: month and day 01, time parts 00. YEAR( with 1
    // to 4 takes that many final digits of the year. A larger count takes that many characters
    // from the start of the text, and an empty or negative count gives "".
    ExpectAll({
        {"YEAR 2 digits", Year(u"20190205", u"2"), u"19"},
        {"YEAR 4 digits", Year(u"20190205", u"4"), u"2019"},
        {"YEAR 1 digit", Year(u"20190205", u"1"), u"9"},
        {"YEAR without count", Year(u"20190205", u""), u""},
        {"YEAR negative count", Year(u"20190205", u"-2"), u""},
        {"YEAR more than 4", Year(u"20190205", u"6"), u"201902"},
        {"MONTH of a year", Month(u"2019"), u"01"},
        {"DAY of an invalid date", Day(u"20190230"), u"01"},
        {"DAY", Day(u"20190205"), u"05"},
        {"MONTH of five digits", Month(u"20193"), u"03"},
        {"MONTH of empty", Month(u""), u"01"},
        {"HOUR of an invalid time", Hour(u"7"), u"00"},
        {"HOUR", Hour(u"134501"), u"13"},
        {"MINUTE", Minute(u"134501250"), u"45"},
        {"SECOND", Second(u"1345"), u"00"},
        {"SECOND of an invalid time", Second(u"126060"), u"00"},
    });
}

TEST_P(DateFunctions, CalendarArithmetic) {
    // WDAY( counts from Sunday = 0, and weeks start on Sunday. JULIAN( of the March day in 1965 is
    // 31 + 28 + 1 = 60. Day differences are absolute and count calendar days, even across the
    // shorter or longer day of a change. In 1960, 31 + 29 = 60 because the year is leap. An
    // invalid time in TIMEDIFF( reads as 000000.
    ExpectAll({
        {"WDAY Sunday", WDay(u"20190203"), u"0"},
        {"WDAY Saturday", WDay(u"20190209"), u"6"},
        {"JULIAN first day", Julian(u"20190101"), u"1"},
        {"JULIAN last day", Julian(u"20191231"), u"365"},
        {"JULIAN leap year", Julian(u"20201231"), u"366"},
        {"JULIAN before 1970", Julian(u"19650301"), u"60"},
        {"WNUMBER Saturday of week 1", WNumber(u"20190105"), u"1"},
        {"WNUMBER Sunday starts week 2", WNumber(u"20190106"), u"2"},
        {"DATEDIFF", DateDiff(u"20190101", u"20190110"), u"9"},
        {"DATEDIFF exchanged", DateDiff(u"20190110", u"20190101"), u"9"},
        {"DATEDIFF across daylight saving", DateDiff(u"20190330", u"20190401"), u"2"},
        {"DATEDIFF across autumn", DateDiff(u"20191026", u"20191028"), u"2"},
        {"DATEDIFF before 1970", DateDiff(u"19600101", u"19600301"), u"60"},
        {"ADDDAYS into March", AddDays(u"20190228", u"1"), u"20190301"},
        {"ADDDAYS across daylight saving", AddDays(u"20190330", u"2"), u"20190401"},
        {"ADDDAYS negative", AddDays(u"20190301", u"-1"), u"20190228"},
        {"SUBDAYS", SubDays(u"20190301", u"1"), u"20190228"},
        {"SUBDAYS over a year", SubDays(u"20200301", u"366"), u"20190301"},
        {"TIMEDIFF", TimeDiff(u"080000", u"093015"), u"013015"},
        {"TIMEDIFF exchanged", TimeDiff(u"093015", u"080000"), u"013015"},
        {"TIMEDIFF of one invalid time", TimeDiff(u"250000", u"010000"), u"010000"},
    });
}

TEST_P(DateFunctions, DateTimeSpans) {
    // From 20190101000000 to 20190102013005 is 25 h 30 min 5 s: 91805 seconds, or 1530 whole
    // minutes. The default form is DDHHMMSS, so that span gives "01013005". Milliseconds are
    // dropped before subtracting, so 999 ms up to the next second still counts as 1 second.
    ExpectAll({
        {"HHMMSS", DateTimeDiff(u"20190101000000", u"20190102013005", u"HHMMSS"), u"253005"},
        {"Time in any case", DateTimeDiff(u"20190101000000", u"20190102013005", u"time"), u"253005"},
        {"days", DateTimeDiff(u"20190101000000", u"20190102013005", u"D"), u"1"},
        {"default form", DateTimeDiff(u"20190101000000", u"20190102013005", u""), u"01013005"},
        {"seconds", DateTimeDiff(u"20190102013005", u"20190101000000", u"ss"), u"91805"},
        {"minutes", DateTimeDiff(u"20190101000000", u"20190102013005", u"MI"), u"1530"},
        {"hours", DateTimeDiff(u"20190101000000", u"20190102013005", u"HH"), u"25"},
        {"milliseconds play no part", DateTimeDiff(u"20190101000000999", u"20190101000001", u"S"),
         u"1"},
        {"more than 99 hours keep every digit",
         DateTimeDiff(u"20190101000000", u"20190106000000", u"HHMMSS"), u"1200000"},
        {"more than 99 days keep every digit",
         DateTimeDiff(u"20190601000000", u"20191019000000", u""), u"140000000"},
        {"seconds beyond 32 bits", DateTimeDiff(u"20000101000000", u"29990101000000", u"S"),
         u"31525459200"},
    });
}

TEST_P(DateFunctions, DateTimeShifts) {
    // Results always carry three millisecond digits. Input milliseconds are kept and
    // right-aligned, so "12" becomes 012. The HHMMSS unit reads the amount as a time, 013015 being
    // 1:30:15. An unknown unit reads it as DDHHMMSS, 01013005 being 1 day 1:30:05. Subtracting -2
    // hours adds 2.
    ExpectAll({
        {"second into the new year", DateTimeAdd(u"20191231235959", u"1", u"S"),
         u"20200101000000000"},
        {"hours keep milliseconds", DateTimeAdd(u"20190101120000123", u"2", u"H"),
         u"20190101140000123"},
        {"minutes", DateTimeAdd(u"20190101120000", u"90", u"mm"), u"20190101133000000"},
        {"days", DateTimeAdd(u"20190228120000", u"1", u"DD"), u"20190301120000000"},
        {"time amount", DateTimeAdd(u"20190101120000", u"013015", u"HHMMSS"), u"20190101133015000"},
        {"default amount", DateTimeAdd(u"20190101120000", u"01013005", u"x"), u"20190102133005000"},
        {"SUB", DateTimeSub(u"20200101000000000", u"1", u"S"), u"20191231235959000"},
        {"SUB of a negative amount", DateTimeSub(u"20190101120000", u"-2", u"H"),
         u"20190101140000000"},
        {"short milliseconds", DateTimeAdd(u"2019010112000012", u"0", u"S"), u"20190101120000012"},
        {"completed first", DateTimeAdd(u"2019", u"0", u"S"), u"20190101000000000"},
    });
}

TEST_P(DateFunctions, DaylightSavingFollowsTheZone) {
    bool lisbon = std::string(GetParam()) == "Europe/Lisbon";
    // 2019-03-31 01:00 was the spring change in Lisbon: the hour from 01:00 to
    // 02:00 did not exist there.
    EXPECT_EQ(DateTimeDiff(u"20190331000000", u"20190331030000", u"H"), lisbon ? u"2" : u"3");
    // One real hour after 00:30 is 02:30 on the Lisbon clock.
    EXPECT_EQ(DateTimeAdd(u"20190331003000", u"1", u"H"),
              lisbon ? u"20190331023000000" : u"20190331013000000");
    // In July Lisbon is one hour ahead of UTC, and the milliseconds pass through unchanged.
    EXPECT_EQ(UtcToLocalTime(u"20190718120000123"), lisbon ? u"20190718130000123" : u"20190718120000123");
    EXPECT_EQ(LocalToUtcTime(u"20190718130000"), lisbon ? u"20190718120000" : u"20190718130000");
    // In January Lisbon is on UTC, so both zones give the same text.
    EXPECT_EQ(UtcToLocalTime(u"20190105120000"), u"20190105120000");
}

// Instants are kept to 1970 to 3000; outside that a function gives the empty
// text (WDAY( -1) rather than a wrong date, however large the amount.
TEST_P(DateFunctions, DatesOutsideTheRangeGiveTheErrorValue) {
    // WDAY( signals the error with -1, and the other functions signal it with the empty text.
    ExpectAll({
        {"WDAY before 1970", WDay(u"19690101"), u"-1"},
        {"WDAY of a year below 1900", WDay(u"01000101"), u"-1"},
        {"WNUMBER before 1970", WNumber(u"19650105"), u""},
        {"ADDDAYS from before 1970", AddDays(u"19600101", u"1"), u""},
        {"ADDDAYS from year 9999", AddDays(u"99991231", u"1"), u""},
        {"ADDDAYS a huge count", AddDays(u"20190101", u"2147483647"), u"00000000"},
        {"SUBDAYS the smallest count", SubDays(u"20190101", u"-2147483648"), u"00000000"},
        {"DATETIMEDIFF before 1970", DateTimeDiff(u"19600101000000", u"20190101000000", u"D"), u""},
        {"DATETIMEADD past 3000", DateTimeAdd(u"29991231000000", u"1000", u"D"), u""},
        {"DATETIMEADD a huge amount", DateTimeAdd(u"20190101000000", u"2147483647", u"D"), u""},
        {"DATETIMESUB before 1970", DateTimeSub(u"19700101000000", u"1", u"D"), u""},
        {"UTCTOLOCALTIME of nothing", UtcToLocalTime(u""), u""},
        {"UTCTOLOCALTIME of year 9000", UtcToLocalTime(u"90000101000000"), u""},
    });
}

TEST_P(DateFunctions, Patterns) {
    // A missing day is completed to 01 before formatting. An empty pattern returns the date
    // unchanged.
    ExpectAll({
        {"DATETOSTRING", DateToString(u"20190205", u"DD/MM/YYYY"), u"05/02/2019"},
        {"DATETOSTRING empty pattern", DateToString(u"20190205", u""), u"20190205"},
        {"DATETOSTRING short year", DateToString(u"20190205", u"YY-MM-DD"), u"19-02-05"},
        {"DATETOSTRING missing day", DateToString(u"201902", u"DD.MM.YYYY"), u"01.02.2019"},
        {"DATETOSTRING of empty", DateToString(u"", u"DD/MM/YYYY"), u""},
        {"DATETOSTRING of empty in brackets", DateToString(u"", u"(DD/MM)"), u"(/)"},
        {"TIMETOSTRING", TimeToString(u"134501", u"HH:MM"), u"13:45"},
        {"TIMETOSTRING AM/PM", TimeToString(u"134501", u"H AM/PM"), u"1 PM"},
        {"TIMETOSTRING midnight", TimeToString(u"000501", u"HH:MI AM/PM"), u"12:05 AM"},
        {"TIMETOSTRING milliseconds", TimeToString(u"134501250", u"SS.CCC"), u"01.250"},
        {"TIMETOSTRING of a date-time", TimeToString(u"20190205134501", u"HH:MM:SS"), u"13:45:01"},
        {"TIMETOSTRING empty pattern", TimeToString(u"134501", u""), u"134501"},
    });
}

TEST_P(DateFunctions, ClockReadings) {
    // Noon UTC, which is 13:00 in Lisbon in July.
    FakeClock clock(1563451200000);  // 2019-07-18 12:00:00.000 UTC
    SetClock(&clock);
    bool lisbon = std::string(GetParam()) == "Europe/Lisbon";
    EXPECT_EQ(DateSys(), u"20190718");
    TaggedText stamp;
    // The clock gives no milliseconds: readings within one second count on.
    EXPECT_EQ(TimeSys(stamp), lisbon ? u"130000000" : u"120000000");
    // A second reading in the same clock second counts on by one millisecond.
    EXPECT_EQ(TimeSys(stamp), lisbon ? u"130000001" : u"120000001");
    clock.Advance(1000);
    // A new second restarts the milliseconds at the clock's own value, 000.
    EXPECT_EQ(TimeSys(stamp), lisbon ? u"130001000" : u"120001000");
    clock.Advance(250);
    // The clock's own milliseconds, 250, now exceed the counted-on value, so they are shown.
    EXPECT_EQ(TimeSys(stamp), lisbon ? u"130001250" : u"120001250");
    clock.SetNow(1563494399000);  // 23:59:59 UTC, already the next day in Lisbon
    EXPECT_EQ(DateSys(), lisbon ? u"20190719" : u"20190718");
    // SetNow adds no ticks: only the two advances count, 1000 + 250.
    EXPECT_EQ(TickCount(), u"1250");
    // Removes the fake clock so the next test starts without it.
    SetClock(nullptr);
}

}  // namespace
}  // namespace wc::builtins
