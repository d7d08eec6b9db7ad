// The recognition library's own state and the routines its exports share.
// One library state and one engine object per loaded library. Routines
// answer an empty text on success and the failure's message otherwise; the
// exports hand messages out through PutErrorText.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "speechlibs/asr/asr_exports.h"
#include "speechlibs/asr/recognition_engine.h"

namespace speechlibs::asr {

using Status = std::string;  // empty on success

constexpr std::size_t kErrorBufferSize = 10000;
// The client's result buffer; results are cut to it.
constexpr std::size_t kResultBufferSize = 1000;
constexpr std::uint32_t kResultMessage = 0x404;
constexpr char kDummyWord[] = "WZDUMMYZW";
constexpr char kRootRule[] = "<qor_grammar>";
// The interface a context needs for its rules and slots.
constexpr std::uint32_t kBnfContextInterface = 0x17901F5A;

struct LibraryState {
    bool initialised = false;  // IInitialize ran and IUninitialize did not yet
    std::unique_ptr<char[]> errorBuffer;
    std::string mainContext;
    std::string userWordsContext;

    std::int32_t trailingSilence = 0;
    std::int32_t accuracy = 0;
    std::int32_t secondPassNBest = 0;
    std::int32_t firstPassDistance = 0;
    std::int32_t initialBeamWidth = 0;
    std::uint32_t threadPriority = 0;
    std::int32_t threadQuantum = 0;
    std::int32_t resultMode = 1;
    std::uint8_t* pauseFlag = nullptr;
    std::int32_t maxWordCount = 0;
    std::atomic<std::uint32_t> confidenceThreshold{0};
    std::uint32_t speakerTrainingThreshold = 0;

    // Activation outputs.
    char* resultText = nullptr;
    std::int32_t* confidence = nullptr;
    std::uint8_t* extraEvent = nullptr;
    AsrWindowSlot* window = nullptr;
    std::atomic<bool> resultReady{false};

    bool contextLoaded = false;
    bool recognizerActive = false;
    std::atomic<bool> recognitionRunning{false};
    std::atomic<bool> recordingRunning{false};
    bool pauseEnabled = true;
    bool allNormalRulesActive = true;
    bool speakerProfileApplied = false;
    bool userWordsApplied = false;
    bool userWordTraining = false;
};

struct EngineObject {
    // At the process's end a thread that never stopped is left to it rather
    // than end the process.
    ~EngineObject() {
        if (recognitionThread.joinable()) recognitionThread.detach();
        if (recordingThread.joinable()) recordingThread.detach();
    }

    RecognitionEngine* engine = nullptr;
    Handle base = kNullHandle, asr = kNullHandle, pron = kNullHandle, acmod = kNullHandle, ctx = kNullHandle,
           audioType = kNullHandle, audioSource = kNullHandle, fx = kNullHandle, rec = kNullHandle,
           usw = kNullHandle, userDictionary = kNullHandle;
    bool heapCreated = false;
    std::int32_t sampleFrequency = 0;
    std::int32_t frameSize = 0;
    std::unique_ptr<std::string> trainedWords;  // U+0004 between words; null when none
    std::string modelPath;

    // The recognition thread's copies of the activation.
    char* resultText = nullptr;
    std::int32_t* confidence = nullptr;
    std::uint8_t* extraEvent = nullptr;
    std::int32_t resultMode = 1;
    AsrWindowSlot* window = nullptr;
    std::atomic<bool>* resultReady = nullptr;
    std::uint32_t confidenceThreshold = 0;
    std::uint8_t* pauseFlag = nullptr;
    bool pauseEnabled = false;
    std::atomic<bool> stop{false};
    bool liveInput = true;
    std::string audioFile;
    std::int32_t pacing = 1;
    bool userWordTraining = false;
    // Threads of this library still running (recognition and recording).
    std::atomic<int> liveThreads{0};
    // The threads themselves, joined once they ended: none may outlive the
    // library's shutdown.
    std::thread recognitionThread;
    std::thread recordingThread;
    // Why the last file-input pass could not open its audio file; empty when it could.
    std::string inputError;

    // Recording.
    std::atomic<bool> recordingStop{false};
    std::FILE* recordingFile = nullptr;
    std::string recordingPath;
    std::string recordingError;
};

LibraryState& State();
EngineObject& Engine();
// One thread at a time uses the engine's decoder and the contexts: the
// recognition thread holds this lock for each step it takes on the engine
// (never while it waits for audio or sleeps), and the exports that switch
// contexts, rules or parameters hold it for their whole work, so that they
// may be called while a recognition runs.
std::recursive_mutex& DecoderLock();
using DecoderUse = std::lock_guard<std::recursive_mutex>;
RecognitionEngine& Api();

// Copies the message into the error buffer (UTF-8, at most 10000 bytes with
// the terminator, cut on a character boundary) and returns it; null for an
// empty message. Before the library is initialised there is no buffer, and a
// non-empty message is answered with a fixed text instead.
const char* PutErrorText(const Status& message);
// The text an export answers when called before IInitialize.
const char* NotInitialised();

// A byte the caller owns, read or written from any thread.
bool ReadByte(const std::uint8_t* flag);
void WriteByte(std::uint8_t* flag, std::uint8_t value);

// Recognition context and parameters.
bool MatchRuleTag(const std::string& group, const std::string& ruleName, std::string* item = nullptr);
Status LoadContext(const std::string& path);
Status UnloadContext();
Status ClearUserWordSlots();
Status QueryAudioSource();
Status SetRecognitionParameters(std::int32_t trailingSilence, std::int32_t* accuracy, std::int32_t secondPassNBest,
                                std::int32_t firstPassDistance, std::int32_t initialBeamWidth, int adaptationMode,
                                std::int32_t resultMode);
// Loads the context, queries the audio source and sets the stored parameters.
Status LoadContextAndParameters(const std::string& path, int adaptationMode);

// Word selection.
Status ActivateRules(const std::vector<std::string>& names, bool normalRules);
bool IsTrainedWordRule(const std::string& ruleName);
std::string StripDummyWord(const std::string& text);

// Recognition thread.
// Sets the stop flag and waits while the thread runs, setting the flag
// again each round (a thread clears it when it starts), at most 100 rounds.
void StopAndWait(std::atomic<bool>& stop, const std::atomic<bool>& running);
void StopRecognizer();
// Starts the shared recognition thread; false when it could not start.
bool StartRecognitionThread();
// Joins the thread once its running flag is down; true when no thread is left to join.
bool JoinIfEnded(std::thread& thread, const std::atomic<bool>& running);
// Stops every thread of the library and waits for them to end; false when
// one still runs after a minute.
bool WaitForThreads();

// Unloads the context and loads the main one with the stored parameters.
Status ReturnToMainContext();

// Closes the user-word trainer, its dictionary and pronunciation component
// and forgets the trained-word list.
void ReleaseTrainingObjects();

// Engine release, also used when a step of the start fails.
Status ReleaseEngine();

// Files.
bool FileExists(const std::string& path);

}  // namespace speechlibs::asr
