// The client over the real text-to-speech library (espeak-ng, speaking into
// a WAVE file): a hundred set-ups and releases of text to speech, each with
// something spoken, end with the process's threads where they began.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "forms/forms_fixture.h"
#include "speech/speech_client.h"
#include "speech/voice_setup.h"
#include "support/process_threads.h"

namespace wc {
namespace {

int ThreadCount() { return wc::test::ProcessThreadCount(); }

class RealTextToSpeechTest : public test::FormsTest {
protected:
    RealTextToSpeechTest() {
        std::filesystem::path built(REAL_TTS_LIBRARY);
        std::filesystem::copy_file(built, root.path() / built.filename());
        ::unsetenv("WCLIENT_TTS_ENGINE");
        ::setenv("WCLIENT_TTS_WAVE_FILE", (root.path() / "spoken.wav").c_str(), 1);
        app.SpeechOutputEnabled = true;
        Insert("MFTER", {{"TERPAR", "VOICE_LANG_TTS"}, {"TERVAL", "1"}});
        Insert("MFTER", {{"TERPAR", "Voice"}, {"TERVAL", "1"}});
    }
    ~RealTextToSpeechTest() override {
        app.UpperParts.Get<SpeechPart>().client.reset();
        ::unsetenv("WCLIENT_TTS_WAVE_FILE");
    }
};

TEST_F(RealTextToSpeechTest, AHundredSetUpsAndReleasesLeaveNoThreadBehind) {
    SpeechClient& client = SpeechClientOf(app);
    auto cycle = [&](int n) {
        ASSERT_EQ(SetUpTextToSpeech(app, false).ToUtf8(), "") << n;
        ASSERT_EQ(client.Speak(u"a", true).ToUtf8(), "") << n;
        ASSERT_EQ(client.UninitializeTts(), Text());
    };
    // A library that stays loaded (as it does under the leak check) keeps
    // espeak-ng's own thread, which ends only when the library is unloaded:
    // the count is taken after a first cycle, and the hundred others must
    // leave it as it was.
    ASSERT_NO_FATAL_FAILURE(cycle(-1));
    const int before = ThreadCount();
    for (int n = 0; n < 100; ++n) ASSERT_NO_FATAL_FAILURE(cycle(n));
    // A joined thread leaves the process's list a moment after its join.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ThreadCount() != before && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_GT(std::filesystem::file_size(root.path() / "spoken.wav"), 4000u) << "the cycles spoke";
}

}  // namespace
}  // namespace wc
