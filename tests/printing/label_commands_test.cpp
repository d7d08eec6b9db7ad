// The label generator's pieces on a job of their own: text fields and their
// word wrap, the page check, the printers' own barcode commands, lines,
// boxes, circles, and images from BMP files (including broken ones).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text_file_reader.h"
#include "platform/image/image.h"
#include "printing/engine/print_job.h"
#include "printing/labels/label_run.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Each test shares one PrintJob and one LabelRun built on it. The run keeps positions such as
// pageOrigin and contentBottom between calls, so a test that switches printer type still works on
// the same run state.
class LabelCommandsTest : public ::testing::Test {
protected:
    // Only the job's printer type changes. The same run_ comes back every time, so margins and
    // page sizes set for one type stay set for the next.
    LabelRun& Run(int type) {
        job_.printerTypeCode = type;
        return run_;
    }
    // Carries out one command text through the generator.
    int Generate(int type, const std::string& commandText) {
        // The command text goes to a fresh c.txt in the temporary root. Binary mode lets "\r\n"
        // and raw bytes reach the generator unchanged; the reader below opens the file by its
        // backslash-rooted name.
        std::ofstream(root_.path() / "c.txt", std::ios::binary) << commandText;
        job_.printerTypeCode = type;
        // A new reader for every call, so each command is read from the start of the freshly
        // written file; reader_ keeps it alive while the job points at it.
        reader_ = std::make_unique<TextFileReader>(500);
        reader_->Open(u"\\c.txt");
        job_.templateReader = reader_.get();
        TemplateCommand command;
        // An empty TemplateCommand: the generator takes its command from the job's template
        // reader. It returns 1 on success, or 0 with errorText set, as the tests below check.
        const int result = run_.GenerateCpclZplLabel(command);
        // Cleared so that no later direct call on the job reaches a reader that the next Generate
        // replaces.
        job_.templateReader = nullptr;
        return result;
    }

    test::TempRoot root_;
    PrintJob job_;
    LabelRun run_{job_};
    std::unique_ptr<TextFileReader> reader_;
};

// Traced at 8 dots a unit: x 5 gives 40, y 10 plus pageOrigin 1 gives 88, and width 40 gives 320.
// The CPCL right edge 376 is (5 + 40 + leftMargin 2) × 8. y -1 takes the current line,
// contentBottom 4 (32 dots), without the origin; y -2 adds lastElementHeight 3 to it (56 dots).
// 9.0625 is rounded to 9.063 before the origin is added and the result scaled, giving 80.504,
// while contentBottom keeps 10.0625.
TEST_F(LabelCommandsTest, TextFieldsPlaceAndJustify) {
    struct Case {
        const char* name;
        int type;
        const char16_t* alignment;
        const char16_t* y;
        std::string output;
        // The contentBottom expected afterwards: the field's y plus origin, or the current or next
        // line it was placed on.
        float contentBottom;
    };
    // Font "0" size 3 on CPCL (16 dots a character), font D on ZPL; the
    // current line at 4, the last item 3 high, the origin at 1.
    const Case cases[] = {
        {"zpl centred", -4, u"C", u"10", "^FO40,88^FB320,1,0,C^FDABC^FS", 11},
        {"zpl alignment copied as written", -4, u"r", u"10", "^FO40,88^FB320,1,0,r^FDABC^FS", 11},
        {"cpcl right", -3, u"R", u"10", "RIGHT 376\r\nTEXT 0 3 40 88 ABC\r\nLEFT\r\n", 11},
        {"cpcl centre", -3, u"c", u"10", "CENTER 376\r\nTEXT 0 3 40 88 ABC\r\nLEFT\r\n", 11},
        {"cpcl left letter", -3, u"L", u"10", "TEXT 0 3 40 88 ABC\r\n", 11},
        {"cpcl empty alignment", -3, u"", u"10", "TEXT 0 3 40 88 ABC\r\n", 11},
        {"second cpcl type never justifies", -5, u"R", u"10", "TEXT 0 3 40 88 ABC\r\n", 11},
        {"current line", -5, u"", u"-1", "TEXT 0 3 40 32 ABC\r\n", 4},
        {"current line with a fraction", -5, u"", u"-1.5", "TEXT 0 3 40 32 ABC\r\n", 4},
        {"next line", -5, u"", u"-2", "TEXT 0 3 40 56 ABC\r\n", 7},
        {"three decimals then scaled", -5, u"", u"9.0625", "TEXT 0 3 40 80.504 ABC\r\n", 10.0625f},
    };
    // Every case resets the run's position fields, because EmitLabelText moves contentBottom and
    // lastElementHeight and the run is shared between cases.
    for (const Case& c : cases) {
        LabelRun& run = Run(c.type);
        job_.outData.clear();
        // ZPL cases use font D and CPCL cases font "0" at size 3, which gives the "TEXT 0 3"
        // prefix.
        job_.fontName = c.type == -4 ? u"D" : u"0";
        job_.fontSize = c.type == -4 ? 1.25f : 3.0f;
        run.lineHeight = 3.25f;
        run.leftMargin = 2;
        run.pageOrigin = 1;
        run.contentBottom = 4;
        run.lastElementHeight = 3;
        EXPECT_TRUE(run.EmitLabelText(u"ABC", c.alignment, u"5", c.y, u"40")) << c.name;
        EXPECT_EQ(job_.outData, c.output) << c.name;
        EXPECT_FLOAT_EQ(run.contentBottom, c.contentBottom) << c.name;
        // Whatever it held before, the last item's height becomes the line height 3.25.
        EXPECT_FLOAT_EQ(run.lastElementHeight, 3.25f) << c.name;
    }
}

