// The report list view: its messages, the selection and focus of rows, the
// stylus, keys and type-ahead, and the columns kept in its header.
#include "platform/ui/widgets/list_view.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/ui/gesture.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc::ui {

namespace {

// Typing more letters within this time continues the search.
constexpr std::uint32_t kTypeAheadMilliseconds = 1000;
// Fitting a column to its content measures at most this many rows.
constexpr int kAutoSizeRows = 1000;

ColorRef OrDefault(ColorRef c, int systemColor) { return c == CLR_DEFAULT ? GetSysColor(systemColor) : c; }

}  // namespace

ListView::ListView()
    : bkColor_(GetSysColor(COLOR_WINDOW)),
      textColor_(GetSysColor(COLOR_WINDOWTEXT)),
      textBkColor_(GetSysColor(COLOR_WINDOW)) {
    SetAcceptsDoubleClicks(true);
}

ListView::~ListView() {
    // Destroying the window here, while the object is still a ListView, lets the destruction
    // messages reach this class's overrides such as OnDestroy, which clears a pending press.
    if (IsCreated()) DestroyWindow();
}

bool ListView::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    // WS_CHILD is always added to whatever style the caller gives.
    return Create(parent, rect, style | WS_CHILD, id);
}

std::unique_ptr<HeaderControl> ListView::MakeHeader() { return std::make_unique<HeaderControl>(); }

// Columns live only as the header's items, so before OnCreate has made the header the count is 0.
int ListView::ColumnCount() const { return header_ ? header_->GetItemCount() : 0; }

// The header is always created. With LVS_NOCOLUMNHEADER it is hidden and 0 high, but it still
// keeps the columns. Otherwise it is visible, spans the client width and is as high as its
// IdealHeight. LVS_NOSORTHEADER leaves out HDS_BUTTONS. The header gets the list's font before its
// height is asked.
int ListView::OnCreate() {
    header_ = MakeHeader();
    std::uint32_t style = GetStyle();
    bool hidden = (style & LVS_NOCOLUMNHEADER) != 0;
    std::uint32_t headerStyle = (hidden ? HDS_HIDDEN : WS_VISIBLE) | ((style & LVS_NOSORTHEADER) ? 0u : HDS_BUTTONS);
    header_->SetFont(GetFont(), false);
    if (!header_->CreateControl(this, {0, 0, GetClientRect().right, hidden ? 0 : header_->IdealHeight()}, headerStyle, 0))
        return -1;
    // Row height comes first, then the header's place, then the scroll ranges that depend on both.
    MeasureRows();
    PlaceHeader();
    UpdateScrollBars();
    return 0;
}

// Clears a pending press so that no NM_CLICK follows.
void ListView::OnDestroy() { pressed_ = false; }

// --- Conveniences

int ListView::InsertColumn(int column, const Text& caption, int width, int format) {
    // The caption is copied into a local string that outlives the send, because pszText must point
    // at writable storage.
    std::u16string text = caption.str();
    LvColumn c;
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.fmt = format;
    c.cx = width;
    c.pszText = text.data();
    // Returns the index the header gave the new column, or -1 from OnInsertColumn when there is no
    // header or column.
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WParam>(column), reinterpret_cast<LParam>(&c)));
}

bool ListView::SetItemState(int row, unsigned state, unsigned mask) {
    LvItem item;
    item.state = state;
    item.stateMask = mask;
    // Only state and stateMask are filled; the row goes in wParam, and -1 applies the change to
    // every row as ChangeState and SetImageBits read it.
    return SendMessage(LVM_SETITEMSTATE, static_cast<WParam>(row), reinterpret_cast<LParam>(&item)) != 0;
}

std::vector<int> ListView::GetColumnOrderArray() {
    std::vector<int> order(static_cast<std::size_t>(ColumnCount()));
    // The vector is sized to the column count before the header fills it in display order.
    SendMessage(LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LParam>(order.data()));
    return order;
}

int ListView::HitTest(Point p, unsigned* flags, int* column) {
    LvHitTestInfo info;
    info.pt = p;
    // LVM_SUBITEMHITTEST is used because LVM_HITTEST reports nowhere over a later column unless
    // LVS_EX_FULLROWSELECT is set.
    SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LParam>(&info));
    if (flags) *flags = info.flags;
    if (column) *column = info.iSubItem;
    return info.iItem;
}

Text ListView::GetItemText(int row, int column) {
    // The buffer starts zeroed so the text is empty if the parent writes nothing. OnGetItem copies
    // a text the parent answers with elsewhere into this buffer.
    char16_t buffer[kListViewTextBuffer] = {};
    LvItem item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kListViewTextBuffer;
    SendMessage(LVM_GETITEMTEXT, static_cast<WParam>(row), reinterpret_cast<LParam>(&item));
    return Text(item.pszText ? item.pszText : u"");
}

