// A scripted recognition engine for the recognition library's tests, built
// as an engine plug-in. Every call can be made to fail by name; contexts,
// results, trainer statuses, dictionaries and microphone frames are set by
// the test; calls, parameters, sleeps and posted messages are recorded.
// Streams are real files so that profiles and dictionaries round-trip.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "speechlibs/asr/recognition_engine.h"

namespace fake {

using speechlibs::AdvanceResult;
using speechlibs::AudioFrame;
using speechlibs::ContextRule;
using speechlibs::Handle;
using speechlibs::TermSequence;
using speechlibs::Transcription;

// One entry of the n-best list that the fake hands out.
struct Hypothesis {
    std::uint32_t confidence = 0;
    std::string words;
};

// One result the engine gives once `bytesNeeded` bytes of audio arrived in
// an utterance.
struct ScriptedResult {
    // Compared with suppliedBytes in AudioSourceAdvance, which zeroes at each AudioSourceStart.
    std::size_t bytesNeeded = 0;
    // What NBestResultGetType reports for this result.
    int type = 0;
    std::vector<Hypothesis> hypotheses;
};

// One message recorded by PostWindowMessage.
struct Post {
    std::uintptr_t window;
    std::uint32_t message;
};

// Tests script the public fields under mutex and then drive the library, which calls the
// overrides; each override records its call name, takes any scripted failure, and then reads or
// changes the scripted state. The mutex is recursive because helpers such as Make lock it and then
// call Call, which locks it again.
class FakeRecognitionEngine : public speechlibs::RecognitionEngine {
public:
    // --- scripting, all under the engine's lock ---
    std::recursive_mutex mutex;
    // Notified on each recorded call, post, sleep, held frame and thread end, so that WaitFor
    // checks its condition again.
    std::condition_variable_any changed;
    // Every call of the name returns this value instead of 0.
    std::map<std::string, int> failures;  // call name -> result
    // Only the nth call of the name returns 1; failAt is checked before failures.
    std::map<std::string, int> failAt;    // call name -> the one call (1, 2 ...) that fails
    // Counted from the last Reset; it is what failAt is matched against.
    std::map<std::string, int> callCounts;
    // Each recorded call name in order; Set and TakeProfile add names with the id or role in
    // brackets.
    std::vector<std::string> calls;
    // SetRules numbers the rules from 1; BnfCtxFetchRules hands out the whole list.
    std::vector<ContextRule> rules;       // of every context
    // What ObjHasInterface reports.
    bool bnfInterface = true;
    // Ids of the rules activated and not yet deactivated.
    std::set<std::uint64_t> activeRules;
    // Term sequences added to each slot, keyed by slot id.
    std::map<std::uint64_t, std::vector<TermSequence>> slotContents;
    // The last value set for each parameter id, one map per object kind.
    std::map<std::uint32_t, std::int32_t> recParams, ctxParams, fxParams, uswParams;
    // An id with no entry makes the get fail with 1.
    std::map<std::uint32_t, std::int32_t> automaticParams;
    // -1 until RecSetSpeakerAdaptMode succeeds.
    int adaptMode = -1;
    std::int32_t sampleFrequency = 16000;
    // Samples per frame; AudioInGetFrame also sizes its frames by this.
    std::int32_t frameSize = 160;
    // Handed out front first, once enough audio has arrived.
    std::deque<ScriptedResult> results;
    // What FxGetSignalLevels reports.
    std::int32_t signalFirst = -100, signalSecond = -200;
    std::int32_t adaptTime = 1234;
    // Filled by TakeProfile from the reader's first 255 bytes at most.
    std::map<std::string, std::string> profiles;  // role -> what the engine took ("" dropped)
    // What UswAcceptLastTraining reports.
    int acceptStatus = 0;
    // What UswFetchTranscription hands out.
    Transcription trainedTranscription{2, "y eh s"};
    std::vector<std::string> messageBoxes;
    std::vector<Post> posts;
    std::map<std::thread::id, int> sleeps;
    std::vector<std::uint32_t> sleepLengths;
    // Zeroed by AudioSourceStart, so bytesNeeded counts within one utterance.
    std::size_t suppliedBytes = 0;
    // The number of AudioSourceNoMoreData calls.
    int noMoreData = 0;
    bool holdFrames = false;  // the microphone gives no frame until released
    // A held frame waits for the test's release; this bound only keeps a test
    // that forgot it from hanging. It is well beyond the library's own wait
    // for a thread that does not stop (600 of its sleeps), which a loaded
    // machine can stretch to many seconds.
    static constexpr std::chrono::seconds kLongestHold{120};
    // Sleep's hold lets time pass only while this is above zero.
    int framesWaiting = 0;    // threads waiting for a held frame
    // Raised before a thread is created and lowered after its body returns, so AllThreadsEnded
    // cannot see zero while a thread is starting.
    int runningThreads = 0;  // threads started and not yet ended

