// Private to platform/image: the decoders and encoders of each file format,
// and the bounds-checked byte reader that the hand-written parsers share.
// Every decoder takes untrusted bytes: it either fills the picture or fails
// with a message, and never reads outside the span it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace wc::codec {

// Reads little- and big-endian numbers from a span; a read past the end
// gives 0 and sets the failed flag, which the caller checks once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool failed() const { return failed_; }
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::uint8_t U8(std::size_t offset) {
        if (!Has(offset, 1)) return Miss();
        return bytes_[offset];
    }
    std::uint16_t U16(std::size_t offset) {
        if (!Has(offset, 2)) return Miss();
        return std::uint16_t(bytes_[offset] | (bytes_[offset + 1] << 8));
    }
    std::uint32_t U32(std::size_t offset) {
        if (!Has(offset, 4)) return Miss();
        return std::uint32_t(bytes_[offset]) | (std::uint32_t(bytes_[offset + 1]) << 8) |
               (std::uint32_t(bytes_[offset + 2]) << 16) | (std::uint32_t(bytes_[offset + 3]) << 24);
    }
    std::int32_t I32(std::size_t offset) { return std::int32_t(U32(offset)); }
    std::uint16_t U16Be(std::size_t offset) {
        if (!Has(offset, 2)) return Miss();
        return std::uint16_t((bytes_[offset] << 8) | bytes_[offset + 1]);
    }
    std::uint32_t U32Be(std::size_t offset) {
        if (!Has(offset, 4)) return Miss();
        return (std::uint32_t(bytes_[offset]) << 24) | (std::uint32_t(bytes_[offset + 1]) << 16) |
               (std::uint32_t(bytes_[offset + 2]) << 8) | std::uint32_t(bytes_[offset + 3]);
    }
    // A sub-span, or an empty one (and the failed flag) when out of range.
    std::span<const std::uint8_t> Slice(std::size_t offset, std::size_t count) {
        if (!Has(offset, count)) {
            failed_ = true;
            return {};
        }
        return bytes_.subspan(offset, count);
    }

private:
    std::uint8_t Miss() {
        failed_ = true;
        return 0;
    }

    std::span<const std::uint8_t> bytes_;
    bool failed_ = false;
};

// Appends little-endian numbers to a byte vector.
inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Whether the 256 entries of an 8-bit palette are the grey ramp 0..255.
bool IsGreyRamp(const std::vector<Rgba>& palette);

// Dots per inch from dots per metre and back.
int DpiFromDotsPerMetre(std::int64_t dotsPerMetre);
std::uint32_t DotsPerMetreFromDpi(int dpi);

// On failure the message names the problem; the picture is left invalid.
bool DecodeBmp(std::span<const std::uint8_t> bytes, Image& out, std::string& error);
// A device-independent bitmap without its file header, as a module's bitmap
// resources and icons hold it. An icon carries a doubled height, its colour
// bitmap and then its one-bit transparency mask.
bool DecodeDib(std::span<const std::uint8_t> bytes, bool isIcon, Image& out, std::string& error);
bool DecodePcx(std::span<const std::uint8_t> bytes, Image& out, std::string& error);
bool DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string& error);
bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& out, std::string& error);
bool DecodeGif(std::span<const std::uint8_t> bytes, Image& out, std::string& error);
bool DecodeTiff(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

bool EncodeBmp(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodePcx(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodeJpeg(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodeGif(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodeTiff(const Image& image, std::vector<std::uint8_t>& out, std::string& error);

// The orientation tag (1 to 8) of an EXIF block (the APP1 payload that
// begins "Exif\0\0"); 0 when it has none or cannot be read.
int ReadExifOrientation(std::span<const std::uint8_t> app1);

}  // namespace wc::codec
