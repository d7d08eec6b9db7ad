// The button control: its states, clicks, keys and painting in each kind.
#include "platform/ui/widgets/button.h"

#include <algorithm>

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/owner_draw.h"

namespace wc::ui {

namespace {

// These are the BS_LEFT/BS_RIGHT/BS_CENTER bits. A value matching none of them keeps the caller's
// default alignment.
constexpr std::uint32_t kHorizontalMask = 0x0300;
// These are the BS_TOP/BS_BOTTOM bits; any other value centres the caption vertically.
constexpr std::uint32_t kVerticalMask = 0x0C00;

}  // namespace

// WS_CHILD is always added, so a control is never created as a top-level window.
bool Button::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text) {
    return Create(parent, rect, style | WS_CHILD, id, text);
}

// Radio kinds count as check kinds here, so they keep and report a check state, and a BS_PUSHLIKE
// one paints sunken while checked.
bool Button::IsCheckKind() const {
    std::uint32_t kind = Kind();
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
           IsRadioKind();
}

bool Button::IsRadioKind() const { return Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON; }

LResult Button::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    // Only check kinds and owner-drawn buttons report their state; plain push buttons and group
    // boxes always answer 0.
    case BM_GETCHECK: return IsCheckKind() || Kind() == BS_OWNERDRAW ? check_ : 0;
    case BM_SETCHECK: {
        int state = static_cast<int>(wParam);
        // Other kinds ignore the request. A repaint happens only when the state really changes.
        if ((IsCheckKind() || Kind() == BS_OWNERDRAW) && state != check_) {
            check_ = state;
            Invalidate();
        }
        return 0;
    }
    case BM_GETSTATE:
        // Combines the check state with the BST_PUSHED and BST_FOCUS bits.
        return check_ | (pushed_ ? BST_PUSHED : 0) | (HasFocus() ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(wParam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces only the low 16 style bits, which hold the button kind and options, and keeps
        // the window style in the high half. A nonzero lParam asks for a repaint.
        SetStyle((GetStyle() & 0xFFFF0000u) | (static_cast<std::uint32_t>(wParam) & 0xFFFFu));
        if (lParam) Invalidate();
        return 0;
    case BM_CLICK: Click(); return 0;
    // Tells dialog navigation which kind of button this is, so it can move the default push button
    // and group radio buttons.
    case WM_GETDLGCODE:
        if (Kind() == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (Kind() == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsRadioKind()) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_SETTEXT: {
        // The base procedure stores the text first, so the repaint draws the new caption.
        LResult r = Window::WindowProc(message, wParam, lParam);
        Invalidate();
        return r;
    }
    case WM_ENABLE:
        // Disabling clears the mouse and space-bar presses, so the button paints raised, and a
        // later release or key-up finds nothing to click.
        if (!wParam) {
            tracking_ = false;
            spaceDown_ = false;
            pushed_ = false;
        }
        Invalidate();
        return 0;
    default: return Window::WindowProc(message, wParam, lParam);
    }
}

// Repaints only on a change, so repeated mouse moves inside the button draw nothing.
void Button::SetPushed(bool pushed) {
    if (pushed == pushed_) return;
    pushed_ = pushed;
    Invalidate();
}

void Button::Click() {
    switch (Kind()) {
    // Goes through BM_SETCHECK like an outside caller. An indeterminate box (2) becomes checked,
    // and an auto three-state box cycles 0 to 1 to 2 to 0. BN_CLICKED is sent after the state
    // change, so the parent sees the new state.
    case BS_AUTOCHECKBOX: SendMessage(BM_SETCHECK, check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SendMessage(BM_SETCHECK, static_cast<WParam>((check_ + 1) % 3)); break;
    case BS_AUTORADIOBUTTON: CheckInGroup(); break;
    default: break;
    }
    NotifyCommand(*this, BN_CLICKED);
}

// Checks this radio button and clears the automatic radio buttons of its
// group: the siblings from the last one with WS_GROUP up to the next one.
void Button::CheckInGroup() {
    // Without a parent the group is just this button. Example: siblings A(WS_GROUP), B, C,
    // D(WS_GROUP) with this being C: `first` walks back to A and `last` stops at D, so A and B are
    // cleared and C is checked. A button carrying WS_GROUP starts its own group.
    Window* parent = Parent();
    std::vector<Window*> siblings = parent ? parent->ChildrenInCreationOrder() : std::vector<Window*>{this};
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end()) return;
    auto first = self;
    while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
    auto last = self + 1;
    while (last != siblings.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it) {
        auto* radio = dynamic_cast<Button*>(*it);
        // Only automatic radio buttons are cleared; plain BS_RADIOBUTTON siblings keep their
        // state.
        if (radio && radio != this && radio->Kind() == BS_AUTORADIOBUTTON) radio->SetCheck(BST_UNCHECKED);
    }
    SetCheck(BST_CHECKED);
}

void Button::OnLButtonDown(WParam, Point) {
    // Focus handlers run during SetFocus, and the check after it keeps a control that is no longer
    // created from taking the capture.
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    SetCapture(this);
    tracking_ = true;
    SetPushed(true);
}

void Button::OnMouseMove(WParam, Point p) {
    // While the stylus is held, the pushed look follows whether it is inside the client area, so
    // dragging out raises the button again.
    if (tracking_) SetPushed(GetClientRect().Contains(p));
}

void Button::OnLButtonUp(WParam, Point p) {
    if (!tracking_) return;
    tracking_ = false;
    // A click needs the release inside while still pushed. Capture is released before Click, so
    // the click's handlers run without it.
    bool inside = pushed_ && GetClientRect().Contains(p);
    SetPushed(false);
    if (GetCaptureWindow() == this) ReleaseCapture();
    if (inside) Click();
}

void Button::OnKeyDown(int key, LParam flags) {
    // Bit 30 of the key flags marks an auto-repeat, so holding space presses only once. Group
    // boxes never press.
    bool repeat = (flags & (LParam{1} << 30)) != 0;
    if (key == VK_SPACE && !repeat && Kind() != BS_GROUPBOX) {
        spaceDown_ = true;
        SetPushed(true);
    }
}

void Button::OnKeyUp(int key, LParam) {
    // Clicks only when the space press began here, so a key-up whose key-down went elsewhere does
    // nothing.
    if (key == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        SetPushed(false);
        Click();
    }
}

void Button::OnSetFocus(WindowHandle) {
    Invalidate();
    if (GetStyle() & BS_NOTIFY) NotifyCommand(*this, BN_SETFOCUS);
}

void Button::OnKillFocus(WindowHandle) {
    // Losing focus in the middle of a press cancels it without a click and gives the capture back.
    if (tracking_ || spaceDown_) {
        tracking_ = false;
        spaceDown_ = false;
        if (GetCaptureWindow() == this) ReleaseCapture();
        SetPushed(false);
    }
    Invalidate();
    if (GetStyle() & BS_NOTIFY) NotifyCommand(*this, BN_KILLFOCUS);
}

// --- Painting

void Button::OnPaint(Canvas& canvas) {
    std::uint32_t kind = Kind();
    if (kind == BS_OWNERDRAW) PaintOwnerDrawn(canvas);
    else if (kind == BS_GROUPBOX) PaintGroupBox(canvas);
    else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (GetStyle() & BS_PUSHLIKE))
        PaintPush(canvas, pushed_ || (IsCheckKind() && check_ == BST_CHECKED));
    else PaintCheck(canvas);
}

