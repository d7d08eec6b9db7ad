// The shared window operations of window-based controls.
#include "forms/window_control.h"

#include "forms/control_blink.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr int kEdgeLeft = 0;
constexpr int kEdgeTop = 1;
constexpr int kEdgeWidth = 2;
constexpr int kEdgeHeight = 3;

}  // namespace

WindowControl::WindowControl(std::vector<std::u16string_view> eventCodes) : events_(std::move(eventCodes)) {}

void WindowControl::Show(bool show) {
    if (IsCreated()) ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

void WindowControl::ApplyFont() {
    if (!IsCreated()) return;
    font_ = CreateControlFont(form, fontName, fontSize[static_cast<std::size_t>(CurrentLayout())], fontStyle);
    ui::Window::SetFont(font_, true);
}

void WindowControl::SetForeColor(const Text& color) {
    foreColor = color;
    RepaintAfterChange();
}

void WindowControl::SetBackColor(const Text& color) {
    backColor = color;
    hasOwnBrush = !IsTransparentColor(color);
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorTextWhite(color)) : ui::Brush::Null();
    RepaintAfterChange();
}

void WindowControl::SetBorder(int mode) {
    borderMode = mode;
    if (!IsCreated()) return;
    constexpr std::uint32_t frame = ui::SWP_FRAMECHANGED | ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOZORDER;
    if (mode == 1) {
        ModifyStyle(0, ui::WS_BORDER, frame);
    } else {
        ModifyStyle(ui::WS_BORDER, 0, frame);
    }
}

void WindowControl::SetEnabled(bool on) {
    enabled = on;
    if (IsCreated()) EnableWindow(on);
}

void WindowControl::Relayout() {
    if (!IsCreated()) return;
    ApplyFont();
    MoveWindow(ScreenRect(), true);
}

void WindowControl::SetText(const Text& newText) {
    text = newText;
    if (!IsCreated()) return;
    SetWindowText(newText);
    RepaintAfterChange();
}

void WindowControl::MoveEdge(int edge, int value) {
    if (!IsCreated() || !form) return;
    ui::Rect r = GetRectInParent();
    switch (edge) {
        case kEdgeLeft: r = r.Offset(form->Scale(value, 1) - form->ScrollX() - r.left, 0); break;
        case kEdgeTop: r = r.Offset(0, form->Scale(value, 2) - form->ScrollY() - r.top); break;
        case kEdgeWidth: r.right = r.left + form->Scale(value, 1); break;
        case kEdgeHeight: r.bottom = r.top + form->Scale(value, 2); break;
        default: break;
    }
    MoveWindow(r, true);
}

namespace {

// The design value a setter stores: with a second layout derived from the
// first, a value given in layout 1 is converted from layout-0 units first.
int StoredValue(const ControlInterface& control, int value, bool xAxis) {
    if (!control.form || !control.appState) return value;
    if (control.form->Layout() != 1 || control.appState->RotationMode != 2) return value;
    return xAxis ? control.form->ScaleX(value) : control.form->ScaleY(value);
}

}  // namespace

void WindowControl::SetLeft(int left) {
    left = StoredValue(*this, left, true);
    ui::Rect& r = LayoutRect();
    r = r.Offset(left - r.left, 0);
    MoveEdge(kEdgeLeft, left);
}

void WindowControl::SetTop(int top) {
    top = StoredValue(*this, top, false);
    ui::Rect& r = LayoutRect();
    r = r.Offset(0, top - r.top);
    MoveEdge(kEdgeTop, top);
}

void WindowControl::SetWidth(int width) {
    width = StoredValue(*this, width, true);
    ui::Rect& r = LayoutRect();
    r.right = r.left + width;
    MoveEdge(kEdgeWidth, width);
    if (form) form->MarkModified(id);
}

void WindowControl::SetHeight(int height) {
    height = StoredValue(*this, height, false);
    ui::Rect& r = LayoutRect();
    r.bottom = r.top + height;
    MoveEdge(kEdgeHeight, height);
    if (form) form->MarkModified(id);
}

bool WindowControl::Create(ui::Window* parent, int windowId) {
    if (IsCreated()) {
        Relayout();
        return true;
    }
    std::uint32_t style = ui::WS_CHILD | ExtraStyle();
    if (borderMode == 1) style |= ui::WS_BORDER;
    if (!enabled) style |= ui::WS_DISABLED;
    if (visible && OnShownPlane()) style |= ui::WS_VISIBLE;
    if (!ui::Window::Create(parent, ScreenRect(), style, windowId, text)) return false;
    ApplyFont();
    return true;
}

void WindowControl::Destroy() {
    if (IsCreated()) DestroyWindow();
    font_.reset();
    behindBrush = ui::Brush::Null();
    hasBehindBrush = false;
}

bool WindowControl::FireEvent(std::u16string_view code) {
    if (!events_.Has(code) || !form) return false;
    return form->RunEvent(id, code);
}

ui::LResult WindowControl::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    if (message == kControlBlinkMessage) {
        HandleControlBlinkStep(wParam, lParam);
        return 0;
    }
    return ui::Window::WindowProc(message, wParam, lParam);
}

const ui::Brush& WindowControl::RequestColors(ui::Canvas& canvas, ui::MessageId ctlColorMessage) {
    return ui::RequestControlColors(*this, canvas, ctlColorMessage);
}

}  // namespace wc