// --- Messages

LResult ListView::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    // wParam is read as signed so that -1 (every row, or from the start) stays -1.
    int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    // Only the number of rows is kept; row texts, images and params are asked of the parent
    // through LVN_GETDISPINFO.
    case LVM_GETITEMCOUNT: return count_;
    case LVM_SETITEMCOUNT: return OnSetItemCount(row);
    case LVM_DELETEALLITEMS: return OnDeleteAllItems();
    case LVM_GETITEMSTATE: return OnGetItemState(row, static_cast<unsigned>(lParam));
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LvItem*>(lParam);
        if (!item) return 0;
        SetImageBits(row, item->state, item->stateMask);
        return ChangeState(row, item->state, item->stateMask) ? 1 : 0;
    }
    case LVM_SETIMAGELIST: return OnSetImageList(wParam, reinterpret_cast<ImageList*>(lParam));
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LResult>(wParam == LVSIL_STATE ? stateImages_ : wParam == LVSIL_SMALL ? smallImages_ : nullptr);
    case LVM_GETNEXTITEM: return OnGetNextItem(row, static_cast<unsigned>(lParam));
    // At most one row is ever selected, so the count is 0 or 1.
    case LVM_GETSELECTEDCOUNT: return selected_ >= 0 ? 1 : 0;
    case LVM_GETSELECTIONMARK: return mark_;
    case LVM_SETSELECTIONMARK: return OnSetSelectionMark(static_cast<int>(lParam));
    case LVM_GETITEMTEXT: return OnGetItem(row, reinterpret_cast<LvItem*>(lParam), true);
    case LVM_GETITEM: return OnGetItem(row, reinterpret_cast<LvItem*>(lParam), false);
    case LVM_GETITEMRECT: return OnGetItemRect(row, reinterpret_cast<Rect*>(lParam), false);
    case LVM_GETSUBITEMRECT: return OnGetItemRect(row, reinterpret_cast<Rect*>(lParam), true);
    case LVM_HITTEST: return OnHitTest(reinterpret_cast<LvHitTestInfo*>(lParam), false);
    case LVM_SUBITEMHITTEST: return OnHitTest(reinterpret_cast<LvHitTestInfo*>(lParam), true);
    case LVM_ENSUREVISIBLE: return OnEnsureVisible(row, lParam != 0);
    case LVM_SCROLL: return OnScroll(row, static_cast<int>(lParam));
    // wParam is the first row to repaint and lParam the last.
    case LVM_REDRAWITEMS: InvalidateRows(row, static_cast<int>(lParam)); return 1;
    // LVM_UPDATE repaints one row and paints it at once.
    case LVM_UPDATE:
        InvalidateRows(row, row);
        UpdateWindow();
        return 1;
    case LVM_GETTOPINDEX: return top_;
    case LVM_GETCOUNTPERPAGE: return RowsPerPage();
    // There is no in-place edit control, so this answers 0.
    case LVM_GETEDITCONTROL: return 0;
    case LVM_INSERTCOLUMN: return OnInsertColumn(row, reinterpret_cast<const LvColumn*>(lParam));
    case LVM_SETCOLUMN: return OnSetColumn(row, reinterpret_cast<const LvColumn*>(lParam));
    case LVM_GETCOLUMN: return OnGetColumn(row, reinterpret_cast<LvColumn*>(lParam));
    case LVM_DELETECOLUMN: return OnDeleteColumn(wParam);
    case LVM_GETCOLUMNWIDTH: return header_ ? header_->ItemWidth(row) : 0;
    case LVM_SETCOLUMNWIDTH: return SetColumnWidthTo(row, static_cast<int>(lParam));
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_GETCOLUMNORDERARRAY: return OnColumnOrderArray(message, wParam, lParam);
    case LVM_GETHEADER: return header_ ? HandleToLParam(header_->Handle()) : 0;
    case LVM_GETBKCOLOR: return bkColor_;
    case LVM_SETBKCOLOR: return OnSetColour(bkColor_, static_cast<ColorRef>(lParam), COLOR_WINDOW);
    case LVM_GETTEXTCOLOR: return textColor_;
    case LVM_SETTEXTCOLOR: return OnSetColour(textColor_, static_cast<ColorRef>(lParam), COLOR_WINDOWTEXT);
    case LVM_GETTEXTBKCOLOR: return textBkColor_;
    case LVM_SETTEXTBKCOLOR: return OnSetColour(textBkColor_, static_cast<ColorRef>(lParam), COLOR_WINDOW);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return OnSetExtendedStyle(wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return exStyle_;
    // The width is measured in the list's own font; a null string gives 0.
    case LVM_GETSTRINGWIDTH: return lParam ? TextWidth(GetFont(), Text(reinterpret_cast<const char16_t*>(lParam))) : 0;
    case LVM_FINDITEM: return OnFindItem(row, reinterpret_cast<const LvFindInfo*>(lParam));
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: return OnSetFont(message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
        // MeasureRows changes nothing unless the row height differs, so calling it on every move
        // or resize costs only the measure.
        MeasureRows();
        return 0;
    case WM_MOUSEWHEEL:
        // The signed high word is the wheel delta. It is divided by WHEEL_DELTA before being
        // multiplied by 3, so each whole notch moves three rows and a part notch moves none. A
        // delta of two notches away from the user moves the top 6 rows up.
        SetTop(top_ - static_cast<std::int16_t>(HighWord(wParam)) / WHEEL_DELTA * 3);
        return 0;
    case WM_ENABLE: Invalidate(); return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

LResult ListView::OnSetImageList(WParam kind, ImageList* list) {
    // Only the state and small image lists have a slot. Any other kind returns 0 and changes
    // nothing. Otherwise the previous list is returned.
    ImageList** slot = kind == LVSIL_STATE ? &stateImages_ : kind == LVSIL_SMALL ? &smallImages_ : nullptr;
    if (!slot) return 0;
    ImageList* previous = *slot;
    *slot = list;
    Invalidate();
    return reinterpret_cast<LResult>(previous);
}

// Overlay and state-image bits are kept only for rows that have some; any other row reads 0.
unsigned ListView::ImageBits(int row) const {
    auto found = imageBits_.find(row);
    return found == imageBits_.end() ? 0u : found->second;
}

void ListView::SetImageBits(int row, unsigned state, unsigned mask) {
    // Only the overlay and state-image bits are kept here, because selection and focus belong to
    // ChangeState. Row -1 means every row; any other row outside the count is ignored.
    mask &= LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
    if (!mask || row < -1 || row >= count_) return;
    auto set = [&](int r) {
        unsigned bits = (ImageBits(r) & ~mask) | (state & mask);
        // Rows left with no bits are erased, so imageBits_ holds only rows that show an image and
        // can be cut by key in OnSetItemCount.
        if (bits) {
            imageBits_[r] = bits;
        } else {
            imageBits_.erase(r);
        }
        InvalidateRows(r, r);
    };
    if (row >= 0) {
        set(row);
        return;
    }
    for (int r = 0; r < count_; ++r) set(r);
}

LResult ListView::OnSetItemCount(int count) {
    // Negative counts become 0. Image bits, the selection, the focus and the mark on rows past the
    // new end are dropped without LVN_ITEMCHANGED. The top is set again after the scroll range has
    // changed.
    count_ = std::max(0, count);
    imageBits_.erase(imageBits_.lower_bound(count_), imageBits_.end());
    if (selected_ >= count_) selected_ = -1;
    if (focused_ >= count_) focused_ = -1;
    if (mark_ >= count_) mark_ = -1;
    UpdateScrollBars();
    SetTop(top_);
    Invalidate();
    return 1;
}

// Every row's state is cleared at once, and no LVN_ITEMCHANGED is sent for the rows that lose it.
LResult ListView::OnDeleteAllItems() {
    count_ = 0;
    imageBits_.clear();
    selected_ = focused_ = mark_ = -1;
    top_ = 0;
    UpdateScrollBars();
    Invalidate();
    return 1;
}

LResult ListView::OnGetItemState(int row, unsigned mask) const {
    // The row >= 0 checks keep row -1 from matching a selected_ or focused_ of -1. Image bits are
    // never stored for -1, so they read 0 there.
    unsigned state = (row >= 0 && row == selected_ ? LVIS_SELECTED : 0u) | (row >= 0 && row == focused_ ? LVIS_FOCUSED : 0u) |
                     ImageBits(row);
    return static_cast<LResult>(state & mask);
}

// With LVNI_SELECTED or LVNI_FOCUSED, the one selected or focused row is returned only if it lies
// after start, and with both flags only if it is the same row. With the selection on row 4, start
// -1 gives 4 and start 4 gives -1. Otherwise this is simply the next row below, or above with
// LVNI_ABOVE: start -1 gives 0.
LResult ListView::OnGetNextItem(int start, unsigned flags) const {
    if (flags & (LVNI_SELECTED | LVNI_FOCUSED)) {
        int candidate = (flags & LVNI_SELECTED) ? selected_ : focused_;
        if ((flags & LVNI_SELECTED) && (flags & LVNI_FOCUSED) && selected_ != focused_) candidate = -1;
        return candidate > start ? candidate : -1;
    }
    int next = (flags & LVNI_ABOVE) ? start - 1 : start + 1;
    return next >= 0 && next < count_ ? next : -1;
}

LResult ListView::OnSetSelectionMark(int asked) {
    int old = mark_;
    // A mark outside the rows becomes -1; the old mark is returned either way.
    mark_ = asked >= 0 && asked < count_ ? asked : -1;
    return old;
}

// LVM_GETITEMTEXT takes the row from wParam, asks only for text and returns its length.
// LVM_GETITEM takes the row from iItem and returns 1. State is answered here; text, image and
// param are asked of the parent.
LResult ListView::OnGetItem(int row, LvItem* item, bool textOnly) {
    if (!item) return 0;
    int at = textOnly ? row : item->iItem;
    if (at < 0 || at >= count_) return 0;
    if (!textOnly && (item->mask & LVIF_STATE)) {
        unsigned state = (at == selected_ ? LVIS_SELECTED : 0u) | (at == focused_ ? LVIS_FOCUSED : 0u) | ImageBits(at);
        item->state = state & item->stateMask;
    }
    unsigned wanted = textOnly ? LVIF_TEXT : item->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM);
    // If only state was wanted, the parent is not asked at all.
    if (!wanted) return 1;
    NmLvDispInfo info;
    // The parent works on a copy, so only the image, param and text are carried back to the
    // caller.
    info.item = *item;
    info.item.mask = wanted;
    info.item.iItem = at;
    SendNotify(*this, LVN_GETDISPINFO, info);
    if (wanted & LVIF_IMAGE) item->iImage = info.item.iImage;
    if (wanted & LVIF_PARAM) item->lParam = info.item.lParam;
    if (!(wanted & LVIF_TEXT)) return 1;
    // The parent may answer with a text of its own instead of filling the buffer.
    if (info.item.pszText != item->pszText && item->pszText && item->cchTextMax > 0) {
        Text answer(info.item.pszText ? info.item.pszText : u"");
        // The copy is cut to leave room for the terminator: with cchTextMax 5, an answer of
        // "abcdefg" becomes "abcd".
        int n = std::min(answer.GetLength(), item->cchTextMax - 1);
        std::copy(answer.c_str(), answer.c_str() + n, item->pszText);
        item->pszText[n] = 0;
    }
    // The length is taken from what the caller's buffer now holds, whether the parent filled it or
    // it was copied above.
    Text shown(item->pszText ? item->pszText : u"");
    return textOnly ? shown.GetLength() : 1;
}

LResult ListView::OnGetItemRect(int row, Rect* rect, bool ofColumn) const {
    if (!rect) return 0;
    // For LVM_GETSUBITEMRECT the column comes in rect->top. LVM_GETITEMRECT uses column -1.
    // rect->left goes to GetRect unchanged. The rect is written only when GetRect succeeds.
    int column = ofColumn ? rect->top : -1;
    Rect out;
    if (!GetRect(row, column, rect->left, out)) return 0;
    *rect = out;
    return 1;
}

LResult ListView::OnHitTest(LvHitTestInfo* info, bool ofColumn) const {
    if (!info) return -1;
    HitTestInfo(*info);
    // Outside full-row selection, a plain hit test over a column past the first counts as nowhere.
    // The subitem test keeps the hit.
    if (!ofColumn && info->iSubItem > 0 && !(exStyle_ & LVS_EX_FULLROWSELECT)) {
        info->flags = LVHT_NOWHERE;
        info->iItem = -1;
    }
    return info->iItem;
}

LResult ListView::OnEnsureVisible(int row, bool partialOk) {
    if (row < 0 || row >= count_) return 0;
    ScrollToShow(row, partialOk);
    return 1;
}

LResult ListView::OnScroll(int dx, int dy) {
    // dy is in pixels and becomes whole rows, rounded away from zero. With rows 20 high, dy 25
    // gives 2 rows, -25 gives -2 and 40 gives 2. dx scrolls pixels directly.
    int rows = dy / RowHeight() + (dy % RowHeight() != 0 ? (dy > 0 ? 1 : -1) : 0);
    SetTop(top_ + rows);
    SetScrollX(scrollX_ + dx);
    return 1;
}

LResult ListView::OnInsertColumn(int column, const LvColumn* c) {
    if (!c || !header_) return -1;
    // A column past the end appends; a negative one inserts first. The width is 0 when LVCF_WIDTH
    // is absent.
    int at = std::clamp(column, 0, ColumnCount());
    HdItem hd;
    hd.mask = HDI_WIDTH | HDI_FORMAT | ((c->mask & LVCF_TEXT) ? HDI_TEXT : 0u);
    hd.cxy = (c->mask & LVCF_WIDTH) ? c->cx : 0;
    hd.pszText = c->pszText;
    // The first column is drawn left-aligned whatever it asks.
    hd.fmt = HDF_STRING | (at == 0 || !(c->mask & LVCF_FMT) ? HDF_LEFT : (c->fmt & LVCFMT_JUSTIFYMASK));
    // Returns the index the header reports.
    LResult index = header_->SendMessage(HDM_INSERTITEM, static_cast<WParam>(at), reinterpret_cast<LParam>(&hd));
    PlaceHeader();
    UpdateScrollBars();
    Invalidate();
    return index;
}

LResult ListView::OnSetColumn(int column, const LvColumn* c) {
    if (!c || column < 0 || column >= ColumnCount()) return 0;
    HdItem hd;
    if (c->mask & LVCF_TEXT) hd.mask |= HDI_TEXT;
    if (c->mask & LVCF_WIDTH) hd.mask |= HDI_WIDTH;
    // A format for column 0 is ignored, keeping the first column left-aligned as on insertion.
    // Only the fields named in the mask reach the header.
    if ((c->mask & LVCF_FMT) && column != 0) hd.mask |= HDI_FORMAT;
    hd.cxy = c->cx;
    hd.pszText = c->pszText;
    hd.fmt = HDF_STRING | (c->fmt & LVCFMT_JUSTIFYMASK);
    return header_->SendMessage(HDM_SETITEM, static_cast<WParam>(column), reinterpret_cast<LParam>(&hd));
}

LResult ListView::OnGetColumn(int column, LvColumn* c) {
    if (!c || column < 0 || column >= ColumnCount()) return 0;
    HdItem hd;
    // The header writes the caption straight into the caller's buffer. Only the fields the caller
    // masked are copied back, and the format keeps just its justification bits.
    hd.mask = HDI_WIDTH | HDI_FORMAT | HDI_ORDER | ((c->mask & LVCF_TEXT) ? HDI_TEXT : 0u);
    hd.pszText = c->pszText;
    hd.cchTextMax = c->cchTextMax;
    header_->SendMessage(HDM_GETITEM, static_cast<WParam>(column), reinterpret_cast<LParam>(&hd));
    if (c->mask & LVCF_WIDTH) c->cx = hd.cxy;
    if (c->mask & LVCF_FMT) c->fmt = hd.fmt & LVCFMT_JUSTIFYMASK;
    if (c->mask & LVCF_SUBITEM) c->iSubItem = column;
    if (c->mask & LVCF_ORDER) c->iOrder = hd.iOrder;
    return 1;
}

LResult ListView::OnDeleteColumn(WParam column) {
    // The column goes to the header as given. The scroll ranges and painting are refreshed either
    // way.
    LResult done = header_ ? header_->SendMessage(HDM_DELETEITEM, column) : 0;
    UpdateScrollBars();
    Invalidate();
    return done;
}

LResult ListView::OnColumnOrderArray(MessageId message, WParam count, LParam order) {
    if (!header_) return 0;
    bool set = message == LVM_SETCOLUMNORDERARRAY;
    // Both directions pass the count and the array to the header unchanged; only setting repaints.
    LResult done = header_->SendMessage(set ? HDM_SETORDERARRAY : HDM_GETORDERARRAY, count, order);
    if (set) Invalidate();
    return done;
}

LResult ListView::OnSetColour(ColorRef& colour, ColorRef asked, int systemColour) {
    colour = OrDefault(asked, systemColour);
    Invalidate();
    return 1;
}

LResult ListView::OnSetExtendedStyle(WParam maskGiven, LParam styles) {
    std::uint32_t old = exStyle_;
    // A mask of 0 means every bit. With exStyle_ 0x21, mask 0x20 and styles 0, the result is 0x01.
    // The old styles are returned.
    std::uint32_t mask = maskGiven ? static_cast<std::uint32_t>(maskGiven) : 0xFFFFFFFFu;
    exStyle_ = (exStyle_ & ~mask) | (static_cast<std::uint32_t>(styles) & mask);
    Invalidate();
    return old;
}

LResult ListView::OnFindItem(int start, const LvFindInfo* find) {
    if (!find || count_ == 0) return -1;
    NmLvFindItem request;
    // The search begins after start, wrapping to 0 when start is -1 or the last row: with 10 rows,
    // start 9 gives 0.
    request.iStart = start < 0 || start + 1 >= count_ ? 0 : start + 1;
    request.lvfi = *find;
    LResult found = SendNotify(*this, LVN_ODFINDITEM, request);
    // Any answer from the parent outside the rows becomes -1.
    return found >= 0 && found < count_ ? found : -1;
}

LResult ListView::OnSetFont(MessageId message, WParam wParam, LParam lParam) {
    // The base handles the font first, so GetFont returns the new font for the header and the row
    // height. The header redraws when lParam asks.
    Window::WindowProc(message, wParam, lParam);
    if (header_) header_->SetFont(GetFont(), lParam != 0);
    MeasureRows();
    return 0;
}

void ListView::MeasureRows() {
    // A row is the font's line height plus 4 scaled pixels. With LVS_OWNERDRAWFIXED the parent may
    // answer another height in WM_MEASUREITEM; 0 or less keeps this one.
    int height = LineHeight(GetFont()) + ScaleToDpi(4);
    if (GetStyle() & LVS_OWNERDRAWFIXED) {
        MeasureItemStruct measure;
        measure.ctlType = ODT_LISTVIEW;
        measure.ctlId = GetDlgCtrlID();
        measure.itemHeight = height;
        if (Window* parent = Parent())
            parent->SendMessage(WM_MEASUREITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&measure));
        if (measure.itemHeight > 0) height = measure.itemHeight;
    }
    if (height == rowHeight_) return;
    rowHeight_ = height;
    UpdateScrollBars();
    SetTop(top_);
    Invalidate();
}

