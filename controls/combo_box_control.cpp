// The combo box: its combo-box part, the field and list heights, its
// colours and its events.
#include "controls/combo_box_control.h"

#include <algorithm>

#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "platform/ui/desktop.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/combo_box.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr LinePartMessages kComboMessages = {ui::CB_RESETCONTENT, ui::CB_INSERTSTRING, ui::CB_GETCOUNT,
                                             ui::CB_GETCURSEL,    ui::CB_SETCURSEL,    ui::CB_GETLBTEXT};

}  // namespace

// The combo box that shows the field and drops the list; its keys go on to
// the form and its colours are the control's.
class CMyCombo::Field final : public LinePart<ui::ComboBox> {
public:
    explicit Field(CMyCombo& owner) : LinePart(owner), combo_(owner) {}

protected:
    void OnKillFocus(ui::WindowHandle next) override {
        combo_.PartLosingFocus(next);
        ui::ComboBox::OnKillFocus(next);
    }
    const ui::Brush* OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) override {
        (void)child;
        (void)kind;
        return combo_.AnswerColors(canvas);
    }

private:
    CMyCombo& combo_;
};

CMyCombo::CMyCombo() : ListControlBase({u"X2", u"X3", u"X6"}, kComboMessages) {
    controlType = kControlComboBox;
    highlightOnFocus_ = true;
}

void CMyCombo::ApplyPageRow(const PageControlRow& row) {
    ListControlBase::ApplyPageRow(row);
    int designed = row.Int(PGDELH);
    listHeightDefaulted = designed <= 0;
    listHeight = listHeightDefaulted ? 100 : designed;
    closedHeight = {rect[0].Height(), rect[1].Height()};
    rect[0].bottom += listHeight;
    int rotation = appState ? appState->RotationMode : 0;
    if (rotation == 2 || rotation == 3) rect[1].bottom += listHeight;
}

// --- The part

std::unique_ptr<ui::Window> CMyCombo::MakePart() { return std::make_unique<Field>(*this); }

bool CMyCombo::CreatePart(ui::Window& part, const ui::Rect& rect, int windowId) {
    std::uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::CBS_DROPDOWNLIST | ui::CBS_AUTOHSCROLL;
    if (look.on) style |= ui::CBS_OWNERDRAWFIXED | ui::CBS_HASSTRINGS;
    droppedHeight_ = rect.Height();
    return static_cast<Field&>(part).CreateControl(this, rect, style, windowId);
}

void CMyCombo::AfterPartCreated() {
    SendHeights();
    PlaceWindow(FullRect(), true);
}

void CMyCombo::SendHeights() {
    ui::Window* part = Part();
    if (!part) return;
    if (fieldHeight_ >= 0) part->SendMessage(ui::CB_SETITEMHEIGHT, static_cast<ui::WParam>(-1), fieldHeight_);
    if (itemHeight_ >= 0) part->SendMessage(ui::CB_SETITEMHEIGHT, 0, itemHeight_);
}

void CMyCombo::ApplyFont() {
    ListControlBase::ApplyFont();
    SendHeights();
}

ui::Rect CMyCombo::FullRect() const {
    ui::Rect r = ScreenRect();
    int screenHeight = ui::ScreenSize().cy;
    if (r.Height() > screenHeight) r.bottom = r.top + screenHeight;
    return r;
}

void CMyCombo::PlacePart() {
    ui::Window* part = Part();
    if (!part) return;
    int frame = GetRectInParent().Height() - GetClientRect().Height();
    part->MoveWindow({0, 0, GetClientRect().Width(), std::max(1, droppedHeight_ - frame)}, true);
}

void CMyCombo::PlaceWindow(ui::Rect full, bool repaint) {
    ui::Window* part = Part();
    if (!part) return;
    droppedHeight_ = full.Height();
    MoveWindow(full, repaint);
    int frame = GetRectInParent().Height() - GetClientRect().Height();
    ui::Rect closed = full;
    closed.bottom = closed.top + part->GetRectInParent().Height() + frame;
    MoveWindow(closed, repaint);
}

