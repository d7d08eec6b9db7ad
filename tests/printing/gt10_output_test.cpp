// The GT10 page printer against the recording fake GT10DLL: the two passes
// (measure on a 20000-dot page and abort, then print on a page of the
// measured height), page set-up, the drawing of each command, loops,
// blocks, copies and failures.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/image/image.h"
#include "vendor_printer_fixture.h"

namespace wc {
namespace {

using Lines = std::vector<std::string>;

// Fixture that prints through the recording fake GT10 library and compares the call lines it
// logged; each line starts with the function name followed by its arguments.
class Gt10OutputTest : public test::VendorPrinterTest {
protected:
    // The fake is installed for every test; the failure test removes it and reinstalls a full or
    // partial copy, or none, for each case.
    void SetUp() override {
        VendorPrinterTest::SetUp();
        InstallFake("GT10DLL.DLL");
    }
    // What the printing pass drew: the calls after its first ISetFont up to
    // IEndPage.
    Lines Drawn(const Lines& calls) {
        // The measuring pass always opens its page 20000 dots high, so the first IInitialize
        // without " 20000 " starts the printing pass; for example "IInitialize 0 400 64 16 0 16 0"
        // matches and "IInitialize 0 400 20000 16 0 16 0" does not.
        auto start = std::find_if(calls.begin(), calls.end(), [](const std::string& line) {
            return line.rfind("IInitialize", 0) == 0 && line.find(" 20000 ") == std::string::npos;
        });
        // The command right after PP draws before the job font is set, and each body here starts
        // with TP, so the commands under test are the ones after the first ISetFont.
        start = std::find_if(start, calls.end(), [](const std::string& line) { return line.rfind("ISetFont", 0) == 0; });
        // Without IEndPage, end is calls.end() and everything after the font is returned.
        const auto end = std::find(start, calls.end(), "IEndPage");
        // start + 1 leaves out that ISetFont; a later ISetFont, such as one from BD, stays in the
        // result.
        return start == calls.end() ? Lines{} : Lines(start + 1, end);
    }
    // Keeps, in their recorded order, the lines whose prefix is name.
    Lines With(const std::string& name, const Lines& calls) {
        Lines found;
        for (const std::string& line : calls) {
            if (line.rfind(name, 0) == 0) found.push_back(line);
        }
        return found;
    }
};

TEST_F(Gt10OutputTest, MeasuresThePageThenPrintsItAtTheMeasuredHeight) {
    // Print returns 1 on success; Errors() carries the messages when it fails.
    ASSERT_EQ(Print("<PP 50 0 2 0 2 0><CT L 5 5 20>Hello</CT><EF>", -8), 1) << Errors();
    // The command right after PP runs before the job's font is set; the
    // page ends at the bottom of the last text (40 + 24).
    const Lines pass = {"IPrintText Hello 40 40 200 140 0", "ISetFont Courier New 16 0 0 0 0"};
    // The measuring pass runs on a page 20000 dots high. A 50 mm page is 400 dots wide and the 2
    // mm margins are 16 dots, at the default 8 dots per mm.
    Lines expected = {"IInitialize 0 400 20000 16 0 16 0", "IStartPage"};
    expected.insert(expected.end(), pass.begin(), pass.end());
    // The measuring page is aborted rather than ended. The printing page is 64 dots high: CT y 5
    // gives 40, plus one text height of 24.
    expected.insert(expected.end(), {"IAbortDoc", "IUninitialize 0 4711", "IInitialize 0 400 64 16 0 16 0", "IStartPage"});
    // The printing pass repeats exactly the calls of the measuring pass.
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), {"IEndPage", "IEndDoc", "IUninitialize 0 4711"});
    EXPECT_EQ(Calls(), expected);
}

