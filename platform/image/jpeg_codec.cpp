// JPEG pictures through libjpeg, with the EXIF orientation read from the APP1
// block. libjpeg reports errors by a long jump set up in the entry functions;
// the work after the jump point keeps its state in the codec record. A file
// that ends before its end marker counts as damaged, not as a grey-filled
// picture.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/image/codecs.h"
#include "platform/late_library.h"

namespace wc::codec {

namespace {

// libjpeg is loaded with the first JPEG picture. jpeg_create_decompress and
// jpeg_create_compress are macros over the two Create entry points.
#define WC_JPEG_FUNCTIONS(X)                                                                                  \
    X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) X(jpeg_destroy_decompress)      \
    X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_read_scanlines) \
    X(jpeg_save_markers) X(jpeg_set_defaults) X(jpeg_set_quality) X(jpeg_start_compress)                      \
    X(jpeg_start_decompress) X(jpeg_std_error) X(jpeg_write_scanlines)
WC_LATE_BOUND_API(JpegApi, WC_JPEG_FUNCTIONS)

LateLibrary<JpegApi> g_libjpeg("libjpeg.so.62");

// The bound library: DecodeJpeg and EncodeJpeg bind it before anything else.
const JpegApi& Libjpeg() { return *g_libjpeg.Get(); }

// Progressive files can ask for an unbounded number of scans; real ones use
// a few dozen.
constexpr int kMaxScans = 1000;

// manager must stay the first member: the handlers cast the jpeg_error_mgr pointer libjpeg passes
// back to JpegErrors.
struct JpegErrors {
    jpeg_error_mgr manager{};
    // Set by setjmp in DecodeJpeg or EncodeJpeg; every handler that gives up jumps here.
    std::jmp_buf jump{};
    // Filled before each jump and read after it.
    char message[JMSG_LENGTH_MAX] = {};
};

// Everything the decode needs after a jump lives here, not in locals. Its destructor releases
// libjpeg's state however DecodeJpeg returns.
struct JpegReader {
    JpegErrors errors;
    jpeg_decompress_struct info{};
    jpeg_progress_mgr progress{};
    std::vector<std::uint8_t> row;
    // Set for failures that return normally, as opposed to message, which is set for jumps.
    std::string error;

    // Safe before creation too: the zeroed record has no memory manager.
    ~JpegReader() { Libjpeg().jpeg_destroy_decompress(&info); }
};

// Compressed bytes go to a vector through a fixed block.
struct VectorDestination {
    // First member, so info->dest casts back to VectorDestination.
    jpeg_destination_mgr manager{};
    std::vector<std::uint8_t>* out = nullptr;
    // Bytes gather here and are appended to out when the block fills and at the end.
    JOCTET block[4096];
};

struct JpegWriter {
    JpegErrors errors;
    jpeg_compress_struct info{};
    VectorDestination destination;
    std::vector<std::uint8_t> row;

    ~JpegWriter() { Libjpeg().jpeg_destroy_compress(&info); }
};

// Called from jpeg_start_compress: hands libjpeg the whole empty block.
void StartDestination(j_compress_ptr info) {
    auto* d = reinterpret_cast<VectorDestination*>(info->dest);
    d->manager.next_output_byte = d->block;
    d->manager.free_in_buffer = sizeof d->block;
}

// Called when the block is full: appends all 4096 bytes and starts over. TRUE tells libjpeg the
// space is free, so it never suspends.
boolean EmptyDestination(j_compress_ptr info) {
    auto* d = reinterpret_cast<VectorDestination*>(info->dest);
    d->out->insert(d->out->end(), d->block, d->block + sizeof d->block);
    d->manager.next_output_byte = d->block;
    d->manager.free_in_buffer = sizeof d->block;
    return TRUE;
}

// Called from jpeg_finish_compress: appends only the used part. With 100 bytes still free, 3996
// bytes are written.
void EndDestination(j_compress_ptr info) {
    auto* d = reinterpret_cast<VectorDestination*>(info->dest);
    d->out->insert(d->out->end(), d->block, d->block + (sizeof d->block - d->manager.free_in_buffer));
}

// Replaces libjpeg's exit. It formats the message, then jumps back to the entry function and never
// returns into libjpeg.
void OnErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A file that ends early would be padded out to its full size; stop at once
// instead, since the picture is refused anyway.
void OnMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        std::snprintf(errors->message, sizeof errors->message, "file is truncated");
        std::longjmp(errors->jump, 1);
    }
}

