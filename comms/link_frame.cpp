// Building the frame pieces of the server link; see link_frame.h.
#include "comms/link_frame.h"

#include <cstdio>

namespace wc::link {

// Lengths up to kShortLengthLimit get four zero-padded digits: 42 gives "0042". Longer ones get
// the marker and nine digits of the length modulo 1000000000.
std::string LengthField(std::size_t length) {
    char digits[16];
    if (length <= kShortLengthLimit) {
        std::snprintf(digits, sizeof digits, "%04zu", length);
        return digits;
    }
    std::snprintf(digits, sizeof digits, "%09zu", length % 1000000000u);
    return std::string(1, kLongLength) + digits;
}

// The weights start at 11 and rise by one per byte, across the header and then the payload.
// Example: "AB" gives 65×11 + 66×12 = 1507. The sum wraps modulo 2^32 before it is read as signed.
std::int32_t FrameChecksum(std::string_view header, std::string_view payload) {
    std::uint32_t sum = 0;
    std::uint32_t weight = 11;
    for (unsigned char byte : header) sum += byte * weight++;
    for (unsigned char byte : payload) sum += byte * weight++;
    return static_cast<std::int32_t>(sum);
}

// The result is always 12 characters: 1507 gives "000000001507" and -5 gives "-00000000005".
std::string ChecksumField(std::int32_t sum) {
    char field[16];
    if (sum < 0) {
        std::snprintf(field, sizeof field, "-%011lld", -static_cast<long long>(sum));
    } else {
        std::snprintf(field, sizeof field, "%012d", sum);
    }
    return field;
}

// A socket frame has no sequence character and no checksum.
std::string SocketFrame(std::string_view code, std::string_view payload) {
    std::string frame;
    frame.reserve(payload.size() + 14);
    frame += kSyn;
    frame += code;
    frame += LengthField(payload.size());
    frame += payload;
    frame += kEtb;
    return frame;
}

std::string SerialHeader(std::string_view code, char sequence, std::size_t length) {
    std::string header(code);
    header += sequence;
    header += LengthField(length);
    return header;
}

std::string SerialFrame(std::string_view code, char sequence, std::string_view payload) {
    std::string header = SerialHeader(code, sequence, payload.size());
    std::string frame;
    frame.reserve(payload.size() + header.size() + 14);
    frame += kSyn;
    frame += header;
    frame += payload;
    frame += ChecksumField(FrameChecksum(header, payload));
    frame += kEtb;
    return frame;
}

// The frame is exactly four bytes, and the peer's sequence character is echoed back.
std::string AckFrame(char sequence) { return {kSyn, kAck, sequence, kEtb}; }

}  // namespace wc::link
