// Interleaved 2 of 5: digit pairs between the start "nnnn" and the stop "wnn".
#include "printing/barcodes/interleaved2of5_symbol.h"

#include <array>

namespace wc {
namespace {

// Five elements of each digit, two of them wide.
constexpr std::array<std::string_view, 10> kDigitElements = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

}  // namespace

// The tens digit supplies the five bars and the units digit the five spaces, taken in turn. For
// example, 12 interleaves "wnnnw" and "nwnnw" into "wnnwnnnnww".
std::string Interleaved2of5Symbol::PairPattern(int pair) {
    if (pair < 0 || pair > 99)
        return {};
    const std::string_view bars = kDigitElements[std::size_t(pair / 10)];
    const std::string_view spaces = kDigitElements[std::size_t(pair % 10)];
    std::string pattern;
    for (std::size_t i = 0; i < 5; ++i) {
        pattern += bars[i];
        pattern += spaces[i];
    }
    return pattern;
}

bool Interleaved2of5Symbol::Prepare(std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return Fail("Interleaved 2 of 5 cannot encode the character " +
                        DescribeCharacter(text[i], i));
    // The leading zero is inserted after the digit check, so Draw always sees an even number of
    // digits and can take them in pairs.
    if (text.size() % 2 == 1)
        text.insert(text.begin(), u'0');
    return true;
}

// Each digit is five elements, two of them wide; the start is four narrow, and the stop is one
// wide and two narrow. For example, "12" with narrow 1 and wide 3 gives 2·9 + 6 + 3 = 27.
std::int64_t Interleaved2of5Symbol::MeasureWidth() const {
    return std::int64_t(text_.size()) * (3 * narrow_ + 2 * wide_) + 6 * narrow_ + wide_;
}

void Interleaved2of5Symbol::Draw() {
    DrawElements("nnnn");
    for (std::size_t i = 0; i + 1 < text_.size(); i += 2)
        DrawElements(PairPattern((text_[i] - '0') * 10 + (text_[i + 1] - '0')));
    DrawElements("wnn");
}

}  // namespace wc
