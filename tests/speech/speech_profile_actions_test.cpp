// The voice profile and signal actions on a page with the fake recognition
// library: the switches they need, their error records, the profile files
// they hand over or delete and the values they store.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/variable_store.h"
#include "speech/speech_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

constexpr int kProfileActions[] = {89, 90, 107, 258, 259, 260, 261};

class SpeechProfileActionsTest : public test::SpeechTest {
protected:
    SpeechProfileActionsTest() {
        RegisterSpeechProfileActions();
        Page(1, "P", 240, 320);
    }
    ~SpeechProfileActionsTest() override {
        for (int n : kProfileActions) UnregisterActionRoutine(n);
    }

    fs::path Folder() { return root.path() / "demo" / "VoiceProfiles"; }
    void WriteProfile(const std::string& name, std::initializer_list<const char*> extensions) {
        for (const char* extension : extensions) root.WriteFile("demo/VoiceProfiles/" + name + ".ENU." + extension, "x");
    }
    bool Exists(const std::string& file) { return fs::exists(Folder() / file); }
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
};

TEST_F(SpeechProfileActionsTest, SwitchedOffTheActionsOnlyClearTheRecord) {
    StartAsr();
    StartTts();
    ClearCalls();
    app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
    for (int number : {89, 90, 258, 107}) {
        ActionError error = Run(number, u"VPRF(Anna)\x02" u"1\x02VAR(1)\x02" u"1\x02" u"1");
        EXPECT_EQ(error.code, 0) << number;
    }
    // 107 needs both sides: recognition alone is not enough.
    app.SpeechRecognitionEnabled = true;
    EXPECT_EQ(Run(107, u"1\x02" u"1").code, 0);
    EXPECT_FALSE(Client().SpeakBackResults());
    EXPECT_TRUE(AsrCalls().empty()) << AsrCalls()[0];
    EXPECT_EQ(Var(1), "kept");
}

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
    asr.SetResult("IUSW_FetchTrainedWordsList", 1);
    ActionError error = Run(261, u"VPRF(Anna)\x02VAR(1)\x02VAR(2)\x02\"\"");
    EXPECT_EQ(error.code, kAsrLibraryError);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.419;5.152");
    EXPECT_EQ(Var(1), "") << "nothing is stored after a failure";
}

TEST_F(SpeechProfileActionsTest, ApplyingHandsOverTheProfilesExistingFiles) {
    app.SpeechRecognitionEnabled = true;
    StartAsr();
    Call<void(int)>("FakeSpeechSetAdaptationTime")(1500);
    WriteProfile("Anna", {"WSA", "WEF", "WUD", "TSA"});
    const std::string folder = Folder().string() + "/";
    ClearCalls();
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
    EXPECT_EQ(Run(90, u"\"Bob\"\x02" u"0\x02VAR(1)\x02" u"1\x02" u"1").code, 0);
    EXPECT_EQ(AsrCalls(), (std::vector<std::string>{"IUSW_ApplyProfile null 1"}));
    EXPECT_EQ(Var(1), "1500");

    // Removing the applied profile: no files, standard words kept.
    ClearCalls();
    EXPECT_EQ(Run(258, u"1\x02" u"1").code, 0);
    EXPECT_EQ(AsrCalls()[0], "IUSW_ApplyProfile null 1");
    EXPECT_EQ(AsrCalls()[1].rfind("ISPA_ApplyProfile null null null", 0), 0u) << AsrCalls()[1];

    // A name that reaches outside the profile folder reaches no library.
    root.WriteFile("demo/x.ENU.WUD", "x");
    ClearCalls();
    ActionError error = Run(90, u"\"..\\x\"\x02" u"0\x02VAR(1)\x02" u"1\x02" u"1");
    EXPECT_EQ(error.errorId.ToUtf8(), "1.376");
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(AsrCalls().empty());
}

TEST_F(SpeechProfileActionsTest, DeletingRemovesTheChosenSetsFilesInOrderAndStopsAtTheFirstThatStays) {
    // Deleting needs no speech switch; the language code is the client's.
    StartAsr();
    const std::vector<std::string> all = {"WSA", "WEA", "WEF", "TXT", "WUD", "TSA", "TEA", "TEF", "TMP"};
    auto writeAll = [&] {
        for (const std::string& extension : all) root.WriteFile("demo/VoiceProfiles/Anna.ENU." + extension, "x");
    };
    struct Case {
        const char16_t* parameters;
        std::vector<std::string> left;
    };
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
    for (const char16_t* parameters : {u"\"..\\victim\"\x02" u"0\x02" u"1", u"VPRF(../victim)\x02" u"0\x02" u"1"}) {
        ActionError refused = Run(259, parameters);
        EXPECT_NE(refused.code, 0);
        EXPECT_TRUE(fs::exists(root.path() / "demo" / "victim.ENU.WUD")) << Text(parameters).ToUtf8();
    }
}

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
        EXPECT_EQ(calls[0], "IUSW_FetchTrainedWordsList \"" + (Folder() / "Anna.ENU.WUD").string() + "\"");
    }
}

TEST_F(SpeechProfileActionsTest, SignalLevelsThresholdAndFeedbackSwitches) {
    app.SpeechRecognitionEnabled = true;
    app.SpeechOutputEnabled = true;
    StartAsr();
    SetLevels(-300, 42);
    EXPECT_EQ(Run(260, u"VAR(1)\x02VAR(2)").code, 0);
    EXPECT_EQ(Var(1), "-300");
    EXPECT_EQ(Var(2), "42");

    ClearCalls();
    EXPECT_EQ(Run(89, u"-9000\x02" u"150").code, 0) << "ranges are not checked";
    EXPECT_EQ(AsrCalls("ISetSignalStrength"), (std::vector<std::string>{"ISetSignalStrength -9000 150"}));
    EXPECT_EQ(Client().SignalThreshold(), -9000);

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

}  // namespace
}  // namespace wc
