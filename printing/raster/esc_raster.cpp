// Forms B1 and B2, chosen by the printer type. B1 (type -29, top-first
// files) sends bands of at most 248 rows with each row run-length coded on
// its own; B2 (every other type, bottom-first files) sends GS v 0 bands
// whose height the profile's PRTMIS budget sets, written bottom band first
// straight into room reserved for the whole raster. Both clear the pad bits
// of a row's last data byte.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "printing/engine/print_job.h"
#include "printing/raster/bmp_rows.h"
#include "printing/raster/raster_forms.h"
#include "shell/printer_profile.h"

namespace wc {

namespace {

constexpr int kFirstCode = 849;
constexpr int kCompressedBandsType = -29;
constexpr int kCompressedBandRows = 248;
constexpr int kStripBytes = 255;     // the one-byte bytes-per-row count
constexpr int kBlockLimit = 62;
constexpr int kDefaultBandBudget = 1028;
constexpr int kBudgetReserve = 100;

// Codes one row: literal blocks 80+n with n bytes, repeat blocks C0+n with
// the byte once (n up to 62; runs of fewer than three stay literal).
class CompressedRowCoder {
public:
    explicit CompressedRowCoder(std::string& out) : out_(out) {}

    void Add(std::uint8_t c) {
        if (pending_.empty()) {
            Start(c);
            return;
        }
        if (c == last_) {
            ++run_;
            pending_.push_back(c);
        } else if (run_ >= 2) {
            SendPending();
            Start(c);
        } else {
            pending_.push_back(c);
            last_ = c;
            run_ = 0;
        }
        if (pending_.size() >= kBlockLimit && run_ < 2) {
            SendLiteral(pending_.size());
            Clear();
        } else if (run_ + 1 >= kBlockLimit) {
            SendPending();
            Clear();
        }
    }

    // Runs never cross rows.
    void EndRow() {
        if (pending_.empty()) return;
        if (run_ >= 2) {
            SendPending();
        } else {
            SendLiteral(pending_.size());
        }
        Clear();
    }

private:
    void Start(std::uint8_t c) {
        pending_.assign(1, c);
        last_ = c;
        run_ = 0;
    }
    void Clear() {
        pending_.clear();
        run_ = -1;
    }
    void SendLiteral(std::size_t n) {
        if (n == 0) return;
        out_ += static_cast<char>(0x80 + n);
        out_.append(reinterpret_cast<const char*>(pending_.data()), n);
    }
    // The bytes before the trailing run as a literal, then the run.
    void SendPending() {
        const std::size_t runLength = static_cast<std::size_t>(run_) + 1;
        SendLiteral(pending_.size() - runLength);
        out_ += static_cast<char>(0xC0 + runLength);
        out_ += static_cast<char>(last_);
    }

    std::string& out_;
    std::vector<std::uint8_t> pending_;
    std::uint8_t last_ = 0;
    int run_ = -1;
};

// One strip of form B1: its bands, then CR. False when the file ended.
bool AppendCompressedStrip(BmpRowReader& bitmap, const RasterStrip& strip, std::string& out) {
    const int h = bitmap.Height();
    const int bandRows = h <= kCompressedBandRows ? h : kCompressedBandRows;
    CompressedRowCoder coder(out);
    std::vector<std::uint8_t> row;
    bool whole = true;
    for (int sent = 0; sent < h && whole;) {
        const int n = std::min(bandRows, h - sent);
        out += "\x1B\x58\x33";
        out += static_cast<char>(strip.byteCount & 0xFF);
        out += static_cast<char>(n & 0xFF);
        for (int r = 0; r < n; ++r) {
            const int got = bitmap.ReadRow(row);
            if (got < bitmap.RowBytes()) {
                whole = false;
                break;
            }
            row.back() &= kPadBitMasks[bitmap.PadBits()];
            for (int i = 0; i < strip.byteCount; ++i) coder.Add(row[static_cast<std::size_t>(strip.firstByte + i)]);
            coder.EndRow();
        }
        out += "\x1B\x58\x32";
        out += static_cast<char>(n & 0xFF);
        sent += n;
    }
    out += '\r';
    return whole;
}

int AppendCompressedBands(PrintJob& job, const Text& path) {
    return SendInStrips(job, path, kFirstCode, kStripBytes, [&job](BmpRowReader& bitmap, const RasterStrip& strip) {
        return AppendCompressedStrip(bitmap, strip, job.outData);
    });
}

// Rows per GS v 0 band: the profile's budget over the padded row length, at
// least one row, so that a small budget never stalls the band loop.
int RasterBandRows(int rasterOption, int stride, int h) {
    if (rasterOption <= 0 || stride <= 0) return h;
    const int budget = rasterOption > kBudgetReserve ? rasterOption - kBudgetReserve : kDefaultBandBudget;
    const int rows = std::max(budget / stride, 1);
    return h > rows ? rows : h;
}

int AppendRasterBands(PrintJob& job, const Text& path) {
    BmpRowReader bitmap;
    // Every reserved row slot is filled: a file without all its rows is
    // refused instead of sending whatever the room held.
    if (!bitmap.Open(job, path, kFirstCode, true)) return 0;
    const int h = bitmap.Height();
    const int rowBytes = bitmap.RowBytes();
    const int bandRows = RasterBandRows(job.Profile().rasterOption, bitmap.Stride(), h);
    const long long bands = bandRows > 0 ? (static_cast<long long>(h) + bandRows - 1) / bandRows : 0;
    const std::size_t start = job.outData.size();
    const std::size_t end = start + static_cast<std::size_t>(8 * bands + static_cast<long long>(h) * rowBytes);
    job.outData.resize(end);

    std::vector<std::uint8_t> row;
    std::size_t bandEnd = end;
    for (int read = 0; read < h;) {
        const int n = std::min(bandRows, h - read);
        const std::size_t bandStart = bandEnd - (8 + static_cast<std::size_t>(n) * rowBytes);
        char* out = job.outData.data() + bandStart;
        const char header[8] = {0x1D, 0x76, 0x30, 0x00, static_cast<char>(rowBytes & 0xFF),
                                static_cast<char>((rowBytes >> 8) & 0xFF), static_cast<char>(n & 0xFF),
                                static_cast<char>((n >> 8) & 0xFF)};
        std::copy(std::begin(header), std::end(header), out);
        // The first row read is the band's lowest.
        for (int slot = n - 1; slot >= 0; --slot) {
            bitmap.ReadRow(row);
            row.back() &= kPadBitMasks[bitmap.PadBits()];
            std::copy(row.begin(), row.end(), out + 8 + static_cast<std::size_t>(slot) * rowBytes);
        }
        read += n;
        bandEnd = bandStart;
    }
    job.outData += '\r';
    return 1;
}

}  // namespace

int AppendBmpAsEscRaster(PrintJob& job, const Text& path) {
    return job.printerTypeCode == kCompressedBandsType ? AppendCompressedBands(job, path) : AppendRasterBands(job, path);
}

}  // namespace wc
