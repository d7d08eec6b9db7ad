// A scanner driver's own thread; see driver_thread.h.
#include "devices/scanners/driver_thread.h"

#include <system_error>

#include "platform/log.h"

namespace wc {

bool DriverThread::Start(std::function<void()> body) {
    Join();
    ended_.Reset();
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            body();
            ended_.Set();
        });
    } catch (const std::system_error&) {
        ended_.Set();
        return false;
    }
    return true;
}

void DriverThread::Join(std::uint32_t limit) {
    if (!thread_.joinable()) return;
    if (!ended_.Wait(limit)) {
        LogLine("scanner", u"a scanner thread is still inside its library after " + Text::FromUtf8(std::to_string(limit)) +
                               u" ms; waiting for it to return before the driver goes on");
    }
    thread_.join();
}

}  // namespace wc
