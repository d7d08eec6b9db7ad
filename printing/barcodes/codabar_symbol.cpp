// Codabar: start and stop letters, the element patterns and the drawing.
#include "printing/barcodes/codabar_symbol.h"

#include <array>

namespace wc {
namespace {

// Each character's pattern sits at the same index in kPatterns. Only uppercase A to D serve as
// start and stop letters.
constexpr std::u16string_view kCharacters = u"0123456789-$:/.+ABCD";
// Each pattern has eight elements drawn alternately from a bar, so every character ends on a space
// that parts it from the next.
constexpr std::array<std::string_view, 20> kPatterns = {
    "nnnnnwwn", "nnnnwwnn", "nnnwnnwn", "wwnnnnnn", "nnwnnwnn",  // 0-4
    "wnnnnwnn", "nwnnnnwn", "nwnnwnnn", "nwwnnnnn", "wnnwnnnn",  // 5-9
    "nnnwwnnn", "nnwwnnnn", "wnnnwnwn", "wnwnnnwn", "wnwnwnnn",  // - $ : / .
    "nnwnwnwn", "nnwwnwnn", "nwnwnnwn", "nnnwnwwn", "nnnwwwnn",  // + A B C D
};

bool IsStartStop(char16_t c) { return c >= 'A' && c <= 'D'; }

}  // namespace

std::string_view CodabarSymbol::ElementPattern(char16_t character) {
    const std::size_t index = kCharacters.find(character);
    // An unknown character gets an empty pattern, which Prepare refuses.
    return index == std::u16string_view::npos ? std::string_view() : kPatterns[index];
}

bool CodabarSymbol::Prepare(std::u16string& text) {
    // A missing start letter becomes 'A' and a missing stop letter becomes 'B': "123" turns into
    // "A123B", while "C45D" stays as it is.
    if (text.empty() || !IsStartStop(text.front()))
        text.insert(text.begin(), u'A');
    if (!IsStartStop(text.back()))
        text.push_back(u'B');
    // Start and stop letters inside the data would end the symbol early.
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (IsStartStop(text[i]) || ElementPattern(text[i]).empty())
            return Fail("Codabar cannot encode the character " + DescribeCharacter(text[i], i));
    // Positions in the failure text count within the amended text. With an inserted start letter,
    // "1x2" reports x at position 3.
    return true;
}

// Sums the same patterns Draw uses, so the width Setup stores matches what is drawn. A pattern of
// six narrow and two wide elements, at widths 2 and 6, measures 24.
std::int64_t CodabarSymbol::MeasureWidth() const {
    std::int64_t width = 0;
    for (char16_t c : text_) {
        const std::string_view pattern = ElementPattern(c);
        for (char element : pattern)
            width += element == 'n' ? narrow_ : wide_;
    }
    return width;
}

void CodabarSymbol::Draw() {
    // No gap is added between characters; the trailing space of each pattern separates them.
    for (char16_t c : text_)
        DrawElements(ElementPattern(c));
}

}  // namespace wc
