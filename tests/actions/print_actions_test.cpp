// Action 4 on a project's printer profiles with recording drivers, and the
// printer-profile actions 332 and 159.
#include <filesystem>
#include <fstream>

#include "actions/print_actions.h"
#include "database_action_fixture.h"
#include "platform/message_box.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"

namespace wc {
namespace {

// Stands in for the print drivers that SetUp installs. `calls` and `counting` gain one entry per
// run, while `docs` and `memory` are overwritten, so after a print they hold the last run's
// values: the four document texts in the order docExr, docType, docSeries, docNumber, and the
// job's starting memory.
class RecordingDrivers : public PrintDrivers {
public:
    int Run(PrintJob& job, const DriverCall& call) override {
        calls.push_back(call);
        docs = {job.docExr.ToUtf8(), job.docType.ToUtf8(), job.docSeries.ToUtf8(), job.docNumber.ToUtf8()};
        memory = job.mmInitial;
        counting.push_back(job.countingPass != 0);
        // With failWith set, each run reports two engine messages numbered failWith and failWith +
        // 1 and returns 0. With failWith 40 they are 40 and 41, which the error message test
        // expects in that order.
        if (failWith != 0) {
            job.ReportError(failWith, u"out of paper");
            job.ReportError(failWith + 1, u"still out");
            return 0;
        }
        return 1;
    }
    std::vector<DriverCall> calls;
    std::vector<std::string> docs;
    std::vector<bool> counting;
    std::array<Text, kMemoryVariableCount> memory;
    int failWith = 0;
};

// Gives each test an MFPRT table holding profiles 2 and 7 and a template at \Proj\t.txt. It also
// installs the recording drivers and a message-box handler that records each box's text and always
// answers 1.
class PrintActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        Run(*state_.ProjectConnection,
            u"Create Table MFPRT(PRTNUM Integer, PRTNOM Text, PRTPRT Text, PRTCTP Text, PRTCOM Text, PRTBDR Text, "
            u"PRTDTB Text, PRTSTB Text, PRTPAR Text, PRTSRV Text, PRTTMW Text, PRTMIS Text, PRTACL Text)");
        // Profile 2's PRTACL holds "true", then char(2), then "rest". Reading takes only the part
        // before char(2), and writing field 17 replaces only that part, keeping "rest".
        Run(*state_.ProjectConnection,
            u"Insert Into MFPRT Values(2, 'label', '-3', '4', '9100', '4', '2', '1', '1', '10.0.0.7', '50', '3', "
            u"'true' || char(2) || 'rest')");
        // Profile 7's PRTACL has no char(2), so it is read and written whole, and its other
        // optional columns are empty.
        Run(*state_.ProjectConnection,
            u"Insert Into MFPRT Values(7, 'pdf', '-12', '2', '1', '', '', '', '', '', '', '', 'rfcomm0')");
        state_.ProjectFolder = u"\\Proj";
        std::filesystem::create_directories(Host(u"\\Proj"));
        // This template is what makes each print run the drivers twice: a counting pass first,
        // then the printing pass.
        std::ofstream(Host(u"\\Proj\\t.txt")) << "<PT><TX 1>";
        InstallPrintDrivers(&drivers_);
        previousBoxes_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            boxes_.push_back(text.ToUtf8());
            return 1;
        });
    }
    // Drivers are uninstalled and the saved box handler restored, so no later code reaches
    // drivers_ or boxes_ after the fixture is gone.
    void TearDown() override {
        InstallPrintDrivers(nullptr);
        SetMessageBoxHandler(previousBoxes_);
    }
    // Reads one MFPRT column of a profile, profile 2 unless another number is given.
    std::string Column(const Text& column, int number = 2) {
        return Value(*state_.ProjectConnection,
                     u"Select " + column + u" From MFPRT Where PRTNUM = " + IntText(number));
    }

    RecordingDrivers drivers_;
    std::vector<std::string> boxes_;
    MessageBoxHandler previousBoxes_;
};

// In a report-variable list, kItem separates entries and kPart separates the three fields of one
// entry: a reference, a flag and an expression.
const Text kItem = u"\x0004";
const Text kPart = u"\x0005";

