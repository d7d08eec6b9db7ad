// The built-in text-to-speech engine over espeak-ng. Each speak runs on a
// thread of the engine: event 1, the text (translated into espeak-ng's SSML,
// espeak_text.h) synthesised into a buffer, the buffer played on ALSA's
// default device or written to the WAVE file that WCLIENT_TTS_WAVE_FILE
// names, a bookmark's event when the sound before it has been handed on,
// then event 2. A stop cuts synthesis and output short; output never blocks
// where a stop cannot reach it. The language name picks the espeak-ng voice
// (a language without one fails); speed 1 to 100 and volume 0 to 100 map
// onto espeak-ng's rate and volume. WCLIENT_TTS_PHONEME_FILE, when set, names
// a file that receives the phonemes of each text spoken. Both variables are
// read when a speech is asked for: a change while it is spoken does not
// move it.
//
// espeak-ng keeps one state per process and starts a thread of its own when
// it is initialised. The engine initialises it once for as long as the
// library is loaded, and ends it (espeak_Terminate, which joins that thread)
// when the library is unloaded: espeak-ng 1.51 hangs in a second
// espeak_Terminate after being initialised again in the same load, so a
// library started again (IInitialize after IUninitialize) goes on with the
// espeak-ng it started first. When another copy of the library in the
// process started espeak-ng first, that copy owns it and ends it.
#include <alsa/asoundlib.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "speechlibs/speech_texts.h"
#include "speechlibs/tts/espeak_text.h"
#include "speechlibs/tts/speech_engine.h"
#include "speechlibs/wave_audio.h"

namespace speechlibs {
namespace {

enum EngineError {
    kStartFailed = 1,
    kNoText = 2,
    kThreadFailed = 3,
    kStillSpeaking = 4,
    kNoVoiceForLanguage = 5,
    kVoiceMissing = 6,
};

constexpr std::uint32_t kSpeechStarted = 1;
constexpr std::uint32_t kSpeechEnded = 2;
constexpr std::uint32_t kAudioNotice = 8192;

// How long a stop or a close waits for the speech thread to end.
constexpr auto kThreadEndBound = std::chrono::seconds(5);
// The step in which blocked output looks at the stop request.
constexpr int kOutputPollMs = 50;
constexpr std::size_t kChunkFrames = 1024;
constexpr std::size_t kWaveHeaderBytes = 44;

// Where one speech goes, as the environment said when it was asked for.
struct SpeechOutput {
    std::string waveFile;     // empty: ALSA's default device
    std::string phonemeFile;  // empty: no phonemes kept
};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct Bookmark {
    std::size_t sample = 0;
    std::uint32_t number = 0;
};

// What one synthesis collects through espeak-ng's callback.
struct Synthesis {
    std::vector<std::int16_t> samples;
    std::vector<Bookmark> bookmarks;
    const std::atomic<bool>* cancel = nullptr;
};

Synthesis* synthesis = nullptr;

int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (!synthesis || (synthesis->cancel && *synthesis->cancel)) return 1;
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        if (event->type != espeakEVENT_MARK || !event->id.name) continue;
        Bookmark mark;
        mark.sample = event->sample > 0 ? static_cast<std::size_t>(event->sample) : 0;
        mark.number = static_cast<std::uint32_t>(std::strtoul(event->id.name, nullptr, 10));
        synthesis->bookmarks.push_back(mark);
    }
    if (samples && count > 0) synthesis->samples.insert(synthesis->samples.end(), samples, samples + count);
    return 0;
}

// Writes all bytes to a descriptor opened without blocking, waiting in
// steps for room while no stop is asked for. False on a failure or a stop.
bool WriteAll(int fd, const char* bytes, std::size_t size, const std::atomic<bool>& cancel) {
    while (size > 0) {
        if (cancel) return false;
        ssize_t written = ::write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) return false;
        pollfd room{fd, POLLOUT, 0};
        ::poll(&room, 1, kOutputPollMs);
    }
    return true;
}

class EspeakEngine : public TextToSpeechEngine {
public:
    ~EspeakEngine() override {
        cancel_ = true;
        bool ended = WaitForWorker(kThreadEndBound);
        // A thread that does not end is only left at the end of the process:
        // the client keeps a library whose thread did not stop loaded.
        if (!ended && worker_.joinable()) worker_.detach();
        if (ownsEspeak_ && ended) espeak_Terminate();
    }

