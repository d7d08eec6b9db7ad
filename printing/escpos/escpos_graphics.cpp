// The graphic commands of the ESC/POS generator: images (IM), barcodes (IB,
// the printer's own barcode command or a drawn picture) and horizontal lines
// (LN, a row of dashes). Pictures reach the printer as 24-dot bit-image bands
// of a one-bit BMP, with the line spacing set to the band height around
// them. Images and barcodes stand at the page's y alone (the loop origin is
// not added); their own height moves the paper without moving the fed mark.
#include <algorithm>
#include <cmath>
#include <utility>
#include <filesystem>

#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/escpos/escpos_run.h"
#include "printing/pages/barcode_image.h"
#include "printing/pages/page_texts.h"
#include "printing/raster/raster_forms.h"

namespace wc {

namespace {

constexpr int kBarcodeImageFailed = 963;
constexpr int kBarcodeImageText = 23;
// ESC 3 24 before the bands, ESC 2 after them.
constexpr char16_t kBandSpacing[] = {0x1B, 0x33, 0x18, 0};
constexpr char16_t kDefaultSpacing[] = {0x1B, 0x32, 0};

// More dashes than this never fit one print line (65535 dots of 9-dot
// cells); an absurd length is not turned into an absurd text.
constexpr float kMaxLineDashes = 8192;

bool IsFlag(const Text& text) { return text == u"1" || text == u"Y"; }

// A resampled size the template invents never becomes a huge picture.
bool IsSensibleSize(double width, double height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= double(kMaxImagePixels);
}

}  // namespace

void EscTextRun::PlaceVertically(double y) {
    if (y >= 0) {
        FeedPaper(page, static_cast<float>(std::floor(y - page.contentBottom)));
    } else if (y != -1) {
        job.AppendText(Text(char16_t(0x0A)));
    }
}

int EscTextRun::AppendBands(const Text& bmpPath, float xDots) {
    job.AppendText(kBandSpacing);
    const int result = AppendBmpAsEscBitImage(job, bmpPath, xDots);
    job.AppendText(kDefaultSpacing);
    return result;
}

Text EscTextRun::NextTempImage() { return NextTempImagePath(programFolder, tempImageCounter); }

int EscTextRun::Image(const TemplateCommand& command) {
    const auto& p = command.parameters;
    Text path = command.body;
    if (!path.StartsWith(u"\\") && path.Find(u':') < 0) path = job.templateFolder + u"\\" + path;
    Text mode = p[4];
    const bool leaveOutMissing = mode == u"2" || mode == u"3";
    if (leaveOutMissing && !std::filesystem::exists(ToHostPath(path))) return 1;

    const ImageFormat format = ImageFormatOfEnding(path);
    ::wc::Image picture;
    if (picture.Load(ToHostPath(path), format)) {
        // Transparent parts of a PNG print white.
        if (format == ImageFormat::Png && picture.HasAlpha()) picture.FlattenAlpha(Rgba{255, 255, 255, 255});
        picture.DecreaseBpp(1, true);
    }
    const float scale = job.dotsPerUnit;
    const float x = TextToFloat(p[0]);
    const double y = TextToDouble(p[1]);
    int w = TextToInt(p[2]);
    int h = TextToInt(p[3]);
    if ((mode == u"1" || mode == u"3") && w == 0 && h == 0) mode = u"0";
    const double ownWidth = picture.Width() / double(scale);
    const double ownHeight = picture.Height() / double(scale);
    if (mode == u"1" || mode == u"3") {
        double fitWidth = 0;
        double fitHeight = 0;
        ScaleToFit(ownWidth, ownHeight, w, h, fitWidth, fitHeight);
        w = static_cast<int>(fitWidth);
        h = static_cast<int>(fitHeight);
    }
    if (w == 0) w = static_cast<int>(ownWidth);
    if (h == 0) h = static_cast<int>(ownHeight);
    if (picture.IsValid() && (w != ownWidth || h != ownHeight)) {
        const double dotsWide = std::trunc(double(w) * scale);
        const double dotsHigh = std::trunc(double(h) * scale);
        if (IsSensibleSize(dotsWide, dotsHigh)) {
            picture.Resample(static_cast<int>(dotsWide), static_cast<int>(dotsHigh), ResampleMode::Nearest);
        }
    }
    PlaceVertically(y);
    lastElementHeight = static_cast<float>(h);

    // A picture that did not load goes to the conversion by its own name,
    // which then reports why it cannot be printed.
    Text source = path;
    if (w != 0 && h != 0 && picture.IsValid()) {
        source = NextTempImage();
        picture.DecreaseBpp(1, true);
        picture.Save(ToHostPath(source), ImageFormat::Bmp);
    }
    return AppendBands(source, (x + page.leftMargin) * scale);
}

int EscTextRun::Barcode(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text value = job.ApplyCharReplacements(job.FormatFieldValue(p[0], p[1], u"N", u"-1"));
    if (value.IsEmpty()) return 1;
    const int type = TextToInt(p[2]);
    const int x = TextToInt(p[3]);
    const double y = TextToDouble(p[4]);
    const double height = TextToDouble(p[6]);
    if (!BreakEscPageIfNeeded(static_cast<float>(y), static_cast<float>(height))) return 0;
    PlaceVertically(y);
    lastElementHeight = static_cast<float>(height);

    if (IsFlag(p[13]) && nativeBarcode) {
        const Text native = nativeBarcode(page, value, type, x, static_cast<int>(height), TextToInt(p[8]));
        if (!native.IsEmpty()) {
            job.AppendText(native);
            return 1;
        }
    }
    const Text file = NextTempImage();
    const Text failure = MakeBarcodeImage(TemplateBarcodeRequest(p, value, file, job.dotsPerUnit));
    if (!failure.IsEmpty()) {
        job.ReportError(kBarcodeImageFailed, job.PrintText(kBarcodeImageText) + u"\r\n" + failure);
        return 0;
    }
    return AppendBands(file, (static_cast<float>(x) + page.leftMargin) * job.dotsPerUnit);
}

int EscTextRun::Line(const TemplateCommand& command) {
    const auto& p = command.parameters;
    float x1 = TextToFloat(p[0]);
    const float y1 = TextToFloat(p[1]);
    float x2 = TextToFloat(p[2]);
    const float y2 = TextToFloat(p[3]);
    float a = 0;
    float b = 0;
    if (y1 >= 0) {
        a = y1 + page.pageOrigin;
        b = y2 + page.pageOrigin;
    } else {
        // Any negative y other than -1 puts the line below the last image
        // or barcode.
        if (y1 != -1) page.contentBottom += lastElementHeight;
        a = page.contentBottom;
        b = y2 + a;
    }
    // Only horizontal lines can be printed as dashes.
    if (a != b) return 1;
    if (x2 < x1) std::swap(x1, x2);
    const float length = x2 - x1;
    const Text dashes(length > 0 ? static_cast<std::size_t>(std::ceil(std::min(length, kMaxLineDashes))) : 0, u'-');
    return PlaceEscText(page, dashes, u"L", DoubleToText(x1, 12, 0, false), p[1], DoubleToText(length, 12, 0, false))
               ? 1
               : 0;
}

}  // namespace wc
