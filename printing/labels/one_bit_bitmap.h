// A one-bit BMP file as the label printers' graphic commands take it: rows
// top row first, one bit per dot with 1 for a dot of colour 0 when colour 0
// is black, the bits beyond the width cleared. The header is checked against
// the bytes the file really holds before anything is read by its sizes.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace wc {

struct BitmapRows {
    int bytesPerRow = 0;
    int height = 0;
    std::string data;  // top row first
};

// The bitmap, or the code of the first check that fails: 135 no file or
// no signature, 136 not "BM", 137 to 142 a header field cut short, 143 not
// one bit per pixel or no colour table, 144 a header or row data the file
// does not hold, 140 and 141 a width or height of zero or less.
std::variant<BitmapRows, int> ReadOneBitBitmap(const std::filesystem::path& file);

}  // namespace wc
