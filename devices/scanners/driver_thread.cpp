// A scanner driver's own thread; see driver_thread.h.
#include "devices/scanners/driver_thread.h"

#include <string>
#include <system_error>

#include "platform/log.h"

namespace wc {

// A fresh event for each start: a thread let go earlier may still set its own event later, and
// that must not end the new body's wait.
bool DriverThread::Start(std::function<void()> body) {
    if (!Join()) return false;
    auto ended = std::make_shared<SyncEvent>(true, false);
    try {
        thread_ = std::thread([ended, body = std::move(body)] {
            body();
            ended->Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    ended_ = std::move(ended);
    return true;
}

bool DriverThread::Join(std::uint32_t limit) {
    if (thread_.joinable()) {
        if (!ended_->Wait(limit)) {
            LogLine("scanner", u"a scanner thread is still inside its library after " +
                                   Text::FromUtf8(std::to_string(limit)) +
                                   u" ms; it is let go and its library stays loaded");
            // ended_ is kept, so Running stays true and a later Start fails until the let-go body
            // returns.
            thread_.detach();
            return false;
        }
        thread_.join();
        return true;
    }
    // With no joinable thread, the result is true when none was started or when a let-go body has
    // since returned.
    return !Running();
}

}  // namespace wc
