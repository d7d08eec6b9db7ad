// One template command on the page engine: the dispatch to conditions,
// settings and blocks, the vertical rules of texts, shapes and pictures,
// and the drawing of texts, multi-line fields, shapes, lines, pictures and
// barcode pictures. Positions are millimetres.
//
// A line break never drops text: a word wider than its line is broken
// inside and goes on in the next line, and lines beyond a multi-line box
// go on below it.
#include <cmath>
#include <filesystem>
#include <string_view>

#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/pages/barcode_image.h"
#include "printing/pages/page_texts.h"
#include "printing/vendor/vendor_library.h"
#include "printing/vendor/printer_ce_output.h"

namespace wc {

namespace {

constexpr int kBarcodeErrorText = 23;
// Unit codes passed to ConvertCoord when a picture's pixel height is turned into the millimetres
// used for placement.
constexpr int kPixels = 3;
constexpr int kMillimetres = 6;
// Passed as the last DrawPicture argument in Picture to get the picture's size back before
// checking whether it fits; drawing uses 0 or 1 instead.
constexpr int kMeasureOnly = 2;
// Width used for a LN whose thickness is written as 0.
constexpr float kHairline = 0.2f;

// Case-insensitive; an empty list matches nothing.
bool IsOneOf(const Text& name, std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view candidate : names) {
        if (name.EqualsNoCase(candidate)) return true;
    }
    return false;
}

float Param(const TemplateCommand& command, int index) { return TextToFloat(command.parameters[index]); }

}  // namespace

// Each call returns a new name because the counter advances: the first gives
// ...\WPrinter_TempFile_0.bmp, the next _1.bmp. As a result, several converted pictures and
// barcodes in one job never share a file.
Text PrinterCeOutput::TempFileName() {
    const Text folder = BaseFolder() + u"WPrinter_Temp";
    std::error_code ec;
    // An existing folder is not an error here, and errors go into ec instead of throwing.
    std::filesystem::create_directories(ToHostPath(folder), ec);
    madeTempFolder_ = true;
    return folder + u"\\WPrinter_TempFile_" + IntText(tempFileCounter_++) + u".bmp";
}

// y >= 0 is measured from loopY; y == -1 continues at cursorY, the current line; any other
// negative y continues at the engine's text position, below what was printed last. For example, y
// = 5 with loopY = 20 places the text at 25.
bool PrinterCeOutput::ApplyTextRule(float y, const Text& text, bool emptyKeepsPlace, float height) {
    if (y >= 0) {
        cursorY = loopY + y;
        SetTextY(cursorY);
    } else if (y == -1) {
        // An empty text with emptyKeepsPlace leaves the text position untouched.
        if (!(emptyKeepsPlace && text.IsEmpty())) SetTextY(cursorY);
    } else {
        cursorY = TextY();
    }
    // EnsureRoomOnPage may start a new page. The absolute placement below is therefore repeated
    // from loopY as it stands afterwards.
    if (!EnsureRoomOnPage(cursorY, height)) return false;
    if (y >= 0) {
        cursorY = loopY + y;
        SetTextY(cursorY);
    }
    return true;
}

// The anchor moves with the alignment: with x = 10 and width = 40, right alignment anchors at 50
// and centre at 30. Left alignment uses code 0, right uses 1 and centre uses 2.
void PrinterCeOutput::Output(const Text& text, const Text& align, float x, float width) {
    if (align.EqualsNoCase(u"R")) {
        E().SetJustifyHoriz(engine_, 1);
        E().SetTextX(engine_, x + width);
    } else if (align.EqualsNoCase(u"C")) {
        E().SetJustifyHoriz(engine_, 2);
        E().SetTextX(engine_, x + width * 0.5f);
    } else {
        E().SetJustifyHoriz(engine_, 0);
        E().SetTextX(engine_, x);
    }
    E().DrawText(engine_, text.c_str());
}

bool PrinterCeOutput::ShowText(const Text& text, const Text& align, float x, float y, float width,
                               bool emptyKeepsPlace, bool drawEmpty) {
    // While AP..../AP collects, text is only appended; no vertical rule or page check happens
    // until /AP.
    if (appendMode_) {
        pendingText_ += text;
        return true;
    }
    // The text is fitted to the width first, so both the room check and the drawing use the text
    // as it will appear.
    const Text fitted = job_.AlignLeft(text, width);
    if (!ApplyTextRule(y, fitted, emptyKeepsPlace, StringHeight(fitted))) return false;
    // drawEmpty lets DN still draw an empty string after the rule has moved the position.
    if (fitted.IsEmpty() && !drawEmpty) return true;
    Output(fitted, align, x, width);
    return true;
}

