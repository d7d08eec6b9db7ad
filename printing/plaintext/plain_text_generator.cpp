// The plain-text generator: one template command at a time onto character
// lines, with page breaks, the page header and footer, append blocks,
// multi-line fields and record loops.
#include <algorithm>
#include <cmath>

#include "data/result_table.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "printing/plaintext/plain_text_run.h"

namespace wc {

namespace {

// Turns template commands into character lines in plainTextOutput, one command per
// GeneratePlainText call. Each command read from the job goes to the job's condition or setting
// handling, or to a handler found by name in kCommands or kBlockCommands after its parameter count
// is checked. PlainTextNewLine keeps currentLine and breaks pages. At each break it runs the
// footer block, writes the top and left margins and calls PlainTextBeginPage, which replays the
// header and each active loop's detail block. AP to /AP collects placed text in captureText and
// places it as one field. PH, PD and LP blocks are recorded by the job and replayed through
// RunBlock, a loop once per record.
constexpr int kWrongArgumentsText = 5;
constexpr char16_t kCarriageReturn = u'\r';

// The commands offered to the job's condition and setting handling.
constexpr const char16_t* kConditionCommands[] = {u"IF", u"IA", u"IO"};
constexpr const char16_t* kSettingCommands[] = {u"SQ", u"DM", u"HM", u"DS", u"TS", u"NL", u"MM", u"SP", u"CR", u"PI"};

// Case-insensitive test of a name against a fixed list.
template <std::size_t N>
bool NamedIn(const Text& name, const char16_t* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&name](const char16_t* n) { return name.EqualsNoCase(n); });
}

// Truncates toward zero and gives no spaces for negative counts: 3.7 gives three spaces, -2 gives
// none.
Text Spaces(float count) { return Text(static_cast<std::size_t>(std::max(0, static_cast<int>(count))), u' '); }

}  // namespace

// Each row holds the name, the least and most parameter counts, the error code reported when the
// count is outside them, and the handler; a least count of -1 skips the check.
const PlainTextRun::CommandRow PlainTextRun::kCommands[] = {
    {u"PP", -1, -1, 0, &PlainTextRun::PageSetup},
    {u"CT", 4, 4, 226, &PlainTextRun::FixedText},
    {u"CA", 8, 8, 227, &PlainTextRun::FieldValue},
    {u"CM", 9, 9, 228, &PlainTextRun::MultiLineField},
    {u"DN", 5, 5, 229, &PlainTextRun::DocumentNumberText},
    {u"AP", 0, 0, 243, &PlainTextRun::OpenAppend},
    {u"/AP", 4, 4, 244, &PlainTextRun::CloseAppend},
    {u"BR", 0, 1, 245, &PlainTextRun::LineBreaks},
    {u"DA", 4, 4, 246, &PlainTextRun::CurrentDate},
    {u"HA", 4, 4, 247, &PlainTextRun::CurrentTime},
    {u"PN", 4, 4, 248, &PlainTextRun::PageNumberText},
    {u"CO", 1, 1, 250, &PlainTextRun::FeedLines},
    {u"TP", 0, 1, 251, &PlainTextRun::FeedToLine},
    {u"EP", 0, 0, 668, &PlainTextRun::EndPage},
    {u"PT", 4, 4, 881, &PlainTextRun::PageTotalText},
};

// Block commands, the only ones dispatched while a footer or loop is being recorded.
const PlainTextRun::CommandRow PlainTextRun::kBlockCommands[] = {
    {u"PH", -1, -1, 0, &PlainTextRun::OpenHeader},
    {u"/PH", -1, -1, 0, &PlainTextRun::CloseHeader},
    {u"PD", 1, 1, 721, &PlainTextRun::OpenDetail},
    {u"/PD", -1, -1, 0, &PlainTextRun::CloseDetail},
    {u"PF", -1, -1, 0, &PlainTextRun::FooterInFlow},
    {u"/PF", -1, -1, 0, &PlainTextRun::CloseFooter},
    {u"LP", 2, 2, 252, &PlainTextRun::OpenLoop},
    {u"/LP", -1, -1, 0, &PlainTextRun::CloseLoop},
};

