// Window objects: creation and destruction, the tree, geometry, styles, text,
// font, states, invalidation, scroll bars, hooks and the message dispatch to
// the named handlers.
#include "platform/ui/window.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

namespace {

using TreeGuard = std::lock_guard<std::recursive_mutex>;

// One frame is pushed per WindowProc call on this thread, so that Default() can hand the innermost
// message, with its original parameters, to DefWindowProc. The vector is thread_local because each
// thread dispatches its own windows.
struct Frame {
    Window* window;
    MessageId message;
    WParam wParam;
    LParam lParam;
};
thread_local std::vector<Frame> frames;
// This counter gives each window a creation rank that z-order changes never alter.
// ChildrenInCreationOrder and GetDlgItem sort by it.
std::atomic<std::uint64_t> creationCounter{0};

bool IsDesktop(const Window* w) { return w == &WindowSystem::Desktop(); }

// Places a window among its siblings; `after` as SetWindowPos takes it.
void PlaceInZOrder(Window& w, Window* parent, std::vector<Window*>& siblings, WindowHandle after, bool topmost) {
    // Sibling vectors run from bottom to top, so the back element is the top of the z-order. The
    // window is removed first, so the same call can both insert and move it.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &w), siblings.end());
    bool topLevel = IsDesktop(parent);
    auto firstTopmost = [&] {
        return std::find_if(siblings.begin(), siblings.end(),
                            [](Window* s) { return (s->GetExStyle() & WS_EX_TOPMOST) != 0; });
    };
    if (after == HWND_TOP || after == HWND_TOPMOST) {
        // Among top-level windows, the topmost ones form an upper band. A non-topmost window
        // raised to the top goes just below the first topmost window, never above it.
        if (topLevel && !topmost) siblings.insert(firstTopmost(), &w);
        else siblings.push_back(&w);
        return;
    }
    if (after == HWND_BOTTOM) {
        // A topmost window sent to the bottom stays at the bottom of the topmost band.
        if (topLevel && topmost) siblings.insert(firstTopmost(), &w);
        else siblings.insert(siblings.begin(), &w);
        return;
    }
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](Window* s) { return s->Handle() == after; });
    // The window is inserted at the position of `after`, which puts it directly below that
    // sibling. If the handle is not found, the window goes to the top.
    siblings.insert(it == siblings.end() ? siblings.end() : it, &w);
}

// Keeps owned top-level windows above their owner.
void RaiseOwned(Window& owner, std::vector<Window*>& siblings) {
    // Owned windows are collected first because PlaceInZOrder changes `siblings`. They are then
    // raised in their current order, and each one's own owned windows are raised after it, so
    // every chain stays above its owner.
    std::vector<Window*> owned;
    for (Window* s : siblings)
        if (s->Owner() == &owner) owned.push_back(s);
    for (Window* s : owned) {
        PlaceInZOrder(*s, &WindowSystem::Desktop(), siblings, HWND_TOP, (s->GetExStyle() & WS_EX_TOPMOST) != 0);
        RaiseOwned(*s, siblings);
    }
}

// The top-level window to activate when the active one goes.
Window* NextToActivate(Window* preferred) {
    // The preferred window, normally the owner, is used only if it still exists and is visible and
    // enabled. Otherwise the scan runs from the back of the desktop's children, so the highest
    // visible, enabled top-level window wins.
    if (preferred && preferred->IsCreated() && preferred->IsWindowVisible() && preferred->IsWindowEnabled())
        return preferred;
    TreeGuard lock(WindowSystem::TreeLock());
    auto tops = WindowSystem::Desktop().Children();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if ((*it)->IsWindowVisible() && (*it)->IsWindowEnabled()) return *it;
    }
    return nullptr;
}

}  // namespace

Window::Window() = default;

Window::~Window() {
    // A window object that still has a window runs the full teardown, so its handle is
    // unregistered before the object goes away.
    if (IsCreated()) DestroyWindow();
}

// --- Creation

