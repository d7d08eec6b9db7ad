// Speaker adaptation, user words and audio recording: one speech-client
// operation per export of the recognition library, each answering the
// library's error text. Starting adaptation or user-word training stops
// continuous recognition; ending it restarts recognition when it ran.
#include "foundation/code_pages.h"
#include "speech/speech_client.h"

namespace wc {

namespace {

// Paths go to the library as host paths; an empty one as none.
Utf8Argument PathOrNone(const Text& devicePath) { return Utf8Argument(HostPathUtf8(devicePath), true); }

}  // namespace

// Continuous recognition is stopped before the library starts adaptation. Whether it was running
// goes into trainingInterrupted_ so that TerminateSpeakerAdaptation can restart it. The training
// context is converted as a host path, but without the flag PathOrNone passes.
Text SpeechClient::InitializeSpeakerAdaptation(const Text& trainingContext, std::int32_t* confidence) {
    if (!asr_) return NotBoundAsr(u"5.119");
    WaitForRecognizer();
    // Speaker adaptation and user-word training share this one flag, so the initialisation called
    // last decides what either terminate call restores.
    trainingInterrupted_ = recognizerRunning_;
    if (recognizerRunning_) StopRecognizer();
    Utf8Argument context(HostPathUtf8(trainingContext));
    return CallAsr(asr_->ISPAInitialize()(0, context.get(), confidence), u"5.120");
}

Text SpeechClient::TerminateSpeakerAdaptation() {
    if (!asr_) return NotBoundAsr(u"5.121");
    // The error text is cleared first and returned at the end, so the answer is whatever the
    // terminate call and the restart recorded there, or empty.
    errorText_.Empty();
    CallAsr(asr_->ISPATerminate()(0), u"5.122");
    // Recognition restarts only if the initialisation found it running, and it restarts even when
    // the terminate call failed.
    if (trainingInterrupted_) RestoreRecognition();
    return errorText_;
}

Text SpeechClient::ApplySpeakerProfile(const Text& speaker, const Text& acoustic, const Text& feature,
                                       std::int32_t* adaptationTime) {
    if (!asr_) return NotBoundAsr(u"5.107");
    // An empty path reaches the library as none. The Utf8Argument objects live until the call
    // returns, so the pointers from get() stay valid during it.
    Utf8Argument a = PathOrNone(speaker), b = PathOrNone(acoustic), c = PathOrNone(feature);
    return CallAsr(asr_->ISPAApplyProfile()(0, a.get(), b.get(), c.get(), adaptationTime), u"5.108");
}

Text SpeechClient::LoadSpeakerProfileForTraining(const Text& speaker, const Text& acoustic, const Text& feature,
                                                 std::int32_t* adaptationTime) {
    if (!asr_) return NotBoundAsr(u"5.123");
    Utf8Argument a = PathOrNone(speaker), b = PathOrNone(acoustic), c = PathOrNone(feature);
    return CallAsr(asr_->ISPALoadProfileForTraining()(0, a.get(), b.get(), c.get(), adaptationTime), u"5.124");
}

Text SpeechClient::SaveSpeakerProfile(const Text& speaker, const Text& acoustic, const Text& feature,
                                      const Text& report, std::int32_t* adaptationTime) {
    if (!asr_) return NotBoundAsr(u"5.125");
    Utf8Argument a = PathOrNone(speaker), b = PathOrNone(acoustic), c = PathOrNone(feature), d = PathOrNone(report);
    return CallAsr(asr_->ISPASaveProfile()(0, a.get(), b.get(), c.get(), d.get(), adaptationTime), u"5.126");
}

Text SpeechClient::TrainSpeakerWord(const Text& word, speech_contract::WindowSlot* window) {
    if (!asr_) return NotBoundAsr(u"5.127");
    // The word goes as its characters cut to bytes, as the library reads it.
    Utf8Argument narrow(TextToAnsiBuffer(word, false), true);
    // The library writes into resultBuffer_, the same buffer recognition results use, while
    // training reports through the given window slot.
    return CallAsr(asr_->ISPATrainWord()(0, narrow.get(), resultBuffer_.data(), window), u"5.128");
}

Text SpeechClient::StopSpeakerWordTraining() {
    if (!asr_) return NotBoundAsr(u"5.129");
    // This export answers an integer rather than a text, hence CallAsrInteger.
    return CallAsrInteger(asr_->ISPAStopTrainWord()(0), u"5.130");
}

Text SpeechClient::InitializeUserWords() {
    if (!asr_) return NotBoundAsr(u"5.131");
    WaitForRecognizer();
    // This follows the same stop-and-remember pattern as InitializeSpeakerAdaptation, with the
    // same shared flag.
    trainingInterrupted_ = recognizerRunning_;
    if (recognizerRunning_) StopRecognizer();
    return CallAsr(asr_->IUSWInitialize()(0), u"5.132");
}

Text SpeechClient::TerminateUserWords() {
    if (!asr_) return NotBoundAsr(u"5.133");
    errorText_.Empty();
    CallAsr(asr_->IUSWTerminate()(0), u"5.134");
    if (trainingInterrupted_) RestoreRecognition();
    return errorText_;
}

Text SpeechClient::LoadUserWordsForTraining(const Text& file) {
    if (!asr_) return NotBoundAsr(u"5.135");
    Utf8Argument path = PathOrNone(file);
    return CallAsr(asr_->IUSWLoadProfileForTraining()(0, path.get()), u"5.136");
}

Text SpeechClient::SaveUserWords(const Text& file) {
    if (!asr_) return NotBoundAsr(u"5.137");
    Utf8Argument path = PathOrNone(file);
    return CallAsr(asr_->IUSWSaveProfile()(0, path.get()), u"5.138");
}

Text SpeechClient::TrainUserWord(const Text& word, speech_contract::WindowSlot* window) {
    if (!asr_) return NotBoundAsr(u"5.139");
    // Unlike TrainSpeakerWord, the user word is passed through Utf8Argument with the flag set, not
    // cut to bytes.
    Utf8Argument text(word, true);
    return CallAsrInteger(asr_->IUSWTrainWord()(0, text.get(), window), u"5.140");
}

Text SpeechClient::StopUserWordTraining() {
    if (!asr_) return NotBoundAsr(u"5.141");
    return CallAsrInteger(asr_->IUSWStopTrainWord()(0), u"5.142");
}

Text SpeechClient::AcceptUserWordTraining(const Text& word) {
    if (!asr_) return NotBoundAsr(u"5.143");
    Utf8Argument text(word, true);
    return CallAsr(asr_->IUSWAcceptTraining()(0, text.get()), u"5.144");
}

Text SpeechClient::RejectUserWordTraining() {
    if (!asr_) return NotBoundAsr(u"5.145");
    return CallAsr(asr_->IUSWRejectTraining()(0), u"5.146");
}

Text SpeechClient::RemoveUserWord(const Text& word) {
    if (!asr_) return NotBoundAsr(u"5.147");
    Utf8Argument text(word, true);
    return CallAsr(asr_->IUSWRemoveWord()(0, text.get()), u"5.148");
}

Text SpeechClient::RemoveUserWordFromStoredProfile(const Text& file, const Text& word) {
    if (!asr_) return NotBoundAsr(u"5.149");
    Utf8Argument path = PathOrNone(file);
    Utf8Argument text(word, true);
    return CallAsr(asr_->IUSWRemoveWordFromStoredProfile()(0, path.get(), text.get()), u"5.150");
}

Text SpeechClient::FetchTrainedWords(const Text& file, Text& list) {
    if (!asr_) return NotBoundAsr(u"5.151");
    Utf8Argument path = PathOrNone(file);
    char* handedOut = nullptr;
    speech_contract::asr::Text failure = asr_->IUSWFetchTrainedWordsList()(0, path.get(), &handedOut);
    // On a fetch failure, list keeps its earlier contents. A success that hands out no list gives
    // an empty list.
    if (!failure) list = handedOut ? FromUtf8(handedOut, -1) : Text();
    if (handedOut) {
        // The list goes back to the library that made it; that answer counts last.
        std::intptr_t freed = asr_->IUSWFreeTrainedWordsList()(0, handedOut);
        // The free export's integer answer is read as a text pointer, so 0 becomes null, the same
        // success value the fetch uses.
        failure = reinterpret_cast<speech_contract::asr::Text>(freed);
    }
    return CallAsr(failure, u"5.152");
}

Text SpeechClient::ApplyUserWords(const Text& file, bool flag) {
    if (!asr_) return NotBoundAsr(u"5.153");
    Utf8Argument path = PathOrNone(file);
    // The flag crosses to the library as 1 or 0.
    return CallAsr(asr_->IUSWApplyProfile()(0, path.get(), flag ? 1 : 0), u"5.154");
}

Text SpeechClient::StartAudioRecording(const Text& file) {
    if (!asr_) return NotBoundAsr(u"5.115");
    // Like the adaptation context, the recording path is converted without the flag PathOrNone
    // passes.
    Utf8Argument path(HostPathUtf8(file));
    return CallAsr(asr_->StartAudioRecording()(0, path.get()), u"5.116");
}

Text SpeechClient::StopAudioRecording() {
    if (!asr_) return NotBoundAsr(u"5.117");
    return CallAsr(asr_->StopAudioRecording()(0), u"5.118");
}

Text SpeechClient::ApplyVoiceProfiles(bool applySpeaker, const Text& speaker, const Text& acoustic,
                                      const Text& feature, std::int32_t* adaptationTime, bool applyUserWords,
                                      const Text& userWords, bool flag) {
    if (!asr_) return NotBoundAsr(u"5.155");
    WaitForRecognizer();
    // A local holds the running state, so trainingInterrupted_ is left untouched by this call.
    bool wasRunning = recognizerRunning_;
    if (wasRunning) StopRecognizer();
    // User words are applied before the speaker profile. A failure returns at once, before
    // RestoreRecognition, so recognition stays stopped. If the failed call left the error id
    // "5.154", it becomes "5.156;5.154".
    if (applyUserWords && !ApplyUserWords(userWords, flag).IsEmpty()) return PrefixId(u"5.156");
    if (applySpeaker && !ApplySpeakerProfile(speaker, acoustic, feature, adaptationTime).IsEmpty())
        return PrefixId(u"5.157");
    if (wasRunning) RestoreRecognition();
    return Text();
}

}  // namespace wc
