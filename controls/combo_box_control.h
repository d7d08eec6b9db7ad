// The combo box of a page (control type 6): a drop-down choice list whose
// items carry a display text and a key; the value is the key of the chosen
// item. Choosing stores the value into the bound variables and runs X6;
// focus changes run X2 and X3; keys go on to the form. The project gives the
// closed height of the field and the height of the dropped list apart.
#pragma once

#include <array>

#include "controls/list_control_base.h"
#include "platform/ui/widgets/combo_box.h"

namespace wc {

class CMyCombo : public ListControlOf<ui::ComboBox> {
public:
    CMyCombo();

    void ApplyFont() override;
    void Relayout() override;
    Text GetText() override { return IsCreated() ? GetWindowText() : text; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    int GetHeight() override { return closedHeight[static_cast<std::size_t>(CurrentLayout())]; }
    int GetItemCount() override { return static_cast<int>(Keys().size()); }
    int GetSelection() override { return IsCreated() ? GetCurSel() : 0; }
    void ApplyPageRow(const PageControlRow& row) override;

    // The dropped list's height in design units (PGDELH; 100 when not positive).
    int listHeight = 100;
    bool listHeightDefaulted = true;
    // The height of the selection field per layout, without the list.
    std::array<int, 2> closedHeight{};

protected:
    std::uint32_t ExtraStyle() const override;
    void AfterWindowCreated() override;
    void OnLinesNotify(int code) override;
    // The colours of the field and the list: the combo box answers them itself.
    const ui::Brush* OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) override;

private:
    // The screen rectangle of the current layout, no taller than the screen.
    ui::Rect FullRect() const;
    // The window's rectangle with the list dropped, in its parent's coordinates.
    ui::Rect DroppedRectInParent();
    void SendHeights();
    bool InLooperRow() const;
    void MarkLooperModified();
    // A design value given in layout 1 of a derived layout, in layout-0 units.
    int DesignValue(int value, bool xAxis) const;

    int fieldHeight_ = -1;  // pixels; negative: not set
    int itemHeight_ = -1;
};

}  // namespace wc
