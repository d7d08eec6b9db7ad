// The "<n>" character-code notation and the colour texts.
#include "foundation/char_codes.h"

#include <gtest/gtest.h>

#include "foundation/colour_texts.h"

namespace wc {
namespace {

// Only the codes 0 to 255 are replaced, and only when written in plain decimal with no leading
// zero, blank or sign.
TEST(DecodeCharCodes, ReplacesRecognisedCodes) {
    struct Case {
        const char16_t* name;
        Text text;
        Text expected;
    };
    const Case cases[] = {
        {u"line end", u"<13><10>", u"\r\n"},
        {u"zero inside", u"A<0>B", Text(u"A\0B", 3)},
        {u"quote and bracket", u"<34>x<60>", u"\"x<"},
        {u"highest", u"<255>", u"\u00FF"},
        {u"tab", u"a<9>b", u"a\tb"},
        {u"repeated", u"<65><65>", u"AA"},
        {u"lone bracket", u"a<b", u"a<b"},
        {u"beyond a byte", u"<256>", u"<256>"},
        {u"leading zero", u"<013>", u"<013>"},
        {u"blank", u"< 13>", u"< 13>"},
        {u"sign", u"<-1>", u"<-1>"},
        {u"no closing bracket", u"<13", u"<13"},
        // Codes decode in ascending order: a pass completes later codes only.
        {u"completes a later code", u"<60>62>", u">"},
        {u"line feeds decoded first", u"<60>13>", u"<13>"},
        {u"earlier code stays", u"<<49>0>", u"<10>"},
        {u"zero after the others", u"<<48>>", Text(u"\0", 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeCharCodes(c.text), c.expected) << Text(c.name).ToUtf8();
}

TEST(EncodeCharCodes, WritesSpecialCharactersAsCodes) {
    // Tab, quote and '<' become codes, while '>' stays as it is. With true as the second argument,
    // every character is written as a code.
    EXPECT_EQ(EncodeCharCodes(u"a\tb\"c<d>e", false), u"a<9>b<34>c<60>d>e");
    EXPECT_EQ(EncodeCharCodes(Text(u"\0", 1), false), u"<0>");
    EXPECT_EQ(EncodeCharCodes(u"AB", true), u"<65><66>");
    // Only the low 8 bits are tested and written.
    EXPECT_EQ(EncodeCharCodes(u"\u20AC", true), u"<172>");
    EXPECT_EQ(EncodeCharCodes(u"\u010A", false), u"<10>");
    EXPECT_EQ(EncodeCharCodes(u"\u4E2D\u00E9", false), u"\u4E2D\u00E9");
    // Encoding and decoding give the text back for characters up to U+00FF.
    Text all;
    // All 256 characters up to U+00FF round-trip with either setting of the second argument.
    for (char16_t c = 0; c < 256; ++c) all += c;
    EXPECT_EQ(DecodeCharCodes(EncodeCharCodes(all, false)), all);
    EXPECT_EQ(DecodeCharCodes(EncodeCharCodes(all, true)), all);
}

TEST(EncodeBytesAsCharCodes, ControlBytesAsCodesOthersAsAnsi) {
    // The control bytes, '<' and CR become codes. Byte 0x80 is read as ANSI and becomes U+20AC.
    EXPECT_EQ(EncodeBytesAsCharCodes("\x02" "AB\x80<\r", 6), u"<2>AB\u20AC<60><13>");
    EXPECT_EQ(EncodeBytesAsCharCodes("\0x", 2), u"<0>x");
    EXPECT_EQ(EncodeBytesAsCharCodes("abc", 0), u"");
}

TEST(CharCodeToText, AnsiOrUnit) {
    EXPECT_EQ(CharCodeToText(65, true), u"A");
    EXPECT_EQ(CharCodeToText(65, false), u"A");
    // With ANSI reading, code 0 gives empty text, and 0x141 keeps only its low byte 0x41, 'A'.
    // Without ANSI reading, 0x120AC keeps its low 16 bits, 0x20AC.
    EXPECT_EQ(CharCodeToText(0, true), u"");
    EXPECT_EQ(CharCodeToText(0, false), Text(u"\0", 1));
    EXPECT_EQ(CharCodeToText(0x80, true), u"\u20AC");
    EXPECT_EQ(CharCodeToText(0x80, false), u"\u0080");
    EXPECT_EQ(CharCodeToText(0x141, true), u"A");
    EXPECT_EQ(CharCodeToText(0x120AC, false), u"\u20AC");
}

TEST(ColourTexts, ParseBothDefaults) {
    struct Case {
        const char16_t* text;
        std::uint32_t color;
        std::uint32_t colorWhite;
    };
    // Exactly nine digits give three decimal triples, and the first triple fills the lowest byte.
    // Any other length gives 0, or 0xFFFFFF for the White variant. Each triple wraps at 256: for
    // example 300 gives 44, 456 gives 200 and 789 gives 21. In "12a", parsing stops at the letter,
    // leaving 12.
    const Case cases[] = {
        {u"255255255", 0xFFFFFF, 0xFFFFFF},
        {u"000000000", 0, 0},
        {u"255000000", 0xFF, 0xFF},
        {u"000000255", 0xFF0000, 0xFF0000},
        {u"", 0, 0xFFFFFF},
        {u"25525525", 0, 0xFFFFFF},
        {u"2552552550", 0, 0xFFFFFF},
        {u"-12345678", 0, 0},
        {u"300000000", 44, 44},
        {u"12a456789", 12 | 200 << 8 | 21 << 16, 12 | 200 << 8 | 21 << 16},
        {u"abcdefghi", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseColorText(c.text), c.color) << Text(c.text).ToUtf8();
        EXPECT_EQ(ParseColorTextWhite(c.text), c.colorWhite) << Text(c.text).ToUtf8();
    }
}

TEST(ColourTexts, WriteAndRoundTrip) {
    EXPECT_EQ(ColorToText(0), u"000000000");
    EXPECT_EQ(ColorToText(0xFFFFFF), u"255255255");
    EXPECT_EQ(ColorToText(0xFF), u"255000000");
    EXPECT_EQ(ColorToText(0xFF0000), u"000000255");
    // The top byte 0xAB is ignored, and the low byte is written first: 003, 002, 001.
    EXPECT_EQ(ColorToText(0xAB010203), u"003002001");
    for (std::uint32_t color : {0x000000u, 0x010203u, 0x7F8081u, 0xFEDCBAu, 0x00FF00u})
        EXPECT_EQ(ParseColorText(ColorToText(color)), color) << color;
}

}  // namespace
}  // namespace wc
