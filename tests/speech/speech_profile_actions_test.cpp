// The voice profile and signal actions on a page with the fake recognition
// library: the switches they need, their error records, the profile files
// they hand over or delete and the values they store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "foundation/variable_store.h"
#include "platform/ui/window.h"
#include "speech/speech_fixture.h"
#include "speech/voice_training_dialog.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// The action numbers this fixture registers. The destructor unregisters each one.
constexpr int kProfileActions[] = {89, 90, 107, 256, 258, 259, 260, 261};

// Parameter pieces joined by U+0002.
std::u16string Pieces(std::initializer_list<std::u16string_view> pieces) {
    // No separator goes before the first piece, so {a, b} gives a, U+0002, b. Empty pieces still
    // add a separator, which keeps later pieces in place.
    std::u16string out;
    bool first = true;
    for (std::u16string_view piece : pieces) {
        if (!first) out += u'\x02';
        out += piece;
        first = false;
    }
    return out;
}

class SpeechProfileActionsTest : public test::SpeechTest {
protected:
    SpeechProfileActionsTest() {
        RegisterSpeechProfileActions();
        Page(1, "P", 240, 320);
        // Makes the project folder under the test root. The profile folder below it is left for
        // the actions to create, which the training test checks.
        fs::create_directories(root.path() / "demo");
    }
    ~SpeechProfileActionsTest() override {
        for (int n : kProfileActions) UnregisterActionRoutine(n);
    }

    // Host path of the project's VoiceProfiles folder, where every profile file of these tests
    // lives.
    fs::path Folder() { return root.path() / "demo" / "VoiceProfiles"; }
    // Writes one file per extension, named name.ENU.extension, each holding "x".
    void WriteProfile(const std::string& name, std::initializer_list<const char*> extensions) {
        for (const char* extension : extensions) root.WriteFile("demo/VoiceProfiles/" + name + ".ENU." + extension, "x");
    }
    bool Exists(const std::string& file) { return fs::exists(Folder() / file); }
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }

    using DialogStep = std::function<void(VoiceTrainingDlg&)>;
    // Runs action 256 on the page with the error record at `codeBefore`;
    // each step runs while the training dialog is open and gets it.
    ActionError Train(const std::u16string& parameters, const std::vector<DialogStep>& inside, int codeBefore = 99) {
        // The record starts at codeBefore, so a case can check whether the action kept or replaced
        // an earlier code. The first step runs action 256 on the current page. Each later step
        // finds the active window as the training dialog. The last step ends the page with 5, and
        // RunMain must return that 5.
        ActionError error;
        error.code = codeBefore;
        test::StepDriver steps;
        steps.Then([&] { RunOn(Current(), 256, parameters, error); });
        for (const DialogStep& step : inside) {
            // The step is captured by reference to an element of inside, which lives until Train
            // returns after RunMain.
            steps.Then([&] {
                auto* dialog = dynamic_cast<VoiceTrainingDlg*>(ui::GetActiveWindow());
                ASSERT_NE(dialog, nullptr) << "no training dialog is open";
                step(*dialog);
            });
        }
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
        return error;
    }
    // Speaker adaptation (with or without the environment profiles) and
    // user words, with every text told apart.
    static std::u16string SpeakerTraining(std::u16string_view environment) {
        // The second piece "1" chooses speaker adaptation and the third is the environment switch.
        // The fourth and fifth reach the dialog as numberSpan and pairSelection, and VAR(1) is the
        // target for the adaptation time. Every caption is distinct, so the training test can tell
        // which dialog field received which text.
        return Pieces({u"VPRF(Anna)", u"1", environment, u"2", u"3", u"\"Say [TRAIN WORD]\"", u"\"Done\"", u"VAR(1)",
                       u"\"Training\"", u"\"Save\"", u"\"Close\"", u"\"Train\"", u"\"Stop\"", u"\"Accept\"",
                       u"\"Reject\"", u"\"Numbers\""});
    }
    // The user-words variant has "2" as its second piece, no environment piece and no variable
    // target, and "Remove" in place of "Numbers".
    static std::u16string UserWordsTraining() {
        return Pieces({u"VPRF(Anna)", u"2", u"2", u"3", u"\"Say [TRAIN WORD]\"", u"\"Done\"", u"\"Training\"",
                       u"\"Save\"", u"\"Close\"", u"\"Train\"", u"\"Stop\"", u"\"Accept\"", u"\"Reject\"",
                       u"\"Remove\""});
    }
};

