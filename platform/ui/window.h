// The window: our stand-in for the platform's window object. Windows form a
// tree under the desktop (top-level windows are its children); each has a
// handle that other threads may use, an id among its siblings, a rectangle in
// its parent's client coordinates, styles with the non-client frame they
// imply (border, caption, scroll bars), a text, a font, enabled and visible
// states and a place in the z-order. A window belongs to the thread that
// created it; its window procedure runs only there.
//
// Messages reach WindowProc, which dispatches the common ones to short named
// handlers (OnPaint, OnLButtonDown, OnCommand ...). Every handler's default is
// Default(): the platform's default handling of the message being handled.
// Notifications a child sends its parent (commands, WM_NOTIFY, owner-draw)
// are first offered back to the child (OnChildNotify); the colour request
// WM_CTLCOLOR... goes to the parent's OnCtlColor, whose default offers it to
// the child likewise and then answers with the system colours.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/messages.h"
#include "platform/ui/types.h"

namespace wc::ui {

class Window;

struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
};

// The two pictures of a top-level window (WM_SETICON's ICON_SMALL, ICON_BIG).
enum class IconKind { Small = 0, Big = 1 };

// A subclass hook sees every message before the window procedure. `next`
// hands the message on (to an older hook, then to WindowProc).
using NextProc = std::function<LResult(MessageId, WParam, LParam)>;
using SubclassProc = std::function<LResult(Window& window, MessageId message, WParam wParam, LParam lParam,
                                           const NextProc& next)>;

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- Creation. `rect` is in the parent's client coordinates (screen
    // coordinates for top-level windows). WM_CREATE (OnCreate) runs before
    // Create returns; -1 from it fails the creation.
    bool Create(Window* parent, const Rect& rect, std::uint32_t style, int id = 0, const Text& text = {},
                std::uint32_t exStyle = 0);
    // A top-level window, optionally owned by another (the owner stays below it
    // and is what a modal run disables).
    bool CreateTopLevel(const Rect& rect, std::uint32_t style, const Text& text = {}, Window* owner = nullptr,
                        std::uint32_t exStyle = 0);
    // Destroys the window and its children (WM_DESTROY to each). The objects
    // stay; only their windows go.
    bool DestroyWindow();
    bool IsCreated() const { return handle_ != WindowHandle::None; }
    WindowHandle Handle() const { return handle_; }
    // The window object of a handle, or null when the window is gone or
    // belongs to another thread.
    static Window* FromHandle(WindowHandle handle);

    // --- Tree
    Window* Parent() const;
    Window* Owner() const;
    // The top-level window this one belongs to (itself when top-level).
    Window* TopLevel();
    // Children from the bottom of the z-order to the top.
    std::vector<Window*> Children() const;
    // Children in creation order (the dialog's tab order).
    std::vector<Window*> ChildrenInCreationOrder() const;
    Window* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return id_; }
    void SetDlgCtrlID(int id) { id_ = id; }
    bool IsChild(const Window* other) const;  // other is a descendant of this

    // --- Geometry
    Rect GetWindowRect() const;  // screen coordinates
    Rect GetClientRect() const;  // (0, 0, width, height) of the client area
    Rect GetRectInParent() const;
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    Rect ClientToScreen(const Rect& r) const;
    Rect ScreenToClient(const Rect& r) const;
    bool MoveWindow(const Rect& rectInParent, bool repaint = true);
    // Position (parent client coordinates), size and z-order as the flags say;
    // `after` is HWND_TOP, HWND_BOTTOM, HWND_TOPMOST or a sibling.
    bool SetWindowPos(WindowHandle after, int x, int y, int cx, int cy, std::uint32_t flags);
    void BringWindowToTop() { SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
    // Recomputes the client area from the styles (as SWP_FRAMECHANGED does).
    void RecalcFrame();

    // --- Styles. Changes take effect on the frame after RecalcFrame or a
    // SetWindowPos with SWP_FRAMECHANGED (ModifyStyle does it when given flags).
    std::uint32_t GetStyle() const;
    std::uint32_t GetExStyle() const;
    void SetStyle(std::uint32_t style);
    void SetExStyle(std::uint32_t exStyle);
    bool ModifyStyle(std::uint32_t remove, std::uint32_t add, std::uint32_t swpFlags = 0);
    bool ModifyStyleEx(std::uint32_t remove, std::uint32_t add, std::uint32_t swpFlags = 0);

    // --- Text and font (through WM_SETTEXT, WM_GETTEXT, WM_SETFONT)
    void SetWindowText(const Text& text);
    Text GetWindowText() const;
    void SetFont(FontRef font, bool redraw = true);
    FontRef GetFont() const;

    // --- Icons (WM_SETICON). The display shows the active top-level
    // window's icon, the big one when it has both.
    // An invalid bitmap removes the icon of that kind.
    void SetIcon(IconKind kind, Bitmap icon);
    // Null when the window has no icon of that kind.
    const Bitmap* GetIcon(IconKind kind) const;

    // --- States
    // Returns whether the window was disabled before.
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    // Returns whether the window was visible before.
    bool ShowWindow(int command);
    // Visible itself and all its ancestors.
    bool IsWindowVisible() const;
    bool IsIconic() const;

    // --- Focus and activation
    // Gives this window the keyboard focus; returns the window that had it.
    Window* SetFocus();
    bool HasFocus() const;

    // --- Painting
    void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }
    void InvalidateRect(const Rect* clientRect, bool erase = true);
    void ValidateRect(const Rect* clientRect);
    bool GetUpdateRect(Rect* rect) const;
    // Paints at once when part of the window is invalid (WM_PAINT sent).
    void UpdateWindow();
    // Draws the client area into a canvas (WM_PRINTCLIENT): background, then OnPaint.
    void PrintClient(Canvas& canvas, bool eraseBackground = true);
    // The brush the default background erase uses (none by default).
    void SetBackgroundBrush(const Brush& brush) { background_ = brush; }
    const Brush& BackgroundBrush() const { return background_; }
    // Whether two quick presses give WM_LBUTTONDBLCLK (the class style).
    void SetAcceptsDoubleClicks(bool on) { doubleClicks_ = on; }
    bool AcceptsDoubleClicks() const { return doubleClicks_; }

    // --- Scroll bars of the frame (SB_HORZ, SB_VERT)
    void SetScrollInfo(int bar, const ScrollInfo& info, bool redraw = true);
    ScrollInfo GetScrollInfo(int bar) const;
    int SetScrollPos(int bar, int pos, bool redraw = true);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int min, int max, bool redraw = true);
    // Adds or removes the scroll bar (its style) and recomputes the frame.
    void ShowScrollBar(int bar, bool show);
    // Moves the children by (dx, dy) and repaints the whole client area.
    void ScrollWindow(int dx, int dy);

    // --- Messages
    LResult SendMessage(MessageId message, WParam wParam = 0, LParam lParam = 0);
    bool PostMessage(MessageId message, WParam wParam = 0, LParam lParam = 0);
    // Timer `id` of this window: WM_TIMER every `milliseconds`; a new period
    // for a running id replaces it. Returns the id (0 on failure).
    std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t milliseconds);
    bool KillTimer(std::uintptr_t id);

    // --- Subclass hooks (newest first). Returns an id for RemoveSubclass.
    int AddSubclass(SubclassProc hook);
    bool RemoveSubclass(int hookId);

    // The entry every message goes through: hooks, then WindowProc.
    LResult Dispatch(MessageId message, WParam wParam, LParam lParam);

    // --- Overridables
    virtual LResult WindowProc(MessageId message, WParam wParam, LParam lParam);
    // The platform's default handling.
    virtual LResult DefWindowProc(MessageId message, WParam wParam, LParam lParam);
    // Called by message loops before dispatch, from the message's window up to
    // the window whose loop runs; true consumes the message.
    virtual bool PreTranslateMessage(Message& message);
    // A notification sent to the parent, offered back to this child first;
    // true (with *result) ends it there.
    virtual bool OnChildNotify(MessageId message, WParam wParam, LParam lParam, LResult* result);

