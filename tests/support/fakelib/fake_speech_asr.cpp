// The fake of QOR_ASR_DLL.dll (speech/speech_contract.h): every export logs
// its call (word records as "word/kind/count/first/second/terminator/
// letter/decimal" items); an export whose result the test set answers the
// text "<name> failed" (the integer exports that text's address).
//
// Answers: the test queues them (FakeSpeechQueueAnswer: UTF-8 text and
// confidence). A synchronous activation takes the next one into the
// caller's buffer and confidence; FakeSpeechDeliver takes the next one into
// the buffers of the last continuous activation and posts 0x404 to the
// window in the slot it was given, through the program's PostMessageW, as
// the library does. FakeSpeechCapture writes a text into the buffer of the
// last word training (speaker adaptation) and posts 0x404 to its window.
// The trained-word list, the signal levels and the adaptation time are set
// by the test, and so is a hook the next activation runs before it answers.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "fake_call_results.h"
#include "speech/speech_contract.h"

namespace {

using wc::SpeechWordEntry;
using wc::speech_contract::WindowSlot;

// One queued recognition result: its text goes into a recognizer buffer and its confidence into
// the caller's integer.
struct Answer {
    std::string text;
    int confidence = 0;
};

std::mutex stateMutex;
// Keeps one string per export name so that the pointer handed back stays valid after the export
// returns; a std::map node does not move when other names are added.
std::map<std::string, std::string> failureTexts;
std::deque<Answer> answers;
// Set only by a non-synchronous IActivateRecognizer; FakeSpeechDeliver writes through it and
// FakeSpeechClear resets it.
char* continuousBuffer = nullptr;
std::int32_t* continuousConfidence = nullptr;
WindowSlot* continuousWindow = nullptr;
// ISPA_TrainWord sets the buffer and the window; IUSW_TrainWord sets the window and clears the
// buffer, so a later capture then only posts.
char* trainingBuffer = nullptr;
WindowSlot* trainingWindow = nullptr;
// Empty means IUSW_FetchTrainedWordsList leaves the caller's list pointer unwritten.
std::optional<std::string> trainedWords;
// The first and second outputs of IGetSignalInfo.
std::int32_t levels[2] = {0, 0};
// Written to the time outputs of the ISPA profile calls.
std::int32_t adaptationTime = 0;
// Run inside the next activation, as the client's own code would run while
// the library asks something of the user.
void (*duringActivation)(void*) = nullptr;
// Passed to the hook when it runs.
void* duringActivationData = nullptr;

const char* Failure(const char* name) {
    // A result of 0 means success, and the caller gets a null pointer.
    if (fake::NumberedResult(name) == 0) return nullptr;
    std::lock_guard<std::mutex> lock(stateMutex);
    std::string& text = failureTexts[name];
    // Example: any nonzero result set for "IUninitialize" makes it answer "IUninitialize failed".
    text = std::string(name) + " failed";
    return text.c_str();
}

template <class... Arguments>
const char* Logged(const char* name, Arguments... arguments) {
    std::string line = name;
    (fake::Append(line, arguments), ...);
    // The call is logged before the result is checked, so failed calls appear in the log too.
    fake::Log(std::move(line));
    return Failure(name);
}

template <class... Arguments>
std::intptr_t LoggedInteger(const char* name, Arguments... arguments) {
    // The same text pointer as an integer: 0 on success, otherwise the address of the failure
    // text.
    return reinterpret_cast<std::intptr_t>(Logged(name, arguments...));
}

std::string Narrow(const char16_t* text) {
    std::string out;
    // Keeps the low byte of each UTF-16 unit, so only ASCII text comes through unchanged; a null
    // pointer gives an empty string.
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// The records as one argument of the log line.
std::string Records(const SpeechWordEntry* entries, int count) {
    std::string out;
    // A null array or a count of zero or less gives an empty string.
    for (int i = 0; entries && i < count; ++i) {
        const SpeechWordEntry& e = entries[i];
        if (i) out += ",";
        out += Narrow(e.word) + "/" + std::to_string(e.kind);
        // Example: word "go" of kind 2 with parameter 5, texts "a" and "b", flags 1 and 0 and
        // number 3 gives "go/2/5/a/b/1/3/0"; a kind-1 word with texts "0" and "0" gives just
        // "go/1".
        if (e.kind > 1) {
            out += "/" + std::to_string(e.parameter) + "/" + Narrow(e.firstText) + "/" + Narrow(e.secondText) + "/" +
                   std::to_string(e.firstFlag & 0xFF) + "/" + std::to_string(e.number) + "/" +
                   std::to_string(e.secondFlag & 0xFF);
        } else if (Narrow(e.firstText) != "0" || Narrow(e.secondText) != "0") {
            // A plain word's texts are "0": only others are worth a look.
            out += "/" + Narrow(e.firstText) + "/" + Narrow(e.secondText);
        }
    }
    return out;
}

std::optional<Answer> NextAnswer() {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (answers.empty()) return std::nullopt;
    // Answers come out in the order FakeSpeechQueueAnswer queued them.
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void Post(WindowSlot* slot) {
    using PostMessageFunction = int(std::uintptr_t, std::uint32_t, std::uintptr_t, std::intptr_t);
    // Looks PostMessageW up at run time in the process's global symbols; when it is not found, or
    // the slot is null, nothing is posted.
    auto post = reinterpret_cast<PostMessageFunction*>(dlsym(RTLD_DEFAULT, "PostMessageW"));
    // The handle is read from the slot at post time with an acquire load, so a handle stored into
    // the slot after activation is the one that gets the message.
    if (post && slot) post(__atomic_load_n(slot, __ATOMIC_ACQUIRE), 0x404, 0, 0);
}

}  // namespace

FAKE_EXPORT const char* IInitialize(std::uint32_t, const char* modelFolder, const char* languageName,
                                    const SpeechWordEntry* entries, std::int32_t count, const char* terminator,
                                    const char* activation, const char* written, const char* spoken,
                                    const char* decimal, std::int32_t trailingSilence, std::int32_t* accuracy,
                                    std::int32_t secondPass, std::int32_t firstPass, std::int32_t beam,
                                    std::uint32_t priority, std::int32_t quantum, std::int32_t resultMode,
                                    std::uint8_t* speaking, std::uint8_t engineOnly, const char* mainContext,
                                    const char* trainingContext, const char* vocabulary,
                                    const char* userWordsContext) {
    // Kept in a local string so that its c_str stays valid for the whole Logged call.
    std::string records = Records(entries, count);
    // A null accuracy pointer is logged as -1, and the speaking flag is logged by its address.
    return Logged("IInitialize", modelFolder, languageName, records.c_str(), count, terminator, activation, written,
                  spoken, decimal, trailingSilence, accuracy ? *accuracy : -1, secondPass, firstPass, beam, priority,
                  quantum, resultMode, static_cast<const void*>(speaking), engineOnly, mainContext, trainingContext,
                  vocabulary, userWordsContext);
}
FAKE_EXPORT const char* ISelectWords(std::uint32_t, const SpeechWordEntry* entries, std::int32_t count,
                                     std::uint32_t threshold) {
    std::string records = Records(entries, count);
    return Logged("ISelectWords", records.c_str(), count, threshold);
}
FAKE_EXPORT const char* IActivateRecognizer(std::uint32_t, std::uint32_t synchronous, std::int32_t timeoutMs,
                                            char* buffer, std::int32_t* confidence, std::uint8_t* extraEvent,
                                            WindowSlot* window, std::uint8_t quiet, std::uint8_t* busy,
                                            std::uint8_t microphone, const char* file, std::int32_t pacing) {
    // Pointers are logged by address and the buffer is not logged at all, so log lines stay stable
    // whatever the caller's memory holds.
    const char* failure = Logged("IActivateRecognizer", synchronous, timeoutMs, static_cast<const void*>(confidence),
                                 static_cast<const void*>(extraEvent), static_cast<const void*>(window), quiet,
                                 static_cast<const void*>(busy), microphone, file, pacing);
    // A failed activation runs no hook, takes no answer and keeps the earlier continuous pointers.
    if (failure) return failure;
    // The hook is cleared before it runs, so it runs once, and a hook that installs another one
    // through FakeSpeechDuringActivation leaves it for the next activation.
    if (void (*hook)(void*) = std::exchange(duringActivation, nullptr)) hook(duringActivationData);
    if (synchronous) {
        // With no queued answer the buffer and confidence stay untouched, yet the call still
        // succeeds.
        if (std::optional<Answer> answer = NextAnswer()) {
            // Writes up to 999 bytes, zero-padding a shorter text.
            std::strncpy(buffer, answer->text.c_str(), 999);
            if (confidence) *confidence = answer->confidence;
        }
        return nullptr;
    }
    // A continuous activation answers nothing now; it only records where FakeSpeechDeliver will
    // write and which window it will notify.
    std::lock_guard<std::mutex> lock(stateMutex);
    continuousBuffer = buffer;
    continuousConfidence = confidence;
    continuousWindow = window;
    return nullptr;
}
// Stopping leaves the continuous pointers in place, so FakeSpeechDeliver can still fill them
// afterwards.
FAKE_EXPORT std::intptr_t IStopRecognizer(std::uint32_t) { return LoggedInteger("IStopRecognizer"); }
FAKE_EXPORT const char* IUninitialize(std::uint32_t) { return Logged("IUninitialize"); }
FAKE_EXPORT const char* ISetSignalStrength(std::uint32_t, std::int32_t threshold, std::int32_t sensitivity) {
    return Logged("ISetSignalStrength", threshold, sensitivity);
}
FAKE_EXPORT const char* ISetDinamicCharAllias(std::uint32_t, std::intptr_t, std::intptr_t, std::intptr_t) {
    return Logged("ISetDinamicCharAllias");
}
FAKE_EXPORT const char* IGetSignalInfo(std::uint32_t, std::int32_t* first, std::int32_t* second) {
    const char* failure = Logged("IGetSignalInfo");
    // The levels are written only when the call succeeds.
    if (!failure) {
        *first = levels[0];
        *second = levels[1];
    }
    return failure;
}
FAKE_EXPORT const char* IStartAudioRecording(std::uint32_t, const char* file) {
    return Logged("IStartAudioRecording", file);
}
FAKE_EXPORT const char* IStopAudioRecording(std::uint32_t) { return Logged("IStopAudioRecording"); }
FAKE_EXPORT const char* ISPA_ApplyProfile(std::uint32_t, const char* speaker, const char* acoustic,
                                          const char* feature, std::int32_t* time) {
    // Without a speaker profile the reported time is 0; otherwise it is the time the test set.
    if (time) *time = speaker ? adaptationTime : 0;
    return Logged("ISPA_ApplyProfile", speaker, acoustic, feature, static_cast<const void*>(time));
}
FAKE_EXPORT const char* ISPA_Initialize(std::uint32_t, const char* context, std::int32_t* confidence) {
    return Logged("ISPA_Initialize", context, static_cast<const void*>(confidence));
}
FAKE_EXPORT const char* ISPA_Terminate(std::uint32_t) { return Logged("ISPA_Terminate"); }
FAKE_EXPORT const char* ISPA_LoadProfileForTraining(std::uint32_t, const char* speaker, const char* acoustic,
                                                    const char* feature, std::int32_t* time) {
    if (time) *time = adaptationTime;
    return Logged("ISPA_LoadProfileForTraining", speaker, acoustic, feature, static_cast<const void*>(time));
}
FAKE_EXPORT const char* ISPA_SaveProfile(std::uint32_t, const char* speaker, const char* acoustic,
                                         const char* feature, const char* report, std::int32_t* time) {
    if (time) *time = adaptationTime;
    const char* failure =
        Logged("ISPA_SaveProfile", speaker, acoustic, feature, report, static_cast<const void*>(time));
    // The library writes the profiles it saves.
    for (const char* path : {speaker, acoustic, feature, report}) {
        if (!failure && path) {
            if (FILE* f = std::fopen(path, "w")) {
                std::fputs("saved", f);
                std::fclose(f);
            }
        }
    }
    return failure;
}
FAKE_EXPORT const char* ISPA_TrainWord(std::uint32_t, const char* word, char* buffer, WindowSlot* window) {
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Stored before the call is logged, so even a training call the test makes fail can later
        // be filled by FakeSpeechCapture.
        trainingBuffer = buffer;
        trainingWindow = window;
    }
    return Logged("ISPA_TrainWord", word, static_cast<const void*>(buffer), static_cast<const void*>(window));
}
FAKE_EXPORT std::intptr_t ISPA_StopTrainWord(std::uint32_t) { return LoggedInteger("ISPA_StopTrainWord"); }
FAKE_EXPORT const char* IUSW_ApplyProfile(std::uint32_t, const char* file, std::uint8_t flag) {
    return Logged("IUSW_ApplyProfile", file, flag);
}
FAKE_EXPORT const char* IUSW_Initialize(std::uint32_t) { return Logged("IUSW_Initialize"); }
FAKE_EXPORT const char* IUSW_Terminate(std::uint32_t) { return Logged("IUSW_Terminate"); }
FAKE_EXPORT const char* IUSW_LoadProfileForTraining(std::uint32_t, const char* file) {
    return Logged("IUSW_LoadProfileForTraining", file);
}
FAKE_EXPORT const char* IUSW_SaveProfile(std::uint32_t, const char* file) { return Logged("IUSW_SaveProfile", file); }
FAKE_EXPORT std::intptr_t IUSW_TrainWord(std::uint32_t, const char* word, WindowSlot* window) {
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        trainingWindow = window;
        trainingBuffer = nullptr;
    }
    return LoggedInteger("IUSW_TrainWord", word, static_cast<const void*>(window));
}
FAKE_EXPORT std::intptr_t IUSW_StopTrainWord(std::uint32_t) { return LoggedInteger("IUSW_StopTrainWord"); }
FAKE_EXPORT const char* IUSW_AcceptTraining(std::uint32_t, const char* word) {
    return Logged("IUSW_AcceptTraining", word);
}
FAKE_EXPORT const char* IUSW_RejectTraining(std::uint32_t) { return Logged("IUSW_RejectTraining"); }
FAKE_EXPORT const char* IUSW_RemoveWord(std::uint32_t, const char* word) { return Logged("IUSW_RemoveWord", word); }
FAKE_EXPORT const char* IUSW_RemoveWordFromStoredProfile(std::uint32_t, const char* file, const char* word) {
    return Logged("IUSW_RemoveWordFromStoredProfile", file, word);
}
FAKE_EXPORT const char* IUSW_FetchTrainedWordsList(std::uint32_t, const char* file, char** list) {
    const char* failure = Logged("IUSW_FetchTrainedWordsList", file);
    std::lock_guard<std::mutex> lock(stateMutex);
    // On failure, or when no list was set, the caller's pointer is not written.
    if (!failure && trainedWords) {
        *list = static_cast<char*>(std::malloc(trainedWords->size() + 1));
        // Copies the terminating zero as well; the caller releases the block with
        // IUSW_FreeTrainedWordsList.
        std::memcpy(*list, trainedWords->c_str(), trainedWords->size() + 1);
    }
    return failure;
}
FAKE_EXPORT std::intptr_t IUSW_FreeTrainedWordsList(std::uint32_t, char* list) {
    // The list is freed before the call is logged, whatever result the test set; std::free ignores
    // a null pointer.
    std::free(list);
    return LoggedInteger("IUSW_FreeTrainedWordsList");
}

