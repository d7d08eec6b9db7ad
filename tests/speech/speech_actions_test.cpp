// The speech control actions, the raise-event action and the file delete
// and move actions, run on a page with the fake libraries: the error
// records they leave and the calls that reach the libraries.
#include <gtest/gtest.h>

#include <fstream>

#include "actions/action_families.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "speech/speech_fixture.h"
#include "speech/voice_signal_dialog.h"

namespace wc {
namespace {

// Registers the speech and file move action routines and builds one page. Tests call Run with an
// action number and its parameter text, with U+0002 separating the parameters of actions that take
// several.
class SpeechActionsTest : public test::SpeechTest {
protected:
    SpeechActionsTest() {
        RegisterSpeechActions();
        RegisterFileMoveActions();
        Page(1, "P", 240, 320);
    }
    ~SpeechActionsTest() override {
        // Every action number the tests run is unregistered, so no registration carries over into
        // other tests.
        for (int n : {77, 85, 91, 92, 95, 105, 106, 262, 316, 336, 337}) UnregisterActionRoutine(n);
    }
};

// The fixture leaves recognition and output switched off. In that state each action returns code 0
// and reaches neither library, whatever its parameter.
TEST_F(SpeechActionsTest, SwitchedOffTheActionsOnlyClearTheRecord) {
    for (int number : {92, 85, 336, 337, 91, 316}) {
        ClearCalls();
        ActionError error = Run(number, u"\"x\"");
        EXPECT_EQ(error.code, 0) << number;
        EXPECT_TRUE(AsrCalls().empty() && TtsCalls().empty()) << number;
    }
}

// Both switches are on, but neither library is started, so each action fails with the client's
// not-initialised error. The id is the action's id, a semicolon, then the client's id: 92 gives
// "1.347;5.21", and 5.21 is the id StopSpeaking leaves in the binding tests. The actionId is 700
// in every case.
TEST_F(SpeechActionsTest, FailuresCarryTheActionsIdBeforeTheClients) {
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
        {92, u"", kTtsNotInitialised, "1.347;5.21", "TTS not initialized!"},
        {85, u"", kAsrNotInitialised, "1.352;5.101", "ASR not initialized!"},
        {336, u"\"\\rec.raw\"", kAsrNotInitialised, "1.1189;5.115", "ASR not initialized!"},
        {337, u"", kAsrNotInitialised, "1.1190;5.117", "ASR not initialized!"},
        {262, u"VPRF(Ann)\x02\"one\"", kAsrNotInitialised, "1.420;5.149", "ASR not initialized!"},
    };
    for (const Case& c : cases) {
        ActionError error = Run(c.number, c.parameters);
        EXPECT_EQ(error.code, c.code) << c.number;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.number;
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.number;
        EXPECT_EQ(error.actionId, 700) << c.number;
    }
}

// An empty file name is passed on as "", and a name starting with a backslash is placed under the
// root folder.
TEST_F(SpeechActionsTest, RecordingAndStoppingReachTheLibrary) {
    app.SpeechRecognitionEnabled = true;
    StartAsr();
    ClearCalls();
    EXPECT_EQ(Run(336, u"\"\"").code, 0);
    EXPECT_EQ(Run(336, u"\"\\rec.raw\"").code, 0);
    EXPECT_EQ(Run(337, u"").code, 0);
    EXPECT_EQ(AsrCalls("IStartAudioRecording"),
              (std::vector<std::string>{"IStartAudioRecording \"\"",
                                        "IStartAudioRecording \"" + (root.path() / "rec.raw").string() + "\""}));
    EXPECT_EQ(AsrCalls("IStopAudioRecording").size(), 1u);
    // Each page that closes stops recognition through 85, as 85 itself does.
    ClearCalls();
    EXPECT_EQ(Run(85, u"").code, 0);
    EXPECT_EQ(AsrCalls(), (std::vector<std::string>{"IStopRecognizer", "IStopRecognizer"}));
    // The fake now returns 1 from IStopAudioRecording, and the action reports kAsrLibraryError
    // with client id 5.118, where the not-initialised case of the same action gave 5.117.
    asr.SetResult("IStopAudioRecording", 1);
    ActionError error = Run(337, u"");
    EXPECT_EQ(error.code, kAsrLibraryError);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.1190;5.118");
}

// The profile comes either from a literal VPRF(...), matched in any letter case, or from
// evaluating the parameter, as "Bob" shows. The file is the profile name plus ".ENU.WUD" in
// demo/VoiceProfiles under the root. A wildcard, a path or ".." is refused with id 1.420 before
// any library call. VPRF(Ann without its parenthesis yields an empty profile name and still
// reaches the library.
TEST_F(SpeechActionsTest, RemovingATrainedWordNamesTheProfileFileInsideItsFolder) {
    StartAsr();
    struct Case {
        const char* name;
        const char16_t* parameters;
        const char* file;  // nullptr: refused before the library
    };
    const Case cases[] = {
        {"literal profile", u"VPRF(Ann)\x02\"one\"", "Ann.ENU.WUD"},
        {"literal in small letters", u"vprf(Ann)\x02\"one\"", "Ann.ENU.WUD"},
        {"wildcard", u"\"A*\"\x02\"one\"", nullptr},
        {"evaluated profile", u"\"Bob\"\x02\"two\"", "Bob.ENU.WUD"},
        {"no closing parenthesis", u"VPRF(Ann\x02\"one\"", ".ENU.WUD"},
        {"a path", u"\"..\\..\\Wendrel\"\x02\"one\"", nullptr},
        {"a parent folder", u"\"..\"\x02\"one\"", nullptr},
    };
    for (const Case& c : cases) {
        ClearCalls();
        ActionError error = Run(262, c.parameters);
        std::vector<std::string> calls = AsrCalls("IUSW_RemoveWordFromStoredProfile");
        if (!c.file) {
            EXPECT_TRUE(calls.empty()) << c.name;
            EXPECT_EQ(error.errorId.ToUtf8(), "1.420") << c.name;
            EXPECT_NE(error.code, 0) << c.name;
            continue;
        }
        EXPECT_EQ(error.code, 0) << c.name;
        ASSERT_EQ(calls.size(), 1u) << c.name;
        // The expected path uses a forward slash before the file name.
        std::string folder = (root.path() / "demo" / "VoiceProfiles").string() + "/";
        EXPECT_NE(calls[0].find("\"" + folder + c.file + "\""), std::string::npos) << calls[0];
    }
}

// VOICE_LANG_ASR is stored as 2, and the setup sets no language number. Reload (91) shuts the
// recogniser down and initialises it again with the stored language's name and code, "French Full"
// and demo.FRF.WCT, so it reads the setting at run time.
TEST_F(SpeechActionsTest, ReloadingStartsTheLibraryInTheLanguageSetNow) {
    app.SpeechRecognitionEnabled = true;
    Insert("MFTER", {{"TERPAR", "VOICE_LANG_ASR"}, {"TERVAL", "2"}});
    AsrSetup setup;
    setup.acousticMode = Text(u"Full");
    ASSERT_EQ(Client().InitializeAsr(std::move(setup)), Text());
    ClearCalls();
    EXPECT_EQ(Run(91, u"").code, 0);
    std::vector<std::string> calls = AsrCalls("IInitialize");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\"French Full\""), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("demo.FRF.WCT"), std::string::npos) << calls[0];
    EXPECT_EQ(AsrCalls()[0], "IStopRecognizer") << "the library is shut down first";
}

