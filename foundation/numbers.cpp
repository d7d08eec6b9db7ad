// Reading and writing numbers as texts: the lenient C-style readers over the
// byte view, integer and zero-padded forms, decimal rounding, the fixed
// significant-digit layout of real numbers, and the n-th root.
#include "foundation/numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "foundation/byte_view_number.h"

namespace wc {

namespace {

using detail::IsCSpace;
using detail::ViewByte;

// Widened through a buffer on the stack, so the text is made at its final
// length in one step.
Text AsciiText(const char* begin, const char* end) {
    char16_t units[64];
    const std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > std::size(units)) return Text(std::u16string(begin, end));
    for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(begin[i]);
    return Text(std::u16string_view(units, length));
}

// The decimal digits, with "-" before a negative value, written straight
// into units from the last digit back: arithmetic writes a total this way
// after every chain, and the general conversion would go through bytes.
template <typename Integer>
Text IntegerText(Integer value) {
    using Magnitude = std::make_unsigned_t<Integer>;
    char16_t units[24];
    char16_t* const end = units + std::size(units);
    char16_t* first = end;
    bool negative = false;
    if constexpr (std::is_signed_v<Integer>) negative = value < 0;
    // The magnitude of the smallest value has no signed form: negated as unsigned.
    Magnitude magnitude = static_cast<Magnitude>(value);
    if (negative) magnitude = Magnitude(0) - magnitude;
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--first = u'-';
    return Text(std::u16string_view(first, static_cast<std::size_t>(end - first)));
}

// Values that from_chars reports out of range (overflow to infinity or
// underflow below the smallest subnormal) are read again by strtod in the
// "C" locale, which gives what atof gives for them.
double ReadOutOfRange(const std::string& number) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, cLocale);
}

}  // namespace

int TextToInt(const Text& text) { return ViewToInt(text.view()); }

int ViewToInt(std::u16string_view units) {
    return detail::SaturateToInt32(detail::ReadByteViewInteger(units, 10));
}

int TextToLong(const Text& text) {
    std::u16string_view units = text.view();
    std::size_t end = units.find(u'\0');
    if (end != std::u16string_view::npos) units = units.substr(0, end);
    std::size_t i = 0;
    while (i < units.size() && IsSpaceUnit(units[i])) ++i;
    detail::ByteViewInteger value;
    if (i < units.size() && (units[i] == u'+' || units[i] == u'-')) value.negative = units[i++] == u'-';
    for (; i < units.size() && units[i] >= u'0' && units[i] <= u'9'; ++i) {
        if (value.magnitude < (1ull << 40)) value.magnitude = value.magnitude * 10 + (units[i] - u'0');
    }
    return detail::SaturateToInt32(value);
}

double TextToDouble(const Text& text) {
    // Collect the longest prefix of the byte view that atof reads as a number:
    // [space][sign]digits[.digits][(e|E)[sign]digits], at least one digit.
    std::u16string_view units = text.view();
    const std::size_t n = units.size();
    auto byteAt = [&](std::size_t k) -> unsigned char { return k < n ? ViewByte(units[k]) : 0; };
    auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (byteAt(i) != 0 && IsCSpace(byteAt(i))) ++i;
    bool negative = false;
    if (byteAt(i) == '+' || byteAt(i) == '-') negative = byteAt(i++) == '-';

    char small[64];
    std::string large;
    std::size_t length = 0;
    auto put = [&](unsigned char c) {
        if (length < sizeof small) {
            small[length] = static_cast<char>(c);
        } else {
            if (large.empty()) large.assign(small, length);
            large.push_back(static_cast<char>(c));
        }
        ++length;
    };
    bool anyDigit = false;
    for (; isDigit(byteAt(i)); ++i) { put(byteAt(i)); anyDigit = true; }
    if (byteAt(i) == '.') {
        put('.');
        for (++i; isDigit(byteAt(i)); ++i) { put(byteAt(i)); anyDigit = true; }
    }
    if (!anyDigit) return 0.0;
    unsigned char e = byteAt(i);
    if (e == 'e' || e == 'E') {
        std::size_t k = i + 1;
        if (byteAt(k) == '+' || byteAt(k) == '-') ++k;
        if (isDigit(byteAt(k))) {
            put('e');
            for (std::size_t j = i + 1; j < k; ++j) put(byteAt(j));
            for (; isDigit(byteAt(k)); ++k) put(byteAt(k));
        }
    }
    const char* begin = large.empty() ? small : large.data();
    double value = 0.0;
    auto [end, ec] = std::from_chars(begin, begin + length, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) value = ReadOutOfRange(std::string(begin, length));
    return negative ? -value : value;
}

