// The Table control's taps, keys and in-place editing: cells picked by the
// stylus and by the arrow keys in cell selection, the key event and the
// table's key actions, opening the in-place editor over a cell and taking
// its text back.
#include <algorithm>

#include "controls/table_control.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "interpreter/actions.h"
#include "shell/application_state.h"

namespace wc {

namespace {

std::uint32_t EditorAlignment(int alignment) {
    if (alignment == 3) return ui::ES_RIGHT;
    if (alignment == 2) return ui::ES_CENTER;
    return ui::ES_LEFT;
}

constexpr unsigned kSelectedAndFocused = ui::LVIS_SELECTED | ui::LVIS_FOCUSED;

}  // namespace

// --- The in-place editor

CInPlaceEdit* CMyListCtrl::EditCell(int row, int position) {
    if (!IsCreated() || !EnsureVisible(row, true)) return nullptr;
    if (position < 0 || position >= ListView::ColumnCount() || position >= static_cast<int>(order_.size())) {
        return nullptr;
    }
    int column = order_[static_cast<std::size_t>(position)];
    int width = ListView::GetColumnWidth(column);
    if (width <= 4) return nullptr;
    ui::Rect cell;
    if (!GetCellRect(row, position, cell, true)) return nullptr;
    ui::Rect client = GetClientRect();
    if (cell.left < 0 || cell.left > client.right) {
        SendMessage(ui::LVM_SCROLL, static_cast<ui::WParam>(cell.left), 0);
        if (!GetCellRect(row, position, cell, true)) return nullptr;
    }
    int left = cell.left + 4;
    int right = std::min(left + width - 3, client.right);
    // One editor at a time: an open one commits before the next opens.
    if (editing_ && editor_ && editor_->IsCreated()) SetFocus();
    editor_ = std::make_unique<CInPlaceEdit>(row, position, ShownCellText(row, column), *this, left, cell.top, right,
                                             cell.bottom);
    std::uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL |
                          EditorAlignment(Column(column).alignment);
    editing_ = true;
    if (!editor_->Create(this, editor_->CellRect(), style, CInPlaceEdit::kWindowId)) {
        editing_ = false;
        return nullptr;
    }
    return editor_.get();
}

void CMyListCtrl::OnEndLabelEdit(const ui::NmLvDispInfo& info) {
    editing_ = false;
    if (!info.item.pszText) return;
    int position = info.item.iSubItem;
    if (position < 0 || position >= static_cast<int>(order_.size())) return;
    Text typed(std::u16string_view(info.item.pszText, static_cast<std::size_t>(std::max(0, info.item.cchTextMax))));
    SetCellText(info.item.iItem, order_[static_cast<std::size_t>(position)], typed, true, true);
    FireEvent(u"X17");
}

// --- Taps

// In the advanced style a tap picks the cell under it; with edit-on-tap it
// opens the editor there and a left tap goes no further, while a right tap
// goes on to the selection change.
bool CMyListCtrl::TapCell(ui::Point p, bool rightButton) {
    int previous = selectedColumn_;
    selectedColumn_ = -1;
    int position = -1;
    int row = HitTestCell(p, &position);
    selectedColumn_ = position;
    if (row >= 0) {
        bool focused = (GetItemState(row, ui::LVIS_FOCUSED) & ui::LVIS_FOCUSED) != 0;
        if (!focused || position < 0 || position != previous) SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
        if (!IsCreated()) return true;
        RedrawSelection();
        if (options_.directEdit && options_.editOnTap) {
            EditCell(row, selectedColumn_);
            if (!rightButton || !IsCreated()) return true;
        }
    }
    if (selectedColumn_ != previous) OnSelectionChange();
    return !IsCreated();
}

void CMyListCtrl::OnLButtonDown(ui::WParam keys, ui::Point p) {
    if (options_.advanced && TapCell(p)) return;
    ListView::OnLButtonDown(keys, p);
}

void CMyListCtrl::OnDoubleTap() {
    FireEvent(u"X7");
    if (!IsCreated()) return;
    if (!options_.advanced || !options_.directEdit || !options_.editOnDoubleTap) return;
    int row = GetSelectionMark();
    if (row >= 0 && selectedColumn_ >= 0) EditCell(row, selectedColumn_);
}

void CMyListCtrl::OnSetFocus(ui::WindowHandle previous) {
    ListView::OnSetFocus(previous);
    if (IsCreated() && options_.advanced && options_.directEdit) RedrawSelection();
}

void CMyListCtrl::OnKillFocus(ui::WindowHandle next) {
    ListView::OnKillFocus(next);
    if (IsCreated() && options_.advanced && options_.directEdit) RedrawSelection();
}

// --- Keys

void CMyListCtrl::LoadKeyActions() {
    if (!appState || !form) return;
    KeyActionList list;
    // A failed read leaves the count at -1, so the next key tries again.
    if (!ReadKeyActions(*appState, form->TablePrefix(), IntToText(TextToInt(form->PageId())), id, list)) return;
    keyActions_ = std::move(list);
    keyActionCount_ = static_cast<int>(keyActions_.calls.size());
}

bool CMyListCtrl::KeyPressed(int key) {
    if (keyActionCount_ == -1) LoadKeyActions();
    bool keyEventCancelled = FireEvent(u"X15");
    if (!IsCreated()) return false;
    if (keyActionCount_ < 1 || !form) return !keyEventCancelled;
    // The run takes its own copy: an action may reach this table again.
    std::vector<ActionCall> calls = keyActions_.calls;
    bool actionsCancelled = false;
    ExecuteActions(*form, calls, keyActions_.numbers, id, key, keyActions_.keys, &actionsCancelled, nullptr, nullptr,
                   true);
    if (!IsCreated()) return false;
    return !keyEventCancelled && !actionsCancelled;
}

void CMyListCtrl::KeyFromKeyboard(int key, bool keyUp) {
    int mode = appState ? appState->KeyEventMode : 2;
    bool wanted = keyUp ? mode == 2 || mode == 3 : mode == 1 || mode == 3;
    // Enter comes through the page's pre-translation.
    if (!wanted || key == ui::VK_RETURN) return;
    bool goOn = KeyPressed(key);
    if (IsCreated() && goOn && form) form->KeyPressed(key);
}

void CMyListCtrl::OnKeyDown(int key, ui::LParam flags) {
    KeyFromKeyboard(key, false);
    if (IsCreated()) ListView::OnKeyDown(key, flags);
}

void CMyListCtrl::OnKeyUp(int key, ui::LParam flags) {
    int mark = GetSelectionMark();
    if (mark >= 0) StoreRowInVariables(mark);
    if (key != ui::VK_RETURN) {
        KeyFromKeyboard(key, true);
    } else if (options_.advanced && options_.directEdit && options_.editOnEnter && options_.selectionMode == 3) {
        // The Enter that closed an editor does not open the next one.
        if (closedByEnter_) {
            closedByEnter_ = false;
        } else if (mark >= 0 && selectedColumn_ >= 0) {
            EditCell(mark, selectedColumn_);
        }
    }
    if (IsCreated()) ListView::OnKeyUp(key, flags);
}

// Left and Right move the selected cell across its row, scrolling it into
// view; Up on the first row and Down on the last are swallowed.
bool CMyListCtrl::CellSelectionKey(int key) {
    int row = GetSelectionMark();
    if (key == ui::VK_LEFT || key == ui::VK_RIGHT) {
        if (row < 0) return true;
        int last = ListView::ColumnCount() - 1;
        int moved = std::clamp(selectedColumn_ + (key == ui::VK_LEFT ? -1 : 1), 0, std::max(0, last));
        if (moved == selectedColumn_) return true;
        selectedColumn_ = moved;
        ui::Rect cell;
        if (GetCellRect(row, moved, cell, true)) {
            ui::Rect client = GetClientRect();
            if (cell.left < 0 || cell.left >= client.right) SendMessage(ui::LVM_SCROLL, static_cast<ui::WParam>(cell.left), 0);
        }
        RedrawSelection();
        OnSelectionChange();
        return true;
    }
    if (key == ui::VK_UP) return row <= 0;
    if (key == ui::VK_DOWN) return row >= 0 && row >= ListView::GetItemCount() - 1;
    return false;
}

// A table that edits on Enter keeps Enter from the page's dialog keys, so
// that its release reaches the table.
ui::LResult CMyListCtrl::WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) {
    // The context-menu request is the table's right tap as well; it ends
    // here instead of travelling up to the page.
    if (message == ui::WM_CONTEXTMENU) {
        FireEvent(u"X18");
        return 0;
    }
    if (message == ui::WM_RBUTTONDOWN && options_.advanced) {
        TapCell({ui::XFromLParam(lParam), ui::YFromLParam(lParam)}, true);
        if (!IsCreated()) return 0;
    }
    if (message == ui::WM_GETDLGCODE && wParam == static_cast<ui::WParam>(ui::VK_RETURN) && options_.advanced &&
        options_.directEdit && options_.editOnEnter) {
        return WindowControlOf::WindowProc(message, wParam, lParam) | ui::DLGC_WANTALLKEYS;
    }
    return WindowControlOf::WindowProc(message, wParam, lParam);
}

bool CMyListCtrl::PreTranslateMessage(ui::Message& message) {
    if (message.message == ui::WM_KEYDOWN && message.window == Handle() && options_.advanced &&
        options_.selectionMode == 3 && !editing_) {
        if (CellSelectionKey(static_cast<int>(message.wParam))) return true;
    }
    return ListView::PreTranslateMessage(message);
}

}  // namespace wc
