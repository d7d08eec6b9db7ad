// Recognition control over the fake library: the start-up, word selection
// and its threshold, continuous and synchronous activation, the restart
// after a change while running, stops, and the spoken question.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "speech/speech_fixture.h"

namespace wc {
namespace {

using test::SpeechTest;

// The selection tests expect this list to reach the library as "yes/1,no/1" with an entry count of
// 2.
const std::u16string kYesNo = u"yes\x04" u"1\x02no\x04" u"1";

// A start makes exactly two library calls: IInitialize with the root folder and the "American
// English Compact" model, then ISetSignalStrength with the default -2500, which the client also
// keeps as its threshold.
TEST_F(SpeechTest, StartingRecognitionEndsBySettingTheDefaultSignal) {
    StartAsr();
    std::vector<std::string> calls = AsrCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("IInitialize \"" + root.path().string() + "/\" \"American English Compact\"", 0), 0u)
        << calls[0];
    EXPECT_EQ(calls[1], "ISetSignalStrength -2500 50");
    EXPECT_EQ(Client().SignalThreshold(), -2500);

    // A refused signal setting fails the start under 5.84.
    ClearCalls();
    // A result of 1 makes the fake refuse that call, so InitializeAsr reports the failing function
    // by name.
    asr.SetResult("ISetSignalStrength", 1);
    AsrSetup setup;
    EXPECT_EQ(Client().InitializeAsr(std::move(setup)).ToUtf8(), "ISetSignalStrength failed");
    // The error id joins the start's id and the signal setting's id with a semicolon.
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.84;5.105");
}

TEST_F(SpeechTest, WordSelectionSendsTheThresholdLessTheToleranceAndKeepsEntriesOnRefusal) {
    StartAsr();
    // An empty list is refused before anything is sent, with the library error code and id 5.87.
    EXPECT_EQ(Client().SelectWords(Entries(u""), 1, false, 5000).ToUtf8(), "Nothing selected for recognition!");
    EXPECT_EQ(Client().ErrorCode(), kAsrLibraryError);
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.87");
    struct Case {
        int tolerance;
        const char* sent;
    };
    // The sent threshold is the given 5000 less the tolerance: 5000 - 6000 is sent as 0, and 5000
    // - 1000 as 4000. The 2 is the number of entries.
    for (Case c : {Case{6000, "ISelectWords \"yes/1,no/1\" 2 0"}, Case{1000, "ISelectWords \"yes/1,no/1\" 2 4000"}}) {
        ClearCalls();
        Client().confirmation.confidenceTolerance = c.tolerance;
        EXPECT_EQ(Client().SelectWords(Entries(kYesNo), 1, false, 5000), Text());
        EXPECT_EQ(AsrCalls(), std::vector<std::string>{c.sent});
    }
    // A refused selection leaves the entries of the last accepted one in place.
    EXPECT_EQ(Client().SelectWords(Entries(u""), 1, false, 5000).ToUtf8(), "Nothing selected for recognition!");
    EXPECT_EQ(Client().EntryCount(), 2) << "the previous entries stay";
}

TEST_F(SpeechTest, ASelectionWhileRunningRestartsRecognitionUnlessItFails) {
    StartAsr();
    // Activating before any words are selected fails with its own code and id 5.158.
    EXPECT_EQ(Client().ActivateRecognizer(false, 0, u"VAR(1)", nullptr, nullptr, true, u"", 1).ToUtf8(),
              "Nothing set for recognition!");
    EXPECT_EQ(Client().ErrorCode(), kNothingSetForRecognition);
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.158");

    ASSERT_EQ(Client().SelectWords(Entries(kYesNo), 1, false, 5000), Text());
    // The file "\\say.wav" reaches the library as a path under the test root, as the restart below
    // shows.
    ASSERT_EQ(Client().ActivateRecognizer(false, 0, u"VAR(1)", &app.RecognitionConfidence, nullptr, false,
                                          u"\\say.wav", 1),
              Text());
    EXPECT_TRUE(Client().RecognizerRunning());
    ClearCalls();
    // Selecting while recognition runs stops it, sends the new selection and reactivates with the
    // file and last argument of the earlier activation, in exactly that order.
    ASSERT_EQ(Client().SelectWords(Entries(u"stop\x04" u"1"), 1, false, 5000), Text());
    std::vector<std::string> calls = AsrCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "IStopRecognizer");
    EXPECT_EQ(calls[1], "ISelectWords \"stop/1\" 1 5000");
    EXPECT_EQ(calls[2], "IActivateRecognizer 0 0 ptr null ptr 0 ptr 0 \"" + (root.path() / "say.wav").string() + "\" 1");
    EXPECT_TRUE(Client().RecognizerRunning());

    ClearCalls();
    // When the new selection is refused, the client reports 5.88, stays stopped and does not
    // reactivate.
    asr.SetResult("ISelectWords", 1);
    EXPECT_EQ(Client().SelectWords(Entries(kYesNo), 1, false, 5000).ToUtf8(), "ISelectWords failed");
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.88");
    EXPECT_FALSE(Client().RecognizerRunning()) << "a failed selection leaves recognition stopped";
    EXPECT_TRUE(AsrCalls("IActivateRecognizer").empty());
}

