// The single-line edit box a Table control opens over one cell so that the
// user changes its text where it stands. It takes the table's font and the
// focus with the whole text selected, grows to the right while the user
// types (never past the table's client edge), and ends when it loses the
// focus: Enter and any other loss of the focus commit, Esc cancels. Its end
// reaches the table as an end-of-label-edit notification sent to the
// table's parent, which hands it back to the table; the text is absent when
// the edit was cancelled. The table owns the editor object; the editor
// destroys its own window after the notification.
#pragma once

#include "platform/ui/widgets/edit.h"

namespace wc {

class CMyListCtrl;

class CInPlaceEdit : public ui::Edit {
public:
    static constexpr int kWindowId = 1002;

    CInPlaceEdit(int row, int column, Text initialText, CMyListCtrl& owner, int left, int top, int right, int bottom);

    int Row() const { return row_; }
    int Column() const { return column_; }
    bool Cancelled() const { return cancelled_ != 0; }
    const ui::Rect& CellRect() const { return rect_; }

protected:
    int OnCreate() override;
    void OnChar(char16_t unit, ui::LParam flags) override;
    void OnKillFocus(ui::WindowHandle next) override;
    bool PreTranslateMessage(ui::Message& message) override;

private:
    void GrowToText();

    ui::Rect rect_;
    CMyListCtrl& owner_;
    int row_;
    int column_;
    Text initialText_;
    int cancelled_ = 0;
};

}  // namespace wc