Text PrinterCeOutput::SplitPrinterCeLine(Text& text, float width) {
    // Returns the next line and leaves the remainder in text. Line widths are measured with the
    // engine's current font.
    return TakeFittingLine(text, width,
                           [this](const Text& part) { return E().GetStringWidth(engine_, part.c_str()); });
}

// The field is formatted from parameters 0, 1, 2 and 7; parameters 3 to 6 are alignment, x, y and
// width, and parameter 8 is the box height. A negative height prints as many lines as needed, each
// placed by the vertical rule; any other height reserves a box of that height.
bool PrinterCeOutput::MultiLine(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7]));
    if (appendMode_) {
        pendingText_ += value;
        return true;
    }
    const Text& align = p[3];
    const float x = Param(command, 4);
    const float y = Param(command, 5);
    const float width = Param(command, 6);
    const float height = Param(command, 8);
    Text rest = ToCarriageReturns(value);
    if (height < 0) {
        bool first = true;
        while (true) {
            const Text line = SplitPrinterCeLine(rest, width);
            // The loop ends only when nothing is left. An empty line with text still remaining, as
            // between two line breaks, is still placed and drawn.
            if (line.IsEmpty() && rest.IsEmpty()) return true;
            float lineY = y;
            if (!first) {
                // After the first line, y == -1 becomes -2, so later lines go below the previous
                // one instead of overwriting it. loopY also grows by the last line height: with y
                // = 10 and 4-high lines, the second line lands at 14 past the old loopY. loopY
                // stays advanced after the field.
                if (lineY == -1) lineY = -2;
                loopY += job_.lastAdvance;
            }
            const float lineHeight = StringHeight(line);
            if (!ApplyTextRule(lineY, line, true, lineHeight)) return false;
            Output(line, align, x, width);
            job_.lastAdvance = lineHeight;
            first = false;
        }
    }
    // The room check covers the whole box height, so a box never starts on a page where it does
    // not fit.
    if (!ApplyTextRule(y, value, true, height)) return false;
    const float boxBottom = cursorY + height;
    while (!rest.IsEmpty()) {
        const Text line = SplitPrinterCeLine(rest, width);
        const float lineHeight = StringHeight(line);
        // Lines beyond the box go on below it, on the next page if need be.
        if (TextY() + lineHeight >= boxBottom && !EnsureRoomOnPage(TextY(), lineHeight)) return false;
        Output(line, align, x, width);
    }
    return true;
}

// For y1 >= 0 both ends are offsets from loopY. Otherwise y1 becomes the current position and y2
// is an offset from it: with y1 = -1, y2 = 12 and cursorY = 30, the shape spans 30 to 42. Values
// below -1 first take cursorY from the engine's text position.
void PrinterCeOutput::PlaceShape(float& y1, float& y2) {
    if (y1 >= 0) {
        y1 += loopY;
        y2 += loopY;
    } else if (y1 == -1) {
        y1 = cursorY;
        y2 += cursorY;
    } else if (y1 < -1) {
        cursorY = TextY();
        y1 = cursorY;
        y2 += cursorY;
    }
}

bool PrinterCeOutput::Shape(const TemplateCommand& command) {
    // CF parameters are x, y, radius and line width; CX parameters are x1, y1, x2, y2 and line
    // width. The room check of a circle uses its radius as the height.
    const bool circle = command.name.EqualsNoCase(u"CF");
    const float written1 = Param(command, 1);
    const float written2 = circle ? 0 : Param(command, 3);
    float y1 = written1;
    float y2 = written2;
    PlaceShape(y1, y2);
    const int page = job_.pageNumber;
    const bool fits = circle ? EnsureRoomOnPage(y1, Param(command, 2))
                             : EnsureRoomOnPage(std::min(y1, y2), std::fabs(y2 - y1));
    if (!fits) return false;
    if (job_.pageNumber != page) {
        // The shape goes to the new page, measured from its body's top.
        y1 = written1;
        y2 = written2;
        PlaceShape(y1, y2);
    }
    if (circle) {
        E().SetDrawWidth(engine_, Param(command, 3));
        E().DrawCircle(engine_, Param(command, 0), y1, Param(command, 2));
    } else {
        E().SetDrawWidth(engine_, Param(command, 4));
        E().DrawRect(engine_, Param(command, 0), y1, Param(command, 2), y2);
    }
    return true;
}