// Runs while libjpeg works. Only decoders are checked, and they stop once the scan number passes
// kMaxScans.
void OnProgress(j_common_ptr info) {
    if (info->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(info);
        if (d->input_scan_number > kMaxScans) {
            auto* errors = reinterpret_cast<JpegErrors*>(info->err);
            std::snprintf(errors->message, sizeof errors->message, "too many scans");
            std::longjmp(errors->jump, 1);
        }
    }
}

// Fills the standard handlers, then replaces exit and messages. err must be set before creation,
// which keeps it.
void SetUpErrors(JpegErrors& errors, jpeg_error_mgr*& err) {
    err = Libjpeg().jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnErrorExit;
    errors.manager.emit_message = OnMessage;
}

// Any libjpeg error inside jumps straight out of here to DecodeJpeg. Order: source, markers,
// header, output settings, start, picture, lines, finish.
bool ReadBody(JpegReader& r, std::span<const std::uint8_t> bytes, Image& out) {
    jpeg_decompress_struct& info = r.info;
    Libjpeg().jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Keeps APP1 blocks of up to 0xFFFF bytes, so EXIF can be read after the header.
    Libjpeg().jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    Libjpeg().jpeg_read_header(&info, TRUE);

    int width = int(info.image_width);
    int height = int(info.image_height);
    // The 64-bit product cannot overflow, and the size is refused before any pixels are allocated.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > kMaxImagePixels) {
        r.error = "unsupported picture size";
        return false;
    }
    bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // CMYK and YCCK come out as four CMYK channels, which the row loop below turns into RGB.
    info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The saved markers live only until the decompression finishes.
    int dpiX = 0;
    int dpiY = 0;
    int exifOrientation = 0;
    // Unit 1 is dots per inch and unit 2 dots per centimetre: 118 per cm gives int(299.72+0.5) =
    // 300. Unit 0 leaves the resolution at 0.
    if (info.saw_JFIF_marker && info.X_density > 0 && info.Y_density > 0) {
        if (info.density_unit == 1) {
            dpiX = info.X_density;
            dpiY = info.Y_density;
        } else if (info.density_unit == 2) {
            dpiX = int(info.X_density * 2.54 + 0.5);
            dpiY = int(info.Y_density * 2.54 + 0.5);
        }
    }
    // The first APP1 block with a valid orientation wins.
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            int orientation = ReadExifOrientation({m->data, m->data_length});
            if (orientation != 0) {
                exifOrientation = orientation;
                break;
            }
        }
    }
    // Must follow the out_color_space choice, which it fixes.
    Libjpeg().jpeg_start_decompress(&info);

    // CMYK pictures become 24-bit RGB as well.
    if (!out.Create(width, height, grey ? 8 : 24)) {
        r.error = out.LastError();
        return false;
    }
    out.dpiX = dpiX;
    out.dpiY = dpiY;
    out.exifOrientation = exifOrientation;
    r.row.resize(std::size_t(width) * std::size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        int y = int(info.output_scanline);
        JSAMPROW rows[1] = {r.row.data()};
        // Stops the loop if no line was delivered.
        if (Libjpeg().jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        std::uint8_t* dst = out.Row(y);
        if (cmyk) {
            // Adobe writes CMYK inverted; the colour is ink-free white times
            // each channel.
            bool inverted = info.saw_Adobe_marker;
            // Each colour is white scaled by ink. Plain values C=0, K=0 give 255, white. Inverted
            // values 128 and K 255 give 128.
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = r.row.data() + 4 * std::size_t(x);
                int k = inverted ? p[3] : 255 - p[3];
                for (int c = 0; c < 3; ++c) {
                    int v = inverted ? p[c] : 255 - p[c];
                    dst[3 * x + c] = std::uint8_t(v * k / 255);
                }
            }
        } else {
            // Grey and RGB lines already match the picture's row layout.
            std::copy(r.row.begin(), r.row.end(), dst);
        }
    }
    Libjpeg().jpeg_finish_decompress(&info);

    return true;
}

