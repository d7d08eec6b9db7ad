// The graphic commands of the label generator: lines (LN), boxes (CX),
// circles (CF, ZPL only), images (IM) and barcodes (IB, as the printer's own
// barcode command or as a drawn picture). Images reach the printer as one-bit bitmaps taken from
// BMP files: the ZPL graphic field "^GFB," or the CPCL "CG " command.
//
// A BMP file comes from outside: its header is checked against the bytes the
// file really holds before anything is read by its sizes, and a file that
// does not hold the rows its header announces is an error with its code,
// never a read past the end or an allocation by a size the file invented.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/pages/barcode_image.h"
#include "printing/pages/page_texts.h"
#include "printing/labels/label_run.h"
#include "printing/labels/one_bit_bitmap.h"

namespace wc {

namespace {

// Terminates each CPCL command line that the graphic commands append.
constexpr char16_t kCrLf[] = u"\r\n";
// Reported for every failure of ReadOneBitBitmap. The numeric code says which check failed.
constexpr char16_t kInvalidBmp[] = u"Invalid BMP file format!";
// Bitmaps larger than this are not label images.
constexpr std::uintmax_t kMaxBitmapFileBytes = std::uintmax_t(64) << 20;

// Only the exact texts "1" and "Y" count as set. "y", "yes" or "true" are false.
bool IsFlag(const Text& text) { return text == u"1" || text == u"Y"; }

// Reads count bytes starting at at as an unsigned little-endian number, working from the highest
// byte down. It does no bounds check, so callers must ensure the bytes exist. Example: bytes 0x10
// 0x02 0x00 0x00 give 0x210, which is 528.
std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

}  // namespace

// Loads the whole file, checks it, and returns the image as top-down rows of packed bits, or else
// an error code. 135 means unreadable or too short. 136 means no BM signature. 137 to 143 mean a
// header field is cut off, and 143 also means a bit count other than one. 140 and 141 also mean a
// width or height that is not positive. 144 means too large, or sizes and offsets that do not fit
// the file.
std::variant<BitmapRows, int> ReadOneBitBitmap(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A size that cannot be read, such as for a missing file, or a size below the two signature
    // bytes is 135.
    if (error || size < 2) return 135;
    // The cap is checked before the buffer is allocated, so the vector never grows beyond 64 MiB.
    if (size > kMaxBitmapFileBytes) return 144;
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    // A short read fails the stream, so a file that shrank after file_size was called is also 135.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return 135;
    if (bytes[0] != 'B' || bytes[1] != 'M') return 136;
    // Each header field in file order, with the code of its failure.
    struct Field {
        std::size_t at;
        int length;
        int code;
    };
    // Each field's end must lie inside the file, and the first field that does not decides the
    // code. Example: a 20-byte file passes the fields ending at bytes 10, 14 and 18, then fails
    // the width field at 18 to 21 with 140.
    static constexpr Field kFields[] = {{2, 8, 137}, {10, 4, 138}, {14, 4, 139}, {18, 4, 140},
                                        {22, 4, 141}, {26, 2, 142}, {28, 2, 143}};
    for (const Field& field : kFields) {
        if (size < field.at + field.length) return field.code;
    }
    const std::uint32_t dataOffset = LittleEndian(bytes, 10, 4);
    const std::uint32_t headerSize = LittleEndian(bytes, 14, 4);
    const std::int32_t width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
    const std::int32_t height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
    // Only files with one bit per pixel are accepted.
    if (LittleEndian(bytes, 28, 2) != 1) return 143;
    // The info header must be at least 16 bytes and must end before the file does. The sum is
    // taken in uintmax_t, so a huge headerSize cannot wrap around.
    if (headerSize < 16 || std::uintmax_t(14) + headerSize >= size) return 144;
    // The palette follows the 14-byte file header and the info header. Only its first byte is
    // read, below.
    const std::size_t paletteAt = 14 + headerSize;
    if (size < paletteAt + 1) return 143;
    // Pixel data must start after the palette's first byte and no later than the end of the file.
    if (dataOffset < paletteAt + 1 || dataOffset > size) return 144;
    if (width <= 0) return 140;
    if (height <= 0) return 141;

    BitmapRows bitmap;
    // Eight pixels are packed into each byte, rounded up. Example: width 50 needs 7 bytes.
    bitmap.bytesPerRow = static_cast<int>((std::int64_t(width) + 7) / 8);
    // Each file row is padded to a multiple of four bytes. Example: 7 bytes per row take 8 in the
    // file.
    const std::int64_t fileRow = (std::int64_t(bitmap.bytesPerRow) + 3) / 4 * 4;
    // The rows the header announces must be in the file.
    if (fileRow * height > static_cast<std::int64_t>(size - dataOffset)) return 144;
    bitmap.height = height;
    // pad is the number of unused low bits in each row's last byte. Example: width 50 in 7 bytes
    // leaves 6, so the mask keeps the top two bits, 0xC0.
    const int pad = static_cast<int>(8 * std::int64_t(bitmap.bytesPerRow) - width);
    const std::uint8_t mask = static_cast<std::uint8_t>(0xFF << pad);
    // The polarity depends on the first byte of palette entry 0 alone. When that byte is zero,
    // every data byte is inverted.
    const bool invert = bytes[paletteAt] == 0;
    // Exactly bytesPerRow times height bytes. The file's padding to four bytes is dropped.
    bitmap.data.resize(std::size_t(bitmap.bytesPerRow) * height);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = bytes.data() + dataOffset + std::size_t(row) * fileRow;
        // Rows are stored bottom up; the printer takes them top down.
        char* target = bitmap.data.data() + std::size_t(height - 1 - row) * bitmap.bytesPerRow;
        for (int i = 0; i < bitmap.bytesPerRow; ++i) {
            std::uint8_t value = invert ? static_cast<std::uint8_t>(~source[i]) : source[i];
            // The padding bits are masked after any inversion, so inverting the data cannot set
            // them.
            if (i == bitmap.bytesPerRow - 1) value &= mask;
            target[i] = static_cast<char>(value);
        }
    }
    return bitmap;
}

