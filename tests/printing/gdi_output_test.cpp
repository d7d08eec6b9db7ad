// Page images and server printouts of small templates on a running project:
// the files written (names, formats, sizes, colour depths), the page flow
// read back from their pixels, and the requests a recording server printer
// receives. Pixels are checked only where shapes are drawn (frames and
// lines are exact); text is checked by its geometry.
#include <gtest/gtest.h>

#include <fstream>

#include "data/project_fixture.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "printing/gdi/gdi_output.h"
#include "shell/application_state.h"

namespace wc {
namespace {

// The two thresholds leave a grey band (128 to 200) that is neither black nor white, so "not
// white" does not mean black.
bool IsBlack(const Image& image, int x, int y) {
    const Rgba pixel = image.GetPixel(x, y);
    return pixel.red < 128 && pixel.green < 128 && pixel.blue < 128;
}

bool IsWhite(const Image& image, int x, int y) {
    const Rgba pixel = image.GetPixel(x, y);
    return pixel.red > 200 && pixel.green > 200 && pixel.blue > 200;
}

// The black runs down one column of a page.
int BlackRunsInColumn(const Image& image, int x) {
    int runs = 0;
    bool inside = false;
    for (int y = 0; y < image.Height(); ++y) {
        const bool black = IsBlack(image, x, y);
        if (black && !inside) ++runs;
        inside = black;
    }
    return runs;
}

// The server's printer, recording each request as one line.
class RecordingPrinter final : public GdiRemotePrinter {
public:
    bool HdcConnect(const Text& name) override { return Log("connect " + name.ToUtf8()); }
    bool HdcGetDeviceCaps(std::array<int, 4>& caps) override {
        caps = {0, 254, 10, 20};
        return Log("caps");
    }
    // Log runs first, so the page request is recorded even when failNewPage makes it fail.
    bool HdcNewPage() override { return Log("page") && !failNewPage; }
    bool HdcFinishDocument() override { return Log("finish"); }
    bool HdcSetFont(int height, bool bold, bool, bool, const Text& face) override {
        return Log("font " + std::to_string(height) + (bold ? " bold " : " ") + face.ToUtf8());
    }
    bool HdcSetFontSpec(const Text& color) override { return Log("color " + color.ToUtf8()); }
    bool HdcDrawText(const Text& text, const ui::Rect& box, unsigned format) override {
        return Log("text " + text.ToUtf8() + " " + Box(box) + " " + std::to_string(format));
    }
    std::optional<int> HdcGetTextHeight(const Text&, unsigned) override { return 40; }
    std::optional<int> HdcGetTextWidth(const Text& text, unsigned) override { return 20 * text.GetLength(); }
    bool HdcFrameRect(const ui::Rect& box) override { return Log("frame " + Box(box)); }
    bool HdcEllipse(const ui::Rect& box) override { return Log("ellipse " + Box(box)); }
    bool HdcDrawLine(int x1, int y1, int x2, int y2, int t) override {
        return Log("line " + Box({x1, y1, x2, y2}) + " " + std::to_string(t));
    }
    bool HdcDrawImage(const Text&, int, int, int, int) override { return Log("image"); }
    // This text is appended to the job's error when a server call fails, as in "729:link down".
    Text ErrorText() const override { return u"link down"; }

    static std::string Box(const ui::Rect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    bool Log(const std::string& line) {
        calls.push_back(line);
        return true;
    }
    std::vector<std::string> calls;
    bool failNewPage = false;
};

// Gives each test twenty customers, an empty table and the \out and \forms folders under the
// project host.
class GdiOutputTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        state_.LoadDefaultPrintTexts();
        Run(*state_.DataConnection, u"Create Table Customers(Id Integer, Name Text)");
        Run(*state_.DataConnection, u"Create Table Nobody(Id Integer)");
        for (int i = 1; i <= 20; ++i) {
            Run(*state_.DataConnection,
                u"Insert Into Customers Values(" + IntText(i) + u", 'Customer" + IntText(i) + u"')");
        }
        std::filesystem::create_directories(Host(u"\\out"));
        std::filesystem::create_directories(Host(u"\\forms"));
    }
    void TearDown() override {
        // Uninstalls the printer so no RecordingPrinter stays registered after the test that owns
        // it on its stack has ended.
        InstallGdiRemotePrinter(nullptr);
        ProjectTestOn::TearDown();
    }

