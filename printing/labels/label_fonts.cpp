// The metric tables of the label printers' resident fonts. The proportional
// CPCL fonts list, per width, the character codes that have it; every code
// not listed (all below 32 and above 155) has the list's default width.
#include "printing/labels/label_fonts.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace wc {

namespace {

// One width and the codes that have it, written "58 106" or "111-113".
struct WidthRow {
    // A width in printer dots. LabelFontCharWidth returns it unscaled, so callers divide by dots
    // per unit themselves.
    std::uint8_t width;
    // Decimal codes separated by spaces. A range written first-last covers both ends. BuildWidths
    // parses this text on its first use, not at compile time.
    std::string_view codes;
};


using WidthTable = std::array<std::uint8_t, 256>;

// Expands a compact width list into a 256-entry lookup by character code. Every entry starts at
// the default, and then each row overwrites the codes it names, so a code listed in two rows keeps
// the later row's width. Example: the row {15, "32 99 111-113"} sets codes 32, 99, 111, 112 and
// 113 to 15.
template <std::size_t N>
WidthTable BuildWidths(std::uint8_t defaultWidth, const WidthRow (&rows)[N]) {
    WidthTable table;
    table.fill(defaultWidth);
    for (const WidthRow& row : rows) {
        std::size_t i = 0;
        while (i < row.codes.size()) {
            // Reads the decimal digits at i and advances past them. With no digit at i it returns
            // 0 and leaves i where it was.
            auto number = [&] {
                int value = 0;
                while (i < row.codes.size() && row.codes[i] >= '0' && row.codes[i] <= '9') {
                    value = value * 10 + (row.codes[i++] - '0');
                }
                return value;
            };
            // A lone number is a range of one code. After a '-' the second number is the inclusive
            // end.
            const int first = number();
            int last = first;
            if (i < row.codes.size() && row.codes[i] == '-') {
                ++i;
                last = number();
            }
            // The bound drops codes above 255. A range written high to low sets nothing.
            for (int code = first; code <= last && code < 256; ++code) table[code] = row.width;
            while (i < row.codes.size() && row.codes[i] == ' ') ++i;
        }
    }
    return table;
}

// Font 1 uses one table at every size. Fonts 4 and 5 switch between a table for sizes 0 and 1 and
// another for all other sizes.
constexpr std::uint8_t kFont1Default = 24;
constexpr WidthRow kFont1[] = {{8, "58 106"},
                           {9, "105"},
                           {10, "39 44 46"},
                           {11, "108 114"},
                           {12, "93 102 116"},
                           {13, "59 123 125 126"},
                           {14, "40 101 124 155"},
                           {15, "32 99 111-113"},
                           {16, "49 73 91 98 104 107 115 118 120"},
                           {17, "33 42 47 76 97 103 110 122"},
                           {18, "43 62 71 117 121"},
                           {19, "34 41 48 57 60 63 100"},
                           {20, "45 51 52 67 70 89"},
                           {21, "35 36 54 56 61 74"},
                           {22, "55 64 69"},
                           {23, "37 38 50 53 72 79 83 86 119"},
                           {25, "68 85 88 90"},
                           {26, "65 66 78 80-82 92 109"},
                           {27, "94"},
                           {28, "77 84 87"},
                           {29, "96"}};

// Font 4 at sizes exactly 0 or 1, as chosen by the small test in LabelFontCharWidth.
constexpr std::uint8_t kFont4SmallDefault = 23;
constexpr WidthRow kFont4Small[] = {{8, "39"},
                                {10, "105 106 108"},
                                {11, "44 46 58 59"},
                                {12, "32 47 73 91-93 124"},
                                {13, "33 102 116"},
                                {14, "40 41 45 96 123 125"},
                                {15, "34 114"},
                                {17, "42"},
                                {20, "122"},
                                {21, "74 94 100 115 118 120 121"},
                                {22, "99 107"},
                                {24, "63 97 98 103 111-113"},
                                {25, "43 60-62 90 126"},
                                {26, "70 84"},
                                {27, "83 86 88"},
                                {28, "38 65 69 75 80 89"},
                                {29, "66 85"},
                                {30, "67 68 72 82 119"},
                                {31, "78"},
                                {32, "71 79 81"},
                                {35, "77 109"},
                                {37, "37"},
                                {39, "87"},
                                {43, "64"}};

// Font 4 at any other size. Only the punctuation and symbol codes below differ from 51, so every
// letter and digit measures 51 dots.
constexpr std::uint8_t kFont4LargeDefault = 51;
constexpr WidthRow kFont4Large[] = {{22, "39"},
                                {26, "32 44 46 47 124"},
                                {31, "33 40 41 45 58 59 96"},
                                {36, "42"},
                                {40, "36 155"},
                                {44, "34"},
                                {54, "43 60-62"},
                                {56, "63"},
                                {82, "37"}};

// Font 5 at sizes exactly 0 or 1.
constexpr std::uint8_t kFont5SmallDefault = 16;
constexpr WidthRow kFont5Small[] = {{5, "124"},
                                {6, "32"},
                                {7, "39 47 92 105 106 108"},
                                {8, "33 40 41 58 59 91 93 96 102 116"},
                                {10, "44 46 73 94 115 123 125"},
                                {11, "99 101 114 122"},
                                {12, "34 36 48-57 63 74 95 97 103 118 120 121"},
                                {13, "35 42 98 111"},
                                {14, "43 60-62 83 100 104 110 112 113 117 155"},
                                {15, "70 80 107"},
                                {17, "69 90"},
                                {18, "65 67 68 78 82 85 86 88 89 119"},
                                {19, "37 71 72 75 79 81"},
                                {20, "126"},
                                {21, "38 109"},
                                {23, "64"},
                                {24, "77 87"}};

// Font 5 at any other size, including fractional ones such as 0.5.
constexpr std::uint8_t kFont5LargeDefault = 21;
constexpr WidthRow kFont5Large[] = {{8, "124"},
                                {10, "39"},
                                {11, "44 46 108"},
                                {12, "32 47 58 59 92 105 106"},
                                {13, "116"},
                                {14, "33 40 41 45 91 93 96 102"},
                                {15, "73 114"},
                                {16, "115"},
                                {17, "34 74"},
                                {18, "99 122"},
                                {19, "63 101"},
                                {20, "94 97 103 123 125"},
                                {22, "98 100 104 110 112 113 117 126"},
                                {23, "70 80 83"},
                                {24, "43 60-62"},
                                {25, "84"},
                                {26, "69 76 90"},
                                {28, "66 67 82"},
                                {30, "65 68 71 75 78 79 81 85 86 88 89 119"},
                                {31, "72"},
                                {33, "38 109"},
                                {35, "37"},
                                {37, "77"},
                                {39, "64"},
                                {40, "87"}};

// Line heights by size 0..7; the last column serves every other size.
struct LineHeightRow {
    // Matched against the whole font name, with case and length exact.
    std::u16string_view font;
    // Nine entries. Indexes 0 to 7 are whole sizes. Index 8 takes any size that WholeSize rejects.
    std::array<int, 9> bySize;
};

// Fonts 1 and 6 have one height at every size. Font 3 has no row, so it falls back to dotsPerUnit.
// Example: font "4" at size 3 gives 90 dots, while size 2.5 uses the last column and gives 450.
constexpr LineHeightRow kLineHeights[] = {
    {u"0", {17, 17, 26, 26, 26, 44, 44, 458, 458}}, {u"1", {48, 48, 48, 48, 48, 48, 48, 48, 48}},
    {u"2", {12, 24, 450, 450, 450, 450, 450, 450, 450}}, {u"4", {47, 94, 45, 90, 180, 270, 360, 450, 450}},
    {u"5", {28, 52, 46, 92, 450, 450, 450, 450, 450}}, {u"6", {27, 27, 27, 27, 27, 27, 27, 27, 27}},
    {u"7", {24, 48, 450, 450, 450, 450, 450, 450, 450}},
};

// Font "0" is fixed-pitch with a width per size 0..6. Other sizes are not
// described by the printer; they take the width of size 0.
constexpr int kFont0Widths[] = {8, 16, 8, 16, 32, 16, 32};

// A font whose characters all have one width, whatever the size.
struct FixedPitchFont {
    std::u16string_view font;
    int width;
};
// These fonts are checked after font 0 and before the proportional tables. Their widths ignore
// both the size and the character.
constexpr FixedPitchFont kFixedPitch[] = {{u"2", 20}, {u"6", 28}, {u"7", 12}};

// One row per ZPL font letter, stored in upper case. Both lookups below scan these rows in order.
struct ZplFontRow {
    char16_t letter;
    ZplFontShape shape;
    ZplFontCell cell;
};

// The first row, font A, is also the fallback that both lookups return for any name they do not
// find.
constexpr ZplFontRow kZplFonts[] = {
    {u'A', {5, 1.8}, {6, 1}},       {u'B', {17, 0.647}, {9, 2}},  {u'C', {10, 1.8}, {12, 2}},
    {u'D', {10, 1.8}, {12, 2}},     {u'E', {15, 1.86667}, {20, 5}}, {u'F', {13, 2.0}, {16, 3}},
    {u'G', {40, 1.5}, {48, 8}},     {u'H', {13, 1.615}, {19, 6}},
};

// The whole size 0..7, or -1 for a size with a fraction or out of range.
int WholeSize(float size, int limit) {
    // Gives -1 for a negative size, a size above the limit or a size with a fraction. NaN also
    // gives -1, because its floor never compares equal. Example: 2.0 gives 2, 2.5 gives -1, and 8
    // with limit 7 gives -1.
    if (size < 0 || size > static_cast<float>(limit) || std::floor(size) != size) return -1;
    return static_cast<int>(size);
}

}  // namespace

