// Drawing a barcode kind into a one-bit picture file with the symbols of
// printing/barcodes.
#include "printing/labels/barcode_image.h"

#include <cstdint>
#include <string>

#include "platform/image/image.h"
#include "printing/barcodes/barcode_types.h"

namespace wc {

namespace {

constexpr char16_t kGenerateFailed[] = u"Error generating barcode!";
constexpr char16_t kSaveFailed[] = u"Error saving image to temporary file!";
constexpr char16_t kUnsupported[] = u"Invalid barcode type or barcode type not supported in current printer engine!";
constexpr int kEanDataLength = 12;

// Matrix kinds: the value is narrowed to bytes, encoded into a module grid with the request's
// error level, and painted into a picture made for that grid. Any failing step returns false, and
// the failure text it wrote is dropped.
bool DrawMatrix(BarcodeType type, const Text& value, const BarcodeImageRequest& request, Image& picture) {
    std::string bytes;
    std::string failure;
    ModuleGrid grid;
    if (!NarrowBarcodeBytes(value.view(), bytes, failure)) return false;
    if (!EncodeMatrixSymbol(type, bytes, grid, failure, request.errorLevel)) return false;
    MatrixPlacement placement;
    placement.moduleWidth = request.module;
    if (!CreateMatrixImage(grid, placement, picture)) return false;
    ImageBarcodeSurface surface(picture);
    PaintModuleGrid(grid, placement, surface);
    return true;
}

// Linear kinds: the symbol is set up with the request's geometry, its picture is created, then the
// bars are drawn.
bool DrawLinear(BarcodeType type, const Text& value, const BarcodeImageRequest& request, Image& picture) {
    std::unique_ptr<BarcodeSymbol> symbol = MakeLinearSymbol(type);
    if (!symbol) return false;
    BarcodeGeometry geometry;
    // A module below 1 dot, such as 0, becomes 1.
    geometry.moduleWidth = request.module < 1 ? 1 : request.module;
    geometry.ratio = WideToNarrowRatio(type, request.ratio);
    geometry.barHeight = request.height;
    // EAN-13 is given only the value's first 12 characters.
    const Text text = type == BarcodeType::Ean13 ? value.Left(kEanDataLength) : value;
    if (!symbol->Setup(text.view(), geometry) || !symbol->CreateImage(picture)) return false;
    {
        ImageBarcodeSurface surface(picture);
        symbol->Encode(surface);
    }
    // Stretching runs only when both requested sides are positive and the drawn size differs; a
    // 200x80 picture asked for 400x80 is resampled by nearest neighbour.
    if (request.stretch && request.width > 0 && request.height > 0 &&
        (picture.Width() != request.width || picture.Height() != request.height)) {
        // The product is taken in 64 bits so that large sides cannot overflow int before the limit
        // check.
        if (request.width > kMaxImageSide || request.height > kMaxImageSide ||
            std::int64_t(request.width) * request.height > kMaxImagePixels) {
            return false;
        }
        return picture.Resample(request.width, request.height, ResampleMode::Nearest);
    }
    return true;
}

}  // namespace

Text MakeBarcodeImage(const std::filesystem::path& file, const Text& value, const BarcodeImageRequest& request) {
    // Kinds outside 1 to Gs1Code128 are refused before anything is drawn.
    if (request.type < 1 || request.type > static_cast<int>(BarcodeType::Gs1Code128)) return kUnsupported;
    const BarcodeType type = BarcodeTypeOf(request.type);
    Image picture;
    const bool drawn =
        IsMatrixType(type) ? DrawMatrix(type, value, request, picture) : DrawLinear(type, value, request, picture);
    if (!drawn || !picture.IsValid()) return kGenerateFailed;
    // Any rotation other than 90, 180 or 270 leaves the picture as drawn.
    bool turned = true;
    if (request.rotation == 90) turned = picture.RotateRight();
    if (request.rotation == 180) turned = picture.Rotate180();
    if (request.rotation == 270) turned = picture.RotateLeft();
    if (!turned || !picture.DecreaseBpp(1, false)) return kGenerateFailed;
    if (!picture.Save(file, ImageFormat::Bmp)) return kSaveFailed;
    // Empty text means the file was saved.
    return Text();
}

}  // namespace wc