TEST_F(PrintActionsTest, ReportVariablesBecomeMemoryAndDocumentTexts) {
    evaluate_.values[u"x"] = u"XY";
    evaluate_.values[u"2+3"] = u"5";
    // Traced through the expectations: "bad" fills docExr with "first", RVAR(2) fills docSeries
    // with x's value "XY", and RVAR(5) fills memory slot 5 with "5". RVAR(150) shows up in none of
    // the checked values.
    const Text list = u"RVAR(2)" + kPart + u"1" + kPart + u"x" + kItem + u"RVAR(150)" + kPart + u"1" + kPart + u"y" +
                      kItem + u"RVAR(5)" + kPart + u"0" + kPart + u"2+3" + kItem + u"bad" + kPart + u"1" + kPart +
                      u"first";
    EXPECT_EQ(Act(PrintAction, Call({u"PRT(2)", u"t.txt", u"", list, u"0", u"", u"doc", u"0", u"", u""})), 1);
    ExpectSuccess();
    ASSERT_EQ(drivers_.calls.size(), 2u);  // the template prints the page total
    EXPECT_EQ(drivers_.counting, (std::vector<bool>{true, false}));
    EXPECT_EQ(drivers_.calls[1].driver, PrintDriver::Label);
    EXPECT_EQ(drivers_.calls[1].templatePath.ToUtf8(), "\\Proj\\t.txt");
    EXPECT_EQ(drivers_.calls[1].documentName.ToUtf8(), "doc");
    EXPECT_EQ(drivers_.docs, (std::vector<std::string>{"first", "", "XY", ""}));
    EXPECT_EQ(drivers_.memory[5].ToUtf8(), "5");

    // The profile's fields come from MFPRT row 2: portText keeps PRTCOM's text as well as its
    // number 9100, and deviceName stops at char(2).
    const PrinterProfile& profile = state_.CurrentPrinter;
    EXPECT_EQ(profile.printerType, -3);
    EXPECT_EQ(profile.connectionType, 4);
    EXPECT_EQ(profile.port, 9100);
    EXPECT_EQ(profile.portText.ToUtf8(), "9100");
    EXPECT_EQ(profile.baudCode, 4);
    EXPECT_EQ(profile.server.ToUtf8(), "10.0.0.7");
    EXPECT_EQ(profile.waitMs, 50);
    EXPECT_EQ(profile.rasterOption, 3);
    EXPECT_EQ(profile.deviceName.ToUtf8(), "true");
}

