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
#include <array>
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


// A command name as a small number for a table lookup: an optional leading
// "/", then two letters or digits, case folded. -1 for any other name.
constexpr int kNameCodeLimit = 2 * 36 * 36;

constexpr int NameCharCode(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'Z') return 10 + (c - u'A');
    if (c >= u'a' && c <= u'z') return 10 + (c - u'a');
    return -1;
}

constexpr int NameCode(std::u16string_view name) {
    int slash = 0;
    if (!name.empty() && name[0] == u'/') {
        slash = 1;
        name.remove_prefix(1);
    }
    if (name.size() != 2) return -1;
    const int first = NameCharCode(name[0]);
    const int second = NameCharCode(name[1]);
    if (first < 0 || second < 0) return -1;
    return (slash * 36 + first) * 36 + second;
}

}  // namespace

// Every command the generator knows: its kind, the number of parameters it
// takes (-1 for any) with the error code of a wrong count, and the routine
// of its own commands. Block commands are carried out by RunBlockCommand,
// also while a block is being recorded.
std::span<const LabelRun::CommandRuleEntry> LabelRun::CommandRules() {
    using K = CommandKind;
    static constexpr CommandRuleEntry kRules[] = {
        {u"IF", K::Condition, -1, 0, nullptr},           {u"IA", K::Condition, -1, 0, nullptr},
        {u"IO", K::Condition, -1, 0, nullptr},           {u"SQ", K::Setting, -1, 0, nullptr},
        {u"DM", K::Setting, -1, 0, nullptr},             {u"HM", K::Setting, -1, 0, nullptr},
        {u"DS", K::Setting, -1, 0, nullptr},             {u"TS", K::Setting, -1, 0, nullptr},
        {u"NL", K::Setting, -1, 0, nullptr},             {u"MM", K::Setting, -1, 0, nullptr},
        {u"SP", K::Setting, -1, 0, nullptr},             {u"CR", K::Setting, -1, 0, nullptr},
        {u"PI", K::Setting, -1, 0, nullptr},             {u"MD", K::Own, 1, 90, &LabelRun::Darkness},
        {u"EP", K::Own, 0, 667, &LabelRun::EndPage},     {u"UN", K::Own, 1, 131, &LabelRun::Underline},
        {u"FN", K::Own, 1, 132, &LabelRun::FontName},    {u"FS", K::Own, 1, 133, &LabelRun::FontSize},
        {u"IM", K::Own, 5, 134, &LabelRun::Image},       {u"IB", K::Own, 14, 686, &LabelRun::Barcode},
        {u"CX", K::Own, 5, 145, &LabelRun::Box},         {u"LN", K::Own, 5, 146, &LabelRun::Line},
        {u"CF", K::Own, 4, 210, &LabelRun::Circle},      {u"CT", K::Own, 4, 151, &LabelRun::ConstantText},
        {u"CA", K::Own, 8, 152, &LabelRun::FieldText},   {u"CM", K::Own, 9, 153, &LabelRun::MultiLineText},
        {u"BC", K::Own, 9, 154, &LabelRun::CpclBarcode}, {u"DN", K::Own, 5, 155, &LabelRun::CopyText},
        {u"AP", K::Own, 0, 169, &LabelRun::StartCapture}, {u"/AP", K::Own, 4, 170, &LabelRun::EndCapture},
        {u"BR", K::Own, -1, 0, &LabelRun::LineBreak},    {u"DA", K::Own, 4, 172, &LabelRun::DateText},
        {u"HA", K::Own, 4, 173, &LabelRun::TimeText},    {u"PN", K::Own, 4, 174, &LabelRun::PageNumberText},
        {u"PT", K::Own, 4, 879, &LabelRun::PageTotalText}, {u"TP", K::Own, 0, 176, &LabelRun::TopOfPage},
        {u"LP", K::Block, 2, 177, nullptr},              {u"PD", K::Block, 1, 720, nullptr},
    };
    return kRules;
}

const LabelRun::CommandRuleEntry* LabelRun::FindCommandRule(const Text& name) {
    // Built once: the position plus one of each rule, by name code.
    static const std::array<unsigned char, kNameCodeLimit> kIndex = [] {
        std::array<unsigned char, kNameCodeLimit> index{};
        const std::span<const CommandRuleEntry> rules = CommandRules();
        for (std::size_t i = 0; i < rules.size(); ++i) index[NameCode(rules[i].name)] = static_cast<unsigned char>(i + 1);
        return index;
    }();
    const int code = NameCode(name.view());
    if (code < 0 || kIndex[code] == 0) return nullptr;
    return &CommandRules()[kIndex[code] - 1];
}

namespace {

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

Text LabelRun::ScaleValue(const Text& number) const { return job.ScaleValue(number); }

int LabelRun::WrongCount(int code, const Text& name) {
    job.ReportError(code, job.PrintText(kWrongArgumentsText) + name);
    return 0;
}

int LabelRun::GenerateCpclZplLabel(TemplateCommand& command) {
    if (job.ReadCommand(command) == 0) return 0;
    if (IsCommandName(command.name, u"/IF") || IsCommandName(command.name, u"EL")) {
        return job.ExecuteConditionCommand(command);
    }
    const CommandRuleEntry* rule = FindCommandRule(command.name);
    if (job.outputEnabled == 0) return 1;
    const bool recording = job.collectingFooter != 0 || job.IsCollectingLoop();
    if (!recording && rule != nullptr) {
        switch (rule->kind) {
            case CommandKind::Condition:
                return job.ExecuteConditionCommand(command);
            case CommandKind::Setting:
                return job.ExecuteSettingCommand(command);
            case CommandKind::Own:
                if (!CountIsRight(*rule, command.count)) return 0;
                return (this->*rule->run)(command);
            case CommandKind::Block:
                break;
        }
    }
    // Names are compared without regard to case: once in upper case here.
    return RunBlockCommand(command.name.Upper(), command);
}

bool LabelRun::CountIsRight(const CommandRuleEntry& rule, int count) {
    return rule.count < 0 || count == rule.count || WrongCount(rule.errorCode, Text(rule.name)) != 0;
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
        if (!CountIsRight(*FindCommandRule(name), command.count)) return 0;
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
        if (!CountIsRight(*FindCommandRule(name), command.count)) return 0;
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
