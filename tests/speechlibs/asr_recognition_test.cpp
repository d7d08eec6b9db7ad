// The recognition thread: blocking and asynchronous results, hypothesis
// choice, result modes, file pacing, the pause flag, and the thread's end
// before the engine goes away.
#include <cstring>

#include "asr_fixture.h"

namespace {

using namespace speechtest;
using fake::Hypothesis;
using fake::ScriptedResult;

// Values for the audio-source argument of `IActivateRecognizer`. A file source also takes a path
// and a pacing value.
constexpr std::uint32_t kMicrophone = 1, kFile = 0;

class AsrRecognition : public AsrTest {
protected:
    // A blocking recognition of the file with the given result mode and threshold.
    std::string RecogniseFile(std::size_t bytes, std::uint32_t threshold = 0, std::int32_t pacing = 0) {
        // The single word is selected again before each recognition. The threshold given to
        // `ISelectWords` is the lowest confidence a hypothesis may have and still be reported.
        ThreeStringRecord word{u"YES", 1, 0, nullptr, nullptr, 0, 0, 0};
        EXPECT_EQ(TextOf(asr.ISelectWords(0, &word, 1, threshold)), "");
        std::string file = AudioFile(bytes);
        // The second argument 1 makes the call block. With a file, the end of the data ends the
        // wait, so the outcome is either the result text or "Timeout".
        return TextOf(asr.IActivateRecognizer(0, 1, 0, result, &confidence, &extra, nullptr, 1, 0, kFile,
                                              file.c_str(), pacing));
    }
    void StartWithMode(std::int32_t mode) {
        StartOptions options;
        options.resultMode = mode;
        ASSERT_EQ(Start(options), "");
    }