TEST_F(PrintActionsTest, FixedLayoutAndImageNames) {
    // The parameters are joined by hand with \x0002 into fifteen pieces. They are the profile, the
    // template, an image-name pattern, ten values and two closing pieces. The first four values
    // become the document texts and m9 lands in memory slot 9.
    std::vector<Text> pieces = {u"PRT(7)", u"\\Proj\\t.txt", u"IMG_[<NUM>].JPG"};
    for (const char16_t* value : {u"A", u"B", u"C", u"D", u"m4", u"m5", u"m6", u"m7", u"m8", u"m9"}) {
        pieces.push_back(value);
    }
    pieces.push_back(u"0");
    pieces.push_back(u"");
    ActionCall call = Call({});
    call.parameters = pieces[0];
    for (std::size_t i = 1; i < pieces.size(); ++i) call.parameters += u"\x0002" + pieces[i];
    EXPECT_EQ(Act(PrintAction, call), 1);
    ExpectSuccess();
    ASSERT_FALSE(drivers_.calls.empty());
    // Profile 7's type chooses the image-file driver, where profile 2's chose the label driver.
    // The pattern's [<NUM>] becomes the document number, so IMG_[<NUM>].JPG turns into IMG_D.JPG.
    EXPECT_EQ(drivers_.calls.back().driver, PrintDriver::ImageFile);
    EXPECT_EQ(drivers_.calls.back().outputFile.ToUtf8(), "IMG_D.JPG");
    EXPECT_EQ(drivers_.docs, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(drivers_.memory[9].ToUtf8(), "m9");
    EXPECT_EQ(state_.CurrentPrinter.deviceName.ToUtf8(), "rfcomm0");
}

TEST_F(PrintActionsTest, EngineMessagesBecomeTheActionError) {
    drivers_.failWith = 40;
    EXPECT_EQ(Act(PrintAction, Call({u"PRT(2)", u"t.txt", u"", u"", u"0", u"", u"", u"0", u"", u""})), 1);
    ExpectError(-3, "1.146");
    // Each engine message follows the heading as number, colon and text, and every part is
    // separated by CRLF.
    EXPECT_EQ(error_.message.ToUtf8(), "Error printing!\r\nPrint engine message:\r\n40:out of paper\r\n41:still out");
}

TEST_F(PrintActionsTest, EarlyEnds) {
    // An eighth piece of "1" ends the print early, returning 0 with an error, where "0" in the
    // same place prints.
    EXPECT_EQ(Act(PrintAction, Call({u"PRT(2)", u"t.txt", u"", u"", u"0", u"", u"", u"1", u"", u""})), 0);
    ExpectError(-3, "1.1451");

    // A profile that cannot be read sets the action error besides its
    // message; a missing one shows its message only.
    error_ = ActionError();
    // "7" lacks the PRT(n) form, so reading fails and the action error is set besides the box.
    EXPECT_EQ(Act(PrintAction, Call({u"7", u"t.txt"})), 0);
    ExpectError(-413, "1.1395");
    EXPECT_EQ(error_.message.Left(38).ToUtf8(), "Error reading printer configuration!\r\n");
    error_ = ActionError();
    // No calls reached the drivers during any of the three early ends before this check.
    EXPECT_EQ(Act(PrintAction, Call({u"PRT(9)", u"t.txt"})), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Error reading printer configuration!", "Printer configuration not found!"}));
    EXPECT_EQ(error_.code, 0);
    EXPECT_TRUE(drivers_.calls.empty());

    // Without installed drivers the print reports that nothing can print.
    InstallPrintDrivers(nullptr);
    EXPECT_EQ(Act(PrintAction, Call({u"PRT(2)", u"t.txt"})), 1);
    ExpectError(-3, "1.146");
}

// Each case maps a field code to a column of profile 2: 2 to PRTBDR, 6 to PRTSRV, 17 to PRTACL
// before char(2), 14 to PRTPRT and 1 to PRTCOM. `text` is whether the value is stored as text.
TEST_F(PrintActionsTest, ReadProfileColumn) {
    struct Case {
        const char16_t* code;
        std::string value;
        bool text;
    };
    const Case cases[] = {
        {u"2", "4", false}, {u"6", "10.0.0.7", true}, {u"17", "true", true}, {u"14", "-3", false}, {u"1", "9100", false},
    };
    for (const Case& c : cases) {
        stored_.clear();
        Act(PrinterProfileAction, Call({u"PRT(2)", c.code, u"LVAR(1)", u""}));
        ExpectSuccess();
        EXPECT_EQ(stored_[u"LVAR(1)"], (test::Stored{Text::FromUtf8(c.value), c.text})) << c.value;
    }
    // Profile 3 does not exist and gives -414, while code 9 names no column and gives -413.
    Act(PrinterProfileAction, Call({u"PRT(3)", u"2", u"LVAR(1)", u""}));
    ExpectError(-414, "1.1175");
    Act(PrinterProfileAction, Call({u"PRT(2)", u"9", u"LVAR(1)", u""}));
    ExpectError(-413, "1.1174");
}

TEST_F(PrintActionsTest, WriteProfileColumn) {
    // Values pass through the evaluator first. An empty value written to field 15 is stored as
    // "0", and quotes in a value survive into the column.
    evaluate_.values[u"2+1"] = u"3";
    evaluate_.values[u"empty"] = u"";
    evaluate_.values[u"name"] = u"O'Brien's";
    Act(SetPrinterProfileFieldAction, Call({u"PRT(2)", u"1", u"2+1", u""}));
    ExpectSuccess();
    EXPECT_EQ(Column(u"PRTCOM"), "3");
    Act(SetPrinterProfileFieldAction, Call({u"PRT(2)", u"15", u"empty", u""}));
    EXPECT_EQ(Column(u"PRTCTP"), "0");
    Act(SetPrinterProfileFieldAction, Call({u"PRT(2)", u"6", u"name", u""}));
    ExpectSuccess();
    EXPECT_EQ(Column(u"PRTSRV"), "O'Brien's");
    Act(SetPrinterProfileFieldAction, Call({u"PRT(2)", u"17", u"name", u""}));
    ExpectSuccess();
    EXPECT_EQ(Column(u"PRTACL"), "O'Brien's\x02rest");
    Act(SetPrinterProfileFieldAction, Call({u"PRT(7)", u"17", u"name", u""}));
    EXPECT_EQ(Column(u"PRTACL", 7), "O'Brien's");

    // A missing profile gives -414 and an unknown field gives -103, codes that differ from those
    // of the read action.
    Act(SetPrinterProfileFieldAction, Call({u"PRT(4)", u"1", u"2+1", u""}));
    ExpectError(-414, "1.510");
    Act(SetPrinterProfileFieldAction, Call({u"PRT(2)", u"9", u"2+1", u""}));
    ExpectError(-103, "1.511");
}

}  // namespace
}  // namespace wc
