// The fake of QOR_TTS_DLL.dll (speech/speech_contract.h): every export logs
// its call; an export whose result the test set answers the text
// "<name> failed" (the integer exports that text's address). The speaking
// flag the client handed over is set by the control FakeSpeechSetSpeaking.
#include <map>
#include <mutex>
#include <string>

#include "fake_call_results.h"
#include "speech/speech_contract.h"

namespace {

std::mutex textsMutex;
std::map<std::string, std::u16string> failureTexts;
std::uint8_t* speakingFlag = nullptr;

const char16_t* Answer(const char* name) {
    if (fake::NumberedResult(name) == 0) return nullptr;
    std::lock_guard<std::mutex> lock(textsMutex);
    std::u16string& text = failureTexts[name];
    std::string narrow = std::string(name) + " failed";
    text.assign(narrow.begin(), narrow.end());
    return text.c_str();
}

template <class... Arguments>
const char16_t* Logged(const char* name, Arguments... arguments) {
    std::string line = name;
    (fake::Append(line, arguments), ...);
    fake::Log(std::move(line));
    return Answer(name);
}

}  // namespace

FAKE_EXPORT const char16_t* IInitialize(std::uint32_t, const char16_t* folder, const char16_t* languageName,
                                        const char16_t* voiceName, std::uint8_t* speaking, std::int32_t speed,
                                        std::int32_t volume) {
    speakingFlag = speaking;
    return Logged("IInitialize", folder, languageName, voiceName, static_cast<const void*>(speaking), speed, volume);
}
FAKE_EXPORT const char16_t* ISpeak(std::uint32_t, const char16_t* text, std::uint8_t wait) {
    return Logged("ISpeak", text, wait);
}
FAKE_EXPORT const char16_t* ISetSpeed(std::uint32_t, std::int32_t speed) { return Logged("ISetSpeed", speed); }
FAKE_EXPORT const char16_t* ISetVolume(std::uint32_t, std::int32_t volume) { return Logged("ISetVolume", volume); }
FAKE_EXPORT std::intptr_t IStop(std::uint32_t) { return reinterpret_cast<std::intptr_t>(Logged("IStop")); }
FAKE_EXPORT std::intptr_t IUninitialize(std::uint32_t) {
    speakingFlag = nullptr;
    return reinterpret_cast<std::intptr_t>(Logged("IUninitialize"));
}

FAKE_EXPORT void FakeSpeechSetSpeaking(int value) {
    if (speakingFlag) __atomic_store_n(speakingFlag, static_cast<std::uint8_t>(value), __ATOMIC_RELEASE);
}