// A width of 9 units at 2 units a character holds 4 characters (8 units), so "ABCDEFG" is cut to
// "ABCD"; x and y 0 give position 0 0.
TEST_F(LabelCommandsTest, CpclTextIsCutToItsField) {
    LabelRun& run = Run(-3);
    job_.fontName = u"0";
    job_.fontSize = 3;  // 2 units a character
    run.EmitLabelText(u"ABCDEFG", u"", u"0", u"0", u"9");
    EXPECT_EQ(job_.outData, "TEXT 0 3 0 0 ABCD\r\n");
}

// NextLabelLine returns the first line that fits the width and writes the rest back into its
// argument, so repeated calls consume the text line by line.
TEST_F(LabelCommandsTest, NextLabelLineWrapsByWords) {
    struct Case {
        const char* name;
        int type;
        const char16_t* text;
        float width;
        const char16_t* line;
        const char16_t* rest;
    };
    // On type -3 font "0" size 3 measures 2 units a character.
    const Case cases[] = {
        {"words that fit", -4, u"one two three", 9, u"one two", u"three"},
        {"last word", -4, u"three", 9, u"three", u""},
        {"carriage return first", -4, u"ab\rcd ef", 9, u"ab", u"cd ef"},
        {"carriage return after a wide piece is a character", -4, u"abcdefghijk\rx", 9, u"abcdefghijk\rx", u""},
        {"zpl long word comes back whole", -4, u"abcdefghijk", 4, u"abcdefghijk", u""},
        // A word wider than the field goes on to the next line: nothing is lost.
        {"cpcl long word goes on", -3, u"abcdefghijk", 8, u"abcd", u"efghijk"},
        {"cpcl long first word goes on before the rest", -3, u"abcdefghijk xy", 8, u"abcd", u"efghijk xy"},
        {"cpcl field too narrow for a character", -3, u"abc de", 1, u"abc", u"de"},
        {"trailing space kept", -4, u"ab ", 9, u"ab ", u""},
        {"empty", -4, u"", 9, u"", u""},
    };
    // The font is always "0" at size 3, so only the printer type changes how words are measured.
    for (const Case& c : cases) {
        LabelRun& run = Run(c.type);
        job_.fontName = u"0";
        job_.fontSize = 3;
        Text text = c.text;
        // For "cpcl long word goes on", 8 units hold 4 characters, so "abcd" comes back and
        // "efghijk" stays for the next call. At width 1 not even one character fits, and the whole
        // word "abc" is returned.
        EXPECT_EQ(run.NextLabelLine(text, c.width), Text(c.line)) << c.name;
        EXPECT_EQ(text, Text(c.rest)) << c.name;
    }
}

