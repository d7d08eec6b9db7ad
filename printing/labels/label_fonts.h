// The resident fonts of the label printers as the label generator measures
// them: character widths and line heights of the numbered CPCL fonts, and
// the base widths and cells of the lettered ZPL fonts. All values are
// printer dots; the callers turn them into template units with the job's
// dots per unit. The fonts are not mapped: a template names the printer's
// own font ("0" to "7" on CPCL, "A" to "H" on ZPL).
#pragma once

#include "platform/text.h"

namespace wc {

// Width in dots of one character in a CPCL font and size. A font outside the
// table is one template unit (dotsPerUnit dots) per character.
float LabelFontCharWidth(const Text& fontName, float fontSize, float dotsPerUnit, char16_t character);
// Line height in dots of a CPCL font and size; dotsPerUnit for a font
// outside the table.
float LabelFontLineDots(const Text& fontName, float fontSize, float dotsPerUnit);

// A ZPL font's base width and its height-to-width ratio; the letter is
// matched without regard to case, anything else is font A.
struct ZplFontShape {
    int baseWidth;
    double heightRatio;
};
ZplFontShape ZplFontShapeOf(const Text& fontName);

// A ZPL font's default cell and inter-character gap for fitting texts; the
// letter is matched exactly (upper case), anything else is font A.
struct ZplFontCell {
    int defaultCell;
    int gap;
};
ZplFontCell ZplFontCellOf(const Text& fontName);

}  // namespace wc
