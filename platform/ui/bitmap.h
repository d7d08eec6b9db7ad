// A bitmap: a block of pixels in memory (a cairo image surface), the target of
// memory canvases and the pixels of the screen itself. Opaque bitmaps keep
// 0x00RRGGBB per pixel; bitmaps with alpha keep premultiplied 0xAARRGGBB.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

namespace wc::ui {

class Bitmap {
public:
    Bitmap() = default;
    // A new bitmap, filled with black (or fully transparent with alpha).
    Bitmap(int width, int height, bool withAlpha = false);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap();

    // Reads a PNG file; an invalid bitmap with the reason in *error on failure.
    static Bitmap FromPngFile(const std::string& path, std::string* error = nullptr);

    bool IsValid() const { return surface_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Size GetSize() const { return {width_, height_}; }
    bool HasAlpha() const { return alpha_; }
    cairo_surface_t* Surface() const { return surface_; }

    // Direct pixel access. Call Flush before reading or writing the rows when
    // cairo may have drawn, and MarkDirty after writing them.
    std::uint32_t* Row(int y);
    const std::uint32_t* Row(int y) const;
    void Flush() const;
    void MarkDirty(const Rect& rect);

    // One pixel as a colour; kInvalidColor outside the bitmap.
    ColorRef GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ColorRef color);
    void Fill(ColorRef color);
    // A copy of the pixels (same size and kind).
    Bitmap Clone() const;

    bool SavePng(const std::string& path, std::string* error = nullptr) const;

private:
    explicit Bitmap(cairo_surface_t* adopted);

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool alpha_ = false;
};

// Pixel word <-> colour for opaque pixels.
constexpr std::uint32_t PixelFromColor(ColorRef c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}
constexpr ColorRef ColorFromPixel(std::uint32_t p) {
    return Rgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
}

}  // namespace wc::ui
