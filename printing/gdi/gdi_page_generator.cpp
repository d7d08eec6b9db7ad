// One template command on the device context: the dispatch to conditions,
// settings and block commands, the vertical cursor, and the drawing of text
// lines, text boxes, fonts, colours, frames, circles, lines, images and
// barcodes. Locally everything is drawn on the page bitmap's canvas;
// through the server link every operation is a remote request. A measuring
// or counting pass computes every position and draws nothing.
//
// A line break never drops text: a word wider than its line is broken
// inside and goes on in the next line.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/files.h"
#include "foundation/graphics.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/gdi/gdi_output.h"
#include "printing/pages/barcode_image.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"

namespace wc {

namespace {

constexpr int kBarcodeErrorText = 23;
// With the calculate-rectangle flag, DrawText only measures. It widens the zero box to the text's
// extent and returns its height. The single-line flag keeps line breaks from splitting the
// measurement.
constexpr unsigned kMeasureFormat = ui::DT_CALCRECT | ui::DT_SINGLELINE;
// Used twice: as the fill of a circle's outer ring and as the background colour handed to
// ImageToBitmap.
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);

// Converts parameter index to float. Callers check the command's count first, so the index is
// within the parameters the command was checked to carry.
float Param(const TemplateCommand& command, int index) { return TextToFloat(command.parameters[index]); }

// The match ignores case. "R" aligns right and "C" centres; anything else, including an empty
// text, aligns left.
unsigned AlignFormat(const Text& align) {
    if (align.EqualsNoCase(u"R")) return ui::DT_RIGHT;
    if (align.EqualsNoCase(u"C")) return ui::DT_CENTER;
    return ui::DT_LEFT;
}

}  // namespace

// Without a canvas there is nothing to select into, so it reports success. That is the case when
// printing remotely or before a page bitmap exists. The height is the job's font size cut to an
// int, already in device units as ChangeFont stores it. The method fails only when the font cannot
// be created.
int GdiOutput::SelectJobFont() {
    if (canvas_ == nullptr) return 1;
    ui::LogFont description;
    description.faceName = job_.fontName;
    description.height = int(job_.fontSize);
    description.weight = fontBold ? ui::FW_BOLD : ui::FW_NORMAL;
    description.italic = fontItalic != 0;
    description.underline = fontUnderline != 0;
    description.strikeOut = fontStrikeout != 0;
    ui::FontRef font = ui::Font::Create(description);
    if (!font) return 0;
    canvas_->SelectFont(std::move(font));
    return 1;
}

// Measures in pixels and divides by dots per millimetre to get millimetres. For example, 378
// pixels at the default of about 3.78 dots/mm is 100 mm. A failed remote measurement counts as
// width 0 rather than as an error.
float GdiOutput::GdiTextWidth(const Text& text) {
    if (Remote()) {
        const std::optional<int> width = remote_->HdcGetTextWidth(text, kMeasureFormat);
        return width ? float(*width / pointsPerUnit) : 0.0f;
    }
    if (canvas_ == nullptr || text.IsEmpty()) return 0;
    ui::Rect box{0, 0, 0, 0};
    canvas_->DrawText(text, box, kMeasureFormat);
    return float((box.right - box.left) / pointsPerUnit);
}

// Returns no value only for a failed remote request, so callers can report it with their own code.
// Locally, text is measured even when empty, and without a canvas the height is 0.
std::optional<float> GdiOutput::GdiLineHeight(const Text& text) {
    if (Remote()) {
        const std::optional<int> height = remote_->HdcGetTextHeight(text, kMeasureFormat);
        if (!height) return std::nullopt;
        return float(*height / pointsPerUnit);
    }
    if (canvas_ == nullptr) return 0.0f;
    ui::Rect box{0, 0, 0, 0};
    return float(canvas_->DrawText(text, box, kMeasureFormat) / pointsPerUnit);
}

