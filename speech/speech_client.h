// The speech client: the client's one binding to the two speech libraries,
// QOR_TTS_DLL (text to speech) and QOR_ASR_DLL (recognition), both loaded by
// name when speech is first set up and bound export by export. It keeps the
// library handles and entry points, the last failure (code, text, error id),
// the text-to-speech settings and the recognition state: the selected
// entries, the saved activation, the confirmation settings and the buffers
// the recognition library writes into from its own thread.
//
// Every operation answers a text: empty on success, otherwise the failure's
// text, which stays in the client with its code and id for the caller to
// copy into an action's error record. A library counts as bound only when
// every one of its exports was found: a library that lacks one is released
// again, so no missing entry point is ever called.
//
// Used on the user-interface thread only. The recognition library's thread
// writes the result buffer, the confidence and the extra-event flag and
// reads the speaking flag and the result-window slot; those are plain words
// and bytes, read and written with atomic builtins on both sides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "forms/device_driver_registry.h"
#include "foundation/small_containers.h"
#include "platform/shared_library.h"
#include "platform/text.h"
#include "platform/ui/types.h"
#include "shell/application_parts.h"
#include "speech/library_exports.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;

// Error codes of the speech client.
constexpr int kSpeechLibraryNotLoaded = -801;
constexpr int kSpeechExportMissing = -804;
constexpr int kTtsNotInitialised = -1101;
constexpr int kTtsLibraryError = -1102;
constexpr int kAsrNotInitialised = -1103;
constexpr int kAsrLibraryError = -1104;
constexpr int kNothingSetForRecognition = -1106;

// A pair of the spoken-form table: the written form and its spoken alias.
struct SpokenForm {
    Text written;
    Text spoken;
};

// The values the voice set-up of a form hands to the recognition start-up.
struct AsrSetup {
    Text programFolder;
    Text engineLanguage;          // "American English Compact" ...
    int languageNumber = 0;
    Text acousticMode;            // "Full" or "Compact"
    std::optional<ThreeStringRecordArray> entries;
    Text terminatorWord;
    Text activationWord;
    Text writtenForms;
    Text spokenForms;
    int trailingSilence = 0;
    int accuracy = 0;
    int secondPassNBest = 0;
    int firstPassDistance = 0;
    int initialBeamWidth = 0;
    int threadPriority = 0;
    int threadQuantum = 0;
    int resultMode = 0;
    bool engineOnly = false;
    Text mainContext;
    Text trainingContext;
    Text vocabulary;
    Text userWordsContext;
};

class SpeechClient final : public SpeechEngine {
public:
    static constexpr int kResultBufferSize = 1000;

    // The state gives the current form, the result window, the recognition
    // confidence, extra-event flag and accuracy values.
    explicit SpeechClient(ApplicationState& app);
    ~SpeechClient() override;
    SpeechClient(const SpeechClient&) = delete;
    SpeechClient& operator=(const SpeechClient&) = delete;

    // --- The last failure; Fail records one and answers its text.
    Text Fail(int code, const Text& text, const Text& id);
    int ErrorCode() const { return errorCode_; }
    const Text& ErrorText() const { return errorText_; }
    const Text& ErrorId() const { return errorId_; }

    // --- Text to speech
    Text InitializeTts(const Text& programFolder, const Text& languageCode, const Text& languageName,
                       const Text& voiceName);
    Text Speak(const Text& text, bool wait);
    Text SetSpeed(int speed);
    Text SetVolume(int volume);
    Text StopSpeaking();
    Text UninitializeTts();
    bool TtsBound() const { return tts_.has_value(); }
    int Speed() const { return speed_; }
    int Volume() const { return volume_; }

    // The code ("ENU" ...) and engine name ("American English " + suffix) of
    // a language number 1 to 6; other numbers leave both untouched.
    static void MapLanguageName(int language, const Text& suffix, Text* code, Text* name);
    // The number of a language code; 0 for none.
    static int LanguageNumberOfCode(const Text& code);

