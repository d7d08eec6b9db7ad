// ZSoft PCX pictures: a 128-byte header, run-length coded scan lines of one
// or more planes, and for 256 colours a palette after the pixels. Reads 1, 2,
// 4 and 8 bits in one plane, 1 bit in up to four planes, and 8 bits in three
// or four planes; writes 1 bit (the page pictures of the label printers,
// white stored as 1), 8 bits with palette and 24 bits in three planes.
#include <algorithm>

#include "platform/image/codecs.h"

namespace wc::codec {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kPaletteMarker = 0x0C;

// The standard 16-colour palette, for files that leave theirs empty.
constexpr Rgba kDefaultPalette16[16] = {
    {0, 0, 0, 255},       {0, 0, 170, 255},     {0, 170, 0, 255},    {0, 170, 170, 255},
    {170, 0, 0, 255},     {170, 0, 170, 255},   {170, 85, 0, 255},   {170, 170, 170, 255},
    {85, 85, 85, 255},    {85, 85, 255, 255},   {85, 255, 85, 255},  {85, 255, 255, 255},
    {255, 85, 85, 255},   {255, 85, 255, 255},  {255, 255, 85, 255}, {255, 255, 255, 255},
};

}  // namespace

bool DecodePcx(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    ByteReader in(bytes);
    if (bytes.size() < kHeaderSize || in.U8(0) != 0x0A) {
        error = "not a PCX file";
        return false;
    }
    int version = in.U8(1);
    int encoding = in.U8(2);
    int bits = in.U8(3);
    int xMin = in.U16(4);
    int yMin = in.U16(6);
    int xMax = in.U16(8);
    int yMax = in.U16(10);
    int planes = in.U8(65);
    std::size_t bytesPerLine = in.U16(66);
    if (encoding > 1) {
        error = "unknown encoding " + std::to_string(encoding);
        return false;
    }
    if (xMax < xMin || yMax < yMin) {
        error = "invalid picture size";
        return false;
    }
    int width = xMax - xMin + 1;
    int height = yMax - yMin + 1;
    bool packed = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    bool bitPlanes = bits == 1 && planes >= 2 && planes <= 4;
    bool colourPlanes = bits == 8 && (planes == 3 || planes == 4);
    if (!packed && !bitPlanes && !colourPlanes) {
        error = "unsupported layout of " + std::to_string(planes) + " planes of " +
                std::to_string(bits) + " bits";
        return false;
    }
    std::size_t neededPerLine = (std::size_t(width) * std::size_t(bits) + 7) / 8;
    if (bytesPerLine < neededPerLine) {
        error = "scan line shorter than the picture";
        return false;
    }
    // Writers pad lines to an even or a four-byte length; far longer lines
    // would only let a header ask for memory the picture does not need.
    if (bytesPerLine > neededPerLine + 64) {
        error = "scan line length " + std::to_string(bytesPerLine) + " does not fit the width";
        return false;
    }
    // The data must be able to fill the picture before any of it is made:
    // a run of the coding gives at most 63 bytes for its two, so a short
    // file cannot ask for a large picture.
    std::size_t lineBytes = bytesPerLine * std::size_t(planes);
    std::size_t pixelBytes = lineBytes * std::size_t(height);
    std::size_t dataBytes = bytes.size() - kHeaderSize;
    std::size_t mostDecoded = encoding == 0 ? dataBytes : dataBytes / 2 * 63 + dataBytes % 2;
    if (pixelBytes > mostDecoded) {
        error = "pixel data is truncated: " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels need more than the file's " + std::to_string(dataBytes) + " bytes";
        return false;
    }
    // The picture becomes the caller's only when its data is whole.
    int outBpp = (packed && bits == 1) ? 1 : colourPlanes ? (planes == 4 ? 32 : 24) : 8;
    Image picture;
    if (!picture.Create(width, height, outBpp)) {
        error = picture.LastError();
        return false;
    }
    picture.dpiX = in.U16(12);
    picture.dpiY = in.U16(14);

    // Scan lines, decoded as one stream (some writers let a run cross the end
    // of a line).
    std::vector<std::uint8_t> data(pixelBytes);
    std::size_t pos = kHeaderSize;
    std::size_t filled = 0;
    if (encoding == 0) {
        if (bytes.size() - pos < data.size()) {
            error = "pixel data is truncated";
            return false;
        }
        std::copy_n(bytes.data() + pos, data.size(), data.begin());
        pos += data.size();
    } else {
        while (filled < data.size()) {
            if (pos >= bytes.size()) {
                error = "pixel data is truncated";
                return false;
            }
            std::uint8_t b = bytes[pos++];
            std::size_t count = 1;
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (pos >= bytes.size()) {
                    error = "pixel data is truncated";
                    return false;
                }
                b = bytes[pos++];
            }
            count = std::min(count, data.size() - filled);
            std::fill_n(data.begin() + std::ptrdiff_t(filled), count, b);
            filled += count;
        }
    }

    // Palette.
    std::vector<Rgba> palette;
    if (packed && bits == 8) {
        std::size_t at = bytes.size() >= 769 ? bytes.size() - 769 : 0;
        if (version >= 5 && at >= pos && bytes.size() >= 769 && bytes[at] == kPaletteMarker) {
            for (std::size_t i = 0; i < 256; ++i)
                palette.push_back(Rgba{bytes[at + 1 + 3 * i], bytes[at + 2 + 3 * i],
                                       bytes[at + 3 + 3 * i], 255});
        } else {
            for (int i = 0; i < 256; ++i)
                palette.push_back(Rgba{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255});
        }
    } else if (outBpp == 1) {
        Rgba first{in.U8(16), in.U8(17), in.U8(18), 255};
        Rgba second{in.U8(19), in.U8(20), in.U8(21), 255};
        if (first == second)
            palette = {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}};
        else
            palette = {first, second};
    } else if (outBpp == 8) {
        bool empty = true;
        for (std::size_t i = 16; i < 64; ++i)
            if (bytes[i] != 0)
                empty = false;
        for (std::size_t i = 0; i < 16; ++i)
            palette.push_back(empty ? kDefaultPalette16[i]
                                    : Rgba{bytes[16 + 3 * i], bytes[17 + 3 * i],
                                           bytes[18 + 3 * i], 255});
    }
    if (picture.IsPaletted())
        picture.SetPalette(palette);

    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = data.data() + std::size_t(y) * lineBytes;
        std::uint8_t* dst = picture.Row(y);
        if (outBpp == 1) {
            std::copy_n(line, picture.Stride(), dst);
        } else if (packed) {
            int perByte = 8 / bits;
            for (int x = 0; x < width; ++x) {
                int shift = 8 - bits * (x % perByte + 1);
                dst[x] = std::uint8_t((line[x / perByte] >> shift) & ((1 << bits) - 1));
            }
        } else if (bitPlanes) {
            for (int x = 0; x < width; ++x) {
                int index = 0;
                for (int p = 0; p < planes; ++p) {
                    const std::uint8_t* plane = line + std::size_t(p) * bytesPerLine;
                    index |= ((plane[x >> 3] >> (7 - (x & 7))) & 1) << p;
                }
                dst[x] = std::uint8_t(index);
            }
        } else {
            for (int x = 0; x < width; ++x)
                for (int p = 0; p < planes; ++p)
                    dst[std::size_t(x) * std::size_t(planes) + std::size_t(p)] =
                        line[std::size_t(p) * bytesPerLine + std::size_t(x)];
        }
    }
    out = std::move(picture);
    return true;
}

