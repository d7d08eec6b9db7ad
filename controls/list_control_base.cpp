// The lines, value, variables and drawn rows that the combo box and the list
// share.
#include "controls/list_control_base.h"

#include "controls/control_input.h"
#include "forms/control_font.h"
#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "interpreter/expression.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/list_box.h"
#include "shell/application_state.h"

namespace wc {

// An empty or transparent selected back uses the system highlight colour. An empty selected text
// colour falls back to the font colour PGDFNC, and a transparent one uses the system highlight
// text colour. The row height is scaled through the form.
ListStyle ListStyleOfRow(const CMyFormDlg& form, const PageControlRow& row) {
    ListStyle style;
    const Text& selectedBack = row.Get(PGDSRB);
    style.selectedBack = selectedBack.IsEmpty() || IsTransparentColor(selectedBack) ? ui::GetSysColor(ui::COLOR_HIGHLIGHT)
                                                                                    : ParseColorText(selectedBack);
    const Text& selectedText = row.Get(PGDSTC);
    if (selectedText.IsEmpty()) {
        style.selectedText = row.Colour(PGDFNC);
    } else if (IsTransparentColor(selectedText)) {
        style.selectedText = ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT);
    } else {
        style.selectedText = ParseColorText(selectedText);
    }
    style.rowHeight = form.Scale(row.Int(PGDRHT), 2);
    style.oddRows = row.Colour(PGDORC);
    style.evenRows = row.Colour(PGDERC);
    return style;
}

ListLines::ListLines(ControlInterface& control, const LineMessages& messages, bool highlightOnFocus)
    : control_(control), messages_(messages), highlightOnFocus_(highlightOnFocus) {}

void ListLines::ApplyPageRow(const PageControlRow& row) {
    ListSourceSettings& s = source;
    s.answersMode = row.Int(PGDOPT);
    s.sourceKind = row.Int(PGDTOS);
    s.sqlText = row.Get(PGDSQA);
    s.databaseProfile = row.Get(PGDIDP);
    s.formatVersion = row.Get(PGDFVR);
    s.filter = row.Get(PGDFLT);
    s.order = row.Get(PGDORB);
    s.keyColumn = row.Get(PGDSFD);
    // A missing text column becomes the quoted text "''".
    s.textColumn = row.IsEmpty(PGDCCL) ? Text(u"''") : row.Get(PGDCCL);
    s.table = row.Get(PGDCTB);
    // Without a form, the table prefix and the row look keep their earlier values.
    if (!control_.form) return;
    s.databasePrefix = ListTablePrefix(*control_.form, row);
    if (row.Int(PGDADS) == 1) {
        ListStyle style = ListStyleOfRow(*control_.form, row);
        SetRowColors(true, style.rowHeight, style.oddRows, style.evenRows, style.selectedBack, style.selectedText,
                     row.IsOne(PGDSTP));
    } else {
        SetRowColors(false, 0, 0, 0, 0, 0, false);
    }
}

void ListLines::SetRowColors(bool on, int rowHeight, ui::ColorRef oddRows, ui::ColorRef evenRows,
                             ui::ColorRef selectedBack, ui::ColorRef selectedText, bool wordWrap) {
    // Turning the look off resets it to the default, which DrawRow and ExtraStyle read as off.
    look = on ? RowLook{true, rowHeight, oddRows, evenRows, selectedBack, selectedText, wordWrap} : RowLook{};
}

// --- The window's lines

int ListLines::WindowLineCount() {
    ui::Window* window = Window();
    // Without a window, the count is 0, and GetCurSel below gives -1 as if nothing were selected.
    return window ? static_cast<int>(window->SendMessage(messages_.count)) : 0;
}

Text ListLines::LineText(int index) {
    Text line;
    if (ui::Window* window = Window()) {
        // The getText message writes the line into `line` through its address.
        window->SendMessage(messages_.getText, static_cast<ui::WParam>(index), reinterpret_cast<ui::LParam>(&line));
    }
    return line;
}

