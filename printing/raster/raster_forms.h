// The raster conversions: a one-bit page bitmap appended to the print job's
// output in the picture form a printer of the ESC family expects. Each reads
// its file once and returns 1, or 0 after reporting the failure through the
// job, with the output exactly as it was.
//
//   A   24-dot bit-image bands (ESC $, ESC * 33, ESC J), bottom-first files
//   B1  compressed bands (ESC X 3 ... ESC X 2), printer type -29, top-first
//   B2  GS v 0 bands, every other type, bottom-first; band height from the
//       profile's PRTMIS budget
//   C   print information, then one PackBits line per row
//   D   ESC v bands with run-length data, top-first
//
// Pictures wider than a form's one-byte counts allow (C: 128 bytes a row, B1
// and D: 255) go out as vertical strips one after the other, each a whole
// picture of its own, rather than as counts that wrap.
#pragma once

#include "platform/text.h"

namespace wc {

class PrintJob;

int AppendBmpAsEscBitImage(PrintJob& job, const Text& path, float x);
int AppendBmpAsEscRaster(PrintJob& job, const Text& path);
int AppendBmpAsPackBitsRaster(PrintJob& job, const Text& path);
int AppendBmpAsEscVRaster(PrintJob& job, const Text& path);

}  // namespace wc
