// Data Matrix ECC 200 through libiec16022.
extern "C" {
#include <iec16022/iec16022ecc200.h>
}

#include <cstdlib>

#include "printing/barcodes/barcode_matrix.h"

namespace wc {

bool EncodeDataMatrix(std::string_view bytes, bool square, ModuleGrid& grid, std::string& failure) {
    grid = ModuleGrid{};
    if (bytes.size() > MAXBARCODE) {
        failure = "Error generating barcode! The text is too long for a Data Matrix symbol.";
        return false;
    }
    std::string data(bytes);
    int width = 0;
    int height = 0;
    char* encoding = nullptr;
    unsigned char* modules =
        iec16022ecc200(&width, &height, &encoding, int(data.size()),
                       reinterpret_cast<unsigned char*>(data.data()), nullptr, nullptr, nullptr);
    std::free(encoding);
    if (modules == nullptr || width <= 0 || height <= 0) {
        std::free(modules);
        failure = "Error generating barcode!";
        return false;
    }
    (void)square;
    // The library lays rows out from the bottom of the symbol.
    grid.width = width;
    grid.height = height;
    grid.modules.resize(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            grid.modules[std::size_t(row * width + column)] =
                modules[std::size_t((height - 1 - row) * width + column)] ? 1 : 0;
    std::free(modules);
    return true;
}

}  // namespace wc
