// The radio group: its items and their button windows, the grid they lie
// in, the checked item as the value, and the focus and selection events.
#include "controls/radio_group_control.h"

#include <algorithm>

#include "forms/control_blink.h"
#include "forms/control_font.h"
#include "forms/event_traces.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "interpreter/expression.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kRadioFillFailed[] = u"Error filling the radio button group!\r\n";

}  // namespace

// --- The button windows

void CMyRadioButton::OnSetFocus(ui::WindowHandle previous) {
    ui::Button::OnSetFocus(previous);
    group->OnButtonFocus(true);
}

void CMyRadioButton::OnKillFocus(ui::WindowHandle next) {
    ui::Button::OnKillFocus(next);
    group->OnButtonFocus(false);
}

void CMyRadioButton::OnLButtonUp(ui::WParam keys, ui::Point p) {
    // The group's handler may refill the group; this object then stays alive
    // until the release is handled.
    RadioGroup* owner = group;
    // Raises handlerDepth_ and checks this item (running X6 if it was not checked already), so a
    // refill by that handler moves this button to retired_ instead of freeing it.
    owner->OnButtonReleased(index);
    ui::Button::OnLButtonUp(keys, p);
    // The matching decrement of handlerDepth_; it must come after the base handler, which still
    // runs on this object, and it then frees any retired buttons.
    owner->OnButtonReleased(-1);
}

// --- The group

RadioGroup::RadioGroup() : events_({u"X2", u"X3", u"X6"}) {
    controlType = kControlRadioGroup;
    backColor = Text(u"-1");
    // The group starts without a brush of its own; only SetBackColor with a non-transparent colour
    // makes one.
    hasOwnBrush = false;
    ownBrush = ui::Brush::Null();
}

RadioGroup::~RadioGroup() {
    // The blink thread ends before the buttons it colours go away.
    if (blink_) blink_->Detach();
    // Cleared before the windows go, so the focus loss each destroyed button reports runs no X3
    // (OnButtonFocus returns early when created_ is false).
    created_ = false;
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->DestroyWindow();
    }
}

void RadioGroup::BuildFromRow(ControlBuild& build) {
    build.Visible();
    build.ForeColor();
    build.Enabled();
    build.SourceValues();
    build.ClassColumns();
    // Nothing the build does may report a selection change.
    build.SuspendEvents();
    build.Create(false, true);
    build.FillIfAsked();
    build.RestoreEvents();
}

void RadioGroup::ApplyPageRow(const PageControlRow& row) {
    source_.answersMode = row.Int(PGDOPT);
    source_.sourceKind = row.Int(PGDTOS);
    source_.sqlText = row.Get(PGDSQA);
    source_.databaseProfile = row.Get(PGDIDP);
    source_.formatVersion = row.Get(PGDFVR);
    source_.filter = row.Get(PGDFLT);
    source_.order = row.Get(PGDORB);
    source_.keyColumn = row.Get(PGDSFD);
    // An empty text column becomes the literal text '' rather than staying empty.
    source_.textColumn = row.IsEmpty(PGDCCL) ? Text(u"''") : row.Get(PGDCCL);
    source_.table = row.Get(PGDCTB);
    source_.fillFailedText = Text(kRadioFillFailed);
    if (form) source_.databasePrefix = ListTablePrefix(*form, row);
    // At least one column, so the divisions by columns_ in ComputeGrid never divide by zero; a row
    // value of 0 or -3 gives 1.
    columns_ = std::max(1, row.Int16(PGDSTP));
}

// --- Properties

void RadioGroup::Show(bool show) {
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->ShowWindow(show ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

void RadioGroup::ApplyFont() {
    if (!created_) return;
    // Holds the old font until the function returns, after the loop has moved every button to the
    // new one.
    ui::FontRef previous = font_;
    // The size is picked from fontSize by the index of the current layout.
    font_ = CreateControlFont(form, fontName, fontSize[static_cast<std::size_t>(CurrentLayout())], fontStyle);
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->SetFont(font_, true);
    }
}

void RadioGroup::SetForeColor(const Text& color) {
    foreColor = color;
    // The form is marked only while the group paints an opaque background.
    if (!IsTransparentColor(backColor) && form) form->MarkModified(id);
}

void RadioGroup::SetBackColor(const Text& color) {
    backColor = color;
    hasOwnBrush = !IsTransparentColor(color);
    ownBrush = hasOwnBrush ? ui::Brush::Solid(ParseColorTextWhite(color)) : ui::Brush::Null();
    // The buttons ask the form for their brush when they paint; a transparent
    // group shows what lies behind it again.
    hasBehindBrush = false;
    behindBrush = ui::Brush::Null();
    if (!hasOwnBrush) {
        // A transparent group erases its area on the form so the buttons repaint over what lies
        // behind; an opaque one only marks the form.
        InvalidateArea(true);
    } else if (form) {
        form->MarkModified(id);
    }
}

void RadioGroup::SetBorder(int mode) {
    borderMode = mode;
    // Only mode 1 has a border, the same mode PaintOnSurface frames; ComputeGrid insets the cells
    // by this width on every side.
    borderWidth_ = mode == 1 ? 1 : 0;
}

void RadioGroup::SetEnabled(bool on) {
    enabled = on;
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->EnableWindow(on);
    }
}

