// Thread queues: posting, cross-thread sends, peeking with filters, timers,
// waiting on the clock, loops and registered messages.
#include "platform/ui/message_loop.h"

#include <utility>
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/input_simulation.h"
#include "platform/ui/interpreter_lock.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

// A cross-thread SendMessage, shared between the sender and the receiving queue. result and done
// are written under the sender's queue mutex by Complete and read under that same mutex in
// AwaitAnswer.
struct PendingSend {
    WindowHandle window;
    MessageId message;
    WParam wParam;
    LParam lParam;
    LResult result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

namespace {

using QueueLock = std::unique_lock<std::mutex>;

// The longest period a timer keeps, in milliseconds.
constexpr std::uint32_t kLongestTimerPeriod = 0x7FFFFFFF;

// A range of 0 to 0 means every message, as in PeekMessage filters.
bool InRange(MessageId m, MessageId first, MessageId last) {
    return (first == 0 && last == 0) || (m >= first && m <= last);
}

bool Matches(const Message& msg, WindowHandle filter, MessageId first, MessageId last) {
    return (filter == WindowHandle::None || msg.window == filter) && InRange(msg.message, first, last);
}

// Records the answer under the sender's mutex and then wakes the sender. A send with no sender
// queue is dropped without recording anything.
void Complete(const std::shared_ptr<PendingSend>& send, LResult result) {
    std::shared_ptr<ThreadQueue> sender = send->sender;
    if (!sender) return;
    {
        std::lock_guard<std::mutex> lock(sender->mutex);
        send->result = result;
        send->done = true;
    }
    sender->Wake();
}

// Kept thread_local, so when a thread ends its queue is shut down: sends waiting on it complete
// with 0, and later posts to it fail.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (queue) queue->Shutdown();
    }
};
thread_local QueueHolder holder;
thread_local PreTranslateHook preTranslateHook;
// Set only by mouse messages that are removed from the queue (see NoteTaken); GetMessagePos
// returns it.
thread_local Point lastMessagePos;

void NoteTaken(const Message& message) {
    if (message.message >= WM_MOUSEMOVE && message.message <= WM_MBUTTONDBLCLK) lastMessagePos = message.pt;
}

}  // namespace

// A thread's queue is created on its first use and reported once through NoteNewThreadQueue.
std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!holder.queue) {
        holder.queue = std::make_shared<ThreadQueue>(std::this_thread::get_id());
        NoteNewThreadQueue(holder.queue);
    }
    return holder.queue;
}

// --- ThreadQueue: any thread

bool ThreadQueue::Alive() const {
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(mutex));
    return alive_;
}

// Waiters compare generation_ with the value they saw before waiting. Raising it under the lock
// and then notifying means a wake that arrives between their check and their wait is not lost. A
// display with its own event wait is woken as well.
void ThreadQueue::Wake() {
    Display* display = WindowSystem::DisplayOf(*this);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++generation_;
    }
    changed.notify_all();
    if (display && display->HasOwnWait()) display->Wake();
}

// Counted posts are limited both in total and per (window, message) pair, so one kind of message
// cannot fill the whole allowance.
bool ThreadQueue::HasRoomLocked(WindowHandle window, MessageId message) const {
    if (countedPosts_ >= kMostWaitingPosted) return false;
    auto kind = countedByKind_.find({window, message});
    return kind == countedByKind_.end() || kind->second < kMostWaitingOfOneKind;
}

// A kind whose count drops to zero is erased, so the map only holds kinds that still have waiting
// posts.
void ThreadQueue::ForgetCountedLocked(const QueueEntry& entry) {
    if (!entry.counted) return;
    --countedPosts_;
    auto kind = countedByKind_.find({entry.msg.window, entry.msg.message});
    if (kind != countedByKind_.end() && --kind->second == 0) countedByKind_.erase(kind);
}

bool ThreadQueue::HasRoomFor(WindowHandle window, MessageId message) {
    std::lock_guard<std::mutex> lock(mutex);
    return alive_ && HasRoomLocked(window, message);
}

// Only counted entries are held to the limits and tallied. A post to a dead queue, or one with no
// room, returns false and queues nothing.
bool ThreadQueue::Post(const Message& msg, bool counted) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!alive_) return false;
        if (counted && !HasRoomLocked(msg.window, msg.message)) return false;
        QueueEntry entry;
        entry.msg = msg;
        entry.counted = counted;
        posted_.push_back(entry);
        if (counted) {
            ++countedPosts_;
            ++countedByKind_[{msg.window, msg.message}];
        }
    }
    Wake();
    return true;
}

