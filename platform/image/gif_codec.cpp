// GIF pictures through giflib. Only the first frame of an animation is read;
// a picture whose colour table has two entries comes back with 1 bit per
// pixel, any other with 8. Pictures deeper than 8 bits are written through a
// reduced copy.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/image/codecs.h"
#include "platform/late_library.h"

namespace wc::codec {

namespace {

// giflib is loaded with the first GIF picture.
#define WC_GIF_FUNCTIONS(X)                                                                              \
    X(DGifCloseFile) X(DGifExtensionToGCB) X(DGifGetExtension) X(DGifGetExtensionNext) X(DGifGetImageDesc) \
    X(DGifGetLine) X(DGifGetRecordType) X(DGifOpen) X(EGifCloseFile) X(EGifGCBToExtension) X(EGifOpen)     \
    X(EGifPutExtension) X(EGifPutImageDesc) X(EGifPutLine) X(EGifPutScreenDesc) X(EGifSetGifVersion)     \
    X(GifErrorString) X(GifFreeMapObject) X(GifMakeMapObject)
// Each giflib function called below as Libgif().Name must appear in the list above, since every
// call goes through this bound table.
WC_LATE_BOUND_API(GifApi, WC_GIF_FUNCTIONS)

LateLibrary<GifApi> g_libgif("libgif.so.7");

// The bound library: DecodeGif and EncodeGif bind it before anything else.
const GifApi& Libgif() { return *g_libgif.Get(); }

// Read cursor over the caller's bytes, handed to giflib as user data; ReadGif only ever moves pos
// forward by what remains, so pos never passes bytes.size().
struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// giflib's input callback: copies up to `length` bytes from the cursor and returns how many it
// gave, fewer than asked near the end and 0 once the bytes run out, so giflib never reads past the
// span. Example: 10 bytes, pos 8, length 5 gives n = 2 and pos 10.
int ReadGif(GifFileType* gif, GifByteType* out, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    if (length <= 0)
        return 0;
    // Cannot underflow, because pos is at most bytes.size().
    std::size_t n = std::min(std::size_t(length), in->bytes.size() - in->pos);
    // Empty input has no buffer at all: memcpy must not see its null pointer.
    if (n == 0)
        return 0;
    std::memcpy(out, in->bytes.data() + in->pos, n);
    in->pos += n;
    return int(n);
}

// giflib's output callback: appends each block to the vector given to EGifOpen and reports all of
// it written.
int WriteGif(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// giflib's message for the code, or "error N" when it has none; it needs the library already
// bound.
std::string GifError(int code) {
    const char* text = Libgif().GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

// Closes the decoder on every return of DecodeGif once DGifOpen has succeeded, failures included;
// the error from closing is ignored.
struct GifCloser {
    GifFileType* gif = nullptr;
    ~GifCloser() {
        int error = 0;
        if (gif)
            Libgif().DGifCloseFile(gif, &error);
    }
};

}  // namespace

bool DecodeGif(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    // Binds giflib first: the failure message then comes from loading, since GifError itself calls
    // into the library.
    if (!g_libgif.Get(&error)) return false;
    MemoryInput input{bytes, 0};
    int code = 0;
    GifCloser file;
    file.gif = Libgif().DGifOpen(&input, ReadGif, &code);
    if (!file.gif) {
        error = GifError(code);
        return false;
    }
    GifFileType* gif = file.gif;
    // Index from the last graphics-control extension read before the first picture; -1 when there
    // is none.
    int transparent = -1;

    // Records are read in order until the first picture; extensions are consumed, any other record
    // is passed by, and the end of the file before any picture is a failure.
    while (true) {
        GifRecordType record;
        if (Libgif().DGifGetRecordType(gif, &record) == GIF_ERROR) {
            error = GifError(gif->Error);
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            error = "no picture in the file";
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int extCode = 0;
            GifByteType* block = nullptr;
            if (Libgif().DGifGetExtension(gif, &extCode, &block) == GIF_ERROR) {
                error = GifError(gif->Error);
                return false;
            }
            // block[0] is the sub-block's length; a graphics-control block needs at least 4 bytes.
            if (extCode == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock gcb;
                if (Libgif().DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            // The rest of the extension's sub-blocks must be read until block is null, or the next
            // record type would be read from inside them.
            while (block) {
                if (Libgif().DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    error = GifError(gif->Error);
                    return false;
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;

        if (Libgif().DGifGetImageDesc(gif) == GIF_ERROR) {
            error = GifError(gif->Error);
            return false;
        }
        const GifImageDesc& desc = gif->Image;
        int left = desc.Left;
        int top = desc.Top;
        int width = desc.Width;
        int height = desc.Height;
        if (width <= 0 || height <= 0) {
            error = "invalid frame size";
            return false;
        }
        // The frame sits on the logical screen when it fits there.
        int canvasWidth = width;
        int canvasHeight = height;
        bool onScreen = gif->SWidth > 0 && gif->SHeight > 0 && left >= 0 && top >= 0 &&
                        std::int64_t(left) + width <= gif->SWidth &&
                        std::int64_t(top) + height <= gif->SHeight;
        if (onScreen) {
            canvasWidth = gif->SWidth;
            canvasHeight = gif->SHeight;
        } else {
            left = top = 0;
        }
        // The frame's own colour table wins over the global one; with neither, a 256-entry grey
        // ramp stands in.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        std::vector<Rgba> palette;
        if (map && map->Colors) {
            for (int i = 0; i < map->ColorCount && i < 256; ++i)
                palette.push_back(Rgba{map->Colors[i].Red, map->Colors[i].Green,
                                       map->Colors[i].Blue, 255});
        } else {
            for (int i = 0; i < 256; ++i)
                palette.push_back(Rgba{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255});
        }
        std::int64_t pixels = std::int64_t(canvasWidth) * canvasHeight;
        // Checked before any room is taken; the frame is counted too, since off the screen it
        // alone sets the size.
        if (pixels > kMaxImagePixels || std::int64_t(width) * height > kMaxImagePixels) {
            error = "picture too large";
            return false;
        }

        // The frame's lines are kept in the order they are decoded, and the
        // room for them grows as they arrive: a header may claim a frame far
        // larger than the data that follows, which then ends the decoding
        // before much is allocated. rowAt gives a picture row's place.
        std::vector<GifPixelType> frame;
        std::vector<int> rowAt(std::size_t(height), 0);
        int decoded = 0;
        // Appends the next decoded line to `frame`, growing capacity by doubling, and records in
        // rowAt which stored line holds picture row `row`.
        auto readLine = [&](int row) {
            const std::size_t start = std::size_t(decoded) * std::size_t(width);
            if (frame.capacity() < start + std::size_t(width))
                frame.reserve(std::max(2 * frame.capacity(), start + std::size_t(width)));
            frame.resize(start + std::size_t(width));
            rowAt[std::size_t(row)] = decoded++;
            return Libgif().DGifGetLine(gif, frame.data() + start, width);
        };
        // Interlaced frames arrive in four passes of rows (0, 8, 16...), (4, 12...), (2, 6...),
        // (1, 3...). Example: height 5 decodes rows 0, 4, 2, 1, 3, so rowAt becomes {0, 3, 2, 4,
        // 1}.
        if (desc.Interlace) {
            constexpr int kStart[4] = {0, 4, 2, 1};
            constexpr int kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < height; y += kStep[pass])
                    if (readLine(y) == GIF_ERROR) {
                        error = GifError(gif->Error);
                        return false;
                    }
        } else {
            for (int y = 0; y < height; ++y)
                if (readLine(y) == GIF_ERROR) {
                    error = GifError(gif->Error);
                    return false;
                }
        }

        // One bit per pixel only when the table has at most two entries, every decoded index is 0
        // or 1, and the fill index is too.
        bool twoColours = palette.size() <= 2;
        if (twoColours)
            for (GifPixelType p : frame)
                if (p > 1) {
                    twoColours = false;
                    break;
                }
        // Colours the canvas around the frame: the transparent index when there is one, else the
        // screen's background index.
        int fill = transparent >= 0 ? transparent : gif->SBackGroundColor;
        if (twoColours && fill > 1)
            twoColours = false;
        if (!out.Create(canvasWidth, canvasHeight, twoColours ? 1 : 8)) {
            error = out.LastError();
            return false;
        }
        out.SetPalette(palette);
        // Only a canvas larger than the frame has area the frame does not cover.
        if (onScreen && (canvasWidth != width || canvasHeight != height)) {
            // A 1-bit row packs eight pixels per byte, so fill index 1 fills whole bytes with
            // 0xFF.
            std::uint8_t fillByte = twoColours ? ((fill & 1) ? 0xFF : 0x00) : std::uint8_t(fill);
            for (int y = 0; y < canvasHeight; ++y)
                std::fill_n(out.Row(y), out.Stride(), fillByte);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.SetPixelIndex(left + x, top + y,
                                  frame[std::size_t(rowAt[std::size_t(y)]) * std::size_t(width) + std::size_t(x)]);
        // Kept only when the chosen depth can address it: below 2 for 1-bit pictures, below 256
        // for 8-bit.
        if (transparent >= 0 && transparent < (twoColours ? 2 : 256))
            out.transparentIndex = transparent;
        return true;
    }
}

bool EncodeGif(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (!g_libgif.Get(&error)) return false;
    const Image* source = &image;
    Image reduced;
    // A picture without a palette is written through an 8-bit copy; the caller's image is left as
    // it is.
    if (!image.IsPaletted()) {
        reduced = image;
        if (!reduced.DecreaseBpp(8, false)) {
            error = reduced.LastError();
            return false;
        }
        source = &reduced;
    }
    // GIF stores width and height in 16-bit fields.
    if (source->Width() > 65535 || source->Height() > 65535) {
        error = "picture too large for GIF";
        return false;
    }
    out.clear();
    int code = 0;
    GifFileType* gif = Libgif().EGifOpen(&out, WriteGif, &code);
    if (!gif) {
        error = GifError(code);
        return false;
    }
    const std::vector<Rgba>& palette = source->Palette();
    std::vector<GifColorType> colours;
    for (const Rgba& c : palette)
        colours.push_back(GifColorType{c.red, c.green, c.blue});
    ColorMapObject* map = Libgif().GifMakeMapObject(int(colours.size()), colours.data());
    bool ok = map != nullptr;
    // Colour resolution for the screen descriptor: 1 for 1-bit pictures, 8 for all others.
    int bits = source->BitsPerPixel() == 1 ? 1 : 8;
    if (ok) {
        Libgif().EGifSetGifVersion(gif, true);
        ok = Libgif().EGifPutScreenDesc(gif, source->Width(), source->Height(), bits, 0, map) == GIF_OK;
    }
    // Transparency goes into a graphics-control extension written before the image descriptor it
    // applies to.
    if (ok && source->transparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = source->transparentIndex;
        GifByteType block[4];
        std::size_t length = Libgif().EGifGCBToExtension(&gcb, block);
        ok = Libgif().EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_OK;
    }
    if (ok)
        ok = Libgif().EGifPutImageDesc(gif, 0, 0, source->Width(), source->Height(), false, nullptr) ==
             GIF_OK;
    std::vector<GifPixelType> line(std::size_t(source->Width()));
    // Each row is gathered index by index into one line; the loop stops at the first failed write.
    for (int y = 0; ok && y < source->Height(); ++y) {
        for (int x = 0; x < source->Width(); ++x)
            line[std::size_t(x)] = GifPixelType(source->GetPixelIndex(x, y));
        ok = Libgif().EGifPutLine(gif, line.data(), source->Width()) == GIF_OK;
    }
    // Read before EGifCloseFile, after which `gif` is not touched again.
    if (!ok)
        error = GifError(gif->Error);
    int closeError = 0;
    // A close failure is reported only when nothing failed earlier, so the first failure's message
    // is the one kept.
    if (Libgif().EGifCloseFile(gif, &closeError) == GIF_ERROR && ok) {
        error = GifError(closeError);
        ok = false;
    }
    // Freed after closing, whether writing succeeded or not; a null map means the screen
    // descriptor was never written.
    if (map)
        Libgif().GifFreeMapObject(map);
    return ok;
}

}  // namespace wc::codec
