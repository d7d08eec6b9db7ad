// The speech output actions and the sound playback action on a page with the
// fake speech libraries: the text the engine is handed (spelling markup,
// spoken forms of characters, the bookmark), the repeat of the last speech,
// rate and volume, the language and voice choice, and the plays of a sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/query.h"
#include "data/terminal_parameters.h"
#include "platform/device_fs.h"
#include "platform/clock.h"
#include "speech/speech_fixture.h"
#include "support/sound_recorder.h"

namespace wc {
namespace {

// The spelling and normal markup strings the speech fake receives around spelled runs and spoken
// forms. The expected ISpeak texts are built from them.
const std::string kSpell = "\x1b\\tn=spell\\";
const std::string kNormal = "\x1b\\tn=normal\\";

// Fixture for the output actions. The destructor unregisters the five action numbers these tests
// run, including 93, the sound action.
class SpeechOutputActionsTest : public test::SpeechTest {
protected:
    SpeechOutputActionsTest() {
        RegisterSpeechOutputActions();
        Page(1, "P", 240, 320);
        app.SpeechOutputEnabled = true;
    }
    ~SpeechOutputActionsTest() override {
        for (int n : {86, 87, 93, 263, 264}) UnregisterActionRoutine(n);
    }
    // Inserts a key/value row into MFTER. The speech actions read their character tables there,
    // and the voice change reads and writes its language and voice settings there.
    void Parameter(const char* key, const std::string& value) {
        Insert("MFTER", {{"TERPAR", key}, {"TERVAL", value}});
    }
    // Only the ISpeak calls of the speech fake. Each one holds the quoted text handed over and a
    // trailing number.
    std::vector<std::string> Spoken() { return TtsCalls("ISpeak"); }
    // Reads a terminal parameter back through the project connection, to check what a voice change
    // wrote or left.
    std::string Setting(const char16_t* key) {
        Query query(app.ProjectConnection.get());
        return ReadTerminalParameter(query, key).ToUtf8();
    }
};

// Voice_Chars maps characters to spoken forms. The entries with an empty key or an empty form sit
// in the table but never appear in any expected output. The text is lowercased before it is handed
// over, and the fourth piece becomes ISpeak's trailing number: 0 in case one, 1 in case two, 0
// when absent.
TEST_F(SpeechOutputActionsTest, SpeakingHandsTheEngineItsMarkup) {
    StartTts();
    Parameter("Voice_Chars", "a\x05" "alpha\x04" "b\x05" "bravo\x04\x05" "empty key\x04" "c\x05");
    struct Case {
        const char* name;
        std::u16string parameters;
        std::string spoken;
    };
    const Case cases[] = {
        {"spelled with the character table", u"\"Ab1\"\x02" "1\x02" "1\x02" "0\x02" "0",
         "ISpeak \"" + kSpell + kNormal + "alpha" + kSpell + kNormal + "bravo" + kSpell + "1" + kNormal + "\" 0"},
        {"tables without spelling change nothing", u"\"Ab1\"\x02" "0\x02" "1\x02" "1", "ISpeak \"ab1\" 1"},
        {"spelled only", u"\"Xy\"\x02" "1", "ISpeak \"" + kSpell + "xy" + kNormal + "\" 0"},
    };
    for (const Case& c : cases) {
        ClearCalls();
        ActionError error = Run(86, c.parameters);
        EXPECT_EQ(error.code, 0) << c.name;
        EXPECT_EQ(Spoken(), std::vector<std::string>{c.spoken}) << c.name;
    }
}

// The second table runs over what the first left. "b" became "bee", then "bee" became "buzz",
// while the "b" inside "b-sound" was not replaced a second time.
TEST_F(SpeechOutputActionsTest, TheSecondTableSeesWhatTheFirstLeftAndKeysInsideSpokenFormsStay) {
    StartTts();
    Parameter("Voice_Chars", "a\x05" "b-sound\x04" "b\x05" "bee");
    Parameter("Voice_Chars_Dinamic", "bee\x05" "buzz");
    Run(86, u"\"ab\"\x02" "1\x02" "1");
    EXPECT_EQ(Spoken(), std::vector<std::string>{"ISpeak \"" + kSpell + kNormal + "b-sound" + kSpell + kNormal +
                                                 kNormal + "buzz" + kSpell + kSpell + kNormal + "\" 0"});
}

TEST_F(SpeechOutputActionsTest, OverlappingKeysLeaveNoMarkerAndTheSecondTableLeavesTheMarkupWhole) {
    StartTts();
    // "ab" takes the text before "b" may; the second table's keys are letters
    // and a backslash of the markup's.
    Parameter("Voice_Chars", "ab\x05" "alpha bravo\x04" "b\x05" "bravo");
    Parameter("Voice_Chars_Dinamic", "n\x05" "november\x04" "t\x05" "tango\x04" "\\\x05" "backslash");
    // With "ab" matched first, "b" finds nothing left to replace. The second table's "t" and
    // backslash keys leave the spelling markup as it was, and only "n" turns into "november".
    Run(86, u"\"abn\"\x02" "1\x02" "1");
    std::vector<std::string> spoken = Spoken();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], "ISpeak \"" + kSpell + kNormal + "alpha bravo" + kSpell + kNormal + "november" + kSpell +
                             kNormal + "\" 0");
    // No U+0002 or U+0003 may remain in the handed text, whatever the tables matched.
    EXPECT_EQ(spoken[0].find_first_of("\x02\x03"), std::string::npos);
}