void ListLines::AppendLine(const Text& line) {
    if (ui::Window* window = Window()) {
        // Index -1 appends at the end.
        window->SendMessage(messages_.insert, static_cast<ui::WParam>(-1), reinterpret_cast<ui::LParam>(&line));
    }
}

int ListLines::GetCurSel() {
    ui::Window* window = Window();
    return window ? static_cast<int>(window->SendMessage(messages_.getCurSel)) : -1;
}

// --- Filling

Text ListLines::FillList() {
    // The window and both stores are emptied first, so a failed read leaves an empty list. The
    // keys are always kept. The texts go into the window, or wait in pendingTexts_ until there is
    // one. An empty error means success.
    if (ui::Window* window = Window()) window->SendMessage(messages_.reset);
    keys_.clear();
    pendingTexts_.clear();
    ListItems items;
    Text error = ReadListItems(control_, source, items);
    keys_ = std::move(items.keys);
    if (Window()) {
        for (const Text& line : items.texts) AppendLine(line);
    } else {
        pendingTexts_ = std::move(items.texts);
    }
    return error;
}

ListItems ListLines::CurrentItems() {
    ListItems items;
    items.keys = keys_;
    if (Window()) {
        for (std::size_t i = 0; i < keys_.size(); ++i) items.texts.push_back(LineText(static_cast<int>(i)));
    } else {
        items.texts = pendingTexts_;
    }
    // The texts are trimmed or padded to one per key. For example, 3 keys and 2 texts give an
    // empty third text.
    items.texts.resize(items.keys.size());
    return items;
}

void ListLines::KeepForNewWindow() {
    // Called before the window is destroyed: this saves the selected value and the lines while
    // they can still be read from the window.
    control_.value = GetValue();
    pendingTexts_ = CurrentItems().texts;
}

void ListLines::ShowInNewWindow() {
    ui::Window* window = Window();
    if (!window) return;
    // The window object may have shown lines before: a new window starts empty.
    window->SendMessage(messages_.reset);
    for (const Text& line : pendingTexts_) AppendLine(line);
    pendingTexts_.clear();
    // Selects the line whose key matches the saved value. A copy is passed because SetValue
    // assigns the value from its argument.
    SetValue(Text(control_.value));
}

// --- Value

Text ListLines::GetValue() {
    ui::Window* window = Window();
    if (!window) return control_.value;
    int selected = GetCurSel();
    // With no selection, value type 2 gives "0" and every other type gives an empty text.
    if (selected < 0) return Text(control_.valueType == 2 ? u"0" : u"");
    if (!keys_.empty() && selected < static_cast<int>(keys_.size())) return keys_[static_cast<std::size_t>(selected)];
    // A selected line without a key gives the window's own text.
    return window->GetWindowText();
}

Text ListLines::SelectedText() {
    int selected = GetCurSel();
    return selected < 0 ? Text() : LineText(selected);
}

void ListLines::SetValue(const Text& newValue) {
    control_.value = newValue;
    ui::Window* window = Window();
    // Without a window or keys, the value is only stored. The modified mark is then not set
    // either.
    if (!window || keys_.empty()) return;
    // The first equal key is selected. For example, keys {A, B} and the value B select index 1.
    // With no match, the old selection stays, but the control is still marked modified.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] != newValue) continue;
        window->SendMessage(messages_.setCurSel, static_cast<ui::WParam>(i));
        StoreValueInVariables();
        break;
    }
    if (control_.form) control_.form->MarkModified(control_.id);
}

void ListLines::SelectItem(int n) {
    // n counts from 1. Out of range clears the value and sends n-1 all the same, so n = 0 sends
    // -1, which clears the selection.
    bool inRange = n >= 1 && n <= static_cast<int>(keys_.size());
    control_.value = inRange ? keys_[static_cast<std::size_t>(n - 1)] : Text();
    ui::Window* window = Window();
    if (!window) return;
    window->SendMessage(messages_.setCurSel, static_cast<ui::WParam>(n - 1));
    StoreValueInVariables();
    if (control_.form) control_.form->MarkModified(control_.id);
}