// Returns 0 for a missing header or column, otherwise 1. Negative widths are stored as 0.
int ListView::SetColumnWidthTo(int column, int width) {
    if (!header_ || column < 0 || column >= ColumnCount()) return 0;
    int w = width;
    int pad = 2 * ScaleToDpi(6);
    // LVSCW_AUTOSIZE takes the widest text of the column among the first kAutoSizeRows rows, each
    // asked of the parent, plus 6 scaled pixels on each side.
    if (width == LVSCW_AUTOSIZE) {
        w = 0;
        for (int r = 0; r < std::min(count_, kAutoSizeRows); ++r) w = std::max(w, TextWidth(GetFont(), GetItemText(r, column)));
        w += pad;
    } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
        w = TextWidth(header_->GetFont(), header_->ItemText(column)) + pad;
        const std::vector<int>& order = header_->Order();
        if (!order.empty() && order.back() == column) {
            int others = header_->TotalWidth() - header_->ItemWidth(column);
            w = std::max(w, GetClientRect().Width() - others);
        }
    }
    HdItem hd;
    hd.mask = HDI_WIDTH;
    hd.cxy = std::max(0, w);
    header_->SendMessage(HDM_SETITEM, static_cast<WParam>(column), reinterpret_cast<LParam>(&hd));
    return 1;
}

