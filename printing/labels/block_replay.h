// Replaying recorded template blocks through a generator. A loop body, a
// loop header (PD), the page header (PH) and the page footer (PF) are
// recorded by the job's character source while they are read once; a runner
// points the source at the recorded text and calls the generator until it
// reports the end of that text. Every generator of a command language uses
// the same runners: they differ only in the generator step they are given.
#pragma once

#include <functional>

#include "printing/engine/print_job.h"

namespace wc {

// One generator call: reads and carries out one command into the buffers it
// is given; 0 at the end of the source or after a failure.
using GeneratorStep = std::function<int(TemplateCommand& command)>;

// Calls the step with buffers of its own until it returns 0.
void RunBlockToEnd(const GeneratorStep& step);
// The same with buffers that the caller lends (never the generator's own).
void RunBlockToEnd(const GeneratorStep& step, TemplateCommand& command);

// The body of the loop of a slot, once per row of the slot's record set,
// moving pageOrigin down by the row height after each row; afterwards
// pageOrigin stands one row height above where the rows ended. Returns 1.
int ReplayLoop(PrintJob& job, int slot, float rowHeight, float& pageOrigin, const GeneratorStep& step);
// The recorded page footer from pageOrigin 0, when the template has one
// (footerTop not 0). Returns 1.
int ReplayPageFooter(PrintJob& job, float& pageOrigin, const GeneratorStep& step);
// The loop header of a slot. Returns 1.
int ReplayLoopHeader(PrintJob& job, int slot, const GeneratorStep& step);
// The recorded page header, then the loop header of every loop whose body is
// being replayed, lowest slot first. 0 when a loop header failed.
int ReplayPageStart(PrintJob& job, const GeneratorStep& step);

}  // namespace wc
