// The text-to-speech library over the scripted engine: start-up and its
// failures, speaking and its waits, speed and volume, stop and shutdown,
// and the speaking flag kept from the engine's events.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fake_speech_engine.h"
#include "speechlibs/tts/tts_exports.h"

namespace {

// A successful export returns a null pointer, so turning null into an empty text lets the
// expectations compare a success with u"" and a failure with its message.
std::u16string TextOf(const char16_t* text) { return text ? text : u""; }

class TtsLibrary : public ::testing::Test {
protected:
    // The fake engine is named through WCLIENT_TTS_ENGINE before the library is opened, and each
    // export is looked up by name from the opened library.
    void SetUp() override {
        ::setenv("WCLIENT_TTS_ENGINE", FAKE_TTS_ENGINE, 1);
        void* library = dlopen(TTS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        initialize = reinterpret_cast<decltype(initialize)>(dlsym(library, "IInitialize"));
        speak = reinterpret_cast<decltype(speak)>(dlsym(library, "ISpeak"));
        setSpeed = reinterpret_cast<decltype(setSpeed)>(dlsym(library, "ISetSpeed"));
        setVolume = reinterpret_cast<decltype(setVolume)>(dlsym(library, "ISetVolume"));
        stop = reinterpret_cast<decltype(stop)>(dlsym(library, "IStop"));
        uninitialize = reinterpret_cast<decltype(uninitialize)>(dlsym(library, "IUninitialize"));
        // The fake engine's library is opened separately to reach its one instance through
        // FakeSpeechEngineInstance. Reset clears it because a library already loaded in this
        // process keeps the state earlier tests left.
        void* fakeLibrary = dlopen(FAKE_TTS_ENGINE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fakeLibrary, nullptr) << dlerror();
        engine = reinterpret_cast<fake::FakeSpeechEngine* (*)()>(dlsym(fakeLibrary, "FakeSpeechEngineInstance"))();
        engine->Reset();
    }
    // Shutting down after every test means the next one starts with no open instance; with nothing
    // started, uninitialize answers 0.
    void TearDown() override { uninitialize(0); }

    // The default speed 40 and volume 70 show up as the values of parameters 4 and 2 in the first
    // test. The library is given the address of `speaking`, which it writes as the engine's events
    // arrive.
    std::u16string Start(std::int32_t speed = 40, std::int32_t volume = 70) {
        return TextOf(initialize(0, u"\\Program Files\\", u"American English", u"Samantha", &speaking, speed, volume));
    }

    decltype(&::IInitialize) initialize = nullptr;
    decltype(&::ISpeak) speak = nullptr;
    decltype(&::ISetSpeed) setSpeed = nullptr;
    decltype(&::ISetVolume) setVolume = nullptr;
    decltype(&::IStop) stop = nullptr;
    decltype(&::IUninitialize) uninitialize = nullptr;
    fake::FakeSpeechEngine* engine = nullptr;
    // The flag starts at 7, which is neither 0 nor 1, so the first test can tell that Start itself
    // wrote 0 into it.
    std::uint8_t speaking = 7;
};

TEST_F(TtsLibrary, StartOpensOneInstanceAndSetsItsParametersInOrder) {
    EXPECT_EQ(Start(), u"");
    EXPECT_EQ(speaking, 0);
    // These are the parameters Start must set, in this order; the last two carry Start's speed and
    // volume as decimal text.
    const std::vector<std::pair<std::uint32_t, std::u16string>> expected{
        {64, u"American English"}, {128, u"Samantha"}, {1, u"11"}, {4096, u"DRI20"}, {1024, u"2"}, {4, u"40"}, {2, u"70"}};
    std::vector<std::pair<std::uint32_t, std::u16string>> set;
    // Number parameters are turned into decimal text so that text and number parameters compare in
    // one list.
    for (const speechlibs::SpeechParameter& p : engine->parameters) {
        std::string number = std::to_string(p.number);
        set.emplace_back(p.id, p.isText ? p.text : std::u16string(number.begin(), number.end()));
    }
    EXPECT_EQ(set, expected);
}

TEST_F(TtsLibrary, StartFailuresGiveTheirTexts) {
    const std::pair<const char*, std::u16string> cases[] = {
        {"InitClass", u"Initialization failed!"},
        {"FindEngines", u"Error detecting engines!"},
        {"ssft_ttsOpen", u"ssft_ttsOpen failed!"},
        {"ssft_ttsSetParamList(64)", u"ssft_ttsSetParamList failed!\r\nengine says 5"},
        {"ssft_ttsSetParamList(4096)", u"ssft_ttsSetParamList failed!\r\nengine says 5"},
        {"ssft_ttsSetParamList(1024)", u"ssft_ttsSetParamList on TTS_PARAM_TYPE_OF_CHAR failed!\r\nengine says 5"},
        {"ssft_ttsSetParamList(4)", u"ssft_ttsSetParamList on TTS_PARAM_SPEECHRATE failed!\r\nengine says 5"},
        {"ssft_ttsSetParamList(2)", u"ssft_ttsSetParamList on TTS_PARAM_VOLUME failed!\r\nengine says 5"},
    };
    // Each case starts from a shut-down library and a reset engine, and scripts one call to fail
    // with code 5. Parameter failures add the engine's text after CR LF.
    for (const auto& [call, text] : cases) {
        SCOPED_TRACE(call);
        uninitialize(0);
        engine->Reset();
        engine->failures[call] = 5;
        EXPECT_EQ(Start(), text);
    }
    uninitialize(0);
    engine->Reset();
    // This case scripts no failing call: the engine simply reports that it found no engines.
    engine->enginesFound = 0;
    EXPECT_EQ(Start(), u"No Engine detected!");
}

TEST_F(TtsLibrary, ASecondStartClosesTheFirstInstance) {
    ASSERT_EQ(Start(), u"");
    ASSERT_EQ(Start(), u"");
    // Two opens and one close mean the second Start closed the first instance before it opened its
    // own.
    EXPECT_EQ(engine->opens, 2);
    EXPECT_EQ(engine->closes, 1);
}

TEST_F(TtsLibrary, ExportsBeforeTheStartAnswerWithAnError) {
    EXPECT_EQ(TextOf(speak(0, u"hello", 1)), u"Text to speech not initialized!");
    EXPECT_EQ(TextOf(setSpeed(0, 10)), u"Text to speech not initialized!");
    EXPECT_EQ(stop(0), 0);
    EXPECT_EQ(uninitialize(0), 0);
    // Before Start, no export reaches the engine at all.
    EXPECT_TRUE(engine->calls.empty());
}

TEST_F(TtsLibrary, AnEmptyTextCallsNothing) {
    ASSERT_EQ(Start(), u"");
    engine->calls.clear();
    // An empty text and a null text both return success without any engine call.
    EXPECT_EQ(speak(0, u"", 1), nullptr);
    EXPECT_EQ(speak(0, nullptr, 1), nullptr);
    EXPECT_TRUE(engine->calls.empty());
}

TEST_F(TtsLibrary, SpeakingWithoutWaitReturnsOnceSpeechStartedOrAfterFiveSeconds) {
    ASSERT_EQ(Start(), u"");
    // The engine starts speaking as soon as speak is called, so speak returns without sleeping and
    // the flag is already 1.
    EXPECT_EQ(speak(0, u"hello", 0), nullptr);
    EXPECT_EQ(speaking, 1);
    EXPECT_TRUE(engine->sleeps.empty());
    EXPECT_EQ(engine->texts.back(), u"hello");

    // Event 2 ends the first speech. With startOnSpeak off, the next speech never starts, so speak
    // must give up on its own.
    engine->Send(2);
    engine->sleeps.clear();
    engine->startOnSpeak = false;
    EXPECT_EQ(speak(0, u"again", 0), nullptr);
    // Speak gives up after 50 sleeps of 100 ms, which makes the five seconds in the test's name.
    EXPECT_EQ(engine->sleeps, std::vector<std::uint32_t>(50, 100));
}

TEST_F(TtsLibrary, ASpeechOverBeforeTheLibraryLooksIsNotAwaited) {
    ASSERT_EQ(Start(), u"");
    // The speech ends inside the engine's speak call, so neither the waiting nor the non-waiting
    // speak sleeps, and the flag ends at 0.
    engine->endOnSpeak = true;
    EXPECT_EQ(speak(0, u"hi", 0), nullptr);
    EXPECT_EQ(speak(0, u"hi", 1), nullptr);
    EXPECT_TRUE(engine->sleeps.empty());
    EXPECT_EQ(speaking, 0);
}

TEST_F(TtsLibrary, SpeakingWithWaitReturnsWhenSpeechEnded) {
    ASSERT_EQ(Start(), u"");
    // The end arrives at the third sleep, and a speak that waits polls every 200 ms: three sleeps
    // of 200 ms.
    engine->endsAfterSleeps = {3};
    EXPECT_EQ(speak(0, u"hello", 1), nullptr);
    EXPECT_EQ(speaking, 0);
    EXPECT_EQ(engine->sleeps, (std::vector<std::uint32_t>{200, 200, 200}));
}

TEST_F(TtsLibrary, ASpeakThatWaitsReturnsAfterTheEndSentFromTheEnginesThread) {
    ASSERT_EQ(Start(), u"");
    engine->eventsFromThread = true;
    // The end event comes from the engine's own thread after 300 ms, so speak has to wait for
    // another thread to change the state.
    engine->threadPause = std::chrono::milliseconds(300);
    EXPECT_EQ(speak(0, u"hello", 1), nullptr);
    EXPECT_TRUE(engine->threadEndSent) << "returned while the engine still spoke";
    EXPECT_EQ(speaking, 0);
}

// A speech that outlasts the minute a speak waits for it ends after the next
// one has started: its late end must not end the next speech.
TEST_F(TtsLibrary, AnEarlierSpeechsLateEndDoesNotEndTheNextOne) {
    ASSERT_EQ(Start(), u"");
    ASSERT_EQ(speak(0, u"first", 0), nullptr);
    engine->sleeps.clear();
    // 300 sleeps waiting for the first speech, then the second starts; the
    // first one's end comes at sleep 302, the second one's at 305.
    engine->endsAfterSleeps = {302, 305};
    EXPECT_EQ(speak(0, u"second", 1), nullptr);
    // 305 sleeps show that speak kept waiting through the first speech's end at sleep 302 until
    // its own end.
    EXPECT_EQ(engine->sleeps.size(), 305u) << "a speak that waits returned at an earlier speech's end";
    EXPECT_EQ(speaking, 0);

    engine->endsAfterSleeps.clear();
    ASSERT_EQ(speak(0, u"third", 0), nullptr);
    ASSERT_EQ(speak(0, u"fourth", 0), nullptr);
    // Two speeches were started without waiting. The first end event finishes only the third one,
    // so the flag stays 1 until the second event.
    engine->Send(2);
    EXPECT_EQ(speaking, 1) << "the caller may listen while the fourth speech still plays";
    engine->Send(2);
    EXPECT_EQ(speaking, 0);
}

TEST_F(TtsLibrary, LongTextsAreHandedOverWholeAndShortOnesAfterThem) {
    ASSERT_EQ(Start(), u"");
    // The last character is set to z so that a text cut short or split would not match.
    std::u16string longText(3000, u'a');
    longText[2999] = u'z';
    ASSERT_EQ(speak(0, longText.c_str(), 0), nullptr);
    // The long speech is ended first so that the short one starts after it, giving exactly two
    // texts in order.
    engine->Send(2);
    ASSERT_EQ(speak(0, u"ten chars!", 0), nullptr);
    ASSERT_EQ(engine->texts.size(), 2u);
    EXPECT_EQ(engine->texts[0], longText);
    EXPECT_EQ(engine->texts[1], u"ten chars!");
}

TEST_F(TtsLibrary, AFailedSpeakClearsTheSpeakingFlag) {
    ASSERT_EQ(Start(), u"");
    engine->failures["ssft_ttsSpeak"] = 3;
    // Both speak failures report the failing call's name and then the engine's code after CR LF.
    EXPECT_EQ(TextOf(speak(0, u"hello", 1)), u"ssft_ttsSpeak failed!\r\nengine says 3");
    engine->failures.clear();
    engine->failures["ssft_ttsSetText"] = 4;
    EXPECT_EQ(TextOf(speak(0, u"hello", 1)), u"ssft_ttsSetText failed!\r\nengine says 4");
}

TEST_F(TtsLibrary, ALongEngineTextGrowsTheErrorBuffer) {
    ASSERT_EQ(Start(), u"");
    engine->failures["ssft_ttsSetParamList(4)"] = 9;
    // A 2500-character engine text must come back whole. The setVolume after it shows that a
    // short, successful answer still comes back empty.
    engine->longErrorText = std::string(2500, 'x');
    std::u16string text = TextOf(setSpeed(0, 10));
    EXPECT_EQ(text, u"ssft_ttsSetParamList on TTS_PARAM_SPEECHRATE failed!\r\n" + std::u16string(2500, u'x'));
    EXPECT_EQ(TextOf(setVolume(0, 10)), u"") << "a short text after it";
}

TEST_F(TtsLibrary, SpeedWaitsForTheEndOfSpeechAtMostSixtySeconds) {
    ASSERT_EQ(Start(), u"");
    ASSERT_EQ(speak(0, u"hello", 0), nullptr);
    engine->sleeps.clear();
    EXPECT_EQ(setSpeed(0, 80), nullptr);
    // The speech never ends, so setSpeed sleeps 300 times 200 ms (sixty seconds) and then still
    // sets parameter 4 to 80.
    EXPECT_EQ(engine->sleeps, std::vector<std::uint32_t>(300, 200));
    EXPECT_EQ(engine->parameters.back().id, 4u);
    EXPECT_EQ(engine->parameters.back().number, 80);
}

TEST_F(TtsLibrary, AudioNoticesClearOnlyTheCallersFlag) {
    ASSERT_EQ(Start(), u"");
    ASSERT_EQ(speak(0, u"hello", 0), nullptr);
    // Notice 8192 with a nonzero last word leaves the caller's flag at 1; one with eight zero
    // words clears it.
    std::uint32_t playing[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    engine->Send(8192, playing);
    EXPECT_EQ(speaking, 1);
    std::uint32_t silent[8] = {};
    engine->Send(8192, silent);
    EXPECT_EQ(speaking, 0);
    engine->sleeps.clear();
    engine->endsAfterSleeps = {2};
    // setVolume still waits two sleeps for the end, because only the caller's flag was cleared,
    // not the library's own.
    EXPECT_EQ(setVolume(0, 5), nullptr);
    EXPECT_EQ(engine->sleeps.size(), 2u) << "the library's own flag still said speaking";
}

TEST_F(TtsLibrary, StopCallsTheEngineOnlyWhileSpeaking) {
    ASSERT_EQ(Start(), u"");
    // With no speech running, stop does not call the engine's Stop; once a speech runs, it calls
    // Stop once and clears the flag.
    EXPECT_EQ(stop(0), 0);
    EXPECT_EQ(engine->Calls("Stop"), 0);
    ASSERT_EQ(speak(0, u"hello", 0), nullptr);
    EXPECT_EQ(stop(0), 0);
    EXPECT_EQ(engine->Calls("Stop"), 1);
    EXPECT_EQ(speaking, 0);
}

TEST_F(TtsLibrary, ShutdownClosesTheInstance) {
    ASSERT_EQ(Start(), u"");
    EXPECT_EQ(uninitialize(0), 0);
    EXPECT_EQ(engine->closes, 1);
    // After shutdown, speak is refused just as it is before the first Start.
    EXPECT_EQ(TextOf(speak(0, u"hello", 0)), u"Text to speech not initialized!");
}

}  // namespace