LResult ListView::OnNotify(WParam wParam, LParam lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    // Only the header's notifications are handled here; the rest go to Default.
    if (!header || !header_ || header->from != header_->Handle()) return Default();
    // Header custom draw is answered with default drawing and never reaches the parent.
    if (header->code == NM_CUSTOMDRAW) return CDRF_DODEFAULT;
    LResult answer = 0;
    // Every other header notification goes to the parent first. The window is checked again
    // because the parent may have destroyed it meanwhile.
    if (Window* parent = Parent()) answer = parent->SendMessage(WM_NOTIFY, wParam, lParam);
    if (!IsCreated()) return answer;
    const auto* nm = reinterpret_cast<const NmHeader*>(lParam);
    switch (header->code) {
    case HDN_ITEMCLICK: {
        NmListView click;
        // A caption tap becomes LVN_COLUMNCLICK with iItem -1 and the header's item as iSubItem.
        click.iItem = -1;
        click.iSubItem = nm->iItem;
        SendNotify(*this, LVN_COLUMNCLICK, click);
        return 0;
    }
    case HDN_ITEMCHANGED:
        // A column changed size or format: the header's place, the horizontal range and the offset
        // are applied again.
        PlaceHeader();
        UpdateScrollBars();
        SetScrollX(scrollX_);
        Invalidate();
        return 0;
    case HDN_DIVIDERDBLCLICK:
        // A nonzero answer from the parent to the divider double tap stops the fit to content.
        if (answer == 0) SetColumnWidthTo(nm->iItem, LVSCW_AUTOSIZE);
        return 0;
    default: return answer;
    }
}

