// Bitmaps over cairo image surfaces.
#include "platform/ui/bitmap.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace wc::ui {

namespace {

void OnPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The picture's rows through libpng; false once libpng reported an error.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, cairo_surface_t* surface) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    png_init_io(png, file);
    // Screens are large runs of one colour, which the fastest level finds
    // without row filters and within a 4 KB window; the small window and
    // hash table keep zlib's state to a few pages, where the defaults make a
    // short-lived process fault in about 256 KB for one picture.
    png_set_compression_level(png, 1);
    png_set_compression_mem_level(png, 4);
    png_set_compression_window_bits(png, 12);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * stride);
    png_write_end(png, nullptr);
    return true;
}

// Screens are saved at every step of a headless run, so an opaque bitmap is
// written by libpng with fast compression (the pixels are those cairo would
// write; only the file is larger). Each pixel is B, G, R and an unused byte
// in memory.
bool WriteOpaquePng(cairo_surface_t* surface, const std::string& path, std::string* error) {
    cairo_surface_flush(surface);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = png && info && WriteRows(png, info, file, surface);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0 && written) {
        written = false;
        failure = std::strerror(errno);
    }
    if (!written && error) *error = failure.empty() ? "cannot write " + path : failure;
    return written;
}

// An opaque black surface whose pixels are written once. cairo's own surfaces
// start zeroed, and black with the unused byte set would write them again.
cairo_surface_t* CreateOpaqueBlack(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0) return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(stride);
    auto* data = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<std::size_t>(height)));
    if (!data) return nullptr;
    // One row by pixels, the others copied from it (memcpy goes by wide words).
    std::fill_n(reinterpret_cast<std::uint32_t*>(data), rowBytes / 4, PixelFromColor(Rgb(0, 0, 0)));
    for (int y = 1; y < height; ++y) std::memcpy(data + rowBytes * static_cast<std::size_t>(y), data, rowBytes);
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
    static const cairo_user_data_key_t kPixels{};
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &kPixels, data, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        std::free(data);
        return nullptr;
    }
    return s;
}

}  // namespace

Bitmap::Bitmap(int width, int height, bool withAlpha) : alpha_(withAlpha) {
    if (width <= 0 || height <= 0) return;
    // A surface with alpha starts fully transparent, as cairo zeroes it.
    cairo_surface_t* s = withAlpha ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)
                                   : CreateOpaqueBlack(width, height);
    if (!s) return;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    surface_ = s;
    width_ = width;
    height_ = height;
}

Bitmap::Bitmap(cairo_surface_t* adopted) : surface_(adopted) {
    width_ = cairo_image_surface_get_width(adopted);
    height_ = cairo_image_surface_get_height(adopted);
    alpha_ = cairo_image_surface_get_format(adopted) == CAIRO_FORMAT_ARGB32;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      alpha_(other.alpha_) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        alpha_ = other.alpha_;
    }
    return *this;
}

Bitmap::~Bitmap() {
    if (surface_) cairo_surface_destroy(surface_);
}

Bitmap Bitmap::FromPngFile(const std::string& path, std::string* error) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return Bitmap();
    }
    cairo_format_t f = cairo_image_surface_get_format(s);
    if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) {
        // Grey or paletted PNGs arrive in other formats: draw them into ours.
        Bitmap converted(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), true);
        cairo_t* cr = cairo_create(converted.surface_);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return converted;
    }
    return Bitmap(s);
}

std::uint32_t* Bitmap::Row(int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                            static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
}

const std::uint32_t* Bitmap::Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface_) +
        static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
}

void Bitmap::Flush() const {
    if (surface_) cairo_surface_flush(surface_);
}

void Bitmap::MarkDirty(const Rect& rect) {
    if (surface_) cairo_surface_mark_dirty_rectangle(surface_, rect.left, rect.top, rect.Width(), rect.Height());
}

ColorRef Bitmap::GetPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColor;
    Flush();
    return ColorFromPixel(Row(y)[x]);
}

void Bitmap::SetPixel(int x, int y, ColorRef color) {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Flush();
    Row(y)[x] = PixelFromColor(color);
    MarkDirty({x, y, x + 1, y + 1});
}

void Bitmap::Fill(ColorRef color) {
    if (!surface_) return;
    Flush();
    std::uint32_t p = PixelFromColor(color);
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* row = Row(y);
        for (int x = 0; x < width_; ++x) row[x] = p;
    }
    cairo_surface_mark_dirty(surface_);
}

Bitmap Bitmap::Clone() const {
    if (!surface_) return Bitmap();
    Bitmap copy(width_, height_, alpha_);
    Flush();
    copy.Flush();
    for (int y = 0; y < height_; ++y) std::memcpy(copy.Row(y), Row(y), static_cast<std::size_t>(width_) * 4);
    cairo_surface_mark_dirty(copy.surface_);
    return copy;
}

bool Bitmap::SavePng(const std::string& path, std::string* error) const {
    if (!surface_) {
        if (error) *error = "empty bitmap";
        return false;
    }
    if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24 && std::endian::native == std::endian::little)
        return WriteOpaquePng(surface_, path, error);
    cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace wc::ui
