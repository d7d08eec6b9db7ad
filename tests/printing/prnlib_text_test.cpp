// Text templates on the prnlib printer (printer type -28), printed through
// the dispatcher into a fake printer library that logs every call: the
// texts, line breaks, page breaks, feeds and images each template sends,
// the continuation rule of failed outputs, and the error codes of the
// printer, the generator and the driver.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/result_table.h"
#include "platform/image/image.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "printing/vendor/prnlib_printer.h"
#include "printing/prnlib/prnlib_run.h"
#include "shell/application_state.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using Lines = std::vector<std::string>;

// What the driver's printer says before and after every copy.
const Lines kOpening = {"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty"};
// In the log, each PRNTextOut line gives the byte count and then the bytes, with control bytes
// escaped. ESC E is two bytes, and it goes out just before PRNClose on every copy.
const Lines kClosing = {"PRNTextOut 2 \\x1BE", "PRNClose"};
constexpr const char* kCrLf = "PRNTextOut 2 \\x0D\\x0A";

// This lets each case list only what its template sends between the opening and closing calls of a
// single copy.
Lines Framed(Lines body) {
    Lines all = kOpening;
    all.insert(all.end(), body.begin(), body.end());
    all.insert(all.end(), kClosing.begin(), kClosing.end());
    return all;
}

// The fixture loads the fake directly to reach its control functions: reset, queued text results
// and the call log. The printer code finds the same file as libprnlib.so in the temporary root.
class PrnLibTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW binds every symbol at load time, so a broken fake fails here rather than midway
        // through a test.
        library_ = dlopen(FAKE_PRNLIB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        reset_ = reinterpret_cast<ResetFunction>(dlsym(library_, "FakePrnLibReset"));
        textResults_ = reinterpret_cast<TextResultsFunction>(dlsym(library_, "FakePrnLibTextResults"));
        log_ = reinterpret_cast<LogFunction>(dlsym(library_, "FakePrnLibLog"));
        // The client finds the library in its program folder, the root.
        InstallLibrary(FAKE_PRNLIB_LIBRARY);
        // All six values at zero make every call succeed. A nonzero value such as 3 makes the
        // matching call fail, as the opening-failure cases show.
        reset_(0, 0, 0, 0, 0, 0);
        state_.LoadDefaultPrintTexts();
        job_.appState = &state_;
        job_.drivers = &drivers_;
        job_.printerTypeCode = -28;
        // Templates live in root/t and are named "\\t\\t.txt" in the project's backslash form.
        std::filesystem::create_directories(root_.path() / "t");
    }
    void TearDown() override {
        if (library_) dlclose(library_);
    }
    void InstallLibrary(const char* file) {
        std::filesystem::remove(root_.path() / "libprnlib.so");
        std::filesystem::create_symlink(file, root_.path() / "libprnlib.so");
    }
    // The template is written in binary, so its bytes reach the parser exactly as written.
    void WriteTemplate(const std::string& text) { std::ofstream(root_.path() / "t" / "t.txt", std::ios::binary) << text; }
    // Both arrays get the same value for slot n. Slot 1 feeds the multi-line fields, and slot 0
    // feeds the image path.
    void SetMemory(int n, const Text& value) {
        job_.mmInitial[n] = value;
        job_.mmValues[n] = value;
    }
    // The job returns 1 when the print succeeds and 0 when it fails, and it leaves the reason in
    // errorText.
    int Print() {
        return job_.Print(u"\\t\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"", u"", ui::WindowHandle::None);
    }
    // The calls logged since the last reset, the root's path as "<root>".
    Lines Log() const {
        Lines lines;
        std::istringstream in(log_());
        const std::string root = root_.path().string();
        for (std::string line; std::getline(in, line);) {
            // Only the first occurrence of the root on each line is replaced. One logged call
            // takes one line.
            if (const std::size_t at = line.find(root); at != std::string::npos) line.replace(at, root.size(), "<root>");
            lines.push_back(line);
        }
        return lines;
    }

    using ResetFunction = void (*)(int open, int init, int property, int continued, int bmp, int error);
    using TextResultsFunction = void (*)(const int* results, int count);
    using LogFunction = const char* (*)();

    test::TempRoot root_;
    void* library_ = nullptr;
    ResetFunction reset_ = nullptr;
    TextResultsFunction textResults_ = nullptr;
    LogFunction log_ = nullptr;
    ApplicationState state_;
    StandardPrintDrivers drivers_;
    PrintJob job_;
};