// The first row whose name matches decides; handled tells the caller whether any row matched, and
// a name matching none returns 1 so the caller can try another table.
int PlainTextRun::Dispatch(const CommandRow* rows, std::size_t count, const TemplateCommand& command, bool& handled) {
    handled = false;
    for (std::size_t i = 0; i < count; ++i) {
        const CommandRow& row = rows[i];
        if (!command.name.EqualsNoCase(row.name)) continue;
        handled = true;
        // DA with 3 parameters, for example, reports 246 and returns 0, which ends the run.
        if (row.minCount >= 0 && (command.count < row.minCount || command.count > row.maxCount)) {
            job_.ReportError(row.errorCode, job_.PrintText(kWrongArgumentsText) + command.name);
            return 0;
        }
        return (this->*row.handler)(command);
    }
    return 1;
}

int PlainTextRun::GeneratePlainText(TemplateCommand& command) {
    if (!job_.ReadCommand(command)) return 0;
    const Text& name = command.name;
    // These two run even while output is disabled, because they are what can enable it again.
    if (name.EqualsNoCase(u"/IF") || name.EqualsNoCase(u"EL")) return job_.ExecuteConditionCommand(command);
    // Every other command inside a false condition is read and skipped.
    if (!job_.outputEnabled) return 1;
    bool handled = false;
    if (job_.collectingFooter || job_.IsCollectingLoop()) {
        // Recording: the reader keeps the text; only the blocks count.
        return Dispatch(kBlockCommands, std::size(kBlockCommands), command, handled);
    }
    if (NamedIn(name, kConditionCommands)) return job_.ExecuteConditionCommand(command);
    if (NamedIn(name, kSettingCommands)) return job_.ExecuteSettingCommand(command);
    const int result = Dispatch(kCommands, std::size(kCommands), command, handled);
    // PP and unmatched names go on to the block table; a name found in neither table returns 1 and
    // is ignored.
    if (handled && !name.EqualsNoCase(u"PP")) return result;
    return Dispatch(kBlockCommands, std::size(kBlockCommands), command, handled);
}

void PlainTextRun::RunBlock() {
    TemplateCommand command;
    // Runs commands until the generator returns 0; that result is not passed on, so a failed
    // command inside a block only ends the block.
    while (GeneratePlainText(command) != 0) {
    }
}

// --- placing texts ---------------------------------------------------------

int PlainTextRun::PlaceText(const Text& text, const Text& align, const Text& line, const Text& width) {
    // Inside AP to /AP the text is collected unaligned; alignment and position come from /AP.
    if (capturing) {
        captureText += text;
        return 1;
    }
    // Any alignment other than R or C, empty included, aligns left.
    const float field = TextToFloat(width);
    Text aligned;
    if (align.EqualsNoCase(u"R")) {
        aligned = job_.AlignRight(text, field);
    } else if (align.EqualsNoCase(u"C")) {
        aligned = job_.AlignCenter(text, field);
    } else {
        aligned = job_.AlignLeft(text, field);
    }
    // A line value of -2 starts a new line before the text; any other value appends to the current
    // line.
    if (TextToDouble(line) == -2.0) PlainTextNewLine();
    plainTextOutput += aligned;
    return 1;
}