// Turns a template y into a page position and updates the flow. A y of 0 or more is absolute from
// pageOrigin, and can also set contentBottom. A y of -1 places the item at contentBottom. Any
// other negative y first advances contentBottom by the previous item's height. Example: with
// contentBottom 10 and last height 4, y -2 gives 14. The new height is stored for the next
// relative item.
float LabelRun::PlaceItem(float y, float height, bool absoluteSetsBottom) {
    float position = 0;
    if (y >= 0) {
        position = pageOrigin + y;
        if (absoluteSetsBottom) contentBottom = position;
    } else if (y == -1) {
        position = contentBottom;
    } else {
        contentBottom += lastElementHeight;
        position = contentBottom;
    }
    lastElementHeight = height;
    return position;
}

// With y1 of 0 or more, both ends are absolute, and contentBottom moves to the upper end.
// Otherwise y2 is an offset below the flow position: a y1 of -1 starts at contentBottom, and other
// negatives step past the previous item first.
int LabelRun::Line(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const double x1 = TextToDouble(p[0]);
    const double y1 = TextToDouble(p[1]);
    const double x2 = TextToDouble(p[2]);
    const double y2 = TextToDouble(p[3]);
    double top = 0;
    double bottom = 0;
    if (y1 >= 0) {
        // The break check gets the upper y and the vertical extent before any position is computed
        // from pageOrigin.
        if (!BreakLabelPageIfNeeded(static_cast<float>(std::min(y1, y2)), static_cast<float>(std::fabs(y2 - y1)))) {
            return 0;
        }
        top = y1 + pageOrigin;
        bottom = y2 + pageOrigin;
        contentBottom = static_cast<float>(std::min(top, bottom));
    } else {
        if (!BreakLabelPageIfNeeded(static_cast<float>(y1), static_cast<float>(y2))) return 0;
        if (y1 != -1) contentBottom += lastElementHeight;
        top = contentBottom;
        bottom = contentBottom + y2;
    }
    lastElementHeight = static_cast<float>(std::fabs(bottom - top));
    const double scale = job.dotsPerUnit;
    const double thickness = TextToDouble(p[4]);
    // A zero thickness becomes one dot, and a negative one uses its magnitude. Example: thickness
    // 0.5 at 8 dots per unit gives 4 dots.
    const double t = thickness != 0 ? std::fabs(thickness) * scale : 1;
    double dx1 = x1 * scale;
    double dy1 = top * scale;
    double dx2 = x2 * scale;
    double dy2 = bottom * scale;
    if (p[4].StartsWith(u"-")) {
        // The far edge of the line lies the thickness, in whole units, beyond
        // the given position.
        const double reach = std::ceil(t / scale);
        // Only horizontal or vertical lines shift, and diagonals keep their ends. Example: a
        // horizontal line with top 10, t 4 and scale 8 gives reach ceil(0.5) = 1, so dy becomes 11
        // × 8 − 4 = 84 instead of 80.
        if (dy1 == dy2 && dx1 != dx2) dy1 = dy2 = (top + reach) * scale - t;
        else if (dx1 == dx2) dx1 = dx2 = (x1 + reach) * scale - t;
    }
    if (IsZpl()) {
        // The ^GD field starts at the upper end. For a rising line the origin moves to dy2, the
        // height stays positive, and the lean letter changes from L to R.
        if (bottom >= top) {
            Append(u"^FO" + Number(dx1, 3) + u"," + Number(dy1, 0) + u"^GD" + Number(dx2 - dx1, 2) + u"," +
                   Number(dy2 - dy1, 0) + u"," + Number(t, 0) + u",B,L^FS");
        } else {
            Append(u"^FO" + Number(dx1, 3) + u"," + Number(dy2, 0) + u"^GD" + Number(dx2 - dx1, 2) + u"," +
                   Number(dy1 - dy2, 0) + u"," + Number(t, 0) + u",B,R^FS");
        }
    } else {
        // CPCL takes both end points in dots, so the direction of the line needs no handling.
        Append(u"L " + Number(dx1, 3) + u" " + Number(dy1, 3) + u" " + Number(dx2, 3) + u" " + Number(dy2, 3) + u" " +
               Number(t, 0) + kCrLf);
    }
    return 1;
}