    // Clears the scripted and recorded state; handles, open files and the thread and frame counts
    // are left as they are.
    void Reset() {
        std::lock_guard lock(mutex);
        failures.clear();
        failAt.clear();
        callCounts.clear();
        calls.clear();
        rules.clear();
        bnfInterface = true;
        activeRules.clear();
        slotContents.clear();
        recParams.clear();
        ctxParams.clear();
        fxParams.clear();
        uswParams.clear();
        automaticParams.clear();
        adaptMode = -1;
        frameSize = 160;
        results.clear();
        signalFirst = -100;
        signalSecond = -200;
        adaptTime = 1234;
        profiles.clear();
        acceptStatus = 0;
        messageBoxes.clear();
        posts.clear();
        sleeps.clear();
        sleepLengths.clear();
        suppliedBytes = 0;
        noMoreData = 0;
        holdFrames = false;
        loadedContexts.clear();
        dictionaries.clear();
        ended = false;
    }
    // Notifies after unlocking, so the woken threads can take the lock at once.
    void Release() {
        {
            std::lock_guard lock(mutex);
            holdFrames = false;
        }
        changed.notify_all();
    }
    // False if a thread is still running after WaitFor's ten seconds.
    bool AllThreadsEnded() {
        return WaitFor([this] { return runningThreads == 0; });
    }
    // Calls of the name made after the first call of `after`.
    int CallsAfter(const std::string& after, const std::string& name) {
        std::lock_guard lock(mutex);
        int n = 0;
        bool seen = false;
        for (const std::string& call : calls) {
            if (call == after) seen = true;
            else if (seen && call == name) ++n;
        }
        return n;
    }

