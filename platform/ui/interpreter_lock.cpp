// The interpreter lock's state: whether the user-interface thread waits in a
// message call, which worker holds the lock (and how deeply), and the
// workers waiting for it. One mutex guards it; every change wakes all.
#include "platform/ui/interpreter_lock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/ui/ui_thread.h"

namespace wc::ui {

namespace {

struct LockState {
    std::mutex mutex;
    std::condition_variable changed;
    int uiWaits = 0;  // the user-interface thread waits in a message call
    // Its wait has ended: workers let go at their next yield point. Set
    // before the mutex is taken, so a worker that yields and asks again at
    // once cannot keep the user-interface thread out.
    std::atomic<bool> uiWantsBack{false};
    bool stepWait = false;  // it lets workers run one step (LetInterpreterWorkersRun)
    std::thread::id owner;     // the worker that holds the lock
    int depth = 0;
    int waitingWorkers = 0;
    std::uint64_t releases = 0;  // how often a worker let the lock go
};

LockState& State() {
    static LockState state;
    return state;
}

thread_local const std::atomic<bool>* stopFlag = nullptr;

bool HeldHere(const LockState& s) { return s.owner == std::this_thread::get_id(); }

// Takes the lock for the calling worker once the user-interface thread waits
// and does not want it back.
void AcquireLocked(LockState& s, std::unique_lock<std::mutex>& lock, int depth, bool announced = false) {
    if (!announced) ++s.waitingWorkers;
    s.changed.notify_all();
    s.changed.wait(lock, [&s] { return s.uiWaits > 0 && !s.uiWantsBack && s.owner == std::thread::id(); });
    --s.waitingWorkers;
    s.owner = std::this_thread::get_id();
    s.depth = depth;
}

// Lets the lock go entirely; the depth the worker held it at.
int ReleaseLocked(LockState& s) {
    const int depth = s.depth;
    s.owner = std::thread::id();
    s.depth = 0;
    ++s.releases;
    // One step was what the user-interface thread asked for: it comes first.
    if (s.stepWait) s.uiWantsBack = true;
    s.changed.notify_all();
    return depth;
}

// The user-interface thread takes the lock back: no worker holds it after.
void TakeBackLocked(LockState& s, std::unique_lock<std::mutex>& lock) {
    s.uiWantsBack = true;
    s.changed.wait(lock, [&s] { return s.owner == std::thread::id(); });
    --s.uiWaits;
    s.uiWantsBack = false;
    s.changed.notify_all();
}

bool StopAsked() { return stopFlag != nullptr && stopFlag->load(); }

// IsUiThread, asked once per thread: yield points run before every action.
bool OnUiThread() {
    thread_local const bool onUi = IsUiThread();
    return onUi;
}

}  // namespace

void AnnounceInterpreterWorker() {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.waitingWorkers;
    s.changed.notify_all();
}

InterpreterLockHold::InterpreterLockHold(const std::atomic<bool>* stop, bool announced) : previousStop_(stopFlag) {
    if (OnUiThread()) return;
    if (stop) stopFlag = stop;
    LockState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (HeldHere(s)) {
        if (announced) --s.waitingWorkers;
        ++s.depth;
        return;
    }
    AcquireLocked(s, lock, 1, announced);
}

InterpreterLockHold::~InterpreterLockHold() {
    if (OnUiThread()) return;
    stopFlag = previousStop_;
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!HeldHere(s)) return;
    if (--s.depth == 0) ReleaseLocked(s);
}

InterpreterLockWait::InterpreterLockWait() : uiThread_(OnUiThread()) {
    LockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (uiThread_) {
        ++s.uiWaits;
        s.changed.notify_all();
    } else if (HeldHere(s)) {
        heldDepth_ = ReleaseLocked(s);
    }
}

InterpreterLockWait::~InterpreterLockWait() {
    LockState& s = State();
    if (uiThread_) s.uiWantsBack = true;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (uiThread_) {
        TakeBackLocked(s, lock);
    } else if (heldDepth_ > 0) {
        AcquireLocked(s, lock, heldDepth_);
    }
}

bool YieldsInterpreterLock() { return !OnUiThread(); }

bool InterpreterStopAsked() { return !OnUiThread() && StopAsked(); }

bool YieldInterpreterLock() {
    if (OnUiThread()) return true;
    LockState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (HeldHere(s)) AcquireLocked(s, lock, ReleaseLocked(s));
    return !StopAsked();
}

bool LetInterpreterWorkersRun(std::chrono::milliseconds bound) {
    if (!OnUiThread()) return false;
    LockState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.waitingWorkers == 0 && s.owner == std::thread::id()) return false;
    const std::uint64_t before = s.releases;
    ++s.uiWaits;
    s.stepWait = true;
    s.changed.notify_all();
    s.changed.wait_for(lock, bound, [&s, before] {
        return s.releases != before || (s.waitingWorkers == 0 && s.owner == std::thread::id());
    });
    s.stepWait = false;
    const bool ran = s.releases != before;
    TakeBackLocked(s, lock);
    return ran;
}

}  // namespace wc::ui
