// Text on the canvas: DrawText with the platform's format flags, TextOut and
// measuring, laid out by pango.
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/font_setup.h"

namespace wc::ui {

namespace {

// The text as pango takes it, with the position of the character that an
// "&" marks for underlining.
struct PreparedText {
    std::string utf8;
    int underlineStart = -1;  // byte offsets
    int underlineEnd = -1;
};

// Builds the text that pango will lay out. Unless DT_NOPREFIX is set, each "&" is removed: "&&"
// becomes one literal "&", and a lone "&" marks the character after it. With DT_SINGLELINE, CR and
// LF become spaces so pango makes one line. For example, "Save &As" becomes "Save As" with the "A"
// at index 5 marked.
PreparedText Prepare(const Text& text, unsigned format) {
    bool prefix = (format & DT_NOPREFIX) == 0;
    bool single = (format & DT_SINGLELINE) != 0;
    std::u16string out;
    out.reserve(text.size());
    int marked = -1;
    const std::u16string& s = text.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (prefix && c == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                out += u'&';
                ++i;
            } else if (i + 1 < s.size()) {
                // Records the index in out of the next character to be appended. A later "&"
                // overwrites it, so only the last marked character is underlined; a trailing lone
                // "&" marks nothing.
                marked = static_cast<int>(out.size());
            }
            continue;
        }
        if (single && (c == u'\r' || c == u'\n')) c = u' ';
        out += c;
    }
    PreparedText p;
    p.utf8 = Text(out).ToUtf8();
    // The marked position is a UTF-16 index, but pango wants byte offsets, so the text up to it is
    // converted and measured. For example, "é&x" gives out "éx" and marked 1; "é" takes 2 bytes,
    // so the underline runs from byte 2 to byte 3.
    if (marked >= 0 && marked < static_cast<int>(out.size())) {
        p.underlineStart = static_cast<int>(Text(out.substr(0, static_cast<std::size_t>(marked))).ToUtf8().size());
        // A high surrogate begins a two-unit pair, so the underline covers both units rather than
        // splitting the character.
        int len = (out[static_cast<std::size_t>(marked)] >= 0xD800 && out[static_cast<std::size_t>(marked)] < 0xDC00) ? 2 : 1;
        p.underlineEnd = static_cast<int>(
            Text(out.substr(0, static_cast<std::size_t>(marked + len))).ToUtf8().size());
    }
    return p;
}

// Makes a fresh attribute list on each call, replacing whatever the shared layout carried for the
// previous text. The font's underline and strikeout use the default indices and so cover the whole
// text; the mnemonic underline is limited to its byte range.
void SetAttributes(PangoLayout* layout, const Font& font, const PreparedText& text) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.Description().underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.Description().strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (text.underlineStart >= 0) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(text.underlineStart);
        a->end_index = static_cast<guint>(text.underlineEnd);
        pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
}

}  // namespace