    // A thread that never slept reads as 0, since operator[] adds an entry for it.
    int SleepsOnThisThread() {
        std::lock_guard lock(mutex);
        return sleeps[std::this_thread::get_id()];
    }
    int Calls(const std::string& name) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const std::string& call : calls) n += call == name;
        return n;
    }
    // Uses the id of the first rule with that name; an unknown name is not active.
    bool IsActive(const std::string& ruleName) {
        std::lock_guard lock(mutex);
        for (const ContextRule& rule : rules)
            if (rule.name == ruleName) return activeRules.count(rule.id) > 0;
        return false;
    }
    // Waits (at most ten seconds) until the condition holds.
    template <typename Condition>
    bool WaitFor(Condition condition) {
        // The condition is checked under the lock, and wait_for returns its last value, so false
        // means ten seconds passed.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), condition);
    }
    // Example: {"a", "b"} gives rules 1 "a" and 2 "b".
    void SetRules(std::initializer_list<std::string> names) {
        std::lock_guard lock(mutex);
        rules.clear();
        std::uint64_t id = 1;
        for (const std::string& name : names) rules.push_back({id++, name});
    }

    // --- the engine ---
    int CreateHeap() override { return Call("ph_CreateWin32PrivateHeap"); }
    int CloseHeap() override { return Call("ph_CloseWin32PrivateHeap"); }
    int InitBase(speechlibs::EngineErrorCallback onError, Handle* base) override {
        errorCallback = onError;
        return Make("lh_InitBase", base);
    }
    // Make gives a new handle only when the call is not scripted to fail.
    int InitAsr(Handle, Handle* asr) override { return Make("lh_InitAsr", asr); }
    int InitPron(Handle, Handle* pron) override { return Make("lh_InitPron", pron); }
    // Release zeroes the handle only on success.
    int ComponentTerminate(Handle* component) override { return Release("lh_ComponentTerminate", component); }
    int ObjClose(Handle* object) override { return Release("lh_ObjClose", object); }

    // A scripted failure comes first; a file that cannot be opened returns 1 and gives no handle.
    int CreateStreamReader(const std::string& path, Handle* reader) override {
        std::lock_guard lock(mutex);
        if (int r = Call("st_CreateStreamReaderFromFile")) return r;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return 1;
        *reader = ++lastHandle;
        files[*reader] = {file, path};
        return 0;
    }
    int CreateStreamWriter(const std::string& path, Handle* writer) override {
        std::lock_guard lock(mutex);
        if (int r = Call("st_CreateStreamWriterToFile")) return r;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        *writer = ++lastHandle;
        files[*writer] = {file, path};
        return 0;
    }
    // An unknown handle reads 0 bytes.
    std::size_t StreamRead(Handle reader, void* buffer, std::size_t bytes) override {
        std::lock_guard lock(mutex);
        auto it = files.find(reader);
        return it == files.end() ? 0 : std::fread(buffer, 1, bytes, it->second.file);
    }
    // An unknown handle or a stream error gives 1; end of file alone gives 0.
    int StreamStatus(Handle reader) override {
        std::lock_guard lock(mutex);
        auto it = files.find(reader);
        return it == files.end() || std::ferror(it->second.file) ? 1 : 0;
    }
    // An unknown handle is ignored.
    void StreamClose(Handle stream) override {
        std::lock_guard lock(mutex);
        auto it = files.find(stream);
        if (it == files.end()) return;
        std::fclose(it->second.file);
        files.erase(it);
    }

    // A zero reader fails with 1 before any call is recorded.
    int CreateAcMod(Handle, Handle reader, Handle* acmod) override {
        if (reader == 0) return 1;
        return Make("lh_CreateAcMod", acmod);
    }
    int AcModBorrowInfo(Handle, std::int32_t* frequency) override {
        std::lock_guard lock(mutex);
        *frequency = sampleFrequency;
        return Call("lh_AcModBorrowInfo");
    }
    int CreateAudioSource(Handle, Handle* source) override { return Make("lh_CreateAudioSource", source); }
    int CreateFx(Handle, Handle, Handle* fx) override { return Make("lh_CreateFx", fx); }
    int CreateRec(Handle, Handle, Handle* rec) override { return Make("lh_CreateRec", rec); }
    int CreateAudioTypeSamples(std::int32_t, Handle* type) override { return Make("lh_CreateAudioTypeSamples", type); }
    int ProducerSetConsumer(Handle, Handle) override { return Call("lh_ProducerSetConsumer"); }
    int ProducerReleaseConsumer(Handle) override { return Call("lh_ProducerReleaseConsumer"); }

    // Records the path of the reader the context came from; an unknown reader records an empty
    // path.
    int CreateCtx(Handle, Handle reader, Handle, Handle* ctx) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_CreateCtx")) return r;
        loadedContexts.push_back(files[reader].path);
        // An empty name makes Call return 0 without a record, so the context's handle adds no
        // second call.
        return Make("", ctx);
    }
    int RecAddCtx(Handle, Handle) override { return Call("lh_RecAddCtx"); }
    int RecRemoveCtx(Handle, Handle) override { return Call("lh_RecRemoveCtx"); }
    int ObjHasInterface(Handle, std::uint32_t, bool* has) override {
        std::lock_guard lock(mutex);
        *has = bnfInterface;
        return Call("lh_ObjHasInterface");
    }
    int BnfCtxFetchRules(Handle, int kind, std::vector<ContextRule>* out) override {
        std::lock_guard lock(mutex);
        // The rule kind picks which of two call names is recorded, so a test can fail one kind
        // alone.
        if (int r = Call(kind == 4 ? "lh_BnfCtxFetchRules(4)" : "lh_BnfCtxFetchRules(2)")) return r;
        *out = rules;
        return 0;
    }
    int BnfCtxReturnRules(Handle, std::vector<ContextRule>*) override { return Call("lh_BnfCtxReturnRules"); }
    int BnfCtxRuleActivate(Handle, const ContextRule& rule) override {
        std::lock_guard lock(mutex);
        // The rule is marked active before the scripted result is taken, so it stays active even
        // when the call fails.
        activeRules.insert(rule.id);
        return Call("lh_BnfCtxRuleActivate");
    }
    int BnfCtxRuleDeactivate(Handle, const ContextRule& rule) override {
        std::lock_guard lock(mutex);
        // Likewise the rule is dropped before the scripted result.
        activeRules.erase(rule.id);
        return Call("lh_BnfCtxRuleDeactivate");
    }
    int BnfCtxSlotClear(Handle, const ContextRule& slot) override {
        std::lock_guard lock(mutex);
        // A failing clear leaves the slot's contents as they were.
        if (int r = Call("lh_BnfCtxSlotClear")) return r;
        slotContents[slot.id].clear();
        return 0;
    }
    int BnfCtxSlotAddTermSeq(Handle, const ContextRule& slot, const TermSequence& sequence) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_BnfCtxSlotAddTermSeq")) return r;
        slotContents[slot.id].push_back(sequence);
        return 0;
    }

    int RecSetAllAutomaticParams(Handle) override { return Call("lh_RecSetAllAutomaticParams"); }
    // No call is recorded, so only automaticParams decides the result.
    int RecGetAutomaticParam(Handle, std::uint32_t id, std::int32_t* value) override { return Automatic(id, value); }
    int RecSetParam(Handle, std::uint32_t id, std::int32_t value) override { return Set("lh_RecSetParam", recParams, id, value); }
    int CtxGetAutomaticParam(Handle, std::uint32_t id, std::int32_t* value) override { return Automatic(id, value); }
    int CtxSetParam(Handle, std::uint32_t id, std::int32_t value) override { return Set("lh_CtxSetParam", ctxParams, id, value); }
    int FxSetParam(Handle, std::uint32_t id, std::int32_t value) override { return Set("lh_FxSetParam", fxParams, id, value); }
    int RecSetSpeakerAdaptMode(Handle, int mode) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_RecSetSpeakerAdaptMode")) return r;
        adaptMode = mode;
        return 0;
    }

    int AudioSourceStart(Handle, Handle) override {
        std::lock_guard lock(mutex);
        // Starts a new utterance's byte count.
        suppliedBytes = 0;
        return Call("lh_AudioSourceStart");
    }
    int AudioSourceGetFrameSize(Handle, std::int32_t* samples) override {
        std::lock_guard lock(mutex);
        *samples = frameSize;
        return Call("lh_AudioSourceGetFrameSize");
    }
    int AudioSourceBreak(Handle) override { return Call("lh_AudioSourceBreak"); }
    int AudioSourceSupplyData(Handle, const void*, std::size_t bytes) override {
        std::lock_guard lock(mutex);
        // Bytes count even when the call is scripted to fail.
        suppliedBytes += bytes;
        return Call("lh_AudioSourceSupplyData");
    }
    int AudioSourceNoMoreData(Handle) override {
        std::lock_guard lock(mutex);
        ++noMoreData;
        // Lets the next AudioSourceAdvance with no due result finish the utterance once.
        ended = true;
        return Call("lh_AudioSourceNoMoreData");
    }
    // Example: with one result needing 3200 bytes, Advance asks for data after 1600 bytes and
    // gives the result after 3200; once NoMoreData was called and no result is due, it finishes
    // once without a result.
    int AudioSourceAdvance(Handle, AdvanceResult* result) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_AudioSourceAdvance")) return r;
        *result = {};
        if (!results.empty() && suppliedBytes >= results.front().bytesNeeded) {
            // Later NBestResult calls read this result.
            current = results.front();
            results.pop_front();
            result->eventFlags = 0x8;
            result->finished = true;
        } else if (ended) {
            ended = false;
            result->finished = true;
        } else {
            result->dataRequest = true;
        }
        return 0;
    }

    int FxGetAbnormCondition(Handle, std::int32_t*) override { return Call("lh_FxGetAbnormCondition"); }
    int FxGetSignalLevels(Handle, std::int32_t* first, std::int32_t* second) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_FxGetSignalLevels")) return r;
        *first = signalFirst;
        *second = signalSecond;
        return 0;
    }
    int RecCreateNBestResult(Handle, Handle* result) override { return Make("lh_RecCreateNBestResult", result); }
    int NBestResultGetType(Handle, int* type) override {
        std::lock_guard lock(mutex);
        *type = current.type;
        return Call("lh_NBestResultGetType");
    }
    int NBestResultGetNbrHypotheses(Handle, std::size_t* count) override {
        std::lock_guard lock(mutex);
        *count = current.hypotheses.size();
        return Call("lh_NBestResultGetNbrHypotheses");
    }
    int NBestResultFetchHypothesis(Handle, std::size_t index, std::uint32_t* confidence) override {
        std::lock_guard lock(mutex);
        *confidence = current.hypotheses.at(index).confidence;
        return Call("lh_NBestResultFetchHypothesis");
    }
    int NBestResultFetchWords(Handle, std::size_t index, std::string* words) override {
        std::lock_guard lock(mutex);
        *words = current.hypotheses.at(index).words;
        return Call("lh_NBestResultFetchWords");
    }
    int NBestResultReturnWords(Handle, std::size_t) override { return Call("lh_NBestResultReturnWords"); }
    int NBestResultReturnHypothesis(Handle, std::size_t) override { return Call("lh_NBestResultReturnHypothesis"); }

    int AcModSetSpeakerProfile(Handle, Handle reader) override { return TakeProfile("lh_AcModSetSpeakerProfile", "speaker", reader); }
    int EnvAdaptReset(Handle object, Handle reader) override {
        std::lock_guard lock(mutex);
        // The role is fx for the handle made by the last lh_CreateFx and acmod for any other
        // object.
        return TakeProfile("lh_EnvAdaptReset", object == fxHandle() ? "fx" : "acmod", reader);
    }
    int AcModGetAccumSpeakerProfileAdaptTime(Handle, std::int32_t* milliseconds) override {
        std::lock_guard lock(mutex);
        *milliseconds = adaptTime;
        return Call("lh_AcModGetAccumSpeakerProfileAdaptTime");
    }
    // Writes "learnt speaker" to the writer, which TakeProfile can read back as the profile.
    int AcModArchiveSpeakerProfile(Handle, Handle writer) override { return Archive("lh_AcModArchiveSpeakerProfile", "speaker", writer); }
    int EnvAdaptArchive(Handle object, Handle writer) override {
        std::lock_guard lock(mutex);
        return Archive("lh_EnvAdaptArchive", object == fxHandle() ? "fx" : "acmod", writer);
    }
    int FxPossiblyNewSpeaker(Handle) override { return Call("lh_FxPossiblyNewSpeaker"); }

    int CreateUsw(Handle, Handle, Handle* usw) override { return Make("lh_CreateUsw", usw); }
    int UswSetParam(Handle, std::uint32_t id, std::int32_t value) override { return Set("lh_UswSetParam", uswParams, id, value); }
    int UswAcceptLastTraining(Handle, int* status) override {
        std::lock_guard lock(mutex);
        *status = acceptStatus;
        return Call("lh_UswAcceptLastTraining");
    }
    int UswRejectLastTraining(Handle) override { return Call("lh_UswRejectLastTraining"); }
    int UswFetchTranscription(Handle, Transcription* transcription) override {
        std::lock_guard lock(mutex);
        *transcription = trainedTranscription;
        return Call("lh_UswFetchTranscription");
    }
    int UswReturnTranscription(Handle) override { return Call("lh_UswReturnTranscription"); }
    int AcModBorrowTranscriptionSpec(Handle, Handle* spec) override { return Make("lh_AcModBorrowTranscriptionSpec", spec); }
    int CreateRWDct(Handle, Handle reader, Handle* dct) override { return ReadDictionary("lh_CreateRWDct", reader, dct); }
    int CreateEmptyDct(Handle, Handle, Handle* dct) override {
        std::lock_guard lock(mutex);
        if (int r = Make("lh_CreateEmptyDct", dct)) return r;
        dictionaries[*dct] = {};
        return 0;
    }
    int CreateRODct(Handle, Handle reader, Handle* dct) override { return ReadDictionary("lh_CreateRODct", reader, dct); }
    // Appends, so the same word can hold several transcriptions.
    int DctModifyAddWord(Handle dct, const std::string& word, const Transcription& transcription) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_DctModifyAddWord")) return r;
        dictionaries[dct].push_back({word, transcription});
        return 0;
    }
    // Removes every entry of the word; returns 1 when there was none.
    int DctModifyRemoveWord(Handle dct, const std::string& word) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_DctModifyRemoveWord")) return r;
        auto& entries = dictionaries[dct];
        std::size_t before = entries.size();
        std::erase_if(entries, [&](const auto& entry) { return entry.first == word; });
        return entries.size() == before ? 1 : 0;
    }
    // Writes word, kind and text on tab-separated lines, which is the form ReadDictionary reads
    // back.
    int ArchivableArchive(Handle object, Handle writer) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_ArchivableArchive")) return r;
        for (const auto& [word, transcription] : dictionaries[object])
            std::fprintf(files[writer].file, "%s\t%d\t%s\n", word.c_str(), transcription.kind, transcription.text.c_str());
        return 0;
    }
    int DctFetchInfo(Handle dct, std::size_t* entries) override {
        std::lock_guard lock(mutex);
        *entries = dictionaries[dct].size();
        return Call("lh_DctFetchInfo");
    }
    int DctFetchKeys(Handle dct, std::vector<std::string>* keys) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_DctFetchKeys")) return r;
        keys->clear();
        for (const auto& entry : dictionaries[dct]) keys->push_back(entry.first);
        return 0;
    }
    // Hands out every transcription of the word in the order it was added.
    int TransLookUpFetchTranscriptions(Handle dct, const std::string& word, std::vector<Transcription>* out) override {
        std::lock_guard lock(mutex);
        if (int r = Call("lh_TransLookUpFetchTranscriptions")) return r;
        out->clear();
        for (const auto& entry : dictionaries[dct])
            if (entry.first == word) out->push_back(entry.second);
        return 0;
    }
    int TransLookUpReturnTranscriptions(Handle) override { return Call("lh_TransLookUpReturnTranscriptions"); }

    int AudioInOpen(std::int32_t, int, std::int32_t, Handle* input) override { return Make("audioin_OpenEx", input); }
    int AudioInStart(Handle) override { return Call("audioin_Start"); }
    int AudioInStop(Handle) override { return Call("audioin_Stop"); }
    int AudioInClose(Handle* input) override { return Release("audioin_Close", input); }
    // Counts itself as waiting and notifies, so a held Sleep can go on, then waits for Release for
    // at most kLongestHold.
    int AudioInGetFrame(Handle, AudioFrame* frame) override {
        std::unique_lock lock(mutex);
        ++framesWaiting;
        changed.notify_all();
        changed.wait_for(lock, kLongestHold, [this] { return !holdFrames; });
        --framesWaiting;
        if (int r = Call("audioin_GetFrame")) return r;
        // A frame is frameSize zero samples.
        frame->samples.assign(static_cast<std::size_t>(frameSize), 0);
        frame->status = 0;
        return 0;
    }
    int AudioInReturnFrame(Handle) override { return Call("audioin_ReturnFrame"); }
    int AudioInGetSamples(Handle, std::int16_t* buffer, std::size_t* samples) override {
        std::lock_guard lock(mutex);
        if (int r = Call("audioin_GetSamples")) return r;
        // Fills a ramp 0, 1, 2 and so on, cast to 16 bits.
        for (std::size_t i = 0; i < *samples; ++i) buffer[i] = static_cast<std::int16_t>(i);
        // A microphone delivers a frame every few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }

    // Records the sleep under the lock, then notifies and pauses 200 microseconds without the
    // lock.
    void Sleep(std::uint32_t milliseconds) override {
        {
            std::unique_lock lock(mutex);
            // While the microphone is held, time passes only once a thread
            // waits for it, so that what a test counts does not depend on
            // how soon the thread got there.
            if (holdFrames)
                changed.wait_for(lock, kLongestHold, [this] { return framesWaiting > 0 || !holdFrames; });
            // Counted per thread for SleepsOnThisThread.
            ++sleeps[std::this_thread::get_id()];
            sleepLengths.push_back(milliseconds);
        }
        changed.notify_all();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    bool StartThread(std::function<void()> body, std::thread* thread) override {
        // A scripted failure starts no thread and returns false.
        if (Call("StartThread")) return false;
        {
            std::lock_guard lock(mutex);
            ++runningThreads;
        }
        *thread = std::thread([body = std::move(body), this] {
            // The count drops only after the body returns, and then waiters are woken.
            body();
            {
                std::lock_guard lock(mutex);
                --runningThreads;
            }
            changed.notify_all();
        });
        return true;
    }
    bool PostWindowMessage(std::uintptr_t window, std::uint32_t message) override {
        {
            std::lock_guard lock(mutex);
            posts.push_back({window, message});
        }
        changed.notify_all();
        // Always reports the message as posted.
        return true;
    }
    void ShowMessageBox(const std::string& text) override {
        std::lock_guard lock(mutex);
        messageBoxes.push_back(text);
    }

    speechlibs::EngineErrorCallback errorCallback = nullptr;
    // Paths of the context files, in the order CreateCtx read them.
    std::vector<std::string> loadedContexts;
    // Each dictionary's entries by handle, filled by CreateEmptyDct, ReadDictionary and
    // DctModifyAddWord.
    std::map<Handle, std::vector<std::pair<std::string, Transcription>>> dictionaries;
    // The handle of the last lh_CreateFx, used to tell the fx object from the acoustic model.
    Handle fxCreated = 0;

private:
    struct OpenFile {
        std::FILE* file = nullptr;
        std::string path;
    };
    std::map<Handle, OpenFile> files;
    // Shared by objects and streams, so the first handle is 101 and no two handles are ever equal.
    Handle lastHandle = 100;
    // The result last handed out by AudioSourceAdvance.
    ScriptedResult current;
    // Set by NoMoreData and cleared by the Advance that finishes on it.
    bool ended = false;

    Handle fxHandle() const { return fxCreated; }

    // Example: with failAt["x"] = 2, the first call of x returns 0, the second 1 and the third 0
    // again, unless failures holds a value for x.
    int Call(const std::string& name) {
        std::lock_guard lock(mutex);
        if (name.empty()) return 0;
        calls.push_back(name);
        changed.notify_all();
        int count = ++callCounts[name];
        auto at = failAt.find(name);
        if (at != failAt.end() && at->second == count) return 1;
        auto it = failures.find(name);
        return it == failures.end() ? 0 : it->second;
    }
    int Make(const std::string& name, Handle* handle) {
        std::lock_guard lock(mutex);
        if (int r = Call(name)) return r;
        *handle = ++lastHandle;
        // The handle of each new fx object is kept for EnvAdaptReset and EnvAdaptArchive.
        if (name == "lh_CreateFx") fxCreated = *handle;
        return 0;
    }
    int Release(const std::string& name, Handle* handle) {
        std::lock_guard lock(mutex);
        if (int r = Call(name)) return r;
        *handle = 0;
        return 0;
    }
    // Example: RecSetParam with id 7 records "lh_RecSetParam(7)" and then "lh_RecSetParam"; a
    // failure scripted for either name stores nothing.
    int Set(const std::string& name, std::map<std::uint32_t, std::int32_t>& into, std::uint32_t id, std::int32_t value) {
        std::lock_guard lock(mutex);
        if (int r = Call(name + "(" + std::to_string(id) + ")")) return r;
        if (int r = Call(name)) return r;
        into[id] = value;
        return 0;
    }
    int Automatic(std::uint32_t id, std::int32_t* value) {
        std::lock_guard lock(mutex);
        auto it = automaticParams.find(id);
        if (it == automaticParams.end()) return 1;
        *value = it->second;
        return 0;
    }
    // A zero reader stores "" for the role; otherwise at most 255 bytes of the reader are stored.
    int TakeProfile(const std::string& name, const std::string& role, Handle reader) {
        std::lock_guard lock(mutex);
        if (int r = Call(name + "(" + role + ")")) return r;
        if (reader == 0) {
            profiles[role] = "";
            return 0;
        }
        char text[256] = {};
        std::size_t n = std::fread(text, 1, sizeof text - 1, files[reader].file);
        profiles[role] = std::string(text, n);
        return 0;
    }
    int Archive(const std::string& name, const std::string& role, Handle writer) {
        std::lock_guard lock(mutex);
        if (int r = Call(name + "(" + role + ")")) return r;
        std::fputs(("learnt " + role).c_str(), files[writer].file);
        return 0;
    }
    // Each line splits at its tabs into word, kind and text, where the text stops before the
    // newline and a kind that is not a number becomes 0.
    int ReadDictionary(const std::string& name, Handle reader, Handle* dct) {
        std::lock_guard lock(mutex);
        if (int r = Make(name, dct)) return r;
        std::vector<std::pair<std::string, Transcription>> entries;
        char line[512];
        while (std::fgets(line, sizeof line, files[reader].file)) {
            std::istringstream fields(line);
            std::string word, kind, text;
            std::getline(fields, word, '\t');
            std::getline(fields, kind, '\t');
            std::getline(fields, text);
            entries.push_back({word, {std::atoi(kind.c_str()), text}});
        }
        // Replaces any entries the new handle had.
        dictionaries[*dct] = entries;
        return 0;
    }
};

}  // namespace fake

// The one engine of the plug-in, for the tests to script.
extern "C" fake::FakeRecognitionEngine* FakeRecognitionEngineInstance();
