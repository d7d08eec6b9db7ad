// The draw-barcode action (309): one barcode of any of the client's
// symbologies drawn into the picture of a draw control, into a new image
// file, or both, with the symbol's width in pixels stored into a reference.
// The symbols themselves come from printing/barcodes; this file only reads
// the call, chooses the targets and writes the image file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "actions/action_families.h"
#include "actions/draw_actions.h"
#include "controls/draw_control.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "foundation/variable_store.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/barcodes/barcode_matrix.h"
#include "printing/barcodes/barcode_types.h"
#include "printing/barcodes/ean_symbol.h"

namespace wc {

namespace {

// Failures of the action: code, error id and message.
struct BarcodeFailure {
    int code;
    const char16_t* id;
    const char16_t* message;
};
constexpr BarcodeFailure kDrawNotFound{-416, u"1.1099", u"Draw not found!"};
constexpr BarcodeFailure kSaveFailed{-15, u"1.1100", u"Error saving image to file!"};
constexpr BarcodeFailure kPdf417Failed{-1, u"1.1181", u"Error generating barcode!"};
constexpr BarcodeFailure kDataMatrixFailed{-1, u"1.1182", u"Error generating barcode!"};
constexpr BarcodeFailure kQrFailed{-1, u"1.1401", u"Error generating barcode!"};
// A text the linear symbology cannot carry: refused, never drawn short.
constexpr BarcodeFailure kLinearRefused{-1, u"1.1189", u"Error generating barcode!"};

// Image formats by the action's own numbers.
struct FormatNumber {
    int number;
    ImageFormat format;
};
constexpr FormatNumber kFormatNumbers[] = {
    {1, ImageFormat::Bmp}, {2, ImageFormat::Jpeg}, {3, ImageFormat::Gif}, {4, ImageFormat::Pcx}};

struct FormatEnding {
    std::u16string_view ending;
    ImageFormat format;
};
constexpr FormatEnding kFormatEndings[] = {{u"JPG", ImageFormat::Jpeg},
                                           {u"JPEG", ImageFormat::Jpeg},
                                           {u"GIF", ImageFormat::Gif},
                                           {u"PCX", ImageFormat::Pcx},
                                           {u"BMP", ImageFormat::Bmp}};

// The format of the file: by number, else by the name's ending; any other
// ending is written as BMP.
ImageFormat FileFormat(int number, const Text& fileName) {
    for (const FormatNumber& entry : kFormatNumbers) {
        if (entry.number == number) return entry.format;
    }
    Text upper = fileName;
    upper.MakeUpper();
    for (const FormatEnding& entry : kFormatEndings) {
        if (upper.view().ends_with(entry.ending)) return entry.format;
    }
    return ImageFormat::Bmp;
}

// The draw control as a barcode surface.
class DrawControlSurface final : public BarcodeSurface {
public:
    explicit DrawControlSurface(CMySignature& control) : control_(control) {}
    void FillRect(int x, int y, int width, int height, bool dark) override {
        control_.FillModules({x, y, x + width, y + height}, dark);
    }

private:
    CMySignature& control_;
};

// The call's parameters, read in order, every one whatever the type.
struct BarcodeCall {
    Text text;
    BarcodeType type = BarcodeType::Code128;
    double moduleWidth = 1.0;
    double ratio = 3.0;
    int left = 0;
    int top = 0;
    double barHeight = 0;
    Text target;
    Text fileName;
    int formatNumber = 0;
    int minWidth = 0;
    int minHeight = 0;
    Text widthReference;
};

BarcodeCall ReadBarcodeCall(ActionCallReader& action) {
    BarcodeCall call;
    call.text = action.NextText();
    call.type = BarcodeTypeOf(TextToInt(action.NextArithmetic()));
    call.moduleWidth = TextToDouble(action.NextArithmetic());
    if (call.moduleWidth == 0) call.moduleWidth = 1.0;
    call.ratio = TextToDouble(action.NextArithmetic());
    if (call.ratio == 0) call.ratio = 3.0;
    call.left = TextToInt(action.NextArithmetic());
    call.top = TextToInt(action.NextArithmetic());
    call.barHeight = TextToDouble(action.NextArithmetic());
    call.target = action.NextPiece();
    call.fileName = action.NextText();
    call.formatNumber = TextToInt(action.NextArithmetic());
    call.minWidth = TextToInt(action.NextArithmetic());
    call.minHeight = TextToInt(action.NextArithmetic());
    call.widthReference = action.NextPiece();
    return call;
}

// The draw control that "CTRL(id)" names; null when there is none or it has
// no picture yet.
CMySignature* FindDrawTarget(ActionCallReader& action, const Text& target) {
    CMySignature* draw = FindDrawByReference(action, target);
    return draw && draw->HasPicture() ? draw : nullptr;
}

int Fail(ActionCallReader& action, const BarcodeFailure& failure, const Text& detail = Text()) {
    Text message = failure.message;
    if (!detail.IsEmpty()) message += u"\r\n" + detail;
    action.Fail(failure.code, message, failure.id);
    return failure.code;
}

// Writes the image: JPEG at full quality, every format in grey.
bool SaveBarcodeImage(Image& image, const BarcodeCall& call) {
    ImageFormat format = FileFormat(call.formatNumber, call.fileName);
    if (format == ImageFormat::Jpeg) image.jpegQuality = 100;
    image.GrayScale();
    return image.Save(ToHostPath(call.fileName), format);
}

// A linear symbol: into the control and into the file, each when named.
int DrawLinear(ActionCallReader& action, const BarcodeCall& call, CMySignature* draw, int& width) {
    std::unique_ptr<BarcodeSymbol> symbol = MakeLinearSymbol(call.type);
    BarcodeGeometry geometry;
    geometry.moduleWidth = call.moduleWidth;
    geometry.ratio = WideToNarrowRatio(call.type, call.ratio);
    geometry.barHeight = call.barHeight;
    geometry.left = call.left;
    geometry.top = call.top;
    geometry.minWidth = call.minWidth;
    geometry.minHeight = call.minHeight;
    std::u16string text = call.text.str();
    // EAN-13 takes twelve digits: the first twelve, zeros before fewer.
    if (call.type == BarcodeType::Ean13) text = EanSymbol::TwelveDigits(text);
    if (!symbol->Setup(text, geometry)) {
        return Fail(action, kLinearRefused, Text::FromUtf8(symbol->FailureText()));
    }
    width = symbol->GetResult();
    if (draw) {
        DrawControlSurface surface(*draw);
        symbol->Encode(surface);
        surface.Finish();
    }
    if (!call.fileName.IsEmpty()) {
        Image image;
        // Set-up measured the symbol, so a second symbol draws from the start.
        std::unique_ptr<BarcodeSymbol> fresh = MakeLinearSymbol(call.type);
        fresh->Setup(text, geometry);
        if (!fresh->CreateImage(image)) return Fail(action, kSaveFailed);
        {
            ImageBarcodeSurface surface(image);
            fresh->Encode(surface);
        }
        action.Assign(call.widthReference, IntText(width), VariableStore::kText);
        if (!SaveBarcodeImage(image, call)) return Fail(action, kSaveFailed);
    }
    return 0;
}

const BarcodeFailure& MatrixFailure(BarcodeType type) {
    if (type == BarcodeType::Pdf417) return kPdf417Failed;
    if (type == BarcodeType::QrCode) return kQrFailed;
    return kDataMatrixFailed;
}

// A 2-D symbol: its grid of modules painted into the control and the file.
int DrawMatrix(ActionCallReader& action, const BarcodeCall& call, CMySignature* draw, int& width) {
    std::string bytes;
    std::string failure;
    ModuleGrid grid;
    if (!NarrowBarcodeBytes(call.text.view(), bytes, failure) ||
        !EncodeMatrixSymbol(call.type, bytes, grid, failure)) {
        const BarcodeFailure& refused = MatrixFailure(call.type);
        // The QR generator's own text is the message.
        if (call.type == BarcodeType::QrCode) {
            action.Fail(refused.code, Text::FromUtf8(failure), refused.id);
            return refused.code;
        }
        return Fail(action, refused, Text::FromUtf8(failure));
    }
    MatrixPlacement placement;
    placement.moduleWidth = call.moduleWidth;
    placement.left = call.left;
    placement.top = call.top;
    placement.minWidth = call.minWidth;
    placement.minHeight = call.minHeight;
    width = MatrixSymbolWidth(grid, placement);
    if (draw) {
        DrawControlSurface surface(*draw);
        PaintModuleGrid(grid, placement, surface);
        surface.Finish();
    }
    if (!call.fileName.IsEmpty()) {
        Image image;
        if (!CreateMatrixImage(grid, placement, image)) return Fail(action, kSaveFailed);
        {
            ImageBarcodeSurface surface(image);
            PaintModuleGrid(grid, placement, surface);
        }
        action.Assign(call.widthReference, IntText(width), VariableStore::kText);
        if (!SaveBarcodeImage(image, call)) return Fail(action, kSaveFailed);
    }
    return 0;
}

// 309: a barcode into a draw control or an image file; its width into a reference.
int DrawBarcodeAction(ActionCallReader& action) {
    BarcodeCall call = ReadBarcodeCall(action);
    CMySignature* draw = nullptr;
    if (!call.target.IsEmpty()) {
        draw = FindDrawTarget(action, call.target);
        if (!draw) return Fail(action, kDrawNotFound);
    }
    int width = 0;
    int result = IsMatrixType(call.type) ? DrawMatrix(action, call, draw, width)
                                         : DrawLinear(action, call, draw, width);
    if (result != 0) return result;
    action.Assign(call.widthReference, IntText(width), VariableStore::kText);
    if (draw) draw->Invalidate(true);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kBarcodeActions[] = {
    {309, DrawBarcodeAction,
     {u"Draw a barcode into an image",
      u"text (text) · type (number: 2 Code 39, 3 Code 93, 4 Interleaved 2 of 5, 5 Codabar, 6 PDF417, 7 "
      u"square Data Matrix, 8 QR code, 9 EAN-13, 10 Data Matrix, 11 GS1-128, else Code 128) · module width "
      u"in pixels (number; 0 is 1) · wide-to-narrow ratio (number; 0 is 3) · left offset · top offset "
      u"(numbers, pixels; also the image's margins) · bar height (number) · CTRL(id) of a draw control (as "
      u"written; empty none) · image file (text; empty none) · image format (number: 1 BMP, 2 JPEG, 3 GIF, "
      u"4 PCX, else by the extension) · minimum image width · minimum image height (numbers) · reference "
      u"for the symbol's width",
      u"draws the symbol on the draw control and/or saves it as an image file; the symbol's width into the "
      u"reference",
      u"-416 \"Draw not found!\" 1.1099; -1 \"Error generating barcode!\\r\\n<why>\" 1.1181 (PDF417), "
      u"1.1182 (Data Matrix), 1.1401 (QR code), 1.1189 (a text the linear symbol cannot encode); -15 "
      u"\"Error saving image to file!\" 1.1100"}},
};

}  // namespace

void RegisterBarcodeActions() { RegisterActionFamily(kBarcodeActions); }

}  // namespace wc
