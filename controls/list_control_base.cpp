// The lines, value, variables and drawn rows that the combo box and the list
// share.
#include "controls/list_control_base.h"

#include "forms/form_dialog.h"
#include "forms/page_builder.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "interpreter/expression.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

ListControlBase::ListControlBase(std::vector<std::u16string_view> eventCodes, const LinePartMessages& messages)
    : WindowControl(std::move(eventCodes)), messages_(messages) {}

ListControlBase::~ListControlBase() {
    // The part is a child of the frame: its window goes first.
    if (part_ && part_->IsCreated()) part_->DestroyWindow();
}

void ListControlBase::ApplyPageRow(const PageControlRow& row) {
    ListSourceSettings& s = listSource;
    s.answersMode = row.Int(PGDOPT);
    s.sourceKind = row.Int(PGDTOS);
    s.sqlText = row.Get(PGDSQA);
    s.databaseProfile = row.Get(PGDIDP);
    s.formatVersion = row.Get(PGDFVR);
    s.filter = row.Get(PGDFLT);
    s.order = row.Get(PGDORB);
    s.keyColumn = row.Get(PGDSFD);
    s.textColumn = row.IsEmpty(PGDCCL) ? Text(u"''") : row.Get(PGDCCL);
    s.table = row.Get(PGDCTB);
    if (!form) return;
    s.databasePrefix = ListTablePrefix(*form, row);
    if (row.Int(PGDADS) == 1) {
        ListStyle style = ListStyleOfRow(*form, row);
        SetRowColors(true, style.rowHeight, style.oddRows, style.evenRows, style.selectedBack, style.selectedText,
                     row.IsOne(PGDSTP));
    } else {
        SetRowColors(false, 0, 0, 0, 0, 0, false);
    }
}

void ListControlBase::SetRowColors(bool on, int rowHeight, ui::ColorRef oddRows, ui::ColorRef evenRows,
                                   ui::ColorRef selectedBack, ui::ColorRef selectedText, bool wordWrap) {
    look = on ? RowLook{true, rowHeight, oddRows, evenRows, selectedBack, selectedText, wordWrap} : RowLook{};
}

// --- The part

int ListControlBase::PartLineCount() {
    ui::Window* part = Part();
    return part ? static_cast<int>(part->SendMessage(messages_.count)) : 0;
}

Text ListControlBase::LineText(int index) {
    Text line;
    if (ui::Window* part = Part()) {
        part->SendMessage(messages_.getText, static_cast<ui::WParam>(index), reinterpret_cast<ui::LParam>(&line));
    }
    return line;
}

void ListControlBase::AppendLine(const Text& line) {
    if (ui::Window* part = Part()) {
        part->SendMessage(messages_.insert, static_cast<ui::WParam>(-1), reinterpret_cast<ui::LParam>(&line));
    }
}

int ListControlBase::GetCurSel() {
    ui::Window* part = Part();
    return part ? static_cast<int>(part->SendMessage(messages_.getCurSel)) : -1;
}

int ListControlBase::GetSelection() { return GetCurSel(); }

void ListControlBase::MarkModified() {
    if (form) form->MarkModified(id);
}

// --- Filling

Text ListControlBase::FillList() {
    if (ui::Window* part = Part()) part->SendMessage(messages_.reset);
    keys_.clear();
    pendingTexts_.clear();
    ListItems items;
    Text error = ReadListItems(*this, listSource, items);
    keys_ = std::move(items.keys);
    if (Part()) {
        for (const Text& line : items.texts) AppendLine(line);
    } else {
        pendingTexts_ = std::move(items.texts);
    }
    return error;
}

void ListControlBase::FillAtBuild() {
    // A failed first fill leaves the list empty; the next refresh reports it.
    FillList();
}

bool ListControlBase::RefillList(int fillMode, Text& error) {
    (void)fillMode;
    error = FillList();
    return error.IsEmpty();
}

