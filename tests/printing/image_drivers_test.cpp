// The page-image drivers against a loopback printer (and one on a pty): a
// page with a Code 128 barcode sent through each driver reads back with
// zbarimg from the printer bytes alone; white pages give golden frames;
// pages, copies and the counting pass open the sessions they should; and
// pictures that vanish or break before they are sent stop the print with
// their codes.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "barcode_oracle.h"
#include "byte_dump.h"
#include "loopback_sessions.h"
#include "one_bit_pictures.h"
#include "page_decoders.h"
#include "platform/clock.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "printing/imagedrivers/image_driver_frame.h"
#include "shell/application_state.h"
#include "support/serial_pair.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using test::Bytes;
using test::DotRows;
using test::Hex;

struct Printout {
    int result = 0;
    std::vector<std::string> pages;
    std::string errors;
};

// The picture of one page as the printer receives it, for every type.
std::optional<DotRows> PagePicture(int type, const std::string& page) {
    auto between = [&](std::size_t head, std::size_t tail) { return page.substr(head, page.size() - head - tail); };
    auto pcxAfter = [&](const std::string& marker, const std::string& sizeEnd) -> std::optional<DotRows> {
        std::size_t at = page.find(marker);
        if (at == std::string::npos) return std::nullopt;
        at += marker.size();
        const std::size_t end = page.find(sizeEnd, at);
        const std::size_t size = std::stoul(page.substr(at, end - at));
        return test::DecodePcx(page.substr(end + sizeEnd.size(), size));
    };
    auto widest = [](const test::Decoded& decoded) {
        std::size_t bytes = 0;
        for (const auto& row : decoded.rows) bytes = std::max(bytes, row.size());
        return static_cast<int>(8 * bytes);
    };
    test::Decoded decoded;
    switch (type) {
    case -24: decoded = test::DecodeBitImage(between(5, 2)); break;
    case -25: decoded = test::DecodeRasterBands(between(2, 2)); break;
    case -29: decoded = test::DecodeCompressedBands(between(2, 2)); break;
    case -27:
        decoded = test::DecodePackBitsLines(between(488, 3));
        std::reverse(decoded.rows.begin(), decoded.rows.end());
        break;
    case -31: decoded = test::DecodeEscVBands(page, INT_MAX); break;
    case -20: return pcxAfter("DOWNLOAD F,\"WendrelT.PCX\",", ",");
    case -17: return pcxAfter("GM\"QOR_TEMP\",", "\n");
    case -15: {
        const std::size_t head = page.find("PCX 0 0\r\n") + 9;
        return test::DecodePcx(page.substr(head, page.size() - head - 7));
    }
    case -23: return test::DecodePclRaster(page);
    case -16: return test::DecodeZplGraphic(page);
    default: return std::nullopt;
    }
    if (!decoded.ok) return std::nullopt;
    return test::ToDotRows(decoded.rows, widest(decoded));
}

class ImageDriversTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        state_.LoadDefaultPrintTexts();
        std::filesystem::create_directories(root_.path() / "forms");
    }
    void TearDown() override {
        SetPagePictureHookForTests(nullptr);
        SetClock(nullptr);
    }

    void PrepareJob(int type, const std::string& body) {
        std::ofstream(root_.path() / "forms" / "t.txt", std::ios::binary | std::ios::trunc) << body;
        job_ = std::make_unique<PrintJob>();
        job_->appState = &state_;
        job_->drivers = &drivers_;
        job_->printerTypeCode = type;
        job_->mmInitial[1] = u"WCLIENT-30";
    }
    int RunPrint() {
        return job_->Print(u"\\forms\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"Doc", u"", ui::WindowHandle::None);
    }

    // Prints the template on a loopback printer; each session is one entry.
    Printout Print(int type, const std::string& body) {
        PrepareJob(type, body);
        test::LoopbackSessions printer;
        state_.CurrentPrinter.connectionType = 4;
        state_.CurrentPrinter.server = u"127.0.0.1";
        state_.CurrentPrinter.portText = IntText(printer.port);
        Printout out;
        out.result = RunPrint();
        out.pages = printer.Finish();
        out.errors = job_->errorText.ToUtf8();
        return out;
    }

    // Prints a one-page template whose page picture is replaced by the
    // given file bytes before the page is built.
    Printout PrintPicture(int type, const std::string& file) {
        SetPagePictureHookForTests([file](const Text& picture) { test::WriteFile(ToHostPath(picture), file); });
        Printout out = Print(type, "<PP 48 3 0 0 0 0><EF>");
        SetPagePictureHookForTests(nullptr);
        return out;
    }

    test::TempRoot root_;
    FakeClock clock_{0};
    ApplicationState state_;
    StandardPrintDrivers drivers_;
    std::unique_ptr<PrintJob> job_;
};

