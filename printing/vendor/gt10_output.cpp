// The GT10 pass (page set-up, font, commands up to EF, measuring or
// printing, copies), the generator of one command and the record loops.
#include "printing/vendor/gt10_output.h"

#include <filesystem>
#include <string_view>

#include "data/result_table.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/files.h"
#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/engine/print_drivers.h"
#include "printing/pages/page_texts.h"
#include "printing/vendor/vendor_library.h"

namespace wc {

namespace {

constexpr int kTemplateChunk = 500;
// Indices into job_.PrintText for the messages reported below.
constexpr int kLayoutErrorText = 4;
constexpr int kWrongArgumentsText = 5;
constexpr int kLayoutEndText = 10;
constexpr int kPrinterInitText = 16;
// Page height given to the library on a measuring pass, in place of the caller's height.
constexpr int kMeasuringPageHeight = 20000;
// Every text box is this tall; the height actually used comes back from PrintText.
constexpr int kTextBoxHeight = 100;

bool IsOneOf(const Text& name, std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view candidate : names) {
        if (name.EqualsNoCase(candidate)) return true;
    }
    return false;
}

bool IsBlockCommand(const Text& name) {
    return IsOneOf(name, {u"PH", u"/PH", u"PF", u"/PF", u"PD", u"/PD", u"LP", u"/LP"});
}

bool IsSettingCommand(const Text& name) {
    return IsOneOf(name, {u"SQ", u"DM", u"HM", u"DS", u"TS", u"NL", u"MM", u"SP", u"CR", u"PI"});
}

// The result goes to PrintText as its alignment: "R" gives 2, "C" gives 1, anything else, empty
// included, gives 0.
int Alignment(const Text& align) {
    if (align.EqualsNoCase(u"R")) return 2;
    if (align.EqualsNoCase(u"C")) return 1;
    return 0;
}

}  // namespace

Gt10Output::~Gt10Output() {
    // The temporary bitmap exists only after DrawImage converted a picture, so it is deleted only
    // then.
    if (convertedPicture_) DeleteDeviceFile(BaseFolder() + u"WPrinter_TempFile.bmp");
}

// Runs at the start of every pass, so each copy and each measuring pass begins on page 1 at the
// top, with Courier New 16, no styles and 8 dots per unit.
void Gt10Output::ResetPassState() {
    job_.pageNumber = 1;
    cursorY = 0;
    job_.outputEnabled = 1;
    appendMode_ = false;
    pendingText_.Empty();
    job_.collectingHeader = 0;
    job_.collectingFooter = 0;
    job_.headerText.Empty();
    loopY = 0;
    job_.headerLine = -1;
    job_.footerLine = -1;
    fontBold_ = fontItalic_ = fontUnderline_ = fontStrikeout_ = 0;
    job_.fontName = u"Courier New";
    job_.fontSize = 16.0f;
    lastTextHeight = 16;
    textColor_ = 0;
    job_.replaceCount = 0;
    job_.dotsPerUnit = 8.0f;
    openLoops_.Empty();
    openBlocks_.Empty();
}

// Reports only a nonzero code and aborts the document only if a page was started; it always
// returns 0, so callers can return its result directly.
int Gt10Output::FailPass(int code, const Text& message) {
    if (code != 0) job_.ReportError(code, message);
    if (printer_ != nullptr) {
        if (pageStarted_) printer_->AbortDoc();
        printer_->Uninitialize();
        printer_.reset();
    }
    pageStarted_ = false;
    return 0;
}

