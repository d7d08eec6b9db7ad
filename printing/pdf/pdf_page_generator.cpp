// One template command on the PDF document: the dispatch to conditions,
// settings and block commands, the vertical cursor that places elements one
// below the other, and the drawing of text lines, text boxes, fonts, colours,
// lines, boxes, circles, images and barcodes.
//
// Text is measured in the encoding it is drawn in, so a TrueType font with
// UTF-8 text fits the way it prints. A line break never drops text: a word
// wider than its line continues on the next one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/pages/barcode_image.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"
#include "printing/pdf/pdf_output.h"

namespace wc {

namespace {

// The number of the job's print text that opens a report of a wrong parameter count; the command
// name in capitals follows it.
constexpr int kWrongArgumentsText = 5;
// The number of the job's print text put before a failed barcode's own message.
constexpr int kBarcodeErrorText = 23;
// Width in points used only for the half-stroke shifts of a line of thickness 0; such a line is
// stroked with line width 0.
constexpr double kThinLineOffset = 0.002;
// Barcode images are made at this many pixels per point of their box and scaled back when drawn.
constexpr int kBarcodePixelsPerPoint = 4;
constexpr int kJpegFormat = 3;
// JPEG quality of the BMP, GIF, PCX and PNG images converted before libharu loads them.
constexpr int kConvertedJpegQuality = 95;

// A replayed command carries its parameters as numbers, converted once.
float Param(const TemplateCommand& command, int index) { return command.Float(index); }

// A command name folded to lower case as its characters packed into one
// number, one byte each, so that a command is found by one comparison
// instead of a comparison of texts per command name; 0 for a name that does
// not fold to ASCII or is longer than four characters, which names none.
// The names are folded as a comparison without regard to case folds them.
constexpr std::uint32_t NameKey(std::u16string_view name) {
    // Five or more one-byte characters would not fit into 32 bits.
    if (name.size() > 4) return 0;
    std::uint32_t key = 0;
    for (char16_t unit : name) {
        const char16_t lower = unit < 0x80 ? (unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit)
                                           : ToLowerUnit(unit);
        // A zero unit would let a name with a leading zero pack to the same key as the name
        // without it, so it yields 0; "ep" packs to 0x6570 and "/if" to 0x2F6966.
        if (lower == 0 || lower >= 0x80) return 0;
        key = key << 8 | lower;
    }
    return key;
}


// Decides whether a cell's bytes may go to the page as they are, without becoming a text first.
bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

}  // namespace

// BD, IT, FN and FS each need exactly one parameter and report their own code otherwise; the value
// sets bold or italic (any nonzero number gives 1), the font name or the size, and the font is
// then applied again.
int PdfOutput::ChangeFont(const TemplateCommand& command) {
    static constexpr std::pair<std::u16string_view, int> kCodes[] = {{u"BD", 324}, {u"IT", 325}, {u"FN", 328}, {u"FS", 329}};
    const Text& name = command.name;
    for (const auto& [fontCommand, code] : kCodes) {
        if (!name.EqualsNoCase(fontCommand)) continue;
        if (command.count != 1) {
            job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name.Upper());
            return 0;
        }
    }
    // Only the four font names reach this, and the count check above has ensured a first
    // parameter.
    const Text& value = command.parameters[0];
    if (name.EqualsNoCase(u"BD")) fontBold = TextToInt(value) != 0 ? 1 : 0;
    if (name.EqualsNoCase(u"IT")) fontItalic = TextToInt(value) != 0 ? 1 : 0;
    if (name.EqualsNoCase(u"FN")) job_.fontName = value;
    if (name.EqualsNoCase(u"FS")) job_.fontSize = TextToFloat(value);
    ApplyPdfFont();
    return 1;
}

// The size in points times 1.15, in template units and rounded to three decimals: size 10 at
// 72/25.4 points per mm gives 10 / 2.8346 × 1.15 = 4.057.
float PdfOutput::LineHeight() const {
    return float(RoundDouble(job_.fontSize / pointsPerUnit * 1.15, 3));
}

// Without a page nothing can be measured, so the width is 0; an empty text gives 0 without being
// encoded.
float PdfOutput::PdfTextWidth(const Text& text) const {
    if (pdfCurrentPage == nullptr || text.IsEmpty()) return 0;
    return EncodedWidth(EncodeForFont(text));
}

// libharu measures in points with the page's current font and size; dividing by pointsPerUnit
// gives template units.
float PdfOutput::EncodedWidth(const std::string& bytes) const {
    if (pdfCurrentPage == nullptr || bytes.empty()) return 0;
    return float(libharu->HPDF_Page_TextWidth(pdfCurrentPage, bytes.c_str()) / pointsPerUnit);
}

