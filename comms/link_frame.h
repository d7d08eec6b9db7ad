// The frame of the server link, as bytes: SYN, a two-digit code, on serial
// links a sequence character, the payload length (four digits, or 0x05 and
// nine digits beyond 9999), the payload, on serial links a 12-character
// weighted checksum, and ETB. Serial frames are acknowledged with
// SYN ACK <sequence> ETB or refused with SYN NAK ETB.
//
// This file only builds and checks the pieces; reading them off a port or a
// socket, acknowledging and resending is the exchange's work
// (link_exchange.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wc::link {

inline constexpr char kSyn = 0x16;
inline constexpr char kEtb = 0x17;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;
inline constexpr char kLongLength = 0x05;
inline constexpr char kFieldSeparator = 0x08;

// The largest length the four-digit field holds.
inline constexpr std::size_t kShortLengthLimit = 9999;
// Answers longer than this are refused before anything is allocated for
// them: the server's blocks are small, and a damaged or hostile length field
// must not make the client reserve up to a gigabyte.
inline constexpr std::size_t kMaxAnswerPayload = 64u * 1024u * 1024u;

// "0000" to "9999", or 0x05 followed by the rightmost nine digits.
std::string LengthField(std::size_t length);

// The weighted sum of a serial frame: every byte from the first code
// character on (header, then payload) times 11 plus its position, added in
// 32-bit two's complement.
std::int32_t FrameChecksum(std::string_view header, std::string_view payload);
// The 12-character field: zero-padded digits, or "-" and 11 digits.
std::string ChecksumField(std::int32_t sum);

// A whole socket frame: SYN, code, length field, payload, ETB.
std::string SocketFrame(std::string_view code, std::string_view payload);
// The header of a serial frame without SYN: code, sequence, length field.
std::string SerialHeader(std::string_view code, char sequence, std::size_t length);
// A whole serial frame in one buffer (the writer sends it in three parts).
std::string SerialFrame(std::string_view code, char sequence, std::string_view payload);

std::string AckFrame(char sequence);
inline constexpr std::string_view kNakFrame{"\x16\x15\x17", 3};

}  // namespace wc::link
