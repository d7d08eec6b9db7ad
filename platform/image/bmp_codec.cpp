// Windows bitmaps: .bmp files and the device-independent bitmaps inside
// resource modules (plain and icon form). Reads 1, 2, 4, 8, 16, 24 and 32 bits
// per pixel, uncompressed, run-length coded (RLE8, RLE4) or with bit-field
// masks; writes 1, 8, 24 and 32 bits.
#include <algorithm>
#include <bit>
#include <climits>

#include "platform/image/codecs.h"

namespace wc::codec {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::size_t kFileHeaderSize = 14;

// One colour channel described by a bit mask.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        max = m >> shift;
        // A mask with holes is read as if its bits were contiguous.
        if (max != 0xFFFFFFFFu && (max & (max + 1)) != 0)
            max = std::bit_width(max) >= 32 ? 0xFFFFFFFFu
                                            : (std::uint32_t(1) << std::bit_width(max)) - 1;
    }
    std::uint8_t Read(std::uint32_t pixel, std::uint8_t absent) const {
        if (mask == 0)
            return absent;
        std::uint64_t v = ((pixel & mask) >> shift);
        if (v > max)
            v = max;
        return std::uint8_t((v * 255 + max / 2) / max);
    }
};

struct DibHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive: rows bottom-up
    int bitsPerPixel = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t coloursUsed = 0;
    std::int64_t xDotsPerMetre = 0;
    std::int64_t yDotsPerMetre = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool hasMasks = false;
    std::size_t headerSize = 0;
    std::size_t paletteOffset = 0;  // after the header and any mask fields
    int paletteEntrySize = 4;
};

bool ReadHeader(ByteReader& in, DibHeader& h, std::string& error) {
    h.headerSize = in.U32(0);
    if (in.failed()) {
        error = "file is truncated";
        return false;
    }
    if (h.headerSize == 12) {
        h.width = in.U16(4);
        h.height = in.U16(6);
        h.bitsPerPixel = in.U16(10);
        h.paletteEntrySize = 3;
        h.paletteOffset = 12;
    } else if (h.headerSize >= 40 && h.headerSize <= 1024) {
        h.width = in.I32(4);
        h.height = in.I32(8);
        h.bitsPerPixel = in.U16(14);
        h.compression = in.U32(16);
        h.xDotsPerMetre = in.I32(24);
        h.yDotsPerMetre = in.I32(28);
        h.coloursUsed = in.U32(32);
        h.paletteOffset = h.headerSize;
        if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
            h.hasMasks = true;
            int count = h.compression == kBiAlphaBitfields ? 4 : 3;
            if (h.headerSize >= 52) {
                // Masks inside a larger header (V2 and later); V3 adds alpha.
                for (int i = 0; i < 3; ++i)
                    h.masks[i] = in.U32(40 + 4 * std::size_t(i));
                if (h.headerSize >= 56)
                    h.masks[3] = in.U32(52);
            } else {
                for (int i = 0; i < count; ++i)
                    h.masks[i] = in.U32(40 + 4 * std::size_t(i));
                h.paletteOffset = 40 + 4 * std::size_t(count);
            }
        }
    } else {
        error = "unsupported header size " + std::to_string(h.headerSize);
        return false;
    }
    if (in.failed()) {
        error = "file is truncated";
        return false;
    }
    return true;
}

// Unpacks one row of 1/2/4/8-bit indexes into bytes.
void UnpackIndexes(const std::uint8_t* src, int width, int bits, std::uint8_t* dst) {
    int perByte = 8 / bits;
    std::uint8_t mask = std::uint8_t((1 << bits) - 1);
    for (int x = 0; x < width; ++x) {
        int shift = 8 - bits * (x % perByte + 1);
        dst[x] = std::uint8_t((src[x / perByte] >> shift) & mask);
    }
}