// Text elements use the text rule of PlaceElementTop. It combines y with the loop row offset, the
// cursor and the last element's advance.
float GdiOutput::PlaceTop(float y) { return PlaceElementTop(PlacedElement::Text, y, loopY, cursorY, job_.lastAdvance); }

// GenerateGdiPage calls this only for the six names in kCodes, so index ends in 0..5 and picks
// both error codes.
int GdiOutput::ChangeFont(const TemplateCommand& command) {
    static constexpr std::pair<std::u16string_view, int> kCodes[] = {{u"BD", 573}, {u"IT", 574}, {u"UN", 575},
                                                                     {u"ST", 576}, {u"FN", 577}, {u"FS", 578}};
    static constexpr int kRemoteCodes[] = {730, 731, 732, 733, 734, 735};
    const Text& name = command.name;
    int index = 0;
    for (const auto& [fontCommand, code] : kCodes) {
        if (name.EqualsNoCase(fontCommand)) break;
        ++index;
    }
    // Every font command takes exactly one parameter.
    if (command.count != 1) {
        ReportWrongCount(kCodes[index].second, name.Upper());
        return 0;
    }
    const Text& value = command.parameters[0];
    // For the four style switches, any value that reads as non-zero turns the style on.
    const unsigned char flag = TextToInt(value) != 0 ? 1 : 0;
    switch (index) {
    case 0: fontBold = flag; break;
    case 1: fontItalic = flag; break;
    case 2: fontUnderline = flag; break;
    case 3: fontStrikeout = flag; break;
    case 4: job_.fontName = value; break;
    default: {
        // Dots per inch come from dots per millimetre times 25.4, cut toward zero. At the default
        // of about 3.78 dots/mm this gives 96.
        const int dpi = int(pointsPerUnit * 25.4);
        job_.fontSize = float(FontHeightFromPoints(TextToInt(value), dpi));
        break;
    }
    }
    // The remote printer is sent the whole current font after any one change. Locally the font is
    // rebuilt from all fields.
    if (Remote()) {
        if (!remote_->HdcSetFont(int(job_.fontSize), fontBold, fontItalic, fontUnderline, job_.fontName)) {
            return RemoteFailure(kRemoteCodes[index]);
        }
        return 1;
    }
    return SelectJobFont();
}

void GdiOutput::ApplyColor() {
    if (canvas_ == nullptr) return;
    canvas_->SetTextColor(textColor);
}

// Each three-digit group is masked to a byte, so "300" gives 300 & 255 = 44. The remote request
// still receives the digits as written.
int GdiOutput::ChangeColor(const Text& digits) {
    const int red = TextToInt(digits.Mid(0, 3)) & 0xFF;
    const int green = TextToInt(digits.Mid(3, 3)) & 0xFF;
    const int blue = TextToInt(digits.Mid(6, 3)) & 0xFF;
    textColor = ui::Rgb(red, green, blue);
    // Any FC command marks the job as using colour, even when the colour chosen is black.
    job_.colorUsed = 1;
    if (Remote()) return remote_->HdcSetFontSpec(digits) ? 1 : RemoteFailure(736);
    ApplyColor();
    return 1;
}

// Between AP and /AP, text only collects in pendingText. Nothing is measured, placed, or counted
// as an advance.
int GdiOutput::ShowText(const Text& text, const Text& align, float x, float y, float width, int measureCode,
                        int drawCode, bool keepAdvanceWhenEmpty) {
    if (appendMode) {
        pendingText += text;
        return 1;
    }
    const std::optional<float> height = GdiLineHeight(text);
    if (!height) return RemoteFailure(measureCode);
    // The room check must come before PlaceTop. A page break resets loopY and cursorY, and the top
    // has to be computed on the new page.
    if (!EnsureGdiRoomOnPage(y, *height)) return 0;
    const float top = PlaceTop(y);
    const ui::Rect box{PixelX(x), PixelY(top), PixelX(x + width), PixelY(top + *height)};
    const unsigned format = ui::DT_SINGLELINE | AlignFormat(align);
    if (Remote()) {
        if (!remote_->HdcDrawText(text, box, format)) return RemoteFailure(drawCode);
    } else if (Drawing() && canvas_ != nullptr) {
        ui::Rect drawn = box;
        canvas_->DrawText(text, drawn, format);
    }
    // With keepAdvanceWhenEmpty, an empty value leaves the previous advance in place. A following
    // relative element then steps by the last element that printed.
    if (!(keepAdvanceWhenEmpty && text.IsEmpty())) job_.lastAdvance = *height;
    return 1;
}