// The loop runs before either switch is set. Each action must still return 0 from the starting 99
// without calling a library or touching VAR(1).
TEST_F(SpeechProfileActionsTest, SwitchedOffTheActionsOnlyClearTheRecord) {
    StartAsr();
    StartTts();
    ClearCalls();
    app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
    for (int number : {89, 90, 258, 107, 256}) {
        ActionError error = Run(number, u"VPRF(Anna)\x02" u"1\x02VAR(1)\x02" u"1\x02" u"1");
        EXPECT_EQ(error.code, 0) << number;
    }
    // 107 needs both sides: recognition alone is not enough.
    app.SpeechRecognitionEnabled = true;
    // With only recognition switched on, 107 still leaves SpeakBackResults false.
    EXPECT_EQ(Run(107, u"1\x02" u"1").code, 0);
    EXPECT_FALSE(Client().SpeakBackResults());
    EXPECT_TRUE(AsrCalls().empty()) << AsrCalls()[0];
    EXPECT_EQ(Var(1), "kept");
}

// An option piece with nothing chosen gives -1106 and a one-part id. Actions that need recognition
// before StartAsr give kAsrNotInitialised with the action's id followed by the library-side id.
// Every record carries the 700 that RunOn sets.
TEST_F(SpeechProfileActionsTest, FailuresCarryTheirIdsAndTheClients) {
    app.SpeechRecognitionEnabled = true;
    app.SpeechOutputEnabled = true;
    struct Case {
        int number;
        const char16_t* parameters;
        int code;
        const char* id;
        const char* message;
    };
    const Case cases[] = {
        {90, u"VPRF(Anna)\x02" u"2\x02VAR(1)\x02" u"0\x02" u"1", -1106, "1.375", "No profile option was selected!"},
        {258, u"0\x02" u"2", -1106, "1.410", "No option selected for reset!"},
        {259, u"VPRF(Anna)\x02" u"0\x02" u"0", -1106, "1.412", "No option selected for delete!"},
        {89, u"-100\x02" u"50", kAsrNotInitialised, "1.374;5.105", "ASR not initialized!"},
        {90, u"VPRF(Anna)\x02" u"1\x02VAR(1)\x02" u"0\x02" u"0", kAsrNotInitialised, "1.376;5.155",
         "ASR not initialized!"},
        {107, u"1\x02" u"1", kAsrNotInitialised, "1.409;5.109", "ASR not initialized!"},
        {258, u"1\x02" u"1", kAsrNotInitialised, "1.411;5.155", "ASR not initialized!"},
        {260, u"VAR(1)\x02VAR(2)", kAsrNotInitialised, "1.418;5.113", "ASR not initialized!"},
        {261, u"VPRF(Anna)\x02VAR(1)\x02VAR(2)\x02\"\"", kAsrNotInitialised, "1.419;5.151", "ASR not initialized!"},
    };
    for (const Case& c : cases) {
        ActionError error = Run(c.number, c.parameters);
        EXPECT_EQ(error.code, c.code) << c.number << " " << c.id;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.number;
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.number;
        EXPECT_EQ(error.actionId, 700) << c.number;
    }
    // A failure of the library itself: its own code and id after the action's.
    StartAsr();
    // A library failure is made by setting IUSW_FetchTrainedWordsList to return 1. The action's id
    // is followed by the library's own part.
    asr.SetResult("IUSW_FetchTrainedWordsList", 1);
    ActionError error = Run(261, u"VPRF(Anna)\x02VAR(1)\x02VAR(2)\x02\"\"");
    EXPECT_EQ(error.code, kAsrLibraryError);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.419;5.152");
    EXPECT_EQ(Var(1), "") << "nothing is stored after a failure";
}

