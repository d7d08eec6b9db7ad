// What the standard controls share: telling the parent (WM_COMMAND and
// WM_NOTIFY), measuring text as the canvas draws it, dialog units, and the
// raised and sunken frames of the platform's look.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"

namespace wc::ui {

// Sends WM_COMMAND(id, code) with the control's handle to its parent.
// Returns whether the control's window still exists afterwards: the
// parent's handling may destroy it.
bool NotifyCommand(Window& control, int code);

// Sends WM_NOTIFY with a record whose first member is a NotifyHeader; the
// header is filled with the control, its id and the code. Returns the
// parent's answer (0 without a parent).
LResult SendNotifyHeader(Window& control, int code, NotifyHeader& header);
template <class Record>
LResult SendNotify(Window& control, int code, Record& record) {
    static_assert(std::is_standard_layout_v<Record>, "the header must come first");
    return SendNotifyHeader(control, code, record.hdr);
}

// The x offset of every boundary between UTF-16 units of a one-line text in
// a font: edges[i] is where unit i starts, edges[length] the full width. A
// unit inside a surrogate pair shares its pair's start.
std::vector<int> CharacterEdges(const FontRef& font, const Text& text);
int TextWidth(const FontRef& font, const Text& text);
// The height of one line of text in the font (ascent plus descent).
int LineHeight(const FontRef& font);

// Dialog units: a quarter of the base width across, an eighth of the font's
// line height down; the base width keeps the device fonts' proportion to the
// height.
Size DialogBaseUnits(const FontRef& font);
Rect MapDialogRect(const Rect& dialogUnits, const FontRef& font);

// One-pixel frames: the top and left sides in one colour, the bottom and
// right sides in the other.
void Draw3dRect(Canvas& canvas, const Rect& rect, ColorRef topLeft, ColorRef bottomRight);
// The two-pixel raised frame of a button face and the sunken one of a
// pressed button; both return the rectangle inside the frame.
Rect DrawRaisedEdge(Canvas& canvas, const Rect& rect);
Rect DrawSunkenEdge(Canvas& canvas, const Rect& rect);
// A small filled triangle pointing up (0), down (1), left (2) or right (3),
// centred in the rectangle.
void DrawArrowGlyph(Canvas& canvas, const Rect& rect, int direction, ColorRef color);

// Where a scroll bar code (SB_...) moves a position: by `line` or `page`,
// to the thumb's `pos`, to 0 or to `last`; other codes leave it at `current`.
int ScrollTarget(int code, int pos, int current, int line, int page, int last);

// Whether a window still exists after something that may have destroyed it.
inline bool StillThere(const Window& window) { return window.IsCreated(); }

}  // namespace wc::ui
