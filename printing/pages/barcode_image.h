// Barcode pictures for the page outputs whose printers draw no barcodes of
// their own: the symbol of a barcode type drawn upright, reduced to black and
// white, fitted to the caller's box, turned and saved as a picture file that
// the caller then places like any other image.
#pragma once

#include <array>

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

// The picture an IB template command asks for (type p2, width p5, height p6,
// stretch p7, module p8, ratio p9, rotation p10, PDF417 level p12; sizes in
// units at dotsPerUnit), written to imagePath. The template gives the
// symbol's own width and height; a quarter turn swaps them into the box.
BarcodeImageRequest TemplateBarcodeRequest(const std::array<Text, 60>& parameters, const Text& value,
                                           const Text& imagePath, float dotsPerUnit);

// Writes the picture; "" on success, otherwise the failure text (and no
// file may be relied on).
Text MakeBarcodeImage(const BarcodeImageRequest& request);

}  // namespace wc
