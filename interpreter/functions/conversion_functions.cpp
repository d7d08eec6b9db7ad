// Conversion functions of the expression language: characters and their
// codes, number bases, bit operations, and byte encodings (UTF-8, UTF-7 and
// the device's ANSI code page). A "text of bytes" holds one byte per
// character, each character's code being the byte.
#include <cstdint>

#include "foundation/numbers.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

Text CharCode(const Text& code) {
    int n = TextToInt(code);
    if (n < 0 || n > 255) n = 0;
    return Text(std::size_t{1}, static_cast<char16_t>(n));
}

Text Ascii(const Text& text) {
    if (text.IsEmpty()) return Text(u"0");
    return IntToText(text.GetAt(0) & 0xFF);
}

namespace {

// The bit functions work on the 32-bit patterns of the two values.
std::uint32_t Bits(const Text& value) { return static_cast<std::uint32_t>(TextToInt(value)); }

Text SignedText(std::uint32_t bits) { return IntToText(static_cast<std::int32_t>(bits)); }

}  // namespace

Text BitAnd(const Text& a, const Text& b) { return SignedText(Bits(a) & Bits(b)); }
Text BitOr(const Text& a, const Text& b) { return SignedText(Bits(a) | Bits(b)); }
Text BitXor(const Text& a, const Text& b) { return SignedText(Bits(a) ^ Bits(b)); }

}  // namespace wc::builtins
