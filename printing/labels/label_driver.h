// The label driver: runs a label template (printer types -3, -4 and -5)
// through the label generator and delivers the CPCL or ZPL it produced to an
// output file or the printer's output channel, once per copy.
#pragma once

#include "platform/text.h"

namespace wc {

class PrintJob;

// Prints the template and its further copies; an empty output path sends to
// the profile's channel. 1 on success, 0 after the first failure, which has
// been reported on the job.
int PrintLabel(PrintJob& job, const Text& templatePath, const Text& outputPath);

}  // namespace wc
