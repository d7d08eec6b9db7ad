// The combo box: its style, the field and list heights, its geometry, its
// colours and its events.
#include "controls/combo_box_control.h"

#include <algorithm>

#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "forms/page_row.h"
#include "foundation/colour_texts.h"
#include "platform/ui/desktop.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The six combo-box messages the shared list code sends: clearing the list, inserting an item,
// counting items, reading and setting the selection, and reading an item's text.
constexpr LineMessages kComboMessages = {ui::CB_RESETCONTENT, ui::CB_INSERTSTRING, ui::CB_GETCOUNT,
                                         ui::CB_GETCURSEL,    ui::CB_SETCURSEL,    ui::CB_GETLBTEXT};

}  // namespace

// X2, X3 and X6 are the event lists that OnLinesNotify fires; kComboMessages lets the list base
// drive the combo window.
CMyCombo::CMyCombo() : ListControlOf({u"X2", u"X3", u"X6"}, kComboMessages, true) {
    controlType = kControlComboBox;
}

// A drop-down list, so the field cannot be typed in. With the look on, the owner draws items at
// one fixed height, and CBS_HASSTRINGS keeps the item strings so item texts can still be read.
std::uint32_t CMyCombo::ExtraStyle() const {
    std::uint32_t style = ui::WS_VSCROLL | ui::WS_TABSTOP | ui::CBS_DROPDOWNLIST | ui::CBS_AUTOHSCROLL;
    if (lines_.look.on) style |= ui::CBS_OWNERDRAWFIXED | ui::CBS_HASSTRINGS;
    return style;
}

void CMyCombo::ApplyPageRow(const PageControlRow& row) {
    ListControlOf::ApplyPageRow(row);
    // A PGDELH of zero or less falls back to 100 and is remembered as defaulted; PGDELH -5 gives
    // listHeight 100 and listHeightDefaulted true.
    int designed = row.Int(PGDELH);
    listHeightDefaulted = designed <= 0;
    listHeight = listHeightDefaulted ? 100 : designed;
    // The closed heights are taken before the list is added, so GetHeight reports the field alone:
    // a 20-high field with a 100 list stores 20, and rect[0] grows to 120.
    closedHeight = {rect[0].Height(), rect[1].Height()};
    rect[0].bottom += listHeight;
    // Layout 1 gets the list added only in rotation modes 2 and 3; otherwise its rectangle keeps
    // the closed height.
    int rotation = appState ? appState->RotationMode : 0;
    if (rotation == 2 || rotation == 3) rect[1].bottom += listHeight;
}

// --- Heights: the window keeps the field's height; the height it is given
// is the height with the list dropped.

void CMyCombo::AfterWindowCreated() {
    // The heights can only be sent once the window exists. The move then gives the window its full
    // height, with the list dropped.
    SendHeights();
    MoveWindow(FullRect(), true);
}

void CMyCombo::SendHeights() {
    // Before creation there is no window, so the stored heights wait until AfterWindowCreated or
    // ApplyFont sends them.
    if (!IsCreated()) return;
    // Index -1 sets the selection field's height and index 0 sets the list items' height. Each is
    // sent only when it is not negative.
    if (fieldHeight_ >= 0) SendMessage(ui::CB_SETITEMHEIGHT, static_cast<ui::WParam>(-1), fieldHeight_);
    if (itemHeight_ >= 0) SendMessage(ui::CB_SETITEMHEIGHT, 0, itemHeight_);
}

void CMyCombo::ApplyFont() {
    // A new font can change the combo's item heights, so the stored heights are sent again after
    // it.
    ListControlOf::ApplyFont();
    SendHeights();
}

ui::Rect CMyCombo::FullRect() const {
    ui::Rect r = ScreenRect();
    // The top stays and the height is capped at the screen: top 50 and height 900 on an 800-high
    // screen give bottom 850.
    r.bottom = r.top + std::min(r.Height(), ui::ScreenSize().cy);
    return r;
}

ui::Rect CMyCombo::DroppedRectInParent() {
    ui::Rect screen;
    // The combo reports its dropped rectangle in screen coordinates; it is turned into parent
    // client coordinates for MoveWindow, and it stays unchanged when there is no parent.
    SendMessage(ui::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<ui::LParam>(&screen));
    ui::Window* parent = Parent();
    return parent ? parent->ScreenToClient(screen) : screen;
}

void CMyCombo::Relayout() {
    if (!IsCreated()) return;
    // The font goes first, since it can reset the heights. The stored heights are sent again after
    // the move.
    ApplyFont();
    MoveWindow(FullRect(), true);
    SendHeights();
}

// --- Geometry: a combo in a looper row leaves its window to the looper.

bool CMyCombo::InLooperRow() const { return collection && collection->looper; }

void CMyCombo::MarkLooperModified() {
    // For a looper row, the looper's id is marked modified on the form instead of this control's
    // window being moved.
    if (form && collection && collection->looper) form->MarkModified(collection->looper->id);
}

