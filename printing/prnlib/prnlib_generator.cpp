// The prnlib text generator: one template command at a time, sent to the
// printer as it is carried out. Line breaks are always CR LF; texts are
// fitted to their field in characters; images are converted to one-bit BMP
// files of at most 576 dots across before they are sent.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "data/result_table.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "printing/labels/block_replay.h"
#include "printing/pages/page_texts.h"
#include "printing/vendor/prnlib_printer.h"
#include "printing/prnlib/prnlib_run.h"

namespace wc {

namespace {

// Index of the job's text that prefixes a wrong argument count; the command's name is appended to
// it.
constexpr int kWrongArgumentsText = 5;
constexpr char16_t kCrLf[] = u"\r\n";
// The widest image, in dots, sent unchanged; wider pictures are scaled down to this width.
constexpr int kMaxImageWidth = 576;
// Every conversion is written to this one name in the program folder, so each overwrites the last.
constexpr char16_t kConvertedImage[] = u"WPrinter_TempFile.bmp";

// These names are handed as a group to the job's setting command instead of this generator's
// tables.
constexpr const char16_t* kSettingCommands[] = {u"SQ", u"DM", u"HM", u"DS", u"TS", u"NL", u"MM", u"SP", u"CR", u"PI"};

// The comparison is case-sensitive, so the caller passes the upper-cased name.
bool IsSetting(const Text& upperName) {
    return std::any_of(std::begin(kSettingCommands), std::end(kSettingCommands),
                       [&](const char16_t* name) { return upperName == name; });
}

// Only a line value that reads as -2 starts a new line before the text; any other value keeps it
// on the current line.
bool IsNewLine(const Text& line) { return TextToDouble(line) == -2.0; }

// The pieces of a wrapped text between its CR LF pairs.
std::vector<Text> SplitAtLineEnds(const Text& text) {
    std::vector<Text> pieces;
    int start = 0;
    // "ab\r\ncd" gives "ab" and "cd"; a text without CR LF is one piece, and a trailing CR LF
    // leaves an empty last piece.
    for (int at = text.Find(kCrLf); at >= 0; at = text.Find(kCrLf, start)) {
        pieces.push_back(text.Mid(start, at - start));
        start = at + 2;
    }
    pieces.push_back(text.Mid(start));
    return pieces;
}

}  // namespace

// Commands that are carried out only while no footer or loop is being recorded; a count outside
// the inclusive bounds is reported with the row's code.
const PrnLibTextRun::CommandRow PrnLibTextRun::kCommands[] = {
    {u"IM", 5, 5, 910, &PrnLibTextRun::Image},        {u"FS", 1, 1, 911, &PrnLibTextRun::FeedPaper},
    {u"CT", 4, 4, 912, &PrnLibTextRun::ConstantText}, {u"CA", 8, 8, 913, &PrnLibTextRun::FieldText},
    {u"CM", 9, 9, 914, &PrnLibTextRun::MultiLineText}, {u"DN", 5, 5, 915, &PrnLibTextRun::CopyText},
    {u"AP", 0, 0, 919, &PrnLibTextRun::StartCapture}, {u"/AP", 4, 4, 920, &PrnLibTextRun::EndCapture},
    {u"BR", 0, 1, 921, &PrnLibTextRun::LineBreaks},   {u"DA", 4, 4, 922, &PrnLibTextRun::DateText},
    {u"HA", 4, 4, 923, &PrnLibTextRun::TimeText},     {u"TP", 0, 1, 924, &PrnLibTextRun::FeedToLine},
};

// Block commands are dispatched in every state, also while recording, so that their opens and
// closes are always tracked; a least count of -1 skips the count check.
const PrnLibTextRun::CommandRow PrnLibTextRun::kBlockCommands[] = {
    {u"PH", -1, -1, 0, &PrnLibTextRun::OpenHeader},  {u"/PH", -1, -1, 0, &PrnLibTextRun::CloseHeader},
    {u"PD", 1, 1, 925, &PrnLibTextRun::OpenDetail},  {u"/PD", -1, -1, 0, &PrnLibTextRun::CloseDetail},
    {u"PF", -1, -1, 0, &PrnLibTextRun::OpenFooter},  {u"/PF", -1, -1, 0, &PrnLibTextRun::CloseFooter},
    {u"LP", 2, 2, 926, &PrnLibTextRun::OpenLoop},    {u"/LP", -1, -1, 0, &PrnLibTextRun::CloseLoop},
};

PrnLibTextRun::PrnLibTextRun(PrintJob& job, PrnLibPrinter& printer)
    : job_(job), printer_(printer), loopRowHeight_(job.slotCount, 0.0f) {}

// Returns the handler's result, 0 after reporting a wrong count, or -1 when no row's name matches,
// ignoring case, so the caller can tell an unknown command from a failure.
int PrnLibTextRun::Dispatch(const CommandRow* rows, std::size_t count, const TemplateCommand& command) {
    for (std::size_t i = 0; i < count; ++i) {
        const CommandRow& row = rows[i];
        if (!command.name.EqualsNoCase(row.name)) continue;
        if (row.least >= 0 && (command.count < row.least || command.count > row.most)) {
            job_.ReportError(row.errorCode, job_.PrintText(kWrongArgumentsText) + command.name);
            return 0;
        }
        return (this->*row.handler)(command);
    }
    return -1;
}

// Returns nothing for commands that are not conditions. Example: with output already off, an inner
// IF raises the skip count to 1 and its /IF lowers it to 0; only the outer EL or /IF then reaches
// the job and can switch output on.
std::optional<int> PrnLibTextRun::Condition(const Text& name, const TemplateCommand& command) {
    const bool opens = name == u"IF" || name == u"IA" || name == u"IO";
    if (!opens && name != u"EL" && name != u"/IF") return std::nullopt;
    // A condition block inside a branch that is not carried out stays off
    // as a whole: its own test, else and end do not switch output on.
    if (skippedConditions_ > 0) {
        if (name == u"/IF") --skippedConditions_;
        if (opens) ++skippedConditions_;
        return 1;
    }
    if (opens && job_.outputEnabled == 0) {
        ++skippedConditions_;
        return 1;
    }
    return job_.ExecuteConditionCommand(command);
}

// Returns 0 when no command can be read, which ends the template or the replayed block.
int PrnLibTextRun::GeneratePrnLibText(TemplateCommand& command) {
    if (!job_.ReadCommand(command)) return 0;
    const Text name = command.name.Upper();
    // Conditions are carried out in every state, also while a block is
    // recorded.
    if (const std::optional<int> result = Condition(name, command)) return *result;
    // While output is off, every command other than a condition is dropped and generation goes on.
    if (!job_.outputEnabled) return 1;
    // While a footer or loop is recorded, commands are only recorded; block commands still pass,
    // so nested opens and closes are tracked.
    if (!job_.collectingFooter && !job_.IsCollectingLoop()) {
        if (IsSetting(name)) return job_.ExecuteSettingCommand(command);
        if (const int result = Dispatch(kCommands, std::size(kCommands), command); result >= 0) return result;
    }
    const int result = Dispatch(kBlockCommands, std::size(kBlockCommands), command);
    // Unknown commands return 1, so they never stop the run.
    return result >= 0 ? result : 1;
}

// --- lines and pages -----------------------------------------------------------

void PrnLibTextRun::SetPage(const Text& pageLength, const Text& margin) {
    // A page length that is not a number means continuous paper (0); larger values are capped at
    // the layout bound.
    const float length = TextToFloat(pageLength);
    pageHeight = std::isnan(length) ? 0.0f : std::min(length, static_cast<float>(kMostLayoutUnits));
    topMargin = LayoutCount(margin);
}

// The printer reports 0 on success; this turns that into the run's convention of 1 for success.
int PrnLibTextRun::Send(const Text& text) { return printer_.PrintText(text) == 0 ? 1 : 0; }

// Ends the line, writes one line holding a space for each margin line, then replays the page
// header with startingPage_ set, so header lines do not start another page.
int PrnLibTextRun::BreakPage() {
    if (!Send(kCrLf)) return 0;
    for (int i = 0; i < topMargin; ++i) {
        if (!Send(u" \r\n")) return 0;
    }
    // What fails inside the header ends the header only.
    startingPage_ = true;
    ReplayPrnLibTextPageHeader();
    startingPage_ = false;
    return 1;
}

// The counter names the line being started. With a page length of 3, the call that takes it to 4
// resets it to 1, breaks the page, and then sends the line end of the new line.
int PrnLibTextRun::NewLine() {
    currentLine += 1;
    if (pageHeight > 0 && currentLine > pageHeight && !startingPage_) {
        currentLine = 1;
        if (!BreakPage()) return 0;
    }
    return Send(kCrLf);
}

int PrnLibTextRun::FeedToLine(const TemplateCommand& c) {
    const int n = c.count == 1 ? TextToInt(c.parameters[0]) : 0;
    if (pageHeight == 0) return 1;
    const float target = pageHeight - static_cast<float>(n);
    // A line the counter never stands on (beyond the page, or a fractional
    // page length) ends after two pages' worth of lines.
    for (int guard = 2 * static_cast<int>(pageHeight) + 2; static_cast<float>(currentLine) != target && guard > 0;
         --guard) {
        currentLine += 1;
        // While a page start is replaying its header, the counter grows past the page without
        // breaking it.
        if (currentLine > pageHeight && !startingPage_) {
            currentLine = 1;
            if (!BreakPage()) return 0;
        } else if (!Send(kCrLf)) {
            return 0;
        }
    }
    return 1;
}

int PrnLibTextRun::LineBreaks(const TemplateCommand& c) {
    // While capturing, a single CR LF is gathered; the count is read only outside a capture.
    if (capturing) {
        captureText += kCrLf;
        return 1;
    }
    // Without a count, one line is ended.
    const int n = c.count == 1 ? LayoutCount(c.parameters[0]) : 1;
    for (int i = 0; i < n; ++i) {
        if (!NewLine()) return 0;
    }
    return 1;
}

int PrnLibTextRun::FeedPaper(const TemplateCommand& c) {
    // These lines go straight to the printer and do not advance the line counter.
    return printer_.FeedLines(TextToInt(c.parameters[0])) == 0 ? 1 : 0;
}

// --- texts -----------------------------------------------------------------------

int PrnLibTextRun::PlaceText(const Text& text, const Text& align, const Text& line, const Text& width) {
    // Captured text is gathered without alignment; EndCapture aligns the whole of it with its own
    // parameters.
    if (capturing) {
        captureText += text;
        return 1;
    }
    // Aligned before the line break: a header replayed by the break cannot
    // change it.
    const float field = TextToFloat(width);
    // R aligns right, C centres, and any other value aligns left, in a field whose width is read
    // as a number.
    const Text aligned = align.EqualsNoCase(u"R")   ? job_.AlignRight(text, field)
                         : align.EqualsNoCase(u"C") ? job_.AlignCenter(text, field)
                                                    : job_.AlignLeft(text, field);
    if (IsNewLine(line) && !NewLine()) return 0;
    return Send(aligned);
}

int PrnLibTextRun::ConstantText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    // The body is the text; parameter 0 aligns it, 2 chooses the line and 3 gives the width.
    return PlaceText(job_.ApplyCharReplacements(c.body), p[0], p[2], p[3]);
}

