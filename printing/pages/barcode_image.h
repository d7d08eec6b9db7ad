// Barcode pictures for the page outputs whose printers draw no barcodes of
// their own: the symbol of a barcode type drawn upright, reduced to black and
// white, fitted to the caller's box, turned and saved as a picture file that
// the caller then places like any other image.
#pragma once

#include "platform/text.h"

namespace wc {

struct BarcodeImageRequest {
    Text imagePath;      // device path of the file to write
    Text data;
    int barcodeType = 1;
    int boxWidth = 0;    // pixels, in page orientation
    int boxHeight = 0;
    bool stretch = false;
    int moduleWidth = 2;  // pixels
    double ratio = 3.0;
    int rotation = 0;     // 0, 90, 180 or 270
    int pdf417Level = -1; // 0..8, anything else lets the encoder choose
    int imageFormat = 1;  // 1 BMP, 2 GIF, 3 JPEG
};

// Writes the picture; "" on success, otherwise the failure text (and no
// file may be relied on).
Text MakeBarcodeImage(const BarcodeImageRequest& request);

}  // namespace wc
