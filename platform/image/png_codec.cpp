// PNG pictures through libpng. libpng reports errors by a long jump back to
// the function that set the jump point, so the work between the jump point
// and the end keeps its state in the reader or writer record (no local
// objects with destructors are jumped over).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/image/codecs.h"

namespace wc::codec {

namespace {

// Holds all decode state in one place so that a long jump out of ReadBody loses nothing that needs
// freeing. rows holds pointers into the output picture's rows. palette keeps the colour table
// built for the picture.
struct PngReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    std::string error;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    std::vector<Rgba> palette;

    // Runs on every way out of DecodePng, including after a long jump, because the record is
    // declared before the jump point. The info struct is passed only when it was created.
    ~PngReader() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// out is the caller's buffer, and WriteBytes appends to it. palette and alphas are filled inside
// WriteBody, and row is its scan buffer. They live here rather than as WriteBody locals because a
// long jump skips WriteBody's frame.
struct PngWriter {
    std::vector<std::uint8_t>* out = nullptr;
    std::string error;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<std::uint8_t> row;

    ~PngWriter() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// The error pointer is &r.error or &w.error, as registered when the struct was created. A null
// message becomes "decoding failed". png_longjmp returns control to the setjmp in DecodePng or
// EncodePng, so this function never returns.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error)
        *error = message ? message : "decoding failed";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// pos never passes bytes.size(), so the subtraction cannot wrap. A request longer than what is
// left goes through png_error to OnError, which records "file is truncated" and jumps.
void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > r->bytes.size() - r->pos)
        png_error(png, "file is truncated");
    std::memcpy(data, r->bytes.data() + r->pos, length);
    r->pos += length;
}

// Appends the encoded bytes to whatever out already holds.
void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + length);
}

// Nothing is buffered between WriteBytes calls, so there is nothing to flush.
void Flush(png_structp) {}

// Everything after the jump point; returns false (with r.error) for a
// picture it will not take, and long-jumps for what libpng refuses.
bool ReadBody(PngReader& r, Image& out) {
    png_structp png = r.png;
    png_infop info = r.info;
    // Makes png_read_info refuse a side longer than kMaxImageSide by a long jump, before any pixel
    // memory exists.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    // The product is taken in 64 bits. Two sides at kMaxImageSide can multiply past 32 bits.
    if (std::int64_t(width) * height > kMaxImagePixels) {
        r.error = "picture too large";
        return false;
    }

    png_colorp pngPalette = nullptr;
    int paletteSize = 0;
    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColour = nullptr;
    bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTrns)
        png_get_tRNS(png, info, &trnsAlpha, &trnsCount, &trnsColour);

    int outBpp = 24;
    int transparentIndex = -1;
    std::vector<Rgba>& palette = r.palette;

    // After stripping, every sample is 8 bits. Trace: a 16-bit value 0xABCD becomes 0xAB.
    if (depth == 16)
        png_set_strip_16(png);

    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_get_PLTE(png, info, &pngPalette, &paletteSize);
        // One fully transparent entry is kept as the transparent index; any
        // other use of the alpha table needs a real alpha channel.
        int clear = 0;
        int partial = 0;
        // Entries past trnsCount count as opaque. Trace: alphas {255, 0} give clear 1 and partial
        // 0, so the palette stays and index 1 becomes transparent. Alphas {0, 0, 255} give clear
        // 2, which forces RGBA.
        for (int i = 0; hasTrns && trnsAlpha && i < trnsCount && i < paletteSize; ++i) {
            if (trnsAlpha[i] == 0) {
                ++clear;
                transparentIndex = i;
            } else if (trnsAlpha[i] != 255) {
                ++partial;
            }
        }
        if (partial > 0 || clear > 1) {
            // png_set_expand turns palette plus tRNS into RGBA rows. No index survives, so
            // transparentIndex is dropped.
            png_set_expand(png);
            outBpp = 32;
            transparentIndex = -1;
        } else {
            for (int i = 0; i < paletteSize; ++i)
                palette.push_back(Rgba{pngPalette[i].red, pngPalette[i].green, pngPalette[i].blue, 255});
            // A 1-bit palette stays packed at 1 bpp. Depths 2 and 4 are unpacked to one byte per
            // index.
            if (depth == 1) {
                outBpp = 1;
            } else {
                outBpp = 8;
                if (depth < 8)
                    png_set_packing(png);
            }
        }
    } else if (type == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1) {
            outBpp = 1;
            palette = {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}};
        } else {
            outBpp = 8;
            if (depth < 8)
                png_set_expand_gray_1_2_4_to_8(png);
        }
        // The key is brought to the output scale. Trace: depth 4 with key 5 gives 5*255/15 = 85,
        // and depth 16 with 0x1234 gives 0x12. At depth 1 the key stays 0 or 1, an index into the
        // black/white palette.
        if (hasTrns && trnsColour) {
            int grey = trnsColour->gray;
            if (depth == 16)
                grey >>= 8;
            else if (depth > 1 && depth < 8)
                grey = grey * 255 / ((1 << depth) - 1);
            transparentIndex = std::clamp(grey, 0, outBpp == 1 ? 1 : 255);
        }
    } else if (type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        // Grey plus alpha is widened to RGB, so each pixel becomes 4 bytes, matching 32 bpp.
        png_set_gray_to_rgb(png);
        outBpp = 32;
    } else if (type == PNG_COLOR_TYPE_RGB_ALPHA) {
        outBpp = 32;
    } else {
        outBpp = 24;
    }
    bool rgbKey = type == PNG_COLOR_TYPE_RGB && hasTrns && trnsColour;

    png_set_interlace_handling(png);
    // Updating the info makes png_get_rowbytes below report the row length after the transforms
    // set above.
    png_read_update_info(png, info);

    if (!out.Create(int(width), int(height), outBpp)) {
        r.error = out.LastError();
        return false;
    }
    // A grey picture deeper than 1 bit has no palette here, so SetPalette is skipped for it.
    if (outBpp <= 8 && !palette.empty())
        out.SetPalette(palette);
    out.transparentIndex = transparentIndex;
    if (rgbKey) {
        // The 16-bit key keeps its high byte, matching what png_set_strip_16 does to the pixels.
        int shift = depth == 16 ? 8 : 0;
        out.transparentColour = Rgba{std::uint8_t(trnsColour->red >> shift),
                                     std::uint8_t(trnsColour->green >> shift),
                                     std::uint8_t(trnsColour->blue >> shift), 255};
    }

    std::size_t rowBytes = png_get_rowbytes(png, info);
    // libpng writes rowBytes into each row pointer, so that length must fit the picture's own row.
    if (rowBytes > std::size_t(out.Stride())) {
        r.error = "unexpected row length";
        return false;
    }
    // The row pointers aim at the picture's own memory, so png_read_image decodes in place. With
    // interlace handling it fills all passes.
    r.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        r.rows[y] = out.Row(int(y));
    png_read_image(png, r.rows.data());
    // Reads the chunks after the pixel data. Passing null discards what those chunks hold.
    png_read_end(png, nullptr);

    png_uint_32 resX = 0;
    png_uint_32 resY = 0;
    int unit = 0;
    // A pHYs chunk with an unknown unit gives only an aspect ratio, so it leaves the dpi fields
    // unchanged.
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        out.dpiX = DpiFromDotsPerMetre(resX);
        out.dpiY = DpiFromDotsPerMetre(resY);
    }
    return true;
}

