// The recognition thread: it feeds audio from the microphone or from a file
// into the engine utterance after utterance and puts the best acceptable
// hypothesis of each result into the caller's buffers, then posts message
// 0x404 to the caller's window or, in the blocking mode, sets the flag the
// export waits on. The speaker and user-word training exports run the same
// thread with other settings.
#include <vector>

#include "speechlibs/asr/asr_library.h"
#include "speechlibs/speech_texts.h"

namespace speechlibs::asr {
namespace {

constexpr std::uint32_t kEventResultReady = 0x8;
constexpr std::uint32_t kEventAbnormalCondition = 0x20;
constexpr std::uint32_t kEventSignalLevels = 0x2000;
constexpr std::uint32_t kEventStopAudio = 0x8000;
constexpr std::uint32_t kEventRestart = 0x10000;

bool Paused(const EngineObject& e) { return e.pauseEnabled && ReadByte(e.pauseFlag); }

// Waits while the caller's pause flag holds; a stop ends the wait too, so a
// pause flag left set cannot keep the thread alive.
void WaitWhilePaused(EngineObject& e) {
    while (Paused(e) && !e.stop) Api().Sleep(100);
}

void NotifyCaller(EngineObject& e) {
    if (e.window) {
        std::uintptr_t window = __atomic_load_n(e.window, __ATOMIC_ACQUIRE);
        Api().PostWindowMessage(window, kResultMessage);
    } else if (e.resultReady) {
        e.resultReady->store(true);
    }
}

bool ProcessNBestResult(EngineObject& e, Handle result) {
    RecognitionEngine& api = Api();
    int type = 0;
    if (e.resultMode != 1) {
        if (api.NBestResultGetType(result, &type) != 0) return false;
        if (e.resultMode == 3 && type == 1) return true;
    }
    std::size_t count = 0;
    if (api.NBestResultGetNbrHypotheses(result, &count) != 0) return false;
    bool reported = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t confidence = 0;
        if (api.NBestResultFetchHypothesis(result, i, &confidence) != 0) return false;
        std::string words;
        if (api.NBestResultFetchWords(result, i, &words) != 0) {
            api.NBestResultReturnHypothesis(result, i);
            return false;
        }
        if (!reported && confidence >= e.confidenceThreshold) {
            CopyUtf8(StripDummyWord(words), e.resultText, kResultBufferSize);
            WriteByte(e.extraEvent, e.resultMode != 1 && type == 1 ? 1 : 0);
            if (e.confidence) *e.confidence = static_cast<std::int32_t>(confidence);
            NotifyCaller(e);
            reported = true;
        }
        api.NBestResultReturnWords(result, i);
        api.NBestResultReturnHypothesis(result, i);
    }
    return true;
}

// False on an engine failure; *stopAudio when the engine asks to stop the input.
bool ProcessEngineEvents(EngineObject& e, std::uint32_t flags, bool* stopAudio) {
    RecognitionEngine& api = Api();
    if (flags & kEventAbnormalCondition) {
        std::int32_t condition = 0;
        if (api.FxGetAbnormCondition(e.fx, &condition) != 0) return false;
    }
    if (flags & kEventSignalLevels) {
        std::int32_t first = 0, second = 0;
        if (api.FxGetSignalLevels(e.fx, &first, &second) != 0) return false;
    }
    if (flags & kEventResultReady) {
        Handle result = kNullHandle;
        if (api.RecCreateNBestResult(e.rec, &result) != 0) return false;
        bool processed = ProcessNBestResult(e, result);
        if (api.ObjClose(&result) != 0 || !processed) return false;
    }
    *stopAudio = (flags & kEventStopAudio) != 0;
    return true;
}

// The audio the pass reads: the microphone or a file.
class PassInput {
public:
    explicit PassInput(EngineObject& e) : e_(e), api_(Api()) {}

