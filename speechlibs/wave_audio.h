// 16-bit mono PCM in RIFF WAVE files, and the resampling the recognition
// engine needs to hear speech made at another rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace speechlibs {

// Reads a PCM WAVE file's samples (the first channel) and rate; false when
// the bytes are not such a file.
bool ReadWave(const std::string& bytes, std::vector<std::int16_t>* samples, int* rate);
// A WAVE file holding the samples.
std::string MakeWave(const std::vector<std::int16_t>& samples, int rate);
// Linear interpolation from one rate to another.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, int from, int to);

}  // namespace speechlibs
