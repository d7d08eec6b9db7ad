// The list of choices inside the popup choice window: an owner-drawn list of
// strings with rows of its own height, a highlighted row and separator rows
// (empty texts). It keeps the selection off the separators, widens itself and
// its popup window to the longest text, and tells the window through `done`
// and `chosenIndex` when the user has chosen a row or given up.
#pragma once

#include <cstdint>

#include "platform/ui/widgets/list_box.h"

namespace wc {

class CPopupListBox : public ui::ListBox {
public:
    CPopupListBox();

    // What the popup window sets before it creates the list (as an owner-drawn
    // variable-height list with strings) and reads while it waits.
    ui::Window* popupWindow = nullptr;
    int itemHeight = 0;       // a row with text; 0 keeps the font's line height
    int separatorHeight = 3;  // a row with an empty text
    int fixedWidth = 0;       // 0: the list and the popup widen to the longest text
    bool done = false;        // the user has chosen or given up
    int chosenIndex = -1;     // the row the user chose
    ui::ColorRef normalBackColor;
    ui::Brush normalBrush;
    ui::ColorRef normalTextColor;
    ui::ColorRef selectedBackColor;
    ui::Brush selectedBrush;
    ui::ColorRef selectedTextColor;

    // The owner-draw answers; the window layer hands the list its own
    // WM_MEASUREITEM, WM_COMPAREITEM and WM_DRAWITEM, and a popup window may
    // forward them here as well. Item data is taken as a Text pointer.
    void MeasureItem(ui::MeasureItemStruct& measure);
    int CompareItem(const ui::CompareItemStruct& compare);
    void DrawItem(ui::DrawItemStruct& item);

    // The width of the longest text drawn so far plus 32, at least 80 (0
    // before any text was drawn).
    int WidestText() const { return widestText_; }

    bool OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) override;

protected:
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnChar(char16_t unit, ui::LParam flags) override;
    void OnKillFocus(ui::WindowHandle next) override;

private:
    Text RowText(int index, std::uintptr_t data);
    bool IsSeparator(int index) { return RowText(index, 0).IsEmpty(); }
    void OnSelectionChange();
    void WidenTo(int textWidth);
    void KeepPopupOnScreen();
    void DrawSeparator(ui::Canvas& canvas, const ui::Rect& rect);

    int previousSelection_ = -1;  // the last selected row that is not a separator
    int widestText_ = 0;
};

}  // namespace wc
