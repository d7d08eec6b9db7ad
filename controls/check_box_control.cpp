// The check box: its value rules, the copy into variables, its three looks
// and its events.
#include "controls/check_box_control.h"

#include <algorithm>

#include "controls/control_input.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "interpreter/expression.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/control_support.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The box, its margin and the gap before the text; the state pictures of
// the picture style, their knob and the gap before their text. All are sizes
// on a 96-dpi screen: a denser one scales them as it does the text.
constexpr int kBoxSize = 13;
// The margin comes off both the top and the bottom when BoxRect limits the box's height, and once
// on the left where the box is placed.
constexpr int kBoxMargin = 1;
constexpr int kBoxGap = 4;
// The picture's width plus kPictureGap gives the left edge of the picture style's text.
constexpr int kPictureWidth = 44;
constexpr int kPictureHeight = 20;
// The knob is inset by kKnobMargin at the top, at the bottom and on its outer side. At 96 dpi a
// checked knob spans 44 - 2 - 18 = 24 to 42 from the frame's left, and an unchecked one spans 2 to
// 20.
constexpr int kKnobWidth = 18;
constexpr int kKnobMargin = 2;
constexpr int kPictureGap = 3;

// The state picture: a framed switch whose knob sits left (unchecked, grey)
// or right (checked, green).
void DrawStatePicture(ui::Canvas& canvas, ui::Point at, bool checked) {
    // The frame's top-left corner is the given point, and its size is scaled to the screen's dpi.
    ui::Rect frame = ui::Rect::FromSize(at.x, at.y, ui::ScaleToDpi(kPictureWidth), ui::ScaleToDpi(kPictureHeight));
    canvas.FillSolidRect(frame, checked ? ui::Rgb(0, 160, 0) : ui::Rgb(192, 192, 192));
    canvas.FrameRect(frame, ui::Brush::Solid(ui::Rgb(64, 64, 64)));
    const int margin = ui::ScaleToDpi(kKnobMargin);
    const int knob = ui::ScaleToDpi(kKnobWidth);
    int knobLeft = checked ? frame.right - margin - knob : frame.left + margin;
    canvas.FillSolidRect({knobLeft, frame.top + margin, knobLeft + knob, frame.bottom - margin}, ui::Rgb(255, 255, 255));
}

}  // namespace

// The four codes given to the base are the events this control fires below: X2 and X3 on focus
// gained and lost, X8 and X9 after a click.
CMyCheckBox::CMyCheckBox() : KeyForwardingControl({u"X2", u"X3", u"X8", u"X9"}) {
    controlType = kControlCheckBox;
    // "-1" is a negative colour text, so SetBackColor treats it as no brush of its own, matching
    // the two fields below.
    backColor = Text(u"-1");
    hasOwnBrush = false;
    ownBrush = ui::Brush::Null();
}

void CMyCheckBox::BuildFromRow(ControlBuild& build) {
    build.Visible();
    build.ForeColor();
    build.Binding();
    build.ValueType();
    build.ClassColumns();
    build.Caption();
    build.Enabled();
    build.Create(false, true);
    build.SourceValues();
}

// Only the push-like and picture styles show the two state texts.
void CMyCheckBox::ApplyPageRow(const PageControlRow& row) {
    pictureStyle = row.Int(PGDSTP);
    checkedText = row.Get(PGDTX1);
    uncheckedText = row.Get(PGDTX0);
}

// The control is a tab stop only while enabled. SetEnabled keeps the window's style in step with
// this after creation.
std::uint32_t CMyCheckBox::ExtraStyle() const { return enabled ? ui::WS_TABSTOP : 0; }

void CMyCheckBox::SetAlignment(int code) {
    // An unchanged code returns early, so the window is not repainted.
    if (code == alignment) return;
    alignment = code;
    if (IsCreated()) Invalidate(true);
}

void CMyCheckBox::SetBackColor(const Text& color) {
    backColor = color;
    // A negative number, such as "-1", leaves a null brush, and the paint routines then skip
    // filling the background.
    hasOwnBrush = TextToInt(color) >= 0;
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorText(color)) : ui::Brush::Null();
}

void CMyCheckBox::SetBorder(int mode) {
    WindowControl::SetBorder(mode);
    if (IsCreated()) Invalidate(true);
}

void CMyCheckBox::SetEnabled(bool on) {
    WindowControl::SetEnabled(on);
    // Enabling adds WS_TABSTOP and disabling removes it, which matches ExtraStyle for a new
    // window.
    if (IsCreated()) ModifyStyle(on ? 0 : ui::WS_TABSTOP, on ? ui::WS_TABSTOP : 0, 0);
}

