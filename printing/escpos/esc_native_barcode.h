// The ESC/POS printer's own barcode command: the print head placed at the
// barcode's position, then bar height (GS h), module width (GS w) and the
// barcode (GS k) for the symbologies the printer draws itself. The caller
// prints the others as pictures at the same position.
#pragma once

#include "platform/text.h"

namespace wc {

struct EscPosRun;

// Appends ESC $ with the position (x plus the left margin, in dots) to the
// job's output at once and returns the height, width and barcode commands
// as a text for the caller to append; an empty text for a barcode type
// without a printer command (PDF417, Data Matrix, QR, GS1 Code 128 ...).
// x and height are template units, moduleWidth dots; data longer than 255
// characters is cut to its first 255.
Text MakeEscBarcodeCommand(EscPosRun& run, const Text& data, int type, int x, int height, int moduleWidth);

}  // namespace wc
