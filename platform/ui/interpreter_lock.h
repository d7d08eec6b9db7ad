// The one interpreter lock. The user-interface thread owns forms, controls,
// variable stores and the interpreter; it holds the lock whenever it is not
// waiting in a message call (GetMessage, WaitMessage, a send to another
// thread). A thread that runs actions off that thread (an action set called
// on a thread of its own) holds the lock while it runs them, so it touches
// what the user-interface thread owns only while that thread waits for
// messages. Such a thread lets the lock go between two actions (a yield
// point), so the page goes on answering while a long set runs, and while it
// waits in a message call of its own.
//
// The lock is not a plain mutex: the user-interface thread never takes it
// explicitly, and a worker takes it only while that thread is waiting; when
// the user-interface thread's wait ends it takes the lock back at the
// worker's next yield point.
#pragma once

#include <atomic>
#include <chrono>

namespace wc::ui {

// Says, on the thread that starts a worker, that the worker will ask for
// the lock: the user-interface thread's idle time waits for it from now on
// rather than from the moment the new thread gets to run. The worker then
// holds the lock with `announced` set.
void AnnounceInterpreterWorker();

// Holds the interpreter lock on a worker thread for its lifetime; on the
// user-interface thread it does nothing. A stop flag, when given, is what
// the yield points of this thread report (see YieldInterpreterLock).
class InterpreterLockHold {
public:
    explicit InterpreterLockHold(const std::atomic<bool>* stop = nullptr, bool announced = false);
    ~InterpreterLockHold();
    InterpreterLockHold(const InterpreterLockHold&) = delete;
    InterpreterLockHold& operator=(const InterpreterLockHold&) = delete;

private:
    const std::atomic<bool>* previousStop_;
};

// Lets the lock go for a wait of the calling thread and takes it back after:
// the user-interface thread lets workers run meanwhile; a worker that holds
// the lock lets the user-interface thread have it. Other threads: nothing.
class InterpreterLockWait {
public:
    InterpreterLockWait();
    ~InterpreterLockWait();
    InterpreterLockWait(const InterpreterLockWait&) = delete;
    InterpreterLockWait& operator=(const InterpreterLockWait&) = delete;

private:
    int heldDepth_ = 0;
    bool uiThread_ = false;
};

// A yield point between two actions: a worker holding the lock lets it go
// and takes it back once the user-interface thread waits again. False when
// the worker's run was asked to stop (its stop flag is set): the run should
// end. On the user-interface thread (and threads without the lock): true.
bool YieldInterpreterLock();
// Whether YieldInterpreterLock does anything on the calling thread: false on
// the user-interface thread, so a run there can skip its yield points.
bool YieldsInterpreterLock();
// Whether the run on the calling thread has been asked to stop (its stop
// flag is set), without yielding: a routine that waits ends its wait then.
// False on the user-interface thread.
bool InterpreterStopAsked();

// The user-interface thread lets waiting workers run for up to `bound`:
// returns once a worker step ended, no worker waits any more, or the bound
// passed; true when a worker ran. For closing paths and tests, which wait for
// workers without a message to wait for.
bool LetInterpreterWorkersRun(std::chrono::milliseconds bound);

}  // namespace wc::ui