void CMyCombo::Relayout() {
    if (!IsCreated()) return;
    ApplyFont();
    PlaceWindow(FullRect(), true);
}

// --- Geometry: a combo in a looper row leaves its window to the looper.

bool CMyCombo::InLooperRow() const { return collection && collection->looper; }

void CMyCombo::MarkLooperModified() {
    if (form && collection && collection->looper) form->MarkModified(collection->looper->id);
}

int CMyCombo::DesignValue(int value, bool xAxis) const {
    if (!form || !appState || form->Layout() != 1 || appState->RotationMode != 2) return value;
    return xAxis ? form->ScaleX(value) : form->ScaleY(value);
}

void CMyCombo::SetLeft(int left) {
    if (!IsCreated() || !InLooperRow()) return WindowControl::SetLeft(left);
    ui::Rect& r = LayoutRect();
    r = r.Offset(DesignValue(left, true) - r.left, 0);
    MarkLooperModified();
}

void CMyCombo::SetTop(int top) {
    if (!IsCreated() || !InLooperRow()) return WindowControl::SetTop(top);
    ui::Rect& r = LayoutRect();
    r = r.Offset(0, DesignValue(top, false) - r.top);
    MarkLooperModified();
}

void CMyCombo::SetWidth(int width) {
    if (!IsCreated() || !InLooperRow()) return WindowControl::SetWidth(width);
    ui::Rect& r = LayoutRect();
    r.right = r.left + DesignValue(width, true);
    MarkLooperModified();
}

void CMyCombo::SetHeight(int height) {
    height = DesignValue(height, false);
    auto layout = static_cast<std::size_t>(CurrentLayout());
    closedHeight[layout] = height;
    // The stored rectangle keeps holding the dropped list below the field.
    ui::Rect& r = LayoutRect();
    r.bottom = r.top + height + listHeight;
    if (!IsCreated() || !form) return;
    if (InLooperRow()) {
        MarkLooperModified();
        return;
    }
    ui::Rect full = GetRectInParent();
    full.bottom = full.top + std::min(form->Scale(height, 2) + form->Scale(listHeight, 2), ui::ScreenSize().cy);
    if (height > 0) {
        fieldHeight_ = form->Scale(height, 2) - 2 * ui::GetSystemMetrics(ui::SM_CYEDGE);
        SendHeights();
    }
    PlaceWindow(full, false);
    MarkModified();
}

// --- Colours and events

const ui::Brush* CMyCombo::AnswerColors(ui::Canvas& canvas) {
    static const ui::Brush hollow = ui::Brush::Null();
    canvas.SetTextColor(ParseColorText(foreColor));
    if (IsTransparentColor(backColor)) {
        canvas.SetBkMode(ui::TRANSPARENT);
        // Nothing is painted under a child window here: the form's
        // background behind the combo box is painted in its place.
        if (form) {
            behindBrush = form->CreateBackgroundBrush(this, nullptr, 0, 0);
            hasBehindBrush = true;
            if (!behindBrush.IsNull()) return &behindBrush;
        }
        return &hollow;
    }
    canvas.SetBkColor(ParseColorTextWhite(backColor));
    canvas.SetBkMode(ui::OPAQUE);
    return &ownBrush;
}

void CMyCombo::OnPartNotify(int code) {
    switch (code) {
        case ui::CBN_SETFOCUS:
            if (!TakeFocusBounce()) FireEvent(u"X2");
            break;
        case ui::CBN_KILLFOCUS:
            if (FocusBouncing()) break;
            StoreValueInVariables();
            FireEvent(u"X3");
            break;
        case ui::CBN_SELCHANGE:
            StoreValueInVariables();
            FireEvent(u"X6");
            break;
        default: break;
    }
}

}  // namespace wc