TEST_F(SpeechProfileActionsTest, ApplyingHandsOverTheProfilesExistingFiles) {
    app.SpeechRecognitionEnabled = true;
    StartAsr();
    // The fake reports this adaptation time, and applying a speaker profile writes it into VAR(1).
    Call<void(int)>("FakeSpeechSetAdaptationTime")(1500);
    WriteProfile("Anna", {"WSA", "WEF", "WUD", "TSA"});
    const std::string folder = Folder().string() + "/";
    ClearCalls();
    // The lowercase vprf is accepted. User words are applied first with the WUD path and the fifth
    // piece 0 as the trailing number. Speaker adaptation follows with WSA, null for the WEA that
    // was not written, and WEF; the TSA file is not handed over.
    EXPECT_EQ(Run(90, u"vprf(Anna)\x02" u"1\x02VAR(1)\x02" u"1\x02" u"0").code, 0);
    std::vector<std::string> calls = AsrCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("IUSW_ApplyProfile \"" + folder + "Anna.ENU.WUD\" 0", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("ISPA_ApplyProfile \"" + folder + "Anna.ENU.WSA\" null \"" + folder + "Anna.ENU.WEF\"", 0),
              0u)
        << calls[1];
    EXPECT_EQ(Var(1), "1500");

    // User words only, of a profile without files: the standard words, and
    // the adaptation time is left alone.
    ClearCalls();
    // Profile "Bob" has no files, so the user-words call gets null with the fifth piece 1, and no
    // speaker call is made.
    EXPECT_EQ(Run(90, u"\"Bob\"\x02" u"0\x02VAR(1)\x02" u"1\x02" u"1").code, 0);
    EXPECT_EQ(AsrCalls(), (std::vector<std::string>{"IUSW_ApplyProfile null 1"}));
    EXPECT_EQ(Var(1), "1500");

    // Removing the applied profile: no files, standard words kept.
    ClearCalls();
    // Action 258 with both options resets the user words and the speaker adaptation, each with
    // null paths.
    EXPECT_EQ(Run(258, u"1\x02" u"1").code, 0);
    EXPECT_EQ(AsrCalls()[0], "IUSW_ApplyProfile null 1");
    EXPECT_EQ(AsrCalls()[1].rfind("ISPA_ApplyProfile null null null", 0), 0u) << AsrCalls()[1];

    // A name that reaches outside the profile folder reaches no library.
    root.WriteFile("demo/x.ENU.WUD", "x");
    ClearCalls();
    // The refused name gives only the action's id, with no library part, and no library call.
    ActionError error = Run(90, u"\"..\\x\"\x02" u"0\x02VAR(1)\x02" u"1\x02" u"1");
    EXPECT_EQ(error.errorId.ToUtf8(), "1.376");
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(AsrCalls().empty());
}