// Uses parameters 0, 1, 2 and 7 for the field value, 3 for alignment, 4 to 6 for x, y and width,
// and 8 for height.
int GdiOutput::DrawMultiLine(const TemplateCommand& command) {
    const Text text = job_.ApplyCharReplacements(
        job_.FormatFieldValue(command.parameters[0], command.parameters[1], command.parameters[2],
                              command.parameters[7]));
    const Text& align = command.parameters[3];
    const float x = Param(command, 4);
    const float y = Param(command, 5);
    const float width = Param(command, 6);
    const float height = Param(command, 8);
    if (appendMode) {
        pendingText += text;
        return 1;
    }
    // A height of zero or more gives one fixed box that wraps words inside it, drawn in one call.
    // The box's height becomes the advance whatever the text needs.
    if (height >= 0) {
        if (!EnsureGdiRoomOnPage(y, height)) return 0;
        const float top = PlaceTop(y);
        const ui::Rect box{PixelX(x), PixelY(top), PixelX(x + width), PixelY(top + height)};
        const unsigned format = ui::DT_WORDBREAK | AlignFormat(align);
        if (Remote()) {
            if (!remote_->HdcDrawText(text, box, format)) return RemoteFailure(748);
        } else if (Drawing() && canvas_ != nullptr) {
            ui::Rect drawn = box;
            canvas_->DrawText(text, drawn, format);
        }
        job_.lastAdvance = height;
        return 1;
    }
    // A negative height lets the text take as many single lines as it needs. Each line is cut to
    // the width using measured widths in the current font.
    Text rest = ToCarriageReturns(text);
    Text line = TakeFittingLine(rest, width, [this](const Text& piece) { return GdiTextWidth(piece); });
    bool first = true;
    // Ends only when both the line and the remaining text are empty, so an empty value draws
    // nothing and leaves lastAdvance unchanged.
    while (!line.IsEmpty() || !rest.IsEmpty()) {
        float lineY = y;
        // Each later line pushes loopY down by the previous line's advance. A y of -1 becomes -2,
        // so later lines follow the line before rather than sharing its top.
        if (!first) {
            loopY += job_.lastAdvance;
            if (lineY == -1) lineY = -2;
        }
        if (!ShowText(line, align, x, lineY, width, 1007, 746, false)) return 0;
        first = false;
        line = TakeFittingLine(rest, width, [this](const Text& piece) { return GdiTextWidth(piece); });
    }
    return 1;
}

