// The window registry, the desktop and its screen, visible regions,
// invalidation, hit testing, focus, capture and activation.
#include "platform/ui/window_system.h"

#include <utility>
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/ui/desktop.h"
#include "platform/ui/system.h"

namespace wc::ui {

namespace {

// A registry entry, found by handle, that pairs a window with the queue of the thread it belongs
// to.
struct Record {
    Window* window;
    std::shared_ptr<ThreadQueue> queue;
};

// State shared by every window. The tree lock guards the registry, the window tree and the focus,
// capture and active handles. The screen lock guards the screen bitmap and the dirty rectangle.
struct Globals {
    std::recursive_mutex tree;
    std::recursive_mutex screenLock;
    std::unordered_map<std::uintptr_t, Record> registry;
    // Handles are counted up from this value and never reused while the process runs.
    std::uintptr_t nextHandle = 0x10000;
    Bitmap screen;
    std::unique_ptr<Display> display;
    // The union of the screen areas changed since the last PresentScreen.
    Rect dirty;
    // Held weakly so that a queue whose thread has gone is not kept alive; InputQueue replaces it
    // when it is gone or dead.
    std::weak_ptr<ThreadQueue> inputQueue;
};

Globals& G() {
    static Globals* g = new Globals();  // lives to the end of the process, past every window
    return *g;
}

// The single root window; the top-level windows are its children.
class DesktopWindow final : public Window {};

DesktopWindow& DesktopObject() {
    static DesktopWindow* desktop = new DesktopWindow();
    return *desktop;
}

// Creates a 240x320 screen filled with the background colour, and a headless display, when none
// has been installed yet.
void EnsureScreen() {
    Globals& g = G();
    if (!g.screen.IsValid()) {
        g.screen = Bitmap(240, 320);
        g.screen.Fill(GetSysColor(COLOR_BACKGROUND));
    }
    if (!g.display) g.display = std::make_unique<HeadlessDisplay>();
}

// Paints the desktop background only inside the given area; the canvas clips the full-screen fill
// to it.
void FillDesktop(const Region& area) {
    std::lock_guard<std::recursive_mutex> screen(G().screenLock);
    Bitmap& bmp = WindowSystem::Screen();
    Canvas canvas(bmp, {0, 0}, area);
    canvas.FillSolidRect({0, 0, bmp.Width(), bmp.Height()}, GetSysColor(COLOR_BACKGROUND));
    WindowSystem::AddDirty(area.Bounds());
}

}  // namespace

// The focus, capture and active windows are kept as handles and set back to None by ForgetWindow.
WindowHandle WindowSystem::focus = WindowHandle::None;
WindowHandle WindowSystem::capture = WindowHandle::None;
WindowHandle WindowSystem::active = WindowHandle::None;

std::recursive_mutex& WindowSystem::TreeLock() { return G().tree; }

// Resets the desktop's rectangle to the screen size on each call, so that it follows RotateScreen
// and InstallDisplay.
Window& WindowSystem::Desktop() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    EnsureScreen();
    DesktopWindow& d = DesktopObject();
    d.rect_ = {0, 0, G().screen.Width(), G().screen.Height()};
    d.style_ = WS_VISIBLE;
    return d;
}

WindowHandle WindowSystem::Register(Window* window, std::shared_ptr<ThreadQueue> queue) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    std::uintptr_t h = G().nextHandle++;
    G().registry.emplace(h, Record{window, std::move(queue)});
    return static_cast<WindowHandle>(h);
}

void WindowSystem::Unregister(WindowHandle handle) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    G().registry.erase(static_cast<std::uintptr_t>(handle));
}

// An unknown handle returns null and leaves *queue as it was.
Window* WindowSystem::Lookup(WindowHandle handle, std::shared_ptr<ThreadQueue>* queue) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    auto it = G().registry.find(static_cast<std::uintptr_t>(handle));
    if (it == G().registry.end()) return nullptr;
    if (queue) *queue = it->second.queue;
    return it->second.window;
}

std::shared_ptr<ThreadQueue> WindowSystem::QueueOf(WindowHandle handle) {
    std::shared_ptr<ThreadQueue> q;
    Lookup(handle, &q);
    return q;
}

// --- Geometry

