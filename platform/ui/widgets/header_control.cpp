// The header control: items, their order and widths, taps and divider drags,
// and custom-drawn painting.
#include "platform/ui/widgets/header_control.h"

#include <algorithm>
#include <numeric>

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc::ui {

namespace {

// How far from a divider a press still takes the divider.
int DividerSlop() { return ScaleToDpi(4); }

// Copies at most capacity - 1 units and always ends them with a 0, so with capacity 4 and the text
// "Width" the buffer gets "Wid" and 0; a null buffer or a capacity of 0 or less writes nothing.
void CopyToBuffer(const Text& text, char16_t* buffer, int capacity) {
    if (!buffer || capacity <= 0) return;
    int n = std::min(text.GetLength(), capacity - 1);
    std::copy(text.c_str(), text.c_str() + n, buffer);
    buffer[n] = 0;
}

}  // namespace

HeaderControl::HeaderControl() { SetAcceptsDoubleClicks(true); }

bool HeaderControl::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    // WS_CHILD is added to whatever style the caller gives.
    return Create(parent, rect, style | WS_CHILD, id);
}

int HeaderControl::ItemWidth(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].width : 0;
}

Text HeaderControl::ItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].text : Text();
}

int HeaderControl::ItemFormat(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].fmt : HDF_LEFT;
}

int HeaderControl::TotalWidth() const {
    return std::accumulate(items_.begin(), items_.end(), 0, [](int sum, const Item& i) { return sum + i.width; });
}

int HeaderControl::IdealHeight() const { return LineHeight(GetFont()) + ScaleToDpi(6); }

// Walks order_, the display order, adding widths, so the rectangle is where the item shows, not
// where its index sits. With widths 50, 80, 30 and order {2, 0, 1}, item 0 spans x 30 to 110. The
// rectangle always takes the full client height.
Rect HeaderControl::ItemRect(int index) const {
    if (index < 0 || index >= GetItemCount()) return {};
    int x = 0;
    for (int i : order_) {
        if (i == index) return {x, 0, x + items_[static_cast<std::size_t>(i)].width, GetClientRect().bottom};
        x += items_[static_cast<std::size_t>(i)].width;
    }
    return {};
}

// Tests the right edge of each item in display order and returns the first item whose edge lies
// within DividerSlop of x. When a zero-width item follows another, both edges are equal and the
// earlier item wins.
int HeaderControl::DividerAt(int x) const {
    int edge = 0;
    for (int i : order_) {
        edge += items_[static_cast<std::size_t>(i)].width;
        if (std::abs(x - edge) <= DividerSlop()) return i;
    }
    return -1;
}

// Each item covers [left, right), so a zero-width item is never hit, and x below 0 or at or past
// the total width gives -1.
int HeaderControl::ItemAtX(int x) const {
    int left = 0;
    for (int i : order_) {
        int right = left + items_[static_cast<std::size_t>(i)].width;
        if (x >= left && x < right) return i;
        left = right;
    }
    return -1;
}

// The parent's answer is returned as is; callers of HDN_ITEMCHANGING, HDN_BEGINTRACK and HDN_TRACK
// treat nonzero as a refusal.
LResult HeaderControl::Notify(int code, int index, HdItem* item) {
    NmHeader header;
    header.iItem = index;
    header.pitem = item;
    return SendNotify(*this, code, header);
}

// The parent sees a copy, so whatever it writes into it never reaches the item. After any
// notification the header is checked with IsCreated, since the parent may have destroyed it. Only
// fields in the mask change; widths below 0 become 0 and a null text is ignored. A new order is
// clamped, then the index is removed and reinserted: order {0, 1, 2} with index 0 and iOrder 5
// becomes {1, 2, 0}.
bool HeaderControl::ChangeItem(int index, const HdItem& change) {
    if (index < 0 || index >= GetItemCount()) return false;
    HdItem asked = change;
    if (Notify(HDN_ITEMCHANGING, index, &asked) != 0) return false;
    if (!IsCreated()) return false;
    Item& item = items_[static_cast<std::size_t>(index)];
    if (change.mask & HDI_WIDTH) item.width = std::max(0, change.cxy);
    if ((change.mask & HDI_TEXT) && change.pszText) item.text = Text(change.pszText);
    if (change.mask & HDI_FORMAT) item.fmt = change.fmt;
    if (change.mask & HDI_LPARAM) item.lParam = change.lParam;
    if (change.mask & HDI_ORDER) {
        int order = std::clamp(change.iOrder, 0, GetItemCount() - 1);
        order_.erase(std::find(order_.begin(), order_.end(), index));
        order_.insert(order_.begin() + order, index);
    }
    Invalidate();
    HdItem done = change;
    Notify(HDN_ITEMCHANGED, index, &done);
    return true;
}