TEST_F(SpeechProfileActionsTest, DeletingRemovesTheChosenSetsFilesInOrderAndStopsAtTheFirstThatStays) {
    // Deleting needs no speech switch; the language code is the client's.
    StartAsr();
    // All nine extensions a profile may have. The T-extension files are never deleted by action
    // 259.
    const std::vector<std::string> all = {"WSA", "WEA", "WEF", "TXT", "WUD", "TSA", "TEA", "TEF", "TMP"};
    auto writeAll = [&] {
        for (const std::string& extension : all) root.WriteFile("demo/VoiceProfiles/Anna.ENU." + extension, "x");
    };
    struct Case {
        const char16_t* parameters;
        std::vector<std::string> left;
    };
    // The second piece deletes WSA, WEA, WEF and TXT, and the third deletes WUD.
    const Case cases[] = {
        {u"VPRF(Anna)\x02" u"1\x02" u"1", {"TSA", "TEA", "TEF", "TMP"}},
        {u"VPRF(Anna)\x02" u"0\x02" u"1", {"WSA", "WEA", "WEF", "TXT", "TSA", "TEA", "TEF", "TMP"}},
        {u"VPRF(Anna)\x02" u"1\x02" u"0", {"WUD", "TSA", "TEA", "TEF", "TMP"}},
    };
    for (const Case& c : cases) {
        writeAll();
        EXPECT_EQ(Run(259, c.parameters).code, 0);
        std::vector<std::string> left;
        for (const std::string& extension : all)
            if (Exists("Anna.ENU." + extension)) left.push_back(extension);
        EXPECT_EQ(left, c.left) << Text(c.parameters).ToUtf8();
    }
    // Nothing there: nothing to do.
    EXPECT_EQ(Run(259, u"VPRF(Nobody)\x02" u"1\x02" u"1").code, 0);

    // .WEA cannot be deleted (a folder holds its name): .WSA is gone, the rest stays.
    writeAll();
    // A folder in WEA's place makes its deletion fail. WSA, which comes before it, is gone; WEF,
    // TXT and WUD after it stay. The message starts with the device path of the failed file.
    fs::remove(Folder() / "Anna.ENU.WEA");
    fs::create_directories(Folder() / "Anna.ENU.WEA");
    ActionError error = Run(259, u"VPRF(Anna)\x02" u"1\x02" u"1");
    EXPECT_EQ(error.code, -513);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.414");
    EXPECT_EQ(error.message.ToUtf8().rfind("Error deleting file :\\demo\\VoiceProfiles\\Anna.ENU.WEA!\r\n", 0), 0u)
        << error.message.ToUtf8();
    EXPECT_FALSE(Exists("Anna.ENU.WSA"));
    for (const char* file : {"Anna.ENU.WEF", "Anna.ENU.TXT", "Anna.ENU.WUD"}) EXPECT_TRUE(Exists(file)) << file;

    // Names that reach outside the folder delete nothing there.
    root.WriteFile("demo/victim.ENU.WUD", "x");
    // Both a quoted relative name and a VPRF name with "../" are refused with a non-zero code, and
    // the file outside the profile folder remains.
    for (const char16_t* parameters : {u"\"..\\victim\"\x02" u"0\x02" u"1", u"VPRF(../victim)\x02" u"0\x02" u"1"}) {
        ActionError refused = Run(259, parameters);
        EXPECT_NE(refused.code, 0);
        EXPECT_TRUE(fs::exists(root.path() / "demo" / "victim.ENU.WUD")) << Text(parameters).ToUtf8();
    }
}

// The fake's list separates words with U+0004. The separator piece "<13><10>" gives CRLF and an
// empty one gives CR. Words are trimmed, and an empty list stores "" with a count of 0.
TEST_F(SpeechProfileActionsTest, TrainedWordsAreListedWithTheProjectsSeparatorAndCounted) {
    StartAsr();
    struct Case {
        const char* words;
        const char16_t* separator;
        const char* list;
        const char* count;
    };
    const Case cases[] = {
        {"Alpha\x04" "Beta", u"\"<13><10>\"", "Alpha\r\nBeta", "2"},
        {"Alpha\x04" "Beta\x04" "Gamma", u"\"\"", "Alpha\rBeta\rGamma", "3"},
        {" yes ", u"\";\"", "yes", "1"},
        {"", u"\";\"", "", "0"},
    };
    for (const Case& c : cases) {
        SetTrainedWords(c.words);
        ClearCalls();
        ActionError error = Run(261, u"VPRF(Anna)\x02VAR(1)\x02VAR(2)\x02" + std::u16string(c.separator));
        EXPECT_EQ(error.code, 0) << c.words;
        EXPECT_EQ(Var(1), c.list);
        EXPECT_EQ(Var(2), c.count);
        std::vector<std::string> calls = AsrCalls("IUSW_FetchTrainedWordsList");
        ASSERT_EQ(calls.size(), 1u);
        // The fake is asked for the host path of the profile's WUD file, whatever the word list
        // holds.
        EXPECT_EQ(calls[0], "IUSW_FetchTrainedWordsList \"" + (Folder() / "Anna.ENU.WUD").string() + "\"");
    }
}

