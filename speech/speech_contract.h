// The calling contract of the two speech libraries the client binds late,
// QOR_TTS_DLL.dll and QOR_ASR_DLL.dll (libQOR_TTS_DLL.so, libQOR_ASR_DLL.so):
// one exact prototype per export. Every export takes a first 32-bit value
// that it ignores (the client passes 0). A returned text is null on success
// or an error text the library owns, valid until its next failing export:
// UTF-16 from the text-to-speech library, UTF-8 from the recognition
// library; it is copied at once. Word records cross as arrays of
// SpeechWordEntry (foundation/small_containers.h), whose layout both sides
// share.
#pragma once

#include <cstdint>

#include "foundation/small_containers.h"

namespace wc::speech_contract {

// The slot the recognition library reads the result window from when it
// posts message 0x404; read by the library's own thread.
using WindowSlot = std::uintptr_t;

namespace tts {
using Text = const char16_t*;
using Initialize = Text(std::uint32_t, const char16_t* folder, const char16_t* languageName,
                        const char16_t* voiceName, std::uint8_t* speakingFlag, std::int32_t speed,
                        std::int32_t volume);
using Speak = Text(std::uint32_t, const char16_t* text, std::uint8_t wait);
using SetSpeed = Text(std::uint32_t, std::int32_t speed);
using SetVolume = Text(std::uint32_t, std::int32_t volume);
// Integer answers: 0, or the address of an error text (the built
// library's stop always answers 0).
using Stop = std::intptr_t(std::uint32_t);
// 0 when the library's threads have all stopped; anything else says one
// still runs, and the library must then stay loaded.
using Uninitialize = std::intptr_t(std::uint32_t);
}  // namespace tts

namespace asr {
using Text = const char*;
using Initialize = Text(std::uint32_t, const char* modelFolder, const char* languageName,
                        const SpeechWordEntry* entries, std::int32_t entryCount, const char* terminatorWord,
                        const char* activationWord, const char* writtenForms, const char* spokenForms,
                        const char* decimalWord, std::int32_t trailingSilence, std::int32_t* accuracy,
                        std::int32_t secondPassNBest, std::int32_t firstPassDistance, std::int32_t initialBeamWidth,
                        std::uint32_t threadPriority, std::int32_t threadQuantum, std::int32_t resultMode,
                        std::uint8_t* speakingFlag, std::uint8_t engineOnly, const char* mainContext,
                        const char* trainingContext, const char* vocabulary, const char* userWordsContext);
using SelectWords = Text(std::uint32_t, const SpeechWordEntry* entries, std::int32_t count,
                         std::uint32_t confidenceThreshold);
using ActivateRecognizer = Text(std::uint32_t, std::uint32_t synchronous, std::int32_t timeoutMs, char* resultText,
                                std::int32_t* confidence, std::uint8_t* extraEvent, WindowSlot* window,
                                std::uint8_t quietWhileSpeaking, std::uint8_t* busyFlag, std::uint8_t microphone,
                                const char* audioFile, std::int32_t pacing);
// Integer answers here and below: 0, or the address of an error text
// (the built library always answers 0).
using StopRecognizer = std::intptr_t(std::uint32_t);
using Uninitialize = Text(std::uint32_t);
using SetSignalStrength = Text(std::uint32_t, std::int32_t threshold, std::int32_t sensitivity);
using SetDynamicCharAlias = Text(std::uint32_t, std::intptr_t, std::intptr_t, std::intptr_t);
using GetSignalInfo = Text(std::uint32_t, std::int32_t* first, std::int32_t* second);
using StartAudioRecording = Text(std::uint32_t, const char* outputFile);
using StopAudioRecording = Text(std::uint32_t);
using SpeakerApplyProfile = Text(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                                 const char* featureEnvironment, std::int32_t* adaptationTime);
using SpeakerInitialize = Text(std::uint32_t, const char* trainingContext, std::int32_t* confidence);
using NoArguments = Text(std::uint32_t);
using SpeakerLoadProfile = SpeakerApplyProfile;
using SpeakerSaveProfile = Text(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                                const char* featureEnvironment, const char* report, std::int32_t* adaptationTime);
using SpeakerTrainWord = Text(std::uint32_t, const char* word, char* resultText, WindowSlot* window);
using Counted = std::intptr_t(std::uint32_t);
using UserWordsApply = Text(std::uint32_t, const char* dictionary, std::uint8_t flag);
using OneText = Text(std::uint32_t, const char* text);
using UserWordTrain = std::intptr_t(std::uint32_t, const char* word, WindowSlot* window);
using TwoTexts = Text(std::uint32_t, const char* dictionary, const char* word);
using FetchTrainedWords = Text(std::uint32_t, const char* dictionary, char** list);
using FreeTrainedWords = std::intptr_t(std::uint32_t, char* list);
}  // namespace asr

}  // namespace wc::speech_contract
