// Control fonts from face, size and style code.
#include "forms/control_font.h"

#include <algorithm>

#include "forms/form_dialog.h"

namespace wc {

namespace {

// A size beyond this stands for it: far larger than any screen, and no font
// of a size a typo gives asks the font engine for a glyph of gigapixels.
constexpr int kLargestFontSize = 4096;

}  // namespace

ui::LogFont ControlLogFont(const CMyFormDlg* form, const Text& face, int size, int style) {
    ui::LogFont font;
    font.faceName = face;
    size = std::clamp(size, -kLargestFontSize, kLargestFontSize);
    font.height = std::clamp(form ? form->ScaleFontHeight(size) : size, -kLargestFontSize, kLargestFontSize);
    font.weight = (style == 1 || style == 4 || style == 5 || style == 6) ? ui::FW_BOLD : ui::FW_NORMAL;
    font.italic = style == 3 || style == 4 || style == 6 || style == 7;
    font.underline = style == 2 || style == 5 || style == 6 || style == 7;
    return font;
}

ui::FontRef CreateControlFont(const CMyFormDlg* form, const Text& face, int size, int style) {
    return ui::Font::Create(ControlLogFont(form, face, size, style));
}

}  // namespace wc
