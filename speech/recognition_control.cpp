// Recognition control: binding and starting the recognition library with a
// form's voice settings, selecting the recognition entries, starting
// recognition (continuous, or synchronous until one answer), stopping it,
// the signal settings and levels, and restarting recognition after an
// interruption with the settings it last ran with.
#include <cstring>
#include <string_view>

#include "foundation/code_pages.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/application_state.h"
#include "speech/speech_client.h"

namespace wc {

namespace {

constexpr int kWaitRounds = 200;
constexpr std::uint32_t kWaitStepMs = 100;
// Rounds of 250 ms the shutdown waits for a result still being handled.
constexpr int kHandlingWaitRounds = 80;

bool ReadFlag(const std::uint8_t* flag) { return __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0; }

}  // namespace

Text SpeechClient::CallAsr(speech_contract::asr::Text result, const Text& id) {
    if (!result) return Text();
    return Fail(kAsrLibraryError, FromUtf8(result, -1), id);
}

Text SpeechClient::CallAsrInteger(std::intptr_t result, const Text& id) {
    return CallAsr(reinterpret_cast<speech_contract::asr::Text>(result), id);
}

bool SpeechClient::BindAsr() {
    BindResult bound = BindLibrary(u"QOR_ASR_DLL.dll", kAsrExportNames);
    if (!bound.module) {
        Fail(kSpeechLibraryNotLoaded, u"Error loading QOR_ASR_DLL!", u"5.23");
        return false;
    }
    if (!bound.missingId.IsEmpty()) {
        // Let go at once: a library without all its exports counts as not bound.
        CloseSharedLibrary(bound.module);
        Fail(kSpeechExportMissing, u"Error loading QOR_ASR_DLL functions!", bound.missingId);
        return false;
    }
    asrModule_ = bound.module;
    asr_.emplace();
    asr_->entries = bound.Entries<30>();
    if (ResultWindow() == ui::WindowHandle::None) ResetResultWindow();
    DeviceDrivers().Register(kSpeechResultMessage, *this);
    return true;
}

// The library does not write the busy flag; the wait ends at once unless a
// library does.
void SpeechClient::WaitForRecognizer() {
    Clock& clock = GetClock();
    for (int round = 0; round < kWaitRounds && ReadFlag(&busy_); ++round) clock.Sleep(kWaitStepMs);
}

// A stop waits, as for the recogniser, while an activation is under way. The
// flag is set and cleared on this thread only, so a stop met while it is set
// comes from inside that activation (the client's code run while the library
// asks something of the user) and goes on once the bound has passed.
void SpeechClient::WaitForActivating() {
    Clock& clock = GetClock();
    for (int round = 0; round < kWaitRounds && activating_; ++round) clock.Sleep(kWaitStepMs);
}

std::uint32_t SpeechClient::SelectionThreshold(int tolerance) const {
    return tolerance > confidenceThreshold ? 0u : static_cast<std::uint32_t>(confidenceThreshold - tolerance);
}

Text SpeechClient::InitializeAsr(AsrSetup setup) {
    if (!asr_ && !BindAsr()) return errorText_;
    speakBackResults_ = false;
    speakBackWords_ = false;
    languageNumber_ = setup.languageNumber;
    acousticMode_ = setup.acousticMode;
    terminatorWord_ = setup.terminatorWord;
    activationWord_ = setup.activationWord;
    activationWordRequired = false;
    app_.RecognitionAccuracy = setup.accuracy;

    Utf8Argument folder(HostFolderUtf8(setup.programFolder));
    Utf8Argument language(setup.engineLanguage, false);
    Utf8Argument terminator(setup.terminatorWord, true);
    Utf8Argument activation(setup.activationWord, true);
    Utf8Argument written(setup.writtenForms, true);
    Utf8Argument spoken(setup.spokenForms, true);
    Utf8Argument decimal(confirmation.decimalWord, true);
    Utf8Argument mainContext(HostPathUtf8(setup.mainContext));
    Utf8Argument trainingContext(HostPathUtf8(setup.trainingContext));
    Utf8Argument vocabulary(setup.vocabulary, false);
    Utf8Argument userWords(HostPathUtf8(setup.userWordsContext));
    const SpeechWordEntry* entries = setup.entries ? setup.entries->Entries() : nullptr;
    int count = setup.entries ? setup.entries->Count() : 0;
    speech_contract::asr::Text failure = asr_->Initialize()(
        0, folder.get(), language.get(), entries, count, terminator.get(), activation.get(), written.get(),
        spoken.get(), decimal.get(), setup.trailingSilence, &app_.RecognitionAccuracy, setup.secondPassNBest,
        setup.firstPassDistance, setup.initialBeamWidth, static_cast<std::uint32_t>(setup.threadPriority),
        setup.threadQuantum, setup.resultMode, &speaking_, setup.engineOnly ? 1 : 0, mainContext.get(),
        trainingContext.get(), vocabulary.get(), userWords.get());
    if (failure) {
        Text text = FromUtf8(failure, -1);
        asr_->Uninitialize()(0);
        return Fail(kAsrLibraryError, text, u"5.84");
    }
    if (!SetSignalStrength(-2500, 50).IsEmpty()) return PrefixId(u"5.84");
    return Text();
}

Text SpeechClient::UninitializeAsr() {
    Clock& clock = GetClock();
    for (int round = 0; round < kHandlingWaitRounds && handlingResult_; ++round) clock.Sleep(250);
    errorText_.Empty();
    if (!asr_) return Text();
    StopRecognizer();
    speech_contract::asr::Text failure = asr_->Uninitialize()(0);
    // The library's message (11) says a thread of it still runs.
    const bool stopped = !failure || std::string_view(failure).rfind("(11)", 0) != 0;
    CallAsr(failure, u"5.85");
    DeviceDrivers().Unregister(this);
    asr_.reset();
    ReleaseLibrary(asrModule_, stopped, u"QOR_ASR_DLL", toldAsrKept_);
    asrModule_ = nullptr;
    return errorText_;
}

Text SpeechClient::SelectWords(ThreeStringRecordArray entries, int mode, bool required, int threshold) {
    if (!asr_) return NotBoundAsr(u"5.86");
    if (entries.Count() <= 0) return Fail(kAsrLibraryError, u"Nothing selected for recognition!", u"5.87");
    WaitForRecognizer();
    activationWordRequired = required;
    confidenceThreshold = threshold;
    bool wasRunning = recognizerRunning_;
    if (wasRunning) StopRecognizer();
    outputMode = mode;
    entries_.emplace(std::move(entries));
    speech_contract::asr::Text failure = asr_->SelectWords()(0, entries_->Entries(), entries_->Count(),
                                                             SelectionThreshold(confirmation.confidenceTolerance));
    errorText_.Empty();
    CallAsr(failure, u"5.88");
    if (errorText_.IsEmpty() && wasRunning) {
        if (!ReactivateContinuous().IsEmpty()) PrefixId(u"5.89");
    }
    return errorText_;
}

Text SpeechClient::ReactivateContinuous() {
    return ActivateRecognizer(false, 0, target_, nullptr, nullptr, microphone_, audioFile_, pacing_);
}

Text SpeechClient::ActivateRecognizer(bool synchronous, int timeoutSeconds, const Text& target,
                                      std::int32_t* confidence, std::uint8_t* extraEvent, bool microphone,
                                      const Text& audioFile, int pacing) {
    if (!asr_) return NotBoundAsr(u"5.90");
    if (EntryCount() == 0) return Fail(kNothingSetForRecognition, u"Nothing set for recognition!", u"5.158");
    activating_ = true;
    WaitForRecognizer();
    synchronous_ = synchronous;
    timeoutSeconds_ = timeoutSeconds;
    target_ = target;
    __atomic_store_n(&speaking_, 0, __ATOMIC_RELEASE);
    if (confidence) confidence_ = confidence;
    if (extraEvent) extraEvent_ = extraEvent;
    __atomic_store_n(&busy_, 0, __ATOMIC_RELEASE);
    microphone_ = microphone;
    audioFile_ = audioFile;
    pacing_ = pacing;
    if (ResultWindow() == ui::WindowHandle::None) ResetResultWindow();
    // A synchronous answer is read from the buffer: nothing of an earlier
    // result may stand in it (a running recognition's thread may still
    // write it; the library stops that thread before it listens again).
    if (!recognizerRunning_) resultBuffer_.fill('\0');
    Utf8Argument file(microphone ? std::string() : HostPathUtf8(audioFile), true);
    speech_contract::asr::Text failure = asr_->ActivateRecognizer()(
        0, synchronous ? 1 : 0, timeoutSeconds * 1000, resultBuffer_.data(), confidence_, extraEvent_, &windowSlot_,
        quietWhileSpeaking ? 1 : 0, &busy_, microphone ? 1 : 0, file.get(), pacing);
    if (failure) {
        activating_ = false;
        return CallAsr(failure, u"5.91");
    }
    activating_ = false;
    if (!synchronous) {
        recognizerRunning_ = true;
        return Text();
    }
    // Nothing heard is a failure of its own, not a repeat of an older one.
    if (resultBuffer_[0] == '\0') return Fail(kAsrLibraryError, u"Nothing recognized!", u"5.159");
    Text answer = FromUtf8(resultBuffer_.data(), -1);
    // Without a confidence location the recogniser reported no confidence:
    // the answer is taken as it is, without a confirmation.
    int heard = confidence_ ? *confidence_ : confidenceThreshold;
    Text result = HandleRecognitionResult(answer, heard, false, true);
    if (!result.IsEmpty()) return PrefixId(u"5.92");
    return result;
}

Text SpeechClient::StopRecognizer() {
    if (!asr_) return NotBoundAsr(u"5.101");
    WaitForRecognizer();
    WaitForActivating();
    recognizerRunning_ = false;
    if (std::intptr_t failure = asr_->StopRecognizer()(0)) {
        return Fail(kAsrNotInitialised, FromUtf8(reinterpret_cast<const char*>(failure), -1), u"5.102");
    }
    __atomic_store_n(&busy_, 0, __ATOMIC_RELEASE);
    return Text();
}

Text SpeechClient::SetSignalStrength(int threshold, int sensitivity) {
    if (!asr_) return NotBoundAsr(u"5.105");
    WaitForRecognizer();
    bool wasRunning = recognizerRunning_;
    if (wasRunning) StopRecognizer();
    if (!CallAsr(asr_->SetSignalStrength()(0, threshold, sensitivity), u"5.105").IsEmpty()) return errorText_;
    signalThreshold_ = threshold;
    signalSensitivity_ = sensitivity;
    if (wasRunning) {
        Text result = ReactivateContinuous();
        if (!result.IsEmpty()) return PrefixId(u"5.106");
    }
    return Text();
}

Text SpeechClient::GetSignalInfo(int& first, int& second) {
    if (!asr_) return NotBoundAsr(u"5.113");
    std::int32_t a = first;
    std::int32_t b = second;
    Text result = CallAsr(asr_->GetSignalInfo()(0, &a, &b), u"5.114");
    first = a;
    second = b;
    return result;
}

void SpeechClient::RestoreRecognition() {
    Text result;
    if (entries_) {
        ThreeStringRecordArray entries = std::move(*entries_);
        entries_.reset();
        result = SelectWords(std::move(entries), outputMode, activationWordRequired, confidenceThreshold);
    } else {
        result = SelectWords(ThreeStringRecordArray({}), outputMode, activationWordRequired, confidenceThreshold);
    }
    if (!result.IsEmpty()) ShowMessageBox(result, Text(), kMbOk);
    result = ActivateRecognizer(synchronous_, timeoutSeconds_, target_, nullptr, nullptr, microphone_, audioFile_,
                                pacing_);
    if (!result.IsEmpty()) ShowMessageBox(result, Text(), kMbOk);
}

Text SpeechClient::SetSpeakBack(bool results, bool words) {
    if (!asr_) return NotBoundAsr(u"5.109");
    speakBackResults_ = results;
    speakBackWords_ = words;
    return Text();
}

std::string SpeechClient::ResultBuffer() const {
    return std::string(resultBuffer_.data(), strnlen(resultBuffer_.data(), resultBuffer_.size()));
}

}  // namespace wc