// The x values are whole millimetres and the y values may be fractional.
int GdiOutput::DrawFrame(const TemplateCommand& command) {
    const int x1 = TextToInt(command.parameters[0]);
    float y1 = Param(command, 1);
    const int x2 = TextToInt(command.parameters[2]);
    float y2 = Param(command, 3);
    const int thickness = TextToInt(command.parameters[4]);
    // A y1 of zero or more is absolute within the current row. Both edges move by loopY, and the
    // cursor moves to the frame's top.
    if (y1 >= 0) {
        if (!EnsureGdiRoomOnPage(y1, y2 - y1)) return 0;
        y1 += loopY;
        y2 += loopY;
        cursorY = y1;
    } else {
        if (!EnsureGdiRoomOnPage(y1, y2)) return 0;
        if (y1 < -1) cursorY += job_.lastAdvance;
        y1 = cursorY;
        y2 += y1;
    }
    ui::Rect box{PixelX(x1), PixelY(y1), PixelX(x2), PixelY(y2)};
    // Thickness is in millimetres and turned into pixel rings, with a minimum of one ring at
    // thickness 0. At 3.78 dots/mm, thickness 1 gives 3 rings.
    const int rings = thickness != 0 ? int(thickness * pointsPerUnit) : 1;
    for (int ring = 0; ring < rings; ++ring) {
        if (ring > 0) {
            // Each further ring is one pixel further inside the last. Rings stop once the box is
            // under 3 pixels wide or high, so thick frames on small boxes do not invert.
            if (box.right - box.left < 3 || box.bottom - box.top < 3) break;
            box = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        }
        if (Remote()) {
            if (!remote_->HdcFrameRect(box)) return RemoteFailure(ring == 0 ? 739 : 740);
        } else if (Drawing() && canvas_ != nullptr) {
            canvas_->FrameRect(box, ui::Brush::Solid(textColor));
        }
    }
    job_.lastAdvance = y2 - y1;
    return 1;
}

int GdiOutput::DrawCircle(const TemplateCommand& command) {
    const float cx = Param(command, 0);
    float cy = Param(command, 1);
    const float radius = Param(command, 2);
    const float thickness = Param(command, 3);
    // The room check uses the radius cut to an int. The centre is then placed by the text rule, so
    // -1 and -2 work as for text.
    if (!EnsureGdiRoomOnPage(cy, float(int(radius)))) return 0;
    cy = PlaceTop(cy);
    ui::Rect box{PixelX(cx - radius), PixelY(cy - radius), PixelX(cx + radius), PixelY(cy + radius)};
    // The ring count tests the thickness cut to an int. A thickness of 0.5 therefore gives one
    // ring, not int(0.5 * dots).
    const int rings = int(thickness) != 0 ? int(thickness * pointsPerUnit) : 1;
    ui::Canvas* canvas = Drawing() && !Remote() ? canvas_.get() : nullptr;
    // Locally, the outer ellipse is filled white in the text colour's pen, and the inner rings are
    // drawn hollow. The previous brush and pen are put back afterwards.
    if (canvas != nullptr) {
        const ui::Brush oldBrush = canvas->SelectBrush(ui::Brush::Solid(kWhite));
        const ui::Pen oldPen = canvas->SelectPen(ui::Pen::Solid(textColor));
        for (int ring = 0; ring < rings; ++ring) {
            if (ring > 0) {
                if (box.right - box.left < 3 || box.bottom - box.top < 3) break;
                box = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
                canvas->SelectBrush(ui::Brush::Null());
            }
            canvas->Ellipse(box);
        }
        canvas->SelectBrush(oldBrush);
        canvas->SelectPen(oldPen);
    } else if (Remote()) {
        for (int ring = 0; ring < rings; ++ring) {
            if (ring > 0) {
                if (box.right - box.left < 3 || box.bottom - box.top < 3) break;
                box = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
            }
            if (!remote_->HdcEllipse(box)) return RemoteFailure(741);
        }
    }
    // The advance is the full diameter, though only the radius was checked for room.
    job_.lastAdvance = 2 * radius;
    return 1;
}

