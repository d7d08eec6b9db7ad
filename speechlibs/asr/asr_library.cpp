// The recognition library's frame: its state, the error-text routine, the
// choice of engine back end, engine start-up and shutdown (IInitialize,
// IUninitialize) and the engine's error callback.
#include "speechlibs/asr/asr_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "speechlibs/speech_texts.h"

namespace speechlibs::asr {
namespace {

// Pairs a language name, as a caller passes it, with the acoustic-model file for that language;
// both views point at string literals, so they stay valid for the whole run.
struct AcousticModel {
    std::string_view language;
    std::string_view file;
};

// The lookup compares the whole name exactly and case-sensitively, so "French Full" matches and
// "french full" does not.
constexpr std::array<AcousticModel, 10> kAcousticModels{{
    {"American English Compact", "acmod3_800_enu_gen_car_f16_v2_0_1.dat"},
    {"American English Full", "acmod3_2700_enu_gen_car_f16_v2_0_1.dat"},
    {"French Compact", "acmod3_800_frf_gen_car_f16_v1_0_0.dat"},
    {"French Full", "acmod3_4500_frf_gen_car_f16_v1_0_0.dat"},
    {"Portuguese Compact", "acmod3_800_ptp_gen_car_f16_v1_0_0.dat"},
    {"Portuguese Full", "acmod3_4500_ptp_gen_car_f16_v1_0_0.dat"},
    {"European Spanish Compact", "acmod3_800_spe_gen_car_f16_v1_0_0.dat"},
    {"European Spanish Full", "acmod3_4500_spe_gen_car_f16_v1_0_0.dat"},
    {"German Germany Compact", "acmod3_800_ged_gen_car_f16_v1_0_0.dat"},
    {"German Germany Full", "acmod3_4500_ged_gen_car_f16_v1_0_0.dat"},
}};

// Scans the table in order and returns the first file whose language name is equal to the
// argument, or an empty view when no entry matches.
std::string_view MapLanguageToAcousticModel(std::string_view language) {
    for (const AcousticModel& model : kAcousticModels) {
        if (model.language == language) return model.file;
    }
    return {};
}

// The engine plug-in named by WCLIENT_ASR_ENGINE, else the built-in engine.
RecognitionEngine* CreateEngine() {
    // A set, non-empty variable means the plug-in is the only choice. If dlopen or the symbol
    // lookup fails, the result is null and the built-in engine is not tried; IInitialize then
    // reports this as the heap error (1).
    const char* plugin = std::getenv("WCLIENT_ASR_ENGINE");
    if (plugin && *plugin) {
        void* library = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        auto create = reinterpret_cast<RecognitionEngine* (*)()>(dlsym(library, "CreateRecognitionEngine"));
        return create ? create() : nullptr;
    }
    return CreateBuiltInRecognitionEngine();
}

// InitBase is given this as its error callback. It shows the code, the message and the details in
// three separate boxes, in that order, and shows a null text as empty.
void ReportEngineError(int code, const char* message, const char* details) {
    RecognitionEngine& engine = Api();
    engine.ShowMessageBox("Code: " + std::to_string(code));
    engine.ShowMessageBox(std::string("Message: ") + (message ? message : ""));
    engine.ShowMessageBox(std::string("Details: ") + (details ? details : ""));
}

// A null call marks steps 2 and 5. InitializeEngine runs those two itself because they share a
// model reader that lives only inside it.
struct Step {
    int (*call)(EngineObject&);
    const char* message;
};

// The engine's start-up, each step on the success of the one before.
constexpr std::array<Step, 12> kStartSteps{{
    {[](EngineObject& e) {
         // Records whether the heap was made, so ReleaseEngine closes it only in that case.
         int r = e.engine->CreateHeap();
         e.heapCreated = r == 0;
         return r;
     },
     "(1) Error initializing engine! Unable to create heap!"},
    {nullptr, "(2) Error initializing engine! Unable to create stream reader!"},
    {[](EngineObject& e) { return e.engine->InitBase(ReportEngineError, &e.base); },
     "(3) Error initializing engine! Unable to initialize Base!"},
    {[](EngineObject& e) { return e.engine->InitAsr(e.base, &e.asr); },
     "(4) Error initializing engine! Unable to initialize ASR!"},
    {nullptr, "(5) Error initializing engine! Unable to create AcMod!"},
    {[](EngineObject& e) { return e.engine->CreateAudioSource(e.asr, &e.audioSource); },
     "(6) Error initializing engine! Unable to create Audio Source!"},
    {[](EngineObject& e) { return e.engine->CreateFx(e.asr, e.acmod, &e.fx); },
     "(7) Error initializing engine! Unable to create Feature Extractor"},
    {[](EngineObject& e) { return e.engine->CreateRec(e.asr, e.acmod, &e.rec); },
     "(8) Error initializing engine! Unable to create recognizer!"},
    {[](EngineObject& e) { return e.engine->AcModBorrowInfo(e.acmod, &e.sampleFrequency); },
     "(9) Error initializing engine! Unable to get info from AcMod!"},
    {[](EngineObject& e) { return e.engine->CreateAudioTypeSamples(e.sampleFrequency, &e.audioType); },
     "(10) Error initializing engine! Unable to create Audio Type Samples!"},
    {[](EngineObject& e) { return e.engine->ProducerSetConsumer(e.audioSource, e.fx); },
     "(11) Error initializing engine! Unable to set Audio Source consumer!"},
    {[](EngineObject& e) { return e.engine->ProducerSetConsumer(e.fx, e.rec); },
     "(12) Error initializing engine! Unable to set Feature Extractor consumer!"},
}};

// A new start begins without the audio choice and buffers of the last one.
void ForgetActivation() {
    // Sets both copies of the activation outputs, the library's and the recognition thread's, back
    // to null. Input mode, pacing and training go back to the same defaults EngineObject starts
    // with.
    EngineObject& e = Engine();
    e.resultText = nullptr;
    e.confidence = nullptr;
    e.extraEvent = nullptr;
    e.window = nullptr;
    e.pauseFlag = nullptr;
    e.liveInput = true;
    e.audioFile.clear();
    e.pacing = 1;
    e.userWordTraining = false;
    LibraryState& s = State();
    s.resultText = nullptr;
    s.confidence = nullptr;
    s.extraEvent = nullptr;
    s.window = nullptr;
    s.confidenceThreshold = 0;
    s.speakerTrainingThreshold = 0;
}

// Runs the twelve steps in table order and stops at the first nonzero result, returning that
// step's message. Objects made by earlier steps are left as they are for the caller. An empty
// status means every step succeeded.
Status InitializeEngine(const std::string& modelFolder, const std::string& language) {
    EngineObject& e = Engine();
    // No separator is inserted between folder and file. For example, "/m/" with "French Full"
    // gives "/m/acmod3_4500_frf_gen_car_f16_v1_0_0.dat", so the folder text must end in its own
    // separator.
    e.modelPath = modelFolder;
    e.modelPath += MapLanguageToAcousticModel(language);
    Handle modelReader = kNullHandle;
    for (std::size_t i = 0; i < kStartSteps.size(); ++i) {
        int result = 0;
        if (i == 1) {
            // An unknown language appends no file name, so the folder itself fails here.
            result = MapLanguageToAcousticModel(language).empty() ? 1
                                                                  : e.engine->CreateStreamReader(e.modelPath, &modelReader);
        } else if (i == 4) {
            // The reader is closed straight after the acoustic model is made, whether that
            // succeeded or not.
            result = e.engine->CreateAcMod(e.asr, modelReader, &e.acmod);
            e.engine->StreamClose(modelReader);
        } else {
            result = kStartSteps[i].call(e);
        }
        if (result != 0) return kStartSteps[i].message;
    }
    return {};
}

}  // namespace

// Function-local statics: each is built on first use, and the language guarantees that build
// happens only once, even with several threads. There is one instance per loaded library.
LibraryState& State() {
    static LibraryState state;
    return state;
}

EngineObject& Engine() {
    static EngineObject engine;
    return engine;
}

// Dereferences the engine pointer, so it may be called only after IInitialize has made an engine.
RecognitionEngine& Api() { return *Engine().engine; }

// Recursive, so an export that already holds the lock can call shared routines that lock it again
// on the same thread.
std::recursive_mutex& DecoderLock() {
    static std::recursive_mutex lock;
    return lock;
}

const char* NotInitialised() { return "(0) Error! The speech recognition library is not initialized!"; }

// Utf8PrefixLength limits the copy to 9999 bytes without splitting a character. The buffer holds
// kErrorBufferSize + 4 bytes, so the terminator always fits. The returned pointer is overwritten
// by the next message and becomes invalid when IUninitialize frees the buffer.
const char* PutErrorText(const Status& message) {
    if (message.empty()) return nullptr;
    LibraryState& s = State();
    if (!s.errorBuffer) return NotInitialised();
    std::size_t length = Utf8PrefixLength(message, kErrorBufferSize - 1);
    std::memcpy(s.errorBuffer.get(), message.data(), length);
    s.errorBuffer[length] = '\0';
    return s.errorBuffer.get();
}

// Acquire and release ordering make a value one thread writes visible to the thread that reads it.
// A null pointer reads as zero, and writing to one does nothing.
bool ReadByte(const std::uint8_t* flag) { return flag && __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0; }

void WriteByte(std::uint8_t* flag, std::uint8_t value) {
    if (flag) __atomic_store_n(flag, value, __ATOMIC_RELEASE);
}

bool FileExists(const std::string& path) {
    // An empty path answers false without calling stat. Any path stat accepts counts, directories
    // included.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Undoes the start in reverse order: it unhooks consumers, closes objects, ends components and
// then the heap. It stops at the first failure, leaving the later objects open.
Status ReleaseEngine() {
    EngineObject& e = Engine();
    RecognitionEngine& api = *e.engine;
    if (api.ProducerReleaseConsumer(e.audioSource) != 0)
        return "(1) Error uninitializing! Unable to release audio source consumer!";
    if (api.ProducerReleaseConsumer(e.fx) != 0)
        return "(2) Error uninitializing! Unable to release feature extractor consumer!";
    if (api.ObjClose(&e.audioType) != 0) return "(3) Error uninitializing! Unable to close Audio Type!";
    if (api.ObjClose(&e.rec) != 0) return "(4) Error uninitializing! Unable to close Recognizer!";
    if (api.ObjClose(&e.fx) != 0) return "(5) Error uninitializing! Unable to close Feature Extractor!";
    if (api.ObjClose(&e.audioSource) != 0) return "(6) Error uninitializing! Unable to close Audio Source!";
    if (api.ObjClose(&e.acmod) != 0) return "(7) Error uninitializing! Unable to close AcMod!";
    if (api.ComponentTerminate(&e.asr) != 0) return "(8) Error uninitializing! Unable to terminate Asr!";
    if (api.ComponentTerminate(&e.base) != 0) return "(9) Error uninitializing! Unable to terminate Base!";
    if (e.heapCreated) {
        if (api.CloseHeap() != 0) return "(10) Error uninitializing! Unable to close Heap!";
        // Cleared so that a second release does not close the heap again.
        e.heapCreated = false;
    }
    return {};
}

}  // namespace speechlibs::asr

using namespace speechlibs;
using namespace speechlibs::asr;

extern "C" {

// The unnamed parameters are accepted and ignored. accuracy is both an input and an output: its
// value is read here, and the value actually set is written back only if every step succeeds.
AsrText IInitialize(std::uint32_t, const char* modelFolder, const char* languageName, std::intptr_t,
                    std::int32_t maxWordCount, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                    std::intptr_t, std::int32_t trailingSilence, std::int32_t* accuracy, std::int32_t secondPassNBest,
                    std::int32_t firstPassDistance, std::int32_t initialBeamWidth, std::uint32_t threadPriority,
                    std::int32_t threadQuantum, std::int32_t resultMode, std::uint8_t* pauseFlag,
                    std::uint8_t engineOnly, const char* mainContext, std::intptr_t, std::intptr_t,
                    const char* userWordsContext) {
    LibraryState& s = State();
    EngineObject& e = Engine();
    // A second start without a shutdown first ends the running engine, so
    // nothing of the first start is lost or left running.
    if (s.initialised) IUninitialize(0);
    // A thread of the last start that never stopped still uses the engine.
    if (e.liveThreads > 0) return PutErrorText("(11) Error uninitializing! A recognition or recording thread does not stop!");
    // Neither flag may carry over from an earlier start. IUninitialize relies on them to know what
    // to undo.
    s.recognizerActive = false;
    s.contextLoaded = false;

    s.maxWordCount = maxWordCount;
    s.trailingSilence = trailingSilence;
    s.accuracy = accuracy ? *accuracy : 0;
    s.secondPassNBest = secondPassNBest;
    s.firstPassDistance = firstPassDistance;
    s.initialBeamWidth = initialBeamWidth;
    s.threadPriority = threadPriority;
    s.threadQuantum = threadQuantum;
    s.resultMode = resultMode;
    s.pauseFlag = pauseFlag;
    // Null texts are stored as empty strings.
    s.mainContext = mainContext ? mainContext : "";
    s.userWordsContext = userWordsContext ? userWordsContext : "";
    s.speakerProfileApplied = false;
    s.userWordsApplied = false;
    s.userWordTraining = false;
    s.recognitionRunning = false;
    s.recordingRunning = false;
    s.allNormalRulesActive = true;
    s.pauseEnabled = true;

    // A new error buffer is allocated at every start, before the engine exists, so the failures
    // below can be returned as text.
    s.errorBuffer = std::make_unique<char[]>(kErrorBufferSize + 4);
    // The engine is made only once and kept across later starts; a shutdown does not clear it.
    if (!e.engine) e.engine = CreateEngine();
    if (!e.engine) return PutErrorText("(1) Error initializing engine! Unable to create heap!");
    // This is set before the start runs. After a failed start the flag stays true, so a later
    // IUninitialize or IInitialize still releases whatever was made.
    s.initialised = true;

    Status status = InitializeEngine(modelFolder ? modelFolder : "", languageName ? languageName : "");
    if (!status.empty()) return PutErrorText(status);
    // A nonzero engineOnly stops after the engine start. No context is loaded and contextLoaded
    // stays false.
    if (engineOnly) return nullptr;

    std::int32_t accuracySet = s.accuracy;
    status = LoadContext(s.mainContext);
    if (status.empty()) status = QueryAudioSource();
    if (status.empty()) {
        status = SetRecognitionParameters(s.trailingSilence, &accuracySet, s.secondPassNBest, s.firstPassDistance,
                                          s.initialBeamWidth, 0, s.resultMode);
        // The caller's accuracy receives the value SetRecognitionParameters reports back, and only
        // when that call succeeds.
        if (status.empty() && accuracy) *accuracy = accuracySet;
    }
    if (!status.empty()) {
        ReleaseEngine();
        return PutErrorText(status);
    }
    // Tells IUninitialize that the main context has to be unloaded.
    s.contextLoaded = true;
    return nullptr;
}

// Does nothing unless the library is initialised. The order matters: the recognizer stops, every
// thread ends, training objects close and the context unloads before the engine itself is
// released.
AsrText IUninitialize(std::uint32_t) {
    LibraryState& s = State();
    if (!s.initialised) return nullptr;
    if (s.recognizerActive) StopRecognizer();
    // The engine goes away below: no thread of ours may still be using it.
    if (!WaitForThreads()) return PutErrorText("(11) Error uninitializing! A recognition or recording thread does not stop!");
    ReleaseTrainingObjects();
    if (s.contextLoaded) {
        s.contextLoaded = false;
        Status status = UnloadContext();
        // A failed unload still releases the engine and clears the state, but the unload error is
        // the one returned.
        if (!status.empty()) {
            ReleaseEngine();
            s.initialised = false;
            ForgetActivation();
            return PutErrorText(status);
        }
    }
    Status status = ReleaseEngine();
    s.recognitionRunning = false;
    s.initialised = false;
    ForgetActivation();
    if (status.empty()) {
        // Freed only after a fully clean shutdown. Once it is gone, PutErrorText answers with the
        // fixed not-initialised text.
        s.errorBuffer.reset();
        return nullptr;
    }
    return PutErrorText(status);
}

AsrText ISetDinamicCharAllias(std::uint32_t, std::intptr_t, std::intptr_t, std::intptr_t) {
    // Answered even before the library is initialised.
    static const char kText[] = "Function not available in Windows CE!";
    // With a buffer, the text goes out through PutErrorText; without one, the static literal
    // itself is returned.
    return State().errorBuffer ? PutErrorText(kText) : kText;
}

}  // extern "C"