bool Window::Create(Window* parent, const Rect& rect, std::uint32_t style, int id, const Text& text,
                    std::uint32_t exStyle) {
    // Creation fails for an already created window, for a child without a parent, and for a parent
    // that does not exist yet.
    if (IsCreated()) return false;
    if ((style & WS_CHILD) && !parent) return false;
    if (parent && !parent->IsCreated()) return false;
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    {
        TreeGuard lock(WindowSystem::TreeLock());
        Window& desktop = WindowSystem::Desktop();
        // Registering ties the handle to the calling thread's queue. FromHandle later returns this
        // object only on that thread.
        handle_ = WindowSystem::Register(this, queue);
        parent_ = (style & WS_CHILD) ? parent : &desktop;
        // A window without WS_CHILD is placed under the desktop, and a given parent becomes its
        // owner through that parent's top-level window.
        owner_ = (!(style & WS_CHILD) && parent) ? parent->TopLevel() : nullptr;
        style_ = style;
        exStyle_ = exStyle;
        id_ = id;
        text_ = text;
        rect_ = rect;
        iconic_ = false;
        update_ = {};
        erase_ = false;
        frameDirty_ = false;
        trackingBar_ = -1;
        creationOrder_ = ++creationCounter;
        PlaceInZOrder(*this, parent_, parent_->children_, HWND_TOP, (exStyle & WS_EX_TOPMOST) != 0);
        // This inset is only provisional; ComputeFrame replaces it with what WM_NCCALCSIZE
        // answers.
        clientInset_ = WindowSystem::DefaultClientInset(*this);
    }
    // The frame is computed before WM_CREATE, so OnCreate already sees the final client size.
    ComputeFrame();
    // A WM_CREATE handler that returns -1 aborts creation: the window is destroyed and Create
    // returns false.
    if (Dispatch(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return false;
    }
    // A handler of WM_CREATE may have destroyed the window itself.
    if (!IsCreated()) return false;
    Rect client = GetClientRect();
    Dispatch(WM_SIZE, SIZE_RESTORED, MakeLParam(client.Width(), client.Height()));
    Rect inParent = GetRectInParent();
    // WM_MOVE carries the client area's origin in parent coordinates. For example, a window at
    // (10,20) with a (1,1) inset reports (11,21).
    Dispatch(WM_MOVE, 0, MakeLParam(inParent.left + clientInset_.left, inParent.top + clientInset_.top));
    if (IsCreated() && (style & WS_VISIBLE)) {
        WindowSystem::InvalidateScreenArea(GetWindowRect());
        // A visible, enabled top-level window becomes active as soon as it is created.
        if (!Parent() && !(style & WS_DISABLED)) SetActiveWindow(this);
    }
    return IsCreated();
}

bool Window::CreateTopLevel(const Rect& rect, std::uint32_t style, const Text& text, Window* owner,
                            std::uint32_t exStyle) {
    return Create(owner, rect, style & ~WS_CHILD, 0, text, exStyle);
}

bool Window::DestroyWindow() {
    if (!IsCreated()) return false;
    WindowHandle h = handle_;
    Rect area = GetWindowRect();
    // Area, visibility, owner and activation are read before teardown, because afterwards the
    // handle and the tree links are gone.
    bool wasVisible = IsWindowVisible();
    Window* owner = Owner();
    bool wasActive;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        wasActive = WindowSystem::active == h;
    }
    // WM_DESTROY reaches this window before any of its children, and each child then goes through
    // the same sequence, so destruction runs parent first, depth first.
    Dispatch(WM_DESTROY, 0, 0);
    // Children() returns a copy, so each child unlinking itself from children_ does not disturb
    // this loop.
    for (Window* child : Children()) child->DestroyWindow();
    std::vector<Window*> owned;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        for (Window* top : WindowSystem::Desktop().children_)
            if (top->owner_ == this) owned.push_back(top);
    }
    // Owned top-level windows are collected under the lock but destroyed outside it, because their
    // destruction dispatches messages.
    for (Window* o : owned) o->DestroyWindow();
    // The queue is fetched while the handle is still registered; after Unregister it no longer
    // resolves.
    std::shared_ptr<ThreadQueue> queue = WindowSystem::QueueOf(h);
    {
        TreeGuard lock(WindowSystem::TreeLock());
        if (parent_) {
            auto& siblings = parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        }
        WindowSystem::ForgetWindow(h);
        WindowSystem::Unregister(h);
        handle_ = WindowHandle::None;
        parent_ = nullptr;
        owner_ = nullptr;
        update_ = {};
        frameDirty_ = false;
        trackingBar_ = -1;
    }
    UnregisterHotKeysOf(h);
    if (queue) queue->ForgetWindow(h);
    if (wasVisible) WindowSystem::InvalidateScreenArea(area);
    if (wasActive) {
        // Activation passes to the owner if it is usable, otherwise to the highest visible,
        // enabled top-level window. This window has already been unlinked, so it cannot be chosen.
        if (Window* next = NextToActivate(owner)) SetActiveWindow(next);
    }
    return true;
}

Window* Window::FromHandle(WindowHandle handle) {
    std::shared_ptr<ThreadQueue> queue;
    Window* w = WindowSystem::Lookup(handle, &queue);
    // Returns null for a handle whose window belongs to another thread's queue, so objects are
    // reached only from their own thread.
    if (!w || !queue || queue->Owner() != std::this_thread::get_id()) return nullptr;
    return w;
}

// --- Tree

Window* Window::Parent() const {
    TreeGuard lock(WindowSystem::TreeLock());
    // The desktop is never reported as a parent, so a top-level window returns null here.
    return (parent_ && !IsDesktop(parent_)) ? parent_ : nullptr;
}

Window* Window::Owner() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return owner_;
}

Window* Window::TopLevel() {
    TreeGuard lock(WindowSystem::TreeLock());
    Window* w = this;
    while (w->parent_ && !IsDesktop(w->parent_)) w = w->parent_;
    return w;
}

std::vector<Window*> Window::Children() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return children_;
}

std::vector<Window*> Window::ChildrenInCreationOrder() const {
    std::vector<Window*> c = Children();
    // children_ is kept in z-order; the stable sort on the creation rank turns it back into
    // creation order.
    std::stable_sort(c.begin(), c.end(), [](Window* a, Window* b) { return a->creationOrder_ < b->creationOrder_; });
    return c;
}

Window* Window::GetDlgItem(int id) const {
    // When several children share an id, the one created first is returned.
    for (Window* c : ChildrenInCreationOrder())
        if (c->id_ == id) return c;
    return nullptr;
}

