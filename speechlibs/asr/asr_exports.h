// The exports of the speech-recognition library libQOR_ASR_DLL.so, as the
// client binds them by name. Every export takes a first 32-bit value that it
// ignores. Texts are UTF-8; a returned text is null on success or an error
// text owned by the library, valid until the next export that reports one.
// Word records cross as ThreeStringRecord arrays.
#pragma once

#include <cstdint>

extern "C" {

// One word the next recognitions listen for; texts are UTF-16.
struct ThreeStringRecord {
    const char16_t* word;
    std::int32_t kind;  // 1 plain word, 2 to 5 numbers, 6 characters, 7 characters and digits
    std::int32_t count;
    const char16_t* firstText;
    const char16_t* secondText;
    std::uint8_t terminator;
    std::int32_t letterMode;  // 1 letters, 2 letter aliases, 3 both
    std::uint8_t decimal;
};

using AsrText = const char*;
// Holds the handle of the window that receives message 0x404.
using AsrWindowSlot = std::uintptr_t;

AsrText IInitialize(std::uint32_t, const char* modelFolder, const char* languageName, std::intptr_t,
                    std::int32_t maxWordCount, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                    std::intptr_t, std::int32_t trailingSilence, std::int32_t* accuracy, std::int32_t secondPassNBest,
                    std::int32_t firstPassDistance, std::int32_t initialBeamWidth, std::uint32_t threadPriority,
                    std::int32_t threadQuantum, std::int32_t resultMode, std::uint8_t* pauseFlag,
                    std::uint8_t engineOnly, const char* mainContext, std::intptr_t, std::intptr_t,
                    const char* userWordsContext);
AsrText ISelectWords(std::uint32_t, const ThreeStringRecord* records, std::int32_t count,
                     std::uint32_t confidenceThreshold);
AsrText IActivateRecognizer(std::uint32_t, std::uint32_t blocking, std::int32_t timeoutMs, char* resultText,
                            std::int32_t* confidence, std::uint8_t* extraEvent, AsrWindowSlot* window,
                            std::uint8_t pauseEnabled, std::intptr_t, std::uint8_t liveInput, const char* audioFile,
                            std::int32_t pacing);
std::intptr_t IStopRecognizer(std::uint32_t);
AsrText IUninitialize(std::uint32_t);
AsrText ISetSignalStrength(std::uint32_t, std::int32_t absoluteThreshold, std::int32_t sensitivity);
AsrText ISPA_ApplyProfile(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                          const char* featureEnvironment, std::int32_t* adaptationTime);
AsrText ISetDinamicCharAllias(std::uint32_t, std::intptr_t, std::intptr_t, std::intptr_t);
AsrText ISPA_Initialize(std::uint32_t, const char* trainingContext, std::int32_t* confidence);
AsrText ISPA_Terminate(std::uint32_t);
AsrText ISPA_LoadProfileForTraining(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                                    const char* featureEnvironment, std::int32_t* adaptationTime);
AsrText ISPA_SaveProfile(std::uint32_t, const char* speaker, const char* acousticEnvironment,
                         const char* featureEnvironment, const char* report, std::int32_t* adaptationTime);
AsrText ISPA_TrainWord(std::uint32_t, const char* word, char* resultText, AsrWindowSlot* window);
std::intptr_t ISPA_StopTrainWord(std::uint32_t);
AsrText IGetSignalInfo(std::uint32_t, std::int32_t* first, std::int32_t* second);
AsrText IUSW_ApplyProfile(std::uint32_t, const char* dictionary, std::uint8_t normalRules);
AsrText IUSW_Initialize(std::uint32_t);
AsrText IUSW_Terminate(std::uint32_t);
AsrText IUSW_LoadProfileForTraining(std::uint32_t, const char* dictionary);
AsrText IUSW_SaveProfile(std::uint32_t, const char* dictionary);
std::intptr_t IUSW_TrainWord(std::uint32_t, const char* word, AsrWindowSlot* window);
std::intptr_t IUSW_StopTrainWord(std::uint32_t);
AsrText IUSW_AcceptTraining(std::uint32_t, const char* word);
AsrText IUSW_RejectTraining(std::uint32_t);
AsrText IUSW_RemoveWord(std::uint32_t, const char* word);
AsrText IUSW_RemoveWordFromStoredProfile(std::uint32_t, const char* dictionary, const char* word);
AsrText IUSW_FetchTrainedWordsList(std::uint32_t, const char* dictionary, char** list);
std::intptr_t IUSW_FreeTrainedWordsList(std::uint32_t, char* list);
// Returns null, or the text of a recording that could not start.
AsrText IStartAudioRecording(std::uint32_t, const char* outputFile);
// Returns null, or the text of the last failure of the recording.
AsrText IStopAudioRecording(std::uint32_t);

}  // extern "C"