// PostFront skips the alive_ check and the counting. The message becomes the next one Peek finds;
// TranslateMessage relies on this so a WM_CHAR directly follows its key.
void ThreadQueue::PostFront(const Message& msg) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        QueueEntry entry;
        entry.msg = msg;
        posted_.push_front(entry);
    }
    Wake();
}

// Input that is already due goes to the back as a raw entry that Peek routes later. Later input is
// kept sorted by due tick, inserted before the first later tick. For example, with ticks 100 and
// 200 queued, a new 200 goes after the existing 200, so equal ticks keep their arrival order.
void ThreadQueue::PostInput(const InputEvent& input, std::uint32_t dueTick) {
    std::uint32_t now = GetClock().TickCount();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!alive_) return;
        if (TickReached(now, dueTick)) {
            QueueEntry e;
            e.msg.time = now;
            e.raw = true;
            e.input = input;
            posted_.push_back(e);
        } else {
            auto pos = std::find_if(timedInput_.begin(), timedInput_.end(), [&](const auto& t) {
                return static_cast<std::int32_t>(t.first - dueTick) > 0;
            });
            timedInput_.insert(pos, {dueTick, input});
        }
    }
    Wake();
}

bool ThreadQueue::PushSend(const std::shared_ptr<PendingSend>& send) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!alive_) return false;
        sends_.push_back(send);
    }
    Wake();
    return true;
}

// A window is listed only once, however many times it asks to be painted.
void ThreadQueue::RequestPaint(WindowHandle window) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (std::find(paints_.begin(), paints_.end(), window) == paints_.end()) paints_.push_back(window);
    }
    Wake();
}

// Sends are swapped out and completed after this queue's lock is released, because Complete takes
// each sender's mutex. Raising generation_ wakes any wait on this queue.
void ThreadQueue::Shutdown() {
    std::deque<std::shared_ptr<PendingSend>> cancelled;
    {
        std::lock_guard<std::mutex> lock(mutex);
        alive_ = false;
        cancelled.swap(sends_);
        posted_.clear();
        countedPosts_ = 0;
        countedByKind_.clear();
        timedInput_.clear();
        timers_.clear();
        paints_.clear();
        ++generation_;
    }
    changed.notify_all();
    for (auto& s : cancelled) Complete(s, 0);
}

// --- ThreadQueue: owner thread

void ThreadQueue::PostQuit(int code) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit_ = true;
        quitCode_ = code;
    }
    Wake();
}

// A period of 0 becomes 1 ms. A thread timer asked for with id 0 gets the next free id. Setting an
// existing (window, id) pair again restarts it with the new period.
std::uintptr_t ThreadQueue::SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t period) {
    // As the system's timers: a period beyond 2^31-1 ms (a negative number
    // a project gives) is 2^31-1 ms, so the due tick stays ahead of the
    // wrap-safe comparison instead of falling due at once, again and again.
    period = std::clamp<std::uint32_t>(period, 1, kLongestTimerPeriod);
    std::uint32_t due = GetClock().TickCount() + period;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (window == WindowHandle::None && id == 0) id = nextThreadTimer_++;
        auto it = std::find_if(timers_.begin(), timers_.end(),
                               [&](const TimerEntry& t) { return t.window == window && t.id == id; });
        if (it != timers_.end()) {
            it->period = period;
            it->due = due;
        } else {
            timers_.push_back({window, id, period, due});
        }
    }
    Wake();
    return id;
}

bool ThreadQueue::KillTimer(WindowHandle window, std::uintptr_t id) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const TimerEntry& t) { return t.window == window && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

// ForgetWindow drops the window's timers and paint requests; messages already posted to it stay
// queued.
void ThreadQueue::ForgetWindow(WindowHandle window) {
    std::lock_guard<std::mutex> lock(mutex);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const TimerEntry& t) { return t.window == window; }),
                  timers_.end());
    paints_.erase(std::remove(paints_.begin(), paints_.end(), window), paints_.end());
}

// True only when the send had not yet been taken by ServeSends, so the receiver never dispatches
// it.
bool ThreadQueue::WithdrawSend(const std::shared_ptr<PendingSend>& send) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = std::find(sends_.begin(), sends_.end(), send);
    if (it == sends_.end()) return false;
    sends_.erase(it);
    return true;
}

