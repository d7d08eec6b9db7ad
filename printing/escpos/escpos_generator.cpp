// The ESC/POS generator: one template command per call, turned into receipt
// bytes. This file holds the dispatch, the text, font and page commands and
// the generator's side of the recorded blocks PH, PF, PD and LP; images,
// barcodes and lines are in escpos_graphics.cpp.
//
// While a loop body is being recorded only the block commands are carried
// out; the rest is merely recorded by the job's character source and carried
// out when the body is replayed, once per row.
#include <algorithm>
#include <span>
#include <string_view>

#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "printing/escpos/escpos_run.h"
#include "printing/labels/block_replay.h"
#include "printing/pages/page_texts.h"

namespace wc {

namespace {

constexpr int kWrongArgumentsText = 5;
constexpr char16_t kLineFeed = 0x0A;

constexpr std::u16string_view kConditionCommands[] = {u"IF", u"IA", u"IO"};
constexpr std::u16string_view kSettingCommands[] = {u"SQ", u"DM", u"HM", u"DS", u"TS",
                                                    u"NL", u"MM", u"SP", u"CR", u"PI"};

// Every command of the generator with a fixed parameter count (BR takes 0
// or 1), with the error code of a wrong count.
struct CountRule {
    std::u16string_view name;
    int least;
    int most;
    int errorCode;
};
constexpr CountRule kCountRules[] = {
    {u"EP", 0, 0, 956},  {u"BD", 1, 1, 957},  {u"UN", 1, 1, 958},  {u"FN", 1, 1, 959},  {u"FS", 1, 1, 960},
    {u"IM", 5, 5, 961},  {u"IB", 14, 14, 962}, {u"CT", 4, 4, 964},  {u"CA", 8, 8, 965},  {u"CM", 9, 9, 966},
    {u"DN", 5, 5, 967},  {u"AP", 0, 0, 971},  {u"/AP", 4, 4, 972}, {u"BR", 0, 1, 973},  {u"DA", 4, 4, 974},
    {u"HA", 4, 4, 975},  {u"PN", 4, 4, 976},  {u"PT", 4, 4, 977},  {u"NC", 0, 0, 978},  {u"TP", 0, 0, 980},
    {u"PD", 1, 1, 981},  {u"LP", 2, 2, 982},  {u"LN", 5, 5, 1008},
};

bool IsOneOf(const Text& upperName, std::span<const std::u16string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::u16string_view n) { return upperName.view() == n; });
}

int PopOpenSlot(std::vector<int>& open) {
    if (open.empty()) return 0;
    const int slot = open.back();
    open.pop_back();
    return slot;
}

}  // namespace

EscTextRun::EscTextRun(PrintJob& jobIn) : job(jobIn), page(jobIn), loopRowHeight_(jobIn.slotCount, 0.0f) {}

std::span<const EscTextRun::OwnCommand> EscTextRun::OwnCommands() {
    static constexpr OwnCommand kOwnCommands[] = {
        {u"EP", &EscTextRun::EndPage},        {u"BD", &EscTextRun::Bold},
        {u"UN", &EscTextRun::Underline},      {u"FN", &EscTextRun::FontName},
        {u"FS", &EscTextRun::FontSize},       {u"IM", &EscTextRun::Image},
        {u"IB", &EscTextRun::Barcode},        {u"LN", &EscTextRun::Line},
        {u"CT", &EscTextRun::ConstantText},   {u"CA", &EscTextRun::FieldText},
        {u"CM", &EscTextRun::MultiLineText},  {u"DN", &EscTextRun::CopyText},
        {u"AP", &EscTextRun::StartCapture},   {u"/AP", &EscTextRun::EndCapture},
        {u"BR", &EscTextRun::LineBreak},      {u"DA", &EscTextRun::DateText},
        {u"HA", &EscTextRun::TimeText},       {u"PN", &EscTextRun::PageNumberText},
        {u"PT", &EscTextRun::PageTotalText},  {u"NC", &EscTextRun::RawCommands},
        {u"TP", &EscTextRun::TopOfPage},
    };
    return kOwnCommands;
}

