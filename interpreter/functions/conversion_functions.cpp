// Conversion functions of the expression language: characters and their
// codes, number bases, bit operations, and byte encodings (UTF-8, UTF-7 and
// the device's ANSI code page). A "text of bytes" holds one byte per
// character, each character's code being the byte.
#include <cstdint>

#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "interpreter/functions/builtin_adapters.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc::builtins {

Text CharCode(const Text& code) {
    int n = TextToInt(code);
    if (n < 0 || n > 255) n = 0;
    return CharCodeToText(n, false);
}

Text Ascii(const Text& text) {
    if (text.IsEmpty()) return Text(u"0");
    return IntToText(text.GetAt(0) & 0xFF);
}

Text HexToString(const Text& hex) { return HexToText(hex, false); }
Text StringToHex(const Text& text) { return TextToHex(text); }
Text HexToDecimal(const Text& hex) { return IntToText(HexTextToInt(hex)); }
Text DecimalToHex(const Text& value) { return IntToHexText(TextToInt(value)); }
Text BinToDecimal(const Text& binary) { return IntToText(BinaryTextToInt(binary)); }
Text DecimalToBin(const Text& value) { return IntToBinaryText(TextToInt(value)); }
Text BinToHex(const Text& binary) { return BinaryToHexText(binary); }
Text HexToBin(const Text& hex) { return HexToBinaryText(hex); }

namespace {

// The bit functions work on the 32-bit patterns of the two values.
std::uint32_t Bits(const Text& value) { return static_cast<std::uint32_t>(TextToInt(value)); }

Text SignedText(std::uint32_t bits) { return IntToText(static_cast<std::int32_t>(bits)); }

}  // namespace

Text BitAnd(const Text& a, const Text& b) { return SignedText(Bits(a) & Bits(b)); }
Text BitOr(const Text& a, const Text& b) { return SignedText(Bits(a) | Bits(b)); }
Text BitXor(const Text& a, const Text& b) { return SignedText(Bits(a) ^ Bits(b)); }

namespace {

// A byte string shown as a text: each byte the character of the same code.
Text BytesAsText(const std::string& bytes) {
    return AnsiToText(bytes.data(), static_cast<int>(bytes.size()), false);
}

}  // namespace

// The decoders read the byte form up to its first zero byte.
Text Utf8ToString(const Text& bytes) { return FromUtf8(NarrowCopy(bytes).c_str(), -1); }
Text StringToUtf8(const Text& text) { return BytesAsText(ToUtf8(text)); }
Text Utf7ToString(const Text& bytes) { return FromUtf7(NarrowCopy(bytes).c_str(), -1); }
Text StringToUtf7(const Text& text) { return BytesAsText(ToUtf7(text)); }

// The ANSI decoder takes every byte, zero bytes included.
Text AnsiToString(const Text& bytes) {
    std::string narrow = NarrowCopy(bytes);
    return AnsiToText(narrow.data(), static_cast<int>(narrow.size()), true);
}

Text StringToAnsi(const Text& text) { return BytesAsText(TextToAnsiBuffer(text, true)); }

namespace {

constexpr Arg N = Arg::Number;

// The functions of one argument take the whole inner text; the bit
// functions cut it.
constexpr FunctionBinding kConversionFunctions[] = {
    {u"CHARACT(", WholeNumber<CharCode>,
     {u"code (number, 0 to 255)", u"The character with that code"}},
    {u"ASCII(", WholeText<Ascii>,
     {u"text", u"The code of the first character's low byte; 0 for the empty text"}},
    {u"HEXTOSTRING(", WholeText<HexToString>,
     {u"hexadecimal digits", u"One character per pair of digits"}},
    {u"STRINGTOHEX(", WholeText<StringToHex>,
     {u"text", u"Two hexadecimal digits per character"}},
    {u"HEXTODECIMAL(", WholeText<HexToDecimal>,
     {u"hexadecimal digits", u"The value in decimal"}},
    {u"DECIMALTOHEX(", WholeNumber<DecimalToHex>,
     {u"number", u"The value in hexadecimal, at least two digits"}},
    {u"BINTODECIMAL(", WholeText<BinToDecimal>,
     {u"binary digits", u"The value in decimal"}},
    {u"DECIMALTOBIN(", WholeNumber<DecimalToBin>,
     {u"number", u"The value in binary"}},
    {u"BINTOHEX(", WholeText<BinToHex>,
     {u"binary digits", u"The value in hexadecimal"}},
    {u"HEXTOBIN(", WholeText<HexToBin>,
     {u"hexadecimal digits", u"The value in binary"}},
    {u"BITAND(", Cut<BitAnd, N, N>,
     {u"number, number", u"The bitwise AND (32 bits)"}},
    {u"BITOR(", Cut<BitOr, N, N>,
     {u"number, number", u"The bitwise OR"}},
    {u"BITXOR(", Cut<BitXor, N, N>,
     {u"number, number", u"The bitwise exclusive OR"}},
    {u"UTF8TOSTRING(", WholeText<Utf8ToString>,
     {u"bytes (one character each)", u"The bytes decoded as UTF-8"}},
    {u"STRINGTOUTF8(", WholeText<StringToUtf8>,
     {u"text", u"The text's UTF-8 bytes, one character each"}},
    {u"UTF7TOSTRING(", WholeText<Utf7ToString>,
     {u"bytes (one character each)", u"The bytes decoded as UTF-7"}},
    {u"STRINGTOUTF7(", WholeText<StringToUtf7>,
     {u"text", u"The text's UTF-7 bytes, one character each"}},
    {u"ANSITOSTRING(", WholeText<AnsiToString>,
     {u"bytes (one character each)", u"The bytes decoded in the device's ANSI code page"}},
    {u"STRINGTOANSI(", WholeText<StringToAnsi>,
     {u"text", u"The text's bytes in the device's ANSI code page"}},
};

}  // namespace

void RegisterConversionFunctions() { RegisterFamily(kConversionFunctions); }

}  // namespace wc::builtins
