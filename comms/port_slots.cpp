// The COM and LPT port slots of the running client; see port_slots.h.
#include "comms/port_slots.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace wc {

// A slot that is already closed closes successfully. An EINTR from close also counts as closed,
// and fd becomes -1. Any other failure leaves fd unchanged, so IsOpen still reports true.
bool PortSlot::Close() {
    if (fd < 0) return true;
    if (::close(fd) != 0 && errno != EINTR) return false;
    fd = -1;
    return true;
}

// Every COM and LPT slot is closed when the part is destroyed, and failures are ignored.
PortSlots::~PortSlots() {
    for (PortSlot& slot : com) slot.Close();
    for (PortSlot& slot : lpt) slot.Close();
}

PortSlots& PortSlotsOf(ApplicationState& app) { return app.UpperParts.Get<PortSlots>(); }

// A read is tried before any wait. With timeoutMs 500 and no data, the read yields 0 or EAGAIN,
// then poll waits up to 500 ms. If poll reports readiness, one more read decides the result. A
// poll interrupted by EINTR restarts with the full timeout.
int ReadPortByte(int fd, int timeoutMs, unsigned char& byte) {
    for (;;) {
        ssize_t got = ::read(fd, &byte, 1);
        if (got == 1) return 1;
        if (got == 0) {
            // A terminal without data reads as 0 bytes in raw mode; wait for one.
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return -1;
        }
        if (timeoutMs <= 0) return 0;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return -1;
        if (ready == 0) return 0;
        if (p.revents & (POLLERR | POLLNVAL)) return -1;
        // With the timeout at zero, a second empty read returns 0 at once, so each call waits
        // through at most one poll.
        timeoutMs = 0;   // ready now: one more read decides
        if (p.revents & POLLHUP && !(p.revents & POLLIN)) return 0;
    }
}

// A negative count reads nothing. A return of 0 covers both no waiting data and end of file.
int ReadWaitingPortBytes(int fd, unsigned char* bytes, int count) {
    for (;;) {
        ssize_t got = ::read(fd, bytes, static_cast<std::size_t>(std::max(count, 0)));
        if (got >= 0) return static_cast<int>(got);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

int WritePortBytes(int fd, const char* bytes, int count, int limitMs) {
    // The deadline is fixed once, so limitMs bounds all polls together rather than each one.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int written = 0;
    while (written < count) {
        ssize_t put = ::write(fd, bytes + written, static_cast<std::size_t>(count - written));
        if (put > 0) {
            written += static_cast<int>(put);
            continue;
        }
        // A write that returns 0 falls through to waiting for room.
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        // A poll time-out or failure stops the loop. The caller detects a short write by comparing
        // the returned count with count.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    }
    return written;
}

}  // namespace wc
