// The recognition engine as the recognition library sees it: one call per
// engine operation the library makes, each answering 0 on success and any
// other value on failure, which the library turns into its numbered message.
// Engine objects are opaque handles, 0 being the null object. The same
// interface carries the few device services the library relies on (sleeping,
// starting its threads, posting the result message, message boxes) so that a
// scripted engine can drive every path of the library in tests.
//
// Two back ends exist: the built-in one over pocketsphinx (contexts are JSGF
// grammars, the microphone is ALSA) and any engine plug-in named by the
// environment variable WCLIENT_ASR_ENGINE (a shared library exporting
// CreateRecognitionEngine), which the tests use for their scripted engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace speechlibs {

using Handle = std::uint64_t;
constexpr Handle kNullHandle = 0;

// A rule or slot of a context: its identifier and its name.
struct ContextRule {
    std::uint64_t id = 0;
    std::string name;
};

// One transcription of a word; kind 1 with text "##" stands for "no
// transcription known".
struct Transcription {
    int kind = 0;
    std::string text;
};

// A word handed to a slot with its transcriptions.
struct TermSequence {
    std::string word;
    int userId = -1;
    std::vector<Transcription> transcriptions;
};

// What one advance of the audio source reported.
struct AdvanceResult {
    std::uint32_t eventFlags = 0;
    bool finished = false;
    bool dataRequest = false;
};

// A frame from the microphone; status 3, 4 or 5 asks the caller to restart.
struct AudioFrame {
    std::vector<std::int16_t> samples;
    int status = 0;
};

using EngineErrorCallback = void (*)(int code, const char* message, const char* details);

// The parameter identifiers the library sets: on the recognizer, on a
// context and on the feature extractor.
namespace parameter {
constexpr std::uint32_t kFirstPassDistance = 0x195D6D2A;
constexpr std::uint32_t kExtraEventDetection = 0x1944ED08;
constexpr std::uint32_t kContextTrailingSilence = 0x16EF5416;
constexpr std::uint32_t kSecondTrailingSilence = 0x214C4D1A;
constexpr std::uint32_t kAccuracy = 0x154D5340;
constexpr std::uint32_t kNBest = 0x154D53EE;
constexpr std::uint32_t kSecondPassNBest = 0x154D5443;
constexpr std::uint32_t kInitialBeamWidth = 0x17DF0963;
constexpr std::uint32_t kFxStartEnable = 0;
constexpr std::uint32_t kFxSensitivity = 1;
constexpr std::uint32_t kFxAbsoluteThreshold = 2;
}  // namespace parameter

class RecognitionEngine {
public:
    virtual ~RecognitionEngine() = default;

    // Heap and components.
    virtual int CreateHeap() = 0;
    virtual int CloseHeap() = 0;
    virtual int InitBase(EngineErrorCallback onError, Handle* base) = 0;
    virtual int InitAsr(Handle base, Handle* asr) = 0;
    virtual int InitPron(Handle base, Handle* pron) = 0;
    virtual int ComponentTerminate(Handle* component) = 0;
    virtual int ObjClose(Handle* object) = 0;

    // Streams: readers and writers on files.
    virtual int CreateStreamReader(const std::string& path, Handle* reader) = 0;
    virtual int CreateStreamWriter(const std::string& path, Handle* writer) = 0;
    // Bytes read (fewer at the end or on a fault).
    virtual std::size_t StreamRead(Handle reader, void* buffer, std::size_t bytes) = 0;
    // 0 when the stream ended cleanly.
    virtual int StreamStatus(Handle reader) = 0;
    virtual void StreamClose(Handle stream) = 0;

    // The acoustic model, the audio chain and the recognizer.
    virtual int CreateAcMod(Handle asr, Handle reader, Handle* acmod) = 0;
    virtual int AcModBorrowInfo(Handle acmod, std::int32_t* sampleFrequency) = 0;
    virtual int CreateAudioSource(Handle asr, Handle* source) = 0;
    virtual int CreateFx(Handle asr, Handle acmod, Handle* fx) = 0;
    virtual int CreateRec(Handle asr, Handle acmod, Handle* rec) = 0;
    virtual int CreateAudioTypeSamples(std::int32_t sampleFrequency, Handle* audioType) = 0;
    virtual int ProducerSetConsumer(Handle producer, Handle consumer) = 0;
    virtual int ProducerReleaseConsumer(Handle producer) = 0;

    // Contexts and their rules; kind 2 gives the rules, kind 4 the slots.
    virtual int CreateCtx(Handle asr, Handle reader, Handle acmod, Handle* ctx) = 0;
    virtual int RecAddCtx(Handle rec, Handle ctx) = 0;
    virtual int RecRemoveCtx(Handle rec, Handle ctx) = 0;
    virtual int ObjHasInterface(Handle object, std::uint32_t interfaceId, bool* has) = 0;
    virtual int BnfCtxFetchRules(Handle ctx, int kind, std::vector<ContextRule>* rules) = 0;
    virtual int BnfCtxReturnRules(Handle ctx, std::vector<ContextRule>* rules) = 0;
    virtual int BnfCtxRuleActivate(Handle ctx, const ContextRule& rule) = 0;
    virtual int BnfCtxRuleDeactivate(Handle ctx, const ContextRule& rule) = 0;
    virtual int BnfCtxSlotClear(Handle ctx, const ContextRule& slot) = 0;
    virtual int BnfCtxSlotAddTermSeq(Handle ctx, const ContextRule& slot, const TermSequence& sequence) = 0;

