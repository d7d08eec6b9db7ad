// The microphone signal settings and levels, and audio recording to a file.
#include <fstream>
#include <sstream>

#include "asr_fixture.h"

namespace {

using namespace speechtest;

// An empty subclass that gives these tests their own suite name.
class AsrSignal : public AsrTest {};

TEST_F(AsrSignal, ThresholdAndSensitivityGoToTheFeatureExtractor) {
    ASSERT_EQ(Start(), "");
    // The first value becomes feature-extractor parameter 2 and the second becomes parameter 1.
    EXPECT_EQ(asr.ISetSignalStrength(0, -40, 7), nullptr);
    EXPECT_EQ(engine->fxParams[2], -40);
    EXPECT_EQ(engine->fxParams[1], 7);
    // Parameter 2 is set first, so its failure is (1). Replacing the whole map below leaves only
    // parameter 1 failing, which gives (2).
    engine->failures["lh_FxSetParam(2)"] = 1;
    EXPECT_EQ(TextOf(asr.ISetSignalStrength(0, 1, 2)),
              "(1) Error setting parameters! Unable to set Feature Extractor absolute treshold!");
    engine->failures = {{"lh_FxSetParam(1)", 1}};
    EXPECT_EQ(TextOf(asr.ISetSignalStrength(0, 1, 2)), "(2) Error setting parameters! Unable to set Feature Extractor sensitivity!");
}

TEST_F(AsrSignal, SignalLevelsOrTheirDefaultOnAFailedRead) {
    ASSERT_EQ(Start(), "");
    std::int32_t first = 0, second = 0;
    EXPECT_EQ(asr.IGetSignalInfo(0, &first, &second), nullptr);
    // These are the levels the fake reports. A failed read sets both outputs to -7200 instead.
    EXPECT_EQ(first, -100);
    EXPECT_EQ(second, -200);
    engine->failures["lh_FxGetSignalLevels"] = 1;
    EXPECT_EQ(TextOf(asr.IGetSignalInfo(0, &first, &second)), "(1) Error getting signal info!");
    EXPECT_EQ(first, -7200);
    EXPECT_EQ(second, -7200);
}

TEST_F(AsrSignal, ARecordingReplacesTheFileWithRawSamples) {
    ASSERT_EQ(Start(), "");
    std::string path = Path("take.raw");
    // The older content must not survive. The file holds only whole 320-byte frames, starting with
    // the samples 0 and 1.
    std::ofstream(path) << "an older recording";
    ASSERT_EQ(asr.IStartAudioRecording(0, path.c_str()), nullptr);
    ASSERT_TRUE(engine->WaitFor([&] { return engine->Calls("audioin_GetSamples") >= 3; }));
    EXPECT_EQ(asr.IStopAudioRecording(0), nullptr);
    ASSERT_TRUE(engine->AllThreadsEnded());
    std::string bytes = Contents(path);
    ASSERT_GE(bytes.size(), 3u * 320);
    EXPECT_EQ(bytes.size() % 320, 0u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << "the samples 0, 1 ... as little-endian 16-bit";
}

TEST_F(AsrSignal, RecordingFailuresAreReportedAndEarlierTakesKept) {
    ASSERT_EQ(Start(), "");
    std::string path = Path("take.raw");
    // The third sample read fails. The thread reopens the input, which shows as a second
    // `audioin_OpenEx`, and keeps recording. The error waits until the stop and is reported only
    // then.
    engine->failAt["audioin_GetSamples"] = 3;
    ASSERT_EQ(asr.IStartAudioRecording(0, path.c_str()), nullptr);
    ASSERT_TRUE(engine->WaitFor([&] { return engine->Calls("audioin_OpenEx") >= 2 && engine->Calls("audioin_GetSamples") >= 4; }));
    EXPECT_EQ(TextOf(asr.IStopAudioRecording(0)), "(4) Error recording audio! Unable to get samples!");
    ASSERT_TRUE(engine->AllThreadsEnded());
    EXPECT_GE(Contents(path).size(), 3u * 320) << "the two frames before the fault and those after it";
    EXPECT_EQ(asr.IStopAudioRecording(0), nullptr) << "the failure is reported once";
}

TEST_F(AsrSignal, ARecordingThatCannotStartIsReported) {
    ASSERT_EQ(Start(), "");
    // A path whose folder does not exist fails when the output file is created, which is step (1).
    // A thread that cannot start fails at step (6).
    EXPECT_EQ(TextOf(asr.IStartAudioRecording(0, Path("no-such-folder/take.raw").c_str())),
              "(1) Error recording audio! Unable to create the output file!");
    engine->failures["StartThread"] = 1;
    EXPECT_EQ(TextOf(asr.IStartAudioRecording(0, Path("take.raw").c_str())),
              "(6) Error recording audio! Unable to start recording thread!");
}

TEST_F(AsrSignal, StoppingWithoutARecordingReturnsAtOnce) {
    ASSERT_EQ(Start(), "");
    EXPECT_EQ(asr.IStopAudioRecording(0), nullptr);
    // No sleep was taken: with nothing recording, there is nothing to wait for.
    EXPECT_TRUE(engine->sleepLengths.empty());
}

}  // namespace
