// The strtol-style integer reader over the byte view of a text.
#include "foundation/byte_view_number.h"

#include <limits>

namespace wc::detail {

namespace {

int DigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 marks a non-digit. It exceeds every base, so the digit loop stops there, also at the zero
    // byte that ends the view.
    return 99;
}

}  // namespace

ByteViewInteger ReadByteViewInteger(std::u16string_view units, int base, bool signAllowed) {
    ByteViewInteger result;
    std::size_t i = 0;
    const std::size_t n = units.size();
    // A position past the end, or a unit whose low byte is 0, reads as 0. That is not a space,
    // sign or digit, so reading ends there.
    auto byteAt = [&](std::size_t k) -> unsigned char { return k < n ? ViewByte(units[k]) : 0; };
    while (byteAt(i) != 0 && IsCSpace(byteAt(i))) ++i;
    if (signAllowed && (byteAt(i) == '+' || byteAt(i) == '-')) {
        result.negative = byteAt(i) == '-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows, so "0x" alone reads as the digit 0 and
    // stops at the "x".
    if (base == 16 && byteAt(i) == '0' && (byteAt(i + 1) == 'x' || byteAt(i + 1) == 'X') &&
        DigitValue(byteAt(i + 2)) < 16) {
        i += 2;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (;; ++i) {
        int digit = DigitValue(byteAt(i));
        if (digit >= base) break;
        result.anyDigit = true;
        // If magnitude * base + digit would exceed UINT64_MAX, the magnitude pins at the maximum.
        // Later digits fire the same test, so it stays pinned while the digits are still consumed.
        if (result.magnitude > (kMax - static_cast<unsigned>(digit)) / static_cast<unsigned>(base)) {
            result.magnitude = kMax;
        } else {
            result.magnitude = result.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        }
    }
    return result;
}

std::int32_t SaturateToInt32(const ByteViewInteger& value) {
    constexpr std::uint64_t kMaxPositive = 2147483647u;
    if (value.negative) {
        // Negative values reach one further than positive ones: "-2147483648" gives INT32_MIN
        // exactly through the 64-bit negation, and "-2147483649" clamps to it.
        if (value.magnitude > kMaxPositive + 1) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value.magnitude));
    }
    if (value.magnitude > kMaxPositive) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value.magnitude);
}

}  // namespace wc::detail
