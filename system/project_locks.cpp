// The CRIT_SEC(n) locks: a recursive lock with an owner, waited on through
// the client's clock so that tests run without sleeping.
#include "system/project_locks.h"

#include <algorithm>

#include "platform/clock.h"

namespace wc {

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
    return true;
}

bool ProjectLock::Leave() {
    std::lock_guard<std::mutex> lock(guard_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_one();
    }
    return true;
}

bool ProjectLock::CouldEnter() {
    std::lock_guard<std::mutex> lock(guard_);
    return depth_ == 0 || owner_ == std::this_thread::get_id();
}

}  // namespace wc
