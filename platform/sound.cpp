// Background sound playback over libsndfile and ALSA, both loaded with the
// first play. One player thread plays one sound at a time; a new play
// replaces the sound still playing, as the device's PlaySound does.
#include "platform/sound.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "platform/device_fs.h"
#include "platform/late_library.h"

namespace wc {

namespace {

// The libsndfile entry points sndfileLibrary resolves; when it cannot be had, Get answers null and
// PlaySoundFile answers false.
#define WC_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_readf_short) X(sf_close)
WC_LATE_BOUND_API(SndfileApi, WC_SNDFILE_FUNCTIONS)
LateLibrary<SndfileApi> sndfileLibrary("libsndfile.so.1");

#define WC_ALSA_FUNCTIONS(X)                                                                          \
    X(snd_pcm_open) X(snd_pcm_set_params) X(snd_pcm_writei) X(snd_pcm_recover) X(snd_pcm_drain) \
        X(snd_pcm_drop) X(snd_pcm_close) X(snd_lib_error_set_handler)
WC_LATE_BOUND_API(AlsaApi, WC_ALSA_FUNCTIONS)
LateLibrary<AlsaApi> alsaLibrary("libasound.so.2");

constexpr char kOutputDevice[] = "default";
// The player checks for a replacement between chunks of kChunkFrames frames, about 46 ms at 22050
// Hz; ALSA is asked for 100000 µs, 0.1 s, of latency.
constexpr long kChunkFrames = 1024;
constexpr unsigned kLatencyMicroseconds = 100000;

// ALSA tells every failure on standard error as well; the caller's answer
// says enough.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Where the frames of one sound come from: 16-bit samples, interleaved.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // Fills up to count frames (count times channels samples) and answers how many it made; 0 or
    // less ends the sound.
    virtual long Read(short* frames, long count) = 0;
    int channels = 1;
    int rate = 22050;
};

class FileSource final : public SoundSource {
public:
    // The destructor closes the open file; channels and rate come from the file's header.
    FileSource(const SndfileApi& api, SNDFILE* file, const SF_INFO& info) : api_(api), file_(file) {
        channels = info.channels;
        rate = info.samplerate;
    }
    ~FileSource() override { api_.sf_close(file_); }
    long Read(short* frames, long count) override {
        return static_cast<long>(api_.sf_readf_short(file_, frames, count));
    }

private:
    const SndfileApi& api_;
    SNDFILE* file_;
};

// A sine tone with short fades, so it starts and ends without a click.
class ToneSource final : public SoundSource {
public:
    // Mono at the default 22050 Hz; an 80 ms tone is 22050 * 80 / 1000 = 1764 frames.
    ToneSource(double frequency, int milliseconds) : frequency_(frequency), total_(rate * milliseconds / 1000) {}
    long Read(short* frames, long count) override {
        long made = 0;
        // A fade of rate / 200 frames (110, 5 ms): gain rises from 0 over the first 110 frames,
        // falls to 0 over the last 110, and is 1 between; 8000 keeps the peak well inside the
        // 16-bit range.
        const long fade = rate / 200;
        for (; made < count && next_ < total_; ++made, ++next_) {
            double gain = std::min({1.0, static_cast<double>(next_) / fade, static_cast<double>(total_ - next_) / fade});
            frames[made] = static_cast<short>(8000.0 * gain *
                                              std::sin(2.0 * std::numbers::pi * frequency_ * next_ / rate));
        }
        return made;
    }

private:
    double frequency_;
    long total_;
    long next_ = 0;
};

// The program's own sounds and the default beep.
std::unique_ptr<SoundSource> ResourceTone(int resource) {
    // Only kScanSoundResource has a tone; any other resource plays nothing.
    if (resource == kScanSoundResource) return std::make_unique<ToneSource>(2700.0, 80);
    return nullptr;
}
std::unique_ptr<SoundSource> BeepTone() { return std::make_unique<ToneSource>(880.0, 120); }

// Whether the machine has a sound output: asked of ALSA once (again when a
// test redirects the library).
bool OutputAvailable() {
    static std::mutex checkMutex;
    static unsigned checkedGeneration = ~0u;
    static bool available = false;
    std::lock_guard<std::mutex> lock(checkMutex);
    if (checkedGeneration == late::Generation()) return available;
    checkedGeneration = late::Generation();
    available = false;
    const AlsaApi* alsa = alsaLibrary.Get();
    if (!alsa) return false;
    // Silences ALSA's own error printing for this and every later call.
    alsa->snd_lib_error_set_handler(QuietAlsa);
    snd_pcm_t* pcm = nullptr;
    // A non-blocking open answers at once even when the device is busy; the device is closed right
    // away, as only its opening is tested.
    if (alsa->snd_pcm_open(&pcm, kOutputDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    alsa->snd_pcm_close(pcm);
    available = true;
    return true;
}

class Player {
public:
    ~Player() { Stop(); }

    void Play(std::unique_ptr<SoundSource> source) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A source still waiting in next_ is replaced and destroyed unplayed; bumping generation_
        // makes the sound now playing stop at its next chunk.
        next_ = std::move(source);
        generation_.fetch_add(1, std::memory_order_release);
        // The thread starts with the first play, and again after Stop has joined it, with stop_
        // cleared.
        if (!thread_.joinable()) {
            stop_ = false;
            thread_ = std::thread([this] { Loop(); });
        }
        wake_.notify_one();
    }

    // Clears the waiting source and bumps generation_ so a playing sound drops at its next chunk,
    // then joins the thread; the destructor of the static player runs it too.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            next_.reset();
            generation_.fetch_add(1, std::memory_order_release);
            wake_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    void Loop() {
        // Fetched once per thread; when null, each source taken is discarded unplayed.
        const AlsaApi* alsa = alsaLibrary.Get();
        for (;;) {
            std::unique_ptr<SoundSource> source;
            unsigned generation = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || next_; });
                if (stop_) return;
                source = std::move(next_);
                generation = generation_.load(std::memory_order_acquire);
            }
            if (alsa) PlayOne(*alsa, *source, generation);
        }
    }

    // Plays until the sound ends or another play (or the stop) replaces it.
    void PlayOne(const AlsaApi& alsa, SoundSource& source, unsigned generation) {
        snd_pcm_t* pcm = nullptr;
        // Opened blocking here, unlike the check; a failure to open or configure drops this sound
        // silently.
        if (alsa.snd_pcm_open(&pcm, kOutputDevice, SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
        if (alsa.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                    static_cast<unsigned>(source.channels), static_cast<unsigned>(source.rate), 1,
                                    kLatencyMicroseconds) < 0) {
            alsa.snd_pcm_close(pcm);
            return;
        }
        std::vector<short> frames(static_cast<std::size_t>(kChunkFrames * source.channels));
        bool replaced = false;
        for (;;) {
            if (generation_.load(std::memory_order_acquire) != generation) {
                replaced = true;
                break;
            }
            long count = source.Read(frames.data(), kChunkFrames);
            if (count <= 0) break;
            long written = 0;
            while (written < count) {
                // Samples are interleaved, so a frame offset of written is a sample offset of
                // written * channels; writei may take fewer frames than asked.
                snd_pcm_sframes_t n = alsa.snd_pcm_writei(pcm, frames.data() + written * source.channels,
                                                          static_cast<snd_pcm_uframes_t>(count - written));
                // With silent set to 1, snd_pcm_recover restores the stream after an underrun or
                // suspend; if it cannot, the sound ends.
                if (n < 0) n = alsa.snd_pcm_recover(pcm, static_cast<int>(n), 1);
                if (n < 0) break;
                written += n;
            }
            if (written < count) break;
        }
        // A replaced sound is dropped, discarding buffered frames; one that ended is drained so
        // its tail is heard.
        if (replaced) alsa.snd_pcm_drop(pcm);
        else alsa.snd_pcm_drain(pcm);
        alsa.snd_pcm_close(pcm);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<SoundSource> next_;
    bool stop_ = false;
    std::atomic<unsigned> generation_{0};
    std::thread thread_;
};

Player& ThePlayer() {
    static Player player;
    return player;
}

std::mutex sinkMutex;
SoundSink& Sink() {
    static SoundSink sink;
    return sink;
}

// The sink's answer when one is set; nullopt to play for real.
std::optional<bool> ToSink(const SoundPlay& play) {
    // The sink is copied under the lock and called outside it, so a sink may call SetSoundSink
    // without deadlock.
    SoundSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        sink = Sink();
    }
    if (!sink) return std::nullopt;
    return sink(play);
}

