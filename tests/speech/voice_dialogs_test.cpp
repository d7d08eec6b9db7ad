// The voice training and signal dialogs over the fake recognition library:
// training states and buttons, the word captured by the library's post, the
// outcomes of Save and Cancel with their ids, the temporary profile files,
// and the signal dialog's clamps, steps, colours and result label.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/messages.h"
#include "speech/speech_fixture.h"
#include "speech/voice_signal_dialog.h"
#include "speech/voice_training_dialog.h"

namespace wc {
namespace {

// Adds two word rows, YES with id 1 and NO with id 2, under list 1, and creates the profile folder
// under the test root so the dialog's backslash paths point to real files.
class VoiceTrainingTest : public test::SpeechTest {
protected:
    VoiceTrainingTest() {
        StartAsr();
        for (auto [id, word] : {std::pair{1, "YES"}, std::pair{2, "NO"}}) {
            Insert("MFMLV", {{"MLVIDL", 1}, {"MLVIDR", id}, {"MLVTYP", 1}, {"MLVVAL", word}});
        }
        std::filesystem::create_directories(root.path() / "demo" / "VoiceProfiles");
    }

    // Sets every field the dialog reads before RunModal. The four speaker-adaptation paths are
    // only set when `userWords` is false, and each is the shared base plus an extension, such as
    // "...Ann.ENU." + "WSA".
    void Fill(VoiceTrainingDlg& dialog, bool userWords) {
        dialog.app = &app;
        dialog.actionId = 256;
        dialog.languageCode = Text(u"ENU");
        dialog.userWords = userWords;
        dialog.promptTemplate = Text(u"Say [TRAIN WORD] now");
        dialog.closingText = Text(u"Done");
        dialog.randomNumbersText = Text(u"random");
        dialog.removeText = Text(u"Remove");
        dialog.adaptationTime = &adaptationTime;
        dialog.dictionaryPath = Text(u"\\demo\\VoiceProfiles\\Ann.ENU.WUD");
        if (!userWords) {
            const Text base(u"\\demo\\VoiceProfiles\\Ann.ENU.");
            dialog.speakerPath = base + u"WSA";
            dialog.speakerTemporary = base + u"TSA";
            dialog.reportPath = base + u"TXT";
            dialog.reportTemporary = base + u"TMP";
        }
    }
    // Gives the real on-disk file behind the "\\demo\\VoiceProfiles\\Ann.ENU.<ext>" paths set in
    // Fill.
    std::filesystem::path Profile(const char* extension) {
        return root.path() / "demo" / "VoiceProfiles" / (std::string("Ann.ENU.") + extension);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> Utf8(const std::vector<Text>& texts) {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.ToUtf8());
        return out;
    }

