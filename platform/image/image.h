// The in-memory picture of the client: pixels of 1, 8, 24 or 32 bits (the
// last with an alpha channel), a palette for the first two, and what the file
// formats carry besides the pixels (resolution, transparent colour, EXIF
// orientation, JPEG quality). It loads and saves BMP, GIF, JPEG, PCX, PNG and
// TIFF, converts between depths, turns and resamples.
//
// Rows run top-down: row 0 is the top of the picture. Failures are reported
// by a false result and the text of LastError(); nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wc {

// Format codes of the loaders and savers. The numbers are those the project
// data and the actions use (0 lets the loader recognise the content).
enum class ImageFormat : int {
    Unknown = 0,
    Bmp = 1,
    Gif = 2,
    Jpeg = 3,
    Png = 4,
    Tiff = 6,
    Pcx = 8,
};

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The platform's colour reference 0x00BBGGRR (red in the low byte).
constexpr std::uint32_t ToColorRef(Rgba c) {
    return std::uint32_t(c.red) | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.blue) << 16);
}
constexpr Rgba FromColorRef(std::uint32_t ref) {
    return Rgba{std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF),
                std::uint8_t((ref >> 16) & 0xFF), 255};
}

enum class ResampleMode {
    Nearest,  // each target pixel takes the nearest source pixel; the depth is kept
    Bicubic,  // two passes of a cubic filter, edge pixels repeated outside the source
};

// Limits that keep a hostile file from asking for unbounded memory.
inline constexpr int kMaxImageSide = 65535;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;

class Image {
public:
    Image() = default;

    // A new picture of the given depth (1, 8, 24 or 32), all pixels zero.
    // 1-bit pictures get the palette black, white; 8-bit ones a grey ramp.
    bool Create(int width, int height, int bitsPerPixel);
    void Clear();

    bool IsValid() const { return width_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    bool HasAlpha() const { return bitsPerPixel_ == 32; }
    bool IsPaletted() const { return bitsPerPixel_ == 1 || bitsPerPixel_ == 8; }
    // The format the picture was last loaded from (Unknown for a created one).
    ImageFormat Format() const { return format_; }
    const std::string& LastError() const { return lastError_; }

    // Palettes always hold 2 (1-bit) or 256 (8-bit) entries, so every pixel
    // value names an entry. SetPalette pads a shorter list with black.
    const std::vector<Rgba>& Palette() const { return palette_; }
    void SetPalette(const std::vector<Rgba>& colours);

    // Raw rows: 1-bit rows pack 8 pixels a byte, leftmost in the high bit;
    // 8-bit rows hold palette indexes; 24-bit rows red, green, blue; 32-bit
    // rows red, green, blue, alpha (not premultiplied).
    int Stride() const { return stride_; }
    std::uint8_t* Row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(stride_); }
    const std::uint8_t* Row(int y) const {
        return pixels_.data() + std::size_t(y) * std::size_t(stride_);
    }

    // Colour of a pixel; outside the picture: transparent black.
    Rgba GetPixel(int x, int y) const;
    // Sets a pixel's colour (a paletted picture takes the nearest entry);
    // positions outside the picture are ignored.
    void SetPixel(int x, int y, Rgba colour);
    // Palette index of a pixel of a paletted picture (0 otherwise or outside).
    int GetPixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, int index);
    // A vertical line from row y1 to row y2, both end points drawn; pixels
    // outside the picture are ignored.
    void DrawVerticalLine(int x, int y1, int y2, Rgba colour);

    // Resolution in dots per inch, 0 when the file gave none.
    int dpiX = 0;
    int dpiY = 0;
    // Transparent palette entry of a paletted picture (-1 none), and the
    // transparent colour of a 24- or 32-bit one.
    int transparentIndex = -1;
    std::optional<Rgba> transparentColour;
    // Colour that rotation gives the corners outside the turned picture.
    Rgba background{255, 255, 255, 255};
    // EXIF orientation read from a JPEG (0 when it had none, 1 = upright).
    int exifOrientation = 0;
    // Quality of the next JPEG save, 1 to 100.
    int jpegQuality = 90;

    // The transparent colour of the picture, whichever form it has.
    std::optional<Rgba> TransparentColour() const;

    // --- Loading and saving (image_io.cpp)
    // Loads a file: the format is a first guess; when it is Unknown or the
    // file does not decode that way, the content decides.
    bool Load(const std::filesystem::path& file, ImageFormat guess);
    // Decodes bytes in exactly the given format; Unknown recognises the content.
    bool Decode(std::span<const std::uint8_t> bytes, ImageFormat format);
    // Encodes or saves in a format; Unknown is written as BMP.
    bool Encode(ImageFormat format, std::vector<std::uint8_t>& out);
    bool Save(const std::filesystem::path& file, ImageFormat format);

    // --- Depth and colour (image_convert.cpp)
    // A paletted picture whose palette holds only greys.
    bool IsGrayScale() const;
    // To 8 bits with a grey-ramp palette (alpha is dropped).
    bool GrayScale();
    // To 8 or 24 bits; a picture at or above that depth is left as it is.
    bool IncreaseBpp(int bits);
    // To 1 bit (black, white) or 8 bits; a picture at or below that depth is
    // left as it is. Without error diffusion 1 bit is a threshold at half
    // brightness; 8 bits keep the exact colours when there are at most 256 of
    // them and otherwise take a fixed 256-colour palette.
    bool DecreaseBpp(int bits, bool errorDiffusion);
    // Mixes a 32-bit picture onto a background colour by its alpha and drops
    // the alpha channel (24 bits afterwards); other pictures are unchanged.
    bool FlattenAlpha(Rgba backgroundColour);

    // --- Geometry (image_transform.cpp)
    // Exact quarter and half turns and mirrors, at any depth.
    bool RotateRight();  // clockwise
    bool RotateLeft();   // counter-clockwise
    bool Rotate180();
    bool FlipHorizontal();
    bool FlipVertical();
    // Turns the picture upright by an EXIF orientation (0: the one read from
    // the file) and records orientation 1.
    bool TurnUpright(int orientation = 0);
    // Turns clockwise by an angle in degrees with bilinear interpolation; the
    // canvas grows to hold the whole turned picture and the corners take the
    // background colour. The result has 24 bits (32 with alpha).
    bool Rotate(float degrees);
    // Resamples to a new size (each side 1 or more).
    bool Resample(int newWidth, int newHeight, ResampleMode mode);

    // Sets the error text and returns false, for the codecs and operations.
    bool Fail(std::string message);

private:
    // Takes the pixels, size, depth and palette of another picture and keeps
    // this one's metadata: the conversions build their result apart first.
    void TakePixels(Image&& other);
    // Replaces the picture by an exact turn or mirror of itself.
    bool Remap(int mapping);

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int stride_ = 0;
    ImageFormat format_ = ImageFormat::Unknown;
    std::vector<std::uint8_t> pixels_;
    std::vector<Rgba> palette_;
    std::string lastError_;
};

// Recognises a picture by its first bytes (Unknown when none matches).
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

// Index of the palette entry nearest to a colour (by squared distance).
int NearestPaletteIndex(const std::vector<Rgba>& palette, Rgba colour);

// Brightness of a colour, 0 to 255 (ITU-R BT.601 weights).
inline std::uint8_t Luminance(Rgba c) {
    return std::uint8_t((c.red * 299 + c.green * 587 + c.blue * 114 + 500) / 1000);
}

}  // namespace wc