    int InitClass(const std::u16string&, SpeechHandle* engineClass) override {
        std::lock_guard lock(mutex_);
        if (sampleRate_ <= 0) {
            sampleRate_ = espeak_ng_GetSampleRate();
            if (sampleRate_ <= 0) {
                sampleRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
                if (sampleRate_ <= 0) return kStartFailed;
                ownsEspeak_ = true;
            }
        }
        *engineClass = 1;
        return 0;
    }
    int FindEngines(SpeechHandle, std::size_t* found) override {
        *found = 1;
        return 0;
    }
    int Open(SpeechHandle, std::size_t engine, SpeechHandle* instance) override {
        if (engine != 0 || sampleRate_ <= 0) return kStartFailed;
        *instance = 1;
        return 0;
    }
    int SetParamList(SpeechHandle, const SpeechParameter& parameter) override {
        std::lock_guard lock(mutex_);
        switch (parameter.id) {
        case 64: return SelectVoice(parameter.text);
        case 4: rate_ = 80 + parameter.number * 190 / 100; return 0;
        case 2: volume_ = parameter.number * 2; return 0;
        default: return 0;  // the other parameters mean nothing to espeak-ng
        }
    }
    int SetText(SpeechHandle, const TextDescriptor& descriptor) override {
        if (!descriptor.text) return kNoText;
        std::lock_guard lock(mutex_);
        text_ = EspeakSsml(std::u16string_view(descriptor.text, descriptor.bytes / sizeof(char16_t)));
        return 0;
    }
    int RegisterCallback(SpeechHandle, SpeechEventCallback callback) override {
        callback_ = callback;
        return 0;
    }
    int Speak(SpeechHandle) override {
        {
            std::lock_guard lock(mutex_);
            if (voice_.empty()) return kNoVoiceForLanguage;
        }
        if (!WaitForWorker(kThreadEndBound)) return kStillSpeaking;
        cancel_ = false;
        {
            std::lock_guard lock(workerMutex_);
            working_ = true;
        }
        SpeechOutput output{Environment("WCLIENT_TTS_WAVE_FILE"), Environment("WCLIENT_TTS_PHONEME_FILE")};
        try {
            worker_ = std::thread([this, output = std::move(output)] { SpeakText(output); });
        } catch (const std::system_error&) {
            std::lock_guard lock(workerMutex_);
            working_ = false;
            return kThreadFailed;
        }
        return 0;
    }
    int Stop(SpeechHandle) override {
        cancel_ = true;
        return 0;
    }
    // Ends the speech thread; a thread that does not end in time is an error,
    // and the library must then stay loaded.
    int Close(SpeechHandle) override {
        cancel_ = true;
        return WaitForWorker(kThreadEndBound) ? 0 : kStillSpeaking;
    }
    std::string ErrorText(int code) override {
        switch (code) {
        case kStartFailed: return "The speech engine could not start.";
        case kNoText: return "No text was given.";
        case kThreadFailed: return "The speech thread could not start.";
        case kStillSpeaking: return "The speech thread did not stop.";
        case kNoVoiceForLanguage: {
            std::lock_guard lock(mutex_);
            return "No voice speaks the language \"" + refusedLanguage_ + "\".";
        }
        case kVoiceMissing: {
            std::lock_guard lock(mutex_);
            return "The voice \"" + refusedLanguage_ + "\" is not installed.";
        }
        default: return "Speech engine error " + std::to_string(code) + ".";
        }
    }
    void Sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    // Under mutex_.
    int SelectVoice(const std::u16string& language) {
        // A refused language leaves no voice: nothing is spoken in another.
        voice_.clear();
        std::string_view voice = EspeakVoiceOfLanguage(language);
        if (voice.empty()) {
            refusedLanguage_ = Utf16ToUtf8(language);
            return kNoVoiceForLanguage;
        }
        if (espeak_SetVoiceByName(std::string(voice).c_str()) != EE_OK) {
            refusedLanguage_ = std::string(voice);
            return kVoiceMissing;
        }
        voice_ = voice;
        return 0;
    }

    // Waits, bounded, for the speech thread to end and joins it; true when
    // no speech thread runs.
    bool WaitForWorker(std::chrono::milliseconds bound) {
        {
            std::unique_lock lock(workerMutex_);
            if (!workerEnded_.wait_for(lock, bound, [this] { return !working_; })) return false;
        }
        if (worker_.joinable()) worker_.join();
        return true;
    }

    void Emit(std::uint32_t type, const std::uint32_t* record = nullptr) {
        if (callback_) callback_(SpeechEvent{type, record});
    }

    // A bookmark reached: the caller may listen again while the rest plays.
    void EmitBookmark(const Bookmark& mark) {
        std::array<std::uint32_t, 8> record{};
        record[0] = mark.number;
        record[7] = 0;
        Emit(kAudioNotice, record.data());
    }