    // The dialog is given this field's address as `adaptationTime`.
    std::int32_t adaptationTime = 0;
};

// The code starts at 99 so the final check shows that a successful Save resets it to 0.
// SetTrainedWords("YES") makes the first entry show as already trained ("x YES").
TEST_F(VoiceTrainingTest, UserWordsAreTrainedAcceptedAndSaved) {
    SetTrainedWords("YES");
    ActionError error;
    error.code = 99;
    VoiceTrainingDlg dialog(&error);
    Fill(dialog, true);
    // The queued steps run one after another while RunModal is running. Each Capture call posts
    // the library's captured word, and the next step sees the state that post left.
    test::StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Utf8(dialog.Entries()), (std::vector<std::string>{"x YES", "  NO"}));
        EXPECT_EQ(dialog.TrainingState(), VoiceTrainingDlg::kReady);
        EXPECT_EQ(dialog.FocusId(), VoiceTrainingDlg::kTrain);
        EXPECT_FALSE(dialog.IsButtonEnabled(VoiceTrainingDlg::kAccept));
        // Enter does not close the dialog.
        dialog.SendMessage(ui::WM_COMMAND, ui::IDOK, 0);
        ClearCalls();
        dialog.Train();
        EXPECT_EQ(dialog.TrainingState(), VoiceTrainingDlg::kWaiting);
        // "[TRAIN WORD]" in the prompt template is replaced by the selected word.
        EXPECT_EQ(dialog.Status().ToUtf8(), "Say YES now");
        EXPECT_EQ(AsrCalls("IUSW_TrainWord"), std::vector<std::string>{"IUSW_TrainWord \"YES\" ptr"});
        EXPECT_FALSE(dialog.IsButtonEnabled(VoiceTrainingDlg::kSave));
        Capture("");
    }).Then([&] {
        EXPECT_EQ(dialog.TrainingState(), VoiceTrainingDlg::kCaptured);
        EXPECT_EQ(dialog.Status().ToUtf8(), "OK");
        EXPECT_EQ(dialog.FocusId(), VoiceTrainingDlg::kAccept);
        dialog.Accept();
        // Accepting marks the word as trained and moves the selection one entry down.
        EXPECT_EQ(dialog.Selection(), 1) << "the next entry is selected";
        // The last entry trains the random numbers.
        ClearCalls();
        dialog.Train();
        // The entry at index 1, here the last one, is sent to the library as "_RANDOM_NUMBERS_"
        // and not as its own text.
        EXPECT_EQ(AsrCalls("IUSW_TrainWord"), std::vector<std::string>{"IUSW_TrainWord \"_RANDOM_NUMBERS_\" ptr"});
        Capture("");
    }).Then([&] {
        ClearCalls();
        dialog.Accept();
        EXPECT_EQ(Utf8(dialog.Entries()), (std::vector<std::string>{"x YES", "x NO"}));
        EXPECT_EQ(dialog.FocusId(), VoiceTrainingDlg::kSave);
        EXPECT_EQ(TtsCalls("ISpeak").size(), 0u) << "text to speech is not started here";
        // A double tap on a trained word removes it when the pop-up's entry is chosen.
        dialog.chooseRemove = [](const Text& text, ui::Point) { return text == u"Remove"; };
        dialog.RemoveEntry(0, ui::Point{-50, -50});
        EXPECT_EQ(AsrCalls("IUSW_RemoveWord"), std::vector<std::string>{"IUSW_RemoveWord \"YES\""});
        EXPECT_EQ(Utf8(dialog.Entries()), (std::vector<std::string>{"  YES", "x NO"}));
        dialog.Save();
    });
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
    std::vector<std::string> calls = AsrCalls();
    // Saving writes the dictionary to the resolved path first, and leaving training mode is the
    // last library call.
    EXPECT_EQ(calls[calls.size() - 2], "IUSW_SaveProfile \"" + Profile("WUD").string() + "\"");
    EXPECT_EQ(calls.back(), "IUSW_Terminate");
}

// Writes "old" into the final speaker profile, so the dialog's opening copy into the temporary
// profile can be checked. The adaptation time the library reports, 1500, is shown in the status.
TEST_F(VoiceTrainingTest, SpeakerAdaptationSavesTheAcceptedProfilesAndLeavesNoTemporaryFile) {
    std::ofstream(Profile("WSA")) << "old";
    adaptationTime = 0;
    Call<void(int)>("FakeSpeechSetAdaptationTime")(1500);
    ActionError error;
    VoiceTrainingDlg dialog(&error);
    Fill(dialog, false);
    test::StepDriver steps;
    steps.Then([&] {
        // In adaptation mode the list holds the words without trained marks, then a fixed digit
        // line, then `randomNumbersText`.
        EXPECT_EQ(Utf8(dialog.Entries()), (std::vector<std::string>{"YES", "NO", "1 2 3 4 5 6 7 8 9 0", "random"}));
        EXPECT_EQ(Read(Profile("TSA")), "old") << "the final profile is the training's start";
        EXPECT_EQ(dialog.Status().ToUtf8(), "1500 (ms)");
        dialog.Train();
        app.RecognitionConfidence = 4321;
        Capture("yes");
    }).Then([&] {
        // In adaptation mode a capture shows the heard text and the app's confidence as "text :
        // confidence", here "yes : 4321".
        EXPECT_EQ(dialog.Status().ToUtf8(), "yes : 4321");
        EXPECT_EQ(dialog.TrainingState(), VoiceTrainingDlg::kCaptured);
        dialog.Accept();
        // Accepting has the fake library write "saved" into the temporary profile, which then
        // replaces the "old" copy.
        EXPECT_EQ(Read(Profile("TSA")), "saved");
        dialog.Save();
    });
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
    // Save copies each temporary file onto its final file, TSA to WSA and TMP to TXT, and then
    // removes both temporaries.
    EXPECT_EQ(Read(Profile("WSA")), "saved");
    EXPECT_EQ(Read(Profile("TXT")), "saved");
    for (const char* temporary : {"TSA", "TMP"}) EXPECT_FALSE(std::filesystem::exists(Profile(temporary))) << temporary;
}