float TextToFloat(const Text& text) { return static_cast<float>(TextToDouble(text)); }

Text IntToText(std::int32_t value) { return IntegerText(value); }
Text UIntToText(std::uint32_t value) { return IntegerText(value); }
Text Int64ToText(std::int64_t value) { return IntegerText(value); }

Text ZeroPadText(Text text, int width) {
    if (width < text.GetLength()) text = text.Right(width);
    if (text.GetLength() < width) text.Insert(0, std::u16string(width - text.GetLength(), u'0'));
    if (text.Find(u'-', 1) >= 0) {
        text.Remove(u'-');
        text.Insert(0, u"-");
    }
    return text;
}

Text ZeroPadNumber(std::int32_t value, int width) { return ZeroPadText(IntToText(value), width); }

namespace {

// 10^0 to 10^22: every one of them is exact in a double.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactDecimals = 22;

// A magnitude already multiplied by 10^decimals, rounded half up with the
// nudge that makes values written with that many decimals round as written.
double RoundScaled(double scaled) { return std::floor(scaled + 0.5 + 0.000000001); }

}  // namespace

int SaturatedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(value);
}

int SaturatedInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

double RoundDouble(double value, int decimals) {
    if (decimals < 0) return value;
    // Up to 10^22 the powers are exact, as the products of tens are.
    double power = kExactPowers[std::min(decimals, kMaxExactDecimals)];
    for (int i = kMaxExactDecimals; i < decimals && std::isfinite(power); ++i) power *= 10.0;
    double scaled = std::fabs(value) * power;
    // A value whose scaled form is beyond the double range has no digits left
    // at that many decimals; it is already rounded.
    if (!std::isfinite(scaled)) return value;
    double rounded = RoundScaled(scaled) / power;
    return value < 0 ? -rounded : rounded;
}

namespace {

// Below this a rounded value has at most 15 significant digits, so it is
// exact as an integer and its decimal form survives the trip through a double.
constexpr double kExactDigitsLimit = 1e15;

// The first `digits` significant decimal digits of a non-negative finite
// value, rounded at the last one, and the position of the decimal point
// relative to their start (as C ecvt gives them).
int SignificantDigits(double value, int digits, char* out) {
    char buffer[48];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits - 1);
    int count = 0;
    const char* p = buffer;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') out[count++] = *p;
    int exponent = 0;
    if (p < end) std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
    return exponent + 1;
}

// The digits of n where the rounding of |value| to `decimals` is
// n / 10^decimals with a whole n below 10^15: `length` digits (0 when n is
// 0), the last that is not 0 at `last` - 1. False where n would be too
// large (or the value is not a number) or the decimals are out of range.
struct ScaledDigits {
    char digits[24];
    int length = 0;
    int last = 0;
};

bool ReadScaledDigits(double value, int decimals, ScaledDigits& scaled) {
    if (decimals < 0 || decimals > kMaxExactDecimals) return false;
    const double magnitude = std::fabs(value) * kExactPowers[decimals];
    if (!(magnitude < kExactDigitsLimit)) return false;  // NaN too
    const auto whole = static_cast<std::uint64_t>(RoundScaled(magnitude));
    if (whole == 0) {
        scaled.length = scaled.last = 0;
        return true;
    }
    const auto [end, ec] = std::to_chars(scaled.digits, scaled.digits + sizeof scaled.digits, whole);
    scaled.length = static_cast<int>(end - scaled.digits);
    scaled.last = scaled.length;
    while (scaled.digits[scaled.last - 1] == '0') --scaled.last;
    return true;
}

