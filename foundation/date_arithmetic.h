// Calendar arithmetic on stored date and time texts: weekday, adding days,
// days between dates, day of the year, week number, the difference of two
// times of day and the shift between universal and local time.
//
// Dates are read from fixed positions (year 0-3, month 4-5, day 6-7; hour
// 0-1, minute 2-3, second 4-5) and turned into instants of the local time
// zone, which cover 1970 to 3000. A field out of range or a date outside
// those years is reported through the result's fault, never thrown: the
// callers turn it into their evaluator error or action error.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wc {

enum class DateFault {
    None,
    BadField,    // a field out of range: year before 1900, month 13, hour 24 ...
    OutOfRange,  // the instant lies outside 1970 to 3000
};

template <typename T>
struct DateResult {
    T value{};
    DateFault fault = DateFault::None;
    bool ok() const { return fault == DateFault::None; }
};

// A message for the caller's error record ("" for DateFault::None).
Text DateFaultMessage(DateFault fault);

// 0 Sunday ... 6 Saturday; a day past the month's end runs into the next month.
DateResult<int> DayOfWeekOfDate(const Text& date);
// "YYYYMMDD" count days later (earlier when negative); "00000000" when the
// result falls before 1970 or after 3000.
DateResult<Text> AddDaysToDate(const Text& date, int days);
// The whole days between two dates, as a non-negative decimal text. Years
// before 1970 are moved forward together by whole multiples of four years.
DateResult<Text> DaysBetweenDates(const Text& date1, const Text& date2);
// 1 for January 1.
DateResult<int> DayOfYear(const Text& date);
// Weeks run Sunday to Saturday; week 1 holds January 1 (so up to 54).
DateResult<int> WeekNumber(const Text& date);
// Hours, minutes and seconds of time1 minus time2 as a text of three
// two-character parts ("015945"; negative parts read "-1-59-45").
DateResult<Text> TimeDifference(const Text& time1, const Text& time2);

// The date "YYYYMMDD" and time "HHMMSS" shifted between universal and local
// time by the zone's offset in force at that moment (daylight saving
// included). The value is 1 when shifted.
DateResult<int> UtcToLocalDateTime(const Text& date, const Text& time, Text& outDate,
                                   Text& outTime);
DateResult<int> LocalToUtcDateTime(const Text& date, const Text& time, Text& outDate,
                                   Text& outTime);

// Seconds since 1970 of a date "YYYYMMDD" and a time "HHMMSS" read as local
// time, for arithmetic on date-times.
DateResult<std::int64_t> LocalInstant(const Text& date, const Text& time);
// The local date "YYYYMMDD" and time "HHMMSS" of such an instant; an instant
// outside 1970 to 3000 is OutOfRange and leaves the outputs alone.
DateResult<int> LocalDateTimeOfInstant(std::int64_t seconds, Text& outDate, Text& outTime);

}  // namespace wc
