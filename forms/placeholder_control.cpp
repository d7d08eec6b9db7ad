// The placeholder window of control types not built yet.
#include "forms/placeholder_control.h"

#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "foundation/colour_texts.h"
#include "platform/ui/gesture.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

// The window reports X1 and X18. A data-bound label gets the label's controlType, while type_
// keeps the type the row gave, which DisplayText, TakesKeys and ColorMessage go by.
PlaceholderControl::PlaceholderControl(int type) : WindowControl({u"X1", u"X18"}), type_(type) {
    controlType = type == kControlDataLabel ? kControlLabel : type;
}

namespace {

enum class StandInBinding { None, Field, List };

// What a stand-in reads of its row beyond the steps every control shares:
// what a control of its type binds and shows, so that a refresh treats it as
// it treats that type (a list keeps PGDSFD as its key column, not as a
// source field).
struct StandInReading {
    // None reads no source; Field binds PGDSFD as a source field; List binds as a list, keeping
    // PGDSFD as its key column, and reads source values after creation too.
    StandInBinding binding;
    bool valueType;
    bool mandatory;
    bool defaultValue;
    bool caption;
    // onTop and firstFocus are passed to Create as they stand.
    bool onTop;
    bool firstFocus;
};

constexpr StandInBinding kNone = StandInBinding::None;
constexpr StandInBinding kField = StandInBinding::Field;
constexpr StandInBinding kList = StandInBinding::List;

// Indexed by the row's PGDTIP. Entry 0 serves every type outside kFirstControlType to
// kLastControlType, so such a row builds with no binding, value type or caption. Columns: binding,
// valueType, mandatory, defaultValue, caption, onTop, firstFocus.
constexpr StandInReading kStandInReadings[kLastControlType + 1] = {
    {kNone, false, false, false, false, false, true},   // 0: not a type
    {kNone, false, false, false, true, true, true},     // 1 label
    {kField, true, true, true, false, false, true},     // 2 input
    {kField, true, false, false, true, false, true},    // 3 check box
    {kList, true, true, false, false, false, false},    // 4 radio group
    {kNone, false, false, false, true, false, true},    // 5 button
    {kList, true, true, false, false, false, true},     // 6 combo box
    {kNone, false, false, false, false, false, true},   // 7 draw area
    {kList, true, true, false, false, false, true},     // 8 list
    {kNone, false, false, false, false, false, true},   // 9 table
    {kNone, false, false, false, false, false, false},  // 10 shape
    {kField, false, false, false, true, true, false},   // 11 image
    {kNone, false, false, false, true, false, true},    // 12 chart
    {kNone, false, false, false, false, false, true},   // 13 looper
    {kField, true, false, true, true, false, true},     // 14 data-bound label
};

}  // namespace

// All steps run between SuspendEvents and RestoreEvents. The default value is set before Create,
// and source values are read only after the window exists.
void PlaceholderControl::BuildFromRow(ControlBuild& build) {
    int type = build.row.Int(PGDTIP);
    const StandInReading& reading =
        kStandInReadings[type >= kFirstControlType && type <= kLastControlType ? type : 0];
    build.SuspendEvents();
    build.Visible();
    if (reading.valueType) build.ValueType();
    if (reading.mandatory) build.Mandatory();
    if (reading.binding != StandInBinding::None) build.Binding(reading.binding == StandInBinding::List);
    build.ForeColor();
    build.ClassColumns();
    build.Enabled();
    // PGDDFV is applied only for types that read a default and only when it is not empty.
    if (reading.defaultValue && !build.row.IsEmpty(PGDDFV)) build.control.SetValue(build.row.Get(PGDDFV));
    if (reading.caption) build.Caption();
    build.Create(reading.onTop, reading.firstFocus);
    if (reading.binding != StandInBinding::None) build.SourceValues();
    build.RestoreEvents();
}

// The caption falls back from text to value. Example: text "OK" shows "[" + ControlTypeName(type_)
// + "] OK"; with both empty only the bracketed name is shown.
Text PlaceholderControl::DisplayText() const {
    Text shown = u"[" + Text(ControlTypeName(type_)) + u"]";
    const Text& caption = text.IsEmpty() ? value : text;
    if (!caption.IsEmpty()) shown += u" " + caption;
    return shown;
}