// A text that fits its field is encoded and measured once, and its blanks
// are added to the bytes: the encodings are a byte sequence per character,
// and a blank is the same byte in all of them. Only a text wider than its
// field is cut, by the search over its characters.
std::string PdfOutput::FittedBytes(const Text& text, const Text& align, float width) const {
    return FitEncoded(EncodeForFont(text), &text, align, width);
}

// The alignment is compared by its folded key, so "r" and "R" mean right, "c" and "C" centre and
// anything else left; a text wider than the field (any nonempty text when the width is negative)
// is cut through the Text routines and encoded again.
std::string PdfOutput::FitEncoded(std::string bytes, const Text* text, const Text& align, float width) const {
    const std::uint32_t alignment = NameKey(align.view());
    const int sides = alignment == NameKey(u"r") ? 1 : (alignment == NameKey(u"c") ? 2 : 0);
    // Plain ASCII is the same characters as bytes and as text.
    auto asText = [&] { return text != nullptr ? *text : Text::FromLatin1(bytes); };
    const float textWidth = EncodedWidth(bytes);
    if (textWidth > std::max(width, 0.0f)) {
        if (sides == 1) return EncodeForFont(FitPdfTextRight(asText(), width));
        if (sides == 2) return EncodeForFont(FitPdfTextCentre(asText(), width));
        return EncodeForFont(FitPdfTextLeft(asText(), width));
    }
    // Left alignment and a text that exactly fills its field get no blanks.
    if (sides == 0 || textWidth >= width) return bytes;
    // Counted on the bytes already measured, so the text is not encoded a second time.
    const int blanks = BlanksToReach(bytes, textWidth, width, sides);
    if (sides == 1) {
        // One blank fewer: the padded text ends just short of x + width.
        bytes.insert(0, std::size_t(std::max(blanks - 1, 0)), ' ');
        return bytes;
    }
    // Centred, the padded text loses its first and last character: without
    // blanks those are the text's own.
    if (blanks == 0) return EncodeForFont(FitPdfTextCentre(asText(), width));
    // Dropping one blank at each end equals padding with blanks and cutting the first and last
    // character: a count of 5 leaves 4 blanks before the text and 4 after it.
    bytes.insert(0, std::size_t(blanks - 1), ' ');
    bytes.append(std::size_t(blanks - 1), ' ');
    return bytes;
}

// The longest prefix, counted in characters, that is no wider than width; a negative width is
// taken as 0.
Text PdfOutput::FitPdfTextLeft(const Text& text, float width) const {
    if (width < 0) width = 0;
    if (PdfTextWidth(text) <= width) return text;
    // Halve the search instead of removing one character at a time: long
    // fields would otherwise be measured once per character.
    int low = 0;
    int high = text.GetLength();
    // Left(low) always fits and nothing longer than high does; rounding middle up keeps low
    // moving, so the loop ends. For 10 characters the first probe is Left(5).
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (PdfTextWidth(text.Left(middle)) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return text.Left(low);
}

// The number of blanks (on each side when `sides` is 2) after which the
// padded text is at least width wide. Widths add up character by character,
// so the count is computed from the width of one blank and then checked.
int PdfOutput::BlanksToReach(const Text& text, float width, int sides) const {
    // An empty text is not encoded; its padded width is then the blanks alone.
    const std::string bytes = text.IsEmpty() ? std::string() : EncodeForFont(text);
    return BlanksToReach(bytes, EncodedWidth(bytes), width, sides);
}

// The first guess is one below the missing width over the blank width (times two for centring), so
// the loop only counts up: text 20, field 30, blank 1, one side starts at 9 and counts while the
// padded width is under 30. A blank of width 0 or less gives 0.
int PdfOutput::BlanksToReach(const std::string& bytes, float textWidth, float width, int sides) const {
    const float blank = EncodedWidth(" ");
    if (blank <= 0) return 0;
    int count = std::max(0, int((width - textWidth) / (blank * sides)) - 1);
    const std::optional<PaddingWidths> widths = PaddingWidthsOf(bytes);
    // With a single-byte font the width comes from the summed parts; otherwise the padded bytes
    // are built and measured by libharu.
    auto paddedWidth = [&](int n) {
        if (widths) return widths->Of(n * sides, pointsPerUnit);
        const std::string blanks(std::size_t(n), ' ');
        return EncodedWidth(sides == 2 ? blanks + bytes + blanks : blanks + bytes);
    };
    while (paddedWidth(count) < width) ++count;
    return count;
}

// A font of one byte per character measures a text as the sum of its
// characters (libharu's TextWidth: the word spacing once per blank, the
// glyph widths in font units times the size over 1000, the character
// spacing once per character, each step in single precision), so the
// padded text's width follows from the text's and the blank's sums without
// measuring the long padded texts themselves.
std::optional<PdfOutput::PaddingWidths> PdfOutput::PaddingWidthsOf(const std::string& bytes) const {
    // UTF-8 text has several bytes per character, so its sums do not add per byte and the caller
    // measures instead.
    if (pdfCurrentPage == nullptr || pdfEncoding == "UTF-8") return std::nullopt;
    HPDF_Font font = libharu->HPDF_Page_GetCurrentFont(pdfCurrentPage);
    if (font == nullptr) return std::nullopt;
    PaddingWidths widths;
    widths.text = libharu->HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                               HPDF_UINT(bytes.size()));
    widths.blank = libharu->HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(" "), 1);
    // A blank that does not count as one character and one word space would not follow these sums,
    // so the padded texts are measured instead.
    if (widths.blank.numchars != 1 || widths.blank.numspace != 1) return std::nullopt;
    widths.size = libharu->HPDF_Page_GetCurrentFontSize(pdfCurrentPage);
    widths.charSpace = libharu->HPDF_Page_GetCharSpace(pdfCurrentPage);
    widths.wordSpace = libharu->HPDF_Page_GetWordSpace(pdfCurrentPage);
    return widths;
}

