// The demo's speech page, reached from the second page's Speech button, run
// headless by wclient over the real speech libraries built in the tree: its
// Speak button says "yes" into a WAVE file (WCLIENT_TTS_WAVE_FILE) and its
// "Listen to said.wav" button hears "yes" in that file and keeps the word
// in heard.ini (written as UTF-16). Without the libraries
// the page opens after saying speech is not available, and nothing is
// spoken or heard.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/speech_engine_asan_options.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Under AddressSanitizer the client runs with the options of a process
// that runs the speech engines. Empty otherwise.
std::string LeakCheckSettings() {
#if defined(__SANITIZE_ADDRESS__)
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS='") + (options ? options : "") + ":" + test::kSpeechEngineAsanOptions + "' ";
#else
    return "";
#endif
}

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lays the demo and its speech project into the device root; with the
// libraries also the two libraries and the recognition model file the
// library opens for American English, naming the pocketsphinx model and a
// dictionary of the page's three words.
void LayDevice(const std::filesystem::path& device, bool withLibraries) {
    namespace fs = std::filesystem;
    fs::create_directories(device / "demo");
    fs::create_directories(device / "speech");
    fs::copy(WC_DEMO_PROJECT, device / "demo", fs::copy_options::recursive);
    fs::copy(WC_SPEECH_PROJECT, device / "speech", fs::copy_options::recursive);
    if (!withLibraries) return;
    for (const char* library : {REAL_ASR_LIBRARY, REAL_TTS_LIBRARY})
        fs::copy_file(library, device / fs::path(library).filename());
    std::ifstream full("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
    std::ofstream words(device / "words.dict");
    for (std::string line; std::getline(full, line);) {
        std::string word = line.substr(0, line.find(' '));
        if (word == "yes" || word == "no" || word == "stop") words << line << "\n";
    }
    std::ofstream(device / "acmod3_800_enu_gen_car_f16_v2_0_1.dat")
        << "hmm=/usr/share/pocketsphinx/model/en-us/en-us\n"
        << "dict=" << (device / "words.dict").string() << "\n";
}

TEST(DemoSpeechTest, TheSpeechPageSpeaksAndHearsYesWithTheLibrariesAndSaysWhenTheyAreMissing) {
    if (!std::filesystem::exists("/usr/share/pocketsphinx/model/en-us/en-us")) GTEST_SKIP() << "no pocketsphinx model";
    struct Case {
        const char* name;
        bool withLibraries;
        const char* afterOpening;  // script lines once the speech page is asked for
    };
    const Case cases[] = {
        {"with the libraries", true, ""},
        // The speech set-up of the page tells the missing libraries in a box.
        {"without the libraries", false, "answer ok\nwait 100\n"},
    };
    for (const Case& c : cases) {
        test::TempRoot root;
        const std::filesystem::path device = root.path() / "device";
        LayDevice(device, c.withLibraries);
        const std::filesystem::path said = device / "speech" / "said.wav";
        // Next page, Speech, then Speak and "Listen to said.wav" on the
        // speech page; Back returns to the demo, Exit ends it.
        std::ofstream(root.path() / "s.txt") << "wait 100\ntap 120 216\nwait 100\ntap 120 238\nwait 300\n"
                                             << c.afterOpening
                                             << "tap 120 124\nwait 100\ntap 120 196\nwait 100\n"
                                                "screenshot speech.png\ntap 210 12\nwait 300\ntap 120 266\n";
        const std::string command = "cd '" + root.path().string() + "' && env -u WCLIENT_ASR_ENGINE -u "
                                    "WCLIENT_TTS_ENGINE " + LeakCheckSettings() + "WCLIENT_ROOT='" + device.string() +
                                    "' WCLIENT_TTS_WAVE_FILE='" + said.string() + "' timeout 60 '" + WCLIENT_PATH +
                                    "' --display=headless --script s.txt demo >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        const std::string err = ReadText(root.path() / "err.txt");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << err;
        const std::string heard = ReadText(device / "speech" / "heard.ini");
        if (c.withLibraries) {
            ASSERT_TRUE(std::filesystem::exists(said)) << err;
            EXPECT_GT(std::filesystem::file_size(said), 4000u) << "Speak said yes";
            std::string heardText;
            for (char ch : heard) if (ch != '\0') heardText += ch;
            EXPECT_NE(heardText.find("Heard=yes"), std::string::npos) << "the file was heard: " << heardText << err;
            EXPECT_EQ(err.find("message box"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("message box"), std::string::npos) << "the page says why it cannot speak: " << err;
            EXPECT_FALSE(std::filesystem::exists(said));
            EXPECT_EQ(heard, "");
        }
        EXPECT_TRUE(std::filesystem::exists(root.path() / "speech.png")) << c.name << ": the page opened: " << err;
    }
}

}  // namespace
}  // namespace wc