// A project whose voice words are English (1) and French (2), with events
// for them; the recogniser runs in English.
class LanguageSwitchTest : public SpeechActionsTest {
protected:
    // In MFMLV, MLVIDL holds the language number, MLVIDR the word id, and MLVTYP 1 marks voice
    // words. One page action per event, in ACTORD order, gives EventNames a fixed order.
    LanguageSwitchTest() {
        app.SpeechRecognitionEnabled = true;
        Insert("MFTER", {{"TERPAR", "VOICE_LANG_ASR"}, {"TERVAL", "1"}});
        struct Word {
            int id;
            const char* english;
            const char* french;
        };
        // "on" becomes "an", itself a word of the list that becomes "bei";
        // "maybe" and "later" have no translation.
        const Word words[] = {{1, "yes", "oui"}, {2, "no", "non"},     {3, "on", "an"},    {4, "an", "bei"},
                              {5, "it's", "c'est"}, {6, "maybe", nullptr}, {7, "later", ""}};
        for (const Word& w : words) {
            Insert("MFMLV", {{"MLVIDL", 1}, {"MLVIDR", w.id}, {"MLVTYP", 1}, {"MLVVAL", w.english}});
            // "maybe" gets no French row and "later" an empty one; both keep their events through
            // the switch.
            if (w.french) Insert("MFMLV", {{"MLVIDL", 2}, {"MLVIDR", w.id}, {"MLVTYP", 1}, {"MLVVAL", w.french}});
        }
        int order = 0;
        // These are actions on control -2 of page 1, ordered 1 to 8, each running 92 with no
        // parameter; X1 is not a voice event and keeps its name in every test.
        for (const char* event : {"V_YES", "V_no", "V_on", "V_an", "V_it's", "V_maybe", "V_later", "X1"}) {
            Action(1, -2, event, ++order, 92, "");
        }
        // Recognition runs in English before every test, and the calls of that start are cleared.
        StartIn(1);
    }
    void StartIn(int language) {
        AsrSetup setup;
        setup.languageNumber = language;
        setup.acousticMode = Text(u"Full");
        ASSERT_EQ(Client().InitializeAsr(std::move(setup)), Text());
        ClearCalls();
    }
    // Returns the event names in ACTORD order, so each position matches the order of the list
    // above.
    std::vector<std::string> EventNames() {
        Query query(app.ProjectConnection.get());
        EXPECT_TRUE(query.Execute(u"Select ACTEVN From MFACT Order By ACTORD"));
        std::vector<std::string> names;
        for (bool row = query.MoveFirst(); row && !query.IsEof(); row = query.MoveNext()) {
            names.push_back(query.GetFieldText(0).ToUtf8());
        }
        return names;
    }
    std::string Setting() {
        Query query(app.ProjectConnection.get());
        return ReadTerminalParameter(query, u"VOICE_LANG_ASR").ToUtf8();
    }
    // SQL with a trigger body, which the injection guard refuses from the client.
    void Unguarded(const std::string& sql) {
        // The guard is off for this one statement only.
        app.ProjectConnection->injectionGuard = false;
        Exec(sql);
        app.ProjectConnection->injectionGuard = true;
    }
    // The names as inserted, expected whenever a switch changes nothing or is rolled back.
    const std::vector<std::string> english = {"V_YES", "V_no", "V_on", "V_an", "V_it's", "V_maybe", "V_later", "X1"};
};

