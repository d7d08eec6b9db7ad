// Form A: the picture as 24-dot bit-image bands, three bytes per column with
// the highest dot in the top byte's most significant bit. The file holds the
// bottom row first and the printer prints the top band first, so the bands
// are built bottom band first and each is written straight into its place in
// room reserved for the whole raster.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "printing/engine/print_job.h"
#include "printing/raster/bmp_rows.h"
#include "printing/raster/raster_forms.h"

namespace wc {

namespace {

constexpr int kFirstCode = 823;
constexpr int kBandRows = 24;
constexpr int kBandOverhead = 12;

}  // namespace

int AppendBmpAsEscBitImage(PrintJob& job, const Text& path, float x) {
    BmpRowReader bitmap;
    // Every band slot is filled before it is sent: a file without all its
    // rows is refused instead of sending whatever the room held.
    if (!bitmap.Open(job, path, kFirstCode, true)) return 0;
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const long long bands = (static_cast<long long>(h) + kBandRows - 1) / kBandRows;
    const long long bandSize = 3LL * w + kBandOverhead;
    const std::size_t start = job.outData.size();
    job.outData.resize(start + static_cast<std::size_t>(bands * bandSize));

    const int position = static_cast<int>(x);
    std::vector<std::uint8_t> columns[3];
    for (auto& buffer : columns) buffer.resize(static_cast<std::size_t>(w));
    std::vector<std::uint8_t> row;
    int rowsLeft = h;
    for (long long band = bands - 1; band >= 0; --band) {
        for (auto& buffer : columns) std::fill(buffer.begin(), buffer.end(), 0);
        // The first band read is the bottom one; when h is not a multiple of
        // 24 the top band is the short one, its rows at its bottom.
        const int rows = std::min(kBandRows, rowsLeft);
        for (int j = 0; j < rows; ++j) {
            bitmap.ReadRow(row);
            std::vector<std::uint8_t>& buffer = columns[2 - j / 8];
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << (j % 8));
            for (int i = 0; i < w; ++i) {
                if (row[static_cast<std::size_t>(i / 8)] & (0x80u >> (i % 8))) buffer[static_cast<std::size_t>(i)] |= bit;
            }
        }
        rowsLeft -= rows;
        char* out = job.outData.data() + start + static_cast<std::size_t>(band * bandSize);
        const char header[9] = {0x1B, 0x24, static_cast<char>(position & 0xFF), static_cast<char>((position / 256) & 0xFF),
                                0x1B, 0x2A, 0x21, static_cast<char>(w & 0xFF), static_cast<char>((w / 256) & 0xFF)};
        out = std::copy(std::begin(header), std::end(header), out);
        for (int i = 0; i < w; ++i) {
            for (auto& buffer : columns) *out++ = static_cast<char>(buffer[static_cast<std::size_t>(i)]);
        }
        const char trailer[3] = {0x1B, 0x4A, 0x00};
        std::copy(std::begin(trailer), std::end(trailer), out);
    }
    return 1;
}

}  // namespace wc
