// File compression over liblzma (bound on first use). The encoder is the raw LZMA1 encoder at
// preset 1 without an end marker; the 13-byte header is written here, with
// the real uncompressed size filled in once the source has been read, as
// peers that read these files expect. The decoder is liblzma's LZMA-alone
// decoder, which also reads files with an unknown size and an end marker.
#include "foundation/file_compression.h"

#include <fcntl.h>
#include <lzma.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/system_services.h"
#include "platform/device_fs.h"
#include "platform/late_library.h"

namespace wc {
namespace {

// liblzma is loaded with the first file compressed or decompressed.
#define WC_LZMA_FUNCTIONS(X) X(lzma_alone_decoder) X(lzma_code) X(lzma_crc64) X(lzma_end) X(lzma_lzma_preset) X(lzma_raw_encoder)
WC_LATE_BOUND_API(LzmaApi, WC_LZMA_FUNCTIONS)

LateLibrary<LzmaApi> g_liblzma("liblzma.so.5");

// Without the library the run fails as one the library refused.
constexpr int kNoLibrary = LZMA_PROG_ERROR;

constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kHeaderSize = 13;

// What the encoder or decoder reports, in the words of the LZMA file tools.
// A file past one of the decompression's limits is no shortage of memory:
// it says which limit it passes.
enum class Failure { None, OpenInput, OpenOutput, Read, Write, Memory, MemoryLimit, OutputLimit, Data, Other };

struct Outcome {
    Failure failure = Failure::None;
    int code = 0;             // the library's return code for Failure::Other
    std::uint64_t limit = 0;  // the limit passed, for the limit failures
};

// A limit in whole mebibytes where it is one, else in bytes.
std::string LimitText(std::uint64_t bytes) {
    constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;
    if (bytes >= kMebibyte && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

Text Account(const Outcome& outcome) {
    std::string message;
    switch (outcome.failure) {
        case Failure::None: return Text();
        case Failure::OpenInput: message = "Can not open input file"; break;
        case Failure::OpenOutput: message = "Can not open output file"; break;
        case Failure::Read: message = "Can not read input file"; break;
        case Failure::Write: message = "Can not write output file"; break;
        case Failure::Memory: message = "Can not allocate memory"; break;
        case Failure::MemoryLimit:
            message = "The file needs more memory than the limit of " + LimitText(outcome.limit) + " allows";
            break;
        case Failure::OutputLimit:
            message = "The file uncompresses to more than the limit of " + LimitText(outcome.limit) + " allows";
            break;
        case Failure::Data: message = "Data error"; break;
        case Failure::Other: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "\nError code: %x\n", outcome.code);
            return Text::FromAscii(buffer);
        }
    }
    return Text::FromAscii("\nError: " + message + "\n");
}

Outcome FromLzma(lzma_ret ret) {
    switch (ret) {
        case LZMA_MEM_ERROR: return {Failure::Memory, 0};
        case LZMA_MEMLIMIT_ERROR: return {Failure::MemoryLimit, 0};
        case LZMA_FORMAT_ERROR:
        case LZMA_OPTIONS_ERROR:
        case LZMA_DATA_ERROR:
        case LZMA_BUF_ERROR: return {Failure::Data, 0};
        default: return {Failure::Other, static_cast<int>(ret)};
    }
}

class File {
public:
    explicit File(int fd = -1) : fd_(fd) {}
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    bool Close() {
        bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// Reads up to count bytes; -1 on an error.
ssize_t ReadSome(int fd, std::uint8_t* buffer, std::size_t count) {
    ssize_t got;
    do got = ::read(fd, buffer, count);
    while (got < 0 && errno == EINTR);
    return got;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        ssize_t written = ::write(fd, data, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Where a stream takes its input: the bytes it put into the buffer, 0 at the
// end of the input, -1 when it cannot read.
using InputReader = std::function<ssize_t(std::uint8_t*, std::size_t)>;

InputReader DescriptorReader(int fd) {
    return [fd](std::uint8_t* buffer, std::size_t count) { return ReadSome(fd, buffer, count); };
}

// Runs a stream from its input to a descriptor until the library reports
// the end; total receives the bytes read. More output than outputLimit
// fails, with nothing past the limit written.
Outcome Pump(const LzmaApi& liblzma, lzma_stream& stream, const InputReader& in, int out, std::uint64_t& total,
             std::uint64_t outputLimit = UINT64_MAX) {
    std::uint64_t written = 0;
    std::vector<std::uint8_t> input(kBufferSize), output(kBufferSize);
    lzma_action action = LZMA_RUN;
    stream.next_out = output.data();
    stream.avail_out = output.size();
    total = 0;
    while (true) {
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            ssize_t got = in(input.data(), input.size());
            if (got < 0) return {Failure::Read, 0};
            if (got == 0) action = LZMA_FINISH;
            stream.next_in = input.data();
            stream.avail_in = static_cast<std::size_t>(got);
            total += static_cast<std::uint64_t>(got);
        }
        lzma_ret ret = liblzma.lzma_code(&stream, action);
        if (stream.avail_out == 0 || ret == LZMA_STREAM_END) {
            std::size_t count = output.size() - stream.avail_out;
            if (count > outputLimit - written) return {Failure::OutputLimit, 0};
            written += count;
            if (!WriteAll(out, output.data(), count))
                return {Failure::Write, 0};
            stream.next_out = output.data();
            stream.avail_out = output.size();
        }
        if (ret == LZMA_STREAM_END) return {};
        if (ret != LZMA_OK) return FromLzma(ret);
    }
}

Outcome Encode(const InputReader& in, int out) {
    const LzmaApi* bound = g_liblzma.Get();
    if (!bound) return {Failure::Other, kNoLibrary};
    const LzmaApi& liblzma = *bound;
    lzma_options_lzma options;
    if (liblzma.lzma_lzma_preset(&options, 1)) return {Failure::Other, LZMA_OPTIONS_ERROR};
    // Without the end-marker flag the stream ends without one: the size in
    // the header tells the reader where it stops.
    options.ext_flags = 0;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options},
                                   {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = liblzma.lzma_raw_encoder(&stream, filters);
    if (ret != LZMA_OK) return FromLzma(ret);

    std::uint8_t header[kHeaderSize] = {};
    header[0] = static_cast<std::uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(options.dict_size >> (8 * i));
    Outcome outcome;
    std::uint64_t size = 0;
    if (!WriteAll(out, header, kHeaderSize)) outcome = {Failure::Write, 0};
    else outcome = Pump(liblzma, stream, in, out, size);
    liblzma.lzma_end(&stream);
    if (outcome.failure != Failure::None) return outcome;
    for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    if (::pwrite(out, header + 5, 8, 5) != 8) return {Failure::Write, 0};
    return {};
}

Outcome Decode(int in, int out, const DecompressionLimits& limits) {
    const LzmaApi* bound = g_liblzma.Get();
    if (!bound) return {Failure::Other, kNoLibrary};
    const LzmaApi& liblzma = *bound;
    // The header first, for its declared size; the decoder reads it again.
    std::uint8_t header[kHeaderSize];
    std::size_t got = 0;
    while (got < sizeof header) {
        ssize_t n = ReadSome(in, header + got, sizeof header - got);
        if (n < 0) return {Failure::Read, 0};
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // A declared size past the limit lets nothing through: the decoder still
    // judges the header first, so a file that is no LZMA file at all is a
    // data error, and one whose dictionary is too large a memory failure.
    std::uint64_t outputLimit = limits.outputBytes;
    if (got == sizeof header) {
        std::uint64_t declared = 0;
        for (int i = 0; i < 8; ++i) declared |= std::uint64_t{header[5 + i]} << (8 * i);
        // All ones: the size is unknown and an end marker closes the stream.
        if (declared != UINT64_MAX && declared > limits.outputBytes) outputLimit = 0;
    }
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = liblzma.lzma_alone_decoder(&stream, limits.memoryBytes);
    if (ret != LZMA_OK) return FromLzma(ret);
    stream.next_in = header;
    stream.avail_in = got;
    std::uint64_t read = 0;
    Outcome outcome = Pump(liblzma, stream, DescriptorReader(in), out, read, outputLimit);
    liblzma.lzma_end(&stream);
    if (outcome.failure == Failure::MemoryLimit) outcome.limit = limits.memoryBytes;
    if (outcome.failure == Failure::OutputLimit) outcome.limit = limits.outputBytes;
    return outcome;
}

// A new file beside the target, for the result until it is complete.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target, File& file) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target;
        candidate += ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.Reset(fd);
            return candidate;
        }
        if (errno != EEXIST) break;
    }
    return {};
}

template <typename Coder>
Text Convert(const Text& sourcePath, const Text& targetPath, const char16_t* failureTitle,
             Coder coder) {
    const std::filesystem::path target = ToHostPath(targetPath);
    Outcome outcome;
    std::filesystem::path temporary;
    {
        File in(::open(ToHostPath(sourcePath).c_str(), O_RDONLY | O_CLOEXEC));
        File out;
        if (in.fd() < 0) {
            outcome = {Failure::OpenInput, 0};
        } else if ((temporary = CreateTemporaryBeside(target, out)).empty()) {
            outcome = {Failure::OpenOutput, 0};
        } else {
            outcome = coder(in.fd(), out.fd());
            if (!out.Close() && outcome.failure == Failure::None) outcome = {Failure::Write, 0};
        }
    }
    std::error_code ignored;
    if (outcome.failure != Failure::None) {
        if (!temporary.empty()) std::filesystem::remove(temporary, ignored);
        return Text(failureTitle) + Account(outcome);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const Text reason = LastErrorText(false);
        std::filesystem::remove(temporary, ignored);
        return u"Error deleting existing target file!\r\n" + reason;
    }
    return Text();
}

}  // namespace

Text CompressFile(const Text& sourcePath, const Text& targetPath) {
    return Convert(sourcePath, targetPath, u"Error compressing file!\r\n",
                   [](int in, int out) { return Encode(DescriptorReader(in), out); });
}

Text DecompressFile(const Text& sourcePath, const Text& targetPath, const DecompressionLimits& limits) {
    return Convert(sourcePath, targetPath, u"Error uncompressing file!\r\n",
                   [&limits](int in, int out) { return Decode(in, out, limits); });
}

// The thread's side: it reads the file from its start, and at the end of
// what is there waits for the writer to append more or to finish. The
// file need not exist yet when it starts.
struct GrowingFileCompression::Follower {
    std::filesystem::path source;
    std::filesystem::path result;  // the compression, under a temporary name in the work folder
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t appends = 0;
    bool finishing = false;
    bool abandoned = false;
    std::thread thread;
    // The thread's outcome, read once it has ended.
    Outcome outcome;
    std::uint64_t size = 0;
    std::uint64_t crc = 0;
    bool ready = false;