// Each blank adds one word space, one blank glyph width and one character space to the text's
// sums; the HPDF_UINT casts keep the glyph sum whole before it is scaled by size over 1000, and
// the points become template units.
float PdfOutput::PaddingWidths::Of(int blanks, double pointsPerUnit) const {
    const HPDF_UINT count = HPDF_UINT(blanks);
    HPDF_REAL points = 0;
    points += wordSpace * HPDF_UINT(text.numspace + count);
    points += HPDF_UINT(text.width + count * blank.width) * size / 1000;
    points += charSpace * HPDF_UINT(text.numchars + count);
    return float(points / pointsPerUnit);
}

// Cuts the text to the field, then pads it in front; a cut text that already fills the field is
// returned as it is.
Text PdfOutput::FitPdfTextRight(const Text& text, float width) const {
    Text fitted = FitPdfTextLeft(text, width);
    if (PdfTextWidth(fitted) >= width) return fitted;
    const int blanks = BlanksToReach(fitted, width, 1);
    // One blank fewer: the padded text ends just short of x + width.
    return Text(std::size_t(std::max(blanks - 1, 0)), u' ') + fitted;
}

// Pads the cut text with the same count of blanks on both sides and then drops one character at
// each end; with a count of 0 those are the text's own first and last characters.
Text PdfOutput::FitPdfTextCentre(const Text& text, float width) const {
    Text fitted = FitPdfTextLeft(text, width);
    if (PdfTextWidth(fitted) >= width) return fitted;
    const int blanks = BlanksToReach(fitted, width, 2);
    const Text padding(std::size_t(blanks), u' ');
    const Text padded = padding + fitted + padding;
    return padded.Mid(1, padded.GetLength() - 2);
}

// After a loop row broke the page with rebase set, the next element's y is taken off loopY once,
// so loopY + y is 0 for it: y 12 turns loopY 0 into −12. A negative y leaves loopY alone; the flag
// is cleared either way.
void PdfOutput::ApplyPendingBreak(float y) {
    if (!loopBreakPending) return;
    if (y >= 0) loopY -= y;
    loopBreakPending = 0;
}

// Text, shapes and images each pass their own PlacedElement kind with the same loop origin, cursor
// and last advance.
void PdfOutput::PlaceTextTop(float y) { PlaceElementTop(PlacedElement::Text, y, loopY, cursorY, job_.lastAdvance); }

float PdfOutput::PlaceShapeTop(float y) {
    return PlaceElementTop(PlacedElement::Shape, y, loopY, cursorY, job_.lastAdvance);
}

// Three cases by y1: 0 or more takes y2 from the loop's origin, −1 or less takes y2 as a distance
// below the placed top, and between them y2 is used as it stands; y1 −1 and y2 5 with a top of 30
// give 30 to 35.
std::pair<float, float> PdfOutput::PlaceShapeSpan(float y1, float y2) {
    const float top = PlaceShapeTop(y1);
    if (y1 >= 0) return {top, loopY + y2};
    if (y1 <= -1) return {top, top + y2};
    return {top, y2};
}

// In append mode the text only joins pendingText for /ap to show; nothing is placed and the cursor
// does not move.
int PdfOutput::ShowLine(const Text& text, const Text& align, float x, float y, float width) {
    if (appendMode) {
        pendingText += text;
        return 1;
    }
    return PlaceLine(&text, {}, align, x, y, width);
}

int PdfOutput::ShowAsciiLine(std::string_view ascii, const Text& align, float x, float y, float width) {
    if (appendMode) {
        pendingText += Text::FromLatin1(ascii);
        return 1;
    }
    return PlaceLine(nullptr, ascii, align, x, y, width);
}

