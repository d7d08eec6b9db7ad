// The records a control hands its parent when the parent draws the control's
// items itself (owner draw) and when it paints in stages the parent may take
// over (custom draw), with their numbers. A parent receives WM_MEASUREITEM,
// WM_DRAWITEM and WM_COMPAREITEM with the control's id in wParam; the window
// layer offers them back to the control first, as it does every notification.
#pragma once

#include <cstdint>

#include "platform/ui/canvas.h"
#include "platform/ui/messages.h"

namespace wc::ui {

// Kinds of owner-drawn controls.
constexpr int ODT_LISTBOX = 2;
constexpr int ODT_COMBOBOX = 3;
constexpr int ODT_BUTTON = 4;
constexpr int ODT_STATIC = 5;
constexpr int ODT_HEADER = 100;
constexpr int ODT_LISTVIEW = 102;

// What to draw.
constexpr unsigned ODA_DRAWENTIRE = 0x0001;
constexpr unsigned ODA_SELECT = 0x0002;
constexpr unsigned ODA_FOCUS = 0x0004;

// The item's state.
constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_GRAYED = 0x0002;
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_CHECKED = 0x0008;
constexpr unsigned ODS_FOCUS = 0x0010;
constexpr unsigned ODS_DEFAULT = 0x0020;
constexpr unsigned ODS_COMBOBOXEDIT = 0x1000;

// lParam of WM_DRAWITEM. itemId is -1 for an empty list that shows its focus.
struct DrawItemStruct {
    int ctlType = 0;
    int ctlId = 0;
    int itemId = -1;
    unsigned itemAction = ODA_DRAWENTIRE;
    unsigned itemState = 0;
    WindowHandle item = WindowHandle::None;  // the control's window
    Canvas* canvas = nullptr;
    Rect rcItem;
    std::uintptr_t itemData = 0;
};

// lParam of WM_MEASUREITEM; the parent fills itemHeight (and itemWidth).
// For a new line of a list with strings, itemData points to the line's Text
// for the time of the call (the list keeps its own copy).
struct MeasureItemStruct {
    int ctlType = 0;
    int ctlId = 0;
    int itemId = 0;
    int itemWidth = 0;
    int itemHeight = 0;
    std::uintptr_t itemData = 0;
};

// lParam of WM_COMPAREITEM, which a sorted owner-drawn list without strings
// sends to place a new line: the parent answers -1, 0 or 1 as item 1 sorts
// before, with or after item 2. The new line has the id -1.
struct CompareItemStruct {
    int ctlType = 0;
    int ctlId = 0;
    WindowHandle item = WindowHandle::None;  // the control's window
    int itemId1 = -1;
    std::uintptr_t itemData1 = 0;
    int itemId2 = -1;
    std::uintptr_t itemData2 = 0;
};

// --- Custom draw (NM_CUSTOMDRAW): the stages and the answers.
constexpr unsigned CDDS_PREPAINT = 0x00000001;
constexpr unsigned CDDS_POSTPAINT = 0x00000002;
constexpr unsigned CDDS_ITEM = 0x00010000;
constexpr unsigned CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr unsigned CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LResult CDRF_DODEFAULT = 0x00;
constexpr LResult CDRF_NEWFONT = 0x02;
constexpr LResult CDRF_SKIPDEFAULT = 0x04;
constexpr LResult CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LResult CDRF_NOTIFYITEMDRAW = 0x20;
constexpr unsigned CDIS_SELECTED = 0x0001;
constexpr unsigned CDIS_GRAYED = 0x0002;
constexpr unsigned CDIS_DISABLED = 0x0004;
constexpr unsigned CDIS_FOCUS = 0x0010;
constexpr unsigned CDIS_HOT = 0x0040;

struct NmCustomDraw {
    NotifyHeader hdr;
    unsigned drawStage = 0;
    Canvas* canvas = nullptr;
    Rect rc;
    std::uintptr_t itemSpec = 0;
    unsigned itemState = 0;
    LParam itemlParam = 0;
};

}  // namespace wc::ui
