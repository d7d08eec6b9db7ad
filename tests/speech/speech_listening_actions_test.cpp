// The listening actions on a page with the fake recognition library: the
// records a word selection hands over, the description of the selected
// grammar, the listening request, the spoken question and the confirmation
// switch.
#include <gtest/gtest.h>

#include "foundation/variable_store.h"
#include "speech/speech_fixture.h"

namespace wc {
namespace {

// Fixture for the listening actions. The constructor registers them and opens page 1, and the
// destructor unregisters the same five action numbers the tests run.
class SpeechListeningActionsTest : public test::SpeechTest {
protected:
    // Both speech switches are set on here, so every test runs with recognition and output enabled
    // unless it switches one off itself, as the asking test does with output.
    SpeechListeningActionsTest() {
        RegisterSpeechListeningActions();
        Page(1, "P", 240, 320);
        app.SpeechRecognitionEnabled = true;
        app.SpeechOutputEnabled = true;
    }
    ~SpeechListeningActionsTest() override {
        for (int n : {83, 84, 208, 265, 266}) UnregisterActionRoutine(n);
    }
    // Starts recognition with only a language number, the acoustic mode and the terminator word
    // "stop". The language number is what decides which word a selection picks in the first test.
    void StartAsrIn(int language) {
        AsrSetup setup;
        setup.languageNumber = language;
        setup.acousticMode = Text(u"Compact");
        setup.terminatorWord = Text(u"stop");
        ASSERT_EQ(Client().InitializeAsr(std::move(setup)), Text());
    }
    // The records of the last selection as the library logged them.
    std::string Selected() {
        // Only the last ISelectWords call counts. Its records are the text between its first two
        // double quotes, so "none" means no selection reached the library at all.
        std::vector<std::string> calls = AsrCalls("ISelectWords");
        if (calls.empty()) return "none";
        std::string call = calls.back();
        std::size_t open = call.find('"');
        return call.substr(open + 1, call.find('"', open + 1) - open - 1);
    }
    // Reads project variable n back as UTF-8. The actions write their results into the VAR(n)
    // targets named in their parameters.
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
};

// Each case restarts recognition in its language and clears the log, so Selected sees only the
// selection made by action 83 for that case.
TEST_F(SpeechListeningActionsTest, SelectionPicksTheWordOfTheLanguageAndBuildsTheRecords) {
    // The two codes pair with "yes" and "sim". Language 1 gets "yes" and language 2 gets "sim".
    // Language 3 matches neither, so it falls back to the last pair.
    const std::u16string yesSim = u"1\x07" "2\x05" "yes\x07" "sim\x05" "1\x05" "9\x05" "9";
    struct Case {
        const char* name;
        int language;
        std::u16string parameters;
        const char* records;
    };
    const Case cases[] = {
        {"first language", 1, yesSim, "yes/1"},
        {"second language", 2, yesSim, "sim/1"},
        {"no match takes the last pair", 3, yesSim, "sim/1"},
        {"no match takes the word of the last code, not the last word", 3,
         u"1\x07" "2\x05" "yes\x07" "sim\x07" "oui", "sim/1"},
        {"words running out before the codes give none", 3, u"1\x07" "2\x07" "4\x05" "yes\x07" "sim", "/1"},
        {"a leading element without word", 1, u"\x02" "2\x02" "1\x02" "1\x02" "1\x02" "4\x02" "1\x02" "2\x02" "1",
         "/2/1/1/4/1/2/1"},
        {"grammar entries and blank ones; no kind is a plain word", 1,
         u"1\x05" "go\x05" "4\x05" "1\x05" "1\x05" "3\x05" "0\x05" "1\x05" "0\x04   \x04" "1\x05" "yes  ",
         "go/4/1/1/3/0/1/0,yes/1"},
    };
    for (const Case& c : cases) {
        StartAsrIn(c.language);
        ClearCalls();
        // Run starts the error record at code 99, so a 0 here shows the action itself cleared it.
        ActionError error = Run(83, c.parameters);
        EXPECT_EQ(error.code, 0) << c.name << " " << error.message.ToUtf8();
        EXPECT_EQ(Selected(), c.records) << c.name;
        // The fake reads a kind-1 record's texts only through the description.
        if (c.records == std::string("yes/1")) {
            EXPECT_EQ((*Client().Entries())[0].firstText, Text(u"0"));
        }
    }
    // The action's first piece here is only spaces, so nothing is left to select. The action then
    // fails with the recognition library code, a two-part id and its own message.
    ClearCalls();
    ActionError error = Run(83, u"  \x02" "1");
    EXPECT_EQ(error.code, kAsrLibraryError);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.348;5.87");
    EXPECT_EQ(error.message.ToUtf8(), "Nothing selected for recognition!");
}

// Action 83 selects, then action 265 writes the grammar's description into VAR(1) and its element
// count into VAR(2). Its third piece is the separator between elements; "<13>" shows up as a
// carriage return in the second case.
TEST_F(SpeechListeningActionsTest, TheSelectedGrammarIsDescribed) {
    StartAsrIn(1);
    // The decimal word set on the client's confirmation settings is written into a decimal
    // element's description, as "point" in the third case.
    Client().confirmation.decimalWord = Text(u"point");
    struct Case {
        const char* name;
        std::u16string selection;
        std::u16string separator;
        const char* description;
        const char* count;
    };
    const Case cases[] = {
        {"a digit element", u"\x02" "2", u"", "0..9", "1"},
        {"a repeated element and a word", u"1\x05" "start\x02" "2\x02" "1\x02" "1\x02" "1\x02" "4", u"\"<13>\"",
         "Repeat(0..9, 1, 4)\rstart", "2"},
        {"decimal, terminator and letters", u"1\x05" "n\x05" "3\x05" "0\x05\x05\x05" "1\x05" "0\x05" "1\x04" "1\x05" "l\x05" "7\x05" "0\x05\x05\x05\x05" "2",
         u"\"; \"", "n 0..19 point 0..19 stop; l allias/0..9", "2"},
        {"an empty plain word is not counted", u"1\x05\x05" "1\x04" "1\x05" "w", u"", "w", "1"},
    };
    for (const Case& c : cases) {
        // ASSERT stops the loop on a failed selection, because the description would otherwise
        // describe the previous case's grammar.
        ASSERT_EQ(Run(83, c.selection).code, 0) << c.name;
        EXPECT_EQ(Run(265, u"VAR(1)\x02VAR(2)\x02" + c.separator).code, 0) << c.name;
        EXPECT_EQ(Var(1), c.description) << c.name;
        EXPECT_EQ(Var(2), c.count) << c.name;
    }
}

// Listening before any selection fails with its own id. After a two-word selection the seventh
// piece, the pacing, reaches IActivateRecognizer as the call's last number: 0 is handed as 1, 9 as
// 5 and 3 as 3.
TEST_F(SpeechListeningActionsTest, ListeningClampsThePacingAndReportsWhatItHeard) {
    StartAsrIn(1);
    EXPECT_EQ(Run(84, u"1\x02" "5\x02VAR(1)").errorId.ToUtf8(), "1.349;5.158");
    ASSERT_EQ(Run(83, u"1\x05" "yes\x04" "1\x05" "no").code, 0);
    for (auto [pacing, handed] : {std::pair{u"0", "1"}, {u"9", "5"}, {u"3", "3"}}) {
        ClearCalls();
        Run(84, u"0\x02" "5\x02VAR(1)\x02" "1\x02" "2\x02\"\\a.raw\"\x02" + std::u16string(pacing));
        std::vector<std::string> calls = AsrCalls("IActivateRecognizer");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].ends_with(std::string(" ") + handed)) << calls[0];
        EXPECT_NE(calls[0].find("a.raw"), std::string::npos) << calls[0];
        // Each case stops the recognizer, so the next activation starts from an idle one and logs
        // exactly one call.
        Client().StopRecognizer();
    }
    EXPECT_TRUE(Client().quietWhileSpeaking);
    // One queued answer at confidence 9000 is stored in VAR(1). A second listening with nothing
    // queued fails with "Nothing recognized!" and an id ending in 5.159.
    QueueAnswer("no", 9000);
    EXPECT_EQ(Run(84, u"1\x02" "5\x02VAR(1)").code, 0);
    EXPECT_EQ(Var(1), "no");
    ActionError nothing = Run(84, u"1\x02" "5\x02VAR(1)");
    EXPECT_EQ(nothing.code, kAsrLibraryError);
    EXPECT_EQ(nothing.errorId.ToUtf8(), "1.349;5.159");
    EXPECT_EQ(nothing.message.ToUtf8(), "Nothing recognized!");
}