// The order matters: the pending break takes y before the room check, the room check may start a
// new page and reset the cursor before PlaceTextTop reads it, and only then is the text fitted, in
// the font the break restored.
int PdfOutput::PlaceLine(const Text* text, std::string_view ascii, const Text& align, float x, float y, float width) {
    const float lh = LineHeight();
    ApplyPendingBreak(y);
    EnsurePdfRoom(y, lh, 0);
    PlaceTextTop(y);
    // Fitted after a page break the room check may make, in the font it
    // is drawn in.
    if (pdfCurrentPage != nullptr) {
        // The line box's bottom from the page bottom: pageHeight 297, topMargin 10, cursorY 20 and
        // line height 4.057 give 262.943 mm, about 745.35 points.
        PdfTextOut(float((x + leftMargin) * pointsPerUnit),
                   float((pageHeight - (topMargin + cursorY) - lh) * pointsPerUnit),
                   text != nullptr ? FittedBytes(*text, align, width) : FitEncoded(std::string(ascii), nullptr, align, width));
    }
    // Kept as the last advance, which br without a parameter and the next lines of a wrapped field
    // move by.
    job_.lastAdvance = lh;
    return 1;
}

// An explicit page end: the font and colour in force are saved because ReplayPageTop may change
// them, and it runs with the cursor and loop origin already at 0.
int PdfOutput::EndPage() {
    const unsigned char bold = fontBold;
    const unsigned char italic = fontItalic;
    const Text name = job_.fontName;
    const float size = job_.fontSize;
    const std::uint32_t color = textColor;
    if (!NewPdfPage()) {
        job_.ReportError(669, u"ERROR: cannot create pdf page!");
        return 0;
    }
    loopY = 0;
    ++job_.pageNumber;
    cursorY = 0;
    ReplayPageTop();
    // Any difference restores all four font values and applies the font once.
    if (bold != fontBold || italic != fontItalic || name != job_.fontName || size != job_.fontSize) {
        fontBold = bold;
        fontItalic = italic;
        job_.fontName = name;
        job_.fontSize = size;
        ApplyPdfFont();
    }
    if (color != textColor) {
        textColor = color;
        SetColor(textColor);
    }
    return 1;
}

// Parameters are x, y, box width and height, and a mode: modes 2 and 3 skip a missing file
// silently, and modes 1 and 3 pass the box to ScaleToFit.
int PdfOutput::DrawImage(const TemplateCommand& command) {
    const float x = Param(command, 0);
    const float y = Param(command, 1);
    const float boxWidth = Param(command, 2);
    const float boxHeight = Param(command, 3);
    Text mode = command.parameters[4];
    ApplyPendingBreak(y);
    Text file = command.body;
    // A name that neither starts with a backslash nor holds a colon is taken relative to the
    // template's folder.
    if (!file.StartsWith(u"\\") && file.Find(u':') < 0) file = job_.templateFolder + u"\\" + file;
    if ((mode == u"2" || mode == u"3") && !FileExists(file)) return 1;

    // The last three characters pick the format; BMP, GIF, PCX and PNG become a JPEG in baseFolder
    // because only JPEG is loaded below, and a file that fails to load in its format is passed on
    // unchanged.
    const Text extension = file.Right(3);
    static constexpr std::pair<std::u16string_view, ImageFormat> kConverted[] = {
        {u"BMP", ImageFormat::Bmp}, {u"GIF", ImageFormat::Gif}, {u"PCX", ImageFormat::Pcx}, {u"PNG", ImageFormat::Png}};
    for (const auto& [suffix, format] : kConverted) {
        if (!extension.EqualsNoCase(suffix)) continue;
        Image image;
        if (image.Load(ToHostPath(file), format)) {
            // Colour images go to 24 bits per pixel and transparency is flattened onto white
            // before the JPEG is written.
            if (!image.IsGrayScale()) image.IncreaseBpp(24);
            if (image.HasAlpha()) image.FlattenAlpha(Rgba{255, 255, 255, 255});
            image.jpegQuality = kConvertedJpegQuality;
            const Text converted = baseFolder + u"WPrinter_TempFile.jpg";
            image.Save(ToHostPath(converted), ImageFormat::Jpeg);
            file = converted;
        }
        break;
    }
    const std::string host = ToHostPath(file).string();
    HPDF_Image picture = libharu->HPDF_LoadJpegImageFromFile(pdfDoc, host.c_str());
    // A file libharu cannot load is skipped without failing the print: the document's error state
    // is reset so later calls go on, and the cursor still advances by the box height.
    if (picture == nullptr) {
        libharu->HPDF_ResetError(pdfDoc);
        job_.lastAdvance = boxHeight;
        return 1;
    }
    // A 0 by 0 box gives nothing to fit to, so the image is drawn at its own size.
    if ((mode == u"1" || mode == u"3") && boxWidth == 0 && boxHeight == 0) mode = u"0";
    double widthPoints = boxWidth * pointsPerUnit;
    double heightPoints = boxHeight * pointsPerUnit;
    const double pixelWidth = libharu->HPDF_Image_GetWidth(picture);
    const double pixelHeight = libharu->HPDF_Image_GetHeight(picture);
    if (mode == u"1" || mode == u"3") ScaleToFit(pixelWidth, pixelHeight, widthPoints, heightPoints, widthPoints, heightPoints);
    // A size still 0 falls back to the pixel count, one pixel per point.
    if (widthPoints == 0) widthPoints = pixelWidth;
    if (heightPoints == 0) heightPoints = pixelHeight;
    // The room check uses the drawn height in template units; a page that cannot be made stops the
    // command with 0.
    if (!EnsurePdfRoom(y, float(heightPoints / pointsPerUnit), 0)) return 0;
    const float top = PlaceImageTop(y);
    if (pdfCurrentPage == nullptr) return 0;
    // libharu places an image by its lower-left corner, so the bottom is the placed top moved down
    // by the image height.
    libharu->HPDF_Page_DrawImage(pdfCurrentPage, picture, float((x + leftMargin) * pointsPerUnit),
                        float((pageHeight - (topMargin + top)) * pointsPerUnit - heightPoints), float(widthPoints),
                        float(heightPoints));
    job_.lastAdvance = float(heightPoints / pointsPerUnit);
    return 1;
}