// With listening active and quietWhileSpeaking on, a bookmark tag goes before the last character
// ("hell", then the tag, then "o"). A text ending in a backslash gets no tag. A spelled text gets
// the tag inside the spelled run.
TEST_F(SpeechOutputActionsTest, TheBookmarkMarksTheEndOfSpeechWhileListeningPauses) {
    StartTts();
    StartAsr();
    // The selection and the activation put the recognizer into a listening state before any speech
    // is handed over.
    ASSERT_EQ(Client().SelectWords(Entries(u"yes\x04" "1"), 1, false, 5000), Text());
    ASSERT_EQ(Client().ActivateRecognizer(false, 0, u"VAR(1)", nullptr, nullptr, true, u"", 1), Text());
    Client().quietWhileSpeaking = true;
    struct Case {
        std::u16string parameters;
        std::string spoken;
    };
    const Case cases[] = {
        {u"\"hello\"", "ISpeak \"hell\x1b\\mrk=0\\o\" 0"},
        {u"\"ends\\\"", "ISpeak \"ends\\\" 0"},
        {u"\"a\"\x02" "1", "ISpeak \"" + kSpell + "\x1b\\mrk=0\\a" + kNormal + "\" 0"},
    };
    for (const Case& c : cases) {
        ClearCalls();
        Run(86, c.parameters);
        EXPECT_EQ(Spoken(), std::vector<std::string>{c.spoken});
    }
}

TEST_F(SpeechOutputActionsTest, RepeatingSpeaksTheStoredTextAsAValue) {
    StartTts();
    // Nothing spoken yet: the record stays as it was.
    EXPECT_EQ(Run(263, u"").code, 99);
    EXPECT_TRUE(Spoken().empty());
    // A text that reads like an expression is spoken again as it was.
    app.ProjectVariables.Set(1, Text(u"VAR(2)\" + \"x"), true, VariableStore::kText);
    // Speaking VAR(1) stores lastSpeechParameters with the variable's value quoted, plus a
    // trailing U+0002. A repeat with 263 therefore speaks that text as it is, instead of
    // evaluating it again, and leaves the stored parameters unchanged.
    Run(86, u"VAR(1)\x02\x02\x02" "1");
    EXPECT_EQ(Client().lastSpeechParameters.ToUtf8(), "\"VAR(2)\" + \"x\"\x02\x02\x02" "1\x02");
    ClearCalls();
    EXPECT_EQ(Run(263, u"").code, 0);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"ISpeak \"var(2)\" + \"x\" 1"});
    EXPECT_EQ(Client().lastSpeechParameters.ToUtf8(), "\"VAR(2)\" + \"x\"\x02\x02\x02" "1\x02");
}

