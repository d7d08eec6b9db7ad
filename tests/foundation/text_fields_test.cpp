// Fields, searching and counting in delimited texts.
#include "foundation/text_fields.h"

#include <gtest/gtest.h>

#include <vector>

namespace wc {
namespace {

// Matches are counted from left to right, and each search resumes after the whole match, so "aaaa"
// holds two "aa", not three. Matching is case-sensitive, and an empty part or one longer than the
// text counts 0.
TEST(CountOccurrences, NeverOverlaps) {
    struct Case {
        const char16_t* text;
        const char16_t* part;
        int expected;
    };
    const Case cases[] = {
        {u"aaaa", u"aa", 2}, {u"a;b;c", u";", 2}, {u";;", u";", 2}, {u"abc", u"", 0},
        {u"", u"a", 0},      {u"ABC", u"b", 0},   {u"ab", u"abc", 0}, {u"abcabc", u"abc", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountOccurrences(c.text, c.part), c.expected) << Text(c.text).ToUtf8();
}

TEST(GetField, ByCharacterAndByText) {
    struct Case {
        const char16_t* text;
        int n;
        const char16_t* expected;
    };
    const Case byChar[] = {
        {u"a;b;c", 0, u"a"}, {u"a;b;c", 1, u"b"}, {u"a;b;c", 2, u"c"}, {u"a;b;c", 3, u""},
        {u"a;b;", 2, u""},   {u"a;b;", 5, u""},   {u"abc", 0, u"abc"}, {u"abc", 1, u""},
        {u"", 0, u""},       {u"", 1, u""},       {u";x", 1, u"x"},    {u"a;b", -1, u""},
    };
    // Fields are numbered from 0. Past the last field, at a negative number or in an empty text,
    // the result is empty. A separator at the end opens one more, empty, field.
    for (const auto& c : byChar)
        EXPECT_EQ(GetFieldByChar(c.text, c.n, u';'), c.expected) << Text(c.text).ToUtf8() << c.n;

    const Case byText[] = {
        {u"a;;b;;c", 0, u"a"}, {u"a;;b;;c", 1, u"b"}, {u"a;;b;;c", 2, u"c"},
        {u"a;;;b", 1, u";b"},  {u"abc", 0, u"abc"},
    };
    // The separator is matched leftmost first: "a;;;b" splits after "a;;", so field 1 keeps the
    // third ";".
    for (const auto& c : byText)
        EXPECT_EQ(GetFieldByText(c.text, c.n, u";;"), c.expected) << Text(c.text).ToUtf8() << c.n;
    // An empty separator gives empty text instead of the whole text.
    EXPECT_EQ(GetFieldByText(u"abc", 0, Text()), u"");
}

// Walks the fields the way a caller does. start at -1 and end at 0 mark the state before the first
// field; one call is made unconditionally, then one more each time NotAtEndOfText says text
// remains. The cap of 20 stops the loop if the end is never reported.
std::vector<Text> IterateByChar(const Text& text) {
    std::vector<Text> fields;
    int start = -1;
    int end = 0;
    fields.push_back(NextFieldByChar(text, u';', start, end));
    while (NotAtEndOfText(text, end) && fields.size() < 20)
        fields.push_back(NextFieldByChar(text, u';', start, end));
    return fields;
}

std::vector<Text> IterateByText(const Text& text, const Text& separator) {
    std::vector<Text> fields;
    int start = -1;
    int end = 0;
    fields.push_back(NextFieldByText(text, separator, start, end));
    while (NotAtEndOfText(text, end) && fields.size() < 20)
        fields.push_back(NextFieldByText(text, separator, start, end));
    return fields;
}

TEST(FieldIteration, VisitsEveryFieldIncludingEmptyOnes) {
    using Fields = std::vector<Text>;
    EXPECT_EQ(IterateByChar(u"a;;b"), (Fields{u"a", u"", u"b"}));
    EXPECT_EQ(IterateByChar(u"a;"), (Fields{u"a", u""}));
    EXPECT_EQ(IterateByChar(u""), (Fields{u""}));
    EXPECT_EQ(IterateByChar(u"a;b"), (Fields{u"a", u"b"}));
    // A trailing separator leaves one last empty field to visit.
    EXPECT_EQ(IterateByText(u"a<>b<>", u"<>"), (Fields{u"a", u"b", u""}));
    // With an empty separator, the first call gives an empty field and the second gives the whole
    // text.
    EXPECT_EQ(IterateByText(u"abc", Text()), (Fields{u"", u"abc"}));
}

TEST(BeforeAfterBetween, SeparatorsAndMarkers) {
    EXPECT_EQ(TextBefore(u"key=value", u"="), u"key");
    EXPECT_EQ(TextBefore(u"key", u"="), u"key");
    // When no separator is found, TextBefore and TextAfter both give the whole text, but an empty
    // separator gives empty text for TextBefore.
    EXPECT_EQ(TextBefore(u"key", Text()), u"");
    EXPECT_EQ(TextAfter(u"key=value", u"="), u"value");
    EXPECT_EQ(TextAfter(u"a:=b", u":="), u"=b");  // one unit is skipped, whatever the length
    EXPECT_EQ(TextAfter(u"key", u"="), u"key");
    EXPECT_EQ(TextAfter(u"key=", u"="), u"");

    struct Case {
        const char16_t* prefix;
        const char16_t* text;
        const char16_t* suffix;
        bool exact;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"NROOT(", u"NROOT(9,2)", u")", true, u"9,2"},
        {u"NROOT(", u"nroot(9,2)", u")", true, u"9,2"},
        {u"NROOT(", u"NROOT()", u")", true, u""},
        {u"NROOT(", u"NROOT(2", u")", true, u""},
        {u"NROOT(", u"SQRT(2)", u")", true, u""},
        {u"AB", u"AB", u"B", true, u""},  // prefix and suffix overlap
        {u"xx", u"ab[cd]ef", u"]", false, u"[cd"},
        {u"xx", u"ab[cd", u"]", false, u""},
        {u"xx", u"ab]cd", u"", false, u""},
    };
    // With exact set, the prefix must open the text, compared without regard to case, and the
    // suffix must follow it. Anything else gives empty text, including a suffix that only overlaps
    // the prefix. Without exact, the prefix is not compared; as many units as it holds are
    // skipped. So "xx" skips the "ab" of "ab[cd]ef", and the result runs to the "]". An empty
    // suffix gives empty text.
    for (const auto& c : cases)
        EXPECT_EQ(ExtractBetween(c.prefix, c.text, c.suffix, c.exact), c.expected)
            << Text(c.text).ToUtf8() << " exact " << c.exact;
    // StartsWith answers 1 or 0, and every text starts with the empty prefix.
    EXPECT_EQ(StartsWith(u"NROOT(1)", u"NROOT("), 1);
    EXPECT_EQ(StartsWith(u"NR", u"NROOT("), 0);
    EXPECT_EQ(StartsWith(u"abc", u""), 1);
}

TEST(Searching, CountFindNthAndLast) {
    EXPECT_EQ(CountChar(u"a;b;c", u';'), 2);
    EXPECT_EQ(CountChar(u"abc", u';'), 0);
    // n counts separators from 0, and the result is that separator's position. A separator that
    // does not exist, or a negative n, gives -1.
    EXPECT_EQ(FindNthChar(u"a;b;c", u';', 0), 1);
    EXPECT_EQ(FindNthChar(u"a;b;c", u';', 1), 3);
    EXPECT_EQ(FindNthChar(u"a;b;c", u';', 2), -1);
    EXPECT_EQ(FindNthChar(u"a;b;c", u';', -1), -1);
    // FindLastOf gives where the last match starts, with overlaps allowed, so in "aaa" it is 1. An
    // empty part is found at the end: 3 for "abc".
    EXPECT_EQ(FindLastOf(u"aaa", u"aa"), 1);
    EXPECT_EQ(FindLastOf(u"abcabc", u"bc"), 4);
    EXPECT_EQ(FindLastOf(u"abc", u"x"), -1);
    EXPECT_EQ(FindLastOf(u"abc", Text()), 3);
}

TEST(SetSubstring, ReplacesOrAppendsAField) {
    struct Case {
        const char16_t* text;
        int n;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"a;b;c", 1, u"a;X;c"}, {u"a;b;c", 0, u"X;b;c"}, {u"a;b;c", 2, u"a;b;X"},
        {u"a;b", 3, u"a;b;;X"},  {u"", 2, u";;X"},        {u"", 0, u"X"},
        {u"a;b", -1, u"a;b"},    {u"a;;", 1, u"a;X;"},    {u"abc", 0, u"X"},
    };
    // Field n is replaced by the new text. When the text has fewer fields, separators are added
    // until field n exists, so "a;b" with n 3 becomes "a;b;;X". A negative n leaves the text as it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(SetSubstring(c.text, c.n, u";", u"X"), c.expected) << Text(c.text).ToUtf8() << c.n;
    // Multi-unit separators work the same way.
    EXPECT_EQ(SetSubstring(u"a<>b", 1, u"<>", u"X"), u"a<>X");
}

TEST(JoinMultiString, JoinsUntilTheEmptyString) {
    // Entries are joined until an empty one, that is, two zeros in a row. A null pointer gives
    // empty text.
    EXPECT_EQ(JoinMultiString(u"a\0b\0c\0\0", u";"), u"a;b;c");
    EXPECT_EQ(JoinMultiString(u"\0\0", u";"), u"");
    EXPECT_EQ(JoinMultiString(u"only\0\0", u";"), u"only");
    EXPECT_EQ(JoinMultiString(nullptr, u";"), u"");
}

TEST(FieldStack, AppendAndTakeBack) {
    const char16_t separator = u'\u0001';
    Text stack;
    AppendField(stack, u"12", separator);
    AppendField(stack, u"", separator);
    AppendField(stack, u"345", separator);
    // Each field is stored followed by the separator, the empty field included, so a non-empty
    // stack ends in a separator.
    EXPECT_EQ(stack, u"12\u0001\u0001345\u0001");

    Text field;
    // Fields come back last in, first out; each call removes one field and its separator and
    // answers 1. The empty field is returned like any other.
    EXPECT_EQ(TakeLastField(stack, field, separator), 1);
    EXPECT_EQ(field, u"345");
    EXPECT_EQ(TakeLastField(stack, field, separator), 1);
    EXPECT_EQ(field, u"");
    EXPECT_EQ(TakeLastField(stack, field, separator), 1);
    EXPECT_EQ(field, u"12");
    EXPECT_EQ(stack, u"");
    EXPECT_EQ(TakeLastField(stack, field, separator), 0);

    Text open = u"a\u0001b";
    field = u"kept";
    // A text that does not end in the separator is not taken from: 0 is returned and both the text
    // and the field are left untouched.
    EXPECT_EQ(TakeLastField(open, field, separator), 0);
    EXPECT_EQ(open, u"a\u0001b");
    EXPECT_EQ(field, u"kept");
}

TEST(Padding, WidthAndBackslash) {
    // The result is exactly the given width: longer text is cut, shorter text is padded with
    // spaces, and width 0 gives empty text.
    EXPECT_EQ(PadRightToWidth(u"abc", 0), u"");
    EXPECT_EQ(PadRightToWidth(u"abc", 2), u"ab");
    EXPECT_EQ(PadRightToWidth(u"abc", 5), u"abc  ");
    // A backslash is added only when the text does not already end in one; empty text becomes a
    // single backslash.
    EXPECT_EQ(AddTrailingBackslash(u"\\ToPDA"), u"\\ToPDA\\");
    EXPECT_EQ(AddTrailingBackslash(u"\\ToPDA\\"), u"\\ToPDA\\");
    EXPECT_EQ(AddTrailingBackslash(u""), u"\\");
}

}  // namespace
}  // namespace wc
