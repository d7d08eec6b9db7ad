// Enciphering and deciphering texts into and from five-digit groups.
#include "foundation/text_cipher.h"

#include <cstdint>

#include "foundation/secrets.h"

namespace wc {

namespace {

// An empty key adds nothing; otherwise the key repeats, so with a three-unit key position 4 uses
// key unit 1.
char16_t KeyUnit(const Text& key, int index) {
    return key.IsEmpty() ? char16_t{0} : key.GetAt(index % key.GetLength());
}

}  // namespace

Text EncipherText(const Text& text, const Text& key) {
    std::u16string digits;
    digits.reserve(static_cast<std::size_t>(text.GetLength()) * 5);
    for (int i = 0; i < text.GetLength(); ++i) {
        // The sum is taken as int and cut to 16 bits, so it wraps modulo 65536 and always fits
        // five digits; 'A' (65) plus a key unit 'B' (66) gives 131, written "00131".
        std::uint16_t value = static_cast<std::uint16_t>(text.GetAt(i) + KeyUnit(key, i));
        char16_t group[5];
        // Digits are filled from the right, so small values are padded with leading zeros.
        for (int d = 4; d >= 0; --d) {
            group[d] = static_cast<char16_t>(u'0' + value % 10);
            value = static_cast<std::uint16_t>(value / 10);
        }
        digits.append(group, 5);
    }
    return Text(std::move(digits));
}

Text DecipherText(const Text& enciphered, const Text& key) {
    int groups = enciphered.GetLength() / 5;
    std::u16string units;
    units.reserve(static_cast<std::size_t>(groups));
    for (int g = 0; g < groups; ++g) {
        // The value of the group's leading digits, as a number reader takes it.
        std::uint32_t value = 0;
        for (int d = 0; d < 5; ++d) {
            char16_t c = enciphered.GetAt(g * 5 + d);
            if (c < u'0' || c > u'9') break;
            value = value * 10 + static_cast<std::uint32_t>(c - u'0');
        }
        // Subtracting the same key unit in 16-bit arithmetic undoes the wrap made when
        // enciphering.
        units.push_back(static_cast<char16_t>(static_cast<std::uint16_t>(value) - KeyUnit(key, g)));
    }
    return Text(std::move(units));
}

Text StoredPasswordKey() { return ReadSecret(u"StoredPasswordKey", u"Qp9bDl3gMe2hKy3yXi8V"); }

}  // namespace wc
