// Vertical placement and the page-break limit shared by the drawing
// generators.
#include <gtest/gtest.h>

#include "printing/engine/page_rules.h"

namespace wc {
namespace {

// Each case starts from cursor 30 with a previous element 4 high, so "below" always means 30 + 4 =
// 34. A text at y ≥ 0 sits at band origin + y (5 gives 25) and moves the cursor there. A text at
// -1 stays on the cursor line, and a text at any other negative y goes below. A shape goes below
// only under -1. An image goes below only at exactly -2. Any negative y a shape or image keeps is
// used as the top itself, and the cursor stays at 30.
TEST(PageRulesTest, ElementsArePlacedByTheirKindsRule) {
    // Band origin 20, previous element at 30 and 4 high.
    struct Case {
        const char* name;
        PlacedElement kind;
        float y;
        float top;
        float cursorAfter;
    };
    const Case cases[] = {
        {"text from the band origin", PlacedElement::Text, 5, 25, 25},
        {"text on the previous line", PlacedElement::Text, -1, 30, 30},
        {"text below the previous", PlacedElement::Text, -2, 34, 34},
        {"text: any other negative goes below", PlacedElement::Text, -7, 34, 34},
        {"text between -1 and 0 goes below", PlacedElement::Text, -0.5f, 34, 34},
        {"shape below -1 goes below", PlacedElement::Shape, -3, 34, 34},
        {"shape between -1 and 0 is kept", PlacedElement::Shape, -0.5f, -0.5f, 30},
        {"image at -2 goes below", PlacedElement::Image, -2, 34, 34},
        {"image at another negative is kept", PlacedElement::Image, -3, -3, 30},
        {"image at 0 is the band origin", PlacedElement::Image, 0, 20, 20},
    };
    for (const Case& c : cases) {
        // The cursor is reset for each case because PlaceElementTop writes the new line top back
        // through it, as the cursorAfter column checks.
        float cursorY = 30;
        // Arguments: kind, y, band origin 20, cursor in and out, height of the previous element 4.
        EXPECT_FLOAT_EQ(PlaceElementTop(c.kind, c.y, 20, cursorY, 4), c.top) << c.name;
        EXPECT_FLOAT_EQ(cursorY, c.cursorAfter) << c.name;
    }
}

// The cursor carries between calls. The first text at 10 sets it to 10, and -1 keeps the second on
// that line. For the third call, -2 adds the height passed as the previous element (5), giving 10
// + 5 = 15.
TEST(PageRulesTest, TwoTextsOnOneLineAndAThirdBelowThem) {
    float cursorY = 0;
    const float first = PlaceElementTop(PlacedElement::Text, 10, 0, cursorY, 0);
    const float second = PlaceElementTop(PlacedElement::Text, -1, 0, cursorY, 5);
    const float third = PlaceElementTop(PlacedElement::Text, -2, 0, cursorY, 5);
    EXPECT_FLOAT_EQ(first, 10);
    EXPECT_FLOAT_EQ(second, 10);
    EXPECT_FLOAT_EQ(third, 15);
}

// With the footer unprinted, the limit is its top of 250, and a bottom up to 0.1 past it still
// fits (250.05 yes, 250.2 no). With no footer, the limit is 297 − 10 − 10 = 277, and 270 + 7 fits.
// Once the footer is printed, 260 + 10 = 270 fits although it lies below the footer top.
TEST(PageRulesTest, PageBreaksBelowTheFooterTopOrThePrintableHeight) {
    // A4 with 10 mm margins top and bottom: 277 mm printable.
    struct Case {
        const char* name;
        double footerTop;
        bool footerPrinted;
        float y;
        float height;
        bool fits;
    };
    const Case cases[] = {
        {"ends at the footer top", 250, false, 240, 10, true},
        {"ends within 0.1 below the footer top", 250, false, 240, 10.05f, true},
        {"ends beyond the footer top plus 0.1", 250, false, 240, 10.2f, false},
        {"no footer: the printable height", 0, false, 270, 7, true},
        {"no footer: beyond the printable height", 0, false, 270, 7.2f, false},
        {"footer printed: the page bottom counts", 250, true, 260, 10, true},
    };
    for (const Case& c : cases) {
        const double limit = PageBreakLimit(c.footerTop, c.footerPrinted, 297, 10, 10);
        EXPECT_EQ(FitsOnPage(limit, c.y, c.height, 0, 0, 0), c.fits) << c.name;
    }
}

// For the break test, a positive y is measured from the origin (100 + 5). At -1 the top is the
// cursor (120), and at -2 it is the cursor plus the previous height (120 + 6 = 126).
TEST(PageRulesTest, TheBreakTestMeasuresFromTheCursorForNegativeY) {
    // Band origin 100, previous element at 120 and 6 high.
    EXPECT_FLOAT_EQ(BreakTestTop(5, 100, 120, 6), 105);
    EXPECT_FLOAT_EQ(BreakTestTop(-1, 100, 120, 6), 120);
    EXPECT_FLOAT_EQ(BreakTestTop(-2, 100, 120, 6), 126);
}

}  // namespace
}  // namespace wc