TEST_F(SpeechOutputActionsTest, SwitchedOffNothingIsSpokenOrKept) {
    StartTts();
    ClearCalls();
    app.SpeechOutputEnabled = false;
    // All four actions return 0 with output off, so the record is cleared even though no library
    // call is made and nothing is stored.
    for (int number : {86, 263, 87, 264}) EXPECT_EQ(Run(number, u"\"x\"\x02" "1").code, 0) << number;
    EXPECT_TRUE(TtsCalls().empty());
    EXPECT_TRUE(Client().lastSpeechParameters.IsEmpty());
}

// Before the engine starts, speaking, rate and volume each fail with their own id; volume is the
// second piece of 87. After the start, a volume of 150 is handed as 100 and a rate of 0 as 1. A
// failing ISetSpeed ends action 87 before the volume is set.
TEST_F(SpeechOutputActionsTest, RateAndVolumeAreClampedAndFailuresCarryTheirIds) {
    EXPECT_EQ(Run(86, u"\"x\"").errorId.ToUtf8(), "1.344;5.15");
    EXPECT_EQ(Run(87, u"10").errorId.ToUtf8(), "1.345;5.17");
    EXPECT_EQ(Run(87, u"\x02" "10").errorId.ToUtf8(), "1.346;5.19");
    StartTts();
    ClearCalls();
    EXPECT_EQ(Run(87, u"\x02" "150").code, 0);
    EXPECT_EQ(TtsCalls(), std::vector<std::string>{"ISetVolume 100"});
    ClearCalls();
    tts.SetResult("ISetSpeed", 1);
    ActionError error = Run(87, u"0\x02" "5");
    EXPECT_EQ(error.code, kTtsLibraryError);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.345;5.18");
    EXPECT_EQ(error.message.ToUtf8(), "ISetSpeed failed");
    EXPECT_EQ(TtsCalls(), std::vector<std::string>{"ISetSpeed 1"}) << "the volume is not reached";
}

// Language and voice start at 1. Each refused pair leaves the engine without calls and both
// settings unchanged. The accepted pair 1/2 first uninitializes, then initializes with "Tom", and
// writes Voice 2.
TEST_F(SpeechOutputActionsTest, ARefusedVoiceChangesNothingAndAnOfferedOneIsWrittenAndStarted) {
    Parameter("VOICE_LANG_TTS", "1");
    Parameter("Voice", "1");
    StartTts();
    struct Case {
        const char16_t* parameters;
        const char* id;
        const char* message;
    };
    const Case refused[] = {
        {u"4\x02" "1", "1.343;1.1195", "Invalid speech voice!"},
        {u"5\x02" "2", "1.343;1.1196", "Invalid speech voice!"},
        {u"1\x02" "3", "1.343;1.1192", "Invalid speech voice!"},
        {u"7\x02" "1", "1.343;1.1198", "Invalid speech language!"},
    };
    for (const Case& c : refused) {
        ClearCalls();
        ActionError error = Run(264, c.parameters);
        EXPECT_EQ(error.code, kTtsLibraryError) << c.id;
        EXPECT_EQ(error.errorId.ToUtf8(), c.id);
        EXPECT_EQ(error.message.ToUtf8(), c.message) << c.id;
        EXPECT_TRUE(TtsCalls().empty()) << c.id << ": the running engine is left alone";
        EXPECT_EQ(Setting(u"VOICE_LANG_TTS"), "1") << c.id;
        EXPECT_EQ(Setting(u"Voice"), "1") << c.id;
    }
    EXPECT_EQ(Run(86, u"\"x\"").code, 0) << "the engine still speaks";

    ClearCalls();
    EXPECT_EQ(Run(264, u"1\x02" "2").code, 0);
    std::vector<std::string> calls = TtsCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "IUninitialize") << "the running engine is shut down first";
    EXPECT_EQ(calls[1].rfind("IInitialize", 0), 0u);
    EXPECT_NE(calls[1].find("\"Tom\""), std::string::npos) << calls[1];
    EXPECT_EQ(Setting(u"Voice"), "2");
}

