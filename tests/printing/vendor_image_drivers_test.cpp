// The vendor bitmap printers (-6, -9, -19, -22) against the recording fake
// library: the calls each receives for a template of three pages, copies and
// the counting pass, the failures of loading, binding, opening, pages and
// the end of the printout, and the prnlib printer's text output.
#include <gtest/gtest.h>

#include <fstream>

#include "printing/vendor/bb_printer.h"
#include "printing/vendor/prnlib_printer.h"
#include "vendor_printer_fixture.h"

namespace wc {
namespace {

using Lines = std::vector<std::string>;

// Three pages of 48 x 20 mm, a 10 mm frame on each.
constexpr char kThreePages[] =
    "<PP 48 20 0 0 0 0><CX 0 0 10 10 0><EP><CX 0 0 10 10 0><EP><CX 0 0 10 10 0><EF>";

// Concatenates times copies of lines; 0 gives an empty list.
Lines Repeat(const Lines& lines, int times) {
    Lines all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// Yields one line per page file, numbered 001 to 003, as a three-page template produces.
Lines Pages(const std::string& before, const std::string& stem, const std::string& after) {
    Lines lines;
    for (const char* number : {"001", "002", "003"}) lines.push_back(before + stem + "_" + number + ".BMP" + after);
    return lines;
}

// Concatenates the parts in the order listed.
Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class VendorImageDriversTest : public test::VendorPrinterTest {
protected:
    // partial is passed to every fake, and the failure cases show it leaves out one entry point
    // per library. The one-byte PNT1: file is the device the A01X opens; without it printing stops
    // with code 806.
    void InstallAll(bool partial = false) {
        for (const char* name : {"prnlib.dll", "bbappapi.dll", "HuWPTCPrinter.dll", "tvout.dll"}) {
            InstallFake(name, partial);
        }
        std::ofstream(Host(u"\\PNT1:")).put('\0');
    }
};

TEST_F(VendorImageDriversTest, EachPrinterReceivesEveryPageAndTheEndOfThePrintout) {
    // 48 × 20 mm becomes 384 × 160 dots, and the PIDION's 336 × 140 is 7 dots per mm. Each library
    // ends with its own finishing call: ESC E text, a wait and close, or DeInit.
    const Lines it3000 = Join({{"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty"},
                               Pages("PRNBMPOut WPrinter_Temp/", "WPrinter_IT3000", " 384x160x1"),
                               {"PRNTextOut 2 \\x1BE", "PRNClose"}});
    const Lines pidionOpen = {"BBPrinterOpen 0", "BBPrinterInit 77"};
    const Lines pidionEnd = {"BBPrinterWaitUntilPrintEnd 77", "BBPrinterClose 77"};
    const Lines pidion =
        Join({pidionOpen, Pages("BBPrinterPrintBitmap 77 WPrinter_Temp/", "WPrinter_PIDION", " 336x140x1 0"),
              pidionEnd});
    const Lines skeye = Pages("PrintBitmap Temp/WPrinter_Temp/", "WPrinter_SKEYE", " 384x160x1 0 0");
    // The 10 mm frame is an outline of 80 x 80 dots.
    const Lines a01x = Join({{"InitPrinter device 384"}, Repeat({"PrintImage 384 160 black 316"}, 3), {"DeInit"}});
    struct Case {
        const char* label;
        int printerType;
        std::string body;
        Lines calls;
    };
    // <NI 2> repeats the whole PIDION sequence, including opening. A template with text first
    // opens and closes the printer without pages, then prints its single page.
    const Case cases[] = {
        {"IT3000", -6, kThreePages, it3000},
        {"PIDION", -9, kThreePages, pidion},
        {"SKEYE", -19, kThreePages, skeye},
        {"A01X", -22, kThreePages, a01x},
        {"two copies open the printer twice", -9, std::string("<NI 2>") + kThreePages, Repeat(pidion, 2)},
        {"the counting pass opens and closes the printer only", -9, "<PP 48 20 0 0 0 0><PT L 0 0 20><EF>",
         Join({pidionOpen, {"BBPrinterClose 77"}, pidionOpen,
               {"BBPrinterPrintBitmap 77 WPrinter_Temp/WPrinter_PIDION_001.BMP 336x140x1 0"}, pidionEnd})},
    };
    InstallAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Print(c.body, c.printerType), 1) << Errors();
        EXPECT_EQ(Calls(), c.calls);
        // The page bitmaps and their folder are removed after each printout, whatever the
        // library's folder.
        EXPECT_FALSE(std::filesystem::exists(Host(u"\\WPrinter_Temp"))) << "the page files are removed";
        EXPECT_FALSE(std::filesystem::exists(Host(u"\\Temp\\WPrinter_Temp")));
    }
}

TEST_F(VendorImageDriversTest, FailuresAreReportedWithTheVendorsReason) {
    const std::string prefix = "Error initializing printer!\r\n";
    struct Case {
        const char* label;
        int printerType;
        const char* install;  // "all", "partial" or "none"
        std::string answers;
        int result;
        std::string errors;
        Lines calls;
    };
    // The answers set what the fake returns for a named call. Codes 254 and 257 prefix loading and
    // opening failures with the initialising text, while codes 256 and 258 mark page and end
    // failures.
    const Case cases[] = {
        {"prnlib missing", -6, "none", "", 0, "254:" + prefix + "Error loading prnlib.dll", {}},
        {"prnlib without PRNInitializePrinter", -6, "partial", "", 0,
         "254:" + prefix + "Error loading PRNInitializePrinter function from dll!", {}},
        {"prnlib does not open", -6, "all", "PRNOpen 1", 0, "254:" + prefix + "Error opening printer driver!",
         {"PRNOpen", "PRNClose"}},
        {"prnlib has no continuation status", -6, "all", "PRNGetPrinterProperty 1", 0,
         "254:" + prefix + "Error getting printer continuation status!",
         {"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty", "PRNClose"}},
        {"a refused page is cancelled and the others still go", -6, "all", "PRNBMPOut 3 0", 0,
         "256:Error printing image file!",
         Join({{"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty"},
               {"PRNBMPOut WPrinter_Temp/WPrinter_IT3000_001.BMP 384x160x1", "PRNGetLastError",
                "PRNTextOut 1 \\x18"},
               {"PRNBMPOut WPrinter_Temp/WPrinter_IT3000_002.BMP 384x160x1",
                "PRNBMPOut WPrinter_Temp/WPrinter_IT3000_003.BMP 384x160x1", "PRNTextOut 2 \\x1BE", "PRNClose"}})},
        {"with continuation a refused page is finished and counts as printed", -6, "all",
         "PRNGetPrinterProperty.status 1\nPRNBMPOut 3 0\n", 1, "",
         Join({{"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty"},
               {"PRNBMPOut WPrinter_Temp/WPrinter_IT3000_001.BMP 384x160x1", "PRNTextOut 2 \\x1BE"},
               {"PRNBMPOut WPrinter_Temp/WPrinter_IT3000_002.BMP 384x160x1",
                "PRNBMPOut WPrinter_Temp/WPrinter_IT3000_003.BMP 384x160x1", "PRNTextOut 2 \\x1BE", "PRNClose"}})},
        {"a refused end with the printer's error code is no printout", -6, "all", "PRNTextOut 5\nPRNGetLastError 9\n",
         0, "256:Error finishing printout!",
         Join({{"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty"},
               Pages("PRNBMPOut WPrinter_Temp/", "WPrinter_IT3000", " 384x160x1"),
               {"PRNTextOut 2 \\x1BE", "PRNGetLastError", "PRNTextOut 1 \\x18", "PRNClose"}})},
        // The printer answers "no error" when it took the output after all.
        {"a refused end without an error code counts as printed", -6, "all", "PRNTextOut 5", 1, "",
         Join({{"PRNOpen", "PRNInitializePrinter", "PRNGetPrinterProperty"},
               Pages("PRNBMPOut WPrinter_Temp/", "WPrinter_IT3000", " 384x160x1"),
               {"PRNTextOut 2 \\x1BE", "PRNGetLastError", "PRNTextOut 1 \\x18", "PRNClose"}})},
        {"bbappapi missing", -9, "none", "", 0, "257:" + prefix + "Error loading bbappapi.dll", {}},
        {"bbappapi without BBPrinterWaitUntilPrintEnd", -9, "partial", "", 0,
         "257:" + prefix + "Error loading BBPrinterWaitUntilPrintEnd function from dll!", {}},
        {"no printer handle", -9, "all", "BBPrinterOpen 0", 0, "257:" + prefix + "Error opening printer driver!",
         {"BBPrinterOpen 0"}},
        {"a refused bitmap", -9, "all", "BBPrinterPrintBitmap 0 1 0", 0, "258:Error printing image file!",
         Join({{"BBPrinterOpen 0", "BBPrinterInit 77"},
               Pages("BBPrinterPrintBitmap 77 WPrinter_Temp/", "WPrinter_PIDION", " 336x140x1 0"),
               {"BBPrinterWaitUntilPrintEnd 77", "BBPrinterClose 77"}})},
        {"the printer's error at the end", -9, "all", "BBPrinterWaitUntilPrintEnd 7", 0,
         "258:Error finishing printout(7)!",
         Join({{"BBPrinterOpen 0", "BBPrinterInit 77"},
               Pages("BBPrinterPrintBitmap 77 WPrinter_Temp/", "WPrinter_PIDION", " 336x140x1 0"),
               {"BBPrinterWaitUntilPrintEnd 77", "BBPrinterClose 77"}})},
        {"HuWPTCPrinter missing", -19, "none", "", 0, "782:" + prefix + "Error loading HuWPTCPrinter.dll!", {}},
        {"HuWPTCPrinter without PrintBitmap", -19, "partial", "", 0,
         "783:" + prefix + "Error loading PrintBitmap function from dll!", {}},
        {"a page the library refuses", -19, "all", "PrintBitmap 1 0 1", 0, "784:Error executing print command!",
         Pages("PrintBitmap Temp/WPrinter_Temp/", "WPrinter_SKEYE", " 384x160x1 0 0")},
        {"tvout missing", -22, "none", "", 0, "802:Error loading tvout.dll!", {}},
        {"tvout without PrintImage", -22, "partial", "", 0, "804:Error loading PrintImage from tvout.dll!", {}},
        {"the printer refuses to start", -22, "all", "InitPrinter 0", 0, "807:Error initializing printer!",
         {"InitPrinter device 384"}},
    };
    // .so files are deleted before each case, so a none case finds no library left over from the
    // previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : std::filesystem::directory_iterator(Host(u"\\"))) {
            if (entry.path().extension() == ".so") std::filesystem::remove(entry.path());
        }
        if (std::string(c.install) != "none") InstallAll(std::string(c.install) == "partial");
        Answers(c.answers);
        EXPECT_EQ(Print(kThreePages, c.printerType), c.result);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(Calls(), c.calls);
    }
}