// Walks run-length coded indexes of a bottom-up picture, handing each pixel
// it sets to `put` (x, file row, index); pixels outside the picture are
// passed by. False when the data ends before the end of the bitmap or the
// last row. A walk with a `put` that does nothing checks that the data is
// whole before any room is taken for the picture.
template <typename Put>
bool WalkRle(std::span<const std::uint8_t> data, bool fourBits, int width, int height, Put put,
             std::string& error) {
    std::size_t pos = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto set = [&](std::uint8_t value) {
        if (x >= 0 && x < width && y >= 0 && y < height) put(int(x), int(y), value);
        ++x;
    };
    auto truncated = [&error] {
        error = "run-length data is truncated";
        return false;
    };
    while (true) {
        if (pos + 2 > data.size()) return truncated();
        std::uint8_t count = data[pos];
        std::uint8_t value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                set(fourBits ? std::uint8_t((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (pos + 2 > data.size()) return truncated();
            x += data[pos];
            y += data[pos + 1];
            pos += 2;
        } else {  // literal pixels, padded to a 16-bit boundary
            std::size_t bytes = fourBits ? (std::size_t(value) + 1) / 2 : value;
            if (pos + bytes > data.size()) return truncated();
            for (int i = 0; i < value; ++i) {
                std::uint8_t b = data[pos + (fourBits ? std::size_t(i) / 2 : std::size_t(i))];
                set(fourBits ? std::uint8_t((i & 1) ? b & 0x0F : b >> 4) : b);
            }
            pos += bytes + (bytes & 1);
        }
        if (y >= height)
            return true;
    }
}

bool DecodeDibAt(std::span<const std::uint8_t> dib, std::size_t pixelOffset, bool isIcon,
                 Image& out, std::string& error) {
    ByteReader in(dib);
    DibHeader h;
    if (!ReadHeader(in, h, error))
        return false;

    bool topDown = h.height < 0;
    std::int64_t height = topDown ? -h.height : h.height;
    if (isIcon)
        height /= 2;
    std::int64_t width = h.width;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "invalid picture size";
        return false;
    }
    int bpp = h.bitsPerPixel;
    bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    bool validCompression =
        (h.compression == kBiRgb && (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 ||
                                     bpp == 24 || bpp == 32)) ||
        (h.compression == kBiRle8 && bpp == 8) || (h.compression == kBiRle4 && bpp == 4) ||
        (h.hasMasks && (bpp == 16 || bpp == 32));
    if (!validCompression) {
        error = "unsupported compression " + std::to_string(h.compression) + " at " +
                std::to_string(bpp) + " bits per pixel";
        return false;
    }
    if (rle && topDown) {
        error = "run-length data cannot run top-down";
        return false;
    }

    // Palette: the declared count, cut to what the depth can address and to
    // the bytes that lie before the pixels.
    std::vector<Rgba> palette;
    if (bpp <= 8) {
        std::size_t count = h.coloursUsed;
        std::size_t maxCount = std::size_t(1) << bpp;
        if (count == 0 || count > maxCount)
            count = maxCount;
        std::size_t end = pixelOffset ? pixelOffset : dib.size();
        if (h.paletteOffset < end)
            count = std::min(count, (end - h.paletteOffset) / std::size_t(h.paletteEntrySize));
        else
            count = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = h.paletteOffset + i * std::size_t(h.paletteEntrySize);
            if (!in.Has(at, 3))
                break;
            palette.push_back(Rgba{in.U8(at + 2), in.U8(at + 1), in.U8(at), 255});
        }
        if (pixelOffset == 0)
            pixelOffset = h.paletteOffset + count * std::size_t(h.paletteEntrySize);
    } else if (pixelOffset == 0) {
        // Deeper bitmaps may still carry a colour table (an optimisation hint).
        pixelOffset = h.paletteOffset + std::min<std::size_t>(h.coloursUsed, 256) * 4;
    }
    if (pixelOffset > dib.size()) {
        error = "pixel data is missing";
        return false;
    }

    int w = int(width);
    int hgt = int(height);
    std::size_t fileStride = ((std::size_t(w) * std::size_t(bpp) + 31) / 32) * 4;
    std::span<const std::uint8_t> pixels = dib.subspan(pixelOffset);

    // 32-bit pixels keep their alpha only in icons or with an alpha mask;
    // plain 32-bit files often leave garbage in the fourth byte.
    Channel red(0), green(0), blue(0), alpha(0);
    if (bpp == 16) {
        red = Channel(h.hasMasks ? h.masks[0] : 0x7C00);
        green = Channel(h.hasMasks ? h.masks[1] : 0x03E0);
        blue = Channel(h.hasMasks ? h.masks[2] : 0x001F);
        alpha = Channel(h.hasMasks ? h.masks[3] : 0);
    } else if (bpp == 32) {
        red = Channel(h.hasMasks ? h.masks[0] : 0x00FF0000);
        green = Channel(h.hasMasks ? h.masks[1] : 0x0000FF00);
        blue = Channel(h.hasMasks ? h.masks[2] : 0x000000FF);
        alpha = Channel(h.hasMasks ? h.masks[3] : (isIcon ? 0xFF000000 : 0));
    }
    int outBpp = bpp == 1 ? 1 : bpp <= 8 ? 8 : (alpha.mask != 0 ? 32 : 24);
    // The pixels must all be there before the picture is made: a header may
    // claim far more than the file holds. Run-length data is walked once for
    // that, taking no room.
    std::size_t lastRowBytes = (std::size_t(w) * std::size_t(bpp) + 7) / 8;
    if (!rle && pixels.size() < fileStride * std::size_t(hgt - 1) + lastRowBytes) {
        error = "pixel data is truncated";
        return false;
    }
    if (rle && !WalkRle(pixels, h.compression == kBiRle4, w, hgt, [](int, int, std::uint8_t) {}, error))
        return false;
    if (!out.Create(w, hgt, outBpp)) {
        error = out.LastError();
        return false;
    }
    if (outBpp <= 8)
        out.SetPalette(palette);
    out.dpiX = DpiFromDotsPerMetre(h.xDotsPerMetre);
    out.dpiY = DpiFromDotsPerMetre(h.yDotsPerMetre);

    auto targetRow = [&](int fileRow) { return topDown ? fileRow : hgt - 1 - fileRow; };

    if (rle) {
        // Straight into the picture's rows, which start at index 0.
        return WalkRle(
            pixels, h.compression == kBiRle4, w, hgt,
            [&](int x, int fileRow, std::uint8_t value) { out.Row(targetRow(fileRow))[x] = value; }, error);
    }

    for (int r = 0; r < hgt; ++r) {
        const std::uint8_t* src = pixels.data() + std::size_t(r) * fileStride;
        std::uint8_t* dst = out.Row(targetRow(r));
        if (bpp == 1) {
            std::copy_n(src, out.Stride(), dst);
        } else if (bpp <= 8) {
            UnpackIndexes(src, w, bpp, dst);
        } else if (bpp == 24) {
            for (int x = 0; x < w; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        } else {
            int step = bpp / 8;
            int channels = outBpp / 8;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = src + std::size_t(x) * std::size_t(step);
                std::uint32_t v = step == 2 ? std::uint32_t(p[0] | (p[1] << 8))
                                            : std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                                  (std::uint32_t(p[2]) << 16) |
                                                  (std::uint32_t(p[3]) << 24);
                std::uint8_t* q = dst + std::size_t(x) * std::size_t(channels);
                q[0] = red.Read(v, 0);
                q[1] = green.Read(v, 0);
                q[2] = blue.Read(v, 0);
                if (channels == 4)
                    q[3] = alpha.Read(v, 255);
            }
        }
    }

    if (!isIcon)
        return true;

    // Icons: a 32-bit icon whose alpha is all zero predates alpha icons and
    // relies on its mask, like every icon of lower depth.
    if (outBpp == 32) {
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x)
                if (out.Row(y)[4 * x + 3] != 0)
                    return true;
    }
    std::size_t maskStride = ((std::size_t(w) + 31) / 32) * 4;
    std::size_t maskOffset = fileStride * std::size_t(hgt);
    if (pixels.size() < maskOffset + maskStride * std::size_t(hgt)) {
        if (outBpp == 32)  // no mask to go by: keep the pixels opaque
            for (int y = 0; y < hgt; ++y)
                for (int x = 0; x < w; ++x)
                    out.Row(y)[4 * x + 3] = 255;
        return true;
    }
    bool anyTransparent = false;
    for (int r = 0; r < hgt && !anyTransparent; ++r) {
        const std::uint8_t* m = pixels.data() + maskOffset + std::size_t(r) * maskStride;
        for (int x = 0; x < w; ++x)
            if ((m[x >> 3] >> (7 - (x & 7))) & 1) {
                anyTransparent = true;
                break;
            }
    }
    if (!anyTransparent && outBpp != 32)
        return true;
    Image rgba;
    if (!rgba.Create(w, hgt, 32)) {
        error = rgba.LastError();
        return false;
    }
    for (int r = 0; r < hgt; ++r) {
        const std::uint8_t* m = pixels.data() + maskOffset + std::size_t(r) * maskStride;
        int y = targetRow(r);
        for (int x = 0; x < w; ++x) {
            Rgba c = out.GetPixel(x, y);
            c.alpha = ((m[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
            rgba.SetPixel(x, y, c);
        }
    }
    rgba.dpiX = out.dpiX;
    rgba.dpiY = out.dpiY;
    out = std::move(rgba);
    return true;
}

}  // namespace

bool DecodeDib(std::span<const std::uint8_t> bytes, bool isIcon, Image& out, std::string& error) {
    return DecodeDibAt(bytes, 0, isIcon, out, error);
}

bool DecodeBmp(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    ByteReader in(bytes);
    if (bytes.size() < kFileHeaderSize + 4 || in.U8(0) != 'B' || in.U8(1) != 'M') {
        error = "not a bitmap file";
        return false;
    }
    std::uint32_t pixelOffset = in.U32(10);
    // An offset that points into the headers is not usable; fall back to
    // the pixels right after the palette.
    std::size_t relative = 0;
    if (pixelOffset > kFileHeaderSize + 12 && pixelOffset <= bytes.size())
        relative = pixelOffset - kFileHeaderSize;
    return DecodeDibAt(bytes.subspan(kFileHeaderSize), relative, false, out, error);
}

bool EncodeBmp(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    int w = image.Width();
    int h = image.Height();
    int bpp = image.BitsPerPixel();
    bool withAlpha = bpp == 32;
    std::size_t infoSize = withAlpha ? 108 : 40;
    std::size_t paletteCount = image.IsPaletted() ? image.Palette().size() : 0;
    std::size_t stride = ((std::size_t(w) * std::size_t(bpp) + 31) / 32) * 4;
    std::size_t pixelOffset = kFileHeaderSize + infoSize + 4 * paletteCount;
    std::size_t fileSize = pixelOffset + stride * std::size_t(h);
    if (fileSize > 0xFFFFFFFFu) {
        error = "picture too large for a bitmap file";
        return false;
    }
    out.clear();
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, std::uint32_t(fileSize));
    PutU32(out, 0);
    PutU32(out, std::uint32_t(pixelOffset));

    PutU32(out, std::uint32_t(infoSize));
    PutU32(out, std::uint32_t(w));
    PutU32(out, std::uint32_t(h));
    PutU16(out, 1);
    PutU16(out, std::uint32_t(bpp));
    PutU32(out, withAlpha ? kBiBitfields : kBiRgb);
    PutU32(out, std::uint32_t(stride * std::size_t(h)));
    PutU32(out, DotsPerMetreFromDpi(image.dpiX));
    PutU32(out, DotsPerMetreFromDpi(image.dpiY));
    PutU32(out, std::uint32_t(paletteCount));
    PutU32(out, 0);
    if (withAlpha) {
        PutU32(out, 0x00FF0000);
        PutU32(out, 0x0000FF00);
        PutU32(out, 0x000000FF);
        PutU32(out, 0xFF000000);
        PutU32(out, 0x73524742);  // colour space "sRGB"
        for (int i = 0; i < 12; ++i)  // end points and gamma, unused with sRGB
            PutU32(out, 0);
    }
    for (std::size_t i = 0; i < paletteCount; ++i) {
        const Rgba& c = image.Palette()[i];
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    std::vector<std::uint8_t> row(stride, 0);
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* src = image.Row(y);
        if (bpp == 1 || bpp == 8) {
            std::copy_n(src, image.Stride(), row.begin());
        } else {
            int n = bpp / 8;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = src + std::size_t(x) * std::size_t(n);
                std::uint8_t* q = row.data() + std::size_t(x) * std::size_t(n);
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                if (n == 4)
                    q[3] = p[3];
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return true;
}

}  // namespace wc::codec