// With y1 of 0 or more, the corners are absolute. Otherwise y2 is the box's height below the flow
// position.
int LabelRun::Box(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const double y1 = TextToDouble(p[1]);
    const double y2 = TextToDouble(p[3]);
    // The room asked for is the box's height, whichever form y takes.
    const float roomHeight = static_cast<float>(y1 >= 0 ? y2 - y1 : y2);
    if (!BreakLabelPageIfNeeded(static_cast<float>(y1), roomHeight)) return 0;
    double top = 0;
    double bottom = 0;
    if (y1 >= 0) {
        top = pageOrigin + y1;
        bottom = pageOrigin + y2;
        // contentBottom moves to the top of the box, not its bottom, so a following y of -1 starts
        // level with the box's top.
        contentBottom = static_cast<float>(top);
    } else {
        if (y1 != -1) contentBottom += lastElementHeight;
        top = contentBottom;
        bottom = y2 + contentBottom;
    }
    lastElementHeight = static_cast<float>(bottom - top);
    const double thickness = TextToDouble(p[4]);
    Text thicknessText = u"1";
    // A nonzero ZPL thickness passes through as the template text, while CPCL converts it with
    // Dots. A zero thickness becomes "1".
    if (thickness != 0) thicknessText = IsZpl() ? p[4] : Dots(thickness, 0);
    const double x1 = TextToDouble(p[0]);
    const double x2 = TextToDouble(p[2]);
    if (IsZpl()) {
        // ZPL ^GB takes an origin with a width and height. CPCL BOX takes both corners.
        Append(u"^FO" + ScaleValue(p[0]) + u"," + ScaleValue(top, 0) + u"^GB" + ScaleValue(x2 - x1, 2) + u"," +
               ScaleValue(bottom - top, 2) + u"," + thicknessText + u"^FS");
    } else {
        Append(u"BOX " + ScaleValue(p[0]) + u" " + ScaleValue(top, 3) + u" " + ScaleValue(p[2]) + u" " +
               ScaleValue(bottom, 3) + u" " + thicknessText + kCrLf);
    }
    return 1;
}

// Places a circle of radius r, centred at y, by the same flow rules, and stores r as the item's
// height. Only ZPL output is written; for CPCL the command only moves the flow.
int LabelRun::Circle(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const double x = TextToDouble(p[0]);
    const double y = TextToDouble(p[1]);
    const double r = TextToDouble(p[2]);
    if (!BreakLabelPageIfNeeded(static_cast<float>(y), static_cast<float>(r))) return 0;
    double centre = y;
    if (y >= 0) {
        centre = y + pageOrigin;
        contentBottom = static_cast<float>(centre);
    } else if (y == -1) {
        centre = contentBottom;
    } else if (y < -1) {
        contentBottom += lastElementHeight;
        centre = contentBottom;
    }
    lastElementHeight = static_cast<float>(r);
    if (!IsZpl()) return 1;
    const double thickness = TextToDouble(p[3]);
    const Text thicknessText = thickness != 0 ? Dots(thickness, 0) : Text(u"1");
    // The field origin is the top-left corner of the bounding square, r to the left of and above
    // the centre. Example: x 10 with r 3 gives x origin 7 and a diameter of 6.
    Append(u"^FO" + ScaleValue(x - r, 0) + u"," + ScaleValue(centre - r, 0) + u"^GC" + Dots(2 * r, 0) + u"," +
           thicknessText + u",B^FS");
    return 1;
}

