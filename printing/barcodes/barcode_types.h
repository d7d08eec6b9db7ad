// The barcode type numbers that the print job's barcode images, the printers'
// barcode commands and the draw-barcode action share, and the symbol that
// draws each: a linear symbol class, or a grid of modules for the 2-D types.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "printing/barcodes/barcode_matrix.h"
#include "printing/barcodes/barcode_symbol.h"

namespace wc {

enum class BarcodeType : int {
    Code128 = 1,
    Code39 = 2,
    Code93 = 3,
    Interleaved2of5 = 4,
    Codabar = 5,
    Pdf417 = 6,
    DataMatrixSquare = 7,
    QrCode = 8,
    Ean13 = 9,
    DataMatrix = 10,
    Gs1Code128 = 11,
};

// The type of a number; every number outside 2..11 (0 and 1 included) is
// Code 128.
BarcodeType BarcodeTypeOf(int number);
bool IsMatrixType(BarcodeType type);
// Code 93 keeps its wide elements at 3 whatever the caller asks.
double WideToNarrowRatio(BarcodeType type, double callerRatio);

// The symbol of a linear type (GS1 Code 128 with FNC1 as the group
// separator); null for a 2-D type.
std::unique_ptr<BarcodeSymbol> MakeLinearSymbol(BarcodeType type);

// Encodes the bytes of a 2-D type into a grid: PDF417 at the automatic
// error-correction level, or at `pdf417Level` when it lies in 0..8; QR codes
// at level M; Data Matrix square for type 7. False with the failure text.
bool EncodeMatrixSymbol(BarcodeType type, std::string_view bytes, ModuleGrid& grid, std::string& failure,
                        int pdf417Level = -1);

}  // namespace wc
