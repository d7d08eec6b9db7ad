// One run of a plain-text template (printer types -1, -21 and -2): the
// character page that character printers print. Texts are appended to the
// current line already cut or padded to their field, so that fields line up
// in columns; a line counter and the job's page number follow the flow, and
// when the counter passes the usable lines of a page the run writes the
// footer, the feed lines, the top margin and the replayed page and loop
// headers. A page length of 0 is continuous paper.
//
// The job holds the template reader, the record sets, the recorded blocks,
// the condition switch and the line terminator; the run holds the page.
// The driver makes one run per copy.
#pragma once

#include <string_view>
#include <vector>

#include "platform/text.h"
#include "printing/engine/print_job.h"

namespace wc {

struct DriverCall;

class PlainTextRun {
public:
    explicit PlainTextRun(PrintJob& job) : job_(job) {}

    // Reads and carries out one template command: 1 go on, 0 at the end of
    // the template or of the replayed block, or after a reported failure.
    int GeneratePlainText(TemplateCommand& command);
    // Ends the current line, breaking the page when it is full. Returns 1.
    int PlainTextNewLine();
    // The start of a new page: feed lines, top and left margin, the replayed
    // page header and the headers of the running loops. 0 when a loop
    // header's replay failed.
    int PlainTextBeginPage();
    // Replays the footer and fills the page to its end. Returns 1.
    int PlainTextPageFooter();
    // Runs the recorded body once per row of the slot's record set.
    int ReplayPlainTextLoop(int slot);
    int ReplayPlainTextLoopHeader(int slot);

    // A page set-up asks for at most this many lines a page and this many
    // blank lines or spaces of margin: a larger value stands for the bound,
    // so a mistyped page length fills pages of a bounded length instead of
    // writing without end.
    static constexpr int kMostPageLines = kMostLayoutUnits;
    static constexpr int kMostMarginUnits = kMostLayoutUnits;

    // The generated text.
    Text plainTextOutput;
    int currentLine = 1;
    float pageWidth = 0;
    float pageHeight = 0;
    float leftMargin = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    int feedLineCount = 0;
    float pageOrigin = 0;
    unsigned char footerReached = 0;
    unsigned char capturing = 0;
    Text captureText;

private:
    using Handler = int (PlainTextRun::*)(const TemplateCommand& command);
    struct CommandRow {
        const char16_t* name;
        int minCount;   // -1: the count is not checked
        int maxCount;
        int errorCode;
        Handler handler;
    };
    static const CommandRow kCommands[];
    static const CommandRow kBlockCommands[];

    // Runs the generator with its own command buffers until it returns 0.
    void RunBlock();
    int Dispatch(const CommandRow* rows, std::size_t count, const TemplateCommand& command, bool& handled);
    // Aligns the text in its field and appends it (or gathers it into an
    // open append block).
    int PlaceText(const Text& text, const Text& align, const Text& line, const Text& width);
    void AppendLeftMargin();
    void AppendTopMargin();
    // Blank lines to the end of the page, each followed by the left margin.
    void FillPage();
    static Text TrimRecorded(Text text);

    int PageSetup(const TemplateCommand& command);
    int FixedText(const TemplateCommand& command);
    int FieldValue(const TemplateCommand& command);
    int MultiLineField(const TemplateCommand& command);
    int DocumentNumberText(const TemplateCommand& command);
    int CurrentDate(const TemplateCommand& command);
    int CurrentTime(const TemplateCommand& command);
    int PageNumberText(const TemplateCommand& command);
    int PageTotalText(const TemplateCommand& command);
    int OpenAppend(const TemplateCommand& command);
    int CloseAppend(const TemplateCommand& command);
    int LineBreaks(const TemplateCommand& command);
    int FeedLines(const TemplateCommand& command);
    int EndPage(const TemplateCommand& command);
    int FeedToLine(const TemplateCommand& command);
    int OpenHeader(const TemplateCommand& command);
    int CloseHeader(const TemplateCommand& command);
    int OpenDetail(const TemplateCommand& command);
    int CloseDetail(const TemplateCommand& command);
    int FooterInFlow(const TemplateCommand& command);
    int CloseFooter(const TemplateCommand& command);
    int OpenLoop(const TemplateCommand& command);
    int CloseLoop(const TemplateCommand& command);

    PrintJob& job_;
    std::vector<float> loopRowHeight_;
    std::vector<int> openLoops_;
    std::vector<int> openDetails_;
    // Set while a page start replays its headers: a header longer than the
    // page would otherwise start a page inside itself without end.
    bool startingPage_ = false;
};

// Removes the next piece of at most width characters from the front of the
// text (in and out): up to a carriage return, else whole words, else the
// first width characters of a single long word (its rest is dropped).
Text NextLinePiece(Text& text, int width);
// The same on a view, which moves past the piece: a piece reads only the
// units up to its end (a return is looked for within the width), so a
// whole field is cut in time proportional to its length.
Text NextLinePiece(std::u16string_view& text, int width);

// The plain-text driver: runs the template once per copy and delivers the
// page text to the print-to-file name or through the output channel. 1 on
// success.
int PrintPlainText(PrintJob& job, int mode, const Text& templatePath, const Text& outputFile);
// The same as the dispatcher calls it.
int RunPlainTextDriver(PrintJob& job, const DriverCall& call);

}  // namespace wc
