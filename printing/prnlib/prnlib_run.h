// One run of a text template on the prnlib printer (printer type -28): the
// template's texts go to the printer at once, line by line, through the
// printer library; images go out as BMP files and FS feeds paper. A line
// counter follows the flow and breaks pages of the length PP gives (0:
// continuous paper), replaying the page header and the running loops'
// headers; there are no margins other than the top one and no footer output.
//
// The job holds the template reader, the record sets, the recorded blocks
// and the condition switch; the run holds the page and sends through the
// printer it is given. The driver makes one run per copy.
#pragma once

#include <vector>

#include "platform/text.h"
#include "printing/engine/print_job.h"

namespace wc {

class PrnLibPrinter;

class PrnLibTextRun {
public:
    PrnLibTextRun(PrintJob& job, PrnLibPrinter& printer);

    // Reads and carries out one template command: 1 go on, 0 at the end of
    // the template or of the replayed block, after a reported failure, or
    // when the printer refused what was sent.
    int GeneratePrnLibText(TemplateCommand& command);
    // The block runners over this generator.
    int ReplayPrnLibTextLoop(int slot);
    int ReplayPrnLibTextPageHeader();

    // The page length and top margin of PP: NaN reads as 0 (continuous
    // paper, no margin), and neither goes beyond kMostLayoutUnits lines.
    void SetPage(const Text& pageLength, const Text& margin);

    // A whole number, so that the counter grows past any page; the page
    // length may be fractional.
    int currentLine = 1;
    float pageHeight = 0;   // lines; 0 is continuous paper
    int topMargin = 0;      // blank lines at each page break
    unsigned char capturing = 0;
    Text captureText;
    // Converted images are written here ("WPrinter_TempFile.bmp").
    Text programFolder;

private:
    using Handler = int (PrnLibTextRun::*)(const TemplateCommand& command);
    struct CommandRow {
        const char16_t* name;
        int least;
        int most;
        int errorCode;
        Handler handler;
    };
    static const CommandRow kCommands[];
    static const CommandRow kBlockCommands[];

    int Dispatch(const CommandRow* rows, std::size_t count, const TemplateCommand& command);
    // The condition commands, with IF blocks inside a branch not carried out
    // kept off; nullopt for any other command.
    std::optional<int> Condition(const Text& upperName, const TemplateCommand& command);
    // Ends the line, breaking the page when the counter passes its length;
    // 0 when the printer refused.
    int NewLine();
    // The page break's own lines: CR LF, the top margin, the page header and
    // the running loops' headers. 0 when the printer refused.
    int BreakPage();
    int Send(const Text& text);
    int PlaceText(const Text& text, const Text& align, const Text& line, const Text& width);

    int Image(const TemplateCommand& command);
    int FeedPaper(const TemplateCommand& command);
    int ConstantText(const TemplateCommand& command);
    int FieldText(const TemplateCommand& command);
    int MultiLineText(const TemplateCommand& command);
    int CopyText(const TemplateCommand& command);
    int StartCapture(const TemplateCommand& command);
    int EndCapture(const TemplateCommand& command);
    int LineBreaks(const TemplateCommand& command);
    int DateText(const TemplateCommand& command);
    int TimeText(const TemplateCommand& command);
    int FeedToLine(const TemplateCommand& command);
    int OpenHeader(const TemplateCommand& command);
    int CloseHeader(const TemplateCommand& command);
    int OpenDetail(const TemplateCommand& command);
    int CloseDetail(const TemplateCommand& command);
    int OpenFooter(const TemplateCommand& command);
    int CloseFooter(const TemplateCommand& command);
    int OpenLoop(const TemplateCommand& command);
    int CloseLoop(const TemplateCommand& command);

    PrintJob& job_;
    PrnLibPrinter& printer_;
    std::vector<float> loopRowHeight_;
    std::vector<int> openLoops_;
    std::vector<int> openDetails_;
    // The loop runner moves an origin that this printer has no use for.
    float pageOrigin_ = 0;
    // IF blocks met while output is off, still open.
    int skippedConditions_ = 0;
    // Set while a page break replays its headers: a header longer than the
    // page would otherwise break pages inside itself without end.
    bool startingPage_ = false;
};

// Prints the template and its further copies on the prnlib printer. 1 on
// success, 0 after the first failure, which has been reported on the job.
int PrintPrnLibText(PrintJob& job, const Text& templatePath);

}  // namespace wc
