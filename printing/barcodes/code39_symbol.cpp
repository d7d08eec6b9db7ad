// Code 39: the full-ASCII table, the element patterns and the drawing.
#include "printing/barcodes/code39_symbol.h"

#include <array>

namespace wc {
namespace {

// Indexed by character code 0..127, each entry holds the one or two Code 39 characters that carry
// that code. A two-character entry starts with one of the shifts "$", "%", "/" or "+". Draw and
// CountCharacters both walk these entries, so editing one changes both the bars and the measured
// width.
constexpr std::array<std::string_view, 128> kFullAscii = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G",
    "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W",
    "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ", "/A", "/B", "/C", "/D", "/E", "/F", "/G",
    "/H", "/I", "/J", "/K", "/L", "-", ".", "/O",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G",
    "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W",
    "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",};

// These are the 44 encodable characters in the same order as kPatterns, so a character's position
// here is the index of its pattern.
constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// Five bars and four spaces, three of them wide, and the narrow gap.
constexpr std::array<std::string_view, 44> kPatterns = {
    "nnnwwnwnnn", "wnnwnnnnwn", "nnwwnnnnwn", "wnwwnnnnnn", "nnnwwnnnwn",  // 0-4
    "wnnwwnnnnn", "nnwwwnnnnn", "nnnwnnwnwn", "wnnwnnwnnn", "nnwwnnwnnn",  // 5-9
    "wnnnnwnnwn", "nnwnnwnnwn", "wnwnnwnnnn", "nnnnwwnnwn", "wnnnwwnnnn",  // A-E
    "nnwnwwnnnn", "nnnnnwwnwn", "wnnnnwwnnn", "nnwnnwwnnn", "nnnnwwwnnn",  // F-J
    "wnnnnnnwwn", "nnwnnnnwwn", "wnwnnnnwnn", "nnnnwnnwwn", "wnnnwnnwnn",  // K-O
    "nnwnwnnwnn", "nnnnnnwwwn", "wnnnnnwwnn", "nnwnnnwwnn", "nnnnwnwwnn",  // P-T
    "wwnnnnnnwn", "nwwnnnnnwn", "wwwnnnnnnn", "nwnnwnnnwn", "wwnnwnnnnn",  // U-Y
    "nwwnwnnnnn", "nwnnnnwnwn", "wwnnnnwnnn", "nwwnnnwnnn", "nwnwnwnnnn",  // Z - . space $
    "nwnwnnnwnn", "nwnnnwnwnn", "nnnwnwnwnn", "nwnnwnwnnn",                // / + % *
};

}  // namespace

// Any code from 128 up falls outside the table and yields the empty view, which Prepare treats as
// a refusal.
std::string_view Code39FullAscii(char16_t character) {
    return character < kFullAscii.size() ? kFullAscii[character] : std::string_view();
}

// The count starts at 2 for the start and stop "*". Each text character adds the length of its
// full-ASCII entry, so "a" (entry "+A") adds 2 and "A" adds 1.
int Code39Symbol::CountCharacters(std::u16string_view text) {
    int count = 2;
    for (char16_t c : text)
        count += int(Code39FullAscii(c).size());
    return count;
}

std::string_view Code39Symbol::ElementPattern(char character) {
    const std::size_t index = kCharacters.find(character);
    return index == std::string_view::npos ? std::string_view() : kPatterns[index];
}

bool Code39Symbol::Prepare(std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Code39FullAscii(text[i]).empty())
            return Fail("Code 39 cannot encode the character " + DescribeCharacter(text[i], i));
    return true;
}

// Each pattern has ten entries, three of them wide, so every character costs 3 wide plus 7 narrow.
// For example, "A" with narrow 1 and wide 3 gives 3 characters × 16 = 48.
std::int64_t Code39Symbol::MeasureWidth() const {
    return std::int64_t(CountCharacters(text_)) * (3 * wide_ + 7 * narrow_);
}

// The stop is drawn from the same pattern as the start, trailing gap included, which matches what
// MeasureWidth counts.
void Code39Symbol::Draw() {
    DrawElements(ElementPattern('*'));
    for (char16_t c : text_)
        for (char part : Code39FullAscii(c))
            DrawElements(ElementPattern(part));
    DrawElements(ElementPattern('*'));
}

}  // namespace wc