TEST_F(LabelCommandsTest, PageCheckBreaksOnlyPastTheLimit) {
    struct Case {
        const char* name;
        float pageHeight;
        double footerTop;
        float y;
        float height;
        bool breaks;
    };
    const Case cases[] = {
        {"no page length", 0, 0, 500, 10, false},
        {"footer top plus a tenth still fits", 120, 90, 80, 10.05f, false},
        {"past the footer top", 120, 90, 80, 10.2f, true},
        {"page height less margins", 100, 0, 90, 5, false},
        {"beyond the page", 100, 0, 90, 6, true},
        {"next line counts the last item", 100, 0, -2, 90, true},
        {"current line", 100, 0, -1, 90, false},
    };
    for (const Case& c : cases) {
        LabelRun& run = Run(-4);
        job_.outData.clear();
        job_.footerTop = c.footerTop;
        run.pageHeight = c.pageHeight;
        run.topMargin = 3;
        run.bottomMargin = 2;
        run.contentBottom = 4;
        run.lastElementHeight = 3;
        run.pageOrigin = 0;
        // The check returns true whether or not it breaks; a break shows only as the ZPL
        // end-of-label ^XZ in the output.
        EXPECT_TRUE(run.BreakLabelPageIfNeeded(c.y, c.height)) << c.name;
        EXPECT_EQ(job_.outData.find("^XZ") != std::string::npos, c.breaks) << c.name;
    }
}

// LL800 is pageHeight 100 × 8, and LH16,24 is the left and top margins, 2 and 3, × 8. Every page
// marker written before the break takes this header.
TEST_F(LabelCommandsTest, PageBreakWritesTheHeaderAndRestoresTheStyle) {
    LabelRun& zpl = Run(-4);
    job_.fontName = u"B";
    job_.fontSize = 17.0f / 8;
    zpl.pageHeight = 100;
    zpl.leftMargin = 2;
    zpl.topMargin = 3;
    zpl.pageOrigin = 50;
    job_.outData.clear();
    zpl.AppendPageMarker();
    job_.outData += "x";
    zpl.AppendPageMarker();
    // With pageOrigin 50 added, y 60 lies past the 95-unit limit, so this call breaks.
    ASSERT_TRUE(zpl.BreakLabelPageIfNeeded(60, 1));
    // Both markers get the same header; the font is unchanged, so no font
    // command follows.
    EXPECT_EQ(job_.outData,
              "^XA^MNN^MUD^PON^LL800^LH16,24x^XA^MNN^MUD^PON^LL800^LH16,24^XZ[PAPEL]");
    // After a ZPL break the origin and the current line both return to 0.
    EXPECT_EQ(zpl.pageOrigin, 0);
    EXPECT_EQ(zpl.contentBottom, 0);

    // A header that switches underline off is followed by underline on again
    // on type -3, and the header's font change is undone.
    LabelRun& cpcl = Run(-3);
    job_.outData.clear();
    cpcl.AppendPageMarker();
    job_.headerText = u"<UN 0><FN 4>";
    cpcl.underline = 1;
    job_.fontName = u"0";
    job_.fontSize = 3;
    cpcl.pageOrigin = 99;
    // The earlier marker becomes the CPCL header, PRINT ends the page and a new marker follows.
    // The header's UN 0 yields UNDERLINE OFF, and underline 1 brings UNDERLINE ON back.
    ASSERT_TRUE(cpcl.BreakLabelPageIfNeeded(0, 1));
    EXPECT_EQ(job_.outData,
              "! 16 200 200 800 1\r\nPRINT\r\n[PAPEL]UNDERLINE OFF\r\nUNDERLINE ON\r\n");
    EXPECT_EQ(job_.fontName, Text(u"0"));
    EXPECT_FLOAT_EQ(cpcl.lineHeight, 26.0f / 8);
    // On CPCL the origin after a break is the top margin 3, not 0.
    EXPECT_EQ(cpcl.pageOrigin, 3);

    // Type -5 gets neither underline line.
    LabelRun& plain = Run(-5);
    job_.outData.clear();
    plain.underline = 1;
    plain.pageOrigin = 99;
    // The output held no marker this time, so only PRINT and the new marker appear. headerText
    // still holds UN 0, yet type -5 writes no underline command.
    ASSERT_TRUE(plain.BreakLabelPageIfNeeded(0, 1));
    EXPECT_EQ(job_.outData, "PRINT\r\n[PAPEL]");
    EXPECT_EQ(plain.underline, 1);
}