int EscTextRun::GenerateEscPos(TemplateCommand& command) {
    if (job.ReadCommand(command) == 0) return 0;
    // Names are compared without regard to case: once in upper case here.
    const Text name = command.name.Upper();
    // These two run in every state, so that a branch not carried out ends.
    if (name == u"/IF" || name == u"EL") return job.ExecuteConditionCommand(command);
    if (job.outputEnabled == 0) return 1;
    if (!job.IsCollectingLoop()) {
        if (IsOneOf(name, kConditionCommands)) return job.ExecuteConditionCommand(command);
        if (IsOneOf(name, kSettingCommands)) return job.ExecuteSettingCommand(command);
        for (const OwnCommand& own : OwnCommands()) {
            if (name.view() != own.name) continue;
            if (!CountIsRight(name, command.count)) return 0;
            return (this->*own.run)(command);
        }
    }
    return RunBlockCommand(name, command);
}

bool EscTextRun::CountIsRight(const Text& upperName, int count) {
    for (const CountRule& rule : kCountRules) {
        if (upperName.view() != rule.name) continue;
        if (count >= rule.least && count <= rule.most) return true;
        job.ReportError(rule.errorCode, job.PrintText(kWrongArgumentsText) + Text(rule.name));
        return false;
    }
    return true;
}

// --- texts --------------------------------------------------------------------

int EscTextRun::PlaceOrCapture(const Text& text, const Text& align, const Text& x, const Text& y, const Text& width) {
    if (capturing) {
        captureText += text;
        return 1;
    }
    return PlaceEscText(page, text, align, x, y, width) ? 1 : 0;
}

int EscTextRun::ConstantText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    return PlaceOrCapture(job.ApplyCharReplacements(c.body), p[0], p[1], p[2], p[3]);
}

int EscTextRun::FieldText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    const Text value = job.ApplyCharReplacements(job.FormatFieldValue(p[0], p[1], p[2], p[7]));
    return PlaceOrCapture(value, p[3], p[4], p[5], p[6]);
}

int EscTextRun::MultiLineText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    Text value = job.ApplyCharReplacements(job.FormatFieldValue(p[0], p[1], p[2], p[7]));
    if (capturing) {
        captureText += value;
        return 1;
    }
    value = ToCarriageReturns(value);
    const float limit = TextToFloat(p[8]);
    const float width = TextToFloat(p[6]);
    Text line = TakeEscLine(page, value, width);
    if (limit >= 0) {
        // The bound is tested against the paper fed by the first line; the
        // later lines start new print lines without moving the fed mark.
        const float bottom = page.contentBottom + limit;
        if (line.IsEmpty() || page.contentBottom + lineHeight >= bottom) {
            return PlaceEscText(page, Text(), p[3], p[4], p[5], p[6]) ? 1 : 0;
        }
        Text y = p[5];
        while (page.contentBottom + lineHeight < bottom) {
            if (!line.IsEmpty() && !PlaceEscText(page, line, p[3], p[4], y, p[6])) return 0;
            line = TakeEscLine(page, value, width);
            y = u"-2";
            if (line.IsEmpty()) break;
        }
        return 1;
    }
    Text y = p[5];
    for (bool first = true; !(line.IsEmpty() && value.IsEmpty()); first = false) {
        if (!first) {
            if (y == u"-1") y = u"-2";
            // Every further line moves the rest of the page down by a line.
            page.pageOrigin += EscLineHeight(page);
        }
        if (!PlaceEscText(page, line, p[3], p[4], y, p[6])) return 0;
        line = TakeEscLine(page, value, width);
    }
    return 1;
}

int EscTextRun::CopyText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    if (TextToInt(p[0]) != job.copiesLeft) return 1;
    return PlaceOrCapture(job.ApplyCharReplacements(c.body), p[1], p[2], p[3], p[4]);
}

