// Painting grids of modules, and the PDF417 bitmap as a grid.
#include "printing/barcodes/barcode_matrix.h"

#include <algorithm>

#include "printing/barcodes/pdf417_symbol.h"

namespace wc {

// Truncates to whole pixels, so 2.9 gives 2. Anything below 1, at least kMaxImageSide, or NaN
// (where every comparison is false) gives 1, so a module is never zero pixels wide.
int MatrixModulePixels(double moduleWidth) {
    return moduleWidth >= 1.0 && moduleWidth < double(kMaxImageSide) ? int(moduleWidth) : 1;
}

int MatrixSymbolWidth(const ModuleGrid& grid, const MatrixPlacement& placement) {
    return grid.width * MatrixModulePixels(placement.moduleWidth);
}

bool CreateMatrixImage(const ModuleGrid& grid, const MatrixPlacement& placement, Image& image) {
    const std::int64_t m = MatrixModulePixels(placement.moduleWidth);
    // Sizes are taken in 64 bits so a large grid or margin cannot overflow an int before
    // CreateWhiteImage refuses it. A 21-module grid at 4 pixels with left 10 is 2*10 + 84 = 104
    // wide, unless minWidth is larger.
    const std::int64_t width =
        std::max<std::int64_t>(2 * std::int64_t(placement.left) + grid.width * m, placement.minWidth);
    const std::int64_t height =
        std::max<std::int64_t>(grid.height * m + 2 * std::int64_t(placement.top), placement.minHeight);
    return CreateWhiteImage(image, width, height);
}

void PaintModuleGrid(const ModuleGrid& grid, const MatrixPlacement& placement, BarcodeSurface& surface) {
    const int m = MatrixModulePixels(placement.moduleWidth);
    for (int row = 0; row < grid.height; ++row) {
        const int y = placement.top + row * m;
        // One rectangle per run of equal modules.
        for (int column = 0; column < grid.width;) {
            const bool dark = grid.Dark(row, column);
            int end = column + 1;
            // Extends the run while the modules match: a row 1,1,0 makes one dark rectangle two
            // modules wide and then one light rectangle.
            while (end < grid.width && grid.Dark(row, end) == dark)
                ++end;
            // Every rectangle of a row has the same y and height m and starts where the last one
            // ended. An ImageBarcodeSurface therefore holds the whole row as one run and copies it
            // down when the next row begins.
            surface.FillRect(placement.left + column * m, y, (end - column) * m, m, dark);
            column = end;
        }
    }
    // Flushes the last row, which the surface may still be holding back.
    surface.Finish();
}

bool NarrowBarcodeBytes(std::u16string_view text, std::string& bytes, std::string& failure) {
    bytes.clear();
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only code units 0..255 pass, each stored as the byte of the same value. On refusal
        // `bytes` keeps the characters before the refused one, and the position in the text is
        // one-based.
        if (text[i] > 255) {
            failure = "The barcode cannot carry the character " + DescribeCharacter(text[i], i);
            return false;
        }
        bytes.push_back(char(text[i]));
    }
    return true;
}

ModuleGrid Pdf417Grid(const Pdf417Symbol& symbol) {
    ModuleGrid grid;
    // No rows or an empty bitmap gives a 0x0 grid with no modules.
    if (symbol.rows <= 0 || symbol.bitmap.empty())
        return grid;
    // The width counts every bit of each padded byte row, so the padding bits become light modules
    // at the right of the grid.
    grid.width = symbol.BytesPerRow() * 8;
    grid.height = symbol.rows;
    grid.modules.resize(std::size_t(grid.width) * std::size_t(grid.height));
    for (int row = 0; row < grid.height; ++row)
        for (int column = 0; column < grid.width; ++column)
            grid.modules[std::size_t(row * grid.width + column)] = symbol.Dark(row, column) ? 1 : 0;
    return grid;
}

}  // namespace wc
