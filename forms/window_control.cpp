// The shared window operations of window-based controls.
#include "forms/window_control.h"

#include "forms/control_blink.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/edit.h"
#include "platform/ui/widgets/list_box.h"
#include "platform/ui/widgets/list_view.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Which side of the rectangle MoveEdge changes.
constexpr int kEdgeLeft = 0;
constexpr int kEdgeTop = 1;
constexpr int kEdgeWidth = 2;
constexpr int kEdgeHeight = 3;

}  // namespace

// events_ holds the event codes this control can fire; FireEvent refuses any other code.
template <class W>
WindowControlOf<W>::WindowControlOf(std::vector<std::u16string_view> eventCodes) : events_(std::move(eventCodes)) {}

template <class W>
void WindowControlOf<W>::Show(bool show) {
    if (this->IsCreated()) this->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
}

template <class W>
void WindowControlOf<W>::ApplyFont() {
    if (!this->IsCreated()) return;
    // The size is picked by the current layout's index. The font is held in font_ until Destroy
    // resets it.
    font_ = CreateControlFont(form, fontName, fontSize[static_cast<std::size_t>(CurrentLayout())], fontStyle);
    W::SetFont(font_, true);
}

template <class W>
void WindowControlOf<W>::SetForeColor(const Text& color) {
    foreColor = color;
    RepaintAfterChange();
}

template <class W>
void WindowControlOf<W>::SetBackColor(const Text& color) {
    backColor = color;
    // A transparent colour gets a null brush and hasOwnBrush false; any other colour gets a solid
    // brush of the parsed colour.
    hasOwnBrush = !IsTransparentColor(color);
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorTextWhite(color)) : ui::Brush::Null();
    RepaintAfterChange();
}

template <class W>
void WindowControlOf<W>::SetBorder(int mode) {
    borderMode = mode;
    if (!this->IsCreated()) return;
    // SWP_FRAMECHANGED makes the window recompute its frame after the style change; the other
    // flags keep its position, size and z-order.
    constexpr std::uint32_t frame = ui::SWP_FRAMECHANGED | ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOZORDER;
    // Only mode 1 adds the border; every other mode removes it.
    if (mode == 1) {
        this->ModifyStyle(0, ui::WS_BORDER, frame);
    } else {
        this->ModifyStyle(ui::WS_BORDER, 0, frame);
    }
}

template <class W>
void WindowControlOf<W>::SetEnabled(bool on) {
    enabled = on;
    if (this->IsCreated()) this->EnableWindow(on);
}

template <class W>
void WindowControlOf<W>::Relayout() {
    if (!this->IsCreated()) return;
    ApplyFont();
    this->MoveWindow(ScreenRect(), true);
}

template <class W>
void WindowControlOf<W>::SetText(const Text& newText) {
    text = newText;
    if (!this->IsCreated()) return;
    this->SetWindowText(newText);
    RepaintAfterChange();
}

template <class W>
void WindowControlOf<W>::MoveEdge(int edge, int value) {
    // Works on the live window's rectangle. Left and top are shifted to the scaled design value
    // minus the scroll offset, keeping the size. Example: a left scaled to 150 with ScrollX 20 and
    // a current left of 100 offsets by 30, giving 130. Width and height keep left and top.
    if (!this->IsCreated() || !form) return;
    ui::Rect r = this->GetRectInParent();
    switch (edge) {
        case kEdgeLeft: r = r.Offset(form->Scale(value, 1) - form->ScrollX() - r.left, 0); break;
        case kEdgeTop: r = r.Offset(0, form->Scale(value, 2) - form->ScrollY() - r.top); break;
        case kEdgeWidth: r.right = r.left + form->Scale(value, 1); break;
        case kEdgeHeight: r.bottom = r.top + form->Scale(value, 2); break;
        default: break;
    }
    this->MoveWindow(r, true);
}