// --- Selection and focus

bool ListView::ChangeState(int row, unsigned state, unsigned mask) {
    // Only selection and focus are changed here; image bits go through SetImageBits. Row -1 can
    // only clear: asking to set a bit for -1 does nothing but still returns true. One notification
    // with iItem -1 carries all the bits cleared.
    mask &= LVIS_SELECTED | LVIS_FOCUSED;
    auto stateOf = [this](int r) {
        return (r == selected_ ? LVIS_SELECTED : 0u) | (r == focused_ ? LVIS_FOCUSED : 0u);
    };
    if (row == -1) {
        unsigned cleared = 0;
        if ((mask & LVIS_SELECTED) && !(state & LVIS_SELECTED) && selected_ >= 0) {
            InvalidateRows(selected_, selected_);
            selected_ = -1;
            cleared |= LVIS_SELECTED;
        }
        if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED) && focused_ >= 0) {
            InvalidateRows(focused_, focused_);
            focused_ = -1;
            cleared |= LVIS_FOCUSED;
        }
        if (cleared) NotifyChanged(-1, cleared, 0);
        return true;
    }
    if (row < 0 || row >= count_) return false;
    unsigned old = stateOf(row);
    unsigned now = (old & ~mask) | (state & mask);
    // An unchanged state sends no notification.
    if (now == old) return true;
    // One row at a time is selected and one has the focus: the rows that had
    // them lose them first.
    int lostSelection = (now & LVIS_SELECTED) && selected_ >= 0 && selected_ != row ? selected_ : -1;
    int lostFocus = (now & LVIS_FOCUSED) && focused_ >= 0 && focused_ != row ? focused_ : -1;
    unsigned lostSelectionOld = lostSelection >= 0 ? stateOf(lostSelection) : 0;
    unsigned lostFocusOld = lostFocus >= 0 ? stateOf(lostFocus) : 0;
    // Clearing a bit on a row that lacks it leaves the current owner of that bit alone.
    if (mask & LVIS_SELECTED) selected_ = (now & LVIS_SELECTED) ? row : (selected_ == row ? -1 : selected_);
    if (mask & LVIS_FOCUSED) focused_ = (now & LVIS_FOCUSED) ? row : (focused_ == row ? -1 : focused_);
    for (int r : {lostSelection, lostFocus, row})
        if (r >= 0) InvalidateRows(r, r);
    // Notifications go in order: the row that lost the selection, then the row that lost the focus
    // (once if it is the same row), then the row itself. The window is checked after each, since
    // the parent may destroy it.
    if (lostSelection >= 0) {
        NotifyChanged(lostSelection, lostSelectionOld, stateOf(lostSelection));
        if (!IsCreated()) return true;
    }
    if (lostFocus >= 0 && lostFocus != lostSelection) {
        NotifyChanged(lostFocus, lostFocusOld, stateOf(lostFocus));
        if (!IsCreated()) return true;
    }
    NotifyChanged(row, old, now);
    return true;
}

