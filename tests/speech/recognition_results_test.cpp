// What a recognised utterance becomes on a running page: the value stored
// in VAR(1) and the voice events raised, by the recognition entries, the
// activation and terminator words, lengths, decimals and confidence; the
// confirmation by voice; the typed output modes; the result message 0x404
// posted by the library to the page.
#include <gtest/gtest.h>

#include "platform/ui/input_simulation.h"
#include "speech/speech_fixture.h"

namespace wc {
namespace {

// Each test runs on page 1, whose page voice events are V_(1) and V_(2); the fixture's trace list
// records which events fire, in order.
class RecognitionResultsTest : public test::SpeechTest {
protected:
    RecognitionResultsTest() {
        Page(1, "P", 240, 320, {{"PAGEVN", test::Events({"V_(1)", "V_(2)"})}});
        // Every traced action appends its own event name to trace, so the tables can compare trace
        // with event names directly; V_yes and V_yesterday get traced actions too, although PAGEVN
        // lists only the two bracketed events.
        for (const char* event : {"V_yes", "V_yesterday", "V_(1)", "V_(2)"}) Trace(1, -2, event, 1, event);
    }

    // Re-initialises recognition in language 1 on each call, so every table row can bring its own
    // activation and terminator words; an empty Text is the success result, so any error message
    // stops the test.
    void Start(const char* activation = "", const char* terminator = "") {
        AsrSetup setup;
        setup.languageNumber = 1;
        setup.activationWord = Text::FromUtf8(activation);
        setup.terminatorWord = Text::FromUtf8(terminator);
        ASSERT_EQ(Client().InitializeAsr(std::move(setup)), Text());
    }
    // Selects the entries and starts continuous recognition into VAR(1).
    void Listen(const std::u16string& entries, bool required = false) {
        ASSERT_EQ(Client().SelectWords(Entries(entries), 1, required, 5000), Text());
        // Passing the address of app.RecognitionConfidence is what lets the posted result in the
        // last test leave its confidence, 9000, there.
        ASSERT_EQ(Client().ActivateRecognizer(false, 0, u"VAR(1)", &app.RecognitionConfidence, nullptr, true, u"", 1),
                  Text());
    }
    std::string Var1() { return app.ProjectVariables.Get(1).ToUtf8(); }
};

// A one-entry word list for yes; the yesterday row joins two entries of this shape with U+0002.
const std::u16string kYes = u"yes\x04" u"1";
// A pure number dictation (kind 5) with count 1, minimum 2, maximum 4.
const std::u16string kNumber = u"\x04" u"5\x04" u"1\x04" u"2\x04" u"4\x04" u"0\x04" u"0\x04" u"0";

// Each row starts from VAR(1) = "old", so a row whose value is still "old" and whose events are
// empty shows a rejected utterance. On kNumber, "1 2 3" has three digits, within 2..4, so "123" is
// stored and V_(1) raised; "7" has one digit and "1 2 3 4 5" five, so both are dropped. The "no
// maximum" row differs from kNumber only by * in the fourth field, and it accepts six digits.
TEST_F(RecognitionResultsTest, TheRuleTableOfUtterances) {
    struct Case {
        const char* name;
        const char* activation;
        bool required;
        const char* terminator;
        std::u16string entries;
        const char* utterance;
        const char* value;  // VAR(1) afterwards ("old": nothing stored)
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"activation word stripped", "computer", false, "", kYes, "computer yes", "yes", {"V_yes"}},
        {"activation word optional", "computer", false, "", kYes, "yes", "yes", {"V_yes"}},
        {"activation word required", "computer", true, "", kYes, "yes", "old", {}},
        {"first word that begins it", "", false, "", u"yes\x04" u"1\x02yesterday\x04" u"1", "yesterday", "yesterday",
         {"V_yesterday"}},
        {"terminated dictation", "", false, "ok",
         u"\x04" u"5\x04" u"0\x04" u"0\x04" u"0\x04" u"1\x04" u"0\x04" u"0", "1 2 3 ok", "123", {"V_(1)"}},
        {"terminator missing", "", false, "ok",
         u"\x04" u"5\x04" u"0\x04" u"0\x04" u"0\x04" u"1\x04" u"0\x04" u"0", "1 2 3", "old", {}},
        {"too short", "", false, "", kNumber, "7", "old", {}},
        {"too long", "", false, "", kNumber, "1 2 3 4 5", "old", {}},
        {"within", "", false, "", kNumber, "1 2 3", "123", {"V_(1)"}},
        {"no maximum", "", false, "",
         u"\x04" u"5\x04" u"1\x04" u"2\x04*\x04" u"0\x04" u"0\x04" u"0", "1 2 3 4 5 6", "123456", {"V_(1)"}},
        {"decimal within", "", false, "",
         u"\x04" u"5\x04" u"1\x04" u"1\x04" u"3\x04" u"0\x04" u"0\x04" u"1", "1 2 point 5", "12.5", {"V_(1)"}},
        {"decimal too long", "", false, "",
         u"\x04" u"5\x04" u"1\x04" u"1\x04" u"3\x04" u"0\x04" u"0\x04" u"1", "1 2 3 4 point 5", "old", {}},
        {"key word with digits", "", false, "",
         u"quantity\x04" u"2\x04" u"0\x04" u"0\x04" u"0\x04" u"0\x04" u"0\x04" u"0", "quantity 1 5", "15",
         {"V_(2)"}},
    };
    for (const Case& c : cases) {
        // Both trace and VAR(1) are reset every round, so one row's result cannot satisfy the next
        // row's checks.
        trace.clear();
        app.ProjectVariables.Set(1, Text(u"old"), true, 1);
        Start(c.activation, c.terminator);
        // The decimal word and sign are set on every round, after Start; with them "1 2 point 5"
        // becomes "12.5".
        Client().confirmation.decimalWord = Text(u"point");
        Client().confirmation.decimalSign = Text(u".");
        Listen(c.entries, c.required);
        WithPage([&](CMyFormDlg&) {
            // The result is handled inside WithPage so that its events run on the page. The call
            // returns an empty Text even for rows that reject the utterance, so a rejection shows
            // only in VAR(1) and trace.
            EXPECT_EQ(Client().HandleRecognitionResult(Text::FromUtf8(c.utterance), 9000, true, false), Text())
                << c.name;
        });
        EXPECT_EQ(Var1(), c.value) << c.name;
        EXPECT_EQ(trace, c.events) << c.name;
    }
}

// The result here comes with confidence 4000, against 9000 elsewhere. With confirmation on, the
// client speaks the sentence and takes the next recognition, queued by QueueAnswer, as the reply;
// only the confirm word stores the value and raises V_yes. With confirmation off the same result
// is dropped: nothing is stored and no event is raised.
TEST_F(RecognitionResultsTest, ADoubtfulResultIsConfirmedByVoice) {
    StartTts();
    struct Case {
        const char* name;
        bool confirmOn;
        const char* reply;  // nullptr: the library fails while listening
        const char* value;
        std::vector<std::string> events;
        const char* result;
    };
    const Case cases[] = {
        {"confirmed", true, "correct", "yes", {"V_yes"}, ""},
        {"cancelled", true, "wrong", "old", {}, ""},
        {"an empty reply confirms nothing", true, "", "old", {}, ""},
        {"the library fails", true, nullptr, "old", {}, "IActivateRecognizer failed"},
        {"confirmation off", false, "correct", "old", {}, ""},
    };
    for (const Case& c : cases) {
        trace.clear();
        app.ProjectVariables.Set(1, Text(u"old"), true, 1);
        Start();
        Client().confirmation.confirmWord = Text(u"correct");
        Client().confirmation.cancelWord = Text(u"wrong");
        Client().confirmation.sentence = Text(u"Did you say [RECWORD]?");
        Client().confirmDoubtfulResults = c.confirmOn;
        Listen(kYes);
        // Calls logged during setup are cleared, so the ISpeak and ISelectWords checks see only
        // what handling the result does.
        ClearCalls();
        // Without a reply, the fake fails IActivateRecognizer, the call that listens for the
        // reply, and HandleRecognitionResult returns that failure text.
        if (c.reply) QueueAnswer(c.reply, 9000);
        else asr.SetResult("IActivateRecognizer@1", 1);
        WithPage([&](CMyFormDlg&) {
            EXPECT_EQ(Client().HandleRecognitionResult(u"yes", 4000, true, false).ToUtf8(), c.result) << c.name;
        });
        EXPECT_EQ(Var1(), c.value) << c.name;
        EXPECT_EQ(trace, c.events) << c.name;
        // The failed listen leaves ErrorCode at kAsrNotInitialised with id 5.104, although the
        // returned text names IActivateRecognizer.
        if (!c.reply) {
            EXPECT_EQ(Client().ErrorCode(), kAsrNotInitialised) << c.name;
            EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.104") << c.name;
        }
        if (c.confirmOn) {
            // [RECWORD] is replaced by the heard word, and the sentence reaches ISpeak in small
            // letters exactly once per case.
            EXPECT_EQ(TtsCalls("ISpeak"), std::vector<std::string>{"ISpeak \"did you say yes?\" 0"}) << c.name;
            // This holds in every confirming case, the failing one included.
            EXPECT_TRUE(Client().RecognizerRunning()) << c.name << ": recognition restored";
        } else {
            // With confirmation off no new words are selected, so the confirm and cancel words are
            // never listened for.
            EXPECT_TRUE(AsrCalls("ISelectWords").empty()) << c.name;
        }
    }
}

// Runs output modes 2 and 0 with speak-back on. Both type the digits joined as "123"; mode 2 gives
// one synthesized input, mode 0 three. Speak-back speaks the utterance as heard, "1 2 3", not the
// typed text.
TEST_F(RecognitionResultsTest, DictationIsTypedInTheOutputModesAndSpokenBack) {
    StartTts();
    std::vector<ui::SynthesizedInput> typed;
    // The observer captures typed by reference, so it is removed at the end of the test and never
    // outlives the local vector.
    ui::SetSynthesizedInputObserver([&](const ui::SynthesizedInput& input) { typed.push_back(input); });
    for (int mode : {2, 0}) {
        typed.clear();
        trace.clear();
        Start();
        ASSERT_EQ(Client().SetSpeakBack(true, false), Text());
        // The handler is called directly below, so only the selection, in the mode under test, is
        // set up.
        ASSERT_EQ(Client().SelectWords(Entries(kNumber), mode, false, 5000), Text());
        ClearCalls();
        WithPage([&](CMyFormDlg&) { Client().HandleRecognitionResult(u"1 2 3", 6000, true, false); });
        ASSERT_FALSE(typed.empty()) << mode;
        EXPECT_EQ(typed[0].characters.ToUtf8(), "123") << mode;
        EXPECT_EQ(typed.size(), mode == 2 ? 1u : 3u) << "Enter pressed and released in mode 0";
        EXPECT_TRUE(trace.empty()) << "typing raises no event";
        EXPECT_EQ(TtsCalls("ISpeak"), std::vector<std::string>{"ISpeak \"1 2 3\" 0"}) << mode;
    }
    ui::SetSynthesizedInputObserver(nullptr);
}

// The first step runs inside the page's loop started by RunMain. Deliver sends the queued answer
// to the page, and the second step, taken after it is handled, sees the stored value, the event
// and the confidence. EndPage(5) ends the page, which is how RunMain returns 5.
TEST_F(RecognitionResultsTest, TheLibrarysPostReachesThePageAndRaisesItsVoiceEvent) {
    Start();
    test::StepDriver steps;
    steps.Then([&] {
        Client().ResetResultWindow();
        Listen(kYes);
        QueueAnswer("yes", 9000);
        ASSERT_TRUE(Deliver());
    }).Then([&] {
        EXPECT_EQ(Var1(), "yes");
        EXPECT_EQ(trace, std::vector<std::string>{"V_yes"});
        EXPECT_EQ(app.RecognitionConfidence, 9000);
        // A synchronous recognition stores the value and raises nothing.
        trace.clear();
        QueueAnswer("yesterday", 9000);
        // With true as its first argument, the call itself returns with the queued answer already
        // stored in VAR(2), and the trace stays empty.
        EXPECT_EQ(Client().ActivateRecognizer(true, 5, u"VAR(2)", nullptr, nullptr, true, u"", 1), Text());
        EXPECT_EQ(app.ProjectVariables.Get(2).ToUtf8(), "yesterday");
        EXPECT_TRUE(trace.empty());
        Current().EndPage(5, ActionCall());
    });
    app.MessageWindow = ui::WindowHandle::None;
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
