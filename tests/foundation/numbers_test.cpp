// Numbers as texts: the lenient readers, the integer and zero-padded forms,
// decimal rounding, the real-number layout and the n-th root.
#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wc {
namespace {

struct IntCase {
    const char16_t* text;
    int expected;
};

TEST(TextToInt, ReadsTheByteViewLikeAtoi) {
    const IntCase cases[] = {
        {u"12abc", 12},
        {u"-7", -7},
        {u"", 0},
        {u"  \t\r\n+42", 42},
        {u"+", 0},
        {u"-", 0},
        {u"abc", 0},
        {u"3.9", 3},
        {u"\uFF11", 0},          // full-width one: low byte 0x11 is a control character
        {u"\u0131\u0132", 12},   // low bytes are the digits 1 and 2
        {u"1\u0660", 1},         // U+0660 reads as a backquote and ends the number
        {u"7\u01008", 7},        // a unit whose low byte is 0 ends the byte view
        {u"2147483647", 2147483647},
        {u"-2147483648", std::numeric_limits<int>::min()},
        {u"99999999999", 2147483647},
        {u"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << Text(c.text).ToUtf8();
}

TEST(TextToLong, ReadsTheWideTextAndSaturates) {
    const IntCase cases[] = {
        {u" -15x", -15},
        {u"2147483648", 2147483647},
        {u"-2147483649", std::numeric_limits<int>::min()},
        {u"12345678901234567890", 2147483647},
        {u"\u0131", 0},   // no reduction to bytes: not a digit
        {u"\u00A05", 5},  // the platform's space class
        {u"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToLong(c.text), c.expected) << Text(c.text).ToUtf8();
}

TEST(TextToDouble, ReadsTheByteViewLikeAtof) {
    struct Case {
        const char16_t* text;
        double expected;
    };
    const Case cases[] = {
        {u"3.25", 3.25},       {u"  -2.5e2xyz", -250.0}, {u".5", 0.5},
        {u"5.", 5.0},          {u"1e", 1.0},             {u"1e+", 1.0},
        {u"2E-3", 0.002},      {u"+", 0.0},              {u".", 0.0},
        {u"", 0.0},            {u"abc", 0.0},            {u"inf", 0.0},
        {u"nan", 0.0},         {u"0x10", 0.0},           {u"1,5", 1.0},
        {u"\u0131.5", 1.5},    {u"0.1", 0.1},
        {u"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToDouble(c.text), c.expected) << Text(c.text).ToUtf8();
    EXPECT_EQ(TextToDouble(u"1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextToDouble(u"-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextToDouble(u"1e-999"), 0.0);
    EXPECT_EQ(TextToFloat(u"0.1"), 0.1f);
}

TEST(IntegerTexts, ShortestDecimalForms) {
    EXPECT_EQ(IntToText(0), u"0");
    EXPECT_EQ(IntToText(-45), u"-45");
    EXPECT_EQ(IntToText(std::numeric_limits<int>::min()), u"-2147483648");
    EXPECT_EQ(UIntToText(4294967295u), u"4294967295");
    EXPECT_EQ(Int64ToText(-9223372036854775807LL - 1), u"-9223372036854775808");
}

// The integer writers build units digit by digit; they give what the
// standard conversion gives, widened, at every digit-count boundary and at
// both ends of each type.
template <typename Integer>
Text StandardIntegerText(Integer value) {
    char bytes[24];
    auto [end, ec] = std::to_chars(bytes, bytes + sizeof bytes, value);
    return Text::FromAscii(std::string_view(bytes, static_cast<std::size_t>(end - bytes)));
}

TEST(IntegerTexts, SameAsTheStandardConversion) {
    std::vector<std::int64_t> values = {0, 1, -1, 7, -7, std::numeric_limits<std::int32_t>::max(),
                                        std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int64_t>::max(),
                                        std::numeric_limits<std::int64_t>::min()};
    // Every power of ten an int64 holds, up to 10^18, and its neighbours.
    for (std::int64_t power = 1;; power *= 10) {
        for (std::int64_t near : {power - 1, power, power + 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
        if (power > std::numeric_limits<std::int64_t>::max() / 10) break;
    }
    for (std::int64_t value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Int64ToText(value), StandardIntegerText(value));
        const auto low = static_cast<std::int32_t>(value);
        EXPECT_EQ(IntToText(low), StandardIntegerText(low));
        const auto unsignedLow = static_cast<std::uint32_t>(value);
        EXPECT_EQ(UIntToText(unsignedLow), StandardIntegerText(unsignedLow));
    }
}

TEST(ZeroPad, CutsPadsAndMovesTheSign) {
    struct Case {
        int value;
        int width;
        const char16_t* expected;
    };
    const Case cases[] = {
        {7, 2, u"07"},
        {123, 2, u"23"},
        {5, 0, u""},
        {5, -3, u""},
        {-5, 3, u"-05"},
        {-5, 10, u"-000000005"},
        {-12345, 3, u"345"},
        {std::numeric_limits<int>::min(), 10, u"2147483648"},
        {0, 3, u"000"},
        {42, 2, u"42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZeroPadNumber(c.value, c.width), c.expected) << c.value << " width " << c.width;
    EXPECT_EQ(ZeroPadText(u"ab", 4), u"00ab");
    EXPECT_EQ(ZeroPadText(u"a-b", 5), u"-00ab");  // every "-" moves to the front
}

TEST(RoundDouble, HalvesAwayFromZeroAsWritten) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.675, 2, 2.68}, {1.005, 2, 1.01}, {-2.5, 0, -3.0},  {2.4999, 0, 2.0},
        {0.125, 2, 0.13}, {-0.004, 2, -0.0}, {7.3, -1, 7.3}, {1e300, 10, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDouble(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;
    EXPECT_TRUE(std::signbit(RoundDouble(-0.004, 2)));
    EXPECT_EQ(RoundDouble(5.5, 100000000), 5.5);  // huge counts stop once the power overflows
}

struct DoubleTextCase {
    double value;
    int digits;
    int decimals;
    bool pad;
    const char16_t* expected;
};

// Both forms of the layout: the text, and the bytes appended to a buffer
// that already holds something.
void ExpectDoubleTexts(std::span<const DoubleTextCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleToText(c.value, c.digits, c.decimals, c.pad), c.expected)
            << c.value << " digits " << c.digits << " decimals " << c.decimals << " pad " << c.pad;
        std::string bytes = "x";
        AppendDoubleText(bytes, c.value, c.digits, c.decimals, c.pad);
        EXPECT_EQ(bytes, "x" + Text(c.expected).ToUtf8()) << c.value;
    }
}

TEST(DoubleToText, WorkedExamples) {
    const DoubleTextCase cases[] = {
        {3.14159, 12, 2, false, u"3.14"},
        {2.5, 12, 3, false, u"2.5"},
        {2.5, 12, 3, true, u"2.500"},
        {100, 12, 2, false, u"100"},
        {0, 12, 3, true, u"0.000"},
        {0, 12, 3, false, u"0"},
        {-0.5, 12, 0, false, u"-1"},
        {-0.004, 12, 2, false, u"0"},
        {0.001234, 12, 5, false, u"0.00123"},
        {1e20, 12, 0, false, u"100000000000E+9"},
        {1234567, 3, 0, false, u"123E+4"},
        {std::sqrt(2.0), 25, 10, false, u"1.4142135624"},
        {0.1 + 0.2, 25, 10, false, u"0.3"},
        // At most 15 significant digits, whatever is asked.
        {1.0 / 3.0, 25, 20, false, u"0.333333333333333"},
        {123456789012.345, 25, 3, false, u"123456789012.345"},
        {1234567890123456789.0, 25, 0, false, u"123456789012346E+4"},
        // The exponent form is neither trimmed nor padded.
        {1234567, 3, 2, true, u"123E+4"},
        // An integer part exactly as long as the digits keeps no ".".
        {999, 3, 2, false, u"999"},
        {999, 3, 2, true, u"999.00"},
        {-12.5, 12, 1, true, u"-12.5"},
        {-3, 12, 2, true, u"-3.00"},
        {0.05, 12, 1, false, u"0.1"},
        {9.96, 12, 1, false, u"10"},
        {12.30, 12, 4, false, u"12.3"},
    };
    ExpectDoubleTexts(cases);
}

// Values at the edges of the whole-number shortcut: halves, values just inside
// and outside 15 digits, tiny and huge values, zeros with a sign, and counts
// of digits that cut into the decimals.
TEST(DoubleToText, HalvesEdgesAndZeros) {
    const DoubleTextCase cases[] = {
        // Halves round away from zero; 0.285 is below the half in binary and
        // still rounds up as written.
        {0.5, 12, 0, false, u"1"},
        {2.5, 12, 0, false, u"3"},
        {-2.5, 12, 0, false, u"-3"},
        {-0.125, 12, 2, true, u"-0.13"},
        {0.285, 12, 2, false, u"0.29"},
        {1.0000000005, 15, 9, false, u"1.000000001"},
        {2.5e-22, 15, 22, false, u"0.0000000000000000000003"},
        // Tiny values.
        {5e-11, 15, 10, false, u"0.0000000001"},
        {4e-11, 15, 10, true, u"0.0000000000"},
        {1e-7, 15, 10, false, u"0.0000001"},
        {0.000123, 15, 9, false, u"0.000123"},
        // Zero has no sign, however it was reached.
        {-0.0, 12, 3, true, u"0.000"},
        {-0.0, 12, 0, false, u"0"},
        {-0.0, 12, -1, false, u"0"},
        {-1e-12, 12, 5, false, u"0"},
        // Trailing zeros.
        {12.30, 12, 4, true, u"12.3000"},
        {1000000, 15, 10, false, u"1000000"},
        {1200, 2, 0, false, u"12E+2"},
        {0.10, 12, 3, true, u"0.100"},
        {100, 3, 5, true, u"100.00000"},
        // Whole values, with and without room for their digits.
        {-7, 18, 9, false, u"-7"},
        {1000000, 7, 8, false, u"1000000"},
        {12345678, 7, 0, false, u"1234568E+1"},
        {-120000, 5, 0, false, u"-12000E+1"},
        {3, 15, 22, false, u"3"},
        // Large values around 15 digits.
        {999999999999999.0, 15, 0, false, u"999999999999999"},
        {999999999999999.0, 12, 0, false, u"100000000000E+4"},
        {1e15, 15, 0, false, u"100000000000000E+1"},
        {123456789012345.0, 15, 2, true, u"123456789012345.00"},
        {0.123456789012345, 15, 15, false, u"0.123456789012345"},
        {1e22, 15, 0, false, u"100000000000000E+8"},
        // Fewer digits than the decimals ask for round at the last digit.
        {123.456, 4, 3, false, u"123.5"},
        {99.96, 3, 1, false, u"100"},
        {9.9999999999995, 12, 12, false, u"10"},
        {3.14159, 12, 23, false, u"3.14159"},
        // Zeros between the point and the first digit, and an integer part as
        // long as the digits with no decimals left.
        {-0.05, 12, 3, false, u"-0.05"},
        {0.12, 3, 10, false, u"0.12"},
        {1234.5, 4, 0, false, u"1235"},
        {100.25, 12, 1, false, u"100.3"},
    };
    ExpectDoubleTexts(cases);
}

TEST(DoubleToText, ChosenFormsOutsideTheUsualArguments) {
    // A negative count leaves the value unrounded and writes no decimals; below
    // 1 the point and the zeros before the first digit stay.
    EXPECT_EQ(DoubleToText(2.7, 12, -1, false), u"2");
    EXPECT_EQ(DoubleToText(-127.6, 25, -1, false), u"-127");
    EXPECT_EQ(DoubleToText(0.005, 25, -1, false), u"0.00");
    EXPECT_EQ(DoubleToText(2.7, 0, 0, false), u"3");    // fewer than 1 digit counts as 1
    EXPECT_EQ(DoubleToText(std::nan(""), 12, 2, false), u"NaN");
    EXPECT_EQ(DoubleToText(HUGE_VAL, 12, 2, false), u"INF");
    EXPECT_EQ(DoubleToText(-HUGE_VAL, 12, 2, false), u"-INF");
    EXPECT_EQ(DoubleToText(1e300, 15, 10, false), u"100000000000000E+286");
}

TEST(NumericValueText, ValueOfATextAsShown) {
    EXPECT_EQ(NumericValueText(u"12.50"), u"12.5");
    EXPECT_EQ(NumericValueText(u"1e3"), u"1000");
    EXPECT_EQ(NumericValueText(u"abc"), u"0");
    EXPECT_EQ(NumericValueText(u"-0.0000000004"), u"0");
    EXPECT_EQ(NumericValueText(u"0.1234567891"), u"0.123456789");
}

TEST(NthRoot, RootsAndUndefinedCases) {
    for (int n : {1, 2, 3, 7}) EXPECT_EQ(NthRoot(0, n), 0.0);
    EXPECT_NEAR(NthRoot(2, 2), 1.41421356237309505, 1e-15);
    EXPECT_EQ(NthRoot(0.25, 2), 0.5);
    EXPECT_DOUBLE_EQ(NthRoot(-8, 3), -2.0);
    EXPECT_DOUBLE_EQ(NthRoot(27, 3), 3.0);
    EXPECT_DOUBLE_EQ(NthRoot(5, 1), 5.0);
    // From 1.0 the plain iteration on -2 reaches x = 0 and then -infinity.
    EXPECT_NEAR(NthRoot(-2, 3), -1.2599210498948732, 1e-15);
    // Large orders and magnitudes settle instead of creeping for millions of steps.
    EXPECT_NEAR(NthRoot(1e300, 1000), std::pow(1e300, 1.0 / 1000), 1e-12);
    EXPECT_NEAR(NthRoot(1e300, 2), 1e150, 1e136);
    EXPECT_TRUE(std::isnan(NthRoot(-4, 2)));
    EXPECT_TRUE(std::isnan(NthRoot(4, 0)));
    EXPECT_TRUE(std::isnan(NthRoot(4, -2)));
    EXPECT_EQ(DoubleToText(NthRoot(2, 2), 25, 10, false), u"1.4142135624");
}

TEST(CharacterTests, DigitsAndNumberCharacters) {
    struct Case {
        const char16_t* text;
        int count;
        int digitsOnly;
        int numberChars;
    };
    const Case cases[] = {
        {u"", 1, 0, 0},      {u"", 0, 1, 1},       {u"abc", -1, 1, 1},  {u"123", 3, 1, 1},
        {u"123", 4, 0, 0},   {u"12a", 2, 1, 1},    {u"12a", 3, 0, 0},   {u"-1.5", 4, 0, 1},
        {u"+1", 2, 0, 1},    {u"1e5", 3, 0, 0},    {u"\uFF11", 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDigitsOnly(c.text, c.count), c.digitsOnly) << Text(c.text).ToUtf8() << c.count;
        EXPECT_EQ(IsNumberChars(c.text, c.count), c.numberChars) << Text(c.text).ToUtf8() << c.count;
    }
}

}  // namespace
}  // namespace wc
