// The label: text, colours, alignment and its two events.
#include "controls/label_control.h"

#include "controls/control_input.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"

namespace wc {

// Declares the label's two events, X1 and X18, and sets the control type to label.
CMyLabel::CMyLabel() : WindowControl({u"X1", u"X18"}) { controlType = kControlLabel; }

void CMyLabel::BuildFromRow(ControlBuild& build) { build.Captioned(true); }

void CMyLabel::BuildDataLabelFromRow(ControlBuild& build) {
    ControlInterface& c = build.control;
    build.ValueType();
    build.Visible();
    build.EnabledField();
    build.Binding();
    build.ForeColor();
    build.ClassColumns();
    c.SetEnabled(c.enabled);
    // SetValue stores the default in both the value and the text before the window exists. Create
    // later uses that text as the window's text.
    c.SetValue(build.row.Get(PGDDFV));
    build.Caption();
    build.Create(false, true);
    build.SourceValues();
}

void CMyLabel::ApplyPageRow(const PageControlRow& row) { wordWrap = row.Int(PGDWRP); }

// An unchanged code skips the repaint. A changed one invalidates only once the window exists.
void CMyLabel::SetAlignment(int code) {
    if (code == alignment) return;
    alignment = code;
    if (IsCreated()) Invalidate(true);
}

void CMyLabel::SetBackColor(const Text& color) {
    backColor = color;
    // The label has its own brush only when the colour text reads as a number of 0 or more.
    // Otherwise the brush is null.
    hasOwnBrush = TextToInt(color) >= 0;
    // An invalid colour text gives black here, unlike the other controls.
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorText(color)) : ui::Brush::Null();
    if (!IsCreated()) return;
    Invalidate(true);
    RepaintAfterChange();
}

void CMyLabel::SetBorder(int mode) {
    WindowControl::SetBorder(mode);
    // With a drawn frame, the window is moved again, because WindowRect depends on the border.
    if (IsCreated() && frameShape) Relayout();
}

// Insets the screen layout rectangle on every side by the inner offsets, and border mode 2 takes
// one more pixel off the top. For example, (10,10)-(110,40) with dx 2 and dy 2 in mode 2 gives
// (12,13)-(108,38).
ui::Rect CMyLabel::WindowRect() {
    ui::Rect r = ScreenRect();
    int dx = 0;
    int dy = 0;
    GetInnerRect(dx, dy);
    r.left += dx;
    r.right -= dx;
    r.top += dy + (borderMode == 2 ? 1 : 0);
    r.bottom -= dy;
    return r;
}

void CMyLabel::Relayout() {
    if (!IsCreated()) return;
    ApplyFont();
    MoveWindow(WindowRect(), true);
}

bool CMyLabel::Create(ui::Window* parent, int windowId) {
    // A window that already exists is only laid out again.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    std::uint32_t style = ui::WS_CHILD;
    // The window is visible only if the label is visible and also on the shown plane.
    if (visible && OnShownPlane()) style |= ui::WS_VISIBLE;
    if (borderMode == 1) style |= ui::WS_BORDER;
    if (!enabled) style |= ui::WS_DISABLED;
    bool made = ui::Window::Create(parent, WindowRect(), style, windowId, text);
    // The back colour is applied again now that the window exists, so its brush is built and the
    // repaint runs.
    if (made) SetBackColor(Text(backColor));
    ApplyFont();
    return made;
}

void CMyLabel::SetValue(const Text& newValue) {
    value = newValue;
    SetText(newValue);
}

void CMyLabel::SetText(const Text& newText) {
    text = newText;
    if (!IsCreated()) return;
    // Hidden while the text changes, so a transparent label keeps no trace
    // of the old text.
    ShowWindow(ui::SW_HIDE);
    SetWindowText(newText);
    if (visible && OnShownPlane()) ShowWindow(ui::SW_SHOW);
    RepaintAfterChange();
}

// Once the window exists, its text is what counts. Before that, the stored text is used.
Text CMyLabel::GetText() { return IsCreated() ? GetWindowText() : text; }

unsigned CMyLabel::TextFormat() const {
    unsigned format = ui::DT_NOPREFIX;
    switch (alignment) {
        // Left alignment, code 1, wraps only when wordWrap is 1 and otherwise stays on a single
        // line. Codes 2 and 3 centre or right-align with wrapping, and any other code wraps
        // aligned left.
        case 1: format |= wordWrap == 1 ? ui::DT_WORDBREAK : ui::DT_SINGLELINE; break;
        case 2: format |= ui::DT_CENTER | ui::DT_WORDBREAK; break;
        case 3: format |= ui::DT_RIGHT | ui::DT_WORDBREAK; break;
        default: format |= ui::DT_WORDBREAK; break;
    }
    return format;
}

bool CMyLabel::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the paint covers the whole client area
}

void CMyLabel::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    // The form answers the colours as for a static control. A null brush leaves the background
    // unfilled.
    const ui::Brush& brush = RequestColors(canvas, ui::WM_CTLCOLORSTATIC);
    if (!brush.IsNull()) canvas.FillRect(r, brush);
    canvas.SetBkMode(ui::TRANSPARENT);
    if (font_) canvas.SelectFont(font_);
    canvas.DrawText(GetWindowText(), r, TextFormat());
}

void CMyLabel::OnLButtonDown(ui::WParam keys, ui::Point p) {
    if (RunHoldIfRecognised(*this, p)) {
        // The X18 actions may have closed the page with this label.
        if (IsCreated()) skipNextClick_ = true;
        return;
    }
    WindowControl::OnLButtonDown(keys, p);
}

void CMyLabel::OnLButtonUp(ui::WParam keys, ui::Point p) {
    (void)keys;
    (void)p;
    if (skipNextClick_) {
        skipNextClick_ = false;
        return;
    }
    // Every release on the label fires X1 unless a recognised hold has just swallowed it.
    FireEvent(u"X1");
}

}  // namespace wc
