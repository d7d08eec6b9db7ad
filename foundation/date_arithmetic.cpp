// Calendar arithmetic through instants of the local time zone.
#include "foundation/date_arithmetic.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/numbers.h"
#include "platform/clock.h"

namespace wc {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 of a Gregorian date. Years are counted from March, so a leap day falls at
// the end of a year, and 400-year eras hold 146097 days. 719468 makes the origin 0: (1970, 1, 1)
// gives 0, and (1970, 3, 1) gives 59.
constexpr std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// Instants from 1970-01-01 00:00:00 up to, not including, 3001-01-01
// 08:00:00 universal time: the range the device's calendar conversion had.
constexpr std::int64_t kLastInstant = DaysFromCivil(3001, 1, 1) * kSecondsPerDay + 8 * 3600;

// The range is half-open: 0 is accepted, and kLastInstant itself is not.
bool InRange(std::int64_t seconds) { return seconds >= 0 && seconds < kLastInstant; }

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Only the date fields are set, at fixed positions; hour, minute and second stay 0 until ReadTime
// or the caller sets them.
Fields ReadDate(const Text& date) {
    Fields f;
    f.year = TextToInt(date.Mid(0, 4));
    f.month = TextToInt(date.Mid(4, 2));
    f.day = TextToInt(date.Mid(6, 2));
    return f;
}

void ReadTime(const Text& time, Fields& f) {
    f.hour = TextToInt(time.Mid(0, 2));
    f.minute = TextToInt(time.Mid(2, 2));
    f.second = TextToInt(time.Mid(4, 2));
}

bool TimeFieldsValid(const Fields& f) {
    return f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 &&
           f.second <= 59;
}

// The day is checked only against 1 to 31, not against the month's length. There is no upper year
// bound here; BuildInstant checks the range after conversion.
bool FieldsValid(const Fields& f) {
    return f.year >= 1900 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31 &&
           TimeFieldsValid(f);
}

SystemTime ToSystemTime(const Fields& f) {
    SystemTime t;
    t.year = f.year;
    t.month = f.month;
    t.day = f.day;
    t.hour = f.hour;
    t.minute = f.minute;
    t.second = f.second;
    return t;
}

// Seconds since 1970 of the fields read as local (or universal) time.
DateResult<std::int64_t> BuildInstant(const Fields& f, bool universal = false) {
    // Fields are checked before conversion, so a bad field reports BadField rather than
    // OutOfRange.
    if (!FieldsValid(f)) return {0, DateFault::BadField};
    SystemTime t = ToSystemTime(f);
    std::int64_t millis = universal ? MillisFromUtcTime(t) : MillisFromLocalTime(t);
    std::int64_t seconds = millis / 1000;
    // The range is checked on the converted instant, because the zone offset moves where 1970 and
    // 3000 fall in local time.
    if (!InRange(seconds)) return {0, DateFault::OutOfRange};
    return {seconds, DateFault::None};
}

Text DateText(const SystemTime& t) {
    return ZeroPadNumber(t.year, 4) + ZeroPadNumber(t.month, 2) + ZeroPadNumber(t.day, 2);
}

Text TimeText(const SystemTime& t) {
    return ZeroPadNumber(t.hour, 2) + ZeroPadNumber(t.minute, 2) + ZeroPadNumber(t.second, 2);
}

// A part of a time difference: "0" in front while shorter than two characters.
Text DifferencePart(std::int64_t value) {
    // Only the length is padded, so 5 gives "05", while -5 and -1 stay "-5" and "-1".
    Text t = IntToText(static_cast<int>(value));
    while (t.GetLength() < 2) t = u"0" + t;
    return t;
}

DateResult<int> ShiftDateTime(const Text& date, const Text& time, bool fromUniversal,
                              Text& outDate, Text& outTime) {
    Fields f = ReadDate(date);
    ReadTime(time, f);
    // The fields are read in the source zone (universal when fromUniversal) and then shown in the
    // other zone. The outputs are written only on success.
    DateResult<std::int64_t> instant = BuildInstant(f, fromUniversal);
    if (!instant.ok()) return {0, instant.fault};
    std::int64_t millis = instant.value * 1000;
    SystemTime shifted = fromUniversal ? LocalTimeFromMillis(millis) : UtcTimeFromMillis(millis);
    outDate = DateText(shifted);
    outTime = TimeText(shifted);
    return {1, DateFault::None};
}

}  // namespace

// The final return covers a fault value outside the listed ones.
Text DateFaultMessage(DateFault fault) {
    switch (fault) {
        case DateFault::None: return Text();
        case DateFault::BadField: return Text(u"Invalid date or time!");
        case DateFault::OutOfRange: return Text(u"Date out of range (1970 to 3000)!");
    }
    return Text();
}

DateResult<int> DayOfWeekOfDate(const Text& date) {
    Fields f = ReadDate(date);
    // Midday keeps the instant far from both ends of the day, so a zone or daylight-saving offset
    // cannot move it to another date.
    f.hour = 12;
    DateResult<std::int64_t> instant = BuildInstant(f);
    if (!instant.ok()) return {0, instant.fault};
    return {LocalTimeFromMillis(instant.value * 1000).dayOfWeek, DateFault::None};
}