bool PrinterCeOutput::Line(const TemplateCommand& command) {
    // A negative thickness keeps its size but moves the line by the part missing to the next whole
    // unit. For example, -0.3 gives width 0.3 and a shift of 0.7.
    float x1 = Param(command, 0);
    float x2 = Param(command, 2);
    const Text& thicknessText = command.parameters[4];
    const float thickness = Param(command, 4);
    float y1 = Param(command, 1);
    float y2 = Param(command, 3);
    PlaceShape(y1, y2);
    const int page = job_.pageNumber;
    if (!EnsureRoomOnPage(std::min(y1, y2), std::fabs(y2 - y1))) return false;
    if (job_.pageNumber != page) {
        y1 = Param(command, 1);
        y2 = Param(command, 3);
        PlaceShape(y1, y2);
    }
    const float w = thickness == 0 ? kHairline : std::fabs(thickness);
    const bool vertical = x1 == x2;
    const bool horizontal = y1 == y2;
    if (thicknessText.StartsWith(u"-")) {
        const float shift = std::ceil(w) - w;
        if (vertical) {
            x1 += shift;
            x2 += shift;
        } else if (horizontal) {
            y1 += shift;
            y2 += shift;
        }
    }
    // Straight lines are drawn as filled rectangles w wide in the text colour with no outline;
    // fill style 1 is set again afterwards for later shapes. When both ends coincide, the vertical
    // case is taken.
    if (vertical || horizontal) {
        E().SetDrawWidth(engine_, 0);
        E().SetFillStyle(engine_, 0);
        E().SetFillColor(engine_, textColor_);
        if (vertical) {
            E().DrawRect(engine_, x1, y1, x1 + w, y2);
        } else {
            E().DrawRect(engine_, x1, y1, x2, y1 + w);
        }
        E().SetFillStyle(engine_, 1);
        return true;
    }
    E().SetDrawWidth(engine_, std::fabs(thickness));
    E().DrawLine(engine_, x1, y1, x2, y2);
    return true;
}

bool PrinterCeOutput::Picture(const TemplateCommand& command) {
    const float x = Param(command, 0);
    const float y = Param(command, 1);
    float width = Param(command, 2);
    float height = Param(command, 3);
    const Text& mode = command.parameters[4];
    Text file = command.body;
    // A path counts as absolute when it starts with a backslash or has a drive colon; otherwise it
    // is taken from the template's folder.
    if (!file.StartsWith(u"\\") && file.Find(u':') < 0) file = job_.templateFolder + u"\\" + file;
    // Modes 2 and 3 skip a missing file silently. Modes 0 and 2 draw without keeping the aspect
    // ratio.
    if ((mode == u"2" || mode == u"3") && !FileExists(file)) return true;
    const int keepAspect = mode == u"0" || mode == u"2" ? 0 : 1;
    auto place = [&]() {
        if (y == -1) {
            SetTextY(cursorY);
        } else if (y == -2) {
            cursorY = TextY();
        } else {
            cursorY = loopY + y;
            SetTextY(cursorY);
        }
        return cursorY;
    };
    float top = place();
    Text drawn = LibraryPath(file);
    // PCX pictures are first converted to a BMP temporary file. If loading or saving fails, the
    // original file is passed on.
    if (file.Upper().Right(3) == u"PCX") {
        Image image;
        const Text converted = TempFileName();
        if (image.Load(ToHostPath(file), ImageFormat::Pcx) && image.Save(ToHostPath(converted), ImageFormat::Bmp)) {
            drawn = LibraryPath(converted);
        }
    }
    // With no height given, the engine measures the picture. If it still reports 0, the file's
    // pixel height is converted to millimetres so that the room check has a real height.
    if (height == 0) {
        float measuredWidth = 0;
        float measuredHeight = 0;
        E().DrawPicture(engine_, drawn.c_str(), x, top, &measuredWidth, &measuredHeight, kMeasureOnly);
        height = measuredHeight;
        if (height == 0) {
            Image image;
            if (image.Load(ToHostPath(file), ImageFormat::Unknown)) {
                height = E().ConvertCoord(engine_, float(image.Height()), kPixels, kMillimetres);
            }
        }
    }
    const int page = job_.pageNumber;
    if (!EnsureRoomOnPage(top, height)) return false;
    if (job_.pageNumber != page) top = place();
    E().SetJustifyHoriz(engine_, 0);
    E().DrawPicture(engine_, drawn.c_str(), x, top, &width, &height, keepAspect);
    // DrawPicture writes back the drawn size through its pointers, so the next text starts below
    // the picture as actually drawn.
    SetTextY(cursorY + height);
    return true;
}

