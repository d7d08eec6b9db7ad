// The numeric and formatting functions of the expression language on
// evaluated arguments.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/numbers.h"
#include "function_cases.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

using test::ExpectAll;

// Rounding is half away from zero on the written decimals, so 1.005 to two places gives 1.01. A
// count above the existing decimals leaves the text as it is. A negative count drops the decimals,
// so 127.6 gives 127. DECPART returns the digits after the point as written, or 0 when there are
// none. INTPART cuts toward zero and keeps the sign.
TEST(NumericFunctions, RoundingAndParts) {
    ExpectAll({
        {"ROUND half up", Round(u"2.5", u"0"), u"3"},
        {"ROUND half away from zero", Round(u"-2.5", u"0"), u"-3"},
        {"ROUND 1.005 as written", Round(u"1.005", u"2"), u"1.01"},
        {"ROUND keeps fewer decimals", Round(u"1.2", u"3"), u"1.2"},
        {"ROUND negative count drops decimals", Round(u"127.6", u"-1"), u"127"},
        {"ROUND negative count below 1", Round(u"0.005", u"-1"), u"0.00"},
        {"ROUND of text", Round(u"abc", u"2"), u"0"},
        {"ROUND of a large value", Round(u"1e20", u"2"), u"100000000000000E+6"},
        {"FLOOR negative", Floor(u"-2.5"), u"-3"},
        {"FLOOR whole", Floor(u"7"), u"7"},
        {"CEILING", Ceiling(u"2.1"), u"3"},
        {"CEILING negative", Ceiling(u"-2.1"), u"-2"},
        {"DECPART", DecimalPart(u"3.25"), u"25"},
        {"DECPART keeps the text's zeros", DecimalPart(u"3.250"), u"250"},
        {"DECPART of a whole number", DecimalPart(u"7"), u"0"},
        {"DECPART of a trailing point", DecimalPart(u"7."), u"0"},
        {"INTPART keeps the sign", IntegerPart(u"-3.75"), u"-3"},
        {"INTPART below 1", IntegerPart(u"0.5"), u"0"},
        {"INTPART of a leading point", IntegerPart(u".5"), u"0"},
        {"INTPART of a whole number", IntegerPart(u"12"), u"12"},
        {"INTPART of empty", IntegerPart(u""), u""},
    });
}

// Results carry at most ten decimals and drop trailing zeros, so e prints as 2.7182818285 and ln e
// as 1. Non-finite results come back as the texts -INF and NaN.
TEST(NumericFunctions, PowersLogarithmsAndAngles) {
    ExpectAll({
        {"POWER", Power(u"2", u"10"), u"1024"},
        {"POWER square root", Power(u"2", u"0.5"), u"1.4142135624"},
        {"POWER negative exponent", Power(u"2", u"-2"), u"0.25"},
        {"EXP 0", Exp(u"0"), u"1"},
        {"EXP 1", Exp(u"1"), u"2.7182818285"},
        {"LOG e", Log(u"2.718281828459045"), u"1"},
        {"LOG10", Log10(u"1000"), u"3"},
        {"LOG10 of 0 is not finite", Log10(u"0"), u"-INF"},
        {"LOG of a negative value", Log(u"-1"), u"NaN"},
        {"COS 0", Cos(u"0"), u"1"},
        {"SIN pi/2", Sin(u"1.5707963267948966"), u"1"},
        {"TAN pi/4", Tan(u"0.7853981633974483"), u"1"},
        {"ACOS -1", ACos(u"-1"), u"3.1415926536"},
        {"ASIN outside -1..1", ASin(u"2"), u"NaN"},
        {"ATAN 1", ATan(u"1"), u"0.7853981634"},
        {"ABS", Abs(u"-0.5"), u"0.5"},
        {"ABS positive", Abs(u"3"), u"3"},
        {"DEGREETORADIAN 180", DegreeToRadian(u"180"), u"3.1415926536"},
        {"RADIANTODEGREE keeps the device's digits", RadianToDegree(u"3.1415926536"),
         u"180.0000000006"},
    });
}