DateResult<Text> AddDaysToDate(const Text& date, int days) {
    Fields f = ReadDate(date);
    f.hour = 12;
    DateResult<std::int64_t> instant = BuildInstant(f);
    if (!instant.ok()) return {Text(), instant.fault};
    // A move of an hour across daylight saving still leaves the time near midday on the right
    // date. For example, 20240228 plus 2 days gives 20240301.
    std::int64_t moved = instant.value + static_cast<std::int64_t>(days) * kSecondsPerDay;
    // A start date out of range is a fault, but a result out of range is the text "00000000" with
    // no fault.
    if (!InRange(moved)) return {Text(u"00000000"), DateFault::None};
    return {DateText(LocalTimeFromMillis(moved * 1000)), DateFault::None};
}

DateResult<Text> DaysBetweenDates(const Text& date1, const Text& date2) {
    Fields f1 = ReadDate(date1);
    Fields f2 = ReadDate(date2);
    // Moving both dates by whole multiples of four years keeps them in the
    // convertible range and (nearly always) keeps the leap days between them.
    if (f1.year < 1970) {
        // 1965 gives shift 4 * ((5 + 3) / 4) = 8, so the year becomes 1973. The second check uses
        // f2 as already moved.
        int shift = 4 * ((1970 - f1.year + 3) / 4);
        f1.year += shift;
        f2.year += shift;
    }
    if (f2.year < 1970) {
        int shift = 4 * ((1970 - f2.year + 3) / 4);
        f1.year += shift;
        f2.year += shift;
    }
    // The later date always gets the later time of day, so a day that is an
    // hour short or long across daylight saving still counts as one.
    const bool firstIsLater = date1.Compare(date2) >= 0;
    f1.hour = firstIsLater ? 10 : 5;
    f2.hour = firstIsLater ? 5 : 10;
    DateResult<std::int64_t> t1 = BuildInstant(f1);
    if (!t1.ok()) return {Text(), t1.fault};
    DateResult<std::int64_t> t2 = BuildInstant(f2);
    if (!t2.ok()) return {Text(), t2.fault};
    // Division truncates toward zero, and the sign is dropped below, so the order of the dates
    // does not matter.
    std::int64_t days = (t1.value - t2.value) / kSecondsPerDay;
    return {Text(IntText(days < 0 ? -days : days)), DateFault::None};
}

DateResult<int> DayOfYear(const Text& date) {
    // The days since January 1 of the same year, plus 1: 20240301 gives 60 days, and so day 61.
    DateResult<Text> days = DaysBetweenDates(date, date.Left(4) + u"0101");
    if (!days.ok()) return {0, days.fault};
    return {TextToInt(days.value) + 1, DateFault::None};
}

DateResult<int> WeekNumber(const Text& date) {
    DateResult<int> dayOfYear = DayOfYear(date);
    if (!dayOfYear.ok()) return dayOfYear;
    DateResult<int> weekday = DayOfWeekOfDate(date);
    if (!weekday.ok()) return weekday;
    DateResult<int> firstWeekday =
        DayOfWeekOfDate(IntToText(TextToInt(date.Mid(0, 4))) + u"0101");
    if (!firstWeekday.ok()) return firstWeekday;
    // (dayOfYear + 6) / 7 counts seven-day blocks from January 1. One is added when the weekday
    // has wrapped past Saturday: if January 1 is a Monday (1), then January 7, a Sunday (0), gives
    // 13 / 7 + 1 = 2.
    int week = (dayOfYear.value + 6) / 7 + (weekday.value < firstWeekday.value ? 1 : 0);
    return {week, DateFault::None};
}

DateResult<Text> TimeDifference(const Text& time1, const Text& time2) {
    Fields a, b;
    ReadTime(time1, a);
    ReadTime(time2, b);
    if (!TimeFieldsValid(a) || !TimeFieldsValid(b)) return {Text(), DateFault::BadField};
    std::int64_t d = (a.hour * 3600 + a.minute * 60 + a.second) -
                     (b.hour * 3600 + b.minute * 60 + b.second);
    // |d| is below 86400, so the day term is 0. Every part truncates toward zero: 10:00:00 minus
    // 11:59:45 gives d = -7185, so h = -1, m = -59 and s = -45.
    std::int64_t h = d / 3600 - (d / kSecondsPerDay) * 24;
    std::int64_t m = d / 60 - (d / 3600) * 60;
    std::int64_t s = d - (d / 60) * 60;
    return {DifferencePart(h) + DifferencePart(m) + DifferencePart(s), DateFault::None};
}

DateResult<int> UtcToLocalDateTime(const Text& date, const Text& time, Text& outDate,
                                   Text& outTime) {
    return ShiftDateTime(date, time, true, outDate, outTime);
}

DateResult<int> LocalToUtcDateTime(const Text& date, const Text& time, Text& outDate,
                                   Text& outTime) {
    return ShiftDateTime(date, time, false, outDate, outTime);
}

DateResult<std::int64_t> LocalInstant(const Text& date, const Text& time) {
    Fields f = ReadDate(date);
    ReadTime(time, f);
    return BuildInstant(f);
}

DateResult<int> LocalDateTimeOfInstant(std::int64_t seconds, Text& outDate, Text& outTime) {
    // The range is checked before conversion, so on failure the outputs keep their values.
    if (!InRange(seconds)) return {0, DateFault::OutOfRange};
    SystemTime t = LocalTimeFromMillis(seconds * 1000);
    outDate = DateText(t);
    outTime = TimeText(t);
    return {1, DateFault::None};
}

}  // namespace wc
