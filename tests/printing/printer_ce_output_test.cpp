// The page engine session and its page commands against the recording fake
// engine library: the set-up for printer, port and speed, the document's
// calls, page breaks with headers and footers, the drawing of each command,
// printing to a file, copies, the counting pass and failures. The fake
// measures 2 mm a character and 5 mm a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/clock.h"
#include "platform/image/image.h"
#include "vendor_printer_fixture.h"

namespace wc {
namespace {

using Lines = std::vector<std::string>;

class PrinterCeOutputTest : public test::VendorPrinterTest {
protected:
    // With the fake clock, the engine code's waits show up as moved time, which the tests measure
    // instead of sleeping.
    void SetUp() override {
        VendorPrinterTest::SetUp();
        SetClock(&clock_);
        // The fake engine records each call as a line, and Calls reads those lines back.
        InstallFake("PrEngineCE.dll");
        Run(*state_.DataConnection, u"Create Table Rows(Id Integer, T Text)");
        // Rows holds ten rows, Row1 to Row10, for the loops in the tests below.
        for (int i = 1; i <= 10; ++i) {
            Run(*state_.DataConnection, u"Insert Into Rows Values(" + IntText(i) + u", 'Row" + IntText(i) + u"')");
        }
    }
    void TearDown() override {
        // The fake clock is unset before the base fixture tears down.
        SetClock(nullptr);
        VendorPrinterTest::TearDown();
    }
    // The calls of the document's body: after the page set-up, up to the
    // end of the document.
    static Lines Body(const Lines& calls) {
        // The body starts after the first SetupPrinterOther line; if there is none, the body is
        // empty.
        auto start = std::find_if(calls.begin(), calls.end(),
                                  [](const std::string& line) { return line.rfind("SetupPrinterOther", 0) == 0; });
        if (start == calls.end()) return {};
        // The search runs from the end, so the last NewPage or KillDoc ends the body; end.base() -
        // 1 is that line itself, which is left out.
        auto end = std::find_if(calls.rbegin(), calls.rend(),
                                [](const std::string& line) { return line == "NewPage" || line == "KillDoc"; });
        return Lines(start + 1, end.base() - 1);
    }
    // Matches by prefix: "SetupPrinter " with its space leaves out SetupPrinterOther.
    static Lines With(const std::string& name, const Lines& calls) {
        Lines found;
        for (const std::string& line : calls) {
            if (line.rfind(name, 0) == 0) found.push_back(line);
        }
        return found;
    }
    // The state's message number n, as it appears inside expected errors.
    std::string PrintText(int n) { return state_.GetPrintText(n).ToUtf8(); }

