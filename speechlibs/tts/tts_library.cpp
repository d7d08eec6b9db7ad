// The text-to-speech library: one engine instance, wide texts spoken through
// it, and a speaking flag of the caller's kept up to date from the engine's
// events. The client hands the same flag to the recognition library as its
// pause flag, so that recognition does not listen while the device speaks.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "speechlibs/speech_texts.h"
#include "speechlibs/tts/speech_engine.h"
#include "speechlibs/tts/tts_exports.h"

namespace speechlibs::tts {
namespace {

constexpr std::size_t kInitialErrorCapacity = 1000;
constexpr std::size_t kInitialTextCapacity = 4098;
constexpr std::size_t kTextSlack = 128;

enum ParameterId : std::uint32_t {
    kLanguage = 64,
    kVoice = 128,
    kParameterOne = 1,
    kDriver = 4096,
    kTypeOfChar = 1024,
    kSpeechRate = 4,
    kVolume = 2,
};

enum EventType : std::uint32_t { kSpeechStarted = 1, kSpeechEnded = 2, kAudioNotice = 8192 };

struct SpeechCounts {
    std::uint32_t started = 0;
    std::uint32_t ended = 0;  // never more than started
};

struct TtsState {
    bool initialised = false;
    TextToSpeechEngine* engine = nullptr;
    std::unique_ptr<char16_t[]> errorBuffer;
    std::size_t errorCapacity = 0;  // characters
    TextDescriptor descriptor;
    std::unique_ptr<char16_t[]> textBuffer;
    std::size_t textCapacity = 0;  // bytes; the buffer is 128 bytes larger
    SpeechHandle engineClass = 0;
    std::size_t enginesFound = 0;
    SpeechHandle instance = 0;
    bool opened = false;
    // Speeches started and ended so far, counted from the engine's events.
    // The engine ends its speeches in the order it started them, so the
    // n-th end event belongs to the n-th start: a speech is over once the
    // ends reach its number, whatever ended before it, and an end that
    // comes late for an earlier speech does not end a later one.
    std::mutex speechesMutex;
    SpeechCounts speeches;
    std::atomic<std::uint8_t*> callerFlag{nullptr};
};

TtsState& State() {
    static TtsState state;
    return state;
}

TextToSpeechEngine* CreateEngine() {
    const char* plugin = std::getenv("WCLIENT_TTS_ENGINE");
    if (plugin && *plugin) {
        void* library = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        auto create = reinterpret_cast<TextToSpeechEngine* (*)()>(dlsym(library, "CreateTextToSpeechEngine"));
        return create ? create() : nullptr;
    }
    return CreateBuiltInTextToSpeechEngine();
}

void SetCallerFlag(std::uint8_t value) {
    if (std::uint8_t* flag = State().callerFlag.load()) __atomic_store_n(flag, value, __ATOMIC_RELEASE);
}

SpeechCounts Speeches() {
    TtsState& s = State();
    std::lock_guard lock(s.speechesMutex);
    return s.speeches;
}

bool Speaking() {
    const SpeechCounts counts = Speeches();
    return counts.ended < counts.started;
}

// Counts every speech started so far as over: after a failed speak, or for
// an instance that is closed.
void NothingSpeaks() {
    TtsState& s = State();
    std::lock_guard lock(s.speechesMutex);
    s.speeches.ended = s.speeches.started;
}

void TtsEngineEventCallback(const SpeechEvent& event) {
    TtsState& s = State();
    switch (event.type) {
    case kSpeechStarted: {
        std::lock_guard lock(s.speechesMutex);
        ++s.speeches.started;
        SetCallerFlag(1);
        break;
    }
    case kSpeechEnded: {
        // The caller may listen again only once no speech goes on.
        std::lock_guard lock(s.speechesMutex);
        if (s.speeches.ended < s.speeches.started) ++s.speeches.ended;
        if (s.speeches.ended == s.speeches.started) SetCallerFlag(0);
        break;
    }
    case kAudioNotice:
        // The audio has stopped playing: the caller may listen again.
        if (event.record && event.record[7] == 0) SetCallerFlag(0);
        break;
    default: break;
    }
}

const char16_t* NotInitialised() { return u"Text to speech not initialized!"; }

const char16_t* PutTtsErrorText(const std::u16string& message) {
    TtsState& s = State();
    if (message.empty()) return nullptr;
    if (!s.errorBuffer || message.size() > s.errorCapacity) {
        s.errorCapacity = std::max(message.size() + 100, s.errorCapacity);
        s.errorBuffer = std::make_unique<char16_t[]>(s.errorCapacity + 1);
    }
    std::memcpy(s.errorBuffer.get(), message.data(), message.size() * sizeof(char16_t));
    s.errorBuffer[message.size()] = u'\0';
    return s.errorBuffer.get();
}

// The library's message followed directly by the engine's text for the code.
const char16_t* EngineFailure(const char16_t* message, int code) {
    return PutTtsErrorText(message + Utf8ToUtf16(State().engine->ErrorText(code)));
}

// Sleeps in steps while a speech goes on, at most `rounds` times.
void WaitWhileSpeaking(std::uint32_t step, int rounds) {
    TtsState& s = State();
    for (int round = 0; round < rounds && Speaking(); ++round) s.engine->Sleep(step);
}

int SetParameter(std::uint32_t id, std::uint16_t number) {
    SpeechParameter parameter;
    parameter.id = id;
    parameter.number = number;
    TtsState& s = State();
    return s.engine->SetParamList(s.instance, parameter);
}

const char16_t* OpenTtsEngine(const std::u16string& language, const std::u16string& voice) {
    TtsState& s = State();
    if (s.engine->Open(s.engineClass, 0, &s.instance) != 0) return PutTtsErrorText(u"ssft_ttsOpen failed!");
    s.opened = true;
    const SpeechParameter entries[] = {
        {kLanguage, true, 0, language}, {kVoice, true, 0, voice}, {kParameterOne, false, 11, {}}, {kDriver, true, 0, u"DRI20"}};
    for (const SpeechParameter& entry : entries) {
        if (int code = s.engine->SetParamList(s.instance, entry)) return EngineFailure(u"ssft_ttsSetParamList failed!\r\n", code);
    }
    if (int code = SetParameter(kTypeOfChar, std::uint16_t{2}))
        return EngineFailure(u"ssft_ttsSetParamList on TTS_PARAM_TYPE_OF_CHAR failed!\r\n", code);
    return nullptr;
}

void AllocateTextBuffer(std::size_t capacity) {
    TtsState& s = State();
    s.textCapacity = capacity;
    s.textBuffer = std::make_unique<char16_t[]>((capacity + kTextSlack) / sizeof(char16_t) + 1);
}

// Stops and closes an open instance; false when the engine's speech thread
// did not end with it.
bool CloseInstance() {
    TtsState& s = State();
    if (!s.opened) return true;
    s.engine->Stop(s.instance);
    bool ended = s.engine->Close(s.instance) == 0;
    s.opened = false;
    return ended;
}

}  // namespace
}  // namespace speechlibs::tts

