// PDF417 (ISO/IEC 15438): a text of bytes becomes a matrix of modules. The
// encoder splits the text into text, numeric and byte compaction runs,
// chooses the error-correction level and the columns and rows itself (the
// caller may fix the level), adds the Reed-Solomon check codewords and lays
// the rows out with their row indicators. Painting the matrix is the
// caller's: see barcode_matrix.h.
//
// A text that needs more than 926 data codewords (or is longer than 5420
// bytes) is refused with `error` 1 and no bitmap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wc {

struct Pdf417Segment {
    char type = 'T';  // 'T' text, 'N' numeric, 'B' byte
    int start = 0;
    int end = 0;      // exclusive
};

class Pdf417Symbol {
public:
    static constexpr int kMaxTextBytes = 5420;
    static constexpr int kMaxDataCodewords = 926;
    static constexpr int kMaxCodewords = 928;
    // Bit of `options`: take `errorLevel` as given instead of choosing it.
    static constexpr int kUseErrorLevel = 0x10;

    // Encodes `text` into `bitmap`; on failure `error` is 1 and the bitmap empty.
    void Paint();

    // Rows of packed bits, the leftmost module in bit 7 of a row's first
    // byte, 1 = dark; rows padded to whole bytes.
    std::vector<std::uint8_t> bitmap;
    int bitColumns = 0;  // modules per row: 17 x columns + 69
    int rows = 0;        // 3..90
    int columns = 0;     // data columns 1..30
    std::array<int, kMaxCodewords> codewords{};
    int codewordCount = 0;
    int errorLevel = 0;  // 0..8

    std::string text;
    int options = 0;
    float aspectRatio = 0.5f;  // wanted height to width
    float rowHeight = 3.0f;    // row height in modules assumed for the columns
    int error = 0;

    int BytesPerRow() const { return (bitColumns - 1) / 8 + 1; }
    bool Dark(int row, int column) const;

    // The compaction runs of a text (exposed for tests).
    static std::vector<Pdf417Segment> SplitSegments(std::string_view text);
    // Error-correction codewords of a level (2 << level of them) over data
    // codewords, in the order they follow the data.
    static std::vector<int> ComputeErrorCorrection(const int* data, int count, int level);

private:
    void AssembleCodewords(const std::vector<Pdf417Segment>& segments);
    void CompactText(int start, int end);
    void CompactNumbers(int start, int end);
    void CompactBytes(int start, int end);
    void DrawBitmap();
};

}  // namespace wc