float PdfOutput::PlaceImageTop(float y) {
    return PlaceElementTop(PlacedElement::Image, y, loopY, cursorY, job_.lastAdvance);
}

int PdfOutput::DrawBarcode(const TemplateCommand& command) {
    const Text data = job_.ApplyCharReplacements(
        job_.FormatFieldValue(command.parameters[0], command.parameters[1], u"N", u"-1"));
    // An empty formatted value draws nothing and returns 1.
    if (data.IsEmpty()) return 1;
    const Text folder = (baseFolder.EndsWith(u"\\") ? baseFolder : baseFolder + u"\\") + u"WPrinter_Temp";
    std::error_code ec;
    // The folder is made for every barcode; an error stays in ec and only shows when the image
    // cannot be made or loaded.
    std::filesystem::create_directories(ToHostPath(folder), ec);
    createdTempFolder_ = true;
    BarcodeImageRequest request;
    // The counter gives each barcode of the run its own file.
    request.imagePath = folder + u"\\WPrinter_TempFile_" + IntText(tempFileCounter++) + u".jpg";
    request.data = data;
    request.barcodeType = TextToInt(command.parameters[2]);
    const float x = Param(command, 3);
    const float y = Param(command, 4);
    const float boxWidth = Param(command, 5);
    const float boxHeight = Param(command, 6);
    request.stretch = command.parameters[7] == u"1" || command.parameters[7].EqualsNoCase(u"Y");
    // The module width is at least 2; rotations other than 90, 180 and 270 become 0.
    request.moduleWidth = std::max(TextToInt(command.parameters[8]), 2);
    request.ratio = TextToDouble(command.parameters[9]);
    request.rotation = TextToInt(command.parameters[10]);
    if (request.rotation != 90 && request.rotation != 180 && request.rotation != 270) request.rotation = 0;
    request.pdf417Level = TextToInt(command.parameters[12]);
    ApplyPendingBreak(y);
    // The room check and placement use the box height, not the height of the image that is made.
    EnsurePdfRoom(y, boxHeight, 0);
    const float top = PlaceImageTop(y);
    // The box in pixels: 40 mm at 2.8346 points per mm and kBarcodePixelsPerPoint gives int(453.5)
    // = 453.
    request.boxWidth = int(boxWidth * pointsPerUnit * kBarcodePixelsPerPoint);
    request.boxHeight = int(boxHeight * pointsPerUnit * kBarcodePixelsPerPoint);
    request.imageFormat = kJpegFormat;
    const Text failure = MakeBarcodeImage(request);
    // A message from MakeBarcodeImage fails the command, reported after the job's barcode text.
    if (!failure.IsEmpty()) {
        job_.ReportError(694, job_.PrintText(kBarcodeErrorText) + u"\r\n" + failure);
        return 0;
    }
    const std::string host = ToHostPath(request.imagePath).string();
    HPDF_Image picture = libharu->HPDF_LoadJpegImageFromFile(pdfDoc, host.c_str());
    if (picture == nullptr) {
        libharu->HPDF_ResetError(pdfDoc);
        return 1;
    }
    // The image was made at kBarcodePixelsPerPoint pixels per point, so dividing gives its size in
    // points; the advance is that height in template units.
    const double width = libharu->HPDF_Image_GetWidth(picture) / double(kBarcodePixelsPerPoint);
    const double height = libharu->HPDF_Image_GetHeight(picture) / double(kBarcodePixelsPerPoint);
    if (pdfCurrentPage != nullptr) {
        libharu->HPDF_Page_DrawImage(pdfCurrentPage, picture, float((x + leftMargin) * pointsPerUnit),
                            float((pageHeight - (height / pointsPerUnit + topMargin + top)) * pointsPerUnit),
                            float(width), float(height));
    }
    job_.lastAdvance = float(height / pointsPerUnit);
    return 1;
}