Text LabelRun::NextTempImage() { return NextTempImagePath(programFolder, tempImageCounter); }

// Appends the bitmap's command head and then its raw rows. Returns the row count, or -1 after
// reporting the error: openErrorCode when the path is not a regular file, the reader's own code
// otherwise. ZPL's head gets the total byte count twice and the bytes per row. CPCL's gets the
// bytes per row and the height before the position.
int LabelRun::AppendBitmap(const Text& hostPathText, const Text& zplHead, const Text& cpclHead, int openErrorCode) {
    const std::filesystem::path file = ToHostPath(hostPathText);
    if (!std::filesystem::is_regular_file(file)) {
        job.ReportError(openErrorCode, u"Error opening temporary image file for printing!");
        return -1;
    }
    auto read = ReadOneBitBitmap(file);
    if (const int* code = std::get_if<int>(&read)) {
        job.ReportError(*code, kInvalidBmp);
        return -1;
    }
    const BitmapRows& bitmap = std::get<BitmapRows>(read);
    const Text rowBytes = Number(bitmap.bytesPerRow, 0);
    if (IsZpl()) {
        // Example: 7 bytes per row over 40 rows gives 280.
        const Text total = Number(double(bitmap.bytesPerRow) * bitmap.height, 0);
        Append(zplHead + total + u"," + total + u"," + rowBytes + u",");
    } else {
        Append(u"CG " + rowBytes + u" " + IntText(bitmap.height) + u" " + cpclHead);
    }
    // The binary rows go into job.outData directly, right after the text head.
    job.outData += bitmap.data;
    return bitmap.height;
}