void ListView::NotifyChanged(int row, unsigned oldState, unsigned newState) {
    NmListView change;
    change.iItem = row;
    change.uOldState = oldState;
    change.uNewState = newState;
    // The states carry only the selection and focus bits, as stateOf gives them.
    change.uChanged = LVIF_STATE;
    SendNotify(*this, LVN_ITEMCHANGED, change);
}

// Rows outside the count are ignored. Unlike LVM_SETITEMSTATE, this also moves the mark and
// scrolls the row fully into view.
void ListView::SelectByUser(int row) {
    if (row < 0 || row >= count_) return;
    ChangeState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (!IsCreated()) return;
    mark_ = row;
    ScrollToShow(row, false);
}

LResult ListView::ItemActivate(int code, int row, int column, Point p) {
    NmItemActivate activate;
    activate.iItem = row;
    // A column of -1 is reported as 0. The parent's answer is returned.
    activate.iSubItem = std::max(0, column);
    activate.ptAction = p;
    return SendNotify(*this, code, activate);
}

// --- Stylus, keys and focus

void ListView::OnLButtonDown(WParam, Point p) {
    // Focus is taken first, and the window is checked again afterwards, since focus notifications
    // can reach the parent.
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    LvHitTestInfo hit;
    hit.pt = p;
    HitTestInfo(hit);
    // A tap selects its row only on the first column, or anywhere with full-row selection. A tap
    // elsewhere clears the selection but keeps the focus.
    int row = (hit.flags & LVHT_ONITEM) && (hit.iSubItem == 0 || (exStyle_ & LVS_EX_FULLROWSELECT)) ? hit.iItem : -1;
    if (row >= 0) SelectByUser(row);
    else ChangeState(-1, 0, LVIS_SELECTED);
    if (!IsCreated()) return;
    pressed_ = false;
    // A context-menu gesture sends NM_RCLICK and leaves no press, so the release sends no
    // NM_CLICK.
    if (RecognizeGesture(*this, p) == GN_CONTEXTMENU) {
        ItemActivate(NM_RCLICK, row, hit.iSubItem, p);
        return;
    }
    pressed_ = true;
    // NM_CLICK on release reports the row and column where the press began, not where it ended.
    pressedRow_ = row;
    pressedColumn_ = hit.iSubItem;
}