// Each send is dispatched with the lock released, so the handler can post or send in turn. A send
// to a window that no longer exists is answered with 0.
void ThreadQueue::ServeSends() {
    for (;;) {
        std::shared_ptr<PendingSend> send;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (sends_.empty()) return;
            send = sends_.front();
            sends_.pop_front();
        }
        Window* w = Window::FromHandle(send->window);
        LResult r = w ? w->Dispatch(send->message, send->wParam, send->lParam) : 0;
        Complete(send, r);
    }
}

// Due input is stamped with its due tick rather than now, so messages keep the time the input was
// meant for. generation_ is raised without a notify, since the owner thread itself is the caller.
void ThreadQueue::ReleaseDueInput(std::uint32_t now) {
    bool released = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        while (!timedInput_.empty() && TickReached(now, timedInput_.front().first)) {
            QueueEntry e;
            e.msg.time = timedInput_.front().first;
            e.raw = true;
            e.input = timedInput_.front().second;
            posted_.push_back(e);
            timedInput_.erase(timedInput_.begin());
            released = true;
        }
        if (released) ++generation_;
    }
}

// Peek takes things in this order: sends served, due input released, posted entries in order, then
// quit, then paints, then timers. A raw entry is routed only when reached. It is marked routing
// while the lock is released, so a nested Peek made during routing skips it.
bool ThreadQueue::Peek(Message& out, WindowHandle filter, MessageId first, MessageId last, bool remove) {
    ServeSends();
    std::uint32_t now = GetClock().TickCount();
    ReleaseDueInput(now);
    QueueLock lock(mutex);
    for (auto it = posted_.begin(); it != posted_.end();) {
        if (it->routing) {
            ++it;
            continue;
        }
        if (it->raw) {
            it->routing = true;
            InputEvent input = it->input;
            std::uint32_t time = it->msg.time;
            lock.unlock();
            Message routed;
            bool ok = RouteInput(input, time, routed);
            std::shared_ptr<ThreadQueue> target = ok ? WindowSystem::QueueOf(routed.window) : nullptr;
            lock.lock();
            it->routing = false;
            // Input that cannot be routed is dropped. Input routed to a window of another thread
            // moves to that thread's queue, uncounted.
            if (!ok) {
                it = posted_.erase(it);
                continue;
            }
            if (target && target.get() != this) {
                it = posted_.erase(it);
                lock.unlock();
                target->Post(routed, false);
                lock.lock();
                continue;
            }
            it->raw = false;
            it->msg = routed;
        }
        if (Matches(it->msg, filter, first, last)) {
            out = it->msg;
            if (remove) {
                ForgetCountedLocked(*it);
                posted_.erase(it);
                NoteTaken(out);
            }
            return true;
        }
        ++it;
    }
    // Without PM_REMOVE the quit flag stays set, so the next Peek reports it again.
    if (quit_ && InRange(WM_QUIT, first, last)) {
        out = Message{WindowHandle::None, WM_QUIT, static_cast<WParam>(quitCode_), 0, now, {}};
        if (remove) quit_ = false;
        return true;
    }
    // The candidates are copied so the lock can be released while paint needs are checked. A
    // window that needs no paint is dropped from the list. A peek without removal keeps a needed
    // window listed.
    if (InRange(WM_PAINT, first, last) && !paints_.empty()) {
        std::vector<WindowHandle> candidates = paints_;
        lock.unlock();
        for (WindowHandle h : candidates) {
            if (filter != WindowHandle::None && h != filter) continue;
            Window* w = Window::FromHandle(h);
            bool needed = w && WindowSystem::NeedsPaint(*w);
            if (needed && !remove) {
                out = Message{h, WM_PAINT, 0, 0, now, {}};
                return true;
            }
            {
                std::lock_guard<std::mutex> again(mutex);
                paints_.erase(std::remove(paints_.begin(), paints_.end(), h), paints_.end());
            }
            if (needed) {
                out = Message{h, WM_PAINT, 0, 0, now, {}};
                return true;
            }
        }
        lock.lock();
    }
    // The first due timer in list order wins. On removal the next due tick is counted from now,
    // not from the old due tick. For example, period 100, due 1000 and taken at 1250 gives the
    // next due tick 1350, so missed periods do not pile up.
    if (InRange(WM_TIMER, first, last)) {
        for (TimerEntry& t : timers_) {
            if (!TickReached(now, t.due)) continue;
            if (filter != WindowHandle::None && t.window != filter) continue;
            out = Message{t.window, WM_TIMER, t.id, 0, now, {}};
            if (remove) t.due = now + t.period;
            return true;
        }
    }
    return false;
}

