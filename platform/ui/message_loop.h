// Message queues and loops. Every thread that creates windows (or sends to
// them) has its own queue; any thread may post to any window. Posted messages
// and input keep their order (first in, first out); sent messages from other
// threads are served whenever the receiving thread is inside a message call
// (any loop, peek or wait), so a thread blocked in a send never blocks the
// thread it sends to. WM_PAINT and WM_TIMER are made when nothing else waits,
// paint before timers. Timers run on the clock service, so a test with a
// FakeClock moves them by advancing the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/types.h"

namespace wc::ui {

class Window;

// The bounds of a thread's queue under a flood of posted messages (a scanner
// handing in labels faster than the page takes them): at most this many of
// one message for one window wait, and this many posted messages in all; a
// post beyond either is refused (PostMessage answers false) until the
// thread has taken some.
// Input, the closures of the user-interface thread and the characters that
// translation makes are not counted: they are never refused. A burst of
// the network capture (one message a character, up to 64 KB a tag) fits.
inline constexpr std::size_t kMostWaitingOfOneKind = 65536;
inline constexpr std::size_t kMostWaitingPosted = 262144;

// Puts a message in the queue of the window's thread; false when the window
// is gone or its queue is full (the bounds above).
// Safe from any thread.
bool PostMessage(WindowHandle window, MessageId message, WParam wParam = 0, LParam lParam = 0);
// As PostMessage, for a poster on another thread whose every message matters
// (the rows of a fill): while the queue is full the post waits for room,
// asking `stop` every few milliseconds. False when the window is gone, when
// `stop` answered true first, or on the window's own thread with no room.
bool PostMessageWhenRoom(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                         const std::function<bool()>& stop);
// Makes every message loop of the calling thread end (WM_QUIT with the code).
void PostQuitMessage(int exitCode);
// Calls the window procedure and returns its result: directly on the window's
// own thread, otherwise in that thread's next message call while this thread
// waits (serving sends to itself meanwhile). 0 when the window is gone or
// its thread ends first.
LResult SendMessage(WindowHandle window, MessageId message, WParam wParam = 0, LParam lParam = 0);
// As SendMessage with a real-time bound; false when the window did not answer in time.
bool SendMessageTimeout(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                        std::uint32_t milliseconds, LResult* result);

// Takes (or with PM_NOREMOVE only looks at) the first waiting message for the
// window (None: any window of this thread) whose number lies in first..last
// (0..0: any). Serves waiting sends first. Never blocks.
bool PeekMessage(Message& out, WindowHandle filter = WindowHandle::None, MessageId first = 0, MessageId last = 0,
                 std::uint32_t flags = PM_REMOVE);
// Waits for a message as PeekMessage takes it; false when it is WM_QUIT.
bool GetMessage(Message& out, WindowHandle filter = WindowHandle::None, MessageId first = 0, MessageId last = 0);
// Waits until a new message arrives or `milliseconds` pass (Clock::kForever: no bound).
void WaitMessage(std::uint32_t milliseconds = Clock::kForever);
// Waits up to `milliseconds` without taking or serving anything: what
// arrives (messages, the display's input, sends of other threads) stays
// queued and only ends the wait early, and timers falling due do not end it.
// For a thread that holds its page on purpose for a while and still looks,
// between such waits, whether its loops are asked to end.
void WaitTakingNoMessage(std::uint32_t milliseconds);
// Whether WM_QUIT waits for the loops of the calling thread (the program is
// asked to end).
bool QuitRequested();
// Makes WM_CHAR from key presses of printable keys.
bool TranslateMessage(const Message& message);
LResult DispatchMessage(const Message& message);
// Runs the thread's loop until WM_QUIT; returns its code. Messages go through
// the pre-translate hook and the PreTranslateMessage of their window and its
// ancestors.
int RunMessageLoop();
// The screen position of the stylus in the last stylus message this thread
// took from its queue (the platform's GetMessagePos): where the last tap was.
Point GetMessagePos();

// Handles everything that is waiting now (sends, posted messages, input,
// paints, due timers), without waiting. False when it stopped at the bound
// because messages kept coming, or at WM_QUIT (which stays queued).
bool PumpUntilIdle(int maxMessages = 100000);

// A thread-wide hook that sees every message of every loop of the thread
// before the windows do; true consumes it. Returns the previous hook.
using PreTranslateHook = std::function<bool(Message&)>;
PreTranslateHook SetPreTranslateHook(PreTranslateHook hook);
// Pre-translation and dispatch of one message as the loops do it; `loopWindow`
// is the window whose (modal) loop runs, or null for the thread's main loop.
void ProcessMessage(Message& message, Window* loopWindow);

// Registered messages: the same name gives the same number (0xC000..0xFFFF).
MessageId RegisterWindowMessage(std::u16string_view name);

// Thread timers (no window): WM_TIMER with no window. Returns the id.
std::uintptr_t SetThreadTimer(std::uint32_t milliseconds);
bool KillThreadTimer(std::uintptr_t id);

// Something the calling thread's loops ask for work when they are about to
// wait (a script driver, a test). OnIdle returns true when it queued work;
// otherwise it may name the tick at which it wants to be asked again.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    virtual bool OnIdle(std::optional<std::uint32_t>& askAgainAtTick) = 0;
};
void SetIdleSource(IdleSource* source);

}  // namespace wc::ui