protected:
    // Default handling of the message being handled.
    LResult Default();

    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnPaint(Canvas& canvas) { (void)canvas; }
    // True when the background was erased.
    virtual bool OnEraseBackground(Canvas& canvas);
    virtual void OnLButtonDown(WParam keys, Point p) { (void)keys; (void)p; Default(); }
    virtual void OnLButtonUp(WParam keys, Point p) { (void)keys; (void)p; Default(); }
    virtual void OnLButtonDblClk(WParam keys, Point p) { (void)keys; (void)p; Default(); }
    virtual void OnMouseMove(WParam keys, Point p) { (void)keys; (void)p; Default(); }
    virtual void OnKeyDown(int key, LParam flags) { (void)key; (void)flags; Default(); }
    virtual void OnKeyUp(int key, LParam flags) { (void)key; (void)flags; Default(); }
    virtual void OnChar(char16_t unit, LParam flags) { (void)unit; (void)flags; Default(); }
    virtual void OnTimer(std::uintptr_t id) { (void)id; Default(); }
    // True when the command was handled.
    virtual bool OnCommand(WParam wParam, LParam lParam);
    virtual LResult OnNotify(WParam wParam, LParam lParam) { (void)wParam; (void)lParam; return Default(); }
    // The colour request of a child about to paint (kind CTLCOLOR_...): set
    // colours on the canvas and return the background brush (owned by the
    // answerer); null lets the default answer.
    virtual const Brush* OnCtlColor(Canvas& canvas, Window* child, int kind);
    virtual void OnSetFocus(WindowHandle previous) { (void)previous; Default(); }
    virtual void OnKillFocus(WindowHandle next) { (void)next; Default(); }
    virtual void OnSize(int kind, int width, int height) { (void)kind; (void)width; (void)height; Default(); }
    virtual void OnMove(int x, int y) { (void)x; (void)y; Default(); }
    virtual void OnClose() { Default(); }
    virtual void OnActivate(int state, WindowHandle other) { (void)state; (void)other; Default(); }
    virtual void OnVScroll(int code, int pos, WindowHandle bar) { (void)code; (void)pos; (void)bar; Default(); }
    virtual void OnHScroll(int code, int pos, WindowHandle bar) { (void)code; (void)pos; (void)bar; Default(); }