TEST_F(LabelCommandsTest, NativeBarcodeCommands) {
    struct Case {
        const char* name;
        int type;
        int kind;
        const char16_t* text;
        float ratio;
        int rotation;
        bool check;
        int option;
        std::string command;
    };
    // Lower-case letters in Code 39 and 93 get shift prefixes ("+A", ")A"). A caret switches on
    // ^FH and is sent as _5E. Codabar gets A and B guards only where the text lacks its own start
    // or stop letter. QR line ends become spaces, so the embedded ENDQR stays on the data line.
    const Case cases[] = {
        {"zpl code 128", -4, 1, u"ABC", 2.5f, 0, false, 0, "^FO80,160^BY2,2,120^BCN,120,N,N,N,A^FDABC^FS"},
        {"zpl ratio 3 stays 3", -4, 4, u"12", 3.0f, 90, true, 0, "^FO80,160^BY2,3,120^B2R,120,N,N,Y^FD12^FS"},
        {"zpl ratio 2.9 is 2", -4, 5, u"12", 2.9f, 180, false, 0, "^FO80,160^BY2,2,120^BKI,N,120,N,N^FD12^FS"},
        {"zpl ratio 1 is 2", -4, 9, u"12", 1.0f, 270, false, 0, "^FO80,160^BY2,2,120^BEB,120,N,N^FD12^FS"},
        {"zpl ratio 5 is 3", -4, 6, u"x", 5.0f, 0, false, 12, "^FO80,160^BY2,3,120^B7N,,8,,,^FDx^FS"},
        {"zpl qr has no bar defaults", -4, 8, u"hi", 2.5f, 90, false, 2, "^FO80,160^BQ,2,2^FDQA,hi^FS"},
        {"zpl code 39 lower case", -4, 2, u"ab", 2.5f, 0, true, 0, "^FO80,160^BY2,2,120^B3N,Y,120,N,N^FD+A+B^FS"},
        {"zpl code 93 lower case", -4, 3, u"a", 2.5f, 0, false, 0, "^FO80,160^BY2,2,120^BAN,120,N,N,N^FD)A^FS"},
        {"zpl data matrix", -4, 7, u"d", 2.5f, 0, false, 0, "^FO80,160^BY2,2,120^BXN,2,200,,,,^FDd^FS"},
        {"zpl caret in data", -4, 1, u"a^b", 2.5f, 0, false, 0, "^FO80,160^BY2,2,120^BCN,120,N,N,N,A^FH^FDa_5Eb^FS"},
        {"zpl kind 11 has none", -4, 11, u"x", 2.5f, 0, false, 0, ""},
        {"cpcl codabar gets guards", -3, 5, u"1234", 2.0f, 0, false, 0, "B CODABAR 2 1 120 80 160 A1234B\r\n"},
        {"cpcl codabar start kept", -5, 5, u"A1234", 2.25f, 180, true, 0, "B CODABAR16 2 22 120 80 160 A1234B\r\n"},
        {"cpcl codabar stop kept", -3, 5, u"1234D", 4.0f, 0, false, 0, "B CODABAR 2 3 120 80 160 A1234D\r\n"},
        {"cpcl code 39 check digit turned", -3, 2, u"X", 1.5f, 270, true, 0, "VB F39C 2 0 120 80 160 X\r\n"},
        {"cpcl pdf417 low option", -3, 6, u"x", 2.5f, 0, false, -1, "B PDF-417 80 160 2 2 3 4 \r\nx\r\nENDPDF\r\n"},
        {"cpcl pdf417 high option", -3, 6, u"x", 2.5f, 0, false, 12, "B PDF-417 80 160 2 2 3 8 \r\nx\r\nENDPDF\r\n"},
        {"cpcl qr", -3, 8, u"a\r\nENDQR", 2.5f, 0, false, 3, "B QR 80 160 2 2 \r\nHA,a  ENDQR\r\nENDQR\r\n"},
        {"cpcl data matrix has none", -3, 10, u"x", 2.5f, 0, false, 0, ""},
    };
    for (const Case& c : cases) {
        LabelRun& run = Run(c.type);
        // The arguments are x 10, y 20, 15 (the 120-dot bar height) and module 2, followed by the
        // case's ratio, rotation, check flag and option.
        EXPECT_EQ(run.NativeBarcodeCommand(c.kind, c.text, 10, 20, 15, 2, c.ratio, c.rotation, c.check, c.option)
                      .ToTruncatedBytes(),
                  c.command)
            << c.name;
        // The driver writes the same bytes into the output.
        job_.outData = "before:";
        // PutNativeBarcode appends the same command after the existing output. It returns false
        // exactly when there is no command, leaving "before:" alone.
        EXPECT_EQ(run.PutNativeBarcode(c.kind, c.text, 10, 20, 15, 2, c.ratio, c.rotation, c.check, c.option),
                  !c.command.empty())
            << c.name;
        EXPECT_EQ(job_.outData, "before:" + c.command) << c.name;
    }
}

