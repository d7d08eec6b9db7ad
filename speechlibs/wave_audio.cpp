// RIFF WAVE reading and writing for 16-bit PCM, little-endian throughout,
// and linear resampling that runs over a file piece by piece.
#include "speechlibs/wave_audio.h"

#include <algorithm>
#include <sstream>

namespace speechlibs {
namespace {

// The samples a piece read from a file holds, per channel.
constexpr std::size_t kPieceFrames = 4096;

// Assembles a little-endian value by starting at the last byte and shifting each earlier byte in
// below it. For example, the bytes 10 00 00 00 give 16. Each byte goes through unsigned char so
// that bytes above 0x7F do not sign-extend into the upper bits.
std::uint32_t Read32(const char* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::uint16_t Read16(const char* bytes) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                      (static_cast<unsigned char>(bytes[1]) << 8));
}

// Writes the lowest byte first, which matches Read32.
void Put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// clear() drops any end-of-file or fail state left by an earlier short read; without it the seek
// and the read would both do nothing. A read that comes up short returns false.
bool ReadAt(std::istream& file, std::uint64_t at, char* into, std::size_t count) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(at));
    file.read(into, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(file.gcount()) == count;
}

bool Usable(std::uint64_t rate) { return rate >= kLowestWaveRate && rate <= kHighestWaveRate; }

}  // namespace

// Walks the RIFF chunks in order from offset 12. It keeps the first format chunk, stops at the
// data chunk, and passes over any other chunk. The comparisons subtract from fileSize, so a huge
// claimed size cannot overflow the sum.
WaveRead ReadWaveHeader(std::istream& file, std::uint64_t fileSize, WaveFormat* format) {
    char head[12];
    if (fileSize < 12 || !ReadAt(file, 0, head, 12) || std::string(head, 4) != "RIFF" ||
        std::string(head + 8, 4) != "WAVE")
        return WaveRead::kNotWave;
    // The RIFF size counts what follows its own field; more than the file holds is a cut or broken file.
    if (Read32(head + 4) < 4 || Read32(head + 4) > fileSize - 8) return WaveRead::kBroken;
    *format = {};
    std::uint64_t at = 12;
    while (at + 8 <= fileSize) {
        char chunk[8];
        if (!ReadAt(file, at, chunk, 8)) return WaveRead::kBroken;
        const std::string id(chunk, 4);
        const std::uint64_t size = Read32(chunk + 4);
        const std::uint64_t body = at + 8;
        // body is never past fileSize, because the loop needs the 8 header bytes in the file. So
        // this subtraction cannot wrap.
        if (size > fileSize - body) return WaveRead::kBroken;
        if (id == "fmt ") {
            char fields[16];
            // A non-zero channel count means a format chunk was already seen, so a second one
            // makes the file broken.
            if (size < 16 || format->channels != 0 || !ReadAt(file, body, fields, 16)) return WaveRead::kBroken;
            if (Read16(fields) != 1) return WaveRead::kBroken;  // PCM only
            const unsigned channels = Read16(fields + 2);
            const std::uint32_t rate = Read32(fields + 4);
            const std::uint32_t byteRate = Read32(fields + 8);
            const unsigned blockSize = Read16(fields + 12);
            const unsigned bits = Read16(fields + 14);
            // The derived fields must agree with the others. For example, 2 channels at 44100 Hz
            // need blockSize 4 and byteRate 176400.
            if (channels < 1 || channels > 8 || bits != 16 || blockSize != channels * 2 || !Usable(rate) ||
                byteRate != rate * blockSize)
                return WaveRead::kBroken;
            format->channels = channels;
            format->rate = static_cast<int>(rate);
        } else if (id == "data") {
            if (format->channels == 0) return WaveRead::kBroken;  // no format before the samples
            format->dataOffset = body;
            format->dataBytes = size;
            return WaveRead::kRead;
        }
        // Chunks are padded to an even length. For example, a 9-byte chunk at 12 puts the next
        // chunk at 12 + 8 + 9 + 1 = 30.
        at = body + size + (size & 1);
    }
    // The chunks ran out before any data chunk.
    return WaveRead::kBroken;
}

WaveRead ReadWave(const std::string& bytes, std::vector<std::int16_t>* samples, int* rate) {
    std::istringstream file(bytes);
    WaveFormat format;
    *rate = 0;
    const WaveRead read = ReadWaveHeader(file, bytes.size(), &format);
    if (read != WaveRead::kRead) return read;
    *rate = format.rate;
    const std::size_t frame = static_cast<std::size_t>(format.channels) * 2;
    samples->clear();
    samples->reserve(format.dataBytes / frame);
    // Each frame gives only its first channel's sample, and a trailing partial frame is dropped.
    // For example, stereo data of 10 bytes gives samples from offsets 0 and 4. The header check
    // keeps dataOffset + dataBytes within the bytes.
    for (std::size_t i = 0; i + frame <= format.dataBytes; i += frame)
        samples->push_back(static_cast<std::int16_t>(Read16(bytes.data() + format.dataOffset + i)));
    return WaveRead::kRead;
}

// Always writes mono 16-bit PCM with a 44-byte header. For example, 3 samples at 16000 Hz give a
// data size of 6, a RIFF size of 42 and 50 bytes in all. The data size is always even, so no pad
// byte is needed.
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

