// The column header of a Table control: the list view's own header window,
// painted in the table's header colours and header font. With the header
// back colour "-2" the header draws itself as the system draws it (only the
// font is the table's); otherwise each caption sits left-aligned on the back
// colour (white when the colour text is empty or invalid), in the header
// text colour (black when empty), with a separator line in the table's line
// colour at its right edge. A pressed caption shows the button-highlight
// colour.
#pragma once

#include "platform/ui/widgets/header_control.h"

namespace wc {

class CMyListCtrl;

class CMyHeaderListCtrl : public ui::HeaderControl {
public:
    void SetOwner(CMyListCtrl* owner) { owner_ = owner; }

protected:
    bool OnChildNotify(ui::MessageId message, ui::WParam wParam, ui::LParam lParam, ui::LResult* result) override;

private:
    ui::LResult OnCustomDraw(ui::NmCustomDraw& draw);
    void PaintItem(ui::NmCustomDraw& draw);

    CMyListCtrl* owner_ = nullptr;
};

}  // namespace wc