void ListLines::StoreValueInVariables() {
    CMyFormDlg* form = control_.form;
    if (!control_.appState) return;
    // A project variable is numbered 0 to 999 and a page variable 0 to 99. Both can be set, each
    // from the same current value.
    bool inProject = control_.sourceValue1 >= 0 && control_.sourceValue1 <= 999;
    bool inPage = form && control_.sourceValue2 >= 0 && control_.sourceValue2 <= 99;
    if (!inProject && !inPage) return;
    Text current = GetValue();
    // Value type 2 is stored as type 0, and every other type as type 1.
    std::uint8_t type = control_.valueType == 2 ? 0 : 1;
    if (inProject) {
        Text prefix = form ? form->TablePrefix() : Text();
        SetVariableValue(*control_.appState, nullptr, nullptr, control_.sourceValue1, current, true, type, prefix);
    }
    if (inPage) form->LocalVariables().Set(control_.sourceValue2, current, true, type);
}

// --- Drawn rows

int ListLines::MeasureRow(const ui::FontRef& font) const {
    // A fixed row height of 1 or more wins. Otherwise the font's height plus its leading plus 1 is
    // used, for example 16 + 2 + 1 = 19.
    if (look.rowHeight >= 1) return look.rowHeight;
    const ui::TextMetrics& metrics = (font ? font : ui::SystemFont())->Metrics();
    return metrics.height + metrics.externalLeading + 1;
}

void ListLines::DrawRow(ui::DrawItemStruct& item, const ui::FontRef& font) {
    // A negative id, as for an empty list, draws nothing.
    if (item.itemId < 0 || !item.canvas) return;
    ui::Canvas& canvas = *item.canvas;
    Text line = LineText(item.itemId);
    bool field = (item.itemState & ui::ODS_COMBOBOXEDIT) != 0;
    // The combo box shows its chosen row by the focus state (the field too,
    // while it has the focus); the list by the selected state.
    bool chosen = (item.itemState & (highlightOnFocus_ ? ui::ODS_FOCUS : ui::ODS_SELECTED)) != 0;
    int saved = canvas.Save();
    if (chosen) {
        canvas.SetTextColor(look.selectedText);
        canvas.FillSolidRect(item.rcItem, look.selectedBack);
    } else if (field) {
        canvas.SetTextColor(ParseColorText(control_.foreColor));
        if (control_.hasOwnBrush) canvas.FillRect(item.rcItem, control_.ownBrush);
    } else {
        canvas.SetTextColor(ParseColorText(control_.foreColor));
        // Index 0 takes the odd-row colour, so the rows count from 1.
        canvas.FillSolidRect(item.rcItem, item.itemId % 2 == 0 ? look.oddRows : look.evenRows);
    }
    if (font) canvas.SelectFont(font);
    canvas.SetBkMode(ui::TRANSPARENT);
    // The text is inset by the width of a blank. With a blank 4 wide, left moves in 3 and right
    // moves in 6.
    int blank = canvas.GetTextExtent(Text(u" ")).cx;
    ui::Rect textRect = item.rcItem;
    textRect.left += blank - 1;
    textRect.right -= 2 * blank - 2;
    unsigned format = ui::DT_NOPREFIX | (look.wordWrap ? ui::DT_WORDBREAK : ui::DT_SINGLELINE | ui::DT_VCENTER);
    canvas.DrawText(line, textRect, format);
    if (item.itemState & ui::ODS_FOCUS) canvas.DrawFocusRect(item.rcItem);
    // Restores the saved canvas state, so the font, colours and mode do not leak into the next
    // row.
    canvas.Restore(saved);
}

// --- The control

template <class Widget>
ListControlOf<Widget>::ListControlOf(std::vector<std::u16string_view> eventCodes, const LineMessages& messages,
                                     bool highlightOnFocus)
    : WindowControlOf<Widget>(std::move(eventCodes)), lines_(*this, messages, highlightOnFocus) {}

