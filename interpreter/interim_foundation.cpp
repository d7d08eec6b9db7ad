// The stand-in records and number conversions (see the header).
#include "interpreter/interim_foundation.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace wc {

// A null record is ignored, here and in Set, so callers may pass no record at all.
void ActionError::Clear(ActionError* record) {
    if (!record) return;
    record->code = 0;
    record->message.Empty();
    record->errorId.Empty();
    record->actionId = 0;
}

void ActionError::Set(ActionError* record, int code, const Text& message, const Text& errorId,
                      int actionId) {
    if (!record) return;
    record->code = code;
    record->message = message;
    record->errorId = errorId;
    record->actionId = actionId;
}

namespace {

// Space and the control characters from tab through carriage return, the set C's isspace uses in
// the C locale.
bool IsCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Keeps only the low 8 bits of a UTF-16 unit; the readers below compare those bits with ASCII
// characters.
unsigned char Narrow(char16_t unit) { return static_cast<unsigned char>(unit & 0xFF); }

}  // namespace

// Leading white space and one sign are skipped, then digits are read up to the first other
// character. No digits gives 0, and a result beyond int is clamped, so 99999999999 gives INT_MAX.
int TextToInt(std::u16string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsCSpace(Narrow(text[i]))) ++i;
    bool negative = false;
    if (i < n && (Narrow(text[i]) == '-' || Narrow(text[i]) == '+')) {
        negative = Narrow(text[i]) == '-';
        ++i;
    }
    long long value = 0;
    while (i < n) {
        unsigned char c = Narrow(text[i]);
        if (c < '0' || c > '9') break;
        // Growth stops once the value passes 2147483648, which keeps the long long from
        // overflowing yet still lets -2147483648 reach INT_MIN exactly.
        if (value <= 2147483648LL) value = value * 10 + (c - '0');
        ++i;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The digits, one point and an exponent are copied into an ASCII buffer for std::from_chars. The
// leading sign is applied afterwards, since from_chars takes no leading plus.
double TextToDouble(std::u16string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsCSpace(Narrow(text[i]))) ++i;
    char buffer[400];
    std::size_t len = 0;
    auto put = [&](char c) {
        if (len < sizeof buffer - 1) buffer[len++] = c;
    };
    bool negative = false;
    if (i < n && (Narrow(text[i]) == '-' || Narrow(text[i]) == '+')) {
        negative = Narrow(text[i]) == '-';
        ++i;
    }
    bool digits = false;
    while (i < n && Narrow(text[i]) >= '0' && Narrow(text[i]) <= '9') {
        put(static_cast<char>(Narrow(text[i++])));
        digits = true;
    }
    if (i < n && Narrow(text[i]) == '.') {
        put('.');
        ++i;
        while (i < n && Narrow(text[i]) >= '0' && Narrow(text[i]) <= '9') {
            put(static_cast<char>(Narrow(text[i++])));
            digits = true;
        }
    }
    // Without a digit on either side of the point the result is 0, as for "." or "-".
    if (!digits) return 0.0;
    if (i < n && (Narrow(text[i]) == 'e' || Narrow(text[i]) == 'E')) {
        std::size_t j = i + 1;
        std::size_t mark = len;
        put('e');
        if (j < n && (Narrow(text[j]) == '-' || Narrow(text[j]) == '+')) put(static_cast<char>(Narrow(text[j++])));
        bool expDigits = false;
        while (j < n && Narrow(text[j]) >= '0' && Narrow(text[j]) <= '9') {
            put(static_cast<char>(Narrow(text[j++])));
            expDigits = true;
        }
        // An e without exponent digits is dropped together with any sign after it, so 12e reads 12
        // and 1.5e+ reads 1.5.
        if (!expDigits) len = mark;
    }
    double value = 0.0;
    std::from_chars(buffer, buffer + len, value);
    return negative ? -value : value;
}

Text IntToText(long long value) { return IntText(value); }

namespace {

// Rounds the magnitude half away from zero, and the 0.000000001 added lifts halves stored just
// below. For 2.675 at 2 decimals, scaling gives 267.49999999999997; adding 0.5 and the nudge
// floors to 268, giving 2.68.
double RoundDouble(double value, int decimals) {
    if (decimals < 0) return value;
    double scale = std::pow(10.0, decimals);
    double magnitude = std::floor(std::fabs(value) * scale + 0.5 + 0.000000001) / scale;
    return value < 0 ? -magnitude : magnitude;
}

}  // namespace

// Take 1234.5 with 25 digits and 10 decimals: digits are capped at 15, and %.14e gives
// 1.23450000000000e+03. The digits are then 123450000000000 with the point after 4. Ten decimals
// give 1234.5000000000, and trailing zeros are then cut to leave 1234.5.
Text DoubleToText(double value, int significantDigits, int decimals, bool pad) {
    int digitsWanted = significantDigits > 15 ? 15 : (significantDigits < 1 ? 1 : significantDigits);
    double rounded = RoundDouble(value, decimals);
    bool negative = rounded < 0;
    double magnitude = std::fabs(rounded);
    if (!std::isfinite(magnitude)) magnitude = 0.0;
    // The significant digits and the position of the decimal point, as the
    // device's _ecvt gives them.
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.*e", digitsWanted - 1, magnitude);
    std::string digits;
    const char* p = scientific;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits += *p;
    }
    int point = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
    if (magnitude == 0.0) point = 0;
    const int count = static_cast<int>(digits.size());
    std::string out;
    // More integer digits than significant ones are written with an exponent: 1e20 at 15 digits
    // gives point 21 and prints 100000000000000E+6.
    if (point > count) {
        out = digits + "E+" + std::to_string(point - count);
        if (negative) out.insert(out.begin(), '-');
        return Text::FromAscii(out);
    }
    int d = decimals < 0 ? count : decimals;
    if (point >= 1) {
        out = digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point),
                             static_cast<std::size_t>(std::min(d, count - point)));
    } else {
        // A value below 0.1 starts with zeros after the point. 0.05 has point -1, so one zero and
        // then digits fill the ten decimals before trailing zeros go, leaving 0.05.
        out = "0.";
        int zeros = -point;
        int shown = 0;
        for (int i = 0; i < zeros && shown < d; ++i, ++shown) out += '0';
        for (int i = 0; i < count && shown < d; ++i, ++shown) out += digits[static_cast<std::size_t>(i)];
    }
    // At most as many trailing zeros as there are decimals go, so zeros of the integer part, as in
    // 100, stay.
    if (decimals > 0) {
        int removed = 0;
        while (removed < decimals && !out.empty() && out.back() == '0') {
            out.pop_back();
            ++removed;
        }
    }
    if (!out.empty() && out.back() == '.') out.pop_back();
    // Padding puts zeros back up to the decimals: 3 with 2 decimals gives 3.00.
    if (pad && decimals > 0) {
        std::size_t dot = out.find('.');
        if (dot == std::string::npos) {
            out += '.';
            dot = out.size() - 1;
        }
        while (static_cast<int>(out.size() - dot - 1) < decimals) out += '0';
    }
    // The sign is tested on the rounded value. -0.0004 at 2 decimals rounds to negative zero,
    // which is not below 0, so it is written 0.
    if (negative) out.insert(out.begin(), '-');
    return Text::FromAscii(out);
}

}  // namespace wc
