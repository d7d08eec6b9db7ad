// Label templates printed end to end through the dispatcher and the label
// driver into an output file: the exact CPCL and ZPL bytes of small
// templates, copies, the counting pass and the driver's error codes.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/result_table.h"
#include "foundation/secrets.h"
#include "platform/clock.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_job.h"
#include "printing/labels/label_driver.h"
#include "shell/application_state.h"
#include "support/secrets_file.h"
#include "support/serial_pair.h"
#include "support/temp_root.h"

namespace wc {
namespace {

class LabelTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Default print texts are loaded first; the error tests compare messages such as code
        // 186's.
        state_.LoadDefaultPrintTexts();
        job_.appState = &state_;
        job_.drivers = &drivers_;
    }
    void WriteTemplate(const std::string& text) {
        std::ofstream(root_.path() / "t.txt", std::ios::binary) << text;
    }
    // Rows of a record set of one column, as SQ would leave it.
    void FillRecordSet(int slot, std::vector<Text> rows) {
        // The slot's record set takes the rows as one column and is moved to its first row, where
        // a loop starts reading.
        ResultTable* table = job_.RecordSet(job_.EnsureRecordSlot(slot));
        table->TakeRemote(std::move(rows), 1);
        ResultTable::MoveFirst(table);
    }
    int Print(int type) {
        job_.printerTypeCode = type;
        // Template t.txt and output out.prn, with no window; returns 1 on success, or 0 with
        // errorText set.
        return job_.Print(u"\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"", u"\\out.prn", ui::WindowHandle::None);
    }
    std::string Output() {
        // A binary read, so "\r\n" compares exactly.
        std::ifstream in(root_.path() / "out.prn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Prints the template over the rows with the given job; the output.
    std::string PrintRows(PrintJob& job, int type, const std::string& layout, const std::vector<std::vector<Text>>& rows) {
        // The given job gets its own state links and record sets, so two jobs can print the same
        // rows independently.
        job.appState = &state_;
        job.drivers = &drivers_;
        // copiesLeft starts at -1 for every print here; the copies test shows the values it ends
        // at.
        job.copiesLeft = -1;
        for (std::size_t slot = 0; slot < rows.size(); ++slot) {
            ResultTable* table = job.RecordSet(job.EnsureRecordSlot(static_cast<int>(slot)));
            table->TakeRemote(rows[slot], 1);
            ResultTable::MoveFirst(table);
        }
        WriteTemplate(layout);
        job.printerTypeCode = type;
        EXPECT_EQ(job.Print(u"\\t.txt", u"", u"", u"", u"", nullptr, 0, 0, u"", u"\\out.prn", ui::WindowHandle::None), 1)
            << job.errorText.ToUtf8();
        return Output();
    }
    // The code of the first error line ("180:..." gives 180).
    int FirstErrorCode() const { return std::stoi(job_.errorText.ToUtf8()); }

    test::TempRoot root_;
    ApplicationState state_;
    StandardPrintDrivers drivers_;
    PrintJob job_;
};

// PP 100 50 2 3 gives LL400 and LH16,24. ZPL text at y 10 lands at 80, and the first CPCL type
// adds the top margin, (10 + 3) × 8 = 104, while the second does not. ZPL field data escapes ^, ~
// and _ as _5E, _7E and _5F under ^FH, and CPCL turns "\r\n" into two spaces and "\r" into one. A
// captured AP paragraph is joined by line ends on ZPL and by two spaces on CPCL.
TEST_F(LabelTemplateTest, TemplatesGiveTheirExactBytes) {
    struct Case {
        const char* name;
        int type;
        std::string layout;
        std::string expected;
    };
    const Case cases[] = {
        {"zpl centred text", -4, "<PP 100 50 2 3 0 0><CT C 5 10 40>ABC</CT><EF>",
         "^XA^MNN^MUD^PON^LL400^LH16,24^CFD,,10^FO40,80^FB320,1,0,C^FDABC^FS^XZ"},
        {"cpcl right text starts at the top margin", -3, "<PP 100 50 2 3 0 0><CT R 5 10 40>ABC</CT><EF>",
         "! 16 200 200 400 1\r\nRIGHT 376\r\nTEXT 0 3 40 104 ABC\r\nLEFT\r\nPRINT\r\n"},
        {"second cpcl type has no justification", -5, "<PP 100 50 2 3 0 0><CT R 5 10 40>ABC</CT><EF>",
         "! 16 200 200 400 1\r\nTEXT 0 3 40 80 ABC\r\nPRINT\r\n"},
        {"no page set-up, no header", -5, "<CT L 0 0 20>A</CT><EF>", "TEXT 0 3 0 0 A\r\nPRINT\r\n"},
        {"zpl page header replayed after a page break", -4,
         "<PP 100 8 0 0 0 0><PH><CT L 0 0 20>H</CT></PH><CT L 0 -2 20>A</CT><CT L 0 -2 20>B</CT><EF>",
         "^XA^MNN^MUD^PON^LL64^LH0,0^CFD,,10^FO0,0^FB160,1,0,L^FDH^FS^FO0,20^FB160,1,0,L^FDA^FS^XZ"
         "^XA^MNN^MUD^PON^LL64^LH0,0^FO0,0^FB160,1,0,L^FDH^FS^FO0,20^FB160,1,0,L^FDB^FS^XZ"},
        {"page footer at the end page and in place", -4,
         "<PP 100 10 0 0 0 0><CT L 0 0 20>A</CT><EP><PF 7><CT L 0 0 20>F</CT></PF><EF>",
         "^XA^MNN^MUD^PON^LL80^LH0,0^CFD,,10^FO0,0^FB160,1,0,L^FDA^FS^FO0,0^FB160,1,0,L^FDF^FS^XZ"
         "^XA^MNN^MUD^PON^LL80^LH0,0^FO0,0^FB160,1,0,L^FDF^FS^XZ"},
        {"lower-case commands", -4, "<pp 100 50 2 3 0 0><md 10><ct L 0 0 40>x</CT><ep><EF>",
         "^XA^MNN^MUD^PON^LL400^LH16,24^CFD,,10^MD-60^MD40^FO0,0^FB320,1,0,L^FDx^FS^XZ"
         "^XA^MNN^MUD^PON^LL400^LH16,24^XZ"},
        {"zpl native code 128", -4, "<IB 0 1 1 10 20 30 15 0 2 2.5 0 0 0 1><EF>",
         "^FO80,160^BY2,2,120^BCN,120,N,N,N,A^FDABC^FS^XZ"},
        {"cpcl native codabar turned", -3, "<IB 0 2 5 10 20 30 15 0 2 2.5 270 0 0 Y><EF>",
         "VB CODABAR 2 2 120 80 160 A1234B\r\nPRINT\r\n"},
        {"zpl caret in field data goes hex", -4, "<CA 0 3 N L 0 0 40 -1><EF>",
         "^FO0,0^FB320,1,0,L^FH^FDa_5EXA_7Eb_5F^FS^XZ"},
        {"marker text in field data is not a marker", -4, "<PP 100 50 2 3 0 0><CA 0 5 N L 0 0 40 -1><EF>",
         "^XA^MNN^MUD^PON^LL400^LH16,24^CFD,,10^FO0,0^FB320,1,0,L^FD[PAPEL]^FS^XZ"},
        {"cpcl line ends in field data become spaces", -5, "<CA 0 4 N L 0 0 40 -1><EF>",
         "TEXT 0 3 0 0 a  PRINT b\r\nPRINT\r\n"},
        {"zpl capture joins texts by line ends", -4,
         "<AP><CT L 0 0 9>A</CT><BR><PN L 0 0 9><BR 2><CT L 0 0 9>B</CT></AP L 0 0 40><EF>",
         "^FO0,0^FB320,1,0,L^FDA\r\n1\r\nB^FS^XZ"},
        {"cpcl capture keeps its paragraph on one line", -5,
         "<AP><CT L 0 0 9>A</CT><BR><PN L 0 0 9><BR 2><CT L 0 0 9>B</CT></AP L 0 0 40><EF>",
         "TEXT 0 3 0 0 A  1  B\r\nPRINT\r\n"},
        {"unknown and odd names are passed over", -5, "<ZZ 1><Z9><9z 2><cT L 0 0 9>A</CT><EF>",
         "TEXT 0 3 0 0 A\r\nPRINT\r\n"},
        {"skipped branch", -5, "<IF 0 2 C 5><CT L 0 0 9>no</CT><EL><CT L 0 0 9>yes</CT></IF><EF>",
         "TEXT 0 3 0 0 yes\r\nPRINT\r\n"},
    };
    for (const Case& c : cases) {
        // Field values 1 to 5 are set before every case; 3 to 5 hold characters that ZPL, CPCL or
        // the page marker treat specially.
        job_.mmInitial[1] = u"ABC";
        job_.mmInitial[2] = u"1234";
        job_.mmInitial[3] = u"a^XA~b_";
        job_.mmInitial[4] = u"a\r\nPRINT\rb";
        job_.mmInitial[5] = u"[PAPEL]";
        // copiesLeft goes back to -1, the value each print starts from.
        job_.copiesLeft = -1;
        WriteTemplate(c.layout);
        EXPECT_EQ(Print(c.type), 1) << c.name << ": " << job_.errorText.ToUtf8();
        EXPECT_EQ(Output(), c.expected) << c.name;
    }
}

// At 8 dots a unit, HEAD sits at 0 and r1 at y 2 (16). The inner rows go at x 10, y 3 and 4 (80,24
// and 80,32), r2 at 8 units (64) and END at 14 units (112).
TEST_F(LabelTemplateTest, LoopsReplayTheirBodyPerRow) {
    // Slot 0 holds the outer rows, slot 1 the inner ones: the inner loop runs
    // inside the first outer row and finds its rows used up in the second,
    // which moves the origin up by one inner row.
    FillRecordSet(0, {u"r1", u"r2"});
    FillRecordSet(1, {u"x", u"y"});
    WriteTemplate(
        "<PP 100 0 0 0 0 0><PD 1><CT L 0 0 20>HEAD</CT></PD>"
        "<LP 1 5><CA 1 0 N L 0 2 20 -1><LP 2 1><CA 2 0 N L 10 3 20 -1></LP></LP>"
        "<CT L 0 9 20>END</CT><EF>");
    ASSERT_EQ(Print(-5), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Output(),
              "! 0 200 200 146 1\r\nTEXT 0 3 0 0 HEAD\r\nTEXT 0 3 0 16 r1\r\nTEXT 0 3 80 24 x\r\n"
              "TEXT 0 3 80 32 y\r\nTEXT 0 3 0 64 r2\r\nTEXT 0 3 0 112 END\r\nPRINT\r\n");
}

// Page height 10 units is 80 dots. Each of the three rows lands on its own page under the PD
// block, so the same page repeats three times and the page number ends at 3.
TEST_F(LabelTemplateTest, LoopRowsPastThePageStartPagesWithTheLoopHeader) {
    FillRecordSet(0, {u"r1", u"r2", u"r3"});
    WriteTemplate("<PP 100 10 0 0 0 0><PD 1><CT L 0 0 20>HEAD</CT></PD><LP 1 4><CT L 0 4 20>ROW</CT></LP><EF>");
    ASSERT_EQ(Print(-5), 1) << job_.errorText.ToUtf8();
    std::string page = "! 0 200 200 80 1\r\nTEXT 0 3 0 0 HEAD\r\nTEXT 0 3 0 32 ROW\r\nPRINT\r\n";
    EXPECT_EQ(Output(), page + page + page);
    EXPECT_EQ(job_.pageNumber, 3);
}

// PT prints the page total 2 on the first page already, PN prints 2 on the second, and the page
// break between them comes from TP.
TEST_F(LabelTemplateTest, PageTotalComesFromTheCountingPass) {
    WriteTemplate("<PP 100 50 0 0 0 0><PT L 0 0 9><TP><PN L 0 0 9><EF>");
    ASSERT_EQ(Print(-5), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Output(),
              "! 0 200 200 400 1\r\nTEXT 0 3 0 0 2\r\nPRINT\r\n! 0 200 200 400 1\r\nTEXT 0 3 0 0 2\r\nPRINT\r\n");
}

TEST_F(LabelTemplateTest, CopiesRunTheTemplateAgain) {
    // Each copy rewrites the file, so the file holds the last copy; DN
    // prints only on the copy whose number it names.
    WriteTemplate("<NI 3><DN 3 L 0 0 9>third</DN><DN 1 L 0 0 9>last</DN><EF>");
    ASSERT_EQ(Print(-5), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Output(), "TEXT 0 3 0 0 last\r\nPRINT\r\n");
    // After the copies have run, copiesLeft is 0.
    EXPECT_EQ(job_.copiesLeft, 0);

    job_.copiesLeft = -1;
    WriteTemplate("<DN -1 L 0 0 9>once</DN><EF>");
    ASSERT_EQ(Print(-5), 1);
    EXPECT_EQ(Output(), "TEXT 0 3 0 0 once\r\nPRINT\r\n");
    // Without NI, DN -1 prints on the single run, and copiesLeft ends at -2.
    EXPECT_EQ(job_.copiesLeft, -2);
}

// PR 12 sets 12 dots a unit: left margin 1 and position 1 give 12, and page height 10 gives 120.
TEST_F(LabelTemplateTest, ResolutionScalesEveryPosition) {
    WriteTemplate("<PR 12><PP 10 10 1 0 0 0><CT L 1 1 20>A</CT><EF>");
    ASSERT_EQ(Print(-5), 1);
    EXPECT_EQ(Output(), "! 12 200 200 120 1\r\nTEXT 0 3 12 12 A\r\nPRINT\r\n");
    EXPECT_EQ(job_.dotsPerUnit, 12.0f);
}

// Codes 181 to 187 come from the set-up commands at the start of a template, each with its own
// code for a bad value count and for a template that ends right after it.
TEST_F(LabelTemplateTest, FailuresReportTheirCodes) {
    struct Case {
        const char* name;
        std::string layout;
        int code;
    };
    const Case cases[] = {
        {"empty template", "", 181},
        {"copies with two values", "<NI 1 2><EF>", 182},
        {"nothing after the copies", "<NI 1>", 183},
        {"resolution without value", "<PR><EF>", 184},
        {"nothing after the resolution", "<PR 8>", 185},
        {"page set-up short", "<PP 1 2 3><EF>", 186},
        {"nothing after the page set-up", "<PP 1 2 3 4 5 6>", 187},
        {"no end of form", "<CT L 0 0 9>A</CT>", 194},
        {"wrong count in a printed branch", "<CT L 0 0>A</CT><EF>", 151},
        {"wrong count of MD", "<MD><EF>", 90},
        {"wrong count of LP", "<LP 1><EF>", 177},
        {"wrong count of IB", "<IB 1 2 3><EF>", 686},
        {"wrong count of PD", "<pd 1 2><EF>", 720},
        {"wrong count of a closing command", "<AP><CT L 0 0 9>A</CT></ap L 0><EF>", 170},
        {"end of template in a skipped branch", "<IF 0 1 C 2>", 192},
    };
    for (const Case& c : cases) {
        job_.errorText.Empty();
        job_.copiesLeft = -1;
        WriteTemplate(c.layout);
        EXPECT_EQ(Print(-3), 0) << c.name;
        EXPECT_EQ(FirstErrorCode(), c.code) << c.name << ": " << job_.errorText.ToUtf8();
    }
    // The count errors name the command after the print text.
    WriteTemplate("<PP 1 2 3><EF>");
    job_.errorText.Empty();
    Print(-3);
    EXPECT_EQ(job_.errorText.ToUtf8(), "186:Wrong Number of arguments for the function:PP");
}

TEST_F(LabelTemplateTest, MissingTemplateAndUnwritableOutput) {
    job_.printerTypeCode = -3;
    // PrintLabel is called directly here; a missing template gives 180.
    EXPECT_EQ(PrintLabel(job_, u"\\none.txt", u"\\out.prn"), 0);
    EXPECT_EQ(FirstErrorCode(), 180);
    job_.errorText.Empty();
    WriteTemplate("<EF>");
    // An output path in a folder that does not exist fails with 715.
    EXPECT_EQ(PrintLabel(job_, u"\\t.txt", u"\\no\\such\\folder\\out.prn"), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "715:Unable to open output file!");
}

// In the counting pass PrintLabel still succeeds but creates no output file, and copiesLeft takes
// the NI count 2.
TEST_F(LabelTemplateTest, CountingPassSendsNothing) {
    WriteTemplate("<NI 2><CT L 0 0 9>A</CT><EF>");
    job_.printerTypeCode = -4;
    job_.countingPass = 1;
    EXPECT_EQ(PrintLabel(job_, u"\\t.txt", u"\\out.prn"), 1);
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "out.prn"));
    EXPECT_EQ(job_.copiesLeft, 2);
}

// Connection type 2 on port 2 sends the job to the serial pair, and an empty output path means no
// file. The fake clock is removed right after the print so other tests do not see it.
TEST_F(LabelTemplateTest, EveryCopyGoesThroughTheChannel) {
    FakeClock clock(0);
    SetClock(&clock);
    test::SerialPair pair(2);
    ASSERT_TRUE(pair.Ready());
    state_.CurrentPrinter.connectionType = 2;
    state_.CurrentPrinter.port = 2;
    WriteTemplate("<NI 2><PP 10 5 0 0 0 0><CT L 0 0 9>A</CT><EF>");
    job_.printerTypeCode = -4;
    EXPECT_EQ(PrintLabel(job_, u"\\t.txt", u""), 1) << job_.errorText.ToUtf8();
    SetClock(nullptr);
    // LL40 is 5 units × 8 and FB72 the 9-unit width × 8; NI 2 sends this label twice.
    const std::string label = "^XA^MNN^MUD^PON^LL40^LH0,0^CFD,,10^FO0,0^FB72,1,0,L^FDA^FS^XZ";
    std::string received;
    char buffer[1024];
    pollfd ready{pair.Master(), POLLIN, 0};
    // Reads until both copies have arrived, or until 2 seconds pass with no data.
    while (received.size() < 2 * label.size() && ::poll(&ready, 1, 2000) > 0) {
        const ssize_t n = ::read(pair.Master(), buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, n);
    }
    EXPECT_EQ(received, label + label);
}

// Record sets by slot, one column each.
using SlotRows = std::vector<std::vector<Text>>;

// A job with reuseParsedCommands 0 parses every command each time, and the default job must give
// identical bytes for each template and row set. The cases include values that look like commands,
// numbers with signs, exponents, hex or trailing text, and empty record sets.
TEST_F(LabelTemplateTest, ReplayedBlocksGiveTheBytesOfAFreshParse) {
    struct Case {
        const char* name;
        int type;
        std::string layout;
        SlotRows rows;
    };
    const Case cases[] = {
        {"nested loops, loop header, page header and footer, page breaks", -5,
         "<PP 100 12 0 0 0 0><PH><CT L 0 0 20>H</CT></PH><PF 10><PN L 0 0 9></PF>"
         "<PD 1><CT L 0 1 20>HEAD</CT></PD><LP 1 3><CA 1 0 N L 0 2 20 -1><LP 2 1><CA 2 0 N L 10 3 20 -1></LP></LP>"
         "<CT L 0 9 20>END</CT><EF>",
         {{u"r1", u"r2", u"r3", u"r4"}, {u"x", u"y"}}},
        {"zpl nested loops and native barcodes", -4,
         "<PP 100 40 2 3 0 0><LP 1 12><CA 1 0 N L 5 1 40 -1><LP 2 4><IB 2 0 1 10 3 30 2 0 2 2.5 0 0 0 1></LP></LP><EF>",
         {{u"a", u"b", u"c"}, {u"C1", u"C2"}}},
        {"field values that read as commands", -4,
         "<PP 100 50 0 0 0 0><LP 1 5><CA 1 0 N L 0 2 40 -1><IB 1 0 1 10 5 30 2 0 2 2.5 0 0 0 1></LP><EF>",
         {{u"<CT L 0 0 9>X</CT>", u"^XA~DG_", u"</LP><EF>", u"<LP 1 5>"}}},
        {"cpcl field values that read as commands", -3, "<LP 1 5><CA 1 0 N R 0 2 40 -1></LP><EF>",
         {{u"</LP>", u"PRINT\r\n! 0 200 200 1 1", u"<CA 1 0 N L 0 2 40 -1>"}}},
        {"numbers written in odd ways", -4,
         "<PP 100 50 0 0 0 0><LP 1 6><CA 1 0 N L 2.5 -1 40.75 -1><CA 1 0 N C 1e1 -2 0x10 2>"
         "<IB 1 0 1 +3 2.9 30 2.5 0 2 2.5 0 0 0 1><CT R -0 \" 3\" 12abc>x</CT></LP><EF>",
         {{u"1", u"22", u"333"}}},
        {"cpcl numbers written in odd ways", -3,
         "<PP 100 50 1.5 0 0 0><LP 1 6><CA 1 0 N R 2.5 -1 40.75 -1><CA 1 0 N C 1e1 -2 9.9 2></LP><EF>",
         {{u"1", u"22", u"333"}}},
        {"empty row sets", -4,
         "<PP 100 50 0 0 0 0><LP 1 5><CA 1 0 N L 0 2 20 -1></LP><LP 2 5><CA 2 0 N L 0 2 20 -1><LP 1 1>"
         "<CA 1 0 N L 0 3 20 -1></LP></LP><CT L 0 9 20>after</CT><EF>",
         {{}, {u"outer"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each side gets a new job, so nothing parsed in an earlier case carries over.
        PrintJob fresh;
        fresh.reuseParsedCommands = 0;
        const std::string expected = PrintRows(fresh, c.type, c.layout, c.rows);
        PrintJob reusing;
        EXPECT_EQ(PrintRows(reusing, c.type, c.layout, c.rows), expected);
    }
}

// One reusing job prints four templates in turn, and each must match what the fresh job printed
// for that template.
TEST_F(LabelTemplateTest, AnotherTemplateInTheNextRunIsParsedAgain) {
    // The second template has other characters at the same positions of its
    // loop body, the third the first one's body at another resolution; one
    // job prints them one after the other.
    const std::string first = "<LP 1 5><CA 1 0 N L 5 10 40 -1><CT L 0 1 9>A</CT></LP><EF>";
    const std::string templates[] = {first, "<LP 1 5><CA 1 0 N R 6 20 40 -1><CT L 0 1 9>B</CT></LP><EF>",
                                     "<PR 12>" + first, first};
    const SlotRows rows = {{u"r1", u"r2"}};
    PrintJob fresh;
    fresh.reuseParsedCommands = 0;
    std::vector<std::string> expected;
    for (const std::string& layout : templates) expected.push_back(PrintRows(fresh, -4, layout, rows));
    // These make sure the templates really print differently, so stale reuse cannot match by
    // chance.
    ASSERT_NE(expected[0], expected[1]);
    ASSERT_NE(expected[0], expected[2]);
    PrintJob reusing;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(PrintRows(reusing, -4, templates[i], rows), expected[i]) << templates[i];
    }
}

TEST_F(LabelTemplateTest, ScrambledTemplatesUseTheKeyOfTheSecretsFile) {
    // Each character is stored with the key's next character added.
    auto scramble = [](const std::string& plain, const std::string& key) {
        std::string stored;
        for (std::size_t i = 0; i < plain.size(); ++i) stored.push_back(static_cast<char>(plain[i] + key[i % key.size()]));
        return stored;
    };
    // The secrets file is looked for in the temporary root.
    SetSecretsFolder(u"\\");
    test::WriteSecretsFile(root_.path() / "wclient-secrets.ini", "[Secrets]\nTemplateKey=qz\n");
    WriteTemplate(scramble("<CT L 0 0 9>A</CT><EF>", "qz"));
    // scrambledTemplates tells the job that the template is stored this way.
    job_.scrambledTemplates = 1;
    ASSERT_EQ(Print(-5), 1) << job_.errorText.ToUtf8();
    EXPECT_EQ(Output(), "TEXT 0 3 0 0 A\r\nPRINT\r\n");
}

}  // namespace
}  // namespace wc
