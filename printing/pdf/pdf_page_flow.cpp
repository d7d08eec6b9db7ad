// How a PDF printout grows over pages: the room check before each element,
// the automatic page break (footer at the bottom of the old page, header and
// the PD blocks of running loops at the top of the new one), and the block
// commands that capture and replay headers, footers, PD blocks and record
// loops. The template reader keeps the captured text and replays it; the
// routines here switch capture on and off and decide when to replay.
//
// After a break the body of the new page starts below what the header and
// the PD blocks drew, so rows that move to the next page never print over
// the header. Replays never break a page themselves: a header taller than a
// page runs over the page edge instead of breaking forever.
#include <algorithm>

#include "data/result_table.h"
#include "foundation/numbers.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"
#include "printing/pdf/pdf_output.h"

namespace wc {

namespace {

constexpr int kWrongArgumentsText = 5;

}  // namespace

int PdfOutput::ReplayUntilEnd() {
    TemplateCommand command;
    while (GeneratePdfPage(command) != 0) {
    }
    return 1;
}

int PdfOutput::EnsurePdfRoom(float y, float height, unsigned char rebase) {
    if (pageHeight <= 0) return 1;
    const bool replaying = job_.headerLine >= 0 || job_.footerLine >= 0 ||
                           std::any_of(job_.blockLine.begin(), job_.blockLine.end(), [](int line) { return line >= 0; });
    if (replaying) return 1;
    const double limit = PageBreakLimit(job_.footerTop, footerPrinted != 0, pageHeight, topMargin, bottomMargin);
    if (FitsOnPage(limit, y, height, loopY, cursorY, job_.lastAdvance)) return 1;

    const unsigned char bold = fontBold;
    const unsigned char italic = fontItalic;
    const Text name = job_.fontName;
    const float size = job_.fontSize;
    const std::uint32_t color = textColor;
    if (!footerPrinted) PrintPdfFooter();
    if (!NewPdfPage()) {
        job_.ReportError(700, u"ERROR: cannot create pdf page!");
        return 0;
    }
    ++job_.pageNumber;
    loopY = 0;
    cursorY = 0;
    loopBreakPending = rebase;
    StartPdfPage();
    fontBold = bold;
    fontItalic = italic;
    if (name != job_.fontName || size != job_.fontSize) {
        job_.fontName = name;
        job_.fontSize = size;
        ApplyPdfFont();
    } else if (bold != fontBold || italic != fontItalic) {
        ApplyPdfFont();
    }
    if (color != textColor) {
        textColor = color;
        SetColor(textColor);
    }
    return 1;
}

int PdfOutput::StartPdfPage() {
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
        ReplayPdfBlock(slot);
        replayed = true;
    }
    if (!replayed) {
        job_.lastAdvance = savedAdvance;
        bodyTop = 0;
        return 1;
    }
    // What follows starts below the header and the PD blocks.
    bodyTop = std::max(cursorY + job_.lastAdvance, 0.0f);
    loopY = bodyTop;
    cursorY = bodyTop;
    job_.lastAdvance = 0;
    return 1;
}

int PdfOutput::PrintPdfFooter() {
    if (job_.footerTop == 0) return 1;
    const float savedLoopY = loopY;
    job_.footerLine = 0;
    loopY = 0;
    ReplayUntilEnd();
    job_.footerLine = -1;
    loopY = savedLoopY;
    return 1;
}

int PdfOutput::ReplayPdfBlock(int slot) {
    job_.blockLine[slot] = 0;
    ReplayUntilEnd();
    job_.blockLine[slot] = -1;
    return 1;
}

int PdfOutput::RunPdfLoop(int slot) {
    job_.loopLine[slot] = 0;
    job_.runningLoops.push_back(slot);
    loopBreakPending = 0;
    ResultTable* rows = job_.RecordSet(slot);
    int rowsPrinted = 0;
    // A slot that no SQ filled has no rows, whatever its end flag says.
    while (rows != nullptr && rows->rowCount > 0 && !rows->end) {
        if (loopAdvance[slot] > 0) EnsurePdfRoom(-2, loopAdvance[slot], job_.headerText.IsEmpty() ? 1 : 0);
        ReplayUntilEnd();
        loopY += loopAdvance[slot];
        job_.loopLine[slot] = 0;
        ResultTable::MoveNext(rows);
        ++rowsPrinted;
    }
    loopBreakPending = 0;
    // After the loop, loopY is the origin of its last row; a loop without
    // rows leaves it where the loop began, so what follows never moves up
    // over what was printed before.
    if (rowsPrinted > 0) loopY -= loopAdvance[slot];
    job_.loopLine[slot] = -1;
    job_.runningLoops.pop_back();
    return 1;
}

std::optional<int> PdfOutput::ExecuteBlockCommand(const TemplateCommand& command) {
    const Text& name = command.name;
    auto wrongCount = [&](int code) {
        job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name.Upper());
        return 0;
    };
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
        if (command.count != 1) return wrongCount(722);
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
        if (command.count != 2) return wrongCount(373);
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
        if (!job_.IsCollectingLoop()) return RunPdfLoop(slot);
        return 1;
    }
    return std::nullopt;
}

}  // namespace wc