bool Window::IsChild(const Window* other) const {
    TreeGuard lock(WindowSystem::TreeLock());
    // The walk starts at other's parent, so the result is true for any descendant, false for the
    // window itself and false for null.
    for (const Window* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// --- Geometry

Rect Window::GetWindowRect() const { return WindowSystem::ScreenRect(*this); }

Rect Window::GetClientRect() const {
    Rect c = WindowSystem::ClientScreenRect(*this);
    // Only the size comes from the window system; a client rectangle always has its origin at
    // (0,0).
    return {0, 0, c.Width(), c.Height()};
}

Rect Window::GetRectInParent() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return rect_;
}

Point Window::ClientToScreen(Point p) const {
    Rect c = WindowSystem::ClientScreenRect(*this);
    return {p.x + c.left, p.y + c.top};
}

Point Window::ScreenToClient(Point p) const {
    Rect c = WindowSystem::ClientScreenRect(*this);
    return {p.x - c.left, p.y - c.top};
}

Rect Window::ClientToScreen(const Rect& r) const {
    Point o = ClientToScreen(Point{0, 0});
    return r.Offset(o.x, o.y);
}

Rect Window::ScreenToClient(const Rect& r) const {
    Point o = ClientToScreen(Point{0, 0});
    return r.Offset(-o.x, -o.y);
}

bool Window::MoveWindow(const Rect& r, bool repaint) {
    // MoveWindow keeps the z-order and the activation, and skips the repaint when `repaint` is
    // false.
    return SetWindowPos(WindowHandle::None, r.left, r.top, r.Width(), r.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

bool Window::SetWindowPos(WindowHandle after, int x, int y, int cx, int cy, std::uint32_t flags) {
    if (!IsCreated()) return false;
    Rect oldScreen = GetWindowRect();
    Rect oldClient = GetClientRect();
    bool wasVisible = IsWindowVisible();
    Rect oldRect;
    Rect newRect;
    bool zChanged = false;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        oldRect = rect_;
        // A move keeps the size. A new size is then measured from the new top-left, and a negative
        // width or height becomes 0.
        if (!(flags & SWP_NOMOVE)) rect_ = rect_.Offset(x - rect_.left, y - rect_.top);
        if (!(flags & SWP_NOSIZE)) {
            rect_.right = rect_.left + std::max(0, cx);
            rect_.bottom = rect_.top + std::max(0, cy);
        }
        newRect = rect_;
        if (!(flags & SWP_NOZORDER) && parent_) {
            // The old order is copied so that the redraw below happens only when the order really
            // changed.
            auto before = parent_->children_;
            // HWND_TOPMOST on a top-level window sets WS_EX_TOPMOST, so its later placement stays
            // in the topmost band.
            if (after == HWND_TOPMOST && IsDesktop(parent_)) exStyle_ |= WS_EX_TOPMOST;
            PlaceInZOrder(*this, parent_, parent_->children_, after, (exStyle_ & WS_EX_TOPMOST) != 0);
            // Raising a top-level window also lifts the windows it owns above it.
            if (IsDesktop(parent_) && (after == HWND_TOP || after == HWND_TOPMOST)) RaiseOwned(*this, parent_->children_);
            zChanged = before != parent_->children_;
        }
        if (flags & SWP_SHOWWINDOW) style_ |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW) style_ &= ~WS_VISIBLE;
    }
    bool sized = oldRect.Width() != newRect.Width() || oldRect.Height() != newRect.Height();
    bool moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
    // The frame is recomputed on a size change as well as on SWP_FRAMECHANGED, since WM_NCCALCSIZE
    // answers from the rectangle.
    if ((flags & SWP_FRAMECHANGED) || sized) ComputeFrame();
    Rect newClient = GetClientRect();
    if (newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height())
        Dispatch(WM_SIZE, SIZE_RESTORED, MakeLParam(newClient.Width(), newClient.Height()));
    if (moved && IsCreated()) {
        Rect r = GetRectInParent();
        Dispatch(WM_MOVE, 0, MakeLParam(r.left + clientInset_.left, r.top + clientInset_.top));
    }
    bool nowVisible = IsWindowVisible();
    if (wasVisible != nowVisible) Dispatch(WM_SHOWWINDOW, nowVisible ? 1 : 0, 0);
    // The old screen area is invalidated to expose what lay beneath it, and the window tree is
    // invalidated at its new place. SWP_NOREDRAW suppresses both.
    if (!(flags & SWP_NOREDRAW) && (sized || moved || zChanged || wasVisible != nowVisible || (flags & SWP_FRAMECHANGED))) {
        if (wasVisible) WindowSystem::InvalidateScreenArea(oldScreen);
        if (nowVisible) WindowSystem::InvalidateTree(*this);
    }
    // Showing a top-level window through SWP_SHOWWINDOW activates it unless SWP_NOACTIVATE is
    // given.
    if (nowVisible && !wasVisible && !Parent() && !(flags & SWP_NOACTIVATE)) SetActiveWindow(this);
    return true;
}

void Window::ComputeFrame() {
    Rect proposed = GetRectInParent();
    // WM_NCCALCSIZE shrinks the proposed rectangle to the client area, and the differences become
    // the inset, clamped at 0. For example, a rectangle 0..100 answered as 2..98 gives an inset of
    // 2 on each side.
    Dispatch(WM_NCCALCSIZE, 0, reinterpret_cast<LParam>(&proposed));
    {
        TreeGuard lock(WindowSystem::TreeLock());
        clientInset_ = {std::max(0, proposed.left - rect_.left), std::max(0, proposed.top - rect_.top),
                        std::max(0, rect_.right - proposed.right), std::max(0, rect_.bottom - proposed.bottom)};
    }
    WindowSystem::InvalidateTree(*this);
}

void Window::RecalcFrame() {
    if (!IsCreated()) return;
    Rect before = GetClientRect();
    ComputeFrame();
    Rect after = GetClientRect();
    if (before.Width() != after.Width() || before.Height() != after.Height())
        Dispatch(WM_SIZE, SIZE_RESTORED, MakeLParam(after.Width(), after.Height()));
}

// --- Styles

std::uint32_t Window::GetStyle() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return style_;
}