// From (x1, y1) to (x2, y2) with a stroke thickness in template units; a y1 of 0 or more asks for
// y2 − y1 of room, a negative y1 passes y2 as PlaceShapeSpan reads it.
int PdfOutput::DrawRectangle(const TemplateCommand& command) {
    const float x1 = Param(command, 0);
    const float y1 = Param(command, 1);
    const float x2 = Param(command, 2);
    const float y2 = Param(command, 3);
    const float thickness = Param(command, 4);
    ApplyPendingBreak(std::min(y1, y2));
    if (y1 >= 0) {
        EnsurePdfRoom(y1, y2 - y1, 0);
    } else {
        EnsurePdfRoom(y1, y2, 0);
    }
    const auto [top, bottom] = PlaceShapeSpan(y1, y2);
    if (pdfCurrentPage != nullptr) {
        libharu->HPDF_Page_SetLineWidth(pdfCurrentPage, float(thickness * pointsPerUnit));
        // libharu's rectangle starts at its lower-left corner, the placed bottom; its height is
        // bottom − top.
        libharu->HPDF_Page_Rectangle(pdfCurrentPage, float((x1 + leftMargin) * pointsPerUnit),
                            float((pageHeight - (topMargin + bottom)) * pointsPerUnit),
                            float((x2 - x1) * pointsPerUnit), float((bottom - top) * pointsPerUnit));
        libharu->HPDF_Page_Stroke(pdfCurrentPage);
    }
    job_.lastAdvance = bottom - top;
    return 1;
}

int PdfOutput::DrawCircle(const TemplateCommand& command) {
    const float cx = Param(command, 0);
    const float cy = Param(command, 1);
    const float radius = Param(command, 2);
    const float thickness = Param(command, 3);
    // The pending break is taken at the circle's top edge, while the room check starts at the
    // centre and asks for one radius below it.
    ApplyPendingBreak(cy - radius);
    EnsurePdfRoom(cy, radius, 0);
    const float centre = PlaceShapeTop(cy);
    if (pdfCurrentPage != nullptr) {
        libharu->HPDF_Page_SetLineWidth(pdfCurrentPage, float(thickness * pointsPerUnit));
        // The placed centre becomes points from the page bottom.
        libharu->HPDF_Page_Circle(pdfCurrentPage, float((cx + leftMargin) * pointsPerUnit),
                         float((pageHeight - (topMargin + centre)) * pointsPerUnit), float(radius * pointsPerUnit));
        libharu->HPDF_Page_Stroke(pdfCurrentPage);
    }
    job_.lastAdvance = float(TextToInt(command.parameters[2]));
    return 1;
}

int PdfOutput::DrawLine(const TemplateCommand& command) {
    const float x1 = Param(command, 0);
    const float y1 = Param(command, 1);
    const float x2 = Param(command, 2);
    const float y2 = Param(command, 3);
    const float thickness = Param(command, 4);
    ApplyPendingBreak(std::min(y1, y2));
    // For a positive y1 the room check starts at the higher of the two ends and asks for their
    // distance; otherwise y2 goes through as PlaceShapeSpan reads it.
    if (y1 > 0) {
        if (y1 <= y2) {
            EnsurePdfRoom(y1, y2 - y1, 0);
        } else {
            EnsurePdfRoom(y2, y1 - y2, 0);
        }
    } else {
        EnsurePdfRoom(y1, y2, 0);
    }
    const auto [top, end] = PlaceShapeSpan(y1, y2);
    // Thickness 0 strokes with line width 0 and uses kThinLineOffset only for the shifts below;
    // otherwise both are the absolute thickness in points.
    double w = kThinLineOffset;
    double lineWidth = 0;
    if (thickness != 0) {
        w = std::fabs(thickness) * pointsPerUnit;
        lineWidth = w;
    }
    double X1 = (x1 + leftMargin) * pointsPerUnit;
    double Y1 = (pageHeight - (topMargin + top)) * pointsPerUnit;
    double X2 = (x2 + leftMargin) * pointsPerUnit;
    double Y2 = (pageHeight - (topMargin + end)) * pointsPerUnit;
    // The stroke rounded up to whole template units: 0.5 mm is 1.417 points and a reach of 1.
    const double reach = std::ceil(w / pointsPerUnit);
    // A thickness written with a minus sign moves a vertical line to reach units right of x1 less
    // w and a horizontal one to reach units below its top plus w; a sloping line is not moved.
    if (command.parameters[4].StartsWith(u"-")) {
        if (X1 == X2) {
            X1 = X2 = (leftMargin + reach + x1) * pointsPerUnit - w;
        } else if (Y1 == Y2) {
            Y1 = Y2 = (pageHeight - (topMargin + top + reach)) * pointsPerUnit + w;
        }
    }
    // Half a stroke puts the stroke on one side of its coordinate, right of a vertical line's x
    // and below a horizontal line's y; with −0.5 mm a vertical line covers x1 + 1 mm less 1.417
    // points up to x1 + 1 mm.
    if (X1 == X2) {
        X1 += w / 2;
        X2 += w / 2;
    } else if (Y1 == Y2) {
        Y1 -= w / 2;
        Y2 -= w / 2;
    }
    if (pdfCurrentPage != nullptr) {
        libharu->HPDF_Page_SetLineWidth(pdfCurrentPage, float(lineWidth));
        libharu->HPDF_Page_MoveTo(pdfCurrentPage, float(X1), float(Y1));
        libharu->HPDF_Page_LineTo(pdfCurrentPage, float(X2), float(Y2));
        libharu->HPDF_Page_Stroke(pdfCurrentPage);
    }
    job_.lastAdvance = end - top;
    return 1;
}