    void SpeakText(const SpeechOutput& output) {
        Emit(kSpeechStarted);
        Synthesis made;
        made.cancel = &cancel_;
        {
            std::lock_guard lock(mutex_);
            espeak_SetVoiceByName(voice_.c_str());
            espeak_SetParameter(espeakRATE, rate_, 0);
            espeak_SetParameter(espeakVOLUME, volume_, 0);
            espeak_SetSynthCallback(CollectSamples);
            std::FILE* phonemes = output.phonemeFile.empty() ? nullptr : std::fopen(output.phonemeFile.c_str(), "w");
            if (phonemes) espeak_SetPhonemeTrace(espeakPHONEMES_SHOW, phonemes);
            synthesis = &made;
            espeak_Synth(text_.c_str(), text_.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakSSML, nullptr,
                         nullptr);
            synthesis = nullptr;
            if (phonemes) {
                espeak_SetPhonemeTrace(0, nullptr);
                std::fclose(phonemes);
            }
        }
        for (Bookmark& mark : made.bookmarks) mark.sample = std::min(mark.sample, made.samples.size());
        std::stable_sort(made.bookmarks.begin(), made.bookmarks.end(),
                         [](const Bookmark& a, const Bookmark& b) { return a.sample < b.sample; });
        if (!cancel_) Output(made, output);
        Emit(kSpeechEnded);
        {
            std::lock_guard lock(workerMutex_);
            working_ = false;
        }
        workerEnded_.notify_all();
    }

    void Output(const Synthesis& made, const SpeechOutput& output) {
        if (!output.waveFile.empty()) {
            WriteWaveFile(output.waveFile.c_str(), made);
        } else {
            Play(made);
        }
    }

    // The WAVE file written in pieces, each bookmark's event once the sound
    // before it is written. A pipe without a reader takes nothing.
    void WriteWaveFile(const char* path, const Synthesis& made) {
        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) return;
        std::string wave = MakeWave(made.samples, sampleRate_);
        std::size_t at = 0;
        bool writing = true;
        for (const Bookmark& mark : made.bookmarks) {
            std::size_t upTo = kWaveHeaderBytes + mark.sample * sizeof(std::int16_t);
            if (upTo > at) writing = writing && WriteAll(fd, wave.data() + at, upTo - at, cancel_);
            at = std::max(at, upTo);
            if (!writing) break;
            EmitBookmark(mark);
        }
        if (writing) WriteAll(fd, wave.data() + at, wave.size() - at, cancel_);
        ::close(fd);
    }

    // Plays on ALSA's default device without blocking, so a stop is heard
    // within a step; each bookmark's event once the sound before it is queued.
    void Play(const Synthesis& made) {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               static_cast<unsigned>(sampleRate_), 1, 200000) < 0) {
            snd_pcm_close(pcm);
            return;
        }
        std::size_t at = 0;
        std::size_t nextMark = 0;
        const std::size_t total = made.samples.size();
        while (!cancel_ && (at < total || nextMark < made.bookmarks.size())) {
            while (nextMark < made.bookmarks.size() && made.bookmarks[nextMark].sample <= at) {
                EmitBookmark(made.bookmarks[nextMark++]);
            }
            if (at >= total) break;
            std::size_t end = nextMark < made.bookmarks.size() ? made.bookmarks[nextMark].sample : total;
            std::size_t count = std::min(kChunkFrames, end - at);
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, made.samples.data() + at, count);
            if (written == -EAGAIN) {
                snd_pcm_wait(pcm, kOutputPollMs);
            } else if (written < 0) {
                if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) break;
            } else {
                at += static_cast<std::size_t>(written);
            }
        }
        if (!cancel_) {
            snd_pcm_nonblock(pcm, 0);
            snd_pcm_drain(pcm);
        }
        snd_pcm_close(pcm);
    }

    std::mutex mutex_;
    int sampleRate_ = 0;
    bool ownsEspeak_ = false;
    std::string voice_ = "en-us";
    std::string refusedLanguage_;
    int rate_ = espeakRATE_NORMAL;
    int volume_ = 100;
    std::string text_;
    SpeechEventCallback callback_ = nullptr;
    std::atomic<bool> cancel_{false};

    std::mutex workerMutex_;
    std::condition_variable workerEnded_;
    bool working_ = false;
    std::thread worker_;
};

}  // namespace

TextToSpeechEngine* CreateBuiltInTextToSpeechEngine() {
    static EspeakEngine engine;
    return &engine;
}

}  // namespace speechlibs
