// Form C: print information for the whole picture, margin 0 and compression
// mode 2, then one raster line per stored row, PackBits coded (count byte
// n - 1 before n literal bytes, 1 - n before a byte repeated n times). Rows
// go in file order. A row of more than 128 bytes would overflow PackBits'
// counts and the line's length byte, so wider pictures go out as strips of
// at most 128 bytes a row, each with its own print information.
#include <cstdint>
#include <string>
#include <vector>

#include "printing/engine/print_job.h"
#include "printing/raster/bmp_rows.h"
#include "printing/raster/raster_forms.h"

namespace wc {

namespace {

constexpr int kFirstCode = 885;
constexpr int kStripBytes = 128;

// One row in PackBits, as the printer's lines carry it.
std::string PackBitsRow(const std::uint8_t* bytes, int count) {
    std::string out;
    if (count <= 0) return out;
    std::uint8_t last = bytes[0];
    int repeats = 0;
    std::size_t blockStart = std::string::npos;   // the count byte of the open literal block
    auto closeBlock = [&](int extra) {
        const std::size_t m = out.size() - blockStart - 1;
        out[blockStart] = static_cast<char>(m - 1 + extra);
        blockStart = std::string::npos;
    };
    for (int i = 1; i < count; ++i) {
        const std::uint8_t c = bytes[i];
        if (c == last) {
            ++repeats;
            if (blockStart != std::string::npos) closeBlock(0);
            continue;
        }
        if (repeats == 0) {
            if (blockStart == std::string::npos) {
                blockStart = out.size();
                out += '\0';
            }
            out += static_cast<char>(last);
        } else {
            out += static_cast<char>(-repeats);
            out += static_cast<char>(last);
        }
        last = c;
        repeats = 0;
    }
    if (repeats > 0) {
        out += static_cast<char>(-repeats);
        out += static_cast<char>(last);
    } else if (blockStart != std::string::npos) {
        out += static_cast<char>(last);
        closeBlock(0);
    } else {
        out += '\0';
        out += static_cast<char>(last);
    }
    return out;
}

void AppendLittleEndian32(std::string& out, int value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
}

// One strip: its print information and its lines. False when the file ended.
bool AppendPackBitsStrip(BmpRowReader& bitmap, const RasterStrip& strip, std::string& out) {
    out.append("\x1B\x69\x7A\x86\x0A\x66\x00", 7);
    AppendLittleEndian32(out, bitmap.Height());
    out.append("\x00\x00", 2);
    out.append("\x1B\x69\x64\x00\x00", 5);
    out.append("\x4D\x02", 2);
    std::vector<std::uint8_t> row;
    for (int r = 0; r < bitmap.Height(); ++r) {
        const int got = bitmap.ReadRow(row);
        const int taken = std::min(strip.byteCount, got - strip.firstByte);
        if (taken <= 0) return false;
        const std::string line = PackBitsRow(row.data() + strip.firstByte, taken);
        out.append("\x67\x00", 2);
        out += static_cast<char>(line.size() & 0xFF);
        out += line;
        if (got < bitmap.RowBytes()) return false;
    }
    return true;
}

}  // namespace

int AppendBmpAsPackBitsRaster(PrintJob& job, const Text& path) {
    return SendInStrips(job, path, kFirstCode, kStripBytes, [&job](BmpRowReader& bitmap, const RasterStrip& strip) {
        return AppendPackBitsStrip(bitmap, strip, job.outData);
    });
}

}  // namespace wc