TEST_F(SpeechProfileActionsTest, SignalLevelsThresholdAndFeedbackSwitches) {
    app.SpeechRecognitionEnabled = true;
    app.SpeechOutputEnabled = true;
    StartAsr();
    // The fake's levels come back through action 260 into VAR(1) and VAR(2).
    SetLevels(-300, 42);
    EXPECT_EQ(Run(260, u"VAR(1)\x02VAR(2)").code, 0);
    EXPECT_EQ(Var(1), "-300");
    EXPECT_EQ(Var(2), "42");

    ClearCalls();
    // Action 89 hands both values to ISetSignalStrength as they are, and the client keeps the
    // first as its threshold.
    EXPECT_EQ(Run(89, u"-9000\x02" u"150").code, 0) << "ranges are not checked";
    EXPECT_EQ(AsrCalls("ISetSignalStrength"), (std::vector<std::string>{"ISetSignalStrength -9000 150"}));
    EXPECT_EQ(Client().SignalThreshold(), -9000);

    // VAR(3) holds "1.0", and as the first piece of 107 it leaves results off. A second piece of 1
    // turns spoken words on, while 2 or 0 turns them off.
    app.ProjectVariables.Set(3, Text(u"1.0"), true, VariableStore::kText);
    struct Case {
        const char16_t* parameters;
        bool results;
        bool words;
    };
    const Case cases[] = {
        {u"1\x02" u"1", true, true},
        {u"VAR(3)\x02" u"1", false, true},
        {u"1\x02" u"2", true, false},
        {u"0\x02" u"0", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(107, c.parameters).code, 0);
        EXPECT_EQ(Client().SpeakBackResults(), c.results) << Text(c.parameters).ToUtf8();
        EXPECT_EQ(Client().SpeakBackWords(), c.words) << Text(c.parameters).ToUtf8();
    }
}

