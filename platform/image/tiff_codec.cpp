// TIFF pictures through libtiff, read and written in memory. The first page
// is read through libtiff's RGBA reader, which knows every photometric
// form; bilevel, grey and palette pages are then brought back to 1 or 8 bits.
// Writes 1 bit (PackBits), 8 bits grey or palette, 24 and 32 bits (LZW).
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/image/codecs.h"
#include "platform/late_library.h"

namespace wc::codec {

namespace {

// libtiff is loaded with the first TIFF picture.
#define WC_TIFF_FUNCTIONS(X)                                                                            \
    X(TIFFClientOpenExt) X(TIFFClose) X(TIFFDefaultStripSize) X(TIFFFlush) X(TIFFGetField)              \
    X(TIFFGetFieldDefaulted) X(TIFFOpenOptionsAlloc) X(TIFFOpenOptionsFree)                             \
    X(TIFFOpenOptionsSetErrorHandlerExtR) X(TIFFOpenOptionsSetMaxSingleMemAlloc)                        \
    X(TIFFOpenOptionsSetWarningHandlerExtR) X(TIFFRGBAImageOK) X(TIFFReadRGBAImageOriented) X(TIFFSetField) \
    X(TIFFWriteScanline)
// Every libtiff call here goes through a TiffApi obtained from g_libtiff.Get, so each function
// used must appear in the list above.
WC_LATE_BOUND_API(TiffApi, WC_TIFF_FUNCTIONS)

LateLibrary<TiffApi> g_libtiff("libtiff.so.6");

// libtiff's view of a byte range: read-only for decoding, growing for
// encoding.
struct TiffMemory {
    // The same record serves both ways. When output is set, reads, seeks and size use the buffer
    // being written, so libtiff can read back what it wrote. pos is the one cursor for all procs,
    // and error keeps the first libtiff error text.
    std::span<const std::uint8_t> input;
    std::vector<std::uint8_t>* output = nullptr;
    std::uint64_t pos = 0;
    std::string error;
};

// Near the end this returns fewer bytes than asked, and at or past the end it returns 0.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(handle);
    std::uint64_t length = m->output ? m->output->size() : m->input.size();
    if (size <= 0 || m->pos >= length)
        return 0;
    std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), length - m->pos);
    const std::uint8_t* data = m->output ? m->output->data() : m->input.data();
    std::memcpy(buffer, data + m->pos, std::size_t(n));
    m->pos += n;
    return tmsize_t(n);
}

// Writes at pos and grows the buffer. A seek past the end leaves a zero-filled gap. Totals over
// 2^31 bytes make it return 0 bytes written.
tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(handle);
    if (!m->output || size < 0)
        return 0;
    std::uint64_t end = m->pos + std::uint64_t(size);
    if (end > (std::uint64_t(1) << 31))
        return 0;
    if (m->output->size() < end)
        m->output->resize(std::size_t(end));
    std::memcpy(m->output->data() + m->pos, buffer, std::size_t(size));
    m->pos = end;
    return size;
}

// offset is unsigned, so target < base catches wrap-around. Positions past 2^40 are refused with
// -1. Seeking past the end is allowed, and WriteProc fills the gap.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(handle);
    std::uint64_t length = m->output ? m->output->size() : m->input.size();
    std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? length : 0;
    std::uint64_t target = base + offset;
    if (target < base || target > (std::uint64_t(1) << 40))
        return toff_t(-1);
    m->pos = target;
    return target;
}

// The buffers belong to the callers, so closing releases nothing.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) {
    auto* m = static_cast<TiffMemory*>(handle);
    return m->output ? m->output->size() : m->input.size();
}

// Returning 0 refuses mapping, so libtiff reads through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps only the first message, formatted into at most 511 characters and prefixed with the module
// name when there is one.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
    auto* m = static_cast<TiffMemory*>(user);
    if (m && m->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        m->error = module ? std::string(module) + ": " + text : text;
    }
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The handlers get &memory as user data, so memory must outlive the TIFF handle. The allocation
// cap allows one RGBA raster of kMaxImagePixels plus 4096 bytes.
TIFF* OpenMemory(const TiffApi& libtiff, TiffMemory& memory, const char* mode) {
    TIFFOpenOptions* options = libtiff.TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    libtiff.TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &memory);
    libtiff.TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &memory);
    libtiff.TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImagePixels) * 4 + 4096);
    TIFF* tiff = libtiff.TIFFClientOpenExt("memory", mode, &memory, ReadProc, WriteProc, SeekProc,
                                   CloseProc, SizeProc, MapProc, UnmapProc, options);
    libtiff.TIFFOpenOptionsFree(options);
    return tiff;
}

// Closes the handle on every return. In both codecs it is declared after memory, so it is
// destroyed first, while the buffers it may still touch are alive.
struct TiffCloser {
    const TiffApi& libtiff;
    TIFF* tiff = nullptr;
    ~TiffCloser() {
        if (tiff)
            libtiff.TIFFClose(tiff);
    }
};