// Zero and negative orders give NaN, as does an even root of a negative value, while an odd root
// keeps the sign. The last case is 10^(300/1000) = 10^0.3 ≈ 1.99526231497, which prints as
// 1.995262315 once the trailing zero is dropped.
TEST(NumericFunctions, NthRootAnswersPromptly) {
    ExpectAll({
        {"square root", NRoot(u"2", u"2"), u"1.4142135624"},
        {"cube root", NRoot(u"27", u"3"), u"3"},
        {"odd root of a negative value", NRoot(u"-8", u"3"), u"-2"},
        {"root of 0", NRoot(u"0", u"2"), u"0"},
        {"first root", NRoot(u"5", u"1"), u"5"},
        {"n = 0", NRoot(u"8", u"0"), u"NaN"},
        {"negative n", NRoot(u"8", u"-2"), u"NaN"},
        {"even root of a negative value", NRoot(u"-4", u"2"), u"NaN"},
        {"high order of a huge value", NRoot(u"1e300", u"1000"), u"1.995262315"},
    });
}

TEST(NumericFunctions, RandomStaysWithinItsBounds) {
    // Equal bounds return that bound, and reversed bounds return the first one.
    EXPECT_EQ(Random(u"5", u"5"), u"5");
    EXPECT_EQ(Random(u"7", u"3"), u"7");
    // Seven slots let a draw index the array directly. Slot 0 stays unused, and the asserts keep r
    // within 1..6 before it is used as an index.
    bool seen[7] = {};
    for (int i = 0; i < 500; ++i) {
        int r = TextToInt(Random(u"1", u"6"));
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 6);
        seen[r] = true;
    }
    // With 500 draws, the chance that a face never appears is (5/6)^500, about 2.6e-40. A miss
    // therefore points to a wrong range rather than to chance.
    for (int r = 1; r <= 6; ++r) EXPECT_TRUE(seen[r]) << r;
    for (int i = 0; i < 200; ++i) {
        int r = TextToInt(Random(u"-100000", u"100000"));
        ASSERT_GE(r, -100000);
        ASSERT_LE(r, 100000);
    }
    int wide = TextToInt(Random(u"-2147483648", u"2147483647"));
    (void)wide;  // the full range must not overflow
}

// Each call passes the table array with its length, then a column counted from 1. Column 2 of
// prices sums 1.5 + 2, with "abc" counting as 0, giving 3.5; adding the second table gives 3.75. A
// column of 0 or beyond the rows yields 0.
TEST(NumericFunctions, SumOfATableColumn) {
    using Rows = std::vector<std::vector<Text>>;
    test::TableRows prices(Rows{{u"a", u"1.5"}, {u"b", u"2"}, {u"c", u"abc"}});
    test::TableRows more(Rows{{u"d", u"0.25"}});
    test::TableRows empty(Rows{});
    const TableControlRows* one[] = {&prices};
    const TableControlRows* two[] = {&prices, &more};
    const TableControlRows* none[] = {&empty};
    ExpectAll({
        {"one table", SumTableColumn(one, 1, 2), u"3.5"},
        {"every table with the id", SumTableColumn(two, 2, 2), u"3.75"},
        {"no rows", SumTableColumn(none, 1, 2), u"0"},
        {"no table", SumTableColumn(nullptr, 0, 2), u"0"},
        {"column 0", SumTableColumn(one, 1, 0), u"0"},
        {"column beyond the table", SumTableColumn(one, 1, 9), u"0"},
    });
    // Only a "ctrl(" form gives a control id; anything else gives 0.
    EXPECT_EQ(SumControlId(u"ctrl(12)"), 12);
    EXPECT_EQ(SumControlId(u"VAR(12)"), 0);
    // The text between "COL_IND(" and its closing parenthesis is returned, and an unclosed form
    // gives an empty text.
    EXPECT_EQ(SumColumnExpression(u"COL_IND(1+1)"), u"1+1");
    EXPECT_EQ(SumColumnExpression(u"COL_IND(2"), u"");
}

