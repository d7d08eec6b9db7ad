// The text type's operations, its UTF-8 bridge and the wide-character classes
// (space, case, digit, letter) that the device's runtime provides.
#include "platform/text.h"

#include <algorithm>

namespace wc {

namespace {

// Pairs of upper/lower letters laid out alternately (upper at the even or odd
// code point of each pair) inside a block.
struct AlternatingBlock {
    char16_t first;
    char16_t last;
    // True when the upper-case unit of each pair has the even code point; parity alone decides
    // which unit of a pair is upper.
    bool upperIsEven;
};

// A range must start on a pair boundary for the parity rule to pair the right units.
constexpr AlternatingBlock kAlternatingBlocks[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true},  {0x0179, 0x017E, false}, {0x01A0, 0x01A5, true},
    {0x01CD, 0x01DC, false}, {0x01DE, 0x01EF, true},  {0x01F8, 0x021F, true},
    {0x0222, 0x0233, true},  {0x03D8, 0x03EF, true},  {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
    {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},
};

// Blocks where lower case sits at a fixed distance above upper case.
struct OffsetBlock {
    char16_t upperFirst;
    char16_t upperLast;
    // Lower case is upper plus offset for every unit in the upper range; ToUpperUnit tests the
    // range shifted by the offset.
    int offset;
};

// Where ranges overlap, the earlier block decides, since both case functions return on the first
// block that holds the unit.
constexpr OffsetBlock kOffsetBlocks[] = {
    {0x0041, 0x005A, 0x20}, {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20},
    {0x0391, 0x03A1, 0x20}, {0x03A3, 0x03AB, 0x20}, {0x0388, 0x038A, 0x25},
    {0x038E, 0x038F, 0x3F}, {0x0410, 0x042F, 0x20}, {0x0400, 0x040F, 0x50},
    {0x0531, 0x0556, 0x30}, {0xFF21, 0xFF3A, 0x20},
};

// One-to-one pairs, upper first; they are checked after both block tables, so a unit inside a
// block never reaches them.
constexpr std::pair<char16_t, char16_t> kSinglePairs[] = {
    {0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x0130, 0x0069},
    {0x0181, 0x0253}, {0x0186, 0x0254}, {0x018F, 0x0259}, {0x04C0, 0x04CF},
};

}  // namespace

bool IsSpaceUnit(char16_t unit) {
    if (unit >= 0x09 && unit <= 0x0D) return true;
    switch (unit) {
        case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return unit >= 0x2000 && unit <= 0x200A;
    }
}

char16_t ToLowerUnit(char16_t unit) {
    // ASCII is decided here without the tables.
    if (unit < 0x80) return (unit >= 'A' && unit <= 'Z') ? unit + 0x20 : unit;
    // Offset blocks are tried before alternating blocks and single pairs, and the first range
    // holding the unit decides even if a later table also names it.
    for (const auto& b : kOffsetBlocks)
        if (unit >= b.upperFirst && unit <= b.upperLast) return static_cast<char16_t>(unit + b.offset);
    for (const auto& b : kAlternatingBlocks)
        if (unit >= b.first && unit <= b.last)
            return ((unit % 2 == 0) == b.upperIsEven) ? unit + 1 : unit;
    for (const auto& [upper, lower] : kSinglePairs)
        if (unit == upper) return lower;
    return unit;
}

char16_t ToUpperUnit(char16_t unit) {
    if (unit < 0x80) return (unit >= 'a' && unit <= 'z') ? unit - 0x20 : unit;
    for (const auto& b : kOffsetBlocks)
        if (unit >= b.upperFirst + b.offset && unit <= b.upperLast + b.offset)
            return static_cast<char16_t>(unit - b.offset);
    // This lower form has no block or pair of its own, so it is mapped before the tables.
    if (unit == 0x03C2) return 0x03A3;  // final sigma
    for (const auto& b : kAlternatingBlocks)
        if (unit >= b.first && unit <= b.last)
            return ((unit % 2 == 0) != b.upperIsEven) ? unit - 1 : unit;
    for (const auto& [upper, lower] : kSinglePairs)
        if (unit == lower && upper != 0x0130) return upper;
    return unit;
}

// Only the ten ASCII digits count.
bool IsDigitUnit(char16_t unit) { return unit >= '0' && unit <= '9'; }

// Letters are judged by whole code-point ranges rather than the case tables, so caseless scripts
// count too; within some ranges the listed units are excluded.
bool IsAlphaUnit(char16_t unit) {
    if (unit < 0x80) return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
    if (unit == 0xAA || unit == 0xB5 || unit == 0xBA) return true;
    if (unit >= 0xC0 && unit <= 0x24F) return unit != 0xD7 && unit != 0xF7;
    if (unit >= 0x370 && unit <= 0x3FF) return unit != 0x375 && unit != 0x37E && unit != 0x384 && unit != 0x385 && unit != 0x387;
    if (unit >= 0x400 && unit <= 0x52F) return !(unit >= 0x482 && unit <= 0x489);
    if (unit >= 0x531 && unit <= 0x587) return true;
    if (unit >= 0x5D0 && unit <= 0x5EA) return true;      // Hebrew
    if (unit >= 0x621 && unit <= 0x64A) return true;      // Arabic
    if (unit >= 0x1E00 && unit <= 0x1FFF) return true;    // Latin and Greek extended
    if (unit >= 0x3040 && unit <= 0x30FF) return true;    // Kana
    if (unit >= 0x4E00 && unit <= 0x9FFF) return true;    // CJK ideographs
    if (unit >= 0xAC00 && unit <= 0xD7A3) return true;    // Hangul
    if (unit >= 0xFF21 && unit <= 0xFF3A) return true;
    if (unit >= 0xFF41 && unit <= 0xFF5A) return true;
    return false;
}

Text IntText(long long value) {
    // The digits are written from the right into a buffer on the stack and
    // copied once: row writes and the interpreter make numbers into texts
    // all the time.
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* first = end;
    // Negation in unsigned arithmetic handles the most negative value: its magnitude
    // 9223372036854775808 has no signed form, and its 19 digits plus the sign fit the 24 units.
    unsigned long long magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    // A do-while writes one digit even for 0, giving "0".
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = u'-';
    return Text(first, static_cast<std::size_t>(end - first));
}

Text Text::FromLatin1(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    // Each byte is read as unsigned, so 0x80–0xFF become units 0x0080–0x00FF instead of
    // sign-extended values.
    for (std::size_t i = 0; i < bytes.size(); ++i) units[i] = static_cast<unsigned char>(bytes[i]);
    return Text(std::move(units));
}

Text Text::FromUtf8(std::string_view utf8) {
    // Every byte gives at most one unit (a four-byte sequence gives two), so
    // the units are written into room made once and cut to length.
    std::u16string out(utf8.size(), u'\0');
    char16_t* w = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            *w++ = c;
            ++p;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The lead byte's high bits fix how many continuation bytes follow and its low bits start
        // cp; min is the smallest value that length may encode, so overlong forms fail below. A
        // stray continuation byte or 0xF8 and above takes the last branch.
        if ((c & 0xE0) == 0xC0) { need = 1; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { need = 2; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { need = 3; cp = c & 0x07; min = 0x10000; }
        else { *w++ = 0xFFFD; ++p; continue; }
        int got = 0;
        const unsigned char* q = p + 1;
        // Stops at the first byte that is not a continuation; that byte is not consumed and starts
        // the next sequence.
        while (got < need && q < end && (*q & 0xC0) == 0x80) {
            cp = (cp << 6) | (*q & 0x3F);
            ++q;
            ++got;
        }
        // Example: C0 80 decodes to 0, below min 0x80, so both bytes give one U+FFFD; E2 followed
        // by 41 gives U+FFFD and then 0x41.
        if (got < need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A truncated or malformed sequence becomes one replacement
            // character and reading resumes after the bytes it took.
            *w++ = 0xFFFD;
            p = q;
            continue;
        }
        // 0x1F600 minus 0x10000 is 0xF600; its high ten bits 0x3D give 0xD83D and its low ten bits
        // 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *w++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *w++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *w++ = static_cast<char16_t>(cp);
        }
        p = q;
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    return Text(std::move(out));
}

// Appends the UTF-8 form of UTF-16 units to out (a unit of a broken
// surrogate pair as U+FFFD).
static void AppendUtf8(std::string& out, std::u16string_view units) {
    // A unit takes at most three bytes (a surrogate pair, two units, four),
    // so the bytes are written into room made once and cut to length.
    const std::size_t start = out.size();
    out.resize(start + 3 * units.size());
    char* w = out.data() + start;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp < 0x80) {
            *w++ = static_cast<char>(cp);
            continue;
        }
        // A high surrogate followed by a low one joins into one code point, 0xD83D 0xDE00 giving
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips the low unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Below 0x800 takes two bytes, below 0x10000 three, else four; only a joined pair reaches
        // four, within the six bytes reserved for its two units.
        if (cp < 0x800) {
            *w++ = static_cast<char>(0xC0 | (cp >> 6));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *w++ = static_cast<char>(0xE0 | (cp >> 12));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *w++ = static_cast<char>(0xF0 | (cp >> 18));
            *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string Text::ToUtf8() const {
    std::string out;
    AppendUtf8(out, units_);
    return out;
}

std::string Text::ToTruncatedBytes() const {
    std::string out(units_.size(), '\0');
    // Units above 0xFF lose their high byte, so the view does not round-trip: 0x0141 becomes byte
    // 0x41.
    for (std::size_t i = 0; i < units_.size(); ++i) out[i] = static_cast<char>(units_[i] & 0xFF);
    return out;
}

char16_t Text::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) return 0;
    return units_[static_cast<std::size_t>(index)];
}

void Text::SetAt(int index, char16_t unit) {
    if (index >= 0 && index < GetLength()) units_[static_cast<std::size_t>(index)] = unit;
}

Text Text::Left(int count) const {
    if (count <= 0) return Text();
    if (count >= GetLength()) return *this;
    return Text(units_.substr(0, static_cast<std::size_t>(count)));
}

Text Text::Right(int count) const {
    if (count <= 0) return Text();
    if (count >= GetLength()) return *this;
    return Text(units_.substr(units_.size() - static_cast<std::size_t>(count)));
}

Text Text::Mid(int start) const { return Mid(start, GetLength()); }

Text Text::Mid(int start, int count) const {
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start >= GetLength() || count == 0) return Text();
    // The end is computed in long long so start plus a huge count cannot overflow int; on
    // "abcdef", Mid(4, 10) gives end 14, clamped to 6, and "ef".
    long long end = static_cast<long long>(start) + count;
    if (end > GetLength()) end = GetLength();
    return Text(units_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

int Text::Find(char16_t unit, int start) const {
    if (start < 0) start = 0;
    // A start at the length gives -1 here, unlike the substring search below.
    if (start >= GetLength()) return -1;
    auto pos = units_.find(unit, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int Text::Find(std::u16string_view sub, int start) const {
    if (start < 0) start = 0;
    // A start equal to the length is allowed, so an empty sub is found at the end: "ab" with start
    // 2 gives 2.
    if (start > GetLength()) return -1;
    auto pos = std::u16string_view(units_).find(sub, static_cast<std::size_t>(start));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int Text::ReverseFind(char16_t unit) const {
    auto pos = units_.rfind(unit);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int Text::FindOneOf(std::u16string_view set) const {
    auto pos = std::u16string_view(units_).find_first_of(set);
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int Text::Replace(std::u16string_view oldText, std::u16string_view newText) {
    // An empty oldText would match at every position without advancing, so it replaces nothing.
    if (oldText.empty() || units_.empty()) return 0;
    std::u16string out;
    int count = 0;
    std::size_t from = 0;
    for (;;) {
        auto pos = std::u16string_view(units_).find(oldText, from);
        if (pos == std::u16string_view::npos) break;
        out.append(units_, from, pos - from);
        out.append(newText);
        // The search resumes after the match, so matches never overlap and inserted text is never
        // searched: "aaa" with "aa" to "b" gives "ba" and a count of 1.
        from = pos + oldText.size();
        ++count;
    }
    // With no match the text is left untouched.
    if (count == 0) return 0;
    out.append(units_, from, std::u16string::npos);
    units_ = std::move(out);
    return count;
}

int Text::Replace(char16_t oldUnit, char16_t newUnit) {
    int count = 0;
    for (auto& u : units_)
        if (u == oldUnit) { u = newUnit; ++count; }
    return count;
}

int Text::Remove(char16_t unit) {
    auto newEnd = std::remove(units_.begin(), units_.end(), unit);
    // std::remove moves kept units forward and returns the new end; the tail behind it is as long
    // as the number removed.
    int count = static_cast<int>(units_.end() - newEnd);
    units_.erase(newEnd, units_.end());
    return count;
}

void Text::Insert(int index, std::u16string_view s) {
    if (index < 0) index = 0;
    // Out-of-range indexes clamp, so -1 prepends and any index past the end appends.
    if (index > GetLength()) index = GetLength();
    units_.insert(static_cast<std::size_t>(index), s);
}

void Text::Delete(int index, int count) {
    if (index < 0 || count <= 0 || index >= GetLength()) return;
    // A count running past the end is cut by erase: Delete(4, 100) on "abcdef" leaves "abcd".
    units_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
}

Text& Text::TrimLeft() {
    std::size_t i = 0;
    while (i < units_.size() && IsSpaceUnit(units_[i])) ++i;
    units_.erase(0, i);
    return *this;
}

Text& Text::TrimRight() {
    std::size_t n = units_.size();
    while (n > 0 && IsSpaceUnit(units_[n - 1])) --n;
    units_.resize(n);
    return *this;
}

Text& Text::TrimLeft(char16_t unit) { return TrimLeft(std::u16string_view(&unit, 1)); }
Text& Text::TrimRight(char16_t unit) { return TrimRight(std::u16string_view(&unit, 1)); }

Text& Text::TrimLeft(std::u16string_view set) {
    auto pos = units_.find_first_not_of(set);
    // When every unit is in the set, find_first_not_of gives npos and the whole text is erased.
    units_.erase(0, pos == std::u16string::npos ? units_.size() : pos);
    return *this;
}

Text& Text::TrimRight(std::u16string_view set) {
    auto pos = units_.find_last_not_of(set);
    // When every unit is in the set, npos empties the text; otherwise the text keeps up to and
    // including that position.
    units_.resize(pos == std::u16string::npos ? 0 : pos + 1);
    return *this;
}

Text& Text::MakeUpper() {
    for (auto& u : units_) u = ToUpperUnit(u);
    return *this;
}

Text& Text::MakeLower() {
    for (auto& u : units_) u = ToLowerUnit(u);
    return *this;
}

int Text::Compare(std::u16string_view other) const {
    int r = std::u16string_view(units_).compare(other);
    // The standard compare may return any magnitude; it is reduced to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int Text::CompareNoCase(std::u16string_view other) const {
    std::size_t n = std::min(units_.size(), other.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Each pair is folded with ToLowerUnit before comparing, so the order is that of the
        // lowered units.
        char16_t a = ToLowerUnit(units_[i]);
        char16_t b = ToLowerUnit(other[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives
    // -1.
    if (units_.size() == other.size()) return 0;
    return units_.size() < other.size() ? -1 : 1;
}

bool Text::StartsWith(std::u16string_view prefix) const {
    // substr clamps at the text's length, so a prefix longer than the text compares unequal.
    return std::u16string_view(units_).substr(0, prefix.size()) == prefix;
}

bool Text::EndsWith(std::u16string_view suffix) const {
    // The size test comes first because the subtraction would otherwise wrap around.
    return units_.size() >= suffix.size() &&
           std::u16string_view(units_).substr(units_.size() - suffix.size()) == suffix;
}

}  // namespace wc
