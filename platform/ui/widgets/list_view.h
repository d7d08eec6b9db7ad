// The list view in report mode with owner data: a virtual list whose parent
// keeps the rows. The list view knows only how many rows there are
// (LVM_SETITEMCOUNT), which one is selected and which has the focus, and
// asks the parent for each cell's text when it paints (LVN_GETDISPINFO) and
// for a row when the user types over the list (LVN_ODFINDITEM). Columns sit
// in a header control (the list view's child), whose widths and display
// order are the columns'.
//
// One row at a time is selected. Taps, keys and type-ahead select a row and
// give it the focus, reported as LVN_ITEMCHANGED (first for the row that
// loses its state, then for the new one with LVIS_SELECTED | LVIS_FOCUSED
// together). A tap then reports NM_CLICK on release, a double tap NM_DBLCLK,
// a tap-and-hold NM_RCLICK (and no NM_CLICK), a tap on a column caption
// LVN_COLUMNCLICK; keys report LVN_KEYDOWN first, Enter NM_RETURN. Header
// notifications are passed on to the parent, whose nonzero answer to
// HDN_BEGINTRACK refuses a divider drag.
//
// With LVS_OWNERDRAWFIXED the parent draws each row (WM_DRAWITEM) at the
// height it gives (WM_MEASUREITEM, asked again on WM_SETFONT and
// WM_WINDOWPOSCHANGED); otherwise the list view draws the texts, the
// selection (the whole row with LVS_EX_FULLROWSELECT) and the grid lines
// (LVS_EX_GRIDLINES) itself.
//
// Two image lists may be given to the list view (LVM_SETIMAGELIST): the small
// images, of which the parent names one per row when it answers LVIF_IMAGE,
// and the state images. Besides selection and focus a row keeps the state
// image and overlay numbers that LVM_SETITEMSTATE gives it (bits 12 to 15
// and 8 to 11 of its state) until the item count drops below it. A parent
// that draws its rows draws the images itself.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/image_list.h"
#include "platform/ui/widgets/header_control.h"
#include "platform/ui/widgets/owner_draw.h"
#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t LVS_REPORT = 0x0001;
constexpr std::uint32_t LVS_SINGLESEL = 0x0004;
constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x0008;
constexpr std::uint32_t LVS_EDITLABELS = 0x0200;
constexpr std::uint32_t LVS_OWNERDRAWFIXED = 0x0400;
constexpr std::uint32_t LVS_OWNERDATA = 0x1000;
constexpr std::uint32_t LVS_NOSCROLL = 0x2000;
constexpr std::uint32_t LVS_NOCOLUMNHEADER = 0x4000;
constexpr std::uint32_t LVS_NOSORTHEADER = 0x8000;

constexpr std::uint32_t LVS_EX_GRIDLINES = 0x0001;
constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x0020;