    FakeClock clock_;
};

TEST_F(PrinterCeOutputTest, OneDocumentFromSetUpToItsEnd) {
    // The profile gives a port, a speed code and a 250 ms wait, all of which show up below.
    state_.CurrentPrinter.port = 2;
    state_.CurrentPrinter.baudCode = 6;
    state_.CurrentPrinter.waitMs = 250;
    const std::int64_t before = clock_.NowUnixMillis();
    ASSERT_EQ(Print("<PP 100 200 5 10 5 10><FN Arial><FS 10><CT L 10 20 50>Hello</CT><CT r 10 -2 50>Right</CT><EF>",
                    0),
              1)
        << Errors();
    // FS 10 is sent as -10; Right is right-aligned at 10+50 = 60, and y -2 puts it one 5 mm line
    // below Hello, at 25.
    EXPECT_EQ(Calls(), (Lines{"PrinterCECreate", "SetReportLevel 1", "SetupPrinter 0 1 2", "SetReportLevel 0",
                              "ScaleMode 6", "SetupPaper 5 1 100 200 5 10 5 10", "SetupPrinterOther 0 0 2 2 0 1 0 0",
                              "FontName Arial", "FontSize -10", "DrawText Hello @10,20", "DrawText Right @60,25 j1",
                              "NewPage", "EndDoc", "Release"}));
    EXPECT_EQ(clock_.NowUnixMillis() - before, 250) << "the profile's wait before the end of the document";
}

TEST_F(PrinterCeOutputTest, PrinterSetUpFollowsTheProfile) {
    struct Case {
        const char* label;
        int printerType;
        int connection;
        const char* portText;
        const char* body;  // the page set-up
        Lines setUp;       // between the two report levels
        std::string other;  // the printer options
    };
    // -10 lets the engine choose. Network profiles pass the server first, and a numeric port text
    // adds entries of its own. The first SetupPrinterOther value is 2 for a page height of 0 and 1
    // for model 12; the fifth becomes 4 once a colour is used.
    const Case cases[] = {
        {"-10 lets the engine choose", -10, 0, "", "<EF>", {"SelectPrinter"}, "SetupPrinterOther 0 0 2 2 0 1 0 0"},
        {"a model number with port and speed", 5, 0, "", "<EF>", {"SetupPrinter 5 1 2"},
         "SetupPrinterOther 0 0 2 2 0 1 0 0"},
        {"a serial connection is port 3", 5, 1, "", "<EF>", {"SetupPrinter 5 3 2"},
         "SetupPrinterOther 0 0 2 2 0 1 0 0"},
        {"network with a port number", 5, 4, "9100", "<EF>",
         {"SetupNetPath +1", "SetupNetPath 10.0.0.5", "SetupNetPath +2", "SetupNetPath 9100", "SetupPrinter 5 10 0"},
         "SetupPrinterOther 0 0 2 2 0 1 0 0"},
        {"network without a port number", 5, 4, "x", "<EF>", {"SetupNetPath 10.0.0.5", "SetupPrinter 5 9 0"},
         "SetupPrinterOther 0 0 2 2 0 1 0 0"},
        {"network and the engine's choice", -10, 4, "0", "<EF>", {"SetupNetPath 10.0.0.5", "SelectPrinter"},
         "SetupPrinterOther 0 0 2 2 0 1 0 0"},
        {"endless paper", 5, 0, "", "<PP 80 0 0 0 0 0><EF>", {"SetupPrinter 5 1 2"},
         "SetupPrinterOther 2 0 2 2 0 1 0 0"},
        {"a model that feeds forms", 12, 0, "", "<PP 80 100 0 0 0 0><EF>", {"SetupPrinter 12 1 2"},
         "SetupPrinterOther 1 0 2 2 0 1 0 0"},
        {"colour", 5, 0, "", "<PP 80 100 0 0 0 0><FC 255000000><EF>", {"SetupPrinter 5 1 2"},
         "SetupPrinterOther 0 0 2 2 4 1 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        state_.CurrentPrinter.port = 2;
        state_.CurrentPrinter.baudCode = 6;
        state_.CurrentPrinter.connectionType = c.connection;
        state_.CurrentPrinter.portText = Text::FromUtf8(c.portText);
        state_.CurrentPrinter.server = u"10.0.0.5";
        ASSERT_EQ(Print(c.body, c.printerType), 1) << Errors();
        const Lines calls = Calls();
        // Compares only the calls between the raised and the lowered report level.
        const auto first = std::find(calls.begin(), calls.end(), "SetReportLevel 1");
        const auto last = std::find(calls.begin(), calls.end(), "SetReportLevel 0");
        ASSERT_TRUE(first != calls.end() && last != calls.end());
        EXPECT_EQ(Lines(first + 1, last), c.setUp);
        EXPECT_EQ(With("SetupPrinterOther", calls), Lines{c.other});
    }
}

// The fake's answers refuse the first two set-ups and accept the third.
TEST_F(PrinterCeOutputTest, ASetUpTheEngineRefusesIsRetriedWithANewEngine) {
    state_.CurrentPrinter.port = 1;
    Answers("SetupPrinter 0 0 1");
    const std::int64_t before = clock_.NowUnixMillis();
    ASSERT_EQ(Print("<EF>", 3), 1) << Errors();
    // Each retry releases the engine, creates a new one and raises the report level again before
    // the set-up.
    const Lines retry = {"Release", "PrinterCECreate", "SetReportLevel 1", "SetupPrinter 3 0 0"};
    Lines expected = {"PrinterCECreate", "SetReportLevel 1", "SetupPrinter 3 0 0"};
    expected.insert(expected.end(), retry.begin(), retry.end());
    expected.insert(expected.end(), retry.begin(), retry.end());
    expected.insert(expected.end(), {"SetReportLevel 0", "ScaleMode 6", "SetupPrinterOther 0 0 2 2 0 1 0 0", "NewPage",
                                     "EndDoc", "Release"});
    EXPECT_EQ(Calls(), expected);
    // Two waits of 3000 ms plus 1000 ms more come to 7000 ms in all.
    EXPECT_EQ(clock_.NowUnixMillis() - before, 2 * 3000 + 1000);

    // Here all four set-ups, the first try and three retries, are refused: the result is error 3
    // with its message, the engine released and no document ended.
    Answers("SetupPrinter 0");
    EXPECT_EQ(Print("<EF>", 3), 0);
    EXPECT_EQ(Errors(), "3:" + PrintText(3));
    const Lines calls = Calls();
    EXPECT_EQ(With("SetupPrinter ", calls).size(), 4u);
    EXPECT_EQ(calls.back(), "Release");
    EXPECT_EQ(With("EndDoc", calls), Lines{});
}

TEST_F(PrinterCeOutputTest, CommandsDrawAtTheirPlaces) {
    // Texts row 1 has a CR LF and a lone LF, row 2 twelve letters, row 3 four words and row 5
    // nothing.
    Run(*state_.DataConnection, u"Create Table Texts(Id Integer, T Text)");
    Run(*state_.DataConnection,
        u"Insert Into Texts Values(1, 'aa' || char(13) || char(10) || 'bb' || char(10) || 'cc'), "
        u"(2, 'abcdefghijkl'), (3, 'one two three four'), (4, '12345'), (5, '')");
    // Worked, at 2 mm a character and 5 mm a line. y -1 reuses the last text's line, and -2 goes
    // one line lower, from 20 to 25. R is right-aligned at 10+50 = 60 and C centred at 10+25 = 35.
    // A 6 mm field holds three characters, "abc". Text 1 breaks into lines at 20, 25 and 30,
    // pushing "after" down 10 mm, from 2 to 12. A 10 mm line breaks the twelve letters into five,
    // five and two.
    struct Case {
        const char* label;
        std::string body;
        Lines drawn;
    };
    // Lines are drawn as filled boxes: a hairline is 0.2 mm wide (10 to 10.2), and -0.3 ends at
    // the next whole millimetre (10.7 to 11). Only the diagonal uses DrawLine. FC 255000010 packs
    // its groups low first: 255 + 0·256 + 10·65536 = 655615. Loop rows 6 mm apart land at 1, 7 and
    // 13, so "after" moves down 12 mm, from 1 to 13; an empty loop moves nothing. BR 7 moves 10 to
    // 17.
    const Case cases[] = {
        {"y -1 with no text changes nothing, with text the previous line",
         "<CT L 10 20 50>A</CT><CT L 10 -1 50></CT><CT L 30 -1 50>B</CT>",
         {"DrawText A @10,20", "DrawText B @30,20"}},
        {"y -2 is the line after the last text", "<CT L 10 20 50>A</CT><CT L 10 -2 50>B</CT>",
         {"DrawText A @10,20", "DrawText B @10,25"}},
        {"alignment letters ignore case", "<CT r 10 0 50>R</CT><CT c 10 -2 50>C</CT>",
         {"DrawText R @60,0 j1", "DrawText C @35,5 j2"}},
        {"a text wider than its field is fitted", "<CT L 0 0 6>abcdef</CT>", {"DrawText abc @0,0"}},
        {"a vertical hairline is a filled box", "<LN 10 20 10 80 0>",
         {"DrawWidth 0", "FillStyle 0", "FillColor 0", "DrawRect 10 20 10.2 80", "FillStyle 1"}},
        {"a negative thickness moves the line to the next whole millimetre", "<LN 10 20 10 80 -0.3>",
         {"DrawWidth 0", "FillStyle 0", "FillColor 0", "DrawRect 10.7 20 11 80", "FillStyle 1"}},
        {"a horizontal line", "<LN 10 20 50 20 0.5>",
         {"DrawWidth 0", "FillStyle 0", "FillColor 0", "DrawRect 10 20 50 20.5", "FillStyle 1"}},
        {"a diagonal line", "<LN 0 0 10 10 0.5>", {"DrawWidth 0.5", "DrawLine 0 0 10 10"}},
        {"fonts and colour", "<FS 10><BD 1><FC 255000010>", {"FontSize -10", "FontBold 1", "ForeColor 655615"}},
        {"boxes and circles", "<CX 10 5 30 15 0.3><CF 50 10 4 0.2>",
         {"DrawWidth 0.3", "DrawRect 10 5 30 15", "DrawWidth 0.2", "DrawCircle 50 10 4"}},
        {"shapes from the last text", "<CT L 0 10 10>A</CT><CX 0 -1 5 5 0><CX 0 -2 5 5 0>",
         {"DrawText A @0,10", "DrawWidth 0", "DrawRect 0 10 5 15", "DrawWidth 0", "DrawRect 0 15 5 20"}},
        {"DN of another copy prints nothing", "<DN 2 L 0 0 10>X</DN>", {}},
        {"a field of three lines pushes the row down",
         "<SQ 1>\"SELECT T FROM Texts WHERE Id = 1\"</SQ><CM 1 0 T L 10 20 50 -1 -1><CT L 0 2 10>after</CT>",
         {"DrawText aa @10,20", "DrawText bb @10,25", "DrawText cc @10,30", "DrawText after @0,12"}},
        {"a word wider than the line is broken, not cut",
         "<SQ 1>\"SELECT T FROM Texts WHERE Id = 2\"</SQ><CM 1 0 T L 0 0 10 -1 -1>",
         {"DrawText abcde @0,0", "DrawText fghij @0,5", "DrawText kl @0,10"}},
        {"lines beyond a box go on below it",
         "<SQ 1>\"SELECT T FROM Texts WHERE Id = 3\"</SQ><CM 1 0 T L 0 20 16 -1 8>",
         {"DrawText one two @0,20", "DrawText three @0,25", "DrawText four @0,30"}},
        {"appended texts print as one", "<AP><CT L 0 0 10>A</CT><BR><PN L 0 0 10></AP L 5 10 40>",
         {"DrawText A\\x0D\\x0A1 @5,10"}},
        {"BR with a height moves the cursor", "<CT L 0 10 10>A</CT><BR 7><CT L 0 -1 10>B</CT>",
         {"DrawText A @0,10", "DrawText B @0,17"}},
        {"BR without a height draws a line end", "<CT L 0 10 10>A</CT><BR><CT L 0 -2 10>B</CT>",
         {"DrawText A @0,10", "DrawText \\x0D\\x0A @0,15", "DrawText B @0,20"}},
        {"a barcode of an empty value draws nothing",
         "<SQ 1>\"SELECT T FROM Texts WHERE Id = 5\"</SQ><IB 1 0 1 10 10 40 15 N 2 3 0 0 0 0>", {}},
        {"a missing picture in mode 2 draws nothing", "<IM 0 0 10 10 2>nothere.bmp</IM>", {}},
        {"a missing picture in mode 0 is drawn all the same", "<IM 0 0 10 10 0>nothere.bmp</IM>",
         {"DrawPicture forms/nothere.bmp 0 0 10 10 0"}},
        {"a loop row by row", "<SQ 1>\"SELECT T FROM Rows WHERE Id <= 3\"</SQ><LP 1 6><CA 1 0 T L 0 1 20 -1></LP>"
                              "<CT L 0 1 10>after</CT>",
         {"DrawText Row1 @0,1", "DrawText Row2 @0,7", "DrawText Row3 @0,13", "DrawText after @0,13"}},
        {"an empty loop moves nothing up",
         "<SQ 1>\"SELECT T FROM Rows WHERE Id > 99\"</SQ><LP 1 6><CA 1 0 T L 0 1 20 -1></LP>"
         "<CT L 0 1 10>after</CT>",
         {"DrawText after @0,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each body runs on a 100 by 200 mm page with no margins and is closed by EF.
        ASSERT_EQ(Print("<PP 100 200 0 0 0 0>" + c.body + "<EF>", 0), 1) << Errors();
        // Body leaves out the set-up and the closing NewPage, so only the drawing calls are
        // compared.
        EXPECT_EQ(Body(Calls()), c.drawn);
    }
}

TEST_F(PrinterCeOutputTest, PicturesAndBarcodesPlaceWhatFollows) {
    // A picture given a height of 0 is first drawn in mode 2, then drawn 20 by 12 as the fake
    // answers; the text at -2 lands at 10+12 = 22.
    Answers("DrawPicture.height 12 0");
    {
        // The file is no real picture; only the fake reads it.
        std::ofstream(Host(u"\\forms\\logo.bmp")) << "not a picture";
    }
    ASSERT_EQ(Print("<PP 100 200 0 0 0 0><IM 5 10 20 0 1>logo.bmp</IM><CT L 0 -2 10>below</CT><EF>", 0), 1)
        << Errors();
    EXPECT_EQ(Body(Calls()), (Lines{"DrawPicture forms/logo.bmp 5 10 0 0 2", "DrawPicture forms/logo.bmp 5 10 20 12 1",
                                    "DrawText below @0,22"}));

    // The barcode becomes a temporary BMP drawn at 10,10, and "after" at -2 goes below its 15 mm
    // height, to 25.
    ASSERT_EQ(Print("<PP 100 200 0 0 0 0><SQ 1>\"SELECT Id * 11111 FROM Rows WHERE Id = 1\"</SQ>"
                    "<IB 1 0 1 10 10 40 15 N 2 3 0 0 0 0><CT L 0 -2 10>after</CT><EF>",
                    0),
              1)
        << Errors();
    const Lines body = Body(Calls());
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].rfind("DrawPicture WPrinter_Temp/WPrinter_TempFile_0.bmp ", 0), 0u) << body[0];
    EXPECT_NE(body[0].find(" 10 10 0 0 1"), std::string::npos) << body[0];
    EXPECT_EQ(body[1], "DrawText after @0,25");

    // A PCX picture is drawn from a BMP copy; each copy and each barcode
    // picture takes the next number, and none is left after the print.
    Image pcx;
    // An 8 by 4 image appears in the fake's line as 8x4x1.
    ASSERT_TRUE(pcx.Create(8, 4, 1));
    ASSERT_TRUE(pcx.Save(Host(u"\\forms\\pic.pcx"), ImageFormat::Pcx));
    // No answers are set for this print.
    Answers("");
    ASSERT_EQ(Print("<PP 100 200 0 0 0 0><IM 0 0 10 10 1>pic.pcx</IM><IM 0 20 10 10 1>pic.pcx</IM>"
                    "<SQ 1>\"SELECT Id * 11111 FROM Rows WHERE Id = 1\"</SQ><IB 1 0 1 10 40 40 15 N 2 3 0 0 0 0><EF>",
                    0),
              1)
        << Errors();
    const Lines pictures = Body(Calls());
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0], "DrawPicture WPrinter_Temp/WPrinter_TempFile_0.bmp 8x4x1 0 0 10 10 1");
    EXPECT_EQ(pictures[1], "DrawPicture WPrinter_Temp/WPrinter_TempFile_1.bmp 8x4x1 0 20 10 10 1");
    EXPECT_EQ(pictures[2].rfind("DrawPicture WPrinter_Temp/WPrinter_TempFile_2.bmp ", 0), 0u) << pictures[2];
    // Once the print ends, the temp folder under the host root is gone.
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\WPrinter_Temp")));
}

TEST_F(PrinterCeOutputTest, PagesBreakBelowTheHeaderAndKeepTheBodysFont) {
    // 40 mm of room: rows of 8 mm, five to a page; the header sets its own
    // font, the body's comes back after it.
    ASSERT_EQ(Print("<PP 100 50 0 5 0 5><PH><BD 1><CT L 0 0 20>Head</CT></PH><BD 0>"
                    "<SQ 1>\"SELECT T FROM Rows WHERE Id <= 7\"</SQ><LP 1 8><CA 1 0 T L 0 0 20 -1></LP><EF>",
                    0),
              1)
        << Errors();
    // Row5 at 32 ends exactly at the 40 mm limit. Row6 would pass it, so a new page starts, the
    // header is replayed, the body font is restored and Row6 goes 5 mm down, below the header's
    // line.
    EXPECT_EQ(Body(Calls()),
              (Lines{"FontBold 1", "DrawText Head @0,0", "FontBold 0", "DrawText Row1 @0,0", "DrawText Row2 @0,8",
                     "DrawText Row3 @0,16", "DrawText Row4 @0,24", "DrawText Row5 @0,32", "NewPage", "FontBold 1",
                     "DrawText Head @0,0", "FontBold 0", "DrawText Row6 @0,5", "DrawText Row7 @0,13"}));
}

// On a 50 mm page with 5 mm lines, a text at 45 ends at 50 and 45.09 ends at 50.09, within the
// tenth; 45.2 ends at 50.2 and breaks.
TEST_F(PrinterCeOutputTest, TheRoomCheckAllowsATenthOfAMillimetre) {
    struct Case {
        const char* y;
        bool breaks;
    };
    for (const Case& c : {Case{"45", false}, Case{"45.09", false}, Case{"45.2", true}}) {
        SCOPED_TRACE(c.y);
        ASSERT_EQ(Print(std::string("<PP 100 50 0 0 0 0><CT L 0 ") + c.y + " 10>X</CT><EF>", 0), 1) << Errors();
        EXPECT_EQ(With("NewPage", Body(Calls())).size(), c.breaks ? 1u : 0u);
    }
}

TEST_F(PrinterCeOutputTest, FootersPageTotalsAndTheCountingPass) {
    // A footer from 40 mm down; three pages of rows, each with the footer
    // and "page of total": replayed on the breaks, in place on the last.
    ASSERT_EQ(Print("<PP 100 60 0 0 0 0>"
                    "<SQ 1>\"SELECT T FROM Rows WHERE Id <= 10\"</SQ><LP 1 10><CA 1 0 T L 0 0 20 -1></LP>"
                    "<PF 40><PN L 0 50 10><PT L 20 50 10></PF><EF>",
                    0),
              1)
        << Errors();
    // Worked: 40 mm of body and 10 mm rows give four rows a page, so ten rows take pages of 4, 4
    // and 2.
    const Lines calls = Calls();
    // The counting pass has an engine of its own; the second PrinterCECreate starts the real
    // document.
    const auto printing = std::find(calls.begin() + 1, calls.end(), "PrinterCECreate");
    ASSERT_NE(printing, calls.end()) << "a counting pass, then the document";
    const Lines counting(calls.begin(), printing);
    // The counting pass makes no page break and ends with KillDoc instead of EndDoc.
    EXPECT_EQ(With("NewPage", counting), Lines{});
    EXPECT_EQ(With("KillDoc", counting).size(), 1u);
    EXPECT_EQ(With("EndDoc", counting), Lines{});
    const Lines document(printing, calls.end());
    // "3" is drawn as each page's total at 20,50, plus once as page 3's own number at 0,50.
    EXPECT_EQ(With("DrawText 3", document), (Lines{"DrawText 3 @20,50", "DrawText 3 @20,50", "DrawText 3 @0,50",
                                                   "DrawText 3 @20,50"}))
        << "the total is 3 on every page";
    EXPECT_EQ(With("NewPage", document).size(), 3u) << "two breaks and the end of the document";
}

TEST_F(PrinterCeOutputTest, PrintToFileReplacesTheTargetWhenComplete) {
    std::filesystem::create_directories(Host(u"\\out"));
    {
        std::ofstream(Host(u"\\out\\doc.prn")) << "old";
    }
    WriteTemplate("<PP 100 200 0 0 0 0><CT L 0 0 20>Hello</CT><EF>");
    // A fresh job is built here so the file target can be passed as Print's last text argument.
    job_ = std::make_unique<PrintJob>();
    job_->appState = &state_;
    job_->drivers = &drivers_;
    job_->printerTypeCode = 5;
    const std::int64_t before = clock_.NowUnixMillis();
    ASSERT_EQ(job_->Print(u"\\forms\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"Doc", u"\\out\\doc.prn",
                          ui::WindowHandle::None),
              1)
        << Errors();
    // Printing to a file sets up model 5 with "file", and no wait is made.
    EXPECT_EQ(With("SetupPrinter ", Calls()), Lines{"SetupPrinter 5 8 0 file"});
    EXPECT_EQ(clock_.NowUnixMillis(), before) << "no wait before a file";
    std::ifstream file(Host(u"\\out\\doc.prn"));
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The old content is replaced by what the fake wrote for Hello.
    EXPECT_EQ(content, "Hello\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(u"\\out")), std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
    // After the print, the profile's connection type reads 2.
    EXPECT_EQ(state_.CurrentPrinter.connectionType, 2);
}

TEST_F(PrinterCeOutputTest, CopiesAreDocumentsOfTheirOwn) {
    // NI 2 makes two copies, each with its own engine and EndDoc; each DN text prints in one copy
    // only, "first" in the first and "last" in the second.
    ASSERT_EQ(Print("<NI 2><PP 100 200 0 0 0 0><DN 2 L 0 0 10>first</DN><DN 1 L 0 0 10>last</DN><EF>", 0), 1)
        << Errors();
    const Lines calls = Calls();
    EXPECT_EQ(With("PrinterCECreate", calls).size(), 2u);
    EXPECT_EQ(With("EndDoc", calls).size(), 2u);
    EXPECT_EQ(With("DrawText", calls), (Lines{"DrawText first @0,0", "DrawText last @0,0"}));
}

TEST_F(PrinterCeOutputTest, FailuresReleaseTheEngineAndPrintNothing) {
    // The prefix of argument-count errors, which is followed by the tag's name.
    const std::string wrong = "Wrong Number of arguments for the function:";
    struct Case {
        const char* label;
        bool library;
        std::string answers;
        std::string body;
        std::string errors;
    };
    // An engine that cannot be made gives 552, and a refused paper gives 10 with message 6. PP
    // with five values gives 9, and a missing EF gives 18 with message 10. An LP without its row
    // height gives 63, followed by the missing EF's 18, joined by CR LF.
    const Case cases[] = {
        {"no library", false, "", "<EF>", "552:Failed to init PrinterCE!"},
        {"no engine object", true, "PrinterCECreate 0", "<EF>", "552:Failed to init PrinterCE!"},
        {"the paper refused", true, "SetupPaper 0", "<PP 80 100 0 0 0 0><EF>", "10:" + PrintText(6)},
        {"PP with five values", true, "", "<PP 80 100 0 0 0><EF>", "9:" + wrong + "PP"},
        {"no EF", true, "", "<PP 80 100 0 0 0 0><CT L 0 0 10>A</CT>", "18:" + PrintText(10)},
        {"LP without its row height", true, "", "<PP 80 100 0 0 0 0><TP><LP 1></LP><EF>",
         "63:" + wrong + "LP\r\n18:" + PrintText(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The fake library is removed for each case and installed again only where the case needs
        // it.
        std::filesystem::remove(Host(u"\\libPrEngineCE.so"));
        if (c.library) InstallFake("PrEngineCE.dll");
        Answers(c.answers);
        EXPECT_EQ(Print(c.body, 0), 0);
        EXPECT_EQ(Errors(), c.errors);
        const Lines calls = Calls();
        EXPECT_EQ(With("EndDoc", calls), Lines{});
        // Every engine made is released, except that an answer of 0 to creation leaves two more
        // creations than releases.
        EXPECT_EQ(With("PrinterCECreate", calls).size(), With("Release", calls).size() + (c.answers == "PrinterCECreate 0" ? 2 : 0));
    }
}

}  // namespace
}  // namespace wc
