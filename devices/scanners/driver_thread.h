// A scanner driver's own thread (a decode thread, a scan worker): started
// over a body that watches the driver's atomic stop flag, and ended by the
// user-interface thread before the driver releases its library. Ending
// waits up to a limit for the body to finish and then joins it all the
// same: a thread still inside a library call after the limit is logged and
// waited for, so no thread ever runs on in a driver or a library that is
// gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/sync_event.h"

namespace wc {

class DriverThread {
public:
    DriverThread() = default;
    ~DriverThread() { Join(kDefaultLimit); }
    DriverThread(const DriverThread&) = delete;
    DriverThread& operator=(const DriverThread&) = delete;

    static constexpr std::uint32_t kDefaultLimit = 5000;

    // Starts the body (a running thread is joined first); false when the
    // system refused a new thread.
    bool Start(std::function<void()> body);
    bool Started() const { return thread_.joinable(); }
    // Whether the body has returned (a started thread not joined yet).
    bool Ended() const { return ended_.IsSet(); }
    // Waits up to `limit` ms for the body to return, without joining; true
    // when it has (or no thread was started).
    bool WaitEnded(std::uint32_t limit) { return !Started() || ended_.Wait(limit); }
    // Waits up to `limit` ms for the body to return, then joins the thread.
    void Join(std::uint32_t limit = kDefaultLimit);

private:
    std::thread thread_;
    SyncEvent ended_{true, false};
};

}  // namespace wc
