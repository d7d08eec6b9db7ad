// The vertical placement and page-break rules of the drawing generators.
#include "printing/engine/page_rules.h"

namespace wc {

namespace {
// Added to the page-break limit, so an element ending exactly at the limit still fits.
constexpr double kBreakTolerance = 0.1;

// Called only for y below 0 and not -1. Example y -3: texts and shapes go below the previous
// element, while an image keeps -3 as its top.
bool GoesBelowPrevious(PlacedElement kind, float y) {
    switch (kind) {
        case PlacedElement::Text: return y < 0 && y != -1;
        case PlacedElement::Shape: return y < -1;
        case PlacedElement::Image: return y == -2;
    }
    return false;
}
}  // namespace

// Example: loopY 20 and y 5 set the cursor to 25 and return it; then y -2 with lastAdvance 4 moves
// it to 29. An image with y -3 returns -3 and leaves the cursor unchanged.
float PlaceElementTop(PlacedElement kind, float y, float loopY, float& cursorY, float lastAdvance) {
    if (y >= 0) {
        cursorY = loopY + y;
        return cursorY;
    }
    if (y == -1) return cursorY;
    if (GoesBelowPrevious(kind, y)) {
        cursorY += lastAdvance;
        return cursorY;
    }
    return y;
}

float BreakTestTop(float y, float loopY, float cursorY, float lastAdvance) {
    if (y == -1) return cursorY;
    if (y == -2) return cursorY + lastAdvance;
    return loopY + y;
}

// footerTop 0 means the pre-pass found no footer. Example: page height 297 with margins 10 and 10,
// and no waiting footer, gives 277.1.
double PageBreakLimit(double footerTop, bool footerPrinted, float pageHeight, float topMargin, float bottomMargin) {
    const double limit = footerPrinted || footerTop == 0 ? double(pageHeight - topMargin - bottomMargin) : footerTop;
    return limit + kBreakTolerance;
}

// Example: limit 277.1, loopY 250, y 20 and height 8 gives 278, which breaks the page.
bool FitsOnPage(double limit, float y, float height, float loopY, float cursorY, float lastAdvance) {
    return limit >= double(BreakTestTop(y, loopY, cursorY, lastAdvance)) + height;
}

}  // namespace wc
