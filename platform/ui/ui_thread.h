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

}  // namespace wc::ui
