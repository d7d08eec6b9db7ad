// Notifications, text measuring, dialog units and frames for the controls.
#include "platform/ui/widgets/control_support.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/ui/system.h"

namespace wc::ui {

// Returns whether the control still exists after the parent's handler, so callers can stop when it
// was destroyed.
bool NotifyCommand(Window& control, int code) {
    if (Window* parent = control.Parent()) {
        parent->SendMessage(WM_COMMAND, MakeWParam(control.GetDlgCtrlID(), code), HandleToLParam(control.Handle()));
    }
    return control.IsCreated();
}

LResult SendNotifyHeader(Window& control, int code, NotifyHeader& header) {
    header.from = control.Handle();
    header.idFrom = static_cast<std::uintptr_t>(control.GetDlgCtrlID());
    header.code = code;
    Window* parent = control.Parent();
    // With no parent nothing is sent and the answer is 0.
    if (!parent) return 0;
    return parent->SendMessage(WM_NOTIFY, static_cast<WParam>(control.GetDlgCtrlID()),
                               reinterpret_cast<LParam>(&header));
}

std::vector<int> CharacterEdges(const FontRef& font, const Text& text) {
    const FontRef& f = font ? font : SystemFont();
    // One edge per unit boundary: edges[i] is the left of unit i, the last one the full width;
    // "ab" gives three edges.
    std::vector<int> edges(static_cast<std::size_t>(text.GetLength()) + 1, 0);
    if (text.IsEmpty()) return edges;
    // Byte offset in UTF-8 of each unit boundary.
    std::vector<int> byteAt(edges.size(), 0);
    std::string utf8;
    const std::u16string& s = text.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        byteAt[i] = static_cast<int>(utf8.size());
        char16_t c = s[i];
        // Only a high surrogate followed by a low one is a pair; a lone surrogate is converted on
        // its own.
        bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
        // Line breaks and tabs would move pango to another line or column:
        // measure them as blanks, as the one-line drawing shows them.
        std::u16string unit = (c == u'\r' || c == u'\n' || c == u'\t') ? std::u16string(1, u' ')
                              : pair ? s.substr(i, 2)
                                     : std::u16string(1, c);
        utf8 += Text(unit).ToUtf8();
        if (pair) {
            ++i;
            // The low half shares the high half's byte offset, so it gets the same edge and no
            // width of its own.
            byteAt[i] = byteAt[i - 1];
        }
    }
    byteAt[s.size()] = static_cast<int>(utf8.size());
    PangoLayout* layout = pango_layout_new(MeasuringContext());
    pango_layout_set_font_description(layout, f->PangoDescription());
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    for (std::size_t i = 0; i < s.size(); ++i) {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, byteAt[i], &pos);
        // PANGO_PIXELS rounds pango units to whole pixels.
        edges[i] = PANGO_PIXELS(pos.x);
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The last edge is the right of the logical extents, the full advance of the text.
    edges[s.size()] = PANGO_PIXELS(logical.x + logical.width);
    g_object_unref(layout);
    // Keep them ascending whatever the shaping did (right-to-left runs).
    for (std::size_t i = 1; i < edges.size(); ++i) edges[i] = std::max(edges[i], edges[i - 1]);
    return edges;
}

int TextWidth(const FontRef& font, const Text& text) { return CharacterEdges(font, text).back(); }

int LineHeight(const FontRef& font) { return (font ? font : SystemFont())->Metrics().height; }

Size DialogBaseUnits(const FontRef& font) {
    // Across, the proportion of the device's dialog fonts (6 for 13 down):
    // the fonts installed in their place run wider, and layouts made for the
    // device must still fit its screen.
    int height = std::max(1, LineHeight(font));
    // e.g. a 13-pixel line gives 6 across; a 16-pixel line gives (96 + 6) / 13 = 7.
    return {std::max(1, (height * 6 + 6) / 13), height};
}

Rect MapDialogRect(const Rect& du, const FontRef& font) {
    Size base = DialogBaseUnits(font);
    // A dialog unit is a quarter of the base width across and an eighth of the height down: with
    // base 7 by 16, 8 units across is 14 pixels.
    auto x = [&](int v) { return v * base.cx / 4; };
    auto y = [&](int v) { return v * base.cy / 8; };
    return {x(du.left), y(du.top), x(du.right), y(du.bottom)};
}

// The target is not clamped; the caller keeps it within 0 and last.
int ScrollTarget(int code, int pos, int current, int line, int page, int last) {
    switch (code) {
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return pos;
    default: return current;
    }
}

void Draw3dRect(Canvas& canvas, const Rect& r, ColorRef topLeft, ColorRef bottomRight) {
    if (r.IsEmpty()) return;
    // The far corners go to the bottom-right colour, as its right column and bottom row run the
    // full length.
    canvas.FillSolidRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    canvas.FillSolidRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    canvas.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    canvas.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

// Two one-pixel rings; the area inside both, 2 pixels in on each side, is returned.
Rect DrawRaisedEdge(Canvas& canvas, const Rect& r) {
    Draw3dRect(canvas, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(canvas, r.Inflate(-1, -1), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    return r.Inflate(-2, -2);
}

Rect DrawSunkenEdge(Canvas& canvas, const Rect& r) {
    Draw3dRect(canvas, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Draw3dRect(canvas, r.Inflate(-1, -1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    return r.Inflate(-2, -2);
}

void DrawArrowGlyph(Canvas& canvas, const Rect& r, int direction, ColorRef color) {
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    // A quarter of the smaller side, at least 2: a 16 by 16 area gives 5 rows, the widest 9
    // pixels.
    int s = std::max(2, std::min(r.Width(), r.Height()) / 4);
    // Rows of a triangle, one pixel wider on each side per row from the
    // tip, so the shape stays crisp at every size.
    int x0 = cx - s / 2;
    int y0 = cy - s / 2;
    for (int i = 0; i <= s; ++i) {
        switch (direction) {
        // Directions 0 and 1 grow rows from a tip at the top (up) or bottom (down); 2 and any
        // other grow columns from the left tip or the right one.
        case 0: canvas.FillSolidRect({cx - i, y0 + i, cx + i + 1, y0 + i + 1}, color); break;
        case 1: canvas.FillSolidRect({cx - i, y0 + s - i, cx + i + 1, y0 + s - i + 1}, color); break;
        case 2: canvas.FillSolidRect({x0 + i, cy - i, x0 + i + 1, cy + i + 1}, color); break;
        default: canvas.FillSolidRect({x0 + s - i, cy - i, x0 + s - i + 1, cy + i + 1}, color); break;
        }
    }
}

}  // namespace wc::ui