// Chooses the colour type from bits per pixel: 1 gives a 1-bit palette, 8 gives grey or palette,
// 32 gives RGBA, and anything else is written as 8-bit RGB.
bool WriteBody(PngWriter& w, const Image& image) {
    png_structp png = w.png;
    png_infop info = w.info;
    int bpp = image.BitsPerPixel();
    int type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    if (bpp == 1) {
        type = PNG_COLOR_TYPE_PALETTE;
        depth = 1;
    } else if (bpp == 8) {
        type = IsGreyRamp(image.Palette()) ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
    } else if (bpp == 32) {
        type = PNG_COLOR_TYPE_RGB_ALPHA;
    }
    png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), depth, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        for (const Rgba& c : image.Palette())
            w.palette.push_back(png_color{c.red, c.green, c.blue});
        png_set_PLTE(png, info, w.palette.data(), int(w.palette.size()));
        // The alpha table runs only up to the transparent entry. Trace: index 3 gives {255, 255,
        // 255, 0}, and entries after it are opaque.
        if (image.transparentIndex >= 0 && std::size_t(image.transparentIndex) < w.palette.size()) {
            w.alphas.assign(std::size_t(image.transparentIndex) + 1, 255);
            w.alphas.back() = 0;
            png_set_tRNS(png, info, w.alphas.data(), int(w.alphas.size()), nullptr);
        }
    } else if (type == PNG_COLOR_TYPE_GRAY && image.transparentIndex >= 0) {
        png_color_16 grey{};
        // The transparent index is the grey value itself, because the picture is a grey ramp.
        grey.gray = png_uint_16(image.transparentIndex);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    } else if (type == PNG_COLOR_TYPE_RGB && image.transparentColour) {
        png_color_16 colour{};
        colour.red = image.transparentColour->red;
        colour.green = image.transparentColour->green;
        colour.blue = image.transparentColour->blue;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (image.dpiX > 0 && image.dpiY > 0)
        png_set_pHYs(png, info, DotsPerMetreFromDpi(image.dpiX), DotsPerMetreFromDpi(image.dpiY),
                     PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The image is const, while png_write_row takes a writable pointer, so each row is copied into
    // w.row first.
    w.row.resize(std::size_t(image.Stride()));
    for (int y = 0; y < image.Height(); ++y) {
        std::copy_n(image.Row(y), image.Stride(), w.row.begin());
        png_write_row(png, w.row.data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    PngReader r;
    r.bytes = bytes;
    // The signature is checked before any libpng struct is created.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.error, OnError, OnWarning);
    if (r.png)
        r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) {
        error = "out of memory";
        return false;
    }
    png_set_read_fn(r.png, &r, ReadBytes);
    // setjmp returns nonzero only after OnError jumps. out is cleared so no half-decoded picture
    // remains, and r's destructor frees the libpng structs.
    if (setjmp(png_jmpbuf(r.png))) {
        error = r.error.empty() ? "decoding failed" : r.error;
        out.Clear();
        return false;
    }
    if (!ReadBody(r, out)) {
        error = r.error;
        out.Clear();
        return false;
    }
    return true;
}

bool EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    PngWriter w;
    w.out = &out;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.error, OnError, OnWarning);
    if (w.png)
        w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) {
        error = "out of memory";
        return false;
    }
    png_set_write_fn(w.png, &w, WriteBytes, Flush);
    // Reached again only through OnError. w's destructor then frees the write structs.
    if (setjmp(png_jmpbuf(w.png))) {
        error = w.error.empty() ? "encoding failed" : w.error;
        return false;
    }
    return WriteBody(w, image);
}

}  // namespace wc::codec
