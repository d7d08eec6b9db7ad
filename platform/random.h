// The C library's pseudo-random generator as the device had it: 15-bit draws
// (0 to 32767) from the same linear congruential sequence, one state per
// thread, starting as an unseeded program does. Rules built on the device's
// draws (random ranges, fallback GUIDs) depend on this exact sequence.
#pragma once

namespace wc {

inline constexpr int kRandomMax = 32767;

// The next draw of the calling thread's sequence, 0 to kRandomMax.
int RandomDraw();
// Restarts the calling thread's sequence; seed 1 is the unseeded start.
void SeedRandom(unsigned int seed);

}  // namespace wc