ListItems ListControlBase::CurrentItems() {
    ListItems items;
    items.keys = keys_;
    if (Part()) {
        for (std::size_t i = 0; i < keys_.size(); ++i) items.texts.push_back(LineText(static_cast<int>(i)));
    } else {
        items.texts = pendingTexts_;
    }
    items.texts.resize(items.keys.size());
    return items;
}

// --- Value

Text ListControlBase::GetValue() {
    ui::Window* part = Part();
    if (!part) return value;
    int selected = GetCurSel();
    if (selected < 0) return Text(valueType == 2 ? u"0" : u"");
    if (!keys_.empty() && selected < static_cast<int>(keys_.size())) return keys_[static_cast<std::size_t>(selected)];
    return part->GetWindowText();
}

Text ListControlBase::GetText() {
    int selected = GetCurSel();
    if (!Part()) return text;
    return selected < 0 ? Text() : LineText(selected);
}

void ListControlBase::SetValue(const Text& newValue) {
    value = newValue;
    ui::Window* part = Part();
    if (!part || keys_.empty()) return;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] != newValue) continue;
        part->SendMessage(messages_.setCurSel, static_cast<ui::WParam>(i));
        StoreValueInVariables();
        break;
    }
    MarkModified();
}

void ListControlBase::SelectItem(int n) {
    bool inRange = n >= 1 && n <= static_cast<int>(keys_.size());
    value = inRange ? keys_[static_cast<std::size_t>(n - 1)] : Text();
    ui::Window* part = Part();
    if (!part) return;
    part->SendMessage(messages_.setCurSel, static_cast<ui::WParam>(n - 1));
    StoreValueInVariables();
    MarkModified();
}

void ListControlBase::StoreValueInVariables() {
    if (!appState) return;
    bool inProject = sourceValue1 >= 0 && sourceValue1 <= 999;
    bool inPage = form && sourceValue2 >= 0 && sourceValue2 <= 99;
    if (!inProject && !inPage) return;
    Text current = GetValue();
    std::uint8_t type = valueType == 2 ? 0 : 1;
    if (inProject) {
        Text prefix = form ? form->TablePrefix() : Text();
        SetVariableValue(*appState, nullptr, nullptr, sourceValue1, current, true, type, prefix);
    }
    if (inPage) form->LocalVariables().Set(sourceValue2, current, true, type);
}

// --- Window

bool ListControlBase::Create(ui::Window* parent, int windowId) {
    if (IsCreated()) {
        Relayout();
        return true;
    }
    if (!WindowControl::Create(parent, windowId)) {
        ApplyFont();
        return false;
    }
    if (!part_) part_ = MakePart();
    if (!CreatePart(*part_, GetClientRect(), windowId)) {
        WindowControl::Destroy();
        return false;
    }
    // The part object outlives its windows; a new window starts empty.
    part_->SendMessage(messages_.reset);
    SetBackColor(Text(backColor));
    SetEnabled(enabled);
    SetBorder(borderMode);
    AfterPartCreated();
    for (const Text& line : pendingTexts_) AppendLine(line);
    pendingTexts_.clear();
    SetValue(Text(value));
    SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    ApplyFont();
    return true;
}

void ListControlBase::Destroy() {
    if (!IsCreated()) return;
    // The lines and the value outlive the window: a new window shows them again.
    value = GetValue();
    pendingTexts_ = CurrentItems().texts;
    if (part_ && part_->IsCreated()) part_->DestroyWindow();
    WindowControl::Destroy();
}

void ListControlBase::ApplyFont() {
    WindowControl::ApplyFont();
    if (ui::Window* part = Part()) part->SetFont(font_, true);
}

void ListControlBase::SetForeColor(const Text& color) {
    WindowControl::SetForeColor(color);
    InvalidatePart();
}

void ListControlBase::SetBackColor(const Text& color) {
    WindowControl::SetBackColor(color);
    InvalidatePart();
}