bool PrinterCeOutput::Barcode(const TemplateCommand& command) {
    const auto& p = command.parameters;
    // An empty value prints nothing and leaves the position unchanged.
    const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], u"N", u"-1"));
    if (value.IsEmpty()) return true;
    BarcodeImageRequest request;
    request.imagePath = TempFileName();
    request.data = value;
    request.barcodeType = TextToInt(p[2]);
    const int x = TextToInt(p[3]);
    const int y = TextToInt(p[4]);
    const int width = TextToInt(p[5]);
    const int height = TextToInt(p[6]);
    // The box is given in printer dots: a width of 30 with dotsPerUnit 8 becomes 240.
    request.boxWidth = int(float(width) * job_.dotsPerUnit);
    request.boxHeight = int(float(height) * job_.dotsPerUnit);
    request.stretch = p[7] == u"1" || p[7] == u"Y";
    // Any module width below 2, including an unparsable one, is raised to 2.
    request.moduleWidth = std::max(TextToInt(p[8]), 2);
    request.ratio = TextToFloat(p[9]);
    request.rotation = TextToInt(p[10]);
    // Only right-angle rotations are kept; every other value draws unrotated.
    if (request.rotation != 90 && request.rotation != 180 && request.rotation != 270) request.rotation = 0;
    request.pdf417Level = TextToInt(p[12]);
    request.imageFormat = 1;
    auto place = [&]() {
        if (y == -1) {
            SetTextY(cursorY);
        } else if (y == -2) {
            cursorY = TextY();
        } else {
            // The top is truncated to a whole unit, unlike the text and picture rules.
            cursorY = float(int(loopY + float(y)));
            SetTextY(cursorY);
        }
        return cursorY;
    };
    float top = place();
    const int page = job_.pageNumber;
    if (!EnsureRoomOnPage(top, float(height))) return false;
    if (job_.pageNumber != page) top = place();
    const Text failure = MakeBarcodeImage(request);
    if (!failure.IsEmpty()) {
        job_.ReportError(687, job_.PrintText(kBarcodeErrorText) + u"\r\n" + failure);
        return false;
    }
    E().SetJustifyHoriz(engine_, 0);
    float drawnWidth = 0;
    float drawnHeight = 0;
    const Text path = LibraryPath(request.imagePath);
    E().DrawPicture(engine_, path.c_str(), float(x), top, &drawnWidth, &drawnHeight, 1);
    // The position advances by the requested height, not by the drawn one.
    SetTextY(cursorY + float(height));
    return true;
}

int PrinterCeOutput::FontCommand(const TemplateCommand& command) {
    static constexpr std::pair<std::u16string_view, int> kCodes[] = {{u"BD", 23}, {u"IT", 24}, {u"UN", 25},
                                                                     {u"ST", 26}, {u"FN", 27}, {u"FS", 28}};
    int index = 0;
    while (!command.name.EqualsNoCase(kCodes[index].first)) ++index;
    if (command.count != 1) return WrongCount(kCodes[index].second, command.name.Upper());
    const Text& value = command.parameters[0];
    const int number = TextToInt(value);
    // The flags keep 0 or 1, while the engine gets the number as written.
    const unsigned char on = number != 0 ? 1 : 0;
    switch (index) {
    case 0: fontBold_ = on; E().SetFontBold(engine_, number); break;
    case 1: fontItalic_ = on; E().SetFontItalic(engine_, number); break;
    case 2: fontUnderline_ = on; E().SetFontUnderline(engine_, number); break;
    case 3: fontStrikeout_ = on; E().SetFontStrikethru(engine_, number); break;
    case 4: job_.fontName = value; E().SetFontName(engine_, value.c_str()); break;
    // The engine receives the size negated; job_.fontSize keeps it as written.
    default: job_.fontSize = float(number); E().SetFontSize(engine_, -number); break;
    }
    return 1;
}

