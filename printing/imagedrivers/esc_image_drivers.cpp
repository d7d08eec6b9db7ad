// The ESC image drivers (printer types -24, -25, -27, -29, -31): receipt and
// mobile printers that get every page as raster. The page is rendered at 8
// dots per millimetre into a one-bit BMP and sent in the raster form of the
// printer type, between the bytes that prepare and reset the printer.
#include <string>

#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/imagedrivers/image_driver_frame.h"
#include "printing/imagedrivers/image_drivers.h"
#include "printing/raster/raster_forms.h"

namespace wc {

namespace {

constexpr double kDotsPerMm = 8.0;
const std::string kReset("\x1B\x40", 2);

// -24: line spacing 24 dots and two carriage returns, bit-image bands.
int BitImagePage(PrintJob& job, const Text& picture) {
    job.outData.append("\x1B\x33\x18\x0D\x0D", 5);
    if (!AppendBmpAsEscBitImage(job, picture, 0)) return 0;
    job.outData += kReset;
    return 1;
}

// -25 (GS v 0 bands) and -29 (compressed bands): the conversion picks the
// form by the printer type.
int RasterPage(PrintJob& job, const Text& picture) {
    job.outData += kReset;
    if (!AppendBmpAsEscRaster(job, picture)) return 0;
    job.outData += kReset;
    return 1;
}

// -27: a run of zero bytes that ends any unfinished command, the reset, the
// raster mode switch and the printer's settings block, then PackBits lines,
// the page end and a reset.
int PackBitsPage(PrintJob& job, const Text& picture) {
    job.outData.append(350, '\0');
    job.outData += kReset;
    job.outData.append("\x1B\x69\x61\x01", 4);
    job.outData.append("\x1B\x69\x55\x77", 4);
    job.outData.append("\x01\x3F\x03\x68\x00\x00\x66\x16\x00\x3F\x03", 11);
    job.outData.append(117, '\0');
    if (!AppendBmpAsPackBitsRaster(job, picture)) return 0;
    job.outData += '\x1A';
    job.outData += kReset;
    return 1;
}

// -31: the ESC v bands alone.
int EscVPage(PrintJob& job, const Text& picture) { return AppendBmpAsEscVRaster(job, picture); }

}  // namespace

int RunEscImageDriver(PrintJob& job, const DriverCall& call) {
    int (*page)(PrintJob&, const Text&) = &RasterPage;
    switch (call.driver) {
    case PrintDriver::EscImageA: page = &BitImagePage; break;
    case PrintDriver::EscImageC: page = &PackBitsPage; break;
    case PrintDriver::EscImageD: page = &EscVPage; break;
    default: break;
    }
    ImageDriverFrame frame{u"WPrinter_ESC", u".BMP", kDotsPerMm,
                           [page](PrintJob& j, const Text& picture, const RenderedPageSetUp&) { return page(j, picture); }};
    return RunImageDriverFrame(job, call.templatePath, frame);
}

}  // namespace wc
