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

// The error code for a requested recognition language number that SpeechLanguageCode has no code
// for. The switch fails with it before the recogniser is touched, so recognition keeps running in
// the old language.
constexpr int kSpeechInvalidLanguage = -1106;

// The flag is read from the form's application on every call, never cached. Unlike RecognitionOff
// in the listening actions, it does not clear the error record, so each caller pairs it with
// Succeed.
bool RecognitionOn(ActionCallReader& action) { return ApplicationOf(action.Form()).SpeechRecognitionEnabled; }

// The project's VOICE_LANG_ASR as a number (0 without the setting).
int CurrentRecognitionLanguage(ApplicationState& app) {
    Query query(app.ProjectConnection.get());
    // The setting is read as text and TextToInt turns it into the number. Both the reload and the
    // switch call this before anything else, so the switch compares against the stored language
    // rather than the one the client last started with.
    return TextToInt(ReadTerminalParameter(query, u"VOICE_LANG_ASR"));
}

// 92
int StopSpeakingAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    // The comma expression calls Succeed, which clears the error record, and then returns 0. Every
    // guard in this file uses this idiom.
    if (!app.SpeechOutputEnabled) return action.Succeed(), 0;
    // An empty answer from StopSpeaking counts as success. Otherwise ReportSpeechResult records
    // the client's code and message under the id 1.347 joined to the client's own id, as in
    // 1.347;<its id>.
    return ReportSpeechResult(action, SpeechClientOf(app).StopSpeaking(), u"1.347");
}

// 85
int StopRecognitionAction(ActionCallReader& action) {
    // This action is guarded by recognition, not by speech output, even though it only stops
    // listening.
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
    // The file piece is read only after the guard, so with recognition off it is never evaluated.
    // An empty name reaches the client unchanged.
    Text file = action.NextText();
    return ReportSpeechResult(action, SpeechClientOf(ApplicationOf(action.Form())).StartAudioRecording(file), u"1.1189");
}

// 91: the library is started again in the language the project sets now,
// with the acoustic model of its last start.
int ReloadVoiceRecognitionAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechRecognitionEnabled) return action.Succeed(), 0;
    // The recogniser is shut down before the error record is cleared and before the restart.
    // Succeed must come before RestartVoiceRecognition because the restart is handed the call's
    // error record; clearing it afterwards would erase what the restart put there.
    SpeechClientOf(app).UninitializeAsr();
    action.Succeed();
    // The language is read from the project again here, so a VOICE_LANG_ASR changed since the last
    // start is the one used.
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
    // The evaluated text, not its integer, is what StoreRecognitionLanguage receives further on.
    // The integer is used only for the comparison and the language check.
    Text language = action.EvaluateArithmetic(action.Parameters());
    int next = TextToInt(language);
    // Asking for the language already stored succeeds without a shutdown. With no setting the
    // current value reads as 0, so any valid number goes on to the switch.
    if (next == current) return action.Succeed(), 0;
    // The check comes before UninitializeAsr, so a number without a language leaves everything as
    // it was.
    if (SpeechLanguageCode(next).IsEmpty()) {
        action.Fail(kSpeechInvalidLanguage, u"Invalid voice recognition language!", u"1.386");
        return 0;
    }
    // From this call on, the recogniser stays down if storing fails, because the early return
    // below never reaches the restart.
    SpeechClientOf(app).UninitializeAsr();
    if (std::optional<LanguageSwitchFailure> failure =
            StoreRecognitionLanguage(app.ProjectConnection.get(), action.TablePrefix(), current, language)) {
        action.Fail(failure->code, failure->message, failure->id);
        return 0;
    }
    action.Succeed();
    // The restart uses next, the evaluated number, not a fresh read of the setting. It follows the
    // same Succeed-then-restart order as the reload.
    RestartVoiceRecognition(app, next, action.Call().Error(), action.TablePrefix());
    return 0;
}

// 316: the dialog holds the result window while it is open; the page has
// it back afterwards.
int AnalyseVoiceSignalAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechRecognitionEnabled) return action.Succeed(), 0;
    std::vector<Text> texts;
    // Exactly six texts are read in order: caption, recognition label, threshold label,
    // sensitivity label, set button and exit button. They are read even when the dialog later
    // shows only some of them.
    for (int i = 0; i < 6; ++i) texts.push_back(action.NextText());
    SpeechClient& client = SpeechClientOf(app);
    {
        // The client's current threshold and sensitivity are converted to text and given to the
        // dialog as its starting values.
        VoiceSignalDlg dialog(app, texts, IntToText(client.SignalThreshold()), IntToText(client.SignalSensitivity()));
        // RunModal returns only when the dialog is closed. The enclosing block then destroys the
        // dialog before the result window is handed back.
        dialog.RunModal();
    }
    // This must follow the dialog's destruction. Resetting while the dialog still held the window
    // would send results to the page too early.
    client.ResetResultWindow();
    // Neither Succeed nor Fail is called here, so the error record keeps what earlier actions
    // left.
    return 0;
}