// std::nullopt means the name is not a block command; otherwise the value is the command's
// success.
std::optional<bool> PrinterCeOutput::BlockCommand(const TemplateCommand& command) {
    const Text& name = command.name;
    if (name.EqualsNoCase(u"PH")) {
        job_.collectingHeader = 1;
    } else if (name.EqualsNoCase(u"/PH")) {
        job_.collectingHeader = 0;
        if (!job_.headerText.IsEmpty()) DropClosingCommand(job_.headerText);
    } else if (name.EqualsNoCase(u"PF")) {
        footerPrinted_ = true;
        loopY = 0;
    } else if (name.EqualsNoCase(u"/PF")) {
    } else if (name.EqualsNoCase(u"PD")) {
        if (command.count != 1) return WrongCount(719, u"PD") != 0;
        // Slots are numbered from 1 in the template. Opened slots are pushed, so each closing
        // command pops the innermost open one.
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        job_.blockCollecting[slot] = 1;
        job_.blockText[slot].Empty();
        PushSlot(openBlocks_, slot);
    } else if (name.EqualsNoCase(u"/PD")) {
        const int slot = PopSlot(openBlocks_);
        job_.blockCollecting[slot] = 0;
        if (!job_.blockText[slot].IsEmpty()) DropClosingCommand(job_.blockText[slot]);
    } else if (name.EqualsNoCase(u"LP")) {
        if (command.count != 2) return WrongCount(63, u"LP") != 0;
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        loopAdvance_[slot] = TextToFloat(command.parameters[1]);
        job_.loopCollecting[slot] = 1;
        job_.loopText[slot].Empty();
        PushSlot(openLoops_, slot);
    } else if (name.EqualsNoCase(u"/LP")) {
        const int slot = PopSlot(openLoops_);
        job_.loopCollecting[slot] = 0;
        if (job_.loopText[slot].IsEmpty()) return true;
        DropClosingCommand(job_.loopText[slot]);
        // A loop nested inside another that is still collecting is not run here; it is run as part
        // of the outer loop's body.
        if (!job_.IsCollectingLoop()) return RunPrinterCeLoop(slot);
    } else {
        return std::nullopt;
    }
    return true;
}