// LN 10 5 60 5 2 starts at 80,40, with length 50 × 8 = 400 and thickness 2 × 8 = 16. A negative
// thickness uses its size (-2.5 gives 20, -1 gives 8), and 0 gives 1. The rising line from (10,9)
// to (20,5) starts at its top y 5 and is 80 by 32, leaning R. CX 1 2 11 7 spans 80 by 40 dots from
// 8,16, and ZPL keeps a box thickness of 3 as written. CF 10 10 2 starts at 10 − 2 = 8 (64 dots),
// with diameter 32.
TEST_F(LabelCommandsTest, LinesBoxesAndCircles) {
    struct Case {
        const char* name;
        int type;
        std::string command;
        std::string output;
    };
    const Case cases[] = {
        {"zpl line", -4, "<LN 10 5 60 5 2>", "^FO80,40^GD400,0,16,B,L^FS"},
        {"zpl line with negative thickness", -4, "<LN 10 5 60 5 -2.5>", "^FO80,44^GD400,0,20,B,L^FS"},
        {"zpl line rising", -4, "<LN 10 9 20 5 0>", "^FO80,40^GD80,32,1,B,R^FS"},
        {"cpcl vertical line with negative thickness", -5, "<LN 10 5 10 9 -1>",
         "L 80 40 80 72 8\r\n"},
        {"cpcl box", -5, "<CX 1 2 11 7 0.5>", "BOX 8 16 88 56 4\r\n"},
        {"zpl box without thickness", -4, "<CX 1 2 11 7 0>", "^FO8,16^GB80,40,1^FS"},
        {"zpl box keeps the thickness text", -4, "<CX 1 2 11 7 3>", "^FO8,16^GB80,40,3^FS"},
        {"zpl circle", -4, "<CF 10 10 2 0.5>", "^FO64,64^GC32,4,B^FS"},
        {"cpcl circle prints nothing", -5, "<CF 10 10 2 0.5>", ""},
    };
    for (const Case& c : cases) {
        job_.outData.clear();
        // contentBottom is reset for each case, so the value checked after the loop comes from the
        // last case, the CPCL circle.
        run_.contentBottom = 0;
        EXPECT_EQ(Generate(c.type, c.command), 1) << c.name;
        EXPECT_EQ(job_.outData, c.output) << c.name;
    }
    // The CPCL circle still moves the current line.
    EXPECT_FLOAT_EQ(run_.contentBottom, 10);
}