// The same digits and point as SignificantDigits gives for RoundDouble(value,
// decimals), found without the general conversion where that is safe: the
// rounded value is n / 10^decimals with a whole n below 10^15, so the double
// that RoundDouble returns is the one nearest to that decimal, and its
// rounding to `digits` significant digits is that decimal itself whenever the
// decimal's digits from the first to the last that is not 0 fit in `digits`
// (the double lies well within half a step of the 15-digit grid of it).
// False where the general conversion must decide.
bool ExactRoundedDigits(double value, int digits, int decimals, char* out, int& point, bool& minus) {
    ScaledDigits scaled;
    if (!ReadScaledDigits(value, decimals, scaled)) return false;
    std::fill(out, out + digits, '0');
    if (scaled.length == 0) {
        // A value that rounds to 0 has no sign, -0 included.
        minus = false;
        point = 1;
        return true;
    }
    const char* buffer = scaled.digits;
    const int length = scaled.length;
    const int last = scaled.last;
    if (last > digits) return false;
    std::copy(buffer, buffer + last, out);
    point = length - decimals;
    minus = value < 0;
    return true;
}

// The text of the common value, without padding: its rounding to
// `decimals` is n / 10^decimals with a whole n below 10^15 whose digits, up
// to the last that is not 0, fit in `digits`, as does its integer part (no
// exponent form). It is then the digits of n with the point put in and the
// zeros after the last digit that is not 0 left out, exactly what the
// general layout below writes, in one pass and without a buffer that grows.
// Null where it does not apply, else the end of what was written (at most
// 40 units).
template <typename Unit>
Unit* WriteRoundedDecimal(double value, int digits, int decimals, Unit* out) {
    // A whole value (the most common one) is its own digits: the scaled form
    // would be them followed by `decimals` zeros, all left out again.
    if (decimals >= 0 && decimals <= kMaxExactDecimals) {
        const double magnitude = std::fabs(value);
        if (magnitude * kExactPowers[decimals] < kExactDigitsLimit) {
            const auto whole = static_cast<std::uint64_t>(magnitude);
            if (static_cast<double>(whole) == magnitude) {
                if (whole == 0) {
                    *out++ = Unit('0');
                    return out;
                }
                char buffer[24];
                const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, whole);
                if (end - buffer > digits) return nullptr;
                if (value < 0) *out++ = Unit('-');
                for (const char* p = buffer; p < end; ++p) *out++ = Unit(*p);
                return out;
            }
        }
    }
    ScaledDigits scaled;
    if (!ReadScaledDigits(value, decimals, scaled)) return nullptr;
    if (scaled.length == 0) {
        // A value that rounds to 0 has no sign, -0 included.
        *out++ = Unit('0');
        return out;
    }
    const char* buffer = scaled.digits;
    const int last = scaled.last;
    const int point = scaled.length - decimals;
    if (last > digits || point > digits) return nullptr;
    if (value < 0) *out++ = Unit('-');
    if (point <= 0) {
        *out++ = Unit('0');
        *out++ = Unit('.');
        for (int i = point; i < 0; ++i) *out++ = Unit('0');
        for (int i = 0; i < last; ++i) *out++ = Unit(buffer[i]);
        return out;
    }
    for (int i = 0; i < point; ++i) *out++ = Unit(buffer[i]);
    if (last > point) {
        *out++ = Unit('.');
        for (int i = point; i < last; ++i) *out++ = Unit(buffer[i]);
    }
    return out;
}

// At least 1 and at most 15 significant digits, whatever is asked.
int SignificantDigitCount(int digits) { return digits > 15 ? 15 : digits < 1 ? 1 : digits; }

}  // namespace

