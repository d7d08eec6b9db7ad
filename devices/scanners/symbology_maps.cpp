// The symbology maps as tables: one row per value the library numbers, or
// per target with the codes that share it. A value no row names falls to
// the map's own rule (minus the value, minus the code, -1 or 0).
#include "devices/scanners/symbology_maps.h"

#include <array>
#include <climits>

namespace wc {

namespace {

// A one-to-one row of a map: `from` is the value looked up, `to` is what it gives back.
struct MapRow {
    int from;
    int to;
};

// A target and the values that map to it; unused places hold kUnused.
constexpr int kUnused = INT_MIN;
// One target with up to eight values that map to it, so codes sharing a target (such as a
// symbology and its supplemental variants) take a single row.
struct GroupRow {
    int to;
    std::array<int, 8> from;
};

// Scans the rows in order and returns the target of the first row whose `from` equals the value,
// or `missing` when none does. The first match wins, so when two rows named the same value, the
// later one would never be reached.
template <std::size_t N>
constexpr int Lookup(const MapRow (&rows)[N], int value, int missing) {
    for (const MapRow& row : rows) {
        if (row.from == value) return row.to;
    }
    return missing;
}

// Scans each row's values left to right, skipping kUnused slots, and returns the row's target on
// the first hit, or `missing` when none matches. Without the kUnused check, a lookup of INT_MIN
// would match every padding slot.
template <std::size_t N>
constexpr int Lookup(const GroupRow (&rows)[N], int value, int missing) {
    for (const GroupRow& row : rows) {
        for (int from : row.from) {
            if (from != kUnused && from == value) return row.to;
        }
    }
    return missing;
}

// Builds a GroupRow from one to eight values and fills the unused places with kUnused. For
// example, G(0x31, 108, 109, 110) leaves five slots as kUnused.
constexpr GroupRow G(int to, int a, int b = kUnused, int c = kUnused, int d = kUnused, int e = kUnused,
                     int f = kUnused, int g = kUnused, int h = kUnused) {
    return GroupRow{to, {a, b, c, d, e, f, g, h}};
}

constexpr MapRow kUnitech[] = {
    {0, 0},   {1, 13},  {2, 19},  {3, 23},   {6, 15},   {7, 25},   {8, 3},    {9, 4},    {11, 1},
    {15, 34}, {16, 4},  {21, 71}, {22, 60},  {23, 102}, {32, 103}, {72, 6},   {73, 8},   {75, 5},
    {80, 8},  {136, 11}, {137, 12}, {139, 9}, {144, 12}, {266, 16}, {267, 22}, {274, 68},
};

// Several codes share a letter here, such as 1, 5, 9, 47 and 55 in one row. The reverse table
// kFromScnApi gives back only one code per letter, so a round trip can turn a supplemental code
// into its base code.
constexpr GroupRow kToScnApi[] = {
    G(0x00, 0),
    G(0x35, 1, 5, 9, 47, 55),
    G(0x34, 2, 6, 10, 48, 56),
    G(0x32, 3, 7, 11, 49, 57),
    G(0x30, 4, 8, 12, 50, 58),
    G(0x37, 13, 29),
    G(0x39, 15),
    G(0x38, 16),
    G(0x7A, 17),
    G(0x36, 19),
    G(0x33, 21),
    G(0x3C, 23, 46, 54, 59, 72, 73),
    G(0x3B, 25),
    G(0x3A, 26),
    G(0x40, 33),
    G(0x3F, 34),
    G(0x41, 35),
    G(0x45, 36),
    G(0x4C, 37),
    G(0x4D, 38),
    G(0x4E, 39),
    G(0x49, 40),
    G(0x4A, 41),
    G(0x48, 42),
    G(0x44, 60),
    G(0x61, 61),
    G(0x62, 62),
    G(0x67, 64),
    G(0x65, 65),
    G(0x64, 66),
    G(0x66, 67),
    G(0x70, 68),
    G(0x76, 69),
    G(0x58, 70),
    G(0x42, 71),
    G(0x74, 74),
    G(0x3E, 101),
    G(0x43, 102),
    G(0x46, 103),
    G(0x47, 104),
    G(0x4B, 105),
    G(0x63, 106),
    G(0x75, 107),
    G(0x31, 108, 109, 110),
};

// Both 0x00 and 0xFF give code 0.
constexpr MapRow kFromScnApi[] = {
    {0x00, 0},   {0xFF, 0},  {0x30, 4},   {0x31, 108}, {0x32, 3},   {0x33, 21},  {0x34, 2},   {0x35, 1},
    {0x36, 19},  {0x37, 13}, {0x38, 16},  {0x39, 15},  {0x3A, 26},  {0x3B, 25},  {0x3C, 23},  {0x3E, 101},
    {0x3F, 34},  {0x40, 33}, {0x41, 35},  {0x42, 71},  {0x43, 102}, {0x44, 60},  {0x45, 36},  {0x46, 103},
    {0x47, 104}, {0x48, 42}, {0x49, 40},  {0x4A, 41},  {0x4B, 105}, {0x4C, 37},  {0x4D, 38},  {0x4E, 39},
    {0x58, 70},  {0x61, 61}, {0x62, 62},  {0x63, 106}, {0x64, 66},  {0x65, 65},  {0x66, 67},  {0x67, 64},
    {0x70, 68},  {0x74, 74}, {0x75, 107}, {0x76, 69},  {0x7A, 17},
};

constexpr MapRow kPsion[] = {
    {0, 0},     {1, 13},    {2, 19},    {3, 23},    {5, 101},   {6, 15},    {7, 25},    {8, 3},    {9, 4},
    {10, 2},    {11, 1},    {12, 26},   {14, 21},   {15, 34},   {16, 108},  {17, 33},   {19, 29},  {22, 60},
    {23, 102},  {25, 35},   {26, 36},   {27, 40},   {28, 41},   {30, 61},   {31, 62},   {32, 103}, {33, 35},
    {34, 66},   {35, 65},   {36, 67},   {37, 42},   {39, 106},  {40, 104},  {48, 37},   {49, 38},  {50, 39},
    {72, 7},    {73, 8},    {74, 6},    {75, 5},    {80, 109},  {81, 46},   {82, 47},   {83, 48},  {84, 45},
    {85, 44},   {86, 43},   {87, 49},   {88, 50},   {89, 59},   {90, 70},   {97, 54},   {98, 55},  {99, 56},
    {100, 53},  {101, 52},  {102, 51},  {103, 57},  {104, 58},  {136, 11},  {137, 12},  {138, 10}, {139, 9},
    {144, 110}, {154, 105}, {161, 69},  {162, 74},  {163, 17},  {164, 27},  {165, 30},  {166, 31}, {168, 24},
    {169, 28},  {171, 64},  {172, 68},
};

constexpr GroupRow kToDecoder[] = {
    G(0, 0, 74),
    G(10, 1, 5, 9, 47, 55),
    G(9, 2, 6, 10, 48, 56),
    G(19, 3, 7, 11, 49, 57),
    G(20, 4, 8, 12, 50, 58),
    G(4, 13, 29),
    G(11, 15),
    G(36, 17),
    G(1, 19),
    G(31, 21),
    G(37, 22),
    G(3, 23, 34, 46, 54, 59, 60, 72, 73),
    G(41, 24),
    G(6, 25),
    G(2, 26),
    G(40, 27),
    G(5, 28),
    G(27, 30, 31, 32),
    G(15, 33),
    G(22, 35),
    G(13, 36),
    G(18, 37, 38, 39),
    G(8, 40),
    G(17, 41),
    G(12, 42),
    G(16, 61),
    G(29, 62),
    G(23, 63, 106),
    G(24, 64),
    G(25, 65),
    G(28, 66),
    G(30, 67),
    G(38, 68),
    G(39, 69),
    G(32, 70),
    G(33, 71),
    G(26, 101),
    G(43, 102),
    G(34, 103),
    G(21, 108, 109, 110),
};

constexpr MapRow kDecoderScan[] = {
    {0x00, 0},  {0x3C, 103}, {0x3D, 71}, {0x3F, 69}, {0x41, 65}, {0x42, 106}, {0x43, 64}, {0x44, 2},
    {0x45, 4},  {0x49, 34},  {0x4A, 66}, {0x4B, 67}, {0x4C, 62}, {0x50, 61},  {0x51, 68}, {0x52, 36},
    {0x54, 70}, {0x5A, 74},  {0x61, 19}, {0x62, 13}, {0x63, 3},  {0x64, 1},   {0x65, 15}, {0x66, 101},
    {0x67, 21}, {0x68, 26},  {0x69, 25}, {0x6A, 23}, {0x6C, 28}, {0x6D, 17},  {0x6E, 22}, {0x6F, 24},
    {0x72, 33}, {0x73, 41},  {0x74, 27}, {0x77, 40}, {0x78, 42}, {0x79, 37},  {0x7A, 74},
};

constexpr MapRow kDecodeApi[] = {
    {0, 0},   {1, 13},  {2, 16},  {3, 17},  {4, 15},  {5, 19},  {7, 25},   {8, 23},  {9, 3},
    {10, 4},  {11, 1},  {12, 2},  {14, 21}, {17, 37}, {18, 38}, {19, 39},  {22, 33}, {23, 40},
    {24, 42}, {25, 71}, {26, 103}, {29, 36}, {31, 41}, {32, 74}, {34, 61},
};

constexpr MapRow kBbApp[] = {
    {0, 0},   {17, 3},  {18, 4},   {19, 108}, {20, 2},  {21, 1},  {23, 102}, {24, 13},  {25, 25},
    {26, 23}, {27, 15}, {29, 19},  {30, 69},  {31, 26}, {32, 21}, {33, 68},  {34, 37},  {35, 33},
    {36, 35}, {37, 101}, {38, 27}, {39, 17},  {41, 40}, {42, 42}, {43, 74},  {44, 36},  {45, 41},
    {46, 71}, {47, 22}, {48, 103}, {50, 66},  {51, 65}, {52, 106}, {53, 64}, {54, 67},  {55, 61},
    {58, 28}, {59, 30}, {60, 62},  {61, 70},  {63, 24}, {64, 16}, {65, 22},  {69, 37},  {70, 38},
    {71, 39},
};

// AIM identifiers whose code does not depend on the modifier.
constexpr MapRow kAim[] = {
    {'A', 13}, {'B', 27}, {'C', 23}, {'e', 1},  {'F', 19}, {'G', 25}, {'H', 26}, {'I', 15}, {0x4B, 24},
    {'L', 33}, {'M', 21}, {'P', 22}, {'Q', 41}, {'R', 16}, {'S', 16}, {'T', 28}, {'U', 42}, {'d', 40},
};

// Keeps each element's first occurrence in place, in O(n²) comparisons. For {13, 1, 13, 2, 1} with
// count 5, it leaves {13, 1, 2} with count 3, and the slots past the kept ones keep their old
// contents. A count of zero or less gives 0.
template <class Element>
void KeepFirstOccurrences(Element* elements, int& count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool seen = false;
        for (int k = 0; k < kept && !seen; ++k) seen = elements[k] == elements[i];
        if (!seen) elements[kept++] = elements[i];
    }
    count = kept;
}

}  // namespace

