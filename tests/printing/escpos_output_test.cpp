// ESC/POS output primitives: golden bytes of numbers, feeds, fonts and
// placed texts, line heights and the taking of lines.
#include <gtest/gtest.h>

#include <string>

#include "byte_dump.h"
#include "printing/engine/print_job.h"
#include "printing/escpos/escpos_output.h"

namespace wc {
namespace {

using test::Hex;

// run_ is built from job_, so it must stay declared after job_ to be constructed after it.
class EscPosOutputTest : public ::testing::Test {
protected:
    EscPosOutputTest() { job_.printerTypeCode = -30; }
    std::string Output() const { return Hex(job_.outData); }

    PrintJob job_;
    EscPosRun run_{job_};
};

// 300 is 0x12C and gives 2C 01. 65536 drops its bits above 16 and gives 00 00. The bytes for the
// negative inputs -1 and -300 are pinned as listed.
TEST_F(EscPosOutputTest, LowHighBytesKeepEightBitsOfEachHalf) {
    struct Case {
        int n;
        const char* bytes;
    };
    constexpr Case kCases[] = {
        {300, "2C 01"}, {80, "50 00"}, {0, "00 00"}, {65535, "FF FF"}, {65536, "00 00"}, {-1, "FF 00"}, {-300, "D4 FF"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Hex(LowHighBytes(c.n).ToTruncatedBytes()), c.bytes) << c.n;
    }
}

// Each step is ESC 3 with the dot count followed by a line feed, and ESC 2 ends the run. 100 units
// at scale 8 is 800 dots, sent as three steps of 248 dots plus one of 56. At scale 12, 25 units is
// 300 dots, sent as 252 plus 48. Steps are whole multiples of the scale, and contentBottom grows
// by the distance fed.
TEST_F(EscPosOutputTest, FeedsGoInStepsOfAtMost255Dots) {
    struct Case {
        const char* name;
        float scale;
        float distance;
        const char* bytes;
        float fed;
    };
    const Case cases[] = {
        {"100 units at 8", 8, 100, "1B 33 F8 00 0A 1B 33 F8 00 0A 1B 33 F8 00 0A 1B 33 38 00 0A 1B 32", 100},
        {"one step", 8, 5, "1B 33 28 00 0A 1B 32", 5},
        {"nothing", 8, 0, "", 0},
        {"negative", 8, -5, "", 0},
        {"scale 12", 12, 25, "1B 33 FC 00 0A 1B 33 30 00 0A 1B 32", 25},
        {"no usable step", -8, 3, "1B 33 E8 00 0A 1B 32", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job_.outData.clear();
        job_.dotsPerUnit = c.scale;
        run_.contentBottom = 0;
        FeedPaper(run_, c.distance);
        EXPECT_EQ(Output(), c.bytes);
        EXPECT_FLOAT_EQ(run_.contentBottom, c.fed);
    }
}

// An enormous distance writes a single 5-byte step plus the closing ESC 2, 7 bytes in all, instead
// of looping on.
TEST_F(EscPosOutputTest, FeedTooLargeForItsStepsEnds) {
    FeedPaper(run_, 3.0e10f);
    EXPECT_EQ(job_.outData.size(), 5u + 2u);
}

// The ESC ! mode byte takes font B or the font digit in its low bits, bold as 0x08, underline as
// 0x80, and size 2 as 0x30. Sizes 3 to 8 add GS ! with (size - 1) * 0x11, so 5.7 stores 5 and
// sends 44. Sizes outside the range become 1.
TEST_F(EscPosOutputTest, FontSelectionWritesModeAndSize) {
    struct Case {
        const char* font;
        bool bold;
        bool underline;
        float size;
        const char* bytes;
        float storedSize;
    };
    const Case cases[] = {
        {"B", true, false, 1, "1B 21 09", 1},
        {"A", false, true, 2, "1B 21 B0", 2},
        {"A", false, false, 5.7f, "1B 21 00 1D 21 44", 5},
        {"A", false, false, 0, "1B 21 00", 1},
        {"A", false, false, 9, "1B 21 00", 1},
        {"2", false, false, 3, "1B 21 02 1D 21 22", 3},
        {"3", true, true, 8, "1B 21 8B 1D 21 77", 8},
        {"b", false, false, 1, "1B 21 01", 1},
        {"a", false, false, 1, "1B 21 00", 1},
        {"", false, false, 1, "1B 21 00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size));
        job_.outData.clear();
        job_.fontName = Text::FromUtf8(c.font);
        job_.fontSize = c.size;
        run_.bold = c.bold;
        run_.underline = c.underline;
        SelectEscFont(run_);
        EXPECT_EQ(Output(), c.bytes);
        EXPECT_EQ(job_.fontSize, c.storedSize);
    }
}

// Expected heights are in units. The digit-named fonts "3" and "1" are pinned to 17/8-based
// values, and size 0 is checked as well.
TEST_F(EscPosOutputTest, LineHeightFollowsCellAndSizeFactor) {
    struct Case {
        const char* font;
        float size;
        float units;
    };
    constexpr Case kCases[] = {
        {"A", 1, 4}, {"B", 2, 5.25f}, {"A", 3, 7}, {"A", 4, 10}, {"3", 8, 17 * 7 / 8.0f + 1}, {"1", 0, 17 / 8.0f + 1},
    };
    for (const Case& c : kCases) {
        job_.fontName = Text::FromUtf8(c.font);
        job_.fontSize = c.size;
        EXPECT_FLOAT_EQ(EscLineHeight(run_), c.units) << c.font << " " << c.size;
    }
}

// Font A at scale 8 is 1.5 units a character: 7 characters are 10.5 units.
TEST_F(EscPosOutputTest, TakingLinesBreaksAtReturnsAndBetweenWords) {
    struct Case {
        const char* name;
        const char16_t* text;
        float widthChars;
        const char16_t* line;
        const char16_t* rest;
    };
    // A line breaks at the last space that fits. A word wider than the line is cut at the width,
    // while a width below one character still takes the first word whole. A return inside the
    // width ends the line, and a return beyond it stays in the rest.
    const Case cases[] = {
        {"words", u"abc def ghi", 7, u"abc def", u"ghi"},
        // A word wider than the line goes on to the next line: nothing is lost.
        {"one long word goes on", u"abcdefghij", 4, u"abcd", u"efghij"},
        {"return", u"ab\rcd", 7, u"ab", u"cd"},
        {"leading return", u"\rcd", 7, u"", u"cd"},
        {"first word too wide", u"abcdefgh ij", 4, u"abcd", u"efgh ij"},
        {"return beyond the width", u"abcdefghij\rk", 4, u"abcd", u"efghij\rk"},
        {"no character fits", u"abc de", 0.5f, u"abc", u"de"},
        {"return inside the words", u"ab cdefghij\rxy z", 8, u"ab", u"cdefghij\rxy z"},
        {"empty", u"", 7, u"", u""},
    };
    job_.fontName = u"A";
    job_.fontSize = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text text = c.text;
        // Widths are given in characters and converted to units at 1.5 units per character.
        EXPECT_EQ(TakeEscLine(run_, text, c.widthChars * 1.5f), Text(c.line));
        EXPECT_EQ(text, Text(c.rest));
    }
}

// With 20 characters of 1.5 units in a 40-unit field, right alignment starts 10 units in at 0x50
// dots and centring starts at 5 units, 0x28. A y of -2 writes a line feed first. A y of 12 below a
// contentBottom of 10 feeds 2 units, 16 dots. Text wider than the field is cut to what fits: 4
// characters in 6 units.
TEST_F(EscPosOutputTest, PlacedTextsAreFedPositionedAndAligned) {
    struct Case {
        const char* name;
        const char16_t* text;
        const char16_t* align;
        const char16_t* x;
        const char16_t* y;
        const char16_t* width;
        float leftMargin;
        float contentBottom;
        std::string bytes;
    };
    const std::string twenty(20, 'w');
    const Case cases[] = {
        {"right", u"wwwwwwwwwwwwwwwwwwww", u"R", u"0", u"-1", u"40", 0, 0, "1B 24 50 00 " + Hex(twenty)},
        {"centred, lower-case letter", u"wwwwwwwwwwwwwwwwwwww", u"c", u"0", u"-1", u"40", 0, 0, "1B 24 28 00 " + Hex(twenty)},
        {"left at x 10 with margin 2", u"ab", u"L", u"10", u"-1", u"40", 2, 0, "1B 24 60 00 61 62"},
        {"new line", u"ab", u"", u"0", u"-2", u"40", 0, 0, "0A 1B 24 00 00 61 62"},
        {"fed down to y", u"ab", u"", u"0", u"12", u"40", 0, 10, "1B 33 10 00 0A 1B 32 1B 24 00 00 61 62"},
        {"above the fed content", u"ab", u"", u"0", u"10", u"40", 0, 10.5f, "1B 24 00 00 61 62"},
        {"cut to the field", u"abcdef", u"R", u"0", u"-1", u"6", 0, 0, "1B 24 00 00 61 62 63 64"},
        {"zero width", u"abc", u"", u"0", u"-1", u"0", 0, 0, "1B 24 00 00"},
        {"right beyond the left edge", u"a", u"R", u"-5", u"-1", u"3", 0, 0, "1B 24 D8 00 61"},
    };
    job_.fontName = u"A";
    job_.fontSize = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job_.outData.clear();
        run_.leftMargin = c.leftMargin;
        run_.contentBottom = c.contentBottom;
        EXPECT_TRUE(PlaceEscText(run_, c.text, c.align, c.x, c.y, c.width));
        EXPECT_EQ(Output(), c.bytes);
    }
}

}  // namespace
}  // namespace wc