// Spaces and tabs are dropped and letters are upper-cased. An all-digit text is checked when any
// digit is not zero ("007" is checked, "000" is not). Any other text is checked unless it is FALSE
// or NO, so "yes" and "-1" are checked. An empty text counts as all digits with no non-zero digit,
// so it is unchecked.
bool CMyCheckBox::IsCheckedValue(const Text& value) {
    std::u16string folded;
    for (char16_t c : value.view()) {
        if (c == u' ' || c == u'\t') continue;
        folded += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    bool digitsOnly = true;
    bool nonZero = false;
    for (char16_t c : folded) {
        if (c < u'0' || c > u'9') {
            digitsOnly = false;
            break;
        }
        if (c != u'0') nonZero = true;
    }
    if (digitsOnly) return nonZero;
    return folded != u"FALSE" && folded != u"NO";
}

void CMyCheckBox::ApplyState(bool checked) {
    // Both states are set together, so GetValue answers the same whichever style reads them.
    ownChecked_ = checked;
    checkState_ = checked ? 1 : 0;
    if (IsCreated()) Invalidate(true);
}

void CMyCheckBox::SetValue(const Text& newValue) {
    value = newValue;
    bool checked = IsCheckedValue(newValue);
    // This checks the raw text, ignoring spaces and tabs. A numeric value marks the form modified
    // even before the window exists, while other text does so only once the window exists. An
    // empty text counts as numeric.
    bool digits = true;
    for (char16_t c : newValue.view()) {
        if (c != u' ' && c != u'\t' && (c < u'0' || c > u'9')) digits = false;
    }
    ApplyState(checked);
    // Before creation GetValue returns the stored text, so the variables receive the text as given
    // (for example "yes") instead of "1" or "0".
    StoreIntoVariables();
    if ((digits || IsCreated()) && form) form->MarkModified(id);
    if (IsCreated() && pictureStyle == kStylePicture) RepaintFormUnder(*this);
}

void CMyCheckBox::SetChecked(int state) {
    value = IntText(state);
    // Without a window only the stored text changes. Create later replays it through SetValue,
    // which then copies it into the variables.
    if (!IsCreated()) return;
    ApplyState(state != 0);
    StoreIntoVariables();
    if (form) form->MarkModified(id);
    if (pictureStyle == kStylePicture) RepaintFormUnder(*this);
}

// Before creation this is the text as last set. The box and push-like styles map the third state
// (2) to an empty text.
Text CMyCheckBox::GetValue() {
    if (!IsCreated()) return value;
    if (pictureStyle == kStylePicture) return Text(ownChecked_ ? u"1" : u"0");
    switch (checkState_) {
        case 0: return Text(u"0");
        case 1: return Text(u"1");
        default: return Text();
    }
}

void CMyCheckBox::StoreIntoVariables() {
    if (!appState) return;
    Text current = GetValue();
    // The project variable is written only for slots 0 to 999, with the form's table prefix. The
    // page variable is written only for slots 0 to 99. Either or both may be written, and a slot
    // of -1 skips it.
    if (sourceValue1 >= 0 && sourceValue1 <= 999) {
        Text prefix = form ? form->TablePrefix() : Text();
        SetVariableValue(*appState, nullptr, nullptr, sourceValue1, current, true, 0, prefix);
    }
    if (form && sourceValue2 >= 0 && sourceValue2 <= 99) form->LocalVariables().Set(sourceValue2, current, true, 0);
}

void CMyCheckBox::SetText(const Text& newText) {
    text = newText;
    if (!IsCreated()) return;
    // The window stays hidden during the change and is shown again only if it is visible and on a
    // shown plane.
    ShowWindow(ui::SW_HIDE);
    // The push-like and picture styles draw their state texts, not the window text, so for them
    // GetText returns the stored text.
    if (pictureStyle != kStylePushLike && pictureStyle != kStylePicture) SetWindowText(newText);
    if (visible && OnShownPlane()) ShowWindow(ui::SW_SHOW);
    RepaintAfterChange();
}

Text CMyCheckBox::GetText() {
    bool boxStyle = pictureStyle != kStylePushLike && pictureStyle != kStylePicture;
    return boxStyle && IsCreated() ? GetWindowText() : text;
}

bool CMyCheckBox::Create(ui::Window* parent, int windowId) {
    // A second Create only lays the control out again.
    if (IsCreated()) {
        Relayout();
        return true;
    }
    if (!WindowControl::Create(parent, windowId)) return false;
    // The stored colour, enabled state, border and value are applied again so the new window
    // matches them. SetValue also copies the value into the variables.
    SetBackColor(Text(backColor));
    SetEnabled(enabled);
    SetBorder(borderMode);
    SetValue(Text(value));
    // The window moves to the top of the z-order without moving or resizing.
    SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    return true;
}

void CMyCheckBox::Destroy() {
    // The state outlives the window: a new window shows it again.
    if (IsCreated()) value = GetValue();
    WindowControl::Destroy();
}

// In the box style, state 2 also becomes 1, because anything other than 1 turns into 1.
void CMyCheckBox::OnClicked() {
    if (pictureStyle == kStylePicture) {
        ownChecked_ = !ownChecked_;
        checkState_ = ownChecked_ ? 1 : 0;
    } else {
        // A two-state automatic box: a click toggles, the third state ends.
        checkState_ = checkState_ == 1 ? 0 : 1;
    }
    Invalidate(true);
    // The new state is read before the actions run, and the variables are updated first so the X8
    // and X9 actions see the new value.
    int state = pictureStyle == kStylePicture ? (ownChecked_ ? 1 : 0) : checkState_;
    StoreIntoVariables();
    if (state == 1) FireEvent(u"X8");
    if (state == 0) FireEvent(u"X9");
    // The actions may have closed the page with this box.
    if (!IsCreated()) return;
    if (pictureStyle == kStylePicture) {
        // The picture is painted again after the actions, which may have changed the value.
        Invalidate(true);
        RepaintFormUnder(*this);
    }
}

void CMyCheckBox::OnLButtonDown(ui::WParam keys, ui::Point p) {
    (void)keys;
    (void)p;
    // Taking focus fires X2 through OnSetFocus. The capture lets the release reach this control
    // even outside it.
    SetFocus();
    pressed_ = true;
    ui::SetCapture(this);
}

void CMyCheckBox::OnLButtonUp(ui::WParam keys, ui::Point p) {
    (void)keys;
    // A release counts as a click only after this control's own press and only inside the client
    // area, so dragging out before releasing cancels it.
    if (!pressed_) return;
    pressed_ = false;
    ui::ReleaseCapture();
    if (GetClientRect().Contains(p)) OnClicked();
}

void CMyCheckBox::OnSetFocus(ui::WindowHandle previous) {
    WindowControl::OnSetFocus(previous);
    FireEvent(u"X2");
}

void CMyCheckBox::OnKillFocus(ui::WindowHandle next) {
    WindowControl::OnKillFocus(next);
    FireEvent(u"X3");
}

bool CMyCheckBox::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the paint covers the whole client area
}

