// Speaker adaptation, user words and recording through the speech client:
// what each operation sends, its ids, the stop and restart of continuous
// recognition around training, the trained-word list handed back, and the
// order of applying voice profiles.
#include <gtest/gtest.h>

#include "speech/speech_fixture.h"

namespace wc {
namespace {

using test::SpeechTest;

// Each case runs its call twice: first against the fake library as is, which must return an empty
// Text and, where `logged` is set, log exactly that one call; then with the named export forced to
// return 1, when the call must give back "<export> failed", set kAsrLibraryError and set the
// case's own error id.
TEST_F(SpeechTest, TrainingCallsSendTheirArgumentsAndReportTheirIds) {
    StartAsr();
    std::string root_ = root.path().string();
    // A null `logged` skips the log check inside the loop, because the expected log line holds the
    // root path; that case is checked after the loop instead.
    struct Case {
        const char* name;
        std::function<Text(SpeechClient&)> call;
        const char* logged;
        const char* failingExport;
        const char* failureId;
    };
    const Case cases[] = {
        {"user words, empty file", [](SpeechClient& c) { return c.ApplyUserWords(u"", true); },
         "IUSW_ApplyProfile null 1", "IUSW_ApplyProfile", "5.154"},
        {"recording, empty file", [](SpeechClient& c) { return c.StartAudioRecording(u""); },
         "IStartAudioRecording \"\"", "IStartAudioRecording", "5.116"},
        {"remove from a stored profile", [](SpeechClient& c) { return c.RemoveUserWordFromStoredProfile(u"\\p.WUD", u"one"); },
         nullptr, "IUSW_RemoveWordFromStoredProfile", "5.150"},
        {"speaker word", [](SpeechClient& c) { return c.TrainSpeakerWord(u"caf\u00e9", nullptr); },
         "ISPA_TrainWord \"caf\xe9\" ptr null", "ISPA_TrainWord", "5.128"},
        {"accept", [](SpeechClient& c) { return c.AcceptUserWordTraining(u""); }, "IUSW_AcceptTraining null",
         "IUSW_AcceptTraining", "5.144"},
        {"stop user word", [](SpeechClient& c) { return c.StopUserWordTraining(); }, "IUSW_StopTrainWord",
         "IUSW_StopTrainWord", "5.142"},
    };
    for (const Case& c : cases) {
        ClearCalls();
        EXPECT_EQ(c.call(Client()), Text()) << c.name;
        if (c.logged) {
            std::vector<std::string> calls = AsrCalls();
            ASSERT_EQ(calls.size(), 1u) << c.name;
            EXPECT_EQ(calls[0], c.logged) << c.name;
        }
        // A result of 1 makes the fake export fail, so the second run of `c.call` takes the
        // client's failure branch.
        asr.SetResult(c.failingExport, 1);
        EXPECT_EQ(c.call(Client()).ToUtf8(), std::string(c.failingExport) + " failed") << c.name;
        EXPECT_EQ(Client().ErrorCode(), kAsrLibraryError) << c.name;
        EXPECT_EQ(Client().ErrorId().ToUtf8(), c.failureId) << c.name;
    }
    ClearCalls();
    EXPECT_EQ(Client().RemoveUserWordFromStoredProfile(u"\\p.WUD", u"one"), Text());
    // The profile-relative "\\p.WUD" reaches the library resolved under the test root, with the
    // backslash turned into "/".
    EXPECT_EQ(AsrCalls()[0], "IUSW_RemoveWordFromStoredProfile \"" + root_ + "/p.WUD\" \"one\"");
}

// Starting a training mode stops a running recognizer before it calls the library, and ending that
// mode starts the recognizer again only if it was running before.
TEST_F(SpeechTest, TrainingStopsContinuousRecognitionAndItsEndRestartsIt) {
    StartAsr();
    // The entry "yes\x04" "1" later appears in the log as "yes/1", so the \x04 separator is logged
    // as "/".
    ASSERT_EQ(Client().SelectWords(Entries(u"yes\x04" u"1"), 1, false, 5000), Text());
    ASSERT_EQ(Client().ActivateRecognizer(false, 0, u"VAR(1)", nullptr, nullptr, true, u"", 1), Text());
    ClearCalls();
    EXPECT_EQ(Client().InitializeUserWords(), Text());
    EXPECT_FALSE(Client().RecognizerRunning());
    // The stop must come before IUSW_Initialize, so the library never trains while recognition is
    // active.
    EXPECT_EQ(AsrCalls(), (std::vector<std::string>{"IStopRecognizer", "IUSW_Initialize"}));
    ClearCalls();
    EXPECT_EQ(Client().TerminateUserWords(), Text());
    EXPECT_TRUE(Client().RecognizerRunning()) << "restarted with the client's entries";
    // The restart sends the same entries, count and timeout that SelectWords stored in the client.
    EXPECT_EQ(AsrCalls("ISelectWords"), std::vector<std::string>{"ISelectWords \"yes/1\" 1 5000"});

    // Not running before: the end restarts nothing.
    Client().StopRecognizer();
    EXPECT_EQ(Client().InitializeSpeakerAdaptation(u"\\demo\\demo.ENU.WTC", &app.RecognitionConfidence), Text());
    ClearCalls();
    EXPECT_EQ(Client().TerminateSpeakerAdaptation(), Text());
    // Only the terminate call is logged, with no ISelectWords, because the recognizer was stopped
    // by hand before adaptation began.
    EXPECT_EQ(AsrCalls(), std::vector<std::string>{"ISPA_Terminate"});
}

// FetchTrainedWords overwrites the caller's list even when the library hands out nothing, and
// calls IUSW_FreeTrainedWordsList only for a list it actually received.
TEST_F(SpeechTest, TheTrainedWordListIsHandedBackToTheLibrary) {
    StartAsr();
    Text list(u"old");
    EXPECT_EQ(Client().FetchTrainedWords(u"\\p.WUD", list), Text());
    EXPECT_EQ(list, Text()) << "no list handed out";
    EXPECT_TRUE(AsrCalls("IUSW_FreeTrainedWordsList").empty());
    SetTrainedWords("ONE\x04TWO");
    EXPECT_EQ(Client().FetchTrainedWords(u"\\p.WUD", list), Text());
    EXPECT_EQ(list, Text(u"ONE\x04TWO"));
    EXPECT_EQ(AsrCalls("IUSW_FreeTrainedWordsList").size(), 1u);
    // The answer of giving it back counts last.
    asr.SetResult("IUSW_FreeTrainedWordsList", 1);
    EXPECT_EQ(Client().FetchTrainedWords(u"\\p.WUD", list).ToUtf8(), "IUSW_FreeTrainedWordsList failed");
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.152");
}

// ApplyVoiceProfiles applies the user-word profile before the speaker profile. `rfind(prefix, 0)
// == 0` checks whether the logged line starts with that prefix.
TEST_F(SpeechTest, VoiceProfilesApplyUserWordsFirst) {
    StartAsr();
    ClearCalls();
    std::int32_t time = 0;
    EXPECT_EQ(Client().ApplyVoiceProfiles(true, u"\\a.WSA", u"", u"", &time, true, u"\\a.WUD", false), Text());
    std::vector<std::string> calls = AsrCalls();
    ASSERT_EQ(calls.size(), 2u) << "nothing ran, so nothing is stopped";
    EXPECT_EQ(calls[0].rfind("IUSW_ApplyProfile", 0), 0u);
    EXPECT_EQ(calls[1].rfind("ISPA_ApplyProfile", 0), 0u);
    asr.SetResult("ISPA_ApplyProfile", 1);
    EXPECT_EQ(Client().ApplyVoiceProfiles(true, u"\\a.WSA", u"", u"", &time, false, u"", false).ToUtf8(),
              "ISPA_ApplyProfile failed");
    // The error id joins the outer id and the library call's id with ";", as in "5.157;5.108".
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.157;5.108");
}

}  // namespace
}  // namespace wc