namespace {

// Codes one scan line: runs of up to 63 equal bytes; a single byte below
// 0xC0 stands for itself.
void EncodeLine(const std::uint8_t* line, std::size_t count, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < count) {
        std::uint8_t value = line[i];
        std::size_t run = 1;
        while (i + run < count && run < 63 && line[i + run] == value)
            ++run;
        if (run > 1 || (value & 0xC0) == 0xC0)
            out.push_back(std::uint8_t(0xC0 | run));
        out.push_back(value);
        i += run;
    }
}

}  // namespace

bool EncodePcx(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    int w = image.Width();
    int h = image.Height();
    int bpp = image.BitsPerPixel();
    if (w > 65536 || h > 65536) {
        error = "picture too large for PCX";
        return false;
    }
    int bits = bpp == 1 ? 1 : 8;
    int planes = bpp <= 8 ? 1 : 3;
    std::size_t bytesPerLine = (std::size_t(w) * std::size_t(bits) + 7) / 8;
    bytesPerLine += bytesPerLine & 1;  // lines hold an even number of bytes

    out.assign(kHeaderSize, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = std::uint8_t(bits);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = std::uint8_t(v);
        out[at + 1] = std::uint8_t(v >> 8);
    };
    put16(8, std::uint32_t(w - 1));
    put16(10, std::uint32_t(h - 1));
    put16(12, std::uint32_t(std::clamp(image.dpiX, 0, 65535)));
    put16(14, std::uint32_t(std::clamp(image.dpiY, 0, 65535)));
    if (bpp == 1) {
        for (std::size_t i = 0; i < 2; ++i) {
            out[16 + 3 * i] = image.Palette()[i].red;
            out[17 + 3 * i] = image.Palette()[i].green;
            out[18 + 3 * i] = image.Palette()[i].blue;
        }
    }
    out[65] = std::uint8_t(planes);
    put16(66, std::uint32_t(bytesPerLine));
    put16(68, bpp == 8 && IsGreyRamp(image.Palette()) ? 2 : 1);

    // Padding pixels of one-bit lines take the lighter colour, so that a
    // printer that prints the whole line prints nothing there.
    std::uint8_t padBits = 0;
    if (bpp == 1 && Luminance(image.Palette()[1]) > Luminance(image.Palette()[0]))
        padBits = 0xFF;

    std::vector<std::uint8_t> line(bytesPerLine * std::size_t(planes));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = image.Row(y);
        std::fill(line.begin(), line.end(), 0);
        if (bpp == 1) {
            std::fill(line.begin(), line.end(), padBits);
            std::copy_n(src, image.Stride(), line.begin());
            if (w % 8 != 0) {
                std::uint8_t keep = std::uint8_t(0xFF << (8 - w % 8));
                std::size_t last = std::size_t(w / 8);
                line[last] = std::uint8_t((src[last] & keep) | (padBits & ~keep));
            }
        } else if (bpp == 8) {
            std::copy_n(src, w, line.begin());
        } else {
            int n = bpp / 8;
            for (int x = 0; x < w; ++x)
                for (int p = 0; p < 3; ++p)
                    line[std::size_t(p) * bytesPerLine + std::size_t(x)] =
                        src[std::size_t(x) * std::size_t(n) + std::size_t(p)];
        }
        for (int p = 0; p < planes; ++p)
            EncodeLine(line.data() + std::size_t(p) * bytesPerLine, bytesPerLine, out);
    }
    if (bpp == 8) {
        out.push_back(kPaletteMarker);
        for (const Rgba& c : image.Palette()) {
            out.push_back(c.red);
            out.push_back(c.green);
            out.push_back(c.blue);
        }
    }
    return true;
}

}  // namespace wc::codec