    bool Open() {
        if (e_.liveInput) return api_.AudioInOpen(e_.sampleFrequency, 50, e_.frameSize, &input_) == 0;
        std::int32_t frequency = 0;
        if (api_.AcModBorrowInfo(e_.acmod, &frequency) != 0) return false;
        if (e_.frameSize <= 0) return false;
        if (api_.CreateStreamReader(e_.audioFile, &reader_) != 0) {
            e_.inputError = "(2) Error activating recognizer! Unable to read the audio file!";
            return false;
        }
        buffer_.resize(static_cast<std::size_t>(e_.frameSize) * 2);
        return true;
    }
    void Close() {
        if (e_.liveInput) {
            if (input_ != kNullHandle) {
                api_.AudioInStop(input_);
                api_.AudioInClose(&input_);
            }
        } else if (reader_ != kNullHandle) {
            api_.StreamClose(reader_);
            reader_ = kNullHandle;
        }
    }
    bool Start() { return !e_.liveInput || api_.AudioInStart(input_) == 0; }
    void Stop() {
        if (e_.liveInput) api_.AudioInStop(input_);
    }
    void ReturnFrame() {
        if (e_.liveInput && holdsFrame_) api_.AudioInReturnFrame(input_);
        holdsFrame_ = false;
    }
    // Restarts the input and the audio source.
    bool Restart() {
        ReturnFrame();
        Stop();
        {
            DecoderUse use(DecoderLock());
            if (api_.AudioSourceBreak(e_.audioSource) != 0 || api_.AudioSourceStart(e_.audioSource, e_.audioType) != 0)
                return false;
        }
        return Start();
    }

