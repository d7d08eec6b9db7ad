// The text-to-speech engine as the text-to-speech library sees it: one call
// per engine entry point the library uses, each answering 0 on success or an
// engine error code, whose text the engine gives. Events (1 speech started,
// 2 speech ended, 8192 an audio notice: a bookmark of the text reached, the
// eighth word of its record 0 so that the caller may listen again) reach the
// library through the callback it registers, on the engine's own thread.
// Close ends every thread the engine runs for the instance; it fails when
// one does not end.
//
// Two back ends exist: the built-in one over espeak-ng (sound goes to ALSA's
// default playback device, or to the WAVE file named by the environment
// variable WCLIENT_TTS_WAVE_FILE) and any engine plug-in named by
// WCLIENT_TTS_ENGINE (a shared library exporting CreateTextToSpeechEngine), which
// the tests use for their scripted engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace speechlibs {

using SpeechHandle = std::uint64_t;

// One parameter entry: a number or a wide text.
struct SpeechParameter {
    std::uint32_t id = 0;
    bool isText = false;
    std::uint16_t number = 0;
    std::u16string text;
};

// What the engine hands to the text call.
struct TextDescriptor {
    std::uint32_t first = 0;
    std::uint32_t bytes = 0;  // without the terminator
    const char16_t* text = nullptr;
};

// An event: its type and, for audio notices, the record it points to (eight
// 32-bit words: the first the bookmark's number, the eighth 0 when the
// caller's speaking flag may be cleared).
struct SpeechEvent {
    std::uint32_t type = 0;
    const std::uint32_t* record = nullptr;
};

using SpeechEventCallback = void (*)(const SpeechEvent& event);

class TextToSpeechEngine {
public:
    virtual ~TextToSpeechEngine() = default;
    virtual int InitClass(const std::u16string& installationFolder, SpeechHandle* engineClass) = 0;
    virtual int FindEngines(SpeechHandle engineClass, std::size_t* found) = 0;
    virtual int Open(SpeechHandle engineClass, std::size_t engine, SpeechHandle* instance) = 0;
    virtual int SetParamList(SpeechHandle instance, const SpeechParameter& parameter) = 0;
    virtual int SetText(SpeechHandle instance, const TextDescriptor& text) = 0;
    virtual int RegisterCallback(SpeechHandle instance, SpeechEventCallback callback) = 0;
    virtual int Speak(SpeechHandle instance) = 0;
    virtual int Stop(SpeechHandle instance) = 0;
    virtual int Close(SpeechHandle instance) = 0;
    // The engine's narrow text for an error code.
    virtual std::string ErrorText(int code) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The built-in engine over espeak-ng.
TextToSpeechEngine* CreateBuiltInTextToSpeechEngine();

}  // namespace speechlibs

// What an engine plug-in exports.
extern "C" speechlibs::TextToSpeechEngine* CreateTextToSpeechEngine();