Rect WindowSystem::ScreenRect(const Window& w) {
    // Each rectangle is relative to its parent's client area, so the offsets of all ancestors add
    // up through the recursion.
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    if (!w.parent_) return w.rect_;
    Rect parentClient = ClientScreenRect(*w.parent_);
    return w.rect_.Offset(parentClient.left, parentClient.top);
}

// The client rectangle is clamped so that an inset larger than the window gives an empty rectangle
// at the client's left or top, instead of an inverted one.
Rect WindowSystem::ClientScreenRect(const Window& w) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    Rect r = ScreenRect(w);
    Rect c{r.left + w.clientInset_.left, r.top + w.clientInset_.top, r.right - w.clientInset_.right,
           r.bottom - w.clientInset_.bottom};
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// A window counts as shown only if it and every ancestor have WS_VISIBLE and none of them is
// iconic.
bool WindowSystem::VisibleChain(const Window& w) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    for (const Window* p = &w; p; p = p->parent_) {
        if ((p->style_ & WS_VISIBLE) == 0 || p->iconic_) return false;
    }
    return true;
}

bool WindowSystem::EnabledChain(const Window& w) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    for (const Window* p = &w; p; p = p->parent_) {
        if (p->style_ & WS_DISABLED) return false;
    }
    return true;
}

// Starts from the window's rectangle or its client rectangle, clipped by every ancestor's client
// area. It then removes the visible children and every visible sibling that comes later, at each
// level, than the window or one of its ancestors. Later entries in children_ are on top, which
// matches HitTest searching them in reverse order.
Region WindowSystem::VisibleRegion(const Window& w, bool clientOnly) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    if (!VisibleChain(w)) return Region();
    Region region(clientOnly ? ClientScreenRect(w) : ScreenRect(w));
    for (const Window* a = w.parent_; a; a = a->parent_) region.Intersect(ClientScreenRect(*a));
    // A child shows only inside its parent's client area: the part of it
    // that reaches under the frame (a scroll bar, the border) leaves the
    // frame to the parent to paint.
    Rect client = ClientScreenRect(w);
    for (const Window* child : w.children_) {
        if ((child->style_ & WS_VISIBLE) && !child->iconic_) region.Subtract(ScreenRect(*child).Intersect(client));
    }
    for (const Window* x = &w; x->parent_; x = x->parent_) {
        const auto& siblings = x->parent_->children_;
        auto pos = std::find(siblings.begin(), siblings.end(), x);
        if (pos == siblings.end()) continue;
        for (auto it = pos + 1; it != siblings.end(); ++it) {
            if (((*it)->style_ & WS_VISIBLE) && !(*it)->iconic_) region.Subtract(ScreenRect(**it));
        }
    }
    return region;
}

// Sets the flag and asks the window's own thread queue to schedule a paint.
void WindowSystem::MarkFrameDirty(Window& w) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    if (!w.IsCreated() || !VisibleChain(w)) return;
    w.frameDirty_ = true;
    if (auto q = QueueOf(w.handle_)) q->RequestPaint(w.handle_);
}

// The area is in screen coordinates. Example: a client area of {10,30,110,130} and an area of
// {0,0,50,50} invalidate the client rectangle {0,0,40,20}. Because the area also reaches outside
// the client, the frame is marked dirty as well.
void WindowSystem::InvalidateUnder(Window& w, const Rect& area) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    if ((w.style_ & WS_VISIBLE) == 0 || w.iconic_) return;
    Rect whole = ScreenRect(w).Intersect(area);
    if (whole.IsEmpty()) return;
    Rect client = ClientScreenRect(w);
    Rect part = client.Intersect(area);
    if (!part.IsEmpty()) {
        Rect local = part.Offset(-client.left, -client.top);
        w.InvalidateRect(&local, true);
    }
    if (!(client.left <= whole.left && client.top <= whole.top && client.right >= whole.right &&
          client.bottom >= whole.bottom)) {
        MarkFrameDirty(w);
    }
    if (part.IsEmpty()) return;
    // The children get only the client part, since their visible region never reaches past their
    // parent's client area.
    for (Window* child : w.children_) InvalidateUnder(*child, part);
}