void RadioGroup::Relayout() {
    ApplyFont();
    LayoutButtons();
}

void RadioGroup::SetLeft(int left) {
    ui::Rect& r = LayoutRect();
    r = r.Offset(left - r.left, 0);
    LayoutButtons();
}

void RadioGroup::SetTop(int top) {
    ui::Rect& r = LayoutRect();
    r = r.Offset(0, top - r.top);
    LayoutButtons();
}

void RadioGroup::SetWidth(int width) {
    // Unlike SetLeft and SetTop, a size change also marks the form modified.
    LayoutRect().right = LayoutRect().left + width;
    LayoutButtons();
    if (form) form->MarkModified(id);
}

void RadioGroup::SetHeight(int height) {
    LayoutRect().bottom = LayoutRect().top + height;
    LayoutButtons();
    if (form) form->MarkModified(id);
}

// --- Value and selection

void RadioGroup::SetValue(const Text& newValue) {
    // Stored even when no item matches; then no button changes. With duplicate values the first
    // matching item is checked, and no X6 runs.
    value = newValue;
    for (std::size_t i = 0; i < values_.size() && i < buttons_.size(); ++i) {
        if (values_[i] == newValue) {
            SelectButton(static_cast<int>(i), false);
            return;
        }
    }
}

Text RadioGroup::GetValue() {
    // Without windows there are no checks to read, so the stored value is returned.
    if (!created_) return value;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->IsCreated() && buttons_[i]->GetCheck() == ui::BST_CHECKED) {
            // Falls back to the caption if values_ is shorter; AddButton grows both lists
            // together.
            return i < values_.size() ? values_[i] : captions_[i];
        }
    }
    // No checked button gives an empty value.
    return Text();
}

Text RadioGroup::GetText() {
    Text caption;
    // Only a windowed button gives a caption; otherwise the cached text becomes empty.
    if (selected_ >= 0 && selected_ < GetItemCount() && buttons_[selected_]->IsCreated()) {
        caption = buttons_[static_cast<std::size_t>(selected_)]->GetWindowText();
    }
    text = caption;
    return caption;
}

void RadioGroup::SelectButton(int index, bool fireEvent) {
    if (index < 0 || index >= GetItemCount()) return;
    bool wasChecked = false;
    CMyRadioButton& chosen = *buttons_[static_cast<std::size_t>(index)];
    // A windowless button has no check state, so the remembered selection decides whether this is
    // a change.
    if (chosen.IsCreated()) {
        wasChecked = chosen.GetCheck() == ui::BST_CHECKED;
    } else {
        wasChecked = selected_ == index;
    }
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->IsCreated()) {
            // The windows are BS_RADIOBUTTON, not automatic ones, so every check state is set here
            // rather than by the click itself.
            buttons_[i]->SetCheck(static_cast<int>(i) == index ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        }
    }
    // Must follow the loop: GetValue reads the checks just set.
    StoreBoundVariables();
    // Tapping the item that is already checked runs no X6.
    if (fireEvent && !wasChecked) FireEvent(u"X6");
}

void RadioGroup::SelectItem(int n) {
    // Marked even when n is out of range and nothing else changes.
    if (form) form->MarkModified(id);
    // Items count from 1 here: n = 3 checks button 2, and n = 0 gives j = -1, which empties the
    // value and unchecks.
    int j = n - 1;
    value = j >= 0 && j < static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(j)] : Text();
    // A negative n (j below -1) or n beyond the items returns with only the value emptied.
    if (j < -1 || j >= GetItemCount()) return;
    if (j >= 0) {
        SelectButton(j, false);
        return;
    }
    selected_ = -1;
    for (auto& button : buttons_) {
        if (button->IsCreated() && button->GetCheck() == ui::BST_CHECKED) {
            button->SetCheck(ui::BST_UNCHECKED);
            // At most one button is checked, so the loop stops at the first.
            break;
        }
    }
}

void RadioGroup::StoreBoundVariables() {
    if (!appState) return;
    Text current = GetValue();
    // Only slots 0 to 999 are stored to application variables, and only slots 0 to 99 to the
    // form's local variables below.
    if (sourceValue1 >= 0 && sourceValue1 <= 999) {
        Text prefix = form ? form->TablePrefix() : Text();
        SetVariableValue(*appState, nullptr, nullptr, sourceValue1, current, true, 1, prefix);
    }
    if (form && sourceValue2 >= 0 && sourceValue2 <= 99) form->LocalVariables().Set(sourceValue2, current, true, 1);
}

