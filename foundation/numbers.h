// Numbers as texts: the one set of conversions between numbers and texts that
// every part of the client uses. The readers never fail (a text without a
// number reads as 0); the decimal point is always "." and there are never
// group separators, whatever the regional settings.
//
// The integer and real readers parse the byte view of a text (each unit
// reduced to its low 8 bits), as the device did: U+0131 reads as the digit 1.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace wc {

// C atoi of the byte view: white space, optional sign, digits. Values beyond
// the 32-bit range give the range's end.
int TextToInt(const Text& text);
// The same reading of a part of a text, without copying it.
int ViewToInt(std::u16string_view units);
// C wcstol (base 10) of the wide text; saturates at the 32-bit range.
int TextToLong(const Text& text);
// C atof of the byte view: white space, sign, digits, ".", exponent. No hex
// forms, no "inf" or "nan".
double TextToDouble(const Text& text);
float TextToFloat(const Text& text);

// A number held to the range of int: a real one cut toward zero (NaN gives
// 0), an integer beyond the range gives the range's end. For sizes, counts
// and positions computed from what a project gives, which must not overflow.
int SaturatedInt(double value);
int SaturatedInt(std::int64_t value);

Text IntToText(std::int32_t value);
Text UIntToText(std::uint32_t value);
Text Int64ToText(std::int64_t value);

// The rightmost width characters of the decimal text, zero-padded on the
// left; a sign that survives the cut is moved to the front (-5 with width 3
// is "-05", -12345 with width 3 is "345").
Text ZeroPadNumber(std::int32_t value, int width);
// The same rule applied to any text.
Text ZeroPadText(Text text, int width);

// Rounds half away from zero to a count of decimals, with a nudge of 1e-9 so
// that 2.675 rounds to 2.68 as written. A negative count returns the value.
double RoundDouble(double value, int decimals);
// Writes a real number with at most `digits` (up to 15) significant digits and
// `decimals` decimals: trailing fractional zeros are trimmed unless `pad`
// asks for exactly `decimals`; an integer part longer than `digits` switches
// to the form <digits>E+<n> (1e20 with 12 digits is "100000000000E+9"). A
// negative `decimals` leaves the value unrounded and writes no decimals
// (127.6 is "127"; 0.005 keeps its leading zeros as "0.00").
Text DoubleToText(double value, int digits, int decimals, bool pad);
// The same characters as DoubleToText, appended to a byte buffer (for output
// that is built as bytes, such as printer commands).
void AppendDoubleText(std::string& out, double value, int digits, int decimals, bool pad);
// The value of a text as VAL( shows it: 15 significant digits, 9 decimals.
Text NumericValueText(const Text& text);
// The n-th root by Newton's iteration; 0 for a value of 0, NaN where no real
// root exists (n below 1, an even root of a negative value).
double NthRoot(double value, int n);

// 1 when each of the first count characters is a digit "0" to "9" (a count
// beyond the text's length gives 0, a count of 0 or less gives 1), else 0.
int IsDigitsOnly(const Text& text, int count);
// The same test also accepting "+", "-" and ".".
int IsNumberChars(const Text& text, int count);

}  // namespace wc