// Each case ends the dialog without an accepted word. Save without training gives -1105 with id
// 2.12 for user words or 2.14 for adaptation. Cancel and Escape both give -8 with id 2.21. In
// every case the action id 256 is copied into the error and training mode is left.
TEST_F(VoiceTrainingTest, EndingsWithoutAcceptedWordsAndTheirIds) {
    struct Case {
        const char* name;
        bool userWords;
        std::function<void(VoiceTrainingDlg&)> end;
        int code;
        const char* id;
        const char* message;
        const char* lastCall;
    };
    const Case cases[] = {
        {"save, user words", true, [](VoiceTrainingDlg& d) { d.Save(); }, -1105, "2.12",
         "There was no training performed or accpeted!", "IUSW_Terminate"},
        {"save, speaker adaptation", false, [](VoiceTrainingDlg& d) { d.Save(); }, -1105, "2.14",
         "There was no training performed or accpeted!", "ISPA_Terminate"},
        {"cancel", false, [](VoiceTrainingDlg& d) { d.Cancel(); }, -8, "2.21", "Operation cancelled by the user!",
         "ISPA_Terminate"},
        {"escape ends training mode", true,
         [](VoiceTrainingDlg& d) { d.SendMessage(ui::WM_COMMAND, ui::IDCANCEL, 0); }, -8, "2.21",
         "Operation cancelled by the user!", "IUSW_Terminate"},
    };
    for (const Case& c : cases) {
        std::ofstream(Profile("WSA")) << "old";
        ClearCalls();
        ActionError error;
        VoiceTrainingDlg dialog(&error);
        Fill(dialog, c.userWords);
        test::StepDriver steps;
        steps.Then([&] { c.end(dialog); });
        EXPECT_EQ(dialog.RunModal(), 0) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.name;
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.name;
        EXPECT_EQ(error.actionId, 256) << c.name;
        EXPECT_EQ(AsrCalls().back(), c.lastCall) << c.name;
        // None of these endings copies the temporary profile back, so the final profile keeps
        // "old" and the temporary file is gone.
        EXPECT_EQ(Read(Profile("WSA")), "old") << c.name << ": the final profile stays";
        EXPECT_FALSE(std::filesystem::exists(Profile("TSA"))) << c.name;
        if (c.userWords) {
            // For user words, Save writes the dictionary even with nothing accepted, while Escape
            // does not write it.
            EXPECT_EQ(AsrCalls("IUSW_SaveProfile").size(), c.id == std::string("2.12") ? 1u : 0u)
                << c.name << ": the dictionary is written even so";
        }
    }
}

// A folder stands where the final speaker profile goes, so copying TSA onto WSA fails with -501
// and id 2.15, and the pairs after it are skipped.
TEST_F(VoiceTrainingTest, ACopyFailureAtSaveStopsAtItsPairAndFailuresLeaveNoTemporaryFile) {
    // The final speaker profile's place is taken by a folder.
    std::filesystem::create_directories(Profile("WSA"));
    {
        ActionError error;
        VoiceTrainingDlg dialog(&error);
        Fill(dialog, false);
        test::StepDriver steps;
        steps.Then([&] {
            dialog.Train();
            Capture("yes");
        }).Then([&] {
            dialog.Accept();
            dialog.Save();
        });
        dialog.RunModal();
        EXPECT_EQ(error.code, -501);
        EXPECT_EQ(error.errorId.ToUtf8(), "2.15");
        // The 23 characters are "Error copying file:" (19), "\r\n" (2) and a backslash with "d"
        // (2), so the message goes on with the source path.
        EXPECT_EQ(error.message.Left(23).ToUtf8(), "Error copying file:\r\n\\d");
        EXPECT_FALSE(std::filesystem::exists(Profile("TXT"))) << "later pairs are not copied";
        EXPECT_FALSE(std::filesystem::exists(Profile("TSA")));
        EXPECT_FALSE(std::filesystem::exists(Profile("TMP")));
    }
    // A word that cannot be trained ends the dialog with its id.
    asr.SetResult("ISPA_TrainWord", 1);
    ActionError error;
    VoiceTrainingDlg dialog(&error);
    Fill(dialog, false);
    test::StepDriver steps;
    steps.Then([&] { dialog.Train(); });
    dialog.RunModal();
    EXPECT_EQ(error.errorId.ToUtf8(), "2.27");
    EXPECT_EQ(error.message.ToUtf8(), "Error activating engine for training word:YES!\r\nISPA_TrainWord failed");
    EXPECT_FALSE(std::filesystem::exists(Profile("TSA")));
}