// NextDue returns the earliest due tick by wrap-safe difference. Only the front of timedInput_ is
// checked because that list is sorted by due tick.
std::optional<std::uint32_t> ThreadQueue::NextDue(bool inputOnly) {
    std::optional<std::uint32_t> due;
    auto consider = [&](std::uint32_t tick) {
        if (!due || static_cast<std::int32_t>(tick - *due) < 0) due = tick;
    };
    if (!timedInput_.empty()) consider(timedInput_.front().first);
    if (!inputOnly) {
        for (const TimerEntry& t : timers_) consider(t.due);
        if (idleDue_) consider(*idleDue_);
    }
    return due;
}

// Before the user-interface thread waits, runs that wait for the
// interpreter lock (action sets on threads of their own) go on, one action
// at a time, as long as nothing arrives for this thread and nothing falls
// due: the thread's idle time is theirs, with a real clock or a fake one.
void ThreadQueue::LetWorkersRunWhileIdle(bool inputOnly, std::optional<std::uint32_t> untilTick) {
    for (;;) {
        std::uint64_t seen = 0;
        {
            QueueLock lock(mutex);
            if (!sends_.empty() || !alive_) return;
            const std::uint32_t now = GetClock().TickCount();
            const std::optional<std::uint32_t> due = NextDue(inputOnly);
            if (due && TickReached(now, *due)) return;
            // The caller's own bound ends the idle time too.
            if (untilTick && TickReached(now, *untilTick)) return;
            // The generation is noted before workers run; any post or wake meanwhile changes it
            // and ends the idle time.
            seen = generation_;
        }
        if (!LetInterpreterWorkersRun(std::chrono::seconds(1))) return;
        QueueLock lock(mutex);
        if (generation_ != seen) return;
    }
}

bool ThreadQueue::QuitPending() {
    std::lock_guard<std::mutex> lock(mutex);
    return quit_;
}

void ThreadQueue::Wait(std::optional<std::uint32_t> untilTick, bool inputOnly, bool holdSends) {
    Display* display = WindowSystem::DisplayOf(*this);
    // A display that waits for its own events lets workers run during that
    // wait instead (the lock is let go for it below).
    std::uint64_t seen = 0;
    {
        QueueLock lock(mutex);
        // The generation is taken before workers run, so anything they post makes the check below
        // return at once instead of sleeping.
        seen = generation_;
    }
    if (IsUiThread() && !(display && display->HasOwnWait())) LetWorkersRunWhileIdle(inputOnly, untilTick);
    // The interpreter lock is let go for the wait (and taken back after the
    // queue's own lock is released).
    InterpreterLockWait letGo;
    QueueLock lock(mutex);
    // What the workers posted meanwhile ends the wait at once.
    if (generation_ != seen || (!holdSends && !sends_.empty()) || !alive_) return;
    std::optional<std::uint32_t> due = NextDue(inputOnly);
    // The caller's bound replaces the queue's next due tick when it comes sooner. For example, due
    // 5000 and untilTick 4000 waits until 4000.
    if (untilTick && (!due || static_cast<std::int32_t>(*untilTick - *due) < 0)) due = untilTick;
    std::uint32_t now = GetClock().TickCount();
    std::uint32_t ms = Clock::kForever;
    if (due) {
        if (TickReached(now, *due)) return;
        ms = *due - now;
    }
    if (display && display->HasOwnWait()) {
        lock.unlock();
        display->WaitForEvents(ms);
        return;
    }
    // The wait ends on any wake (a changed generation), on shutdown, or when ms runs out.
    GetClock().WaitFor(changed, lock, ms, [&] { return generation_ != seen || !alive_; });
}

// An idle source that did work is asked again at once, with no due tick. One that did none may
// name a tick, which then bounds the next wait.
bool ThreadQueue::AskIdleSource() {
    if (!idle_) return false;
    std::optional<std::uint32_t> again;
    bool worked = idle_->OnIdle(again);
    std::lock_guard<std::mutex> lock(mutex);
    idleDue_ = worked ? std::nullopt : again;
    return worked;
}

// --- Public functions

bool PostMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    std::shared_ptr<ThreadQueue> q = WindowSystem::QueueOf(window);
    if (!q) return false;
    return q->Post(Message{window, message, wParam, lParam, GetClock().TickCount(), {}});
}