TEST_F(Gt10OutputTest, PageSetUpAndResolution) {
    struct Case {
        const char* label;
        std::string body;
        Lines pages;  // the measuring and the printing page
    };
    // Sizes are millimetres times the resolution. PR 12 gives 50 × 12 = 600 and margins of 2 × 12
    // = 24. PR 7.5 is cut to 7, so 50 × 7 = 350. In the lower-case case y 10 gives 80 dots, plus
    // the text height of 24, which makes 104.
    const Case cases[] = {
        // Without text the content ends one initial text height (16) down.
        {"without PP 640 dots with 32-dot margins", "<TP><EF>",
         {"IInitialize 0 640 20000 32 0 32 0", "IInitialize 0 640 16 32 0 32 0"}},
        {"PR 12", "<PR 12><PP 50 0 2 0 2 0><TP><EF>",
         {"IInitialize 0 600 20000 24 0 24 0", "IInitialize 0 600 16 24 0 24 0"}},
        {"PR 7.5 is 7", "<PR 7.5><PP 50 0 2 1 2 0><TP><EF>",
         {"IInitialize 0 350 20000 14 7 14 0", "IInitialize 0 350 16 14 7 14 0"}},
        {"lower-case names (closing tags are upper case)", "<pp 50 0 0 0 0 0><ct l 0 10 5>x</CT><ef>",
         {"IInitialize 0 400 20000 0 0 0 0", "IInitialize 0 400 104 0 0 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Print(c.body, -8), 1) << Errors();
        // Only the two page openings are compared: the measuring one and the printing one.
        EXPECT_EQ(With("IInitialize", Calls()), c.pages);
    }
}

TEST_F(Gt10OutputTest, CommandsDrawAtTheirPlaces) {
    // Words holds one text that wraps into three lines for the CM case below.
    Run(*state_.DataConnection, u"Create Table Words(Id Integer, T Text)");
    Run(*state_.DataConnection, u"Insert Into Words Values(1, 'aaaa bbbb cccc')");
    struct Case {
        const char* label;
        std::string body;
        Lines drawn;
    };
    // Traces: CM at y 10 draws its lines at 80, 104 and 128, so the later "after" at y 0 lands at
    // 48, two text heights down. In the loop, rows fall at 0, 50 and 100, and "after" stays on the
    // last row. In the nested loop, the second outer row is at 110: 100 plus the inner loop's 10.
    // BR 2 moves 16 dots while a bare BR moves 24. The AP texts are joined by CR LF and printed in
    // one box at the position given by the closing tag.
    const Case cases[] = {
        {"y -1 on the previous line, y -2 one text height below",
         "<CT L 0 5 10>A</CT><CT L 20 -1 10>B</CT><CT L 0 -2 10>C</CT>",
         {"IPrintText A 0 40 80 140 0", "IPrintText B 160 40 240 140 0", "IPrintText C 0 64 80 164 0"}},
        {"alignment letters ignore case", "<CT r 0 0 10>R</CT><CT c 0 -1 10>M</CT>",
         {"IPrintText R 0 0 80 100 2", "IPrintText M 0 0 80 100 1"}},
        {"a field of three lines moves what follows down by two",
         "<SQ 1>\"SELECT T FROM Words\"</SQ><CM 1 0 T L 0 10 20 -1 5><CT L 0 0 10>after</CT>",
         {"IPrintText aaaa 0 80 160 180 0", "IPrintText bbbb 0 104 160 204 0", "IPrintText cccc 0 128 160 228 0",
          "IPrintText after 0 48 80 148 0"}},
        {"a loop of three rows 50 dots apart",
         "<SQ 1>\"SELECT Name FROM Customers\"</SQ><LP 1 50><CA 1 0 T L 0 0 10 -1></LP><CT L 0 0 10>after</CT>",
         {"IPrintText Customer1 0 0 80 100 0", "IPrintText Customer2 0 50 80 150 0",
          "IPrintText Customer3 0 100 80 200 0", "IPrintText after 0 100 80 200 0"}},
        {"an empty record set moves nothing up",
         "<SQ 1>\"SELECT Name FROM Customers WHERE Id > 9\"</SQ><CT L 0 5 10>A</CT>"
         "<LP 1 50><CT L 0 0 10>X</CT></LP><CT L 0 5 10>B</CT>",
         {"IPrintText A 0 40 80 140 0", "IPrintText B 0 40 80 140 0"}},
        {"an inner loop of a lower record set repeats for each outer row",
         "<SQ 2>\"SELECT Id FROM Customers WHERE Id <= 2\"</SQ><SQ 1>\"SELECT Name FROM Customers WHERE Id <= 2\"</SQ>"
         "<LP 2 100><CA 2 0 N L 0 0 10 -1><LP 1 10><CA 1 0 T L 20 0 10 -1></LP></LP>",
         {"IPrintText 1 0 0 80 100 0", "IPrintText Customer1 160 0 240 100 0", "IPrintText Customer2 160 10 240 110 0",
          "IPrintText 2 0 110 80 210 0"}},
        {"page footers never print, headers and detail blocks once",
         "<PH><CT L 0 0 10>H</CT></PH><PF 20><CT L 0 0 10>F</CT></PF><PD 1><CT L 0 1 10>D</CT></PD>"
         "<CT L 0 5 10>B</CT>",
         {"IPrintText H 0 0 80 100 0", "IPrintText D 0 8 80 108 0", "IPrintText B 0 40 80 140 0"}},
        {"FC draws nothing, PN is always 1", "<FC 255000000><PN L 0 0 10>", {"IPrintText 1 0 0 80 100 0"}},
        {"shapes", "<CX 1 2 3 4 0><CF 10 -1 2 0><LN 0 5 10 5 0><LN 0 -1 10 2 0>",
         {"IPrintRectangle 8 16 32 48", "IPrintEllipse 64 32 96 64", "IPrintPolyLine 2 0,40 80,40",
          "IPrintPolyLine 2 0,40 80,56"}},
        {"fonts", "<BD 1><FN Arial><FS 12.5><UN 1>",
         {"ISetFont Courier New 16 1 0 0 0", "ISetFont Arial 16 1 0 0 0", "ISetFont Arial 12 1 0 0 0",
          "ISetFont Arial 12 1 0 1 0"}},
        {"appended texts print in one box", "<AP><CT L 0 0 10>A</CT><BR><PN L 0 0 10></AP L 1 2 10>",
         {"IPrintText A\\x0D\\x0A1 8 16 88 116 0"}},
        {"BR moves the cursor by its height or a text height", "<CT L 0 0 10>A</CT><BR 2><CT L 0 -1 10>B</CT><BR>"
                                                              "<CT L 0 -1 10>C</CT>",
         {"IPrintText A 0 0 80 100 0", "IPrintText B 0 16 80 116 0", "IPrintText C 0 40 80 140 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each body is wrapped in the same page set-up, with no margins, and ends with EF.
        ASSERT_EQ(Print("<PP 50 0 0 0 0 0><TP>" + c.body + "<EF>", -8), 1) << Errors();
        EXPECT_EQ(Drawn(Calls()), c.drawn);
    }
}

TEST_F(Gt10OutputTest, PicturesBesideTheTemplateAreConvertedToBmp) {
    Image logo;
    // A 10 × 6, 24-bit picture saved as JPEG in the template's folder.
    ASSERT_TRUE(logo.Create(10, 6, 24));
    ASSERT_TRUE(logo.Save(Host(u"\\forms\\logo.jpg"), ImageFormat::Jpeg));
    ASSERT_EQ(Print("<PP 50 0 0 0 0 0><TP><IM 3 5 0 0 logo.jpg></IM><CT L 0 -1 10>below</CT><EF>", -8), 1)
        << Errors();
    // The JPEG reaches the library as a temporary BMP of the same size and depth.
    EXPECT_EQ(Drawn(Calls()), (Lines{"IPrintImage WPrinter_TempFile.bmp 10x6x24 3 40", "IPrintText below 0 90 80 190 0"}));
    // The temporary BMP must be gone once the print ends.
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\WPrinter_TempFile.bmp"))) << "the converted copy is removed";
}

TEST_F(Gt10OutputTest, CopiesAreFurtherPrintingPasses) {
    ASSERT_EQ(Print("<NI 2><PP 50 0 0 0 0 0><TP><DN 2 L 0 0 10>first</DN><DN 1 L 0 0 10>last</DN><EF>", -8), 1)
        << Errors();
    const Lines calls = Calls();
    // NI 2 gives one measuring pass and two printing passes; the text at y 0 ends the content one
    // text height (24) down.
    EXPECT_EQ(With("IInitialize", calls),
              (Lines{"IInitialize 0 400 20000 0 0 0 0", "IInitialize 0 400 24 0 0 0 0", "IInitialize 0 400 24 0 0 0 0"}));
    EXPECT_EQ(With("IPrintText", calls), (Lines{"IPrintText first 0 0 80 100 0", "IPrintText first 0 0 80 100 0",
                                                "IPrintText last 0 0 80 100 0"}));
    // A page total makes a counting pass, which loads nothing.
    ASSERT_EQ(Print("<PP 50 0 0 0 0 0><TP><PT L 0 0 10><EF>", -8), 1) << Errors();
    // A page total makes a counting pass, which opens no library session, so there are still only
    // two IInitialize calls.
    EXPECT_EQ(With("IInitialize", Calls()).size(), 2u);
}

TEST_F(Gt10OutputTest, FailuresEndThePageAndTheSession) {
    const std::string layoutEnd = "Error reading printer layout or end of layout not found!";
    struct Case {
        const char* label;
        // "partial" installs the fake without one of its functions.
        const char* library;  // "all", "partial" or "none"
        // A call name and the value the fake answers with, which makes it refuse that call, as the
        // labels show.
        std::string answers;
        std::string body;
        std::string errors;
        Lines calls;
    };
    // Once IInitialize has been called, IUninitialize always follows. A failure after ISetFont has
    // been called adds IAbortDoc before it. NI with two values fails before any library call, so
    // nothing is logged.
    const Case cases[] = {
        {"no library", "none", "", "<PP 50 0 0 0 0 0><EF>", "381:Error initializing printer!", {}},
        {"a function missing", "partial", "", "<TP><EF>", "384:Error initializing printer!", {}},
        {"the session refused", "all", "IInitialize 3", "<PP 50 0 0 0 0 0><EF>", "381:Error initializing printer!",
         {"IInitialize 0 400 20000 0 0 0 0", "IUninitialize 0 4711"}},
        {"the page refused", "all", "IStartPage 1", "<PP 50 0 0 0 0 0><EF>", "382:Error initializing printer!",
         {"IInitialize 0 400 20000 0 0 0 0", "IStartPage", "IUninitialize 0 4711"}},
        {"the font refused", "all", "ISetFont 1", "<PP 50 0 0 0 0 0><TP><EF>", "386:Error initializing printer!",
         {"IInitialize 0 400 20000 0 0 0 0", "IStartPage", "ISetFont Courier New 16 0 0 0 0", "IAbortDoc",
          "IUninitialize 0 4711"}},
        {"a drawing refused aborts the page", "all", "IPrintText 5", "<PP 50 0 0 0 0 0><TP><CT L 0 0 10>A</CT><EF>",
         "393:" + layoutEnd,
         {"IInitialize 0 400 20000 0 0 0 0", "IStartPage", "ISetFont Courier New 16 0 0 0 0",
          "IPrintText A 0 0 80 100 0", "IAbortDoc", "IUninitialize 0 4711"}},
        {"a wrong parameter count", "all", "", "<PP 50 0 0 0 0 0><TP><CT L 0 0>A</CT><EF>",
         "413:Wrong Number of arguments for the function:CT\r\n393:" + layoutEnd,
         {"IInitialize 0 400 20000 0 0 0 0", "IStartPage", "ISetFont Courier New 16 0 0 0 0", "IAbortDoc",
          "IUninitialize 0 4711"}},
        {"no EF", "all", "", "<PP 50 0 0 0 0 0><TP>", "393:" + layoutEnd,
         {"IInitialize 0 400 20000 0 0 0 0", "IStartPage", "ISetFont Courier New 16 0 0 0 0", "IAbortDoc",
          "IUninitialize 0 4711"}},
        {"NI with two values", "all", "", "<NI 1 2><PP 50 0 0 0 0 0><EF>",
         "377:Wrong Number of arguments for the function:NI", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case without the library, so a "none" case really finds none.
        std::filesystem::remove(Host(u"\\libGT10DLL.so"));
        if (std::string(c.library) != "none") InstallFake("GT10DLL.DLL", std::string(c.library) == "partial");
        Answers(c.answers);
        // Every case fails, and Print returns 0.
        EXPECT_EQ(Print(c.body, -8), 0);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(Calls(), c.calls);
    }
}

}  // namespace
}  // namespace wc