// The layout is created once per canvas, with metric hinting and grey antialiasing. Later calls
// only bring it up to date with the cairo context. Every call resets width, height, ellipsizing
// and alignment to unbounded and left, then applies the current font, so settings from an earlier
// DrawText never carry over.
PangoLayout* Canvas::Layout() {
    if (!layout_) {
        EnsureFontConfiguration();
        layout_ = pango_cairo_create_layout(cr_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
        cairo_font_options_destroy(options);
        // Makes the layout pick up the font options just set on its context.
        pango_layout_context_changed(layout_);
    } else {
        pango_cairo_update_layout(cr_, layout_);
    }
    pango_layout_set_width(layout_, -1);
    pango_layout_set_height(layout_, -1);
    pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
    pango_layout_set_font_description(layout_, state_.font->PangoDescription());
    return layout_;
}

// Prepares the text, configures the shared layout from the format flags and measures the logical
// extents. It then either reports them (DT_CALCRECT) or places the layout in rect and draws it
// under a temporary clip.
int Canvas::DrawText(const Text& text, Rect& rect, unsigned format) {
    PreparedText prepared = Prepare(text, format);
    PangoLayout* layout = Layout();
    pango_layout_set_text(layout, prepared.utf8.c_str(), static_cast<int>(prepared.utf8.size()));
    SetAttributes(layout, *state_.font, prepared);

    bool single = (format & DT_SINGLELINE) != 0;
    // DT_WORDBREAK is ignored together with DT_SINGLELINE.
    bool wrap = (format & DT_WORDBREAK) != 0 && !single;
    bool ellipsis = (format & DT_END_ELLIPSIS) != 0;
    // Only wrapping or ellipsizing gives pango a width; otherwise the layout stays unbounded and
    // horizontal alignment is computed by hand below.
    bool fixedWidth = wrap || ellipsis;
    // At least 1, so an empty or inverted rect never passes pango a zero or negative width.
    int width = std::max(1, rect.Width());
    if (fixedWidth) pango_layout_set_width(layout, width * PANGO_SCALE);
    if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // A height limit only matters for wrapped text; a single ellipsized line is cut at the
        // width alone.
        if (wrap) pango_layout_set_height(layout, std::max(1, rect.Height()) * PANGO_SCALE);
    }
    PangoAlignment align = (format & DT_CENTER) ? PANGO_ALIGN_CENTER
                           : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                 : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);

    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    int textHeight = logical.height;

    // Only right and bottom move and nothing is drawn. For example, left 10 with text 42 by 13
    // pixels gives right 52 and bottom top+13. Empty text still reports the line height but a
    // width of 0.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + (prepared.utf8.empty() ? 0 : logical.width);
        rect.bottom = rect.top + textHeight;
        return textHeight;
    }

    int x = rect.left;
    // With a fixed width pango aligns inside it, so x stays at left. Otherwise, for rect 0..100
    // and text 40 wide, centring gives x=30 and DT_RIGHT gives x=60. Text wider than rect starts
    // left of it.
    if (!fixedWidth) {
        if (format & DT_CENTER) x = rect.left + (rect.Width() - logical.width) / 2;
        else if (format & DT_RIGHT) x = rect.right - logical.width;
    }
    int y = rect.top;
    // Vertical placement applies only to single-line text; wrapped text always starts at the top.
    if (single && (format & DT_VCENTER)) y = rect.top + (rect.Height() - textHeight) / 2;
    else if (single && (format & DT_BOTTOM)) y = rect.bottom - textHeight;

    // The save and restore keep the text clip and source colour from staying on the canvas.
    cairo_save(cr_);
    if ((format & DT_NOCLIP) == 0) {
        // Normalises rect so the clip also works when left > right or top > bottom.
        Rect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
               std::max(rect.top, rect.bottom)};
        cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
        cairo_clip(cr_);
    }
    // Only the text's logical box is filled, not the whole rect, and nothing is filled for empty
    // text.
    if (state_.bkMode == OPAQUE && !prepared.utf8.empty()) {
        cairo_rectangle(cr_, x + logical.x, y + logical.y, logical.width, logical.height);
        SetSourceColor(state_.bkColor);
        cairo_fill(cr_);
    }
    SetSourceColor(state_.textColor);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
    return textHeight;
}

// A 1x1 rect at p with DT_NOCLIP: the rect clips nothing, and with no alignment flags the text's
// top-left lands at p. DT_NOPREFIX keeps every "&" visible.
void Canvas::TextOut(Point p, const Text& text) {
    Rect r{p.x, p.y, p.x + 1, p.y + 1};
    DrawText(text, r, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
}

// The width comes from the layout; the height comes from the font metrics, so it is the line
// height even for empty text. Attributes are cleared so an underline range left by DrawText cannot
// apply here.
Size Canvas::GetTextExtent(const Text& text) {
    PreparedText prepared = Prepare(text, DT_NOPREFIX | DT_SINGLELINE);
    PangoLayout* layout = Layout();
    pango_layout_set_text(layout, prepared.utf8.c_str(), static_cast<int>(prepared.utf8.size()));
    pango_layout_set_attributes(layout, nullptr);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return {prepared.utf8.empty() ? 0 : logical.width, state_.font->Metrics().height};
}

}  // namespace wc::ui