TEST_F(PrnLibTextTest, TemplatesSendTheirTextsAtOnce) {
    struct Case {
        const char* name;
        std::string layout;
        Lines calls;   // between opening and closing the printer
    };
    // Worked example for the multi-line field: with slot 1 "ab cd ef" and width 5, it breaks at a
    // space into "ab" padded to "ab   ", then "cd ef". In the captured case, "A", CR LF and "B"
    // are 4 bytes, padded to the capture width of 8.
    const Case cases[] = {
        {"texts fitted to their fields in characters", "<CT L 0 0 5>AB</CT><CT R 0 -2 4>XYZ</CT><EF>",
         {"PRNTextOut 5 AB   ", kCrLf, "PRNTextOut 4  XYZ"}},
        {"line breaks are CR LF whatever NL sets", "<NL 10 0><BR 2><EF>", {kCrLf, kCrLf}},
        {"paper feed", "<FS 3><FS 0><EF>", {"PRNTextOut 3 \\x1BF\\x03", "PRNTextOut 2 \\x1BF"}},
        {"a captured line break is one CR LF", "<AP><CT L 0 0 2>A</CT><BR 3><CT L 0 0 2>B</CT></AP L 0 0 8><EF>",
         {"PRNTextOut 8 A\\x0D\\x0AB    "}},
        {"multi-line field, a piece a line", "<CM 0 1 T L 0 0 5 -1 0><EF>",
         {"PRNTextOut 5 ab   ", kCrLf, "PRNTextOut 5 cd ef"}},
        {"page break: CR LF, top margin, header, then the line",
         "<PP 0 2 0 1><PH><CT L 0 0 1>H</CT></PH><CT L 0 -2 1>A</CT><CT L 0 -2 1>B</CT><EF>",
         {"PRNTextOut 1 H", kCrLf, "PRNTextOut 1 A", kCrLf, "PRNTextOut 3  \\x0D\\x0A", "PRNTextOut 1 H", kCrLf,
          "PRNTextOut 1 B"}},
        {"feed to a line of the page", "<PP 0 5 0 0><TP 2><EF>", {kCrLf, kCrLf}},
        {"no page, no feed to a line", "<TP 2><EF>", {}},
        {"condition inside a false branch stays off",
         "<IF 0 2 C 7><IF 0 2 C 5><CT L 0 0 1>X</CT></IF><CT L 0 0 1>Y</CT><EL><CT L 0 0 1>Z</CT></IF><EF>",
         {"PRNTextOut 1 Z"}},
        {"copy text on its copy", "<NI 1><DN 1 L 0 0 1>D</DN><DN 2 L 0 0 1>E</DN><EF>", {"PRNTextOut 1 D"}},
        {"loop over the rows", "<LP 1 1><CA 1 0 N L 0 -2 2 -1></LP><EF>",
         {kCrLf, "PRNTextOut 2 r1", kCrLf, "PRNTextOut 2 r2"}},
        {"footer is never printed", "<PF 3><CT L 0 0 1>F</CT></PF><CT L 0 0 1>A</CT><EF>", {"PRNTextOut 1 A"}},
        {"resolution and page set-up with any count", "<PR><PP 1><CT L 0 0 1>A</CT><EF>", {"PRNTextOut 1 A"}},
        {"commands of other printers ignored", "<PN L 0 0 3><EP><NC>x</NC><CT L 0 0 1>A</CT><EF>", {"PRNTextOut 1 A"}},
    };
    // The loop case reads record slot 0. Its rows are refilled and rewound for every case, because
    // a loop leaves the cursor past the last row.
    ResultTable* rows = job_.RecordSet(job_.EnsureRecordSlot(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh log and a clean error text, so nothing carries over from
        // the case before.
        reset_(0, 0, 0, 0, 0, 0);
        job_.errorText.Empty();
        job_.copiesLeft = -1;
        SetMemory(1, u"ab cd ef");
        SetMemory(2, u"5");
        rows->TakeRemote({u"r1", u"r2"}, 1);
        ResultTable::MoveFirst(rows);
        WriteTemplate(c.layout);
        ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(Log(), Framed(c.calls));
    }
}

// Figures beyond the longest layout print that much: a page length past
// what a float line counter reaches, a margin, a run of line breaks and a
// field's width; a page length that is not a number is continuous paper.
TEST_F(PrnLibTextTest, FiguresBeyondTheLongestLayoutAreBounded) {
    // This bound on layout units caps every huge figure below, so the expected log stays finite.
    const int most = kMostLayoutUnits;
    // This makes n separate CR LF calls, one per line break.
    const auto breaks = [](int n) { return Lines(static_cast<std::size_t>(n), kCrLf); };
    struct Case {
        const char* name;
        std::string layout;
        Lines calls;
    };
    const Case cases[] = {
        {"a page past the float counter, fed to its second-last line", "<PP 0 3e7 0 0><TP 2><EF>", breaks(most - 3)},
        {"a billion line breaks", "<BR 1e9><EF>", breaks(most)},
        {"a top margin of a billion lines", "<PP 0 1 0 1e9><CT L 0 0 1>A</CT><CT L 0 -2 1>B</CT><EF>",
         [&] {
             Lines calls = {"PRNTextOut 1 A", kCrLf};
             for (int i = 0; i < most; ++i) calls.push_back("PRNTextOut 3  \\x0D\\x0A");
             calls.insert(calls.end(), {kCrLf, "PRNTextOut 1 B"});
             return calls;
         }()},
        {"a page length that is not a number", "<PP 0 nan 0 nan><BR 2><EF>", breaks(2)},
        {"a multi-line field a trillion characters wide", "<CM 0 1 T L 0 0 888888888888 -1 0><EF>",
         {"PRNTextOut " + std::to_string(most) + " ab cd ef" + std::string(static_cast<std::size_t>(most) - 8, ' ')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_(0, 0, 0, 0, 0, 0);
        SetMemory(1, u"ab cd ef");
        WriteTemplate(c.layout);
        ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(Log(), Framed(c.calls));
    }
}

// At width 3 the first piece is "ab ". The double space then yields an empty piece, which ends the
// field, so "cdef" is never sent.
TEST_F(PrnLibTextTest, MultiLineFieldEndsAtItsFirstEmptyPiece) {
    SetMemory(1, u"ab  cdef");
    WriteTemplate("<CM 0 1 T L 0 0 3 -1 7><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Log(), Framed({"PRNTextOut 3 ab "}));
}

TEST_F(PrnLibTextTest, EveryCopyOpensThePrinterAgain) {
    // NI 2 asks for two copies.
    WriteTemplate("<NI 2><CT L 0 0 1>A</CT><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    // The expected log is one framed copy repeated, because each copy opens and closes the printer
    // on its own.
    Lines expected = Framed({"PRNTextOut 1 A"});
    const Lines once = expected;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(Log(), expected);
}

TEST_F(PrnLibTextTest, PageTotalPassPrintsNothingTwice) {
    // The page total needs an extra pass, which must not reach the printer. The log holds a single
    // copy.
    WriteTemplate("<PT L 0 0 1><CT L 0 0 1>A</CT><EF>");
    ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Log(), Framed({"PRNTextOut 1 A"}));
}

TEST_F(PrnLibTextTest, ImagesGoOutAsOneBitBmpFiles) {
    // Each picture is saved under root/t, the template's folder, where relative image names are
    // looked up.
    auto save = [&](const char* name, int width, int height, int bits, ImageFormat format) {
        Image picture;
        ASSERT_TRUE(picture.Create(width, height, bits));
        ASSERT_TRUE(picture.Save(root_.path() / "t" / name, format));
    };
    save("logo.bmp", 100, 20, 1, ImageFormat::Bmp);
    save("grey.bmp", 100, 20, 24, ImageFormat::Bmp);
    save("logo.pcx", 100, 20, 8, ImageFormat::Pcx);
    // The 800 by 300 JPEG is narrowed to 576 dots, and its height scales to 300 × 576 / 800 = 216.
    save("wide.jpg", 800, 300, 24, ImageFormat::Jpeg);
    save("logo.png", 100, 20, 24, ImageFormat::Png);
    struct Case {
        const char* name;
        std::string layout;
        Lines calls;
        int convertedWidth;   // of the converted file; 0 when none is made
        int convertedHeight;
    };
    // The data-path case reads "..\\..\\..\\..\\..\\etc\\passwd" from slot 0. Its ".." steps do
    // not climb above the root, so the file sent is <root>/etc/passwd.
    const Case cases[] = {
        {"a one-bit BMP from the template's folder", "<IM 0 0 0 0 0>logo.bmp</IM><EF>",
         {"PRNBMPOut 0 <root>/t/logo.bmp"}, 0, 0},
        {"a deeper BMP converted", "<IM 0 0 0 0 0>\\t\\grey.bmp</IM><EF>",
         {"PRNBMPOut 0 <root>/WPrinter_TempFile.bmp"}, 100, 20},
        {"a PCX converted", "<IM 0 0 0 0 0>logo.PCX</IM><EF>", {"PRNBMPOut 0 <root>/WPrinter_TempFile.bmp"}, 100, 20},
        {"a wide JPEG narrowed to 576 dots", "<IM 0 0 0 0 0>wide.jpg</IM><EF>",
         {"PRNBMPOut 0 <root>/WPrinter_TempFile.bmp"}, 576, 216},
        {"other endings sent unread", "<IM 0 0 0 0 0>logo.png</IM><EF>", {"PRNBMPOut 0 <root>/t/logo.png"}, 0, 0},
        {"a missing file left out", "<IM 0 0 0 0 2>none.bmp</IM><EF>", {}, 0, 0},
        {"a missing file handed on", "<IM 0 0 0 0 0>none.bmp</IM><EF>", {"PRNBMPOut 0 <root>/t/none.bmp"}, 0, 0},
        {"a path from data stays in the device root", "<IM 0 0 0 0 0>\"\\t\\[<MM0>]\"</IM><EF>",
         {"PRNBMPOut 0 <root>/etc/passwd"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_(0, 0, 0, 0, 0, 0);
        // The temporary file is removed first, so the Load below finds only a file this case
        // converted.
        std::filesystem::remove(root_.path() / "WPrinter_TempFile.bmp");
        SetMemory(0, u"..\\..\\..\\..\\..\\etc\\passwd");
        WriteTemplate(c.layout);
        ASSERT_EQ(Print(), 1) << job_.errorText.ToUtf8();
        EXPECT_EQ(Log(), Framed(c.calls));
        Image converted;
        const bool made = converted.Load(root_.path() / "WPrinter_TempFile.bmp", ImageFormat::Bmp);
        // A converted file exists exactly when the case expects one, and it is always one bit per
        // pixel.
        EXPECT_EQ(made, c.convertedWidth != 0);
        if (!made) continue;
        EXPECT_EQ(converted.BitsPerPixel(), 1);
        EXPECT_EQ(converted.Width(), c.convertedWidth);
        EXPECT_EQ(converted.Height(), c.convertedHeight);
    }
}

TEST_F(PrnLibTextTest, OpeningFailuresKeepTheirReasons) {
    struct Case {
        const char* name;
        const char* library;   // null: none installed
        int open, init, property;
        int result;
        const char* reason;
        Lines calls;
    };
    // The codes differ by stage. A missing library gives 1 and a missing entry point 6, and
    // neither reaches the log. Failures of open, initialise or property give -100 to -102, and
    // after each of them PRNClose still runs.
    const Case cases[] = {
        {"no library", nullptr, 0, 0, 0, 1, "Error loading prnlib.dll", {}},
        {"a function missing", FAKE_PRNLIB_NO_IMAGES_LIBRARY, 0, 0, 0, 6,
         "Error loading PRNBMPOut function from dll!", {}},
        {"driver does not open", FAKE_PRNLIB_LIBRARY, 3, 0, 0, -100, "Error opening printer driver!",
         {"PRNOpen", "PRNClose"}},
        {"printer does not initialise", FAKE_PRNLIB_LIBRARY, 0, 3, 0, -101, "Error initializing printer!",
         {"PRNOpen", "PRNInitializePrinter", "PRNClose"}},
        {"no continuation status", FAKE_PRNLIB_LIBRARY, 0, 0, 3, -102, "Error getting printer continuation status!",
         {"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty", "PRNClose"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no link in the root, the first case finds no library at all.
        std::filesystem::remove(root_.path() / "libprnlib.so");
        if (c.library) InstallLibrary(c.library);
        reset_(c.open, c.init, c.property, 0, 0, 0);
        PrnLibPrinter printer;
        EXPECT_EQ(printer.Open(), c.result);
        EXPECT_EQ(printer.LastError().ToUtf8(), c.reason);
        // A failed Open leaves the printer closed whatever the stage.
        EXPECT_FALSE(printer.IsOpen());
        EXPECT_EQ(Log(), c.calls);
    }

    InstallLibrary(FAKE_PRNLIB_LIBRARY);
    // In a job, a failing PRNOpen makes Print return 0 and report code 898.
    reset_(3, 0, 0, 0, 0, 0);
    WriteTemplate("<CT L 0 0 1>A</CT><EF>");
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "898:Error initializing printer!");
}

TEST_F(PrnLibTextTest, FailedOutputsFollowTheContinuationRule) {
    struct Case {
        const char* name;
        int continuation;
        // These results are consumed one per PRNTextOut call, in the order the calls are made.
        std::vector<int> textResults;   // the text, then the finishing ESC E
        int lastError;
        int result;
        Lines calls;
    };
    // Without continuation, a refused text asks for the last error, sends a single 0x18 byte and
    // returns -2. With continuation, ESC E is sent. If that returns 0, the result is 0. Otherwise
    // the last error is read and 0x18 is sent, giving -1 when that error is nonzero and 0 when it
    // is zero.
    const Case cases[] = {
        {"sent", 0, {0}, 0, 0, {"PRNTextOut 1 A"}},
        {"refused: cancelled", 0, {5}, 9, -2, {"PRNTextOut 1 A", "PRNGetLastError", "PRNTextOut 1 \\x18"}},
        {"continued and finished", 1, {5, 0}, 9, 0, {"PRNTextOut 1 A", "PRNTextOut 2 \\x1BE"}},
        {"continued, not finished", 1, {5, 13}, 9, -1,
         {"PRNTextOut 1 A", "PRNTextOut 2 \\x1BE", "PRNGetLastError", "PRNTextOut 1 \\x18"}},
        {"continued, finished with no error left", 1, {5, 7}, 0, 0,
         {"PRNTextOut 1 A", "PRNTextOut 2 \\x1BE", "PRNGetLastError", "PRNTextOut 1 \\x18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_(0, 0, 0, c.continuation, 0, c.lastError);
        PrnLibPrinter printer;
        ASSERT_EQ(printer.Open(), 0);
        // A second reset drops the opening calls from the log, so only PrintText's calls are
        // compared.
        reset_(0, 0, 0, c.continuation, 0, c.lastError);
        textResults_(c.textResults.data(), static_cast<int>(c.textResults.size()));
        EXPECT_EQ(printer.PrintText(u"A"), c.result);
        EXPECT_EQ(Log(), c.calls);
    }

    PrnLibPrinter closed;
    // On a printer never opened, images and texts both return -1.
    EXPECT_EQ(closed.PrintImage(u"\\x.bmp"), -1);
    EXPECT_EQ(closed.LastError().ToUtf8(), "Printer not initialized!");
    EXPECT_EQ(closed.PrintText(u"A"), -1);

    // A nonzero bmp value makes PRNBMPOut fail, which gives -3 with its own text.
    reset_(0, 0, 0, 0, 4, 9);
    PrnLibPrinter printer;
    ASSERT_EQ(printer.Open(), 0);
    EXPECT_EQ(printer.PrintImage(u"\\x.bmp"), -3);
    EXPECT_EQ(printer.LastError().ToUtf8(), "Error printing image file!");
}

TEST_F(PrnLibTextTest, FailuresReportTheirCodes) {
    struct Case {
        const char* name;
        std::string layout;
        std::string errors;
    };
    // Several errors are joined with CR LF. A wrong argument count inside the layout adds a 906
    // after its own code, while a failing first command adds 900.
    const Case cases[] = {
        {"text with three parameters", "<BR><CT L 0 0>A</CT><EF>",
         "912:Wrong Number of arguments for the function:CT\r\n"
         "906:Error reading printer layout or end of layout not found!"},
        {"loop with one", "<BR><LP 1><EF>",
         "926:Wrong Number of arguments for the function:LP\r\n"
         "906:Error reading printer layout or end of layout not found!"},
        {"copies with two", "<NI 1 2><EF>", "901:Wrong Number of arguments for the function:NI"},
        {"first command fails", "<FS 1 2><EF>",
         "911:Wrong Number of arguments for the function:FS\r\n900:Error reading printer layout."},
        {"no end inside a false branch", "<BR><IF 0 2 C 7>",
         "905:Error reading printer layout or end of layout not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_(0, 0, 0, 0, 0, 0);
        job_.errorText.Empty();
        SetMemory(2, u"5");
        WriteTemplate(c.layout);
        EXPECT_EQ(Print(), 0);
        EXPECT_EQ(job_.errorText.ToUtf8(), c.errors);
        // The printer is closed on every path.
        EXPECT_EQ(Log().back(), "PRNClose");
    }

    job_.errorText.Empty();
    // This calls the prnlib text generator directly. A file that cannot be opened gives 899, with
    // the name quoted in the text.
    EXPECT_EQ(PrintPrnLibText(job_, u"\\nothing.txt"), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "899:Can't open file\"\\nothing.txt\"");

    // A printer that refuses a text ends the run.
    reset_(0, 0, 0, 0, 0, 9);
    const int refused[] = {0, 5};
    // A is sent and B is refused. With continuation off, the run stops before C and reports 906.
    textResults_(refused, 2);
    job_.errorText.Empty();
    WriteTemplate("<CT L 0 0 1>A</CT><CT L 0 0 1>B</CT><CT L 0 0 1>C</CT><EF>");
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "906:Error reading printer layout or end of layout not found!");
}

}  // namespace
}  // namespace wc
