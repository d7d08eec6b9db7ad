// Reading a one-bit page bitmap (the BMP that page rendering saves) row by
// row, for the raster conversions. Opening checks the header field by field
// and reports the first failure with the conversion's own code; after that
// the rows come out as "black bytes": one bit per dot, 1 for a black dot,
// leftmost dot in the most significant bit, whatever the colour table says.
//
// Not responsible for the raster forms themselves, nor for any bitmap other
// than one bit per pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/text_file_reader.h"
#include "platform/text.h"

namespace wc {

class PrintJob;

// The dot rows of a one-bit BMP file, read once from front to back.
class BmpRowReader {
public:
    BmpRowReader();

    // Opens the file and reads its header. firstCode is the conversion's
    // code for a file that does not open; each later header step reports the
    // next code (signature short, signature wrong, sizes, data offset, header
    // size, width, height, planes, bits per pixel, rest of the header, colour
    // table, skip to the data). When wholeRows is set, a file too short for
    // all its rows fails with the last code, so that nothing is ever sent
    // for rows the file does not hold. False after the failure was reported;
    // the file is then closed.
    bool Open(PrintJob& job, const Text& path, int firstCode, bool wholeRows);

    // The next stored row's data bytes as black bytes (the stride's padding
    // is read and dropped; pad bits are left as stored, inverted when the
    // colour table makes 0 black). Returns the number of data bytes read:
    // fewer than RowBytes() when the file ended inside the row.
    int ReadRow(std::vector<std::uint8_t>& row);

    // Sizes from the header; a width or height of zero or less (a top-down
    // bitmap stores a negative height) gives a picture without rows.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowBytes() const { return rowBytes_; }
    int Stride() const { return stride_; }
    // Bits of the last data byte that lie beyond the width (0 to 7).
    int PadBits() const { return padBits_; }

private:
    bool Skip(long long count);

    TextFileReader reader_;
    int width_ = 0;
    int height_ = 0;
    int rowBytes_ = 0;
    int stride_ = 0;
    int padBits_ = 0;
    bool blackIsZero_ = false;
};

// Masks that clear the pad bits of a row's last data byte, by pad bits.
inline constexpr std::uint8_t kPadBitMasks[8] = {0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80};

// A vertical strip of a picture: the byte columns [firstByte, firstByte +
// byteCount) of every row. Pictures wider than a form's one-byte counts
// allow are sent as several strips, one after the other.
struct RasterStrip {
    int firstByte = 0;
    int byteCount = 0;
    bool holdsLastByte = false;
};

std::vector<RasterStrip> SplitIntoStrips(int rowBytes, int maxBytes);

// Sends a picture strip by strip: the file is opened and checked once per
// strip (the first failure returns 0 with the output unchanged) and each
// strip is read from the first row. sendStrip returns false when the file
// ended, which ends the picture. 1 when the picture was sent.
int SendInStrips(PrintJob& job, const Text& path, int firstCode, int maxBytes,
                 const std::function<bool(BmpRowReader& bitmap, const RasterStrip& strip)>& sendStrip);

}  // namespace wc