void AppendDoubleText(std::string& out, double value, int digits, int decimals, bool pad) {
    digits = SignificantDigitCount(digits);
    if (!pad) {
        char units[48];
        if (const char* end = WriteRoundedDecimal(value, digits, decimals, units)) {
            out.append(units, static_cast<std::size_t>(end - units));
            return;
        }
    }
    char significant[16];
    int point = 0;
    bool minus = false;
    if (!ExactRoundedDigits(value, digits, decimals, significant, point, minus)) {
        // A negative count of decimals leaves the value unrounded and writes
        // no decimals: ROUND( with a negative count drops the fraction as it
        // stands.
        double v = RoundDouble(value, decimals);
        if (std::isnan(v)) {
            out += "NaN";
            return;
        }
        if (std::isinf(v)) {
            out += v < 0 ? "-INF" : "INF";
            return;
        }
        minus = v < 0;
        point = SignificantDigits(minus ? -v : v, digits, significant);
    }

    if (minus) out += '-';
    const std::size_t start = out.size();
    bool exponentForm = false;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        int take = std::min(decimals + point, digits);
        if (take > 0) out.append(significant, static_cast<std::size_t>(take));
    } else if (point > digits) {
        out.append(significant, static_cast<std::size_t>(digits));
        out += "E+";
        char exponent[8];
        const auto [end, ec] = std::to_chars(exponent, exponent + sizeof exponent, point - digits);
        out.append(exponent, end);
        exponentForm = true;
    } else {
        out.append(significant, static_cast<std::size_t>(point));
        out += '.';
        int take = std::min(decimals, digits - point);
        if (take > 0) out.append(significant + point, static_cast<std::size_t>(take));
    }
    if (!exponentForm && decimals > 0) {
        std::size_t dot = out.find('.', start);
        while (out.size() > dot + 1 && out.back() == '0') out.pop_back();
    }
    if (out.back() == '.') out.pop_back();
    if (pad && decimals > 0 && !exponentForm) {
        std::size_t dot = out.find('.', start);
        if (dot == std::string::npos) {
            dot = out.size();
            out += '.';
        }
        out.append(static_cast<std::size_t>(decimals) - (out.size() - dot - 1), '0');
    }
}

Text DoubleToText(double value, int digits, int decimals, bool pad) {
    if (!pad) {
        char16_t units[48];
        if (const char16_t* end = WriteRoundedDecimal(value, SignificantDigitCount(digits), decimals, units)) {
            return Text(std::u16string_view(units, static_cast<std::size_t>(end - units)));
        }
    }
    // The characters are laid out in a buffer of this thread that keeps its
    // capacity, so a number costs no allocation beyond the text's own.
    thread_local std::string chars;
    chars.clear();
    AppendDoubleText(chars, value, digits, decimals, pad);
    return AsciiText(chars.data(), chars.data() + chars.size());
}

Text NumericValueText(const Text& text) { return DoubleToText(TextToDouble(text), 18, 9, false); }

namespace {

// Newton's iteration for the positive n-th root of a positive value, from a
// start value, until the step is within ten machine epsilons of the result.
// Returns false when it has not settled within the step budget.
bool NewtonRoot(double value, int n, double& x, int budget) {
    const double tolerance = 10 * std::numeric_limits<double>::epsilon();
    for (int step = 0; step < budget; ++step) {
        double next = ((n - 1) * x + value / std::pow(x, n - 1)) / n;
        bool settled = !(std::fabs(x - next) > std::fabs(next) * tolerance);
        x = next;
        if (settled) return true;
    }
    return false;
}

}  // namespace

double NthRoot(double value, int n) {
    if (value == 0) return 0;
    if (n < 1 || std::isnan(value) || (value < 0 && n % 2 == 0))
        return std::numeric_limits<double>::quiet_NaN();
    // The odd root of a negative value is the mirror of the positive root;
    // iterating on the negative value from 1.0 can land on x = 0 and run off
    // to infinity (the cube root of -2 would be -inf).
    if (value < 0) return -NthRoot(-value, n);
    double x = 1.0;
    // From 1.0 the iteration creeps towards the roots of huge values or of
    // high orders; past the budget it restarts next to the root.
    if (!NewtonRoot(value, n, x, 2000)) {
        x = std::pow(value, 1.0 / n);
        NewtonRoot(value, n, x, 100);
    }
    return x;
}

namespace {

template <typename Accept>
int AllCharsPass(const Text& text, int count, Accept accept) {
    for (int i = 0; i < count; ++i)
        if (i >= text.GetLength() || !accept(text.GetAt(i))) return 0;
    return 1;
}

}  // namespace

int IsDigitsOnly(const Text& text, int count) { return AllCharsPass(text, count, IsDigitUnit); }

int IsNumberChars(const Text& text, int count) {
    return AllCharsPass(text, count, [](char16_t c) {
        return IsDigitUnit(c) || c == u'+' || c == u'-' || c == u'.';
    });
}

}  // namespace wc