// A PP command supplies the width in p[0] and the four values p[2]..p[5]; its p[1] is kept as
// paperHeight_, while the library always gets pageHeight. Any other command gets fixed defaults
// and is not consumed.
int Gt10Output::OpenPage(TemplateCommand& command, double pageHeight) {
    const bool setUp = command.name.EqualsNoCase(u"PP");
    const auto& p = command.parameters;
    printer_ = std::make_unique<Gt10Printer>();
    const Text library = BaseFolder() + u"GT10DLL.DLL";
    int initialized = 0;
    if (setUp) {
        paperHeight_ = Scaled(p[1]);
        initialized = printer_->Initialize(library, Scaled(p[0]), int(pageHeight), Scaled(p[2]), Scaled(p[3]),
                                           Scaled(p[4]), Scaled(p[5]));
    } else {
        initialized = printer_->Initialize(library, 640, int(pageHeight), 32, 0, 32, 0);
    }
    if (initialized != 0) {
        // The library may hold the half-made session: it is closed with the
        // library rather than left loaded.
        printer_->Uninitialize();
        printer_.reset();
        job_.ReportError(setUp ? 381 : 384, job_.PrintText(kPrinterInitText));
        return 0;
    }
    // Codes 382 and 385 tell apart a page opened with and without PP.
    if (printer_->StartPage() != 0) return FailPass(setUp ? 382 : 385, job_.PrintText(kPrinterInitText));
    pageStarted_ = true;
    // This reads the command after PP into command, so the loop in PrintPass continues from there.
    if (setUp && GenerateGt10Page(command) == 0) return FailPass(383, job_.PrintText(kLayoutErrorText));
    return 1;
}

// DN matches p[0] against copiesLeft, which counts down. With copiesLeft at 3, the first pass
// runs, then 2 and 1 each pass the test and 0 stops it: three passes. With 1 or less, as when no
// NI was read, only the first pass runs.
int Gt10Output::PrintGt10(const Text& templatePath, double* measuredHeight, double height) {
    if (!PrintPass(templatePath, measuredHeight, height)) return 0;
    if (measuredHeight != nullptr || job_.countingPass) return 1;
    // Each further copy is a new document of the same height.
    while (--job_.copiesLeft > 0) {
        if (!PrintPass(templatePath, nullptr, height)) return 0;
    }
    return 1;
}

// The template must open with optional NI, then optional PR, in that order, before the page
// command. A counting pass returns before the file is even opened.
int Gt10Output::PrintPass(const Text& templatePath, double* measuredHeight, double height) {
    ResetPassState();
    if (job_.countingPass) return 1;

    TextFileReader reader(kTemplateChunk);
    job_.PrepareTemplateReader(reader);
    if (!reader.Open(templatePath)) {
        job_.ReportError(375, u"Can't open file\"" + templatePath + u"\"");
        return 0;
    }
    // templateReader points at this stack object; PassEnd clears it and closes the file on every
    // return below.
    job_.templateReader = &reader;
    struct PassEnd {
        PrintJob& job;
        TextFileReader& reader;
        ~PassEnd() {
            job.templateReader = nullptr;
            reader.Close();
        }
    } passEnd{job_, reader};

    TemplateCommand command;
    // Any command read before the page exists goes through GenerateGt10Page with no printer, so
    // drawing commands there are checked but not drawn.
    if (GenerateGt10Page(command) == 0) {
        job_.ReportError(376, job_.PrintText(kLayoutErrorText));
        return 0;
    }
    if (command.name.EqualsNoCase(u"NI")) {
        if (command.count != 1) return WrongCount(377, u"NI");
        // Only a negative count is replaced, so the copy passes, which read NI again, keep the
        // countdown going.
        if (job_.copiesLeft < 0) job_.copiesLeft = TextToInt(command.parameters[0]);
        if (GenerateGt10Page(command) == 0) {
            job_.ReportError(378, job_.PrintText(kLayoutErrorText));
            return 0;
        }
    }
    if (command.name.EqualsNoCase(u"PR")) {
        if (command.count != 1) return WrongCount(379, u"PR");
        // dotsPerUnit converts template y values to dots in PlaceTop, DrawImage and MultiLine.
        job_.dotsPerUnit = float(TextToInt(command.parameters[0]));
        if (GenerateGt10Page(command) == 0) {
            job_.ReportError(380, job_.PrintText(kLayoutErrorText));
            return 0;
        }
    }
    job_.ResetVariables();

    const bool measuring = measuredHeight != nullptr;
    if (!OpenPage(command, measuring ? kMeasuringPageHeight : height)) return 0;
    if (SetJobFont() != 0) return FailPass(386, job_.PrintText(kPrinterInitText));
    while (!command.name.EqualsNoCase(u"EF")) {
        // Taken before the call so the error code reflects the state before the failing command:
        // 393 with output enabled, 391 without.
        const unsigned char enabled = job_.outputEnabled;
        if (GenerateGt10Page(command) == 0) return FailPass(enabled ? 393 : 391, job_.PrintText(kLayoutEndText));
    }
    // The bottom of the last text is the height of the content.
    cursorY += float(lastTextHeight);
    if (measuring) {
        *measuredHeight = int(cursorY);
        // A measuring pass aborts the document, so nothing is printed.
        printer_->AbortDoc();
    } else {
        printer_->EndPage();
        printer_->EndDoc();
    }
    pageStarted_ = false;
    printer_->Uninitialize();
    printer_.reset();
    return 1;
}

