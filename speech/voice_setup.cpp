// The recognition and text-to-speech set-up of a page, and the speech
// client's place in the page start.
#include "speech/voice_setup.h"

#include <vector>

#include "data/multi_language_texts.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/terminal_parameters.h"
#include "forms/form_dialog.h"
#include "forms/form_speech.h"
#include "foundation/numbers.h"
#include "foundation/tokenizers.h"
#include "platform/message_box.h"
#include "shell/application_of.h"
#include "speech/speech_client.h"

namespace wc {

namespace {

// Separators of the list texts: \x02 between rows' pieces and between voice entries, \x04 between
// the fields of a voice entry and between word items, \x05 between the fields of a word item, and
// \x07 between per-language values inside one field.
constexpr char16_t kEntrySeparator = u'\x02';
constexpr char16_t kFieldSeparator = u'\x04';
constexpr char16_t kItemFieldSeparator = u'\x05';
constexpr char16_t kLanguageSeparator = u'\x07';
constexpr std::u16string_view kWhiteSpace = u" \t\r\n";

// All pieces of a text split at a separator; two in a row give an empty
// piece, a trailing one none.
std::vector<Text> Split(const Text& text, char16_t separator) {
    std::vector<Text> pieces;
    StringTokenizer tokens(text, separator);
    while (tokens.HasMoreTokens()) pieces.push_back(tokens.NextToken());
    return pieces;
}

Text PieceAt(const std::vector<Text>& pieces, std::size_t index) {
    // An index past the end reads as an empty piece, so short rows give empty fields instead of
    // failing.
    return index < pieces.size() ? pieces[index] : Text();
}

Text TrimmedRight(Text text) {
    text.TrimRight(kWhiteSpace);
    return text;
}

// The text of a word item for the language: the one paired with the first
// equal language number, else the last; "" when the lists are empty.
Text TextForLanguage(const std::vector<Text>& fields, int language) {
    std::vector<Text> numbers = Split(PieceAt(fields, 0), kLanguageSeparator);
    std::vector<Text> texts = Split(PieceAt(fields, 1), kLanguageSeparator);
    // Example: numbers "1\x072", texts "Yes\x07Oui". Language 2 gives "Oui", and language 3 also
    // gives "Oui" as the last text. A matching number with no text at its index gives "".
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (TextToInt(numbers[i]) == language) return PieceAt(texts, i);
    }
    return texts.empty() ? Text() : texts.back();
}

}  // namespace

// Splits at \x04 and trims only the end of each item, so leading blanks stay; an empty list gives
// no items.
std::vector<Text> VoiceWordEntries(const Text& list) {
    std::vector<Text> items;
    if (list.IsEmpty()) return items;
    for (const Text& item : Split(list, kFieldSeparator)) {
        Text trimmed = TrimmedRight(item);
        if (!trimmed.IsEmpty()) items.push_back(trimmed);
    }
    return items;
}

Text VoiceWordForLanguage(const Text& entry, int language) {
    std::vector<Text> fields = Split(entry, kItemFieldSeparator);
    std::vector<Text> numbers = Split(PieceAt(fields, 0), kLanguageSeparator);
    std::vector<Text> words = Split(PieceAt(fields, 1), kLanguageSeparator);
    Text word;
    // The word is taken on every pass, so with no matching number the result is the word paired
    // with the last number, not the last word. Example: numbers "1\x073", words "A", language 3
    // gives "". No numbers at all gives "".
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        word = PieceAt(words, i);
        if (TextToInt(numbers[i]) == language) break;
    }
    return word;
}

namespace {

// An entry of kind "1" whose other six fields are all "0".
Text PlainEntry(const Text& text) {
    return VoiceEntryText(text, u"1", u"0", u"0", u"0", u"0", u"0", u"0");
}

struct SetupFailure {
    int code;
    Text message;
    Text id;
};

// Reads a page's recognition settings from the project database through one shared Query. Each
// method re-executes or reopens it, so results of one call are gone once the next runs. Settings
// are written straight into the speech client.
class VoiceSetup {
public:
    VoiceSetup(ApplicationState& app, int language, const Text& prefix)
        : app_(app), client_(SpeechClientOf(app)), query_(app.ProjectConnection.get()), language_(language),
          prefix_(prefix) {}