// Horizontal alignment comes from the style bits, or `defaultHorizontal` when none is set.
// Single-line captions are aligned by DrawText itself. Multiline ones are measured and then
// placed.
void Button::DrawCaption(Canvas& canvas, Rect area, unsigned defaultHorizontal) {
    std::uint32_t style = GetStyle();
    unsigned format = defaultHorizontal;
    switch (style & kHorizontalMask) {
    case BS_LEFT: format = DT_LEFT; break;
    case BS_RIGHT: format = DT_RIGHT; break;
    case BS_CENTER: format = DT_CENTER; break;
    default: break;
    }
    std::uint32_t vertical = style & kVerticalMask;
    if (!IsWindowEnabled()) canvas.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    canvas.SetBkMode(TRANSPARENT);
    Text caption = GetWindowText();
    if (!(style & BS_MULTILINE)) {
        format |= DT_SINGLELINE | (vertical == BS_TOP ? DT_TOP : vertical == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER);
        canvas.DrawText(caption, area, format);
        return;
    }
    format |= DT_WORDBREAK;
    Rect measured = area;
    int height = canvas.DrawText(caption, measured, format | DT_CALCRECT);
    int top = vertical == BS_TOP      ? area.top
              : vertical == BS_BOTTOM ? area.bottom - height
                                      : area.top + (area.Height() - height) / 2;
    Rect place{area.left, std::max(area.top, top), area.right, std::min(area.bottom, top + height)};
    canvas.DrawText(caption, place, format);
}