constexpr MessageId LVM_FIRST = 0x1000;
constexpr MessageId LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr MessageId LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr MessageId LVM_GETIMAGELIST = LVM_FIRST + 2;          // wParam: LVSIL_ kind
constexpr MessageId LVM_SETIMAGELIST = LVM_FIRST + 3;          // wParam: LVSIL_ kind, lParam: ImageList*
constexpr MessageId LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr MessageId LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr MessageId LVM_GETNEXTITEM = LVM_FIRST + 12;         // wParam: start (-1), lParam: LVNI_ flags
constexpr MessageId LVM_GETITEMRECT = LVM_FIRST + 14;         // wParam: row, lParam: Rect* (left: LVIR_ code)
constexpr MessageId LVM_HITTEST = LVM_FIRST + 18;             // lParam: LvHitTestInfo*
constexpr MessageId LVM_ENSUREVISIBLE = LVM_FIRST + 19;       // wParam: row, lParam: partly visible is enough
constexpr MessageId LVM_SCROLL = LVM_FIRST + 20;              // wParam: dx, lParam: dy (pixels)
constexpr MessageId LVM_REDRAWITEMS = LVM_FIRST + 21;         // wParam: first, lParam: last
constexpr MessageId LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr MessageId LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr MessageId LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr MessageId LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;      // wParam: column, lParam: width or LVSCW_
constexpr MessageId LVM_GETHEADER = LVM_FIRST + 31;
constexpr MessageId LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr MessageId LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr MessageId LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr MessageId LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr MessageId LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr MessageId LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr MessageId LVM_UPDATE = LVM_FIRST + 42;
constexpr MessageId LVM_SETITEMSTATE = LVM_FIRST + 43;        // wParam: row (-1: all), lParam: const LvItem*
constexpr MessageId LVM_GETITEMSTATE = LVM_FIRST + 44;        // wParam: row, lParam: mask
constexpr MessageId LVM_SETITEMCOUNT = LVM_FIRST + 47;        // wParam: count, lParam: LVSICF_ flags
constexpr MessageId LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr MessageId LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;  // wParam: mask (0: all), lParam: styles
constexpr MessageId LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr MessageId LVM_GETSUBITEMRECT = LVM_FIRST + 56;      // wParam: row, lParam: Rect* (top: column, left: LVIR_)
constexpr MessageId LVM_SUBITEMHITTEST = LVM_FIRST + 57;      // lParam: LvHitTestInfo*
constexpr MessageId LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58; // wParam: count, lParam: const int*
constexpr MessageId LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59; // wParam: count, lParam: int*
constexpr MessageId LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr MessageId LVM_SETSELECTIONMARK = LVM_FIRST + 67;    // lParam: row; returns the previous mark
constexpr MessageId LVM_GETITEM = LVM_FIRST + 75;             // lParam: LvItem*
constexpr MessageId LVM_FINDITEM = LVM_FIRST + 83;            // wParam: start, lParam: const LvFindInfo*
constexpr MessageId LVM_GETSTRINGWIDTH = LVM_FIRST + 87;      // lParam: const char16_t*
constexpr MessageId LVM_GETCOLUMN = LVM_FIRST + 95;           // wParam: column, lParam: LvColumn*
constexpr MessageId LVM_SETCOLUMN = LVM_FIRST + 96;           // wParam: column, lParam: const LvColumn*
constexpr MessageId LVM_INSERTCOLUMN = LVM_FIRST + 97;        // wParam: column, lParam: const LvColumn*
constexpr MessageId LVM_GETITEMTEXT = LVM_FIRST + 115;        // wParam: row, lParam: LvItem* (iSubItem, buffer)

constexpr WParam LVSIL_NORMAL = 0;
constexpr WParam LVSIL_SMALL = 1;
constexpr WParam LVSIL_STATE = 2;

constexpr unsigned LVIF_TEXT = 0x0001;
constexpr unsigned LVIF_IMAGE = 0x0002;
constexpr unsigned LVIF_PARAM = 0x0004;
constexpr unsigned LVIF_STATE = 0x0008;
constexpr unsigned LVIS_FOCUSED = 0x0001;
constexpr unsigned LVIS_SELECTED = 0x0002;
constexpr unsigned LVIS_DROPHILITED = 0x0008;
constexpr unsigned LVIS_OVERLAYMASK = 0x0F00;
constexpr unsigned LVIS_STATEIMAGEMASK = 0xF000;
constexpr unsigned LVNI_ALL = 0x0000;
constexpr unsigned LVNI_FOCUSED = 0x0001;
constexpr unsigned LVNI_SELECTED = 0x0002;
constexpr unsigned LVNI_ABOVE = 0x0100;
constexpr unsigned LVNI_BELOW = 0x0200;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;
constexpr unsigned LVHT_NOWHERE = 0x0001;
constexpr unsigned LVHT_ONITEMICON = 0x0002;
constexpr unsigned LVHT_ONITEMLABEL = 0x0004;
constexpr unsigned LVHT_ONITEM = 0x000E;
constexpr unsigned LVHT_ABOVE = 0x0008;
constexpr unsigned LVHT_BELOW = 0x0010;
constexpr unsigned LVHT_TORIGHT = 0x0020;
constexpr unsigned LVHT_TOLEFT = 0x0040;
constexpr unsigned LVFI_PARAM = 0x0001;
constexpr unsigned LVFI_STRING = 0x0002;
constexpr unsigned LVFI_PARTIAL = 0x0008;
constexpr unsigned LVFI_WRAP = 0x0020;
constexpr unsigned LVCF_FMT = 0x0001;
constexpr unsigned LVCF_WIDTH = 0x0002;
constexpr unsigned LVCF_TEXT = 0x0004;
constexpr unsigned LVCF_SUBITEM = 0x0008;
constexpr unsigned LVCF_ORDER = 0x0020;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr LParam LVSICF_NOINVALIDATEALL = 0x0001;
constexpr LParam LVSICF_NOSCROLL = 0x0002;
constexpr ColorRef CLR_NONE = 0xFFFFFFFFu;
constexpr ColorRef CLR_DEFAULT = 0xFF000000u;

constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_COLUMNCLICK = -108;
constexpr int LVN_KEYDOWN = -155;
constexpr int LVN_BEGINLABELEDIT = -175;
constexpr int LVN_ENDLABELEDIT = -176;
constexpr int LVN_GETDISPINFO = -177;
constexpr int LVN_ODFINDITEM = -179;

// The size of the text buffer a cell's text request carries.
constexpr int kListViewTextBuffer = 260;

// A row or cell as the messages give and take it; texts travel in a buffer
// of cchTextMax units with its terminating zero.
struct LvItem {
    unsigned mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    unsigned state = 0;
    unsigned stateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LParam lParam = 0;
};

struct LvColumn {
    unsigned mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
    int iOrder = 0;
};

struct LvHitTestInfo {
    Point pt;
    unsigned flags = 0;
    int iItem = -1;
    int iSubItem = -1;
};

struct LvFindInfo {
    unsigned flags = 0;
    const char16_t* psz = nullptr;
    LParam lParam = 0;
    Point pt;
    unsigned vkDirection = 0;
};

struct NmListView {
    NotifyHeader hdr;
    int iItem = -1;
    int iSubItem = 0;
    unsigned uNewState = 0;
    unsigned uOldState = 0;
    unsigned uChanged = 0;
    Point ptAction;
    LParam lParam = 0;
};

// NM_CLICK, NM_DBLCLK, NM_RCLICK.
struct NmItemActivate {
    NotifyHeader hdr;
    int iItem = -1;
    int iSubItem = 0;
    unsigned uNewState = 0;
    unsigned uOldState = 0;
    unsigned uChanged = 0;
    Point ptAction;
    LParam lParam = 0;
    unsigned uKeyFlags = 0;
};

struct NmLvDispInfo {
    NotifyHeader hdr;
    LvItem item;
};

struct NmLvFindItem {
    NotifyHeader hdr;
    int iStart = 0;
    LvFindInfo lvfi;
};

struct NmLvKeyDown {
    NotifyHeader hdr;
    unsigned wVKey = 0;
    unsigned flags = 0;
};

class ListView : public Window {
public:
    ListView();
    ~ListView() override;
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    // Conveniences over the messages above.
    int InsertColumn(int column, const Text& caption, int width, int format = LVCFMT_LEFT);
    void SetItemCount(int count, LParam flags = 0) { SendMessage(LVM_SETITEMCOUNT, static_cast<WParam>(count), flags); }
    int GetItemCount() { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    bool SetItemState(int row, unsigned state, unsigned mask);
    unsigned GetItemState(int row, unsigned mask) {
        return static_cast<unsigned>(SendMessage(LVM_GETITEMSTATE, static_cast<WParam>(row), static_cast<LParam>(mask)));
    }
    int GetSelectionMark() { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    int GetNextItem(int start, unsigned flags) {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WParam>(start), static_cast<LParam>(flags)));
    }
    int GetColumnWidth(int column) { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WParam>(column))); }
    bool SetColumnWidth(int column, int width) {
        return SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WParam>(column), width) != 0;
    }
    bool SetColumnOrderArray(const std::vector<int>& order) {
        return SendMessage(LVM_SETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LParam>(order.data())) != 0;
    }
    std::vector<int> GetColumnOrderArray();
    int HitTest(Point p, unsigned* flags = nullptr, int* column = nullptr);
    bool EnsureVisible(int row, bool partialOk) { return SendMessage(LVM_ENSUREVISIBLE, static_cast<WParam>(row), partialOk) != 0; }
    int GetTopIndex() { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    Text GetItemText(int row, int column);
    HeaderControl* Header() const { return header_.get(); }
    std::uint32_t GetExtendedStyle() const { return exStyle_; }
    void SetExtendedStyle(std::uint32_t styles) { SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LParam>(styles)); }
    int ColumnCount() const;
    // The list kept for LVSIL_SMALL or LVSIL_STATE (not owned); returns the
    // previous one.
    ImageList* SetImageList(ImageList* list, WParam kind) {
        return reinterpret_cast<ImageList*>(SendMessage(LVM_SETIMAGELIST, kind, reinterpret_cast<LParam>(list)));
    }
    ImageList* GetImageList(WParam kind) { return reinterpret_cast<ImageList*>(SendMessage(LVM_GETIMAGELIST, kind)); }