    // A number parameter of MFTER.
    int Number(const char16_t* key) { return TextToInt(ReadTerminalParameter(query_, key)); }
    // The multi-language text a parameter of MFTER names, in the language.
    Text Resolved(const char16_t* key) {
        Text id = ReadTerminalParameter(query_, key);
        // An unset parameter gives "" without a text lookup.
        if (id.IsEmpty()) return Text();
        return ReadMultiLanguageText(query_, language_, id, Text(), prefix_);
    }

    void ReadConfirmationSettings() {
        SpeechClient::ConfirmationSettings& c = client_.confirmation;
        c.confidenceTolerance = Number(u"Confidence_Tolerance");
        // The sentence, words, tolerance and timeout are read only when the confidence tolerance
        // is not 0.
        if (c.confidenceTolerance != 0) {
            c.sentence = Resolved(u"Confidence_Sentence");
            c.confirmWord = Resolved(u"Confidence_Conf_Word");
            c.cancelWord = Resolved(u"Confidence_Canc_Word");
            c.confirmationTolerance = Number(u"Confirmat_Tolerance");
            c.confirmationTimeout = Number(u"Confirmat_Timeout");
            // A timeout of 0 becomes 10.
            if (c.confirmationTimeout == 0) c.confirmationTimeout = 10;
        }
        c.decimalWord = Resolved(u"Voice_Dec_Reco");
        c.decimalSign = ReadTerminalParameter(query_, u"Voice_Dec_Ret");
        client_.quietWhileSpeaking = true;
    }

    // Rows of multi-language texts of kind "2" hold "written\x02spoken", and a missing spoken form
    // repeats the written one. Items are appended as quoted alternatives. Example: rows
    // "km\x02kilometer" and "kg" give written "\"km\" | \"kg\"" and spoken "\"kilometer\" |
    // \"kg\"".
    void ReadWordPairs(Text& writtenList, Text& spokenList) {
        client_.spokenForms.clear();
        bool ownSpokenForm = false;
        if (OpenMultiLanguageTexts(query_, language_, Text(), Text(u"2"), prefix_)) {
            for (bool row = query_.MoveFirst(); row && !query_.IsEof(); row = query_.MoveNext()) {
                std::vector<Text> pieces = Split(query_.GetFieldText(0), kEntrySeparator);
                Text written = TrimmedRight(PieceAt(pieces, 0));
                Text spoken = TrimmedRight(PieceAt(pieces, 1));
                if (!spoken.IsEmpty()) ownSpokenForm = true;
                if (spoken.IsEmpty()) spoken = written;
                client_.spokenForms.push_back({written, spoken});
                Join(writtenList, u"\"" + written + u"\"", u" | ");
                Join(spokenList, u"\"" + spoken + u"\"", u" | ");
            }
        }
        // When no row had a spoken form of its own, the spoken list and the pairs are dropped
        // while the written list stays.
        if (!ownSpokenForm) {
            spokenList.Empty();
            client_.spokenForms.clear();
        }
    }