    enum class Supply { kSupplied, kRestarted, kFailed };
    // Hands the next piece of audio to the audio source.
    Supply SupplyNext() {
        if (e_.liveInput) {
            AudioFrame frame;
            if (api_.AudioInGetFrame(input_, &frame) != 0) return Supply::kFailed;
            holdsFrame_ = true;
            if (frame.status >= 3 && frame.status <= 5) return Restart() ? Supply::kRestarted : Supply::kFailed;
            // The engine's frame may be short; never more than it holds is read.
            std::size_t samples = std::min<std::size_t>(frame.samples.size(), static_cast<std::size_t>(e_.frameSize));
            DecoderUse use(DecoderLock());
            if (samples > 0 && api_.AudioSourceSupplyData(e_.audioSource, frame.samples.data(), samples * 2) != 0)
                return Supply::kFailed;
            return Supply::kSupplied;
        }
        std::size_t bytes = api_.StreamRead(reader_, buffer_.data(), buffer_.size());
        // Pacing 1 plays 16-bit audio at 16000 samples a second; a pacing
        // below 1 reads the file without waiting.
        if (e_.pacing > 0) api_.Sleep(static_cast<std::uint32_t>(bytes / (32 * static_cast<std::size_t>(e_.pacing))));
        DecoderUse use(DecoderLock());
        if (bytes > 0 && api_.AudioSourceSupplyData(e_.audioSource, buffer_.data(), bytes) != 0) return Supply::kFailed;
        if (bytes < buffer_.size()) {
            if (api_.StreamStatus(reader_) != 0) return Supply::kFailed;
            if (api_.AudioSourceNoMoreData(e_.audioSource) != 0) return Supply::kFailed;
            e_.stop = true;
        }
        return Supply::kSupplied;
    }

private:
    EngineObject& e_;
    RecognitionEngine& api_;
    Handle input_ = kNullHandle;
    Handle reader_ = kNullHandle;
    std::vector<char> buffer_;
    bool holdsFrame_ = false;
};

enum class Utterance { kFinished, kStopped, kFailed };

// The audio source's start and break, under the decoder lock.
bool StartSource(EngineObject& e) {
    DecoderUse use(DecoderLock());
    return Api().AudioSourceStart(e.audioSource, e.audioType) == 0;
}

void BreakSource(EngineObject& e) {
    DecoderUse use(DecoderLock());
    Api().AudioSourceBreak(e.audioSource);
}

Utterance RunUtterance(EngineObject& e, PassInput& input) {
    RecognitionEngine& api = Api();
    if (!StartSource(e) || !input.Start()) return Utterance::kFailed;
    while (true) {
        if (e.stop) {
            input.Stop();
            BreakSource(e);
            return Utterance::kStopped;
        }
        if (Paused(e)) {
            input.Stop();
            BreakSource(e);
            WaitWhilePaused(e);
            if (!StartSource(e) || !input.Start()) return Utterance::kFailed;
        }
        PassInput::Supply supplied = input.SupplyNext();
        if (supplied == PassInput::Supply::kFailed) return Utterance::kFailed;
        if (supplied == PassInput::Supply::kRestarted) continue;
        AdvanceResult advance;
        std::unique_lock use(DecoderLock());
        do {
            if (api.AudioSourceAdvance(e.audioSource, &advance) != 0) return Utterance::kFailed;
            if ((advance.eventFlags & kEventRestart) == 0 && !e.userWordTraining) {
                bool stopAudio = false;
                if (!ProcessEngineEvents(e, advance.eventFlags, &stopAudio)) return Utterance::kFailed;
                if (stopAudio && e.liveInput) {
                    input.ReturnFrame();
                    input.Stop();
                }
            }
        } while (!advance.finished && !advance.dataRequest);
        use.unlock();
        input.ReturnFrame();
        if ((advance.eventFlags & kEventRestart) && !input.Restart()) return Utterance::kFailed;
        if (advance.finished) return Utterance::kFinished;
    }
}

// 0 after a stop, 1 after a failure.
int RecognitionPass(EngineObject& e) {
    PassInput input(e);
    if (!input.Open()) {
        input.Close();
        // An audio file that cannot be read will not be read on the next
        // pass either: the recognition ends with the reason.
        if (!e.inputError.empty()) e.stop = true;
        return 1;
    }
    int result = 0;
    while (!e.stop) {
        WaitWhilePaused(e);
        Utterance utterance = RunUtterance(e, input);
        if (utterance == Utterance::kFailed) {
            result = 1;
            break;
        }
        if (e.userWordTraining) {
            NotifyCaller(e);
            e.stop = true;
        }
    }
    input.Close();
    return result;
}

void CopyActivation(EngineObject& e, LibraryState& s) {
    e.resultText = s.resultText;
    e.confidence = s.confidence;
    e.extraEvent = s.extraEvent;
    e.resultMode = s.resultMode;
    e.window = s.window;
    e.resultReady = &s.resultReady;
    e.confidenceThreshold = s.confidenceThreshold;
    e.pauseFlag = s.pauseFlag;
    e.pauseEnabled = s.pauseEnabled;
    e.userWordTraining = s.userWordTraining;
}

void RecognitionThread() {
    EngineObject& e = Engine();
    LibraryState& s = State();
    e.stop = false;
    do {
        s.recognitionRunning = true;
        s.resultReady = false;
        {
            DecoderUse use(DecoderLock());
            CopyActivation(e, s);
        }
        // A failing pass is run again; the pause keeps a lasting fault
        // (a missing file, no microphone) from spinning the processor.
        if (RecognitionPass(e) != 0 && !e.stop) Api().Sleep(100);
    } while (!e.stop);
    s.recognitionRunning = false;
    --e.liveThreads;
}

}  // namespace