// The negated test also rejects NaN. Trace: 118.11 per centimetre gives int(300.0 + 0.5) = 300. An
// absent or unknown unit gives 0.
int ResolutionToDpi(float value, std::uint16_t unit) {
    if (!(value > 0 && value < 1e6f))
        return 0;
    if (unit == RESUNIT_CENTIMETER)
        return int(value * 2.54f + 0.5f);
    if (unit == RESUNIT_INCH)
        return int(value + 0.5f);
    return 0;
}

// Brings an RGBA page back to palette indexes; false when a colour is not in
// the palette (the page then stays at 24 bits).
bool ToIndexes(const std::vector<std::uint32_t>& raster, const std::vector<Rgba>& palette,
               int width, int height, Image& out) {
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    // Filled from the last entry down, so for a repeated colour the lowest index wins.
    for (std::size_t i = palette.size(); i-- > 0;)
        index[ToColorRef(palette[i])] = std::uint8_t(i);
    Image paletted;
    // A two-entry palette gives 1 bpp, and any other size gives 8. out changes only on success, so
    // a failure leaves it for the 24-bit fallback.
    if (!paletted.Create(width, height, palette.size() == 2 ? 1 : 8))
        return false;
    paletted.SetPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = raster[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // The raster's alpha byte is masked off before matching against ToColorRef of each
            // palette entry.
            auto it = index.find(p & 0xFFFFFF);
            if (it == index.end())
                return false;
            paletted.SetPixelIndex(x, y, it->second);
        }
    out = std::move(paletted);
    return true;
}

}  // namespace

bool DecodeTiff(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    const TiffApi* bound = g_libtiff.Get(&error);
    if (!bound) return false;
    const TiffApi& libtiff = *bound;
    TiffMemory memory{bytes, nullptr, 0, {}};
    TiffCloser file{libtiff};
    // "r" opens for reading, and "m" turns off memory mapping.
    file.tiff = OpenMemory(libtiff, memory, "rm");
    if (!file.tiff) {
        error = memory.error.empty() ? "not a TIFF file" : memory.error;
        return false;
    }
    TIFF* tiff = file.tiff;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    // Stays min-is-white when the page has no photometric tag.
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    libtiff.TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    libtiff.TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    libtiff.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    libtiff.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    libtiff.TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    libtiff.TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // Checked before the raster is allocated. With the area at most kMaxImagePixels, width*height
    // cannot overflow size_t.
    if (width == 0 || height == 0 || width > std::uint32_t(kMaxImageSide) ||
        height > std::uint32_t(kMaxImageSide) ||
        std::int64_t(width) * height > kMaxImagePixels) {
        error = "unsupported picture size";
        return false;
    }
    char message[1024] = "";
    // Asks whether the RGBA reader can handle this page. message receives the reason when it
    // cannot.
    if (!libtiff.TIFFRGBAImageOK(tiff, message)) {
        error = message;
        return false;
    }
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    // ORIENTATION_TOPLEFT puts row 0 at the top. The final 1 stops at the first error.
    if (!libtiff.TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
        error = memory.error.empty() ? "pixel data cannot be read" : memory.error;
        return false;
    }
    int w = int(width);
    int h = int(height);

    // Min-is-white pages already come out inverted from the RGBA reader, so the same black/white
    // palette and ramp fit both grey kinds.
    bool grey = (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
                samples == 1;
    bool alpha = extraCount > 0 && (samples == 2 || samples == 4);
    bool done = false;
    if (grey && bits == 1) {
        done = ToIndexes(raster, {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}}, w, h, out);
    } else if (grey && bits <= 8) {
        std::vector<Rgba> ramp;
        for (int i = 0; i < 256; ++i)
            ramp.push_back(Rgba{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255});
        done = ToIndexes(raster, ramp, w, h, out);
    } else if (photometric == PHOTOMETRIC_PALETTE && samples == 1 && bits <= 8) {
        std::uint16_t* red = nullptr;
        std::uint16_t* green = nullptr;
        std::uint16_t* blue = nullptr;
        if (libtiff.TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
            // One map entry per possible value. Trace: 4 bits give 16 entries.
            std::size_t count = std::size_t(1) << bits;
            // Same rule as the RGBA reader: a map with no value above 255 is
            // an old 8-bit map.
            bool sixteen = false;
            for (std::size_t i = 0; i < count; ++i)
                if (red[i] >= 256 || green[i] >= 256 || blue[i] >= 256)
                    sixteen = true;
            std::vector<Rgba> palette;
            for (std::size_t i = 0; i < count; ++i) {
                auto c = [&](std::uint16_t v) { return std::uint8_t(sixteen ? v >> 8 : v); };
                palette.push_back(Rgba{c(red[i]), c(green[i]), c(blue[i]), 255});
            }
            // Any palette except a two-entry one is padded with black to 256 entries, the full set
            // for an 8-bit picture.
            if (palette.size() != 2)
                palette.resize(256, Rgba{0, 0, 0, 255});
            done = ToIndexes(raster, palette, w, h, out);
        }
    }
    if (!done) {
        // The fallback covers every page not brought back to indexes. Each pixel is stored as
        // bytes R, G, B, then A when there is alpha.
        if (!out.Create(w, h, alpha ? 32 : 24)) {
            error = out.LastError();
            return false;
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = out.Row(y);
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = raster[std::size_t(y) * width + std::size_t(x)];
                std::uint8_t* q = row + std::size_t(x) * (alpha ? 4 : 3);
                q[0] = std::uint8_t(TIFFGetR(p));
                q[1] = std::uint8_t(TIFFGetG(p));
                q[2] = std::uint8_t(TIFFGetB(p));
                if (alpha) {
                    // The RGBA reader premultiplies; pictures here are not.
                    unsigned a = TIFFGetA(p);
                    q[3] = std::uint8_t(a);
                    // Trace: alpha 128 with a stored 64 gives (64*255 + 64) / 128 = 128. Alpha 0
                    // and 255 leave the values as they are.
                    for (int k = 0; k < 3 && a > 0 && a < 255; ++k)
                        q[k] = std::uint8_t(std::min(255u, (q[k] * 255u + a / 2) / a));
                }
            }
        }
    }
    float xRes = 0;
    float yRes = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Inches when the page has no unit tag.
    libtiff.TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (libtiff.TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xRes) &&
        libtiff.TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yRes)) {
        out.dpiX = ResolutionToDpi(xRes, unit);
        out.dpiY = ResolutionToDpi(yRes, unit);
    }
    return true;
}

