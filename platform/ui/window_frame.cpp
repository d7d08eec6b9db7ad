// The non-client frame of a window: the client area its styles leave (border,
// caption, edges, scroll bars), its painting, and the stylus on its scroll
// bars, which become WM_VSCROLL and WM_HSCROLL as on the device.
#include <algorithm>

#include "platform/ui/system.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

namespace {

using TreeGuard = std::lock_guard<std::recursive_mutex>;

// The pieces of one scroll bar, in the same coordinates as the bar rectangle given to PartsOf.
// PaintFrame draws from them and HandleFrameMouse hit-tests against them, so drawing and clicking
// agree because both build them the same way.
struct BarParts {
    Rect arrowBack;     // up or left
    Rect arrowForward;  // down or right
    Rect track;
    Rect thumb;
    int trackLength = 0;
    int thumbLength = 0;
    // Zero or negative when the page covers the whole range; the thumb is then neither drawn nor
    // grabbed.
    int range = 0;  // positions the thumb can take, less one
};

// Example: a vertical bar 13 wide and 100 tall, with min 0, max 99, page 10 and pos 45. The arrows
// are 13 and the track is 74. The thumb is 74*10/100 = 7 and the range is 99 - 9 = 90. The start
// is 45*67/90 = 33, so the thumb spans track.top+33 to track.top+40.
BarParts PartsOf(const Rect& bar, bool vertical, const ScrollInfo& info) {
    BarParts p;
    int length = vertical ? bar.Height() : bar.Width();
    int thickness = vertical ? bar.Width() : bar.Height();
    // Arrows are square up to the bar's thickness but never longer than half the bar. On a bar
    // shorter than twice its thickness, the two arrows split it and the track length is zero.
    int arrow = std::min(thickness, length / 2);
    if (vertical) {
        p.arrowBack = {bar.left, bar.top, bar.right, bar.top + arrow};
        p.arrowForward = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
        p.track = {bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
    } else {
        p.arrowBack = {bar.left, bar.top, bar.left + arrow, bar.bottom};
        p.arrowForward = {bar.right - arrow, bar.top, bar.right, bar.bottom};
        p.track = {bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
    }
    p.trackLength = std::max(0, length - 2 * arrow);
    int span = info.max - info.min + 1;
    // With no page, or with max below min, the thumb falls back to a square of the bar's
    // thickness.
    int thumb = info.page > 0 && span > 0 ? p.trackLength * info.page / span : thickness;
    // The lower bound keeps the thumb at least half as long as the bar is thick. Taking the min
    // with trackLength keeps that bound at or below the upper one, which std::clamp needs.
    p.thumbLength = std::clamp(thumb, std::min(thickness / 2, p.trackLength), p.trackLength);
    // A page of zero or less counts as one position, so the range is then max - min.
    p.range = info.max - info.min - std::max(info.page - 1, 0);
    // The offset grows linearly with pos across the free part of the track, so pos == min sits at
    // the track start and pos == min + range sits at its end.
    int start = p.range > 0 ? (info.pos - info.min) * (p.trackLength - p.thumbLength) / p.range : 0;
    // Keeps the thumb inside the track when pos lies outside [min, min + range].
    start = std::clamp(start, 0, std::max(0, p.trackLength - p.thumbLength));
    if (vertical) p.thumb = {bar.left, p.track.top + start, bar.right, p.track.top + start + p.thumbLength};
    else p.thumb = {p.track.left + start, bar.top, p.track.left + start + p.thumbLength, bar.bottom};
    return p;
}

// Packs the scroll code and the position into wParam with MakeWParam, and leaves lParam 0. Any bar
// other than SB_VERT is sent as WM_HSCROLL.
void SendScroll(Window& w, int bar, int code, int pos) {
    w.SendMessage(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MakeWParam(code, pos), 0);
}

// The callers pass direction 0 for the up arrow, 1 for down, 2 for left and 3 for right; any value
// above 2 draws a right-pointing triangle. The triangle's half-width is a quarter of the box's
// shorter side and at least 2, so a 13x13 box gives 3.
void DrawArrow(Canvas& c, const Rect& r, int direction) {
    c.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    c.FrameRect(r, Brush::Solid(GetSysColor(COLOR_BTNSHADOW)));
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    int s = std::max(2, std::min(r.Width(), r.Height()) / 4);
    Point pts[3];
    switch (direction) {
    case 0: pts[0] = {cx - s, cy + s / 2}; pts[1] = {cx + s, cy + s / 2}; pts[2] = {cx, cy - s / 2 - 1}; break;
    case 1: pts[0] = {cx - s, cy - s / 2}; pts[1] = {cx + s, cy - s / 2}; pts[2] = {cx, cy + s / 2 + 1}; break;
    case 2: pts[0] = {cx + s / 2, cy - s}; pts[1] = {cx + s / 2, cy + s}; pts[2] = {cx - s / 2 - 1, cy}; break;
    default: pts[0] = {cx - s / 2, cy - s}; pts[1] = {cx - s / 2, cy + s}; pts[2] = {cx + s / 2 + 1, cy}; break;
    }
    // Keeps the previous pen and brush so that the canvas is handed back with its own selections
    // after the triangle.
    Pen oldPen = c.SelectPen(Pen::Solid(GetSysColor(COLOR_BTNTEXT)));
    Brush oldBrush = c.SelectBrush(Brush::Solid(GetSysColor(COLOR_BTNTEXT)));
    c.Polygon(pts);
    c.SelectPen(oldPen);
    c.SelectBrush(oldBrush);
}

}  // namespace

// Returns the left, top, right and bottom distances from the window rectangle to its client area.
// Only a full WS_CAPTION (both of its bits) adds a caption. Example: a captioned 100x50 window
// with WS_VSCROLL, a border of 1, a caption of 20 and a bar of 13 gives {1, 21, 14, 1}.
Rect WindowSystem::DefaultClientInset(const Window& w) {
    TreeGuard lock(TreeLock());
    std::uint32_t style = w.style_;
    std::uint32_t ex = w.exStyle_;
    int border = 0;
    int caption = 0;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        border = GetSystemMetrics(SM_CXBORDER);
        caption = GetSystemMetrics(SM_CYCAPTION);
    } else if (style & WS_DLGFRAME) {
        border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        border = GetSystemMetrics(SM_CXBORDER);
    }
    if (ex & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (ex & WS_EX_STATICEDGE) border += 1;
    Rect inset{border, border + caption, border, border};
    int clientWidth = w.rect_.Width() - inset.left - inset.right;
    int clientHeight = w.rect_.Height() - inset.top - inset.bottom;
    // A scroll bar is reserved only when the client area left by the borders can hold it.
    // ScrollBarRect repeats this test through the stored inset, so a bar that does not fit is
    // neither drawn nor clickable.
    if ((style & WS_VSCROLL) && clientWidth >= GetSystemMetrics(SM_CXVSCROLL)) inset.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((style & WS_HSCROLL) && clientHeight >= GetSystemMetrics(SM_CYHSCROLL)) inset.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return inset;
}

// Gives the rectangle in window-local coordinates, which are the coordinates PartsOf and the mouse
// code work in. The vertical bar runs the client height along its right side and the horizontal
// bar runs the client width along its bottom, so with both bars the corner square belongs to
// neither.
Rect WindowSystem::ScrollBarRect(const Window& w, int bar) {
    TreeGuard lock(TreeLock());
    std::uint32_t bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if ((w.style_ & bit) == 0) return {};
    int width = w.rect_.Width();
    int height = w.rect_.Height();
    Rect client{w.clientInset_.left, w.clientInset_.top, width - w.clientInset_.right, height - w.clientInset_.bottom};
    if (bar == SB_VERT) {
        if (w.clientInset_.right < GetSystemMetrics(SM_CXVSCROLL)) return {};
        return {client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    }
    if (w.clientInset_.bottom < GetSystemMetrics(SM_CYHSCROLL)) return {};
    return {client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

void WindowSystem::PaintFrame(Window& w) {
    // Clips all painting to the visible non-client area, so the client area and any windows
    // covering this one are left untouched.
    Region frame = VisibleRegion(w, false);
    frame.Subtract(ClientScreenRect(w));
    if (frame.IsEmpty()) return;
    Rect screen = ScreenRect(w);
    std::uint32_t style = w.GetStyle();
    std::uint32_t ex = w.GetExStyle();
    Rect whole{0, 0, screen.Width(), screen.Height()};
    Rect inset;
    {
        TreeGuard lock(TreeLock());
        // Copies the inset under the tree lock and releases it before the screen lock is taken
        // below.
        inset = w.clientInset_;
    }
    std::lock_guard<std::recursive_mutex> pixels(ScreenLock());
    // The canvas origin is the window's top-left on the screen, so "whole" and every part
    // rectangle are window-local.
    Canvas c(Screen(), screen.TopLeft(), frame);
    c.FillSolidRect(whole, GetSysColor(COLOR_BTNFACE));
    Rect inner = whole;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        int captionHeight = GetSystemMetrics(SM_CYCAPTION);
        bool active = GetActiveWindow() == &w;
        Rect bar{0, 0, whole.right, captionHeight + 1};
        c.FillSolidRect(bar, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        LogFont lf;
        lf.faceName = u"Tahoma";
        // Scales the caption font with the caption height, with 8 as the lower bound: a caption of
        // 20 gives 20*11/20 = 11, so the height is -11.
        lf.height = -std::max(8, captionHeight * 11 / 20);
        lf.weight = FW_BOLD;
        c.SelectFont(Font::Create(lf));
        c.SetBkMode(TRANSPARENT);
        c.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
        Rect textRect = bar.Inflate(-ScaleToDpi(4), 0);
        c.DrawText(w.GetWindowText(), textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        c.FrameRect(whole, Brush::Solid(GetSysColor(COLOR_WINDOWFRAME)));
    } else if (style & (WS_BORDER | WS_DLGFRAME)) {
        c.FrameRect(whole, Brush::Solid(GetSysColor(COLOR_WINDOWFRAME)));
        inner = inner.Inflate(-1, -1);
    }
    // Draws two nested one-pixel frames just outside the client area. They are widened by the
    // scroll bars so that the bars sit inside the edge.
    if (ex & WS_EX_CLIENTEDGE) {
        Rect edge{inset.left - GetSystemMetrics(SM_CXEDGE), inset.top - GetSystemMetrics(SM_CYEDGE),
                  whole.right - inset.right + GetSystemMetrics(SM_CXEDGE) + (style & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0),
                  whole.bottom - inset.bottom + GetSystemMetrics(SM_CYEDGE) + (style & WS_HSCROLL ? GetSystemMetrics(SM_CYHSCROLL) : 0)};
        c.FrameRect(edge, Brush::Solid(GetSysColor(COLOR_BTNSHADOW)));
        c.FrameRect(edge.Inflate(-1, -1), Brush::Solid(GetSysColor(COLOR_3DDKSHADOW)));
    }
    for (int bar : {SB_VERT, SB_HORZ}) {
        Rect r = ScrollBarRect(w, bar);
        if (r.IsEmpty()) continue;
        bool vertical = bar == SB_VERT;
        BarParts p = PartsOf(r, vertical, w.GetScrollInfo(bar));
        c.FillSolidRect(r, GetSysColor(COLOR_SCROLLBAR));
        DrawArrow(c, p.arrowBack, vertical ? 0 : 2);
        DrawArrow(c, p.arrowForward, vertical ? 1 : 3);
        // A bar whose page covers the whole range shows its arrows but no thumb.
        if (p.range > 0 && !p.thumb.IsEmpty()) {
            c.FillSolidRect(p.thumb, GetSysColor(COLOR_BTNFACE));
            c.FrameRect(p.thumb, Brush::Solid(GetSysColor(COLOR_BTNSHADOW)));
        }
    }
    // Adds the bounds of what was painted to the dirty rectangle that PresentScreen later sends to
    // the display.
    AddDirty(frame.Bounds());
}

// Returns true when the message was consumed. A button press on a scroll bar either sends a line
// or page scroll or starts a thumb drag. While a drag is active, mouse moves and the button
// release are turned into thumb tracking.
bool WindowSystem::HandleFrameMouse(Window& w, MessageId message, WParam wParam, LParam lParam) {
    Rect screen = ScreenRect(w);
    if (message == WM_NCLBUTTONDOWN) {
        int bar = wParam == static_cast<WParam>(HTVSCROLL) ? SB_VERT : wParam == static_cast<WParam>(HTHSCROLL) ? SB_HORZ : -1;
        if (bar < 0) return false;
        // Converts the screen point to the window-local space of ScrollBarRect and PartsOf.
        Point p{XFromLParam(lParam) - screen.left, YFromLParam(lParam) - screen.top};
        bool vertical = bar == SB_VERT;
        ScrollInfo info = w.GetScrollInfo(bar);
        BarParts parts = PartsOf(ScrollBarRect(w, bar), vertical, info);
        int code = -1;
        if (parts.arrowBack.Contains(p)) code = SB_LINEUP;
        else if (parts.arrowForward.Contains(p)) code = SB_LINEDOWN;
        else if (parts.thumb.Contains(p) && parts.range > 0) {
            TreeGuard lock(TreeLock());
            w.trackingBar_ = bar;
            // Remembers where inside the thumb it was grabbed, so that the thumb keeps that offset
            // under the stylus while it is dragged.
            w.trackingGrab_ = vertical ? p.y - parts.thumb.top : p.x - parts.thumb.left;
        } else if (parts.track.Contains(p)) {
            int at = vertical ? p.y : p.x;
            int thumbStart = vertical ? parts.thumb.top : parts.thumb.left;
            code = at < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
        }
        // After a grab, capturing the mouse routes the following moves and the release to this
        // window, where the tracking code below handles them.
        if (w.trackingBar_ == bar) {
            SetCapture(&w);
            return true;
        }
        // A press inside the bar but on none of its parts is consumed without sending anything.
        if (code < 0) return true;
        // Each single click is sent as its scroll code followed by SB_ENDSCROLL, both carrying the
        // current position.
        SendScroll(w, bar, code, info.pos);
        SendScroll(w, bar, SB_ENDSCROLL, info.pos);
        return true;
    }
    // Any other message is handled only during a drag; -1 means that no drag is active.
    int bar = w.trackingBar_;
    if (bar < 0) return false;
    bool vertical = bar == SB_VERT;
    ScrollInfo info = w.GetScrollInfo(bar);
    BarParts parts = PartsOf(ScrollBarRect(w, bar), vertical, info);
    Rect inset;
    {
        TreeGuard lock(TreeLock());
        inset = w.clientInset_;
    }
    // Treats the point as client coordinates and shifts it by the inset into window-local space.
    Point p{XFromLParam(lParam) + inset.left, YFromLParam(lParam) + inset.top};
    int free = parts.trackLength - parts.thumbLength;
    int start = (vertical ? p.y - parts.track.top : p.x - parts.track.left) - w.trackingGrab_;
    // Maps the thumb's start back to a position, rounding to the nearest one. With free 67 and
    // range 90, a start of 33 gives (2970 + 33)/67 = 44, and a start of 67 or more gives min + 90.
    int pos = free > 0 ? info.min + (std::clamp(start, 0, free) * parts.range + free / 2) / free : info.min;
    {
        TreeGuard lock(TreeLock());
        // Records the dragged position in the window's scroll state for this bar before any
        // message is sent.
        w.scroll_[bar].trackPos = pos;
    }
    if (message == WM_MOUSEMOVE) {
        // A move sends only SB_THUMBTRACK; nothing here changes info.pos.
        SendScroll(w, bar, SB_THUMBTRACK, pos);
        return true;
    }
    if (message == WM_LBUTTONUP) {
        {
            TreeGuard lock(TreeLock());
            // Ends the drag before releasing capture and sending the final messages, so that a
            // handler run by those messages no longer sees a drag in progress.
            w.trackingBar_ = -1;
        }
        ReleaseCapture();
        SendScroll(w, bar, SB_THUMBPOSITION, pos);
        SendScroll(w, bar, SB_ENDSCROLL, pos);
        return true;
    }
    // Other messages arriving during a drag are left to the caller.
    return false;
}

}  // namespace wc::ui
