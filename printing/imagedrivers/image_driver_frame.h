// The frame every page-image driver follows: the engine renders the whole
// template into one-bit page pictures in the temporary folder "WPrinter_Temp"
// of the program folder, then the driver wraps each page's picture in its
// printer's commands and sends that page through the job's output channel
// on its own. Further copies render and send the template again.
//
// The drivers themselves (ESC raster, TSPL-style PCX, PCL raster, CPCL,
// EPL2, ZPL) only say what name and resolution their pictures get and which
// bytes surround one page; they take no output file.
#pragma once

#include <functional>

#include "platform/text.h"

namespace wc {

class PrintJob;

// What the page set-up gave, as the page commands of some printers need it.
struct RenderedPageSetUp {
    float pageWidth = 0;          // mm
    float pageHeightAtSetUp = 0;  // mm; 0 when the height follows the content
    float leftMargin = 0;         // mm
    double dotsPerMm = 0;         // the resolution the pictures were drawn at
};

struct ImageDriverFrame {
    // The page pictures' name in the temporary folder, "WPrinter_ESC" and
    // ".BMP" for example: page n is WPrinter_ESC_00n.BMP.
    const char16_t* pictureStem;
    const char16_t* pictureExtension;
    double dotsPerMm;
    // Appends one page's bytes to the job's output (which the frame has
    // emptied) from the page's picture; 0 after a reported failure, which
    // ends the print with nothing more sent.
    std::function<int(PrintJob& job, const Text& picture, const RenderedPageSetUp& setUp)> buildPage;
};

// Renders, builds and sends every page of every copy. 1 when all was sent
// (also in the counting pass, which renders but sends nothing, and for a
// template without pages), 0 after the first reported failure; pages sent
// before it stay sent. The temporary folder is removed before it returns.
int RunImageDriverFrame(PrintJob& job, const Text& templatePath, const ImageDriverFrame& frame);

// Appends every byte of the file to the output unchanged; 0 after
// reporting 259 (the file does not open) or 260 (reading stopped before
// the end of the file).
int AppendFileBytes(PrintJob& job, const Text& path);

// Called with each page picture's path just before its page is built, so
// that a test can take the picture away between rendering and sending.
void SetPagePictureHookForTests(std::function<void(const Text& picture)> hook);

}  // namespace wc
