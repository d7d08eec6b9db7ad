// The text functions of the expression language on evaluated arguments.
#include <gtest/gtest.h>

#include "function_cases.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {
namespace {

using test::ExpectAll;

// Counts are read as their integer part, so 2.9 cuts two units. MID's start is 1-based: 0 counts
// as 1, and -4 with count 1 gives the first unit. A negative count runs to the end, and an empty
// count gives nothing.
TEST(TextFunctions, Cutting) {
    // Each row holds a name, the computed result and the expected text.
    ExpectAll({
        {"LEFT negative count", Left(u"abc", u"-1"), u""},
        {"LEFT zero", Left(u"abc", u"0"), u""},
        {"LEFT beyond the end", Left(u"abc", u"5"), u"abc"},
        {"LEFT reads the integer part", Left(u"abcdef", u"2.9"), u"ab"},
        {"RIGHT", Right(u"abcdef", u"2"), u"ef"},
        {"RIGHT negative count", Right(u"abc", u"-3"), u""},
        {"RIGHT beyond the end", Right(u"abc", u"9"), u"abc"},
        {"MID inside", Mid(u"abcdef", u"2", u"3"), u"bcd"},
        {"MID start 0 counts as 1", Mid(u"abcdef", u"0", u"2"), u"ab"},
        {"MID negative start", Mid(u"abcdef", u"-4", u"1"), u"a"},
        {"MID negative count to the end", Mid(u"abcdef", u"3", u"-1"), u"cdef"},
        {"MID start beyond the end", Mid(u"abcdef", u"10", u"2"), u""},
        {"MID count beyond the end", Mid(u"abcdef", u"5", u"10"), u"ef"},
        {"MID count 0", Mid(u"abcdef", u"2", u"0"), u""},
        {"MID missing count", Mid(u"abcdef", u"2", u""), u""},
    });
}

TEST(TextFunctions, ReplaceAndCase) {
    // Matches are taken left to right and the result is not rescanned. In aaaa, the two aa pairs
    // each become a, giving aa rather than a. Upper case keeps ß as it is, so the length does not
    // change.
    ExpectAll({
        {"remove a character", Replace(u"a-b-c", u"-", u""), u"abc"},
        {"one character for one", Replace(u"a-b-c", u"-", u"+"), u"a+b+c"},
        {"empty old leaves the text", Replace(u"a-b-c", u"", u"x"), u"a-b-c"},
        {"no overlap, no rescan", Replace(u"aaaa", u"aa", u"a"), u"aa"},
        {"longer new", Replace(u"ab", u"b", u"bbb"), u"abbb"},
        {"case sensitive", Replace(u"AbA", u"a", u"x"), u"AbA"},
        {"upper case keeps length", UpperCase(u"straße é"), u"STRAßE É"},
        {"lower case", LowerCase(u"ÀBC"), u"àbc"},
    });
}

TEST(TextFunctions, Lists) {
    // Fields are 1-based, and a separator may be several units long. An empty separator means a
    // space. Field 0 and negative fields give nothing.
    ExpectAll({
        {"EXTRACTSTRING field 2", ExtractString(u"a;b;c", u"2", u";"), u"b"},
        {"EXTRACTSTRING last field", ExtractString(u"a;b;c", u"3", u";"), u"c"},
        {"EXTRACTSTRING beyond the last", ExtractString(u"a;b;c", u"4", u";"), u""},
        {"EXTRACTSTRING without separator", ExtractString(u"abc", u"1", u";"), u"abc"},
        {"EXTRACTSTRING field 2 without separator", ExtractString(u"abc", u"2", u";"), u""},
        {"EXTRACTSTRING empty separator is a space", ExtractString(u"a b c", u"2", u""), u"b"},
        {"EXTRACTSTRING empty fields", ExtractString(u"a;;b", u"2", u";"), u""},
        {"EXTRACTSTRING separator text", ExtractString(u"a<>b<>c", u"3", u"<>"), u"c"},
        {"EXTRACTSTRING field 0", ExtractString(u"a;b", u"0", u";"), u""},
        {"EXTRACTSTRING negative field", ExtractString(u"a;b", u"-1", u";"), u""},
        {"SETSTRING beyond the end", SetString(u"a;b", u"4", u"x", u";"), u"a;b;;x"},
        {"SETSTRING inside", SetString(u"a;b;c", u"2", u"x", u";"), u"a;x;c"},
        {"SETSTRING of the empty list", SetString(u"", u"1", u"x", u";"), u"x"},
        {"SETSTRING field 0", SetString(u"a;b", u"0", u"x", u";"), u"a;b"},
        {"SETSTRING empty separator is a space", SetString(u"a b", u"2", u"x", u""), u"a x"},
        {"SETSTRING next field", SetString(u"a;b", u"3", u"x", u";"), u"a;b;x"},
        {"STRINGCOUNT without overlap", StringCount(u"aaaa", u"aa"), u"2"},
        {"STRINGCOUNT of empty", StringCount(u"", u";"), u"0"},
        {"STRINGCOUNT of an empty separator", StringCount(u"a;b", u""), u"0"},
        {"STRINGCOUNT", StringCount(u"a;b;;c", u";"), u"3"},
    });
}

TEST(TextFunctions, CompletePadsAsAsked) {
    // With the last argument false, padding goes on the right. With it true, the fourth and fifth
    // arguments choose left and right. In "both", the odd unit goes before: 7 to length 4 needs
    // three spaces, two before and one after.
    ExpectAll({
        {"right by default", Complete(u"7", u"0", u"3", u"", u"", false), u"700"},
        {"left", Complete(u"7", u"0", u"3", u"1", u"0", true), u"007"},
        {"both, starting before", Complete(u"7", u" ", u"4", u"1", u"1", true), u"  7 "},
        {"never shortened", Complete(u"12345", u"0", u"3", u"", u"", false), u"12345"},
        {"empty fill is a space", Complete(u"7", u"", u"3", u"", u"", false), u"7  "},
        {"neither side", Complete(u"7", u"0", u"3", u"0", u"0", true), u"7"},
        {"given sides read from the fifth argument", Complete(u"7", u"0", u"3", u"0", u"", true),
         u"7"},
        {"multi-unit fill on the right", Complete(u"7", u"ab", u"4", u"", u"", false), u"7aba"},
        {"negative length", Complete(u"7", u"0", u"-2", u"", u"", false), u"7"},
        {"empty text", Complete(u"", u"0", u"2", u"1", u"0", true), u"00"},
    });
}

// A fill of several units may overshoot the length; the overshoot comes off
// the padding, never off the value.
TEST(TextFunctions, CompleteNeverCutsTheValue) {
    // The fill repeats and each side is cut to what it needs. For 7 with ab to length 6, five
    // units are needed: abab goes before and a goes after.
    ExpectAll({
        {"left overshoot", Complete(u"7", u"ab", u"4", u"1", u"0", true), u"aba7"},
        {"both, overshoot before", Complete(u"7x", u"abc", u"3", u"1", u"1", true), u"a7x"},
        {"both, overshoot after", Complete(u"7", u"abc", u"5", u"1", u"1", true), u"abc7a"},
        {"both, three rounds", Complete(u"7", u"ab", u"6", u"1", u"1", true), u"abab7a"},
    });
}

TEST(TextFunctions, TrimFlags) {
    // Only true, YES, yes and exactly 1 turn a side on. The texts 01 and 1.0 do not, and an empty
    // flag is off. No-break, em and ideographic spaces are trimmed like tabs and line breaks.
    ExpectAll({
        {"left by true", Trim(u"  a  ", u"true", u"0"), u"a  "},
        {"right by YES", Trim(u"  a  ", u"", u"YES"), u"  a"},
        {"both by 1", Trim(u"\t a \r\n", u"1", u"1"), u"a"},
        {"missing flags", Trim(u"  a  ", u"", u""), u"  a  "},
        {"only exactly 1", Trim(u"  a  ", u"01", u"1.0"), u"  a  "},
        {"other space characters", Trim(u"\u00a0\u2003a\u3000", u"yes", u"yes"), u"a"},
    });
}

TEST(TextFunctions, LengthAndFind) {
    // The emoji is a surrogate pair, so it counts as two units. FIND takes a 1-based start and
    // returns a 1-based position, or 0 when the start is empty or beyond the end, or when nothing
    // is found.
    ExpectAll({
        {"length of empty", Length(u""), u"0"},
        {"length counts UTF-16 units", Length(u"a\U0001F600"), u"3"},
        {"length counts U+0000", Length(Text(u"a\0b", 3)), u"3"},
        {"find first", Find(u"banana", u"an", u"1"), u"2"},
        {"find from 3", Find(u"banana", u"an", u"3"), u"4"},
        {"find without start", Find(u"banana", u"an", u""), u"0"},
        {"find start beyond the end", Find(u"banana", u"a", u"7"), u"0"},
        {"find at the last position", Find(u"banana", u"a", u"6"), u"6"},
        {"find nothing", Find(u"banana", u"x", u"1"), u"0"},
        {"find empty", Find(u"banana", u"", u"1"), u"0"},
        {"find in empty", Find(u"", u"a", u"1"), u"0"},
        {"find is case sensitive", Find(u"Banana", u"b", u"1"), u"0"},
    });
}

TEST(TextFunctions, GuidsAreNewEachTime) {
    Text first = GetGuid();
    Text second = GetGuid();
    EXPECT_NE(first, second);
    // A GUID is 36 units: hyphens at positions 8, 13, 18 and 23, and upper-case hexadecimal digits
    // everywhere else.
    ASSERT_EQ(first.GetLength(), 36);
    for (int i = 0; i < 36; ++i) {
        char16_t c = first[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(c, u'-');
        } else {
            // A lower-case hexadecimal digit would fail here.
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << i;
        }
    }
}

}  // namespace
}  // namespace wc::builtins
