// The report list view's geometry (rows, cells, hit tests, scrolling, the
// header's place) and its painting.
#include <algorithm>

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/list_view.h"

namespace wc::ui {

// Rows begin just under the header, so this is the header window's height in the list view. It is
// 0 when the header object or its window does not exist, or when LVS_NOCOLUMNHEADER hides it.
int ListView::RowsTop() const {
    if (!header_ || !header_->IsCreated() || (GetStyle() & LVS_NOCOLUMNHEADER)) return 0;
    return header_->GetRectInParent().Height();
}

// Counts whole rows only, by floor division, and the result is at least 1 even when the client
// area is shorter than one row. Example: client 200 high, header 20, rows 16 gives 180 / 16 = 11.
int ListView::RowsPerPage() const {
    return std::max(1, (GetClientRect().Height() - RowsTop()) / std::max(1, RowHeight()));
}

// The header's columns set the width of a row; with no header every row is 0 wide.
int ListView::TotalWidth() const { return header_ ? header_->TotalWidth() : 0; }

// Rows are placed relative to the top row top_, so rows above it get negative tops. Example: top_
// 5, header 20, rows 16: row 7 starts at 20 + 2 * 16 = 52. The left edge moves left by the
// horizontal scroll.
Rect ListView::RowRect(int row) const {
    int top = RowsTop() + (row - top_) * RowHeight();
    return {-scrollX_, top, TotalWidth() - scrollX_, top + RowHeight()};
}

// Adds up widths in display order, so column is a header item index, not a display position. A
// column that is not in the order gives an empty rect.
Rect ListView::CellRect(int row, int column) const {
    Rect bounds = RowRect(row);
    int x = -scrollX_;
    for (int c : header_->Order()) {
        int width = header_->ItemWidth(c);
        if (c == column) return {x, bounds.top, x + width, bounds.bottom};
        x += width;
    }
    return {};
}

// Each column covers the half-open range [left, right), so a zero-width column is never hit.
// Returns -1 past the last column or when there is no header.
int ListView::ColumnAtX(int x) const {
    if (!header_) return -1;
    int left = -scrollX_;
    for (int c : header_->Order()) {
        int right = left + header_->ItemWidth(c);
        if (x >= left && x < right) return c;
        left = right;
    }
    return -1;
}

// Returns -1 for points above the rows or below the last row. Example: top_ 3, header 20, rows 16,
// y 60 gives row 3 + 40 / 16 = 5, if count_ is above 5.
int ListView::RowAtY(int y) const {
    if (y < RowsTop()) return -1;
    int row = top_ + (y - RowsTop()) / std::max(1, RowHeight());
    return row < count_ ? row : -1;
}

// A point outside the row area gets only the LVHT_ABOVE/BELOW/TOLEFT/TORIGHT flags and -1. A point
// on the header counts as above. A blank spot inside gets LVHT_NOWHERE. A cell hit always reports
// LVHT_ONITEMLABEL, never the icon flag, and returns the row.
LResult ListView::HitTestInfo(LvHitTestInfo& info) const {
    Rect client = GetClientRect();
    info.flags = 0;
    info.iItem = -1;
    info.iSubItem = -1;
    if (info.pt.y < RowsTop()) info.flags |= LVHT_ABOVE;
    if (info.pt.y >= client.bottom) info.flags |= LVHT_BELOW;
    if (info.pt.x < 0) info.flags |= LVHT_TOLEFT;
    if (info.pt.x >= client.right) info.flags |= LVHT_TORIGHT;
    if (info.flags) return -1;
    int row = RowAtY(info.pt.y);
    int column = ColumnAtX(info.pt.x);
    if (row < 0 || column < 0) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    info.flags = LVHT_ONITEMLABEL;
    info.iItem = row;
    info.iSubItem = column;
    return row;
}

// For a column above 0 the cell itself is returned, and LVIR_ICON narrows it to zero width at its
// left edge. Column 0, or a negative one, picks by code: a zero-width icon at the label's left,
// the label cell, the selection area (the whole row only with full-row select) or the whole row.
// It fails for a row outside 0..count_-1, with no header, or for a column beyond the header's
// items.
bool ListView::GetRect(int row, int column, int code, Rect& out) const {
    if (row < 0 || row >= count_ || !header_) return false;
    Rect bounds = RowRect(row);
    Rect label = CellRect(row, 0);
    if (column > 0) {
        if (column >= header_->GetItemCount()) return false;
        out = CellRect(row, column);
        if (code == LVIR_ICON) out.right = out.left;
        return true;
    }
    switch (code) {
    case LVIR_ICON: out = {label.left, bounds.top, label.left, bounds.bottom}; break;
    case LVIR_LABEL: out = label; break;
    case LVIR_SELECTBOUNDS: out = (exStyle_ & LVS_EX_FULLROWSELECT) ? bounds : label; break;
    default: out = bounds; break;
    }
    return true;
}

// --- Scrolling

void ListView::SetTop(int top) {
    // The top stops where the last page is full. Example: 30 rows, 11 per page gives a last top of
    // 19. With fewer rows than a page it is 0. An unchanged top skips the scroll-bar update and
    // the repaint.
    int last = std::max(0, count_ - RowsPerPage());
    top = std::clamp(top, 0, last);
    if (top == top_) return;
    top_ = top;
    UpdateScrollBars();
    Invalidate();
}

// The limit is the column width beyond the client width. The header is moved too, because it
// scrolls across with the columns.
void ListView::SetScrollX(int x) {
    x = std::clamp(x, 0, std::max(0, TotalWidth() - GetClientRect().Width()));
    if (x == scrollX_) return;
    scrollX_ = x;
    PlaceHeader();
    UpdateScrollBars();
    Invalidate();
}

// A row above the top becomes the top. A row inside the current full page needs nothing. With
// partialOk, a row whose top is above the client bottom is left where it is. Otherwise the row
// becomes the last full row. Example: 11 per page, row 15 gives top 5.
void ListView::ScrollToShow(int row, bool partialOk) {
    if (row < top_) {
        SetTop(row);
        return;
    }
    int perPage = RowsPerPage();
    if (row < top_ + perPage) return;
    if (partialOk && RowRect(row).top < GetClientRect().bottom) return;
    SetTop(row - perPage + 1);
}

// Setting a bar can show or hide it and change the client size. The flag stops a nested call from
// starting while the rounds run. The vertical range is in rows and the horizontal one in pixels.
void ListView::UpdateScrollBars() {
    if (updatingBars_ || !IsCreated() || (GetStyle() & LVS_NOSCROLL)) return;
    updatingBars_ = true;
    // Showing one bar narrows the room for the other: settle in a few rounds.
    for (int round = 0; round < 3; ++round) {
        Rect before = GetClientRect();
        ScrollInfo vertical;
        vertical.max = std::max(0, count_ - 1);
        vertical.page = RowsPerPage();
        vertical.pos = top_;
        SetScrollInfo(SB_VERT, vertical);
        ScrollInfo horizontal;
        horizontal.max = std::max(0, TotalWidth() - 1);
        horizontal.page = std::max(1, GetClientRect().Width());
        horizontal.pos = scrollX_;
        SetScrollInfo(SB_HORZ, horizontal);
        if (GetClientRect() == before) break;
    }
    updatingBars_ = false;
    // The page may have changed size, so the offsets are clamped to the new limits here, without
    // SetTop's repaint.
    top_ = std::clamp(top_, 0, std::max(0, count_ - RowsPerPage()));
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, TotalWidth() - GetClientRect().Width()));
    PlaceHeader();
}

