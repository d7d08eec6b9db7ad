// 16-bit mono PCM in RIFF WAVE files, and the resampling the recognition
// engine needs to hear speech made at another rate. A file is read in
// pieces as its samples are wanted, so a long recording never lies in
// memory whole, at its own rate or at the model's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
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

// Where a WAVE file's samples lie and how they are laid out.
struct WaveFormat {
    int rate = 0;
    unsigned channels = 0;
    std::uint64_t dataOffset = 0;  // from the start of the file
    std::uint64_t dataBytes = 0;
};

// Reads the header of a 16-bit PCM WAVE file of fileSize bytes. Every
// header field is checked against the bytes there are: chunk sizes within
// the file, one to eight channels, a rate within the limits above, the
// block size and byte rate those give, and a data chunk after the format.
WaveRead ReadWaveHeader(std::istream& file, std::uint64_t fileSize, WaveFormat* format);

// Reads a whole 16-bit PCM WAVE file's samples (the first channel) and
// rate, with the checks of ReadWaveHeader.
WaveRead ReadWave(const std::string& bytes, std::vector<std::int16_t>* samples, int* rate);
// A WAVE file holding the samples.
std::string MakeWave(const std::vector<std::int16_t>& samples, int rate);

// Linear interpolation from one rate to another, fed piece by piece: the
// output of all pieces together is what one conversion of all the samples
// gives. Only rates a WAVE file may claim are converted; for any other the
// output stays empty.
class Resampler {
public:
    Resampler(int from, int to);
    // Appends to out what the samples so far allow; the last piece (which
    // may be empty) also gives the samples at the end.
    void Push(const std::int16_t* samples, std::size_t count, bool last, std::vector<std::int16_t>* out);

private:
    std::uint64_t from_, to_;
    bool usable_;
    std::uint64_t nextOut_ = 0;  // the index of the next output sample
    std::uint64_t heldFrom_ = 0;  // the input index of held_[0]
    std::vector<std::int16_t> held_;
};

// The whole conversion at once.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, int from, int to);

// The first channel of a WAVE file's samples at another rate, read from
// the file in pieces of a few thousand samples as they are asked for. The
// file stays open in the caller's hands for as long as the reader lives.
class WaveSampleReader {
public:
    WaveSampleReader(std::istream& file, const WaveFormat& format, int rate);
    // Fills up to count samples; fewer only at the end of the samples or
    // when the file could not be read (Failed).
    std::size_t Read(std::int16_t* into, std::size_t count);
    bool Failed() const { return failed_; }

private:
    bool Refill();

    std::istream& file_;
    WaveFormat format_;
    Resampler resampler_;
    std::uint64_t dataLeft_;
    std::vector<std::int16_t> ready_;
    std::size_t readyAt_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace speechlibs