// A one-bit BMP of the given width and rows, palette entry 0 black.
std::string OneBitBmp(int width, const std::vector<std::vector<std::uint8_t>>& rowsBottomUp) {
    // Row bytes are rounded up to a multiple of 4: width 10 needs 2 bytes, stored in 4.
    const int stride = ((width + 7) / 8 + 3) / 4 * 4;
    const int height = static_cast<int>(rowsBottomUp.size());
    std::string b = "BM";
    auto put = [&b](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The file size is 62 bytes before the pixels plus the padded rows. The 62 bytes are a 14-byte
    // file header, a 40-byte info header and two 4-byte palette entries.
    put(62 + stride * height, 4);
    put(0, 4);
    // The pixel data offset, right after the palette; the broken-file test patches this field at
    // byte 10.
    put(62, 4);
    // Info header size 40, followed by the width at byte 18 and the height at byte 22. A positive
    // height means the rows are stored bottom row first.
    put(40, 4);
    put(width, 4);
    put(height, 4);
    // One plane, then 1 bit a pixel at byte 28.
    put(1, 2);
    put(1, 2);
    // The six remaining info header fields, all zero.
    for (int i = 0; i < 24; ++i) b.push_back(0);
    // Palette entry 0 is black and entry 1 is white.
    put(0x00000000, 4);
    put(0x00FFFFFF, 4);
    for (const auto& row : rowsBottomUp) {
        // Each row is zero-padded to the stride.
        std::string r(stride, '\0');
        for (std::size_t i = 0; i < row.size(); ++i) r[i] = static_cast<char>(row[i]);
        b += r;
    }
    return b;
}

// The top row is stored last, F0 3F. Inverted and with the second byte masked by C0, it becomes 0F
// C0; the bottom row 00 00 inverts to FF FF and masks to FF C0. ^GFB gives 4 bytes in all, 2 a
// row, and position 1 2 becomes 8,16.
TEST_F(LabelCommandsTest, BmpImagesBecomeBitmapsTopRowFirst) {
    // Width 10: two bytes a row, the second masked with C0; black palette
    // entry 0 inverts the bytes so that set bits print.
    std::ofstream(root_.path() / "a.bmp", std::ios::binary) << OneBitBmp(10, {{0x00, 0x00}, {0xF0, 0x3F}});
    job_.outData.clear();
    ASSERT_EQ(Generate(-4, "<IM 1 2 0 0 0>\\a.bmp</IM>"), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(job_.outData, std::string("^FO8,16^GFB,4,4,2,\x0f\xc0\xff\xc0", 22));

    job_.outData.clear();
    // The CPCL form "CG 2 2 8 0" carries 2 bytes a row, 2 rows and the position, then the same
    // four bytes.
    ASSERT_EQ(Generate(-5, "<IM 1 -1 0 0 0>\\a.bmp</IM>"), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(job_.outData, std::string("CG 2 2 8 0 \x0f\xc0\xff\xc0\r\n", 17));
}

// The 24-bit picture is 16 pixels wide, so each one-bit row is 2 bytes.
TEST_F(LabelCommandsTest, ImagesOfOtherDepthsAreReducedFirst) {
    Image picture;
    ASSERT_TRUE(picture.Create(16, 2, 24));
    // The left half of the top row black, everything else white.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t level = y == 0 && x < 8 ? 0 : 255;
            picture.SetPixel(x, y, Rgba{level, level, level, 255});
        }
    }
    ASSERT_TRUE(picture.Save(root_.path() / "c.bmp", ImageFormat::Bmp));
    // At one dot per unit the image keeps its size; being 24 bits deep, it is
    // reduced and saved as a one-bit temporary BMP first.
    job_.dotsPerUnit = 1;
    // Temporary files go under programFolder, and "\\" places WPrinter_Temp in the temporary root,
    // where the last check looks.
    run_.programFolder = u"\\";
    job_.outData.clear();
    ASSERT_EQ(Generate(-4, "<IM 0 0 0 0 0>\\c.bmp</IM>"), 1) << job_.errorText.ToUtf8();
    // The length is given because the bytes hold zeros. The top row prints FF 00 (black left half
    // set, white right half clear), and the white bottom row prints 00 00.
    EXPECT_EQ(job_.outData, std::string("^FO0,0^GFB,4,4,2,\xff\x00\x00\x00", 21));
    // The first temporary image of a run is numbered 0.
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "WPrinter_Temp" / "WPrinter_TempFile_0.bmp"));
}

// A last IM argument of 2 makes a missing file quiet: success, no output and no error text. With
// 0, the same missing file fails with code 605.
TEST_F(LabelCommandsTest, MissingOptionalImagePrintsNothing) {
    job_.outData.clear();
    EXPECT_EQ(Generate(-4, "<IM 0 0 0 0 2>\\none.bmp</IM>"), 1);
    EXPECT_EQ(job_.outData, "");
    EXPECT_EQ(job_.errorText, Text());
    EXPECT_EQ(Generate(-4, "<IM 0 0 0 0 0>\\none.bmp</IM>"), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "605:Error opening temporary image file for printing!");
}