// Lookup order: font 0 by size, then the fixed-pitch fonts, then the proportional tables chosen by
// font and size band. Any other name measures dotsPerUnit. Names must match exactly, so "01" or "
// 1" miss every table.
float LabelFontCharWidth(const Text& fontName, float fontSize, float dotsPerUnit, char16_t character) {
    const std::u16string_view font = fontName.view();
    if (font == u"0") {
        const int size = WholeSize(fontSize, 6);
        // Font 0 ignores the character. A size outside 0 to 6, or one with a fraction, measures as
        // size 0. Example: size 7 gives 8 dots.
        return static_cast<float>(kFont0Widths[size < 0 ? 0 : size]);
    }
    for (const FixedPitchFont& entry : kFixedPitch) {
        if (font == entry.font) return static_cast<float>(entry.width);
    }
    // Static locals: each table is built on the first call only, and the language makes this first
    // initialization thread-safe.
    static const WidthTable font1 = BuildWidths(kFont1Default, kFont1);
    static const WidthTable font4Small = BuildWidths(kFont4SmallDefault, kFont4Small);
    static const WidthTable font4Large = BuildWidths(kFont4LargeDefault, kFont4Large);
    static const WidthTable font5Small = BuildWidths(kFont5SmallDefault, kFont5Small);
    static const WidthTable font5Large = BuildWidths(kFont5LargeDefault, kFont5Large);
    // Only sizes exactly 0 or 1 pick the small tables. Every other value, including 0.5 or
    // negatives, picks the large ones.
    const bool small = fontSize == 0 || fontSize == 1;
    const WidthTable* table = nullptr;
    if (font == u"1") table = &font1;
    if (font == u"4") table = small ? &font4Small : &font4Large;
    if (font == u"5") table = small ? &font5Small : &font5Large;
    // A name such as "3" has no width table and measures one template unit per character.
    if (table == nullptr) return dotsPerUnit;
    // Codes past 255 are not in any list: the list's default.
    const char16_t code = character < 256 ? character : char16_t(0);
    return static_cast<float>((*table)[code]);
}

