// The dispatcher: pre-pass, counting pass, driver choice by printer type,
// copies, image file names and the errors of each pass.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/date_time_texts.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Records every driver call; a driver may count pages, ask for copies or fail.
class RecordingDrivers : public PrintDrivers {
public:
    // One recorded call: the driver and text mode chosen, the output file, whether the job was in
    // its counting pass and the page total it held then, and whether a measure slot was handed
    // over along with the measure passed in.
    struct Seen {
        PrintDriver driver;
        int textMode;
        std::string outputFile;
        bool counting;
        int pageTotal;
        bool measuring;
        std::optional<double> measure;
    };
    // The call is recorded before anything else, so failing calls also appear in seen. pageNumber
    // is set to pages, and the real run later receives that value as its page total (3 in
    // PageTotalRunsOneCountingPass).
    int Run(PrintJob& job, const DriverCall& call) override {
        seen.push_back({call.driver, call.textMode, call.outputFile.ToUtf8(), job.countingPass != 0, job.pageTotal,
                        call.gt10Measured != nullptr, call.gt10Measure});
        // Acts as a measuring run: the value written here comes back as the next call's measure in
        // Gt10MeasuresThenPrints.
        if (call.gt10Measured) *call.gt10Measured = 42.5;
        job.pageNumber = pages;
        // Only a negative copiesLeft is replaced, so the copy count is handed over on the first
        // call and the dispatcher's later value is left alone.
        if (copies > 0 && job.copiesLeft < 0) job.copiesLeft = copies;
        if (failWith != 0) {
            job.ReportError(failWith, u"failed");
            return 0;
        }
        if (warnWith != 0) job.ReportError(warnWith, u"warned");
        return 1;
    }
    std::vector<Seen> seen;
    int pages = 3;
    int copies = 0;
    int failWith = 0;
    int warnWith = 0;  // a message reported by a pass that still succeeds
};

class PrintDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { job_.drivers = &drivers_; }
    // Written in binary so the template's bytes reach the file unchanged; the backslash-rooted
    // name returned is how the tests hand this file to Print.
    Text Template(const std::string& text) {
        std::ofstream(root_.path() / "t.txt", std::ios::binary) << text;
        return u"\\t.txt";
    }
    // The fixed texts give the job its identity: "17" comes back as docNumber, and these texts
    // fill the placeholders checked in ImageFileNames.
    int Print(const Text& path, Text* outputFile = nullptr, unsigned char pdfFlag = 0) {
        return job_.Print(path, u"E", u"T", u"A", u"17", outputFile, pdfFlag, 0, u"doc", u"", ui::WindowHandle::None);
    }

    test::TempRoot root_;
    RecordingDrivers drivers_;
    PrintJob job_;
};

TEST_F(PrintDispatcherTest, PrinterTypesChooseTheirDriver) {
    // Each negative code picks one driver, while 0 and 12 both go to PrinterCE; -2 is the only
    // case expected to run with text mode 1.
    const std::pair<int, PrintDriver> cases[] = {
        {-1, PrintDriver::PlainText},   {-21, PrintDriver::PlainText},  {-2, PrintDriver::PlainText},
        {-3, PrintDriver::Label},       {-5, PrintDriver::Label},       {-6, PrintDriver::It3000Image},
        {-7, PrintDriver::Pdf},         {-9, PrintDriver::PidionImage}, {-10, PrintDriver::PrinterCE},
        {-13, PrintDriver::ImageFile},  {-16, PrintDriver::ZebraImage}, {-18, PrintDriver::WindowsPrinting},
        {-19, PrintDriver::SkeyeImage}, {-20, PrintDriver::TsplImage},  {-22, PrintDriver::A01xImage},
        {-23, PrintDriver::PclImage},   {-24, PrintDriver::EscImageA},  {-29, PrintDriver::EscImageB},
        {-27, PrintDriver::EscImageC},  {-28, PrintDriver::PrnLibText}, {-30, PrintDriver::EscText},
        {-31, PrintDriver::EscImageD},  {0, PrintDriver::PrinterCE},    {12, PrintDriver::PrinterCE},
    };
    const Text path = Template("<TX 1>");
    for (const auto& [code, driver] : cases) {
        drivers_.seen.clear();
        job_.printerTypeCode = code;
        // Each case starts with no copy count pending, because the fake hands over a count only to
        // a negative value.
        job_.copiesLeft = -1;
        ASSERT_EQ(Print(path), 1) << code;
        ASSERT_EQ(drivers_.seen.size(), 1u) << code;
        EXPECT_EQ(drivers_.seen[0].driver, driver) << code;
        EXPECT_EQ(drivers_.seen[0].textMode, code == -2 ? 1 : 0) << code;
    }
    EXPECT_EQ(job_.docNumber.ToUtf8(), "17");
}