// A rate of zero or below becomes 0, which Usable rejects.
Resampler::Resampler(int from, int to)
    : from_(from > 0 ? static_cast<std::uint64_t>(from) : 0),
      to_(to > 0 ? static_cast<std::uint64_t>(to) : 0),
      // Any other pair of rates could ask for output without bound.
      usable_(Usable(from_) && Usable(to_)) {}

// held_ keeps the input that later outputs may still need, and heldFrom_ maps its indices to
// absolute input positions. For example, with 8000 to 16000 Hz and 3 samples heard, end is 6.
// Output 3 lies at position 24000, so left is 1 and fraction is 0.5, halfway between inputs 1 and
// 2.
void Resampler::Push(const std::int16_t* samples, std::size_t count, bool last, std::vector<std::int16_t>* out) {
    if (!usable_) return;
    if (from_ == to_) {
        out->insert(out->end(), samples, samples + count);
        return;
    }
    held_.insert(held_.end(), samples, samples + count);
    const std::uint64_t heard = heldFrom_ + held_.size();
    // The output of n input samples is n * to / from samples; output i lies
    // at input position i * from / to, between two input samples.
    const std::uint64_t end = heard * to_ / from_;
    // The emptiness check keeps held_.size() - 1 from wrapping.
    while (!held_.empty() && nextOut_ < end) {
        const std::uint64_t position = nextOut_ * from_;
        const std::uint64_t left = position / to_;
        // Before the last piece, an output waits until its right-hand neighbour has arrived. That
        // makes the piecewise output equal to one whole conversion. On the last piece, the min
        // below uses the final sample as its own neighbour instead.
        if (!last && left + 1 >= heard) break;
        const std::size_t at = static_cast<std::size_t>(left - heldFrom_);
        const double a = held_[std::min(at, held_.size() - 1)];
        const double b = held_[std::min(at + 1, held_.size() - 1)];
        const double fraction = static_cast<double>(position % to_) / static_cast<double>(to_);
        // a and b are both 16-bit values, so the interpolated value stays in range; the cast
        // truncates toward zero.
        out->push_back(static_cast<std::int16_t>(a + (b - a) * fraction));
        ++nextOut_;
    }
    // Input before the next output's left sample is never needed again.
    const std::uint64_t keepFrom = nextOut_ * from_ / to_;
    if (keepFrom > heldFrom_) {
        const std::size_t drop = static_cast<std::size_t>(std::min<std::uint64_t>(keepFrom - heldFrom_, held_.size()));
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(drop));
        heldFrom_ += drop;
    }
}

// Equal rates, empty input or a rate of zero or below return the input unchanged. Positive rates
// outside the WAVE limits give empty output, because the Resampler is unusable.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, int from, int to) {
    if (from == to || samples.empty() || from <= 0 || to <= 0) return samples;
    std::vector<std::int16_t> out;
    Resampler(from, to).Push(samples.data(), samples.size(), true, &out);
    return out;
}

// The stream is cleared and moved to the samples here, and Refill then reads from wherever it
// stands. So nothing else may move the stream while the reader is in use.
WaveSampleReader::WaveSampleReader(std::istream& file, const WaveFormat& format, int rate)
    : file_(file), format_(format), resampler_(format.rate, rate), dataLeft_(format.dataBytes) {
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(format.dataOffset));
}

bool WaveSampleReader::Refill() {
    ready_.clear();
    readyAt_ = 0;
    const std::size_t frame = static_cast<std::size_t>(format_.channels) * 2;
    // A piece holds at most 4096 whole frames. For example, stereo data with 10000 bytes left
    // gives 2500 frames, and so a 10000-byte piece.
    std::string piece(static_cast<std::size_t>(std::min<std::uint64_t>(dataLeft_ / frame, kPieceFrames)) * frame, '\0');
    file_.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (static_cast<std::size_t>(file_.gcount()) != piece.size()) {
        // The file became shorter than its header said while it was read.
        failed_ = true;
        piece.resize(static_cast<std::size_t>(file_.gcount()) / frame * frame);
    }
    dataLeft_ -= piece.size();
    std::vector<std::int16_t> firstChannel;
    firstChannel.reserve(piece.size() / frame);
    for (std::size_t i = 0; i < piece.size(); i += frame) firstChannel.push_back(static_cast<std::int16_t>(Read16(&piece[i])));
    // Fewer bytes than one frame left counts as the end. Passing ended_ as last makes the
    // resampler give out its final samples.
    ended_ = failed_ || dataLeft_ < frame;
    resampler_.Push(firstChannel.data(), firstChannel.size(), ended_, &ready_);
    return !ready_.empty();
}

// An empty refill that has not ended loops again, because the resampler may be holding input back.
// Returns fewer than count only once ended_ is set and ready_ is drained.
std::size_t WaveSampleReader::Read(std::int16_t* into, std::size_t count) {
    std::size_t given = 0;
    while (given < count) {
        if (readyAt_ == ready_.size()) {
            if (ended_) break;
            Refill();
            continue;
        }
        const std::size_t n = std::min(count - given, ready_.size() - readyAt_);
        std::copy_n(ready_.begin() + static_cast<std::ptrdiff_t>(readyAt_), n, into + given);
        readyAt_ += n;
        given += n;
    }
    return given;
}

}  // namespace speechlibs
