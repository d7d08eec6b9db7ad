// Conversions between colour texts and colour values.
#include "foundation/colour_texts.h"

#include "foundation/numbers.h"

namespace wc {

namespace {

// A text of any length but nine gives otherLength; a negative whole number gives 0. Each
// three-character part keeps its low 8 bits, and the first part lands in the low byte, so
// "255128000" gives 0xFF | 0x80 << 8 = 0x0080FF.
std::uint32_t ParseNineDigits(const Text& text, std::uint32_t otherLength) {
    if (text.GetLength() != 9) return otherLength;
    if (TextToInt(text) < 0) return 0;
    auto part = [&](int start) { return static_cast<std::uint32_t>(TextToInt(text.Mid(start, 3))) & 0xFF; };
    return part(0) | part(3) << 8 | part(6) << 16;
}

}  // namespace

std::uint32_t ParseColorText(const Text& text) { return ParseNineDigits(text, 0); }

std::uint32_t ParseColorTextWhite(const Text& text) { return ParseNineDigits(text, 0xFFFFFF); }

// Bits above the third byte are dropped; the low byte comes first, so 0x0080FF gives "255128000".
Text ColorToText(std::uint32_t color) {
    auto part = [&](int shift) { return ZeroPadNumber(static_cast<int>((color >> shift) & 0xFF), 3); };
    return part(0) + part(8) + part(16);
}

}  // namespace wc