    // The client buffer is given as 1000 bytes; the extra 100 let a test see any write past them.
    // Confidence -1 and extra 9 are values these tests never expect the library to write, so a
    // field it leaves alone stays recognisable.
    char result[1100] = {};
    std::int32_t confidence = -1;
    std::uint8_t extra = 9;
};

TEST_F(AsrRecognition, BlockingWithoutSpeechTimesOutAfterElevenWaits) {
    ASSERT_EQ(Start(), "");
    // The timeout of 1000 ms is passed with the microphone as source.
    engine->holdFrames = true;  // a thread that hears nothing and cannot be stopped at once
    EXPECT_EQ(TextOf(asr.IActivateRecognizer(0, 1, 1000, result, &confidence, &extra, nullptr, 1, 0, kMicrophone,
                                             nullptr, 1)),
              "Timeout");
    // Eleven waits of 100 ms for the result, then the hundred rounds the
    // stop gives a thread that does not end.
    EXPECT_EQ(engine->SleepsOnThisThread(), 11 + 100);
    // On a timeout, the result buffer is left untouched.
    EXPECT_STREQ(result, "");
}

TEST_F(AsrRecognition, BlockingWithAResultFillsTheBuffersAndStopsTheThread) {
    ASSERT_EQ(Start(), "");
    // The result's type is 0, an ordinary recognition, and it carries one hypothesis with
    // confidence 7000 and the text "yes".
    engine->results.push_back(ScriptedResult{960, 0, {Hypothesis{7000, "yes"}}});
    EXPECT_EQ(TextOf(asr.IActivateRecognizer(0, 1, 0, result, &confidence, &extra, nullptr, 1, 0, kMicrophone,
                                             nullptr, 1)),
              "");
    EXPECT_STREQ(result, "yes");
    EXPECT_EQ(confidence, 7000);
    EXPECT_EQ(extra, 0);
    // The input was closed once before the blocking call returned, so the call waits for the
    // thread to finish and does not leave it running.
    EXPECT_EQ(engine->Calls("audioin_Close"), 1) << "the thread closed its input before the export returned";
}

// One scripted result and the outcome expected for it. A null `expectedText` means a timeout, with
// the sentinels unchanged.
struct ResultCase {
    const char* name;
    std::int32_t mode;
    std::uint32_t threshold;
    ScriptedResult scripted;
    const char* expectedText;  // null: nothing reported
    std::int32_t expectedConfidence;
    std::uint8_t expectedExtra;
};

TEST_F(AsrRecognition, TheFirstHypothesisAboveTheThresholdIsReported) {
    // How the cases resolve. For "second of two", 4000 is below 5000 and is skipped, so "six" is
    // reported. A confidence equal to the threshold passes. The dummy word is removed but the
    // blanks on both sides stay. Type 1 sets `extra` to 1 in mode 2, is dropped in mode 3, and is
    // reported as plain (`extra` 0) in mode 1.
    const ResultCase cases[] = {
        {"second of two", 1, 5000, {0, 0, {{4000, "four"}, {6000, "six"}}}, "six", 6000, 0},
        {"equal to the threshold", 1, 5000, {0, 0, {{5000, "five"}, {9000, "nine"}}}, "five", 5000, 0},
        {"none high enough", 1, 5000, {0, 0, {{4000, "four"}}}, nullptr, -1, 9},
        {"dummy word between blanks", 1, 0, {0, 0, {{100, "go WZDUMMYZW home"}}}, "go  home", 100, 0},
        {"extra event in mode 2", 2, 0, {0, 1, {{100, "cough"}}}, "cough", 100, 1},
        {"plain result in mode 2", 2, 0, {0, 0, {{100, "yes"}}}, "yes", 100, 0},
        {"extra event dropped in mode 3", 3, 0, {0, 1, {{100, "cough"}}}, nullptr, -1, 9},
        {"type not asked in mode 1", 1, 0, {0, 1, {{100, "cough"}}}, "cough", 100, 0},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh engine in its own result mode, so the previous case's mode and
        // queued results cannot leak into it.
        asr.IUninitialize(0);
        engine->Reset();
        StartWithMode(c.mode);
        // The sentinels are set again so that a field left unwritten in this case shows up.
        std::memset(result, 0, sizeof result);
        confidence = -1;
        extra = 9;
        engine->results.push_back(c.scripted);
        std::string text = RecogniseFile(3200, c.threshold);
        EXPECT_EQ(text, c.expectedText ? "" : "Timeout") << "a file that ends without a result ends the wait";
        EXPECT_STREQ(result, c.expectedText ? c.expectedText : "");
        EXPECT_EQ(confidence, c.expectedConfidence);
        EXPECT_EQ(extra, c.expectedExtra);
        // Every hypothesis is fetched even when the first one qualifies: "equal to the threshold"
        // expects two fetches. In mode 3, an event of type 1 is dropped before any hypothesis is
        // read, so the count is zero.
        EXPECT_EQ(engine->Calls("lh_NBestResultReturnHypothesis"), static_cast<int>(c.scripted.hypotheses.size()) *
                                                                        (c.mode == 3 && c.scripted.type == 1 ? 0 : 1));
    }
}

TEST_F(AsrRecognition, AResultLongerThanTheCallersBufferIsCut) {
    ASSERT_EQ(Start(), "");
    std::memset(result, 'Z', sizeof result);
    // The hypothesis is 1500 characters long. The library copies 999 of them plus the terminator,
    // exactly 1000 bytes, so byte 1000 keeps its 'Z'.
    engine->results.push_back(ScriptedResult{0, 0, {Hypothesis{100, std::string(1500, 'a')}}});
    EXPECT_EQ(RecogniseFile(320), "");
    EXPECT_EQ(std::strlen(result), 999u);
    EXPECT_EQ(result[1000], 'Z') << "nothing written past the 1000 bytes the client owns";
}

TEST_F(AsrRecognition, AsynchronousResultsArePostedToTheWindowInTheSlot) {
    ASSERT_EQ(Start(), "");
    ThreeStringRecord word{u"YES", 1, 0, nullptr, nullptr, 0, 0, 0};
    ASSERT_EQ(TextOf(asr.ISelectWords(0, &word, 1, 0)), "");
    engine->results.push_back(ScriptedResult{320, 0, {Hypothesis{8000, "yes"}}});
    // The library is given the address of this slot, not its value.
    AsrWindowSlot window = 0x1234;
    // Holding frames keeps the result from being posted until the slot has been changed below.
    engine->holdFrames = true;
    ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, &confidence, &extra, &window, 1, 0, kMicrophone, nullptr, 1)),
              "");
    // The window is read from the slot when the result is posted.
    window = 0x5678;
    engine->Release();
    ASSERT_TRUE(engine->WaitFor([&] { return !engine->posts.empty(); }));
    EXPECT_EQ(engine->posts[0].window, 0x5678u);
    // Only the posted value 0x404 is checked here.
    EXPECT_EQ(engine->posts[0].message, 0x404u);
    EXPECT_STREQ(result, "yes");
    EXPECT_EQ(confidence, 8000);
    EXPECT_EQ(asr.IStopRecognizer(0), 0);
}

TEST_F(AsrRecognition, AThreadThatCannotStartIsAnError) {
    ASSERT_EQ(Start(), "");
    // The failure is armed before both calls: the asynchronous call (second argument 0) and the
    // blocking call (1) report the same message.
    engine->failures["StartThread"] = 1;
    EXPECT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "(1) Error activating recognizer! Unable to start recognition thread!");
    EXPECT_EQ(TextOf(asr.IActivateRecognizer(0, 1, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "(1) Error activating recognizer! Unable to start recognition thread!");
}

TEST_F(AsrRecognition, AParameterFailureStartsNoThread) {
    ASSERT_EQ(Start(), "");
    engine->failures["lh_RecSetAllAutomaticParams"] = 1;
    EXPECT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "(1) Error setting parameters! Unable to set automatic parameters!");
    // The automatic parameters are set before the thread is started, so when setting them fails,
    // no thread is started.
    EXPECT_EQ(engine->Calls("StartThread"), 0);
}