protected:
    // The header object the list view creates its header window with; a
    // class derived from the list view may give its own (to draw it).
    virtual std::unique_ptr<HeaderControl> MakeHeader();

    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    int OnCreate() override;
    void OnDestroy() override;
    bool OnEraseBackground(Canvas& canvas) override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnLButtonUp(WParam keys, Point p) override;
    void OnLButtonDblClk(WParam keys, Point p) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnChar(char16_t unit, LParam flags) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;
    void OnSize(int kind, int width, int height) override;
    void OnVScroll(int code, int pos, WindowHandle bar) override;
    void OnHScroll(int code, int pos, WindowHandle bar) override;
    // Notifications of the header: its default passes them to the parent
    // and keeps the rows in step with the columns.
    LResult OnNotify(WParam wParam, LParam lParam) override;

private:
    // --- Handlers of the list view's messages (list_view.cpp)
    LResult OnSetItemCount(int count);
    LResult OnDeleteAllItems();
    LResult OnGetItemState(int row, unsigned mask) const;
    LResult OnGetNextItem(int start, unsigned flags) const;
    LResult OnSetSelectionMark(int asked);
    // LVM_GETITEM, or with textOnly LVM_GETITEMTEXT (which returns the length).
    LResult OnGetItem(int row, LvItem* item, bool textOnly);
    LResult OnGetItemRect(int row, Rect* rect, bool ofColumn) const;
    LResult OnHitTest(LvHitTestInfo* info, bool ofColumn) const;
    LResult OnEnsureVisible(int row, bool partialOk);
    LResult OnScroll(int dx, int dy);
    LResult OnInsertColumn(int column, const LvColumn* c);
    LResult OnSetColumn(int column, const LvColumn* c);
    LResult OnGetColumn(int column, LvColumn* c);
    LResult OnDeleteColumn(WParam column);
    LResult OnColumnOrderArray(MessageId message, WParam count, LParam order);
    LResult OnSetColour(ColorRef& colour, ColorRef asked, int systemColour);
    LResult OnSetExtendedStyle(WParam mask, LParam styles);
    LResult OnFindItem(int start, const LvFindInfo* find);
    LResult OnSetFont(MessageId message, WParam wParam, LParam lParam);
    LResult OnSetImageList(WParam kind, ImageList* list);
    // The state image and overlay bits of a row.
    unsigned ImageBits(int row) const;
    void SetImageBits(int row, unsigned state, unsigned mask);

    // --- State (list_view.cpp)
    bool ChangeState(int row, unsigned state, unsigned mask);
    void NotifyChanged(int row, unsigned oldState, unsigned newState);
    void SelectByUser(int row);
    LResult ItemActivate(int code, int row, int column, Point p);
    void TypeAhead(char16_t unit);
    int SetColumnWidthTo(int column, int width);
    void MeasureRows();

    // --- Geometry and painting (list_view_paint.cpp)
    int RowsTop() const;
    int RowHeight() const { return rowHeight_; }
    int RowsPerPage() const;
    int TotalWidth() const;
    Rect RowRect(int row) const;
    Rect CellRect(int row, int column) const;
    int ColumnAtX(int x) const;
    int RowAtY(int y) const;
    LResult HitTestInfo(LvHitTestInfo& info) const;
    bool GetRect(int row, int column, int code, Rect& out) const;
    void SetTop(int top);
    void SetScrollX(int x);
    void ScrollToShow(int row, bool partialOk);
    void UpdateScrollBars();
    void PlaceHeader();
    void InvalidateRows(int first, int last);
    void PaintRow(Canvas& canvas, int row, const Rect& bounds);
    void PaintGrid(Canvas& canvas);

    std::unique_ptr<HeaderControl> header_;
    int count_ = 0;
    int selected_ = -1;
    int focused_ = -1;
    int mark_ = -1;
    int top_ = 0;
    int scrollX_ = 0;
    int rowHeight_ = 16;
    std::uint32_t exStyle_ = 0;
    ColorRef bkColor_;
    ColorRef textColor_;
    ColorRef textBkColor_;
    bool pressed_ = false;
    int pressedRow_ = -1;
    int pressedColumn_ = 0;
    bool updatingBars_ = false;
    Text search_;
    std::uint32_t lastTypeTick_ = 0;
    ImageList* smallImages_ = nullptr;
    ImageList* stateImages_ = nullptr;
    std::map<int, unsigned> imageBits_;
};

}  // namespace wc::ui
