// Loading and saving pictures: recognition of a file by its first bytes, the
// choice of codec by format code, and the file reads and writes around them.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/image/codecs.h"

namespace wc {

namespace {

// Files over 1 GiB are refused before any bytes are read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(1) << 30;

// The memcmp covers exactly the magic's length, so magic strings that contain NUL bytes compare
// correctly when built with an explicit length.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    if (bytes.size() < magic.size())
        return false;
    return std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

using Decoder = bool (*)(std::span<const std::uint8_t>, Image&, std::string&);
using Encoder = bool (*)(const Image&, std::vector<std::uint8_t>&, std::string&);

struct Codec {
    ImageFormat format;
    const char* name;
    Decoder decode;
    Encoder encode;
};

// FindCodec searches this table in order; a format code without an entry here is unsupported even
// though the enum names it.
constexpr Codec kCodecs[] = {
    {ImageFormat::Bmp, "BMP", codec::DecodeBmp, codec::EncodeBmp},
    {ImageFormat::Gif, "GIF", codec::DecodeGif, codec::EncodeGif},
    {ImageFormat::Jpeg, "JPEG", codec::DecodeJpeg, codec::EncodeJpeg},
    {ImageFormat::Png, "PNG", codec::DecodePng, codec::EncodePng},
    {ImageFormat::Tiff, "TIFF", codec::DecodeTiff, codec::EncodeTiff},
    {ImageFormat::Pcx, "PCX", codec::DecodePcx, codec::EncodePcx},
};

const Codec* FindCodec(ImageFormat format) {
    for (const Codec& c : kCodecs)
        if (c.format == format)
            return &c;
    return nullptr;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, "BM"))
        return ImageFormat::Bmp;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return ImageFormat::Png;
    if (StartsWith(bytes, "\xFF\xD8\xFF"))
        return ImageFormat::Jpeg;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return ImageFormat::Gif;
    // The explicit length of 4 is needed because building a string_view from the bare literal
    // would stop at the embedded NUL and compare only two or three bytes.
    if (StartsWith(bytes, std::string_view("II*\0", 4)) ||
        StartsWith(bytes, std::string_view("MM\0*", 4)))
        return ImageFormat::Tiff;
    // PCX has no signature: the maker byte, a known version, an encoding
    // and a depth it can hold.
    if (bytes.size() >= 128 && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[1] != 1 &&
        bytes[2] <= 1 && (bytes[3] == 1 || bytes[3] == 2 || bytes[3] == 4 || bytes[3] == 8))
        return ImageFormat::Pcx;
    return ImageFormat::Unknown;
}

bool Image::Decode(std::span<const std::uint8_t> bytes, ImageFormat format) {
    Clear();
    if (format == ImageFormat::Unknown) {
        format = DetectImageFormat(bytes);
        if (format == ImageFormat::Unknown)
            return Fail("unknown picture format");
    }
    const Codec* codec = FindCodec(format);
    if (!codec)
        return Fail("unsupported picture format code " + std::to_string(int(format)));
    std::string error;
    // A failing codec may leave partly decoded state behind, so the picture is cleared again
    // before the error is recorded with the codec's name in front.
    if (!codec->decode(bytes, *this, error)) {
        Clear();
        return Fail(std::string(codec->name) + ": " + error);
    }
    format_ = format;
    lastError_.clear();
    return true;
}

bool Image::Load(const std::filesystem::path& file, ImageFormat guess) {
    Clear();
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return Fail("cannot read " + file.string() + ": " + ec.message());
    if (size > kMaxFileBytes)
        return Fail("file too large: " + file.string());
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Fail("cannot open " + file.string() + ": " + std::strerror(errno));
    // A zero-length file reads nothing and goes on to detection with empty content, which matches
    // no format.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return Fail("cannot read " + file.string());

    // When the guess decodes, detection is skipped entirely, so a wrong extension that still
    // decodes wins.
    if (guess != ImageFormat::Unknown && Decode(bytes, guess))
        return true;
    std::string firstError = lastError_;
    ImageFormat detected = DetectImageFormat(bytes);
    // A second attempt is made only with a detected format different from the guess; its error, if
    // any, replaces the first one.
    if (detected != ImageFormat::Unknown && detected != guess)
        return Decode(bytes, detected);
    // When detection finds nothing new, the text left by the first decode is reported.
    if (!firstError.empty())
        return Fail(firstError);
    return Fail("unknown picture format");
}

bool Image::Encode(ImageFormat format, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!IsValid())
        return Fail("no picture to save");
    if (format == ImageFormat::Unknown)
        format = ImageFormat::Bmp;
    const Codec* codec = FindCodec(format);
    if (!codec)
        return Fail("unsupported picture format code " + std::to_string(int(format)));
    std::string error;
    if (!codec->encode(*this, out, error)) {
        out.clear();
        return Fail(std::string(codec->name) + ": " + error);
    }
    lastError_.clear();
    return true;
}

bool Image::Save(const std::filesystem::path& file, ImageFormat format) {
    std::vector<std::uint8_t> bytes;
    // Encoding completes before the file is opened with truncation, so a failed encode leaves any
    // existing file untouched.
    if (!Encode(format, bytes))
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return Fail("cannot create " + file.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the stream, so write errors only show in the state checked after close.
    out.close();
    if (!out)
        return Fail("cannot write " + file.string());
    return true;
}

namespace codec {

// True only for the exact 256-entry ramp that Create gives 8-bit pictures, with every entry
// opaque.
bool IsGreyRamp(const std::vector<Rgba>& palette) {
    if (palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (palette[std::size_t(i)] != Rgba{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255})
            return false;
    return true;
}

int DpiFromDotsPerMetre(std::int64_t dotsPerMetre) {
    // Non-positive or absurd values count as absent and give 0, matching the dpi fields' meaning
    // of no resolution.
    if (dotsPerMetre <= 0 || dotsPerMetre > 100000000)
        return 0;
    // Example: 3780 dots per metre times 0.0254 is 96.01, which rounds to 96 dpi.
    return int(std::lround(double(dotsPerMetre) * 0.0254));
}

std::uint32_t DotsPerMetreFromDpi(int dpi) {
    if (dpi <= 0)
        return 0;
    // Example: 96 dpi gives 3779.53, which rounds to 3780, so this conversion and
    // DpiFromDotsPerMetre return the same 96 dpi.
    return std::uint32_t(std::lround(dpi / 0.0254));
}

}  // namespace codec

}  // namespace wc
