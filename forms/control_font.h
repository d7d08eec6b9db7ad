// The fonts of controls: a face, a size in the project's units and a style
// code, made into a font of the form's screen (the size scaled as the form
// scales font heights).
#pragma once

#include "platform/text.h"
#include "platform/ui/font.h"

namespace wc {

class CMyFormDlg;

// Style codes: bold for 1, 4, 5 and 6; italic for 3, 4, 6 and 7; underlined
// for 2, 5, 6 and 7.
ui::LogFont ControlLogFont(const CMyFormDlg* form, const Text& face, int size, int style);
ui::FontRef CreateControlFont(const CMyFormDlg* form, const Text& face, int size, int style);

}  // namespace wc
