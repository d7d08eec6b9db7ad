// Passwords, tag ids and the library events of the RFID readers; see
// rfid_library.h.
#include "devices/rfid/rfid_library.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "foundation/hex_texts.h"

namespace wc {

// Reads leading whitespace, an optional sign, then decimal digits up to the first non-digit. A
// value past 0xFFFFFFFF is held there, and a minus sign negates modulo 2^32; for example, "-1"
// gives 0xFFFFFFFF and "12ab" gives 12.
std::uint32_t PasswordNumber(const Text& text) {
    std::u16string_view units = text.view();
    std::size_t at = 0;
    while (at < units.size() && (units[at] == u' ' || (units[at] >= u'\t' && units[at] <= u'\r'))) ++at;
    bool negative = false;
    if (at < units.size() && (units[at] == u'-' || units[at] == u'+')) negative = units[at++] == u'-';
    std::uint64_t value = 0;
    for (; at < units.size() && units[at] >= u'0' && units[at] <= u'9'; ++at) {
        value = value * 10 + static_cast<std::uint64_t>(units[at] - u'0');
        if (value > 0xFFFFFFFFu) {
            value = 0xFFFFFFFFu;
            break;
        }
    }
    auto number = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - number) : number;
}

// Clamps the asked count to at least 0 and at most the smaller of the mask's bits and fieldMost.
// For example, asked 40 with 4 mask bytes and fieldMost 96 gives 32, and asked -3 gives 0.
int MaskBitCount(int asked, std::size_t maskBytes, int fieldMost) {
    const long long bits = std::min<long long>(static_cast<long long>(maskBytes) * 8, fieldMost);
    return static_cast<int>(std::clamp<long long>(asked, 0, bits));
}

Text OutOfRangeText(const char16_t* what, long long value, long long most) {
    return Text(what) + u" " + Text::FromUtf8(std::to_string(value)) + u" is outside 0 to " +
           Text::FromUtf8(std::to_string(most)) + u"!";
}

std::vector<std::uint8_t> TagIdBytes(const Text& hex) {
    // An odd trailing hex digit is dropped before conversion, so "ABC" converts as "AB".
    std::string bytes = HexToBytes(hex.Left(hex.GetLength() / 2 * 2));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Nonblocking, so Reset on an unsignaled event returns at once instead of blocking.
RfidEvent::RfidEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

RfidEvent::~RfidEvent() {
    if (fd_ >= 0) close(fd_);
}

void RfidEvent::Signal() {
    if (fd_ < 0) return;
    std::uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void RfidEvent::Reset() {
    std::uint64_t count = 0;
    // Reading zeroes the counter. On an unsignaled event the read fails and nothing changes.
    if (fd_ >= 0) (void)!read(fd_, &count, sizeof count);
}

bool RfidEvent::Wait(int milliseconds, const RfidEvent* wake) {
    if (fd_ < 0) return false;
    pollfd watched[2] = {{fd_, POLLIN, 0}, {wake ? wake->fd_ : -1, POLLIN, 0}};
    int ready = 0;
    do {
        ready = poll(watched, wake ? 2 : 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    // Only the event's own readiness counts. A wake alone, a timeout or a poll error returns false
    // and leaves the wake signaled.
    if (ready <= 0 || !(watched[0].revents & POLLIN)) return false;
    std::uint64_t count = 0;
    // Consumes the whole count, so several Signal calls before a Wait satisfy only one Wait.
    return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

}  // namespace wc