// "[loaded]", in either letter case, names a graphic on the printer, recalled with ^XG on ZPL and
// PCX ... !< on CPCL. Position 2 3 with pageOrigin 1 gives 16 and (3 + 1) × 8 = 32 on both types.
// The output is not cleared between the calls, so both commands appear in order.
TEST_F(LabelCommandsTest, StoredGraphicsAreNamed) {
    job_.outData.clear();
    run_.pageOrigin = 1;
    ASSERT_EQ(Generate(-4, "<IM 2 3 0 4 0>[loaded]LOGO.GRF</IM>"), 1);
    ASSERT_EQ(Generate(-3, "<IM 2 3 0 4 0>[LOADED]LOGO</IM>"), 1);
    EXPECT_EQ(job_.outData, "^FO16,32^XGLOGO.GRF,1,1PCX 16 32 !<LOGO\r\n");
    EXPECT_FLOAT_EQ(run_.lastElementHeight, 4);
}

// Each cut or patched field fails with its own code. Cuts inside successive header fields give 137
// to 142, and 8 bits a pixel gives 143. Sizes or offsets reaching past the file's bytes give 144,
// and a negative width is rejected like a missing one, with 140.
TEST_F(LabelCommandsTest, BrokenBmpFilesAreErrors) {
    const std::string good = OneBitBmp(10, {{0, 0}, {0, 0}});
    // A copy of the good file with n bytes at offset at replaced by value, low byte first.
    auto with = [&good](std::size_t at, std::uint32_t value, int n) {
        std::string b = good;
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    const Case cases[] = {
        {"one byte", "B", 135},
        {"not BM", "XM" + good.substr(2), 136},
        {"cut in the sizes", good.substr(0, 9), 137},
        {"cut in the offset", good.substr(0, 12), 138},
        {"cut in the header size", good.substr(0, 16), 139},
        {"cut in the width", good.substr(0, 20), 140},
        {"cut in the height", good.substr(0, 24), 141},
        {"cut in the planes", good.substr(0, 27), 142},
        {"eight bits a pixel", with(28, 8, 2), 143},
        {"header size beyond the file", with(14, 0x7FFFFFF0, 4), 144},
        {"huge width", with(18, 0x7FFFFFFF, 4), 144},
        {"huge height", with(22, 0x00FFFFFF, 4), 144},
        {"negative width", with(18, 0xFFFFFFF6, 4), 140},
        {"rows cut short", good.substr(0, good.size() - 1), 144},
        {"offset beyond the file", with(10, 0x10000, 4), 144},
    };
    for (const Case& c : cases) {
        // trunc replaces the previous case's file, so no earlier bytes remain.
        std::ofstream(root_.path() / "b.bmp", std::ios::binary | std::ios::trunc) << c.bytes;
        // The error text and output are cleared so each case compares only its own message.
        job_.errorText.Empty();
        job_.outData.clear();
        // The name has no known image ending, so the file is read as it is.
        EXPECT_EQ(Generate(-4, "<IM 0 0 0 0 0>\\b.bmp</IM>"), 0) << c.name;
        EXPECT_EQ(job_.errorText.ToUtf8(), std::to_string(c.code) + ":Invalid BMP file format!") << c.name;
    }
}

// The first IB names value 2, which this test leaves unset; it prints nothing but still returns 1.
// The second uses value 1, "ABC", with last argument Y for the native command, and y -1 puts it on
// the current line, 0.
TEST_F(LabelCommandsTest, BarcodeCommandPrintsNativeOrNothing) {
    job_.mmValues[1] = u"ABC";
    job_.outData.clear();
    EXPECT_EQ(Generate(-4, "<IB 0 2 1 10 20 30 15 0 2 2.5 0 0 0 1>"), 1);
    EXPECT_EQ(job_.outData, "");
    EXPECT_EQ(Generate(-4, "<IB 0 1 1 10 -1 30 15 0 2 2.5 0 0 0 Y>"), 1);
    EXPECT_EQ(job_.outData, "^FO80,0^BY2,2,120^BCN,120,N,N,N,A^FDABC^FS");
    // The bar height 15 becomes the last item's height.
    EXPECT_FLOAT_EQ(run_.lastElementHeight, 15);
}

// A last IB argument of 0 asks for a picture even where a native command exists. CPCL kind 7 has
// no native command, so argument 1 gives a picture too. Pictures are saved as temporary BMPs
// numbered from 0 in order.
TEST_F(LabelCommandsTest, BarcodesWithoutNativeCommandGoAsBitmaps) {
    job_.mmValues[1] = u"HELLO";
    run_.programFolder = u"\\";
    struct Case {
        const char* name;
        int type;
        std::string command;
        std::string head;
    };
    const Case cases[] = {
        {"zpl code 128 image", -4, "<IB 0 1 1 10 20 30 15 0 2 2.5 0 0 0 0>", "^FO80,160^GFB,"},
        {"cpcl data matrix has no native command", -3, "<IB 0 1 7 10 20 30 15 0 2 2.5 0 0 0 1>", "CG "},
        {"turned code 39", -5, "<IB 0 1 2 3 4 30 15 0 1 3 90 0 0 0>", "CG "},
    };
    for (const Case& c : cases) {
        job_.outData.clear();
        ASSERT_EQ(Generate(c.type, c.command), 1) << c.name << ": " << job_.errorText.ToUtf8();
        EXPECT_EQ(job_.outData.substr(0, c.head.size()), c.head) << c.name;
    }
    // The last picture: Code 39 turned upright, as high as the bars were long.
    Image picture;
    // The third picture of this test, so file number 2.
    ASSERT_TRUE(picture.Load(root_.path() / "WPrinter_Temp" / "WPrinter_TempFile_2.bmp", ImageFormat::Bmp));
    EXPECT_EQ(picture.BitsPerPixel(), 1);
    // The bars ran 15 units, 120 dots, long; turned by 90 they become the picture's width.
    EXPECT_EQ(picture.Width(), 120);
    // 15 bytes a row (120 / 8), and x 3 and y 4 become 24 and 32.
    const std::string expectedHead = "CG 15 " + std::to_string(picture.Height()) + " 24 32 ";
    EXPECT_EQ(job_.outData.substr(0, expectedHead.size()), expectedHead);
    // The header, then 15 bytes for every row, then the closing "\r\n".
    EXPECT_EQ(job_.outData.size(), expectedHead.size() + 15u * picture.Height() + 2);

    // Kind 12 has neither a native command nor a picture and fails with 687.
    EXPECT_EQ(Generate(-4, "<IB 0 1 12 10 20 30 15 0 2 2.5 0 0 0 0>"), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(),
              "687:\r\nInvalid barcode type or barcode type not supported in current printer engine!");
}

// Even on type -4, BC writes these commands. With last argument Y, BT with font 7 and size 0
// frames the bar command for a readable line, and position 5 2 becomes 40 16.
TEST_F(LabelCommandsTest, CpclBarcodeWithReadableLine) {
    job_.mmValues[1] = u"123";
    job_.fontName = u"7";
    job_.fontSize = 0;
    job_.outData.clear();
    ASSERT_EQ(Generate(-4, "<BC 0 1 128 5 2 1 2 10 Y>"), 1);
    EXPECT_EQ(job_.outData, "BT 7 0 1\r\nB 128 1 2 10 40 16 123\r\nBT OFF\r\n");
}

// The value wraps by words into three lines, starting at y 10 (80 dots). Each line lies one
// lineHeight, 2 units or 16 dots, below the one before, and the origin ends 2 lines × 2 units = 4
// further on.
TEST_F(LabelCommandsTest, MultiLineValuesMoveTheOriginPerLine) {
    job_.mmValues[1] = u"one two three";
    job_.fontName = u"0";
    job_.fontSize = 3;
    run_.lineHeight = 2;
    job_.outData.clear();
    ASSERT_EQ(Generate(-5, "<CM 0 1 N L 0 10 4 -1 -1>"), 1);
    EXPECT_EQ(job_.outData, "TEXT 0 3 0 80 one\r\nTEXT 0 3 0 96 two\r\nTEXT 0 3 0 112 three\r\n");
    EXPECT_FLOAT_EQ(run_.pageOrigin, 4);

    // Reset so that the second command starts from the same origin.
    run_.pageOrigin = 0;
    job_.outData.clear();
    // With a last argument of 0, only one TEXT line is written, and it holds no characters.
    ASSERT_EQ(Generate(-5, "<CM 0 1 N L 0 10 4 -1 0>"), 1);
    EXPECT_EQ(job_.outData, "TEXT 0 3 0 80 \r\n");
}

}  // namespace
}  // namespace wc
