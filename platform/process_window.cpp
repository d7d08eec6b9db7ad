// The replaceable handler that brings another program's window forward.
#include "platform/process_window.h"

#include <mutex>
#include <utility>

namespace wc {

namespace {

std::mutex activatorMutex;
ProcessWindowActivator installed;

}  // namespace

ProcessWindowActivator SetProcessWindowActivator(ProcessWindowActivator activator) {
    std::lock_guard<std::mutex> lock(activatorMutex);
    return std::exchange(installed, std::move(activator));
}

bool BringProcessWindowToFront(int processId) {
    ProcessWindowActivator activator;
    {
        std::lock_guard<std::mutex> lock(activatorMutex);
        // The handler is copied under the lock and called outside it, so it may itself call
        // SetProcessWindowActivator without deadlock, and a swap meanwhile leaves this copy alive.
        activator = installed;
    }
    // Process id 0 never reaches the handler.
    return activator && processId != 0 && activator(processId);
}

}  // namespace wc