// Writes grey or RGB only; alpha is not written.
bool WriteBody(JpegWriter& w, const Image& image) {
    jpeg_compress_struct& info = w.info;
    w.destination.manager.init_destination = StartDestination;
    w.destination.manager.empty_output_buffer = EmptyDestination;
    w.destination.manager.term_destination = EndDestination;
    info.dest = &w.destination.manager;
    // Grey pictures write the red channel as the grey value.
    bool grey = image.IsGrayScale();
    info.image_width = JDIMENSION(image.Width());
    info.image_height = JDIMENSION(image.Height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    Libjpeg().jpeg_set_defaults(&info);
    // Quality is clamped to 1..100; TRUE keeps the quantisation tables within baseline limits.
    Libjpeg().jpeg_set_quality(&info, std::clamp(image.jpegQuality, 1, 100), TRUE);
    // Density is written only when it fits the 16-bit JFIF fields.
    if (image.dpiX > 0 && image.dpiY > 0 && image.dpiX <= 65535 && image.dpiY <= 65535) {
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;
        info.X_density = UINT16(image.dpiX);
        info.Y_density = UINT16(image.dpiY);
    }
    Libjpeg().jpeg_start_compress(&info, TRUE);
    w.row.resize(std::size_t(image.Width()) * std::size_t(info.input_components));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            Rgba c = image.GetPixel(x, y);
            if (grey) {
                w.row[std::size_t(x)] = c.red;
            } else {
                w.row[3 * std::size_t(x)] = c.red;
                w.row[3 * std::size_t(x) + 1] = c.green;
                w.row[3 * std::size_t(x) + 2] = c.blue;
            }
        }
        JSAMPROW rows[1] = {w.row.data()};
        // The destination never suspends, so each call takes the line.
        Libjpeg().jpeg_write_scanlines(&info, rows, 1);
    }
    Libjpeg().jpeg_finish_compress(&info);
    return true;
}

}  // namespace

bool DecodeJpeg(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    // The start-of-image marker is checked before the library is loaded.
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        error = "not a JPEG file";
        return false;
    }
    // Loads libjpeg on first use and puts any failure into error.
    if (!g_libjpeg.Get(&error)) return false;
    JpegReader r;
    SetUpErrors(r.errors, r.info.err);
    // setjmp returns nonzero when a handler jumps. The picture is cleared, and r's destructor
    // releases libjpeg's state.
    if (setjmp(r.errors.jump)) {
        error = r.errors.message;
        out.Clear();
        return false;
    }
    // Created after setjmp, so errors during creation also land there.
    Libjpeg().jpeg_create_decompress(&r.info);
    r.progress.progress_monitor = OnProgress;
    r.info.progress = &r.progress;
    if (!ReadBody(r, bytes, out)) {
        error = r.error;
        out.Clear();
        return false;
    }
    return true;
}

bool EncodeJpeg(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (!g_libjpeg.Get(&error)) return false;
    JpegWriter w;
    w.destination.out = &out;
    SetUpErrors(w.errors, w.info.err);
    // After a jump, out may already hold some blocks.
    if (setjmp(w.errors.jump)) {
        error = w.errors.message;
        return false;
    }
    Libjpeg().jpeg_create_compress(&w.info);
    return WriteBody(w, image);
}

// The APP1 payload is "Exif" and two zero bytes, then a TIFF header: byte order, 42, and the
// offset of the first directory from the TIFF start. Each 12-byte entry holds tag, type, count and
// value. Orientation (0x0112) must be a SHORT, read from entry+8. Anything missing or invalid
// gives 0.
int ReadExifOrientation(std::span<const std::uint8_t> app1) {
    constexpr std::size_t kTiffStart = 6;
    if (app1.size() < kTiffStart + 8 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0)
        return 0;
    ByteReader in(app1.subspan(kTiffStart));
    bool little = in.U8(0) == 'I' && in.U8(1) == 'I';
    bool big = in.U8(0) == 'M' && in.U8(1) == 'M';
    if (!little && !big)
        return 0;
    auto u16 = [&](std::size_t at) { return little ? in.U16(at) : in.U16Be(at); };
    auto u32 = [&](std::size_t at) { return little ? in.U32(at) : in.U32Be(at); };
    if (u16(2) != 42)
        return 0;
    std::size_t ifd = u32(4);
    std::size_t count = u16(ifd);
    // The loop stops once a read has failed.
    for (std::size_t i = 0; i < count && !in.failed(); ++i) {
        std::size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) != 0x0112)
            continue;
        if (u16(entry + 2) != 3)  // SHORT
            return 0;
        int value = u16(entry + 8);
        // Only 1 to 8 are orientations.
        if (in.failed() || value < 1 || value > 8)
            return 0;
        return value;
    }
    return 0;
}

}  // namespace wc::codec