int PrnLibTextRun::FieldText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    // Parameters 0, 1, 2 and 7 format the value; 3 aligns it, 5 chooses the line and 6 gives the
    // width.
    return PlaceText(job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7])), p[3], p[5], p[6]);
}

int PrnLibTextRun::MultiLineText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    const Text value = job_.ApplyCharReplacements(job_.FormatFieldValue(p[0], p[1], p[2], p[7]));
    // The field's own line ends stay inside the pieces as carriage returns.
    const Text wrapped = PrintJob::WrapText(ToCarriageReturns(value), TextToInt(p[6]));
    // A capture keeps the wrapped text with its CR LF pairs and without alignment.
    if (capturing) {
        captureText += wrapped;
        return 1;
    }
    const float field = TextToFloat(p[6]);
    const std::vector<Text> pieces = SplitAtLineEnds(wrapped);
    // Output ends at the first empty piece, such as the one after a trailing CR LF.
    for (std::size_t i = 0; i < pieces.size() && !pieces[i].IsEmpty(); ++i) {
        // The first piece follows the line parameter; every later piece starts a new line, which
        // can break the page.
        if ((i > 0 || IsNewLine(p[5])) && !NewLine()) return 0;
        const Text& align = p[3];
        const Text aligned = align.EqualsNoCase(u"R")   ? job_.AlignRight(pieces[i], field)
                             : align.EqualsNoCase(u"C") ? job_.AlignCenter(pieces[i], field)
                                                        : job_.AlignLeft(pieces[i], field);
        if (!Send(aligned)) return 0;
    }
    return 1;
}

