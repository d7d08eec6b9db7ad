// Barcode pictures: drawn upright at the module width (bars over the whole
// drawing height, 2-D symbols as squares of modules), reduced to one bit,
// fitted to the box by nearest-pixel resampling (no grey edges), turned by
// exact right angles and saved. 2-D types keep their aspect; linear types and
// PDF417 stretch along their length only when asked.
#include "printing/pages/barcode_image.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/barcodes/barcode_matrix.h"
#include "printing/barcodes/barcode_types.h"

namespace wc {

namespace {

constexpr int kFirstType = 1;
constexpr int kLastType = 11;
constexpr int kEanDigits = 12;
constexpr int kGifFormat = 2;
constexpr int kJpegFormat = 3;
constexpr int kJpegQuality = 100;

const char16_t* const kInvalidType =
    u"Invalid barcode type or barcode type not supported in current printer engine!";
const char16_t* const kSymbolError = u"Error generating barcode!";
const char16_t* const kQrError = u"Error generating code!";
const char16_t* const kNoImage = u"Image was not generated!";
const char16_t* const kSaveError = u"Error saving image to temporary file!";

ImageFormat FormatOf(int number) {
    if (number == kGifFormat) return ImageFormat::Gif;
    if (number == kJpegFormat) return ImageFormat::Jpeg;
    return ImageFormat::Bmp;
}

// The height of a linear symbol drawn without a box height: 15 percent of
// its length, the least height the linear symbologies give a readable
// symbol, and never below one pixel.
int OwnLinearHeight(int symbolWidth) { return std::max(symbolWidth * 15 / 100, 1); }

// Draws a linear symbol upright: as wide as its bars, `height` high (its own
// height when `height` is 0 or less).
bool DrawLinear(BarcodeType type, const Text& data, const BarcodeImageRequest& request, int height, Image& image,
                Text& failure) {
    std::unique_ptr<BarcodeSymbol> symbol = MakeLinearSymbol(type);
    Text text = data;
    if (type == BarcodeType::Ean13) {
        text = text.Left(kEanDigits);
        while (text.GetLength() < kEanDigits) text = u"0" + text;
    }
    BarcodeGeometry geometry;
    geometry.moduleWidth = request.moduleWidth;
    geometry.ratio = WideToNarrowRatio(type, request.ratio);
    geometry.barHeight = height;
    geometry.minHeight = height;
    if (height <= 0 && symbol->Setup(text.view(), geometry)) {
        geometry.barHeight = geometry.minHeight = OwnLinearHeight(symbol->GetResult());
    }
    if (!symbol->Setup(text.view(), geometry) || !symbol->CreateImage(image)) {
        failure = Text(kNoImage);
        if (!symbol->FailureText().empty()) failure += u"\r\n" + Text::FromUtf8(symbol->FailureText());
        return false;
    }
    ImageBarcodeSurface surface(image);
    symbol->Encode(surface);
    surface.Finish();
    return true;
}

bool DrawMatrix(BarcodeType type, const Text& data, const BarcodeImageRequest& request, Image& image, Text& failure) {
    // Each character reaches the 2-D encoders as its low byte.
    const std::string bytes = NarrowCopy(data);
    ModuleGrid grid;
    std::string reason;
    const int level = request.pdf417Level >= 0 && request.pdf417Level <= 8 ? request.pdf417Level : -1;
    // Type 10 keeps to the rectangular sizes, as type 7 keeps to the square ones.
    const bool encoded = type == BarcodeType::DataMatrix
                             ? EncodeDataMatrixShape(bytes, DataMatrixShape::Rectangle, grid, reason)
                             : EncodeMatrixSymbol(type, bytes, grid, reason, level);
    if (!encoded || grid.width <= 0 || grid.height <= 0) {
        failure = Text(type == BarcodeType::QrCode ? kQrError : kSymbolError);
        return false;
    }
    MatrixPlacement placement;
    placement.moduleWidth = request.moduleWidth;
    if (!CreateMatrixImage(grid, placement, image)) {
        failure = Text(kNoImage);
        return false;
    }
    ImageBarcodeSurface surface(image);
    PaintModuleGrid(grid, placement, surface);
    surface.Finish();
    return true;
}

void Fit(BarcodeType type, bool stretch, int length, int height, Image& image) {
    int targetWidth = image.Width();
    int targetHeight = image.Height();
    if (IsMatrixType(type) && type != BarcodeType::Pdf417) {
        if (length <= 0 || height <= 0) return;
        const double factor = std::min(double(length) / image.Width(), double(height) / image.Height());
        targetWidth = int(image.Width() * factor);
        targetHeight = int(image.Height() * factor);
    } else if (type == BarcodeType::Pdf417) {
        if (stretch) targetWidth = length;
        targetHeight = height;
    } else {
        if (!stretch || length <= 0) return;
        targetWidth = length;
        targetHeight = height;
    }
    if (targetWidth <= 0 || targetHeight <= 0) return;
    if (targetWidth == image.Width() && targetHeight == image.Height()) return;
    image.Resample(targetWidth, targetHeight, ResampleMode::Nearest);
}

}  // namespace

Text MakeBarcodeImage(const BarcodeImageRequest& request) {
    if (request.barcodeType < kFirstType || request.barcodeType > kLastType) return Text(kInvalidType);
    const BarcodeType type = BarcodeTypeOf(request.barcodeType);
    const bool turned = request.rotation == 90 || request.rotation == 270;
    const int length = turned ? request.boxHeight : request.boxWidth;
    const int height = turned ? request.boxWidth : request.boxHeight;

    Image image;
    Text failure;
    const bool drawn = IsMatrixType(type) ? DrawMatrix(type, request.data, request, image, failure)
                                          : DrawLinear(type, request.data, request, height, image, failure);
    if (!drawn) return failure;
    if (!image.IsValid()) return Text(kNoImage);

    image.DecreaseBpp(1, false);
    // A linear symbol in a box without a height keeps the height it was
    // drawn at (and may still be stretched along its length).
    const bool ownHeight = !IsMatrixType(type) && height <= 0;
    Fit(type, request.stretch, length, ownHeight ? image.Height() : height, image);
    if (request.rotation == 90) image.RotateRight();
    if (request.rotation == 180) image.Rotate180();
    if (request.rotation == 270) image.RotateLeft();

    const ImageFormat format = FormatOf(request.imageFormat);
    if (format == ImageFormat::Jpeg) {
        image.GrayScale();
        image.jpegQuality = kJpegQuality;
    } else if (format == ImageFormat::Gif && image.BitsPerPixel() > 8) {
        image.DecreaseBpp(8, false);
    }
    if (!image.Save(ToHostPath(request.imagePath), format)) return Text(kSaveError);
    return Text();
}

BarcodeImageRequest TemplateBarcodeRequest(const std::array<Text, 60>& p, const Text& value, const Text& imagePath,
                                           float dotsPerUnit) {
    BarcodeImageRequest request;
    request.imagePath = imagePath;
    request.data = value;
    request.barcodeType = TextToInt(p[2]);
    request.boxWidth = static_cast<int>(TextToFloat(p[5]) * dotsPerUnit);
    request.boxHeight = static_cast<int>(TextToFloat(p[6]) * dotsPerUnit);
    request.stretch = p[7] == u"1" || p[7] == u"Y";
    request.moduleWidth = TextToInt(p[8]);
    request.ratio = TextToDouble(p[9]);
    const int rotation = TextToInt(p[10]);
    request.rotation = rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
    if (request.rotation == 90 || request.rotation == 270) std::swap(request.boxWidth, request.boxHeight);
    request.pdf417Level = TextToInt(p[12]);
    return request;
}

}  // namespace wc