// PostMessageWhenRoom retries every 2 ms while the queue is full. It gives up when the queue is
// dead, when it belongs to this thread (which would never drain it while waiting here), or when
// stop says so.
bool PostMessageWhenRoom(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                         const std::function<bool()>& stop) {
    for (;;) {
        std::shared_ptr<ThreadQueue> q = WindowSystem::QueueOf(window);
        if (!q) return false;
        if (q->Post(Message{window, message, wParam, lParam, GetClock().TickCount(), {}})) return true;
        if (!q->Alive() || q->Owner() == std::this_thread::get_id() || (stop && stop())) return false;
        // The queue's thread takes messages without telling anyone: look again soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PostQuitMessage(int exitCode) { CurrentQueue()->PostQuit(exitCode); }

namespace {

// Waits for a send to be answered, serving sends to this thread meanwhile.
// With a deadline, a send not yet started is withdrawn when it passes (the
// receiver never sees pointers the sender no longer keeps).
bool AwaitAnswer(const std::shared_ptr<PendingSend>& send, const std::shared_ptr<ThreadQueue>& target,
                 bool bounded, std::chrono::steady_clock::time_point deadline) {
    // Sends to this thread are served while waiting, so two threads sending to each other do not
    // block forever. After the deadline, a send the receiver has already started is waited for
    // without a bound.
    std::shared_ptr<ThreadQueue> self = send->sender;
    for (;;) {
        self->ServeSends();
        {
            QueueLock lock(self->mutex);
            if (send->done) return true;
            if (bounded && std::chrono::steady_clock::now() >= deadline) {
                lock.unlock();
                if (target->WithdrawSend(send)) return false;
                bounded = false;  // already running: its answer comes soon, wait for it
                continue;
            }
        }
        // The receiver may need the interpreter lock to answer.
        InterpreterLockWait letGo;
        QueueLock lock(self->mutex);
        auto ready = [&] { return send->done || self->HasSendsLocked(); };
        if (bounded) self->changed.wait_until(lock, deadline, ready);
        else self->changed.wait(lock, ready);
    }
}

}  // namespace

// SendMessage dispatches directly on the window's own thread. Otherwise it blocks until the owner
// answers, and gives 0 when the window or its queue is gone.
LResult SendMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    std::shared_ptr<ThreadQueue> target;
    Window* w = WindowSystem::Lookup(window, &target);
    if (!w || !target) return 0;
    if (target->Owner() == std::this_thread::get_id()) return w->Dispatch(message, wParam, lParam);
    auto send = std::make_shared<PendingSend>(PendingSend{window, message, wParam, lParam, 0, false, CurrentQueue()});
    if (!target->PushSend(send)) return 0;
    AwaitAnswer(send, target, false, {});
    return send->result;
}

// Returns false when the window is gone, its queue is dead, or the deadline passes before the
// receiver takes the send. *result is written only when the send was answered.
bool SendMessageTimeout(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                        std::uint32_t milliseconds, LResult* result) {
    std::shared_ptr<ThreadQueue> target;
    Window* w = WindowSystem::Lookup(window, &target);
    if (!w || !target) return false;
    if (target->Owner() == std::this_thread::get_id()) {
        LResult r = w->Dispatch(message, wParam, lParam);
        if (result) *result = r;
        return true;
    }
    auto send = std::make_shared<PendingSend>(PendingSend{window, message, wParam, lParam, 0, false, CurrentQueue()});
    if (!target->PushSend(send)) return false;
    bool answered =
        AwaitAnswer(send, target, true, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
    if (answered && result) *result = send->result;
    return answered;
}

bool PeekMessage(Message& out, WindowHandle filter, MessageId first, MessageId last, std::uint32_t flags) {
    return CurrentQueue()->Peek(out, filter, first, last, (flags & PM_REMOVE) != 0);
}

// GetMessage returns false only for WM_QUIT. When nothing is waiting, the screen is presented and
// the idle source is asked before the thread waits.
bool GetMessage(Message& out, WindowHandle filter, MessageId first, MessageId last) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    for (;;) {
        if (q->Peek(out, filter, first, last, true)) return out.message != WM_QUIT;
        if (WindowSystem::DisplayOf(*q)) PresentScreen();
        if (q->AskIdleSource()) continue;
        q->Wait(std::nullopt, false);
    }
}

void WaitMessage(std::uint32_t milliseconds) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    if (WindowSystem::DisplayOf(*q)) PresentScreen();
    std::optional<std::uint32_t> until;
    // Clock::kForever means no bound; any other value becomes a tick that ends the wait.
    if (milliseconds != Clock::kForever) until = GetClock().TickCount() + milliseconds;
    q->Wait(until, false);
}