// These types alone get the tab stop, take focus on a tap and pass keys to the form.
bool PlaceholderControl::TakesKeys() const {
    switch (type_) {
        case kControlInput:
        case kControlCheckBox:
        case kControlButton:
        case kControlComboBox:
        case kControlList:
        case kControlTable: return true;
        default: return false;
    }
}

std::uint32_t PlaceholderControl::ExtraStyle() const { return TakesKeys() ? ui::WS_TABSTOP : 0; }

// Chooses the message the colours are requested with, by the kind of window the type stands for:
// button, edit for input and combo box, list box for a list, static for the rest.
ui::MessageId PlaceholderControl::ColorMessage() const {
    switch (type_) {
        case kControlButton: return ui::WM_CTLCOLORBTN;
        case kControlInput:
        case kControlComboBox: return ui::WM_CTLCOLOREDIT;
        case kControlList: return ui::WM_CTLCOLORLISTBOX;
        default: return ui::WM_CTLCOLORSTATIC;
    }
}

bool PlaceholderControl::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the paint fills the whole client area itself
}

// A null brush leaves the area unfilled; the grey frame always marks the window's bounds.
void PlaceholderControl::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    const ui::Brush& brush = RequestColors(canvas, ColorMessage());
    if (!brush.IsNull()) canvas.FillRect(r, brush);
    canvas.FrameRect(r, ui::Brush::Solid(ui::GetSysColor(ui::COLOR_GRAYTEXT)));
    canvas.SetBkMode(ui::TRANSPARENT);
    canvas.SetTextColor(ParseColorText(foreColor));
    if (font_) canvas.SelectFont(font_);
    unsigned format = ui::DT_NOPREFIX | ui::DT_WORDBREAK;
    // Alignment 2 centres and 3 aligns right; any other value draws left.
    if (alignment == 2) format |= ui::DT_CENTER;
    if (alignment == 3) format |= ui::DT_RIGHT;
    // The text is inset by 2 horizontally and 1 vertically, inside the frame.
    ui::Rect inner = r.Inflate(-2, -1);
    canvas.DrawText(DisplayText(), inner, format);
}

void PlaceholderControl::OnLButtonDown(ui::WParam keys, ui::Point p) {
    if (TakesKeys()) SetFocus();
    // A tap-and-hold fires X18 only when the control has that event. It sets held_ so the
    // following button-up fires no X1, and the base handler is skipped for this press.
    if (events_.Has(u"X18") && ui::RecognizeGesture(*this, p, ui::SHRG_RETURNCMD) == ui::GN_CONTEXTMENU) {
        held_ = true;
        FireEvent(u"X18");
        return;
    }
    WindowControl::OnLButtonDown(keys, p);
}

void PlaceholderControl::OnLButtonUp(ui::WParam keys, ui::Point p) {
    if (held_) {
        held_ = false;
        return;
    }
    // X1 fires only when the release is still inside the client area, so sliding off cancels the
    // tap.
    if (GetClientRect().Contains(p)) FireEvent(u"X1");
    // The click's actions may have closed the page and destroyed this window.
    if (IsCreated()) WindowControl::OnLButtonUp(keys, p);
}

void PlaceholderControl::OnKeyDown(int key, ui::LParam flags) {
    // Without application state mode 2 is used. Keys go to the form on key-down in modes 1 and 3
    // and on key-up in every mode but 1, so mode 1 sends on down only, 3 on both, others on up
    // only; Return is never passed on.
    int mode = appState ? appState->KeyEventMode : 2;
    if (TakesKeys() && form && key != ui::VK_RETURN && (mode == 1 || mode == 3)) form->KeyPressed(key);
    WindowControl::OnKeyDown(key, flags);
}

void PlaceholderControl::OnKeyUp(int key, ui::LParam flags) {
    int mode = appState ? appState->KeyEventMode : 2;
    if (TakesKeys() && form && key != ui::VK_RETURN && mode != 1) form->KeyPressed(key);
    WindowControl::OnKeyUp(key, flags);
}

}  // namespace wc
