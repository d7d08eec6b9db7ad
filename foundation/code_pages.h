// Texts to byte and wide buffers and back. Two ways lead from a text to
// bytes and each caller picks one:
//  - truncation (NarrowCopy): each UTF-16 unit becomes its low 8 bits; the
//    byte view that the number readers parse and many drivers send;
//  - code-page conversion: ANSI (Windows-1252 unless configured otherwise),
//    UTF-8 and UTF-7, through iconv.
//
// Byte buffers are std::string (c_str() gives the zero-terminated form); a
// byte count of -1 means "up to the zero byte". Invalid input never fails:
// undefined ANSI bytes decode to the character of the same code, characters
// the ANSI code page lacks encode as "?", invalid UTF-8 or UTF-7 decodes to
// U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/text.h"

namespace wc {

// The iconv name of the device's ANSI code page; the one place to change it.
inline constexpr const char* kDefaultAnsiCodePage = "WINDOWS-1252";
std::string AnsiCodePage();
void SetAnsiCodePage(std::string iconvName);

// Truncation of every unit (U+0000 included) to its low 8 bits.
std::string NarrowCopy(const Text& text);
// Truncation (convert false) or the ANSI conversion of the whole text.
std::string TextToAnsiBuffer(const Text& text, bool convert);
// Truncated units into a caller's buffer, always zero-terminated; a text
// longer than the buffer is cut to fit. Returns the bytes written before the
// terminator.
std::size_t NarrowCopyInto(const Text& text, std::span<char> buffer);
// The units into a caller's buffer, always zero-terminated and cut to fit.
// Returns the units written before the terminator.
std::size_t WideCopyInto(const Text& text, std::span<char16_t> buffer);

// UTF-8 and UTF-7 forms of the text up to its first U+0000.
int Utf8Length(const Text& text);
std::string ToUtf8(const Text& text);
std::string ToUtf7(const Text& text);

// UTF-8 bytes decoded; with a count, zero bytes become U+0000 characters.
Text FromUtf8(const char* bytes, int count);
// UTF-7 bytes decoded; the text ends at the first zero character.
Text FromUtf7(const char* bytes, int count);
// convert: decoded by the ANSI code page, ending at the first zero character;
// otherwise each byte is the character of the same code, zero bytes included.
Text AnsiToText(const char* bytes, int count, bool convert);
// The character the ANSI code page gives for one byte (the byte's own code
// where the code page leaves it undefined).
char16_t AnsiByteToChar(unsigned char byte);
// The same characters for all 256 bytes at once, for converting many bytes.
// The table is the calling thread's own: a change of the code page rebuilds
// it in place at the thread's next call of a code-page function.
const std::array<char16_t, 256>& AnsiByteChars();
// A number that stays the same as long as AnsiByteChars gives the same
// table on this thread, so that text converted with it can be kept; 0 when
// the code page follows the system's locale, which may change at any call.
std::uint64_t AnsiByteCharsGeneration();
// A zero-terminated byte string, each byte the character of the same code;
// null gives "".
Text BytesToTextZ(const char* bytes);
// Exactly count units, U+0000 included; a count of 0 or less gives "".
Text WideCharsToText(const char16_t* units, int count);
// Bytes packed two per character, little-endian (an odd count leaves the last
// high half 0); the text ends before the first character that is 0.
Text PackBytesIntoText(const char* bytes, int count);
// A one-character text; the character 0 gives "".
Text CharToText(char16_t unit);

}  // namespace wc