int PdfOutput::DrawMultiLineField(const TemplateCommand& command) {
    const Text text =
        job_.FormatFieldValue(command.parameters[0], command.parameters[1], command.parameters[2], command.parameters[7]);
    const Text& align = command.parameters[3];
    const float x = Param(command, 4);
    const float y = Param(command, 5);
    const float width = Param(command, 6);
    const float height = Param(command, 8);
    // In append mode the formatted field only joins pendingText.
    if (appendMode) {
        pendingText += text;
        return 1;
    }
    ApplyPendingBreak(y);
    // A height of 0 or more wraps the text into a box of that height; a negative height prints
    // fitted lines one after another.
    if (height >= 0) {
        EnsurePdfRoom(y, height, 0);
        PlaceTextTop(y);
        const float left = float((x + leftMargin) * pointsPerUnit);
        // Box edges in points from the page bottom: the top is the placed cursor, the bottom is
        // height below it.
        const float top = float((pageHeight - (topMargin + cursorY)) * pointsPerUnit);
        const float right = float((x + width + leftMargin) * pointsPerUnit);
        const float bottom = float(((pageHeight - (topMargin + cursorY)) - height) * pointsPerUnit);
        // A box too small for its text shows what fits, as a printed box
        // does on every page path; the print itself has not failed.
        PdfTextRect(left, top, right, bottom, align, text);
        job_.lastAdvance = height;
        return 1;
    }
    // Line ends become carriage returns before TakeFittingLine takes one line at a time from rest.
    Text rest = ToCarriageReturns(text);
    Text line = TakeFittingLine(rest, width, [this](const Text& piece) { return PdfTextWidth(piece); });
    bool first = true;
    // Runs while a line or remaining text is left, so an empty line between paragraphs is still
    // shown.
    while (!line.IsEmpty() || !rest.IsEmpty()) {
        float lineY = y;
        if (!first) {
            // Each further line moves the loop origin down by the last advance, and a y of −1
            // becomes −2 from the second line on.
            loopY += job_.lastAdvance;
            if (lineY == -1) lineY = -2;
        }
        ShowLine(line, align, x, lineY, width);
        first = false;
        line = TakeFittingLine(rest, width, [this](const Text& piece) { return PdfTextWidth(piece); });
    }
    return 1;
}

