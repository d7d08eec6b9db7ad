// The page check of the label generator: before an item is placed, a page
// of fixed height is closed and the next one opened when the item would
// reach past the page's lower limit (the page footer's top while the
// template's own footer has not been reached). The text style that the
// interrupted flow had is brought back after the next page's header.
#include "printing/labels/label_run.h"

namespace wc {

namespace {
constexpr char16_t kCrLf[] = u"\r\n";
}

bool LabelRun::ReplayingPageStart() const {
    return job.headerLine >= 0 || job.blockLine.Any();
}

bool LabelRun::BreakLabelPageIfNeeded(float y, float height) {
    if (pageHeight <= 0) return true;
    // An item of a page or loop header that does not fit its page would open
    // page after page, each replaying the same header: a header replay places
    // its items as they are.
    if (ReplayingPageStart()) return true;
    const bool footerPending = job.footerTop != 0 && footerReached == 0 && job.footerLine < 0;
    const double limit = (footerPending ? job.footerTop : double(pageHeight) - topMargin - bottomMargin) + 0.1;
    double lowerEdge = 0;
    if (y == -1) {
        lowerEdge = double(contentBottom) + height;
    } else if (y == -2) {
        lowerEdge = double(lastElementHeight) + contentBottom + height;
    } else {
        lowerEdge = double(pageOrigin) + y + height;
    }
    if (limit >= lowerEdge) return true;

    const unsigned char savedUnderline = underline;
    const Text savedFontName = job.fontName;
    const float savedFontSize = job.fontSize;
    if (PageTransition(true) == 0) return false;
    if (underline != savedUnderline) {
        underline = savedUnderline;
        if (IsFullCpcl()) Append(Text(savedUnderline ? u"UNDERLINE ON" : u"UNDERLINE OFF") + kCrLf);
    }
    if (job.fontName != savedFontName || job.fontSize != savedFontSize) {
        job.fontName = savedFontName;
        job.fontSize = savedFontSize;
        FontChanged();
    }
    return true;
}

}  // namespace wc