TEST_F(SpeechTest, SynchronousActivationHandsTheAnswerOnAndNeverReadsAConfidenceItWasNotGiven) {
    Page(1, "P", 240, 320);
    StartAsr();
    ASSERT_EQ(Client().SelectWords(Entries(kYesNo), 1, false, 5000), Text());
    // Nothing heard is a failure with its own code and id.
    EXPECT_EQ(Client().ActivateRecognizer(true, 5, u"VAR(1)", nullptr, nullptr, true, u"\\ignored.wav", 1).ToUtf8(),
              "Nothing recognized!");
    EXPECT_EQ(Client().ErrorCode(), kAsrLibraryError);
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.159");
    // The microphone flag sends no file; no confidence location was ever
    // given, so the answer is taken without a confirmation.
    EXPECT_EQ(AsrCalls("IActivateRecognizer"),
              std::vector<std::string>{"IActivateRecognizer 1 5000 null null ptr 0 ptr 1 null 1"});
    // A confidence of 10 lies far under the selected 5000 threshold, yet the answer still lands in
    // VAR(1), read back as project variable 1.
    QueueAnswer("no", 10);
    WithPage([&](CMyFormDlg&) {
        EXPECT_EQ(Client().ActivateRecognizer(true, 5, u"VAR(1)", nullptr, nullptr, true, u"", 1), Text());
    });
    EXPECT_EQ(app.ProjectVariables.Get(1).ToUtf8(), "no");
    EXPECT_FALSE(Client().RecognizerRunning()) << "a synchronous activation never runs on";

    // A refused activation reports the function by name, with id 5.91.
    asr.SetResult("IActivateRecognizer", 1);
    EXPECT_EQ(Client().ActivateRecognizer(true, 5, u"VAR(1)", nullptr, nullptr, true, u"", 1).ToUtf8(),
              "IActivateRecognizer failed");
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.91");
}

// Each call made before StartAsr fails with the same text and code but an id of its own, so each
// row names the call that reported.
TEST_F(SpeechTest, StopsSignalsAndSpeakBackNeedTheLibrary) {
    struct Case {
        const char* name;
        std::function<Text(SpeechClient&)> call;
        const char* id;
    };
    // GetSignalInfo writes through references, so its outputs need variables that outlive the
    // lambda.
    int a = 0, b = 0;
    const Case cases[] = {
        {"stop", [](SpeechClient& c) { return c.StopRecognizer(); }, "5.101"},
        {"signal", [](SpeechClient& c) { return c.SetSignalStrength(1, 2); }, "5.105"},
        {"speak back", [](SpeechClient& c) { return c.SetSpeakBack(true, true); }, "5.109"},
        {"levels", [&](SpeechClient& c) { return c.GetSignalInfo(a, b); }, "5.113"},
        {"select", [](SpeechClient& c) { return c.SelectWords(Entries(kYesNo), 1, false, 1); }, "5.86"},
        {"activate", [](SpeechClient& c) { return c.ActivateRecognizer(false, 0, u"", nullptr, nullptr, true, u"", 0); },
         "5.90"},
        {"record", [](SpeechClient& c) { return c.StartAudioRecording(u"x"); }, "5.115"},
        {"user words", [](SpeechClient& c) { return c.InitializeUserWords(); }, "5.131"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(Client()).ToUtf8(), "ASR not initialized!") << c.name;
        EXPECT_EQ(Client().ErrorCode(), kAsrNotInitialised) << c.name;
        EXPECT_EQ(Client().ErrorId().ToUtf8(), c.id) << c.name;
    }
    // A release without a start succeeds and, like every refused call above, sends nothing to the
    // library.
    EXPECT_EQ(Client().UninitializeAsr(), Text());
    EXPECT_TRUE(AsrCalls().empty());

    // A stop when nothing runs still asks the library.
    StartAsr();
    ClearCalls();
    EXPECT_EQ(Client().StopRecognizer(), Text());
    EXPECT_EQ(AsrCalls(), std::vector<std::string>{"IStopRecognizer"});
    // GetSignalInfo overwrites both -7200 starting values with the levels the fake reports.
    SetLevels(-300, 4000);
    int first = -7200, second = -7200;
    EXPECT_EQ(Client().GetSignalInfo(first, second), Text());
    EXPECT_EQ(first, -300);
    EXPECT_EQ(second, 4000);
}

