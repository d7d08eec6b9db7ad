// Two-dimensional symbols as grids of modules, and their painting. PDF417
// comes from our encoder (pdf417_symbol.h), QR codes from libqrencode and
// Data Matrix ECC 200 from libiec16022; all three paint the same way: each
// module a square of whole pixels from the caller's offsets, into a new
// white picture or onto a surface.
//
// Module widths are whole pixels of at least 1: a fractional width would
// map pixel positions onto modules unevenly and could read past the grid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

class Pdf417Symbol;

struct ModuleGrid {
    int width = 0;   // modules
    int height = 0;  // modules
    std::vector<std::uint8_t> modules;  // row 0 at the top, 1 = dark

    bool Dark(int row, int column) const {
        return modules[std::size_t(row) * std::size_t(width) + std::size_t(column)] != 0;
    }
};

// Where a grid is painted, in pixels.
struct MatrixPlacement {
    double moduleWidth = 1.0;  // taken in whole pixels, at least 1
    int left = 0;              // also the right margin of an image
    int top = 0;               // also the bottom margin of an image
    int minWidth = 0;
    int minHeight = 0;
};

// Module size in pixels for a caller's module width.
int MatrixModulePixels(double moduleWidth);
// Width of the painted symbol in pixels (what the caller stores as the width).
int MatrixSymbolWidth(const ModuleGrid& grid, const MatrixPlacement& placement);
// A new white 24-bit picture holding the grid and both margins, at least the
// minimum size; false when it would be too large.
bool CreateMatrixImage(const ModuleGrid& grid, const MatrixPlacement& placement, Image& image);
// Paints every module, dark ones black and light ones white.
void PaintModuleGrid(const ModuleGrid& grid, const MatrixPlacement& placement, BarcodeSurface& surface);

// The bytes of a text for the 2-D symbols: one byte per character. False
// (with the failure text) when a character lies above 255, which no byte
// could carry.
bool NarrowBarcodeBytes(std::u16string_view text, std::string& bytes, std::string& failure);

// A painted PDF417 bitmap as a grid, each row as wide as its padded bytes.
ModuleGrid Pdf417Grid(const Pdf417Symbol& symbol);

// QR code error-correction levels.
enum class QrLevel { L = 0, M = 1, Q = 2, H = 3 };
// Encodes bytes as a QR code, the library choosing the smallest version.
bool EncodeQrCode(std::string_view bytes, QrLevel level, ModuleGrid& grid, std::string& failure);

// Encodes bytes as a Data Matrix ECC 200 symbol of the library's choice of
// size; `square` keeps to the square sizes.
bool EncodeDataMatrix(std::string_view bytes, bool square, ModuleGrid& grid, std::string& failure);
// The same with the shape chosen: square sizes only, rectangular sizes only
// (data beyond the largest rectangle fails), or the library's choice.
enum class DataMatrixShape { Any, Square, Rectangle };
bool EncodeDataMatrixShape(std::string_view bytes, DataMatrixShape shape, ModuleGrid& grid, std::string& failure);

}  // namespace wc
