// How a device-context printout grows over pages: the room check before
// each element, the page end (footer at the bottom of the old page, the
// page image saved or the server's printer moved to a new page, header and
// the detail blocks of running loops at the top of the new one), and the
// block commands that record and replay headers, footers, detail blocks and
// record loops. The template reader keeps the recorded text and replays it.
//
// After a break, what follows starts below what the header and the detail
// blocks drew, so rows moved to the next page never print over the header.
// A header replay never breaks a page: a header taller than the page runs
// over its edge instead of breaking forever.
#include <algorithm>

#include "data/result_table.h"
#include "foundation/numbers.h"
#include "printing/gdi/gdi_output.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"

namespace wc {

void GdiOutput::ReplayUntilEnd() {
    TemplateCommand command;
    while (GenerateGdiPage(command, false) != 0) {
    }
}

// A failed page end ends the loop and the rendering.
bool GdiOutput::MakeRoomForLoopRow(int slot) { return EnsureGdiRoomOnPage(-2, loopAdvance[slot]) != 0; }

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
    if (!MayEndPage()) return 1;
    const double limit = BodyLimit(pageHeight, topMargin, bottomMargin);
    if (float(limit) >= BreakTestTop(y, loopY, cursorY, job_.lastAdvance) + height) return 1;
    const bool fromReplay = Replaying();

    const Text name = job_.fontName;
    const float size = job_.fontSize;
    const unsigned char bold = fontBold;
    const unsigned char italic = fontItalic;
    const unsigned char underline = fontUnderline;
    const unsigned char strikeout = fontStrikeout;
    const std::uint32_t color = textColor;
    if (!footerPrinted && job_.footerLine < 0) ReplayFooter();
    if (!NewPage(728)) return 0;
    ReplayPageTopAfterBreak(fromReplay);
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
    if (!footerPrinted && job_.footerLine < 0) ReplayFooter();
    if (!NewPage(729)) return 0;
    ReplayPageTop();
    return 1;
}

}  // namespace wc