// "[LOADED]name" recalls a graphic already stored on the printer. Any other reference names a
// file, which is loaded, reduced to one bit per pixel, resized if needed and sent as a bitmap.
int LabelRun::Image(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text& reference = command.body;
    const float scale = job.dotsPerUnit;
    // The prefix is matched without regard to case, so "[loaded]" also works.
    if (reference.Left(8).EqualsNoCase(u"[LOADED]")) {
        const Text name = reference.Mid(8);
        const float y = TextToFloat(p[1]);
        // h only drives the page break and the flow. The stored graphic is printed at scale 1,1.
        const int h = TextToInt(p[3]);
        if (!BreakLabelPageIfNeeded(y, static_cast<float>(h))) return 0;
        const float position = PlaceItem(y, static_cast<float>(h), false);
        if (IsZpl()) {
            Append(u"^FO" + ScaleValue(p[0]) + u"," + ScaleValue(position, 3) + u"^XG" + name + u",1,1");
        } else {
            Append(u"PCX " + ScaleValue(p[0]) + u" " + ScaleValue(position, 3) + u" !<" + name + kCrLf);
        }
        return 1;
    }
    Text path = reference;
    // A relative path is resolved from the template's folder. A path that starts with a backslash
    // or holds a colon is kept as given.
    if (!path.StartsWith(u"\\") && path.Find(u':') < 0) path = job.templateFolder + u"\\" + path;
    const Text& mode = p[4];
    const std::filesystem::path hostPath = ToHostPath(path);
    // Modes 2 and 3 skip a missing file silently. With any other mode, a missing file later fails
    // in AppendBitmap with 605.
    if ((mode == u"2" || mode == u"3") && !std::filesystem::exists(hostPath)) return 1;

    ::wc::Image picture;
    // A file that fails to load leaves picture invalid, and the original path then goes to
    // AppendBitmap unchanged.
    if (picture.Load(hostPath, ImageFormatOfEnding(path))) {
        picture.FlattenAlpha(Rgba{255, 255, 255, 255});
        picture.DecreaseBpp(1, true);
    }
    const float y = TextToFloat(p[1]);
    int w = TextToInt(p[2]);
    int h = TextToInt(p[3]);
    // Modes 1 and 3 fit the picture while keeping its aspect ratio, but only when at least one of
    // w and h is given.
    const bool fit = (mode == u"1" || mode == u"3") && !(w == 0 && h == 0);
    if (picture.IsValid()) {
        const double imageWidth = picture.Width() / double(scale);
        const double imageHeight = picture.Height() / double(scale);
        // Example: a 200 × 100 dot image at scale 8 is 25 × 12.5 units. w 50 with h 0 gives f 2,
        // so the result is 50 × 25.
        if (fit) {
            double f = 0;
            if (w == 0) f = h / imageHeight;
            else if (h == 0) f = w / imageWidth;
            else f = std::min(w / imageWidth, h / imageHeight);
            w = static_cast<int>(imageWidth * f);
            h = static_cast<int>(imageHeight * f);
        }
        if (w == 0) w = static_cast<int>(imageWidth);
        if (h == 0) h = static_cast<int>(imageHeight);
        // Comparing whole units with the exact size means any fractional image size also triggers
        // a resample.
        if (w != imageWidth || h != imageHeight) {
            const double dotsWide = double(w) * scale;
            const double dotsHigh = double(h) * scale;
            // A size the template invents never becomes a huge picture.
            if (dotsWide >= 1 && dotsHigh >= 1 && dotsWide <= kMaxImageSide && dotsHigh <= kMaxImageSide &&
                dotsWide * dotsHigh <= double(kMaxImagePixels)) {
                picture.Resample(static_cast<int>(dotsWide), static_cast<int>(dotsHigh), ResampleMode::Nearest);
            }
        }
    }
    // The break check uses h after fitting and defaulting.
    if (!BreakLabelPageIfNeeded(y, static_cast<float>(h))) return 0;
    const float position = PlaceItem(y, static_cast<float>(h), false);

    Text source = path;
    // A loaded picture is saved as a temporary BMP, so AppendBitmap reads the converted copy and
    // not the template's file.
    if (w != 0 && h != 0 && picture.IsValid()) {
        source = NextTempImage();
        picture.Save(ToHostPath(source), ImageFormat::Bmp);
    }
    const Text x = ScaleValue(p[0]);
    const Text yText = ScaleValue(position, 3);
    const int rows = AppendBitmap(source, u"^FO" + x + u"," + yText + u"^GFB,", x + u" " + yText + u" ", 605);
    if (rows < 0) return 0;
    // A flowing image also moves contentBottom by its printed rows in units. Example: 80 rows at 8
    // dots per unit add 10.
    if (y < 0) contentBottom += rows / scale;
    // The CPCL graphic line is terminated only after its binary data.
    if (!IsZpl()) Append(kCrLf);
    return 1;
}

// An empty formatted value prints nothing and still counts as success. When p[13] is set, the
// printer's own barcode command is tried first. Otherwise, or when that attempt fails,
// MakeBarcodeImage draws a picture that is sent as a bitmap.
int LabelRun::Barcode(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text value = job.FormatFieldValue(command.Int(0), p[1], u"N", -1);
    if (value.IsEmpty()) return 1;
    const float y = command.Float(4);
    const float height = command.Float(6);
    if (!BreakLabelPageIfNeeded(y, height)) return 0;
    const float position = PlaceItem(y, height, false);
    if (IsFlag(p[13]) &&
        PutNativeBarcode(command.Int(2), value, command.Int(3), static_cast<int>(position), static_cast<int>(height),
                         command.Int(8), command.Float(9), command.Int(10), IsFlag(p[11]), command.Int(12))) {
        return 1;
    }
    const Text file = NextTempImage();
    const BarcodeImageRequest request = TemplateBarcodeRequest(p, value, file, job.dotsPerUnit);
    const Text failure = MakeBarcodeImage(request);
    if (!failure.IsEmpty()) {
        // The picture builder's failure text follows the job's text on a new line.
        job.ReportError(687, job.PrintText(23) + u"\r\n" + failure);
        return 0;
    }
    // x passes through an int, so a fractional template x is truncated before scaling.
    const Text x = ScaleValue(IntText(TextToInt(p[3])));
    const Text yText = ScaleValue(IntText(static_cast<int>(position)));
    const int rows = AppendBitmap(file, u"^FO" + x + u"," + yText + u"^GFB,", x + u" " + yText + u" ", 687);
    if (rows < 0) return 0;
    // As with images, a flowing barcode also moves contentBottom by its printed rows, converted to
    // units.
    if (TextToInt(p[4]) < 0) contentBottom += rows / job.dotsPerUnit;
    if (!IsZpl()) Append(kCrLf);
    return 1;
}

}  // namespace wc
