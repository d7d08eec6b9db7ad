// The layout rules every drawing generator shares: where an element's top
// lands for the y a template command gives, and how far down the printable
// area an element may reach before the page breaks. The generators keep
// their own band origin and cursor; these functions only compute.
#pragma once

namespace wc {

// Which vertical rule a command follows. Texts go below the previous
// element for every negative y other than -1; lines, boxes and circles for
// y below -1; images and barcodes only for y = -2. A negative y that the
// kind does not move is used as it is written.
enum class PlacedElement { Text, Shape, Image };

// The element's top (mm from the top of the printable area). y >= 0 counts
// from the band origin loopY; -1 keeps the line of the previous element;
// a y that goes below the previous element moves cursorY down by
// lastAdvance. cursorY becomes the top whenever the rule placed it.
float PlaceElementTop(PlacedElement kind, float y, float loopY, float& cursorY, float lastAdvance);

// The top the page-break test measures for an element with this y,
// without moving the cursor: -1 the previous element's top, -2 the line
// below it, anything else the band origin plus y.
float BreakTestTop(float y, float loopY, float cursorY, float lastAdvance);

// How far down an element may end before the page breaks: the footer's top
// while a footer waits to be printed, else the printable height; 0.1 mm
// more, so an element that ends exactly at the limit stays.
double PageBreakLimit(double footerTop, bool footerPrinted, float pageHeight, float topMargin, float bottomMargin);

// True when an element of this height at this y fits above the limit.
bool FitsOnPage(double limit, float y, float height, float loopY, float cursorY, float lastAdvance);

}  // namespace wc