LResult HeaderControl::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    int count = GetItemCount();
    // wParam is read as a signed index, and valid is worked out once for all the messages below.
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    bool valid = index >= 0 && index < count;
    switch (message) {
    case HDM_GETITEMCOUNT: return count;
    case HDM_INSERTITEM: return OnInsertItem(index, reinterpret_cast<const HdItem*>(lParam));
    case HDM_DELETEITEM: return valid ? OnDeleteItem(index) : 0;
    case HDM_GETITEM: return valid ? OnGetItem(index, reinterpret_cast<HdItem*>(lParam)) : 0;
    case HDM_SETITEM: {
        const auto* change = reinterpret_cast<const HdItem*>(lParam);
        return valid && change && ChangeItem(index, *change) ? 1 : 0;
    }
    case HDM_GETITEMRECT:
        if (!valid || !lParam) return 0;
        *reinterpret_cast<Rect*>(lParam) = ItemRect(index);
        return 1;
    case HDM_HITTEST: return OnHitTest(reinterpret_cast<HdHitTestInfo*>(lParam));
    // Here wParam is a display position; one out of range is returned unchanged.
    case HDM_ORDERTOINDEX: return valid ? order_[static_cast<std::size_t>(index)] : index;
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        // The caller's array must hold exactly count entries, and wParam must say so.
        if (!out || index != count) return 0;
        std::copy(order_.begin(), order_.end(), out);
        return 1;
    }
    case HDM_SETORDERARRAY: return index == count ? OnSetOrderArray(reinterpret_cast<const int*>(lParam)) : 0;
    case WM_SETFONT: return OnSetFont(message, wParam, lParam);
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// The index is clamped to [0, count], so -1 inserts first and a large index appends; the return
// value is the index actually used, or -1 for a null item.
LResult HeaderControl::OnInsertItem(int index, const HdItem* given) {
    if (!given) return -1;
    int count = GetItemCount();
    Item item;
    if (given->mask & HDI_WIDTH) item.width = std::max(0, given->cxy);
    if ((given->mask & HDI_TEXT) && given->pszText) item.text = Text(given->pszText);
    if (given->mask & HDI_FORMAT) item.fmt = given->fmt;
    if (given->mask & HDI_LPARAM) item.lParam = given->lParam;
    int at = std::clamp(index, 0, count);
    items_.insert(items_.begin() + at, item);
    // Indices at or above the new one moved up by one in items_, so order_ entries naming them
    // must move too.
    for (int& o : order_)
        if (o >= at) ++o;
    // Without HDI_ORDER the item shows last; with it, the position is clamped to [0, count], so
    // iOrder 0 shows it first.
    int place = (given->mask & HDI_ORDER) ? std::clamp(given->iOrder, 0, count) : count;
    order_.insert(order_.begin() + std::min(place, static_cast<int>(order_.size())), at);
    Invalidate();
    return at;
}

// Only reached with a valid index, checked in WindowProc; indices above the removed one shift down
// to match items_.
LResult HeaderControl::OnDeleteItem(int index) {
    items_.erase(items_.begin() + index);
    order_.erase(std::find(order_.begin(), order_.end(), index));
    for (int& o : order_)
        if (o > index) --o;
    Invalidate();
    return 1;
}

// Only masked fields are filled; text is cut to cchTextMax - 1 units, and iOrder is the item's
// display position found by searching order_.
LResult HeaderControl::OnGetItem(int index, HdItem* out) const {
    if (!out) return 0;
    const Item& item = items_[static_cast<std::size_t>(index)];
    if (out->mask & HDI_WIDTH) out->cxy = item.width;
    if (out->mask & HDI_TEXT) CopyToBuffer(item.text, out->pszText, out->cchTextMax);
    if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
    if (out->mask & HDI_LPARAM) out->lParam = item.lParam;
    if (out->mask & HDI_ORDER)
        out->iOrder = static_cast<int>(std::find(order_.begin(), order_.end(), index) - order_.begin());
    return 1;
}

