// The microphone signal: its threshold and sensitivity, its current levels,
// and a recording thread that writes raw 16-bit samples at the model's rate
// to a file, the same raw form that file-input recognition reads.
#include <cstdio>
#include <mutex>
#include <vector>

#include "speechlibs/asr/asr_library.h"

namespace speechlibs::asr {
namespace {

using parameter::kFxAbsoluteThreshold;
using parameter::kFxSensitivity;

// Guards recordingError, which the recording thread writes and IStopAudioRecording swaps out.
std::mutex& RecordingErrorLock() {
    static std::mutex lock;
    return lock;
}

void NoteRecordingError(const std::string& text) {
    std::lock_guard lock(RecordingErrorLock());
    Engine().recordingError = text;
}

// Empty after a stop, the failure's text otherwise.
Status RecordingPass(EngineObject& e) {
    // Opens the microphone at the model's rate and copies samples to the file until a stop is
    // requested or a step fails. The input is always stopped and closed, even after a failure.
    RecognitionEngine& api = Api();
    Handle input = kNullHandle;
    if (api.AudioInOpen(e.sampleFrequency, 50, e.frameSize, &input) != 0)
        return "(2) Error recording audio! Unable to open audio input!";
    // Frames are read in blocks of frameSize samples, or 160 when frameSize is not positive.
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(e.frameSize > 0 ? e.frameSize : 160));
    Status status;
    if (api.AudioInStart(input) != 0) {
        status = "(3) Error recording audio! Unable to start audio input!";
    }
    while (status.empty() && !e.recordingStop) {
        std::size_t samples = buffer.size();
        if (api.AudioInGetSamples(input, buffer.data(), &samples) != 0) {
            status = "(4) Error recording audio! Unable to get samples!";
        } else if (std::fwrite(buffer.data(), 2, samples, e.recordingFile) != samples) {
            status = "(5) Error recording audio! Unable to write to file!";
        }
    }
    api.AudioInStop(input);
    api.AudioInClose(&input);
    return status;
}

// Runs passes until a stop is requested. After a failed pass it records the error and waits 100 ms
// before retrying, so a broken device is not polled in a tight loop.
void RecordingThread() {
    EngineObject& e = Engine();
    LibraryState& s = State();
    // The thread clears the stop flag when it starts, which is why StopAndWait keeps setting it
    // again.
    e.recordingStop = false;
    do {
        s.recordingRunning = true;
        Status status = RecordingPass(e);
        if (!status.empty()) {
            NoteRecordingError(status);
            if (!e.recordingStop) Api().Sleep(100);
        }
    } while (!e.recordingStop);
    std::fclose(e.recordingFile);
    e.recordingFile = nullptr;
    s.recordingRunning = false;
    // Decremented last, after the file is closed, so WaitForThreads sees the thread as ended only
    // once it no longer touches the file.
    --e.liveThreads;
}

void StopRecording() {
    // Stops the thread and joins it only once its running flag has dropped.
    StopAndWait(Engine().recordingStop, State().recordingRunning);
    JoinIfEnded(Engine().recordingThread, State().recordingRunning);
}

}  // namespace
}  // namespace speechlibs::asr

using namespace speechlibs;
using namespace speechlibs::asr;

extern "C" {

AsrText ISetSignalStrength(std::uint32_t, std::int32_t absoluteThreshold, std::int32_t sensitivity) {
    if (!State().initialised) return NotInitialised();
    // Taken because the feature extractor's parameters may change while a recognition is running.
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    if (Api().FxSetParam(e.fx, kFxAbsoluteThreshold, absoluteThreshold) != 0)
        return PutErrorText("(1) Error setting parameters! Unable to set Feature Extractor absolute treshold!");
    if (Api().FxSetParam(e.fx, kFxSensitivity, sensitivity) != 0)
        return PutErrorText("(2) Error setting parameters! Unable to set Feature Extractor sensitivity!");
    return nullptr;
}

AsrText IGetSignalInfo(std::uint32_t, std::int32_t* first, std::int32_t* second) {
    // Both outputs read the silent level, -7200, whenever no level can be measured, including
    // before initialisation and after a failure.
    if (first) *first = -7200;
    if (second) *second = -7200;
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    std::int32_t levelOne = 0, levelTwo = 0;
    if (Api().FxGetSignalLevels(Engine().fx, &levelOne, &levelTwo) != 0)
        return PutErrorText("(1) Error getting signal info!");
    if (first) *first = levelOne;
    if (second) *second = levelTwo;
    return nullptr;
}

AsrText IStartAudioRecording(std::uint32_t, const char* outputFile) {
    LibraryState& s = State();
    EngineObject& e = Engine();
    if (!s.initialised) return NotInitialised();
    // One recording at a time: a running one ends before the next begins.
    if (s.recordingRunning) StopRecording();
    // A false from JoinIfEnded means a thread is still unjoined, so a new one cannot take its
    // std::thread.
    if (s.recordingRunning || !JoinIfEnded(e.recordingThread, s.recordingRunning))
        return PutErrorText("(1) Error recording audio! A recording is still running!");
    e.recordingPath = outputFile ? outputFile : "";
    // The file is replaced once per recording; passes after a fault go on
    // writing to it, so earlier takes stay.
    e.recordingFile = std::fopen(e.recordingPath.c_str(), "wb");
    if (!e.recordingFile) return PutErrorText("(1) Error recording audio! Unable to create the output file!");
    // Clears the error left by the previous recording.
    NoteRecordingError("");
    // Both the running flag and liveThreads are raised before the thread starts, so WaitForThreads
    // counts it from the start; if the thread cannot start, both are lowered again.
    s.recordingRunning = true;
    ++e.liveThreads;
    if (!Api().StartThread(RecordingThread, &e.recordingThread)) {
        --e.liveThreads;
        s.recordingRunning = false;
        std::fclose(e.recordingFile);
        e.recordingFile = nullptr;
        return PutErrorText("(6) Error recording audio! Unable to start recording thread!");
    }
    return nullptr;
}

AsrText IStopAudioRecording(std::uint32_t) {
    // Answers null when not initialised. Swapping the error out reports each error only once, and
    // an empty error returns null.
    if (!State().initialised) return nullptr;
    StopRecording();
    std::string error;
    {
        std::lock_guard lock(RecordingErrorLock());
        error.swap(Engine().recordingError);
    }
    return PutErrorText(error);
}

}  // extern "C"