    // The listening actions' entries; nullopt when both queries ran.
    std::optional<SetupFailure> ReadListeningActions(Text& entries, bool& activationWanted) {
        // The prefix is pasted into the SQL text, so it is checked before the first query runs.
        if (!IsSafeIdentifier(prefix_) || !query_.Execute(ListeningActions(83))) {
            return SetupFailure{-412, u"Error reading actions from project database!", u"1.388"};
        }
        for (bool row = query_.MoveFirst(); row && !query_.IsEof(); row = query_.MoveNext()) {
            std::vector<Text> p = Split(query_.GetFieldText(0), kEntrySeparator);
            // Piece 10 equal to "1" asks for the activation word.
            if (PieceAt(p, 10) == u"1") activationWanted = true;
            // An action kind above 1 adds the action's own entry, with empty text and fields from
            // pieces 1 and 3 to 8.
            if (TextToInt(PieceAt(p, 1)) > 1) {
                Text first = PieceAt(p, 4), second = PieceAt(p, 5);
                // A count of "0" forces both following fields to "0".
                if (PieceAt(p, 3) == u"0") first = second = Text(u"0");
                AddVoiceEntry(entries, VoiceEntryText(Text(), PieceAt(p, 1), PieceAt(p, 3), first, second,
                                                      PieceAt(p, 6), PieceAt(p, 7), PieceAt(p, 8)));
            }
            // Piece 0 holds the word items. In each item, fields 0 and 1 are the language numbers
            // and texts, and fields 2 to 8 mirror the action's pieces 1 and 3 to 8. An item of
            // kind 1 or less becomes a plain entry, even when its text is empty.
            for (const Text& item : Items(TrimmedRight(PieceAt(p, 0)))) {
                std::vector<Text> f = Split(item, kItemFieldSeparator);
                Text text = TextForLanguage(f, language_);
                if (TextToInt(PieceAt(f, 2)) > 1) {
                    Text first = PieceAt(f, 4), second = PieceAt(f, 5);
                    if (PieceAt(f, 3) == u"0") first = second = Text(u"0");
                    AddVoiceEntry(entries, VoiceEntryText(text, PieceAt(f, 2), PieceAt(f, 3), first, second,
                                                          PieceAt(f, 6), PieceAt(f, 7), PieceAt(f, 8)));
                } else {
                    AddVoiceEntry(entries, PlainEntry(text));
                }
            }
        }
        // The second query reads the word sets. Here piece 1 is trimmed at both ends, and an item
        // whose text is empty adds nothing.
        if (!query_.Execute(ListeningActions(208))) {
            return SetupFailure{-412, u"Error reading a set of actions!", u"1.389"};
        }
        for (bool row = query_.MoveFirst(); row && !query_.IsEof(); row = query_.MoveNext()) {
            std::vector<Text> p = Split(query_.GetFieldText(0), kEntrySeparator);
            Text words = PieceAt(p, 1);
            words.Trim();
            for (const Text& item : Items(words)) {
                Text text = TrimmedRight(TextForLanguage(Split(item, kItemFieldSeparator), language_));
                if (!text.IsEmpty()) AddVoiceEntry(entries, PlainEntry(text));
            }
        }
        return std::nullopt;
    }

    // Texts of kind "1" joined with "|", unquoted; "" when the texts do not open.
    Text Vocabulary() {
        Text list;
        if (OpenMultiLanguageTexts(query_, language_, Text(), Text(u"1"), prefix_)) {
            for (bool row = query_.MoveFirst(); row && !query_.IsEof(); row = query_.MoveNext()) {
                Join(list, query_.GetFieldText(0), u"|");
            }
        }
        return list;
    }

private:
    // The first item is taken without a separator, so the list never starts with one.
    static void Join(Text& list, const Text& item, const char16_t* separator) {
        if (list.IsEmpty()) {
            list = item;
        } else {
            list += separator;
            list += item;
        }
    }
    Text ListeningActions(int number) const {
        return u"Select ACTPAR, ACTIDJ, ACTIDC From " + prefix_ + u"MFACT Where ACTACT = " + IntToText(number);
    }
    // The word items of a piece: each trimmed at its end, empty ones skipped.
    static std::vector<Text> Items(const Text& piece) { return VoiceWordEntries(piece); }