void WaitTakingNoMessage(std::uint32_t milliseconds) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    if (WindowSystem::DisplayOf(*q)) PresentScreen();
    // Only timed input, together with this bound, sets the wake time. Waiting sends do not end the
    // wait at once.
    q->Wait(GetClock().TickCount() + milliseconds, true, true);
}

bool QuitRequested() { return CurrentQueue()->QuitPending(); }

// Keys marked kKeyFromText are skipped here. The character is posted to the front of the queue, so
// it is the next message taken.
bool TranslateMessage(const Message& message) {
    if (message.message != WM_KEYDOWN || (message.lParam & kKeyFromText)) return false;
    int key = static_cast<int>(message.wParam);
    // With Control held a letter types its control character (Ctrl+C is 3),
    // which edit controls take as their clipboard commands.
    char16_t c = IsKeyDown(VK_CONTROL) && key >= 'A' && key <= 'Z' ? static_cast<char16_t>(key - 'A' + 1)
                                                                     : CharacterOfKey(key, IsKeyDown(VK_SHIFT));
    if (!c) return false;
    CurrentQueue()->PostFront(Message{message.window, WM_CHAR, c, message.lParam & 0xFFFF, message.time, message.pt});
    return true;
}

// A message with no window is a posted task for the user-interface thread.
LResult DispatchMessage(const Message& message) {
    if (message.window == WindowHandle::None) {
        RunPostedUiTask(message);
        return 0;
    }
    Window* w = Window::FromHandle(message.window);
    return w ? w->Dispatch(message.message, message.wParam, message.lParam) : 0;
}

Point GetMessagePos() { return lastMessagePos; }

PreTranslateHook SetPreTranslateHook(PreTranslateHook hook) { return std::exchange(preTranslateHook, std::move(hook)); }

// The pre-translate hook sees the message first. The window and its parents up to loopWindow come
// next, but only when the target is loopWindow or one of its children; any of them can consume the
// message.
void ProcessMessage(Message& message, Window* loopWindow) {
    if (preTranslateHook && preTranslateHook(message)) return;
    Window* w = Window::FromHandle(message.window);
    if (w && (!loopWindow || w == loopWindow || loopWindow->IsChild(w))) {
        for (Window* p = w; p; p = p->Parent()) {
            if (p->PreTranslateMessage(message)) return;
            if (p == loopWindow) break;
        }
    }
    TranslateMessage(message);
    DispatchMessage(message);
}

// The loop's result is the code passed to PostQuitMessage.
int RunMessageLoop() {
    Message msg;
    while (GetMessage(msg)) ProcessMessage(msg, nullptr);
    return static_cast<int>(msg.wParam);
}

// A quit that arrives here is posted again so the outer loop still ends. PumpUntilIdle returns
// true only when the queue empties within maxMessages.
bool PumpUntilIdle(int maxMessages) {
    std::shared_ptr<ThreadQueue> q = CurrentQueue();
    for (int i = 0; i < maxMessages; ++i) {
        Message msg;
        if (!q->Peek(msg, WindowHandle::None, 0, 0, true)) {
            if (WindowSystem::DisplayOf(*q)) PresentScreen();
            return true;
        }
        if (msg.message == WM_QUIT) {
            q->PostQuit(static_cast<int>(msg.wParam));
            return false;
        }
        ProcessMessage(msg, nullptr);
    }
    return false;
}

// The same name always gets the same id, and ids are given out in order from
// kFirstRegisteredMessage. An empty name, or a name arriving once the range is used up, gets 0 and
// is not stored.
MessageId RegisterWindowMessage(std::u16string_view name) {
    static std::mutex lock;
    static std::map<std::u16string, MessageId> names;
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(std::u16string(name));
    if (it != names.end()) return it->second;
    MessageId id = kFirstRegisteredMessage + static_cast<MessageId>(names.size());
    if (id > kLastRegisteredMessage || name.empty()) return 0;
    names.emplace(std::u16string(name), id);
    return id;
}

std::uintptr_t SetThreadTimer(std::uint32_t milliseconds) {
    return CurrentQueue()->SetTimer(WindowHandle::None, 0, milliseconds);
}

bool KillThreadTimer(std::uintptr_t id) { return CurrentQueue()->KillTimer(WindowHandle::None, id); }

void SetIdleSource(IdleSource* source) { CurrentQueue()->SetIdleSource(source); }

}  // namespace wc::ui
