// Fuzzes the readers of hexadecimal, binary and decimal-triplet texts with
// the bytes as a text, and the round trips that must hold: bytes to hex and
// back, bytes to decimal triplets and back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/hex_texts.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const int count = static_cast<int>(size);
    Text text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);

    HexTextToInt(text);
    BinaryTextToInt(text);
    HexTextToInt64(text);
    HexTextAdd(text, size > 0 ? data[0] - 128 : 1);
    HexToBytes(text);
    HexToText(text, false);
    HexToText(text, true);
    HexToBinaryText(text);
    BinaryToHexText(text);
    DecimalTripletsToBytes(bytes, count);
    BytesToDottedText(bytes, count);

    if (HexToBytes(BytesToHex(bytes, count)) != std::string(bytes, size)) __builtin_trap();
    const std::string triplets = BytesToDecimalTriplets(bytes, count);
    if (DecimalTripletsToBytes(triplets.data(), static_cast<int>(triplets.size())) != std::string(bytes, size))
        __builtin_trap();
    return 0;
}