// Codes 0 through 79 pass through unchanged, and the three UPC-E1 codes fold into the UPC-E0
// values. For example, 109 gives 8, and 200 gives -200.
int MapToIntermecSymbology(SymbologyCode code) {
    if (code >= 0 && code <= 79) return code;
    constexpr MapRow kUpcE1[] = {{108, 4}, {109, 8}, {110, 12}};
    return Lookup(kUpcE1, code, -code);
}

// Values 6 and 7 shift down by one, and other values from 0 through 79 pass through. So wrapper
// values 5 and 6 both come back as code 5, and 80 comes back as -80.
SymbologyCode MapIntermecSymbology(int value) {
    if (value == 6) return 5;
    if (value == 7) return 6;
    return value >= 0 && value <= 79 ? value : -value;
}

SymbologyCode MapUnitechSymbology(int value) { return Lookup(kUnitech, value, -value); }
int MapToScnApiDecoder(SymbologyCode code) { return Lookup(kToScnApi, code, -code); }
SymbologyCode MapScnApiDecoder(int letter) { return Lookup(kFromScnApi, letter, -letter); }
SymbologyCode MapPsionSymbology(int value) { return Lookup(kPsion, value, -value); }
// Only this map answers -1 for an unknown code rather than minus the code. Code 0 and code 74 both
// give 0.
int MapToDecoderSymbology(SymbologyCode code) { return Lookup(kToDecoder, code, -1); }
SymbologyCode MapDecoderScanSymbology(int letter) { return Lookup(kDecoderScan, letter, -letter); }
SymbologyCode MapDecodeApiSymbology(int value) { return Lookup(kDecodeApi, value, -value); }
SymbologyCode MapBbAppSymbology(int value) { return Lookup(kBbApp, value, -value); }

// The identifiers 'E' and 'O' depend on the modifier and are handled before the table. 'E' with
// '4' gives EAN-8 and any other modifier gives EAN-13. 'O' with '0' or '1' and with '4' or '5'
// each pick their own Codablock code. Any other identifier ignores the modifier.
SymbologyCode MapAimSymbology(char16_t identifier, char16_t modifier) {
    if (identifier == u'E') return modifier == u'4' ? kEan8 : kEan13;
    if (identifier == u'O') {
        if (modifier == u'0' || modifier == u'1') return kCodablockModifier01;
        if (modifier == u'4' || modifier == u'5') return kCodablockModifier45;
        return kCodablock;
    }
    return Lookup(kAim, identifier, kNoSymbology);
}

void RemoveDuplicateCodes(SymbologyCode* codes, int& count) { KeepFirstOccurrences(codes, count); }
void RemoveDuplicateDecoders(std::uint8_t* letters, int& count) { KeepFirstOccurrences(letters, count); }

}  // namespace wc
