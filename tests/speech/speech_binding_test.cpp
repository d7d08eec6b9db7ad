// The speech client's binding of both libraries and its text-to-speech
// operations over the fakes: missing libraries and exports, the clamps of
// speed and volume, the folder handed over, the language names.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "speech/speech_fixture.h"

namespace wc {
namespace {

using test::SpeechTest;

// Each operation before the start returns the not-initialised text and code, with its own id.
// UninitializeTts at this point returns success, and nothing reaches the library.
TEST_F(SpeechTest, TextToSpeechBeforeItsStartFailsAndCallsNothing) {
    struct Case {
        const char* name;
        std::function<Text(SpeechClient&)> call;
        const char* id;
    };
    const Case cases[] = {
        {"speak", [](SpeechClient& c) { return c.Speak(u"hello", false); }, "5.15"},
        {"speed", [](SpeechClient& c) { return c.SetSpeed(10); }, "5.17"},
        {"volume", [](SpeechClient& c) { return c.SetVolume(10); }, "5.19"},
        {"stop", [](SpeechClient& c) { return c.StopSpeaking(); }, "5.21"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(Client()).ToUtf8(), "TTS not initialized!") << c.name;
        EXPECT_EQ(Client().ErrorCode(), kTtsNotInitialised) << c.name;
        EXPECT_EQ(Client().ErrorId().ToUtf8(), c.id) << c.name;
    }
    EXPECT_EQ(Client().UninitializeTts(), Text());
    EXPECT_TRUE(TtsCalls().empty());
}

// StartTts hands over the root folder with a trailing slash, the language name, the voice, then
// speed and volume, 50 and 50.
TEST_F(SpeechTest, StartingTextToSpeechSendsTheHostFolderWithItsSlashAndTheClampedSettings) {
    StartTts();
    std::string folder = root.path().string() + "/";
    std::vector<std::string> calls = TtsCalls("IInitialize");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "IInitialize \"" + folder + "\" \"American English\" \"Jill\" ptr 50 50");

    // Speed 0 sends 1 and keeps 0; 250 sends 100; the next start sends the clamped values.
    struct Case {
        int requested;
        const char* sent;
    };
    for (Case c : {Case{0, "ISetSpeed 1"}, Case{250, "ISetSpeed 100"}}) {
        ClearCalls();
        EXPECT_EQ(Client().SetSpeed(c.requested), Text());
        EXPECT_EQ(TtsCalls(), std::vector<std::string>{c.sent});
        EXPECT_EQ(Client().Speed(), c.requested);
    }
    ClearCalls();
    // A volume of -5 is sent as 0.
    EXPECT_EQ(Client().SetVolume(-5), Text());
    EXPECT_EQ(TtsCalls(), std::vector<std::string>{"ISetVolume 0"});
    ClearCalls();
    StartTts();
    EXPECT_EQ(TtsCalls("IInitialize")[0], "IInitialize \"" + folder + "\" \"American English\" \"Jill\" ptr 100 0");

