// The list of a page (control type 8): lines with a display text and a
// hidden key, one selected line whose key is the value. Taps, focus
// changes, selection changes, double taps and tap-and-hold run the lists
// bound to X1, X2, X3, X6, X7 and X18; keys go on to the form.
#pragma once

#include "controls/list_control_base.h"
#include "platform/ui/widgets/list_box.h"

namespace wc {

class CMyListBox : public ListControlOf<ui::ListBox> {
public:
    CMyListBox();

    Text GetText() override;
    int GetItemCount() override { return lines_.WindowLineCount(); }
    void ApplyPageRow(const PageControlRow& row) override;

    // The line height set on the list box; -1 leaves the list's own.
    void SetItemHeight(int height);

protected:
    std::uint32_t ExtraStyle() const override;
    void AfterWindowCreated() override;
    void OnLinesNotify(int code) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;

private:
    int lineHeight_ = -1;
    // A recognised hold swallows the release that follows.
    bool skipNextClick_ = false;
};

}  // namespace wc
