// The list: its style, line height and events.
#include "controls/list_box_control.h"

#include "controls/control_input.h"
#include "forms/form_dialog.h"
#include "forms/page_row.h"

namespace wc {

namespace {

// These are the list-box messages that ListLines sends to reset, insert, count, select and read
// lines.
constexpr LineMessages kListMessages = {ui::LB_RESETCONTENT, ui::LB_INSERTSTRING, ui::LB_GETCOUNT,
                                        ui::LB_GETCURSEL,    ui::LB_SETCURSEL,    ui::LB_GETTEXT};

}  // namespace

// `false` makes DrawRow highlight the row in the selected state, not the row with the focus. The
// list declares its six events here.
CMyListBox::CMyListBox() : ListControlOf({u"X1", u"X2", u"X3", u"X6", u"X7", u"X18"}, kListMessages, false) {
    controlType = kControlList;
}

std::uint32_t CMyListBox::ExtraStyle() const {
    std::uint32_t style = ui::WS_VSCROLL | ui::WS_TABSTOP | ui::LBS_NOTIFY;
    // Owner drawing is on only when the row look is on. LBS_HASSTRINGS keeps each line's text
    // readable for DrawRow.
    if (lines_.look.on) style |= ui::LBS_OWNERDRAWFIXED | ui::LBS_HASSTRINGS;
    return style;
}

void CMyListBox::ApplyPageRow(const PageControlRow& row) {
    ListControlOf::ApplyPageRow(row);
    // Only a positive PGDRHT changes the height, scaled through the form.
    if (form && row.Int(PGDRHT) > 0) SetItemHeight(form->Scale(row.Int(PGDRHT), 2));
}

void CMyListBox::SetItemHeight(int height) {
    lineHeight_ = height;
    // Before the window exists, the height is only stored. AfterWindowCreated sends it later.
    if (IsCreated()) SendMessage(ui::LB_SETITEMHEIGHT, 0, height);
}

void CMyListBox::AfterWindowCreated() {
    // -1 leaves the list box's own height.
    if (lineHeight_ >= 0) SetItemHeight(lineHeight_);
}

Text CMyListBox::GetText() {
    // Caches the selected line's text, which is empty when nothing is selected, so the text is
    // still known after the window is gone.
    if (IsCreated()) text = lines_.SelectedText();
    return text;
}

void CMyListBox::OnLinesNotify(int code) {
    switch (code) {
        case ui::LBN_SELCHANGE:
            // A transparent list shows the form through it: the form repaints
            // what lies under it.
            if (IsTransparentColor(backColor)) {
                if (ui::Window* parent = Parent()) {
                    ui::Rect under = GetRectInParent();
                    parent->InvalidateRect(&under, false);
                }
            }
            // The value is stored in its variables before X6 fires, so the actions read the new
            // selection.
            StoreValueInVariables();
            FireEvent(u"X6");
            break;
        case ui::LBN_DBLCLK: FireEvent(u"X7"); break;
        default: break;
    }
}

void CMyListBox::OnLButtonDown(ui::WParam keys, ui::Point p) {
    if (RunHoldIfRecognised(*this, p)) {
        // The actions may have closed the page with this list.
        if (IsCreated()) skipNextClick_ = true;
        return;
    }
    ListControlOf::OnLButtonDown(keys, p);
}

void CMyListBox::OnLButtonUp(ui::WParam keys, ui::Point p) {
    // The base release runs first. A swallowed release then only clears the flag.
    ListControlOf::OnLButtonUp(keys, p);
    if (skipNextClick_) {
        skipNextClick_ = false;
        return;
    }
    FireEvent(u"X1");
}

void CMyListBox::OnSetFocus(ui::WindowHandle previous) {
    ListControlOf::OnSetFocus(previous);
    FireEvent(u"X2");
}

void CMyListBox::OnKillFocus(ui::WindowHandle next) {
    ListControlOf::OnKillFocus(next);
    // The value is stored before X3, so the actions on leaving the list see it.
    StoreValueInVariables();
    FireEvent(u"X3");
}

}  // namespace wc