void WindowSystem::InvalidateScreenArea(const Rect& screen) {
    // Collects the part of the area that no visible top-level window covers; only that part shows
    // the desktop.
    Region bare;
    {
        std::lock_guard<std::recursive_mutex> lock(G().tree);
        Window& desktop = Desktop();
        Rect area = screen.Intersect(desktop.rect_);
        if (area.IsEmpty()) return;
        bare = Region(area);
        for (Window* top : desktop.children_) {
            InvalidateUnder(*top, area);
            if ((top->style_ & WS_VISIBLE) && !top->iconic_) bare.Subtract(ScreenRect(*top));
        }
    }
    // The screen lock comes before the tree lock (painting holds the first
    // while window calls take the second), so the desktop is painted after.
    if (!bare.IsEmpty()) FillDesktop(bare);
}

void WindowSystem::InvalidateTree(Window& w) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    if (!w.IsCreated()) return;
    InvalidateUnder(w, ScreenRect(w));
}

// Walks down from the desktop, taking at each level the topmost visible child that holds the
// point. The walk stops when the point lies in the frame of the window found, because children
// appear only inside the client area. A disabled top-level window yields null; a disabled child
// deeper down leaves its parent as the result.
Window* WindowSystem::HitTest(Point screen, LResult* hit) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    Window* found = nullptr;
    Window* level = &Desktop();
    for (;;) {
        Window* next = nullptr;
        for (auto it = level->children_.rbegin(); it != level->children_.rend(); ++it) {
            Window* c = *it;
            if ((c->style_ & WS_VISIBLE) == 0 || c->iconic_) continue;
            if (!ScreenRect(*c).Contains(screen)) continue;
            if (c->style_ & WS_DISABLED) {
                next = nullptr;
                if (level == &Desktop()) return nullptr;  // a disabled top-level window takes no input
                break;
            }
            next = c;
            break;
        }
        if (!next) break;
        found = next;
        if (!ClientScreenRect(*next).Contains(screen)) break;
        level = next;
    }
    if (found && hit) *hit = ClientScreenRect(*found).Contains(screen) ? HTCLIENT : HTBORDER;
    return found;
}

// A paint is due only for a created, shown window that has an update region or a dirty frame.
bool WindowSystem::NeedsPaint(const Window& w) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    return w.IsCreated() && (!w.update_.IsEmpty() || w.frameDirty_) && VisibleChain(w);
}

// Clears any focus, capture or activation that still names the handle.
void WindowSystem::ForgetWindow(WindowHandle handle) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    if (focus == handle) focus = WindowHandle::None;
    if (capture == handle) capture = WindowHandle::None;
    if (active == handle) active = WindowHandle::None;
}

// --- Screen and display

std::recursive_mutex& WindowSystem::ScreenLock() { return G().screenLock; }

Bitmap& WindowSystem::Screen() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    EnsureScreen();
    return G().screen;
}

void WindowSystem::AddDirty(const Rect& screen) {
    std::lock_guard<std::recursive_mutex> lock(G().screenLock);
    G().dirty = G().dirty.Union(screen);
}

// The queue that first asked, or the calling thread's queue when the stored one is gone or no
// longer alive.
std::shared_ptr<ThreadQueue> WindowSystem::InputQueue() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    std::shared_ptr<ThreadQueue> q = G().inputQueue.lock();
    if (!q || !q->Alive()) {
        q = CurrentQueue();
        G().inputQueue = q;
    }
    return q;
}

// Only the input queue is given the display; any other queue gets null.
Display* WindowSystem::DisplayOf(const ThreadQueue& queue) {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    std::shared_ptr<ThreadQueue> input = G().inputQueue.lock();
    if (input.get() != &queue) return nullptr;
    return G().display.get();
}

// Takes the screen lock before the tree lock, in the same order as the painting code. A null
// display becomes a headless one, and a non-positive size becomes 240x320. The calling thread
// becomes the input queue.
void InstallDisplay(std::unique_ptr<Display> display, Size screen) {
    {
        std::lock_guard<std::recursive_mutex> pixels(G().screenLock);
        std::lock_guard<std::recursive_mutex> lock(G().tree);
        G().display = display ? std::move(display) : std::make_unique<HeadlessDisplay>();
        if (screen.cx <= 0 || screen.cy <= 0) screen = {240, 320};
        G().screen = Bitmap(screen.cx, screen.cy);
        G().dirty = {0, 0, screen.cx, screen.cy};
        G().inputQueue = CurrentQueue();
        G().display->ScreenResized(screen);
    }
    // Once the new, blank bitmap is in place, the whole screen is invalidated so that windows and
    // the desktop repaint it.
    WindowSystem::InvalidateScreenArea({0, 0, screen.cx, screen.cy});
}