constexpr int kAllTypes[] = {-24, -25, -29, -27, -31, -20, -23, -15, -16, -17};

// A 70 x 25 mm page with a Code 128 barcode: every driver's bytes decode
// back to a picture that zbarimg reads.
TEST_F(ImageDriversTest, BarcodePageReadsBackFromEveryDriversBytes) {
    if (!test::HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
    for (int type : kAllTypes) {
        SCOPED_TRACE("printer type " + std::to_string(type));
        const Printout out = Print(type, "<PP 70 25 0 0 0 0><IB 0 1 1 4 5 60 12 0 2 3 0 0 0 0><EF>");
        ASSERT_EQ(out.result, 1) << out.errors;
        ASSERT_EQ(out.pages.size(), 1u);
        const std::optional<DotRows> picture = PagePicture(type, out.pages[0]);
        ASSERT_TRUE(picture.has_value());
        const std::filesystem::path file = test::WritePbm(root_.path() / ("page" + std::to_string(-type) + ".pbm"), *picture);
        EXPECT_EQ(test::ZbarDecode(file).value_or("(nothing)"), "WCLIENT-30");
    }
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "WPrinter_Temp")) << "the page pictures are removed";
}

// A white page of 48 x 3 mm (384 x 24 dots) in the raster printers' own
// framing, byte for byte.
TEST_F(ImageDriversTest, WhitePagesGiveTheirPrintersFramesExactly) {
    const std::string zeros(1152, '\0');
    std::string compressedRows;
    for (int i = 0; i < 24; ++i) compressedRows += Bytes({0xF0, 0});
    std::string packBitsLines;
    for (int i = 0; i < 24; ++i) packBitsLines += Bytes({0x67, 0, 2, 0xB9, 0});
    const std::string packBitsHead = std::string(350, '\0') + Bytes({0x1B, 0x40, 0x1B, 0x69, 0x61, 1, 0x1B, 0x69, 0x55, 0x77}) +
                                     Bytes({1, 0x3F, 3, 0x68, 0, 0, 0x66, 0x16, 0, 0x3F, 3}) + std::string(117, '\0');
    std::string escV = Bytes({0x1B, 0x76, 24, 48});
    for (int i = 0; i < 8; ++i) escV += Bytes({0x80, 0});
    escV += Bytes({0x89, 0});
    std::string pcl = "\x1B" "E\x1B&l0O\x1B&l0U\x1B&l0Z\x1B&a0L\x1B&a0M\x1B&l0E\x1B&a0H\x1B&a0V\x1B*r0F\x1B*t150R"
                      "\x1B*r118T\x1B*r59S\x1B*r1A\x1B*r1U";
    for (int i = 0; i < 118; ++i) pcl += "\x1B*b1Y";
    pcl += "\x1B*rC\x1B" "E";
    struct Case {
        const char* name;
        int type;
        const char* body;
        std::string page;
    };
    const Case cases[] = {
        {"bit-image bands", -24, "<PP 48 3 0 0 0 0><EF>",
         Bytes({0x1B, 0x33, 0x18, 0x0D, 0x0D, 0x1B, 0x24, 0, 0, 0x1B, 0x2A, 0x21, 0x80, 1}) + zeros +
             Bytes({0x1B, 0x4A, 0, 0x1B, 0x40})},
        {"GS v 0 bands", -25, "<PP 48 3 0 0 0 0><EF>",
         Bytes({0x1B, 0x40, 0x1D, 0x76, 0x30, 0, 48, 0, 24, 0}) + zeros + Bytes({0x0D, 0x1B, 0x40})},
        {"compressed bands", -29, "<PP 48 3 0 0 0 0><EF>",
         Bytes({0x1B, 0x40, 0x1B, 0x58, 0x33, 48, 24}) + compressedRows + Bytes({0x1B, 0x58, 0x32, 24, 0x0D, 0x1B, 0x40})},
        {"PackBits lines on paper 72 mm wide", -27, "<PP 48 3 0 0 0 0><EF>",
         packBitsHead + Bytes({0x1B, 0x69, 0x7A, 0x86, 0x0A, 0x66, 0, 24, 0, 0, 0, 0, 0, 0x1B, 0x69, 0x64, 0, 0, 0x4D, 2}) +
             packBitsLines + Bytes({0x1A, 0x1B, 0x40})},
        {"ESC v bands alone", -31, "<PP 48 3 0 0 0 0><EF>", escV},
        {"ZPL graphic field", -16, "<PP 48 3 0 0 0 0><EF>", "^XA^MNN^MUD^PON^LL24^GFB,1152,1152,48," + zeros + "^XZ"},
        {"PCL at 150 dpi, one row move per white row", -23, "<PP 10 20 0 0 0 0><EF>", pcl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printout out = Print(c.type, c.body);
        ASSERT_EQ(out.result, 1) << out.errors;
        ASSERT_EQ(out.pages.size(), 1u);
        EXPECT_EQ(Hex(out.pages[0]), Hex(c.page));
    }
    // A page without set-up height: the label length stays 0, the picture
    // has the height of its content.
    const Printout open = Print(-16, "<PP 8 0 0 0 0 0><CX 0 0 8 1 0><EF>");
    ASSERT_EQ(open.pages.size(), 1u) << open.errors;
    EXPECT_EQ(open.pages[0].substr(0, 24), "^XA^MNN^MUD^PON^LL0^GFB,");
}

// The printers that take the PCX file itself: their commands around it, and
// the file holding the white page at 8 dots per millimetre.
TEST_F(ImageDriversTest, PcxPagesAreWrappedInTheirLabelCommands) {
    struct Case {
        const char* name;
        int type;
        const char* body;
        std::string head;   // up to the picture's size
        std::string middle; // between the size and the picture
        std::string tail;
        int width;
        int height;
    };
    const std::string forget = "GK\"QOR_TEMP\"\n";
    const Case cases[] = {
        {"TSPL label", -20, "<PP 48 3 0 0 0 0><EF>", "DOWNLOAD F,\"WendrelT.PCX\",", ",",
         "SIZE 48 mm,3 mm\r\nCLS\r\nPUTPCX 0,0,\"WendrelT.PCX\"\r\nPRINT 1,1\r\n", 384, 24},
        {"TSPL continuous label", -20, "<PP 48 0 0 0 0 0><CX 0 0 8 1 0><EF>", "DOWNLOAD F,\"WendrelT.PCX\",", ",",
         "SIZE 48 mm,0 mm\r\nGAP 0,0\r\nCLS\r\nPUTPCX 0,0,\"WendrelT.PCX\"\r\nPRINT 1,1\r\n", 384, -1},
        {"CPCL label with a left margin", -15, "<PP 100 50 2 0 0 0><EF>", "! 16 200 200 400 1\r\nPCX 0 0\r\n", "",
         "PRINT\r\n", 800, 400},
        {"CPCL label without set-up height", -15, "<PP 100 0 2 0 0 0><CX 0 0 8 1 0><EF>",
         "! 16 200 200 0 1\r\nPCX 0 0\r\n", "", "PRINT\r\n", 800, -1},
        {"EPL2 graphic stored, printed, deleted", -17, "<PP 100 3 0 0 0 0><EF>",
         "\nN\n" + forget + forget + "GM\"QOR_TEMP\",", "\n",
         "q800\nQ1,0\nR0,0\nGG0,0,\"QOR_TEMP\"\nP1\n" + forget + forget, 800, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printout out = Print(c.type, c.body);
        ASSERT_EQ(out.result, 1) << out.errors;
        ASSERT_EQ(out.pages.size(), 1u);
        const std::string& page = out.pages[0];
        ASSERT_EQ(page.substr(0, c.head.size()), c.head);
        std::size_t at = c.head.size();
        std::size_t size = page.size() - at - c.tail.size();
        if (!c.middle.empty()) {
            const std::size_t end = page.find(c.middle, at);
            size = std::stoul(page.substr(at, end - at));
            at = end + c.middle.size();
        }
        ASSERT_EQ(page.size(), at + size + c.tail.size()) << "the size sent is the picture's size";
        EXPECT_EQ(page.substr(at + size), c.tail);
        const std::optional<DotRows> picture = test::DecodePcx(page.substr(at, size));
        ASSERT_TRUE(picture.has_value());
        ASSERT_FALSE(picture->empty());
        if (c.height > 0) {
            EXPECT_EQ(picture->size(), static_cast<std::size_t>(c.height));
        }
        ASSERT_EQ((*picture)[0].size(), static_cast<std::size_t>(c.width));
        // The frame drawn on the continuous label is its only ink.
        const bool inked = std::string(c.body).find("<CX") != std::string::npos;
        const std::vector<bool>& top = picture->front();
        EXPECT_EQ(std::find(top.begin(), top.end(), true) != top.end(), inked);
        EXPECT_FALSE(picture->back()[c.width / 2]);
    }
}

// Every page of every copy goes in a session of its own, in order; the
// counting pass of a page total renders but sends nothing and leaves the
// copies alone.
TEST_F(ImageDriversTest, PagesAndCopiesEachGoInTheirOwnSession) {
    struct Case {
        const char* name;
        int type;
        const char* body;
        std::size_t sessions;
    };
    const Case cases[] = {
        {"two pages, two copies", -24, "<NI 2><PP 48 3 0 0 0 0><EP><EF>", 4},
        {"three copies", -20, "<NI 3><PP 48 3 0 0 0 0><EF>", 3},
        {"a page total counts first", -31, "<NI 2><PP 48 9 0 0 0 0><PT L 0 0 10><EP><EF>", 4},
        {"one copy without a count", -16, "<PP 48 3 0 0 0 0><EF>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printout out = Print(c.type, c.body);
        ASSERT_EQ(out.result, 1) << out.errors;
        EXPECT_EQ(out.pages.size(), c.sessions);
    }
    // The copies repeat the pages in order: page 1 (inked), page 2 (white).
    const Printout out = Print(-25, "<NI 2><PP 48 3 0 0 0 0><CX 0 0 48 3 0><EP><EF>");
    ASSERT_EQ(out.pages.size(), 4u);
    EXPECT_EQ(out.pages[0], out.pages[2]);
    EXPECT_EQ(out.pages[1], out.pages[3]);
    EXPECT_NE(out.pages[0], out.pages[1]);
}

// A serial printer on a pty gets the pages one after the other.
TEST_F(ImageDriversTest, SerialPrinterReceivesEveryPage) {
    test::SerialPair pair(3);
    ASSERT_TRUE(pair.Ready());
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 3;
    PrepareJob(-31, "<PP 48 3 0 0 0 0><EP><EF>");
    ASSERT_EQ(RunPrint(), 1) << job_->errorText.ToUtf8();
    std::string received;
    char buffer[4096];
    pollfd ready{pair.Master(), POLLIN, 0};
    while (::poll(&ready, 1, 0) > 0) {
        const ssize_t n = ::read(pair.Master(), buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    std::string page = Bytes({0x1B, 0x76, 24, 48});
    for (int i = 0; i < 8; ++i) page += Bytes({0x80, 0});
    page += Bytes({0x89, 0});
    EXPECT_EQ(Hex(received), Hex(page + page));
}

// A page picture that is gone (or broken) when its page is built stops the
// print with the driver's code: earlier pages stay sent, the failed page
// and the rest are not sent. A printer that cannot be reached and a template
// that cannot be rendered send nothing.
TEST_F(ImageDriversTest, FailuresStopThePrintWithTheirCodes) {
    struct Case {
        int type;
        const char* code;
    };
    const Case cases[] = {
        {-24, "823:Error opening temporary image file for printing!"},
        {-25, "849:Error opening temporary image file for printing!"},
        {-29, "849:Error opening temporary image file for printing!"},
        {-27, "885:Error opening temporary image file for printing!"},
        {-31, "991:Error opening temporary image file for printing!"},
        {-20, "259:Error opening image file for printing!"},
        {-15, "259:Error opening image file for printing!"},
        {-17, "259:Error opening image file for printing!"},
        {-23, "813:Error opening image file for printing!"},
        {-16, "819:Error opening temporary image file for printing!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("printer type " + std::to_string(c.type));
        SetPagePictureHookForTests([](const Text& picture) {
            if (picture.EndsWith(u"_002.BMP") || picture.EndsWith(u"_002.PCX")) std::filesystem::remove(ToHostPath(picture));
        });
        const Printout out = Print(c.type, "<NI 2><PP 48 3 0 0 0 0><EP><EP><EF>");
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.pages.size(), 1u) << "only the page before the missing one";
        EXPECT_EQ(out.errors, c.code);
    }
    SetPagePictureHookForTests(nullptr);

    // Nobody listens: the channel's own failure, after rendering.
    PrepareJob(-24, "<PP 48 3 0 0 0 0><EF>");
    state_.CurrentPrinter.connectionType = 4;
    state_.CurrentPrinter.server = u"127.0.0.1";
    state_.CurrentPrinter.portText = u"1";
    job_->retries = 0;
    EXPECT_EQ(RunPrint(), 0);
    EXPECT_EQ(job_->errorText.ToUtf8(), "195:Can't open port.");

    // A template the page generator refuses renders nothing and sends nothing.
    const Printout broken = Print(-20, "<PP 48 3 0 0 0 0><CX 0 0 1 1 0>");
    EXPECT_EQ(broken.result, 0);
    EXPECT_TRUE(broken.pages.empty());
    EXPECT_EQ(broken.errors.substr(0, 4), "571:");
}

// A PCX header with the picture's Xmax, Ymax and line length.
std::string PcxHeader(int xMax, int yMax, int bytesPerLine) {
    std::string header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 1;
    header[8] = static_cast<char>(xMax & 0xFF);
    header[9] = static_cast<char>(xMax >> 8);
    header[10] = static_cast<char>(yMax & 0xFF);
    header[11] = static_cast<char>(yMax >> 8);
    header[65] = 1;
    header[66] = static_cast<char>(bytesPerLine & 0xFF);
    header[67] = static_cast<char>(bytesPerLine >> 8);
    return header;
}

// PCL rows from PCX rows: runs and literals inverted, cut to the width, the
// cut byte masked, white rows moved over; a row that starts with a white
// run of 50 bytes is still sent whole.
TEST_F(ImageDriversTest, PclRowsFollowThePictureExactly) {
    struct Case {
        const char* name;
        int width;
        int bytesPerLine;
        std::string data;   // PCX row data
        std::string rows;   // what follows the raster set-up
    };
    const std::string transfer = "\x1B*b1m";
    const Case cases[] = {
        {"literals and a pad byte", 20, 4, Bytes({0, 0, 0, 0}), transfer + "6W" + Bytes({0, 0xFF, 0, 0xFF, 0, 0xF0})},
        {"a run cut at the width", 20, 4, Bytes({0xC4, 0}), transfer + "4W" + Bytes({1, 0xFF, 0, 0xF0})},
        {"a white run of 63 bytes", 512, 64, Bytes({0xFF, 0xFF, 0x0F}), transfer + "4W" + Bytes({0x3E, 0, 0, 0xF0})},
        {"50 white bytes, then ink", 800, 100, Bytes({0xF2, 0xFF, 0x00, 0xF1, 0xFF}),
         transfer + "6W" + Bytes({0x31, 0, 0, 0xFF, 0x30, 0})},
        {"a white row moves one row", 16, 2, Bytes({0xC2, 0xFF}), "\x1B*b1Y"},
        {"rows one after the other", 8, 2, Bytes({0xC2, 0xFF, 0x0F, 0xC1, 0xFF}),
         "\x1B*b1Y" + transfer + "2W" + Bytes({0, 0xF0})},
        {"a run whose value is missing ends the page", 8, 2, Bytes({0x00, 0xFF, 0xC3}), transfer + "2W" + Bytes({0, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printout out = PrintPicture(-23, PcxHeader(c.width - 1, 0, c.bytesPerLine) + c.data);
        ASSERT_EQ(out.result, 1) << out.errors;
        ASSERT_EQ(out.pages.size(), 1u);
        const std::string& page = out.pages[0];
        const std::string start = "\x1B*r1T\x1B*r" + std::to_string(c.width) + "S\x1B*r1A\x1B*r1U";
        const std::size_t at = page.find(start);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(Hex(page.substr(at + start.size())), Hex(c.rows + "\x1B*rC\x1B" "E"));
    }
    // A 600 x 800 picture's raster size.
    const Printout sized = PrintPicture(-23, PcxHeader(599, 799, 76) + Bytes({0xC1, 0xFF}));
    ASSERT_EQ(sized.pages.size(), 1u) << sized.errors;
    EXPECT_NE(sized.pages[0].find("\x1B*r800T\x1B*r600S"), std::string::npos);
}

// Broken page pictures: each failure has its code and sends nothing.
TEST_F(ImageDriversTest, BrokenPagePicturesFailWithTheirCodes) {
    const std::string bmpRows = Bytes({0x00, 0x0F, 0xF0, 0x5A, 0xFF, 0x00, 0x0F, 0x5A});
    const std::string bmp = test::BmpHeader(20, 2, true, 8) + bmpRows;
    auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string file = bmp;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    struct Case {
        const char* name;
        int type;
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"PCL header cut", -23, PcxHeader(7, 0, 2).substr(0, 127), "814:Error reading image file header for printing!"},
        {"PCL line length 0", -23, PcxHeader(7, 0, 0) + Bytes({0xC1, 0xFF}),
         "814:Error reading image file header for printing!"},
        {"PCL header alone", -23, PcxHeader(7, 0, 2), "815:Error reading image file for printing!"},
        {"ZPL empty file", -16, "", "135:Invalid BMP file format!"},
        {"ZPL not BM", -16, patched(0, "BA"), "136:Invalid BMP file format!"},
        {"ZPL eight bits per pixel", -16, patched(28, Bytes({8, 0})), "143:Invalid BMP file format!"},
        {"ZPL rows missing", -16, bmp.substr(0, bmp.size() - 1), "144:Invalid BMP file format!"},
        {"ZPL information header cut", -16, bmp.substr(0, 40), "144:Invalid BMP file format!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Printout out = PrintPicture(c.type, c.file);
        EXPECT_EQ(out.result, 0);
        EXPECT_TRUE(out.pages.empty());
        EXPECT_EQ(out.errors, c.error);
    }
    // The whole file, colour 0 black: top row first, every byte inverted,
    // the pad bits cleared, the row padding dropped.
    Printout out = PrintPicture(-16, bmp);
    ASSERT_EQ(out.pages.size(), 1u) << out.errors;
    EXPECT_EQ(Hex(out.pages[0]), Hex("^XA^MNN^MUD^PON^LL24^GFB,6,6,3," + Bytes({0x00, 0xFF, 0xF0, 0xFF, 0xF0, 0x00}) + "^XZ"));
    // Colour 0 white: the bytes as stored.
    std::string whiteFirst = test::BmpHeader(20, 2, false, 8) + bmpRows;
    out = PrintPicture(-16, whiteFirst);
    ASSERT_EQ(out.pages.size(), 1u) << out.errors;
    EXPECT_EQ(Hex(out.pages[0]), Hex("^XA^MNN^MUD^PON^LL24^GFB,6,6,3," + Bytes({0xFF, 0x00, 0x00, 0x00, 0x0F, 0xF0}) + "^XZ"));
}

}  // namespace
}  // namespace wc