    // A refused speed keeps the last accepted one.
    tts.SetResult("ISetSpeed", 1);
    // The fake refuses ISetSpeed, and the failure text names that export.
    EXPECT_EQ(Client().SetSpeed(30).ToUtf8(), "ISetSpeed failed");
    EXPECT_EQ(Client().ErrorCode(), kTtsLibraryError);
    // 5.18 marks a library failure of SetSpeed, where 5.17 marked the not-initialised one.
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.18");
    EXPECT_EQ(Client().Speed(), 250);
}

// A refused IInitialize is followed by one IUninitialize, and the client reports kTtsLibraryError
// with id 5.14.
TEST_F(SpeechTest, AFailedTextToSpeechStartIsUninitialisedAndReported) {
    tts.SetResult("IInitialize", 1);
    EXPECT_EQ(Client().InitializeTts(u"\\", u"ENU", u"American English", u"Jill").ToUtf8(), "IInitialize failed");
    EXPECT_EQ(Client().ErrorCode(), kTtsLibraryError);
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.14");
    EXPECT_EQ(TtsCalls("IUninitialize").size(), 1u);
}

// IUninitialize fails in both rounds, yet UninitializeTts returns success and unbinds each time.
// The library stays loaded, and the log line appears once for the two rounds.
TEST_F(SpeechTest, ALibraryWhoseThreadDidNotStopStaysLoadedAndTheLogSaysSoOnce) {
    std::vector<std::string> logged;
    // The previous sink is kept and restored after the rounds, so nothing later writes into this
    // local vector.
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    tts.SetResult("IUninitialize", 1);
    for (int round = 0; round < 2; ++round) {
        StartTts();
        EXPECT_EQ(Client().UninitializeTts(), Text());
        EXPECT_FALSE(Client().TtsBound());
    }
    SetLogSink(previous);
    EXPECT_EQ(logged, std::vector<std::string>{"QOR_TTS_DLL has a thread that did not stop; it stays loaded"});
    EXPECT_EQ(TtsCalls("IUninitialize").size(), 2u);
}

// Loads a text-to-speech fake that lacks the volume export, with the usual recognition fake.
class SpeechWithoutVolumeTest : public SpeechTest {
protected:
    SpeechWithoutVolumeTest() : SpeechTest(FAKE_SPEECH_ASR, FAKE_SPEECH_TTS_NO_VOLUME) {}
};

// The missing export stops the start before IInitialize with id 5.11, and no partial binding is
// kept.
TEST_F(SpeechWithoutVolumeTest, ALibraryLackingAnExportIsNoBindingAndNothingOfItIsCalled) {
    EXPECT_EQ(Client().InitializeTts(u"\\", u"ENU", u"American English", u"Jill").ToUtf8(),
              "Error loading QOR_TTS_DLL functions!");
    EXPECT_EQ(Client().ErrorCode(), kSpeechExportMissing);
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.11");
    EXPECT_TRUE(TtsCalls().empty()) << "IInitialize is not called";
    // The partial binding does not count: every operation says so, none reaches the library.
    EXPECT_FALSE(Client().TtsBound());
    EXPECT_EQ(Client().Speak(u"x", false).ToUtf8(), "TTS not initialized!");
    EXPECT_EQ(Client().SetVolume(5).ToUtf8(), "TTS not initialized!");
    EXPECT_TRUE(TtsCalls().empty());
}

class SpeechWithoutFreeTest : public SpeechTest {
protected:
    SpeechWithoutFreeTest() : SpeechTest(FAKE_SPEECH_ASR_NO_FREE, FAKE_SPEECH_TTS) {}
};

// The recognition counterpart of the missing export, reported with id 5.83.
TEST_F(SpeechWithoutFreeTest, ARecognitionLibraryLackingItsLastExportIsNoBindingEither) {
    EXPECT_EQ(Client().InitializeAsr(AsrSetup()).ToUtf8(), "Error loading QOR_ASR_DLL functions!");
    EXPECT_EQ(Client().ErrorCode(), kSpeechExportMissing);
    EXPECT_EQ(Client().ErrorId().ToUtf8(), "5.83");
    EXPECT_FALSE(Client().AsrBound());
    EXPECT_TRUE(AsrCalls().empty()) << "IInitialize is not called";
    Text list;
    // Fetching trained words also needs a binding, so it fails the same way.
    EXPECT_EQ(Client().FetchTrainedWords(u"\\p.WUD", list).ToUtf8(), "ASR not initialized!");
    EXPECT_TRUE(AsrCalls().empty());
}

TEST_F(SpeechTest, MissingLibrariesReportTheirLoadingErrors) {
    std::filesystem::remove(asr.Path());
    std::filesystem::remove(tts.Path());
    // The files are gone from the program folder (the test's own handles do not count).
    app.UpperParts.Get<SpeechPart>().client.reset();
    SpeechClient client(app);
    struct Case {
        const char* name;
        std::function<Text()> start;
        const char* text;
        const char* id;
    };
    const Case cases[] = {
        {"text to speech", [&] { return client.InitializeTts(u"\\", u"ENU", u"a", u"b"); }, "Error loading QOR_TTS_DLL!",
         "5.1"},
        {"recognition", [&] { return client.InitializeAsr(AsrSetup()); }, "Error loading QOR_ASR_DLL!", "5.23"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.start().ToUtf8(), c.text) << c.name;
        EXPECT_EQ(client.ErrorCode(), kSpeechLibraryNotLoaded) << c.name;
        EXPECT_EQ(client.ErrorId().ToUtf8(), c.id) << c.name;
    }
}

// MapLanguageName sets the code and name for numbers 1 to 6, appending the suffix to the name: 2
// with "Full" gives FRF and "French Full". For 7 or 0 both outputs keep what they held, which is
// why they start as "old".
TEST(SpeechLanguageNames, NumbersGiveCodesAndEngineNames) {
    struct Case {
        int number;
        const char* suffix;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {1, "Compact", "ENU", "American English Compact"}, {2, "Full", "FRF", "French Full"},
        {3, "Compact", "GED", "German Germany Compact"},   {4, "Full", "JPJ", "Japanese Full"},
        {5, "Full", "PTP", "Portuguese Full"},             {6, "Compact", "SPE", "European Spanish Compact"},
        {7, "Full", "old", "old"},                         {0, "Full", "old", "old"},
    };
    for (const Case& c : cases) {
        Text code(u"old"), name(u"old");
        SpeechClient::MapLanguageName(c.number, Text::FromUtf8(c.suffix), &code, &name);
        EXPECT_EQ(code.ToUtf8(), c.code) << c.number;
        EXPECT_EQ(name.ToUtf8(), c.name) << c.number;
    }
}

}  // namespace
}  // namespace wc