// The stop made inside the activation waits on the fake clock in 100 ms steps, 200 of them, so
// 20000 ms pass without any real time. It then stops anyway and returns no error.
TEST_F(SpeechTest, AStopMetDuringAnActivationWaitsForItBoundedThenStops) {
    FakeClock clock;
    SetClock(&clock);
    StartAsr();
    ASSERT_EQ(Client().SelectWords(Entries(kYesNo), 1, false, 5000), Text());
    // The client's own code runs while the library activates, as it would
    // while the library shows a message, and stops recognition there.
    struct Inside {
        SpeechClient* client;
        FakeClock* clock;
        std::uint32_t waited = 0;
        Text result = Text(u"not run");
    } inside{&Client(), &clock};
    // The fake library runs this captureless lambda, passed as a plain function pointer with
    // inside as its data, from within its activation call.
    Call<void(void (*)(void*), void*)>("FakeSpeechDuringActivation")(
        [](void* data) {
            Inside& in = *static_cast<Inside*>(data);
            const std::uint32_t start = in.clock->TickCount();
            in.result = in.client->StopRecognizer();
            in.waited = in.clock->TickCount() - start;
        },
        &inside);
    ClearCalls();
    EXPECT_EQ(Client().ActivateRecognizer(false, 0, u"VAR(1)", nullptr, nullptr, true, u"", 1), Text());
    SetClock(nullptr);
    EXPECT_EQ(inside.waited, 200u * 100u) << "200 waits of 100 ms for the activation";
    EXPECT_EQ(inside.result, Text());
    // Only two calls follow ClearCalls, and the later one is the stop.
    std::vector<std::string> calls = AsrCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "IStopRecognizer") << "the stop goes on after the bound";
}

// Recognition is running and speak back is on. The confirm word, the cancel word and the sentence,
// whose [RECWORD] takes the heard word, drive the cases.
TEST_F(SpeechTest, ASpokenQuestionAnswersTheWordAndRestartsRecognitionAfterwards) {
    StartTts();
    StartAsr();
    ASSERT_EQ(Client().SelectWords(Entries(kYesNo), 1, false, 5000), Text());
    ASSERT_EQ(Client().ActivateRecognizer(false, 0, u"", &app.RecognitionConfidence, nullptr, true, u"", 1), Text());
    ASSERT_EQ(Client().SetSpeakBack(true, true), Text());
    Client().confirmation.confirmWord = Text(u"correct");
    Client().confirmation.cancelWord = Text(u"wrong");
    Client().confirmation.sentence = Text(u"Did you say [RECWORD]?");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> answers;
        const char* result;
        const char* word;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"confident", {{"no", 9000}}, "", "no", {"ISpeak \"which?\" 0", "ISpeak \"no\" 0"}},
        {"doubtful, confirmed", {{"yes", 100}, {"correct", 9000}}, "", "yes",
         {"ISpeak \"which?\" 0", "ISpeak \"did you say yes?\" 0", "ISpeak \"correct\" 0"}},
        {"doubtful, rejected", {{"yes", 100}, {"wrong", 9000}}, "Invalid recognition!", "",
         {"ISpeak \"which?\" 0", "ISpeak \"did you say yes?\" 0", "ISpeak \"wrong\" 0"}},
        {"doubtful, no reply", {{"yes", 100}, {"", 0}}, "Invalid recognition!", "",
         {"ISpeak \"which?\" 0", "ISpeak \"did you say yes?\" 0"}},
    };
    // An answer at 9000, over the 5000 threshold, is taken and spoken back. One at 100 is asked
    // about with the sentence, and only the confirm word accepts it; the cancel word or an empty
    // reply gives "Invalid recognition!" and an empty word.
    for (const Case& c : cases) {
        ClearCalls();
        for (auto [text, confidence] : c.answers) QueueAnswer(text, confidence);
        // The word starts as "old", so each case proves it is overwritten, with an empty text on
        // failure too.
        Text word(u"old");
        EXPECT_EQ(Client().RecognizeWithConfirmation(u"Which?", u"yes\x04\x04no\x04", word, 5, false).ToUtf8(),
                  c.result)
            << c.name;
        EXPECT_EQ(word.ToUtf8(), c.word) << c.name;
        EXPECT_EQ(TtsCalls("ISpeak"), c.spoken) << c.name;
        // The first selection sends the question's own two words; the last reselects the entries
        // that were set before, which here are the same yes and no.
        EXPECT_EQ(AsrCalls("ISelectWords")[0], "ISelectWords \"yes/1,no/1\" 2 5000") << c.name;
        EXPECT_TRUE(Client().RecognizerRunning()) << c.name << ": recognition runs again";
        EXPECT_EQ(AsrCalls("ISelectWords").back(), "ISelectWords \"yes/1,no/1\" 2 5000") << c.name;
        if (std::string(c.result) == "Invalid recognition!") {
            EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.100") << c.name;
        }
    }

    // Without text to speech nothing is stopped or selected.
    Client().UninitializeTts();
    ClearCalls();
    Text word;
    // Without text to speech, the question fails at once with id 5.94, before any recognition
    // call.
    EXPECT_EQ(Client().RecognizeWithConfirmation(u"Which?", u"yes", word, 5, false).ToUtf8(), "TTS not initialized!");
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.94");
    EXPECT_TRUE(AsrCalls().empty());
}

}  // namespace
}  // namespace wc
