// From barcode type numbers to the symbols that draw them.
#include "printing/barcodes/barcode_types.h"

#include "printing/barcodes/codabar_symbol.h"
#include "printing/barcodes/code128_symbol.h"
#include "printing/barcodes/code39_symbol.h"
#include "printing/barcodes/code93_symbol.h"
#include "printing/barcodes/ean_symbol.h"
#include "printing/barcodes/interleaved2of5_symbol.h"
#include "printing/barcodes/pdf417_symbol.h"

namespace wc {

BarcodeType BarcodeTypeOf(int number) {
    // The enum values equal the numbers, so 2..11 are cast directly. 0, 1, negatives and anything
    // above 11 give Code 128.
    return number >= 2 && number <= 11 ? BarcodeType(number) : BarcodeType::Code128;
}

// These four are painted from a module grid; MakeLinearSymbol returns null for them.
bool IsMatrixType(BarcodeType type) {
    return type == BarcodeType::Pdf417 || type == BarcodeType::DataMatrixSquare ||
           type == BarcodeType::QrCode || type == BarcodeType::DataMatrix;
}

double WideToNarrowRatio(BarcodeType type, double callerRatio) {
    // Code 93 ignores the caller's ratio and always gets 3.0; every other type keeps the caller's
    // ratio.
    return type == BarcodeType::Code93 ? 3.0 : callerRatio;
}

std::unique_ptr<BarcodeSymbol> MakeLinearSymbol(BarcodeType type) {
    switch (type) {
    case BarcodeType::Code128: return std::make_unique<Code128Symbol>();
    // The true argument makes the GS1 form, with FNC1 as the group separator.
    case BarcodeType::Gs1Code128: return std::make_unique<Code128Symbol>(true);
    case BarcodeType::Code39: return std::make_unique<Code39Symbol>();
    case BarcodeType::Code93: return std::make_unique<Code93Symbol>();
    case BarcodeType::Interleaved2of5: return std::make_unique<Interleaved2of5Symbol>();
    case BarcodeType::Codabar: return std::make_unique<CodabarSymbol>();
    case BarcodeType::Ean13: return std::make_unique<EanSymbol>();
    // The four grid types end up here and get null.
    default: return nullptr;
    }
}

bool EncodeMatrixSymbol(BarcodeType type, std::string_view bytes, ModuleGrid& grid, std::string& failure,
                        int pdf417Level) {
    switch (type) {
    case BarcodeType::Pdf417: {
        Pdf417Symbol symbol;
        symbol.text.assign(bytes);
        // A level outside 0..8, including the default -1, leaves the symbol's options as
        // constructed.
        if (pdf417Level >= 0 && pdf417Level <= 8) {
            symbol.options = Pdf417Symbol::kUseErrorLevel;
            symbol.errorLevel = pdf417Level;
        }
        symbol.Paint();
        // Any non-zero error clears the grid, so the caller is never handed a partial PDF417.
        if (symbol.error != 0) {
            grid = ModuleGrid{};
            failure = "Error generating barcode!";
            return false;
        }
        grid = Pdf417Grid(symbol);
        return true;
    }
    // QR codes always use level M, and the square flag is what separates types 7 and 10.
    case BarcodeType::QrCode: return EncodeQrCode(bytes, QrLevel::M, grid, failure);
    case BarcodeType::DataMatrixSquare: return EncodeDataMatrix(bytes, true, grid, failure);
    case BarcodeType::DataMatrix: return EncodeDataMatrix(bytes, false, grid, failure);
    // Linear types end up here, with an empty grid and the failure text.
    default:
        grid = ModuleGrid{};
        failure = "Invalid barcode type or barcode type not supported in current printer engine!";
        return false;
    }
}

}  // namespace wc
