// The actions on pictures and image files: a control's picture saved as an
// image file (15 for a drawing, 532 for a chart), an image file converted to
// another type (182), its size read (188), turned by an angle (247) and
// resized (329). Files are BMP, JPEG, GIF or PCX by a type code, or by the
// path's ending when the code is none of them; the picture layer
// (platform/image) reads every format it knows by the file's content.
//
// A control's picture is what its window shows, painted headless into a
// bitmap, so any control can be saved. A picture of black and white pixels
// only (a signature in black) is written with two colours: a 1-bit BMP,
// GIF or PCX and a grey JPEG.
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "actions/action_families.h"
#include "forms/control_collection.h"
#include "forms/control_interface.h"
#include "forms/form_dialog.h"
#include "foundation/graphics.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/window.h"
#include "shell/application_of.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The image type codes of the action parameters.
constexpr int kTypeBmp = 1;
constexpr int kTypeJpeg = 2;
constexpr int kTypeGif = 3;
constexpr int kTypePcx = 4;

constexpr ImageFormat kFormatOfType[] = {ImageFormat::Unknown, ImageFormat::Bmp, ImageFormat::Jpeg,
                                         ImageFormat::Gif, ImageFormat::Pcx};

bool EndsWithNoCase(const Text& path, std::u16string_view ending) {
    int length = static_cast<int>(ending.size());
    return path.GetLength() >= length && path.Right(length).EqualsNoCase(ending);
}

// The type a path's ending names, or 0 when it names none of them.
int TypeOfEnding(const Text& path) {
    if (EndsWithNoCase(path, u"JPG") || EndsWithNoCase(path, u"JPEG")) return kTypeJpeg;
    if (EndsWithNoCase(path, u"GIF")) return kTypeGif;
    if (EndsWithNoCase(path, u"PCX")) return kTypePcx;
    if (EndsWithNoCase(path, u"BMP")) return kTypeBmp;
    return 0;
}

bool IsTypeCode(int code) { return code >= kTypeBmp && code <= kTypePcx; }

// The type a file is written as: the code, else the path's ending, else BMP.
int TargetType(int code, const Text& path) {
    if (IsTypeCode(code)) return code;
    int byEnding = TypeOfEnding(path);
    return byEnding == 0 ? kTypeBmp : byEnding;
}

// The format a file is first read as; Unknown lets the content decide.
ImageFormat SourceFormat(int code, const Text& path) {
    return kFormatOfType[IsTypeCode(code) ? code : TypeOfEnding(path)];
}

int JpegQuality(int quality) { return quality >= 1 && quality <= 100 ? quality : 100; }

// Readies a picture for its target type just before it is saved.
void PrepareForType(Image& image, int type, int jpegQuality) {
    if (type == kTypeJpeg) {
        if (!image.IsGrayScale()) image.IncreaseBpp(24);
        image.jpegQuality = jpegQuality;
    } else if (type == kTypeGif && image.BitsPerPixel() > 8) {
        image.DecreaseBpp(8, true);
    }
}

// Loads an image file (a device path) and, unless it came through the
// imaging road, turns it upright by its EXIF orientation when the project
// asks for it.
bool LoadImageFile(ActionCallReader& action, const Text& path, ImageFormat format, Image& image,
                   bool imagingRoad = false) {
    if (!image.Load(ToHostPath(path), format)) return false;
    if (!imagingRoad && ApplicationOf(action.Form()).OrientImagesByExif) image.TurnUpright();
    return true;
}

bool SaveImageFile(Image& image, const Text& path, int type) {
    return image.Save(ToHostPath(path), kFormatOfType[type]);
}

// The prefix that asks for the platform's imaging road. Here the picture
// layer is that road too: it reads a file by its content whatever its name.
constexpr std::u16string_view kImagingPrefix = u"NEWAPI://";

bool HasImagingPrefix(const Text& path) { return path.StartsWith(kImagingPrefix); }

Text WithoutImagingPrefix(const Text& path) {
    return HasImagingPrefix(path) ? path.Mid(static_cast<int>(kImagingPrefix.size())) : path;
}

// --- Saving a control's picture (15, 532)

// Where each failure of saving a control's picture is reported.
struct PictureSaveSites {
    Text notWritten;    // the bitmap file was not written
    Text notReadable;   // the temporary bitmap could not be read back
    Text notSaved;      // the image file was not saved
};

