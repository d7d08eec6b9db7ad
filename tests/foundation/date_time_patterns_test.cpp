/*
 * Table-driven checks of pattern-based formatting, parsing and validation of date, time and
 * date-time texts. Each PatternCase pairs a function of type PatternFunction with an input, a
 * pattern of upper-case codes and the expected text. One parameterised test runs every row, and
 * the Format and Parse instantiations share it, with each row named by its name field. The
 * validity checks use a separate table of boolean functions.
 */
#include <gtest/gtest.h>

#include "foundation/date_time_patterns.h"

namespace wc {
namespace {

using PatternFunction = Text (*)(const Text&, const Text&);

struct PatternCase {
    // Becomes the test name, so it must be unique within its instantiation and use only letters,
    // digits or underscores.
    const char* name;
    PatternFunction function;
    const char16_t* value;
    const char16_t* pattern;
    const char16_t* expected;
};

class Patterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Patterns, GiveTheExpectedText) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(c.function(c.value, c.pattern), Text(c.expected))
        << "value " << Text(c.value).ToUtf8() << " pattern " << Text(c.pattern).ToUtf8();
}

// A missing month or day becomes 01. Four Ys take the year, a fifth Y is literal, and three take
// the last three digits. An empty value gives an empty result, yet inside parentheses the
// separators stay. In times MM and MI are both minutes, and AM/PM counts only after the hour. C,
// CC and CCC give the leading one, two or three millisecond digits. HHH is HH then H, hence 099.
// In date-times MM is the month, and a lone C after CC stays literal.
INSTANTIATE_TEST_SUITE_P(
    Format, Patterns,
    ::testing::Values(
        PatternCase{"TwoDigitYear", FormatDate, u"20230315", u"DD/MM/YY", u"15/03/23"},
        PatternCase{"YearOnly", FormatDate, u"2023", u"DD/MM/YYYY", u"01/01/2023"},
        PatternCase{"EmptyDate", FormatDate, u"", u"DD/MM/YYYY", u""},
        PatternCase{"EmptyDateInParentheses", FormatDate, u"", u"(DD/MM/YYYY)", u"(//)"},
        PatternCase{"EmptyPattern", FormatDate, u"20230315", u"", u"20230315"},
        PatternCase{"LowerCaseIsLiteral", FormatDate, u"20230315", u"dd/mm/yyyy", u"dd/mm/yyyy"},
        PatternCase{"ThreeDigitYear", FormatDate, u"20230315", u"YYY", u"023"},
        PatternCase{"FiveYs", FormatDate, u"20230315", u"YYYYY", u"2023Y"},
        PatternCase{"MissingDay", FormatDate, u"202303", u"DD.MM.YYYY", u"01.03.2023"},
        PatternCase{"AfternoonTwelveHour", FormatTime, u"143000", u"HH:MM AM/PM", u"02:30 PM"},
        PatternCase{"MidnightTwelveHour", FormatTime, u"003000", u"H:MM AM/PM", u"12:30 AM"},
        PatternCase{"NoonTwelveHour", FormatTime, u"120000", u"HH:MM AM/PM", u"12:00 PM"},
        PatternCase{"MorningTwelveHour", FormatTime, u"093000", u"HH:MM AM/PM", u"09:30 AM"},
        PatternCase{"AmPmAtStartIsLiteral", FormatTime, u"143000", u"AM/PM HH", u"AM/PM 14"},
        PatternCase{"Milliseconds", FormatTime, u"093005120", u"HH:MI:SS.CCC", u"09:30:05.120"},
        PatternCase{"Hundredths", FormatTime, u"093005120", u"HH:MI:SS.CC", u"09:30:05.12"},
        PatternCase{"Tenths", FormatTime, u"093005120", u"HH:MI:SS.C", u"09:30:05.1"},
        PatternCase{"TimeOfDateTime", FormatTime, u"20230315093005120", u"HH:MM", u"09:30"},
        PatternCase{"HourWithoutZero", FormatTime, u"093005", u"H.MM", u"9.30"},
        PatternCase{"ThreeHs", FormatTime, u"093005", u"HHH", u"099"},
        PatternCase{"ShortTimePadded", FormatTime, u"93", u"HH:MM:SS.CCC", u"93:00:00.000"},
        PatternCase{"EmptyTimeInParentheses", FormatTime, u"", u"(HH:MM)", u"(:)"},
        PatternCase{"DateTime", FormatDateTime, u"20230315143005120", u"DD/MM/YYYY HH:MI:SS",
                    u"15/03/2023 14:30:05"},
        PatternCase{"DateTimeKeepsSingleC", FormatDateTime, u"20230315143005120",
                    u"HH:MI:SS.CC C", u"14:30:05.12 C"},
        PatternCase{"DateTimeTwelveHour", FormatDateTime, u"20230315143005120",
                    u"YYYY-MM-DD HH:MI AM/PM", u"2023-03-15 02:30 PM"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields are read at the pattern's positions and stop at a non-digit. In FixedPositions, MM reads
// 3- as 3 and DD at positions 8–9 finds only 5, so 2023-3-15 gives 20230305. A missing year is
// 2000 and shorter years become 20xx. 12 AM is hour 00, while PM adds 12 to other hours. ParseTime
// has no MI, so the lone M reads the single digit 3 of 10:30. Two C digits are read as the number
// 12 and stored as 012.
INSTANTIATE_TEST_SUITE_P(
    Parse, Patterns,
    ::testing::Values(
        PatternCase{"DayMonthYear", ParseDate, u"15/03/2023", u"DD/MM/YYYY", u"20230315"},
        PatternCase{"SingleDigits", ParseDate, u"5/3/23", u"D/M/YY", u"20230305"},
        PatternCase{"NoYear", ParseDate, u"15/03", u"DD/MM", u"20000315"},
        PatternCase{"FixedPositions", ParseDate, u"2023-3-15", u"YYYY-MM-DD", u"20230305"},
        PatternCase{"OneDigitYear", ParseDate, u"7", u"Y", u"20070101"},
        PatternCase{"ThreeDigitYear", ParseDate, u"023", u"YYY", u"20230101"},
        PatternCase{"EmptyText", ParseDate, u"", u"DD/MM/YYYY", u""},
        PatternCase{"EmptyPattern", ParseDate, u"15/03/2023", u"", u"15/03/2023"},
        PatternCase{"Afternoon", ParseTime, u"02:30 PM", u"HH:MM AM/PM", u"143000"},
        PatternCase{"AfterMidnight", ParseTime, u"12:15 AM", u"HH:MM AM/PM", u"001500"},
        PatternCase{"Noon", ParseTime, u"12:15 PM", u"HH:MM AM/PM", u"121500"},
        PatternCase{"OneDigitHour", ParseTime, u"9:05", u"H:MM", u"090500"},
        PatternCase{"TimeKnowsNoMI", ParseTime, u"10:30", u"HH:MI", u"100300"},
        PatternCase{"MinuteInsideAmPm", ParseTime, u"AM/PM 9:5", u"AM/PM H:M", u"090000"},
        PatternCase{"DateTimeMilliseconds", ParseDateTime, u"15/03/2023 14:30:05.123",
                    u"DD/MM/YYYY HH:MI:SS.CCC", u"20230315143005123"},
        PatternCase{"DateTimeHundredths", ParseDateTime, u"15/03/2023 14:30:05.12",
                    u"DD/MM/YYYY HH:MI:SS.CC", u"20230315143005012"},
        PatternCase{"DateTimeTwelveHour", ParseDateTime, u"03/15/2023 02:30 PM",
                    u"MM/DD/YYYY HH:MI AM/PM", u"20230315143000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Leap years follow the century rule: 2024 and 2000 have 29 February, while 2023 and 1900 do not.
// Year 0099 is refused. An empty pattern means the compact eight-digit date or six-digit time
// form, and empty text is never valid.
TEST(PatternValidation, DatesTimesAndBoth) {
    struct Case {
        bool (*check)(const Text&, const Text&);
        const char16_t* text;
        const char16_t* pattern;
        bool expected;
    } cases[] = {
        {IsValidDate, u"29/02/2024", u"DD/MM/YYYY", true},
        {IsValidDate, u"29/02/2023", u"DD/MM/YYYY", false},
        {IsValidDate, u"29/02/2000", u"DD/MM/YYYY", true},
        {IsValidDate, u"29/02/1900", u"DD/MM/YYYY", false},
        {IsValidDate, u"31/04/2023", u"DD/MM/YYYY", false},
        {IsValidDate, u"01/01/0099", u"DD/MM/YYYY", false},
        {IsValidDate, u"20230315", u"", true},
        {IsValidDate, u"2023031", u"", false},
        {IsValidDate, u"", u"DD/MM/YYYY", false},
        {IsValidTime, u"24:00", u"HH:MM", false},
        {IsValidTime, u"23:59:59", u"HH:MM:SS", true},
        {IsValidTime, u"-1:00", u"HH:MM", false},
        {IsValidTime, u"", u"HH:MM", false},
        {IsValidTime, u"235960", u"", false},
        {IsValidDateTime, u"29/02/2024 23:59", u"DD/MM/YYYY HH:MI", true},
        {IsValidDateTime, u"29/02/2023 23:59", u"DD/MM/YYYY HH:MI", false},
        {IsValidDateTime, u"29/02/2024 24:00", u"DD/MM/YYYY HH:MI", false},
        {IsValidDateTime, u"", u"DD/MM/YYYY HH:MI", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check(c.text, c.pattern), c.expected)
            << Text(c.text).ToUtf8() << " / " << Text(c.pattern).ToUtf8();
    }
}

}  // namespace
}  // namespace wc
