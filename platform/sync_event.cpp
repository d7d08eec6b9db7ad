// Event objects over a mutex and a condition variable.
#include "platform/sync_event.h"

#include <chrono>

namespace wc {

// The waiters are woken with the lock held: a waiter that sees the event
// set may destroy it at once, and it cannot see the flag before the setter
// has let the lock go, that is before the wake-up is done.
void SyncEvent::Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
}

void SyncEvent::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

bool SyncEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

bool SyncEvent::Wait(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool got = changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
    if (got && !manualReset_) set_ = false;
    return got;
}

}  // namespace wc
