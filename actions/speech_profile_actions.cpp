// The voice profile and signal actions: set the signal threshold and
// sensitivity (89), apply a profile (90), switch the spoken feedback of
// recognition (107), remove the applied profile (258), delete a profile's
// files (259), read the signal levels (260), list the words trained in a
// profile (261) and train a profile in the voice training dialog (256). 89,
// 90, 256 and 258 need recognition switched on, 107 both sides; 259 to 261
// run regardless. Profile names must be plain file names
// so that nothing outside the profile folder is read or deleted.
#include <cerrno>

#include "actions/action_families.h"
#include "actions/speech_action_report.h"
#include "forms/form_speech.h"
#include "foundation/char_codes.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "foundation/text_fields.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "speech/speech_client.h"
#include "speech/voice_profiles.h"
#include "speech/voice_training_dialog.h"

namespace wc {

namespace {

// Codes passed to Fail: the first when neither profile kind is chosen in 90, 258 or 259, the
// second when a file of 259 cannot be deleted, the third when ReadProfile rejects a name.
constexpr int kNoProfileOption = -1106;
constexpr int kCannotDeleteFile = -513;
constexpr int kInvalidProfileName = -1;

// The actions that need recognition call this before reading any piece, so with recognition off
// their parameters are never evaluated.
bool RecognitionOn(ActionCallReader& action) { return ApplicationOf(action.Form()).SpeechRecognitionEnabled; }

// The profile of the first parameter; fails under the id and answers false
// when its name would reach outside the profile folder.
bool ReadProfile(ActionCallReader& action, Text& profile, const char16_t* id) {
    // NextPiece is called here, so the profile must be the first piece read; every caller calls
    // ReadProfile before any other Next call.
    profile = ResolveVoiceProfileName(action, action.NextPiece());
    if (IsPlainProfileName(profile)) return true;
    // The caller's own id goes with the failure, and each caller returns 0 at once, so no later
    // piece is read after a rejected name.
    action.Fail(kInvalidProfileName, u"Invalid voice profile name!", id);
    return false;
}

// 89: the action does not check ranges.
int SetSignalStrengthAction(ActionCallReader& action) {
    // The comma expression calls Succeed and then returns 0; neither number is read when
    // recognition is off.
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    // Threshold then sensitivity, in piece order, go to the client unchanged.
    int threshold = action.NextInt();
    int sensitivity = action.NextInt();
    SpeechClient& client = SpeechClientOf(ApplicationOf(action.Form()));
    // The client's result text and the id 1.374 go to ReportSpeechResult, which sets the outcome
    // and gives the return value.
    return ReportSpeechResult(action, client.SetSignalStrength(threshold, sensitivity), u"1.374");
}

// 90: all four files of the profile; one that does not exist goes to the
// library as no file, which returns the recogniser to its standard state
// for that kind.
int ApplyVoiceProfileAction(ActionCallReader& action) {
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    ApplicationState& app = ApplicationOf(action.Form());
    Text profile;
    if (!ReadProfile(action, profile, u"1.376")) return 0;
    // A flag counts as set only for the integer 1, so 2 or -1 reads as off.
    bool speaker = action.NextInt() == 1;
    // The reference is read as a raw piece; it is assigned only after a successful speaker
    // adaptation.
    Text timeTarget = action.NextPiece();
    bool userWords = action.NextInt() == 1;
    bool keepStandardWords = action.NextInt() == 1;
    // Checked only after all five pieces are read; when both flags are off, nothing reaches the
    // speech client.
    if (!speaker && !userWords) {
        action.Fail(kNoProfileOption, u"No profile option was selected!", u"1.375");
        return 0;
    }
    // The lambda captures the application and the checked profile name by reference and builds one
    // path per extension, all inside the profile folder.
    auto existing = [&](std::u16string_view extension) {
        return ExistingProfileFile(VoiceProfileFilePath(app, profile, extension));
    };
    // Starts at 0; the client fills it through the pointer.
    std::int32_t adaptationTime = 0;
    // Argument order: speaker flag, the speaker, acoustic and feature files, the time out-pointer,
    // the user words flag, the words file, then the keep flag.
    Text result = SpeechClientOf(app).ApplyVoiceProfiles(
        speaker, existing(kSpeakerProfileExtension), existing(kAcousticProfileExtension),
        existing(kFeatureProfileExtension), &adaptationTime, userWords, existing(kUserWordsExtension),
        keepStandardWords);
    // A non-empty result is the client's failure; it is reported under 1.376 and the time
    // reference is left untouched.
    if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.376");
    // The time goes in as numeric text, so 1250 becomes "1250"; without speaker adaptation the
    // reference is never written.
    if (speaker) action.Assign(timeTarget, IntToText(adaptationTime), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 107: a switch is on only when its value is exactly "1".
int SetSpeechFeedbackAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    // Both speech output and recognition must be on; with either off no piece is read.
    if (!app.SpeechOutputEnabled || !app.SpeechRecognitionEnabled) return action.Succeed(), 0;
    // The comparison is on the evaluated text, so any other result, such as "2" or an empty text,
    // switches this off.
    bool first = action.NextArithmetic() == u"1";
    bool second = action.NextArithmetic() == u"1";
    return ReportSpeechResult(action, SpeechClientOf(app).SetSpeakBack(first, second), u"1.409");
}

// 258: applying no files returns the recogniser to its standard state.
int ResetVoiceProfileAction(ActionCallReader& action) {
    // Same early success as the other actions when recognition is off.
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    bool speaker = action.NextInt() == 1;
    bool userWords = action.NextInt() == 1;
    // Both flags off stops before the client is called, with 1.410; a client failure later reports
    // 1.411.
    if (!speaker && !userWords) {
        action.Fail(kNoProfileOption, u"No option selected for reset!", u"1.410");
        return 0;
    }
    // Filled by the client but never stored, because 258 takes no reference piece.
    std::int32_t adaptationTime = 0;
    Text result = SpeechClientOf(ApplicationOf(action.Form()))
                      .ApplyVoiceProfiles(speaker, Text(), Text(), Text(), &adaptationTime, userWords, Text(), true);
    return ReportSpeechResult(action, result, u"1.411");
}

// The files action 259 deletes, in order, with the id of each failure. The
// working files of a training are never deleted here.
struct ProfileFileToDelete {
    // Extension of the profile file this entry deletes.
    std::u16string_view extension;
    // Selects which flag enables the entry: true follows the user words flag, false the speaker
    // flag.
    bool userWords;
    // Id reported when this file cannot be deleted.
    const char16_t* id;
};
// The four speaker files come before the words file, so with both flags on a failure among the
// speaker files leaves the .WUD file in place.
constexpr ProfileFileToDelete kProfileFilesToDelete[] = {
    {kSpeakerProfileExtension, false, u"1.413"}, {kAcousticProfileExtension, false, u"1.414"},
    {kFeatureProfileExtension, false, u"1.415"}, {kProfileReportExtension, false, u"1.416"},
    {kUserWordsExtension, true, u"1.417"},
};

// 259: a missing file is skipped; the first one that cannot be deleted
// stops the action, the files already deleted stay deleted.
int DeleteVoiceProfileAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text profile;
    // The same id 1.412 serves for a rejected name and for the missing option.
    if (!ReadProfile(action, profile, u"1.412")) return 0;
    bool speaker = action.NextInt() == 1;
    bool userWords = action.NextInt() == 1;
    if (!speaker && !userWords) {
        action.Fail(kNoProfileOption, u"No option selected for delete!", u"1.412");
        return 0;
    }
    for (const ProfileFileToDelete& file : kProfileFilesToDelete) {
        // With speaker 1 and user words 0, the first four entries run and the .WUD entry is
        // skipped.
        if (!(file.userWords ? userWords : speaker)) continue;
        // An empty path means the file is not there; it is skipped without failing.
        Text path = ExistingProfileFile(VoiceProfileFilePath(app, profile, file.extension));
        if (path.IsEmpty()) continue;
        // Cleared so that a non-zero errno after a failed delete comes from that delete.
        errno = 0;
        if (DeleteDeviceFile(path)) continue;
        // A read-only file stays without a system error of its own.
        if (errno == 0) errno = EACCES;
        // The reason text is taken after errno has been set, so it is never empty for a read-only
        // file.
        Text reason = LastErrorText(false);
        // The message joins the path and the reason with a CRLF, and the entry's own id goes with
        // it; a .WEF that cannot be deleted reports 1.415.
        action.Fail(kCannotDeleteFile, u"Error deleting file :" + path + u"!\r\n" + reason, file.id);
        return 0;
    }
    action.Succeed();
    return 0;
}

// 260
int GetSignalInfoAction(ActionCallReader& action) {
    // Both references are read before the call and assigned only when it succeeds.
    Text firstTarget = action.NextPiece();
    Text secondTarget = action.NextPiece();
    int first = 0;
    int second = 0;
    // The client fills both levels by reference; they stay 0 unless it writes them.
    Text result = SpeechClientOf(ApplicationOf(action.Form())).GetSignalInfo(first, second);
    if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.418");
    // Each level is stored as numeric text in piece order, first level first.
    action.Assign(firstTarget, IntToText(first), VariableStore::kNumeric);
    action.Assign(secondTarget, IntToText(second), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 261: the library separates the words by U+0004; the project's separator
// replaces it (one carriage return when it is empty).
int GetTrainedWordsAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text profile;
    // Runs regardless of recognition; only the name check guards the profile.
    if (!ReadProfile(action, profile, u"1.419")) return 0;
    Text listTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    Text separator = DecodeCharCodes(action.NextText());
    // The empty test comes after decoding, so a separator that decodes to nothing also becomes one
    // carriage return.
    if (separator.IsEmpty()) separator = Text(u"\r");
    Text list;
    // The words path goes to the client without an existence test, unlike 90.
    Text result = SpeechClientOf(app).FetchTrainedWords(VoiceProfileFilePath(app, profile, kUserWordsExtension), list);
    if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.419");
    // Trimmed before counting, so surrounding blanks neither add a word nor make an empty list
    // count as one.
    list.Trim();
    int marks = CountChar(list, u'\x04');
    // "alpha\x04beta\x04gamma" has 2 marks and gives 3; "alpha" has none but is not empty and
    // gives 1; an empty list gives 0.
    int count = marks > 0 ? marks + 1 : (list.IsEmpty() ? 0 : 1);
    // The count is taken first because the replacement removes the marks, and the separator could
    // itself be any text.
    list.Replace(u"\x04", separator.view());
    // A trained word "yes" stays a word.
    action.Assign(listTarget, list, VariableStore::kText);
    // The count is stored as a number, while the list above is stored as text.
    action.Assign(countTarget, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 256: speaker adaptation (mode 1) or user words, for one profile. The
// dialog gets every path of the profile without an existence test (the
// environment profiles only when speaker adaptation trains them too), runs
// with no page under it and leaves its outcome in the run's error record,
// which the action does not touch afterwards.
int VoiceTrainingAction(ActionCallReader& action) {
    if (!RecognitionOn(action)) return action.Succeed(), 0;
    ApplicationState& app = ApplicationOf(action.Form());
    Text profile;
    // The name check fails under 1.385 before the folder is created or the dialog is built.
    if (!ReadProfile(action, profile, u"1.385")) return 0;
    const bool speaker = action.NextInt() == 1;
    // The environment piece is read only in speaker mode, thanks to the short circuit, so in user
    // words mode every later piece comes one place earlier.
    const bool environment = speaker && action.NextInt() == 1;
    // The pointer may be null; the check after the dialog runs allows for that.
    ActionError* error = action.Call().Error();
    VoiceTrainingDlg dialog(error);
    // These four are read in piece order straight into the dialog.
    dialog.numberSpan = action.NextInt();
    dialog.pairSelection = action.NextInt();
    dialog.promptTemplate = action.NextText();
    dialog.closingText = action.NextText();
    // In user words mode no reference piece is consumed, so the caption is the next piece.
    Text timeTarget = speaker ? action.NextPiece() : Text();
    dialog.caption = action.NextText();
    // The six button captions are read in this fixed order.
    for (Text* caption : {&dialog.saveText, &dialog.cancelText, &dialog.trainText, &dialog.cancelTrainingText,
                          &dialog.acceptText, &dialog.rejectText}) {
        *caption = action.NextText();
    }
    (speaker ? dialog.randomNumbersText : dialog.removeText) = action.NextText();

    // The folder is created before any path is handed to the dialog, whatever the dialog later
    // does.
    CreateVoiceProfileFolder(app);
    SpeechClient& client = SpeechClientOf(app);
    // An unwanted kind gets an empty path rather than a path to a file that will not be trained.
    auto path = [&](std::u16string_view extension, bool wanted) {
        return wanted ? VoiceProfileFilePath(app, profile, extension) : Text();
    };
    // The speaker paths are set in user words mode too; only the acoustic and feature paths depend
    // on the environment flag.
    dialog.speakerPath = path(kSpeakerProfileExtension, true);
    dialog.speakerTemporary = path(kSpeakerTrainingExtension, true);
    dialog.acousticPath = path(kAcousticProfileExtension, environment);
    dialog.acousticTemporary = path(kAcousticTrainingExtension, environment);
    dialog.featurePath = path(kFeatureProfileExtension, environment);
    dialog.featureTemporary = path(kFeatureTrainingExtension, environment);
    dialog.reportPath = path(kProfileReportExtension, true);
    dialog.reportTemporary = path(kReportTrainingExtension, true);
    // The words dictionary path is set in both modes.
    dialog.dictionaryPath = path(kUserWordsExtension, true);
    dialog.app = &app;
    dialog.actionId = action.Call().actionId;
    // The dialog's mode is the inverse of the speaker flag, so any mode other than 1 trains user
    // words.
    dialog.userWords = !speaker;
    dialog.languageCode = SpeechLanguageCode(client.LanguageNumber());
    std::int32_t adaptationTime = 0;
    // The dialog writes the time through this pointer into a local, which lives only until the
    // action returns.
    dialog.adaptationTime = &adaptationTime;
    // The dialog starts from the client's current signal threshold.
    dialog.threshold = client.SignalThreshold();
    // RunModal returns only when the dialog ends; its failures are already in the error record by
    // then.
    dialog.RunModal();
    // With a null record, or code 0, the time is stored; a cancellation that records -8 leaves the
    // reference unchanged.
    if (speaker && (!error || error->code == 0)) {
        action.Assign(timeTarget, IntToText(adaptationTime), VariableStore::kNumeric);
    }
    // No Succeed here: the record keeps whatever the dialog left in it.
    return 0;
}

// Each entry pairs an action number with its routine and four texts: title, parameters, effect and
// errors, the error ids matching those the routine reports.
constexpr ActionRoutineEntry kSpeechProfileActions[] = {
    {89, SetSignalStrengthAction,
     {u"Set the recognition threshold and sensitivity",
      u"threshold (number: -7200 to 1800, not checked) · sensitivity (number: 0 to 100, not checked)",
      u"the recogniser's threshold and sensitivity (a running recognition restarts with them); with "
      u"recognition off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as ASR not initialized!>\" 1.374;<its id>"}},
    {90, ApplyVoiceProfileAction,
     {u"Apply a voice profile",
      u"VPRF(profile) (as written) or an expression (text) · speaker adaptation (flag) · reference for "
      u"the adaptation time · user words (flag) · keep the standard forms of the trained words (flag)",
      u"applies the profile's files of the recognition language, user words first, then speaker "
      u"adaptation (a kind whose file is missing returns to the standard state); with speaker "
      u"adaptation, the adaptation time in ms into the reference; with recognition off it only clears "
      u"ERRORCODE",
      u"-1 \"Invalid voice profile name!\" 1.376 (a name that would reach outside the profile folder); "
      u"-1106 \"No profile option was selected!\" 1.375; <the speech client's code> \"<its message>\" "
      u"1.376;<its id>"}},
    {107, SetSpeechFeedbackAction,
     {u"Switch spoken feedback on or off",
      u"speak the recognised values back (number: on when exactly 1) · speak plain words and the "
      u"confirmation's answers back too (number: on when exactly 1)",
      u"the two switches of the spoken feedback: with the first on, a recognised value that differs "
      u"from its word or a grammar element is spoken back, with both on every recognised word and the "
      u"answers of a confirmation are; with recognition or speech output off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as ASR not initialized!>\" 1.409;<its id>"}},
    {256, VoiceTrainingAction,
     {u"Run the voice training dialog",
      u"speaker adaptation (mode 1), 16 pieces: VPRF(profile) or an expression · mode (number: 1) · "
      u"environment profiles too (flag) · number-word level (number) · second word-list level (number) · "
      u"spoken prompt before each word (text; [TRAIN WORD] stands for the word) · spoken text after the "
      u"last word (text) · reference for the adaptation time · caption (text) · captions of Save, Cancel, "
      u"Train, Cancel training, Accept, Reject (texts) · extra word-list entry (text). User words (any "
      u"other mode), 14 pieces: profile · mode · number-word level · second level · prompt · closing text · "
      u"caption · the six captions · text of the remove command (text)",
      u"runs the voice training dialog for the profile; after a speaker adaptation that ended without a "
      u"failure, the adaptation time in ms into the reference; with recognition off it only clears ERRORCODE",
      u"-1 \"Invalid voice profile name!\" 1.385 (a name that would reach outside the profile folder); -1107 "
      u"\"Error initializing training mode!\\r\\n<the library's text>\" 2.1 (user words), 2.2; -1107 "
      u"\"Error loading profile!\\r\\n<the library's text>\" 2.4, 2.6, 2.23; -1107 \"Error loading profile "
      u"and terminating training mode!\\r\\n<the library's text>\\r\\n<the end of training mode's text>\" "
      u"2.3, 2.5, 2.22; -1107 \"Error retrieving trained words list!\\r\\n<the library's text>\" 2.8; "
      u"-1107 \"Error retrieving trained words list and terminating training mode!\\r\\n<the library's "
      u"text>\\r\\n<the end of training mode's text>\" 2.7; -1107 \"Error activating engine for training "
      u"word:<word>!\\r\\n<the library's text>\" 2.25 (user words), 2.27; -1107 \"Error activating engine "
      u"for training word:<word> and terminating training mode!\\r\\n<the library's text>\\r\\n<the end of "
      u"training mode's text>\" 2.24 (user words), 2.26; -1107 \"Error stopping engine for training "
      u"word:<word>!\\r\\n<the library's text>\" 2.29, 2.31, 2.35, 2.41 (after a rejection); -1107 \"Error "
      u"stopping engine for training word:<word> and terminating training mode!\\r\\n<the library's "
      u"text>\\r\\n<the end of training mode's text>\" 2.28, 2.30, 2.34, 2.40 (after a rejection); -1107 "
      u"\"Error rejecting training for word:<word>!\\r\\n<the library's text>\" 2.39; -1107 \"Error "
      u"rejecting training for word:<word> and terminating training mode!\\r\\n<the library's "
      u"text>\\r\\n<the end of training mode's text>\" 2.38; -1107 \"Error removing word:<word>!\\r\\n<the "
      u"library's text>\" 2.43; -1107 \"Error removing word:<word> and terminating training "
      u"mode!\\r\\n<the library's text>\\r\\n<the end of training mode's text>\" 2.42; -1107 \"Error "
      u"saving profile!\\r\\n<the library's text>\" 2.10, 2.37; -1107 \"Error saving profile and "
      u"terminating training mode!\\r\\n<the library's text>\\r\\n<the end of training mode's text>\" "
      u"2.36; -1107 \"Error saving profile!\\r\\nError terminating training mode!\\r\\n<the library's "
      u"text>\\r\\n<the end of training mode's text>\" 2.9; -1107 \"Profile saved!\\r\\nError terminating "
      u"training mode!\\r\\n<the end of training mode's text>\" 2.11 (user words), 2.13 (the first line "
      u"only when the profiles were copied); -1105 \"There was no training performed or accpeted!\" 2.12 "
      u"(user words), 2.14; -501 \"Error copying file:\\r\\n<working file>\\r\\nTo:\\r\\n<profile "
      u"file>!\\r\\n<system text>\" 2.15 to 2.18 (.WSA, .WEA, .WEF, .TXT); -1107 \"Operation cancelled by "
      u"the user!\\r\\nError terminating training mode!\\r\\n<the end of training mode's text>\" 2.19 "
      u"(user words), 2.20; -8 \"Operation cancelled by the user!\" 2.21"}},
    {258, ResetVoiceProfileAction,
     {u"Remove the applied voice profile",
      u"speaker adaptation (flag) · user words (flag)",
      u"returns the chosen kinds to the recogniser's standard state, standard word forms kept; with "
      u"recognition off it only clears ERRORCODE",
      u"-1106 \"No option selected for reset!\" 1.410; <the speech client's code> \"<its message>\" "
      u"1.411;<its id>"}},
    {259, DeleteVoiceProfileAction,
     {u"Delete a voice profile",
      u"VPRF(profile) (as written) or an expression (text) · speaker adaptation (flag) · user words "
      u"(flag)",
      u"deletes the profile's files of the recognition language: .WSA, .WEA, .WEF and .TXT for speaker "
      u"adaptation, .WUD for user words (a missing file is skipped, the working files of a training "
      u"stay; the first file that cannot be deleted stops it, the ones before stay deleted); runs with "
      u"recognition off too",
      u"-1 \"Invalid voice profile name!\" 1.412; -1106 \"No option selected for delete!\" 1.412; -513 "
      u"\"Error deleting file :<path>!\\r\\n<system text>\" 1.413 (.WSA), 1.414 (.WEA), 1.415 (.WEF), "
      u"1.416 (.TXT), 1.417 (.WUD)"}},
    {260, GetSignalInfoAction,
     {u"Read the voice signal levels",
      u"reference for the first level · reference for the second level",
      u"the two signal levels the recogniser measures, as numbers, into the references; runs with "
      u"recognition off too",
      u"<the speech client's code> \"<its message, such as ASR not initialized!>\" 1.418;<its id>"}},
    {261, GetTrainedWordsAction,
     {u"List a voice profile's trained words",
      u"VPRF(profile) (as written) or an expression (text) · reference for the word list · reference "
      u"for the count · separator (text, character codes such as <13><10> decoded; empty: a carriage "
      u"return)",
      u"the words trained in the profile's user words of the recognition language into the first "
      u"reference as text (a word such as yes is not turned into 1), joined by the separator, and their "
      u"count into the second; runs with recognition off too",
      u"-1 \"Invalid voice profile name!\" 1.419; <the speech client's code> \"<its message>\" "
      u"1.419;<its id>"}},
};

}  // namespace

// The whole table is registered at once, so all eight actions become available together.
void RegisterSpeechProfileActions() { RegisterActionFamily(kSpeechProfileActions); }

}  // namespace wc