int EscTextRun::DateText(const TemplateCommand& c) {
    Text date;
    CurrentDateTimeText(&date, nullptr);
    const auto& p = c.parameters;
    return PlaceOrCapture(FormatDate(date, job.dateMask), p[0], p[1], p[2], p[3]);
}

int EscTextRun::TimeText(const TemplateCommand& c) {
    Text time;
    CurrentDateTimeText(nullptr, &time);
    const auto& p = c.parameters;
    return PlaceOrCapture(FormatTime(time, job.timeMask), p[0], p[1], p[2], p[3]);
}

int EscTextRun::PageNumberText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    return PlaceOrCapture(IntText(job.pageNumber), p[0], p[1], p[2], p[3]);
}

int EscTextRun::PageTotalText(const TemplateCommand& c) {
    const auto& p = c.parameters;
    return PlaceOrCapture(IntText(job.pageTotal), p[0], p[1], p[2], p[3]);
}

int EscTextRun::RawCommands(const TemplateCommand& c) {
    job.AppendText(c.body);
    return 1;
}

int EscTextRun::StartCapture(const TemplateCommand&) {
    captureText.Empty();
    capturing = 1;
    return 1;
}

int EscTextRun::EndCapture(const TemplateCommand& c) {
    capturing = 0;
    const auto& p = c.parameters;
    return PlaceOrCapture(captureText, p[0], p[1], p[2], p[3]);
}

int EscTextRun::LineBreak(const TemplateCommand& c) {
    const int n = c.count == 1 ? static_cast<int>(TextToDouble(c.parameters[0])) : 1;
    if (capturing) {
        if (n > 0) captureText += Text(static_cast<std::size_t>(n), kLineFeed);
        return 1;
    }
    // Without a distance one print line; with one, that many units of paper.
    if (c.count == 0) {
        job.AppendText(Text(kLineFeed));
    } else {
        FeedPaper(page, static_cast<float>(n));
    }
    return 1;
}

// --- fonts ----------------------------------------------------------------------

int EscTextRun::Bold(const TemplateCommand& c) {
    page.bold = TextToInt(c.parameters[0]) != 0 ? 1 : 0;
    SelectEscFont(page);
    return 1;
}

int EscTextRun::Underline(const TemplateCommand& c) {
    page.underline = TextToInt(c.parameters[0]) != 0 ? 1 : 0;
    SelectEscFont(page);
    return 1;
}

int EscTextRun::FontName(const TemplateCommand& c) {
    job.fontName = c.parameters[0];
    SelectEscFont(page);
    return 1;
}

int EscTextRun::FontSize(const TemplateCommand& c) {
    job.fontSize = static_cast<float>(TextToDouble(c.parameters[0]));
    SelectEscFont(page);
    return 1;
}

// --- pages ----------------------------------------------------------------------

int EscTextRun::StartNextPage() {
    job.AppendText(Text(kLineFeed));
    page.contentBottom = 0;
    ++job.pageNumber;
    return ReplayEscPosPageHeader();
}

int EscTextRun::EndPage(const TemplateCommand&) {
    if (footerReached == 0 && job.footerLine < 0 && ReplayEscPosPageFooter() == 0) return 0;
    return StartNextPage();
}

int EscTextRun::TopOfPage(const TemplateCommand&) { return StartNextPage() == 0 ? 0 : 1; }

bool EscTextRun::ReplayingPageStart() const {
    if (job.headerLine >= 0) return true;
    return job.blockLine.Any();
}

