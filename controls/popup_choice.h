// The popup choice window: a short list of entries that opens next to a
// point, like a context menu, in the project's colours and font, and waits
// until the user chooses an entry or gives up. Empty entries are separators:
// drawn as lines, never chosen and not counted.
//
// While it waits, only the popup's own messages (and repaints) are handled:
// the page's timers, posted messages and events stay queued until the popup
// has closed, so no action list of the page runs underneath it. A tap meant
// for any other window gives the list up and stays queued for that window.
#pragma once

#include <vector>

#include "controls/popup_list_box.h"
#include "platform/text.h"
#include "platform/ui/window.h"

namespace wc {

class CMyFormDlg;

// The look of the list; colour texts that are empty or negative take the
// system's menu colours.
struct PopupChoiceLook {
    int width = 0;       // pixels; 0 lets the list widen to its longest entry
    int itemHeight = 0;  // pixels of an entry; 0 from the font (its height and leading + 17)
    Text fontName;       // empty keeps the list's own font
    int fontSize = 0;
    int fontStyle = 0;
    Text backColour;
    Text textColour;
    Text selectedBackColour;
    Text selectedTextColour;
    int topMargin = 0;   // the screen's usable area starts this far down
};

// The window that carries the list (a plain top-level popup).
class CMyPopupWnd : public ui::Window {
public:
    CPopupListBox list;
    ui::FontRef font;
};

// Shows the entries with the window's top-left corner at (x, y) (moved onto
// the screen) and waits. `chosen` is the chosen entry's position among the
// entries that are not separators, from 0, or -1. False when the window or
// its list could not be made; an empty list shows nothing and gives true.
bool ShowPopupChoice(CMyPopupWnd& window, const CMyFormDlg* form, const std::vector<Text>& entries, int x, int y,
                     const PopupChoiceLook& look, int& chosen);

// The height of an entry with a font: its character height and external
// leading plus 17 pixels.
int PopupEntryHeight(const ui::FontRef& font);

}  // namespace wc