// The switch renames V_YES to V_oui, so the old name is matched without regard to case; switching
// back writes the list's spelling, V_yes.
TEST_F(LanguageSwitchTest, TheEventsFollowTheirWordsIntoTheNewLanguageAndRecognitionStartsInIt) {
    EXPECT_EQ(Run(95, u"2").code, 0);
    // Each event is renamed once, by its name before the switch; words
    // without a translation keep their events.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"V_oui", "V_non", "V_an", "V_bei", "V_c'est", "V_maybe",
                                                      "V_later", "X1"}));
    EXPECT_EQ(Setting(), "2");
    std::vector<std::string> calls = AsrCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "IStopRecognizer") << "the recogniser is shut down first";
    // Initialisation uses the French name and file code, as reload (91) does.
    calls = AsrCalls("IInitialize");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\"French Full\""), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("demo.FRF.WCT"), std::string::npos) << calls[0];
    EXPECT_EQ(Client().LanguageNumber(), 2) << "profiles are looked up with the new code";

    // And back: the French words return to the English ones.
    ClearCalls();
    // The way back renames each event once too: V_an, which came from "on", returns to V_on, and
    // V_bei returns to V_an.
    EXPECT_EQ(Run(95, u"1").code, 0);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"V_yes", "V_no", "V_on", "V_an", "V_it's", "V_maybe",
                                                      "V_later", "X1"}));
}

// French rows of kinds 2 and 3 with ids 6 and 1 would give "peut-etre" and "bonjour" if the kind
// were ignored; the names stay as in the plain switch.
TEST_F(LanguageSwitchTest, OnlyAVoiceWordOfTheNewLanguageTranslatesAVoiceWord) {
    // Texts of other kinds share the ids of the voice words.
    Insert("MFMLV", {{"MLVIDL", 2}, {"MLVIDR", 6}, {"MLVTYP", 2}, {"MLVVAL", "peut-etre"}});
    Insert("MFMLV", {{"MLVIDL", 2}, {"MLVIDR", 1}, {"MLVTYP", 3}, {"MLVVAL", "bonjour"}});
    // Deleting and re-inserting the French voice row for id 1 puts it after the kind 3 row, so the
    // result cannot come from the voice row simply being the first one found for the id.
    Exec("Delete From MFMLV Where MLVIDL = 2 And MLVIDR = 1 And MLVTYP = 1");
    Insert("MFMLV", {{"MLVIDL", 2}, {"MLVIDR", 1}, {"MLVTYP", 1}, {"MLVVAL", "oui"}});
    EXPECT_EQ(Run(95, u"2").code, 0);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"V_oui", "V_non", "V_an", "V_bei", "V_c'est", "V_maybe",
                                                      "V_later", "X1"}));
}

