// A scanner driver's own thread (a decode thread, a scan worker, a blocking
// library read): started over a body that watches the driver's stop flag
// (or that a library call ends), and ended by the user-interface thread
// before the driver releases its library. Ending waits up to a limit for
// the body to return. A body still inside a library call after the limit
// is logged and let go: its thread runs on alone, Join says so, and the
// driver keeps that library loaded (a library is never unloaded under a
// thread that may still run in it). No wait here is without a bound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/sync_event.h"

namespace wc {

class DriverThread {
public:
    DriverThread() = default;
    // A body still running after kDefaultLimit is let go.
    ~DriverThread() { (void)Join(kDefaultLimit); }
    DriverThread(const DriverThread&) = delete;
    DriverThread& operator=(const DriverThread&) = delete;

    static constexpr std::uint32_t kDefaultLimit = 5000;

    // Starts the body (an earlier thread is joined first); false when the
    // system refused a new thread or an earlier body has still not returned.
    bool Start(std::function<void()> body);
    // A thread was started and neither joined nor let go.
    bool Started() const { return thread_.joinable(); }
    // A body is running: started and not returned, also one let go.
    bool Running() const { return ended_ && !ended_->IsSet(); }
    // Waits up to `limit` ms for the body to return, without joining; true
    // when it has (or none was started).
    bool WaitEnded(std::uint32_t limit) { return !ended_ || ended_->Wait(limit); }
    // Waits up to `limit` ms for the body to return and joins its thread;
    // true when no body runs any more. False when the body is still inside
    // its library: the thread is let go, and whatever the body may be
    // running in must stay loaded.
    [[nodiscard]] bool Join(std::uint32_t limit = kDefaultLimit);

private:
    std::thread thread_;
    // Shared with the thread, which may outlive this object once let go.
    std::shared_ptr<SyncEvent> ended_;
};

}  // namespace wc
