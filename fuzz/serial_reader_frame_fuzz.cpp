// Fuzzes the serial RFID controller's reply framing: the bytes wait on a
// local socket pair closed after them, and one exchange reads a reply. A
// reply taken whole holds exactly the body its length names, read from the
// bytes that came; with the first byte odd the rest is sent as a request
// frame instead, which a reply reader must take back as command and data.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/rfid/serial_reader_frame.h"
#include "platform/clock.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 32768) return 0;
    static FakeClock clock;
    SetClock(&clock);
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool asRequest = data[0] & 1;
    std::string bytes = rest;
    if (asRequest) {
        std::string body = rest.substr(0, rest.size() % 300);
        bytes = SerialReaderRequest(data[0], body);
        if (bytes.size() != body.size() + 6) __builtin_trap();
    }

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) __builtin_trap();
    if (!bytes.empty() && ::send(ends[1], bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        __builtin_trap();
    }
    ::shutdown(ends[1], SHUT_WR);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const std::string request = SerialReaderRequest(0x10, std::string(1, static_cast<char>(data[0])));
    SerialExchange exchange = ExchangeWithSerialReader(ends[0], 5, request, 1000);
    ::close(ends[0]);
    ::close(ends[1]);
    SetClock(nullptr);

    // Nothing is read that did not come: the body is a stretch of the bytes.
    if (!exchange.body.empty() && std::string_view(bytes).find(exchange.body) == std::string_view::npos) __builtin_trap();
    if (exchange.outcome == SerialExchange::kWriteFailed || exchange.outcome == SerialExchange::kShortWrite) {
        __builtin_trap();
    }
    if (exchange.outcome == SerialExchange::kReplied) {
        const std::size_t start = std::string_view(bytes).find("\x02\x02");
        if (start == std::string_view::npos) __builtin_trap();
        const std::size_t length =
            static_cast<std::uint8_t>(bytes[start + 2]) << 8 | static_cast<std::uint8_t>(bytes[start + 3]);
        if (exchange.body.size() != length || bytes.compare(start + 4, length, exchange.body) != 0) __builtin_trap();
        if (length >= 2 && static_cast<std::uint8_t>(exchange.body[0]) == 0xFF &&
            SerialReaderStatusText(static_cast<std::uint8_t>(exchange.body[1])).IsEmpty()) {
            __builtin_trap();
        }
    }
    if (asRequest) {
        // A request frame read as a reply gives back command and data.
        const std::string expected = bytes.substr(4, bytes.size() - 5);
        if (exchange.outcome != SerialExchange::kReplied || exchange.body != expected) __builtin_trap();
    }
    return 0;
}
