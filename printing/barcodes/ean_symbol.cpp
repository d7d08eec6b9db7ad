// EAN-13: number sets A, B and C, the parity of the first digit and the guards.
#include "printing/barcodes/ean_symbol.h"

#include <array>

namespace wc {
namespace {

// Number set A (odd parity), starting with a space; set C is the same widths
// starting with a bar.
constexpr std::array<std::string_view, 10> kOddWidths = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
// Number set B (even parity), starting with a space.
constexpr std::array<std::string_view, 10> kEvenWidths = {
    "1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113"};
// Sets of the second to sixth digits by the first digit ("O" odd, "E" even).
constexpr std::array<std::string_view, 10> kParity = {
    "OOOOO", "OEOEE", "OEEOE", "OEEEO", "EOOEE", "EEOOE", "EEEOO", "EOEOE", "EOEEO", "EEOEO"};

constexpr std::size_t kDigits = 12;

}  // namespace

std::u16string EanSymbol::TwelveDigits(std::u16string_view text) {
    std::u16string digits(kDigits, u'0');
    digits += text.substr(0, kDigits);
    return digits.substr(digits.size() - kDigits);
}

int EanSymbol::ComputeCheckDigit(std::u16string_view digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

bool EanSymbol::Prepare(std::u16string& text) {
    if (text.size() != kDigits)
        return Fail("EAN-13 needs 12 digits, not " + std::to_string(text.size()) + " characters");
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return Fail("EAN-13 cannot encode the character " + DescribeCharacter(text[i], i));
    return true;
}

std::int64_t EanSymbol::MeasureWidth() const { return 95 * std::int64_t(narrow_); }

void EanSymbol::Draw() {
    const auto digit = [this](std::size_t i) { return std::size_t(text_[i] - '0'); };
    DrawRuns("111", true, guardExtension_);
    DrawRuns(kOddWidths[digit(1)], false);
    const std::string_view parity = kParity[digit(0)];
    for (std::size_t i = 2; i <= 6; ++i)
        DrawRuns(parity[i - 2] == 'O' ? kOddWidths[digit(i)] : kEvenWidths[digit(i)], false);
    DrawRuns("11111", false, guardExtension_);
    for (std::size_t i = 7; i < kDigits; ++i)
        DrawRuns(kOddWidths[digit(i)], true);
    DrawRuns(kOddWidths[std::size_t(ComputeCheckDigit(text_))], true);
    DrawRuns("111", true, guardExtension_);
}

}  // namespace wc