private:
    friend class WindowSystem;
    // Asks the window for its client area (WM_NCCALCSIZE) and repaints.
    void ComputeFrame();
    // The frame recompute a style change asks for with SetWindowPos flags.
    void ApplyStyleChange(std::uint32_t swpFlags);
    friend class PaintScope;

    WindowHandle handle_ = WindowHandle::None;
    int id_ = 0;
    // Tree and geometry; guarded by the window system's lock.
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    std::vector<Window*> children_;  // bottom to top
    std::uint64_t creationOrder_ = 0;
    Rect rect_;        // window rectangle in the parent's client coordinates
    Rect clientInset_;  // frame widths: left, top, right, bottom
    std::uint32_t style_ = 0;
    std::uint32_t exStyle_ = 0;
    bool iconic_ = false;
    Text text_;
    FontRef font_;
    std::array<std::shared_ptr<const Bitmap>, 2> icons_;
    Brush background_ = Brush::Null();
    bool doubleClicks_ = false;
    ScrollInfo scroll_[2];
    // Painting
    Rect update_;  // client coordinates
    bool erase_ = false;
    bool frameDirty_ = false;
    // Hooks
    struct Hook {
        int id;
        SubclassProc proc;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    // Set while a scroll bar of the frame is dragged.
    int trackingBar_ = -1;
    int trackingGrab_ = 0;  // where on the thumb the stylus took it
};

// --- Focus, capture and activation of the input thread
Window* GetFocusWindow();
WindowHandle GetFocusHandle();
// Null takes the focus away from every window.
void ClearFocus();
Window* SetCapture(Window* window);
void ReleaseCapture();
Window* GetCaptureWindow();
Window* GetActiveWindow();
// Activates a top-level window (WM_ACTIVATE to the old and the new one).
Window* SetActiveWindow(Window* window);
// Brings a window's top-level window to the top and activates it.
bool SetForegroundWindow(Window* window);
// The deepest visible, enabled window at a screen point (a window answering
// HTTRANSPARENT lets the one below have it); null over the bare desktop.
Window* WindowFromPoint(Point screen);
// Whether a key is down (as the input thread last saw it).
bool IsKeyDown(int virtualKey);

// Asks a child's parent for the child's colours before the child paints:
// sends the WM_CTLCOLOR... message with the canvas and returns the brush the
// parent answers, or the system default for the kind.
const Brush& RequestControlColors(Window& child, Canvas& canvas, MessageId ctlColorMessage);

// The paint of a window (BeginPaint .. EndPaint): validates the window,
// paints its frame when that is invalid, erases the background when asked
// (WM_ERASEBKGND) and gives a canvas clipped to the invalid visible part.
class PaintScope {
public:
    explicit PaintScope(Window& window);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    Canvas& GetCanvas() { return *canvas_; }
    // The invalid part of the client area this paint covers.
    const Rect& UpdateRect() const { return update_; }

private:
    std::unique_ptr<Canvas> canvas_;
    Rect update_;
    Rect screenArea_;
};

// Canvas for drawing on a window outside its paint (GetDC): clipped to the
// visible client area; what it draws is shown when it goes.
class WindowCanvas {
public:
    explicit WindowCanvas(Window& window);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;
    Canvas& Get() { return *canvas_; }

private:
    std::unique_ptr<Canvas> canvas_;
    Rect screenArea_;
};

}  // namespace wc::ui
