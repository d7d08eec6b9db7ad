// The prnlib driver (printer type -28). One run prints one copy: it opens
// the printer, resets the job's per-run state, reads the template's preamble
// (NI copies; PR and PP with any parameters, PP giving the page length and
// the top margin) and lets the generator send every other command up to EF,
// then finishes and closes the printer. A copy runs the whole template
// again.
#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "printing/engine/print_job.h"
#include "printing/labels/template_frame.h"
#include "printing/vendor/prnlib_printer.h"
#include "printing/prnlib/prnlib_run.h"

namespace wc {

namespace {

constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;
constexpr int kPrinterNotOpenedText = 16;

constexpr int kPrinterNotOpened = 898;
constexpr int kTemplateNotOpened = 899;
constexpr TemplateFrameCodes kFrameCodes = {
    .firstFailed = 900,
    .copiesCountWrong = 901,
    .afterCopies = 902,
    .resolutionCount = kAnyCount,
    .resolutionCountWrong = 0,
    .afterResolution = 903,
    .pageSetupCount = kAnyCount,
    .pageSetupCountWrong = 0,
    .afterPageSetup = 904,
    .bodyFailedSkipped = 905,
    .bodyFailedCarriedOut = 906,
};

// One copy; 1 on success. The printer is closed on every path.
int PrintPrnLibCopy(PrintJob& job, const Text& templatePath) {
    PrnLibPrinter printer;
    if (printer.Open() != 0) {
        job.ReportError(kPrinterNotOpened, job.PrintText(kPrinterNotOpenedText));
        return 0;
    }
    TemplateCopyReader copy(job);
    TextFileReader& reader = copy.reader;

    ResetCommandRun(job, u"HH:MM:SS", false);
    PrnLibTextRun run(job, printer);
    run.programFolder = ProgramFolder();

    if (!reader.Open(templatePath)) {
        job.ReportError(kTemplateNotOpened,
                        job.PrintText(kCannotOpenText) + templatePath + job.PrintText(kCannotOpenEndText));
        return 0;
    }
    job.templateReader = &reader;

    TemplateCommand command;
    const auto step = [&run](TemplateCommand& c) { return run.GeneratePrnLibText(c); };
    // Missing values read as 0.
    const auto pageSetup = [&run](const TemplateCommand& c) { run.SetPage(c.parameters[1], c.parameters[3]); };
    if (RunTemplateFrame(job, command, step, kFrameCodes, pageSetup) == 0) return 0;
    printer.Finish();
    printer.Close();
    return 1;
}

}  // namespace

int PrintPrnLibText(PrintJob& job, const Text& templatePath) {
    // This printer prints no page totals, and what it is sent is printed at
    // once: a counting pass would print the whole document.
    if (job.countingPass) return 1;
    for (;;) {
        if (PrintPrnLibCopy(job, templatePath) == 0) return 0;
        if (--job.copiesLeft <= 0) return 1;
    }
}

}  // namespace wc