std::uint32_t Window::GetExStyle() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return exStyle_;
}

void Window::SetStyle(std::uint32_t style) {
    {
        TreeGuard lock(WindowSystem::TreeLock());
        style_ = style;
    }
    // WM_STYLECHANGED carries 0 in wParam for the style and 1 for the extended style.
    if (IsCreated()) Dispatch(WM_STYLECHANGED, 0, 0);
}

void Window::SetExStyle(std::uint32_t exStyle) {
    {
        TreeGuard lock(WindowSystem::TreeLock());
        exStyle_ = exStyle;
    }
    if (IsCreated()) Dispatch(WM_STYLECHANGED, 1, 0);
}

bool Window::ModifyStyle(std::uint32_t remove, std::uint32_t add, std::uint32_t swpFlags) {
    std::uint32_t old = GetStyle();
    std::uint32_t now = (old & ~remove) | add;
    // When no bit changes, nothing is sent and nothing is redrawn.
    if (now == old) return false;
    SetStyle(now);
    ApplyStyleChange(swpFlags);
    return true;
}

bool Window::ModifyStyleEx(std::uint32_t remove, std::uint32_t add, std::uint32_t swpFlags) {
    std::uint32_t old = GetExStyle();
    std::uint32_t now = (old & ~remove) | add;
    if (now == old) return false;
    SetExStyle(now);
    ApplyStyleChange(swpFlags);
    return true;
}

