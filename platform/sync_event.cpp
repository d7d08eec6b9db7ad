// Event objects over a mutex and a condition variable.
#include "platform/sync_event.h"

#include <chrono>

namespace wc {

void SyncEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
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
