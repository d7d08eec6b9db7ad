// Date and time functions of the expression language. Dates are "YYYYMMDD",
// times "HHMMSS" (or "HHMMSSCCC"), date-times the two joined. Arguments are
// first completed (a partial or invalid date becomes a real one, an invalid
// time "000000"); calendar arithmetic runs on local instants from 1970 to
// 3000, and a date outside that range gives the empty text (WDAY( gives -1)
// instead of a wrong date.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

#include "foundation/date_arithmetic.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "interpreter/functions/builtin_adapters.h"
#include "interpreter/functions/builtin_functions.h"
#include "platform/clock.h"

namespace wc::builtins {

namespace {

// Used by both the span breakdown of DATETIMEDIFF( and the day unit of DATETIMEADD( and
// DATETIMESUB(, so the two directions agree on what a day is.
constexpr std::int64_t kSecondsPerDay = 86400;

// A span part with at least two digits. A part with more digits keeps them
// all: 120 hours read "120", not "20".
Text SpanPart(std::int64_t value) {
    Text text = Int64ToText(value);
    while (text.GetLength() < 2) text = u"0" + text;
    return text;
}

// A date-time completed: its date part and its time part each brought to a
// valid value, milliseconds dropped.
void CompleteDateTime(const Text& dateTime, Text& date, Text& time) {
    // Characters 0 to 7 are the date and 8 to 13 the time; anything from position 14 on (the
    // milliseconds) is ignored. A short or empty argument still yields a valid date and time,
    // because each part is completed.
    date = CompleteDateText(dateTime.Mid(0, 8));
    time = CompleteTimeText(dateTime.Mid(8, 6));
}

// Letter case is ignored. An empty or unknown unit matches no name, which sends DATETIMEDIFF( and
// AmountInSeconds to their DDHHMMSS layout.
bool UnitIs(const Text& unit, std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view name : names)
        if (unit.EqualsNoCase(name)) return true;
    return false;
}

// Turns a failed date computation into the empty text; only a successful one is written by the
// given writer.
template <typename T>
Text OrEmpty(const DateResult<T>& result, Text (*write)(const T&)) {
    return result.ok() ? write(result.value) : Text();
}

Text WriteText(const Text& value) { return value; }
Text WriteInt(const int& value) { return IntToText(value); }

}  // namespace

// Takes the last n digits of the four-digit year: for "20240315" a count of 2 gives Mid(2, 2) =
// "24", and a count of 4 gives "2024".
Text Year(const Text& date, const Text& count) {
    int n = TextToInt(count);
    return CompleteDateText(date).Mid(4 - n, n);
}

// The completed date is always YYYYMMDD, so the month and day sit at fixed positions 4 and 6.
Text Month(const Text& date) { return CompleteDateText(date).Mid(4, 2); }
Text Day(const Text& date) { return CompleteDateText(date).Mid(6, 2); }

// Unlike the other date functions, a failure here gives "-1", not the empty text.
Text WDay(const Text& date) {
    DateResult<int> weekday = DayOfWeekOfDate(CompleteDateText(date));
    return weekday.ok() ? IntToText(weekday.value) : Text(u"-1");
}

Text WNumber(const Text& date) { return OrEmpty(WeekNumber(CompleteDateText(date)), WriteInt); }
Text Julian(const Text& date) { return OrEmpty(DayOfYear(CompleteDateText(date)), WriteInt); }

Text AddDays(const Text& date, const Text& days) {
    return OrEmpty(AddDaysToDate(CompleteDateText(date), TextToInt(days)), WriteText);
}

Text SubDays(const Text& date, const Text& days) {
    int n = TextToInt(days);
    // The negation of the smallest int has no int; one day more or less
    // makes no difference that far out of range.
    int back = n == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -n;
    return OrEmpty(AddDaysToDate(CompleteDateText(date), back), WriteText);
}

Text DateDiff(const Text& date1, const Text& date2) {
    return OrEmpty(DaysBetweenDates(CompleteDateText(date1), CompleteDateText(date2)), WriteText);
}

// Only the date is wanted, so no time text is passed.
Text DateSys() {
    Text date;
    CurrentDateTimeText(&date, nullptr);
    return date;
}