    // --- Recognition control
    Text InitializeAsr(AsrSetup setup);
    Text UninitializeAsr();
    Text SelectWords(ThreeStringRecordArray entries, int outputMode, bool activationWordRequired, int threshold);
    Text ActivateRecognizer(bool synchronous, int timeoutSeconds, const Text& target, std::int32_t* confidence,
                            std::uint8_t* extraEvent, bool microphone, const Text& audioFile, int pacing);
    Text StopRecognizer();
    Text SetSignalStrength(int threshold, int sensitivity);
    Text GetSignalInfo(int& first, int& second);
    void RestoreRecognition();
    Text SetSpeakBack(bool results, bool words);
    bool AsrBound() const { return asr_.has_value(); }
    bool RecognizerRunning() const { return recognizerRunning_; }

    // --- Recognition results
    Text HandleRecognitionResult(const Text& text, int confidence, bool raiseEvents, bool synchronous) override;
    std::string ResultBuffer() const override;
    void StoreRecognizedValue(const Text& value);
    static void TypeRecognizedText(const Text& text, bool pressEnter);
    Text RecognizeWithConfirmation(const Text& prompt, const Text& words, Text& recognised, int timeoutSeconds,
                                   bool waitForPrompt);

    // --- Speaker adaptation, user words and audio recording
    Text InitializeSpeakerAdaptation(const Text& trainingContext, std::int32_t* confidence);
    Text TerminateSpeakerAdaptation();
    Text ApplySpeakerProfile(const Text& speaker, const Text& acoustic, const Text& feature,
                             std::int32_t* adaptationTime);
    Text LoadSpeakerProfileForTraining(const Text& speaker, const Text& acoustic, const Text& feature,
                                       std::int32_t* adaptationTime);
    Text SaveSpeakerProfile(const Text& speaker, const Text& acoustic, const Text& feature, const Text& report,
                            std::int32_t* adaptationTime);
    Text TrainSpeakerWord(const Text& word, speech_contract::WindowSlot* window);
    Text StopSpeakerWordTraining();
    Text InitializeUserWords();
    Text TerminateUserWords();
    Text LoadUserWordsForTraining(const Text& file);
    Text SaveUserWords(const Text& file);
    Text TrainUserWord(const Text& word, speech_contract::WindowSlot* window);
    Text StopUserWordTraining();
    Text AcceptUserWordTraining(const Text& word);
    Text RejectUserWordTraining();
    Text RemoveUserWord(const Text& word);
    Text RemoveUserWordFromStoredProfile(const Text& file, const Text& word);
    Text FetchTrainedWords(const Text& file, Text& list);
    Text ApplyUserWords(const Text& file, bool flag);
    Text StartAudioRecording(const Text& file);
    Text StopAudioRecording();
    Text ApplyVoiceProfiles(bool applySpeaker, const Text& speaker, const Text& acoustic, const Text& feature,
                            std::int32_t* adaptationTime, bool applyUserWords, const Text& userWords, bool flag);

    // --- Settings the voice set-up and the speech actions keep here
    struct ConfirmationSettings {
        int confidenceTolerance = 0;
        int confirmationTolerance = 0;
        int confirmationTimeout = 0;
        Text confirmWord;
        Text cancelWord;
        Text sentence;
        Text decimalWord;
        Text decimalSign;
    };
    ConfirmationSettings confirmation;
    std::vector<SpokenForm> spokenForms;
    bool quietWhileSpeaking = false;
    bool confirmDoubtfulResults = true;
    int outputMode = 1;
    int confidenceThreshold = 5000;
    bool activationWordRequired = false;
    // The last speech: its parameter text (the spoken text quoted, then the
    // four option pieces as written) and the spoken text itself, which a
    // repeat speaks again as it was, without evaluating it once more.
    Text lastSpeechParameters;
    Text lastSpokenText;