Display& CurrentDisplay() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    EnsureScreen();
    return *G().display;
}

Size ScreenSize() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    EnsureScreen();
    return G().screen.GetSize();
}

const Bitmap& ScreenPixels() { return WindowSystem::Screen(); }

// Holds the screen lock for the lifetime of the object, so that the pixels can be read without
// being painted over.
ScreenPixelsLock::ScreenPixelsLock() { G().screenLock.lock(); }
ScreenPixelsLock::~ScreenPixelsLock() { G().screenLock.unlock(); }

// Swaps the screen's width and height and starts a blank bitmap of the new size. The top-level
// handles are collected under the locks, and WM_SETTINGCHANGE is sent only after the locks are
// released.
void RotateScreen() {
    std::vector<WindowHandle> tops;
    Size size;
    {
        std::lock_guard<std::recursive_mutex> pixels(G().screenLock);
        std::lock_guard<std::recursive_mutex> lock(G().tree);
        EnsureScreen();
        size = {G().screen.Height(), G().screen.Width()};
        G().screen = Bitmap(size.cx, size.cy);
        G().dirty = {0, 0, size.cx, size.cy};
        G().display->ScreenResized(size);
        for (Window* top : WindowSystem::Desktop().Children()) tops.push_back(top->Handle());
    }
    WindowSystem::InvalidateScreenArea({0, 0, size.cx, size.cy});
    for (WindowHandle h : tops) SendMessage(h, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
}

bool SaveScreenshot(const std::string& path, std::string* error) {
    // Presents the pending dirty area first, so that the display and the saved picture reflect the
    // same pixels.
    PresentScreen();
    std::lock_guard<std::recursive_mutex> pixels(G().screenLock);
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    EnsureScreen();
    return G().display->SaveScreenshot(G().screen, path, error);
}

void PresentScreen() {
    std::lock_guard<std::recursive_mutex> pixels(G().screenLock);
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    EnsureScreen();
    // Clips the dirty area to the screen and clears it before presenting. An empty area presents
    // nothing.
    Rect dirty = G().dirty.Intersect({0, 0, G().screen.Width(), G().screen.Height()});
    G().dirty = {};
    if (dirty.IsEmpty()) return;
    G().screen.Flush();
    G().display->Present(G().screen, dirty);
}

// --- Focus, capture, activation

Window* GetFocusWindow() { return Window::FromHandle(GetFocusHandle()); }

WindowHandle GetFocusHandle() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    return WindowSystem::focus;
}

void ClearFocus() {
    WindowHandle old;
    {
        std::lock_guard<std::recursive_mutex> lock(G().tree);
        // The handle is swapped under the lock, but WM_KILLFOCUS is sent after the lock is
        // released.
        old = std::exchange(WindowSystem::focus, WindowHandle::None);
    }
    if (old != WindowHandle::None) SendMessage(old, WM_KILLFOCUS, 0, 0);
}

// Returns the previous capture window. That window gets WM_CAPTURECHANGED carrying the new handle,
// or 0 when capture is released, unless it is the window taking capture again.
Window* SetCapture(Window* window) {
    WindowHandle old;
    {
        std::lock_guard<std::recursive_mutex> lock(G().tree);
        old = std::exchange(WindowSystem::capture, window ? window->Handle() : WindowHandle::None);
    }
    if (old != WindowHandle::None && (!window || old != window->Handle()))
        SendMessage(old, WM_CAPTURECHANGED, 0, window ? HandleToLParam(window->Handle()) : 0);
    return Window::FromHandle(old);
}

void ReleaseCapture() { SetCapture(nullptr); }

Window* GetCaptureWindow() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    return Window::FromHandle(WindowSystem::capture);
}

Window* GetActiveWindow() {
    std::lock_guard<std::recursive_mutex> lock(G().tree);
    return Window::FromHandle(WindowSystem::active);
}

// Activation always goes to the top-level window. If that window is already active, it is returned
// and no message is sent. Otherwise the old window gets WA_INACTIVE with the new handle, then the
// new one gets WA_ACTIVE with the old handle.
Window* SetActiveWindow(Window* window) {
    Window* top = window ? window->TopLevel() : nullptr;
    WindowHandle old;
    WindowHandle now = top ? top->Handle() : WindowHandle::None;
    {
        std::lock_guard<std::recursive_mutex> lock(G().tree);
        if (WindowSystem::active == now) return top;
        old = std::exchange(WindowSystem::active, now);
    }
    if (old != WindowHandle::None) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, HandleToLParam(now));
    if (now != WindowHandle::None) SendMessage(now, WM_ACTIVATE, WA_ACTIVE, HandleToLParam(old));
    ShowIconOfActiveWindow();
    return Window::FromHandle(old);
}