// "01" names the running language 1 and counts as the same number. 9 is unknown and fails with
// -1106 and id 1.386. With recognition off the action returns 0. In every case the library is
// neither shut down nor started, and the events and the setting stay as they were.
TEST_F(LanguageSwitchTest, TheSameLanguageAnUnknownOneOrRecognitionOffChangeNothing) {
    struct Case {
        const char* name;
        bool recognition;
        const char16_t* parameter;
        int code;
        const char* id;
    };
    const Case cases[] = {
        {"the same number", true, u"\"01\"", 0, ""},
        {"no such language", true, u"9", -1106, "1.386"},
        {"recognition off", false, u"2", 0, ""},
    };
    for (const Case& c : cases) {
        app.SpeechRecognitionEnabled = c.recognition;
        ClearCalls();
        ActionError error = Run(95, c.parameter);
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.name;
        EXPECT_TRUE(AsrCalls("IUninitialize").empty() && AsrCalls("IInitialize").empty()) << c.name;
        EXPECT_TRUE(Client().AsrBound()) << c.name << ": recognition keeps running";
        EXPECT_EQ(EventNames(), english) << c.name;
        EXPECT_EQ(Setting(), "1") << c.name;
    }
}

// Each row breaks one step with a trigger or a renamed table. The action reports its code, id and
// message, then puts back the setting and every event already renamed; in the second-rename row
// all names return. Recognition stays stopped and IInitialize is never called, so the recogniser
// was shut down before the failing step.
TEST_F(LanguageSwitchTest, AFailureRollsTheSettingAndEveryRenamedEventBack) {
    struct Case {
        const char* name;
        std::string make;
        std::string undo;
        int code;
        const char* id;
        const char* message;
    };
    const Case cases[] = {
        {"the setting is refused",
         "Create Trigger REFUSE Before Update On MFTER Begin Select Raise(Abort, 'refused'); End",
         "Drop Trigger REFUSE", -108, "1.378", "Error modifying defalut ASR language!"},
        {"the second rename is refused",
         "Create Trigger REFUSE Before Update On MFACT When NEW.ACTEVN = 'V_non' "
         "Begin Select Raise(Abort, 'refused'); End",
         "Drop Trigger REFUSE", -103, "1.381", "Error updating word events!\r\nrefused"},
        {"no word list", "Alter Table MFMLV Rename To MFMLV_AWAY", "Alter Table MFMLV_AWAY Rename To MFMLV", -103,
         "1.379", "Error reading word list!\r\nno such table: MFMLV"},
    };
    for (const Case& c : cases) {
        // The trigger or rename goes in unguarded and is undone after the checks.
        Unguarded(c.make);
        ActionError error = Run(95, u"2");
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << c.name;
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.name;
        EXPECT_EQ(error.actionId, 700) << c.name;
        EXPECT_EQ(EventNames(), english) << c.name;
        EXPECT_EQ(Setting(), "1") << c.name;
        EXPECT_FALSE(Client().AsrBound()) << c.name << ": recognition stays shut down";
        EXPECT_TRUE(AsrCalls("IInitialize").empty()) << c.name;
        Unguarded(c.undo);
        // Each row starts again with English recognition running.
        StartIn(1);
    }
}

