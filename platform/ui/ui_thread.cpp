// Closures for the user-interface thread. Every closure posted is matched by
// one thread message (no window) in that thread's queue; dispatching such a
// message runs the oldest closure. Closures posted before the thread has made
// its queue wait here until it does.
#include "platform/ui/ui_thread.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/ui/interpreter_lock.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

namespace {

struct UiTasks {
    std::mutex mutex;
    std::weak_ptr<ThreadQueue> queue;
    bool queueMade = false;
    std::deque<std::function<void()>> waiting;
};

UiTasks& Tasks() {
    static UiTasks tasks;
    return tasks;
}

MessageId TaskMessage() {
    static const MessageId id = RegisterWindowMessage(u"WClient.UiThreadTask");
    return id;
}

bool PostTaskMessage(ThreadQueue& queue) {
    // Every closure is one message: never refused while the queue lives.
    return queue.Post(Message{WindowHandle::None, TaskMessage(), 0, 0, GetClock().TickCount(), {}}, false);
}

// The closures of an ended queue can never run: they are destroyed (outside
// the lock, as their destructors may do anything).
void DropWaitingTasks() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(Tasks().mutex);
    dropped.swap(Tasks().waiting);
}

}  // namespace

// The main thread is the one whose thread id is the process id.
bool IsUiThread() { return gettid() == getpid(); }

bool PostToUiThread(std::function<void()> task) {
    UiTasks& tasks = Tasks();
    std::shared_ptr<ThreadQueue> queue;
    {
        std::lock_guard<std::mutex> lock(tasks.mutex);
        tasks.waiting.push_back(std::move(task));
        if (!tasks.queueMade) return true;
        queue = tasks.queue.lock();
    }
    // Posting takes the queue's and the tree's locks: never under this one.
    if (queue && PostTaskMessage(*queue)) return true;
    DropWaitingTasks();
    return false;
}

void NoteNewThreadQueue(const std::shared_ptr<ThreadQueue>& queue) {
    if (!IsUiThread()) return;
    UiTasks& tasks = Tasks();
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(tasks.mutex);
        tasks.queue = queue;
        tasks.queueMade = true;
        count = tasks.waiting.size();
    }
    for (std::size_t i = 0; i < count; ++i) PostTaskMessage(*queue);
}

namespace {

// A task handed to the user-interface thread by a thread that waits for it.
struct Handoff {
    enum class State { kWaiting, kRunning, kRan, kDropped, kTakenBack };
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::kWaiting;

    void Move(State from, State to) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (state != from) return;
            state = to;
        }
        changed.notify_all();
    }
};

// Goes with the posted closure: a closure destroyed unrun (its queue ended)
// tells the waiting thread so.
class DropNotice {
public:
    explicit DropNotice(std::shared_ptr<Handoff> handoff) : handoff_(std::move(handoff)) {}
    ~DropNotice() { handoff_->Move(Handoff::State::kWaiting, Handoff::State::kDropped); }
    DropNotice(const DropNotice&) = delete;
    DropNotice& operator=(const DropNotice&) = delete;

private:
    std::shared_ptr<Handoff> handoff_;
};

constexpr auto kStopLook = std::chrono::milliseconds(100);

}  // namespace

bool RunOnUiThread(const std::function<void()>& task) {
    if (IsUiThread()) {
        task();
        return true;
    }
    auto handoff = std::make_shared<Handoff>();
    auto notice = std::make_shared<DropNotice>(handoff);
    // The task is reached through the caller's reference only while the
    // caller waits: a task taken back is never touched.
    PostToUiThread([handoff, notice, &task] {
        {
            std::lock_guard<std::mutex> lock(handoff->mutex);
            if (handoff->state != Handoff::State::kWaiting) return;
            handoff->state = Handoff::State::kRunning;
        }
        task();
        handoff->Move(Handoff::State::kRunning, Handoff::State::kRan);
    });
    notice.reset();
    InterpreterLockWait letGo;
    std::unique_lock<std::mutex> lock(handoff->mutex);
    for (;;) {
        switch (handoff->state) {
            case Handoff::State::kRan: return true;
            case Handoff::State::kDropped:
            case Handoff::State::kTakenBack: return false;
            case Handoff::State::kWaiting:
                if (InterpreterStopAsked()) {
                    handoff->state = Handoff::State::kTakenBack;
                    return false;
                }
                break;
            case Handoff::State::kRunning: break;
        }
        handoff->changed.wait_for(lock, kStopLook);
    }
}

bool RunPostedUiTask(const Message& message) {
    if (message.window != WindowHandle::None || message.message != TaskMessage()) return false;
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(Tasks().mutex);
        if (Tasks().waiting.empty()) return true;
        task = std::move(Tasks().waiting.front());
        Tasks().waiting.pop_front();
    }
    task();
    return true;
}

}  // namespace wc::ui
