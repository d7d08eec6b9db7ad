// The user-interface thread: the program's main thread, which owns the
// windows, forms, variable stores and the interpreter. Other threads hand it
// work as closures posted to its message queue; each runs in one of that
// thread's message calls (its loop, a modal loop, a pump), in posting order
// with the messages posted around it.
#pragma once

#include <functional>

namespace wc::ui {

// True on the user-interface thread.
bool IsUiThread();

// Queues a closure for the user-interface thread; never blocks and never runs
// it in place, not even on that thread. A closure whose queue has ended is
// destroyed unrun (false), so whoever waits on what it would have set learns
// that it never ran.
bool PostToUiThread(std::function<void()> task);

// Runs a task on the user-interface thread and returns when it has run: in
// place on that thread; from any other thread the task is posted and the
// caller waits, letting the interpreter lock go meanwhile so that the
// user-interface thread can take it. A caller whose run is asked to stop
// before the task has begun takes it back; a task whose queue has ended is
// dropped. True when the task ran.
bool RunOnUiThread(const std::function<void()>& task);

}  // namespace wc::ui