using namespace speechlibs;
using namespace speechlibs::tts;

extern "C" {

TtsText IInitialize(std::uint32_t, const char16_t* installationFolder, const char16_t* languageName,
                    const char16_t* voiceName, std::uint8_t* speakingFlag, std::int32_t speed, std::int32_t volume) {
    TtsState& s = State();
    // A second start closes the instance of the first, which would
    // otherwise stay open and keep speaking into the old flag.
    if (s.initialised) {
        if (Speaking()) s.engine->Stop(s.instance);
        CloseInstance();
    }
    s.opened = false;
    NothingSpeaks();
    s.callerFlag = speakingFlag;
    SetCallerFlag(0);
    s.errorCapacity = kInitialErrorCapacity;
    s.errorBuffer = std::make_unique<char16_t[]>(kInitialErrorCapacity + 1);
    if (!s.engine) s.engine = CreateEngine();
    if (!s.engine) return PutTtsErrorText(u"Initialization failed!");
    s.initialised = true;

    std::u16string folder = installationFolder ? installationFolder : u"";
    if (s.engine->InitClass(folder, &s.engineClass) != 0) return PutTtsErrorText(u"Initialization failed!");
    if (s.engine->FindEngines(s.engineClass, &s.enginesFound) != 0) return PutTtsErrorText(u"Error detecting engines!");
    if (s.enginesFound == 0) return PutTtsErrorText(u"No Engine detected!");
    if (const char16_t* failure = OpenTtsEngine(languageName ? languageName : u"", voiceName ? voiceName : u""))
        return failure;
    AllocateTextBuffer(kInitialTextCapacity);
    if (const char16_t* failure = ISetSpeed(0, speed)) return failure;
    return ISetVolume(0, volume);
}

TtsText ISpeak(std::uint32_t, const char16_t* text, std::uint8_t wait) {
    TtsState& s = State();
    if (!s.initialised || !s.opened) return NotInitialised();
    WaitWhileSpeaking(200, 300);
    std::size_t characters = text ? std::char_traits<char16_t>::length(text) : 0;
    if (characters == 0) return nullptr;
    std::size_t bytes = characters * sizeof(char16_t);
    if (bytes + sizeof(char16_t) > s.textCapacity || !s.textBuffer) AllocateTextBuffer((characters + 1) * 2 + 1024);
    std::memcpy(s.textBuffer.get(), text, bytes + sizeof(char16_t));
    s.descriptor = {0, static_cast<std::uint32_t>(bytes), s.textBuffer.get()};
    if (int code = s.engine->SetText(s.instance, s.descriptor)) {
        NothingSpeaks();
        return EngineFailure(u"ssft_ttsSetText failed!\r\n", code);
    }
    s.engine->RegisterCallback(s.instance, TtsEngineEventCallback);
    const std::uint32_t startedBefore = Speeches().started;
    if (int code = s.engine->Speak(s.instance)) {
        NothingSpeaks();
        return EngineFailure(u"ssft_ttsSpeak failed!\r\n", code);
    }
    for (int round = 0; round < 50 && Speeches().started == startedBefore; ++round) s.engine->Sleep(100);
    if (wait) {
        // This speech is the next one started; when it has not started
        // within the wait above, only the speeches before it are awaited.
        const std::uint32_t awaited = std::min(startedBefore + 1, Speeches().started);
        for (int round = 0; round < 600 && Speeches().ended < awaited; ++round) s.engine->Sleep(200);
    }
    return nullptr;
}

TtsText ISetSpeed(std::uint32_t, std::int32_t speed) {
    TtsState& s = State();
    if (!s.initialised || !s.opened) return NotInitialised();
    WaitWhileSpeaking(200, 300);
    if (int code = SetParameter(kSpeechRate, static_cast<std::uint16_t>(speed)))
        return EngineFailure(u"ssft_ttsSetParamList on TTS_PARAM_SPEECHRATE failed!\r\n", code);
    return nullptr;
}

TtsText ISetVolume(std::uint32_t, std::int32_t volume) {
    TtsState& s = State();
    if (!s.initialised || !s.opened) return NotInitialised();
    WaitWhileSpeaking(200, 300);
    if (int code = SetParameter(kVolume, static_cast<std::uint16_t>(volume)))
        return EngineFailure(u"ssft_ttsSetParamList on TTS_PARAM_VOLUME failed!\r\n", code);
    return nullptr;
}

std::intptr_t IStop(std::uint32_t) {
    TtsState& s = State();
    if (!s.initialised || !Speaking()) return 0;
    if (s.engine->Stop(s.instance) == 0) WaitWhileSpeaking(200, 25);
    return 0;
}

std::intptr_t IUninitialize(std::uint32_t) {
    TtsState& s = State();
    if (!s.initialised) return 0;
    if (Speaking()) s.engine->Stop(s.instance);
    WaitWhileSpeaking(200, 100);
    const bool ended = CloseInstance();
    // The caller's flag may go with the caller: no later event writes it.
    s.callerFlag = nullptr;
    s.textCapacity = 0;
    s.textBuffer.reset();
    s.errorBuffer.reset();
    s.errorCapacity = 0;
    s.initialised = false;
    // A thread of the engine still running would run code of this library
    // after it is unloaded: the caller keeps the library loaded.
    return ended ? 0 : 1;
}

}  // extern "C"