// Reject goes back to kReady with the same word still selected, so it can be trained again. A
// failing stop inside CancelTraining ends the dialog with -1107 and id 2.29, and training mode is
// still left.
TEST_F(VoiceTrainingTest, RejectKeepsTheSelectionAndAFailedStopEndsTheDialog) {
    ActionError error;
    VoiceTrainingDlg dialog(&error);
    Fill(dialog, true);
    test::StepDriver steps;
    steps.Then([&] {
        dialog.Train();
        Capture("");
    }).Then([&] {
        dialog.Reject();
        EXPECT_EQ(dialog.TrainingState(), VoiceTrainingDlg::kReady);
        EXPECT_EQ(dialog.Selection(), 0) << "the selection stays on the rejected word";
        EXPECT_EQ(AsrCalls("IUSW_RejectTraining").size(), 1u);
        dialog.Train();
        asr.SetResult("IUSW_StopTrainWord", 1);
        dialog.CancelTraining();
    });
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(error.code, -1107);
    EXPECT_EQ(error.errorId.ToUtf8(), "2.29");
    EXPECT_EQ(error.message.ToUtf8(), "Error stopping engine for training word:YES!\r\nIUSW_StopTrainWord failed");
    EXPECT_EQ(AsrCalls().back(), "IUSW_Terminate") << "training mode ended";
}

// The cases show the limits: threshold from -7200 to 1800 and sensitivity from 0 to 100. Text that
// is not a whole number, such as "-" or "1200x", is shown as typed.
TEST(VoiceSignalValues, ClampsStepsColoursAndTheResultLabel) {
    struct Clamp {
        const char16_t* typed;
        const SignalSetting* setting;
        const char* shown;
    };
    for (Clamp c : {Clamp{u"-9000", &kThresholdSetting, "-7200"}, Clamp{u"2000", &kThresholdSetting, "1800"},
                    Clamp{u"150", &kSensitivitySetting, "100"}, Clamp{u"-5", &kSensitivitySetting, "0"},
                    Clamp{u"-", &kThresholdSetting, "-"}, Clamp{u"1200x", &kThresholdSetting, "1200x"}}) {
        EXPECT_EQ(ClampSignalText(Text(c.typed), *c.setting).ToUtf8(), c.shown) << Text(c.typed).ToUtf8();
    }
    struct Step {
        const char16_t* text;
        const SignalSetting* setting;
        bool up;
        const char* result;
    };
    // Text that is not a number starts stepping from the setting's default: 500 for threshold
    // going up, 0 for sensitivity going down. Threshold steps by 500 (1500 gives 2000, clamped to
    // 1800), and sensitivity steps by 10 (45 gives 55).
    for (Step s : {Step{u"abc", &kThresholdSetting, true, "500"}, Step{u"abc", &kSensitivitySetting, false, "0"},
                   Step{u"1500", &kThresholdSetting, true, "1800"}, Step{u"-7000", &kThresholdSetting, false, "-7200"},
                   Step{u"45", &kSensitivitySetting, true, "55"}}) {
        EXPECT_EQ(StepSignalText(Text(s.text), *s.setting, s.up).ToUtf8(), s.result) << Text(s.text).ToUtf8();
    }
    struct Colour {
        int level;
        int threshold;
        ui::ColorRef colour;
    };
    // Below the threshold the colour is blue. From the threshold up to 1000 it is green, and above
    // 1000 it is yellow, even when the threshold is above 1000, as the case with 1500 against 1200
    // shows.
    for (Colour c : {Colour{-3000, -2500, ui::Rgb(50, 150, 255)}, Colour{-2500, -2500, ui::Rgb(0, 255, 0)},
                     Colour{1000, -2500, ui::Rgb(0, 255, 0)}, Colour{1001, -2500, ui::Rgb(255, 255, 0)},
                     Colour{1500, 1200, ui::Rgb(255, 255, 0)}}) {
        EXPECT_EQ(SignalLevelColor(c.level, c.threshold), c.colour) << c.level << " " << c.threshold;
    }
    // Without the extra-event flag, spaces are dropped from the text, so "12 34" becomes "1234".
    // With the flag, "EXTRA EVENT " comes before the confidence.
    EXPECT_EQ(RecognitionResultLabel(u"Heard", u"12 34", false, 5321).ToUtf8(), "Heard: 1234 (5321)");
    EXPECT_EQ(RecognitionResultLabel(u"Heard", u"yes", true, 5321).ToUtf8(), "Heard: yes (EXTRA EVENT 5321)");
}

