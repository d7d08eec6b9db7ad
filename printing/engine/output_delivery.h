// Delivery of a command-language print run's output: the whole output
// buffer written to an output file, or sent through the printer profile's
// output channel in blocks of 512 bytes.
#pragma once

#include "platform/text.h"

namespace wc {

class PrintJob;

// A non-empty output path is a device file, created or emptied ("wb+") and
// written at once; an empty one sends through the channel, pausing the
// profile's PRTTMW after each block. False after the failure was reported
// (openErrorCode or shortErrorCode for the file; the channel's own codes).
bool DeliverOutput(PrintJob& job, const Text& outputPath, int openErrorCode, int shortErrorCode);

}  // namespace wc
