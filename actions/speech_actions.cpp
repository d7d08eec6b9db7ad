// The speech control actions: stop speaking (92), stop recognition (85),
// start and stop recording audio (336, 337), reload recognition (91),
// switch the recognition language (95), the signal-analysis dialog (316),
// remove a trained word from a stored user-words profile (262), and raise
// an event (77). Each needs its side of speech switched on (262 and 77 need
// nothing) and turns the speech client's answer into the run's error record.
#include <optional>

#include "actions/action_families.h"
#include "actions/speech_action_report.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "forms/form_speech.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "speech/raise_event.h"
#include "speech/speech_client.h"
#include "speech/voice_setup.h"
#include "speech/voice_profiles.h"
#include "speech/voice_signal_dialog.h"
#include "speech/voice_word_events.h"

namespace wc {

namespace {

constexpr int kSpeechInvalidLanguage = -1106;

bool RecognitionOn(ActionCallReader& action) { return ApplicationOf(action.Form()).SpeechRecognitionEnabled; }

// The project's VOICE_LANG_ASR as a number (0 without the setting).
int CurrentRecognitionLanguage(ApplicationState& app) {
    Query query(app.ProjectConnection.get());
    return TextToInt(ReadTerminalParameter(query, u"VOICE_LANG_ASR"));
}

// 92
int StopSpeakingAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechOutputEnabled) return action.Succeed(), 0;
    return ReportSpeechResult(action, SpeechClientOf(app).StopSpeaking(), u"1.347");
}

// 85
int StopRecognitionAction(ActionCallReader& action) {
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    return ReportSpeechResult(action, SpeechClientOf(ApplicationOf(action.Form())).StopRecognizer(), u"1.352");
}

// 337
int StopAudioRecordingAction(ActionCallReader& action) {
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    return ReportSpeechResult(action, SpeechClientOf(ApplicationOf(action.Form())).StopAudioRecording(), u"1.1190");
}

// 336
int StartAudioRecordingAction(ActionCallReader& action) {
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    Text file = action.NextText();
    return ReportSpeechResult(action, SpeechClientOf(ApplicationOf(action.Form())).StartAudioRecording(file), u"1.1189");
}

// 91: the library is started again in the language the project sets now,
// with the acoustic model of its last start.
int ReloadVoiceRecognitionAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechRecognitionEnabled) return action.Succeed(), 0;
    SpeechClientOf(app).UninitializeAsr();
    action.Succeed();
    RestartVoiceRecognition(app, CurrentRecognitionLanguage(app), action.Call().Error(), action.TablePrefix());
    return 0;
}

// 95: the whole parameter is one expression, the new language number. A
// number with no language is refused before anything changes; otherwise
// recognition stays shut down from the switch on until the set-up in the
// new language has started it.
int ChangeRecognitionLanguageAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechRecognitionEnabled) return action.Succeed(), 0;
    int current = CurrentRecognitionLanguage(app);
    Text language = action.EvaluateArithmetic(action.Parameters());
    int next = TextToInt(language);
    if (next == current) return action.Succeed(), 0;
    if (SpeechLanguageCode(next).IsEmpty()) {
        action.Fail(kSpeechInvalidLanguage, u"Invalid voice recognition language!", u"1.386");
        return 0;
    }
    SpeechClientOf(app).UninitializeAsr();
    if (std::optional<LanguageSwitchFailure> failure =
            StoreRecognitionLanguage(app.ProjectConnection.get(), action.TablePrefix(), current, language)) {
        action.Fail(failure->code, failure->message, failure->id);
        return 0;
    }
    action.Succeed();
    RestartVoiceRecognition(app, next, action.Call().Error(), action.TablePrefix());
    return 0;
}

// 316: the dialog holds the result window while it is open; the page has
// it back afterwards.
int AnalyseVoiceSignalAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechRecognitionEnabled) return action.Succeed(), 0;
    std::vector<Text> texts;
    for (int i = 0; i < 6; ++i) texts.push_back(action.NextText());
    SpeechClient& client = SpeechClientOf(app);
    {
        VoiceSignalDlg dialog(app, texts, IntToText(client.SignalThreshold()), IntToText(client.SignalSensitivity()));
        dialog.RunModal();
    }
    client.ResetResultWindow();
    return 0;
}

// 262
int RemoveProfileWordAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text profile = ResolveVoiceProfileName(action, action.NextPiece());
    Text word = action.NextText();
    if (!IsPlainProfileName(profile)) {
        action.Fail(-1, u"Invalid voice profile name!", u"1.420");
        return 0;
    }
    Text file = VoiceProfileFilePath(app, profile, kUserWordsExtension);
    return ReportSpeechResult(action, SpeechClientOf(app).RemoveUserWordFromStoredProfile(file, word), u"1.420");
}

// 77
int RaiseEventRoutine(ActionCallReader& action) {
    return RaiseEventAction(action.Form(), action.Call(), action.Args().cancelled, true);
}

constexpr ActionRoutineEntry kSpeechActions[] = {
    {77, RaiseEventRoutine,
     {u"Raise an event of a control or of the page",
      u"CTRL(id) (as written), or anything else for the page · event code (as written: X1, S_(8), V_(1), V_ "
      u"and a word, or V_ and a word's id of MFMLV, translated into the recognition language)",
      u"runs the action list of that event of the control or the page as if it had happened; a list that "
      u"cancels stops this one too; ERRORCODE unchanged",
      u"none (the raised list's own actions report theirs)"}},
    {85, StopRecognitionAction, LabelOnly(u"Stop speech recognition")},
    {91, ReloadVoiceRecognitionAction, LabelOnly(u"Reload speech recognition")},
    {95, ChangeRecognitionLanguageAction,
     {u"Switch the recognition language",
      u"language (number 1 to 6): the whole parameter",
      u"VOICE_LANG_ASR; the V_ word events of the old language renamed to the words of the new one (a word "
      u"without one keeps its events); recognition restarted in the new language",
      u"-105 \"Error initializing transaction!\\r\\n<error>\" 1.377; -108 \"Error modifying defalut ASR "
      u"language!\" 1.378; -103 \"Error reading word list!\\r\\n<error>\" 1.379 (the old list), 1.380 (the "
      u"new word); -103 \"Error updating word events!\\r\\n<error>\" 1.381; -106 \"Error commiting "
      u"transaction!\\r\\n<error>\" 1.382 (also 1.383); -105 \"Error initializing exclusive transaction on "
      u"project database!\\r\\n<error>\" 1.384"}},
    {92, StopSpeakingAction, LabelOnly(u"Stop speaking")},
    {262, RemoveProfileWordAction, LabelOnly(u"Remove a word from the voice profile")},
    {316, AnalyseVoiceSignalAction, LabelOnly(u"Run the voice signal analysis dialog")},
    {336, StartAudioRecordingAction, LabelOnly(u"Start an audio recording")},
    {337, StopAudioRecordingAction, LabelOnly(u"Stop the audio recording")},
};

}  // namespace

void RegisterSpeechActions() { RegisterActionFamily(kSpeechActions); }

}  // namespace wc