// The A01X library is present, but without the PNT1: device it fails with 806 before making any
// library call.
TEST_F(VendorImageDriversTest, TheA01xNeedsItsDevice) {
    InstallFake("tvout.dll");
    EXPECT_EQ(Print(kThreePages, -22), 0);
    EXPECT_EQ(Errors(), "806:Error opening device PNT1:!");
    EXPECT_EQ(Calls(), Lines{});
}

TEST_F(VendorImageDriversTest, PrnLibTextAndLineFeeds) {
    // Printers that were never opened return -1 from every call and report that they are not
    // initialized.
    InstallFake("prnlib.dll");
    PrnLibPrinter closed;
    EXPECT_EQ(closed.PrintImage(u"\\a.bmp"), -1);
    EXPECT_EQ(closed.LastError().ToUtf8(), "Printer not initialized!");
    EXPECT_EQ(closed.Finish(), -1);
    BbPrinter closedBb;
    EXPECT_EQ(closedBb.PrintBitmap(u"\\a.bmp"), -1);
    EXPECT_EQ(closedBb.WaitUntilPrintEnd(), -1);
    EXPECT_EQ(closedBb.LastError().ToUtf8(), "Printer not initialized!");

    PrnLibPrinter printer;
    ASSERT_EQ(printer.Open(), 0);
    // This call empties the log, so only the calls below are compared.
    Calls();
    // Empty text sends nothing, and text goes out with its length. FeedLines(0) sends ESC F alone,
    // while 3 adds the count as a byte.
    EXPECT_EQ(printer.PrintText(u""), 0);
    EXPECT_EQ(printer.PrintText(u"Total 12"), 0);
    EXPECT_EQ(printer.FeedLines(0), 0);
    EXPECT_EQ(printer.FeedLines(3), 0);
    EXPECT_EQ(Calls(), (Lines{"PRNTextOut 8 Total 12", "PRNTextOut 2 \\x1BF", "PRNTextOut 3 \\x1BF\\x03"}));
    // Refused text: cancelled without continuation, finished with it.
    Answers("PRNTextOut 9 0");
    EXPECT_EQ(printer.PrintText(u"X"), -2);
    EXPECT_EQ(Calls(), (Lines{"PRNTextOut 1 X", "PRNGetLastError", "PRNTextOut 1 \\x18"}));
    printer.Close();
    EXPECT_EQ(Calls(), Lines{"PRNClose"});
}

}  // namespace
}  // namespace wc