int PrnLibTextRun::CopyText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    // The text is printed only in the copy run whose copiesLeft equals the first parameter; other
    // runs skip it and go on.
    if (TextToInt(p[0]) != job_.copiesLeft) return 1;
    return PlaceText(job_.ApplyCharReplacements(c.body), p[1], p[3], p[4]);
}

int PrnLibTextRun::StartCapture(const TemplateCommand&) {
    // Starting a capture discards anything gathered before it.
    captureText.Empty();
    capturing = 1;
    return 1;
}

int PrnLibTextRun::EndCapture(const TemplateCommand& c) {
    // Capturing is switched off first, so PlaceText sends the gathered text instead of gathering
    // it into itself.
    capturing = 0;
    return PlaceText(captureText, c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PrnLibTextRun::DateText(const TemplateCommand& c) {
    Text date;
    CurrentDateTimeText(&date, nullptr);
    return PlaceText(FormatDate(date, job_.dateMask), c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PrnLibTextRun::TimeText(const TemplateCommand& c) {
    Text time;
    CurrentDateTimeText(nullptr, &time);
    return PlaceText(FormatTime(time, job_.timeMask), c.parameters[0], c.parameters[2], c.parameters[3]);
}

// --- images ----------------------------------------------------------------------

// The document and memory placeholders of the path were replaced when the
// command was read; every path, whatever they held, is a device path and so
// stays inside the device root.
int PrnLibTextRun::Image(const TemplateCommand& c) {
    Text path = c.body;
    // A path with neither a leading backslash nor a colon is taken as relative to the template's
    // folder.
    if (!path.StartsWith(u"\\") && path.Find(u':') < 0) path = job_.templateFolder + u"\\" + path;
    const int mode = TextToInt(c.parameters[4]);
    // In modes 2 and 3 a missing file is skipped without failure; other modes send the path
    // regardless.
    if ((mode == 2 || mode == 3) && !std::filesystem::exists(ToHostPath(path))) return 1;

    const ImageFormat format = ImageFormatOfEnding(path);
    Text printed = path;
    // Other endings go to the printer as they are, without being read.
    if (format != ImageFormat::Unknown && format != ImageFormat::Png) {
        ::wc::Image picture;
        // PNG files and unknown endings skip this block and are sent as they are.
        const bool loaded = picture.Load(ToHostPath(path), format);
        const bool printable = format == ImageFormat::Bmp && picture.BitsPerPixel() == 1 &&
                               picture.Width() <= kMaxImageWidth;
        // A BMP at one bit per pixel and no wider than 576 dots is sent unchanged, as is a file
        // that failed to load.
        if (loaded && !printable) {
            if (picture.BitsPerPixel() != 1) picture.DecreaseBpp(1, true);
            if (picture.Width() > kMaxImageWidth) {
                // The aspect ratio is kept with at least one row: 1152 by 400 dots becomes 576 by
                // 200.
                const double height = double(picture.Height()) * kMaxImageWidth / picture.Width();
                picture.Resample(kMaxImageWidth, std::max(1, static_cast<int>(height)), ResampleMode::Nearest);
            }
            Text converted = programFolder;
            if (!converted.EndsWith(u"\\")) converted += u"\\";
            converted += kConvertedImage;
            // If the save fails, the original path is sent instead.
            if (picture.Save(ToHostPath(converted), ImageFormat::Bmp)) printed = converted;
        }
    }
    return printer_.PrintImage(printed) == 0 ? 1 : 0;
}

// --- blocks ----------------------------------------------------------------------

int PrnLibTextRun::OpenHeader(const TemplateCommand&) {
    // The job holds the flag and the recorded header text.
    job_.collectingHeader = 1;
    return 1;
}

int PrnLibTextRun::CloseHeader(const TemplateCommand&) {
    job_.collectingHeader = 0;
    if (!job_.headerText.IsEmpty()) DropClosingCommand(job_.headerText);
    return 1;
}

int PrnLibTextRun::OpenDetail(const TemplateCommand& c) {
    // The one-based parameter picks the slot: PD 1 records into slot 0.
    const int slot = job_.EnsureRecordSlot(TextToInt(c.parameters[0]) - 1);
    job_.blockCollecting[slot] = 1;
    job_.blockText[slot].Empty();
    // Open details form a stack, so each /PD closes the innermost one.
    openDetails_.push_back(slot);
    return 1;
}

int PrnLibTextRun::CloseDetail(const TemplateCommand&) {
    // A /PD with no open detail falls back to slot 0.
    int slot = 0;
    if (!openDetails_.empty()) {
        slot = openDetails_.back();
        openDetails_.pop_back();
    }
    job_.blockCollecting[slot] = 0;
    if (!job_.blockText[slot].IsEmpty()) DropClosingCommand(job_.blockText[slot]);
    return 1;
}

// The footer is never printed here: its block is only recorded past.
int PrnLibTextRun::OpenFooter(const TemplateCommand&) {
    job_.collectingFooter = 1;
    return 1;
}

int PrnLibTextRun::CloseFooter(const TemplateCommand&) {
    job_.collectingFooter = 0;
    if (!job_.footerText.IsEmpty()) DropClosingCommand(job_.footerText);
    return 1;
}

int PrnLibTextRun::OpenLoop(const TemplateCommand& c) {
    const int slot = job_.EnsureRecordSlot(TextToInt(c.parameters[0]) - 1);
    // The vector grows to the slot the job returned, so the height below can be stored.
    if (loopRowHeight_.size() <= static_cast<std::size_t>(slot)) loopRowHeight_.resize(slot + 1, 0.0f);
    // The row height is kept per slot and passed to the replay.
    loopRowHeight_[slot] = TextToFloat(c.parameters[1]);
    job_.loopCollecting[slot] = 1;
    job_.loopText[slot].Empty();
    openLoops_.push_back(slot);
    return 1;
}

int PrnLibTextRun::CloseLoop(const TemplateCommand&) {
    int slot = 0;
    if (!openLoops_.empty()) {
        slot = openLoops_.back();
        openLoops_.pop_back();
    }
    job_.loopCollecting[slot] = 0;
    Text& text = job_.loopText[slot];
    // An empty recording has nothing to replay.
    if (text.IsEmpty()) return 1;
    DropClosingCommand(text);
    // An inner loop is recorded again while its outer loop replays, and
    // runs then.
    if (job_.IsCollectingLoop()) return 1;
    return ReplayPrnLibTextLoop(slot);
}

int PrnLibTextRun::ReplayPrnLibTextLoop(int slot) {
    // A slot may be replayed without having been opened in this run; it then gets a row height of
    // 0.
    if (loopRowHeight_.size() <= static_cast<std::size_t>(slot)) loopRowHeight_.resize(slot + 1, 0.0f);
    // Each row replays the recorded commands through the generator, so conditions and nested
    // blocks work inside the loop.
    return ReplayLoop(job_, slot, loopRowHeight_[slot], pageOrigin_,
                      [this](TemplateCommand& command) { return GeneratePrnLibText(command); });
}

int PrnLibTextRun::ReplayPrnLibTextPageHeader() {
    // The header is replayed through the same generator as the template's own commands.
    return ReplayPageStart(job_, [this](TemplateCommand& command) { return GeneratePrnLibText(command); });
}

}  // namespace wc
