// The label driver. One run prints one copy: it resets the job's per-run
// state, reads the template's preamble (NI copies, PR dots per unit, PP page
// set-up) itself, lets the label generator carry out every other command up
// to EF, closes the last page, and sends the output in 512-byte blocks or
// writes it to the output file. A copy runs the whole template again.
#include "printing/labels/label_driver.h"

#include <cstdio>
#include <string_view>

#include "foundation/numbers.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "printing/engine/print_job.h"
#include "printing/labels/label_run.h"
#include "shell/printer_profile.h"

namespace wc {

namespace {

constexpr int kTemplateChunk = 500;
constexpr int kChannelBlock = 512;
constexpr float kDefaultDotsPerUnit = 8.0f;

constexpr int kCannotOpenText = 0;
constexpr int kCannotOpenEndText = 1;
constexpr int kLayoutErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kLayoutEndErrorText = 10;

// The driver's failures and their codes.
enum DriverError {
    kTemplateNotOpened = 180,
    kFirstCommandFailed = 181,
    kCopiesCountWrong = 182,
    kAfterCopiesFailed = 183,
    kResolutionCountWrong = 184,
    kAfterResolutionFailed = 185,
    kPageSetupCountWrong = 186,
    kAfterPageSetupFailed = 187,
    kBodyFailedSkipped = 192,
    kBodyFailedCarriedOut = 194,
    kOutputFileNotOpened = 715,
    kOutputFileShort = 716,
};

// One copy; 1 on success.
int PrintLabelCopy(PrintJob& job, const Text& templatePath, const Text& outputPath) {
    TextFileReader reader(kTemplateChunk);
    job.PrepareTemplateReader(reader);
    // The reader is the job's only while this copy runs.
    struct ReaderScope {
        PrintJob& job;
        ~ReaderScope() { job.templateReader = nullptr; }
    } scope{job};

    job.pageNumber = 1;
    job.outputEnabled = 1;
    job.collectingHeader = 0;
    job.collectingFooter = 0;
    job.headerText.Empty();
    job.headerLine = -1;
    job.footerLine = -1;
    job.replaceCount = 0;
    job.dateMask = u"YYYY-MM-DD";
    job.timeMask = u"HH:MM";
    job.decimalSeparator = u".";
    job.thousandsSeparator.Empty();
    job.outData.clear();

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
    const auto next = [&](int code, int text) {
        if (run.GenerateCpclZplLabel(command) != 0) return true;
        job.ReportError(code, job.PrintText(text));
        return false;
    };
    const auto countIs = [&](int count, int code) {
        if (command.count == count) return true;
        job.ReportError(code, job.PrintText(kWrongArgumentsText) + command.name.Upper());
        return false;
    };

    if (!next(kFirstCommandFailed, kLayoutErrorText)) return 0;
    if (command.name.EqualsNoCase(u"NI")) {
        if (!countIs(1, kCopiesCountWrong)) return 0;
        if (job.copiesLeft < 0) job.copiesLeft = TextToInt(command.parameters[0]);
        if (!next(kAfterCopiesFailed, kLayoutErrorText)) return 0;
    }
    job.dotsPerUnit = kDefaultDotsPerUnit;
    if (command.name.EqualsNoCase(u"PR")) {
        if (!countIs(1, kResolutionCountWrong)) return 0;
        job.dotsPerUnit = static_cast<float>(TextToInt(command.parameters[0]));
        if (!next(kAfterResolutionFailed, kLayoutErrorText)) return 0;
    }
    job.ResetVariables();
    if (command.name.EqualsNoCase(u"PP")) {
        if (!countIs(6, kPageSetupCountWrong)) return 0;
        float* const values[] = {&run.pageWidth, &run.pageHeight, &run.leftMargin,
                                 &run.topMargin, &run.rightMargin, &run.bottomMargin};
        for (int i = 0; i < 6; ++i) *values[i] = TextToFloat(command.parameters[i]);
        run.pageHeightAtSetup = run.pageHeight;
        run.AppendPageMarker();
        if (job.printerTypeCode == LabelRun::kCpclType) run.pageOrigin = run.topMargin;
        if (run.IsZpl()) run.ApplyZplFont();
        if (!next(kAfterPageSetupFailed, kLayoutErrorText)) return 0;
    }
    while (!command.name.EqualsNoCase(u"EF")) {
        const bool carriedOut = job.outputEnabled != 0;
        if (run.GenerateCpclZplLabel(command) == 0) {
            job.ReportError(carriedOut ? kBodyFailedCarriedOut : kBodyFailedSkipped, job.PrintText(kLayoutEndErrorText));
            return 0;
        }
    }
    run.Append(run.IsZpl() ? Text(u"^XZ") : Text(u"PRINT\r\n"));
    run.ResolvePageMarkers(run.PageHeaderText());
    job.templateReader = nullptr;
    reader.Close();

    if (job.countingPass) return 1;
    if (!outputPath.IsEmpty()) {
        std::FILE* file = std::fopen(ToHostPath(outputPath).c_str(), "wb+");
        if (file == nullptr) {
            job.ReportError(kOutputFileNotOpened, u"Unable to open output file!");
            return 0;
        }
        const std::size_t written = std::fwrite(job.outData.data(), 1, job.outData.size(), file);
        std::fclose(file);
        if (written != job.outData.size()) {
            job.ReportError(kOutputFileShort, u"Unable to write to output file!");
            return 0;
        }
        return 1;
    }
    return job.OpenChannel(kChannelBlock, job.Profile().waitMs) ? 1 : 0;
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