int GdiOutput::DrawLine(const TemplateCommand& command) {
    const float x1 = Param(command, 0);
    float y1 = Param(command, 1);
    const float x2 = Param(command, 2);
    float y2 = Param(command, 3);
    const Text& thicknessText = command.parameters[4];
    const float thickness = Param(command, 4);
    // t is the pen width in pixels: 1 for thickness 0, otherwise the absolute thickness in
    // millimetres times dots per millimetre.
    const double t = thickness == 0 ? 1.0 : std::fabs(thickness) * pointsPerUnit;
    // As with frames, a y1 of zero or more is absolute within the row. A negative y1 starts at the
    // cursor and treats y2 as the length downward.
    if (y1 >= 0) {
        if (!EnsureGdiRoomOnPage(std::min(y1, y2), std::fabs(y2 - y1))) return 0;
        y1 += loopY;
        y2 += loopY;
    } else {
        if (!EnsureGdiRoomOnPage(y1, y2)) return 0;
        if (y1 < -1) cursorY += job_.lastAdvance;
        y1 = cursorY;
        y2 += y1;
    }
    cursorY = y1;
    job_.lastAdvance = y2 - y1;
    // Pixel positions here are cut toward zero directly, with the origin added afterwards as an
    // int.
    int X1 = int(x1 * pointsPerUnit);
    int Y1 = int(y1 * pointsPerUnit);
    int X2 = int(x2 * pointsPerUnit);
    int Y2 = int(y2 * pointsPerUnit);
    // For an axis-parallel line, a leading minus moves it by whole millimetres of pen width minus
    // t. At 10 dots/mm, thickness -1.5 on x1 = 20 gives (20 + 2) * 10 - 15 = 205. Positive 1.5
    // instead shifts by floor(7.5) = 7, giving 207. Diagonal lines are never shifted.
    if (thicknessText.StartsWith(u"-")) {
        const double reach = std::ceil(t / pointsPerUnit);
        if (X1 == X2) X1 = X2 = int((x1 + reach) * pointsPerUnit - int(t));
        else if (Y1 == Y2) Y1 = Y2 = int((y1 + reach) * pointsPerUnit - int(t));
    } else {
        const int shift = int(std::floor(t * 0.5));
        if (X1 == X2) {
            X1 += shift;
            X2 += shift;
        } else if (Y1 == Y2) {
            Y1 += shift;
            Y2 += shift;
        }
    }
    const int ox = int(originX);
    const int oy = int(originY);
    if (Remote()) {
        if (!remote_->HdcDrawLine(X1 + ox, Y1 + oy, X2 + ox, Y2 + oy, int(t))) return RemoteFailure(742);
    } else if (Drawing() && canvas_ != nullptr) {
        // The local pen is at least one pixel wide, and the previous pen is restored after the
        // line.
        const ui::Pen old = canvas_->SelectPen(ui::Pen::Solid(textColor, std::max(int(t), 1)));
        canvas_->MoveTo({X1 + ox, Y1 + oy});
        canvas_->LineTo({X2 + ox, Y2 + oy});
        canvas_->SelectPen(old);
    }
    return 1;
}

// Width and height are in pixels. The room check and the advance convert them back to millimetres.
int GdiOutput::PlaceBitmap(const Text& file, const ui::Bitmap& bitmap, float x, float y, double width,
                           double height, bool stretch, int remoteCode) {
    if (!EnsureGdiRoomOnPage(y, float(height / pointsPerUnit))) return 0;
    // Images go below the previous element only for y = -2; another
    // negative y is used as written.
    const float top = PlaceElementTop(PlacedElement::Image, y, loopY, cursorY, job_.lastAdvance);
    const int px = PixelX(x);
    const int py = PixelY(top);
    if (Remote()) {
        if (!remote_->HdcDrawImage(file, px, py, int(width), int(height))) return RemoteFailure(remoteCode);
    } else if (Drawing() && canvas_ != nullptr) {
        const ui::Rect dest{px, py, px + int(width), py + int(height)};
        // When stretched, the whole bitmap is scaled into the destination. Otherwise a source of
        // the destination's pixel size is copied unscaled from the bitmap's corner.
        const ui::Rect source = stretch ? ui::Rect{0, 0, bitmap.Width(), bitmap.Height()}
                                        : ui::Rect{0, 0, int(width), int(height)};
        canvas_->DrawBitmap(dest, bitmap, source);
    }
    job_.lastAdvance = float(height / pointsPerUnit);
    return 1;
}