    // Parameters.
    virtual int RecSetAllAutomaticParams(Handle rec) = 0;
    virtual int RecGetAutomaticParam(Handle ctx, std::uint32_t id, std::int32_t* value) = 0;
    virtual int RecSetParam(Handle rec, std::uint32_t id, std::int32_t value) = 0;
    virtual int CtxGetAutomaticParam(Handle ctx, std::uint32_t id, std::int32_t* value) = 0;
    virtual int CtxSetParam(Handle ctx, std::uint32_t id, std::int32_t value) = 0;
    virtual int FxSetParam(Handle fx, std::uint32_t id, std::int32_t value) = 0;
    virtual int RecSetSpeakerAdaptMode(Handle rec, int mode) = 0;

    // Feeding audio.
    virtual int AudioSourceStart(Handle source, Handle audioType) = 0;
    virtual int AudioSourceGetFrameSize(Handle source, std::int32_t* samples) = 0;
    virtual int AudioSourceBreak(Handle source) = 0;
    virtual int AudioSourceSupplyData(Handle source, const void* data, std::size_t bytes) = 0;
    virtual int AudioSourceNoMoreData(Handle source) = 0;
    virtual int AudioSourceAdvance(Handle source, AdvanceResult* result) = 0;

    // Signal and results.
    virtual int FxGetAbnormCondition(Handle fx, std::int32_t* condition) = 0;
    virtual int FxGetSignalLevels(Handle fx, std::int32_t* first, std::int32_t* second) = 0;
    virtual int RecCreateNBestResult(Handle rec, Handle* result) = 0;
    virtual int NBestResultGetType(Handle result, int* type) = 0;
    virtual int NBestResultGetNbrHypotheses(Handle result, std::size_t* count) = 0;
    // The hypothesis' confidence is its first field.
    virtual int NBestResultFetchHypothesis(Handle result, std::size_t index, std::uint32_t* confidence) = 0;
    virtual int NBestResultFetchWords(Handle result, std::size_t index, std::string* words) = 0;
    virtual int NBestResultReturnWords(Handle result, std::size_t index) = 0;
    virtual int NBestResultReturnHypothesis(Handle result, std::size_t index) = 0;

    // Speaker and environment adaptation; a null reader drops the profile.
    virtual int AcModSetSpeakerProfile(Handle acmod, Handle reader) = 0;
    virtual int EnvAdaptReset(Handle object, Handle reader) = 0;
    virtual int AcModGetAccumSpeakerProfileAdaptTime(Handle acmod, std::int32_t* milliseconds) = 0;
    virtual int AcModArchiveSpeakerProfile(Handle acmod, Handle writer) = 0;
    virtual int EnvAdaptArchive(Handle object, Handle writer) = 0;
    virtual int FxPossiblyNewSpeaker(Handle fx) = 0;

    // User-word training and dictionaries.
    virtual int CreateUsw(Handle asr, Handle acmod, Handle* usw) = 0;
    virtual int UswSetParam(Handle usw, std::uint32_t id, std::int32_t value) = 0;
    virtual int UswAcceptLastTraining(Handle usw, int* status) = 0;
    virtual int UswRejectLastTraining(Handle usw) = 0;
    virtual int UswFetchTranscription(Handle usw, Transcription* transcription) = 0;
    virtual int UswReturnTranscription(Handle usw) = 0;
    virtual int AcModBorrowTranscriptionSpec(Handle acmod, Handle* spec) = 0;
    virtual int CreateRWDct(Handle pron, Handle reader, Handle* dct) = 0;
    virtual int CreateEmptyDct(Handle pron, Handle spec, Handle* dct) = 0;
    virtual int CreateRODct(Handle pron, Handle reader, Handle* dct) = 0;
    virtual int DctModifyAddWord(Handle dct, const std::string& word, const Transcription& transcription) = 0;
    virtual int DctModifyRemoveWord(Handle dct, const std::string& word) = 0;
    virtual int ArchivableArchive(Handle object, Handle writer) = 0;
    virtual int DctFetchInfo(Handle dct, std::size_t* entries) = 0;
    virtual int DctFetchKeys(Handle dct, std::vector<std::string>* keys) = 0;
    virtual int TransLookUpFetchTranscriptions(Handle dct, const std::string& word,
                                               std::vector<Transcription>* transcriptions) = 0;
    virtual int TransLookUpReturnTranscriptions(Handle dct) = 0;

    // The microphone: 16-bit samples.
    virtual int AudioInOpen(std::int32_t sampleFrequency, int bufferCount, std::int32_t frameSamples,
                            Handle* input) = 0;
    virtual int AudioInStart(Handle input) = 0;
    virtual int AudioInStop(Handle input) = 0;
    virtual int AudioInClose(Handle* input) = 0;
    virtual int AudioInGetFrame(Handle input, AudioFrame* frame) = 0;
    virtual int AudioInReturnFrame(Handle input) = 0;
    virtual int AudioInGetSamples(Handle input, std::int16_t* buffer, std::size_t* samples) = 0;

    // Device services.
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Starts the thread into *thread, which the library joins; false when
    // the thread could not be started.
    virtual bool StartThread(std::function<void()> body, std::thread* thread) = 0;
    // Posts the message to the window the handle names; false when that failed.
    virtual bool PostWindowMessage(std::uintptr_t window, std::uint32_t message) = 0;
    virtual void ShowMessageBox(const std::string& text) = 0;
};

// The built-in engine over pocketsphinx.
RecognitionEngine* CreateBuiltInRecognitionEngine();

}  // namespace speechlibs

// What an engine plug-in exports.
extern "C" speechlibs::RecognitionEngine* CreateRecognitionEngine();