int Gt10Output::WrongCount(int code, const Text& name) {
    job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name);
    return 0;
}

int Gt10Output::SetJobFont() {
    return printer_->SetFont(job_.fontName, int(job_.fontSize), fontBold_, fontItalic_, fontUnderline_,
                             fontStrikeout_);
}

// y of 0 or more is absolute: y 10, dotsPerUnit 8, loopY 200 gives 280. -1 keeps the cursor where
// it is; any other negative value moves it down by the last text's height. The new cursor is
// returned.
float Gt10Output::PlaceTop(float y) {
    if (y >= 0) {
        cursorY = y * job_.dotsPerUnit + loopY;
    } else if (y != -1) {
        cursorY += float(lastTextHeight);
    }
    return cursorY;
}

// The box spans from x to x plus width and kTextBoxHeight down from top; the height PrintText
// reports becomes lastTextHeight for later relative placement. A printer error returns 0.
int Gt10Output::TextBox(const Text& text, const Text& align, const Text& x, float top, const Text& width) {
    const int left = Scaled(x);
    int height = 0;
    if (printer_->PrintText(text, left, int(top), left + Scaled(width), int(top) + kTextBoxHeight, Alignment(align),
                            height) != 0) {
        return 0;
    }
    lastTextHeight = height;
    return 1;
}

int Gt10Output::TextCommand(const Text& text, const Text& align, const Text& x, const Text& y, const Text& width) {
    // In append mode only the text is kept; its position and width are ignored until /AP prints
    // the whole text.
    if (appendMode_) {
        pendingText_ += text;
        return 1;
    }
    return TextBox(text, align, x, PlaceTop(TextToFloat(y)), width);
}

int Gt10Output::MultiLine(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7]));
    if (appendMode_) {
        pendingText_ += value;
        return 1;
    }
    const float y = TextToFloat(p[5]);
    Text rest = PrintJob::WrapText(value, TextToInt(p[8]));
    bool first = true;
    while (true) {
        const int end = rest.Find(u"\r\n");
        const Text line = end < 0 ? rest : rest.Left(end);
        float top = 0;
        if (first) {
            top = PlaceTop(y);
        } else if (y >= 0) {
            // Everything placed later moves down by one line.
            loopY += float(lastTextHeight);
            cursorY = y * job_.dotsPerUnit + loopY;
            top = cursorY;
        } else {
            cursorY += float(lastTextHeight);
            top = cursorY;
        }
        if (!TextBox(line, p[3], p[4], top, p[6])) return 0;
        first = false;
        // A value ending in CRLF leaves an empty last segment, which is still printed as a line.
        if (end < 0) return 1;
        rest = rest.Mid(end + 2);
    }
}

int Gt10Output::DrawImage(const TemplateCommand& command) {
    const auto& p = command.parameters;
    Text file = p[4];
    // A path that neither starts with a backslash nor contains a colon is taken as relative to the
    // template's folder.
    if (!file.StartsWith(u"\\") && file.Find(u':') < 0) file = job_.templateFolder + u"\\" + file;
    const Text upper = file.Upper();
    if (upper.Right(3) == u"PCX" || upper.Right(4) == u".GIF" || upper.Right(4) == u".JPG" ||
        upper.Right(4) == u"JPEG") {
        Image picture;
        const Text converted = BaseFolder() + u"WPrinter_TempFile.bmp";
        // If loading or saving fails, the original file is passed to the printer unchanged.
        if (picture.Load(ToHostPath(file), ImageFormat::Unknown) &&
            picture.Save(ToHostPath(converted), ImageFormat::Bmp)) {
            file = converted;
            convertedPicture_ = true;
        }
    }
    const float y = TextToFloat(p[1]);
    float top = 0;
    // -1 places the image at the cursor and -2 below the last text; every other value, other
    // negatives included, is taken as absolute.
    if (y == -1) {
        top = cursorY;
    } else if (y == -2) {
        top = cursorY + float(lastTextHeight);
    } else {
        top = y * job_.dotsPerUnit + loopY;
    }
    int height = 0;
    if (printer_->PrintImage(file, TextToInt(p[0]), int(top), height) != 0) return 0;
    // The cursor moves to the image's bottom, so relative items follow below it.
    cursorY = top + float(height);
    return 1;
}

