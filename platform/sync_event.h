// An event object threads signal each other with (manual or automatic reset),
// as the device's event handles are used: one side sets it, the other resets
// it, tests it or waits for it with a bound.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace wc {

class SyncEvent {
public:
    explicit SyncEvent(bool manualReset = true, bool initiallySet = false)
        : manualReset_(manualReset), set_(initiallySet) {}
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits up to `milliseconds` of real time; true when the event was set.
    // An automatic-reset event is reset by the wait that sees it.
    bool Wait(std::uint32_t milliseconds);

private:
    bool manualReset_;
    bool set_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace wc
