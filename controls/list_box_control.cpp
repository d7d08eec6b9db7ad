// The list: its list-box part, its line height and its events.
#include "controls/list_box_control.h"

#include "forms/form_dialog.h"
#include "forms/page_row.h"
#include "platform/ui/widgets/list_box.h"

namespace wc {

namespace {

constexpr LinePartMessages kListMessages = {ui::LB_RESETCONTENT, ui::LB_INSERTSTRING, ui::LB_GETCOUNT,
                                            ui::LB_GETCURSEL,    ui::LB_SETCURSEL,    ui::LB_GETTEXT};

}  // namespace

// The list box that shows the lines: its stylus, focus and keys are the
// control's events.
class CMyListBox::Lines final : public LinePart<ui::ListBox> {
public:
    explicit Lines(CMyListBox& owner) : LinePart(owner), list_(owner) {}

protected:
    void OnLButtonDown(ui::WParam keys, ui::Point p) override {
        if (RunHoldIfRecognised(list_, p)) {
            // The actions may have closed the page with this list.
            if (IsCreated()) list_.skipNextClick_ = true;
            return;
        }
        ui::ListBox::OnLButtonDown(keys, p);
    }
    void OnLButtonUp(ui::WParam keys, ui::Point p) override {
        ui::ListBox::OnLButtonUp(keys, p);
        if (list_.skipNextClick_) {
            list_.skipNextClick_ = false;
            return;
        }
        list_.FireEvent(u"X1");
    }
    void OnSetFocus(ui::WindowHandle previous) override {
        ui::ListBox::OnSetFocus(previous);
        if (!list_.TakeFocusBounce()) list_.FireEvent(u"X2");
    }
    void OnKillFocus(ui::WindowHandle next) override {
        ui::ListBox::OnKillFocus(next);
        list_.PartLosingFocus(next);
        if (list_.FocusBouncing()) return;
        list_.StoreValueInVariables();
        list_.FireEvent(u"X3");
    }

private:
    CMyListBox& list_;
};

CMyListBox::CMyListBox() : ListControlBase({u"X1", u"X2", u"X3", u"X6", u"X7", u"X18"}, kListMessages) {
    controlType = kControlList;
}

void CMyListBox::ApplyPageRow(const PageControlRow& row) {
    ListControlBase::ApplyPageRow(row);
    if (form && row.Int(PGDRHT) > 0) SetItemHeight(form->Scale(row.Int(PGDRHT), 2));
}

void CMyListBox::SetItemHeight(int height) {
    lineHeight_ = height;
    if (ui::Window* part = Part()) part->SendMessage(ui::LB_SETITEMHEIGHT, 0, height);
}

Text CMyListBox::GetText() {
    if (Part()) text = ListControlBase::GetText();
    return text;
}

std::unique_ptr<ui::Window> CMyListBox::MakePart() { return std::make_unique<Lines>(*this); }

bool CMyListBox::CreatePart(ui::Window& part, const ui::Rect& rect, int windowId) {
    std::uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::LBS_NOTIFY;
    if (look.on) style |= ui::LBS_OWNERDRAWFIXED | ui::LBS_HASSTRINGS;
    return static_cast<Lines&>(part).CreateControl(this, rect, style, windowId);
}

void CMyListBox::AfterPartCreated() {
    if (lineHeight_ >= 0) SetItemHeight(lineHeight_);
}

void CMyListBox::OnPartNotify(int code) {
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
            StoreValueInVariables();
            FireEvent(u"X6");
            break;
        case ui::LBN_DBLCLK: FireEvent(u"X7"); break;
        default: break;
    }
}

const ui::Brush* CMyListBox::OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) {
    (void)child;
    (void)kind;
    // The form answers for its lists, finding them by the frame's window.
    return &ui::RequestControlColors(*this, canvas, ui::WM_CTLCOLORLISTBOX);
}

}  // namespace wc
