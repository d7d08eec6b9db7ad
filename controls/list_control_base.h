// What the combo box and the list share: lines with a display text and a
// hidden key, the value as the key of the selected line, the copy of the
// value into the bound variables, the fill from the list source, the lines
// and value kept over a destroyed window, and the drawn row look
// (alternating colours, selection colours, row height, word wrap).
//
// ListLines holds the lines and their rules for one control and talks to the
// control's window through the window's line messages; ListControlOf joins
// it to a window control whose window is the window layer's list box or
// combo box.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/list_source.h"
#include "forms/control_families.h"
#include "forms/window_control.h"
#include "platform/ui/widgets/owner_draw.h"

namespace wc {

// The line messages of the window (LB_... or CB_...).
struct LineMessages {
    ui::MessageId reset, insert, count, getCurSel, setCurSel, getText;
};

// The drawn look of the rows (MFPGD PGDADS 1).
struct RowLook {
    bool on = false;
    int rowHeight = 0;  // pixels; below 1: from the font
    ui::ColorRef oddRows = 0;       // rows 1, 3, 5 ...
    ui::ColorRef evenRows = 0;      // rows 2, 4, 6 ...
    ui::ColorRef selectedBack = 0;
    ui::ColorRef selectedText = 0;
    bool wordWrap = false;
};

// The colours and row height of a styled list (combo box, list, table).
struct ListStyle {
    std::uint32_t selectedBack = 0;
    std::uint32_t selectedText = 0;
    int rowHeight = 0;
    std::uint32_t oddRows = 0;
    std::uint32_t evenRows = 0;
};
ListStyle ListStyleOfRow(const CMyFormDlg& form, const PageControlRow& row);

class ListLines {
public:
    ListLines(ControlInterface& control, const LineMessages& messages, bool highlightOnFocus);

    // The list-source columns and the row look of the control's row.
    void ApplyPageRow(const PageControlRow& row);
    void SetRowColors(bool on, int rowHeight, ui::ColorRef oddRows, ui::ColorRef evenRows, ui::ColorRef selectedBack,
                      ui::ColorRef selectedText, bool wordWrap);

    Text FillList();
    void SelectItem(int n);
    int GetCurSel();
    Text GetValue();
    void SetValue(const Text& newValue);
    // The display text of the selected line ("" for none) with a window.
    Text SelectedText();
    void StoreValueInVariables();
    ListItems CurrentItems();
    int WindowLineCount();

    // Before the window goes: the value and the display texts are kept.
    void KeepForNewWindow();
    // After a window was made: the kept lines go into it, the value selects.
    void ShowInNewWindow();

    int MeasureRow(const ui::FontRef& font) const;
    void DrawRow(ui::DrawItemStruct& item, const ui::FontRef& font);

    const std::vector<Text>& Keys() const { return keys_; }

    ListSourceSettings source;
    RowLook look;

private:
    ui::Window* Window() { return control_.GetWindow(); }
    Text LineText(int index);
    void AppendLine(const Text& line);

    ControlInterface& control_;
    LineMessages messages_;
    bool highlightOnFocus_;
    std::vector<Text> keys_;
    // The display texts while there is no window.
    std::vector<Text> pendingTexts_;
};

// A window control whose window is a list box or a combo box of the window
// layer, with its lines.
template <class Widget>
class ListControlOf : public WindowControlOf<Widget>,
                      public ListSourceControl,
                      public ListLikeControl,
                      public ItemSelectionControl {
public:
    ListControlOf(std::vector<std::u16string_view> eventCodes, const LineMessages& messages, bool highlightOnFocus);

    // A bound field whose PGDSFD names the key column of its lines; filled
    // at once when the project asks for it.
    static void BuildFromRow(ControlBuild& build);

    void SetValue(const Text& newValue) override { lines_.SetValue(newValue); }
    Text GetValue() override { return lines_.GetValue(); }
    void SetText(const Text& newText) override { this->text = newText; }
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    void ApplyPageRow(const PageControlRow& row) override { lines_.ApplyPageRow(row); }
    void FillAtBuild() override;
    bool RefillList(int fillMode, Text& error) override;
    int GetSelection() override { return lines_.GetCurSel(); }
    ListItems CurrentItems() override { return lines_.CurrentItems(); }

    // Fills the lines from the list source; "" or the failure's text.
    Text FillList() { return lines_.FillList(); }
    // Selects line n (from 1); outside 1..count clears the value and, with a
    // window, the selection.
    void SelectItem(int n) override { lines_.SelectItem(n); }
    // The selected line from 0, -1 for none.
    int GetCurSel() { return lines_.GetCurSel(); }
    void SetRowColors(bool on, int rowHeight, ui::ColorRef oddRows, ui::ColorRef evenRows, ui::ColorRef selectedBack,
                      ui::ColorRef selectedText, bool wordWrap) {
        lines_.SetRowColors(on, rowHeight, oddRows, evenRows, selectedBack, selectedText, wordWrap);
    }
    // Writes the value into VAR(n) and LVAR(n) when bound.
    void StoreValueInVariables() { lines_.StoreValueInVariables(); }
    const std::vector<Text>& Keys() const { return lines_.Keys(); }
    ListLines& Lines() { return lines_; }

protected:
    // Steps of Create between the stored colours and the lines.
    virtual void AfterWindowCreated() {}
    // A notification of the window to its parent (LBN_..., CBN_...).
    virtual void OnLinesNotify(int code) = 0;
    bool OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) override;
    // Keys go on to the form's key handling first.
    void OnKeyDown(int key, ui::LParam flags) override;
    void OnKeyUp(int key, ui::LParam flags) override;

    ListLines lines_;
};

}  // namespace wc