void ListView::OnLButtonUp(WParam, Point p) {
    // A release without a press sends nothing: after a gesture, focus loss, destroy or double tap.
    if (!pressed_) return;
    pressed_ = false;
    ItemActivate(NM_CLICK, pressedRow_, pressedColumn_, p);
}

void ListView::OnLButtonDblClk(WParam, Point p) {
    // The double tap cancels the press, so its release sends no NM_CLICK.
    pressed_ = false;
    LvHitTestInfo hit;
    hit.pt = p;
    HitTestInfo(hit);
    int row = (hit.flags & LVHT_ONITEM) && (hit.iSubItem == 0 || (exStyle_ & LVS_EX_FULLROWSELECT)) ? hit.iItem : -1;
    if (row >= 0) SelectByUser(row);
    if (IsCreated()) ItemActivate(NM_DBLCLK, row, hit.iSubItem, p);
}

void ListView::OnKeyDown(int key, LParam) {
    NmLvKeyDown down;
    down.wVKey = static_cast<unsigned>(key);
    // The parent hears every key before the default action, and its answer is not used.
    SendNotify(*this, LVN_KEYDOWN, down);
    if (!IsCreated()) return;
    // Keys move from the focused row, else the selected one. A page is rows per page minus one, at
    // least 1: with 10 rows per page, Page Down from row 3 goes to 12. With no row yet, Up and
    // Down go to 0 and Page Down goes to one page. Space reselects the focused row.
    int from = focused_ >= 0 ? focused_ : selected_;
    int page = std::max(1, RowsPerPage() - 1);
    int to = from;
    switch (key) {
    case VK_UP: to = from < 0 ? 0 : from - 1; break;
    case VK_DOWN: to = from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from < 0 ? page : from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count_ - 1; break;
    case VK_LEFT: SetScrollX(scrollX_ - ScaleToDpi(10)); return;
    case VK_RIGHT: SetScrollX(scrollX_ + ScaleToDpi(10)); return;
    case VK_SPACE: to = focused_; break;
    case VK_RETURN: {
        NotifyHeader enter;
        SendNotifyHeader(*this, NM_RETURN, enter);
        return;
    }
    default: return;
    }
    // The target is clamped into the rows; with no rows nothing is selected.
    if (count_ > 0) SelectByUser(std::clamp(to, 0, count_ - 1));
}

