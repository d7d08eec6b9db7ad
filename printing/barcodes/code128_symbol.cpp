// Code 128: from the text to symbol values, the check value and the bars.
#include "printing/barcodes/code128_symbol.h"

#include <array>

namespace wc {
namespace {

// Bar and space widths in modules of the symbol values 0 to 106 (103, 104,
// 105 the start characters A, B, C; 106 the stop with its final bar).
constexpr std::array<std::string_view, 107> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kCodeA = 101;
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStop = 106;

// Value of a character in set A (control characters, space to "_") or set B
// (space to "~"); -1 when the set has none. The codes 195 to 206 stand for
// the symbol values 95 to 106 in both sets, so a text can carry them.
int ValueInSet(char16_t c, int set) {
    if (c >= 195 && c <= 206)
        return c - 100;
    if (set == Code128Symbol::kSetA) {
        if (c < 32)
            return c + 64;
        return c <= 95 ? c - 32 : -1;
    }
    return c >= 32 && c <= 126 ? c - 32 : -1;
}

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view Code128Symbol::ModuleWidths(int value) {
    return value >= 0 && value < int(kWidths.size()) ? kWidths[std::size_t(value)] : std::string_view();
}

bool Code128Symbol::Prepare(std::u16string& text) {
    values_.clear();
    const std::size_t length = text.size();
    if (length >= 2 && IsDigit(text[0]) && IsDigit(text[1]))
        startSet_ = kSetC;
    else if (length > 0 && ValueInSet(text[0], kSetB) >= 0)
        startSet_ = kSetB;
    else
        startSet_ = kSetA;
    if (gs1_)
        values_.push_back(kFnc1);

    int set = startSet_;
    for (std::size_t i = 0; i < length;) {
        const char16_t c = text[i];
        if (i + 1 < length && IsDigit(c) && IsDigit(text[i + 1])) {
            if (set != kSetC) {
                values_.push_back(kCodeC);
                set = kSetC;
            }
            values_.push_back((c - '0') * 10 + (text[i + 1] - '0'));
            i += 2;
            continue;
        }
        if (gs1_ && c == fnc1Key_) {
            values_.push_back(kFnc1);
            ++i;
            continue;
        }
        if (set == kSetC || ValueInSet(c, set) < 0) {
            // Leave for set A when the character is there, else for set B.
            const int other = ValueInSet(c, kSetA) >= 0 && set != kSetA ? kSetA : kSetB;
            if (ValueInSet(c, other) < 0)
                return Fail("Code 128 cannot encode the character " + DescribeCharacter(c, i));
            values_.push_back(other == kSetA ? kCodeA : kCodeB);
            set = other;
        }
        values_.push_back(ValueInSet(c, set));
        ++i;
    }
    return true;
}

std::int64_t Code128Symbol::MeasureWidth() const {
    // Start (11 modules), the values, the check character (11) and stop (13).
    return std::int64_t(narrow_) * (11 * std::int64_t(values_.size()) + 35);
}

int Code128Symbol::ComputeCheckValue() const {
    int sum = kStartA + startSet_;
    int weight = 1;
    for (int value : values_)
        sum += weight++ * value;
    return sum % 103;
}

void Code128Symbol::Draw() {
    DrawRuns(ModuleWidths(kStartA + startSet_), true);
    for (int value : values_)
        DrawRuns(ModuleWidths(value), true);
    DrawRuns(ModuleWidths(ComputeCheckValue()), true);
    DrawRuns(ModuleWidths(kStop), true);
}

}  // namespace wc
