// Fuzzes the text cipher of stored passwords: the bytes as an enciphered
// text (groups of five digits), deciphered under a key; any text enciphered
// and deciphered under the same key comes back.
#include <cstddef>
#include <cstdint>

#include "foundation/text_cipher.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t keyLength = data[0] % 8;
    Text key;
    for (std::size_t i = 1; i <= keyLength && i < size; ++i) key += static_cast<char16_t>(data[i] * 257);
    Text stored;
    for (std::size_t i = 1 + keyLength; i < size; ++i) stored += static_cast<char16_t>(data[i]);
    const Text plain = DecipherText(stored, key);
    if (DecipherText(EncipherText(plain, key), key) != plain) __builtin_trap();
    return 0;
}
