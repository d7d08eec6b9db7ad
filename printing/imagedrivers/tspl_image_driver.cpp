// The TSPL-style image driver (printer type -20): each page is rendered at 8
// dots per millimetre into a PCX picture, downloaded into the printer as the
// file "WendrelT.PCX", drawn at the origin of a label of the page set-up's
// size and printed once.
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/imagedrivers/image_driver_frame.h"
#include "printing/imagedrivers/image_drivers.h"

namespace wc {

namespace {

constexpr double kDotsPerMm = 8.0;

// Whole millimetres.
Text Millimetres(float value) { return DoubleToText(value, 12, 0, false); }

int TsplPage(PrintJob& job, const Text& picture, const RenderedPageSetUp& setUp) {
    job.AppendText(u"DOWNLOAD F,\"WendrelT.PCX\"," + UIntToText(GetFileSize(picture)) + u",");
    if (!AppendFileBytes(job, picture)) return 0;
    job.AppendText(u"SIZE " + Millimetres(setUp.pageWidth) + u" mm," + Millimetres(setUp.pageHeightAtSetUp) +
                   u" mm\r\n");
    // A page without set-up height is continuous: no gap between labels.
    if (setUp.pageHeightAtSetUp == 0) job.AppendText(u"GAP 0,0\r\n");
    job.AppendText(u"CLS\r\nPUTPCX 0,0,\"WendrelT.PCX\"\r\nPRINT 1,1\r\n");
    return 1;
}

}  // namespace

int RunTsplImageDriver(PrintJob& job, const DriverCall& call) {
    return RunImageDriverFrame(job, call.templatePath, {u"WPrinter_ZEBRA", u".PCX", kDotsPerMm, &TsplPage});
}

}  // namespace wc