    ApplicationState& app_;
    SpeechClient& client_;
    Query query_;
    int language_;
    Text prefix_;
};

// Always returns false, so callers can return its result directly. The message box appears only
// when `showMessages` is set.
bool Failed(const SetupFailure& failure, bool showMessages, ActionError* error) {
    if (showMessages) ShowMessageBox(failure.message, Text(), kMbOk);
    ActionError::Set(error, failure.code, failure.message, failure.id, 0);
    return false;
}

// One row per value of VOICE_LANG_TTS. The name and code go to the engine, the voices are picked
// by the Voice parameter (1 or 2), and `invalidVoiceId` is reported for a bad voice.
struct TtsLanguage {
    int number;
    const char16_t* name;
    const char16_t* code;
    const char16_t* voices[2];
    const char16_t* invalidVoiceId;
};

// VOICE_LANG_TTS and the voices of each language (Japanese is refused).
constexpr TtsLanguage kTtsLanguages[] = {
    {1, u"American English", u"ENU", {u"Jill", u"Tom"}, u"1.1192"},
    {2, u"French", u"FRF", {u"Virginie", u"Sebastien"}, u"1.1193"},
    {3, u"German", u"GED", {u"Steffi", u"Yannick"}, u"1.1194"},
    {4, nullptr, nullptr, {nullptr, nullptr}, u"1.1195"},
    {5, u"Portuguese", u"PTP", {u"Madalena", nullptr}, u"1.1196"},
    {6, u"Spanish", u"SPE", {u"Isabel", nullptr}, u"1.1197"},
};

// Whether the library can be loaded at all.
bool LibraryPresent(const char16_t* deviceName) {
    // Loads and closes at once. This is only a presence test, repeated on each call.
    LibraryHandle library = OpenSharedLibrary(Text(deviceName));
    if (!library) return false;
    CloseSharedLibrary(library);
    return true;
}

// The page start's speech set-up. A machine without a speech library runs
// the project without that side of speech, as a client without speech
// would: the page says so once and opens.
class SpeechClientSetup final : public FormSpeechSetup {
public:
    // When the recognition library is missing, this returns true so the page still opens.
    // `toldBoth_` records whether the one message also covered text-to-speech, so the
    // text-to-speech step shows no second box.
    bool SetupFormSpeechRecognition(const Text& languageCode, const Text& acousticModel, const Text& wctPath,
                                    const Text& wtcPath, const Text& wcuPath, int, ApplicationState& app,
                                    const Text& tablePrefix) override {
        // Reset at each page start, so one page's message never silences the next page.
        toldBoth_ = false;
        if (!LibraryPresent(u"QOR_ASR_DLL.dll")) {
            toldBoth_ = app.SpeechOutputEnabled && !LibraryPresent(u"QOR_TTS_DLL.dll");
            ShowMessageBox(Text(toldBoth_ ? kSpeechUnavailable : kSpeechRecognitionUnavailable), Text(),
                           kMbOk | kMbIconWarning);
            return true;
        }
        return SetUpVoiceRecognition(SpeechClient::LanguageNumberOfCode(languageCode), acousticModel, wctPath,
                                     wtcPath, wcuPath, true, app, nullptr, tablePrefix);
    }
    void SetupFormTextToSpeech(CMyFormDlg& form, Text& error, int) override;

private:
    bool toldBoth_ = false;
};

}  // namespace

// The text followed by seven fields, each preceded by \x04. Example: PlainEntry("yes") gives
// "yes\x041\x040\x040\x040\x040\x040\x040".
Text VoiceEntryText(const Text& text, const Text& kind, const Text& count, const Text& first, const Text& second,
                    const Text& terminator, const Text& letterMode, const Text& decimal) {
    Text entry = text;
    for (const Text* field : {&kind, &count, &first, &second, &terminator, &letterMode, &decimal}) {
        entry += kFieldSeparator;
        entry += *field;
    }
    return entry;
}

// Returns false and leaves the list unchanged for an equal entry, and true after appending. \x02
// goes only between entries, never first.
bool AddVoiceEntry(Text& list, const Text& entry) {
    // Whole entries are compared: one that is only the beginning of a listed
    // entry (a shorter last field) is an entry of its own.
    for (const Text& listed : Split(list, kEntrySeparator)) {
        if (listed == entry) return false;
    }
    if (!list.IsEmpty()) list += kEntrySeparator;
    list += entry;
    return true;
}