LResult HeaderControl::OnHitTest(HdHitTestInfo* info) const {
    if (!info) return -1;
    int divider = DividerAt(info->pt.x);
    int item = ItemAtX(info->pt.x);
    info->iItem = divider >= 0 ? divider : item;
    // A divider takes precedence over the item beneath it, so a press near an edge resizes rather
    // than clicks; past the last item the flag is HHT_TORIGHT.
    info->flags = divider >= 0 ? HHT_ONDIVIDER : item >= 0 ? HHT_ONHEADER : info->pt.x >= TotalWidth() ? HHT_TORIGHT : HHT_NOWHERE;
    return info->iItem;
}

// Reads count entries and accepts them only when sorting gives 0 .. count - 1: {2, 0, 1} is taken,
// {0, 0, 2} is refused and the order stays.
LResult HeaderControl::OnSetOrderArray(const int* in) {
    if (!in) return 0;
    int count = GetItemCount();
    std::vector<int> order(in, in + count);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i)
        if (sorted[static_cast<std::size_t>(i)] != i) return 0;  // not a permutation
    order_ = order;
    Invalidate();
    return 1;
}

LResult HeaderControl::OnSetFont(MessageId message, WParam wParam, LParam lParam) {
    // The base handler runs first so the new font is in place before IdealHeight measures it.
    Window::WindowProc(message, wParam, lParam);
    // The header keeps the height its font needs; the list below follows.
    Rect r = GetRectInParent();
    if (!(GetStyle() & HDS_HIDDEN) && r.Height() != IdealHeight()) {
        SetWindowPos(WindowHandle::None, 0, 0, r.Width(), IdealHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (Window* parent = Parent()) parent->Invalidate();
    }
    return 0;
}

// --- The stylus

void HeaderControl::OnLButtonDown(WParam, Point p) {
    // Dividers are tested before items, and the parent can refuse HDN_BEGINTRACK. trackOffset_
    // keeps the press's distance from the divider so the width does not jump: an edge at 100
    // pressed at 103 gives 3.
    int divider = DividerAt(p.x);
    if (divider >= 0) {
        HdItem item;
        item.mask = HDI_WIDTH;
        item.cxy = ItemWidth(divider);
        if (Notify(HDN_BEGINTRACK, divider, &item) != 0 || !IsCreated()) return;
        tracked_ = divider;
        trackOffset_ = p.x - ItemRect(divider).right;
        SetCapture(this);
        return;
    }
    int item = ItemAtX(p.x);
    // Without HDS_BUTTONS a press on an item does nothing.
    if (item < 0 || !(GetStyle() & HDS_BUTTONS)) return;
    pressed_ = item;
    pressedInside_ = true;
    SetCapture(this);
    Invalidate();
}

void HeaderControl::OnMouseMove(WParam, Point p) {
    if (tracked_ >= 0) {
        HdItem item;
        item.mask = HDI_WIDTH;
        // The new width is x less the offset less the item's left: left 0, offset 3 and x 123 give
        // 120. An unchanged width sends nothing, and a refused HDN_TRACK leaves the width as it
        // was.
        item.cxy = std::max(0, p.x - trackOffset_ - ItemRect(tracked_).left);
        if (item.cxy == ItemWidth(tracked_)) return;
        int index = tracked_;
        if (Notify(HDN_TRACK, index, &item) != 0 || !IsCreated()) return;
        ChangeItem(index, item);
        return;
    }
    if (pressed_ >= 0) {
        // The item stays shown pushed only while the stylus is inside the client and over the same
        // item; leaving and returning repaints each time.
        bool inside = GetClientRect().Contains(p) && ItemAtX(p.x) == pressed_;
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            Invalidate();
        }
    }
}

// Both the drag and the press are ended; capture is released only when this header holds it.
void HeaderControl::EndTracking() {
    if (GetCaptureWindow() == this) ReleaseCapture();
    tracked_ = -1;
    pressed_ = -1;
    Invalidate();
}

