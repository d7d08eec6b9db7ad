// The in-place cell editor of the Table control: creation over the cell,
// the keys that end it, growing while the user types, and the notification
// that hands its text to the table.
#include "controls/in_place_edit.h"

#include <algorithm>

#include "controls/table_control.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/widgets/list_view.h"

namespace wc {

CInPlaceEdit::CInPlaceEdit(int row, int column, Text initialText, CMyListCtrl& owner, int left, int top, int right,
                           int bottom)
    : rect_{left, top, right, bottom}, owner_(owner), row_(row), column_(column), initialText_(std::move(initialText)) {}

int CInPlaceEdit::OnCreate() {
    int result = Edit::OnCreate();
    if (result != 0) return result;
    SetFont(owner_.GetFont(), true);
    SetWindowText(initialText_);
    SetFocus();
    SetSel(0, -1);
    SendMessage(ui::EM_SCROLLCARET);
    return 0;
}

// Enter, Esc and Delete, and every key with Control, go to the editor at
// once, and so do the characters they make, so that the page does not take
// Enter or Esc for itself.
bool CInPlaceEdit::PreTranslateMessage(ui::Message& message) {
    if (message.message == ui::WM_CHAR && message.window == Handle()) {
        ui::DispatchMessage(message);
        return true;
    }
    if (message.message == ui::WM_KEYDOWN) {
        int key = static_cast<int>(message.wParam);
        if (key == ui::VK_RETURN || key == ui::VK_ESCAPE || key == ui::VK_DELETE || ui::IsKeyDown(ui::VK_CONTROL)) {
            ui::TranslateMessage(message);
            ui::DispatchMessage(message);
            return true;
        }
    }
    return Edit::PreTranslateMessage(message);
}

void CInPlaceEdit::OnChar(char16_t unit, ui::LParam flags) {
    if (unit == u'\x1B') {
        cancelled_ = 1;
        owner_.SetFocus();
        return;
    }
    if (unit == u'\r') {
        owner_.MarkEditorClosedByEnter();
        owner_.SetFocus();
        return;
    }
    Edit::OnChar(unit, flags);
    if (IsCreated()) GrowToText();
}

// The editor widens to show the whole text, up to the table's client edge.
void CInPlaceEdit::GrowToText() {
    ui::Bitmap scratch(1, 1);
    ui::Canvas canvas(scratch);
    if (ui::FontRef font = owner_.GetFont()) canvas.SelectFont(font);
    int extent = canvas.GetTextExtent(GetWindowText()).cx + 5;
    if (extent <= rect_.Width()) return;
    int right = std::min(rect_.left + extent + 5, owner_.GetClientRect().right);
    MoveWindow({rect_.left, rect_.top, right, rect_.top + rect_.Height()}, true);
}

void CInPlaceEdit::OnKillFocus(ui::WindowHandle next) {
    Edit::OnKillFocus(next);
    Text edited = GetWindowText();
    ui::NmLvDispInfo info;
    info.hdr.from = owner_.Handle();
    info.hdr.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID());
    info.hdr.code = ui::LVN_ENDLABELEDIT;
    info.item.mask = ui::LVIF_TEXT;
    info.item.iItem = row_;
    info.item.iSubItem = column_;
    info.item.pszText = cancelled_ ? nullptr : edited.str().data();
    info.item.cchTextMax = cancelled_ ? 0 : edited.GetLength();
    if (ui::Window* parent = owner_.Parent()) {
        parent->SendMessage(ui::WM_NOTIFY, static_cast<ui::WParam>(owner_.id), reinterpret_cast<ui::LParam>(&info));
    }
    DestroyWindow();
}

}  // namespace wc