int GdiOutput::DrawImage(const TemplateCommand& command) {
    const float x = Param(command, 0);
    const float y = Param(command, 1);
    const float boxWidth = Param(command, 2);
    const float boxHeight = Param(command, 3);
    Text mode = command.parameters[4];
    Text file = command.body;
    // A name that neither starts with a backslash nor contains a colon is taken as relative to the
    // template's folder.
    if (!file.StartsWith(u"\\") && file.Find(u':') < 0) file = job_.templateFolder + u"\\" + file;
    // Modes 2 and 3 skip a missing file silently. The other modes go on to the load and report
    // failure there.
    if ((mode == u"2" || mode == u"3") && !FileExists(file)) return 1;
    Image image;
    int imageWidth = 0;
    int imageHeight = 0;
    std::unique_ptr<ui::Bitmap> bitmap;
    if (image.Load(ToHostPath(file), ImageFormat::Unknown)) {
        bitmap = ImageToBitmap(image, nullptr, 0, &imageWidth, &imageHeight, true, kWhite);
    }
    if (bitmap == nullptr) {
        job_.ReportError(581, u"Unable to load image file!");
        return 0;
    }
    double width = boxWidth * pointsPerUnit;
    double height = boxHeight * pointsPerUnit;
    // Modes 1 and 3 with no box size fall back to mode 0. Otherwise the box is passed to
    // ScaleToFit with the image's own size.
    if ((mode == u"1" || mode == u"3") && boxWidth == 0 && boxHeight == 0) mode = u"0";
    if (mode == u"1" || mode == u"3") ScaleToFit(imageWidth, imageHeight, width, height, width, height);
    // A zero width or height takes the image's own pixel size on that side.
    if (width == 0) width = imageWidth;
    if (height == 0) height = imageHeight;
    job_.colorUsed = 1;
    return PlaceBitmap(file, *bitmap, x, y, width, height, true, 737);
}

int GdiOutput::DrawBarcode(const TemplateCommand& command) {
    const Text data = job_.ApplyCharReplacements(
        job_.FormatFieldValue(command.parameters[0], command.parameters[1], u"N", u"-1"));
    // An empty value draws nothing and leaves lastAdvance unchanged.
    if (data.IsEmpty()) return 1;
    // The barcode is written as an image file under baseFolder. The folder is created on every
    // call and a failed creation is ignored. The counter gives each barcode of the run its own
    // file.
    const Text folder = (baseFolder.EndsWith(u"\\") ? baseFolder : baseFolder + u"\\") + u"WPrinter_Temp";
    std::error_code ec;
    std::filesystem::create_directories(ToHostPath(folder), ec);
    createdTempFolder_ = true;
    BarcodeImageRequest request;
    request.imagePath = folder + u"\\WPrinter_TempFile_" + IntText(tempFileCounter++) + u".bmp";
    request.data = data;
    request.barcodeType = TextToInt(command.parameters[2]);
    const float x = Param(command, 3);
    const float y = Param(command, 4);
    const float boxWidth = Param(command, 5);
    const float boxHeight = Param(command, 6);
    request.boxWidth = int(boxWidth * pointsPerUnit);
    request.boxHeight = int(boxHeight * pointsPerUnit);
    request.stretch = command.parameters[7] == u"1" || command.parameters[7].EqualsNoCase(u"Y");
    // The module width is at least 2, and any rotation other than 90, 180 or 270 becomes 0.
    request.moduleWidth = std::max(TextToInt(command.parameters[8]), 2);
    request.ratio = TextToDouble(command.parameters[9]);
    request.rotation = TextToInt(command.parameters[10]);
    if (request.rotation != 90 && request.rotation != 180 && request.rotation != 270) request.rotation = 0;
    request.pdf417Level = TextToInt(command.parameters[12]);
    request.imageFormat = 1;
    const Text failure = MakeBarcodeImage(request);
    // MakeBarcodeImage signals failure with a non-empty text. That text is reported after the
    // job's own message.
    if (!failure.IsEmpty()) {
        job_.ReportError(690, job_.PrintText(kBarcodeErrorText) + u"\r\n" + failure);
        return 0;
    }
    Image image;
    int imageWidth = 0;
    int imageHeight = 0;
    std::unique_ptr<ui::Bitmap> bitmap;
    if (image.Load(ToHostPath(request.imagePath), ImageFormat::Bmp)) {
        bitmap = ImageToBitmap(image, nullptr, 0, &imageWidth, &imageHeight, true, kWhite);
    }
    if (bitmap == nullptr) {
        job_.ReportError(691, u"Unable to load image file!");
        return 0;
    }
    // A zero box side takes the generated image's pixel size. The bitmap is placed unstretched,
    // cropped or padded to the box by PlaceBitmap.
    const double width = boxWidth != 0 ? boxWidth * pointsPerUnit : imageWidth;
    const double height = boxHeight != 0 ? boxHeight * pointsPerUnit : imageHeight;
    return PlaceBitmap(request.imagePath, *bitmap, x, y, width, height, false, 738);
}

