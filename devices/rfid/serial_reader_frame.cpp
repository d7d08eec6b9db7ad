// The serial RFID controller's frames and one exchange; see
// serial_reader_frame.h.
#include "devices/rfid/serial_reader_frame.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "comms/port_slots.h"
#include "platform/clock.h"

namespace wc {

namespace {

// Two start bytes begin both a request and a reply, and the end byte closes both.
constexpr std::uint8_t kFrameStart = 0x02;
constexpr std::uint8_t kFrameEnd = 0x03;
constexpr std::uint32_t kReplyPauseMs = 500;
// A write of a whole request gets this long for room in the port.
constexpr int kWriteLimitMs = 5000;

// The status codes of an error response with the controller's texts; SerialReaderStatusText scans
// them in order and gives "Unknown Error" for any code not listed.
struct StatusText {
    int status;
    const char16_t* text;
};
constexpr StatusText kStatusTexts[] = {
    {0x01, u"Non-Contiguous Read Failed"},
    {0x02, u"Non-Contiguous Write Failed"},
    {0x03, u"Non-Contiguous Configuration Invalid"},
    {0x04, u"Fill Operation Failed"},
    {0x05, u"Read Data Failed"},
    {0x06, u"Write Data Failed"},
    {0x07, u"Tag Search Operation Failed"},
    {0x21, u"Syntax Error"},
    {0x23, u"Unsupported Tag Type, Unsupported RF Command"},
    {0x27, u"Memory Lock Not Complete, Memory may be Locked"},
    {0x30, u"Internal Error, Buffer Overflow"},
    {0x31, u"Invalid Controller Type"},
    {0x32, u"Invalid Programming Address"},
    {0x33, u"Invalid CRC Value"},
    {0x34, u"Invalid Version for this Configuration"},
    {0x35, u"Invalid Reset"},
    {0x36, u"Configuration Not Written"},
    {0x37, u"Configuration Not Read"},
};

// One byte within the port's time-out: false with the outcome set.
bool ReadByte(int fd, int timeoutMs, SerialStep step, SerialExchange& exchange, std::uint8_t& byte) {
    // ReadPortByte answers 1 for a byte, below 0 for a failure and anything else when the time-out
    // passed; `step` records where the exchange stopped.
    unsigned char got = 0;
    int result = ReadPortByte(fd, timeoutMs, got);
    if (result == 1) {
        byte = got;
        return true;
    }
    exchange.outcome = result < 0 ? SerialExchange::kReadFailed : SerialExchange::kNothingCame;
    exchange.step = step;
    return false;
}

}  // namespace

// The length counts the command together with the data: command 0x10 with 3 data bytes gives 02 02
// 00 04 10, the 3 bytes and 03. Data beyond kMaxSerialRequestData would overflow the 16-bit field,
// so the frame is then empty.
std::string SerialReaderRequest(std::uint8_t command, const std::string& data) {
    if (data.size() > kMaxSerialRequestData) return std::string();
    std::size_t length = data.size() + 1;
    std::string frame{static_cast<char>(kFrameStart), static_cast<char>(kFrameStart),
                      static_cast<char>(length >> 8), static_cast<char>(length & 0xFF), static_cast<char>(command)};
    frame += data;
    frame += static_cast<char>(kFrameEnd);
    return frame;
}

Text SerialReaderStatusText(int status) {
    for (const StatusText& entry : kStatusTexts) {
        if (entry.status == status) return Text(entry.text);
    }
    return Text(u"Unknown Error");
}

SerialExchange ExchangeWithSerialReader(int fd, int readTimeoutMs, const std::string& request, int headerLimitMs) {
    SerialExchange exchange;
    // errno is cleared first, so a short write that set no errno, or one that stopped because the
    // port stayed full (EAGAIN), reports kShortWrite rather than kWriteFailed.
    errno = 0;
    int written = WritePortBytes(fd, request.data(), static_cast<int>(request.size()), kWriteLimitMs);
    if (written < static_cast<int>(request.size())) {
        bool failed = errno != 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        exchange.outcome = failed ? SerialExchange::kWriteFailed : SerialExchange::kShortWrite;
        return exchange;
    }
    GetClock().Sleep(kReplyPauseMs);
    // A negative limit counts as 0. The deadline is checked only after a byte that does not
    // complete the header, so each byte still gets the full per-byte time-out and the search can
    // run past the limit by up to one such wait.
    const auto headerDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(headerLimitMs, 0));
    std::uint8_t previous = 0, byte = 0;
    for (;;) {
        if (!ReadByte(fd, readTimeoutMs, SerialStep::Header, exchange, byte)) return exchange;
        // previous starts at 0, so a lone 02 never matches; 02 02 must arrive back to back, and
        // every byte of noise before them is dropped.
        if (previous == kFrameStart && byte == kFrameStart) break;
        previous = byte;
        if (std::chrono::steady_clock::now() >= headerDeadline) {
            exchange.outcome = SerialExchange::kNothingCame;
            exchange.step = SerialStep::Header;
            return exchange;
        }
    }
    std::uint8_t high = 0, low = 0;
    if (!ReadByte(fd, readTimeoutMs, SerialStep::Length, exchange, high) ||
        !ReadByte(fd, readTimeoutMs, SerialStep::Length, exchange, low)) {
        return exchange;
    }
    std::size_t length = static_cast<std::size_t>(high) << 8 | low;
    // The checksum covers the length bytes and the body: length 00 02 with body 10 20 sums to
    // 0x32, so the checksum byte must be 0xFF - 0x32 = 0xCD.
    std::uint8_t sum = static_cast<std::uint8_t>(high + low);
    exchange.body.reserve(length);
    while (exchange.body.size() < length) {
        if (!ReadByte(fd, readTimeoutMs, SerialStep::Body, exchange, byte)) return exchange;
        exchange.body += static_cast<char>(byte);
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    if (!ReadByte(fd, readTimeoutMs, SerialStep::AfterBody, exchange, byte)) return exchange;
    // An end byte straight after the body finishes the reply without a checksum, and the outcome
    // stays the default kReplied.
    if (byte == kFrameEnd) return exchange;
    if (byte != static_cast<std::uint8_t>(0xFF - sum)) {
        exchange.outcome = SerialExchange::kBadByteAfterBody;
        return exchange;
    }
    if (!ReadByte(fd, readTimeoutMs, SerialStep::EndAfterChecksum, exchange, byte)) return exchange;
    // The body is kept even when the last byte is not the end byte; only the outcome says so.
    if (byte != kFrameEnd) exchange.outcome = SerialExchange::kNoEndAfterChecksum;
    return exchange;
}

}  // namespace wc