    // The template file is closed by its block before the print reads it. A fresh PrintJob each
    // call keeps error text and state from carrying over. output_ is passed by address, so it
    // lives in the fixture. The "17" argument is what the [<NUM>] placeholder in an output name
    // becomes.
    int Print(const std::string& body, int printerType = -11, const Text& outputFile = u"\\out\\page.bmp",
              bool serverLinked = false) {
        {
            std::ofstream file(Host(u"\\forms\\t.txt"), std::ios::binary);
            file << body;
        }
        job_ = std::make_unique<PrintJob>();
        job_->appState = &state_;
        job_->drivers = &drivers_;
        job_->printerTypeCode = printerType;
        job_->serverLinked = serverLinked;
        output_ = outputFile;
        return job_->Print(u"\\forms\\t.txt", u"E", u"T", u"S", u"17", &output_, 0, 0, u"Doc", u"",
                           ui::WindowHandle::None);
    }
    Image Page(const Text& name) {
        Image image;
        // Loading with an unknown format lets the test check with Format() which format was
        // actually written.
        image.Load(Host(name), ImageFormat::Unknown);
        return image;
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Host(u"\\out"))) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted so that file lists compare independently of directory order.
        std::sort(names.begin(), names.end());
        return names;
    }
    void ClearOut() {
        std::filesystem::remove_all(Host(u"\\out"));
        std::filesystem::create_directories(Host(u"\\out"));
    }

    StandardPrintDrivers drivers_;
    std::unique_ptr<PrintJob> job_;
    Text output_;
};

