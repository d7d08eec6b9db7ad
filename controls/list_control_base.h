// What the combo box and the list share: lines with a display text and a
// hidden key, the value as the key of the selected line, the copy of the
// value into the bound variables, the fill from the list source, the lines
// and value kept over a destroyed window, and the drawn row look
// (alternating colours, selection colours, row height, word wrap).
//
// The control's own window is a frame that holds the window showing the
// lines (the part: a list box or a combo box of the window layer), so the
// shared window operations of every control apply to the frame and the
// part's own behaviour stays the window layer's. The part reports to the
// frame (its parent): selection notifications, owner-draw requests, colours.
#pragma once

#include <memory>
#include <vector>

#include "controls/control_input.h"
#include "controls/list_source.h"
#include "forms/window_control.h"
#include "platform/ui/widgets/owner_draw.h"

namespace wc {

// The messages of the part that the shared code sends.
struct LinePartMessages {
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

class ListControlBase : public WindowControl, public ListSourceControl {
public:
    ListControlBase(std::vector<std::u16string_view> eventCodes, const LinePartMessages& messages);
    ~ListControlBase() override;

    void ApplyFont() override;
    void SetForeColor(const Text& color) override;
    void SetBackColor(const Text& color) override;
    void SetEnabled(bool on) override;
    void SetValue(const Text& newValue) override;
    Text GetValue() override;
    void SetText(const Text& newText) override { text = newText; }
    Text GetText() override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    void ApplyPageRow(const PageControlRow& row) override;
    void FillAtBuild() override;
    bool RefillList(int fillMode, Text& error) override;
    int GetSelection() override;
    void Redraw() override;

    // Fills the lines from the list source; "" or the failure's text.
    Text FillList();
    // Selects line n (from 1); outside 1..count clears the value and, with a
    // window, the selection.
    void SelectItem(int n);
    // The selected line from 0, -1 for none.
    int GetCurSel();
    void SetRowColors(bool on, int rowHeight, ui::ColorRef oddRows, ui::ColorRef evenRows, ui::ColorRef selectedBack,
                      ui::ColorRef selectedText, bool wordWrap);
    // Writes the value into VAR(n) and LVAR(n) when bound.
    void StoreValueInVariables();
    ListItems CurrentItems() override;

    // The window showing the lines, null without a window.
    ui::Window* Part() { return part_ && part_->IsCreated() ? part_.get() : nullptr; }
    const std::vector<Text>& Keys() const { return keys_; }

    ListSourceSettings listSource;
    RowLook look;

protected:
    // The part object (made once, its window made by CreatePart).
    virtual std::unique_ptr<ui::Window> MakePart() = 0;
    virtual bool CreatePart(ui::Window& part, const ui::Rect& rect, int windowId) = 0;
    // Sizes the part after the frame was created or resized.
    virtual void PlacePart();
    // Steps of Create between the stored colours and the lines.
    virtual void AfterPartCreated() {}
    // A notification of the part (LBN_..., CBN_...).
    virtual void OnPartNotify(int code) = 0;

    // The line texts of the part.
    Text LineText(int index);
    int PartLineCount();
    void AppendLine(const Text& line);
    // Draws one row of the drawn look (a line, or a combo box's field).
    void DrawRow(ui::DrawItemStruct& item);
    int MeasureRow();
    void MarkModified();
    // Repaints the part (the frame under it shows nothing of its own).
    void InvalidatePart();

    std::uint32_t ExtraStyle() const override { return ui::WS_TABSTOP; }
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnSize(int kind, int width, int height) override;

    std::vector<Text> keys_;
    // The display texts while there is no window.
    std::vector<Text> pendingTexts_;
    std::unique_ptr<ui::Window> part_;
    bool highlightOnFocus_ = false;

    // The focus given to the frame goes straight on to the part; when the
    // part had it already, losing and regaining it is no change for the
    // project's events.
    void PartLosingFocus(ui::WindowHandle next) { focusBounce_ = next == Handle(); }
    bool FocusBouncing() const { return focusBounce_; }
    bool TakeFocusBounce() {
        bool bounce = focusBounce_;
        focusBounce_ = false;
        return bounce;
    }

private:
    LinePartMessages messages_;
    bool focusBounce_ = false;
};

// The window that shows the lines (a list box or a combo box of the window
// layer) inside the frame of its control: keys go on to the form first.
template <class Widget>
class LinePart : public Widget {
public:
    explicit LinePart(ListControlBase& owner) : owner_(owner) {}

protected:
    void OnKeyDown(int key, ui::LParam flags) override {
        ForwardKeyToForm(owner_, key, false);
        // The form's key actions may have closed the page with this control.
        if (this->IsCreated()) Widget::OnKeyDown(key, flags);
    }
    void OnKeyUp(int key, ui::LParam flags) override {
        ForwardKeyToForm(owner_, key, true);
        if (this->IsCreated()) Widget::OnKeyUp(key, flags);
    }

    ListControlBase& owner_;
};

}  // namespace wc
