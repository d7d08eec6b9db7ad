// The label generator: one template command per call, turned into CPCL (for
// printer types -3 and -5) or ZPL (type -4). This file holds the dispatch,
// the page frame (page header, marker, page transitions), the print settings
// MD, UN, FN and FS, and the generator's side of the recorded blocks PH, PF,
// PD and LP. Texts and the CPCL barcode are in label_text_commands.cpp,
// graphics and images in label_graphics.cpp.
//
// While a loop body is being recorded the generator carries out only the
// block commands; the rest is merely recorded by the job's character source
// and carried out when the body is replayed, once per row.
#include <span>
#include <string>
#include <string_view>

#include "foundation/numbers.h"
#include "printing/labels/block_replay.h"
#include "printing/labels/label_fonts.h"
#include "printing/labels/label_run.h"

namespace wc {

namespace {

constexpr int kWrongArgumentsText = 5;
constexpr char16_t kCrLf[] = u"\r\n";

constexpr std::u16string_view kConditionCommands[] = {u"IF", u"IA", u"IO"};
constexpr std::u16string_view kSettingCommands[] = {u"SQ", u"DM", u"HM", u"DS", u"TS",
                                                    u"NL", u"MM", u"SP", u"CR", u"PI"};


// Every command of the generator that takes a fixed number of parameters,
// with the error code of a wrong count.
struct FixedCount {
    std::u16string_view name;
    int count;
    int errorCode;
};
constexpr FixedCount kFixedCounts[] = {
    {u"MD", 1, 90}, {u"EP", 0, 667}, {u"UN", 1, 131}, {u"FN", 1, 132},
    {u"FS", 1, 133}, {u"TP", 0, 176}, {u"LP", 2, 177}, {u"PD", 1, 720},
    {u"CT", 4, 151}, {u"CA", 8, 152}, {u"CM", 9, 153}, {u"DN", 5, 155},
    {u"DA", 4, 172}, {u"HA", 4, 173}, {u"PN", 4, 174}, {u"PT", 4, 879},
    {u"AP", 0, 169}, {u"/AP", 4, 170}, {u"BC", 9, 154}, {u"LN", 5, 146},
    {u"CX", 5, 145}, {u"CF", 4, 210}, {u"IM", 5, 134}, {u"IB", 14, 686},
};

bool IsOneOf(const Text& upperName, std::span<const std::u16string_view> names) {
    for (std::u16string_view candidate : names) {
        if (upperName.view() == candidate) return true;
    }
    return false;
}

// The recorded text up to the start of its closing tag.
void CutClosingTag(Text& recorded) {
    if (recorded.IsEmpty()) return;
    const int open = recorded.ReverseFind(u'<');
    recorded = recorded.Left(open < 0 ? 0 : open);
}

}  // namespace

LabelRun::LabelRun(PrintJob& jobIn) : job(jobIn), loopRowHeight(jobIn.slotCount, 0.0f) {
    job.labelCharWidth = [](const PrintJob& measured, char16_t character) {
        return LabelFontCharWidth(measured.fontName, measured.fontSize, measured.dotsPerUnit, character);
    };
}

std::span<const LabelRun::OwnCommand> LabelRun::OwnCommands() {
    static constexpr OwnCommand kOwnCommands[] = {
        {u"MD", &LabelRun::Darkness},       {u"EP", &LabelRun::EndPage},         {u"UN", &LabelRun::Underline},
        {u"FN", &LabelRun::FontName},       {u"FS", &LabelRun::FontSize},        {u"IM", &LabelRun::Image},
        {u"IB", &LabelRun::Barcode},        {u"CX", &LabelRun::Box},             {u"LN", &LabelRun::Line},
        {u"CF", &LabelRun::Circle},         {u"CT", &LabelRun::ConstantText},    {u"CA", &LabelRun::FieldText},
        {u"CM", &LabelRun::MultiLineText},  {u"BC", &LabelRun::CpclBarcode},     {u"DN", &LabelRun::CopyText},
        {u"AP", &LabelRun::StartCapture},   {u"/AP", &LabelRun::EndCapture},     {u"BR", &LabelRun::LineBreak},
        {u"DA", &LabelRun::DateText},       {u"HA", &LabelRun::TimeText},        {u"PN", &LabelRun::PageNumberText},
        {u"PT", &LabelRun::PageTotalText},  {u"TP", &LabelRun::TopOfPage},
};
    return kOwnCommands;
}

Text LabelRun::ScaleValue(const Text& number) const { return job.ScaleValue(number); }

int LabelRun::WrongCount(int code, const Text& name) {
    job.ReportError(code, job.PrintText(kWrongArgumentsText) + name);
    return 0;
}

int LabelRun::GenerateCpclZplLabel(TemplateCommand& command) {
    if (job.ReadCommand(command) == 0) return 0;
    // Names are compared without regard to case: once in upper case here.
    const Text name = command.name.Upper();
    if (name == u"/IF" || name == u"EL") return job.ExecuteConditionCommand(command);
    if (job.outputEnabled == 0) return 1;
    const bool recording = job.collectingFooter != 0 || job.IsCollectingLoop();
    if (!recording) {
        if (IsOneOf(name, kConditionCommands)) return job.ExecuteConditionCommand(command);
        if (IsOneOf(name, kSettingCommands)) return job.ExecuteSettingCommand(command);
        if (!CountIsRight(name, command.count)) return 0;
        for (const OwnCommand& own : OwnCommands()) {
            if (name.view() == own.name) return (this->*own.run)(command);
        }
    }
    return RunBlockCommand(name, command);
}

bool LabelRun::CountIsRight(const Text& upperName, int count) {
    for (const FixedCount& rule : kFixedCounts) {
        if (upperName.view() == rule.name) return count == rule.count || WrongCount(rule.errorCode, rule.name) != 0;
    }
    return true;
}

int LabelRun::RunBlockCommand(const Text& name, const TemplateCommand& command) {
    if (name == u"PH") {
        job.collectingHeader = 1;
    } else if (name == u"/PH") {
        job.collectingHeader = 0;
        CutClosingTag(job.headerText);
    } else if (name == u"PF") {
        footerReached = 1;
        pageOrigin = 0;
    } else if (name == u"PD") {
        if (!CountIsRight(name, command.count)) return 0;
        const int slot = job.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        job.blockCollecting[slot] = 1;
        job.blockText[slot].Empty();
        openDetails.push_back(slot);
    } else if (name == u"/PD") {
        if (openDetails.empty()) return 1;
        const int slot = openDetails.back();
        openDetails.pop_back();
        job.blockCollecting[slot] = 0;
        CutClosingTag(job.blockText[slot]);
    } else if (name == u"LP") {
        if (!CountIsRight(name, command.count)) return 0;
        const int slot = job.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        if (loopRowHeight.size() < static_cast<std::size_t>(job.slotCount)) loopRowHeight.resize(job.slotCount, 0.0f);
        loopRowHeight[slot] = TextToFloat(command.parameters[1]);
        job.loopCollecting[slot] = 1;
        job.loopText[slot].Empty();
        openLoops.push_back(slot);
    } else if (name == u"/LP") {
        if (openLoops.empty()) return 1;
        const int slot = openLoops.back();
        openLoops.pop_back();
        job.loopCollecting[slot] = 0;
        if (job.loopText[slot].IsEmpty()) return 1;
        CutClosingTag(job.loopText[slot]);
        // An inner loop is recorded again while its outer loop replays, and
        // runs then.
        if (job.IsCollectingLoop()) return 1;
        return ReplayCpclZplLoop(slot);
    }
    return 1;
}

// --- page frame -------------------------------------------------------------

void LabelRun::WritePageHeader(std::string& header) const {
    const float scale = job.dotsPerUnit;
    header.clear();
    if (IsZpl()) {
        const double length = pageHeight != 0 ? double(pageHeight) * scale
                                              : (double(contentBottom) + lineHeight + topMargin) * scale + 1;
        header += "^XA^MNN^MUD^PON^LL";
        AppendNumber(header, length, 0);
        header += "^LH";
        AppendNumber(header, double(leftMargin) * scale, 0);
        header += ',';
        AppendNumber(header, double(topMargin) * scale, 0);
        return;
    }
    const double height =
        pageHeight != 0 ? double(pageHeight) * scale : (double(contentBottom) + lineHeight + 1) * scale;
    header += "! ";
    AppendNumber(header, double(leftMargin) * scale, 3);
    header += " 200 200 ";
    AppendNumber(header, height, 3);
    header += " 1\r\n";
}

int LabelRun::PageTransition(bool replayFooter) {
    if (replayFooter && footerReached == 0 && job.footerLine < 0) ReplayCpclZplPageFooter();
    if (IsZpl()) {
        Put("^XZ");
        pageOrigin = 0;
    } else {
        Put("PRINT\r\n");
        pageOrigin = topMargin;
    }
    ResolvePageMarkers();
    AppendPageMarker();
    contentBottom = 0;
    ++job.pageNumber;
    return ReplayCpclZplPageHeader();
}

int LabelRun::EndPage(const TemplateCommand&) { return PageTransition(true) == 0 ? 0 : 1; }

int LabelRun::TopOfPage(const TemplateCommand&) { return PageTransition(false) == 0 ? 0 : 1; }

// --- settings ---------------------------------------------------------------

int LabelRun::Darkness(const TemplateCommand& command) {
    if (IsZpl()) Append(u"^MD-60^MD" + IntText(TextToInt(command.parameters[0]) + 30));
    return 1;
}

int LabelRun::Underline(const TemplateCommand& command) {
    const Text& value = command.parameters[0];
    underline = TextToInt(value) != 0 ? 1 : 0;
    if (IsFullCpcl()) Append(Text(value == u"Y" || value == u"1" ? u"UNDERLINE ON" : u"UNDERLINE OFF") + kCrLf);
    return 1;
}

int LabelRun::FontName(const TemplateCommand& command) {
    job.fontName = command.parameters[0];
    FontChanged();
    return 1;
}

int LabelRun::FontSize(const TemplateCommand& command) {
    job.fontSize = TextToFloat(command.parameters[0]);
    FontChanged();
    return 1;
}

void LabelRun::FontChanged() {
    if (IsZpl()) {
        ApplyZplFont();
    } else {
        lineHeight = LabelFontLineHeight();
    }
}

// --- block runners ------------------------------------------------------------

int LabelRun::ReplayCpclZplLoop(int slot) {
    return ReplayLoop(job, slot, loopRowHeight[slot], pageOrigin,
                      [this](TemplateCommand& command) { return GenerateCpclZplLabel(command); });
}

int LabelRun::ReplayCpclZplPageFooter() {
    return ReplayPageFooter(job, pageOrigin, [this](TemplateCommand& command) { return GenerateCpclZplLabel(command); });
}

int LabelRun::ReplayCpclZplPageHeader() {
    return ReplayPageStart(job, [this](TemplateCommand& command) { return GenerateCpclZplLabel(command); });
}

int LabelRun::ReplayCpclZplLoopHeader(int slot) {
    return ReplayLoopHeader(job, slot, [this](TemplateCommand& command) { return GenerateCpclZplLabel(command); });
}

}  // namespace wc
