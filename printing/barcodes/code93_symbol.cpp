// Code 93: full-ASCII values, the two weighted check characters and the bars.
#include "printing/barcodes/code93_symbol.h"

#include <array>

#include "printing/barcodes/code39_symbol.h"

namespace wc {
namespace {

// A character's position in this string is its symbol value 0..42, and CharacterValue relies on
// that order.
constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// The order fixes each shift's value: "$" 43, "%" 44, "/" 45 and "+" 46. Code93FullAsciiValues
// finds the leading Code 39 shift character in this string.
constexpr std::string_view kShifts = "$%/+";  // values 43..46
constexpr int kStart = 47;
constexpr int kStopAndBar = 48;

constexpr std::array<std::string_view, 49> kWidths = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141", "1111411",
};

int CharacterValue(char c) { return int(kCharacters.find(c)); }

// Weighted sum from the last value to the first, the weights 1..limit repeating.
int WeightedCheck(const std::vector<int>& values, int limit) {
    // With limit 20, values {a, b, c} give c·1 + b·2 + a·3. The 21st value from the end gets
    // weight 1 again.
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += weight * *it;
        weight = weight == limit ? 1 : weight + 1;
    }
    return sum % 47;
}

}  // namespace

bool Code93FullAsciiValues(char16_t character, int& first, int& second) {
    if (character > 127)
        return false;
    const std::string_view code39 = Code39FullAscii(character);
    // "$", "%", "+" and "/" are characters of Code 93 itself.
    if (code39.size() == 1 || kCharacters.find(char(character)) != std::string_view::npos) {
        // A character is taken directly when its Code 39 entry is one character. The same holds
        // for "$", "%", "/" and "+", which Code 39 shifts but Code 93 has as its own values
        // 39..42.
        first = CharacterValue(char(character));
        second = -1;
        return true;
    }
    // Otherwise the first value is the shift and the second is the capital. For example, "a",
    // whose Code 39 entry is "+A", gives 46 and 10.
    first = 43 + int(kShifts.find(code39[0]));
    second = CharacterValue(code39[1]);
    return true;
}

std::string Code93FullAsciiChars(char16_t character) {
    int first = -1;
    int second = -1;
    if (!Code93FullAsciiValues(character, first, second))
        return {};
    if (second < 0)
        return std::string(1, char(character));
    // Shift values 43..46 map in turn to "&", "'", "(" and ")", so "a" becomes ")A".
    return {"&'()"[first - 43], kCharacters[std::size_t(second)]};
}

// Characters above 127 add nothing here, since Prepare refuses them anyway.
int Code93Symbol::CountCharacters(std::u16string_view text) {
    int count = 4;
    for (char16_t c : text) {
        int first = -1;
        int second = -1;
        if (Code93FullAsciiValues(c, first, second))
            count += second < 0 ? 1 : 2;
    }
    return count;
}

std::string_view Code93Symbol::ModuleWidths(int value) {
    return value >= 0 && value < int(kWidths.size()) ? kWidths[std::size_t(value)] : std::string_view();
}

bool Code93Symbol::Prepare(std::u16string& text) {
    values_.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        int first = -1;
        int second = -1;
        if (!Code93FullAsciiValues(text[i], first, second))
            return Fail("Code 93 cannot encode the character " + DescribeCharacter(text[i], i));
        values_.push_back(first);
        if (second >= 0)
            values_.push_back(second);
    }
    return true;
}

void Code93Symbol::CheckValues(int& first, int& second) const {
    // This works on a copy, so the first check value can be appended for the second sum without
    // altering values_.
    std::vector<int> values = values_;
    first = WeightedCheck(values, 20);
    values.push_back(first);
    second = WeightedCheck(values, 15);
}

// Every value, the start, the two check characters and the stop take 9 modules each, and the
// termination bar adds one more. A one-value text gives 9·5 + 1 = 46.
std::int64_t Code93Symbol::MeasureWidth() const {
    return std::int64_t(narrow_) * (9 * (std::int64_t(values_.size()) + 4) + 1);
}

void Code93Symbol::Draw() {
    DrawRuns(ModuleWidths(kStart), true);
    for (int value : values_)
        DrawRuns(ModuleWidths(value), true);
    int first = 0;
    int second = 0;
    // The check values are not stored; they are computed here from values_ each time the symbol is
    // drawn.
    CheckValues(first, second);
    DrawRuns(ModuleWidths(first), true);
    DrawRuns(ModuleWidths(second), true);
    DrawRuns(ModuleWidths(kStopAndBar), true);
}

}  // namespace wc