int Gt10Output::DrawRectangle(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const int left = Scaled(p[0]);
    const float top = PlaceTop(TextToFloat(p[1]));
    // p[2] is the width and p[3] the height; the cursor ends at the rectangle's bottom.
    const float bottom = top + ScaledFloat(p[3]);
    if (printer_->PrintRectangle(left, int(top), left + Scaled(p[2]), int(bottom)) != 0) return 0;
    cursorY = bottom;
    return 1;
}

int Gt10Output::DrawEllipse(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const float top = PlaceTop(TextToFloat(p[1]));
    // p[0] and p[1] are the centre and p[2] the radius; the cursor ends at centre plus radius, the
    // circle's bottom.
    const int r = Scaled(p[2]);
    const int cx = Scaled(p[0]);
    if (printer_->PrintEllipse(cx - r, int(top) - r, cx + r, int(top) + r) != 0) return 0;
    cursorY = top + float(r);
    return 1;
}

int Gt10Output::DrawLine(const TemplateCommand& command) {
    const auto& p = command.parameters;
    const float y1 = TextToFloat(p[1]);
    float first = 0;
    float second = 0;
    // With y1 of 0 or more, both ends are absolute and shifted by loopY. With a negative y1, the
    // start comes from PlaceTop and p[3] is an offset from it.
    if (y1 >= 0) {
        first = ScaledFloat(p[1]) + loopY;
        second = ScaledFloat(p[3]) + loopY;
    } else {
        first = PlaceTop(y1);
        second = ScaledFloat(p[3]) + first;
    }
    const int points[4] = {Scaled(p[0]), int(first), Scaled(p[2]), int(second)};
    if (printer_->PrintPolyLine(points, 2) != 0) return 0;
    cursorY = second;
    return 1;
}

int Gt10Output::FontCommand(const TemplateCommand& command) {
    static constexpr std::pair<std::u16string_view, int> kCodes[] = {{u"BD", 398}, {u"IT", 399}, {u"UN", 400},
                                                                     {u"ST", 401}, {u"FN", 402}, {u"FS", 403}};
    int index = 0;
    while (!command.name.EqualsNoCase(kCodes[index].first)) ++index;
    if (command.count != 1) return WrongCount(kCodes[index].second, command.name.Upper());
    const Text& value = command.parameters[0];
    const unsigned char on = TextToInt(value) != 0 ? 1 : 0;
    switch (index) {
    case 0: fontBold_ = on; break;
    case 1: fontItalic_ = on; break;
    case 2: fontUnderline_ = on; break;
    case 3: fontStrikeout_ = on; break;
    case 4: job_.fontName = value; break;
    default: job_.fontSize = TextToFloat(value); break;
    }
    // The whole font is set again after every change, so each style is applied together with the
    // current name and size.
    return SetJobFont() == 0 ? 1 : 0;
}