void CMyCheckBox::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    // Style 1 and any unknown code draw the box.
    switch (pictureStyle) {
        case kStylePushLike: PaintPushLike(canvas, r); break;
        case kStylePicture: PaintPicture(canvas, r); break;
        default: PaintBox(canvas, r); break;
    }
}

ui::Rect CMyCheckBox::BoxRect() const {
    ui::Rect r = GetClientRect();
    // As tall as a line of the text when that is taller than the standard
    // box (the page's scale or the screen's dpi made the font larger), but
    // never taller than the control.
    int size = std::max(ui::ScaleToDpi(kBoxSize), ui::LineHeight(GetFont()));
    // At 96 dpi, with a 16-pixel line in a control 14 pixels high: max(13, 16) = 16, then min(16,
    // 14 - 2) = 12, and the top is r.top + 1. A control less than 2 pixels high gives a size of 0.
    size = std::max(0, std::min(size, r.Height() - 2 * ui::ScaleToDpi(kBoxMargin)));
    int top = r.top + (r.Height() - size) / 2;
    return ui::Rect::FromSize(r.left + ui::ScaleToDpi(kBoxMargin), top, size, size);
}

void CMyCheckBox::PaintBox(ui::Canvas& canvas, const ui::Rect& r) {
    // A null brush leaves the background unpainted.
    const ui::Brush& brush = RequestColors(canvas, ui::WM_CTLCOLORBTN);
    if (!brush.IsNull()) canvas.FillRect(r, brush);
    ui::Rect box = BoxRect();
    canvas.FillSolidRect(box, ui::Rgb(255, 255, 255));
    canvas.FrameRect(box, ui::Brush::Solid(ui::Rgb(0, 0, 0)));
    // State 2 draws a grey tick.
    if (checkState_ != 0) {
        ui::ColorRef mark = checkState_ == 1 ? ui::Rgb(0, 0, 0) : ui::Rgb(128, 128, 128);
        ui::DrawCheckTick(canvas, box, mark);
    }
    // Alignment code 2 centres the text and 3 right-aligns it. Any other code leaves it
    // left-aligned.
    ui::Rect textRect{box.right + ui::ScaleToDpi(kBoxGap), r.top, r.right, r.bottom};
    unsigned format = ui::DT_WORDBREAK | ui::DT_NOPREFIX;
    if (alignment == 2) format |= ui::DT_CENTER;
    if (alignment == 3) format |= ui::DT_RIGHT;
    if (font_) canvas.SelectFont(font_);
    ui::Rect measured = textRect;
    // The text is measured first and then centred vertically when it fits. For example, a 20-pixel
    // area holding 16 pixels of text moves down by 2. Taller text stays at the top.
    canvas.DrawText(GetWindowText(), measured, format | ui::DT_CALCRECT);
    int slack = textRect.Height() - measured.Height();
    if (slack > 0) textRect.top += slack / 2;
    canvas.SetBkMode(ui::TRANSPARENT);
    canvas.DrawText(GetWindowText(), textRect, format);
}