template <class Widget>
void ListControlOf<Widget>::BuildFromRow(ControlBuild& build) {
    build.ClassColumns();
    // Events are suspended during the build and restored at its end, so the fill and value setting
    // fire no events.
    build.SuspendEvents();
    build.Visible();
    build.ValueType();
    build.Binding(true);
    build.ForeColor();
    build.Mandatory();
    build.Enabled();
    build.Create(false, true);
    build.SourceValues();
    build.FillIfAsked();
    build.control.listCurrent = true;
    build.RestoreEvents();
}

template <class Widget>
bool ListControlOf<Widget>::Create(ui::Window* parent, int windowId) {
    if (this->IsCreated()) {
        this->Relayout();
        return true;
    }
    // Reapplies the back colour, enabled state and border to the new window. It then shows the
    // kept lines and value, and raises the window to the top without moving or sizing it.
    if (!WindowControlOf<Widget>::Create(parent, windowId)) return false;
    this->SetBackColor(Text(this->backColor));
    this->SetEnabled(this->enabled);
    this->SetBorder(this->borderMode);
    AfterWindowCreated();
    lines_.ShowInNewWindow();
    this->SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    return true;
}

template <class Widget>
void ListControlOf<Widget>::Destroy() {
    // The lines and the value outlive the window: a new window shows them again.
    if (this->IsCreated()) lines_.KeepForNewWindow();
    WindowControlOf<Widget>::Destroy();
}

template <class Widget>
void ListControlOf<Widget>::FillAtBuild() {
    // A failed first fill leaves the list empty; the next refresh reports it.
    lines_.FillList();
}

template <class Widget>
bool ListControlOf<Widget>::RefillList(int fillMode, Text& error) {
    (void)fillMode;
    // fillMode is ignored: every refill reads the whole source again.
    error = lines_.FillList();
    return error.IsEmpty();
}

template <class Widget>
bool ListControlOf<Widget>::OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam,
                                          ui::LResult* result) {
    switch (message) {
        // The high word of wParam is the list's notification code.
        case ui::WM_COMMAND: OnLinesNotify(ui::HighWord(wParam)); break;
        case ui::WM_MEASUREITEM:
            if (auto* measure = reinterpret_cast<ui::MeasureItemStruct*>(lParam)) {
                // The window measures while it is created, before it has the
                // control's font: the rows are measured with that font.
                ui::FontRef font = this->font_;
                if (!font) {
                    // Uses the font size of the current layout.
                    auto layout = static_cast<std::size_t>(this->CurrentLayout());
                    font = CreateControlFont(this->form, this->fontName, this->fontSize[layout], this->fontStyle);
                }
                measure->itemHeight = lines_.MeasureRow(font);
            }
            break;
        case ui::WM_DRAWITEM:
            if (auto* item = reinterpret_cast<ui::DrawItemStruct*>(lParam)) lines_.DrawRow(*item, this->font_);
            break;
        default: return WindowControlOf<Widget>::OnChildNotify(message, wParam, lParam, result);
    }
    // Handled messages report 1 and stop here. Every other message goes to the base control.
    if (result) *result = 1;
    return true;
}

template <class Widget>
void ListControlOf<Widget>::OnKeyDown(int key, ui::LParam flags) {
    // Key down and key up go to the form first, as down (false) and up (true).
    ForwardKeyToForm(*this, key, false);
    // The form's key actions may have closed the page with this control.
    if (this->IsCreated()) Widget::OnKeyDown(key, flags);
}

template <class Widget>
void ListControlOf<Widget>::OnKeyUp(int key, ui::LParam flags) {
    ForwardKeyToForm(*this, key, true);
    if (this->IsCreated()) Widget::OnKeyUp(key, flags);
}

// The template members are defined in this file, so these two explicit instantiations are the only
// ListControlOf types other files can link against.
template class ListControlOf<ui::ListBox>;
template class ListControlOf<ui::ComboBox>;

}  // namespace wc