int Gt10Output::BlockCommand(const TemplateCommand& command) {
    const Text& name = command.name;
    if (name.EqualsNoCase(u"PH")) {
        job_.collectingHeader = 1;
    } else if (name.EqualsNoCase(u"/PH")) {
        job_.collectingHeader = 0;
        // The collected text is kept only without the closing command itself.
        if (!job_.headerText.IsEmpty()) DropClosingCommand(job_.headerText);
    } else if (name.EqualsNoCase(u"PF")) {
        job_.footerText.Empty();
        job_.collectingFooter = 1;
    } else if (name.EqualsNoCase(u"/PF")) {
        job_.collectingFooter = 0;
        if (!job_.footerText.IsEmpty()) DropClosingCommand(job_.footerText);
    } else if (name.EqualsNoCase(u"PD")) {
        if (command.count != 1) return WrongCount(723, u"PD");
        // Record numbers in the template start at 1, slots at 0; the slot is pushed so the next
        // /PD or /LP closes the most recently opened one.
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        job_.blockCollecting[slot] = 1;
        job_.blockText[slot].Empty();
        PushSlot(openBlocks_, slot);
    } else if (name.EqualsNoCase(u"/PD")) {
        const int slot = PopSlot(openBlocks_);
        job_.blockCollecting[slot] = 0;
        if (!job_.blockText[slot].IsEmpty()) DropClosingCommand(job_.blockText[slot]);
    } else if (name.EqualsNoCase(u"LP")) {
        if (command.count != 2) return WrongCount(438, u"LP");
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        loopAdvance_[slot] = TextToFloat(command.parameters[1]);
        job_.loopCollecting[slot] = 1;
        job_.loopText[slot].Empty();
        PushSlot(openLoops_, slot);
    } else {
        const int slot = PopSlot(openLoops_);
        job_.loopCollecting[slot] = 0;
        if (job_.loopText[slot].IsEmpty()) return 1;
        DropClosingCommand(job_.loopText[slot]);
        // Only when no outer loop is still collecting is the loop run; a nested one is replayed as
        // part of its outer loop's text.
        if (!job_.IsCollectingLoop()) return RunGt10Loop(slot);
    }
    return 1;
}

int Gt10Output::RunGt10Loop(int slot) {
    job_.loopLine[slot] = 0;
    job_.runningLoops.push_back(slot);
    ResultTable* rows = job_.RecordSet(slot);
    TemplateCommand command;
    int rowsPrinted = 0;
    while (rows != nullptr && rows->rowCount > 0 && !rows->end) {
        // GenerateGt10Page returns 0 both at the end of the collected text and on a failing
        // command, so either ends this row's replay, not the pass.
        while (GenerateGt10Page(command) != 0) {
        }
        loopY += loopAdvance_[slot];
        job_.loopLine[slot] = 0;
        ResultTable::MoveNext(rows);
        ++rowsPrinted;
    }
    // loopY ends at the origin of the last row; a loop without rows leaves
    // it where the loop began, so what follows never moves up.
    if (rowsPrinted > 0) loopY -= loopAdvance_[slot];
    // -1 marks the slot as not running once it is popped from runningLoops.
    job_.loopLine[slot] = -1;
    job_.runningLoops.pop_back();
    return 1;
}