// --- Focus and events

void RadioGroup::SetFocus() {
    // An empty or windowless group takes no focus.
    if (!buttons_.empty() && buttons_.front()->IsCreated()) buttons_.front()->SetFocus();
}

bool RadioGroup::FireEvent(std::u16string_view code) {
    // Returns false when the code is not among the group's events or there is no form; otherwise
    // it returns what RunEvent returns.
    if (!events_.Has(code) || !form) return false;
    return form->RunEvent(id, code, true, MakeEventTraces(ControlTraceName(controlType, code), name));
}

void RadioGroup::OnButtonFocus(bool gained) {
    // Windows going away with the group do not count as the user leaving it.
    if (!created_ || gained == hasFocus_) return;
    // Keeps buttons that the X2 or X3 handler clears alive until the handler returns.
    ++handlerDepth_;
    hasFocus_ = gained;
    FireEvent(gained ? u"X2" : u"X3");
    --handlerDepth_;
    FreeRetiredButtons();
}

void RadioGroup::OnButtonReleased(int index) {
    if (index < 0) {
        // The -1 call from OnLButtonUp undoes the increment below, which stays in force during the
        // base button handling.
        --handlerDepth_;
        FreeRetiredButtons();
        return;
    }
    ++handlerDepth_;
    SelectButton(index, true);
}

void RadioGroup::FreeRetiredButtons() {
    // Only when no button message is being handled; inside a handler the retired buttons wait for
    // the outermost one to finish.
    if (handlerDepth_ == 0) retired_.clear();
}

// --- Items

void RadioGroup::ClearButtons() {
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->DestroyWindow();
        // Every button passes through retired_; with no handler running, the call at the end frees
        // them at once.
        retired_.push_back(std::move(button));
    }
    buttons_.clear();
    values_.clear();
    captions_.clear();
    selected_ = -1;
    FreeRetiredButtons();
}

Text RadioGroup::FillButtons() {
    ClearButtons();
    ListItems items;
    Text error = ReadListItems(*this, source_, items);
    // On failure the group stays empty, since it was cleared first.
    if (!error.IsEmpty()) return error;
    buttons_.reserve(static_cast<std::size_t>(items.Count()));
    for (int i = 0; i < items.Count(); ++i) {
        AddButton(items.texts[static_cast<std::size_t>(i)], items.keys[static_cast<std::size_t>(i)]);
    }
    // Each item found its cell while the grid grew: lay them out in the final one.
    if (created_) LayoutButtons();
    return Text();
}

void RadioGroup::AddButton(const Text& caption, const Text& itemValue) {
    int index = GetItemCount();
    // The index kept by the button is its position in buttons_, which OnButtonReleased reports
    // back.
    buttons_.push_back(std::make_unique<CMyRadioButton>(*this, index, id));
    values_.push_back(itemValue);
    captions_.push_back(caption);
    // Before Create only the lists grow; Create makes the windows later.
    if (!created_) return;
    // The grid is recomputed for the new count, so this button's cell fits the grid as it is now.
    ComputeGrid();
    CreateButton(index, caption, ButtonRect(index));
}

void RadioGroup::CreateButton(int index, const Text& caption, const ui::Rect& cell) {
    CMyRadioButton& button = *buttons_[static_cast<std::size_t>(index)];
    std::uint32_t style = ui::WS_CHILD | ui::BS_RADIOBUTTON;
    // A window is shown only when the control is visible and OnShownPlane holds.
    if (visible && OnShownPlane()) style |= ui::WS_VISIBLE;
    // A failed creation leaves the button windowless; every other method checks IsCreated before
    // using its window.
    if (!button.CreateControl(parent_, cell, style, kButtonWindowId, caption)) return;
    button.EnableWindow(enabled);
    if (font_) button.SetFont(font_, true);
}

bool RadioGroup::OwnsButton(const ui::Window* window) const {
    for (const auto& button : buttons_) {
        // Only current buttons count, not retired ones.
        if (button.get() == window) return true;
    }
    return false;
}

ListItems RadioGroup::CurrentItems() {
    ListItems items;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // A live window's text is preferred over the stored caption.
        items.texts.push_back(buttons_[i]->IsCreated() ? buttons_[i]->GetWindowText() : captions_[i]);
        items.keys.push_back(i < values_.size() ? values_[i] : items.texts.back());
    }
    return items;
}

CMyRadioButton* RadioGroup::Button(int index) {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    CMyRadioButton* button = buttons_[static_cast<std::size_t>(index)].get();
    // Out of range or without a window gives null.
    return button->IsCreated() ? button : nullptr;
}

