// The list of a page (control type 8): lines with a display text and a
// hidden key, one selected line whose key is the value. Taps, focus
// changes, selection changes, double taps and tap-and-hold run the lists
// bound to X1, X2, X3, X6, X7 and X18; keys go on to the form.
#pragma once

#include "controls/list_control_base.h"

namespace wc {

class CMyListBox : public ListControlBase {
public:
    CMyListBox();

    Text GetText() override;
    int GetItemCount() override { return PartLineCount(); }
    void ApplyPageRow(const PageControlRow& row) override;

    // The line height set on the list box; -1 leaves the list's own.
    void SetItemHeight(int height);

protected:
    std::unique_ptr<ui::Window> MakePart() override;
    bool CreatePart(ui::Window& part, const ui::Rect& rect, int windowId) override;
    void AfterPartCreated() override;
    void OnPartNotify(int code) override;
    const ui::Brush* OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) override;

private:
    class Lines;
    friend class Lines;

    int lineHeight_ = -1;
    // A recognised hold swallows the release that follows.
    bool skipNextClick_ = false;
};

}  // namespace wc