bool PrinterCeOutput::GeneratePrinterCE(TemplateCommand& command) {
    if (job_.ReadCommand(command) == 0) return false;
    const Text& name = command.name;
    // /IF and EL reach the condition code even while output is off, so a false branch can end.
    if (name.EqualsNoCase(u"/IF") || name.EqualsNoCase(u"EL")) return job_.ExecuteConditionCommand(command) != 0;
    if (job_.outputEnabled == 0) return true;
    // Block commands come before the collecting check, so their closing commands end a collection
    // that skips everything else.
    if (const std::optional<bool> block = BlockCommand(command)) return *block;
    if (job_.collectingFooter || job_.IsCollectingLoop()) return true;
    if (IsOneOf(name, {u"IF", u"IA", u"IO"})) return job_.ExecuteConditionCommand(command) != 0;
    if (IsOneOf(name, {u"SQ", u"DM", u"HM", u"DS", u"TS", u"NL", u"MM", u"SP", u"CR", u"PI"})) {
        return job_.ExecuteSettingCommand(command) != 0;
    }

    struct Rule {
        std::u16string_view name;
        int count;
        int code;
    };
    static constexpr Rule kRules[] = {
        {u"EP", 0, 666}, {u"BD", 1, 23},  {u"IT", 1, 24},  {u"UN", 1, 25},  {u"ST", 1, 26},   {u"FN", 1, 27},
        {u"FS", 1, 28},  {u"FC", 1, 29},  {u"IM", 5, 30},  {u"IB", 14, 686}, {u"CX", 5, 31},  {u"CF", 4, 32},
        {u"LN", 5, 33},  {u"CT", 4, 38},  {u"CA", 8, 39},  {u"CM", 9, 40},   {u"DN", 5, 41},  {u"AP", 0, 55},
        {u"/AP", 4, 56}, {u"DA", 4, 58},  {u"HA", 4, 59},  {u"PN", 4, 60},   {u"PT", 4, 878}, {u"TP", 0, 62},
    };
    const Rule* rule = nullptr;
    for (const Rule& candidate : kRules) {
        // Names are unique in the table, so at most one rule matches. Names outside it, other than
        // BR, do nothing.
        if (name.EqualsNoCase(candidate.name)) rule = &candidate;
    }
    const bool lineBreak = name.EqualsNoCase(u"BR");
    if (rule == nullptr && !lineBreak) return true;
    if (rule != nullptr && command.count != rule->count) return WrongCount(rule->code, name.Upper()) != 0;
    if (lineBreak && command.count > 1) return WrongCount(57, u"BR") != 0;

    const auto& p = command.parameters;
    // From the given index, the parameters are alignment, x, y and width.
    auto textAt = [&](const Text& text, int first, bool emptyKeepsPlace, bool drawEmpty) {
        return ShowText(text, p[first], Param(command, first + 1), Param(command, first + 2),
                        Param(command, first + 3), emptyKeepsPlace, drawEmpty);
    };
    if (name.EqualsNoCase(u"EP")) {
        // A footer is printed before the page break unless one was already printed or footerLine
        // is not negative.
        if (!footerPrinted_ && job_.footerLine < 0 && !RunPrinterCeFooter()) return false;
        return StartNextPage();
    }
    if (IsOneOf(name, {u"BD", u"IT", u"UN", u"ST", u"FN", u"FS"})) return FontCommand(command) != 0;
    if (name.EqualsNoCase(u"FC")) {
        const Text& digits = p[0];
        // Nine digits are read as three groups for red, green and blue: "255000128" gives 255 + 0
        // * 256 + 128 * 65536 = 8388863.
        textColor_ = TextToInt(digits.Mid(0, 3)) + TextToInt(digits.Mid(3, 3)) * 256 + TextToInt(digits.Mid(6, 3)) * 65536;
        E().SetForeColor(engine_, textColor_);
        job_.colorUsed = 1;
        return true;
    }
    if (name.EqualsNoCase(u"IM")) return Picture(command);
    if (name.EqualsNoCase(u"IB")) return Barcode(command);
    if (name.EqualsNoCase(u"CX") || name.EqualsNoCase(u"CF")) return Shape(command);
    if (name.EqualsNoCase(u"LN")) return Line(command);
    if (name.EqualsNoCase(u"CT")) return textAt(job_.ApplyCharReplacements(command.body), 0, true, false);
    if (name.EqualsNoCase(u"CA")) {
        const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7]));
        return ShowText(value, p[3], Param(command, 4), Param(command, 5), Param(command, 6), true, false);
    }
    if (name.EqualsNoCase(u"CM")) return MultiLine(command);
    if (name.EqualsNoCase(u"DN")) {
        // DN prints only on the copy whose number equals copiesLeft, and it draws even empty text.
        if (TextToInt(p[0]) != job_.copiesLeft) return true;
        return textAt(job_.ApplyCharReplacements(command.body), 1, true, true);
    }
    if (name.EqualsNoCase(u"AP")) {
        pendingText_.Empty();
        appendMode_ = true;
        return true;
    }
    if (name.EqualsNoCase(u"/AP")) {
        appendMode_ = false;
        return textAt(pendingText_, 0, true, false);
    }
    if (lineBreak) {
        if (appendMode_) {
            pendingText_ += u"\r\n";
            return true;
        }
        // With no parameter, BR moves down one line by drawing a line break at the text position;
        // with a parameter, it moves cursorY down by that height.
        if (command.count == 0) {
            const float height = StringHeight(u"\r\n");
            cursorY = TextY();
            if (!EnsureRoomOnPage(cursorY, height)) return false;
            E().SetJustifyHoriz(engine_, 0);
            E().DrawText(engine_, u"\r\n");
            return true;
        }
        const float height = Param(command, 0);
        if (!EnsureRoomOnPage(cursorY, height)) return false;
        cursorY += height;
        SetTextY(cursorY);
        return true;
    }
    if (name.EqualsNoCase(u"DA") || name.EqualsNoCase(u"HA")) {
        Text day;
        Text time;
        CurrentDateTimeText(&day, &time);
        const Text text = name.EqualsNoCase(u"DA") ? FormatDate(day, job_.dateMask) : FormatTime(time, job_.timeMask);
        return textAt(job_.ApplyCharReplacements(text), 0, false, false);
    }
    if (name.EqualsNoCase(u"PN")) return textAt(IntText(job_.pageNumber), 0, false, false);
    if (name.EqualsNoCase(u"PT")) return textAt(IntText(job_.pageTotal), 0, false, false);
    // TP is checked for its parameter count only and draws nothing.
    return true;  // TP
}

}  // namespace wc
