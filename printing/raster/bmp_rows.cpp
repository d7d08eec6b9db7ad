// The header checks and the row reads shared by every raster conversion.
#include "printing/raster/bmp_rows.h"

#include <algorithm>
#include <memory>

#include "foundation/files.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

constexpr int kBitmapChunk = 1000;
constexpr const char16_t* kCannotOpenText = u"Error opening temporary image file for printing!";
constexpr const char16_t* kInvalidText = u"Invalid BMP file format!";

// The header steps in file order; a failure at step n reports firstCode + n.
enum HeaderStep {
    // Starting at 0, a file that does not open reports firstCode itself; with 849, a bit depth
    // other than 1 reports 858.
    kOpenStep = 0,
    kSignatureShortStep,
    kSignatureStep,
    kSizesStep,
    kDataOffsetStep,
    kHeaderSizeStep,
    kWidthStep,
    kHeightStep,
    kPlanesStep,
    kBitsPerPixelStep,
    kHeaderRestStep,
    kColorTableStep,
    kSkipToDataStep,
};

// A little-endian number of the first n bytes.
bool ReadLittleEndian(TextFileReader& reader, int n, std::int32_t& out) {
    // Byte i is shifted left by 8 times i, so a two-byte field is never negative while a four-byte
    // one with its top bit set is; false when the file ends inside the number.
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        std::uint8_t byte = 0;
        if (!reader.ReadByteChar(byte)) return false;
        value |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

BmpRowReader::BmpRowReader() : reader_(kBitmapChunk) {}

// Byte by byte; false at the file's end, and a count of zero or less reads nothing.
bool BmpRowReader::Skip(long long count) {
    std::uint8_t byte = 0;
    for (long long i = 0; i < count; ++i) {
        if (!reader_.ReadByteChar(byte)) return false;
    }
    return true;
}

bool BmpRowReader::Open(PrintJob& job, const Text& path, int firstCode, bool wholeRows) {
    if (!reader_.OpenAnsi(path)) {
        job.ReportError(firstCode + kOpenStep, kCannotOpenText);
        return false;
    }
    // Closes the file before reporting, so a failed Open leaves nothing open; the open failure
    // above has nothing to close.
    auto fail = [&](int step) {
        reader_.Close();
        job.ReportError(firstCode + step, kInvalidText);
        return false;
    };
    std::uint8_t b = 0;
    std::uint8_t m = 0;
    if (!reader_.ReadByteChar(b) || !reader_.ReadByteChar(m)) return fail(kSignatureShortStep);
    if (b != 'B' || m != 'M') return fail(kSignatureStep);
    if (!Skip(8)) return fail(kSizesStep);
    std::int32_t dataOffset = 0;
    std::int32_t headerSize = 0;
    std::int32_t planes = 0;
    std::int32_t bitsPerPixel = 0;
    if (!ReadLittleEndian(reader_, 4, dataOffset)) return fail(kDataOffsetStep);
    if (!ReadLittleEndian(reader_, 4, headerSize)) return fail(kHeaderSizeStep);
    if (!ReadLittleEndian(reader_, 4, width_)) return fail(kWidthStep);
    if (!ReadLittleEndian(reader_, 4, height_)) return fail(kHeightStep);
    if (!ReadLittleEndian(reader_, 2, planes)) return fail(kPlanesStep);
    if (!ReadLittleEndian(reader_, 2, bitsPerPixel) || bitsPerPixel != 1) return fail(kBitsPerPixelStep);
    // headerSize counts its own four bytes and 16 of it have been read; a 40-byte header skips 24
    // more.
    if (headerSize < 16 || !Skip(static_cast<long long>(headerSize) - 16)) return fail(kHeaderRestStep);
    std::uint8_t firstColor = 0;
    // Only the first byte of the colour table is read; a 0 there makes index 0 black.
    if (!reader_.ReadByteChar(firstColor)) return fail(kColorTableStep);
    // The position is now 14 + headerSize + 1; with a data offset of 62 and a 40-byte header, 7
    // bytes are skipped.
    const long long gap = static_cast<long long>(dataOffset) - headerSize - 15;
    if (gap > 0 && !Skip(gap)) return fail(kSkipToDataStep);
    blackIsZero_ = firstColor == 0;

    if (width_ <= 0 || height_ <= 0) {
        width_ = 0;
        height_ = 0;
    }
    // Example: a width of 100 gives 13 data bytes, a stride of 16 and 4 pad bits; the long long
    // keeps width + 7 from overflowing.
    rowBytes_ = static_cast<int>((static_cast<long long>(width_) + 7) / 8);
    stride_ = (rowBytes_ + 3) / 4 * 4;
    padBits_ = 8 * rowBytes_ - width_;
    if (wholeRows) {
        // The rows must all be there: the header's sizes are never trusted
        // beyond what the file holds.
        const long long headerEnd = 14 + static_cast<long long>(headerSize) + 1 + std::max(gap, 0LL);
        const long long available = static_cast<long long>(GetFileSize(path)) - headerEnd;
        if (static_cast<long long>(stride_) * height_ > available) return fail(kSkipToDataStep);
    }
    return true;
}

int BmpRowReader::ReadRow(std::vector<std::uint8_t>& row) {
    row.clear();
    std::uint8_t byte = 0;
    // XOR with 0xFF turns a colour table whose index 0 is black into 1-for-black bytes.
    const std::uint8_t flip = blackIsZero_ ? 0xFF : 0x00;
    for (int i = 0; i < rowBytes_; ++i) {
        // At the file's end the partial count is returned and the stride padding is not skipped.
        if (!reader_.ReadByteChar(byte)) return static_cast<int>(row.size());
        row.push_back(static_cast<std::uint8_t>(byte ^ flip));
    }
    Skip(stride_ - rowBytes_);
    return rowBytes_;
}

std::vector<RasterStrip> SplitIntoStrips(int rowBytes, int maxBytes) {
    std::vector<RasterStrip> strips;
    // The empty() test gives one strip even for zero row bytes; 600 bytes at 255 give strips at 0,
    // 255 and 510, the last of 90 bytes.
    for (int first = 0; first < rowBytes || strips.empty(); first += maxBytes) {
        RasterStrip strip;
        strip.firstByte = first;
        strip.byteCount = std::min(maxBytes, rowBytes - first);
        strip.holdsLastByte = first + strip.byteCount >= rowBytes;
        strips.push_back(strip);
        if (rowBytes == 0) break;
    }
    return strips;
}

int SendInStrips(PrintJob& job, const Text& path, int firstCode, int maxBytes,
                 const std::function<bool(BmpRowReader& bitmap, const RasterStrip& strip)>& sendStrip) {
    // A reader reads its file once, front to back, so every strip after the first opens a fresh
    // one.
    auto bitmap = std::make_unique<BmpRowReader>();
    if (!bitmap->Open(job, path, firstCode, false)) return 0;
    const std::vector<RasterStrip> strips = SplitIntoStrips(bitmap->RowBytes(), maxBytes);
    for (std::size_t s = 0; s < strips.size(); ++s) {
        if (s > 0) {
            bitmap = std::make_unique<BmpRowReader>();
            // A later open failure is still reported but returns 1, the earlier strips already
            // being in the output.
            if (!bitmap->Open(job, path, firstCode, false)) return 1;
        }
        // A false from sendStrip, the file having ended, stops the picture but still returns 1.
        if (!sendStrip(*bitmap, strips[s])) break;
    }
    return 1;
}

}  // namespace wc
