// The CRIT_SEC(n) locks: a recursive lock with an owner, waited on through
// the client's clock so that tests run without sleeping.
#include "system/project_locks.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/clock.h"

namespace wc {

namespace {

// The locks that exist, so that a thread ending after a lock went away does
// not touch it.
std::mutex liveLocksGuard;
std::set<ProjectLock*> liveLocks;

// The locks the running thread holds; they are given up when it ends.
struct HeldLocks {
    std::vector<ProjectLock*> locks;
    ~HeldLocks() {
        std::lock_guard<std::mutex> guard(liveLocksGuard);
        for (ProjectLock* lock : locks) {
            if (liveLocks.count(lock)) lock->Abandon();
        }
    }
};
thread_local HeldLocks heldLocks;

void NoteHeld(ProjectLock* lock, bool held) {
    std::vector<ProjectLock*>& locks = heldLocks.locks;
    auto found = std::find(locks.begin(), locks.end(), lock);
    if (held && found == locks.end()) locks.push_back(lock);
    if (!held && found != locks.end()) locks.erase(found);
}

}  // namespace

ProjectLock::ProjectLock() {
    std::lock_guard<std::mutex> guard(liveLocksGuard);
    liveLocks.insert(this);
}

ProjectLock::~ProjectLock() {
    std::lock_guard<std::mutex> guard(liveLocksGuard);
    liveLocks.erase(this);
}

void ProjectLock::Abandon() {
    std::lock_guard<std::mutex> lock(guard_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    depth_ = 0;
    owner_ = std::thread::id();
    released_.notify_one();
}

bool ProjectLock::Enter(std::uint32_t milliseconds) {
    std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(guard_);
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return true;
    }
    std::uint32_t limit = std::min(milliseconds, ProjectLocks::kLongestWait);
    if (!GetClock().WaitFor(released_, lock, limit, [this] { return depth_ == 0; })) return false;
    owner_ = self;
    depth_ = 1;
    NoteHeld(this, true);
    return true;
}

bool ProjectLock::Leave() {
    std::lock_guard<std::mutex> lock(guard_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_one();
        NoteHeld(this, false);
    }
    return true;
}

bool ProjectLock::CouldEnter() {
    std::lock_guard<std::mutex> lock(guard_);
    return depth_ == 0 || owner_ == std::this_thread::get_id();
}

}  // namespace wc