// Takes the first row whose name matches exactly. Example: font "0" at size 5 gives 44 dots, and
// at size 8 it gives 458 from the last column.
float LabelFontLineDots(const Text& fontName, float fontSize, float dotsPerUnit) {
    for (const LineHeightRow& row : kLineHeights) {
        if (fontName.view() != row.font) continue;
        const int size = WholeSize(fontSize, 7);
        return static_cast<float>(row.bySize[size < 0 ? 8 : size]);
    }
    return dotsPerUnit;
}

// Only one-character names are looked up. Empty names, longer names and unknown letters get font
// A's shape.
ZplFontShape ZplFontShapeOf(const Text& fontName) {
    if (fontName.GetLength() == 1) {
        // Folding to upper case lets a lower-case letter such as 'd' find the row for 'D'.
        const char16_t letter = ToUpperUnit(fontName.GetAt(0));
        for (const ZplFontRow& row : kZplFonts) {
            if (row.letter == letter) return row.shape;
        }
    }
    return kZplFonts[0].shape;
}

// Unlike ZplFontShapeOf, this lookup does no case folding. A lower-case 'd' falls through to font
// A's cell, even though ZplFontShapeOf gives it font D's shape.
ZplFontCell ZplFontCellOf(const Text& fontName) {
    if (fontName.GetLength() == 1) {
        for (const ZplFontRow& row : kZplFonts) {
            if (row.letter == fontName.GetAt(0)) return row.cell;
        }
    }
    return kZplFonts[0].cell;
}

}  // namespace wc