int Gt10Output::GenerateGt10Page(TemplateCommand& command) {
    if (job_.ReadCommand(command) == 0) return 0;
    const Text& name = command.name;
    // /IF and EL run even with output disabled, so conditions keep their nesting while skipped.
    if (name.EqualsNoCase(u"/IF") || name.EqualsNoCase(u"EL")) return job_.ExecuteConditionCommand(command);
    if (job_.outputEnabled == 0) return 1;
    // While a footer or loop is being collected, only block commands act, so their nesting can
    // close.
    if (job_.collectingFooter || job_.IsCollectingLoop()) return IsBlockCommand(name) ? BlockCommand(command) : 1;
    if (IsOneOf(name, {u"IF", u"IA", u"IO"})) return job_.ExecuteConditionCommand(command);
    if (IsSettingCommand(name)) return job_.ExecuteSettingCommand(command);
    if (IsBlockCommand(name)) return BlockCommand(command);

    struct Rule {
        std::u16string_view name;
        int count;
        int code;
    };
    // Each listed command needs exactly this many parameters, or its code is reported; BR takes 0
    // or 1 and is checked apart. Unlisted names are ignored.
    static constexpr Rule kRules[] = {
        {u"BD", 1, 398}, {u"IT", 1, 399}, {u"UN", 1, 400}, {u"ST", 1, 401}, {u"FN", 1, 402}, {u"FS", 1, 403},
        {u"FC", 1, 404}, {u"IM", 5, 405}, {u"CX", 5, 406}, {u"CF", 4, 407}, {u"LN", 5, 408}, {u"CT", 4, 413},
        {u"CA", 8, 414}, {u"CM", 9, 415}, {u"DN", 5, 416}, {u"AP", 0, 430}, {u"/AP", 4, 431}, {u"DA", 4, 433},
        {u"HA", 4, 434}, {u"PN", 4, 435}, {u"TP", 0, 437},
    };
    const Rule* rule = nullptr;
    for (const Rule& candidate : kRules) {
        if (name.EqualsNoCase(candidate.name)) rule = &candidate;
    }
    const bool lineBreak = name.EqualsNoCase(u"BR");
    if (rule == nullptr && !lineBreak) return 1;
    if (rule != nullptr && command.count != rule->count) return WrongCount(rule->code, name.Upper());
    if (lineBreak && command.count > 1) return WrongCount(432, u"BR");
    // Before the page exists there is nothing to draw on.
    if (printer_ == nullptr) return 1;

    const auto& p = command.parameters;
    if (IsOneOf(name, {u"BD", u"IT", u"UN", u"ST", u"FN", u"FS"})) return FontCommand(command);
    if (name.EqualsNoCase(u"FC")) {
        // p[0] holds nine digits, three per component, the first three in the low byte:
        // "255000000" gives 255.
        textColor_ = std::uint32_t(TextToInt(p[0].Mid(0, 3))) | std::uint32_t(TextToInt(p[0].Mid(3, 3))) << 8 |
                     std::uint32_t(TextToInt(p[0].Mid(6, 3))) << 16;
        return 1;
    }
    if (name.EqualsNoCase(u"IM")) return DrawImage(command);
    if (name.EqualsNoCase(u"CX")) return DrawRectangle(command);
    if (name.EqualsNoCase(u"CF")) return DrawEllipse(command);
    if (name.EqualsNoCase(u"LN")) return DrawLine(command);
    if (name.EqualsNoCase(u"CT")) return TextCommand(job_.ApplyCharReplacements(command.body), p[0], p[1], p[2], p[3]);
    if (name.EqualsNoCase(u"CA")) {
        const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7]));
        return TextCommand(value, p[3], p[4], p[5], p[6]);
    }
    if (name.EqualsNoCase(u"CM")) return MultiLine(command);
    if (name.EqualsNoCase(u"DN")) {
        // Only the pass whose copiesLeft equals p[0] prints this text; copies count down, so the
        // first pass has the highest number.
        if (TextToInt(p[0]) != job_.copiesLeft) return 1;
        return TextCommand(job_.ApplyCharReplacements(command.body), p[1], p[2], p[3], p[4]);
    }
    if (name.EqualsNoCase(u"AP")) {
        pendingText_.Empty();
        // CT, CA, CM, DN, DA, HA and PN text, and BR line breaks, are then collected until /AP
        // prints it all in one box with /AP's parameters.
        appendMode_ = true;
        return 1;
    }
    if (name.EqualsNoCase(u"/AP")) {
        appendMode_ = false;
        return TextBox(pendingText_, p[0], p[1], PlaceTop(TextToFloat(p[2])), p[3]);
    }
    if (lineBreak) {
        if (appendMode_) {
            pendingText_ += u"\r\n";
        } else {
            // With one parameter the cursor moves by that scaled amount, otherwise by the last
            // text's height.
            cursorY += command.count == 1 ? ScaledFloat(p[0]) : float(lastTextHeight);
        }
        return 1;
    }
    if (name.EqualsNoCase(u"DA") || name.EqualsNoCase(u"HA")) {
        Text day;
        Text time;
        CurrentDateTimeText(&day, &time);
        const Text text = name.EqualsNoCase(u"DA") ? FormatDate(day, job_.dateMask) : FormatTime(time, job_.timeMask);
        return TextCommand(text, p[0], p[1], p[2], p[3]);
    }
    // The page number is reset to 1 at the start of every pass.
    if (name.EqualsNoCase(u"PN")) return TextCommand(IntText(job_.pageNumber), p[0], p[1], p[2], p[3]);
    // TP passes the count check and does nothing else.
    return 1;  // TP
}

int RunGt10Driver(PrintJob& job, const DriverCall& call) {
    Gt10Output output(job);
    // A non-null gt10Measured makes this a measuring pass; with no gt10Measure value the page
    // height is 0.
    return output.PrintGt10(call.templatePath, call.gt10Measured, call.gt10Measure.value_or(0.0));
}

}  // namespace wc