void CMyCheckBox::PaintPushLike(ui::Canvas& canvas, const ui::Rect& r) {
    const ui::Brush& brush = RequestColors(canvas, ui::WM_CTLCOLORBTN);
    // Unlike the other looks, this one falls back to the button-face colour when no brush is
    // given.
    canvas.FillRect(r, brush.IsNull() ? ui::Brush::Solid(ui::GetSysColor(ui::COLOR_BTNFACE)) : brush);
    // Only state 1 draws the edge as pressed.
    DrawPushEdge(canvas, r, checkState_ == 1);
    ui::Rect inner = r.Inflate(-3, -2);
    // This look defaults to centred text; code 1 aligns left and code 3 aligns right.
    unsigned format = ui::DT_CENTER | ui::DT_WORDBREAK | ui::DT_NOPREFIX;
    if (alignment == 1) format = ui::DT_WORDBREAK | ui::DT_NOPREFIX;
    if (alignment == 3) format = ui::DT_RIGHT | ui::DT_WORDBREAK | ui::DT_NOPREFIX;
    if (font_) canvas.SelectFont(font_);
    canvas.SetBkMode(ui::TRANSPARENT);
    // State 2 shows the unchecked text.
    const Text& caption = checkState_ == 1 ? checkedText : uncheckedText;
    ui::Rect measured = inner;
    canvas.DrawText(caption, measured, format | ui::DT_CALCRECT);
    int slack = inner.Height() - measured.Height();
    if (slack > 0) inner.top += slack / 2;
    canvas.DrawText(caption, inner, format);
}

void CMyCheckBox::PaintPicture(ui::Canvas& canvas, const ui::Rect& r) {
    const ui::Brush& brush = RequestColors(canvas, ui::WM_CTLCOLORBTN);
    if (!brush.IsNull()) canvas.FillRect(r, brush);
    // A picture taller than the item keeps its bottom on the item's bottom.
    int free = r.Height() - ui::ScaleToDpi(kPictureHeight);
    // An item 30 pixels high gives y = 5. One 16 pixels high gives y = -4, so the picture's top
    // lies 4 pixels above the item.
    int y = free > 0 ? free / 2 : free;
    DrawStatePicture(canvas, {r.left, r.top + y}, ownChecked_);
    ui::Rect textRect{r.left + ui::ScaleToDpi(kPictureWidth + kPictureGap), r.top, r.right, r.bottom};
    // This look sets its own text colour from the fore colour.
    canvas.SetTextColor(ParseColorText(foreColor));
    canvas.SetBkMode(ui::TRANSPARENT);
    if (font_) canvas.SelectFont(font_);
    const Text& caption = ownChecked_ ? checkedText : uncheckedText;
    ui::Rect measured = textRect;
    canvas.DrawText(caption, measured, ui::DT_NOPREFIX | ui::DT_CALCRECT);
    // The shift centres the measured text in the remaining height, and it is negative when the
    // text is taller. The next line then pins the top at 0 and keeps the height.
    int shift = (textRect.bottom - measured.bottom) / 2;
    int height = measured.Height();
    measured = measured.Offset(0, shift);
    if (measured.top < 0) measured = {measured.left, 0, measured.right, height};
    canvas.DrawText(caption, measured, ui::DT_NOPREFIX);
}

}  // namespace wc
