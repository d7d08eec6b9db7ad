// The frame every command-language driver runs a template in: the preamble
// commands NI (copies), PR (dots per unit) and PP (page set-up), recognised
// only in that order as the template's first commands, then the body up to
// EF. The generator reads and carries out each command; the frame looks at
// what it read and reports a failure with the driver's own code.
#pragma once

#include <functional>

#include "foundation/text_file_reader.h"
#include "printing/engine/print_job.h"
#include "printing/labels/block_replay.h"

namespace wc {

// A driver's codes; a count of -1 accepts any number of parameters.
struct TemplateFrameCodes {
    int firstFailed;
    int copiesCountWrong;
    int afterCopies;
    int resolutionCount;   // -1: PR takes any count and sets nothing
    int resolutionCountWrong;
    int afterResolution;
    int pageSetupCount;    // -1: PP takes any count
    int pageSetupCountWrong;
    int afterPageSetup;
    int bodyFailedSkipped;
    int bodyFailedCarriedOut;
};

inline constexpr int kAnyCount = -1;
inline constexpr int kPageSetupValues = 6;

// The template reader of one copy: prepared by the job (scrambled
// templates, the template's encoding) and the job's own only while the copy
// runs.
class TemplateCopyReader {
public:
    explicit TemplateCopyReader(PrintJob& job) : job_(job) { job_.PrepareTemplateReader(reader); }
    ~TemplateCopyReader() { job_.templateReader = nullptr; }
    TemplateCopyReader(const TemplateCopyReader&) = delete;
    TemplateCopyReader& operator=(const TemplateCopyReader&) = delete;

    TextFileReader reader{500};

private:
    PrintJob& job_;
};

// The job's per-run state as every command-language run starts it: page 1,
// output on, no blocks recorded or replayed, no character replacements, the
// default date mask and separators, the given time mask; the output buffer
// emptied when clearOutput is set.
void ResetCommandRun(PrintJob& job, const Text& timeMask, bool clearOutput);

// Runs the template through the step into command; pageSetup receives a PP
// whose count was accepted. 1 when EF was reached, 0 after the failure was
// reported.
int RunTemplateFrame(PrintJob& job, TemplateCommand& command, const GeneratorStep& step,
                     const TemplateFrameCodes& codes, const std::function<void(const TemplateCommand&)>& pageSetup);

}  // namespace wc
