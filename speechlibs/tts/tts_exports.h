// The exports of the text-to-speech library libQOR_TTS_DLL.so, as the client
// binds them by name. Every export takes a first 32-bit value that it
// ignores. Texts are UTF-16; a returned text is null on success or an error
// text owned by the library, valid until the next export that reports one.
#pragma once

#include <cstdint>

extern "C" {

using TtsText = const char16_t*;

TtsText IInitialize(std::uint32_t, const char16_t* installationFolder, const char16_t* languageName,
                    const char16_t* voiceName, std::uint8_t* speakingFlag, std::int32_t speed, std::int32_t volume);
TtsText ISpeak(std::uint32_t, const char16_t* text, std::uint8_t wait);
TtsText ISetSpeed(std::uint32_t, std::int32_t speed);
TtsText ISetVolume(std::uint32_t, std::int32_t volume);
std::intptr_t IStop(std::uint32_t);
// 0 when every thread of the library has ended; otherwise a thread still
// runs library code and the library must stay loaded.
std::intptr_t IUninitialize(std::uint32_t);

}  // extern "C"
