// Hexadecimal, binary and decimal-digit forms of numbers and bytes.
#include "foundation/hex_texts.h"

#include "foundation/byte_view_number.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

// Indexed by a 4-bit or 1-bit digit value; base 2 uses only the first two entries.
constexpr char16_t kUpperDigits[] = u"0123456789ABCDEF";
constexpr char16_t kLowerDigits[] = u"0123456789abcdef";

// The 32-bit pattern of a value in base 16 or 2, without leading zeros.
Text PatternText(std::uint32_t value, unsigned bitsPerDigit, const char16_t* digits) {
    char16_t buffer[32];
    int at = 32;
    const std::uint32_t mask = (1u << bitsPerDigit) - 1;
    // The do-while writes at least one digit, so 0 gives "0"; 0x1F with 4 bits per digit gives
    // "1F".
    do {
        buffer[--at] = digits[value & mask];
        value >>= bitsPerDigit;
    } while (value != 0);
    return Text(buffer + at, static_cast<std::size_t>(32 - at));
}

Text AtLeastTwoDigits(Text digits) {
    // Only a single digit is padded: "A" becomes "0A", while "ABC" stays.
    if (digits.GetLength() == 1) digits.Insert(0, u"0");
    return digits;
}

// strtoul on the byte view: a negative number wraps around.
std::uint32_t UnsignedHex(std::u16string_view units) {
    detail::ByteViewInteger value = detail::ReadByteViewInteger(units, 16);
    // The magnitude is clamped to 32 bits and a minus sign negates modulo 2^32: "-1" gives
    // 0xFFFFFFFF.
    auto low = static_cast<std::uint32_t>(value.magnitude > 0xFFFFFFFFu ? 0xFFFFFFFFu : value.magnitude);
    return value.negative ? 0u - low : low;
}

void AppendHexByte(Text& out, unsigned byte) {
    out += kUpperDigits[(byte >> 4) & 0xF];
    out += kUpperDigits[byte & 0xF];
}

}  // namespace

int HexTextToInt(const Text& hex) {
    return detail::SaturateToInt32(detail::ReadByteViewInteger(hex.view(), 16));
}

int BinaryTextToInt(const Text& binary) {
    return detail::SaturateToInt32(detail::ReadByteViewInteger(binary.view(), 2));
}

std::uint64_t HexTextToInt64(const Text& hex) {
    const int length = hex.GetLength();
    // More than 16 digits give 0 rather than the low 64 bits.
    if (length > 16) return 0;
    auto part = [](std::u16string_view units) -> std::uint64_t {
        return detail::ReadByteViewInteger(units, 16, false).magnitude & 0xFFFFFFFFu;
    };
    if (length <= 8) return part(hex.view());
    std::u16string_view units = hex.view();
    std::size_t split = static_cast<std::size_t>(length - 8);
    // Example: "123456789" splits after one digit, giving 0x1 << 32 | 0x23456789; each half is
    // parsed on its own and masked to 32 bits.
    return part(units.substr(0, split)) << 32 | part(units.substr(split));
}

Text IntToHexText(int value) {
    return AtLeastTwoDigits(PatternText(static_cast<std::uint32_t>(value), 4, kUpperDigits));
}

Text IntToBinaryText(int value) { return PatternText(static_cast<std::uint32_t>(value), 1, kUpperDigits); }

Text HexTextAdd(const Text& hex, int addend) {
    // The sum wraps modulo 2^32 through unsigned arithmetic and is written without a sign.
    std::uint32_t sum = static_cast<std::uint32_t>(HexTextToInt(hex)) + static_cast<std::uint32_t>(addend);
    return AtLeastTwoDigits(PatternText(sum, 4, kLowerDigits));
}

Text TextToHex(const Text& text) {
    Text out;
    // Only the low byte of each unit is kept: the unit 0x20AC gives "AC".
    for (char16_t unit : text.view()) AppendHexByte(out, unit & 0xFF);
    return out;
}