Text DateTimeDiff(const Text& dateTime1, const Text& dateTime2, const Text& unit) {
    Text date1, time1, date2, time2;
    CompleteDateTime(dateTime1, date1, time1);
    CompleteDateTime(dateTime2, date2, time2);
    DateResult<std::int64_t> first = LocalInstant(date1, time1);
    DateResult<std::int64_t> second = LocalInstant(date2, time2);
    if (!first.ok() || !second.ok()) return Text();
    // The span is the absolute difference, so swapping the two arguments gives the same result.
    std::int64_t span = first.value > second.value ? first.value - second.value
                                                     : second.value - first.value;
    std::int64_t days = span / kSecondsPerDay;
    std::int64_t hours = span / 3600;
    std::int64_t minutes = span / 60;
    // Single units truncate: a span of 90 seconds gives 1 in unit M, and 0 in unit H.
    if (UnitIs(unit, {u"S", u"SS"})) return Int64ToText(span);
    if (UnitIs(unit, {u"M", u"MM", u"MI"})) return Int64ToText(minutes);
    if (UnitIs(unit, {u"H", u"HH"})) return Int64ToText(hours);
    if (UnitIs(unit, {u"D", u"DD"})) return Int64ToText(days);
    // Worked example: a span of 93784 s gives days 1, hours 26, minutes 1563, so clock is "03" +
    // "04". HHMMSS gives "26" + "0304" = "260304", keeping the whole hours. The default gives "01"
    // + "02" + "0304" = "01020304".
    Text clock = SpanPart(minutes - 60 * hours) + SpanPart(span - 60 * minutes);
    if (UnitIs(unit, {u"TIME", u"HHMMSS"})) return SpanPart(hours) + clock;
    return SpanPart(days) + SpanPart(hours - 24 * days) + clock;
}

namespace {

// The seconds an amount stands for in a unit.
std::int64_t AmountInSeconds(const Text& amount, const Text& unit) {
    // For the HHMMSS and DDHHMMSS units, the amount is read as fixed two-digit fields, not as one
    // number.
    auto part = [&amount](int start) -> std::int64_t { return TextToInt(amount.Mid(start, 2)); };
    std::int64_t n = TextToInt(amount);
    if (UnitIs(unit, {u"S", u"SS"})) return n;
    if (UnitIs(unit, {u"M", u"MM", u"MI"})) return n * 60;
    if (UnitIs(unit, {u"H", u"HH"})) return n * 3600;
    if (UnitIs(unit, {u"D", u"DD"})) return n * kSecondsPerDay;
    // "013000" reads as 1*3600 + 30*60 + 0 = 5400 seconds.
    if (UnitIs(unit, {u"TIME", u"HHMMSS"})) return part(0) * 3600 + part(2) * 60 + part(4);
    // The default is DDHHMMSS: "01020304" reads as 86400 + 7200 + 180 + 4 = 93784 seconds, the
    // inverse of the DATETIMEDIFF( example above.
    return part(0) * kSecondsPerDay + part(2) * 3600 + part(4) * 60 + part(6);
}

Text ShiftDateTime(const Text& dateTime, const Text& amount, const Text& unit, int sign) {
    // The milliseconds are read before completion because CompleteDateTime drops them. They are
    // appended unchanged, so only whole seconds move.
    Text milliseconds = ZeroPadText(dateTime.Mid(14, 3), 3);
    Text date, time;
    CompleteDateTime(dateTime, date, time);
    DateResult<std::int64_t> instant = LocalInstant(date, time);
    if (!instant.ok()) return Text();
    std::int64_t moved = instant.value + sign * AmountInSeconds(amount, unit);
    // The moved instant must still convert back to a local date and time within the supported
    // range; otherwise the result is empty rather than a wrong date.
    if (!LocalDateTimeOfInstant(moved, date, time).ok()) return Text();
    return date + time + milliseconds;
}

}  // namespace

Text DateTimeAdd(const Text& dateTime, const Text& amount, const Text& unit) {
    return ShiftDateTime(dateTime, amount, unit, 1);
}

Text DateTimeSub(const Text& dateTime, const Text& amount, const Text& unit) {
    return ShiftDateTime(dateTime, amount, unit, -1);
}

Text TimeDiff(const Text& time1, const Text& time2) {
    Text later = CompleteTimeText(time1);
    Text earlier = CompleteTimeText(time2);
    // Both times are completed to the same fixed digit layout, so text order equals time order.
    // After the swap, later is never before earlier.
    if (later.Compare(earlier) < 0) std::swap(later, earlier);
    return OrEmpty(TimeDifference(later, earlier), WriteText);
}

// The completed time starts with HHMMSS, so hour, minute and second are fixed two-character
// slices.
Text Hour(const Text& time) { return CompleteTimeText(time).Mid(0, 2); }
Text Minute(const Text& time) { return CompleteTimeText(time).Mid(2, 2); }
Text Second(const Text& time) { return CompleteTimeText(time).Mid(4, 2); }

// The form's stamp state is passed through so that readings within one second can be told apart.
// The date text is filled but not returned.
Text TimeSys(TaggedText& stamp) {
    Text date, time;
    CurrentTimeStampTexts(stamp, date, time);
    return time;
}

namespace {

// The argument is taken as it stands, not completed.
Text ShiftZone(const Text& dateTime,
               DateResult<int> (*shift)(const Text&, const Text&, Text&, Text&)) {
    Text date, time;
    // Any milliseconds after position 14 are carried over unchanged. A failed conversion gives the
    // empty text.
    if (!shift(dateTime.Mid(0, 8), dateTime.Mid(8, 6), date, time).ok()) return Text();
    return date + time + dateTime.Mid(14, 3);
}

}  // namespace