namespace {

// The design value a setter stores: with a second layout derived from the
// first, a value given in layout 1 is converted from layout-0 units first.
int StoredValue(const ControlInterface& control, int value, bool xAxis) {
    if (!control.form || !control.appState) return value;
    // Only layout 1 with RotationMode 2 converts; in every other case the value is stored as
    // given.
    if (control.form->Layout() != 1 || control.appState->RotationMode != 2) return value;
    return xAxis ? control.form->ScaleX(value) : control.form->ScaleY(value);
}

}  // namespace

template <class W>
void WindowControlOf<W>::SetLeft(int left) {
    left = StoredValue(*this, left, true);
    // The design rectangle of the current layout is updated even before the window exists;
    // MoveEdge then follows with the live window.
    ui::Rect& r = LayoutRect();
    r = r.Offset(left - r.left, 0);
    MoveEdge(kEdgeLeft, left);
}

template <class W>
void WindowControlOf<W>::SetTop(int top) {
    top = StoredValue(*this, top, false);
    ui::Rect& r = LayoutRect();
    r = r.Offset(0, top - r.top);
    MoveEdge(kEdgeTop, top);
}

template <class W>
void WindowControlOf<W>::SetWidth(int width) {
    width = StoredValue(*this, width, true);
    ui::Rect& r = LayoutRect();
    r.right = r.left + width;
    MoveEdge(kEdgeWidth, width);
    // Only size changes mark the control modified on the form; SetLeft and SetTop do not.
    if (form) form->MarkModified(id);
}

template <class W>
void WindowControlOf<W>::SetHeight(int height) {
    height = StoredValue(*this, height, false);
    ui::Rect& r = LayoutRect();
    r.bottom = r.top + height;
    MoveEdge(kEdgeHeight, height);
    if (form) form->MarkModified(id);
}

template <class W>
bool WindowControlOf<W>::Create(ui::Window* parent, int windowId) {
    // Calling Create on an existing window only lays it out again and reports success.
    if (this->IsCreated()) {
        Relayout();
        return true;
    }
    std::uint32_t style = ui::WS_CHILD | ExtraStyle();
    if (borderMode == 1) style |= ui::WS_BORDER;
    if (!enabled) style |= ui::WS_DISABLED;
    // The window starts visible only when the control is visible and on the plane being shown.
    if (visible && OnShownPlane()) style |= ui::WS_VISIBLE;
    if (!this->W::Create(parent, ScreenRect(), style, windowId, text)) return false;
    // The font is applied after creation, since ApplyFont does nothing without a window.
    ApplyFont();
    return true;
}

template <class W>
void WindowControlOf<W>::Destroy() {
    if (this->IsCreated()) this->DestroyWindow();
    font_.reset();
    behindBrush = ui::Brush::Null();
    hasBehindBrush = false;
}

template <class W>
bool WindowControlOf<W>::FireEvent(std::u16string_view code) {
    // False for a code not in events_ or without a form; otherwise the form's RunEvent result.
    if (!events_.Has(code) || !form) return false;
    return form->RunEvent(id, code, true, MakeEventTraces(ControlTraceName(controlType, code), name));
}

template <class W>
ui::LResult WindowControlOf<W>::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    // Blink steps are handled here and answered with 0, without reaching the widget's own
    // procedure.
    if (message == kControlBlinkMessage) {
        HandleControlBlinkStep(wParam, lParam);
        return 0;
    }
    return W::WindowProc(message, wParam, lParam);
}

template <class W>
const ui::Brush& WindowControlOf<W>::RequestColors(ui::Canvas& canvas, ui::MessageId ctlColorMessage) {
    return ui::RequestControlColors(*this, canvas, ctlColorMessage);
}

// The member definitions live in this file, so WindowControlOf can only be used with these five
// widget types.
template class WindowControlOf<ui::Window>;
template class WindowControlOf<ui::Edit>;
template class WindowControlOf<ui::ListBox>;
template class WindowControlOf<ui::ComboBox>;
template class WindowControlOf<ui::ListView>;

}  // namespace wc