int CMyCombo::DesignValue(int value, bool xAxis) const {
    // Only a form in layout 1 with rotation mode 2 scales values, X through ScaleX and Y through
    // ScaleY; otherwise a value passes unchanged.
    if (!form || !appState || form->Layout() != 1 || appState->RotationMode != 2) return value;
    return xAxis ? form->ScaleX(value) : form->ScaleY(value);
}

void CMyCombo::SetLeft(int left) {
    left = DesignValue(left, true);
    ui::Rect& r = LayoutRect();
    // The design rectangle moves by the difference and keeps its size, list included: left 30 on a
    // rectangle at 10 offsets it by 20.
    r = r.Offset(left - r.left, 0);
    if (!IsCreated() || !form) return;
    // The design rectangle is updated even in a looper row; only the window move is skipped.
    if (InLooperRow()) return MarkLooperModified();
    ui::Rect window = DroppedRectInParent();
    // The dropped rectangle is shifted so its left edge lands on the scaled left minus the form's
    // horizontal scroll; its width and height stay.
    MoveWindow(window.Offset(form->Scale(left, 1) - form->ScrollX() - window.left, 0), true);
}

void CMyCombo::SetTop(int top) {
    top = DesignValue(top, false);
    ui::Rect& r = LayoutRect();
    r = r.Offset(0, top - r.top);
    if (!IsCreated() || !form) return;
    if (InLooperRow()) return MarkLooperModified();
    ui::Rect window = DroppedRectInParent();
    // The same shift vertically, against the form's vertical scroll.
    MoveWindow(window.Offset(0, form->Scale(top, 2) - form->ScrollY() - window.top), true);
}

void CMyCombo::SetWidth(int width) {
    width = DesignValue(width, true);
    ui::Rect& r = LayoutRect();
    r.right = r.left + width;
    if (!IsCreated() || !form) return;
    if (InLooperRow()) return MarkLooperModified();
    ui::Rect window = DroppedRectInParent();
    window.right = window.left + form->Scale(width, 1);
    MoveWindow(window, true);
    // Of the geometry setters, only SetWidth and SetHeight mark this control modified on the form.
    form->MarkModified(id);
}

void CMyCombo::SetHeight(int height) {
    height = DesignValue(height, false);
    closedHeight[static_cast<std::size_t>(CurrentLayout())] = height;
    // The stored rectangle keeps holding the dropped list below the field.
    ui::Rect& r = LayoutRect();
    // The stored rectangle's height is the field plus the list.
    r.bottom = r.top + height + listHeight;
    if (!IsCreated() || !form) return;
    if (InLooperRow()) return MarkLooperModified();
    ui::Rect window = GetRectInParent();
    // The scaled field and list heights are capped at the screen: scaled 20 plus 100 on an 800
    // screen gives 120.
    window.bottom = window.top + std::min(form->Scale(height, 2) + form->Scale(listHeight, 2), ui::ScreenSize().cy);
    if (height > 0) {
        // The field's pixel height leaves out two SM_CYEDGE edges: scaled 24 with 2-pixel edges
        // gives 20. A height of zero or less keeps the previous value.
        fieldHeight_ = form->Scale(height, 2) - 2 * ui::GetSystemMetrics(ui::SM_CYEDGE);
        SendHeights();
    }
    MoveWindow(window, false);
    form->MarkModified(id);
}

// --- Colours, keys and events

const ui::Brush* CMyCombo::OnCtlColor(ui::Canvas& canvas, ui::Window* child, int kind) {
    (void)child;
    (void)kind;
    // Static, so the returned pointer stays valid after the call.
    static const ui::Brush hollow = ui::Brush::Null();
    canvas.SetTextColor(ParseColorText(foreColor));
    if (IsTransparentColor(backColor)) {
        canvas.SetBkMode(ui::TRANSPARENT);
        // Nothing is painted under a child window here: the form's
        // background behind the combo box is painted in its place.
        if (form) {
            // The brush is kept in a member so the returned pointer outlives the call.
            behindBrush = form->CreateBackgroundBrush(this, nullptr, 0, 0);
            hasBehindBrush = true;
            if (!behindBrush.IsNull()) return &behindBrush;
        }
        // With no form, or a null background brush, the hollow brush leaves the area unpainted.
        return &hollow;
    }
    // In the opaque case, text cells get the back colour and ownBrush paints the rest.
    canvas.SetBkColor(ParseColorTextWhite(backColor));
    canvas.SetBkMode(ui::OPAQUE);
    return &ownBrush;
}

void CMyCombo::OnLinesNotify(int code) {
    switch (code) {
        case ui::CBN_SETFOCUS: FireEvent(u"X2"); break;
        case ui::CBN_KILLFOCUS:
            // The value is stored before X3 and X6 fire, so their actions see the current choice.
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