// VAL reads a leading number, skips leading blanks and keeps at most nine decimals. So
// 0.1234567891 becomes 0.123456789, and -0.0000000004 becomes 0 with no sign. Text with no leading
// digits gives 0.
TEST(FormattingFunctions, NumberTexts) {
    ExpectAll({
        {"NUMTOSTRING of empty", NumToString(u""), u"0"},
        {"NUMTOSTRING keeps the evaluator's text", NumToString(u"007"), u"007"},
        {"VAL trailing zeros", Val(u"12.50"), u"12.5"},
        {"VAL of text", Val(u"abc"), u"0"},
        {"VAL of a leading number", Val(u"7kg"), u"7"},
        {"VAL exponent", Val(u"1E3"), u"1000"},
        {"VAL nine decimals", Val(u"0.1234567891"), u"0.123456789"},
        {"VAL of empty", Val(u""), u"0"},
        {"VAL tiny negative", Val(u"-0.0000000004"), u"0"},
        {"VAL leading blanks", Val(u"  42"), u"42"},
    });
}

// The sign rule is trimmed and matched in any case, and 0 never gets a sign. Without the rounding
// flag the decimals count is not applied, so 0.5 stays 0.5. Decimals are first cut to ten and then
// padded, so 0.1234567891234 with 12 decimals becomes 0.1234567891 and then 0.123456789100.
TEST(FormattingFunctions, MaskNumber) {
    // value, sign rule, grouping, thousands separator, rounding, decimals,
    // decimal separator, padding
    ExpectAll({
        {"grouped, rounded, padded",
         MaskNumber(u"1234567.891", u"", u"1", u",", u"1", u"2", u".", u"1"), u"1,234,567.89"},
        {"padded whole number", MaskNumber(u"1234567", u"", u"1", u",", u"1", u"2", u".", u"1"),
         u"1,234,567.00"},
        {"unpadded whole number", MaskNumber(u"1234567", u"", u"1", u",", u"1", u"2", u".", u"0"),
         u"1,234,567"},
        {"never a sign", MaskNumber(u"-5", u"Never", u"0", u"", u"0", u"0", u".", u"0"), u"5"},
        {"always a sign, any case", MaskNumber(u"5", u" allways ", u"0", u"", u"0", u"0", u".", u"0"),
         u"+5"},
        {"no sign for 0", MaskNumber(u"0", u"Allways", u"0", u"", u"0", u"0", u".", u"0"), u"0"},
        {"European layout", MaskNumber(u"-1234.5", u"", u"1", u".", u"0", u"2", u",", u"1"),
         u"-1.234,50"},
        {"sign before the groups", MaskNumber(u"1234.5", u"Allways", u"1", u",", u"0", u"0", u".", u"0"),
         u"+1,234.5"},
        {"rounded to 0 decimals", MaskNumber(u"0.5", u"", u"0", u"", u"1", u"0", u".", u"0"), u"1"},
        {"not rounded", MaskNumber(u"0.5", u"", u"0", u"", u"0", u"0", u".", u"0"), u"0.5"},
        {"empty thousands separator", MaskNumber(u"1234", u"", u"1", u"", u"0", u"0", u".", u"0"),
         u"1234"},
        {"three digits", MaskNumber(u"123", u"", u"1", u",", u"0", u"0", u".", u"0"), u"123"},
        {"at most 10 decimals, then padding",
         MaskNumber(u"0.1234567891234", u"", u"0", u"", u"0", u"12", u".", u"1"), u"0.123456789100"},
        {"decimal separator of several units",
         MaskNumber(u"2.5", u"", u"0", u"", u"0", u"0", u" dec ", u"0"), u"2 dec 5"},
        {"all arguments missing", MaskNumber(u"", u"", u"", u"", u"", u"", u"", u""), u"0"},
    });
}

}  // namespace
}  // namespace wc::builtins