void ListControlBase::InvalidatePart() {
    if (ui::Window* part = Part()) part->Invalidate(true);
}

void ListControlBase::Redraw() {
    WindowControl::Redraw();
    if (ui::Window* part = Part()) {
        part->Invalidate(true);
        part->UpdateWindow();
    }
}

void ListControlBase::SetEnabled(bool on) {
    WindowControl::SetEnabled(on);
    if (ui::Window* part = Part()) part->EnableWindow(on);
}

void ListControlBase::PlacePart() {
    if (ui::Window* part = Part()) part->MoveWindow(GetClientRect(), true);
}

void ListControlBase::OnSize(int kind, int width, int height) {
    WindowControl::OnSize(kind, width, height);
    PlacePart();
}

void ListControlBase::OnSetFocus(ui::WindowHandle previous) {
    WindowControl::OnSetFocus(previous);
    // The frame takes no keys: the part does.
    if (ui::Window* part = Part()) part->SetFocus();
}

bool ListControlBase::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the part covers the whole client area
}

bool ListControlBase::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    ui::Window* part = Part();
    if (!part || ui::LParamToHandle(lParam) != part->Handle()) return WindowControl::OnCommand(wParam, lParam);
    OnPartNotify(ui::HighWord(wParam));
    return true;
}

ui::LResult ListControlBase::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    switch (message) {
        case ui::WM_MEASUREITEM:
            if (auto* measure = reinterpret_cast<ui::MeasureItemStruct*>(lParam)) measure->itemHeight = MeasureRow();
            return 1;
        case ui::WM_DRAWITEM:
            if (auto* item = reinterpret_cast<ui::DrawItemStruct*>(lParam)) DrawRow(*item);
            return 1;
        default: return WindowControl::WindowProc(message, wParam, lParam);
    }
}

// --- Drawn rows

int ListControlBase::MeasureRow() {
    if (look.rowHeight >= 1) return look.rowHeight;
    ui::FontRef font = font_ ? font_ : ui::SystemFont();
    const ui::TextMetrics& metrics = font->Metrics();
    return metrics.height + metrics.externalLeading + 1;
}

void ListControlBase::DrawRow(ui::DrawItemStruct& item) {
    if (item.itemId < 0 || !item.canvas) return;
    ui::Canvas& canvas = *item.canvas;
    Text line = LineText(item.itemId);
    bool field = (item.itemState & ui::ODS_COMBOBOXEDIT) != 0;
    // The combo box shows its chosen row by the focus state (the field too,
    // while it has the focus); the list by the selected state.
    bool focused = (item.itemState & (highlightOnFocus_ ? ui::ODS_FOCUS : ui::ODS_SELECTED)) != 0;
    int saved = canvas.Save();
    if (focused) {
        canvas.SetTextColor(look.selectedText);
        canvas.FillSolidRect(item.rcItem, look.selectedBack);
    } else if (field) {
        canvas.SetTextColor(ParseColorText(foreColor));
        if (hasOwnBrush) canvas.FillRect(item.rcItem, ownBrush);
    } else {
        canvas.SetTextColor(ParseColorText(foreColor));
        canvas.FillSolidRect(item.rcItem, item.itemId % 2 == 0 ? look.oddRows : look.evenRows);
    }
    if (font_) canvas.SelectFont(font_);
    canvas.SetBkMode(ui::TRANSPARENT);
    int blank = canvas.GetTextExtent(Text(u" ")).cx;
    ui::Rect textRect = item.rcItem;
    textRect.left += blank - 1;
    textRect.right -= 2 * blank - 2;
    unsigned format = ui::DT_NOPREFIX | (look.wordWrap ? ui::DT_WORDBREAK : ui::DT_SINGLELINE | ui::DT_VCENTER);
    canvas.DrawText(line, textRect, format);
    if (item.itemState & ui::ODS_FOCUS) canvas.DrawFocusRect(item.rcItem);
    canvas.Restore(saved);
}

}  // namespace wc
