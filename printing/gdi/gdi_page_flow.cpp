// How a device-context printout grows over pages: the room check before
// each element, the page end (footer at the bottom of the old page, the
// page image saved or the server's printer moved to a new page, header and
// the detail blocks of running loops at the top of the new one), and the
// block commands that record and replay headers, footers, detail blocks and
// record loops. The template reader keeps the recorded text and replays it.
//
// After a break, what follows starts below what the header and the detail
// blocks drew, so rows moved to the next page never print over the header.
// Replays never break a page themselves: a header taller than the page runs
// over its edge instead of breaking forever.
#include <algorithm>

#include "data/result_table.h"
#include "foundation/numbers.h"
#include "printing/gdi/gdi_output.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"

namespace wc {

namespace {


}  // namespace

void GdiOutput::ReplayUntilEnd() {
    TemplateCommand command;
    while (GenerateGdiPage(command, false) != 0) {
    }
}

int GdiOutput::NewPage(int remoteCode) {
    if (job_.countingPass == 0) {
        if (Remote()) {
            if (!remote_->HdcNewPage()) return RemoteFailure(remoteCode);
        } else if (!SavePageImage(true)) {
            return 0;
        }
    }
    ++job_.pageNumber;
    loopY = 0;
    cursorY = 0;
    return 1;
}

int GdiOutput::EnsureGdiRoomOnPage(float y, float height) {
    if (pageHeight <= 0) return 1;
    const bool replaying = job_.headerLine >= 0 || job_.footerLine >= 0 ||
                           std::any_of(job_.blockLine.begin(), job_.blockLine.end(), [](int line) { return line >= 0; });
    if (replaying) return 1;
    const double limit = PageBreakLimit(job_.footerTop, footerPrinted != 0, pageHeight, topMargin, bottomMargin);
    if (float(limit) >= BreakTestTop(y, loopY, cursorY, job_.lastAdvance) + height) return 1;

    const Text name = job_.fontName;
    const float size = job_.fontSize;
    const unsigned char bold = fontBold;
    const unsigned char italic = fontItalic;
    const unsigned char underline = fontUnderline;
    const unsigned char strikeout = fontStrikeout;
    const std::uint32_t color = textColor;
    if (!footerPrinted) RunGdiFooter();
    if (!NewPage(728)) return 0;
    RunGdiHeader();
    if (name != job_.fontName || size != job_.fontSize || bold != fontBold || italic != fontItalic ||
        underline != fontUnderline || strikeout != fontStrikeout) {
        job_.fontName = name;
        job_.fontSize = size;
        fontBold = bold;
        fontItalic = italic;
        fontUnderline = underline;
        fontStrikeout = strikeout;
        if (Remote()) {
            if (!remote_->HdcSetFont(int(size), bold, italic, underline, name)) return RemoteFailure(788);
        } else {
            SelectJobFont();
        }
    }
    if (color != textColor) {
        textColor = color;
        if (Remote()) {
            const Text digits = ZeroPadNumber(int(color & 0xFF), 3) + ZeroPadNumber(int((color >> 8) & 0xFF), 3) +
                                ZeroPadNumber(int((color >> 16) & 0xFF), 3);
            if (!remote_->HdcSetFontSpec(digits)) return RemoteFailure(789);
        } else {
            ApplyColor();
        }
    }
    return 1;
}

int GdiOutput::EndPage() {
    if (!footerPrinted && job_.footerLine < 0) RunGdiFooter();
    if (!NewPage(729)) return 0;
    return RunGdiHeader();
}

int GdiOutput::RunGdiHeader() {
    bool replayed = false;
    const float savedAdvance = job_.lastAdvance;
    job_.lastAdvance = 0;
    if (!job_.headerText.IsEmpty()) {
        job_.headerLine = 0;
        ReplayUntilEnd();
        job_.headerLine = -1;
        replayed = true;
    }
    for (int slot = 0; slot < job_.slotCount; ++slot) {
        if (job_.loopLine[slot] < 0 || job_.blockText[slot].IsEmpty()) continue;
        RunGdiDetailBlock(slot);
        replayed = true;
    }
    if (!replayed) {
        job_.lastAdvance = savedAdvance;
        bodyTop_ = 0;
        return 1;
    }
    bodyTop_ = std::max(cursorY + job_.lastAdvance, 0.0f);
    loopY = bodyTop_;
    cursorY = bodyTop_;
    job_.lastAdvance = 0;
    return 1;
}

int GdiOutput::RunGdiFooter() {
    if (job_.footerTop == 0) return 1;
    const float savedLoopY = loopY;
    job_.footerLine = 0;
    loopY = 0;
    ReplayUntilEnd();
    job_.footerLine = -1;
    loopY = savedLoopY;
    return 1;
}

int GdiOutput::RunGdiDetailBlock(int slot) {
    job_.blockLine[slot] = 0;
    ReplayUntilEnd();
    job_.blockLine[slot] = -1;
    return 1;
}

int GdiOutput::RunGdiLoop(int slot) {
    job_.loopLine[slot] = 0;
    job_.runningLoops.push_back(slot);
    ResultTable* rows = job_.RecordSet(slot);
    int rowsPrinted = 0;
    int result = 1;
    // A slot that no SQ filled has no rows, whatever its end flag says.
    while (rows != nullptr && rows->rowCount > 0 && !rows->end) {
        // A page end that failed ends the loop and the rendering.
        if (loopAdvance[slot] > 0 && !EnsureGdiRoomOnPage(-2, loopAdvance[slot])) {
            result = 0;
            break;
        }
        ReplayUntilEnd();
        loopY += loopAdvance[slot];
        job_.loopLine[slot] = 0;
        ResultTable::MoveNext(rows);
        ++rowsPrinted;
    }
    // loopY ends at the origin of the last row; a loop without rows leaves
    // it where the loop began, so what follows never moves up.
    if (rowsPrinted > 0) loopY -= loopAdvance[slot];
    job_.loopLine[slot] = -1;
    job_.runningLoops.pop_back();
    return result;
}

std::optional<int> GdiOutput::ExecuteBlockCommand(const TemplateCommand& command) {
    const Text& name = command.name;
    if (name.EqualsNoCase(u"PH")) {
        job_.collectingHeader = 1;
        return 1;
    }
    if (name.EqualsNoCase(u"/PH")) {
        job_.collectingHeader = 0;
        if (!job_.headerText.IsEmpty()) DropClosingCommand(job_.headerText);
        return 1;
    }
    if (name.EqualsNoCase(u"PF")) {
        footerPrinted = 1;
        loopY = 0;
        return 1;
    }
    if (name.EqualsNoCase(u"/PF")) return 1;
    if (name.EqualsNoCase(u"PD")) {
        if (command.count != 1) {
            ReportWrongCount(724, u"PD");
            return 0;
        }
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        job_.blockCollecting[slot] = 1;
        job_.blockText[slot].Empty();
        PushSlot(openBlocks, slot);
        return 1;
    }
    if (name.EqualsNoCase(u"/PD")) {
        const int slot = PopSlot(openBlocks);
        job_.blockCollecting[slot] = 0;
        if (!job_.blockText[slot].IsEmpty()) DropClosingCommand(job_.blockText[slot]);
        return 1;
    }
    if (name.EqualsNoCase(u"LP")) {
        if (command.count != 2) {
            ReportWrongCount(597, u"LP");
            return 0;
        }
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        loopAdvance[slot] = TextToFloat(command.parameters[1]);
        job_.loopCollecting[slot] = 1;
        job_.loopText[slot].Empty();
        PushSlot(openLoops, slot);
        return 1;
    }
    if (name.EqualsNoCase(u"/LP")) {
        const int slot = PopSlot(openLoops);
        job_.loopCollecting[slot] = 0;
        if (job_.loopText[slot].IsEmpty()) return 1;
        DropClosingCommand(job_.loopText[slot]);
        if (!job_.IsCollectingLoop()) return RunGdiLoop(slot);
        return 1;
    }
    return std::nullopt;
}

}  // namespace wc
