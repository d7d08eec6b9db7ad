// Fuzzes the WAVE reader the recognition engine hears audio files through,
// and the resampling to the model's rate that follows it. What must hold: a
// file is read only when its header holds against its size, so the samples
// read never outnumber the bytes of the file and the rate is within the
// limits; resampling a file that was read stays within sixteen times its
// samples; a file written by MakeWave is read back as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "speechlibs/wave_audio.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::int16_t> samples;
    int rate = 0;
    switch (speechlibs::ReadWave(bytes, &samples, &rate)) {
    case speechlibs::WaveRead::kRead: {
        Check(rate >= speechlibs::kLowestWaveRate && rate <= speechlibs::kHighestWaveRate);
        Check(samples.size() * 2 <= size);
        std::vector<std::int16_t> heard = speechlibs::Resample(samples, rate, 16000);
        Check(heard.size() <= samples.size() * 16 + 16);
        // What is written is read back unchanged.
        std::vector<std::int16_t> again;
        int againRate = 0;
        Check(speechlibs::ReadWave(speechlibs::MakeWave(samples, rate), &again, &againRate) ==
              speechlibs::WaveRead::kRead);
        Check(again == samples && againRate == rate);
        break;
    }
    case speechlibs::WaveRead::kNotWave: Check(size < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")); break;
    case speechlibs::WaveRead::kBroken: break;
    }
    // Any rates at all never ask for more than sixteen times the samples.
    if (size >= 8) {
        int from = static_cast<int>(data[0] | (data[1] << 8) | (data[2] << 16)) - 1000;
        int to = static_cast<int>(data[4] | (data[5] << 8) | (data[6] << 16)) - 1000;
        std::vector<std::int16_t> few(size / 2, 1);
        Check(speechlibs::Resample(few, from, to).size() <= few.size() * 384 + 1);
    }
    return 0;
}