    int LanguageNumber() const { return languageNumber_; }
    const Text& AcousticMode() const { return acousticMode_; }
    const Text& TerminatorWord() const { return terminatorWord_; }
    int SignalThreshold() const { return signalThreshold_; }
    int SignalSensitivity() const { return signalSensitivity_; }
    const Text& TargetReference() const { return target_; }
    int EntryCount() const { return entries_ ? entries_->Count() : 0; }
    const ThreeStringRecordArray* Entries() const { return entries_ ? &*entries_ : nullptr; }
    bool SpeakBackResults() const { return speakBackResults_; }
    bool SpeakBackWords() const { return speakBackWords_; }

    // The window the recognition library posts its results to: the one the
    // state's drivers post to, unless a dialog holds the slot.
    void SetResultWindow(ui::WindowHandle window);
    void ResetResultWindow();
    ui::WindowHandle ResultWindow() const;
    // The buffer the libraries write recognised and trained words into.
    char* ResultBufferAddress() { return resultBuffer_.data(); }

private:
    Text NotBoundAsr(const Text& id) { return Fail(kAsrNotInitialised, u"ASR not initialized!", id); }
    Text NotBoundTts(const Text& id) { return Fail(kTtsNotInitialised, u"TTS not initialized!", id); }
    // Prefixes the current error id with "prefix;" and gives the error text.
    Text PrefixId(const Text& prefix);
    bool BindTts();
    bool BindAsr();
    void WaitForRecognizer();
    void WaitForActivating();
    Text ReactivateContinuous();
    Text CallAsr(speech_contract::asr::Text result, const Text& id);
    Text CallAsrInteger(std::intptr_t result, const Text& id);
    Text SpeakBackText(const Text& shown, bool decimalUsed) const;
    std::uint32_t SelectionThreshold(int tolerance) const;
    Text Listen(char* buffer, int timeoutSeconds, std::int32_t* confidence, std::uint8_t* extraEvent);

    ApplicationState& app_;
    int errorCode_ = 0;
    Text errorText_;
    Text errorId_;

    // Text to speech
    LibraryHandle ttsModule_ = nullptr;
    // The text-to-speech library was kept loaded once and the log told so.
    bool toldTtsKept_ = false;
    std::optional<TtsExports> tts_;
    int speed_ = 50;
    int volume_ = 50;
    Text ttsLanguageCode_;
    Text ttsLanguageName_;
    Text ttsVoiceName_;

    // Recognition
    LibraryHandle asrModule_ = nullptr;
    // The recognition library was kept loaded once and the log told so.
    bool toldAsrKept_ = false;
    std::optional<AsrExports> asr_;
    speech_contract::WindowSlot windowSlot_ = 0;
    std::uint8_t speaking_ = 0;
    std::uint8_t busy_ = 0;
    bool recognizerRunning_ = false;
    bool activating_ = false;
    bool handlingResult_ = false;
    bool trainingInterrupted_ = false;
    bool speakBackResults_ = false;
    bool speakBackWords_ = false;
    std::array<char, kResultBufferSize> resultBuffer_{};
    std::int32_t* confidence_ = nullptr;
    std::uint8_t* extraEvent_ = nullptr;
    int signalThreshold_ = 0;
    int signalSensitivity_ = 0;
    bool microphone_ = true;
    Text audioFile_;
    int pacing_ = 0;
    Text target_;
    bool synchronous_ = false;
    int timeoutSeconds_ = 0;
    std::optional<ThreeStringRecordArray> entries_;
    int languageNumber_ = 0;
    Text acousticMode_;
    Text terminatorWord_;
    Text activationWord_;
};

// The speech client of the application state, made on first use.
class SpeechPart final : public ApplicationPart {
public:
    std::unique_ptr<SpeechClient> client;
};
SpeechClient& SpeechClientOf(ApplicationState& app);

}  // namespace wc