bool SetUpVoiceRecognition(int languageNumber, const Text& acousticMode, const Text& mainContext,
                           const Text& trainingContext, const Text& userWordsContext, bool showMessages,
                           ApplicationState& app, ActionError* error, const Text& tablePrefix) {
    // With recognition disabled, this returns false without touching `error`.
    if (!app.SpeechRecognitionEnabled) return false;
    SpeechClient& client = SpeechClientOf(app);
    Text code;
    Text engineLanguage;
    SpeechClient::MapLanguageName(languageNumber, acousticMode, &code, &engineLanguage);
    // An empty code from MapLanguageName marks a language number that has no mapping.
    if (code.IsEmpty()) {
        return Failed({-1106, u"Invalid voice recognition language!", u"1.386"}, showMessages, error);
    }
    // A library still running from an earlier page is shut down before it
    // starts again, so no recognition thread outlives its settings.
    if (client.AsrBound()) client.UninitializeAsr();

    VoiceSetup setup(app, languageNumber, tablePrefix);
    // Confirmation settings are read before the entries are built, because the confirm and cancel
    // words are added to the entries below.
    setup.ReadConfirmationSettings();
    AsrSetup values;
    setup.ReadWordPairs(values.writtenForms, values.spokenForms);
    Text entries;
    bool activationWanted = false;
    if (std::optional<SetupFailure> failure = setup.ReadListeningActions(entries, activationWanted)) {
        return Failed(*failure, showMessages, error);
    }
    for (const Text* word : {&client.confirmation.confirmWord, &client.confirmation.cancelWord}) {
        if (!word->IsEmpty()) AddVoiceEntry(entries, PlainEntry(*word));
    }
    bool terminatorWanted = false;
    if (!entries.IsEmpty()) {
        values.entries.emplace(ThreeStringRecordArray::FromWordList(entries));
        // A record with a nonzero first flag requires the terminator word, which is read only in
        // that case.
        for (int i = 0; i < values.entries->Count(); ++i) terminatorWanted |= (*values.entries)[i].firstFlag != 0;
    }
    values.vocabulary = setup.Vocabulary();
    if (terminatorWanted) values.terminatorWord = setup.Resolved(u"Confirmation_Word");
    if (activationWanted) values.activationWord = setup.Resolved(u"VOICE_ACTIVATION_WORD");
    values.resultMode = setup.Number(u"VOICE_RECEXTRAEVENT");
    values.threadQuantum = setup.Number(u"VOICE_THREAD_QUAN");
    values.threadPriority = setup.Number(u"VOICE_THREAD_PRIO");
    values.initialBeamWidth = setup.Number(u"VOICE_INIT_BEAM_WIDTH");
    values.firstPassDistance = setup.Number(u"VOICE_FIRSTPASS_DISTANCE");
    values.secondPassNBest = setup.Number(u"MaxNBest_SecondPass");
    values.accuracy = setup.Number(u"Accuracy");
    values.trailingSilence = setup.Number(u"Trailing_Silence");
    values.programFolder = app.ProgramFolder;
    values.engineLanguage = engineLanguage;
    values.languageNumber = languageNumber;
    values.acousticMode = acousticMode;
    values.mainContext = mainContext;
    values.trainingContext = trainingContext;
    values.userWordsContext = userWordsContext;
    // An empty result means success. On failure, the reported id chains "1.390;" with the client's
    // own error id.
    Text result = client.InitializeAsr(std::move(values));
    if (!result.IsEmpty()) {
        return Failed({client.ErrorCode(), result, u"1.390;" + client.ErrorId()}, showMessages, error);
    }
    ActionError::Clear(error);
    return true;
}

