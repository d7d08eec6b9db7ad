// The character-code notation of action parameters and stored settings:
// characters that cannot be typed into a single-line parameter, or that would
// break its syntax, are written as their decimal code in angle brackets
// ("<13>" a carriage return, "<34>" a double quote, "<0>" a zero character).
#pragma once

#include "platform/text.h"

namespace wc {

// Replaces every recognised code "<n>" (n from 0 to 255, written without
// sign, blanks or leading zeros) by its character. Codes are decoded one
// value after the other in ascending order ("<10>" and "<13>" first), so a
// pass can complete a code for a later value but never for an earlier one:
// "<60>13>" becomes "<13>".
Text DecodeCharCodes(Text text);
// Writes control characters, double quotes and "<" (with all: every
// character) as codes. Only the low 8 bits of a unit are tested and written.
Text EncodeCharCodes(const Text& text, bool all);
// The same for received bytes; other bytes become their ANSI character.
Text EncodeBytesAsCharCodes(const char* bytes, int count);
// A one-character text: with ansi the ANSI character of the low 8 bits (code
// 0 gives ""), else the unit of the low 16 bits (code 0 gives U+0000).
Text CharCodeToText(int code, bool ansi);

}  // namespace wc