bool Start(std::unique_ptr<SoundSource> source) {
    // Without a sound output the source is discarded and the play answers false.
    if (!OutputAvailable()) return false;
    ThePlayer().Play(std::move(source));
    return true;
}

}  // namespace

bool PlaySoundFile(const Text& devicePath) {
    const SndfileApi* api = sndfileLibrary.Get();
    if (!api) return false;
    SoundPlay play;
    play.kind = SoundPlay::Kind::File;
    play.file = ToHostPath(devicePath);
    SF_INFO info{};
    // The file is opened and checked before the sink is asked, so a sink sees only files that
    // would play; an unreadable one, or one reporting no channels or rate, answers false.
    SNDFILE* file = api->sf_open(play.file.c_str(), SFM_READ, &info);
    if (!file) return false;
    if (info.channels < 1 || info.samplerate < 1) {
        api->sf_close(file);
        return false;
    }
    if (std::optional<bool> answer = ToSink(play)) {
        api->sf_close(file);
        return *answer;
    }
    // From here FileSource closes the file once it is played or replaced.
    return Start(std::make_unique<FileSource>(*api, file, info));
}

bool PlayResourceSound(int resource) {
    std::unique_ptr<SoundSource> tone = ResourceTone(resource);
    if (!tone) return false;
    SoundPlay play;
    play.kind = SoundPlay::Kind::Resource;
    play.resource = resource;
    if (std::optional<bool> answer = ToSink(play)) return *answer;
    return Start(std::move(tone));
}

bool MessageBeep() {
    if (std::optional<bool> answer = ToSink(SoundPlay{})) return *answer;
    return Start(BeepTone());
}

SoundSink SetSoundSink(SoundSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    // The previous sink is moved out and returned; plays started after this see the new one.
    SoundSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

// Joins the player thread; a later play starts it again.
void StopSounds() { ThePlayer().Stop(); }

}  // namespace wc
