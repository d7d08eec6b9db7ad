// Inside the window layer (not for use outside platform/ui): the registry of
// handles, the thread queues, the tree lock, the screen, visible regions and
// invalidation. Lock order: the screen lock (held through a paint), then the
// tree lock, then a queue's own lock. Nothing calls a window procedure while
// holding the tree lock or a queue's lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/region.h"
#include "platform/ui/window.h"

namespace wc::ui {

struct PendingSend;
class ThreadQueue;

// Access to the private parts of windows for the layer's own code.
class WindowSystem {
public:
    static std::recursive_mutex& TreeLock();
    static Window& Desktop();

    static WindowHandle Register(Window* window, std::shared_ptr<ThreadQueue> queue);
    static void Unregister(WindowHandle handle);
    // The window (any thread) and its queue; the window pointer may be used
    // only on that queue's thread.
    static Window* Lookup(WindowHandle handle, std::shared_ptr<ThreadQueue>* queue = nullptr);
    static std::shared_ptr<ThreadQueue> QueueOf(WindowHandle handle);

    // Tree helpers (tree lock held by the caller or taken inside).
    static Rect ScreenRect(const Window& w);
    static Rect ClientScreenRect(const Window& w);
    static bool VisibleChain(const Window& w);
    static bool EnabledChain(const Window& w);
    static Region VisibleRegion(const Window& w, bool clientOnly);
    // Marks every visible window under a screen area for repainting and paints
    // the bare desktop there at once.
    static void InvalidateScreenArea(const Rect& screen);
    static void InvalidateTree(Window& w);
    static void InvalidateUnder(Window& w, const Rect& screen);
    static void MarkFrameDirty(Window& w);
    static Window* HitTest(Point screen, LResult* hit);
    static bool NeedsPaint(const Window& w);

    // Focus, capture, active window.
    static WindowHandle focus;
    static WindowHandle capture;
    static WindowHandle active;
    static void ForgetWindow(WindowHandle handle);

    // The screen.
    static std::recursive_mutex& ScreenLock();
    static Bitmap& Screen();
    static void AddDirty(const Rect& screen);
    static std::shared_ptr<ThreadQueue> InputQueue();
    static Display* DisplayOf(const ThreadQueue& queue);

    // Frame (non-client) geometry and painting.
    static Rect DefaultClientInset(const Window& w);
    static void PaintFrame(Window& w);
    static Rect ScrollBarRect(const Window& w, int bar);  // window coordinates
    static bool HandleFrameMouse(Window& w, MessageId message, WParam wParam, LParam lParam);
};

// One queued message or input event.
struct QueueEntry {
    Message msg;
    bool raw = false;      // input not routed yet
    bool routing = false;  // being routed (nested loops pass it by)
    bool counted = false;  // a posted message that counts against the bounds
    InputEvent input;
};


// lParam bit of key messages that came with typed text: their character
// comes as WM_CHAR of its own, so translation leaves them alone.
constexpr LParam kKeyFromText = LParam{1} << 28;

struct TimerEntry {
    WindowHandle window;
    std::uintptr_t id;
    std::uint32_t period;
    std::uint32_t due;  // tick count
};

// The message queue of one thread.
class ThreadQueue {
public:
    explicit ThreadQueue(std::thread::id owner) : owner_(owner) {}
    std::thread::id Owner() const { return owner_; }
    bool Alive() const;

    // Any thread. A counted post is refused beyond the bounds above.
    bool Post(const Message& msg, bool counted = true);
    // Whether a counted post of that message for that window would be taken now.
    bool HasRoomFor(WindowHandle window, MessageId message);
    // Ahead of everything waiting (the characters TranslateMessage makes).
    void PostFront(const Message& msg);
    void PostInput(const InputEvent& input, std::uint32_t dueTick);
    bool PushSend(const std::shared_ptr<PendingSend>& send);
    void RequestPaint(WindowHandle window);
    void Wake();
    void Shutdown();

    // Owner thread.
    void PostQuit(int code);
    std::uintptr_t SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t period);
    bool KillTimer(WindowHandle window, std::uintptr_t id);
    void ForgetWindow(WindowHandle window);
    bool Peek(Message& out, WindowHandle filter, MessageId first, MessageId last, bool remove);
    // Waits until something arrives, a timer or timed input falls due, or the
    // bound passes (ticks; nullopt: none); with inputOnly only timed input counts.
    // With holdSends, sends waiting to be served do not end the wait either.
    void Wait(std::optional<std::uint32_t> untilTick, bool inputOnly, bool holdSends = false);
    // Whether WM_QUIT waits for the loops of this thread.
    bool QuitPending();
    void ServeSends();
    void SetIdleSource(IdleSource* source) { idle_ = source; }
    // Takes back a send the owner has not started; false when it has.
    bool WithdrawSend(const std::shared_ptr<PendingSend>& send);
    bool HasSendsLocked() const { return !sends_.empty(); }

    std::mutex mutex;
    std::condition_variable changed;

private:
    bool RouteFront(std::list<QueueEntry>::iterator it);
    std::optional<std::uint32_t> NextDue(bool inputOnly);
    void ReleaseDueInput(std::uint32_t now);
    void LetWorkersRunWhileIdle(bool inputOnly, std::optional<std::uint32_t> untilTick);

    std::thread::id owner_;
    bool alive_ = true;
    std::list<QueueEntry> posted_;
    // Counted posts waiting, in all and by window and message.
    std::size_t countedPosts_ = 0;
    std::map<std::pair<WindowHandle, MessageId>, std::size_t> countedByKind_;
    bool HasRoomLocked(WindowHandle window, MessageId message) const;
    void ForgetCountedLocked(const QueueEntry& entry);
    std::deque<std::shared_ptr<PendingSend>> sends_;
    std::vector<std::pair<std::uint32_t, InputEvent>> timedInput_;  // in due order
    std::vector<TimerEntry> timers_;
    std::vector<WindowHandle> paints_;
    bool quit_ = false;
    int quitCode_ = 0;
    std::uint64_t generation_ = 0;  // moves on every arrival
    std::uintptr_t nextThreadTimer_ = 1;
    IdleSource* idle_ = nullptr;
    std::optional<std::uint32_t> idleDue_;

public:
    // The loop side of an idle source: true when it queued work.
    bool AskIdleSource();
};

// The system's answer to a colour request of that kind (CTLCOLOR_...).
const Brush* DefaultControlColors(Canvas& canvas, int kind);

// Hands the icon of the active top-level window to the display (the big one
// when it has both); a window without an icon leaves the shown one.
void ShowIconOfActiveWindow();

// Drops the hot keys of a destroyed window.
void UnregisterHotKeysOf(WindowHandle window);

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();

// The closures of the user-interface thread (ui_thread.h): a queue just made
// on that thread takes the closures that waited for it, and dispatching a
// thread message of theirs runs one (true when the message was theirs).
void NoteNewThreadQueue(const std::shared_ptr<ThreadQueue>& queue);
bool RunPostedUiTask(const Message& message);

// Routing of one input event; returns false when it goes nowhere. `out`
// names the window and message; side effects (key state, double clicks, hot
// keys) happen here.
bool RouteInput(const InputEvent& input, std::uint32_t time, Message& out);

// Tick differences that survive the wrap of the 32-bit tick count.
inline bool TickReached(std::uint32_t now, std::uint32_t due) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

}  // namespace wc::ui
