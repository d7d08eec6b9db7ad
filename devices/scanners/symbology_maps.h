// The client's own numbering of barcode symbologies and its translation to
// and from the numberings of the scanner libraries that several drivers
// share. A project only ever sees SymbologyCodes: the type variable of a
// scan, the lists of the symbology actions. Maps that one driver alone
// uses live with that driver.
//
// Every map is a pure function and never fails: a library value without a
// code comes back as minus the value (a negative SymbologyCode is a vendor
// symbology the client has no name for), a code the library does not know
// as minus the code, or -1 where the map says so.
#pragma once

#include <cstdint>

namespace wc {

using SymbologyCode = std::int32_t;

// The codes that have a name in the client. The numbers between them (14,
// 18, 20, 29, 43-59, 68-70, 72, 73, 75-79, 102, 104-107) occur only in maps
// and travel like any other code.
enum NamedSymbology : SymbologyCode {
    kNoSymbology = 0,
    kEan13 = 1,
    kEan8 = 2,
    kUpcA = 3,
    kUpcE0 = 4,
    kEan13Supplement2 = 5,
    kEan8Supplement2 = 6,
    kUpcASupplement2 = 7,
    kUpcE0Supplement2 = 8,
    kEan13Supplement5 = 9,
    kEan8Supplement5 = 10,
    kUpcASupplement5 = 11,
    kUpcE0Supplement5 = 12,
    kCode39 = 13,
    kInterleaved2Of5 = 15,
    kDiscrete2Of5 = 16,
    kMatrix2Of5 = 17,
    kCodabar = 19,
    kMsi = 21,
    kPlessey = 22,
    kCode128 = 23,
    kCode16K = 24,
    kCode93 = 25,
    kCode11 = 26,
    kTelepen = 27,
    kCode49 = 28,
    kCodablock = 30,
    kCodablockModifier45 = 31,
    kCodablockModifier01 = 32,
    kPdf417 = 33,
    kUccEan128 = 34,
    kIsbt128 = 35,
    kMicroPdf = 36,
    kRss14 = 37,
    kRssLimited = 38,
    kRssExpanded = 39,
    kDataMatrix = 40,
    kQrCode = 41,
    kMaxiCode = 42,
    kBooklandEan = 60,
    kPostnet = 61,
    kPlanet = 62,
    kBritishPost = 63,
    kCanadaPost = 64,
    kAustraliaPost = 65,
    kJapanPost = 66,
    kDutchPost = 67,
    kTriopticCode39 = 71,
    kAztec = 74,
    kIata2Of5 = 101,
    kCode32 = 103,
    kUpcE1 = 108,
    kUpcE1Supplement2 = 109,
    kUpcE1Supplement5 = 110,
};

// Intermec wrapper values.
int MapToIntermecSymbology(SymbologyCode code);
SymbologyCode MapIntermecSymbology(int value);
// USI values of the Unitech scanner.
SymbologyCode MapUnitechSymbology(int value);
// SCNAPI32 decoder letters (byte values).
int MapToScnApiDecoder(SymbologyCode code);
SymbologyCode MapScnApiDecoder(int letter);
// Psion library values.
SymbologyCode MapPsionSymbology(int value);
// The decoder library: its configuration values (-1: not supported) and the
// letters of its scan results.
int MapToDecoderSymbology(SymbologyCode code);
SymbologyCode MapDecoderScanSymbology(int letter);
// DecodeAPI and bbappapi values.
SymbologyCode MapDecodeApiSymbology(int value);
SymbologyCode MapBbAppSymbology(int value);
// An AIM symbology identifier: the character and the modifier that follow
// "]". An identifier the map does not know gives 0, not a negative code.
SymbologyCode MapAimSymbology(char16_t identifier, char16_t modifier);

// Keep the first occurrence of every element, in order, moved down in
// place; count becomes the number kept.
void RemoveDuplicateCodes(SymbologyCode* codes, int& count);
void RemoveDuplicateDecoders(std::uint8_t* letters, int& count);

}  // namespace wc
