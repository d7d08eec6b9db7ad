// The PCL raster image driver (printer type -23): each page is rendered at
// 150 dots per inch into a one-bit PCX picture (turned upright when the
// page is landscape) and sent as a PCL 5 job of its own: reset, zero
// margins, raster graphics at 150 dpi, one mode-1 (run-length) transfer per
// pixel row, end of graphics and a reset that ejects the page.
//
// The PCX rows are decoded as the file stores them: a byte with both top
// bits set is a run (count in its low six bits, the value in the next byte),
// any other byte stands for itself. The picture stores white as 1 and PCL
// prints a 1, so every byte is inverted on the way.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/graphics.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "printing/engine/print_drivers.h"
#include "printing/engine/print_job.h"
#include "printing/imagedrivers/image_driver_frame.h"
#include "printing/imagedrivers/image_drivers.h"

namespace wc {

namespace {

constexpr int kDotsPerInch = 150;
constexpr std::size_t kPcxHeader = 128;
constexpr char kEsc = '\x1B';

int ReadLittleEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// One row's mode-1 data: pairs of a repeat count (the byte repeats count +
// 1 times) and a data byte, cut to the picture's width.
class PclRow {
public:
    explicit PclRow(int width) : fullBytes_(width / 8), cutByte_(width % 8 != 0 ? width / 8 : -1),
                                 cutMask_(static_cast<std::uint8_t>(0xFF << (8 - width % 8))) {}

    // count decoded bytes of the (already inverted) value, from the row's
    // decoded byte index `at` on.
    void Add(int at, int count, std::uint8_t value) {
        const int full = std::min(at + count, fullBytes_) - at;
        if (full > 0) Pair(full - 1, value);
        if (cutByte_ >= at && cutByte_ < at + count) Pair(0, value & cutMask_);
    }
    const std::string& Pairs() const { return pairs_; }
    bool Blank() const { return !inked_; }

private:
    void Pair(int repeats, std::uint8_t value) {
        pairs_ += static_cast<char>(repeats);
        pairs_ += static_cast<char>(value);
        if (value != 0) inked_ = true;
    }

    int fullBytes_;
    int cutByte_;
    std::uint8_t cutMask_;
    std::string pairs_;
    bool inked_ = false;
};

void AppendCommand(PrintJob& job, const std::string& text) {
    job.outData += kEsc;
    job.outData += text;
}

int PclPage(PrintJob& job, const Text& picture, const RenderedPageSetUp&) {
    std::FILE* file = std::fopen(ToHostPath(picture).c_str(), "rb");
    if (file == nullptr) {
        job.ReportError(813, u"Error opening image file for printing!");
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[8192];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + n);
    std::fclose(file);
    // A line length of 0 would let no row take a byte: the page could never end.
    if (bytes.size() < kPcxHeader || ReadLittleEndian16(bytes, 66) == 0) {
        job.ReportError(814, u"Error reading image file header for printing!");
        return 0;
    }
    if (bytes.size() == kPcxHeader) {
        job.ReportError(815, u"Error reading image file for printing!");
        return 0;
    }
    const int width = ReadLittleEndian16(bytes, 8) + 1;
    const int height = ReadLittleEndian16(bytes, 10) + 1;
    const int bytesPerLine = ReadLittleEndian16(bytes, 66);

    for (const char* setUp : {"E", "&l0O", "&l0U", "&l0Z", "&a0L", "&a0M", "&l0E", "&a0H", "&a0V", "*r0F", "*t150R"}) {
        AppendCommand(job, setUp);
    }
    AppendCommand(job, "*r" + std::to_string(height) + "T");
    AppendCommand(job, "*r" + std::to_string(width) + "S");
    AppendCommand(job, "*r1A");
    AppendCommand(job, "*r1U");

    std::size_t pos = kPcxHeader;
    while (pos < bytes.size()) {
        PclRow row(width);
        for (int decoded = 0; decoded < bytesPerLine && pos < bytes.size();) {
            const std::uint8_t b = bytes[pos];
            if ((b & 0xC0) == 0xC0) {
                // A run whose value byte is missing ends the file.
                if (pos + 1 >= bytes.size()) {
                    pos = bytes.size();
                    break;
                }
                const int count = b & 0x3F;
                row.Add(decoded, count, static_cast<std::uint8_t>(~bytes[pos + 1]));
                decoded += count;
                pos += 2;
            } else {
                row.Add(decoded, 1, static_cast<std::uint8_t>(~b));
                ++decoded;
                ++pos;
            }
        }
        // Every picture row moves the printer one raster row: a row without
        // a black dot as a plain move, any other as its transfer.
        if (row.Blank()) {
            AppendCommand(job, "*b1Y");
        } else {
            AppendCommand(job, "*b1m" + std::to_string(row.Pairs().size()) + "W");
            job.outData += row.Pairs();
        }
    }
    AppendCommand(job, "*rC");
    AppendCommand(job, "E");
    return 1;
}

}  // namespace

int RunPclImageDriver(PrintJob& job, const DriverCall& call) {
    return RunImageDriverFrame(job, call.templatePath,
                               {u"WPrinter_PCL", u".PCX", kDotsPerInch * MillimetresToInches(1.0), &PclPage});
}

}  // namespace wc
