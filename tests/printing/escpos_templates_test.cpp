// ESC/POS templates printed end to end through the dispatcher and the ESC/POS
// driver (printer type -30): the exact bytes of texts, fonts, feeds, blocks,
// loops, images, barcodes and lines, the error codes of the generator and
// the driver, copies through a serial line and the counting pass.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "barcode_oracle.h"
#include "byte_dump.h"
#include "data/result_table.h"
#include "one_bit_pictures.h"
#include "platform/clock.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "printing/escpos/escpos_run.h"
#include "shell/application_state.h"
#include "support/scoped_tz.h"
#include "support/serial_pair.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using test::Hex;

// What every run writes around the template's own bytes: ESC @ first, LF
// last.
std::string Framed(const std::string& hex) { return hex.empty() ? "1B 40 0A" : "1B 40 " + hex + " 0A"; }

// Builds a space-separated hex string from `count` copies of one byte, in the same form that Hex
// prints. For example, Repeated("2D", 3) gives "2D 2D 2D". A separator goes in only once `out` is
// non-empty, so there is no leading space, and a count of zero or less gives an empty string.
std::string Repeated(const char* byte, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (out.empty() ? "" : " ") + std::string(byte);
    return out;
}

// Each test gets a fresh temporary root, application state, driver table and job, so output files,
// templates and record sets never carry over between tests.
class EscPosTemplateTest : public ::testing::Test {
protected:
    // The job must point at the state and the drivers before any Print call.
    void SetUp() override {
        state_.LoadDefaultPrintTexts();
        job_.appState = &state_;
        job_.drivers = &drivers_;
        job_.printerTypeCode = -30;
        // The "t" folder must exist before WriteTemplate, because an ofstream does not create
        // missing folders and the write would silently fail.
        std::filesystem::create_directories(root_.path() / "t");
    }
    // Every template goes to t/t.txt and replaces the one before it. Print's path "\t\t.txt" names
    // this same file below the root. Binary mode keeps the bytes exactly as given.
    void WriteTemplate(const std::string& text) { std::ofstream(root_.path() / "t" / "t.txt", std::ios::binary) << text; }
    void FillRecordSet(int slot, std::vector<Text> rows) {
        // EnsureRecordSlot makes the slot if needed, and RecordSet returns the table the
        // template's loops and fields read.
        ResultTable* table = job_.RecordSet(job_.EnsureRecordSlot(slot));
        table->TakeRemote(std::move(rows), 1);
        // Puts the cursor on the first row, so a loop over this set starts with the first value
        // given.
        ResultTable::MoveFirst(table);
    }
    // Prints the current template to out.prn in the root with no window. The return value is 1 on
    // success and 0 on failure, as the tests below check.
    int Print() {
        return job_.Print(u"\\t\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"", u"\\out.prn", ui::WindowHandle::None);
    }
    // Reads out.prn byte for byte. A missing file gives an empty string.
    std::string Output() {
        std::ifstream in(root_.path() / "out.prn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The codes of the error lines, in order.
    std::vector<int> ErrorCodes() const {
        std::vector<int> codes;
        const std::string text = job_.errorText.ToUtf8();
        for (std::size_t at = 0; at < text.size();) {
            // std::stoi reads only the leading digits, so "964:Wrong Number..." yields 964. An
            // empty error text gives no codes at all.
            codes.push_back(std::stoi(text.substr(at)));
            const std::size_t next = text.find("\r\n", at);
            // Moves past each CRLF. A last line without a CRLF ends the loop.
            at = next == std::string::npos ? text.size() : next + 2;
        }
        return codes;
    }
    // A black picture of the given size as a one-bit BMP in the template's
    // folder.
    void WriteBlackBmp(const char* name, int width, int height) {
        // Every pixel is set, which makes the picture fully black; all its band bytes then come
        // out as FF.
        test::Picture picture{width, height, std::vector<std::vector<bool>>(height, std::vector<bool>(width, true))};
        // The fixed seed keeps the written BMP the same on every run.
        std::mt19937 rng(3);
        test::WriteBmp(root_.path() / "t" / name, picture, false, true, rng);
    }
    // A memory variable as the print action leaves it: the run restores it
    // after its preamble, and commands before that see it too.
    void SetMemory(int n, const Text& value) {
        // Setting both the initial and the current value makes the run see the value both before
        // and after it restores memory.
        job_.mmInitial[n] = value;
        job_.mmValues[n] = value;
    }
    // This file only appears when a barcode was rendered as a picture. The native barcode test
    // uses it to tell the picture path from the printer's own command.
    bool TempImagesMade() const { return std::filesystem::exists(root_.path() / "WPrinter_Temp" / "WPrinter_TempFile_0.bmp"); }

    test::TempRoot root_;
    ApplicationState state_;
    StandardPrintDrivers drivers_;
    PrintJob job_;
};

// ESC $ takes a little-endian dot position. For example, 2C 01 is 300 and 8E 00 is 142. A feed
// appears as ESC 3 n (line spacing n dots), then LF, then ESC 2 to restore the default spacing; 50
// is 80 dots and A0 is 160.
TEST_F(EscPosTemplateTest, TemplatesGiveTheirExactBytes) {
    struct Case {
        const char* name;
        std::string layout;
        std::string bytes;   // between ESC @ and the closing LF
    };
    const std::string dashes26 = Repeated("2D", 26);
    // In the fonts case, ESC ! bits add up: font B is 01, bold adds 08, size 2 adds 30 (double
    // width and height), and underline adds 80. Size 5.7 drops the 30 bit and sends GS ! 44
    // instead. The capture case prints the fixed clock's date, 1970-01-01. The multi-line cases
    // break memory 1, "abc def ghi", into "abc def" and "ghi".
    const Case cases[] = {
        {"left text at the top", "<CT L 0 0 20>AB</CT><EF>", "1B 24 00 00 41 42"},
        {"right text beside the left margin", "<PP 80 0 2 0 0 0><CT R 0 0 40>ABC</CT><EF>", "1B 24 2C 01 41 42 43"},
        {"centred, letter in lower case", "<CT c 0 0 40>ABC</CT><EF>", "1B 24 8E 00 41 42 43"},
        {"fed down and cut to its field", "<CT L 0 10 3>ABCD</CT><EF>", "1B 33 50 00 0A 1B 32 1B 24 00 00 41 42"},
        {"fonts", "<FN B><BD 1><FS 2><UN 1><FS 5.7><EF>", "1B 21 01 1B 21 09 1B 21 39 1B 21 B9 1B 21 89 1D 21 44"},
        {"line breaks and paper feeds", "<CT L 0 -1 9>A</CT><BR><BR 10><BR 0><CT L 0 -2 9>B</CT><EF>",
         "1B 24 00 00 41 0A 1B 33 50 00 0A 1B 32 0A 1B 24 00 00 42"},
        {"raw printer commands", "<NC>ABC</NC><EF>", "41 42 43"},
        {"capture prints one item", "<AP><CT L 0 0 9>AB</CT><BR 2><DA L 0 0 9></AP L 0 -1 30><EF>",
         "1B 24 00 00 41 42 0A 0A 31 39 37 30 2D 30 31 2D 30 31"},
        {"false branch writes nothing", "<IF 0 1 C 7><CT L 0 -1 9>A</CT><EL><CT L 0 -1 9>B</CT></IF><EF>",
         "1B 24 00 00 42"},
        {"names in any case, unknown ones ignored", "<ct L 0 -1 9>A</CT><XX 1 2><EF>", "1B 24 00 00 41"},
        {"page end replays the header",
         "<PH><CT L 0 0 9>H</CT></PH><CT L 0 5 9>A</CT><EP><CT L 0 5 9>B</CT><EF>",
         "1B 24 00 00 48 1B 33 28 00 0A 1B 32 1B 24 00 00 41 0A 1B 24 00 00 48 1B 33 28 00 0A 1B 32 1B 24 00 00 42"},
        {"own footer is not replayed again", "<PF 50><CT L 0 -1 9>F</CT></PF><EP><EF>", "1B 24 00 00 46 0A"},
        {"footer replayed at a page end before its place", "<EP><PF 50><CT L 0 -1 9>F</CT></PF><EF>",
         "1B 24 00 00 46 0A 1B 24 00 00 46"},
        {"page numbers", "<PN L 0 -1 9><TP><PN L 0 -1 9><EF>", "1B 24 00 00 31 0A 1B 24 00 00 32"},
        {"copy text only on its copy", "<NI 1><DN 1 L 0 -1 9>X</DN><DN 2 L 0 -1 9>Y</DN><EF>", "1B 24 00 00 58"},
        {"multi-line field, every line", "<CM 0 1 T L 0 -1 12 -1 -1><EF>",
         "1B 24 00 00 61 62 63 20 64 65 66 0A 1B 24 00 00 67 68 69"},
        {"multi-line field with room for lines", "<CM 0 1 T L 0 -1 12 -1 10><EF>",
         "1B 24 00 00 61 62 63 20 64 65 66 0A 1B 24 00 00 67 68 69"},
        {"multi-line field without room", "<CM 0 1 T L 0 5 12 -1 0><EF>", "1B 33 28 00 0A 1B 32 1B 24 00 00"},
        {"horizontal line", "<LN 10 20 50 20 0><EF>", "1B 33 A0 00 0A 1B 32 1B 24 50 00 " + dashes26},
        {"line drawn right to left", "<LN 50 20 10 20 0><EF>", "1B 33 A0 00 0A 1B 32 1B 24 50 00 " + dashes26},
        {"slanted line left out", "<LN 10 20 50 25 0><EF>", ""},
    };
    // UTC and a clock stopped at zero make the capture case's date always 1970-01-01.
    test::ScopedTz utc("UTC");
    FakeClock clock(0);
    SetClock(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty error text, the same copy counter and the same memory 1,
        // so cases do not depend on their order.
        job_.errorText.Empty();
        job_.copiesLeft = -1;
        SetMemory(1, u"abc def ghi");
        WriteTemplate(c.layout);
        ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(Hex(Output()), Framed(c.bytes));
    }
    // Detaches the fake clock so later tests get the real one again.
    SetClock(nullptr);
}

TEST_F(EscPosTemplateTest, LoopPrintsEachRowOneRowHeightLower) {
    FillRecordSet(0, {u"R1", u"R2", u"R3"});
    // Each row after the first is fed 28 hex, which is 40 dots. That is the same amount that
    // separates the E from the last row.
    WriteTemplate("<LP 1 5><CA 1 0 N L 0 0 9 -1></LP><CT L 0 0 9>E</CT><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    // The item after the loop stands one row below where the last row began.
    EXPECT_EQ(Hex(Output()), Framed("1B 24 00 00 52 31 "
                                    "1B 33 28 00 0A 1B 32 1B 24 00 00 52 32 "
                                    "1B 33 28 00 0A 1B 32 1B 24 00 00 52 33 "
                                    "1B 24 00 00 45"));
}

TEST_F(EscPosTemplateTest, PageTotalComesFromTheCountingPass) {
    // Both fields print "2" (0x32) even before the page end. The total is known only because a
    // counting pass ran over the whole template first.
    WriteTemplate("<PT L 0 -1 9><EP><PT L 0 -1 9><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Hex(Output()), Framed("1B 24 00 00 32 0A 1B 24 00 00 32"));
}

TEST_F(EscPosTemplateTest, FailuresReportTheirCodes) {
    struct Case {
        const char* name;
        std::string layout;
        std::vector<int> codes;
    };
    // A leading BR makes the first command succeed. A later failure then reports its own code
    // followed by 947. When the very first command fails, as in "EP 1", the code that follows is
    // 939 instead.
    const Case cases[] = {
        {"text with three parameters", "<BR><CT L 0 0>A</CT><EF>", {964, 947}},
        {"barcode with three parameters", "<BR><IB 1 2 3><EF>", {962, 947}},
        {"line with four parameters", "<BR><LN 1 2 3 4><EF>", {1008, 947}},
        {"line break with two", "<BR><BR 1 2><EF>", {973, 947}},
        {"loop with one", "<BR><LP 1><EF>", {982, 947}},
        {"first command fails", "<EP 1><EF>", {956, 939}},
        {"no end of form", "<BR><CT L 0 0 9>A</CT>", {947}},
        {"no end inside a false branch", "<BR><IF 0 1 C 7>", {946}},
        {"copies with two", "<NI 1 2><EF>", {940}},
        {"resolution with two", "<PR 8 8><EF>", {942}},
        {"page set-up with two", "<PP 1 2><EF>", {944}},
        {"missing image", "<BR><IM 0 0 0 0 0>none.bmp</IM><EF>", {823, 947}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job_.errorText.Empty();
        WriteTemplate(c.layout);
        // Every failure makes Print return 0, whatever its code.
        EXPECT_EQ(Print(), 0);
        EXPECT_EQ(ErrorCodes(), c.codes);
    }
    // The error text still holds the last case, the missing image, so its message begins with 823.
    EXPECT_EQ(job_.errorText.ToUtf8().find("823:Error opening"), 0u);

    job_.errorText.Empty();
    // PrintEscText called directly with a template that does not exist reports 938 alone.
    EXPECT_EQ(PrintEscText(job_, u"\\nothing.txt", u"\\out.prn"), 0);
    EXPECT_EQ(ErrorCodes(), std::vector<int>({938}));

    job_.errorText.Empty();
    WriteTemplate("<EF>");
    // An output path inside the folder "no", which does not exist, reports only 953 with its
    // message.
    EXPECT_EQ(job_.Print(u"\\t\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"", u"\\no\\out.prn", ui::WindowHandle::None), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "953:Unable to open output file!");
}

TEST_F(EscPosTemplateTest, WrongCountNamesTheCommand) {
    WriteTemplate("<BR><CT L 0 0>A</CT><EF>");
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(),
              "964:Wrong Number of arguments for the function:CT\r\n"
              "947:Error reading printer layout or end of layout not found!");
}

TEST_F(EscPosTemplateTest, EveryCopyGoesThroughTheSerialLine) {
    FakeClock clock(0);
    SetClock(&clock);
    // Serial port 2 of the pair is the line the job writes to. Master is the end this test reads
    // from.
    test::SerialPair pair(2);
    ASSERT_TRUE(pair.Ready());
    // Connection type 2 with port 2 sends the bytes to the serial line, so the output path is left
    // empty.
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 2;
    // Three copies are printed. The X appears only on the copy whose counter equals 3.
    WriteTemplate("<NI 3><DN 3 L 0 -1 9>X</DN><CT L 0 -1 9>A</CT><EF>");
    EXPECT_EQ(PrintEscText(job_, u"\\t\\t.txt", u""), 1) << job_.errorText.ToUtf8();
    SetClock(nullptr);
    // The first copy is the one whose counter is 3.
    const std::string first = test::Bytes({0x1B, 0x40, 0x1B, 0x24, 0, 0, 'X', 0x1B, 0x24, 0, 0, 'A', 0x0A});
    const std::string later = test::Bytes({0x1B, 0x40, 0x1B, 0x24, 0, 0, 'A', 0x0A});
    std::string received;
    char buffer[1024];
    pollfd ready{pair.Master(), POLLIN, 0};
    // Reads until all three copies have arrived, or until two seconds pass with no data. A read
    // that returns zero or fails ends the loop early.
    while (received.size() < first.size() + 2 * later.size() && ::poll(&ready, 1, 2000) > 0) {
        const ssize_t n = ::read(pair.Master(), buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(Hex(received), Hex(first + later + later));
}

TEST_F(EscPosTemplateTest, CountingPassSendsNothing) {
    WriteTemplate("<NI 2><CT L 0 0 9>A</CT><EF>");
    // In the counting pass, the job runs through the template but writes no file. It still leaves
    // the copy count, 2, in copiesLeft.
    job_.countingPass = 1;
    EXPECT_EQ(PrintEscText(job_, u"\\t\\t.txt", u"\\out.prn"), 1);
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "out.prn"));
    EXPECT_EQ(job_.copiesLeft, 2);
}

// --- images, barcodes and lines ---------------------------------------------

TEST_F(EscPosTemplateTest, ImagesGoOutAsBandsAtTheirPlace) {
    // A 16 by 24 black picture is a single band of 24 dots, which is why only one band is expected
    // here.
    WriteBlackBmp("logo.bmp", 16, 24);
    // ESC 3 18 sets spacing to 24 dots, and ESC $ 50 00 places the band at dot 80. ESC * 21 10 00
    // is a 24-dot bit image 16 columns wide, so 16 columns of 3 bytes gives the 48 FF bytes. ESC J
    // 00 follows, then ESC 2.
    const std::string band = "1B 33 18 1B 24 50 00 1B 2A 21 10 00 " + Repeated("FF", 48) + " 1B 4A 00 1B 32";
    struct Case {
        const char* name;
        std::string layout;
        std::string bytes;
    };
    // With a trailing 2, a missing file is simply left out and Print still succeeds. The 823 case
    // in FailuresReportTheirCodes shows the same image command failing.
    const Case cases[] = {
        {"own size from the template's folder", "<PP 80 0 2 0 0 0><IM 8 -1 0 0 0>logo.bmp</IM><EF>", band},
        {"fed to its y first", "<BR 10><IM 10 30 0 0 0>logo.bmp</IM><EF>",
         "1B 33 50 00 0A 1B 32 1B 33 A0 00 0A 1B 32 " + band},
        {"new line for a negative y", "<IM 10 -2 0 0 3>\\t\\logo.bmp</IM><EF>", "0A " + band},
        {"missing file left out", "<IM 10 -1 0 0 2>none.bmp</IM><EF>", ""},
        {"line below the image", "<IM 10 -1 0 0 0>logo.bmp</IM><LN 0 -2 30.5 0 0><EF>",
         band + " 0A 1B 24 00 00 " + Repeated("2D", 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job_.errorText.Empty();
        WriteTemplate(c.layout);
        ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(Hex(Output()), Framed(c.bytes));
    }
}

TEST_F(EscPosTemplateTest, ImageShorterThanAUnitIsResampledToWholeUnits) {
    WriteBlackBmp("wide.bmp", 384, 100);
    WriteTemplate("<IM 0 -1 0 0 3>wide.bmp</IM><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    const std::string out = Output();
    // 1B 40, 1B 33 18 ... 1B 32, 0A: the bands in between.
    const test::Decoded decoded = test::DecodeBitImage(out.substr(5, out.size() - 5 - 3));
    ASSERT_TRUE(decoded.ok);
    // 100 rows is not a whole number of 24-dot bands, so the image comes out as 96 rows, which is
    // 4 bands.
    EXPECT_EQ(decoded.rows.size(), 96u);
    // 48 bytes per row hold the full 384 pixels of width.
    EXPECT_EQ(decoded.rows[0].size(), 48u);
}

TEST_F(EscPosTemplateTest, BarcodePictureReadsBackFromTheBands) {
    // Needs zbarimg to read the barcode back from the decoded bands, so the test is skipped when
    // the tool is absent.
    if (!test::HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
    SetMemory(1, u"WCLIENT-30");
    WriteTemplate("<IB 0 1 1 0 -1 60 10 N 2 3 0 N -1 N><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    const std::string out = Output();
    ASSERT_EQ(Hex(out.substr(0, 5)), "1B 40 1B 33 18");
    ASSERT_EQ(Hex(out.substr(out.size() - 3)), "1B 32 0A");
    const test::Decoded decoded = test::DecodeBitImage(out.substr(5, out.size() - 5 - 3));
    ASSERT_TRUE(decoded.ok);
    const std::filesystem::path file = root_.path() / "barcode.pbm";
    // Each decoded row holds 8 pixels per byte, so the PBM width is the row's byte count times 8.
    test::WriteFile(file, test::PbmOf(decoded.rows, static_cast<int>(decoded.rows[0].size()) * 8, 16));
    EXPECT_EQ(test::ZbarDecode(file).value_or("(nothing)"), "WCLIENT-30");
}

TEST_F(EscPosTemplateTest, UnknownRotationDrawsUpright) {
    SetMemory(1, u"12345");
    WriteTemplate("<IB 0 1 1 0 -1 60 10 N 2 3 0 N -1 N><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    const std::string upright = Output();
    // The only change is the rotation, 45 instead of 0. The bytes must match the upright print
    // exactly.
    WriteTemplate("<IB 0 1 1 0 -1 60 10 N 2 3 45 N -1 N><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Output(), upright);
}

TEST_F(EscPosTemplateTest, BarcodeImageFailureIsReported) {
    SetMemory(1, u"12345");
    // Barcode type 99 makes picture generation fail. The error text then carries the code 963, the
    // reason on its own line, and 947 after them.
    WriteTemplate("<BR><IB 0 1 99 0 -1 60 10 N 2 3 0 N -1 N><EF>");
    EXPECT_EQ(Print(), 0);
    // The reason follows the print text on a line of its own.
    const std::string text = job_.errorText.ToUtf8();
    EXPECT_EQ(text.rfind("963:Error generating barcode image!\r\nInvalid barcode type", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n947:"), std::string::npos);
}

TEST_F(EscPosTemplateTest, NativeBarcodeCommandReplacesThePicture) {
    struct Call {
        std::string data;
        int type, x, height, module;
    };
    std::vector<Call> calls;
    // A printer that draws Code 39 itself and nothing else.
    const EscNativeBarcode native = [&](EscPosRun&, const Text& data, int type, int x, int height, int module) {
        calls.push_back({data.ToUtf8(), type, x, height, module});
        return type == 2 ? Text(u"<39:") + data + u">" : Text();
    };
    SetMemory(1, u"123");
    // The barcode type is 2, the one the callback accepts. A height of 10.7 reaches the callback
    // as 10.
    WriteTemplate("<IB 0 1 2 10 -1 60 10.7 N 2 3 0 N -1 1><EF>");
    ASSERT_EQ(PrintEscText(job_, u"\\t\\t.txt", u"\\out.prn", native), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Output(), "\x1B@<39:123>\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, 10);
    EXPECT_EQ(calls[0].height, 10);
    EXPECT_EQ(calls[0].module, 2);
    // No temporary BMP was made, so the picture path was never taken. This relies on the fixture's
    // fresh root.
    EXPECT_FALSE(TempImagesMade());

    // A type the printer cannot draw falls back to the picture.
    WriteTemplate("<IB 0 1 1 10 -1 60 10 N 2 3 0 N -1 1><EF>");
    ASSERT_EQ(PrintEscText(job_, u"\\t\\t.txt", u"\\out.prn", native), 1) << job_.errorText.ToUtf8();
    EXPECT_TRUE(TempImagesMade());
    // The first two bytes are ESC @; the picture's band header follows them.
    EXPECT_EQ(Hex(Output().substr(2, 3)), "1B 33 18");
}

TEST_F(EscPosTemplateTest, BarcodeBelowThePageStartsTheNextPage) {
    // This callback accepts every type, so both barcodes print as "<7>".
    const EscNativeBarcode native = [](EscPosRun&, const Text& data, int, int, int, int) { return u"<" + data + u">"; };
    SetMemory(1, u"7");
    // A page length of 30 means the barcode at y 25 does not fit on the current page. It starts a
    // new page, which replays the header.
    WriteTemplate("<PP 80 30 0 0 0 0><PH><CT L 0 0 9>H</CT></PH><BD 1>"
                  "<IB 0 1 2 0 25 30 10 N 2 3 0 N -1 1><IB 0 1 2 0 5 30 10 N 2 3 0 N -1 1><EF>");
    // C8 is a feed of 200 dots, down to y 25 on the new page.
    ASSERT_EQ(PrintEscText(job_, u"\\t\\t.txt", u"\\out.prn", native), 1) << job_.errorText.ToUtf8();
    // The header's text, the page end, the header again, the feed to 25 and
    // the barcode; the second barcode fits the new page below it.
    EXPECT_EQ(Hex(Output()), Framed("1B 24 00 00 48 1B 21 08 0A 1B 24 00 00 48 "
                                    "1B 33 C8 00 0A 1B 32 3C 37 3E 3C 37 3E"));
}

}  // namespace
}  // namespace wc
