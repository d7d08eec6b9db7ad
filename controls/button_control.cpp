// The push button: colours, caption, press tracking and its two events.
#include "controls/button_control.h"

#include "controls/control_input.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

// Codes a colour text may hold: -1 for no background of its own, -2 for the system button face.
constexpr int kNoBackground = -1;
constexpr int kButtonFace = -2;

}  // namespace

CMyButton::CMyButton() : KeyForwardingControl({u"X1", u"X18"}) {
    controlType = kControlButton;
    backColor = Text(u"255255255");
}

void CMyButton::BuildFromRow(ControlBuild& build) { build.Captioned(false); }

std::uint32_t CMyButton::ExtraStyle() const { return ui::WS_TABSTOP; }

void CMyButton::SetBackColor(const Text& color) {
    backColor = color;
    // Any code other than -1 or -2 is read as a colour text by ParseColorTextWhite. With -1 the
    // paint uses the form's brush, or the system face when that brush is null.
    int code = TextToInt(color);
    if (code == kNoBackground) {
        hasOwnBrush = false;
        ownBrush = ui::Brush::Null();
    } else {
        hasOwnBrush = true;
        ownBrush = ui::Brush::Solid(code == kButtonFace ? ui::GetSysColor(ui::COLOR_BTNFACE)
                                                        : ParseColorTextWhite(color));
    }
    RepaintAfterChange();
}

void CMyButton::SetValue(const Text& newValue) {
    value = newValue;
    SetText(newValue);
}

// Before the window exists, the caption is the stored text.
Text CMyButton::GetText() { return IsCreated() ? GetWindowText() : text; }

bool CMyButton::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the paint covers the whole client area
}

void CMyButton::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    // This is the brush the form answers for WM_CTLCOLORBTN. When it is null, the system face is
    // painted.
    const ui::Brush& asked = RequestColors(canvas, ui::WM_CTLCOLORBTN);
    // The system face colour is an own colour even though its code is negative.
    const ui::Brush& face = TextToInt(backColor) == kButtonFace ? ownBrush : asked;
    canvas.FillRect(r, face.IsNull() ? ui::Brush::Solid(ui::GetSysColor(ui::COLOR_BTNFACE)) : face);
    DrawPushEdge(canvas, r, pressed_);
    canvas.SetBkMode(ui::TRANSPARENT);
    if (!IsWindowEnabled()) canvas.SetTextColor(ui::GetSysColor(ui::COLOR_GRAYTEXT));
    if (font_) canvas.SelectFont(font_);
    // The caption may wrap; the block of lines is centred both ways.
    ui::Rect inner = r.Inflate(-3, -2);
    // While pressed, the caption moves one pixel right and one down along with the sunk edge.
    if (pressed_) inner = inner.Offset(1, 1);
    ui::Rect measured = inner;
    constexpr unsigned kFormat = ui::DT_CENTER | ui::DT_WORDBREAK | ui::DT_NOPREFIX;
    canvas.DrawText(GetWindowText(), measured, kFormat | ui::DT_CALCRECT);
    // Example: an inner area 40 high with a caption block 28 high leaves 12 of slack, so the block
    // starts 6 lower. A caption taller than the area starts at the top.
    int slack = inner.Height() - measured.Height();
    if (slack > 0) inner.top += slack / 2;
    canvas.DrawText(GetWindowText(), inner, kFormat);
    if (HasFocus()) canvas.DrawFocusRect(r.Inflate(-3, -3));
}

void CMyButton::OnSetFocus(ui::WindowHandle previous) {
    KeyForwardingControl::OnSetFocus(previous);
    Invalidate(false);
}

void CMyButton::OnKillFocus(ui::WindowHandle next) {
    KeyForwardingControl::OnKillFocus(next);
    Invalidate(false);
}

void CMyButton::OnLButtonDown(ui::WParam keys, ui::Point p) {
    (void)keys;
    SetFocus();
    // A recognised hold runs its own handling and leaves the button unpressed, so no tap follows
    // it.
    if (RunHoldIfRecognised(*this, p)) return;
    pressed_ = true;
    // With the capture held, the release still comes here when the pointer has left the button.
    ui::SetCapture(this);
    Invalidate(true);
}

void CMyButton::OnLButtonUp(ui::WParam keys, ui::Point p) {
    (void)keys;
    // A release that had no press on this button, such as one after a hold, is ignored.
    if (!pressed_) return;
    pressed_ = false;
    ui::ReleaseCapture();
    Invalidate(true);
    // X1 fires only on a release inside the client area, so a press dragged off the button cancels
    // the tap.
    if (GetClientRect().Contains(p)) FireEvent(u"X1");
}

}  // namespace wc