int PdfOutput::GeneratePdfPage(TemplateCommand& command) {
    // The reader fills command; 0 means the template or the replayed block is exhausted.
    if (job_.ReadCommand(command) == 0) return 0;
    const Text& name = command.name;
    const std::uint32_t key = NameKey(name.view());
    // These run before the output check, so they are reached even while output is disabled.
    if (key == NameKey(u"/if") || key == NameKey(u"el")) return job_.ExecuteConditionCommand(command);
    if (job_.outputEnabled == 0) return 1;
    // While a footer or loop is being captured only block commands run, so the capture can end;
    // every other command is skipped.
    if (job_.collectingFooter || job_.IsCollectingLoop()) {
        if (!IsPageBlockCommand(name)) return 1;
        return ExecuteBlockCommand(command).value_or(1);
    }
    // The other conditions run only with output on and outside a capture.
    if (key == NameKey(u"if") || key == NameKey(u"ia") || key == NameKey(u"io")) {
        return job_.ExecuteConditionCommand(command);
    }

    auto wrongCount = [&](int code) {
        job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name.Upper());
        return 0;
    };
    // Gives 1 for the right parameter count and otherwise reports the command's code and gives 0.
    auto needs = [&](int count, int code) { return command.count == count ? 1 : wrongCount(code); };
    const auto& p = command.parameters;
    auto showAt = [&](const Text& text) {
        return ShowLine(text, p[0], Param(command, 1), Param(command, 2), Param(command, 3));
    };

    // None of these names is a setting or a block command.
    switch (key) {
    // Every case key is built at compile time by NameKey; a key matching no case, 0 included,
    // falls through to settings and block commands.
    case NameKey(u"ep"): return needs(0, 1004) ? EndPage() : 0;
    case NameKey(u"bd"):
    case NameKey(u"it"):
    case NameKey(u"fn"):
    case NameKey(u"fs"): return ChangeFont(command);
    case NameKey(u"fc"): {
        if (!needs(1, 330)) return 0;
        // Nine digits, three each for red, green and blue, each masked to a byte: "255128000"
        // gives 255 + 128 × 256 = 33023.
        const int red = TextToInt(p[0].Mid(0, 3)) & 0xFF;
        const int green = TextToInt(p[0].Mid(3, 3)) & 0xFF;
        const int blue = TextToInt(p[0].Mid(6, 3)) & 0xFF;
        textColor = std::uint32_t(red + green * 256 + blue * 65536);
        SetColor(textColor);
        return 1;
    }
    case NameKey(u"im"): return needs(5, 331) ? DrawImage(command) : 0;
    case NameKey(u"ib"): return needs(14, 693) ? DrawBarcode(command) : 0;
    case NameKey(u"cx"): return needs(5, 333) ? DrawRectangle(command) : 0;
    case NameKey(u"cf"): return needs(4, 335) ? DrawCircle(command) : 0;
    case NameKey(u"ln"): return needs(5, 337) ? DrawLine(command) : 0;
    case NameKey(u"ct"):
        return needs(4, 339) ? ShowLine(command.body, p[0], Param(command, 1), Param(command, 2), Param(command, 3)) : 0;
    case NameKey(u"ca"): {
        if (!needs(8, 341)) return 0;
        const int set = command.Int(0);
        const int decimals = command.Int(7);
        // A cell printed as it is stored, in ASCII, goes to the page as its
        // bytes, without becoming a text on the way.
        const char* cell = job_.UnchangedFieldCell(set, p[1], p[2], decimals);
        // A cell is drawn as bytes only when it exists and is all ASCII; otherwise the formatted
        // value takes the Text path.
        if (const std::string_view bytes = cell != nullptr ? cell : ""; cell != nullptr && IsAscii(bytes)) {
            return ShowAsciiLine(bytes, p[3], Param(command, 4), Param(command, 5), Param(command, 6));
        }
        return ShowLine(job_.FormatFieldValue(set, p[1], p[2], decimals), p[3], Param(command, 4), Param(command, 5),
                        Param(command, 6));
    }
    case NameKey(u"cm"): return needs(9, 786) ? DrawMultiLineField(command) : 0;
    case NameKey(u"dn"):
        if (!needs(5, 345)) return 0;
        // Printed only on the copy whose number equals copiesLeft; other copies skip it without
        // error.
        if (command.Int(0) != job_.copiesLeft) return 1;
        return ShowLine(command.body, p[1], Param(command, 2), Param(command, 3), Param(command, 4));
    case NameKey(u"ap"):
        if (!needs(0, 360)) return 0;
        // Earlier collected text is dropped; every shown line joins pendingText until /ap shows it
        // all with its own alignment and position.
        pendingText.Empty();
        appendMode = 1;
        return 1;
    case NameKey(u"/ap"):
        if (!needs(4, 361)) return 0;
        appendMode = 0;
        return ShowLine(pendingText, p[0], Param(command, 1), Param(command, 2), Param(command, 3));
    case NameKey(u"br"): {
        // At most one parameter, the distance to move down; without it the last advance is used,
        // and in append mode a line break joins the collected text instead.
        if (command.count > 1) return wrongCount(363);
        if (appendMode) {
            pendingText += u"\r\n";
            return 1;
        }
        const float advance = command.count == 1 ? Param(command, 0) : job_.lastAdvance;
        EnsurePdfRoom(cursorY, advance, 0);
        cursorY += advance;
        // After a break the next advance defaults to one line of the current font.
        job_.lastAdvance = LineHeight();
        return 1;
    }
    case NameKey(u"da"):
    case NameKey(u"ha"): {
        const bool date = key == NameKey(u"da");
        if (!needs(4, date ? 365 : 367)) return 0;
        Text day;
        Text time;
        CurrentDateTimeText(&day, &time);
        return showAt(date ? FormatDate(day, job_.dateMask) : FormatTime(time, job_.timeMask));
    }
    case NameKey(u"pn"): return needs(4, 369) ? showAt(IntText(job_.pageNumber)) : 0;
    case NameKey(u"pt"): return needs(4, 882) ? showAt(IntText(job_.pageTotal)) : 0;
    // Only the parameter count is checked.
    case NameKey(u"tp"): return needs(0, 372);
    default: break;
    }
    // Names not handled above go to the setting and block commands; any other name is ignored with
    // 1.
    if (IsPageSettingCommand(name)) return job_.ExecuteSettingCommand(command);
    if (IsPageBlockCommand(name)) return ExecuteBlockCommand(command).value_or(1);
    return 1;
}

}  // namespace wc