// The header scrolls across with the columns.
void ListView::PlaceHeader() {
    // The header starts at -scrollX_. It is at least as wide as the client plus the scroll, so it
    // reaches the client's right edge even when the columns are narrower. Its height is 0 when
    // hidden, and it is not moved when it is already in place.
    if (!header_ || !header_->IsCreated()) return;
    Rect client = GetClientRect();
    bool hidden = (GetStyle() & LVS_NOCOLUMNHEADER) != 0;
    int height = hidden ? 0 : header_->IdealHeight();
    int width = std::max(TotalWidth(), client.Width() + scrollX_);
    Rect now = header_->GetRectInParent();
    if (now == Rect::FromSize(-scrollX_, 0, width, height)) return;
    header_->SetWindowPos(WindowHandle::None, -scrollX_, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Accepts first and last in either order. Rows above top_ are skipped, and the area is cut to the
// rows' part of the client, so the header is never invalidated. The background is not erased.
void ListView::InvalidateRows(int first, int last) {
    if (!IsCreated()) return;
    if (first > last) std::swap(first, last);
    Rect client = GetClientRect();
    Rect area{0, RowRect(std::max(first, top_)).top, client.right, RowRect(last).bottom};
    area = area.Intersect({0, RowsTop(), client.right, client.bottom});
    if (!area.IsEmpty()) InvalidateRect(&area, false);
}

// --- Painting

bool ListView::OnEraseBackground(Canvas& canvas) {
    if (bkColor_ == CLR_NONE) return false;
    canvas.FillSolidRect(GetClientRect(), bkColor_);
    return true;
}

// Only the selected row is highlighted, and only while the list has focus or has
// LVS_SHOWSELALWAYS. An unfocused highlight uses the button-face colours. Zero-width and
// off-screen cells are not fetched. Column 0 is always left-aligned and the others follow their
// header format. The focus rectangle goes around the same area the highlight uses.
void ListView::PaintRow(Canvas& canvas, int row, const Rect& bounds) {
    bool focus = HasFocus();
    bool highlight = row == selected_ && (focus || (GetStyle() & LVS_SHOWSELALWAYS));
    bool fullRow = (exStyle_ & LVS_EX_FULLROWSELECT) != 0;
    Rect label = CellRect(row, 0);
    Rect marked = fullRow ? bounds : label;
    if (textBkColor_ != CLR_NONE && textBkColor_ != bkColor_) canvas.FillSolidRect(bounds, textBkColor_);
    if (highlight) canvas.FillSolidRect(marked, GetSysColor(focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    ColorRef markedText = GetSysColor(focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    canvas.SetBkMode(TRANSPARENT);
    int pad = ScaleToDpi(6);
    int x = -scrollX_;
    Rect client = GetClientRect();
    for (int column : header_->Order()) {
        int width = header_->ItemWidth(column);
        Rect cell{x, bounds.top, x + width, bounds.bottom};
        x = cell.right;
        if (width <= 0 || cell.right <= 0 || cell.left >= client.right) continue;
        Text text = GetItemText(row, column);
        // Fetching a cell's text can run code that destroys this window, so painting stops at once
        // if that happened.
        if (!IsCreated()) return;
        bool inMark = highlight && (fullRow || column == 0);
        canvas.SetTextColor(inMark ? markedText : textColor_);
        int justify = column == 0 ? HDF_LEFT : header_->ItemFormat(column) & HDF_JUSTIFYMASK;
        unsigned align = justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
        Rect place = cell.Inflate(-pad / 2, 0);
        canvas.DrawText(text, place, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (row == focused_ && focus) canvas.DrawFocusRect(marked);
}

// A vertical line fills the last pixel of each column in display order. A horizontal line fills
// the last pixel of each row slot, all the way to the client bottom, including below the last row.
void ListView::PaintGrid(Canvas& canvas) {
    Rect client = GetClientRect();
    ColorRef line = GetSysColor(COLOR_BTNFACE);
    int top = RowsTop();
    int x = -scrollX_;
    for (int column : header_->Order()) {
        x += header_->ItemWidth(column);
        if (x - 1 >= 0 && x - 1 < client.right) canvas.FillSolidRect({x - 1, top, x, client.bottom}, line);
    }
    for (int y = top + RowHeight() - 1; y < client.bottom; y += RowHeight())
        canvas.FillSolidRect({0, y, client.right, y + 1}, line);
}

// Clipping keeps the rows off the header. Without LVS_OWNERDRAWFIXED each row paints itself; with
// it the parent gets WM_DRAWITEM and no grid is drawn. Save and Restore keep the parent's changes
// to the canvas from reaching the next row. Painting stops once a row starts below the client or
// if the window goes away.
void ListView::OnPaint(Canvas& canvas) {
    if (!header_) return;
    Rect client = GetClientRect();
    canvas.IntersectClipRect({0, RowsTop(), client.right, client.bottom});
    bool ownerDrawn = (GetStyle() & LVS_OWNERDRAWFIXED) != 0;
    for (int row = top_; row < count_; ++row) {
        Rect bounds = RowRect(row);
        if (bounds.top >= client.bottom) break;
        if (!ownerDrawn) {
            PaintRow(canvas, row, bounds);
        } else if (Window* parent = Parent()) {
            DrawItemStruct item;
            item.ctlType = ODT_LISTVIEW;
            item.ctlId = GetDlgCtrlID();
            item.itemId = row;
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (row == selected_ ? ODS_SELECTED : 0u) | (row == focused_ && HasFocus() ? ODS_FOCUS : 0u);
            item.item = Handle();
            item.canvas = &canvas;
            item.rcItem = bounds;
            int saved = canvas.Save();
            parent->SendMessage(WM_DRAWITEM, static_cast<WParam>(GetDlgCtrlID()), reinterpret_cast<LParam>(&item));
            canvas.Restore(saved);
        }
        if (!IsCreated()) return;
    }
    if (!ownerDrawn && (exStyle_ & LVS_EX_GRIDLINES)) PaintGrid(canvas);
}

}  // namespace wc::ui