// --- The control the tests call.

FAKE_EXPORT void FakeSpeechQueueAnswer(const char* text, int confidence) {
    std::lock_guard<std::mutex> lock(stateMutex);
    answers.push_back({text, confidence});
}
// The activation hook and the cached failure texts are left as they are.
FAKE_EXPORT void FakeSpeechClear() {
    std::lock_guard<std::mutex> lock(stateMutex);
    answers.clear();
    continuousBuffer = nullptr;
    continuousConfidence = nullptr;
    continuousWindow = nullptr;
    trainingBuffer = nullptr;
    trainingWindow = nullptr;
    trainedWords.reset();
    levels[0] = levels[1] = 0;
    adaptationTime = 0;
}
// 0 when no continuous activation or no answer was waiting.
FAKE_EXPORT int FakeSpeechDeliver() {
    // The answer is taken from the queue before the buffer is checked, so with no continuous
    // activation a queued answer is used up and the call returns 0.
    std::optional<Answer> answer = NextAnswer();
    if (!answer || !continuousBuffer) return 0;
    std::strncpy(continuousBuffer, answer->text.c_str(), 999);
    if (continuousConfidence) *continuousConfidence = answer->confidence;
    Post(continuousWindow);
    return 1;
}
FAKE_EXPORT void FakeSpeechCapture(const char* text) {
    // With an IUSW training, or no training, only the post happens.
    if (trainingBuffer) std::strncpy(trainingBuffer, text, 999);
    Post(trainingWindow);
}
FAKE_EXPORT void FakeSpeechSetTrainedWords(const char* list) {
    std::lock_guard<std::mutex> lock(stateMutex);
    // A null list makes the next fetch hand back nothing.
    if (list) trainedWords = list;
    else trainedWords.reset();
}
FAKE_EXPORT void FakeSpeechSetLevels(int first, int second) {
    levels[0] = first;
    levels[1] = second;
}
FAKE_EXPORT void FakeSpeechSetAdaptationTime(int milliseconds) { adaptationTime = milliseconds; }
FAKE_EXPORT void FakeSpeechDuringActivation(void (*hook)(void*), void* data) {
    // Replaces any hook that has not run yet.
    duringActivation = hook;
    duringActivationData = data;
}