void Window::ApplyStyleChange(std::uint32_t swpFlags) {
    // With swpFlags of 0 only the style is stored. Otherwise the frame is recomputed and redrawn
    // while position, size, z-order and activation are kept.
    if (swpFlags)
        SetWindowPos(WindowHandle::None, 0, 0, 0, 0,
                     swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// --- Text and font

void Window::SetWindowText(const Text& text) {
    // The text is routed through WM_SETTEXT so that subclasses and hooks see it; before creation
    // it is only stored.
    if (IsCreated()) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LParam>(&text));
    else text_ = text;
}

Text Window::GetWindowText() const {
    Text out;
    // SendMessage is not const, hence the cast. DefWindowProc fills `out` from text_ unless a
    // handler answers differently.
    if (IsCreated()) const_cast<Window*>(this)->SendMessage(WM_GETTEXT, 0, reinterpret_cast<LParam>(&out));
    else out = text_;
    return out;
}

void Window::SetFont(FontRef font, bool redraw) {
    {
        TreeGuard lock(WindowSystem::TreeLock());
        font_ = font;
    }
    if (IsCreated()) SendMessage(WM_SETFONT, reinterpret_cast<WParam>(font.get()), redraw ? 1 : 0);
}

FontRef Window::GetFont() const {
    TreeGuard lock(WindowSystem::TreeLock());
    // A window without its own font reports the system font here, while WM_GETFONT returns the
    // stored pointer, which can be null.
    return font_ ? font_ : SystemFont();
}

// --- States

bool Window::EnableWindow(bool enable) {
    bool wasDisabled;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        wasDisabled = (style_ & WS_DISABLED) != 0;
        // The return value is the previous disabled state. For example, enabling an already
        // enabled window returns false and sends no WM_ENABLE.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) style_ &= ~WS_DISABLED;
        else style_ |= WS_DISABLED;
    }
    if (!enable) {
        Window* focus = GetFocusWindow();
        // Disabling drops the focus when it lies in this window or below it, and releases a
        // capture this window holds.
        if (focus && (focus == this || IsChild(focus))) ClearFocus();
        if (Window* cap = GetCaptureWindow(); cap == this) ReleaseCapture();
    }
    if (IsCreated()) Dispatch(WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool Window::IsWindowEnabled() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return (style_ & WS_DISABLED) == 0;
}

bool Window::ShowWindow(int command) {
    if (!IsCreated()) return false;
    bool wasVisible = (GetStyle() & WS_VISIBLE) != 0;
    bool wasIconic = IsIconic();
    bool show = command != SW_HIDE;
    bool minimise = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    // Minimising and the NA or NOACTIVATE forms show the window without activating it.
    bool activate = show && !minimise && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    Rect before = GetWindowRect();
    bool visibleBefore = IsWindowVisible();
    // SW_SHOWMAXIMIZED only resizes top-level windows, to the full screen; children keep their
    // size.
    if (command == SW_SHOWMAXIMIZED && !Parent()) {
        Size s = ScreenSize();
        SetWindowPos(WindowHandle::None, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    {
        TreeGuard lock(WindowSystem::TreeLock());
        if (show) style_ |= WS_VISIBLE;
        else style_ &= ~WS_VISIBLE;
        iconic_ = minimise;
    }
    if (wasVisible != show) Dispatch(WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (minimise && !wasIconic) Dispatch(WM_SIZE, SIZE_MINIMIZED, 0);
    if (!minimise && wasIconic) {
        Rect c = GetClientRect();
        Dispatch(WM_SIZE, SIZE_RESTORED, MakeLParam(c.Width(), c.Height()));
    }
    bool visibleNow = IsWindowVisible();
    // The old screen area is repainted, which also covers a window that was just hidden.
    if (visibleBefore) WindowSystem::InvalidateScreenArea(before);
    if (visibleNow) WindowSystem::InvalidateTree(*this);
    if (!visibleNow && visibleBefore) {
        Window* focus = GetFocusWindow();
        if (focus && (focus == this || IsChild(focus))) ClearFocus();
        if (!Parent() && GetActiveWindow() == this) {
            // When the active top-level window hides, activation passes to its owner or to the
            // next candidate, and never back to this window.
            Window* next = NextToActivate(Owner());
            SetActiveWindow(next != this ? next : nullptr);
        }
    }
    if (visibleNow && activate && !Parent() && IsWindowEnabled()) SetActiveWindow(this);
    // Returns the previous WS_VISIBLE bit, not whether the window was actually on screen through
    // its parents.
    return wasVisible;
}

bool Window::IsWindowVisible() const { return IsCreated() && WindowSystem::VisibleChain(*this); }

bool Window::IsIconic() const {
    TreeGuard lock(WindowSystem::TreeLock());
    return iconic_;
}

// --- Focus

Window* Window::SetFocus() {
    if (!IsCreated()) return nullptr;
    WindowHandle old;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        old = WindowSystem::focus;
        if (old == handle_) return this;
        // Focus is recorded before any message goes out, so the WM_KILLFOCUS handler of the old
        // window already sees the new focus and receives the new handle.
        WindowSystem::focus = handle_;
    }
    if (old != WindowHandle::None) ui::SendMessage(old, WM_KILLFOCUS, HandleToWParam(handle_), 0);
    Window* top = TopLevel();
    if (GetActiveWindow() != top) SetActiveWindow(top);
    // WM_SETFOCUS is sent only if no handler run by the kill-focus message or by activation has
    // moved the focus elsewhere.
    if (IsCreated() && GetFocusHandle() == handle_) Dispatch(WM_SETFOCUS, HandleToWParam(old), 0);
    // Returns the previous focus window, or null when there was none or it belongs to another
    // thread.
    return Window::FromHandle(old);
}

bool Window::HasFocus() const { return IsCreated() && GetFocusHandle() == handle_; }

// --- Painting

void Window::InvalidateRect(const Rect* clientRect, bool erase) {
    TreeGuard lock(WindowSystem::TreeLock());
    // Hidden windows, and windows under a hidden parent, collect no update area.
    if (!IsCreated() || !WindowSystem::VisibleChain(*this)) return;
    Rect client = GetClientRect();
    Rect area = clientRect ? clientRect->Intersect(client) : client;
    if (area.IsEmpty()) return;
    // The update area is kept as a single bounding rectangle. For example, (0,0,10,10) and
    // (20,20,30,30) give (0,0,30,30).
    update_ = update_.Union(area);
    erase_ = erase_ || erase;
    if (auto q = WindowSystem::QueueOf(handle_)) q->RequestPaint(handle_);
}

void Window::ValidateRect(const Rect* clientRect) {
    TreeGuard lock(WindowSystem::TreeLock());
    // A rectangle that only partly covers the update area leaves it unchanged; a null rectangle or
    // a full cover clears it.
    if (!clientRect || (clientRect->left <= update_.left && clientRect->top <= update_.top &&
                        clientRect->right >= update_.right && clientRect->bottom >= update_.bottom)) {
        update_ = {};
        erase_ = false;
    }
}

bool Window::GetUpdateRect(Rect* rect) const {
    TreeGuard lock(WindowSystem::TreeLock());
    if (rect) *rect = update_;
    return !update_.IsEmpty();
}

void Window::UpdateWindow() {
    bool needed;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        needed = IsCreated() && (!update_.IsEmpty() || frameDirty_);
    }
    // WM_PAINT is sent synchronously, so the painting is done when this call returns.
    if (needed) SendMessage(WM_PAINT, 0, 0);
}

void Window::PrintClient(Canvas& canvas, bool eraseBackground) {
    Dispatch(WM_PRINTCLIENT, reinterpret_cast<WParam>(&canvas), eraseBackground ? PRF_ERASEBKGND : 0);
}

PaintScope::PaintScope(Window& window) {
    bool frame;
    bool erase;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        // The pending area is taken and cleared under the lock, so an invalidation made during
        // painting schedules a fresh paint.
        update_ = window.update_;
        erase = window.erase_;
        frame = window.frameDirty_;
        window.update_ = {};
        window.erase_ = false;
        window.frameDirty_ = false;
    }
    if (frame) window.Dispatch(WM_NCPAINT, 0, 0);
    Rect clientScreen = WindowSystem::ClientScreenRect(window);
    Region visible = WindowSystem::VisibleRegion(window, true);
    // Drawing is clipped to the visible part of the update area, converted to screen coordinates.
    visible.Intersect(update_.Offset(clientScreen.left, clientScreen.top));
    screenArea_ = visible.Bounds();
    // The screen lock is held for the whole life of the scope and released in the destructor.
    WindowSystem::ScreenLock().lock();
    canvas_ = std::make_unique<Canvas>(WindowSystem::Screen(), clientScreen.TopLeft(), visible);
    canvas_->SelectFont(window.GetFont());
    // The background is erased only when some invalidation asked for it and part of the window is
    // visible.
    if (erase && !visible.IsEmpty()) window.Dispatch(WM_ERASEBKGND, reinterpret_cast<WParam>(canvas_.get()), 0);
}

PaintScope::~PaintScope() {
    canvas_.reset();
    // The canvas is destroyed first; then the painted area is marked for the display, and only
    // then is the screen released.
    WindowSystem::AddDirty(screenArea_);
    WindowSystem::ScreenLock().unlock();
}

// Draws outside WM_PAINT over the whole visible client area and leaves the pending update area
// alone.
WindowCanvas::WindowCanvas(Window& window) {
    Rect clientScreen = WindowSystem::ClientScreenRect(window);
    Region visible = WindowSystem::VisibleRegion(window, true);
    screenArea_ = visible.Bounds();
    WindowSystem::ScreenLock().lock();
    canvas_ = std::make_unique<Canvas>(WindowSystem::Screen(), clientScreen.TopLeft(), visible);
    canvas_->SelectFont(window.GetFont());
}

WindowCanvas::~WindowCanvas() {
    canvas_.reset();
    WindowSystem::AddDirty(screenArea_);
    WindowSystem::ScreenLock().unlock();
}

// --- Scroll bars

void Window::SetScrollInfo(int bar, const ScrollInfo& info, bool redraw) {
    if (bar != SB_HORZ && bar != SB_VERT) return;
    ScrollInfo clamped = info;
    // `top` is the highest position at which a full page still fits. For example, min 0, max 100
    // and page 10 give 91, so a pos of 150 becomes 91; a page of 0 gives 100.
    int top = info.max - std::max(info.page - 1, 0);
    clamped.pos = std::clamp(info.pos, info.min, std::max(info.min, top));
    clamped.trackPos = clamped.pos;
    // The bar is wanted only for a non-empty range that the page does not exceed. For example,
    // 0..100 with a page of 101 hides it.
    bool wanted = info.max > info.min && (info.page <= 0 || info.page <= info.max - info.min);
    bool has;
    {
        TreeGuard lock(WindowSystem::TreeLock());
        scroll_[bar] = clamped;
        has = (style_ & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    }
    // Showing or hiding the bar changes the style and the frame; otherwise only the frame is
    // repainted.
    if (wanted != has) ShowScrollBar(bar, wanted);
    else if (redraw && has) WindowSystem::MarkFrameDirty(*this);
}

ScrollInfo Window::GetScrollInfo(int bar) const {
    TreeGuard lock(WindowSystem::TreeLock());
    if (bar != SB_HORZ && bar != SB_VERT) return {};
    return scroll_[bar];
}

int Window::SetScrollPos(int bar, int pos, bool redraw) {
    ScrollInfo info = GetScrollInfo(bar);
    int old = info.pos;
    info.pos = pos;
    SetScrollInfo(bar, info, redraw);
    return old;
}

int Window::GetScrollPos(int bar) const { return GetScrollInfo(bar).pos; }

void Window::SetScrollRange(int bar, int min, int max, bool redraw) {
    ScrollInfo info = GetScrollInfo(bar);
    info.min = min;
    info.max = max;
    SetScrollInfo(bar, info, redraw);
}

void Window::ShowScrollBar(int bar, bool show) {
    // Any value other than SB_VERT or SB_HORZ toggles both bars.
    std::uint32_t bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    {
        TreeGuard lock(WindowSystem::TreeLock());
        std::uint32_t now = show ? (style_ | bits) : (style_ & ~bits);
        if (now == style_) return;
        style_ = now;
    }
    RecalcFrame();
}

void Window::ScrollWindow(int dx, int dy) {
    for (Window* child : Children()) {
        Rect r = child->GetRectInParent();
        // Children are moved without redrawing each one, and the whole client area is repainted
        // once afterwards.
        child->SetWindowPos(WindowHandle::None, r.left + dx, r.top + dy, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    WindowSystem::InvalidateScreenArea(WindowSystem::ClientScreenRect(*this));
}

// --- Messages

LResult Window::SendMessage(MessageId message, WParam wParam, LParam lParam) {
    if (!IsCreated()) return 0;
    return ui::SendMessage(handle_, message, wParam, lParam);
}

bool Window::PostMessage(MessageId message, WParam wParam, LParam lParam) {
    return IsCreated() && ui::PostMessage(handle_, message, wParam, lParam);
}

std::uintptr_t Window::SetTimer(std::uintptr_t id, std::uint32_t milliseconds) {
    std::shared_ptr<ThreadQueue> q = WindowSystem::QueueOf(handle_);
    // Timers live on the window's queue; without one, 0 is returned.
    return q ? q->SetTimer(handle_, id, milliseconds) : 0;
}

bool Window::KillTimer(std::uintptr_t id) {
    std::shared_ptr<ThreadQueue> q = WindowSystem::QueueOf(handle_);
    return q && q->KillTimer(handle_, id);
}

int Window::AddSubclass(SubclassProc hook) {
    // Ids only increase, so an id removed once never matches a later hook.
    int id = nextHookId_++;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

bool Window::RemoveSubclass(int hookId) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == hookId; });
    if (it == hooks_.end()) return false;
    hooks_.erase(it);
    return true;
}

LResult Window::Dispatch(MessageId message, WParam wParam, LParam lParam) {
    // While a frame scroll bar is being tracked, moves and the release go to the window system
    // first and are consumed there.
    if (trackingBar_ >= 0 && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP) &&
        WindowSystem::HandleFrameMouse(*this, message, wParam, lParam)) {
        return 0;
    }
    auto callProc = [this](MessageId m, WParam w, LParam l) -> LResult {
        // The frame is popped by the destructor, so the stack stays balanced even when WindowProc
        // throws.
        frames.push_back({this, m, w, l});
        struct Pop {
            ~Pop() { frames.pop_back(); }
        } pop;
        return WindowProc(m, w, l);
    };
    if (hooks_.empty()) return callProc(message, wParam, lParam);
    // The chain is copied, so hooks added or removed during this message apply only from the next
    // one.
    std::vector<Hook> chain = hooks_;
    std::function<LResult(std::size_t, MessageId, WParam, LParam)> step =
        [&](std::size_t index, MessageId m, WParam w, LParam l) -> LResult {
        if (index == 0) return callProc(m, w, l);
        NextProc next = [&, index](MessageId m2, WParam w2, LParam l2) { return step(index - 1, m2, w2, l2); };
        // The hook added last runs first. Each hook's `next` calls the hook added before it, and
        // index 0 reaches WindowProc. For example, with hooks A then B added, the order is B, A,
        // WindowProc.
        return chain[index - 1].proc(*this, m, w, l, next);
    };
    return step(chain.size(), message, wParam, lParam);
}

LResult Window::Default() {
    // Outside any dispatch Default() answers 0; inside, it uses the innermost frame, which may
    // differ from the message a handler was called for.
    if (frames.empty()) return 0;
    Frame f = frames.back();
    return f.window->DefWindowProc(f.message, f.wParam, f.lParam);
}

bool Window::PreTranslateMessage(Message& message) {
    (void)message;
    return false;
}

bool Window::OnChildNotify(MessageId message, WParam wParam, LParam lParam, LResult* result) {
    (void)message;
    (void)wParam;
    (void)lParam;
    (void)result;
    return false;
}

bool Window::OnEraseBackground(Canvas& canvas) {
    (void)canvas;
    return Default() != 0;
}

bool Window::OnCommand(WParam wParam, LParam lParam) {
    (void)wParam;
    (void)lParam;
    return false;
}

const Brush* Window::OnCtlColor(Canvas& canvas, Window* child, int kind) {
    (void)canvas;
    (void)kind;
    if (child && child != this && !frames.empty()) {
        LResult r = 0;
        const Frame& f = frames.back();
        // A child that answers the colour request through OnChildNotify with a non-zero result
        // supplies the brush.
        if (child->OnChildNotify(f.message, f.wParam, f.lParam, &r) && r) return reinterpret_cast<const Brush*>(r);
    }
    return reinterpret_cast<const Brush*>(Default());
}

namespace {

// Offers a notification sent to `parent` back to the child it came from.
bool Reflect(Window* parent, Window* child, MessageId m, WParam w, LParam l, LResult* result) {
    // A window is never offered its own notification back.
    return child && child != parent && child->OnChildNotify(m, w, l, result);
}

}  // namespace

LResult Window::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    Point p{XFromLParam(lParam), YFromLParam(lParam)};
    switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: {
        PaintScope scope(*this);
        OnPaint(scope.GetCanvas());
        return 0;
    }
    case WM_PRINTCLIENT: {
        Canvas& canvas = *reinterpret_cast<Canvas*>(wParam);
        if (lParam & PRF_ERASEBKGND) OnEraseBackground(canvas);
        OnPaint(canvas);
        return 0;
    }
    case WM_ERASEBKGND: return OnEraseBackground(*reinterpret_cast<Canvas*>(wParam)) ? 1 : 0;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, p); return 0;
    case WM_LBUTTONUP: OnLButtonUp(wParam, p); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, p); return 0;
    case WM_MOUSEMOVE: OnMouseMove(wParam, p); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<int>(wParam), lParam); return 0;
    case WM_KEYUP: OnKeyUp(static_cast<int>(wParam), lParam); return 0;
    case WM_CHAR: OnChar(static_cast<char16_t>(wParam), lParam); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_COMMAND: {
        LResult r = 0;
        // For WM_COMMAND, lParam names the sending control. A true answer from OnCommand means the
        // message was handled and returns 0.
        if (lParam && Reflect(this, FromHandle(LParamToHandle(lParam)), message, wParam, lParam, &r)) return r;
        return OnCommand(wParam, lParam) ? 0 : Default();
    }
    case WM_NOTIFY: {
        LResult r = 0;
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header && Reflect(this, FromHandle(header->from), message, wParam, lParam, &r)) return r;
        // The sender is identified by the header's `from` handle.
        return OnNotify(wParam, lParam);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
        LResult r = 0;
        // These messages name the control by id in wParam, so the earliest-created child with that
        // id is the one offered the message.
        if (Reflect(this, GetDlgItem(static_cast<int>(wParam)), message, wParam, lParam, &r)) return r;
        return Default();
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const Brush* b = OnCtlColor(*reinterpret_cast<Canvas*>(wParam), FromHandle(LParamToHandle(lParam)),
                                    static_cast<int>(message - WM_CTLCOLORMSGBOX));
        return reinterpret_cast<LResult>(b);
    }
    case WM_SETFOCUS: OnSetFocus(WParamToHandle(wParam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(WParamToHandle(wParam)); return 0;
    case WM_SIZE: OnSize(static_cast<int>(wParam), LowWord(static_cast<std::uintptr_t>(lParam)), HighWord(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_MOVE: OnMove(p.x, p.y); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_ACTIVATE: OnActivate(LowWord(wParam), LParamToHandle(lParam)); return 0;
    // The scroll position is read as a signed 16-bit value from the high word.
    case WM_VSCROLL: OnVScroll(LowWord(wParam), static_cast<std::int16_t>(HighWord(wParam)), LParamToHandle(lParam)); return 0;
    case WM_HSCROLL: OnHScroll(LowWord(wParam), static_cast<std::int16_t>(HighWord(wParam)), LParamToHandle(lParam)); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LResult Window::DefWindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_SETTEXT: {
        {
            TreeGuard lock(WindowSystem::TreeLock());
            // A zero lParam clears the text. The answer 1 reports success.
            text_ = lParam ? *reinterpret_cast<const Text*>(lParam) : Text();
        }
        // Only windows with a full caption repaint their frame, since only they show the text
        // there.
        if ((GetStyle() & WS_CAPTION) == WS_CAPTION) WindowSystem::MarkFrameDirty(*this);
        return 1;
    }
    case WM_GETTEXT: {
        TreeGuard lock(WindowSystem::TreeLock());
        if (lParam) *reinterpret_cast<Text*>(lParam) = text_;
        // The length is returned even when lParam is 0, which lets callers ask for it without
        // copying the text.
        return text_.GetLength();
    }
    case WM_GETTEXTLENGTH: {
        TreeGuard lock(WindowSystem::TreeLock());
        return text_.GetLength();
    }
    case WM_SETFONT:
        // The window is repainted only when lParam asks for it.
        if (lParam) Invalidate();
        return 0;
    case WM_GETFONT: {
        TreeGuard lock(WindowSystem::TreeLock());
        return reinterpret_cast<LResult>(font_.get());
    }
    case WM_ERASEBKGND: {
        // Without a background brush nothing is erased, and 0 reports that.
        if (background_.IsNull()) return 0;
        reinterpret_cast<Canvas*>(wParam)->FillRect(GetClientRect(), background_);
        return 1;
    }
    case WM_NCCALCSIZE: {
        Rect* r = reinterpret_cast<Rect*>(lParam);
        if (r) {
            Rect inset = WindowSystem::DefaultClientInset(*this);
            *r = {r->left + inset.left, r->top + inset.top, r->right - inset.right, r->bottom - inset.bottom};
        }
        return 0;
    }
    case WM_NCPAINT: WindowSystem::PaintFrame(*this); return 0;
    case WM_NCHITTEST: {
        Point s{XFromLParam(lParam), YFromLParam(lParam)};
        Rect window = GetWindowRect();
        // Hit testing runs in this order: outside the window, client area, scroll bars in
        // window-relative coordinates, caption, then border for whatever remains.
        if (!window.Contains(s)) return HTNOWHERE;
        if (WindowSystem::ClientScreenRect(*this).Contains(s)) return HTCLIENT;
        for (int bar : {SB_VERT, SB_HORZ}) {
            Rect r = WindowSystem::ScrollBarRect(*this, bar);
            if (r.Contains({s.x - window.left, s.y - window.top})) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
        }
        if ((GetStyle() & WS_CAPTION) == WS_CAPTION) return HTCAPTION;
        return HTBORDER;
    }
    case WM_NCLBUTTONDOWN: WindowSystem::HandleFrameMouse(*this, message, wParam, lParam); return 0;
    // By default closing a window destroys it.
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LResult>(
            DefaultControlColors(*reinterpret_cast<Canvas*>(wParam), static_cast<int>(message - WM_CTLCOLORMSGBOX)));
    case WM_ACTIVATE: {
        if (LowWord(wParam) != WA_INACTIVE) {
            Window* focus = GetFocusWindow();
            // On activation the window takes the focus itself, unless the focus already lies in it
            // or in one of its descendants.
            if (!focus || (focus != this && !IsChild(focus))) SetFocus();
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // Unhandled, these travel up to the parent.
        if (Window* parent = Parent()) return parent->SendMessage(message, wParam, lParam);
        return 0;
    default: return 0;
    }
}

}  // namespace wc::ui