Text BytesToHex(const char* bytes, int count) {
    Text out;
    for (int i = 0; bytes && i < count; ++i) AppendHexByte(out, static_cast<unsigned char>(bytes[i]));
    return out;
}

std::string HexToBytes(const Text& hex) {
    std::string out;
    for (int at = 0; at < hex.GetLength(); at += 2)
        out.push_back(static_cast<char>(UnsignedHex(hex.Mid(at, 2).view()) & 0xFF));
    return out;
}

Text HexToText(const Text& hex, bool mark) {
    Text digits = hex;
    // The leading "0" aligns pairs from the right, so "ABC" gives the characters 0x0A and 0xBC.
    if (digits.GetLength() % 2 != 0) digits.Insert(0, u"0");
    Text out;
    for (int at = 0; at < digits.GetLength(); at += 2) {
        auto byte = static_cast<char16_t>(UnsignedHex(digits.Mid(at, 2).view()) & 0xFF);
        if (!mark) {
            out += byte;
        } else if (byte == 0) {
            out += u"<0>";
        } else {
            out += EncodeCharCodes(Text(byte), false);
        }
    }
    return out;
}

Text HexToBinaryText(const Text& hex) {
    // Shorter texts fit the signed 32-bit parse; longer ones are converted a pair at a time so no
    // value exceeds a byte.
    if (hex.GetLength() < 8) return IntToBinaryText(HexTextToInt(hex));
    Text rest = hex;
    Text out;
    while (!rest.IsEmpty()) {
        int take = rest.GetLength() >= 2 ? 2 : 1;
        // Each pair is padded to 8 bits: "1A" gives 11010, and the last 8 of "0000000011010" are
        // "00011010".
        Text bits = u"00000000" + IntToBinaryText(HexTextToInt(rest.Right(take)));
        out.Insert(0, bits.Right(8).view());
        rest = rest.Left(rest.GetLength() - take);
    }
    return out;
}

Text BinaryToHexText(const Text& binary) {
    // Below 32 binary digits the value goes through one 32-bit parse; from 32 on, each group of 8
    // bits, a shorter leading group included, gives exactly two hex digits.
    if (binary.GetLength() < 32) return IntToHexText(BinaryTextToInt(binary));
    Text rest = binary;
    Text out;
    while (!rest.IsEmpty()) {
        int take = rest.GetLength() >= 8 ? 8 : rest.GetLength();
        out.Insert(0, IntToHexText(BinaryTextToInt(rest.Right(take))).view());
        rest = rest.Left(rest.GetLength() - take);
    }
    return out;
}

std::string BytesToDecimalTriplets(const char* bytes, int count) {
    std::string out;
    for (int i = 0; bytes && i < count; ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        // Hundreds, tens and units of each byte: 7 gives "007", 255 gives "255".
        out.push_back(static_cast<char>('0' + byte / 100));
        out.push_back(static_cast<char>('0' + byte / 10 % 10));
        out.push_back(static_cast<char>('0' + byte % 10));
    }
    return out;
}

std::string DecimalTripletsToBytes(const char* digits, int length) {
    std::string out;
    for (int i = 0; digits && i < length / 3; ++i) {
        // The digits are widened to UTF-16 units so the shared base-10 parser reads them.
        const char16_t triplet[3] = {static_cast<unsigned char>(digits[3 * i]),
                                     static_cast<unsigned char>(digits[3 * i + 1]),
                                     static_cast<unsigned char>(digits[3 * i + 2])};
        int value = detail::SaturateToInt32(detail::ReadByteViewInteger({triplet, 3}, 10));
        // A triplet above 255 keeps its low 8 bits: "300" gives 44.
        out.push_back(static_cast<char>(value & 0xFF));
    }
    return out;
}

Text BytesToDottedText(const char* bytes, int count) {
    Text out;
    for (int i = 0; bytes && i < count; ++i) {
        if (i > 0) out += u'.';
        // The byte is read unsigned, so 0xC8 shows as "200", not a negative number.
        out += IntToText(static_cast<unsigned char>(bytes[i]));
    }
    return out;
}

}  // namespace wc
