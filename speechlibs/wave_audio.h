// 16-bit mono PCM in RIFF WAVE files, and the resampling the recognition
// engine needs to hear speech made at another rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace speechlibs {

// The rates a WAVE file may claim: a rate outside them is a broken header.
// Within them, resampling to the recognition model's 16 kHz grows the
// samples at most sixteen times.
constexpr int kLowestWaveRate = 1000;
constexpr int kHighestWaveRate = 384000;

enum class WaveRead {
    kNotWave,  // no RIFF WAVE signature: the bytes are something else
    kRead,     // samples and rate read
    kBroken,   // a RIFF WAVE file whose header does not hold
};

// Reads a 16-bit PCM WAVE file's samples (the first channel) and rate. Every
// header field is checked against the bytes there are: chunk sizes within
// the file, one to eight channels, a rate within the limits above, the
// block size and byte rate those give, and a data chunk after the format.
WaveRead ReadWave(const std::string& bytes, std::vector<std::int16_t>* samples, int* rate);
// A WAVE file holding the samples.
std::string MakeWave(const std::vector<std::int16_t>& samples, int rate);
// Linear interpolation from one rate to another.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, int from, int to);

}  // namespace speechlibs
