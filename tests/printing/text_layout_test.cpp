// Alignment and line breaking of texts by the printer type's measure.
#include <gtest/gtest.h>

#include "printing/engine/print_job.h"

namespace wc {
namespace {

// printerType selects how widths are measured, and width is in the layout units of the Align
// methods.
struct AlignCase {
    const char* label;
    int printerType;
    char kind;  // L, C or R
    Text text;
    float width;
    std::string expected;
};

// Centring puts the extra blank on the left: 3 blanks for ab in 5 split 2 left and 1 right. A
// negative width empties the text for every alignment. Type -4 returns the text unchanged, and
// type -30 does not pad for centre or right alignment.
TEST(TextLayout, Alignments) {
    const AlignCase cases[] = {
        {"left pads", -1, 'L', u"abc", 5, "abc  "},
        {"left cuts", -21, 'L', u"abcdef", 4, "abcd"},
        {"centre odd", -2, 'C', u"ab", 5, "  ab "},
        {"centre even", -9, 'C', u"ab", 4, " ab "},
        {"centre cuts", -9, 'C', u"abcdef", 3, "abc"},
        {"right pads", -19, 'R', u"ab", 5, "   ab"},
        {"negative width", -1, 'L', u"abc", -3, ""},
        {"negative width centre", -1, 'C', u"abc", -3, ""},
        {"negative width right", -1, 'R', u"abc", -3, ""},
        {"unmeasured left", -4, 'L', u"abcdef", 2, "abcdef"},
        {"unmeasured centre", -4, 'C', u"abcdef", 2, "abcdef"},
        {"unmeasured right", -4, 'R', u"ab", 9, "ab"},
        {"esc centre unpadded", -30, 'C', u"ab", 100, "ab"},
        {"esc right unpadded", -30, 'R', u"ab", 100, "ab"},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.label);
        PrintJob job;
        job.printerTypeCode = c.printerType;
        job.fontSize = 1;
        const Text out = c.kind == 'L' ? job.AlignLeft(c.text, c.width)
                         : c.kind == 'C' ? job.AlignCenter(c.text, c.width)
                                         : job.AlignRight(c.text, c.width);
        EXPECT_EQ(out.ToUtf8(), c.expected);
    }
}

// Type 5 measures with engineStringWidth at 2 per character. Right-aligning ab in 10 leaves 6
// units, 3 blanks, and one is dropped, giving 2. abcdef is cut to abc, because 6 fits in 7 and 8
// does not. Left alignment does not pad on this type.
TEST(TextLayout, EngineMeasureRightAlignDropsOneBlank) {
    PrintJob job;
    job.printerTypeCode = 5;
    job.engineStringWidth = [](const Text& text) { return 2.0f * static_cast<float>(text.GetLength()); };
    EXPECT_EQ(job.AlignRight(u"ab", 10).ToUtf8(), "  ab");
    EXPECT_EQ(job.AlignLeft(u"abcdef", 7).ToUtf8(), "abc");
    EXPECT_EQ(job.AlignLeft(u"ab", 10).ToUtf8(), "ab");
    // Without an engine nothing measures: the text is not padded for ever.
    PrintJob unmeasured;
    unmeasured.printerTypeCode = 5;
    EXPECT_EQ(unmeasured.AlignCenter(u"ab", 10).ToUtf8(), " ab ");
}

// A mistyped width pads a text to the longest layout at most, and a long
// text is cut to a narrow field at the cost of its length, not its square
// (a field of megabytes cut a character at a time never ends).
TEST(TextLayout, HugeWidthsAndLongTextsStayBounded) {
    PrintJob job;
    job.printerTypeCode = -1;
    // A width of 1e12 pads to at most kMostLayoutUnits characters, so ab gets most − 2 blanks on
    // one side.
    const std::size_t most = kMostLayoutUnits;
    EXPECT_EQ(job.AlignLeft(u"ab", 1e12f).ToUtf8(), "ab" + std::string(most - 2, ' '));
    EXPECT_EQ(job.AlignRight(u"ab", 1e12f).ToUtf8(), std::string(most - 2, ' ') + "ab");
    EXPECT_EQ(job.AlignCenter(u"ab", 1e12f).GetLength(), kMostLayoutUnits);
    PrintJob engine;
    engine.printerTypeCode = 5;
    engine.engineStringWidth = [](const Text& text) { return 2.0f * static_cast<float>(text.GetLength()); };
    EXPECT_LE(engine.AlignRight(u"ab", 1e12f).GetLength(), kMostLayoutUnits);
    EXPECT_LE(engine.AlignCenter(u"ab", 1e12f).GetLength(), kMostLayoutUnits);

    // An 8 M-character text must be cut to 5 and 3.5 units without trimming a character at a time.
    // 3.5 keeps 3 characters.
    const Text longText(std::size_t{8} << 20, u'a');
    EXPECT_EQ(job.AlignLeft(longText, 5).ToUtf8(), "aaaaa");
    EXPECT_EQ(job.AlignRight(longText, 3.5f).ToUtf8(), "aaa");
    std::u16string words;
    for (int i = 0; i < (1 << 20); ++i) words += u"abc ";
    // Width 10 holds two abc words, 7 characters, per line. Each pair takes 9 characters with its
    // CRLF, and the total is one less than the number of pairs times 9.
    const Text wrapped = PrintJob::WrapText(Text(words), 10);
    EXPECT_EQ(wrapped.Left(18).ToUtf8(), "abc abc\r\nabc abc\r\n");
    EXPECT_EQ(wrapped.GetLength(), (1 << 20) / 2 * 9 - 1);
}

TEST(TextLayout, LayoutCounts) {
    // LayoutCount drops the fraction toward zero and clamps at ±kMostLayoutUnits, including
    // overflow to infinity. nan and text that is not a number give 0.
    const std::pair<const char16_t*, int> cases[] = {
        {u"7", 7}, {u"7.9", 7}, {u"-3.5", -3}, {u"1e9", kMostLayoutUnits}, {u"-1e300", -kMostLayoutUnits},
        {u"1e400", kMostLayoutUnits}, {u"nan", 0}, {u"x", 0},
    };
    for (auto [figure, count] : cases) EXPECT_EQ(LayoutCount(figure), count) << Text(figure).ToUtf8();
}

TEST(TextLayout, Widths) {
    PrintJob job;
    job.fontSize = 1;
    job.fontName = u"B";
    // At font size 1, font B measures four characters as 4.5 and font A as 6.0.
    EXPECT_FLOAT_EQ(job.TextWidthEsc(u"abcd"), 4.5f);
    job.fontName = u"A";
    EXPECT_FLOAT_EQ(job.TextWidthEsc(u"abcd"), 6.0f);

    // labelCharWidth supplies a width per character. For font 4 the widths are summed and divided
    // by 8: 22 / 8 = 2.75.
    job.labelCharWidth = [](const PrintJob&, char16_t c) { return c == u' ' ? 10.0f : 4.0f; };
    job.fontName = u"2";
    EXPECT_FLOAT_EQ(job.LabelTextWidth(u"abcd"), 5.0f);  // 4 / 8 * 10
    job.fontName = u"4";
    EXPECT_FLOAT_EQ(job.LabelTextWidth(u"ab c"), 2.75f);  // (4 + 4 + 10 + 4) / 8
}

TEST(TextLayout, WrapText) {
    // Lines break at spaces and long words are cut hard at the width. With two spaces, one is
    // taken by the break and the other starts the next line. A width of 0 or less returns the text
    // unchanged.
    const std::tuple<Text, int, std::string> cases[] = {
        {u"the quick brown fox", 10, "the quick\r\nbrown fox"},
        {u"abcdefghij", 4, "abcd\r\nefgh\r\nij"},
        {u"short", 5, "short"},
        {u"short", 50, "short"},
        {u"ab  cd", 3, "ab\r\n cd"},
        {u"never ends", 0, "never ends"},
        {u"never ends", -3, "never ends"},
    };
    for (const auto& [text, width, expected] : cases) {
        EXPECT_EQ(PrintJob::WrapText(text, width).ToUtf8(), expected) << text.ToUtf8() << " / " << width;
    }
}

}  // namespace
}  // namespace wc