// A receipt of fixed page height ends its page as EP does (LF, the footer
// when it is still to come, the next page's header) when a barcode would not
// fit: the printer has no page commands of its own.
bool EscTextRun::BreakEscPageIfNeeded(float y, float height) {
    if (pageHeight <= 0) return true;
    // An item of a replayed header that does not fit would open page after
    // page, each replaying the same header.
    if (ReplayingPageStart()) return true;
    const bool footerPending = job.footerTop != 0 && footerReached == 0 && job.footerLine < 0;
    const double limit = (footerPending ? job.footerTop : double(pageHeight) - topMargin - bottomMargin) + 0.1;
    double lowerEdge = 0;
    if (y == -1) {
        lowerEdge = double(page.contentBottom) + height;
    } else if (y < 0) {
        lowerEdge = double(lastElementHeight) + page.contentBottom + height;
    } else {
        // Images and barcodes stand at the page's y alone.
        lowerEdge = double(y) + height;
    }
    if (limit >= lowerEdge) return true;

    const unsigned char savedBold = page.bold;
    const unsigned char savedUnderline = page.underline;
    const Text savedFontName = job.fontName;
    const float savedFontSize = job.fontSize;
    if (footerPending) ReplayEscPosPageFooter();
    if (StartNextPage() == 0) return false;
    if (page.bold != savedBold || page.underline != savedUnderline || job.fontName != savedFontName ||
        job.fontSize != savedFontSize) {
        page.bold = savedBold;
        page.underline = savedUnderline;
        job.fontName = savedFontName;
        job.fontSize = savedFontSize;
        SelectEscFont(page);
    }
    return true;
}

// --- blocks ---------------------------------------------------------------------

int EscTextRun::RunBlockCommand(const Text& name, const TemplateCommand& command) {
    if (name == u"PH") {
        job.collectingHeader = 1;
    } else if (name == u"/PH") {
        job.collectingHeader = 0;
        DropClosingCommand(job.headerText);
    } else if (name == u"PF") {
        // The template's own footer is reached: the next EP does not replay it.
        footerReached = 1;
        page.pageOrigin = 0;
    } else if (name == u"PD") {
        if (!CountIsRight(name, command.count)) return 0;
        const int slot = job.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        job.blockCollecting[slot] = 1;
        job.blockText[slot].Empty();
        openDetails_.push_back(slot);
    } else if (name == u"/PD") {
        const int slot = PopOpenSlot(openDetails_);
        job.blockCollecting[slot] = 0;
        DropClosingCommand(job.blockText[slot]);
    } else if (name == u"LP") {
        if (!CountIsRight(name, command.count)) return 0;
        const int slot = job.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        if (loopRowHeight_.size() < static_cast<std::size_t>(job.slotCount)) {
            loopRowHeight_.resize(static_cast<std::size_t>(job.slotCount), 0.0f);
        }
        loopRowHeight_[slot] = TextToFloat(command.parameters[1]);
        job.loopCollecting[slot] = 1;
        job.loopText[slot].Empty();
        openLoops_.push_back(slot);
    } else if (name == u"/LP") {
        const int slot = PopOpenSlot(openLoops_);
        job.loopCollecting[slot] = 0;
        if (job.loopText[slot].IsEmpty()) return 1;
        DropClosingCommand(job.loopText[slot]);
        // An inner loop is recorded again while its outer loop replays, and
        // runs then.
        if (job.IsCollectingLoop()) return 1;
        return ReplayEscPosLoop(slot);
    }
    return 1;
}

int EscTextRun::ReplayEscPosLoop(int slot) {
    if (loopRowHeight_.size() <= static_cast<std::size_t>(slot)) loopRowHeight_.resize(slot + 1, 0.0f);
    return ReplayLoop(job, slot, loopRowHeight_[slot], page.pageOrigin,
                      [this](TemplateCommand& command) { return GenerateEscPos(command); });
}

int EscTextRun::ReplayEscPosPageFooter() {
    return ReplayPageFooter(job, page.pageOrigin, [this](TemplateCommand& command) { return GenerateEscPos(command); });
}

int EscTextRun::ReplayEscPosPageHeader() {
    return ReplayPageStart(job, [this](TemplateCommand& command) { return GenerateEscPos(command); });
}

}  // namespace wc
