// How a PDF printout grows over pages: the room check before each element,
// the automatic page break (footer at the bottom of the old page, header and
// the PD blocks of running loops at the top of the new one), and the block
// commands that capture and replay headers, footers, PD blocks and record
// loops. The template reader keeps the captured text and replays it; the
// routines here switch capture on and off and decide when to replay.
//
// After a break the body of the new page starts below what the header and
// the PD blocks drew, so rows that move to the next page never print over
// the header. A header replay never breaks a page: a header taller than a
// page runs over the page edge instead of breaking forever.
#include <algorithm>

#include "data/result_table.h"
#include "foundation/numbers.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"
#include "printing/pdf/pdf_output.h"

namespace wc {

namespace {

// The commands of a replay that keep their copies; a template command with
// all its parameter slots is a few kilobytes.
constexpr std::size_t kKeptReplayCommands = 64;

}  // namespace

// A loop replays its commands once per row, and replays run inside one
// another (a page break in a row replays the header). Each depth keeps a
// command for each of the first commands of a replay, so the next replay of
// the same block reads its n-th command into the command that already holds
// it and nothing is copied; commands further on share the last one. The
// commands are only read here, never changed, and every command checks its
// parameter count before it reads a parameter.
void PdfOutput::ReplayUntilEnd() {
    if (replayDepth_ == replayCommands_.size()) replayCommands_.emplace_back();
    std::vector<std::unique_ptr<TemplateCommand>>& commands = replayCommands_[replayDepth_++];
    for (std::size_t n = 0;; n = std::min(n + 1, kKeptReplayCommands - 1)) {
        if (n == commands.size()) {
            commands.push_back(std::make_unique<TemplateCommand>());
            commands.back()->keepsCopies = true;
        }
        if (GeneratePdfPage(*commands[n]) == 0) break;
    }
    --replayDepth_;
}

// A loop's row breaks the page with the rebase of a loop without a header;
// the rows go on even when the new page could not be made (it was reported).
bool PdfOutput::MakeRoomForLoopRow(int slot) {
    EnsurePdfRoom(-2, loopAdvance[slot], job_.headerText.IsEmpty() ? 1 : 0);
    return true;
}

int PdfOutput::EnsurePdfRoom(float y, float height, unsigned char rebase) {
    if (pageHeight <= 0) return 1;
    if (!MayEndPage()) return 1;
    const double limit = BodyLimit(pageHeight, topMargin, bottomMargin);
    if (FitsOnPage(limit, y, height, loopY, cursorY, job_.lastAdvance)) return 1;
    const bool fromReplay = Replaying();

    const unsigned char bold = fontBold;
    const unsigned char italic = fontItalic;
    const Text name = job_.fontName;
    const float size = job_.fontSize;
    const std::uint32_t color = textColor;
    if (!footerPrinted && job_.footerLine < 0) ReplayFooter();
    if (!NewPdfPage()) {
        job_.ReportError(700, u"ERROR: cannot create pdf page!");
        return 0;
    }
    ++job_.pageNumber;
    loopY = 0;
    cursorY = 0;
    loopBreakPending = rebase;
    ReplayPageTopAfterBreak(fromReplay);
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

}  // namespace wc
