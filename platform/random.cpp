// The 15-bit linear congruential generator of the device's C library.
#include "platform/random.h"

#include <cstdint>

namespace wc {

namespace {
thread_local std::uint32_t randomState = 1;
}

int RandomDraw() {
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

void SeedRandom(unsigned int seed) { randomState = seed; }

}  // namespace wc