// The threshold set here reaches the dialog. The paths are device paths under \demo\VoiceProfiles.
// Without the environment switch the four environment paths are empty, and the language code is
// ENU.
TEST_F(SpeechProfileActionsTest, TrainingHandsTheDialogTheProfilesNinePathsAndItsTexts) {
    app.SpeechRecognitionEnabled = true;
    StartAsr();
    ASSERT_EQ(Client().SetSignalStrength(-1500, 40), Text());
    app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
    const std::string base = "\\demo\\VoiceProfiles\\Anna.ENU.";
    struct Case {
        const char* name;
        std::u16string parameters;
        bool userWords;
        bool environment;
        const char* listEntry;
        const char* removeText;
    };
    const Case cases[] = {
        {"speaker adaptation with the environment", SpeakerTraining(u"1"), false, true, "Numbers", ""},
        {"speaker adaptation alone", SpeakerTraining(u"0"), false, false, "Numbers", ""},
        {"user words", UserWordsTraining(), true, false, "", "Remove"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> paths;
        std::vector<std::string> texts;
        ActionError error = Train(c.parameters, {[&](VoiceTrainingDlg& dialog) {
            // Copies the dialog's paths and texts while it is open, then cancels it so Train's
            // last step can end the page.
            for (const Text* path : {&dialog.speakerPath, &dialog.speakerTemporary, &dialog.acousticPath,
                                     &dialog.acousticTemporary, &dialog.featurePath, &dialog.featureTemporary,
                                     &dialog.reportPath, &dialog.reportTemporary, &dialog.dictionaryPath}) {
                paths.push_back(path->ToUtf8());
            }
            for (const Text* text : {&dialog.caption, &dialog.saveText, &dialog.cancelText, &dialog.trainText,
                                     &dialog.cancelTrainingText, &dialog.acceptText, &dialog.rejectText,
                                     &dialog.promptTemplate, &dialog.closingText, &dialog.randomNumbersText,
                                     &dialog.removeText, &dialog.languageCode}) {
                texts.push_back(text->ToUtf8());
            }
            EXPECT_EQ(dialog.userWords, c.userWords) << c.name;
            EXPECT_EQ(dialog.numberSpan, 2) << c.name;
            EXPECT_EQ(dialog.pairSelection, 3) << c.name;
            EXPECT_EQ(dialog.threshold, -1500) << c.name;
            EXPECT_EQ(dialog.actionId, 700) << c.name;
            dialog.Cancel();
        }});
        const std::string environment = c.environment ? base : std::string();
        EXPECT_EQ(paths, (std::vector<std::string>{base + "WSA", base + "TSA", environment + (c.environment ? "WEA" : ""),
                                                   environment + (c.environment ? "TEA" : ""),
                                                   environment + (c.environment ? "WEF" : ""),
                                                   environment + (c.environment ? "TEF" : ""), base + "TXT",
                                                   base + "TMP", base + "WUD"}))
            << c.name;
        EXPECT_EQ(texts, (std::vector<std::string>{"Training", "Save", "Close", "Train", "Stop", "Accept", "Reject",
                                                   "Say [TRAIN WORD]", "Done", c.listEntry, c.removeText, "ENU"}))
            << c.name;
        // After the cancel, the record keeps the dialog's own id, VAR(1) is unchanged and the
        // profile folder exists.
        EXPECT_EQ(error.errorId.ToUtf8(), "2.21") << c.name << ": the dialog's own outcome stays";
        EXPECT_EQ(Var(1), "kept") << c.name << ": a cancelled training stores nothing";
        EXPECT_TRUE(fs::is_directory(Folder())) << "the profile folder is made";
    }

    // A name that reaches outside the profile folder opens no dialog.
    ClearCalls();
    // No inner steps: the refused name opens no dialog, so the queue goes straight from the action
    // to ending the page.
    ActionError refused = Train(Pieces({u"\"..\\x\"", u"2"}), {});
    EXPECT_EQ(refused.errorId.ToUtf8(), "1.385");
    EXPECT_EQ(refused.message.ToUtf8(), "Invalid voice profile name!");
    EXPECT_TRUE(AsrCalls().empty());
}

TEST_F(SpeechProfileActionsTest, TrainingStoresTheAdaptationTimeOnlyAfterASpeakerTrainingThatEndedWell) {
    app.SpeechRecognitionEnabled = true;
    StartAsr();
    // An MFMLV row is present for the training. trainOne starts training, then has the fake
    // capture "yes" as the spoken word.
    Insert("MFMLV", {{"MLVIDL", 1}, {"MLVIDR", 1}, {"MLVTYP", 1}, {"MLVVAL", "YES"}});
    const DialogStep trainOne = [&](VoiceTrainingDlg& dialog) {
        dialog.Train();
        Capture("yes");
    };
    const DialogStep acceptAndSave = [](VoiceTrainingDlg& dialog) {
        dialog.Accept();
        dialog.Save();
    };
    struct Case {
        const char* name;
        std::u16string parameters;
        std::vector<DialogStep> steps;
        int adaptationTime;
        int codeBefore;
        int code;
        const char* stored;
    };
    // A saved speaker training stores the fake's time. A cancel gives -8 and stores nothing.
    // Closing without training stores "0", even when the fake reports 1500. An earlier -5 stays
    // and blocks the store. User-word training never writes VAR(1).
    const Case cases[] = {
        {"trained and saved", SpeakerTraining(u"0"), {trainOne, acceptAndSave}, 1500, 99, 0, "1500"},
        {"cancelled", SpeakerTraining(u"0"), {[](VoiceTrainingDlg& d) { d.Cancel(); }}, 1500, 0, -8, "kept"},
        {"closed without training", SpeakerTraining(u"0"), {[](VoiceTrainingDlg& d) { d.EndDialog(0); }}, 0, 0, 0,
         "0"},
        // The time of the profile loaded for training is shown, not stored.
        {"closed without saving a profile that had a time", SpeakerTraining(u"0"),
         {[](VoiceTrainingDlg& d) { d.EndDialog(0); }}, 1500, 0, 0, "0"},
        {"closed without training after a failure", SpeakerTraining(u"0"),
         {[](VoiceTrainingDlg& d) { d.EndDialog(0); }}, 0, -5, -5, "kept"},
        {"user words trained and saved", UserWordsTraining(), {trainOne, acceptAndSave}, 1500, 99, 0, "kept"},
    };
    for (const Case& c : cases) {
        app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
        Call<void(int)>("FakeSpeechSetAdaptationTime")(c.adaptationTime);
        ActionError error = Train(c.parameters, c.steps, c.codeBefore);
        EXPECT_EQ(error.code, c.code) << c.name << " " << error.message.ToUtf8();
        EXPECT_EQ(Var(1), c.stored) << c.name;
    }
    // After all cases, the WSA file holds what the fake wrote on saving, and the temporary TSA
    // file is gone.
    std::ifstream saved(Folder() / "Anna.ENU.WSA");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "saved");
    EXPECT_FALSE(Exists("Anna.ENU.TSA")) << "no working file is left";
}

}  // namespace
}  // namespace wc