// Steps run one after another inside the page's loop. The first runs the signal dialog action
// (316). The second reads the result window while the dialog is open and closes the dialog with
// kExit. The third runs after the dialog returns.
TEST_F(SpeechActionsTest, TheSignalDialogHoldsTheResultWindowAndGivesItBackToThePage) {
    app.SpeechRecognitionEnabled = true;
    StartAsr();
    ui::WindowHandle during = ui::WindowHandle::None;
    test::StepDriver steps;
    steps.Then([&] {
        ActionCall call;
        call.parameters = Text(u"\"Signal\"\x02\"Heard\"");
        RunActionRoutine(*FindRoutine(316), Current(), call);
    }).Then([&] {
        // Inside the dialog's own loop.
        during = Client().ResultWindow();
        ui::PostMessage(during, ui::WM_COMMAND, VoiceSignalDlg::kExit, 0);
    }).Then([&] {
        EXPECT_NE(during, app.MessageWindow) << "the dialog held the slot";
        EXPECT_EQ(Client().ResultWindow(), app.MessageWindow) << "results go to the page again";
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(SpeechActionsTest, RaisingEventsOfControlsAndOfThePage) {
    // Voice word 7 of language 5 is "sim" (kind 0), and recognition is started in language 5 to
    // use it.
    Insert("MFTER", {{"TERPAR", "VOICE_LANG_ASR"}, {"TERVAL", "5"}});
    Insert("MFMLV", {{"MLVIDL", 5}, {"MLVIDR", 7}, {"MLVTYP", 0}, {"MLVVAL", "sim"}});
    AsrSetup setup;
    setup.languageNumber = 5;
    ASSERT_EQ(Client().InitializeAsr(std::move(setup)), Text());
    // Control 12 of page 1, with X1 in its event list.
    Control(1, 12, 1, 0, 0, 50, 20, {{"PGDEVN", test::Events({"X1"})}});
    Trace(1, 12, "X1", 1, "click 12");
    Trace(1, -2, "S_(8)", 1, "idle");
    Trace(1, -2, "V_sim", 1, "V_sim");
    Trace(1, -2, "V_7", 1, "V_7");
    Trace(1, -2, "V_(1)", 1, "V_(1)");
    struct Case {
        const char16_t* parameters;
        std::vector<std::string> trace;
    };
    // CTRL(12) targets the control, and an empty first parameter targets the page. V_7 is turned
    // into V_sim through the word list. V_8, which has no row, raises nothing. V_(1) is raised as
    // written. V_7 on the control, and a name carrying quote text, raise nothing.
    const Case cases[] = {
        {u"CTRL(12)\x02X1", {"click 12"}},
        {u"\x02S_(8)", {"idle"}},
        {u"\x02V_7", {"V_sim"}},
        {u"\x02V_8", {}},
        {u"\x02V_(1)", {"V_(1)"}},
        {u"CTRL(12)\x02V_7", {}},
        {u"\x02V_7' Or 1=1", {}},
    };
    for (const Case& c : cases) {
        trace.clear();
        ActionError error = Run(77, c.parameters);
        EXPECT_EQ(trace, c.trace) << Text(c.parameters).ToUtf8();
        // Whether or not an event is raised, the error record keeps its code of 99.
        EXPECT_EQ(error.code, 99) << "the record is left as it was";
    }
}

// The cases run in order and depend on each other: the first move creates c.txt, the next move
// fails because full\b.txt exists, and the last delete removes c.txt. A trailing backslash deletes
// the empty folder; on a full folder it fails with -516 (1.406). Without it, the folder is handled
// like a missing file (-513, 1.407). A move fails with -514 (1.408) both onto an existing file and
// from a missing one.
TEST_F(SpeechActionsTest, DeletingAndMovingFiles) {
    root.WriteFile("a.txt", "a");
    root.WriteFile("full/b.txt", "b");
    std::filesystem::create_directories(root.path() / "empty");
    struct Case {
        int number;
        const char16_t* parameters;
        int code;
        const char* id;
    };
    const Case cases[] = {
        {105, u"\"\\empty\\\"", 0, ""},
        {105, u"\"\\full\\\"", -516, "1.406"},
        {105, u"\"\\full\"", -513, "1.407"},
        {105, u"\"\\missing.txt\"", -513, "1.407"},
        {106, u"\"\\a.txt\"\x02\"\\c.txt\"", 0, ""},
        {106, u"\"\\c.txt\"\x02\"\\full\\b.txt\"", -514, "1.408"},
        {106, u"\"\\missing.txt\"\x02\"\\d.txt\"", -514, "1.408"},
        {105, u"\"\\c.txt\"", 0, ""},
    };
    for (const Case& c : cases) {
        ActionError error = Run(c.number, c.parameters);
        EXPECT_EQ(error.code, c.code) << Text(c.parameters).ToUtf8();
        EXPECT_EQ(error.errorId.ToUtf8(), c.id) << Text(c.parameters).ToUtf8();
        // Every failure also carries a message.
        if (c.code != 0) {
            EXPECT_FALSE(error.message.IsEmpty());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(root.path() / "empty"));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "c.txt"));
    EXPECT_TRUE(std::filesystem::exists(root.path() / "full" / "b.txt")) << "an existing file is not replaced";
    // The whole parameter of 105 is one expression, U+0002 included.
    root.WriteFile("x\x02y", "z");
    EXPECT_EQ(Run(105, u"\"\\x\x02y\"").code, 0);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "x\x02y"));
}

}  // namespace
}  // namespace wc
