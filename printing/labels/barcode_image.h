// Barcode pictures for printers that cannot draw a barcode kind themselves:
// the symbol drawn at the printer's dots, turned as asked, reduced to one
// bit per pixel and saved as a BMP file that the label generator sends as a
// bitmap.
#pragma once

#include <filesystem>

#include "platform/text.h"

namespace wc {

struct BarcodeImageRequest {
    int type = 1;             // the template's barcode kind, 1 to 11
    int width = 0;            // dots; one-dimensional symbols stretch to it when stretch is set
    int height = 0;           // dots
    bool stretch = false;
    int module = 1;           // module or narrow element width in dots
    double ratio = 3.0;       // wide to narrow
    int rotation = 0;         // 90, 180 or 270 turn the picture
    int errorLevel = -1;      // PDF417 error correction, 0 to 8 (else automatic)
};

// Draws the value and saves the picture; "" on success, else why not.
Text MakeBarcodeImage(const std::filesystem::path& file, const Text& value, const BarcodeImageRequest& request);

}  // namespace wc
