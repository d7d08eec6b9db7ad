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

constexpr std::u16string_view kWhiteSpace = u" \t\r\n";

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
    if (kind <= 1) {
        record.kind = 1;
        record.firstText = Text(u"0");
        record.secondText = Text(u"0");
        return record;
    }
    auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : Text(); };
    record.parameter = TextToInt(piece(0));
    record.firstText = piece(1);
    record.secondText = piece(2);
    record.firstFlag = piece(3) == u"1" ? 1 : 0;
    record.number = TextToInt(piece(4));
    record.secondFlag = piece(5) == u"1" ? 1 : 0;
    return record;
}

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
    std::vector<Text> p = action.Pieces(11);
    Text list = p[0];
    list.TrimRight(kWhiteSpace);
    int leadingKind = TextToInt(p[1]);
    std::vector<ThreeStringRecord> records;
    if (leadingKind > 1) records.push_back(GrammarRecord(Text(), leadingKind, {p[3], p[4], p[5], p[6], p[7], p[8]}));
    for (const Text& entry : VoiceWordEntries(list)) {
        std::vector<Text> fields = Fields(entry, u'\x05');
        fields.resize(std::max<std::size_t>(fields.size(), 9));
        records.push_back(GrammarRecord(VoiceWordForLanguage(entry, client.LanguageNumber()), TextToInt(fields[2]),
                                        std::vector<Text>(fields.begin() + 3, fields.begin() + 9)));
    }
    int threshold = TextToInt(action.EvaluateArithmetic(p[9]));
    Text result = client.SelectWords(ThreeStringRecordArray(std::move(records)), TextToInt(p[2]), p[10] == u"1",
                                     threshold);
    return ReportSpeechResult(action, result, u"1.348");
}

// The description of one record's grammar element; "" for a plain word.
Text ElementText(const ThreeStringRecord& record, const Text& decimalWord, const Text& terminatorWord) {
    if (record.kind <= 1) return Text();
    static constexpr const char16_t* kRanges[] = {u"0..9", u"0..19", u"0..99", u"0..999"};
    Text text = record.parameter > 0 ? Text(u"Repeat(") : Text();
    if (record.kind >= 2 && record.kind <= 5) {
        Text range = kRanges[record.kind - 2];
        text += record.secondFlag ? range + u" " + decimalWord + u" " + range : range;
    } else if (record.kind == 6 || record.kind == 7) {
        Text letters = record.number == 1 ? Text(u"chars") : record.number == 2 ? Text(u"allias") : Text(u"chars/allias");
        text += record.kind == 7 ? letters + u"/0..9" : letters;
    }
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
    if (const ThreeStringRecordArray* records = client.Entries()) {
        for (int i = 0; i < records->Count(); ++i) {
            const ThreeStringRecord& record = (*records)[i];
            Text element = ElementText(record, client.confirmation.decimalWord, client.TerminatorWord());
            if (!record.word.IsEmpty()) {
                description += separator + record.word;
                if (!element.IsEmpty()) description += u" " + element;
            } else if (!element.IsEmpty()) {
                description += separator + element;
            } else {
                continue;
            }
            ++count;
        }
    }
    if (description.StartsWith(separator.view())) description = description.Mid(separator.GetLength());
    action.Assign(descriptionTarget, description, VariableStore::kText);
    action.Assign(countTarget, IntToText(count), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// 84
int StartRecognitionAction(ActionCallReader& action) {
    if (RecognitionOff(action)) return 0;
    ApplicationState& app = ApplicationOf(action.Form());
    SpeechClient& client = SpeechClientOf(app);
    bool wait = action.NextInt() == 1;
    int timeout = action.NextInt();
    Text target = action.NextPiece();
    client.quietWhileSpeaking = TextToInt(action.NextPiece()) == 1;
    bool microphone = action.NextInt() != 2;
    Text audioFile = action.NextText();
    int pacing = std::clamp(action.NextInt(), 1, 5);
    Text result = client.ActivateRecognizer(wait, timeout, target, &app.RecognitionConfidence,
                                            &app.RecognitionExtraEvent, microphone, audioFile, pacing);
    return ReportSpeechResult(action, result, u"1.349");
}

// 208
int RecognizeWithConfirmationAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    if (!app.SpeechRecognitionEnabled || !app.SpeechOutputEnabled) return action.Succeed(), 0;
    SpeechClient& client = SpeechClientOf(app);
    Text prompt = action.NextText();
    Text list = action.NextPiece();
    list.TrimRight(kWhiteSpace).TrimLeft(kWhiteSpace);
    Text target = action.NextPiece();
    int timeout = action.NextInt();
    bool waitForPrompt = action.NextInt() == 1;
    Text words;
    for (const Text& entry : VoiceWordEntries(list)) {
        Text word = VoiceWordForLanguage(entry, client.LanguageNumber());
        word.TrimRight(kWhiteSpace);
        if (word.IsEmpty()) continue;
        if (!words.IsEmpty()) words += u"\x04";
        words += word;
    }
    if (words.IsEmpty()) {
        action.Fail(-1105, u"No words specified!", u"1.350");
        return 0;
    }
    Text recognised;
    Text result = client.RecognizeWithConfirmation(prompt, words, recognised, timeout, waitForPrompt);
    if (!result.IsEmpty()) return ReportSpeechResult(action, result, u"1.351");
    action.Assign(target, recognised, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 266
int SetRecognitionConfirmationAction(ActionCallReader& action) {
    SpeechClientOf(ApplicationOf(action.Form())).confirmDoubtfulResults = action.NextArithmetic() == u"1";
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kSpeechListeningActions[] = {
    {83, SelectVoiceWordsAction, LabelOnly(u"Select the words speech recognition listens for")},
    {84, StartRecognitionAction, LabelOnly(u"Start speech recognition")},
    {208, RecognizeWithConfirmationAction, LabelOnly(u"Listen for a spoken answer with confirmation")},
    {265, DescribeVoiceGrammarAction, LabelOnly(u"Describe the selected recognition grammar")},
    {266, SetRecognitionConfirmationAction, LabelOnly(u"Switch the confirmation of uncertain recognitions")},
};

}  // namespace

void RegisterSpeechListeningActions() { RegisterActionFamily(kSpeechListeningActions); }

}  // namespace wc