// 262
int RemoveProfileWordAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    // The profile piece is resolved and the word evaluated before validation. Both pieces are
    // therefore consumed even when the name is refused.
    Text profile = ResolveVoiceProfileName(action, action.NextPiece());
    Text word = action.NextText();
    // The name is checked before any path is built, so a refused name never becomes a file path.
    // The refusal uses -1 with the same id 1.420 as a speech failure.
    if (!IsPlainProfileName(profile)) {
        action.Fail(-1, u"Invalid voice profile name!", u"1.420");
        return 0;
    }
    // The path comes from the application and the profile alone, with no recognition flag, which
    // is why this action runs with recognition off.
    Text file = VoiceProfileFilePath(app, profile, kUserWordsExtension);
    return ReportSpeechResult(action, SpeechClientOf(app).RemoveUserWordFromStoredProfile(file, word), u"1.420");
}

// 77
int RaiseEventRoutine(ActionCallReader& action) {
    // The routine returns RaiseEventAction's result as it stands and calls no Succeed, so
    // ERRORCODE is left to the actions of the raised list.
    return RaiseEventAction(action.Form(), action.Call(), action.Args().cancelled, true);
}

// Each entry pairs an action number with its routine and four description texts: the action's
// name, its pieces, its effect and the errors it reports. The array is not in number order.
constexpr ActionRoutineEntry kSpeechActions[] = {
    {77, RaiseEventRoutine,
     {u"Raise an event of a control or of the page",
      u"CTRL(id) (as written), or anything else for the page · event code (as written: X1, S_(8), V_(1), V_ "
      u"and a word, or V_ and a word's id of MFMLV, translated into the recognition language)",
      u"runs the action list of that event of the control or the page as if it had happened; a list that "
      u"cancels stops this one too; ERRORCODE unchanged",
      u"none (the raised list's own actions report theirs)"}},
    {85, StopRecognitionAction,
     {u"Stop speech recognition",
      u"(none)",
      u"stops listening; with recognition off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as ASR not initialized!>\" 1.352;<its id>"}},
    {91, ReloadVoiceRecognitionAction,
     {u"Reload speech recognition",
      u"(none)",
      u"shuts recognition down and starts it again in the language of VOICE_LANG_ASR now, with the "
      u"acoustic model of its last start, reading the listening actions and voice settings of the "
      u"project again; with recognition off it only clears ERRORCODE",
      u"-1106 \"Invalid voice recognition language!\" 1.386; -412 \"Error reading actions from project "
      u"database!\" 1.388; -412 \"Error reading a set of actions!\" 1.389; <the speech client's code> "
      u"\"<its message>\" 1.390;<its id>"}},
    {95, ChangeRecognitionLanguageAction,
     {u"Switch the recognition language",
      u"language (number 1 to 6): the whole parameter",
      u"VOICE_LANG_ASR; the V_ word events of the old language renamed to the words of the new one (a word "
      u"without one keeps its events); recognition restarted in the new language",
      u"-1106 \"Invalid voice recognition language!\" 1.386 (a number with no language, before anything "
      u"changes); -105 \"Error initializing transaction!\\r\\n<error>\" 1.377; -108 \"Error modifying defalut ASR "
      u"language!\" 1.378; -103 \"Error reading word list!\\r\\n<error>\" 1.379 (the old list), 1.380 (the "
      u"new word); -103 \"Error updating word events!\\r\\n<error>\" 1.381; -106 \"Error commiting "
      u"transaction!\\r\\n<error>\" 1.382 (also 1.383); -105 \"Error initializing exclusive transaction on "
      u"project database!\\r\\n<error>\" 1.384; -412 \"Error reading actions from project database!\" 1.388 "
      u"(starting recognition again); -412 \"Error reading a set of actions!\" 1.389; <the speech client's "
      u"code> \"<its message>\" 1.390;<its id>"}},
    {92, StopSpeakingAction,
     {u"Stop speaking",
      u"(none)",
      u"stops the speech in progress; with speech output off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as TTS not initialized!>\" 1.347;<its id>"}},
    {262, RemoveProfileWordAction,
     {u"Remove a trained word from a voice profile",
      u"VPRF(profile) (as written) or an expression (text) · word (text)",
      u"removes the word from the profile's user words (.WUD) of the recognition language; runs with "
      u"recognition off too",
      u"-1 \"Invalid voice profile name!\" 1.420; <the speech client's code> \"<its message>\" "
      u"1.420;<its id>"}},
    {316, AnalyseVoiceSignalAction,
     {u"Run the voice signal analysis dialog",
      u"caption (text) · recognition label (text) · threshold label (text) · sensitivity label (text) · "
      u"text of the set button (text) · text of the exit button (text)",
      u"shows the live input levels and lets the user set the threshold and sensitivity; the "
      u"recognition results that arrive meanwhile are shown in it, afterwards they go to the page "
      u"again; ERRORCODE unchanged (cleared with recognition off)",
      u"none (\"<the speech client's message>\" in a message box when setting the levels fails)"}},
    {336, StartAudioRecordingAction,
     {u"Start an audio recording",
      u"file (text): the file to record into, an empty name goes to the recogniser as it is",
      u"records the recogniser's audio input into the file until the recording is stopped; with "
      u"recognition off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as ASR not initialized!>\" 1.1189;<its id>"}},
    {337, StopAudioRecordingAction,
     {u"Stop the audio recording",
      u"(none)",
      u"stops the recording started by Start an audio recording; with recognition off it only "
      u"clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as ASR not initialized!>\" 1.1190;<its id>"}},
};

}  // namespace

// The table lives in this file's anonymous namespace, so handing it to RegisterActionFamily here
// is the only way these routines become reachable.
void RegisterSpeechActions() { RegisterActionFamily(kSpeechActions); }

}  // namespace wc