bool SetForegroundWindow(Window* window) {
    if (!window || !window->IsCreated()) return false;
    Window* top = window->TopLevel();
    // A window disabled under a modal dialog it owns does not take the
    // foreground from it: the dialog stays in front with its focus.
    for (bool found = true; found && !top->IsWindowEnabled();) {
        found = false;
        for (Window* other : WindowSystem::Desktop().Children()) {
            if (other != top && other->Owner() == top && other->IsWindowVisible() && other->IsWindowEnabled()) {
                top = other;
                found = true;
                break;
            }
        }
    }
    top->BringWindowToTop();
    SetActiveWindow(top);
    return true;
}

Window* WindowFromPoint(Point screen) {
    Window* w = WindowSystem::HitTest(screen, nullptr);
    // A window answering HTTRANSPARENT passes the point to its parent.
    while (w && w->SendMessage(WM_NCHITTEST, 0, MakeLParam(screen.x, screen.y)) == HTTRANSPARENT) w = w->Parent();
    return w;
}

// --- Colour requests

namespace {

struct DefaultColors {
    int background;
    int text;
};

// Maps a WM_CTLCOLOR kind to its background and text system colours; any kind not listed gets the
// window colours.
DefaultColors ColorsOfKind(int kind) {
    switch (kind) {
    case CTLCOLOR_BTN: return {COLOR_BTNFACE, COLOR_BTNTEXT};
    case CTLCOLOR_SCROLLBAR: return {COLOR_SCROLLBAR, COLOR_WINDOWTEXT};
    case CTLCOLOR_STATIC: return {COLOR_STATIC, COLOR_STATICTEXT};
    default: return {COLOR_WINDOW, COLOR_WINDOWTEXT};
    }
}

}  // namespace

const Brush* DefaultControlColors(Canvas& canvas, int kind) {
    // The seven brushes are built once, on the first call, from the system colours of that moment.
    // The text and background colours set on the canvas are read again on each call.
    static const Brush brushes[7] = {
        Brush::Solid(GetSysColor(ColorsOfKind(0).background)), Brush::Solid(GetSysColor(ColorsOfKind(1).background)),
        Brush::Solid(GetSysColor(ColorsOfKind(2).background)), Brush::Solid(GetSysColor(ColorsOfKind(3).background)),
        Brush::Solid(GetSysColor(ColorsOfKind(4).background)), Brush::Solid(GetSysColor(ColorsOfKind(5).background)),
        Brush::Solid(GetSysColor(ColorsOfKind(6).background)),
    };
    // A kind outside 0 to 6 is treated as CTLCOLOR_STATIC, so a value of 9 gets the static colours
    // and brush.
    if (kind < 0 || kind > 6) kind = CTLCOLOR_STATIC;
    DefaultColors c = ColorsOfKind(kind);
    canvas.SetTextColor(GetSysColor(c.text));
    canvas.SetBkColor(GetSysColor(c.background));
    return &brushes[kind];
}

const Brush& RequestControlColors(Window& child, Canvas& canvas, MessageId ctlColorMessage) {
    // The kind is the message's offset from WM_CTLCOLORMSGBOX.
    int kind = static_cast<int>(ctlColorMessage) - static_cast<int>(WM_CTLCOLORMSGBOX);
    Window* parent = child.Parent();
    LResult r = 0;
    // The parent is asked first; a window without a parent asks itself.
    if (parent) {
        r = parent->SendMessage(ctlColorMessage, reinterpret_cast<WParam>(&canvas), HandleToLParam(child.Handle()));
    } else {
        r = child.SendMessage(ctlColorMessage, reinterpret_cast<WParam>(&canvas), HandleToLParam(child.Handle()));
    }
    // A non-zero answer is taken as a pointer to the brush to use. Zero falls back to the default
    // colours for the kind.
    if (r) return *reinterpret_cast<const Brush*>(r);
    return *DefaultControlColors(canvas, kind);
}

}  // namespace wc::ui