TEST_F(PrintDispatcherTest, UnknownPrinterTypeIsAnError) {
    // -26 is absent from the table above, and the error comes before any driver is called.
    job_.printerTypeCode = -26;
    EXPECT_EQ(Print(Template("<TX 1>")), 0);
    EXPECT_TRUE(drivers_.seen.empty());
    // A code of its own: 696 is a page bitmap that was not written.
    EXPECT_EQ(job_.errorText.ToUtf8(), "695:Unknown printer type -26");
}

// The counting pass meets what the real run meets again: a message of both
// is reported once; a failing counting pass reports its own.
TEST_F(PrintDispatcherTest, CountingPassMessagesAreNotReportedTwice) {
    // Pdf with a PT tag runs two passes, and both report the same warning 5, yet errorText holds
    // it only once.
    job_.printerTypeCode = -7;
    drivers_.warnWith = 5;
    ASSERT_EQ(Print(Template("<PT>")), 1);
    ASSERT_EQ(drivers_.seen.size(), 2u);
    EXPECT_EQ(job_.errorText.ToUtf8(), "5:warned");
}

TEST_F(PrintDispatcherTest, PageTotalRunsOneCountingPass) {
    job_.printerTypeCode = -7;
    ASSERT_EQ(Print(Template("<PT 1 2><TX>")), 1);
    ASSERT_EQ(drivers_.seen.size(), 2u);
    EXPECT_TRUE(drivers_.seen[0].counting);
    // During the counting pass the total is 99; the real run gets 3, the pages the fake reported.
    EXPECT_EQ(drivers_.seen[0].pageTotal, 99);
    EXPECT_FALSE(drivers_.seen[1].counting);
    EXPECT_EQ(drivers_.seen[1].pageTotal, 3);

    // Without PT, or with PT only after the first /PF, no counting pass runs.
    for (const char* text : {"<TX>", "<PF 20><TX></PF><PT>"}) {
        drivers_.seen.clear();
        ASSERT_EQ(Print(Template(text)), 1);
        ASSERT_EQ(drivers_.seen.size(), 1u) << text;
        // When no counting pass runs, the total stays at 1.
        EXPECT_EQ(job_.pageTotal, 1);
    }
}

TEST_F(PrintDispatcherTest, PrePassFindsFooterAndColour) {
    job_.printerTypeCode = -1;
    // The pre-pass keeps the footer's text from between PF and /PF and takes its top from PF's
    // value; FC 000000000 is black, so no colour is counted.
    ASSERT_EQ(Print(Template("<FC 000000000><PF 12.5><TX 1 2></PF><FC 255>")), 1);
    EXPECT_EQ(job_.footerText.ToUtf8(), "<TX 1 2>");
    EXPECT_DOUBLE_EQ(job_.footerTop, 12.5);
    EXPECT_EQ(job_.colorUsed, 0);  // the FC after /PF is not seen
    // FC 000000255 before EF sets the colour; the FC with two odd values after EF does not fail
    // the print.
    ASSERT_EQ(Print(Template("<FC 000000255><EF><FC x y>")), 1);
    EXPECT_EQ(job_.colorUsed, 1);
}

