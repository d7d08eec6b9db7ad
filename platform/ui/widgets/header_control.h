// The header control: the row of column captions above a report list. Each
// item has a caption, a width, an alignment and a place in the display
// order. A tap on an item reports HDN_ITEMCLICK; dragging a divider reports
// HDN_BEGINTRACK (a nonzero answer refuses the drag), then HDN_TRACK,
// HDN_ITEMCHANGING and HDN_ITEMCHANGED as the width follows the stylus, and
// HDN_ENDTRACK; a double tap on a divider reports HDN_DIVIDERDBLCLICK. It
// paints with custom draw: NM_CUSTOMDRAW before painting and, when asked for
// (CDRF_NOTIFYITEMDRAW), before each item, whose drawing the parent may take
// over (CDRF_SKIPDEFAULT).
#pragma once

#include <vector>

#include "platform/ui/widgets/owner_draw.h"
#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t HDS_BUTTONS = 0x0002;
constexpr std::uint32_t HDS_HIDDEN = 0x0008;

constexpr MessageId HDM_FIRST = 0x1200;
constexpr MessageId HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr MessageId HDM_DELETEITEM = HDM_FIRST + 2;
constexpr MessageId HDM_HITTEST = HDM_FIRST + 6;       // lParam: HdHitTestInfo*
constexpr MessageId HDM_GETITEMRECT = HDM_FIRST + 7;   // wParam: index, lParam: Rect*
constexpr MessageId HDM_INSERTITEM = HDM_FIRST + 10;   // wParam: index, lParam: const HdItem*
constexpr MessageId HDM_GETITEM = HDM_FIRST + 11;      // wParam: index, lParam: HdItem*
constexpr MessageId HDM_SETITEM = HDM_FIRST + 12;      // wParam: index, lParam: const HdItem*
constexpr MessageId HDM_ORDERTOINDEX = HDM_FIRST + 15;
constexpr MessageId HDM_GETORDERARRAY = HDM_FIRST + 17;  // wParam: count, lParam: int*
constexpr MessageId HDM_SETORDERARRAY = HDM_FIRST + 18;  // wParam: count, lParam: const int*

constexpr unsigned HDI_WIDTH = 0x0001;
constexpr unsigned HDI_TEXT = 0x0002;
constexpr unsigned HDI_FORMAT = 0x0004;
constexpr unsigned HDI_LPARAM = 0x0008;
constexpr unsigned HDI_ORDER = 0x0080;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_STRING = 0x4000;

constexpr unsigned HHT_NOWHERE = 0x0001;
constexpr unsigned HHT_ONHEADER = 0x0002;
constexpr unsigned HHT_ONDIVIDER = 0x0004;
constexpr unsigned HHT_TORIGHT = 0x0400;

// The notifications in the wide form this client sends, and the narrow form.
constexpr int HDN_ITEMCHANGING = -320;
constexpr int HDN_ITEMCHANGED = -321;
constexpr int HDN_ITEMCLICK = -322;
constexpr int HDN_ITEMDBLCLICK = -323;
constexpr int HDN_DIVIDERDBLCLICK = -325;
constexpr int HDN_BEGINTRACK = -326;
constexpr int HDN_ENDTRACK = -327;
constexpr int HDN_TRACK = -328;
constexpr int HDN_ITEMCHANGINGA = -300;
constexpr int HDN_ITEMCHANGEDA = -301;
constexpr int HDN_ITEMCLICKA = -302;
constexpr int HDN_ITEMDBLCLICKA = -303;
constexpr int HDN_DIVIDERDBLCLICKA = -305;
constexpr int HDN_BEGINTRACKA = -306;
constexpr int HDN_ENDTRACKA = -307;
constexpr int HDN_TRACKA = -308;

// An item as messages give and take it. Captions are read into pszText
// (cchTextMax units with the terminating zero) and given from it.
struct HdItem {
    unsigned mask = 0;
    int cxy = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LParam lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};

struct HdHitTestInfo {
    Point pt;
    unsigned flags = 0;
    int iItem = -1;
};

struct NmHeader {
    NotifyHeader hdr;
    int iItem = -1;
    int iButton = 0;
    HdItem* pitem = nullptr;
};

class HeaderControl : public Window {
public:
    HeaderControl();
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int ItemWidth(int index) const;
    Text ItemText(int index) const;
    int ItemFormat(int index) const;
    // Display positions to item indexes.
    const std::vector<int>& Order() const { return order_; }
    // The rectangle of an item in client coordinates (empty for a bad index).
    Rect ItemRect(int index) const;
    int TotalWidth() const;
    // The height that shows the captions in the header's font.
    int IdealHeight() const;

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnMouseMove(WParam keys, Point p) override;
    void OnLButtonUp(WParam keys, Point p) override;
    void OnLButtonDblClk(WParam keys, Point p) override;
    void OnKillFocus(WindowHandle next) override;

private:
    struct Item {
        Text text;
        int width = 0;
        int fmt = HDF_LEFT | HDF_STRING;
        LParam lParam = 0;
    };

    // Handlers of the header's messages; index is a valid item where the
    // message needs one.
    LResult OnInsertItem(int index, const HdItem* given);
    LResult OnDeleteItem(int index);
    LResult OnGetItem(int index, HdItem* out) const;
    LResult OnHitTest(HdHitTestInfo* info) const;
    // A permutation of the items, or nothing changes.
    LResult OnSetOrderArray(const int* in);
    LResult OnSetFont(MessageId message, WParam wParam, LParam lParam);

    LResult Notify(int code, int index, HdItem* item);
    // Changes an item as HDM_SETITEM does, with HDN_ITEMCHANGING (which may
    // refuse) and HDN_ITEMCHANGED.
    bool ChangeItem(int index, const HdItem& change);
    // The item whose right edge (the divider) lies under x, or -1.
    int DividerAt(int x) const;
    int ItemAtX(int x) const;
    void PaintItem(Canvas& canvas, int index, const Rect& rect);
    void EndTracking();

    std::vector<Item> items_;
    std::vector<int> order_;
    int pressed_ = -1;
    bool pressedInside_ = false;
    int tracked_ = -1;
    int trackOffset_ = 0;
};

}  // namespace wc::ui