TEST_F(SpeechListeningActionsTest, AskingRecognisesOneOfTheWordsAndTheConfirmationSwitch) {
    StartAsrIn(1);
    StartTts();
    // A list whose codes carry no words is refused before anything is spoken: no ISpeak call
    // reaches the speech fake.
    ActionError none = Run(208, u"\"Which?\"\x02  1\x07" "2  \x02VAR(1)\x02" "5");
    EXPECT_EQ(none.errorId.ToUtf8(), "1.350");
    EXPECT_EQ(none.message.ToUtf8(), "No words specified!");
    EXPECT_TRUE(TtsCalls("ISpeak").empty());

    QueueAnswer("no", 9000);
    EXPECT_EQ(Run(208, u"\"Which?\"\x02" "1\x05" "yes\x04" "1\x05" "no\x02VAR(1)\x02" "5").code, 0);
    EXPECT_EQ(Var(1), "no");

    // Action 266 sets confirmDoubtfulResults from its first piece: 0 clears it and 1 sets it.
    EXPECT_EQ(Run(266, u"0").code, 0);
    EXPECT_FALSE(Client().confirmDoubtfulResults);
    EXPECT_EQ(Run(266, u"1").code, 0);
    EXPECT_TRUE(Client().confirmDoubtfulResults);

    // With output switched off the question still returns 0, but it makes no call to the
    // recognition fake either.
    app.SpeechOutputEnabled = false;
    ClearCalls();
    EXPECT_EQ(Run(208, u"\"Which?\"\x02" "1\x05" "yes\x02VAR(1)\x02" "5").code, 0);
    EXPECT_TRUE(AsrCalls().empty());
}