TEST_F(GdiOutputTest, PageImagesHaveTheFormatSizeAndDepthOfThePrinterType) {
    struct Case {
        const char* label;
        int printerType;
        const char* name;
        const char* colour;  // an FC command, or none
        ImageFormat format;
        int bits;
    };
    const Case cases[] = {
        {"BMP without colour is one bit", -11, "\\out\\page.bmp", "", ImageFormat::Bmp, 1},
        {"BMP with colour keeps colour", -11, "\\out\\page.bmp", "<FC 255000000>", ImageFormat::Bmp, 24},
        {"JPEG", -12, "\\out\\page.jpg", "<FC 255000000>", ImageFormat::Jpeg, 24},
        {"GIF without colour", -13, "\\out\\page.gif", "", ImageFormat::Gif, 1},
        {"PCX without colour", -14, "\\out\\page.pcx", "", ImageFormat::Pcx, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClearOut();
        // 8 dots per mm: a 44 x 32 mm drawing inside margins of 2, 3, 4, 5 mm.
        ASSERT_EQ(Print(std::string("<PR 8><PP 50 40 2 3 4 5>") + c.colour + "<CX 0 0 10 10 0><EF>", c.printerType,
                        Text::FromUtf8(c.name)),
                  1)
            << job_->errorText.ToUtf8();
        // Page files get a number before the extension: page.bmp becomes page_001.bmp.
        std::string numbered = c.name;
        numbered.insert(numbered.rfind('.'), "_001");
        const Image page = Page(Text::FromUtf8(numbered));
        ASSERT_TRUE(page.IsValid()) << numbered;
        EXPECT_EQ(page.Format(), c.format);
        // 2 + 44 + 4 mm across, at 8 dots each, and below 3 + 32 + 5 mm down.
        EXPECT_EQ(page.Width(), 16 + 352 + 32);
        EXPECT_EQ(page.Height(), 24 + 256 + 40);
        // JPEG depth is not checked.
        if (c.format != ImageFormat::Jpeg) {
            EXPECT_EQ(page.BitsPerPixel(), c.bits);
        }
        // The frame's corner sits at the margins; the margins are white.
        EXPECT_FALSE(IsWhite(page, 16, 24));
        EXPECT_TRUE(IsWhite(page, 15, 23));
        // The output folder was cleared, so only the numbered page may remain.
        EXPECT_EQ(Files().size(), 1u) << "no temporary file is left";
    }
}

TEST_F(GdiOutputTest, PagesAndCopiesAreNumberedConsecutively) {
    struct Case {
        const char* label;
        std::string body;
        Text name;
        std::vector<std::string> files;
    };
    // With NI 2 the second copy continues the numbering after the first, so two pages in each of
    // two copies give files 001 to 004.
    const Case cases[] = {
        {"EP ends a page", "<PR 4><PP 20 20 0 0 0 0><CX 0 0 5 5 0><EP><CX 0 0 5 5 0><EF>", u"\\out\\page.bmp",
         {"page_001.bmp", "page_002.bmp"}},
        {"a name without a point", "<PR 4><PP 20 20 0 0 0 0><EP><EF>", u"\\out\\page", {"page_001", "page_002"}},
        {"each copy follows the last", "<NI 2><PR 4><PP 20 20 0 0 0 0><EP><EF>", u"\\out\\c.bmp",
         {"c_001.bmp", "c_002.bmp", "c_003.bmp", "c_004.bmp"}},
        {"the name's placeholders", "<PR 4><PP 20 20 0 0 0 0><EF>", u"\\out\\doc[<NUM>].bmp", {"doc17_001.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClearOut();
        ASSERT_EQ(Print(c.body, -11, c.name), 1) << job_->errorText.ToUtf8();
        EXPECT_EQ(Files(), c.files);
    }
    // DN prints only on its copy: copy 1 is the one with two copies left.
    ClearOut();
    ASSERT_EQ(Print("<NI 2><PR 4><PP 20 20 0 0 0 0><CX 0 0 20 20 0><DN 2 L 2 2 10>X</DN><EF>"), 1);
    // Skips a two-pixel border, so the CX frame at the page edges does not count and only the DN
    // text can darken the rest.
    auto darkness = [](const Image& page) {
        int black = 0;
        for (int y = 2; y < page.Height() - 2; ++y) {
            for (int x = 2; x < page.Width() - 2; ++x) black += IsBlack(page, x, y) ? 1 : 0;
        }
        return black;
    };
    EXPECT_GT(darkness(Page(u"\\out\\page_001.bmp")), 0);
    EXPECT_EQ(darkness(Page(u"\\out\\page_002.bmp")), 0);
}

TEST_F(GdiOutputTest, PageWithoutHeightIsMeasuredFirst) {
    // Five rows of 10 mm with an 8 mm line in the last: the page ends at the
    // bottom of that line, 48 mm down.
    ASSERT_EQ(Print("<PR 8><PP 20 0 0 0 0 0><SQ 1>\"SELECT Id FROM Customers WHERE Id <= 5\"</SQ>"
                    "<LP 1 10><LN 1 0 1 8 0></LP><EF>"),
              1)
        << job_->errorText.ToUtf8();
    EXPECT_EQ(Files(), std::vector<std::string>{"page_001.bmp"});
    const Image page = Page(u"\\out\\page_001.bmp");
    // 20 mm at 8 dots per mm.
    EXPECT_EQ(page.Width(), 160);
    EXPECT_EQ(page.Height(), 48 * 8);
    // Column 8 is 1 mm in, where each row's vertical line lies.
    EXPECT_EQ(BlackRunsInColumn(page, 8), 5) << "one line per row, none cut";
}

TEST_F(GdiOutputTest, LoopsBreakPagesBelowTheHeader) {
    // 20 rows of 10 mm on pages of 100 mm: each page repeats the header
    // frame (0..10 mm) and no row box is drawn over it or cut at the edge.
    ASSERT_EQ(Print("<PR 4><PP 50 100 0 0 0 0>"
                    "<SQ 1>\"SELECT Id FROM Customers ORDER BY Id\"</SQ>"
                    "<SQ 2>\"SELECT Id FROM Nobody\"</SQ>"
                    "<PH><CX 0 0 50 10 0></PH>"
                    "<LP 2 10><CX 5 11 45 19 0></LP>"
                    "<LP 1 10><CX 5 11 45 19 0></LP>"
                    "<EF>"),
              1)
        << job_->errorText.ToUtf8();
    const std::vector<std::string> files = Files();
    ASSERT_GE(files.size(), 3u);
    int rowBoxes = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Image page = Page(u"\\out\\" + Text::FromUtf8(file));
        // 100 mm at 4 dots per mm.
        ASSERT_EQ(page.Height(), 400);
        // Row 0 is the top edge of the header frame, and row 20 (5 mm) lies inside it.
        EXPECT_TRUE(IsBlack(page, 100, 0)) << "header on every page";
        EXPECT_FALSE(IsBlack(page, 100, 20)) << "inside the header nothing else";
        const int runs = BlackRunsInColumn(page, 100);
        EXPECT_EQ(runs % 2, 0) << "no row box cut at the page end";
        // Two runs belong to the header frame and each row box adds two more. An odd count would
        // mean a box was cut at the page end.
        rowBoxes += (runs - 2) / 2;
    }
    EXPECT_EQ(rowBoxes, 20) << "the empty loop before moved nothing; every row printed once";
}

TEST_F(GdiOutputTest, FailedPageEndStopsTheRendering) {
    // The page images cannot be written: the first page end fails, the loop
    // stops there and the print reports it.
    EXPECT_EQ(Print("<PR 4><PP 50 30 0 0 0 0><SQ 1>\"SELECT Id FROM Customers\"</SQ>"
                    "<LP 1 10><CX 5 1 45 9 0></LP><EF>",
                    -11, u"\\missing\\page.bmp"),
              0);
    const std::string errors = job_->errorText.ToUtf8();
    // rfind from position 0 tests that the error text starts with the code, and find from 1 checks
    // that it appears only once.
    EXPECT_EQ(errors.rfind("696:", 0), 0u) << errors;
    EXPECT_EQ(errors.find("696:", 1), std::string::npos) << "one failure, not one per row: " << errors;
}

TEST_F(GdiOutputTest, FailuresAreReportedWithTheirCodes) {
    struct Case {
        const char* label;
        std::string body;
        int printerType;
        const char* code;
    };
    const Case cases[] = {
        {"PP needs six parameters", "<PP 1 2 3><EF>", -11, "560:"},
        {"NI needs one parameter", "<NI><PP 20 20 0 0 0 0><EF>", -11, "557:"},
        {"drawing before the page set-up", "<CX 0 0 1 1 0><PP 20 20 0 0 0 0><EF>", -11, "572:"},
        {"a template must end with EF", "<PR 4><PP 20 20 0 0 0 0><CX 0 0 1 1 0>", -11, "571:"},
        {"EP takes no parameters", "<PR 4><PP 20 20 0 0 0 0><EP 1><EF>", -11, "670:"},
        {"LP needs two parameters", "<PR 4><PP 20 20 0 0 0 0><LP 1><EF>", -11, "597:"},
        {"no local Windows printer", "<PR 4><PP 20 20 0 0 0 0><EF>", -18, "713:"},
        {"a missing image", "<PR 4><PP 20 20 0 0 0 0><IM 0 0 5 5 0>none.bmp</IM><EF>", -11, "581:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Print(c.body, c.printerType), 0);
        EXPECT_NE(job_->errorText.ToUtf8().find(c.code), std::string::npos) << job_->errorText.ToUtf8();
    }
    // With the template removed, a GdiOutput rendered directly must fail to open it and report
    // code 555.
    std::filesystem::remove(Host(u"\\forms\\t.txt"));
    job_ = std::make_unique<PrintJob>();
    job_->appState = &state_;
    GdiOutput output(*job_, nullptr);
    EXPECT_EQ(output.RenderPage(u"\\forms\\t.txt", false, false, false, 0.0, false, u""), 0);
    EXPECT_EQ(job_->errorText.ToUtf8(), "555:Can't open file\"\\forms\\t.txt\"");
}

TEST_F(GdiOutputTest, ServerPrintoutsGoThroughTheRemotePrinter) {
    RecordingPrinter printer;
    InstallGdiRemotePrinter(&printer);
    // 254 dpi is 10 dots per mm; the origins are the margins minus the
    // printer's offsets: 5 x 10 - 10 and 5 x 10 - 20.
    ASSERT_EQ(Print("<PP 100 100 5 5 0 0><BD 1><FN Arial><FC 000000255><CT R 10 10 30>Hi</CT>"
                    "<EP><LN 0 -1 20 0 0><EF>",
                    -18, u"", true),
              1)
        << job_->errorText.ToUtf8();
    // The default font is set before the FN face, and BD 1 makes both bold. The text box is 5 × 10
    // − 10 + 10 × 10 = 140 across and 5 × 10 − 20 + 10 × 10 = 130 down. It is 300 dots wide for
    // the 30 mm right edge and 40 high from the fake's measure.
    const std::vector<std::string> expected = {
        "connect Doc",           "caps",       "font 16 bold Courier New", "font 16 bold Arial", "color 000000255",
        "text Hi 140,130,440,170 34", "page", "line 40,30,240,30 1",       "finish",
    };
    EXPECT_EQ(printer.calls, expected);
    EXPECT_TRUE(Files().empty()) << "nothing is saved locally";

    // A multi-line field breaks a word wider than its line inside instead of
    // cutting it (the fake measures 2 mm per character: 5 fit in 10 mm).
    Run(*state_.DataConnection, u"Create Table Notes(Body Text)");
    Run(*state_.DataConnection, u"Insert Into Notes Values('ABCDEFGHIJKL short')");
    printer.calls.clear();
    ASSERT_EQ(Print("<PP 100 100 5 5 0 0><SQ 1>\"SELECT Body FROM Notes\"</SQ><CM 1 0 T L 0 0 10 -1 -1><EF>", -18,
                    u"", true),
              1)
        << job_->errorText.ToUtf8();
    std::vector<std::string> lines;
    for (const std::string& call : printer.calls) {
        // Keeps the text up to the first space after "text ", which works because none of the
        // expected pieces contains a space.
        if (call.rfind("text ", 0) == 0) lines.push_back(call.substr(5, call.find(' ', 5) - 5));
    }
    // At 10 dots per mm and 20 dots per character, 10 mm holds 5 characters, so the twelve-letter
    // word splits into 5, 5 and 2.
    EXPECT_EQ(lines, (std::vector<std::string>{"ABCDE", "FGHIJ", "KL", "short"}));

    // A failed page end on the server ends the printout with its code.
    printer.calls.clear();
    // Every page request now fails, so the EP stops the print, which returns 0 with code 729 and
    // the printer's error text.
    printer.failNewPage = true;
    EXPECT_EQ(Print("<PP 100 100 5 5 0 0><EP><EF>", -18, u"", true), 0);
    EXPECT_NE(job_->errorText.ToUtf8().find("729:link down"), std::string::npos) << job_->errorText.ToUtf8();
}

}  // namespace
}  // namespace wc
