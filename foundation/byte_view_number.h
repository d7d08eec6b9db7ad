// The integer reader that the number and hexadecimal conversions share: the C
// library's strtol rules applied to the byte view of a text (each unit taken
// as its low 8 bits, the view ending at the first zero byte).
//
// Private to the foundation; callers use numbers.h and hex_texts.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wc::detail {

// The byte of a unit in the byte view.
inline unsigned char ViewByte(char16_t unit) { return static_cast<unsigned char>(unit & 0xFF); }

// White space as the C library's isspace sees it in the "C" locale.
inline bool IsCSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

struct ByteViewInteger {
    bool negative = false;
    std::uint64_t magnitude = 0;   // saturates at UINT64_MAX
    bool anyDigit = false;
};

// Skips white space, takes one optional sign (when signAllowed), for base 16
// an optional "0x"/"0X", then the digits of the base up to the first other
// byte. No digit gives magnitude 0.
ByteViewInteger ReadByteViewInteger(std::u16string_view units, int base, bool signAllowed = true);

// The value clamped to the signed 32-bit range, as strtol does with a
// 32-bit long.
std::int32_t SaturateToInt32(const ByteViewInteger& value);

}  // namespace wc::detail
