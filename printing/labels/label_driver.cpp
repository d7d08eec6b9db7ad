// The label driver. One run prints one copy: it resets the job's per-run
// state, reads the template's preamble (NI copies, PR dots per unit, PP page
// set-up) itself, lets the label generator carry out every other command up
// to EF, closes the last page, and sends the output in 512-byte blocks or
// writes it to the output file. A copy runs the whole template again.
#include "printing/labels/label_driver.h"

#include <string_view>

#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "printing/engine/output_delivery.h"
#include "printing/engine/print_job.h"
#include "printing/labels/label_run.h"
#include "printing/labels/template_frame.h"

namespace wc {

namespace {

constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;

constexpr int kTemplateNotOpened = 180;
constexpr TemplateFrameCodes kFrameCodes = {
    .firstFailed = 181,
    .copiesCountWrong = 182,
    .afterCopies = 183,
    .resolutionCount = 1,
    .resolutionCountWrong = 184,
    .afterResolution = 185,
    .pageSetupCount = kPageSetupValues,
    .pageSetupCountWrong = 186,
    .afterPageSetup = 187,
    .bodyFailedSkipped = 192,
    .bodyFailedCarriedOut = 194,
};
constexpr int kOutputFileNotOpened = 715;
constexpr int kOutputFileShort = 716;

// One copy; 1 on success.
int PrintLabelCopy(PrintJob& job, const Text& templatePath, const Text& outputPath) {
    TemplateCopyReader copy(job);
    TextFileReader& reader = copy.reader;

    ResetCommandRun(job, u"HH:MM", true);

    LabelRun run(job);
    run.programFolder = ProgramFolder();
    if (run.IsZpl()) {
        job.fontName = u"D";
        job.fontSize = 1.25f;
        run.lineHeight = 2.25f;
    } else {
        job.fontName = u"0";
        job.fontSize = 3.0f;
        run.lineHeight = run.LabelFontLineHeight();
    }

    if (!reader.Open(templatePath)) {
        job.ReportError(kTemplateNotOpened, job.PrintText(kCannotOpenText) + templatePath + job.PrintText(kCannotOpenEndText));
        return 0;
    }
    job.templateReader = &reader;

    TemplateCommand command;
    const auto step = [&run](TemplateCommand& c) { return run.GenerateCpclZplLabel(c); };
    const auto pageSetup = [&run, &job](const TemplateCommand& c) {
        float* const values[] = {&run.pageWidth, &run.pageHeight, &run.leftMargin,
                                 &run.topMargin, &run.rightMargin, &run.bottomMargin};
        for (int i = 0; i < kPageSetupValues; ++i) *values[i] = TextToFloat(c.parameters[i]);
        run.pageHeightAtSetup = run.pageHeight;
        run.AppendPageMarker();
        if (job.printerTypeCode == LabelRun::kCpclType) run.pageOrigin = run.topMargin;
        if (run.IsZpl()) run.ApplyZplFont();
    };
    if (RunTemplateFrame(job, command, step, kFrameCodes, pageSetup) == 0) return 0;
    run.Append(run.IsZpl() ? Text(u"^XZ") : Text(u"PRINT\r\n"));
    run.ResolvePageMarkers();
    job.templateReader = nullptr;
    reader.Close();

    if (job.countingPass) return 1;
    return DeliverOutput(job, outputPath, kOutputFileNotOpened, kOutputFileShort) ? 1 : 0;
}

}  // namespace

int PrintLabel(PrintJob& job, const Text& templatePath, const Text& outputPath) {
    for (;;) {
        if (PrintLabelCopy(job, templatePath, outputPath) == 0) return 0;
        if (job.countingPass) return 1;
        if (--job.copiesLeft <= 0) return 1;
    }
}

}  // namespace wc