void ListView::OnChar(char16_t unit, LParam) {
    // Control characters below space do not type ahead.
    if (unit >= 0x20) TypeAhead(unit);
}

// Letters typed in quick succession search the rows, through the parent, for
// a first column that begins with them; a pause starts a new search after
// the row with the focus.
void ListView::TypeAhead(char16_t unit) {
    std::uint32_t now = GetClock().TickCount();
    // A pause longer than kTypeAheadMilliseconds, or an empty search, starts afresh. The unsigned
    // subtraction still measures correctly across a tick wrap.
    bool fresh = search_.IsEmpty() || now - lastTypeTick_ > kTypeAheadMilliseconds;
    if (fresh) search_.Empty();
    search_ += unit;
    lastTypeTick_ = now;
    if (count_ == 0) return;
    // A continued search starts on the focused row itself, so a longer prefix can still match it.
    // A fresh one starts on the next row, wrapping from the last row to 0.
    int start = focused_ >= 0 ? focused_ : 0;
    if (fresh && focused_ >= 0) start = (focused_ + 1) % count_;
    NmLvFindItem find;
    find.iStart = start;
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    // psz points into a local copy that lives through the notification.
    Text searched = search_;
    find.lvfi.psz = searched.c_str();
    LResult found = SendNotify(*this, LVN_ODFINDITEM, find);
    // The row is selected only if the window still exists and the parent's answer is a row.
    if (IsCreated() && found >= 0 && found < count_) SelectByUser(static_cast<int>(found));
}

void ListView::OnSetFocus(WindowHandle) {
    Invalidate();
    NotifyHeader focus;
    SendNotifyHeader(*this, NM_SETFOCUS, focus);
}

void ListView::OnKillFocus(WindowHandle) {
    // Losing focus cancels a press, so a later release sends no NM_CLICK.
    pressed_ = false;
    Invalidate();
    NotifyHeader focus;
    SendNotifyHeader(*this, NM_KILLFOCUS, focus);
}

void ListView::OnSize(int, int, int) {
    PlaceHeader();
    UpdateScrollBars();
    // After a resize, the top and the horizontal offset are set again within the new page sizes.
    SetTop(top_);
    SetScrollX(scrollX_);
}

void ListView::OnVScroll(int code, int pos, WindowHandle) {
    // Vertical scrolling counts in rows: a line is 1 row, a page is the rows that fit, and the
    // range is count_.
    SetTop(ScrollTarget(code, pos, top_, 1, std::max(1, RowsPerPage()), count_));
}

void ListView::OnHScroll(int code, int pos, WindowHandle) {
    // Horizontal scrolling counts in pixels: a line is 10 scaled pixels, a page is the client
    // width, and the range is the total column width.
    SetScrollX(ScrollTarget(code, pos, scrollX_, ScaleToDpi(10), std::max(1, GetClientRect().Width()), TotalWidth()));
}

}  // namespace wc::ui
