// The preamble and body of a command-language print run.
#include "printing/labels/template_frame.h"

#include "foundation/numbers.h"

namespace wc {

namespace {
// Indexes of the job's print texts that go into the reports below.
constexpr int kLayoutErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kLayoutEndErrorText = 10;
// The resolution a run starts with when the driver sets it and the template has no PR.
constexpr float kDefaultDotsPerUnit = 8.0f;
}  // namespace

void ResetCommandRun(PrintJob& job, const Text& timeMask, bool clearOutput) {
    job.pageNumber = 1;
    job.outputEnabled = 1;
    job.collectingHeader = 0;
    job.collectingFooter = 0;
    job.headerText.Empty();
    job.headerLine = -1;
    job.footerLine = -1;
    job.replaceCount = 0;
    job.dateMask = u"YYYY-MM-DD";
    job.timeMask = timeMask;
    job.decimalSeparator = u".";
    job.thousandsSeparator.Empty();
    if (clearOutput) job.outData.clear();
}

int RunTemplateFrame(PrintJob& job, TemplateCommand& command, const GeneratorStep& step,
                     const TemplateFrameCodes& codes, const std::function<void(const TemplateCommand&)>& pageSetup) {
    // Each call reads and carries out the next command into command; a zero from the step is
    // reported under the given code with the layout error text.
    const auto next = [&](int code) {
        if (step(command) != 0) return true;
        job.ReportError(code, job.PrintText(kLayoutErrorText));
        return false;
    };
    // A mismatch is reported with the wrong-arguments text followed by the command's name in upper
    // case.
    const auto countIs = [&](int count, int code) {
        if (count == kAnyCount || command.count == count) return true;
        job.ReportError(code, job.PrintText(kWrongArgumentsText) + command.name.Upper());
        return false;
    };

    if (!next(codes.firstFailed)) return 0;
    if (command.name.EqualsNoCase(u"NI")) {
        if (!countIs(1, codes.copiesCountWrong)) return 0;
        // Only the first run of a print takes the count; the copies' runs
        // keep the counter.
        if (job.copiesLeft < 0) job.copiesLeft = TextToInt(command.parameters[0]);
        if (!next(codes.afterCopies)) return 0;
    }
    const bool setsResolution = codes.resolutionCount != kAnyCount;
    // Set before PR is looked at, so a template without PR runs at the default rather than
    // whatever dotsPerUnit held; a driver with kAnyCount keeps its own value.
    if (setsResolution) job.dotsPerUnit = kDefaultDotsPerUnit;
    if (command.name.EqualsNoCase(u"PR")) {
        if (!countIs(codes.resolutionCount, codes.resolutionCountWrong)) return 0;
        if (setsResolution) job.dotsPerUnit = static_cast<float>(TextToInt(command.parameters[0]));
        if (!next(codes.afterResolution)) return 0;
    }
    // Runs after NI and PR and before PP, whether or not any of them is present.
    job.ResetVariables();
    if (command.name.EqualsNoCase(u"PP")) {
        if (!countIs(codes.pageSetupCount, codes.pageSetupCountWrong)) return 0;
        pageSetup(command);
        if (!next(codes.afterPageSetup)) return 0;
    }
    // Each pass reads the next command; reading EF ends the loop, and EF itself is never reported.
    while (!command.name.EqualsNoCase(u"EF")) {
        // The code tells whether the failing command lay in a branch being
        // carried out.
        const bool carriedOut = job.outputEnabled != 0;
        if (step(command) == 0) {
            job.ReportError(carriedOut ? codes.bodyFailedCarriedOut : codes.bodyFailedSkipped,
                            job.PrintText(kLayoutEndErrorText));
            return 0;
        }
    }
    return 1;
}

}  // namespace wc
