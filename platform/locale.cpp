// Short date format of the locale and the writer of date pictures.
#include "platform/locale.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace wc {

namespace {

// Guards configuredFormat, which reads from several threads.
std::mutex formatMutex;
// Empty means no format was set, so ShortDateFormat falls through to the environment.
Text configuredFormat;

constexpr std::array<std::u16string_view, 7> kDayNames = {
    u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
constexpr std::array<std::u16string_view, 12> kMonthNames = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, since it indexes days directly.
int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// 0 = Sunday (Zeller's congruence on the Gregorian calendar).
int DayOfWeek(int year, int month, int day) {
    // January and February count as months 13 and 14 of the previous year. For 1 Jan 2000: month
    // 13, year 1999, k 99, j 19, h = 259 % 7 = 0, a Saturday.
    if (month < 3) {
        month += 12;
        --year;
    }
    int k = year % 100;
    int j = year / 100;
    int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 = Saturday
    // Moves Saturday from 0 to 6, so that 0 is Sunday.
    return (h + 6) % 7;
}

// Padded(7, 2) gives "07"; a value already wider is never cut.
Text Padded(int value, int width) {
    Text t = IntText(value);
    while (t.GetLength() < width) t = u"0" + t;
    return t;
}

}  // namespace

Text ShortDateFormat() {
    std::lock_guard lock(formatMutex);
    // A set format wins, then the environment (read on every call), then the default.
    if (!configuredFormat.IsEmpty()) return configuredFormat;
    const char* env = std::getenv("WCLIENT_SHORT_DATE_FORMAT");
    if (env && *env) return Text::FromUtf8(env);
    return Text(u"dd/MM/yyyy");
}

void SetShortDateFormat(const Text& picture) {
    std::lock_guard lock(formatMutex);
    configuredFormat = picture;
}

std::optional<Text> FormatDateWithPicture(int year, int month, int day, const Text& picture) {
    // The range check comes first, so DaysInMonth and the name tables are indexed only with valid
    // values.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    Text out;
    const int length = picture.GetLength();
    for (int i = 0; i < length;) {
        char16_t c = picture[i];
        // Text between apostrophes is copied as it is; an unclosed quote takes the rest of the
        // picture, and '' adds nothing. For 'ab' at 0: close 3, Mid(1, 2) gives "ab".
        if (c == u'\'') {
            int close = picture.Find(u'\'', i + 1);
            if (close < 0) close = length;
            out += picture.Mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        // Counts repeats of the letter: four or more d or M give the full name, three or more y
        // the full year.
        int run = 1;
        while (i + run < length && picture[i + run] == c) ++run;
        if (c == u'd') {
            if (run == 1) out += IntText(day);
            else if (run == 2) out += Padded(day, 2);
            else if (run == 3) out += Text(kDayNames[DayOfWeek(year, month, day)].substr(0, 3));
            else out += Text(kDayNames[DayOfWeek(year, month, day)]);
        } else if (c == u'M') {
            if (run == 1) out += IntText(month);
            else if (run == 2) out += Padded(month, 2);
            else if (run == 3) out += Text(kMonthNames[month - 1].substr(0, 3));
            else out += Text(kMonthNames[month - 1]);
        } else if (c == u'y') {
            // For 2005, y gives "5" and yy gives "05".
            if (run == 1) out += IntText(year % 100);
            else if (run == 2) out += Padded(year % 100, 2);
            else out += IntText(year);
        } else {
            // Any other character is copied run times.
            out += Text(static_cast<std::size_t>(run), c);
        }
        i += run;
    }
    return out;
}

}  // namespace wc