void Button::PaintPush(Canvas& canvas, bool sunken) {
    Rect client = GetClientRect();
    const Brush& brush = RequestControlColors(*this, canvas, WM_CTLCOLORBTN);
    if (!brush.IsNull()) canvas.FillRect(client, brush);
    Rect face = client;
    // A default push button gets a one-pixel frame, and its face shrinks by one on each side
    // inside it.
    if (Kind() == BS_DEFPUSHBUTTON) {
        canvas.FrameRect(face, Brush::Solid(GetSysColor(COLOR_WINDOWFRAME)));
        face = face.Inflate(-1, -1);
    }
    Rect inner = sunken ? DrawSunkenEdge(canvas, face) : DrawRaisedEdge(canvas, face);
    Rect text = inner.Inflate(-1, -1);
    // A sunken button shifts its caption one pixel right and down, so the caption looks pressed.
    if (sunken) text = text.Offset(1, 1);
    DrawCaption(canvas, text, DT_CENTER);
    if (HasFocus()) canvas.DrawFocusRect(inner.Inflate(-1, -1));
}

void Button::PaintCheck(Canvas& canvas) {
    Rect client = GetClientRect();
    const Brush& brush = RequestControlColors(*this, canvas, WM_CTLCOLORBTN);
    if (!brush.IsNull()) canvas.FillRect(client, brush);
    ColorRef textColor = canvas.GetTextColor();
    // The box is 13 pixels at 96 dpi and (13*192+48)/96 = 26 at 192 dpi, but never taller than the
    // client area. It is centred vertically.
    int size = std::min(ScaleToDpi(13), client.Height());
    bool boxRight = (GetStyle() & BS_LEFTTEXT) != 0;
    int top = client.top + (client.Height() - size) / 2;
    Rect box = boxRight ? Rect{client.right - size, top, client.right, top + size} : Rect{0, top, size, top + size};
    // The box is filled with the button face colour while pushed or disabled, otherwise with the
    // window colour.
    ColorRef fill = pushed_ || !IsWindowEnabled() ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
    ColorRef mark = IsWindowEnabled() ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    if (IsRadioKind()) {
        Pen oldPen = canvas.SelectPen(Pen::Solid(GetSysColor(COLOR_WINDOWFRAME)));
        Brush oldBrush = canvas.SelectBrush(Brush::Solid(fill));
        canvas.Ellipse(box);
        if (check_ == BST_CHECKED) {
            // Inset of the inner dot: 3 for a 13-pixel circle, 6 for 26, at least 2. The old pen
            // and brush are put back after drawing.
            int dot = std::max(2, size / 4);
            canvas.SelectPen(Pen::Null());
            canvas.SelectBrush(Brush::Solid(mark));
            canvas.Ellipse(box.Inflate(-dot, -dot));
        }
        canvas.SelectPen(oldPen);
        canvas.SelectBrush(oldBrush);
    } else {
        canvas.FillSolidRect(box, fill);
        canvas.FrameRect(box, Brush::Solid(GetSysColor(COLOR_WINDOWFRAME)));
        // An indeterminate box (any state other than checked or unchecked) gets a grey tick.
        if (check_ != BST_UNCHECKED) {
            DrawCheckTick(canvas, box, check_ == BST_CHECKED ? mark : GetSysColor(COLOR_GRAYTEXT));
        }
    }
    canvas.SetTextColor(textColor);
    int gap = ScaleToDpi(4);
    // BS_LEFTTEXT puts the caption to the left of a box on the right, with a gap of 4 pixels
    // scaled to the dpi.
    Rect text = boxRight ? Rect{client.left, client.top, box.left - gap, client.bottom}
                         : Rect{box.right + gap, client.top, client.right, client.bottom};
    DrawCaption(canvas, text, DT_LEFT);
    if (HasFocus()) canvas.DrawFocusRect(text);
}

