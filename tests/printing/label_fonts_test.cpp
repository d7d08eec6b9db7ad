// The label printers' font metrics, the ZPL font set-up and text fitting,
// and the output operations: replacing the page marker and raw hex bytes.
#include <gtest/gtest.h>

#include <string>

#include "printing/engine/print_job.h"
#include "printing/labels/label_fonts.h"
#include "printing/labels/label_run.h"

namespace wc {
namespace {

// Widths are in dots at 8 dots a unit. Fonts "9" and "", and font "0" at size 9, all give 8 dots;
// characters 200 and 0x141 of font "1" both measure 24.
TEST(LabelFontsTest, CpclWidthsAndLineHeights) {
    struct Width {
        const char16_t* font;
        float size;
        char16_t character;
        float dots;
    };
    const Width widths[] = {
        {u"1", 0, u' ', 15},   {u"1", 5, u'W', 28},  {u"1", 0, char16_t(200), 24}, {u"1", 0, char16_t(0x141), 24},
        {u"4", 1, u'@', 43},   {u"4", 2, u'@', 51},  {u"4", 2.5f, u'%', 82},      {u"5", 0, u'|', 5},
        {u"5", 3, u'W', 40},   {u"0", 4, u'x', 32},  {u"0", 9, u'x', 8},          {u"7", 3, u'x', 12},
        {u"9", 0, u'x', 8},    {u"", 0, u'x', 8},
    };
    for (const Width& w : widths) {
        EXPECT_EQ(LabelFontCharWidth(w.font, w.size, 8.0f, w.character), w.dots)
            << Text(w.font).ToUtf8() << " " << w.size << " " << int(w.character);
    }
    struct Height {
        const char16_t* font;
        float size;
        float dots;
    };
    // Font "0" gives 458 dots at both size 7 and size 1.5, and font "3" at size 0 gives 8.
    const Height heights[] = {
        {u"4", 3, 90}, {u"2", 2, 450}, {u"0", 0, 17}, {u"0", 7, 458}, {u"0", 1.5f, 458}, {u"5", 1, 52}, {u"3", 0, 8},
    };
    for (const Height& h : heights) {
        EXPECT_EQ(LabelFontLineDots(h.font, h.size, 8.0f), h.dots) << Text(h.font).ToUtf8() << " " << h.size;
    }
}

// One run on one job, as in the commands fixture; Run only changes the printer type.
class LabelRunTest : public ::testing::Test {
protected:
    LabelRun& Run(int type) {
        job_.printerTypeCode = type;
        return run_;
    }
    PrintJob job_;
    LabelRun run_{job_};
};

TEST_F(LabelRunTest, LineHeightOfTheCurrentFont) {
    job_.fontName = u"4";
    job_.fontSize = 3;
    // On CPCL the line height is the font's line dots over 8 (90 / 8 for font "4" at size 3); on
    // ZPL it is -1.
    EXPECT_FLOAT_EQ(Run(-3).LabelFontLineHeight(), 90.0f / 8);
    EXPECT_FLOAT_EQ(Run(-4).LabelFontLineHeight(), -1.0f);
}

// Font A's base width is 5 dots: size 0 takes one base width (5 / 8 units), and 2.9 base widths
// round down to 2, or 10 dots. B's base is 17, so 5 units (40 dots) hold 2 of them, 34. The line
// height is the new size × 1.8 for A and D, or 0.647 for B, × 1.1; D at 1.25 gives 2.475. An
// unknown letter keeps its name in ^CF but takes A's sizes.
TEST_F(LabelRunTest, ZplFontSetUpSnapsToBaseWidths) {
    struct Case {
        const char* name;
        const char16_t* font;
        float size;
        const char* command;
        float sizeAfter;
        float lineHeight;
    };
    const Case cases[] = {
        {"D at 1.25 units", u"D", 1.25f, "^CFD,,10", 1.25f, 2.475f},
        {"default size takes one base width", u"A", 0, "^CFA,,5", 5.0f / 8, 1.8f * 5 / 8 * 1.1f},
        {"2.9 base widths round down", u"A", 2.9f * 5 / 8, "^CFA,,10", 10.0f / 8, 1.8f * 10 / 8 * 1.1f},
        {"lower case keeps its letter", u"d", 1.25f, "^CFd,,10", 1.25f, 2.475f},
        {"B is 17 dots wide", u"B", 5, "^CFB,,34", 34.0f / 8, 0.647f * 34 / 8 * 1.1f},
        {"unknown letter is A", u"Z", 1, "^CFZ,,5", 5.0f / 8, 1.8f * 5 / 8 * 1.1f},
    };
    LabelRun& run = Run(-4);
    for (const Case& c : cases) {
        job_.outData.clear();
        job_.fontName = c.font;
        job_.fontSize = c.size;
        // ApplyZplFont writes ^CF and also rewrites job_.fontSize and run.lineHeight, which the
        // checks read.
        run.ApplyZplFont();
        EXPECT_EQ(job_.outData, c.command) << c.name;
        EXPECT_FLOAT_EQ(job_.fontSize, c.sizeAfter) << c.name;
        EXPECT_NEAR(run.lineHeight, c.lineHeight, 1e-5) << c.name;
    }
}

// The kept count is the number of whole cells in the width, less one: 10.5 cells give 9, 1.99 give
// 0, 2 give 1, and a negative width gives 0. For D at 1.25, the 48 dots keep 3, so they hold 4
// cells.
TEST_F(LabelRunTest, ZplTextKeepsOneCharacterLessThanItsCells) {
    struct Case {
        const char* name;
        const char16_t* font;
        float size;
        float width;
        int kept;
    };
    // Font A by default: cells of 6 dots, 0.75 units at 8 dots per unit.
    const Case cases[] = {
        {"10.5 cells", u"A", 0, 0.75f * 10.5f, 9},
        {"just under two cells", u"A", 0, 0.75f * 1.99f, 0},
        {"two cells", u"A", 0, 0.75f * 2, 1},
        {"sized font adds its gap", u"D", 1.25f, 1.5f * 4, 3},
        {"lower-case letter is font A", u"d", 0, 0.75f * 5, 4},
        {"negative width", u"A", 0, -3, 0},
    };
    LabelRun& run = Run(-4);
    for (const Case& c : cases) {
        job_.fontName = c.font;
        job_.fontSize = c.size;
        EXPECT_EQ(run.FitZplText(u"ABCDEFGHIJKLMNOP", c.width).GetLength(), c.kept) << c.name;
    }
    job_.fontName = u"A";
    job_.fontSize = 0;
    // Text that needs fewer cells than it has comes back unchanged.
    EXPECT_EQ(run.FitZplText(u"AB", 0.75f * 10), Text(u"AB"));
}

// Each 7-character marker becomes 20 characters, so the 17-byte output grows by 2 × 13.
TEST_F(LabelRunTest, ReplaceInOutputReplacesEveryMarkerOnce) {
    LabelRun& run = Run(-4);
    job_.outData = "x[PAPEL]y[PAPEL]z";
    run.ReplaceInOutput(kPageMarker, u"12345678901234567890");
    EXPECT_EQ(job_.outData, "x12345678901234567890y12345678901234567890z");
    EXPECT_EQ(job_.outData.size(), 17u + 26u);

    // A replacement that holds the marker is written once, never re-searched.
    job_.outData = "a[PAPEL]b";
    run.ReplaceInOutput(kPageMarker, u"<[PAPEL]>");
    EXPECT_EQ(job_.outData, "a<[PAPEL]>b");

    job_.outData = "abc";
    // An empty search text leaves the output as it was.
    run.ReplaceInOutput(u"", u"x");
    EXPECT_EQ(job_.outData, "abc");
}

// Digits are read in pairs, and a lone last digit is a byte of its own ("1B4" gives 1B 04).
// Characters that are not hex digits count as 0 ("ZZ" gives one zero byte), either letter case
// works, and " F" gives 0F.
TEST_F(LabelRunTest, HexDigitsBecomeBytes) {
    const std::pair<const char16_t*, std::string> cases[] = {
        {u"1B40", "\x1b\x40"}, {u"1B4", std::string("\x1b\x04", 2)}, {u"", ""},
        {u"ZZ", std::string(1, '\0')}, {u"ff00", std::string("\xff\x00", 2)}, {u" F", "\x0f"},
    };
    LabelRun& run = Run(-3);
    for (const auto& [digits, bytes] : cases) {
        job_.outData.clear();
        run.AppendHexBytes(digits);
        EXPECT_EQ(job_.outData, bytes) << Text(digits).ToUtf8();
    }
}

}  // namespace
}  // namespace wc
