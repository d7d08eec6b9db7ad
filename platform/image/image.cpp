// The picture type itself: storage, palette and pixel access. Codecs,
// conversions and geometry live in the neighbouring files.
#include "platform/image/image.h"

#include <algorithm>

namespace wc {

namespace {

// Rows carry no padding: a 1-bit row rounds up to whole bytes (width 10 gives 2 bytes), and the
// default case serves 32 bits, the only other depth Create lets through.
int RowBytes(int width, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return (width + 7) / 8;
    case 8: return width;
    case 24: return width * 3;
    default: return width * 4;
    }
}

}  // namespace

bool Image::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool Image::Create(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return Fail("unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
    // The product is taken in 64 bits because two sides of up to 65535 would overflow an int; the
    // pixel limit of 2^26 keeps a 32-bit picture at no more than 256 MiB.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        std::int64_t(width) * height > kMaxImagePixels)
        return Fail("unsupported picture size " + std::to_string(width) + " x " +
                    std::to_string(height));
    // Both checks come before Clear, so a failed Create leaves the current picture as it was; a
    // successful one also drops the resolution, transparency, orientation and format of the old
    // picture.
    Clear();
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    stride_ = RowBytes(width, bitsPerPixel);
    // Zero bytes mean palette index 0 for paletted depths, black for 24 bits and fully transparent
    // black for 32 bits.
    pixels_.assign(std::size_t(stride_) * std::size_t(height), 0);
    if (bitsPerPixel == 1) {
        // The palette sizes set here (2 and 256) are what lets the pixel readers index the palette
        // without a range check.
        palette_ = {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}};
    } else if (bitsPerPixel == 8) {
        palette_.resize(256);
        for (int i = 0; i < 256; ++i)
            palette_[i] = Rgba{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255};
    }
    return true;
}

void Image::Clear() {
    width_ = height_ = bitsPerPixel_ = stride_ = 0;
    format_ = ImageFormat::Unknown;
    pixels_.clear();
    palette_.clear();
    dpiX = dpiY = 0;
    transparentIndex = -1;
    transparentColour.reset();
    exifOrientation = 0;
}

// The format, resolution, transparent colour and orientation of this picture stay as they were;
// the source is left empty.
void Image::TakePixels(Image&& other) {
    width_ = other.width_;
    height_ = other.height_;
    bitsPerPixel_ = other.bitsPerPixel_;
    stride_ = other.stride_;
    pixels_ = std::move(other.pixels_);
    palette_ = std::move(other.palette_);
    other.Clear();
    // A palette index means nothing once the new pixels hold direct colours, so it is dropped
    // rather than left to name a missing entry.
    if (!IsPaletted())
        transparentIndex = -1;
}

// Pictures without a palette ignore the call, and colours beyond 2 or 256 are dropped.
void Image::SetPalette(const std::vector<Rgba>& colours) {
    if (!IsPaletted())
        return;
    std::size_t size = bitsPerPixel_ == 1 ? 2 : 256;
    palette_.assign(size, Rgba{0, 0, 0, 255});
    std::copy_n(colours.begin(), std::min(size, colours.size()), palette_.begin());
}

int Image::GetPixelIndex(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const std::uint8_t* row = Row(y);
    if (bitsPerPixel_ == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    if (bitsPerPixel_ == 8)
        return row[x];
    return 0;
}

void Image::SetPixelIndex(int x, int y, int index) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t* row = Row(y);
    if (bitsPerPixel_ == 1) {
        std::uint8_t mask = std::uint8_t(0x80 >> (x & 7));
        // Only the lowest bit of the index counts on 1-bit rows, so an index of 2 clears the
        // pixel.
        if (index & 1)
            row[x >> 3] |= mask;
        else
            row[x >> 3] &= std::uint8_t(~mask);
    } else if (bitsPerPixel_ == 8) {
        // The index is cut to its low 8 bits (300 stores 44), so callers must keep it under 256.
        row[x] = std::uint8_t(index);
    }
}

Rgba Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Rgba{0, 0, 0, 0};
    if (IsPaletted())
        return palette_[std::size_t(GetPixelIndex(x, y))];
    const std::uint8_t* p = Row(y) + std::size_t(x) * (bitsPerPixel_ / 8);
    return Rgba{p[0], p[1], p[2], bitsPerPixel_ == 32 ? p[3] : std::uint8_t(255)};
}

void Image::SetPixel(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    if (IsPaletted()) {
        // Only red, green and blue take part in the match; the alpha of the colour is lost on a
        // paletted picture.
        SetPixelIndex(x, y, NearestPaletteIndex(palette_, colour));
        return;
    }
    std::uint8_t* p = Row(y) + std::size_t(x) * (bitsPerPixel_ / 8);
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
    if (bitsPerPixel_ == 32)
        p[3] = colour.alpha;
}

void Image::DrawVerticalLine(int x, int y1, int y2, Rgba colour) {
    if (x < 0 || x >= width_)
        return;
    if (y1 > y2)
        std::swap(y1, y2);
    // Clipping comes after the swap so a line given bottom to top is clipped the same way; a line
    // wholly above or below the picture leaves y1 > y2 and draws nothing.
    y1 = std::max(y1, 0);
    y2 = std::min(y2, height_ - 1);
    for (int y = y1; y <= y2; ++y)
        SetPixel(x, y, colour);
}

std::optional<Rgba> Image::TransparentColour() const {
    if (IsPaletted()) {
        // The index is checked against the palette because transparentIndex is a public field that
        // callers can set to anything.
        if (transparentIndex >= 0 && std::size_t(transparentIndex) < palette_.size())
            return palette_[std::size_t(transparentIndex)];
        return std::nullopt;
    }
    return transparentColour;
}

// An empty palette gives 0; on equal distances the earlier entry wins because only a strictly
// smaller distance replaces it, and an exact match ends the search early.
int NearestPaletteIndex(const std::vector<Rgba>& palette, Rgba colour) {
    int best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        int dr = int(palette[i].red) - colour.red;
        int dg = int(palette[i].green) - colour.green;
        int db = int(palette[i].blue) - colour.blue;
        int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

}  // namespace wc