TEST_F(AsrRecognition, FilePacingSleepsInProportionAndPacingZeroNotAtAll) {
    // Pairs of pacing value and expected sleep per frame. A frame is 160 samples of 2 bytes, 320
    // bytes, so 3200 bytes make ten frames. Pacing 1 sleeps 10 ms per frame, pacing 2 sleeps 5 ms,
    // and zero or negative pacing never sleeps.
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{1, 10}, {2, 5}, {0, 0}, {-3, 0}};
    for (const auto& [pacing, perFrame] : cases) {
        SCOPED_TRACE(pacing);
        asr.IUninitialize(0);
        engine->Reset();
        ASSERT_EQ(Start(), "");
        std::string file = AudioFile(3200);  // ten frames of 160 samples
        ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kFile, file.c_str(),
                                                 pacing)),
                  "");
        ASSERT_TRUE(engine->AllThreadsEnded()) << "the end of the file ends the thread";
        // Eleven reads: ten full frames, then an empty one that finds the end, after which the
        // sleep is 0.
        std::vector<std::uint32_t> expected(perFrame ? 11 : 0, perFrame);
        if (perFrame) expected.back() = 0;  // the last, empty read
        EXPECT_EQ(engine->sleepLengths, expected);
        // The end of the data is signalled to the engine exactly once.
        EXPECT_EQ(engine->noMoreData, 1);
    }
}

TEST_F(AsrRecognition, NoAudioIsTakenWhilePaused) {
    ASSERT_EQ(Start(), "");
    // The pause flag is set before the thread starts, so the thread never takes a frame while
    // paused.
    pause = 1;
    ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "");
    // At least three sleeps show that the thread is running and waiting, not that it has not
    // started yet.
    ASSERT_TRUE(engine->WaitFor([&] { return engine->sleepLengths.size() >= 3; }));
    EXPECT_EQ(engine->Calls("audioin_GetFrame"), 0);
    // The thread reads the flag concurrently, so it is cleared with an atomic release store.
    __atomic_store_n(&pause, 0, __ATOMIC_RELEASE);
    EXPECT_TRUE(engine->WaitFor([&] { return engine->Calls("audioin_GetFrame") > 0; }));
}

TEST_F(AsrRecognition, APauseFlagLeftSetDoesNotKeepTheThreadFromStopping) {
    ASSERT_EQ(Start(), "");
    pause = 1;
    ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "");
    // The stop ends the thread even though the pause flag is still 1.
    EXPECT_EQ(asr.IStopRecognizer(0), 0);
    EXPECT_TRUE(engine->AllThreadsEnded());
}

TEST_F(AsrRecognition, ShutdownWaitsForTheThreadBeforeReleasingTheEngine) {
    ASSERT_EQ(Start(), "");
    ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "");
    // Waiting for more than two frames ensures the thread is inside its loop when the shutdown
    // begins.
    ASSERT_TRUE(engine->WaitFor([&] { return engine->Calls("audioin_GetFrame") > 2; }));
    EXPECT_EQ(asr.IUninitialize(0), nullptr);
    EXPECT_TRUE(engine->AllThreadsEnded());
    // No frame was read after the heap was closed, so the thread was joined first.
    EXPECT_EQ(engine->CallsAfter("ph_CloseWin32PrivateHeap", "audioin_GetFrame"), 0);
}

TEST_F(AsrRecognition, AThreadThatDoesNotStopKeepsTheEngineAlive) {
    ASSERT_EQ(Start(), "");
    engine->holdFrames = true;
    ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "");
    // The thread is held at the microphone before the stop: one that saw the
    // stop before it got there would end at once, and the fake's time would
    // stand still until its longest hold.
    ASSERT_TRUE(engine->WaitFor([&] { return engine->framesWaiting > 0; }));
    EXPECT_EQ(TextOf(asr.IUninitialize(0)),
              "(11) Error uninitializing! A recognition or recording thread does not stop!");
    // While the thread lives, the heap is not closed, and error (11) is returned.
    EXPECT_EQ(engine->Calls("ph_CloseWin32PrivateHeap"), 0);
    engine->Release();
    // Once the thread has been released, a second shutdown completes and closes the heap exactly
    // once.
    EXPECT_EQ(asr.IUninitialize(0), nullptr);
    EXPECT_EQ(engine->Calls("ph_CloseWin32PrivateHeap"), 1);
}

TEST_F(AsrRecognition, FailingPassesAreRepeatedWithAPause) {
    ASSERT_EQ(Start(), "");
    // A failing open does not end the thread. It tries again after a sleep, so three opens come
    // with at least two sleeps between them.
    engine->failures["audioin_OpenEx"] = 1;
    ASSERT_EQ(TextOf(asr.IActivateRecognizer(0, 0, 0, result, nullptr, nullptr, nullptr, 1, 0, kMicrophone, nullptr, 1)),
              "");
    ASSERT_TRUE(engine->WaitFor([&] { return engine->Calls("audioin_OpenEx") >= 3; }));
    EXPECT_GE(engine->sleepLengths.size(), 2u);
    EXPECT_EQ(asr.IStopRecognizer(0), 0);
}

}  // namespace