void HeaderControl::OnLButtonUp(WParam, Point p) {
    if (tracked_ >= 0) {
        int index = tracked_;
        HdItem item;
        item.mask = HDI_WIDTH;
        // HDN_ENDTRACK carries the final width and is sent after the state is cleared, so the
        // parent may start a new track.
        item.cxy = ItemWidth(index);
        EndTracking();
        Notify(HDN_ENDTRACK, index, &item);
        return;
    }
    if (pressed_ >= 0) {
        int index = pressed_;
        // A click needs the release over the same item it was pressed on.
        bool click = pressedInside_ && GetClientRect().Contains(p) && ItemAtX(p.x) == index;
        EndTracking();
        if (click) Notify(HDN_ITEMCLICK, index, nullptr);
    }
}

void HeaderControl::OnLButtonDblClk(WParam, Point p) {
    int divider = DividerAt(p.x);
    if (divider >= 0) {
        Notify(HDN_DIVIDERDBLCLICK, divider, nullptr);
        return;
    }
    int item = ItemAtX(p.x);
    if (item >= 0) Notify(HDN_ITEMDBLCLICK, item, nullptr);
}

void HeaderControl::OnKillFocus(WindowHandle) {
    // Losing focus ends a drag or press with no HDN_ENDTRACK or HDN_ITEMCLICK.
    if (tracked_ >= 0 || pressed_ >= 0) EndTracking();
}

// --- Painting

void HeaderControl::PaintItem(Canvas& canvas, int index, const Rect& rect) {
    const Item& item = items_[static_cast<std::size_t>(index)];
    // A pushed item is drawn sunken with its text moved one pixel right and down; any
    // justification other than right or centre draws left.
    bool pushed = index == pressed_ && pressedInside_;
    canvas.FillSolidRect(rect, GetSysColor(COLOR_BTNFACE));
    Rect inner = pushed ? DrawSunkenEdge(canvas, rect) : DrawRaisedEdge(canvas, rect);
    Rect text = inner.Inflate(-ScaleToDpi(2), 0);
    if (pushed) text = text.Offset(1, 1);
    unsigned align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    canvas.DrawText(item.text, text, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void HeaderControl::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    NmCustomDraw draw;
    draw.drawStage = CDDS_PREPAINT;
    draw.canvas = &canvas;
    draw.rc = client;
    // CDRF_NOTIFYITEMDRAW in the prepaint answer turns on one notification per item, and
    // CDRF_NOTIFYPOSTPAINT a final one.
    LResult answer = SendNotify(*this, NM_CUSTOMDRAW, draw);
    if (!IsCreated()) return;
    bool perItem = (answer & CDRF_NOTIFYITEMDRAW) != 0;
    int x = 0;
    for (int index : order_) {
        const Item& item = items_[static_cast<std::size_t>(index)];
        Rect rect{x, 0, x + item.width, client.bottom};
        x = rect.right;
        // A zero-width item still advances x but is neither notified nor painted.
        if (item.width <= 0) continue;
        if (perItem) {
            draw.drawStage = CDDS_ITEMPREPAINT;
            draw.rc = rect;
            draw.itemSpec = static_cast<std::uintptr_t>(index);
            draw.itemState = index == pressed_ && pressedInside_ ? CDIS_SELECTED : 0u;
            draw.itemlParam = item.lParam;
            // The canvas is saved and restored around each item notification so the parent's
            // changes to it do not reach the default painting.
            int saved = canvas.Save();
            LResult itemAnswer = SendNotify(*this, NM_CUSTOMDRAW, draw);
            canvas.Restore(saved);
            if (!IsCreated()) return;
            if (itemAnswer & CDRF_SKIPDEFAULT) continue;
        }
        PaintItem(canvas, index, rect);
    }
    // The strip right of the last item is filled with the button face colour.
    if (x < client.right) canvas.FillSolidRect({x, 0, client.right, client.bottom}, GetSysColor(COLOR_BTNFACE));
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        draw.drawStage = CDDS_POSTPAINT;
        draw.rc = client;
        SendNotify(*this, NM_CUSTOMDRAW, draw);
    }
}

}  // namespace wc::ui
