// Formatting, reading and checking dates and times through project patterns.
//
// Replacement runs on the text built so far, in a fixed order of tokens, so
// overlapping tokens resolve as they always did ("YYYYY" is the year and a
// "Y"). Reading never fails: a field the pattern lacks keeps its default.
#include "foundation/date_time_patterns.h"

#include "foundation/numbers.h"

namespace wc {

namespace {

// "AM/PM" is a token only after the first character of the pattern.
bool HasTwelveHourToken(const Text& pattern) { return pattern.Find(u"AM/PM") > 0; }

// A one-character month or day gets a leading "0"; an empty one stays empty
// unless the value has a year, when it becomes "01".
Text NormaliseDatePart(const Text& part, bool valueEmpty) {
    if (part.IsEmpty()) return valueEmpty ? Text() : Text(u"01");
    if (part.GetLength() == 1) return u"0" + part;
    return part;
}

struct TimeParts {
    Text hour, minute, second, millis;
};

void NormaliseTimeParts(TimeParts& t, bool valueEmpty) {
    if (valueEmpty) return;
    t.hour = (u"00" + t.hour).Right(2);
    t.minute = (u"00" + t.minute).Right(2);
    t.second = (u"00" + t.second).Right(2);
    t.millis = (u"000" + t.millis).Right(3);
}

void ApplyTwelveHourClock(Text& result, Text& hour) {
    if (!HasTwelveHourToken(result)) return;
    int n = TextToInt(hour);
    if (n == 0) {
        result.Replace(u"AM/PM", u"AM");
        hour = u"12";
    } else if (n < 12) {
        result.Replace(u"AM/PM", u"AM");
    } else if (n == 12) {
        result.Replace(u"AM/PM", u"PM");
    } else {
        result.Replace(u"AM/PM", u"PM");
        hour = ZeroPadNumber(n - 12, 2);
    }
}

Text HourWithoutZeros(const Text& hour, bool valueEmpty) {
    return valueEmpty ? hour : IntToText(TextToInt(hour));
}

// An empty value formats only when the pattern has both "(" and ")".
bool FormatsEmptyValue(const Text& pattern) {
    return pattern.Find(u'(') >= 0 && pattern.Find(u')') >= 0;
}

// The date tokens, longest year first, from the value's first 8 characters.
void ReplaceDateTokens(Text& result, const Text& value) {
    const Text year = value.Mid(0, 4);
    result.Replace(u"YYYY", year);
    result.Replace(u"YYY", year.Right(3));
    result.Replace(u"YY", year.Right(2));
    result.Replace(u"MM", NormaliseDatePart(value.Mid(4, 2), value.IsEmpty()));
    result.Replace(u"DD", NormaliseDatePart(value.Mid(6, 2), value.IsEmpty()));
}

// The time tokens from the value's time at base. Beside a date, "MM" is the
// month and only "MI" the minute, and a single "C" is no token.
void ReplaceTimeTokens(Text& result, const Text& value, int base, bool withDate) {
    TimeParts t{value.Mid(base, 2), value.Mid(base + 2, 2), value.Mid(base + 4, 2),
                value.Mid(base + 6, 3)};
    NormaliseTimeParts(t, value.IsEmpty());
    ApplyTwelveHourClock(result, t.hour);
    result.Replace(u"HH", t.hour);
    result.Replace(u"H", HourWithoutZeros(t.hour, value.IsEmpty()));
    if (!withDate) result.Replace(u"MM", t.minute);
    result.Replace(u"MI", t.minute);
    result.Replace(u"SS", t.second);
    result.Replace(u"CCC", t.millis);
    result.Replace(u"CC", t.millis.Left(2));
    if (!withDate) result.Replace(u"C", t.millis.Left(1));
}

// Reading: the first token of the list found in the pattern reads its field.
struct FieldToken {
    std::u16string_view token;
    int width;
    enum Build { Pad, PrefixPad, PrefixPlain } build;
    std::u16string_view prefix;
};

Text ReadField(const Text& text, const Text& pattern, std::initializer_list<FieldToken> tokens,
               const Text& fallback) {
    for (const FieldToken& t : tokens) {
        int at = pattern.Find(t.token);
        if (at < 0) continue;
        int v = TextToInt(text.Mid(at, t.width));
        switch (t.build) {
            case FieldToken::Pad: return ZeroPadNumber(v, t.width);
            case FieldToken::PrefixPad: return Text(t.prefix) + ZeroPadNumber(v, t.width);
            case FieldToken::PrefixPlain: return Text(t.prefix) + IntToText(v);
        }
    }
    return fallback;
}

Text ReadYear(const Text& text, const Text& pattern) {
    return ReadField(text, pattern,
                     {{u"YYYY", 4, FieldToken::Pad, u""},
                      {u"YYY", 3, FieldToken::PrefixPad, u"2"},
                      {u"YY", 2, FieldToken::PrefixPad, u"20"},
                      {u"Y", 1, FieldToken::PrefixPlain, u"200"}},
                     u"2000");
}

Text ReadTwoOrOne(const Text& text, const Text& pattern, std::u16string_view two,
                  std::u16string_view one, const Text& fallback) {
    return ReadField(text, pattern,
                     {{two, 2, FieldToken::Pad, u""}, {one, 1, FieldToken::PrefixPlain, u"0"}},
                     fallback);
}

Text ReadMonth(const Text& text, const Text& pattern) {
    return ReadTwoOrOne(text, pattern, u"MM", u"M", u"01");
}
Text ReadDay(const Text& text, const Text& pattern) {
    return ReadTwoOrOne(text, pattern, u"DD", u"D", u"01");
}
Text ReadHour(const Text& text, const Text& pattern) {
    return ReadTwoOrOne(text, pattern, u"HH", u"H", u"00");
}
Text ReadSecond(const Text& text, const Text& pattern) {
    return ReadTwoOrOne(text, pattern, u"SS", u"S", u"00");
}

Text ReadMillis(const Text& text, const Text& pattern) {
    return ReadField(text, pattern,
                     {{u"CCC", 3, FieldToken::Pad, u""},
                      {u"CC", 2, FieldToken::PrefixPad, u"0"},
                      {u"C", 1, FieldToken::PrefixPlain, u"00"}},
                     u"000");
}

// "PM" after the first character moves a 1-11 hour to the afternoon;
// otherwise 12 is midnight.
void ReadTwelveHourClock(const Text& text, const Text& pattern, Text& hour) {
    if (!HasTwelveHourToken(pattern)) return;
    if (text.Find(u"PM") > 0) {
        if (hour != u"12") hour = ZeroPadNumber(TextToInt(hour) + 12, 2);
    } else if (hour == u"12") {
        hour = u"00";
    }
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsRealDate(int year, int month, int day) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int last = month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
    return day <= last;
}

}  // namespace

Text FormatDate(const Text& date, const Text& pattern) {
    if (pattern.IsEmpty()) return date;
    if (date.IsEmpty() && !FormatsEmptyValue(pattern)) return Text();
    Text result = pattern;
    ReplaceDateTokens(result, date);
    return result;
}

Text FormatTime(const Text& value, const Text& pattern) {
    if (pattern.IsEmpty()) return value;
    if (value.IsEmpty() && !FormatsEmptyValue(pattern)) return Text();
    Text result = pattern;
    ReplaceTimeTokens(result, value, value.GetLength() < 14 ? 0 : 8, false);
    return result;
}

Text FormatDateTime(const Text& value, const Text& pattern) {
    if (pattern.IsEmpty()) return value;
    if (value.IsEmpty() && !FormatsEmptyValue(pattern)) return Text();
    Text result = pattern;
    ReplaceTimeTokens(result, value, 8, true);
    ReplaceDateTokens(result, value);
    return result;
}

Text ParseDate(const Text& text, const Text& pattern) {
    if (text.IsEmpty() || pattern.IsEmpty()) return text;
    return ReadYear(text, pattern) + ReadMonth(text, pattern) + ReadDay(text, pattern);
}

Text ParseTime(const Text& text, const Text& pattern) {
    if (text.IsEmpty() || pattern.IsEmpty()) return text;
    Text hour = ReadHour(text, pattern);
    Text minute = ReadTwoOrOne(text, pattern, u"MM", u"M", u"00");
    Text second = ReadSecond(text, pattern);
    ReadTwelveHourClock(text, pattern, hour);
    return hour + minute + second;
}

Text ParseDateTime(const Text& text, const Text& pattern) {
    if (text.IsEmpty() || pattern.IsEmpty()) return text;
    Text hour = ReadHour(text, pattern);
    Text minute = ReadField(text, pattern, {{u"MI", 2, FieldToken::Pad, u""}}, u"00");
    Text second = ReadSecond(text, pattern);
    Text millis = ReadMillis(text, pattern);
    ReadTwelveHourClock(text, pattern, hour);
    return ReadYear(text, pattern) + ReadMonth(text, pattern) + ReadDay(text, pattern) + hour +
           minute + second + millis;
}

bool IsValidDate(const Text& text, const Text& pattern) {
    if (text.IsEmpty()) return false;
    Text d = ParseDate(text, pattern);
    if (d.GetLength() != 8) return false;
    return IsRealDate(TextToInt(d.Mid(0, 4)), TextToInt(d.Mid(4, 2)), TextToInt(d.Mid(6, 2)));
}

bool IsValidTime(const Text& text, const Text& pattern) {
    if (text.IsEmpty()) return false;
    Text t = ParseTime(text, pattern);
    int hour = TextToInt(t.Mid(0, 2));
    int minute = TextToInt(t.Mid(2, 2));
    int second = TextToInt(t.Mid(4, 2));
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

bool IsValidDateTime(const Text& text, const Text& pattern) {
    if (text.IsEmpty()) return false;
    Text dt = ParseDateTime(text, pattern);
    return IsValidDate(dt.Left(8), u"YYYYMMDD") && IsValidTime(dt.Mid(8), u"HHMMSSCCC");
}

}  // namespace wc