    void Run(std::filesystem::path resultName);
    ssize_t Read(const LzmaApi& liblzma, File& in, std::uint8_t* buffer, std::size_t count);
};

namespace {

// A bound on each wait for the writer; the wait ends at once on an append,
// on Finish and on the destructor.
constexpr auto kAppendWait = std::chrono::milliseconds(250);

// The length and CRC-64 of what the file holds now; false when it cannot be
// read.
bool MeasureFile(const LzmaApi& liblzma, const std::filesystem::path& path, std::uint64_t& size,
                 std::uint64_t& crc) {
    File in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd() < 0) return false;
    std::vector<std::uint8_t> buffer(kBufferSize);
    size = 0;
    crc = 0;
    for (;;) {
        ssize_t got = ReadSome(in.fd(), buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) return true;
        size += static_cast<std::uint64_t>(got);
        crc = liblzma.lzma_crc64(buffer.data(), static_cast<std::size_t>(got), crc);
    }
}

}  // namespace

ssize_t GrowingFileCompression::Follower::Read(const LzmaApi& liblzma, File& in, std::uint8_t* buffer,
                                               std::size_t count) {
    std::uint64_t seen = 0;
    for (;;) {
        bool last;
        {
            std::lock_guard lock(mutex);
            if (abandoned) return -1;
            last = finishing;
            seen = appends;
        }
        // Finish comes after the writer's last write: once it is seen, a
        // read that finds nothing more is the end of the file.
        if (in.fd() < 0) in.Reset(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.fd() >= 0) {
            ssize_t got = ReadSome(in.fd(), buffer, count);
            if (got > 0) {
                size += static_cast<std::uint64_t>(got);
                crc = liblzma.lzma_crc64(buffer, static_cast<std::size_t>(got), crc);
            }
            if (got != 0) return got;
        }
        // A file that was never made has no compression to offer.
        if (last) return in.fd() >= 0 ? 0 : -1;
        std::unique_lock lock(mutex);
        changed.wait_for(lock, kAppendWait, [&] { return abandoned || finishing || appends != seen; });
    }
}

void GrowingFileCompression::Follower::Run(std::filesystem::path resultName) {
    const LzmaApi* liblzma = g_liblzma.Get();
    if (!liblzma) {
        outcome = {Failure::Other, kNoLibrary};
        return;
    }
    File out;
    result = CreateTemporaryBeside(resultName, out);
    if (result.empty()) {
        outcome = {Failure::OpenOutput, 0};
        return;
    }
    File in;
    outcome = Encode([&](std::uint8_t* buffer, std::size_t count) { return Read(*liblzma, in, buffer, count); },
                     out.fd());
    if (!out.Close() && outcome.failure == Failure::None) outcome = {Failure::Write, 0};
}

GrowingFileCompression::GrowingFileCompression(const Text& sourcePath, const Text& workFolder)
    : follower_(std::make_unique<Follower>()) {
    follower_->source = ToHostPath(sourcePath);
    std::filesystem::path folder = ToHostPath(workFolder);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::path resultName = folder / follower_->source.filename();
    resultName += ".LZM";
    try {
        follower_->thread = std::thread(&Follower::Run, follower_.get(), std::move(resultName));
    } catch (const std::system_error&) {
        // No thread: the file is compressed when it is sent, as any other.
        follower_.reset();
    }
}

GrowingFileCompression::~GrowingFileCompression() {
    if (!follower_) return;
    if (follower_->thread.joinable()) {
        {
            std::lock_guard lock(follower_->mutex);
            follower_->abandoned = true;
        }
        follower_->changed.notify_one();
        follower_->thread.join();
    }
    Drop();
}

void GrowingFileCompression::Appended() {
    if (!follower_) return;
    {
        std::lock_guard lock(follower_->mutex);
        ++follower_->appends;
    }
    follower_->changed.notify_one();
}

bool GrowingFileCompression::Finish() {
    if (!follower_ || !follower_->thread.joinable()) return follower_ && follower_->ready;
    {
        std::lock_guard lock(follower_->mutex);
        follower_->finishing = true;
    }
    follower_->changed.notify_one();
    follower_->thread.join();
    if (follower_->outcome.failure != Failure::None) {
        Drop();
        return false;
    }
    follower_->ready = true;
    return true;
}

bool GrowingFileCompression::Place(const Text& sourcePath, const Text& targetPath) {
    if (!follower_ || !follower_->ready) return false;
    std::error_code error;
    if (!std::filesystem::equivalent(ToHostPath(sourcePath), follower_->source, error)) return false;
    const LzmaApi* liblzma = g_liblzma.Get();
    std::uint64_t size = 0, crc = 0;
    bool unchanged = liblzma && MeasureFile(*liblzma, follower_->source, size, crc) && size == follower_->size &&
                     crc == follower_->crc;
    bool placed = unchanged && ::rename(follower_->result.c_str(), ToHostPath(targetPath).c_str()) == 0;
    if (!placed) Drop();
    follower_.reset();
    return placed;
}

void GrowingFileCompression::Drop() {
    if (!follower_ || follower_->result.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(follower_->result, ignored);
    follower_->result.clear();
    follower_->ready = false;
}

}  // namespace wc