int PlainTextRun::FixedText(const TemplateCommand& c) {
    // Parameter 0 is the alignment, 2 the line and 3 the width; the body is the text.
    return PlaceText(job_.ApplyCharReplacements(c.body), c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PlainTextRun::FieldValue(const TemplateCommand& c) {
    // Parameters 0, 1, 2 and 7 select and format the value; 3 is the alignment, 5 the line and 6
    // the width.
    const Text value = job_.FormatFieldValue(c.parameters[0], c.parameters[1], c.parameters[2], c.parameters[7]);
    return PlaceText(job_.ApplyCharReplacements(value), c.parameters[3], c.parameters[5], c.parameters[6]);
}

int PlainTextRun::MultiLineField(const TemplateCommand& c) {
    Text text = job_.ApplyCharReplacements(
        job_.FormatFieldValue(c.parameters[0], c.parameters[1], c.parameters[2], c.parameters[7]));
    if (capturing) {
        captureText += text;
        return 1;
    }
    // Both line-end forms become a single CR, the only break NextLinePiece looks for.
    text.Replace(u"\r\n", u"\r");
    text.Replace(u'\n', u'\r');
    const int width = LayoutCount(c.parameters[6]);
    // A negative limit from parameter 8 means no line limit and aligned pieces; a limit of 0
    // writes nothing.
    const int limit = TextToInt(c.parameters[8]);
    const bool newLineFirst = TextToDouble(c.parameters[5]) == -2.0;
    const float field = TextToFloat(c.parameters[6]);
    std::u16string_view rest = text.view();
    // With width 5, "ab cd ef" and no limit gives "ab cd", then "ef" on a new line; the third
    // piece is empty with nothing left, so the loop ends.
    for (int n = 0; limit < 0 || n < limit; ++n) {
        const Text piece = NextLinePiece(rest, width);
        // A limited field ends at its first empty piece; an unlimited one
        // when nothing is left, its blank lines becoming fields of spaces.
        if (limit >= 0 ? piece.IsEmpty() : piece.IsEmpty() && rest.empty()) break;
        // The first piece starts a new line only when parameter 5 is -2; every later piece does.
        if (newLineFirst || n > 0) PlainTextNewLine();
        // Limited fields write their pieces without alignment.
        if (limit >= 0) {
            plainTextOutput += piece;
            continue;
        }
        const Text& align = c.parameters[3];
        plainTextOutput += align.EqualsNoCase(u"R")   ? job_.AlignRight(piece, field)
                           : align.EqualsNoCase(u"C") ? job_.AlignCenter(piece, field)
                                                      : job_.AlignLeft(piece, field);
    }
    return 1;
}

int PlainTextRun::DocumentNumberText(const TemplateCommand& c) {
    // Placed only on the copy whose remaining count equals parameter 0; with NI 3 the copies count
    // 3, 2 and 1.
    if (TextToInt(c.parameters[0]) != job_.copiesLeft) return 1;
    return PlaceText(job_.ApplyCharReplacements(c.body), c.parameters[1], c.parameters[3], c.parameters[4]);
}

// Uses the job's date mask, which each copy starts at YYYY-MM-DD.
int PlainTextRun::CurrentDate(const TemplateCommand& c) {
    Text date;
    CurrentDateTimeText(&date, nullptr);
    return PlaceText(FormatDate(date, job_.dateMask), c.parameters[0], c.parameters[2], c.parameters[3]);
}

// Uses the job's time mask, which each copy starts at HH:MM:SS.
int PlainTextRun::CurrentTime(const TemplateCommand& c) {
    Text time;
    CurrentDateTimeText(nullptr, &time);
    return PlaceText(FormatTime(time, job_.timeMask), c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PlainTextRun::PageNumberText(const TemplateCommand& c) {
    return PlaceText(IntText(job_.pageNumber), c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PlainTextRun::PageTotalText(const TemplateCommand& c) {
    return PlaceText(IntText(job_.pageTotal), c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PlainTextRun::OpenAppend(const TemplateCommand&) {
    // Starts a fresh collection, discarding text left by an earlier AP that was not closed.
    captureText.Empty();
    capturing = 1;
    return 1;
}

int PlainTextRun::CloseAppend(const TemplateCommand& c) {
    // Collection stops first, so PlaceText writes the collected text instead of collecting it
    // again.
    capturing = 0;
    return PlaceText(captureText, c.parameters[0], c.parameters[2], c.parameters[3]);
}

int PlainTextRun::LineBreaks(const TemplateCommand& c) {
    // BR with no parameter gives one break; inside AP the breaks go into the collected text.
    const int n = c.count == 1 ? LayoutCount(c.parameters[0]) : 1;
    for (int i = 0; i < n; ++i) {
        if (capturing) {
            captureText += job_.lineTerminator;
        } else {
            PlainTextNewLine();
        }
    }
    return 1;
}

int PlainTextRun::FeedLines(const TemplateCommand& c) {
    // Capped at kMostMarginUnits; the count is written as blank lines at each page start and as
    // terminators after the last page.
    feedLineCount = std::min(TextToInt(c.parameters[0]), kMostMarginUnits);
    return 1;
}

int PlainTextRun::PageSetup(const TemplateCommand& c) {
    float* fields[] = {&pageWidth, &pageHeight, &leftMargin, &topMargin, &rightMargin, &bottomMargin};
    // Parameters in order: width, height, left, top, right and bottom margin.
    for (int i = 0; i < 6; ++i) *fields[i] = TextToFloat(c.parameters[static_cast<std::size_t>(i)]);
    // NaN reads as continuous paper and no margin.
    auto bound = [](float& value, int most) {
        value = std::isnan(value) ? 0.0f : std::min(value, static_cast<float>(most));
    };
    // Only an upper bound is applied, so negative values stay; width and right margin are not
    // bounded.
    bound(pageHeight, kMostPageLines);
    bound(topMargin, kMostMarginUnits);
    bound(bottomMargin, kMostMarginUnits);
    bound(leftMargin, kMostMarginUnits);
    return 1;
}

// --- lines and pages -------------------------------------------------------

void PlainTextRun::AppendLeftMargin() {
    // Written after each line terminator, so every line starts at the left margin.
    if (leftMargin > 0) plainTextOutput += Spaces(leftMargin);
}

void PlainTextRun::AppendTopMargin() {
    // The float bound counts up: a top margin of 2.5 writes three lines, each a space and a
    // terminator.
    for (int i = 0; i < topMargin; ++i) plainTextOutput += u" " + job_.lineTerminator;
}

void PlainTextRun::FillPage() {
    // Pads with margin-indented empty lines until currentLine reaches pageHeight.
    while (currentLine < pageHeight) {
        currentLine += 1;
        plainTextOutput += job_.lineTerminator;
        AppendLeftMargin();
    }
}

int PlainTextRun::PlainTextNewLine() {
    // No break while a page is starting, so the header's own new lines cannot start another page.
    if (pageHeight > 0 && !startingPage_) {
        // A plain break applies once the footer is placed, when there is no footer, or while the
        // footer itself is running.
        const bool plainBreak = footerReached || job_.footerTop == 0 || job_.footerLine >= 0;
        const int limit = static_cast<int>(plainBreak ? pageHeight - topMargin - bottomMargin
                                                      : std::clamp(job_.footerTop, 0.0, static_cast<double>(kMostPageLines)));
        if (currentLine + 1 > limit) {
            // For a footer break the line past the limit is written first, so the footer begins on
            // it.
            if (!plainBreak) {
                currentLine += 1;
                plainTextOutput += job_.lineTerminator;
                AppendLeftMargin();
            }
            // Skipped while the footer block is replaying, so the footer never calls itself.
            if (!footerReached && job_.footerLine < 0) PlainTextPageFooter();
            // The new page counts from 1; header lines add to it, and the new line below adds one
            // more.
            currentLine = 1;
            ++job_.pageNumber;
            plainTextOutput += job_.lineTerminator;
            AppendTopMargin();
            AppendLeftMargin();
            PlainTextBeginPage();
        }
    }
    currentLine += 1;
    plainTextOutput += job_.lineTerminator;
    AppendLeftMargin();
    return 1;
}

int PlainTextRun::PlainTextBeginPage() {
    startingPage_ = true;
    // headerLine is 0 for the header replay and -1 after; footers, loops and detail blocks use the
    // same bracketing.
    job_.headerLine = 0;
    for (int i = 0; i < feedLineCount; ++i) plainTextOutput += u" " + job_.lineTerminator;
    if (topMargin > 0) AppendTopMargin();
    AppendLeftMargin();
    RunBlock();
    job_.headerLine = -1;
    int result = 1;
    // Each loop still running, with loopLine 0 or more, has its detail block replayed on the new
    // page in slot order.
    for (int slot = 0; slot < job_.slotCount && result; ++slot) {
        if (job_.loopLine[static_cast<std::size_t>(slot)] >= 0) result = ReplayPlainTextLoopHeader(slot);
    }
    startingPage_ = false;
    return result;
}

int PlainTextRun::PlainTextPageFooter() {
    // A footerTop of 0 means there is no footer.
    if (job_.footerTop == 0) return 1;
    job_.footerLine = 0;
    pageOrigin = 0;
    RunBlock();
    job_.footerLine = -1;
    // Pads to pageHeight - topMargin so the break that follows starts the next page on its
    // boundary.
    while (currentLine < pageHeight - topMargin) {
        plainTextOutput += job_.lineTerminator;
        currentLine += 1;
    }
    return 1;
}

int PlainTextRun::EndPage(const TemplateCommand&) {
    if (!footerReached && job_.footerLine < 0) PlainTextPageFooter();
    // On continuous paper (height 0) the footer runs but no padding follows.
    if (pageHeight != 0) FillPage();
    return 1;
}

int PlainTextRun::FeedToLine(const TemplateCommand& c) {
    // TP with no parameter acts as TP 0, which fills the page.
    const int n = c.count == 1 ? TextToInt(c.parameters[0]) : 0;
    if (pageHeight == 0) return 1;
    if (n == 0) {
        FillPage();
        return 1;
    }
    if (n < 0) return 1;
    // A line the counter never stands on (beyond the page's limit, or a
    // fractional page length) ends after two pages' worth of lines.
    const float target = pageHeight - static_cast<float>(n);
    for (int guard = 2 * static_cast<int>(pageHeight) + 2; static_cast<float>(currentLine) != target && guard > 0;
         --guard) {
        PlainTextNewLine();
    }
    return 1;
}

// --- blocks ----------------------------------------------------------------

Text PlainTextRun::TrimRecorded(Text text) {
    // Recorded text ends with the start of the closing tag, so everything from the last '<' on is
    // dropped; a negative find result is taken as 0 and leaves the text empty.
    const int open = text.ReverseFind(u'<');
    return text.Left(std::max(open, 0));
}

int PlainTextRun::OpenHeader(const TemplateCommand&) {
    // The job collects the header text while this flag is set.
    job_.collectingHeader = 1;
    return 1;
}

int PlainTextRun::CloseHeader(const TemplateCommand&) {
    job_.collectingHeader = 0;
    if (!job_.headerText.IsEmpty()) job_.headerText = TrimRecorded(job_.headerText);
    return 1;
}

int PlainTextRun::OpenDetail(const TemplateCommand& c) {
    // PD n uses slot n - 1, and the slot is pushed so the matching /PD finds it even when detail
    // blocks nest.
    const int slot = job_.EnsureRecordSlot(TextToInt(c.parameters[0]) - 1);
    job_.blockCollecting[static_cast<std::size_t>(slot)] = 1;
    job_.blockText[static_cast<std::size_t>(slot)].Empty();
    openDetails_.push_back(slot);
    return 1;
}

int PlainTextRun::CloseDetail(const TemplateCommand&) {
    // A /PD with no open PD closes slot 0.
    int slot = 0;
    if (!openDetails_.empty()) {
        slot = openDetails_.back();
        openDetails_.pop_back();
    }
    slot = job_.EnsureRecordSlot(slot);
    job_.blockCollecting[static_cast<std::size_t>(slot)] = 0;
    Text& text = job_.blockText[static_cast<std::size_t>(slot)];
    if (!text.IsEmpty()) text = TrimRecorded(text);
    return 1;
}

int PlainTextRun::FooterInFlow(const TemplateCommand&) {
    // A footer line beyond the page's limit would break pages for ever:
    // the fill stops at the first page break.
    // On continuous paper no break comes: the fill stops at the longest page.
    const int page = job_.pageNumber;
    const double footerTop = std::clamp(job_.footerTop, 0.0, static_cast<double>(kMostPageLines));
    while (static_cast<double>(currentLine) < footerTop && job_.pageNumber == page) PlainTextNewLine();
    // Once set, later breaks are plain and the footer does not run again.
    footerReached = 1;
    pageOrigin = 0;
    return 1;
}

int PlainTextRun::CloseFooter(const TemplateCommand&) { return 1; }

int PlainTextRun::OpenLoop(const TemplateCommand& c) {
    // LP n h uses slot n - 1 and keeps h as the row height added to pageOrigin for each record.
    const int slot = job_.EnsureRecordSlot(TextToInt(c.parameters[0]) - 1);
    if (loopRowHeight_.size() <= static_cast<std::size_t>(slot)) loopRowHeight_.resize(static_cast<std::size_t>(slot) + 1);
    loopRowHeight_[static_cast<std::size_t>(slot)] = TextToFloat(c.parameters[1]);
    job_.loopCollecting[static_cast<std::size_t>(slot)] = 1;
    job_.loopText[static_cast<std::size_t>(slot)].Empty();
    openLoops_.push_back(slot);
    return 1;
}

int PlainTextRun::CloseLoop(const TemplateCommand&) {
    int slot = 0;
    if (!openLoops_.empty()) {
        slot = openLoops_.back();
        openLoops_.pop_back();
    }
    slot = job_.EnsureRecordSlot(slot);
    job_.loopCollecting[static_cast<std::size_t>(slot)] = 0;
    Text& text = job_.loopText[static_cast<std::size_t>(slot)];
    if (text.IsEmpty()) return 1;
    text = TrimRecorded(text);
    // A loop closed inside an outer loop that is still recording is not replayed now; it replays
    // as part of the outer block.
    if (job_.IsCollectingLoop()) return 1;
    return ReplayPlainTextLoop(slot);
}

int PlainTextRun::ReplayPlainTextLoop(int slot) {
    const std::size_t s = static_cast<std::size_t>(slot);
    if (loopRowHeight_.size() <= s) loopRowHeight_.resize(s + 1);
    // A null record set runs no rows.
    ResultTable* rows = job_.RecordSet(slot);
    job_.loopLine[s] = 0;
    while (rows != nullptr && !rows->end) {
        RunBlock();
        // Three rows of height 1.5 add 4.5, and the subtraction after the loop leaves pageOrigin
        // up by 3.0.
        pageOrigin += loopRowHeight_[s];
        // Setting loopLine back to 0 restarts the recorded block for the next record.
        job_.loopLine[s] = 0;
        if (!ResultTable::MoveNext(rows)) break;
    }
    pageOrigin -= loopRowHeight_[s];
    job_.loopLine[s] = -1;
    return 1;
}

int PlainTextRun::ReplayPlainTextLoopHeader(int slot) {
    job_.blockLine[static_cast<std::size_t>(slot)] = 0;
    RunBlock();
    job_.blockLine[static_cast<std::size_t>(slot)] = -1;
    return 1;
}

// --- pieces of multi-line fields ---------------------------------------------

Text NextLinePiece(std::u16string_view& text, int width) {
    // Returns the next line of at most width characters and moves text past it.
    if (text.empty()) return Text();
    // Only a return within the width ends the piece: the search stops there,
    // so cutting a long text costs its length, not its length times its
    // lines.
    const std::size_t reach = std::min(text.size(), static_cast<std::size_t>(std::max(width, 0)) + 1);
    // Width 5 over "abcde", a return and "f" searches 6 characters, finds the return at 5 and
    // returns "abcde", leaving "f".
    const std::size_t cr = text.substr(0, reach).find(kCarriageReturn);
    if (cr != std::u16string_view::npos) {
        Text piece(text.substr(0, cr));
        text.remove_prefix(cr + 1);
        return piece;
    }
    const std::size_t limit = static_cast<std::size_t>(std::max(width, 0));
    const std::size_t blank = text.find(u' ');
    // Without a blank the text is cut to the width, and nothing is left for later pieces.
    if (blank == std::u16string_view::npos) {
        Text piece(text.substr(0, limit));
        text = {};
        return piece;
    }
    std::u16string_view piece = text.substr(0, blank);
    text.remove_prefix(blank + 1);
    // A first word longer than the width is cut to the width; the whole word has already been
    // consumed from text.
    if (piece.size() > limit) return Text(piece.substr(0, limit));
    // The words taken stand in the text one after the other, so the piece
    // grows as a view over them.
    const char16_t* start = piece.data();
    for (;;) {
        const std::size_t next = text.find(u' ');
        const std::u16string_view word = next == std::u16string_view::npos ? text : text.substr(0, next);
        // Words are added while the piece, one blank and the word still fit: at width 5, "ab" plus
        // "cd" makes 5 and fits, but adding "ef" would make 8.
        if (piece.size() + 1 + word.size() > limit) return Text(piece);
        piece = std::u16string_view(start, piece.size() + 1 + word.size());
        if (next == std::u16string_view::npos) {
            text = {};
            return Text(piece);
        }
        text.remove_prefix(next + 1);
    }
}

Text NextLinePiece(Text& text, int width) {
    // The same cut over a Text, with the remainder written back into text.
    std::u16string_view rest = text.view();
    Text piece = NextLinePiece(rest, width);
    text = Text(rest);
    return piece;
}

}  // namespace wc
