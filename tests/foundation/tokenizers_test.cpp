// The splitting rules of both tokenizers, including the quirks callers rely
// on: no final empty token after a trailing separator, "" past the end, and
// the extra empty token after a quoted literal.
#include "foundation/tokenizers.h"

#include <gtest/gtest.h>

#include <vector>

namespace wc {
namespace {

using Tokens = std::vector<Text>;

// Pulls tokens until HasMoreTokens turns false; the cap of 50 stops a tokenizer that never reports
// its end from hanging the test, so such a fault shows up as a failed comparison against at most
// 50 tokens.
template <typename Tokenizer>
Tokens Drain(Tokenizer& tokenizer) {
    Tokens tokens;
    while (tokenizer.HasMoreTokens() && tokens.size() < 50) tokens.push_back(tokenizer.NextToken());
    return tokens;
}

// One input and the full token list expected from it; text points at a static literal, so the
// array can be a plain constant.
struct SplitCase {
    const char16_t* text;
    Tokens expected;
};

// A trailing separator gives no final empty token ("a;" gives one token), a leading one gives an
// empty first token, ";;" gives two empty tokens rather than three, and empty text gives no tokens
// at all.
const SplitCase kSemicolonCases[] = {
    {u"a;;b", {u"a", u"", u"b"}},
    {u"a;", {u"a"}},
    {u";a", {u"", u"a"}},
    {u";", {u""}},
    {u"", {}},
    {u"abc", {u"abc"}},
    {u"a;b;c", {u"a", u"b", u"c"}},
    {u";;", {u"", u""}},
};

// Each case runs through both constructors, a single separator unit and a separator text, and both
// must give the same list.
TEST(StringTokenizer, CharacterAndTextModeSplitAlike) {
    for (const auto& c : kSemicolonCases) {
        StringTokenizer byChar(c.text, u';');
        // The input is streamed as UTF-8 so a failing case names itself.
        EXPECT_EQ(Drain(byChar), c.expected) << Text(c.text).ToUtf8();
        StringTokenizer byText(c.text, Text(u";"));
        EXPECT_EQ(Drain(byText), c.expected) << Text(c.text).ToUtf8();
    }
}

// The two-unit separator is consumed whole: "a<>b<><>c" gives a, b, then one empty token for the
// adjacent pair, then c, and no "<" or ">" is left in any token.
TEST(StringTokenizer, LongerSeparatorTextIsSkippedWhole) {
    StringTokenizer tokenizer(u"a<>b<><>c", Text(u"<>"));
    EXPECT_EQ(Drain(tokenizer), (Tokens{u"a", u"b", u"", u"c"}));
}

// After the last token, NextToken keeps returning empty text and HasMoreTokens stays false; the
// tokenizer does not start over, unlike QuotedTokenizer.
TEST(StringTokenizer, NextTokenPastTheEndKeepsGivingEmptyText) {
    StringTokenizer tokenizer(u"p1\u0002p2", u'\u0002');
    EXPECT_EQ(tokenizer.NextToken(), u"p1");
    EXPECT_EQ(tokenizer.NextToken(), u"p2");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tokenizer.NextToken(), u"");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
}

// With an empty separator text nothing is split, and the whole input comes back as one token.
TEST(StringTokenizer, EmptySeparatorTextGivesTheWholeText) {
    StringTokenizer tokenizer(u"a;b", Text());
    EXPECT_EQ(Drain(tokenizer), (Tokens{u"a;b"}));
}

// A name for the failure message, the input, and the expected tokens with a single space as
// separator.
struct QuotedCase {
    const char16_t* name;
    const char16_t* text;
    Tokens expected;
};

// An apostrophe starts a literal that runs to the closing one, separators included, and the
// separator just after a closed literal yields an extra empty token; a doubled apostrophe stays
// inside the literal, and a literal never closed falls back to plain splitting.
TEST(QuotedTokenizer, SplitsAtSpacesAndKeepsLiteralsWhole) {
    const QuotedCase cases[] = {
        {u"two words", u"a b", {u"a", u"b"}},
        {u"trailing separator", u"a b ", {u"a", u"b", u""}},
        {u"double separator", u"a  b", {u"a", u"", u"b"}},
        {u"leading separator", u" a", {u"", u"a"}},
        {u"one word", u"a", {u"a"}},
        {u"empty", u"", {}},
        {u"literal then empty token", u"x 'a b' y", {u"x", u"'a b'", u"", u"y"}},
        {u"escaped apostrophe", u"'it''s a test' z", {u"'it''s a test'", u"", u"z"}},
        {u"escaped inside", u"'the O''Brien co' z", {u"'the O''Brien co'", u"", u"z"}},
        {u"unclosed literal", u"'a b", {u"'a", u"b"}},
        {u"closed in one token", u"'a' b", {u"'a'", u"b"}},
        {u"lone apostrophe opens", u"' a' b", {u"' a'", u"", u"b"}},
        {u"literal at the end", u"B = 'a b'", {u"B", u"=", u"'a b'", u""}},
    };
    for (const auto& c : cases) {
        QuotedTokenizer tokenizer(c.text);
        tokenizer.SetSeparator(u" ");
        EXPECT_EQ(Drain(tokenizer), c.expected) << Text(c.name).ToUtf8();
    }
}

// With both markers set, text from the open marker to the close marker stays one token, spaces and
// literals inside it included; a construct never closed takes the rest of the text.
TEST(QuotedTokenizer, KeepsBracketConstructsTogether) {
    const QuotedCase cases[] = {
        {u"worked example", u"Where A = FIELD(x, y) And B = 'a b'",
         {u"Where", u"A", u"=", u"FIELD(x, y)", u"And", u"B", u"=", u"'a b'", u""}},
        {u"closed in one token", u"FIELD(x) y", {u"FIELD(x)", u"y"}},
        {u"literal inside", u"FIELD('a b', c) d", {u"FIELD('a b', c)", u"d"}},
        {u"marker alone", u"FIELD( x ) y", {u"FIELD( x )", u"y"}},
        {u"never closed", u"FIELD(a b c", {u"FIELD(a b c"}},
    };
    for (const auto& c : cases) {
        QuotedTokenizer tokenizer(c.text);
        tokenizer.SetSeparator(u" ");
        tokenizer.openMarker = u"FIELD(";
        tokenizer.closeMarker = u")";
        EXPECT_EQ(Drain(tokenizer), c.expected) << Text(c.name).ToUtf8();
    }
}

// Only the open marker is set here, so the construct is split at its space like plain text.
TEST(QuotedTokenizer, BracketsNeedBothMarkers) {
    QuotedTokenizer tokenizer(u"FIELD(a b)");
    tokenizer.SetSeparator(u" ");
    tokenizer.openMarker = u"FIELD(";
    EXPECT_EQ(Drain(tokenizer), (Tokens{u"FIELD(a", u"b)"}));
}

// Without SetSeparator, even a text with one word reports no tokens.
TEST(QuotedTokenizer, WithoutSetSeparatorALoneWordYieldsNothing) {
    QuotedTokenizer tokenizer(u"a");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
}

// Unlike StringTokenizer, reading past the end gives one empty token and then starts over from the
// beginning.
TEST(QuotedTokenizer, PastTheEndGivesEmptyThenTheRestAgain) {
    QuotedTokenizer tokenizer(u"a");
    tokenizer.SetSeparator(u" ");
    EXPECT_EQ(tokenizer.NextToken(), u"a");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    EXPECT_EQ(tokenizer.NextToken(), u"");
    EXPECT_TRUE(tokenizer.HasMoreTokens());
    EXPECT_EQ(tokenizer.NextToken(), u"a");
}

// Literals also protect the separator when it is a comma, and an empty separator returns the whole
// text.
TEST(QuotedTokenizer, OtherSeparatorsAndEmptySeparator) {
    QuotedTokenizer commas(u"a,'b,c',d");
    commas.SetSeparator(u",");
    EXPECT_EQ(Drain(commas), (Tokens{u"a", u"'b,c'", u"", u"d"}));

    QuotedTokenizer none(u"a b");
    none.SetSeparator(Text());
    EXPECT_EQ(Drain(none), (Tokens{u"a b"}));
}

}  // namespace
}  // namespace wc