// Restarts with the client's current acoustic mode and the profile context files (.WCT, .WTC,
// .WCU) for the new language's code, without message boxes.
bool RestartVoiceRecognition(ApplicationState& app, int languageNumber, ActionError* error, const Text& tablePrefix) {
    Text mode = SpeechClientOf(app).AcousticMode();
    Text code = SpeechLanguageCode(languageNumber);
    return SetUpVoiceRecognition(languageNumber, mode, VoiceProfilePath(app, code, u".WCT"),
                                 VoiceProfilePath(app, code, u".WTC"), VoiceProfilePath(app, code, u".WCU"), false, app,
                                 error, tablePrefix);
}

namespace {

// The language row and voice name of a choice; a choice that is not offered
// has none and names its failure instead.
struct TtsChoice {
    const TtsLanguage* row = nullptr;
    const char16_t* voice = nullptr;
    const char16_t* failure = nullptr;
    const char16_t* failureId = nullptr;
};

// Example: language 5 with voice 2 finds no second voice and fails with "1.1196". Language 7
// matches no row and fails with "1.1198". Row 4 has no name, so every voice fails with "1.1195".
TtsChoice ChooseTts(int language, int voice) {
    TtsChoice choice;
    for (const TtsLanguage& candidate : kTtsLanguages) {
        if (candidate.number == language) choice.row = &candidate;
    }
    if (!choice.row) return {nullptr, nullptr, u"Invalid speech language!", u"1.1198"};
    if (!choice.row->name || voice < 1 || voice > 2 || !choice.row->voices[voice - 1]) {
        return {nullptr, nullptr, u"Invalid speech voice!", choice.row->invalidVoiceId};
    }
    choice.voice = choice.row->voices[voice - 1];
    return choice;
}

// Records the failure on the client, then returns the message so callers can hand it back
// directly.
Text FailTts(SpeechClient& client, const Text& message, const char16_t* id, bool showMessages) {
    client.Fail(kTtsLibraryError, message, Text(id));
    if (showMessages) ShowMessageBox(message, Text(), kMbOk);
    return message;
}

}  // namespace

// "" for a valid choice. An invalid one is still recorded on the client, but no box is shown.
Text CheckTextToSpeechChoice(ApplicationState& app, int language, int voice) {
    TtsChoice choice = ChooseTts(language, voice);
    if (!choice.failure) return Text();
    return FailTts(SpeechClientOf(app), choice.failure, choice.failureId, false);
}

Text SetUpTextToSpeech(ApplicationState& app, bool showMessages) {
    // Disabled speech output is not a failure: the result is "".
    if (!app.SpeechOutputEnabled) return Text();
    SpeechClient& client = SpeechClientOf(app);
    Query query(app.ProjectConnection.get());
    int language = TextToInt(ReadTerminalParameter(query, u"VOICE_LANG_TTS"));
    int voice = TextToInt(ReadTerminalParameter(query, u"Voice"));
    TtsChoice choice = ChooseTts(language, voice);
    if (choice.failure) return FailTts(client, choice.failure, choice.failureId, showMessages);
    // An engine still started for an earlier page is shut down first.
    client.UninitializeTts();
    Text result = client.InitializeTts(app.ProgramFolder, choice.row->code, choice.row->name, choice.voice);
    if (!result.IsEmpty()) return FailTts(client, result, u"1.1201", showMessages);
    return Text();
}

void SpeechClientSetup::SetupFormTextToSpeech(CMyFormDlg& form, Text& error, int) {
    // The warning is skipped when the recognition step already covered it, but `error` is set
    // either way and the flag is cleared for the next page.
    if (!LibraryPresent(u"QOR_TTS_DLL.dll")) {
        if (!toldBoth_) ShowMessageBox(Text(kTextToSpeechUnavailable), Text(), kMbOk | kMbIconWarning);
        toldBoth_ = false;
        error = Text(kTextToSpeechUnavailable);
        return;
    }
    toldBoth_ = false;
    error = SetUpTextToSpeech(ApplicationOf(form), true);
}

void InstallSpeechClientSetup() {
    // A function-local static, so the installed pointer stays valid for the rest of the run.
    static SpeechClientSetup setup;
    InstallFormSpeechSetup(&setup);
}

}  // namespace wc