// Returns 0 when no command could be read or a command failed, which ends the replay loops. Any
// other result lets the caller continue.
int GdiOutput::GenerateGdiPage(TemplateCommand& command, bool headerMode) {
    if (job_.ReadCommand(command) == 0) return 0;
    const Text& name = command.name;
    // Conditional block ends and else run even while output is switched off, so a skipped branch
    // can close or switch.
    if (name.EqualsNoCase(u"/IF") || name.EqualsNoCase(u"EL")) return job_.ExecuteConditionCommand(command);
    if (job_.outputEnabled == 0) return 1;
    // In header mode, only the page set-up commands pass (and do nothing here); any other command
    // is an error.
    if (headerMode) {
        if (name.EqualsNoCase(u"NI") || name.EqualsNoCase(u"PR") || name.EqualsNoCase(u"PP")) return 1;
        job_.ReportError(572, u"Only \"NI\" or \"PR\" can be executed before the \"PP\"!");
        return 0;
    }
    // While a footer or loop body is being collected, only block commands run here. Everything
    // else is passed over.
    if (job_.collectingFooter || job_.IsCollectingLoop()) {
        if (!IsPageBlockCommand(name)) return 1;
        return ExecuteBlockCommand(command).value_or(1);
    }
    if (name.EqualsNoCase(u"IF") || name.EqualsNoCase(u"IA") || name.EqualsNoCase(u"IO")) {
        return job_.ExecuteConditionCommand(command);
    }
    if (IsPageSettingCommand(name)) return job_.ExecuteSettingCommand(command);

    // Checks an exact parameter count and reports a wrong count under the given code.
    auto needs = [&](int count, int code) {
        if (command.count == count) return 1;
        ReportWrongCount(code, name.Upper());
        return 0;
    };
    const auto& p = command.parameters;
    // The common text layout: alignment first, then x, y and width.
    auto showAt = [&](const Text& text, int measureCode, int drawCode) {
        return ShowText(text, p[0], Param(command, 1), Param(command, 2), Param(command, 3), measureCode, drawCode,
                        false);
    };

    // EP ends the page: footer, new page, then header and running detail blocks.
    if (name.EqualsNoCase(u"EP")) return needs(0, 670) ? EndPage() : 0;
    if (name.EqualsNoCase(u"BD") || name.EqualsNoCase(u"IT") || name.EqualsNoCase(u"UN") ||
        name.EqualsNoCase(u"ST") || name.EqualsNoCase(u"FN") || name.EqualsNoCase(u"FS")) {
        return ChangeFont(command);
    }
    if (name.EqualsNoCase(u"FC")) return needs(1, 579) ? ChangeColor(p[0]) : 0;
    if (name.EqualsNoCase(u"IM")) return needs(5, 580) ? DrawImage(command) : 0;
    if (name.EqualsNoCase(u"IB")) return needs(14, 689) ? DrawBarcode(command) : 0;
    if (name.EqualsNoCase(u"CX")) return needs(5, 583) ? DrawFrame(command) : 0;
    if (name.EqualsNoCase(u"CF")) return needs(4, 584) ? DrawCircle(command) : 0;
    if (name.EqualsNoCase(u"LN")) return needs(5, 585) ? DrawLine(command) : 0;
    if (name.EqualsNoCase(u"CT")) {
        return needs(4, 586) ? showAt(job_.ApplyCharReplacements(command.body), 743, 744) : 0;
    }
    if (name.EqualsNoCase(u"CA")) {
        if (!needs(8, 587)) return 0;
        const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7]));
        return ShowText(value, p[3], Param(command, 4), Param(command, 5), Param(command, 6), 745, 746, true);
    }
    if (name.EqualsNoCase(u"CM")) return needs(9, 588) ? DrawMultiLine(command) : 0;
    if (name.EqualsNoCase(u"DN")) {
        if (!needs(5, 589)) return 0;
        // DN prints only on the copy whose number matches copiesLeft. Its width is whole
        // millimetres.
        if (TextToInt(p[0]) != job_.copiesLeft) return 1;
        return ShowText(job_.ApplyCharReplacements(command.body), p[1], Param(command, 2), Param(command, 3),
                        float(TextToInt(p[4])), 749, 750, false);
    }
    // AP starts collecting text from the following text commands into pendingText. /AP draws the
    // collected text once with its own four parameters.
    if (name.EqualsNoCase(u"AP")) {
        if (!needs(0, 590)) return 0;
        pendingText.Empty();
        appendMode = 1;
        return 1;
    }
    if (name.EqualsNoCase(u"/AP")) {
        if (!needs(4, 591)) return 0;
        appendMode = 0;
        return showAt(pendingText, 753, 754);
    }
    if (name.EqualsNoCase(u"BR")) {
        if (command.count > 1) {
            ReportWrongCount(592, u"BR");
            return 0;
        }
        // Inside an AP block, BR adds a line break to the collected text instead of moving the
        // cursor.
        if (appendMode) {
            pendingText += u"\r\n";
            return 1;
        }
        // Moves the cursor by the given height, or by the last advance. The advance then becomes
        // the height of one line in the current font, so repeated BRs step line by line. For
        // example, BR 5 with cursorY 20 gives 25.
        const float advance = command.count == 1 ? Param(command, 0) : job_.lastAdvance;
        if (!EnsureGdiRoomOnPage(cursorY, advance)) return 0;
        cursorY += advance;
        const std::optional<float> height = GdiLineHeight(u"X");
        if (!height) return RemoteFailure(755);
        job_.lastAdvance = *height;
        return 1;
    }
    if (name.EqualsNoCase(u"DA") || name.EqualsNoCase(u"HA")) {
        const bool date = name.EqualsNoCase(u"DA");
        if (!needs(4, date ? 593 : 594)) return 0;
        Text day;
        Text time;
        CurrentDateTimeText(&day, &time);
        return date ? showAt(FormatDate(day, job_.dateMask), 756, 757) : showAt(FormatTime(time, job_.timeMask), 758, 759);
    }
    if (name.EqualsNoCase(u"PN")) return needs(4, 595) ? showAt(IntText(job_.pageNumber), 760, 761) : 0;
    if (name.EqualsNoCase(u"PT")) return needs(4, 880) ? showAt(IntText(job_.pageTotal), 760, 761) : 0;
    // TP only checks that it carries no parameters.
    if (name.EqualsNoCase(u"TP")) return needs(0, 596);
    // Block commands come last. A block command that gives no result lets the pass continue, as
    // does any unknown name.
    if (IsPageBlockCommand(name)) return ExecuteBlockCommand(command).value_or(1);
    return 1;
}

}  // namespace wc