bool EncodeTiff(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    // out is cleared first, because writes start at position 0 and reads and sizes use out's
    // length.
    out.clear();
    const TiffApi* bound = g_libtiff.Get(&error);
    if (!bound) return false;
    const TiffApi& libtiff = *bound;
    TiffMemory memory{{}, &out, 0, {}};
    TiffCloser file{libtiff};
    file.tiff = OpenMemory(libtiff, memory, "w");
    if (!file.tiff) {
        error = memory.error.empty() ? "cannot start the file" : memory.error;
        return false;
    }
    TIFF* tiff = file.tiff;
    int bpp = image.BitsPerPixel();
    int w = image.Width();
    int h = image.Height();
    bool greyRamp = bpp == 8 && IsGreyRamp(image.Palette());
    libtiff.TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
    libtiff.TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
    libtiff.TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    libtiff.TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    std::vector<std::uint16_t> red;
    std::vector<std::uint16_t> green;
    std::vector<std::uint16_t> blue;
    if (bpp == 1) {
        // Bilevel: which value is black follows the palette.
        bool zeroIsBlack = Luminance(image.Palette()[0]) <= Luminance(image.Palette()[1]);
        libtiff.TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        libtiff.TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        libtiff.TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                     zeroIsBlack ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
        libtiff.TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    } else if (bpp == 8) {
        libtiff.TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        libtiff.TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        libtiff.TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        if (greyRamp) {
            libtiff.TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        } else {
            libtiff.TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            for (const Rgba& c : image.Palette()) {
                // ×257 spreads 8 bits over 16. Trace: 255 becomes 65535 and 128 becomes 32896, and
                // the decoder's >>8 turns them back into 255 and 128.
                red.push_back(std::uint16_t(c.red * 257));
                green.push_back(std::uint16_t(c.green * 257));
                blue.push_back(std::uint16_t(c.blue * 257));
            }
            libtiff.TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        }
    } else {
        libtiff.TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        libtiff.TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, bpp == 32 ? 4 : 3);
        libtiff.TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        libtiff.TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        if (bpp == 32) {
            // Marked as unassociated alpha, which matches how DecodeTiff stores alpha after
            // undoing premultiplication.
            std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            libtiff.TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
    }
    if (image.dpiX > 0 && image.dpiY > 0) {
        libtiff.TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        libtiff.TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(image.dpiX));
        libtiff.TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(image.dpiY));
    }
    // A strip size of 0 lets libtiff choose the rows per strip.
    libtiff.TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, libtiff.TIFFDefaultStripSize(tiff, 0));
    std::vector<std::uint8_t> row(std::size_t(image.Stride()));
    for (int y = 0; y < h; ++y) {
        // TIFFWriteScanline takes a writable buffer, and image is const, so each row is copied
        // first.
        std::copy_n(image.Row(y), image.Stride(), row.begin());
        if (libtiff.TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) < 0) {
            error = memory.error.empty() ? "cannot write a row" : memory.error;
            return false;
        }
    }
    // Writes pending strips and the directory into out. The handle is closed afterwards by
    // TiffCloser.
    if (!libtiff.TIFFFlush(tiff)) {
        error = memory.error.empty() ? "cannot finish the file" : memory.error;
        return false;
    }
    return true;
}

}  // namespace wc::codec
