// Form D: ESC v bands of at most 255 rows, each band's data one run-length
// coded stream (count byte n - 1 before n literal bytes, 257 - n before a
// byte repeated n times; runs carry on from row to row within a band). Rows
// go in file order. A row of more than 255 bytes would wrap the band's
// bytes-per-row count, so wider pictures go out as strips of at most 255
// bytes a row, one after the other.
#include <cstdint>
#include <string>
#include <vector>

#include "printing/engine/print_job.h"
#include "printing/raster/bmp_rows.h"
#include "printing/raster/raster_forms.h"

namespace wc {

namespace {

constexpr int kFirstCode = 991;
constexpr int kBandRows = 255;
constexpr int kStripBytes = 255;
constexpr std::size_t kLiteralLimit = 128;
constexpr int kRunLimit = 128;   // repeats after the first copy: 129 copies

class BandRunCoder {
public:
    explicit BandRunCoder(std::string& out) : out_(out) {}

    void Add(std::uint8_t c) {
        if (fresh_) {
            literal_.assign(1, c);
            last_ = c;
            repeats_ = 0;
            fresh_ = false;
            return;
        }
        if (c == last_) {
            if (literal_.size() > 1) SendLiteral(literal_.size() - 1);
            literal_.clear();
            if (++repeats_ == kRunLimit) {
                SendRun();
                fresh_ = true;
            }
            return;
        }
        if (repeats_ > 0) SendRun();
        literal_.push_back(c);
        last_ = c;
        if (literal_.size() == kLiteralLimit) {
            SendLiteral(literal_.size());
            literal_.clear();
            fresh_ = true;
        }
    }

    void EndBand() {
        if (!fresh_) {
            if (repeats_ > 0) {
                SendRun();
            } else if (!literal_.empty()) {
                SendLiteral(literal_.size());
            }
        }
        literal_.clear();
        fresh_ = true;
    }

private:
    void SendLiteral(std::size_t n) {
        out_ += static_cast<char>(n - 1);
        out_.append(reinterpret_cast<const char*>(literal_.data()), n);
    }
    void SendRun() {
        out_ += static_cast<char>(257 - (repeats_ + 1));
        out_ += static_cast<char>(last_);
        repeats_ = 0;
    }

    std::string& out_;
    std::vector<std::uint8_t> literal_;
    std::uint8_t last_ = 0;
    int repeats_ = 0;
    bool fresh_ = true;
};

// One strip: its bands. False when the file ended.
bool AppendEscVStrip(BmpRowReader& bitmap, const RasterStrip& strip, std::string& out) {
    BandRunCoder coder(out);
    std::vector<std::uint8_t> row;
    for (int remaining = bitmap.Height(); remaining > 0; remaining -= kBandRows) {
        const int n = std::min(remaining, kBandRows);
        out += "\x1B\x76";
        out += static_cast<char>(n);
        out += static_cast<char>(strip.byteCount & 0xFF);
        for (int r = 0; r < n; ++r) {
            const int got = bitmap.ReadRow(row);
            const int taken = std::min(strip.byteCount, got - strip.firstByte);
            for (int i = 0; i < taken; ++i) coder.Add(row[static_cast<std::size_t>(strip.firstByte + i)]);
            if (got < bitmap.RowBytes()) {
                coder.EndBand();
                return false;
            }
        }
        coder.EndBand();
    }
    return true;
}

}  // namespace

int AppendBmpAsEscVRaster(PrintJob& job, const Text& path) {
    return SendInStrips(job, path, kFirstCode, kStripBytes, [&job](BmpRowReader& bitmap, const RasterStrip& strip) {
        return AppendEscVStrip(bitmap, strip, job.outData);
    });
}

}  // namespace wc
