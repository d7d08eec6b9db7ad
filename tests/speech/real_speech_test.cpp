// The client over the real speech libraries built in the tree: a headless
// project page set up for speech speaks "yes" through the text-to-speech
// library (espeak-ng, into a WAVE file), then listens to that file through
// the recognition library (pocketsphinx) in the background; the library's
// result message reaches the page, which stores the word and raises its
// voice event V_yes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "forms/form_speech.h"
#include "forms/forms_fixture.h"
#include "speech/speech_client.h"
#include "speech/voice_setup.h"

namespace wc {
namespace {

class RealSpeechTest : public test::FormsTest {
protected:
    RealSpeechTest() {
        for (const char* library : {REAL_ASR_LIBRARY, REAL_TTS_LIBRARY}) {
            std::filesystem::path built(library);
            std::filesystem::copy_file(built, root.path() / built.filename());
        }
        ::unsetenv("WCLIENT_ASR_ENGINE");
        ::unsetenv("WCLIENT_TTS_ENGINE");
        ::setenv("WCLIENT_TTS_WAVE_FILE", (root.path() / "spoken.wav").c_str(), 1);
        InstallSpeechClientSetup();
    }
    ~RealSpeechTest() override {
        app.UpperParts.Get<SpeechPart>().client.reset();
        InstallFormSpeechSetup(nullptr);
        ::unsetenv("WCLIENT_TTS_WAVE_FILE");
    }

    // The model file the library opens for "American English Compact" names
    // the pocketsphinx model and a dictionary of the grammar's words only.
    void WriteModel() {
        std::ifstream full("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
        std::ofstream words(root.path() / "words.dict");
        for (std::string line; std::getline(full, line);) {
            std::string word = line.substr(0, line.find(' '));
            if (word == "yes" || word == "no" || word == "stop") words << line << "\n";
        }
        std::ofstream(root.path() / "acmod3_800_enu_gen_car_f16_v2_0_1.dat")
            << "hmm=/usr/share/pocketsphinx/model/en-us/en-us\n"
            << "dict=" << (root.path() / "words.dict").string() << "\n";
        std::filesystem::create_directories(root.path() / "demo");
        std::ofstream(root.path() / "demo" / "demo.ENU.WCT")
            << "#JSGF V1.0;\ngrammar main;\n"
            << "public <qor_grammar> = <Xyes_1_0_0_0_0X> | <Xno_1_0_0_0_0X> | <Xstop_1_0_0_0_0X>;\n"
            << "<Xyes_1_0_0_0_0X> = yes;\n<Xno_1_0_0_0_0X> = no;\n<Xstop_1_0_0_0_0X> = stop;\n";
    }
};

TEST_F(RealSpeechTest, AHeadlessPageSpeaksYesAndHearsItFromTheFileRaisingItsVoiceEvent) {
    if (!std::filesystem::exists("/usr/share/pocketsphinx/model/en-us/en-us")) GTEST_SKIP() << "no pocketsphinx model";
    WriteModel();
    app.ProjectFolder = Text(u"\\demo");
    app.MainProjectName = Text(u"demo");
    app.SpeechRecognitionEnabled = true;
    app.SpeechOutputEnabled = true;
    for (auto [key, value] : {std::pair{"VOICE_LANG_ASR", "1"}, std::pair{"VOICE_LANG_TTS", "1"},
                              std::pair{"Voice", "1"}}) {
        Insert("MFTER", {{"TERPAR", key}, {"TERVAL", value}});
    }
    Page(1, "P", 240, 320, {{"PAGEVN", test::Events({"V_yes"})}});
    Trace(1, -2, "V_yes", 1, "heard yes");
    // The page's listening action names the words, so the library knows how many may be selected.
    Action(1, -2, "X1", 1, 83, "1\x05yes\x04" "1\x05no\x04" "1\x05stop");

    std::uint8_t extraEvent = 0;
    test::StepDriver steps;
    steps.Then([&] {
        SpeechClient& client = SpeechClientOf(app);
        ASSERT_TRUE(client.AsrBound()) << client.ErrorText().ToUtf8();
        ASSERT_TRUE(client.TtsBound()) << client.ErrorText().ToUtf8();
        ASSERT_EQ(client.Speak(u"yes", true).ToUtf8(), "");
        ASSERT_GT(std::filesystem::file_size(root.path() / "spoken.wav"), 4000u);
        ASSERT_EQ(client.SelectWords(ThreeStringRecordArray::FromWordList(
                                         u"yes\x04" u"1\x02no\x04" u"1\x02stop\x04" u"1"),
                                     1, false, 0)
                      .ToUtf8(),
                  "");
        ASSERT_EQ(client.ActivateRecognizer(false, 0, u"VAR(1)", &app.RecognitionConfidence, &extraEvent, false,
                                            u"\\spoken.wav", 0)
                      .ToUtf8(),
                  "");
        // The library's thread posts its result: wait for it, bounded.
        for (int round = 0; round < 600 && trace.empty(); ++round) {
            ui::PumpUntilIdle();
            if (trace.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(trace, std::vector<std::string>{"heard yes"});
        EXPECT_EQ(app.ProjectVariables.Get(1).ToUtf8(), "yes");
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace wc
