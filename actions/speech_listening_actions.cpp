// The listening actions: select the words to recognise (83), describe the
// selected grammar (265), start listening (84), ask and recognise with a
// spoken confirmation (208) and whether uncertain results are confirmed
// (266). Each needs recognition switched on (208 also text to speech);
// 265 and 266 work regardless.
#include <algorithm>

#include "actions/action_families.h"
#include "actions/speech_action_report.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "speech/speech_client.h"
#include "speech/voice_setup.h"

namespace wc {

namespace {

// These are the characters trimmed from word lists: space, tab, carriage return and line feed.
// Word selection trims only the right side; action 208 trims both sides.
constexpr std::u16string_view kWhiteSpace = u" \t\r\n";

// Unlike RecognitionOn in the control actions, this clears the error record itself when it returns
// true, so callers simply return 0.
bool RecognitionOff(ActionCallReader& action) {
    if (ApplicationOf(action.Form()).SpeechRecognitionEnabled) return false;
    action.Succeed();
    return true;
}

// A grammar record from its kind and the six pieces that follow it
// (repeat, the two repeat arguments, terminator, letter form, decimal).
// A kind of 1 or less, a missing one too, gives a plain word (kind 1) and
// ignores the pieces.
ThreeStringRecord GrammarRecord(const Text& word, int kind, const std::vector<Text>& pieces) {
    ThreeStringRecord record;
    record.word = word;
    record.kind = kind;
    // For example, kind 0 or -3 becomes 1 with both texts "0". The parameter, the number and both
    // flags keep the record's default values.
    if (kind <= 1) {
        record.kind = 1;
        record.firstText = Text(u"0");
        record.secondText = Text(u"0");
        return record;
    }
    // Missing pieces read as empty text. A record given fewer than six pieces gets empty texts and
    // flags off instead of reading past the vector's end.
    auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : Text(); };
    record.parameter = TextToInt(piece(0));
    record.firstText = piece(1);
    record.secondText = piece(2);
    // Only the exact text "1" turns a flag on. Texts such as "01" or " 1" leave it off, and so
    // does any other text.
    record.firstFlag = piece(3) == u"1" ? 1 : 0;
    record.number = TextToInt(piece(4));
    record.secondFlag = piece(5) == u"1" ? 1 : 0;
    return record;
}

// The text is split at every separator and empty fields are kept. For example, "a\x05\x05b" gives
// "a", "" and "b", and a trailing separator adds a final empty field.
std::vector<Text> Fields(const Text& text, char16_t separator) {
    std::vector<Text> fields;
    for (int start = 0;;) {
        int end = text.Find(separator, start);
        if (end < 0) {
            fields.push_back(text.Mid(start));
            return fields;
        }
        fields.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
}

// 83: every piece but the threshold is used as written.
int SelectVoiceWordsAction(ActionCallReader& action) {
    if (RecognitionOff(action)) return 0;
    SpeechClient& client = SpeechClientOf(ApplicationOf(action.Form()));
    // Eleven pieces are taken as written: p[0] the word list, p[1] the leading kind, p[2] the
    // delivery mode, p[3] to p[8] the leading grammar pieces, p[9] the threshold expression and
    // p[10] the activation flag.
    std::vector<Text> p = action.Pieces(11);
    Text list = p[0];
    list.TrimRight(kWhiteSpace);
    int leadingKind = TextToInt(p[1]);
    std::vector<ThreeStringRecord> records;
    // The leading element has no word and exists only for a kind above 1. For example, a leading
    // kind of 4 puts a 0..99 record before all the entries.
    if (leadingKind > 1) records.push_back(GrammarRecord(Text(), leadingKind, {p[3], p[4], p[5], p[6], p[7], p[8]}));
    for (const Text& entry : VoiceWordEntries(list)) {
        std::vector<Text> fields = Fields(entry, u'\x05');
        // Padding to nine fields guarantees that fields 2 to 8 exist, even when an entry holds
        // only a language code and its words. Field 2 is the kind and fields 3 to 8 are the six
        // grammar pieces.
        fields.resize(std::max<std::size_t>(fields.size(), 9));
        // The record's word is taken from the whole entry for the client's current language
        // number, not from one field, so the same list serves every recognition language.
        records.push_back(GrammarRecord(VoiceWordForLanguage(entry, client.LanguageNumber()), TextToInt(fields[2]),
                                        std::vector<Text>(fields.begin() + 3, fields.begin() + 9)));
    }
    // Of all eleven pieces, only the threshold is evaluated as an expression; the others are used
    // as written.
    int threshold = TextToInt(action.EvaluateArithmetic(p[9]));
    // The records are moved into the array. The delivery mode is passed as an integer, and
    // activation counts as required only for exactly "1".
    Text result = client.SelectWords(ThreeStringRecordArray(std::move(records)), TextToInt(p[2]), p[10] == u"1",
                                     threshold);
    return ReportSpeechResult(action, result, u"1.348");
}

// The description of one record's grammar element; "" for a plain word.
Text ElementText(const ThreeStringRecord& record, const Text& decimalWord, const Text& terminatorWord) {
    if (record.kind <= 1) return Text();
    // The table is indexed by kind minus 2, so kinds 2 to 5 become 0..9, 0..19, 0..99 and 0..999.
    static constexpr const char16_t* kRanges[] = {u"0..9", u"0..19", u"0..99", u"0..999"};
    Text text = record.parameter > 0 ? Text(u"Repeat(") : Text();
    if (record.kind >= 2 && record.kind <= 5) {
        Text range = kRanges[record.kind - 2];
        // With the decimal flag, for example, kind 3 becomes "0..19 <decimalWord> 0..19".
        text += record.secondFlag ? range + u" " + decimalWord + u" " + range : range;
    } else if (record.kind == 6 || record.kind == 7) {
        // Letter form 1 gives chars and 2 gives allias; any other value gives both. Kind 7 then
        // appends /0..9, so kind 7 with form 2 reads "allias/0..9".
        Text letters = record.number == 1 ? Text(u"chars") : record.number == 2 ? Text(u"allias") : Text(u"chars/allias");
        text += record.kind == 7 ? letters + u"/0..9" : letters;
    }
    // Tracing kind 2 with parameter 1 and texts "1" and "4" gives "Repeat(0..9, 1, 4)". The
    // terminator word comes after the closing parenthesis.
    if (record.parameter > 0) text += u", " + record.firstText + u", " + record.secondText + u")";
    if (record.firstFlag) text += u" " + terminatorWord;
    return text;
}

// 265
int DescribeVoiceGrammarAction(ActionCallReader& action) {
    SpeechClient& client = SpeechClientOf(ApplicationOf(action.Form()));
    Text descriptionTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = Text(u"\r");
    Text description;
    int count = 0;
    // With no entries selected, the description stays empty and the count 0, and both are still
    // assigned.
    if (const ThreeStringRecordArray* records = client.Entries()) {
        for (int i = 0; i < records->Count(); ++i) {
            const ThreeStringRecord& record = (*records)[i];
            Text element = ElementText(record, client.confirmation.decimalWord, client.TerminatorWord());
            if (!record.word.IsEmpty()) {
                // Every described record is prefixed with the separator, and the leading copy is
                // cut off after the loop.
                description += separator + record.word;
                if (!element.IsEmpty()) description += u" " + element;
            } else if (!element.IsEmpty()) {
                description += separator + element;
            } else {
                // A record with neither a word nor an element is neither described nor counted. An
                // example is an entry whose word for the current language is empty.
                continue;
            }
            ++count;
        }
    }
    // For example, with the separator "; " the text "; yes; no" becomes "yes; no". Cutting by the
    // separator's length works for separators of any length.
    if (description.StartsWith(separator.view())) description = description.Mid(separator.GetLength());
    action.Assign(descriptionTarget, description, VariableStore::kText);
    action.Assign(countTarget, IntToText(count), VariableStore::kNumeric);
    // The action has no failure path, so it always ends with Succeed.
    action.Succeed();
    return 0;
}

// 84
int StartRecognitionAction(ActionCallReader& action) {
    if (RecognitionOff(action)) return 0;
    ApplicationState& app = ApplicationOf(action.Form());
    SpeechClient& client = SpeechClientOf(app);
    // The pieces must be read in this fixed order. Waiting is on only for exactly 1.
    bool wait = action.NextInt() == 1;
    int timeout = action.NextInt();
    Text target = action.NextPiece();
    // This is stored on the client rather than passed to it, because speaking reads
    // quietWhileSpeaking to decide whether to insert the bookmark that ends the speech for
    // recognition.
    client.quietWhileSpeaking = TextToInt(action.NextPiece()) == 1;
    // Any value but 2, including 0, selects the microphone.
    bool microphone = action.NextInt() != 2;
    Text audioFile = action.NextText();
    // For example, a pacing of 9 becomes 5 and a pacing of 0 becomes 1.
    int pacing = std::clamp(action.NextInt(), 1, 5);
    // The application's confidence and extra-event fields are passed by address, so the client
    // writes into the application's state rather than returning these values.
    Text result = client.ActivateRecognizer(wait, timeout, target, &app.RecognitionConfidence,
                                            &app.RecognitionExtraEvent, microphone, audioFile, pacing);
    return ReportSpeechResult(action, result, u"1.349");
}

// 208
int RecognizeWithConfirmationAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    // This action needs both recognition and speech output, because it speaks the prompt and then
    // listens.
    if (!app.SpeechRecognitionEnabled || !app.SpeechOutputEnabled) return action.Succeed(), 0;
    SpeechClient& client = SpeechClientOf(app);
    Text prompt = action.NextText();
    Text list = action.NextPiece();
    list.TrimRight(kWhiteSpace).TrimLeft(kWhiteSpace);
    Text target = action.NextPiece();
    int timeout = action.NextInt();
    bool waitForPrompt = action.NextInt() == 1;
    Text words;
    // The words are joined with U+0004 and words that trim to empty are skipped. For example,
    // current-language words "yes", "" and "no" give "yes\x04no".
    for (const Text& entry : VoiceWordEntries(list)) {
        Text word = VoiceWordForLanguage(entry, client.LanguageNumber());
        word.TrimRight(kWhiteSpace);
        if (word.IsEmpty()) continue;
        if (!words.IsEmpty()) words += u"\x04";
        words += word;
    }
    // With no usable word, the action fails before the client is called, so nothing is spoken and
    // listening is left as it was.
    if (words.IsEmpty()) {
        action.Fail(-1105, u"No words specified!", u"1.350");
        return 0;
    }
    Text recognised;
    Text result = client.RecognizeWithConfirmation(prompt, words, recognised, timeout, waitForPrompt);
    // On failure the target reference is left unassigned. Only a successful recognition is stored,
    // as text.
    if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.351");
    action.Assign(target, recognised, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 266
int SetRecognitionConfirmationAction(ActionCallReader& action) {
    // The evaluated text must be exactly "1". The action needs no speech to be on because it only
    // sets a field on the client.
    SpeechClientOf(ApplicationOf(action.Form())).confirmDoubtfulResults = action.NextArithmetic() == u"1";
    action.Succeed();
    return 0;
}

// Each entry pairs an action number with its routine and the four description texts, in the same
// layout as the speech control table.
constexpr ActionRoutineEntry kSpeechListeningActions[] = {
    {83, SelectVoiceWordsAction,
     {u"Select the words speech recognition listens for",
      u"word entries (as written: entries by U+0004, fields by U+0005: language codes and the words in "
      u"those languages, each list by U+0007, then kind 1 word, 2 digits, 3 0..19, 4 0..99, 5 0..999, 6 "
      u"letters, 7 letters and digits, and for a kind above 1 repeat, repeat argument 1 and 2, "
      u"terminator 1, letter form 1 characters 2 alias words other both, decimal 1) · leading element "
      u"kind (as written: above 1 adds an element without word before the entries) · delivery of an "
      u"element's result (as written: 1 raise V_(1), 2 type the text into the focused control, other "
      u"type it and press Enter) · leading repeat (as written) · leading repeat argument 1 (as written) "
      u"· leading repeat argument 2 (as written) · leading terminator (as written: on when 1) · leading "
      u"letter form (as written) · leading decimal (as written: on when 1) · confidence threshold "
      u"(number, 5000 at start) · activation word required (as written: on when 1)",
      u"the words and grammar elements recognition listens for, each entry with its word of the "
      u"recognition language (a running recognition restarts with them); with recognition off it only "
      u"clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as Nothing selected for recognition!>\" "
      u"1.348;<its id>"}},
    {84, StartRecognitionAction,
     {u"Start speech recognition",
      u"wait for one result (flag) · timeout (number: seconds, with waiting 0 or less means no limit) · "
      u"reference for the recognised text · pause listening while speaking (as written: on when 1) · "
      u"audio source (number: 2 the audio file, other the microphone) · audio file (text) · file pacing "
      u"(number: 1 slowest to 5 fastest, clamped)",
      u"listens for the selected words, in the background or until one result; a result goes into the "
      u"reference and raises the page's voice event V_ and the word (V_(2) when the page has none), a "
      u"grammar element's raises V_(1) or is typed as Select the words speech recognition listens for "
      u"says; with recognition off it only clears ERRORCODE",
      u"<the speech client's code> \"<its message, such as Nothing set for recognition!>\" 1.349;<its "
      u"id>"}},
    {208, RecognizeWithConfirmationAction,
     {u"Listen for a spoken answer with confirmation",
      u"prompt (text) · words (as written: entries as in Select the words speech recognition listens "
      u"for, only the language codes and words read) · reference for the answer · timeout (number: "
      u"seconds per listening) · wait for the prompt to end (flag)",
      u"stops background listening, speaks the prompt, listens for one of the words of the recognition "
      u"language, confirms an uncertain answer by voice (or rejects it, as Switch the confirmation of "
      u"uncertain recognitions says) and stores the word in the reference as text; with recognition or "
      u"speech output off it only clears ERRORCODE",
      u"-1105 \"No words specified!\" 1.350; <the speech client's code> \"<its message, such as Invalid "
      u"recognition!>\" 1.351;<its id>"}},
    {265, DescribeVoiceGrammarAction,
     {u"Describe the selected recognition grammar",
      u"reference for the description · reference for the count · separator (text, character codes such "
      u"as <13> decoded; empty: a carriage return)",
      u"the selected words and grammar elements as text, such as Repeat(0..9, 1, 4), joined by the "
      u"separator, into the first reference and their count into the second; works with recognition off "
      u"too",
      u"none"}},
    {266, SetRecognitionConfirmationAction,
     {u"Switch the confirmation of uncertain recognitions",
      u"confirm (number: on when exactly 1)",
      u"whether an uncertain recognition is confirmed by a spoken question (on, the start) or rejected "
      u"with Invalid recognition!; works with recognition off too",
      u"none"}},
};

}  // namespace

// The table lives in this file's anonymous namespace, so this call is the only way its routines
// become reachable.
void RegisterSpeechListeningActions() { RegisterActionFamily(kSpeechListeningActions); }

}  // namespace wc