struct PictureSaveFailure {
    int code;
    Text message;
    Text errorId;
};

// Whether every pixel of a picture is black or white.
bool IsBlackAndWhite(const ui::Bitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            ui::ColorRef c = picture.GetPixel(x, y);
            if (c != 0 && c != 0xFFFFFF) return false;
        }
    }
    return true;
}

// Writes what a control's window shows (its outer size less 2 on each
// axis) into an image file of a type; on failure, fills the failure.
bool SaveWindowPicture(ui::Window& window, const Text& path, int type, bool allowTwoColour,
                       const PictureSaveSites& sites, PictureSaveFailure& failure) {
    ui::Rect outer = window.GetWindowRect();
    int width = outer.Width() - 2;
    int height = outer.Height() - 2;
    bool twoColour = false;
    Text bitmapPath = type == kTypeBmp ? path : ProgramFolder() + u"tempBMP.BMP";
    Text written;
    if (width > 0 && height > 0) {
        ui::Bitmap picture(outer.Width(), outer.Height());
        picture.Fill(0xFFFFFF);
        ui::Canvas canvas(picture);
        window.PrintClient(canvas);
        picture.Flush();
        twoColour = allowTwoColour && IsBlackAndWhite(picture);
        written = CaptureToBitmapFile(canvas, width, height, bitmapPath, twoColour, 0, 0, 0, 0, 0xFFFFFF, 0, false);
    } else {
        written = Text(u"Invalid picture size!");
    }
    std::error_code ignored;
    if (!written.IsEmpty()) {
        failure = {-1, Text(u"Error saving file!\r\n") + written, sites.notWritten};
        if (type != kTypeBmp) std::filesystem::remove(ToHostPath(bitmapPath), ignored);
        return false;
    }
    if (type == kTypeBmp) return true;
    Image image;
    bool loaded = image.Load(ToHostPath(bitmapPath), ImageFormat::Bmp);
    std::filesystem::remove(ToHostPath(bitmapPath), ignored);
    if (!loaded) {
        failure = {-505, Text(u"Error reading temporary image file!"), sites.notReadable};
        return false;
    }
    if (twoColour && type == kTypeJpeg) {
        image.GrayScale();
        image.jpegQuality = 100;
    } else if (twoColour && (type == kTypeGif || type == kTypePcx)) {
        image.DecreaseBpp(1, true);
    } else if (type != kTypePcx) {
        PrepareForType(image, type, 100);
    }
    if (!SaveImageFile(image, path, type)) {
        failure = {-506, Text(u"Error saving image to file!\r\n") + Text::FromUtf8(image.LastError()), sites.notSaved};
        return false;
    }
    return true;
}

struct PictureSaveCall {
    std::optional<int> controlId;
    Text path;
    int type = kTypeBmp;
};

PictureSaveCall ReadPictureSaveCall(ActionCallReader& action) {
    PictureSaveCall call;
    Text reference = action.NextPiece();
    if (reference.Left(5) == u"CTRL(" && reference.Right(1) == u")") {
        call.controlId = TextToInt(reference.Mid(5, reference.GetLength() - 6));
    }
    call.path = action.NextText();
    call.type = TargetType(TextToInt(action.NextArithmetic()), call.path);
    return call;
}

