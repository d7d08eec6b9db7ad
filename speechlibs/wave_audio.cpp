// RIFF WAVE reading and writing for 16-bit PCM, little-endian throughout.
#include "speechlibs/wave_audio.h"

#include <algorithm>

namespace speechlibs {
namespace {

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void Put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

}  // namespace

WaveRead ReadWave(const std::string& bytes, std::vector<std::int16_t>* samples, int* rate) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return WaveRead::kNotWave;
    // The RIFF size counts what follows its own field; more than the file holds is a cut or broken file.
    if (Read32(bytes, 4) < 4 || Read32(bytes, 4) > bytes.size() - 8) return WaveRead::kBroken;
    unsigned channels = 0, bits = 0;
    *rate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        std::size_t size = Read32(bytes, at + 4);
        std::size_t body = at + 8;
        if (size > bytes.size() - body) return WaveRead::kBroken;
        if (id == "fmt ") {
            if (size < 16 || channels != 0) return WaveRead::kBroken;
            if (Read16(bytes, body) != 1) return WaveRead::kBroken;  // PCM only
            channels = Read16(bytes, body + 2);
            std::uint32_t claimedRate = Read32(bytes, body + 4);
            std::uint32_t byteRate = Read32(bytes, body + 8);
            unsigned blockSize = Read16(bytes, body + 12);
            bits = Read16(bytes, body + 14);
            if (channels < 1 || channels > 8 || bits != 16 || blockSize != channels * 2 ||
                claimedRate < static_cast<std::uint32_t>(kLowestWaveRate) ||
                claimedRate > static_cast<std::uint32_t>(kHighestWaveRate) || byteRate != claimedRate * blockSize)
                return WaveRead::kBroken;
            *rate = static_cast<int>(claimedRate);
        } else if (id == "data") {
            if (channels == 0) return WaveRead::kBroken;  // no format before the samples
            std::size_t frame = static_cast<std::size_t>(channels) * 2;
            samples->clear();
            samples->reserve(size / frame);
            for (std::size_t i = 0; i + frame <= size; i += frame)
                samples->push_back(static_cast<std::int16_t>(Read16(bytes, body + i)));
            return WaveRead::kRead;
        }
        at = body + size + (size & 1);
    }
    return WaveRead::kBroken;
}

std::string MakeWave(const std::vector<std::int16_t>& samples, int rate) {
    std::string out = "RIFF";
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (std::int16_t sample : samples) Put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, int from, int to) {
    if (from == to || samples.empty() || from <= 0 || to <= 0) return samples;
    // Only rates a WAVE file may claim are converted: any other pair could ask for without bound.
    if (from < kLowestWaveRate || from > kHighestWaveRate || to < kLowestWaveRate || to > kHighestWaveRate)
        return {};
    std::size_t count = static_cast<std::size_t>(static_cast<double>(samples.size()) * to / from);
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        double position = static_cast<double>(i) * from / to;
        std::size_t left = static_cast<std::size_t>(position);
        double fraction = position - static_cast<double>(left);
        double a = samples[std::min(left, samples.size() - 1)];
        double b = samples[std::min(left + 1, samples.size() - 1)];
        out[i] = static_cast<std::int16_t>(a + (b - a) * fraction);
    }
    return out;
}

}  // namespace speechlibs