TEST_F(PrintDispatcherTest, PrePassErrorsStopThePrint) {
    // A tag with the wrong count of values gets its own error number, and the message names the
    // tag.
    const std::pair<std::string, std::string> cases[] = {
        {"<PF 1 2>", "698:PF"},
        {"<PF 1></PF 3>", "699:/PF"},
        {"<FC>", "787:FC"},
    };
    job_.printerTypeCode = -1;
    for (const auto& [text, error] : cases) {
        EXPECT_EQ(Print(Template(text)), 0);
        EXPECT_EQ(job_.errorText.ToUtf8(), error);
    }
    // A template that cannot be read gives 697 together with the path as given.
    EXPECT_EQ(Print(u"\\missing.txt"), 0);
    EXPECT_EQ(job_.errorText.ToUtf8(), "697:\\missing.txt");
    EXPECT_TRUE(drivers_.seen.empty());
}

TEST_F(PrintDispatcherTest, PrinterCeCopiesKeepEveryMessage) {
    // The fake hands over 3 copies, and the PrinterCE driver is run once for each.
    job_.printerTypeCode = -10;
    drivers_.copies = 3;
    ASSERT_EQ(Print(Template("<TX>")), 1);
    EXPECT_EQ(drivers_.seen.size(), 3u);

    drivers_.seen.clear();
    job_.copiesLeft = -1;
    drivers_.failWith = 5;
    // A failing counting pass ends the print: the real run never starts and the pass's error
    // stands.
    EXPECT_EQ(Print(Template("<PT><TX>")), 0);
    EXPECT_EQ(drivers_.seen.size(), 1u);  // the counting pass failed
    EXPECT_EQ(job_.errorText.ToUtf8(), "5:failed");
}

TEST_F(PrintDispatcherTest, PdfFlagAndServerLinkOverrideTheType) {
    job_.printerTypeCode = -3;
    Text pdf = u"\\out.pdf";
    // The pdf flag with an output file replaces the Label type by Pdf and passes the file name on.
    ASSERT_EQ(Print(Template("<TX>"), &pdf, 1), 1);
    EXPECT_EQ(drivers_.seen.back().driver, PrintDriver::Pdf);
    EXPECT_EQ(drivers_.seen.back().outputFile, "\\out.pdf");
    // A server link wins even over the pdf flag.
    job_.serverLinked = true;
    ASSERT_EQ(Print(Template("<TX>"), &pdf, 1), 1);
    EXPECT_EQ(drivers_.seen.back().driver, PrintDriver::WindowsPrinting);
}

TEST_F(PrintDispatcherTest, Gt10MeasuresThenPrints) {
    // -8 runs the driver twice: first a measuring call, then a print call given the 42.5 the fake
    // measured.
    job_.printerTypeCode = -8;
    ASSERT_EQ(Print(Template("<TX>")), 1);
    ASSERT_EQ(drivers_.seen.size(), 2u);
    EXPECT_TRUE(drivers_.seen[0].measuring);
    EXPECT_FALSE(drivers_.seen[1].measuring);
    EXPECT_EQ(drivers_.seen[1].measure, 42.5);
}

TEST_F(PrintDispatcherTest, ImageFileNames) {
    Text date;
    // The expected file name is built from the date text taken here.
    CurrentDateTimeText(&date, nullptr);
    // -12 with no file name asked for prints to UNDEFINED.JPG.
    job_.printerTypeCode = -12;
    ASSERT_EQ(Print(Template("<TX>")), 1);
    EXPECT_EQ(drivers_.seen.back().outputFile, "UNDEFINED.JPG");
    // Every bracketed placeholder is replaced with the job's texts, the date and the printer type
    // -12, and the finished name is written back into the caller's text.
    Text name = u"DOC_[<SER>]_[<NUM>]_[<DATE>]_[<TIP>][<TPD>][<PRINTER_TYPE>].JPG";
    ASSERT_EQ(Print(Template("<TX>"), &name), 1);
    const std::string expected = "DOC_A_17_" + date.ToUtf8() + "_TT-12.JPG";
    EXPECT_EQ(drivers_.seen.back().outputFile, expected);
    EXPECT_EQ(name.ToUtf8(), expected);
}

}  // namespace
}  // namespace wc