// 15: the picture of a Draw control (looper rows included) as an image file.
int SaveDrawImageAction(ActionCallReader& action) {
    PictureSaveCall call = ReadPictureSaveCall(action);
    CMyFormDlg* form = AsForm(action.Form());
    ControlInterface* control =
        form && form->Controls() && call.controlId ? form->Controls()->FindDraw(*call.controlId) : nullptr;
    ui::Window* window = control ? control->GetWindow() : nullptr;
    if (!window) {
        action.Fail(-310, u"Error saving draw!\r\nControl not found", u"1.137");
        return 0;
    }
    PictureSaveFailure failure;
    if (!SaveWindowPicture(*window, call.path, call.type, true, {u"1.138", u"1.140", u"1.141"}, failure)) {
        action.Fail(failure.code, failure.message, Text(u"1.136;") + failure.errorId);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 532: the picture of a Chart control of the form (not of looper rows).
int SaveChartImageAction(ActionCallReader& action) {
    PictureSaveCall call = ReadPictureSaveCall(action);
    CMyFormDlg* form = AsForm(action.Form());
    ui::Window* window = nullptr;
    if (form && form->Controls() && call.controlId) {
        for (ControlInterface* chart : form->Controls()->OfType(kControlChart)) {
            if (chart->id == *call.controlId) {
                window = chart->GetWindow();
                break;
            }
        }
    }
    if (!window) {
        action.Fail(-310, u"Error saving chart!\r\nControl not found", u"1.2029");
        return 0;
    }
    PictureSaveFailure failure;
    if (!SaveWindowPicture(*window, call.path, call.type, false, {u"1.2026", u"1.2027", u"1.2028"},
                           failure)) {
        action.Fail(failure.code, failure.message, failure.errorId);
        return 0;
    }
    action.Succeed();
    return 0;
}

// --- Image files (182, 188, 247, 329)

struct ImageFileCall {
    Text source;
    int sourceCode = 0;
    Text target;
    int targetCode = 0;
};

ImageFileCall ReadImageFileCall(ActionCallReader& action) {
    ImageFileCall call;
    call.source = action.NextText();
    call.sourceCode = action.NextInt();
    call.target = action.NextText();
    call.targetCode = action.NextInt();
    return call;
}

// The JPEG quality of a save: the parameter when JPEG was chosen by code 2,
// 100 when the path's ending chose it.
int QualityOfCall(const ImageFileCall& call, int quality) {
    return call.targetCode == kTypeJpeg ? JpegQuality(quality) : 100;
}

// 182: an image file converted to another type.
int ConvertImageFileAction(ActionCallReader& action) {
    ImageFileCall call = ReadImageFileCall(action);
    int quality = JpegQuality(action.NextInt());
    Image image;
    if (!LoadImageFile(action, call.source, SourceFormat(call.sourceCode, call.source), image)) {
        action.Fail(-14, u"Unable to load source file image!", u"1.603");
        return 0;
    }
    int type = TargetType(call.targetCode, call.target);
    PrepareForType(image, type, quality);
    if (!SaveImageFile(image, call.target, type)) {
        action.Fail(-15, u"Unable to save destination file image or conversion error!", u"1.602");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 188: the width and height of an image file (of the upright picture when
// the project turns pictures by their EXIF orientation).
int GetImageSizeAction(ActionCallReader& action) {
    Text path = action.NextText();
    int code = action.NextInt();
    Text widthTarget = action.NextPiece();
    Text heightTarget = action.NextPiece();
    bool imagingRoad = HasImagingPrefix(path);
    Image image;
    if (!LoadImageFile(action, WithoutImagingPrefix(path), SourceFormat(code, path), image, imagingRoad)) {
        action.Fail(-14, u"Unable to load source file image!", u"1.604");
        return 0;
    }
    action.Assign(widthTarget, IntText(image.Width()), VariableStore::kNumeric);
    action.Assign(heightTarget, IntText(image.Height()), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 247: an image file turned clockwise by an angle in degrees; the canvas
// grows to hold the turned picture.
int RotateImageFileAction(ActionCallReader& action) {
    ImageFileCall call = ReadImageFileCall(action);
    double angle = TextToDouble(action.NextArithmetic());
    int quality = action.NextInt();
    Image image;
    if (!LoadImageFile(action, call.source, SourceFormat(call.sourceCode, call.source), image)) {
        action.Fail(-14, u"Unable to load source file image!", u"1.881");
        return 0;
    }
    if (!image.Rotate(static_cast<float>(angle))) {
        action.Fail(-16, u"Error rotating image!", u"1.879");
        return 0;
    }
    int type = TargetType(call.targetCode, call.target);
    PrepareForType(image, type, QualityOfCall(call, quality));
    if (!SaveImageFile(image, call.target, type)) {
        action.Fail(-15, u"Unable to save destination file image or conversion error!", u"1.880");
        return 0;
    }
    action.Succeed();
    return 0;
}

// A side scaled by a percentage, truncated toward zero.
int ScaledSide(int side, double percent) { return SaturatedInt(std::trunc(side * percent * 0.01)); }

// 329: an image file resized by a percentage, or to a width and height.
int ResizeImageFileAction(ActionCallReader& action) {
    ImageFileCall call = ReadImageFileCall(action);
    Text scaleText = action.NextPiece();
    int newWidth = action.NextInt();
    int newHeight = action.NextInt();
    int quality = action.NextInt();
    std::optional<double> scale;
    if (!scaleText.IsEmpty()) scale = TextToDouble(action.EvaluateArithmetic(scaleText));
    bool imagingRoad = HasImagingPrefix(call.source);
    Image image;
    if (!LoadImageFile(action, WithoutImagingPrefix(call.source), SourceFormat(call.sourceCode, call.source), image,
                       imagingRoad)) {
        action.Fail(-14, u"Unable to load source file image!", u"1.607");
        return 0;
    }
    if (scale) {
        newWidth = ScaledSide(image.Width(), *scale);
        newHeight = ScaledSide(image.Height(), *scale);
    }
    int type = TargetType(call.targetCode, call.target);
    if (!image.Resample(newWidth, newHeight, ResampleMode::Bicubic)) {
        if (imagingRoad) action.Fail(-14, u"Unable to load source file image!", u"1.607");
        else action.Fail(-16, u"Error resizing image!", u"1.605");
        return 0;
    }
    // The imaging road gives the quality parameter to every JPEG.
    PrepareForType(image, type, imagingRoad ? JpegQuality(quality) : QualityOfCall(call, quality));
    if (!SaveImageFile(image, call.target, type)) {
        if (imagingRoad) action.Fail(-14, u"Unable to load source file image!", u"1.607");
        else action.Fail(-15, u"Error saving new image!", u"1.606");
        return 0;
    }
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kImageActions[] = {
    {15, SaveDrawImageAction,
     {u"Save a draw control as an image file",
      u"CTRL(id) of a draw control (as written) · file (text) · image type (number: 1 BMP, 2 JPEG, 3 GIF, 4 "
      u"PCX, else by the file's extension)",
      u"saves the control's picture as an image file",
      u"-310 \"Error saving draw!\\r\\nControl not found\" 1.137; -1 \"Error saving file!\\r\\n<system "
      u"text>\" 1.136;1.138; -505 \"Error reading temporary image file!\" 1.136;1.140; -506 \"Error saving "
      u"image to file!\\r\\n<why>\" 1.136;1.141"}},
    {182, ConvertImageFileAction,
     {u"Convert an image file",
      u"source file (text) · source type (number: 1 BMP, 2 JPEG, 3 GIF, 4 PCX, else by the extension) · "
      u"target file (text) · target type (number, as the source) · JPEG quality (number)",
      u"the image converted into the target file",
      u"-14 \"Unable to load source file image!\" 1.603; -15 \"Unable to save destination file image or "
      u"conversion error!\" 1.602"}},
    {188, GetImageSizeAction,
     {u"Read an image file's size",
      u"image file (text) · type (number, as 182) · reference for the width · reference for the height",
      u"the image's width and height in pixels into the references",
      u"-14 \"Unable to load source file image!\" 1.604"}},
    {247, RotateImageFileAction,
     {u"Rotate an image file",
      u"source file (text) · source type (number, as 182) · target file (text) · target type (number) · "
      u"angle in degrees (number) · JPEG quality (number)",
      u"the image rotated into the target file",
      u"-14 \"Unable to load source file image!\" 1.881; -16 \"Error rotating image!\" 1.879; -15 \"Unable "
      u"to save destination file image or conversion error!\" 1.880"}},
    {329, ResizeImageFileAction,
     {u"Resize an image file",
      u"source file (text) · source type (number, as 182) · target file (text) · target type (number) · "
      u"scale in percent (number; empty uses the width and height) · new width (number) · new height "
      u"(number) · JPEG quality (number)",
      u"the image resized into the target file",
      u"-16 \"Error resizing image!\" 1.605; -15 \"Error saving new image!\" 1.606; -14 \"Unable to load "
      u"source file image!\" 1.607"}},
    {532, SaveChartImageAction,
     {u"Save a chart as an image file",
      u"CTRL(id) of a chart (as written) · file (text) · image type (number, as 15)",
      u"saves the chart as an image file",
      u"-310 \"Error saving chart!\\r\\nControl not found\" 1.2029; -1 \"Error saving file!\\r\\n<system "
      u"text>\" 1.2026; -505 \"Error reading temporary image file!\" 1.2027; -506 \"Error saving image to "
      u"file!\\r\\n<why>\" 1.2028"}},
};

}  // namespace

void RegisterImageActions() { RegisterActionFamily(kImageActions); }

}  // namespace wc
