// The ESC/POS driver (printer type -30). One run prints one copy: it resets
// the job's per-run state, initialises the printer (ESC @), reads the
// template's preamble (NI copies, PR dots per unit, PP page set-up) itself,
// lets the generator carry out every other command up to EF, ends the last
// line and sends the output in 512-byte blocks or writes it to the output
// file. A copy runs the whole template again.
#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "printing/engine/output_delivery.h"
#include "printing/engine/print_job.h"
#include "printing/escpos/escpos_run.h"
#include "printing/labels/template_frame.h"

namespace wc {

namespace {

constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;

constexpr int kTemplateNotOpened = 938;
constexpr TemplateFrameCodes kFrameCodes = {
    .firstFailed = 939,
    .copiesCountWrong = 940,
    .afterCopies = 941,
    .resolutionCount = 1,
    .resolutionCountWrong = 942,
    .afterResolution = 943,
    .pageSetupCount = kPageSetupValues,
    .pageSetupCountWrong = 944,
    .afterPageSetup = 945,
    .bodyFailedSkipped = 946,
    .bodyFailedCarriedOut = 947,
};
constexpr int kOutputFileNotOpened = 953;
constexpr int kOutputFileShort = 954;

constexpr char16_t kInitialise[] = {0x1B, 0x40, 0};
constexpr char16_t kLineFeed = 0x0A;

// One copy; 1 on success.
int PrintEscCopy(PrintJob& job, const Text& templatePath, const Text& outputPath, const EscNativeBarcode& native) {
    TemplateCopyReader copy(job);
    TextFileReader& reader = copy.reader;

    ResetCommandRun(job, u"HH:MM", true);
    job.fontName = u"A";
    job.fontSize = 1.0f;
    EscTextRun run(job);
    run.programFolder = ProgramFolder();
    run.nativeBarcode = native;

    if (!reader.Open(templatePath)) {
        job.ReportError(kTemplateNotOpened,
                        job.PrintText(kCannotOpenText) + templatePath + job.PrintText(kCannotOpenEndText));
        return 0;
    }
    job.templateReader = &reader;
    job.AppendText(kInitialise);

    TemplateCommand command;
    const auto step = [&run](TemplateCommand& c) { return run.GenerateEscPos(c); };
    const auto pageSetup = [&run](const TemplateCommand& c) {
        float* const values[] = {&run.pageWidth,  &run.pageHeight,  &run.page.leftMargin,
                                 &run.topMargin, &run.rightMargin, &run.bottomMargin};
        for (int i = 0; i < kPageSetupValues; ++i) *values[i] = TextToFloat(c.parameters[i]);
        run.pageHeightAtSetup = run.pageHeight;
    };
    if (RunTemplateFrame(job, command, step, kFrameCodes, pageSetup) == 0) return 0;
    // The last line is printed by its line feed.
    job.AppendText(Text(kLineFeed));
    job.templateReader = nullptr;
    reader.Close();

    if (job.countingPass) return 1;
    return DeliverOutput(job, outputPath, kOutputFileNotOpened, kOutputFileShort) ? 1 : 0;
}

}  // namespace

int PrintEscText(PrintJob& job, const Text& templatePath, const Text& outputPath, const EscNativeBarcode& native) {
    for (;;) {
        if (PrintEscCopy(job, templatePath, outputPath, native) == 0) return 0;
        if (job.countingPass) return 1;
        if (--job.copiesLeft <= 0) return 1;
    }
}

}  // namespace wc