// Installs a fake clock, so the pauses between plays advance the clock's tick count instead of
// waiting. The destructor removes it. The recorder captures every play and can refuse plays
// through answer.
class SoundActionTest : public SpeechOutputActionsTest {
protected:
    SoundActionTest() { SetClock(&clock); }
    ~SoundActionTest() override { SetClock(nullptr); }
    // Maps the device path to a host path, creates its folders and writes a small wave file there.
    void WriteSound(const Text& devicePath) {
        std::filesystem::path path = ToHostPath(devicePath);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << test::WaveFile(8);
    }
    FakeClock clock{0};
    test::SoundRecorder recorder;
};

// An empty folder piece means the project folder \demo, and a folder with or without a trailing
// backslash means \Sounds. The pause falls only between plays: 2 plays with 50 wait 50, 3 with 200
// wait 400, and 1 waits nothing. A negative pause waits nothing, and a count of 0 plays nothing.
TEST_F(SoundActionTest, FilesArePlayedCountTimesWithThePauseBetween) {
    WriteSound(u"\\demo\\a.wav");
    WriteSound(u"\\Sounds\\a.wav");
    struct Case {
        const char16_t* parameters;
        const char* file;
        int count;
        std::int64_t waited;
    };
    const Case cases[] = {
        {u"\"a.wav\"\x02\"\"\x02" "2\x02" "50", "demo/a.wav", 2, 50},
        {u"\"a.wav\"\x02\"\\Sounds\"\x02" "3\x02" "200", "Sounds/a.wav", 3, 400},
        {u"\"a.wav\"\x02\"\\Sounds\\\"\x02" "1\x02" "200", "Sounds/a.wav", 1, 0},
        {u"\"a.wav\"\x02\"\"\x02" "3\x02-5", "demo/a.wav", 3, 0},
        {u"\"a.wav\"\x02\"\"\x02" "0\x02" "10", "", 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t before = recorder.Plays().size();
        std::uint32_t start = clock.TickCount();
        EXPECT_EQ(Run(93, c.parameters).code, 0) << c.file;
        std::vector<SoundPlay> plays = recorder.Plays();
        ASSERT_EQ(plays.size() - before, static_cast<std::size_t>(c.count)) << c.file;
        for (std::size_t i = before; i < plays.size(); ++i) {
            EXPECT_EQ(plays[i].kind, SoundPlay::Kind::File);
            EXPECT_TRUE(plays[i].file.generic_string().ends_with(c.file)) << plays[i].file;
        }
        // The fake clock moves only through the action's pauses, so the tick difference is exactly
        // the total pause.
        EXPECT_EQ(clock.TickCount() - start, c.waited) << c.file;
    }
}

// An empty file name beeps count times with the pause between (3 beeps, 400 ticks). A missing file
// fails with -509 even at count 0. When the recorder refuses, the action stops after the first
// play with -1.
TEST_F(SoundActionTest, BeepsMissingFilesAndRefusedPlays) {
    EXPECT_EQ(Run(93, u"\"\"\x02\"\"\x02" "3\x02" "200").code, 0);
    EXPECT_EQ(recorder.Count(SoundPlay::Kind::Beep), 3);
    EXPECT_EQ(clock.TickCount(), 400u);

    for (const char16_t* count : {u"1", u"0"}) {
        ActionError error = Run(93, u"\"none.wav\"\x02\"\"\x02" + std::u16string(count));
        EXPECT_EQ(error.code, -509);
        EXPECT_EQ(error.errorId.ToUtf8(), "1.353");
        EXPECT_EQ(error.message.ToUtf8(), "Sound file not found!");
    }
    WriteSound(u"\\demo\\a.wav");
    recorder.answer = false;
    ActionError error = Run(93, u"\"a.wav\"\x02\"\"\x02" "3");
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.errorId.ToUtf8(), "1.354");
    EXPECT_EQ(recorder.Count(SoundPlay::Kind::File), 1) << "the first refused play ends the action";
}

}  // namespace
}  // namespace wc
