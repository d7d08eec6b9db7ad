// The symbology maps: one table of values through every map, with the
// values each map leaves unmapped, and the removal of repeated codes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "devices/scanners/symbology_maps.h"

namespace wc {
namespace {

// Checks each symbology map against a table of inputs and expected codes, then checks that the two
// duplicate-removal helpers compact an array in place. Each row names its map, gives the function,
// the input and the expected result, and covers ordinary translations, rows at the end of a table
// and the fallback for unknown values. Most maps return an unknown input negated: Unitech 10 gives
// -10. The decoder map gives -1 for 14, the AIM map gives 0, and both ScnApi maps treat none as 0.
TEST(SymbologyMaps, EveryMapTranslatesItsRowsAndFallsBackByItsOwnRule) {
    struct Case {
        const char* map;
        std::function<int(int)> function;
        int value;
        int expected;
    };
    // MapAimSymbology takes an identifier and a modifier, not an int. This lambda ignores the
    // row's value so that it fits the table's function type.
    const auto aim = [](char16_t identifier, char16_t modifier) {
        return [=](int) { return MapAimSymbology(identifier, modifier); };
    };
    // The Intermec rows show that this map is not the identity near 5: inputs 6 and 7 fall to 5
    // and 6, while 5 and 8 stay. Anything past 79 is negated.
    const Case cases[] = {
        {"to Intermec: same number", MapToIntermecSymbology, 79, 79},
        {"to Intermec: UPC-E1 with 2", MapToIntermecSymbology, 109, 8},
        {"to Intermec: UPC-E1 with 5", MapToIntermecSymbology, 110, 12},
        {"to Intermec: unknown", MapToIntermecSymbology, 105, -105},
        {"to Intermec: beyond 79", MapToIntermecSymbology, 80, -80},
        {"Intermec: 5 stays", MapIntermecSymbology, 5, 5},
        {"Intermec: 6 is 5", MapIntermecSymbology, 6, 5},
        {"Intermec: 7 is 6", MapIntermecSymbology, 7, 6},
        {"Intermec: 8 stays", MapIntermecSymbology, 8, 8},
        {"Intermec: unknown", MapIntermecSymbology, 200, -200},
        {"Unitech: Code 39", MapUnitechSymbology, 1, 13},
        {"Unitech: last row", MapUnitechSymbology, 274, 68},
        {"Unitech: 10 unknown", MapUnitechSymbology, 10, -10},
        {"to ScnApi: EAN-13 family", MapToScnApiDecoder, 55, 0x35},
        {"to ScnApi: Code 128 family", MapToScnApiDecoder, 73, 0x3C},
        {"to ScnApi: UPC-E1", MapToScnApiDecoder, 110, 0x31},
        {"to ScnApi: none", MapToScnApiDecoder, 0, 0},
        {"to ScnApi: unknown", MapToScnApiDecoder, 14, -14},
        {"ScnApi: 0xFF is none", MapScnApiDecoder, 0xFF, 0},
        {"ScnApi: UPC-E1", MapScnApiDecoder, 0x31, 108},
        {"ScnApi: last row", MapScnApiDecoder, 0x7A, 17},
        {"ScnApi: 0x7B unknown", MapScnApiDecoder, 0x7B, -123},
        {"Psion: Code 39", MapPsionSymbology, 1, 13},
        {"Psion: 33 is ISBT too", MapPsionSymbology, 33, 35},
        {"Psion: last row", MapPsionSymbology, 172, 68},
        {"Psion: unknown", MapPsionSymbology, 4, -4},
        {"to decoder: EAN-13 family", MapToDecoderSymbology, 47, 10},
        {"to decoder: Codablock", MapToDecoderSymbology, 31, 27},
        {"to decoder: Aztec is 0", MapToDecoderSymbology, 74, 0},
        {"to decoder: 14 unsupported", MapToDecoderSymbology, 14, -1},
        {"decoder letter: Code 32", MapDecoderScanSymbology, 0x3C, 103},
        {"decoder letter: z", MapDecoderScanSymbology, 0x7A, 74},
        {"decoder letter: unknown", MapDecoderScanSymbology, 0x70, -0x70},
        {"DecodeAPI: Postnet", MapDecodeApiSymbology, 34, 61},
        {"DecodeAPI: unknown", MapDecodeApiSymbology, 6, -6},
        {"bbappapi: UPC-E1", MapBbAppSymbology, 19, 108},
        {"bbappapi: last row", MapBbAppSymbology, 71, 39},
        {"bbappapi: unknown", MapBbAppSymbology, 22, -22},
        {"AIM: ]E4 is EAN-8", aim(u'E', u'4'), 0, 2},
        {"AIM: ]E0 is EAN-13", aim(u'E', u'0'), 0, 1},
        {"AIM: ]O1", aim(u'O', u'1'), 0, 32},
        {"AIM: ]O5", aim(u'O', u'5'), 0, 31},
        {"AIM: ]O2", aim(u'O', u'2'), 0, 30},
        {"AIM: ]K", aim(u'K', u'0'), 0, 24},
        {"AIM: ]S is like ]R", aim(u'S', u'0'), 0, 16},
        {"AIM: ]d", aim(u'd', u'1'), 0, 40},
        {"AIM: ]X unknown is 0", aim(u'X', u'0'), 0, 0},
    };
    // Each failure prints the row's name, so the output shows which map went wrong.
    for (const Case& c : cases) EXPECT_EQ(c.function(c.value), c.expected) << c.map;
}

TEST(SymbologyMaps, RepeatedCodesAreRemovedInPlaceKeepingFirstOccurrences) {
    std::vector<SymbologyCode> codes = {1, 13, 1, 23, 13};
    int count = 5;
    // The count is passed by reference and shortened, and the first copy of each code is kept in
    // its original order: 1, 13, 1, 23, 13 becomes 1, 13, 23 with a count of 3.
    RemoveDuplicateCodes(codes.data(), count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<SymbologyCode>(codes.begin(), codes.begin() + count), (std::vector<SymbologyCode>{1, 13, 23}));
    // With zero elements, the call has to leave the count at zero.
    int none = 0;
    RemoveDuplicateCodes(codes.data(), none);
    EXPECT_EQ(none, 0);
    // The byte version keeps the same rule: 0x35, 0x35, 0x31, 0x35 becomes 0x35, 0x31.
    std::vector<std::uint8_t> letters = {0x35, 0x35, 0x31, 0x35};
    count = 4;
    RemoveDuplicateDecoders(letters.data(), count);
    EXPECT_EQ(std::vector<std::uint8_t>(letters.begin(), letters.begin() + count), (std::vector<std::uint8_t>{0x35, 0x31}));
}

}  // namespace
}  // namespace wc
