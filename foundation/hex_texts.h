// Numbers, bytes and characters as texts of hexadecimal, binary or decimal
// digits: tag identifiers, keys and digests, printer fields, the decimal
// triplets of the file cipher container and dotted identifiers.
//
// Parsing follows the C library on the byte view of a text (white space, a
// sign, "0x" for base 16, digits up to the first other character; signed
// 32-bit results saturate). Base 16 and 2 output writes the 32-bit pattern
// without a sign (-1 is FFFFFFFF); hexadecimal output is upper case except
// for HexTextAdd.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace wc {

int HexTextToInt(const Text& hex);
int BinaryTextToInt(const Text& binary);
// Up to 16 digits: the last 8 give the low 32 bits, those before the high 32
// bits; 0 for a longer text.
std::uint64_t HexTextToInt64(const Text& hex);
// At least two digits ("0A").
Text IntToHexText(int value);
// No leading zeros ("0" for 0).
Text IntToBinaryText(int value);
// The lower-case hexadecimal sum, at least two digits; the input's width is
// not kept ("0009" plus 1 gives "0a").
Text HexTextAdd(const Text& hex, int addend);
// Two digits per unit (its low byte) or per byte.
Text TextToHex(const Text& text);
Text BytesToHex(const char* bytes, int count);
// One byte per pair of digits from the start, a last single digit included:
// (length + 1) / 2 bytes. A pair that does not start with a digit gives 0.
std::string HexToBytes(const Text& hex);
// One character per pair of digits (an odd text gets a "0" in front). With
// mark, control characters, quotes and "<" come out as character codes and
// the zero character as "<0>".
Text HexToText(const Text& hex, bool mark);
// Binary digits: below 8 hex digits the plain binary value, else 8 binary
// digits for every pair (or single leading digit) counted from the right.
Text HexToBinaryText(const Text& hex);
// Hex digits: below 32 binary digits the two-digit form, else two hex digits
// for every group of 8 binary digits counted from the right.
Text BinaryToHexText(const Text& binary);
// Three decimal digits per byte ("007", "255"), no terminator.
std::string BytesToDecimalTriplets(const char* bytes, int count);
// One byte per whole triplet of decimal digits (kept to 8 bits); a partial
// triplet at the end is ignored.
std::string DecimalTripletsToBytes(const char* digits, int length);
// The bytes' decimal values joined by "." ("10.0.0.1").
Text BytesToDottedText(const char* bytes, int count);

}  // namespace wc