// While the dialog is open the client posts its results to the dialog's window. Set Signal is
// enabled only while the edited values differ from the applied ones.
TEST_F(VoiceTrainingTest, TheSignalDialogAppliesItsSettingsAndShowsResultsWhileItHoldsTheResultWindow) {
    app.RecognitionExtraEvent = true;
    VoiceSignalDlg dialog(app, {u"Signal", u"Heard", u"Threshold", u"Sensitivity", u"Set", u"Exit"}, u"-2500", u"50");
    test::StepDriver steps;
    steps.Then([&] {
        EXPECT_EQ(Client().ResultWindow(), dialog.Handle()) << "results come to the dialog";
        EXPECT_FALSE(dialog.SetSignalEnabled());
        dialog.OnStep(VoiceSignalDlg::kThresholdUp);
        // One threshold step up turns the starting "-2500" into "-2000".
        EXPECT_EQ(dialog.ThresholdText().ToUtf8(), "-2000");
        EXPECT_TRUE(dialog.SetSignalEnabled());
        // The colour follows the applied threshold, not the edited one.
        SetLevels(-2200, 100);
        dialog.OnLevelTimer();
        EXPECT_EQ(dialog.FirstLevel(), -2200);
        ClearCalls();
        // Forcing this call to fail shows the library's text in a message box and leaves Set
        // Signal enabled. The second press succeeds, disables the button and applies -2000 to the
        // client.
        asr.SetResult("ISetSignalStrength@1", 1);
        dialog.OnSetSignal();
        EXPECT_EQ(messages.back(), "ISetSignalStrength failed");
        EXPECT_TRUE(dialog.SetSignalEnabled()) << "a failed Set Signal can be pressed again";
        dialog.OnSetSignal();
        EXPECT_FALSE(dialog.SetSignalEnabled());
        EXPECT_EQ(Client().SignalThreshold(), -2000);
        // A failed level read shows the floor.
        asr.SetResult("IGetSignalInfo", 1);
        dialog.OnLevelTimer();
        // When the level read fails, the dialog shows -7200, the lowest threshold value.
        EXPECT_EQ(dialog.FirstLevel(), -7200);
        // A recognised text arrives.
        std::string text = "12 34";
        // Copies the text together with its terminating zero into the client's result buffer,
        // where the dialog reads it when message 0x404 arrives.
        std::copy(text.begin(), text.end() + 1, Client().ResultBufferAddress());
        app.RecognitionConfidence = 5321;
        dialog.SendMessage(0x404, 0, 0);
        // RecognitionExtraEvent was set at the start, so the label carries "EXTRA EVENT" and the
        // spaces in "12 34" are removed.
        EXPECT_EQ(dialog.GetDlgItem(VoiceSignalDlg::kRecognitionLabel)->GetWindowText().ToUtf8(),
                  "Heard: 1234 (EXTRA EVENT 5321)");
        dialog.SendMessage(ui::WM_COMMAND, VoiceSignalDlg::kExit, 0);
    });
    EXPECT_EQ(dialog.RunModal(), 0);
}

}  // namespace
}  // namespace wc