void RadioGroup::FillAtBuild() {
    Text error = FillButtons();
    (void)error;  // the build goes on with an empty group
}

bool RadioGroup::RefillList(int fillMode, Text& error) {
    (void)fillMode;
    error = FillButtons();
    return error.IsEmpty();
}

// --- Grid

void RadioGroup::ComputeGrid() {
    int count = GetItemCount();
    // An empty group keeps the previous grid.
    if (count < 1) return;
    area_ = ScreenRect();
    int width = std::max(0, area_.Width() - 2 * borderWidth_);
    int height = std::max(0, area_.Height() - 2 * borderWidth_);
    // Rows round up: 5 items in 2 columns, width 101, height 62, border 1 give width 99 and height
    // 60, 3 rows, cellWidth_ 49 with widthLeft_ 1, and cellHeight_ 20 with heightLeft_ 0.
    rows_ = count / columns_ + (count % columns_ ? 1 : 0);
    cellWidth_ = width / columns_;
    widthLeft_ = width % columns_;
    cellHeight_ = height / rows_;
    heightLeft_ = height % rows_;
}

ui::Rect RadioGroup::ButtonRect(int index) const {
    // Column-major, with rows_ held to at least 1. In the grid above, item 4 lies in column 1, row
    // 1, and its left edge is area_.left + 1 + 49 + 1 = area_.left + 51. Item 0 is 50 wide, having
    // taken the spare pixel.
    int column = index / std::max(rows_, 1);
    int row = index % std::max(rows_, 1);
    int left = area_.left + borderWidth_ + column * cellWidth_ + std::min(column, widthLeft_);
    int top = area_.top + borderWidth_ + row * cellHeight_ + std::min(row, heightLeft_);
    int width = cellWidth_ + (column < widthLeft_ ? 1 : 0);
    int height = cellHeight_ + (row < heightLeft_ ? 1 : 0);
    int scrollX = form ? form->ScrollX() : 0;
    int scrollY = form ? form->ScrollY() : 0;
    // Shifted back by the form's scroll position.
    return ui::Rect{left, top, left + width, top + height}.Offset(-scrollX, -scrollY);
}

void RadioGroup::LayoutButtons() {
    ComputeGrid();
    for (int i = 0; i < GetItemCount(); ++i) {
        CMyRadioButton& button = *buttons_[static_cast<std::size_t>(i)];
        if (button.IsCreated()) button.MoveWindow(ButtonRect(i), true);
    }
}

// --- Windows

bool RadioGroup::Create(ui::Window* parent, int windowId) {
    parent_ = parent;
    if (!created_) {
        // Windows start as 1 by 1 cells at the origin; Relayout then moves them into their grid
        // cells. A second Create makes no new windows.
        for (int i = 0; i < GetItemCount(); ++i) CreateButton(i, captions_[static_cast<std::size_t>(i)], {0, 0, 1, 1});
    }
    created_ = true;
    windowId_ = windowId;
    Relayout();
    // Checks the button matching the stored value now that there are windows to check.
    SetValue(Text(value));
    return true;
}

void RadioGroup::Destroy() {
    if (created_) {
        // The checked value and the live captions are saved before the windows go, so a later
        // Create restores them.
        value = GetValue();
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (buttons_[i]->IsCreated()) captions_[i] = buttons_[i]->GetWindowText();
        }
    }
    created_ = false;
    // Reset so the next focus gain runs X2 again.
    hasFocus_ = false;
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->DestroyWindow();
    }
    font_.reset();
    windowId_ = 0;
}

void RadioGroup::Redraw() {
    for (auto& button : buttons_) {
        if (!button->IsCreated()) continue;
        button->Invalidate(true);
        // Repaints at once instead of waiting for the next paint message.
        button->UpdateWindow();
    }
}

// --- Painting on the form

void RadioGroup::PaintOnSurface(ui::Canvas& canvas, int scrollX, int scrollY) {
    ui::Rect r = ScreenRect().Offset(-scrollX, -scrollY);
    // A transparent group leaves the surface unpainted.
    if (!IsTransparentColor(backColor)) canvas.FillSolidRect(r, ParseColorTextWhite(backColor));
    // The frame is drawn in the system window-frame colour.
    if (borderMode == 1) canvas.FrameRect(r, ui::Brush::Solid(ui::GetSysColor(ui::COLOR_WINDOWFRAME)));
}

void RadioGroup::InvalidateArea(bool erase) {
    // Nothing to invalidate before Create or without a created form.
    if (!created_ || !form || !form->IsCreated()) return;
    ui::Rect r = ScreenRect().Offset(-form->ScrollX(), -form->ScrollY());
    form->InvalidateRect(&r, erase);
    for (auto& button : buttons_) {
        if (button->IsCreated()) button->Invalidate(erase);
    }
}

}  // namespace wc