std::string StripDummyWord(const std::string& text) {
    std::string out;
    const std::string_view dummy = kDummyWord;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, dummy.size(), dummy) == 0) {
            at += dummy.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

bool JoinIfEnded(std::thread& thread, const std::atomic<bool>& running) {
    if (thread.joinable() && !running) thread.join();
    return !thread.joinable();
}

bool StartRecognitionThread() {
    LibraryState& s = State();
    EngineObject& e = Engine();
    // A thread that never stopped keeps its place: two threads must not share the engine.
    if (!JoinIfEnded(e.recognitionThread, s.recognitionRunning)) return false;
    e.inputError.clear();
    s.recognitionRunning = true;
    ++e.liveThreads;
    if (!Api().StartThread(RecognitionThread, &e.recognitionThread)) {
        --e.liveThreads;
        s.recognitionRunning = false;
        return false;
    }
    return true;
}

void StopAndWait(std::atomic<bool>& stop, const std::atomic<bool>& running) {
    stop = true;
    for (int round = 0; round < 100 && running; ++round) {
        Api().Sleep(100);
        stop = true;
    }
}

void StopRecognizer() {
    State().recognizerActive = false;
    StopAndWait(Engine().stop, State().recognitionRunning);
    JoinIfEnded(Engine().recognitionThread, State().recognitionRunning);
}

bool WaitForThreads() {
    EngineObject& e = Engine();
    // A minute: a thread stuck in the engine or the audio input for longer
    // keeps the engine alive rather than have it freed under the thread.
    for (int round = 0; round < 600 && e.liveThreads > 0; ++round) {
        e.stop = true;
        e.recordingStop = true;
        Api().Sleep(100);
    }
    if (e.liveThreads != 0) return false;
    // Both have left their loops; what is left of them ends at once.
    if (e.recognitionThread.joinable()) e.recognitionThread.join();
    if (e.recordingThread.joinable()) e.recordingThread.join();
    return true;
}

}  // namespace speechlibs::asr

using namespace speechlibs;
using namespace speechlibs::asr;

extern "C" {

AsrText IActivateRecognizer(std::uint32_t, std::uint32_t blocking, std::int32_t timeoutMs, char* resultText,
                            std::int32_t* confidence, std::uint8_t* extraEvent, AsrWindowSlot* window,
                            std::uint8_t pauseEnabled, std::intptr_t, std::uint8_t liveInput, const char* audioFile,
                            std::int32_t pacing) {
    LibraryState& s = State();
    EngineObject& e = Engine();
    if (!s.initialised) return NotInitialised();
    s.resultReady = false;
    if (blocking) s.window = nullptr;
    s.resultText = resultText;
    s.confidence = confidence;
    s.extraEvent = extraEvent;
    s.pauseEnabled = pauseEnabled != 0;
    // Two threads must never share the engine: a running one is stopped
    // first, in the blocking mode too.
    if (s.recognizerActive || s.recognitionRunning) StopRecognizer();
    if (!blocking) {
        s.recognizerActive = true;
        s.window = window;
    }
    std::int32_t accuracy = s.accuracy;
    bool started = false;
    {
        DecoderUse use(DecoderLock());
        Status status = SetRecognitionParameters(s.trailingSilence, &accuracy, s.secondPassNBest, s.firstPassDistance,
                                                 s.initialBeamWidth, 0, s.resultMode);
        if (!status.empty()) return PutErrorText(status);
        e.liveInput = liveInput != 0;
        e.audioFile = audioFile ? audioFile : "";
        e.pacing = pacing;
        started = StartRecognitionThread();
    }
    if (!started) {
        s.recognizerActive = false;
        return PutErrorText("(1) Error activating recognizer! Unable to start recognition thread!");
    }
    if (!blocking) return nullptr;
    std::int64_t elapsed = 0;
    while (!s.resultReady) {
        Api().Sleep(100);
        if (s.resultReady) break;
        // A thread that ended without a result (its audio file is over)
        // gives none later: the wait ends instead of lasting for ever.
        bool ended = !s.recognitionRunning && !s.resultReady;
        if (timeoutMs > 0 || ended) {
            elapsed += 100;
            if (elapsed > timeoutMs || ended) {
                StopRecognizer();
                if (ended && !e.inputError.empty()) return PutErrorText(e.inputError);
                return PutErrorText("Timeout");
            }
        }
    }
    StopRecognizer();
    return nullptr;
}

std::intptr_t IStopRecognizer(std::uint32_t) {
    if (State().initialised) StopRecognizer();
    return 0;
}

}  // extern "C"
