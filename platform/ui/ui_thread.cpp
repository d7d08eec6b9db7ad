// Closures for the user-interface thread. Every closure posted is matched by
// one thread message (no window) in that thread's queue; dispatching such a
// message runs the oldest closure. Closures posted before the thread has made
// its queue wait here until it does.
#include "platform/ui/ui_thread.h"

#include <unistd.h>

#include <deque>
#include <memory>
#include <mutex>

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
    return queue.Post(Message{WindowHandle::None, TaskMessage(), 0, 0, GetClock().TickCount(), {}});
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
