/*
 * Checks the Text string type: slicing that clamps out-of-range arguments, embedded NUL units,
 * searching, one-pass replacement, trimming of Unicode spaces, exact and case-free comparison,
 * UTF-8 and byte conversion, and IntText over the whole 64-bit range.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/text.h"

namespace wc {
namespace {

TEST(Text, SlicesClampToTheText) {
    Text t(u"abcdef");
    struct Case { const char* name; Text got; const char16_t* want; };
    // Out-of-range arguments clamp rather than fail: a negative count gives empty text, a count
    // past the end gives the rest, and Mid(-2, 3) starts at 0 and yields abc.
    const Case cases[] = {
        {"left zero", t.Left(0), u""},
        {"left negative", t.Left(-3), u""},
        {"left beyond", t.Left(99), u"abcdef"},
        {"left part", t.Left(2), u"ab"},
        {"right part", t.Right(2), u"ef"},
        {"right beyond", t.Right(10), u"abcdef"},
        {"right negative", t.Right(-1), u""},
        {"mid from", t.Mid(4), u"ef"},
        {"mid negative start", t.Mid(-2, 3), u"abc"},
        {"mid past end", t.Mid(9, 2), u""},
        {"mid long count", t.Mid(3, 100), u"def"},
        {"mid zero count", t.Mid(1, 0), u""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, Text(c.want)) << c.name;
}

TEST(Text, HoldsNulUnits) {
    // The explicit length keeps the embedded NUL, so t holds three units and b sits at index 2.
    Text t(u"a\0b", 3);
    EXPECT_EQ(t.GetLength(), 3);
    EXPECT_EQ(t.Find(u'b'), 2);
    EXPECT_EQ(t.Mid(1, 1).GetAt(0), u'\0');
}

TEST(Text, FindAndReverseFind) {
    Text t(u"a,b,,c");
    EXPECT_EQ(t.Find(u','), 1);
    EXPECT_EQ(t.Find(u',', 2), 3);
    EXPECT_EQ(t.Find(u',', 99), -1);
    EXPECT_EQ(t.Find(u",,"), 3);
    EXPECT_EQ(t.Find(u"x"), -1);
    EXPECT_EQ(t.ReverseFind(u','), 4);
    EXPECT_EQ(Text().ReverseFind(u','), -1);
}

TEST(Text, ReplaceIsOnePassWithoutRescanning) {
    struct Case { const char16_t* in; const char16_t* from; const char16_t* to; const char16_t* out; int count; };
    // Replace returns the count it made; aaa with a to aa gives three, and six a's, because
    // scanning resumes after each inserted text, and an empty search text replaces nothing.
    const Case cases[] = {
        {u"aaa", u"a", u"aa", u"aaaaaa", 3},  // replacements are not searched again
        {u"aaaa", u"aa", u"b", u"bb", 2},     // occurrences do not overlap
        {u"abcabc", u"bc", u"", u"aa", 2},
        {u"abc", u"", u"x", u"abc", 0},
        {u"xyz", u"q", u"r", u"xyz", 0},
    };
    for (const auto& c : cases) {
        Text t(c.in);
        EXPECT_EQ(t.Replace(c.from, c.to), c.count) << Text(c.in).ToUtf8();
        EXPECT_EQ(t, Text(c.out));
    }
}

TEST(Text, TrimsByTheSpaceClass) {
    // Tab, no-break space, CR, LF and U+3000 all count as space, not just ASCII blanks.
    Text t(u"\t \u00A0 x y \r\n\u3000");
    t.Trim();
    EXPECT_EQ(t, Text(u"x y"));
    Text only(u" \t ");
    only.TrimLeft();
    EXPECT_TRUE(only.IsEmpty());
}

TEST(Text, ComparesExactlyAndWithoutCase) {
    EXPECT_LT(Text(u"A").Compare(u"a"), 0);
    EXPECT_LT(Text(u"ab").Compare(u"abc"), 0);
    EXPECT_GT(Text(u"\uFFFF").Compare(u"a"), 0);  // unsigned units
    EXPECT_EQ(Text(u"ÁRVORE").CompareNoCase(u"árvore"), 0);
    EXPECT_EQ(Text(u"ΣΟΦΊΑ").CompareNoCase(u"σοφία"), 0);
    EXPECT_EQ(Text(u"ПРИВЕТ").CompareNoCase(u"привет"), 0);
    EXPECT_NE(Text(u"abc").CompareNoCase(u"abd"), 0);
    EXPECT_EQ(Text(u"ação").Upper(), Text(u"AÇÃO"));
}

TEST(Text, Utf8RoundTripAndInvalidInput) {
    Text t(u"a\u00e9\u20ac\U0001F600");
    EXPECT_EQ(Text::FromUtf8(t.ToUtf8()), t);
    // Each bad sequence becomes a single U+FFFD and decoding resumes at the next byte, as the
    // trailing x and z show.
    EXPECT_EQ(Text::FromUtf8("a\xC3"), Text(u"a\uFFFD"));         // truncated
    EXPECT_EQ(Text::FromUtf8("\xC0\xAF"), Text(u"\uFFFD"));       // overlong
    EXPECT_EQ(Text::FromUtf8("\xED\xA0\x80x"), Text(u"\uFFFDx")); // surrogate
    EXPECT_EQ(Text::FromUtf8("\xFFz"), Text(u"\uFFFDz"));
    EXPECT_EQ(Text(u"\xD800").ToUtf8(), "\xEF\xBF\xBD");          // unpaired
}

TEST(Text, ByteViewTruncatesEachUnit) {
    // Each unit keeps only its low byte: U+0141 becomes 0x41 and U+00E9 becomes 0xE9.
    EXPECT_EQ(Text(u"A\u0141\u00e9").ToTruncatedBytes(), std::string("A\x41\xe9"));
    EXPECT_EQ(Text::FromLatin1("\xe9"), Text(u"\u00e9"));
}

TEST(Text, IntTextWritesEveryValueOfTheRange) {
    EXPECT_EQ(IntText(0), Text(u"0"));
    EXPECT_EQ(IntText(7), Text(u"7"));
    EXPECT_EQ(IntText(-10), Text(u"-10"));
    EXPECT_EQ(IntText(1234567890123LL), Text(u"1234567890123"));
    EXPECT_EQ(IntText(INT64_MAX), Text(u"9223372036854775807"));
    // INT64_MIN has no positive counterpart in 64 bits, so this case checks that it is written
    // whole.
    EXPECT_EQ(IntText(INT64_MIN), Text(u"-9223372036854775808"));
}

}  // namespace
}  // namespace wc