// The question runs without an earlier listening: the library still has
// the state's place to write its confidence into, so a doubtful answer is
// rejected or confirmed instead of being taken as certain.
TEST_F(SpeechListeningActionsTest, ADoubtfulAnswerIsRejectedOrConfirmedAsTheSwitchSays) {
    StartAsrIn(1);
    StartTts();
    // These are the two replies the fake is queued to hear after a doubtful answer; which one
    // comes decides between keeping and refusing the answer.
    Client().confirmation.confirmWord = Text(u"right");
    Client().confirmation.cancelWord = Text(u"wrong");
    const std::u16string question = u"\"Which?\"\x02" "1\x05" "yes\x04" "1\x05" "no\x02VAR(1)\x02" "5";
    struct Case {
        const char* name;
        const char16_t* confirm;
        std::vector<std::pair<const char*, int>> answers;
        int code;
        const char* id;
        const char* stored;
    };
    // An answer at 1200 is treated as doubtful and one at 5000 as certain. With confirmation off,
    // a doubtful answer is refused. With it on, a second queued answer ("right" or "wrong")
    // decides, so each case activates the recognizer once per queued answer.
    const Case cases[] = {
        {"confirmation off", u"0", {{"yes", 1200}}, kAsrLibraryError, "1.351;5.97", "kept"},
        {"confirmation off, a certain answer", u"0", {{"yes", 5000}}, 0, "", "yes"},
        {"confirmed", u"1", {{"yes", 1200}, {"right", 9000}}, 0, "", "yes"},
        {"cancelled", u"1", {{"yes", 1200}, {"wrong", 9000}}, kAsrLibraryError, "1.351;5.100", "kept"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(266, c.confirm).code, 0);
        // VAR(1) is reset to "kept" in each case, so a refused answer can be seen to store
        // nothing.
        app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
        for (auto [text, confidence] : c.answers) QueueAnswer(text, confidence);
        ClearCalls();
        ActionError error = Run(208, question);
        EXPECT_EQ(error.code, c.code) << c.name << " " << error.message.ToUtf8();
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(error.message.ToUtf8(), "Invalid recognition!") << c.name;
        }
        EXPECT_EQ(Var(1), c.stored) << c.name;
        EXPECT_EQ(AsrCalls("IActivateRecognizer").size(), c.answers.size()) << c.name;
    }
}

}  // namespace
}  // namespace wc