void Button::PaintGroupBox(Canvas& canvas) {
    Rect client = GetClientRect();
    const Brush& brush = RequestControlColors(*this, canvas, WM_CTLCOLORSTATIC);
    int lineHeight = canvas.GetTextMetrics().height;
    // The frame starts half a text line down, so the caption sits across its top edge. Only the
    // strip behind the caption is filled, and the inside of the box is left unpainted.
    Rect frame{client.left, client.top + lineHeight / 2, client.right, client.bottom};
    canvas.FrameRect(frame, Brush::Solid(GetSysColor(COLOR_BTNSHADOW)));
    Text caption = GetWindowText();
    if (caption.IsEmpty()) return;
    int indent = ScaleToDpi(6);
    Rect text{client.left + indent, client.top, client.right - indent, client.top + lineHeight};
    Rect measured = text;
    canvas.DrawText(caption, measured, DT_SINGLELINE | DT_CALCRECT);
    // Covers the frame line under the caption, with 2 pixels to spare on each side, but never
    // beyond the text area.
    Rect behind{text.left - 2, text.top, std::min(text.right, measured.right + 2), text.bottom};
    if (!brush.IsNull()) canvas.FillRect(behind, brush);
    if (!IsWindowEnabled()) canvas.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    canvas.SetBkMode(TRANSPARENT);
    canvas.DrawText(caption, text, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

void Button::PaintOwnerDrawn(Canvas& canvas) {
    Rect client = GetClientRect();
    const Brush& brush = RequestControlColors(*this, canvas, WM_CTLCOLORBTN);
    if (!brush.IsNull()) canvas.FillRect(client, brush);
    Window* parent = Parent();
    // Without a parent only the background is painted, since no window could draw the item.
    if (!parent) return;
    DrawItemStruct item;
    item.ctlType = ODT_BUTTON;
    item.ctlId = GetDlgCtrlID();
    item.itemId = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (pushed_ ? ODS_SELECTED : 0u) | (HasFocus() ? ODS_FOCUS : 0u) |
                     (IsWindowEnabled() ? 0u : ODS_DISABLED);
    item.item = Handle();
    item.canvas = &canvas;
    item.rcItem = client;
    // The item lives on this stack frame, so its address is valid only while the parent handles
    // WM_DRAWITEM.
    parent->SendMessage(WM_DRAWITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&item));
}

void DrawCheckTick(Canvas& canvas, const Rect& box, ColorRef color) {
    int size = box.Width();
    Pen oldPen = canvas.SelectPen(Pen::Solid(color));
    int l = box.left + size / 5;
    int m = box.left + size * 2 / 5;
    int r = box.right - size / 5;
    int y = box.top + size / 2;
    // Draws the tick twice, one pixel apart, to make it two pixels thick. Example with a 13-pixel
    // box at (0,0): l=2, m=5, r=11, y=6; the first stroke runs from (2,5) down to (5,8) and then
    // up to (12,1).
    for (int dy = 0; dy < 2; ++dy) {
        canvas.MoveTo({l, y + dy - 1});
        canvas.LineTo({m, y + dy + (m - l) - 1});
        canvas.LineTo({r + 1, y + dy + (m - l) - 1 - (r + 1 - m)});
    }
    canvas.SelectPen(oldPen);
}

}  // namespace wc::ui