Text UtcToLocalTime(const Text& dateTime) { return ShiftZone(dateTime, UtcToLocalDateTime); }
Text LocalToUtcTime(const Text& dateTime) { return ShiftZone(dateTime, LocalToUtcDateTime); }

// The counter is written as an unsigned number.
Text TickCount() { return UIntToText(GetClock().TickCount()); }

Text DateToString(const Text& date, const Text& pattern) { return FormatDate(date, pattern); }
Text TimeToString(const Text& time, const Text& pattern) { return FormatTime(time, pattern); }

namespace {

// TIMESYS() needs the calling form's stamp state, so it takes the call itself instead of going
// through the NoArguments adapter as DATESYS() does.
Text TimeSysCall(BuiltinCall& call) { return TimeSys(call.Form().timeStamps); }

// Argument kinds for Cut: a text argument is passed as written, a number argument as its evaluated
// text.
constexpr Arg T = Arg::Text;
constexpr Arg N = Arg::Number;

// The functions of one argument take the whole inner text.
constexpr FunctionBinding kDateFunctions[] = {
    {u"YEAR(", Cut<Year, T, N>,
     {u"date, digits (number)", u"The last digits of the date's year"}},
    {u"MONTH(", WholeText<Month>,
     {u"date", u"The date's month, two digits"}},
    {u"DAY(", WholeText<Day>,
     {u"date", u"The date's day, two digits"}},
    {u"WDAY(", WholeText<WDay>,
     {u"date", u"The weekday, 0 Sunday to 6 Saturday"}},
    {u"WNUMBER(", WholeText<WNumber>,
     {u"date", u"The week of the year, from 1 (weeks from Sunday)"}},
    {u"ADDDAYS(", Cut<AddDays, T, N>,
     {u"date, days (number)", u"The date the days later"}},
    {u"SUBDAYS(", Cut<SubDays, T, N>,
     {u"date, days (number)", u"The date the days earlier"}},
    {u"DATEDIFF(", Cut<DateDiff, T, T>,
     {u"date, date", u"The number of days between the two dates, never negative"}},
    {u"JULIAN(", WholeText<Julian>,
     {u"date", u"The day of the year, from 1"}},
    {u"DATESYS()", NoArguments<DateSys>,
     {u"(none)", u"Today's date, YYYYMMDD"}},
    {u"DATETIMEDIFF(", Cut<DateTimeDiff, T, T, T>,
     {u"date-time, date-time, unit (S, M, H, D, HHMMSS, or empty for DDHHMMSS)", u"The span between two date-times in the unit"}},
    {u"DATETIMEADD(", Cut<DateTimeAdd, T, T, T>,
     {u"date-time, amount, unit (S, M, H, D, HHMMSS, or empty for DDHHMMSS)", u"The date-time plus the amount, with milliseconds"}},
    {u"DATETIMESUB(", Cut<DateTimeSub, T, T, T>,
     {u"date-time, amount, unit (as DATETIMEADD)", u"The date-time minus the amount, with milliseconds"}},
    {u"TIMEDIFF(", Cut<TimeDiff, T, T>,
     {u"time, time", u"The span between two times of day, HHMMSS"}},
    {u"HOUR(", WholeText<Hour>,
     {u"time", u"The hour, two digits"}},
    {u"MINUTE(", WholeText<Minute>,
     {u"time", u"The minutes, two digits"}},
    {u"SECOND(", WholeText<Second>,
     {u"time", u"The seconds, two digits"}},
    {u"TIMESYS()", TimeSysCall,
     {u"(none)", u"The current time, HHMMSSCCC (with milliseconds)"}},
    {u"UTCTOLOCALTIME(", WholeText<UtcToLocalTime>,
     {u"date-time", u"The universal date-time as local time"}},
    {u"LOCALTOUTCTIME(", WholeText<LocalToUtcTime>,
     {u"date-time", u"The local date-time as universal time"}},
    {u"TICKCOUNT()", NoArguments<TickCount>,
     {u"(none)", u"The system's millisecond counter"}},
    {u"DATETOSTRING(", Cut<DateToString, T, T>,
     {u"date, pattern (YYYY, YY, MM, DD ...)", u"The date written by the pattern"}},
    {u"TIMETOSTRING(", Cut<TimeToString, T, T>,
     {u"time, pattern (HH, H, MM, SS, AM/PM ...)", u"The time written by the pattern"}},
};

}  // namespace

// The keywords ending in "()" take no arguments; the others begin the argument list that their
// adapter reads or cuts.
void RegisterDateFunctions() { RegisterFamily(kDateFunctions); }

}  // namespace wc::builtins
