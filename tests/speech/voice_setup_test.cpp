// The speech set-up of a page over the fake libraries: the recognition
// entries from the listening actions, the settings from MFTER and MFMLV,
// the failures, and the text-to-speech languages and voices.
#include <gtest/gtest.h>

#include "speech/speech_fixture.h"
#include "speech/voice_setup.h"
#include "forms/form_speech.h"

namespace wc {
namespace {

class VoiceSetupTest : public test::SpeechTest {
protected:
    VoiceSetupTest() { app.SpeechRecognitionEnabled = true; }

    void Parameter(const std::string& key, const std::string& value) {
        Insert("MFTER", {{"TERPAR", key}, {"TERVAL", value}});
    }
    void Word(int language, int id, int type, const std::string& value) {
        Insert("MFMLV", {{"MLVIDL", language}, {"MLVIDR", id}, {"MLVTYP", type}, {"MLVVAL", value}});
    }
    // An action 83 or 208 row with its pieces joined by U+0002.
    void Listening(int number, const std::vector<std::string>& pieces) {
        std::string text;
        for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? "\x02" : "") + pieces[i];
        Action(1, -2, "X1", 1, number, text);
    }
    bool SetUp(int language, ActionError* error = nullptr, bool messages = false) {
        return SetUpVoiceRecognition(language, u"Compact", u"\\demo\\demo.ENU.WCT", u"\\demo\\demo.ENU.WTC",
                                     u"\\demo\\demo.ENU.WCU", messages, app, error, Text());
    }
    // The fields of the logged IInitialize call, split at its blanks outside quotes.
    std::vector<std::string> InitializeArguments() {
        std::vector<std::string> calls = AsrCalls("IInitialize");
        if (calls.empty()) return {};
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (char c : calls.back().substr(std::string("IInitialize ").size())) {
            if (c == '"') quoted = !quoted;
            if (c == ' ' && !quoted) {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(field);
        return fields;
    }
    // Positions in the logged arguments.
    static constexpr int kRecords = 2, kCount = 3, kTerminator = 4, kActivation = 5, kWritten = 6, kSpoken = 7,
                         kVocabulary = 21;
};

TEST_F(VoiceSetupTest, TheEntriesOfTheListeningActions) {
    // The example: an item with languages 1 and 5, its own dictation entry with a decimal.
    Listening(83, {"1\x07" "5\x05" "ok\x07" "sim\x05", "2", "", "0", "9", "9", "0", "0", "1"});
    // The same action again adds nothing; one whose last field is only shorter is an entry of its own.
    Listening(83, {"1\x07" "5\x05" "ok\x07" "sim\x05", "2", "", "0", "9", "9", "0", "0", "1"});
    Listening(83, {"", "2", "", "1", "1", "10", "0", "0", "10"});
    Listening(83, {"", "2", "", "1", "1", "10", "0", "0", "1"});
    // A 208 item without a text for the language adds nothing; a 83 one adds an
    // empty word (the rows of 83 come before those of 208).
    Listening(208, {"", "7\x05" "x\x04" "5\x05" "\x04" "1\x07" "5\x05" "nao\x07" "nao "});
    Listening(83, {"5\x05"});
    ASSERT_TRUE(SetUp(5));
    std::vector<std::string> args = InitializeArguments();
    ASSERT_GT(args.size(), static_cast<std::size_t>(kVocabulary));
    EXPECT_EQ(args[kRecords], "\"/2/0/0/0/0/0/1,sim/1,/2/1/1/10/0/0/0,/2/1/1/10/0/0/1,/1,x/1,nao/1\"");
    EXPECT_EQ(args[kCount], "7");
    EXPECT_EQ(args[kTerminator], "null");
    EXPECT_EQ(args[kActivation], "null");
    // Setting up stopped nothing the first time; a second set-up shuts the library down first.
    ClearCalls();
    ASSERT_TRUE(SetUp(5));
    std::vector<std::string> calls = AsrCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "IStopRecognizer");
    EXPECT_EQ(calls[1], "IUninitialize");
}

TEST_F(VoiceSetupTest, SettingsWordPairsAndVocabularyOfTheLanguage) {
    Parameter("Confidence_Tolerance", "1");
    Parameter("Confidence_Conf_Word", "10");
    Parameter("Confidence_Canc_Word", "11");
    Parameter("Confidence_Sentence", "12");
    Parameter("Voice_Dec_Reco", "13");
    Parameter("Voice_Dec_Ret", ",");
    Parameter("VOICE_ACTIVATION_WORD", "14");
    Word(1, 10, 0, "correct");
    Word(1, 11, 0, "wrong");
    Word(1, 12, 0, "Did you say [RECWORD]?");
    Word(1, 13, 0, "point");
    Word(1, 14, 0, "computer");
    Word(1, 20, 2, "A\x02" "alpha ");
    Word(1, 21, 2, "B ");
    Word(1, 30, 1, "");
    Word(1, 31, 1, "red");
    Word(1, 32, 1, "green");
    Word(2, 33, 1, "rouge");
    // Piece 11 asks for the activation word; "correct" is listed once.
    Listening(83, {"1\x05" "correct", "", "", "", "", "", "", "", "", "", "1"});
    ASSERT_TRUE(SetUp(1));
    const SpeechClient::ConfirmationSettings& c = Client().confirmation;
    EXPECT_EQ(c.confirmWord.ToUtf8(), "correct");
    EXPECT_EQ(c.cancelWord.ToUtf8(), "wrong");
    EXPECT_EQ(c.sentence.ToUtf8(), "Did you say [RECWORD]?");
    EXPECT_EQ(c.confirmationTimeout, 10) << "a missing timeout is 10 s";
    EXPECT_EQ(c.decimalWord.ToUtf8(), "point");
    EXPECT_EQ(c.decimalSign.ToUtf8(), ",");
    EXPECT_TRUE(Client().quietWhileSpeaking);
    ASSERT_EQ(Client().spokenForms.size(), 2u);
    EXPECT_EQ(Client().spokenForms[1].spoken.ToUtf8(), "B") << "an empty spoken form takes the written one";
    std::vector<std::string> args = InitializeArguments();
    EXPECT_EQ(args[kRecords], "\"correct/1,wrong/1\"");
    EXPECT_EQ(args[kActivation], "\"computer\"");
    EXPECT_EQ(args[kWritten], "\"\"A\" | \"B\"\"");
    EXPECT_EQ(args[kSpoken], "\"\"alpha\" | \"B\"\"");
    EXPECT_EQ(args[kVocabulary], "\"red|green\"");

    // Without a spoken form of its own no pair is kept and the list is none.
    Exec("Delete From MFMLV Where MLVIDR = 20");
    ASSERT_TRUE(SetUp(1));
    EXPECT_TRUE(Client().spokenForms.empty());
    EXPECT_EQ(InitializeArguments()[kSpoken], "null");
}

TEST_F(VoiceSetupTest, FailuresAndTheSwitch) {
    ActionError error;
    struct Case {
        const char* name;
        int language;
        const char* failingExport;
        int code;
        const char* id;
        const char* message;
    };
    const Case cases[] = {
        {"no language", 0, nullptr, -1106, "1.386", "Invalid voice recognition language!"},
        {"language 7", 7, nullptr, -1106, "1.386", "Invalid voice recognition language!"},
        {"the library refuses", 4, "IInitialize", kAsrLibraryError, "1.390;5.84", "IInitialize failed"},
    };
    for (const Case& c : cases) {
        ClearCalls();
        messages.clear();
        if (c.failingExport) asr.SetResult(c.failingExport, 1);
        EXPECT_FALSE(SetUp(c.language, &error, true)) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.name;
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.name;
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
    }
    app.SpeechRecognitionEnabled = false;
    error.code = 7;
    ClearCalls();
    EXPECT_FALSE(SetUp(1, &error));
    EXPECT_EQ(error.code, 7) << "the record is not touched";
    EXPECT_TRUE(AsrCalls().empty());
}

TEST_F(VoiceSetupTest, TextToSpeechLanguagesAndVoices) {
    app.SpeechOutputEnabled = true;
    struct Case {
        const char* language;
        const char* voice;
        const char* result;
        const char* id;
        const char* started;  // the names IInitialize receives
    };
    const Case cases[] = {
        {"1", "2", "", "", "\"American English\" \"Tom\""},
        {"6", "1", "", "", "\"Spanish\" \"Isabel\""},
        {"5", "2", "Invalid speech voice!", "1.1196", nullptr},
        {"4", "1", "Invalid speech voice!", "1.1195", nullptr},
        {"", "1", "Invalid speech language!", "1.1198", nullptr},
    };
    for (const Case& c : cases) {
        Exec("Delete From MFTER");
        Parameter("VOICE_LANG_TTS", c.language);
        Parameter("Voice", c.voice);
        ClearCalls();
        messages.clear();
        EXPECT_EQ(SetUpTextToSpeech(app, false).ToUtf8(), c.result) << c.language;
        EXPECT_TRUE(messages.empty()) << "no box with the flag clear";
        if (c.started) {
            std::vector<std::string> calls = TtsCalls("IInitialize");
            ASSERT_EQ(calls.size(), 1u) << c.language;
            EXPECT_NE(calls[0].find(c.started), std::string::npos) << calls[0];
        } else {
            EXPECT_EQ(Client().ErrorCode(), kTtsLibraryError) << c.language;
            EXPECT_EQ(Client().ErrorId().ToUtf8(), c.id) << c.language;
            EXPECT_TRUE(TtsCalls().empty()) << c.language;
        }
    }
    app.SpeechOutputEnabled = false;
    EXPECT_EQ(SetUpTextToSpeech(app, true), Text());
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

// A machine without the speech libraries: the first page says so once and opens.
class SpeechWithoutLibrariesTest : public test::FormsTest {
protected:
    SpeechWithoutLibrariesTest() { InstallSpeechClientSetup(); }
    ~SpeechWithoutLibrariesTest() override { InstallFormSpeechSetup(nullptr); }
};

TEST_F(SpeechWithoutLibrariesTest, ThePageOpensWithoutSpeechAndSaysWhyOnce) {
    Page(1, "P", 240, 320);
    Trace(1, -2, "X1", 1, "opened");
    struct Case {
        bool recognition;
        bool textToSpeech;
        std::u16string_view message;
    };
    const Case cases[] = {
        {true, true, kSpeechUnavailable},
        {true, false, kSpeechRecognitionUnavailable},
        {false, true, kTextToSpeechUnavailable},
    };
    for (const Case& c : cases) {
        messages.clear();
        app.SpeechRecognitionEnabled = c.recognition;
        app.SpeechOutputEnabled = c.textToSpeech;
        int result = -1;
        test::StepDriver steps;
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        result = RunMain(1);
        EXPECT_EQ(result, 5) << "the page ran";
        EXPECT_EQ(messages, std::vector<std::string>{Text(c.message).ToUtf8()});
    }
}

}  // namespace
}  // namespace wc
