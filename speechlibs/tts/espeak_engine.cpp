// The built-in text-to-speech engine over espeak-ng. Each speak runs on a
// thread of the engine: event 1, the text synthesised into a buffer, the
// buffer played on ALSA's default device (or written to the WAVE file that
// WCLIENT_TTS_WAVE_FILE names), then event 2. A stop cuts synthesis and
// playback short. The language name picks the espeak-ng voice; speed 1 to
// 100 and volume 0 to 100 map onto espeak-ng's rate and volume.
#include <alsa/asoundlib.h>
#include <espeak-ng/speak_lib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "speechlibs/speech_texts.h"
#include "speechlibs/tts/speech_engine.h"
#include "speechlibs/wave_audio.h"

namespace speechlibs {
namespace {

struct VoiceOfLanguage {
    std::string_view languagePrefix;
    std::string_view voice;
};
constexpr std::array<VoiceOfLanguage, 6> kVoices{{
    {"American English", "en-us"},
    {"French", "fr"},
    {"German", "de"},
    {"Japanese", "ja"},
    {"Portuguese", "pt"},
    {"European Spanish", "es"},
}};

std::vector<std::int16_t>* synthesisTarget = nullptr;
std::atomic<bool>* synthesisCancel = nullptr;

int CollectSamples(short* samples, int count, espeak_EVENT*) {
    if (synthesisCancel && *synthesisCancel) return 1;
    if (samples && count > 0 && synthesisTarget) synthesisTarget->insert(synthesisTarget->end(), samples, samples + count);
    return 0;
}

class EspeakEngine : public TextToSpeechEngine {
public:
    ~EspeakEngine() override { Join(); }

    int InitClass(const std::u16string&, SpeechHandle* engineClass) override {
        if (sampleRate_ <= 0) {
            sampleRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
            if (sampleRate_ <= 0) return 1;
            espeak_SetSynthCallback(CollectSamples);
        }
        *engineClass = 1;
        return 0;
    }
    int FindEngines(SpeechHandle, std::size_t* found) override {
        *found = 1;
        return 0;
    }
    int Open(SpeechHandle, std::size_t engine, SpeechHandle* instance) override {
        if (engine != 0 || sampleRate_ <= 0) return 1;
        *instance = 1;
        return 0;
    }
    int SetParamList(SpeechHandle, const SpeechParameter& parameter) override {
        std::lock_guard lock(mutex_);
        switch (parameter.id) {
        case 64: {
            std::string language = Utf16ToUtf8(parameter.text);
            voice_ = "en";
            for (const VoiceOfLanguage& entry : kVoices)
                if (language.starts_with(entry.languagePrefix)) voice_ = entry.voice;
            return 0;
        }
        case 4: rate_ = 80 + parameter.number * 190 / 100; return 0;
        case 2: volume_ = parameter.number * 2; return 0;
        default: return 0;  // the other parameters mean nothing to espeak-ng
        }
    }
    int SetText(SpeechHandle, const TextDescriptor& descriptor) override {
        if (!descriptor.text) return 2;
        std::lock_guard lock(mutex_);
        text_ = Utf16ToUtf8(std::u16string(descriptor.text, descriptor.bytes / sizeof(char16_t)));
        return 0;
    }
    int RegisterCallback(SpeechHandle, SpeechEventCallback callback) override {
        callback_ = callback;
        return 0;
    }
    int Speak(SpeechHandle) override {
        Join();
        cancel_ = false;
        try {
            worker_ = std::thread([this] { SpeakText(); });
        } catch (const std::system_error&) {
            return 3;
        }
        return 0;
    }
    int Stop(SpeechHandle) override {
        cancel_ = true;
        return 0;
    }
    int Close(SpeechHandle) override {
        cancel_ = true;
        Join();
        return 0;
    }
    std::string ErrorText(int code) override {
        switch (code) {
        case 1: return "The speech engine could not start.";
        case 2: return "No text was given.";
        case 3: return "The speech thread could not start.";
        default: return "Speech engine error " + std::to_string(code) + ".";
        }
    }
    void Sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    void Join() {
        if (worker_.joinable()) worker_.join();
    }

    void Emit(std::uint32_t type) {
        if (callback_) callback_(SpeechEvent{type, nullptr});
    }

    void SpeakText() {
        Emit(1);
        std::vector<std::int16_t> samples;
        {
            std::lock_guard lock(mutex_);
            espeak_SetVoiceByName(voice_.c_str());
            espeak_SetParameter(espeakRATE, rate_, 0);
            espeak_SetParameter(espeakVOLUME, volume_, 0);
            synthesisTarget = &samples;
            synthesisCancel = &cancel_;
            espeak_Synth(text_.c_str(), text_.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
            synthesisTarget = nullptr;
            synthesisCancel = nullptr;
        }
        if (!cancel_) Output(samples);
        Emit(2);
    }

    void Output(const std::vector<std::int16_t>& samples) {
        const char* waveFile = std::getenv("WCLIENT_TTS_WAVE_FILE");
        if (waveFile && *waveFile) {
            std::ofstream(waveFile, std::ios::binary) << MakeWave(samples, sampleRate_);
            return;
        }
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               static_cast<unsigned>(sampleRate_), 1, 200000) >= 0) {
            constexpr std::size_t kChunk = 1024;
            for (std::size_t at = 0; at < samples.size() && !cancel_; at += kChunk) {
                std::size_t count = std::min(kChunk, samples.size() - at);
                snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.data() + at, count);
                if (written < 0 && snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) break;
            }
            if (!cancel_) snd_pcm_drain(pcm);
        }
        snd_pcm_close(pcm);
    }

    std::mutex mutex_;
    int sampleRate_ = 0;
    std::string voice_ = "en";
    int rate_ = espeakRATE_NORMAL;
    int volume_ = 100;
    std::string text_;
    SpeechEventCallback callback_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace

TextToSpeechEngine* CreateBuiltInTextToSpeechEngine() {
    static EspeakEngine engine;
    return &engine;
}

}  // namespace speechlibs
