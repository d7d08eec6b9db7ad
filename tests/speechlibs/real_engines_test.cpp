// The real engines end to end: espeak-ng speaks "yes" through the
// text-to-speech library into a WAVE file, and pocketsphinx hears it as
// "yes" through the recognition library's file input, with a grammar of a
// few words.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "library_copy.h"

namespace {

std::mutex postsLock;
std::condition_variable postsChanged;
std::vector<std::pair<std::uintptr_t, std::uint32_t>> posts;

}  // namespace

// The window service the libraries find in the program that loads them.
extern "C" int PostMessageW(std::uintptr_t window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    {
        std::lock_guard lock(postsLock);
        posts.emplace_back(window, message);
    }
    postsChanged.notify_all();
    return 1;
}

namespace {

using namespace speechtest;

using TtsInitialize = const char16_t*(std::uint32_t, const char16_t*, const char16_t*, const char16_t*, std::uint8_t*,
                                      std::int32_t, std::int32_t);
using TtsSpeak = const char16_t*(std::uint32_t, const char16_t*, std::uint8_t);
using TtsStop = std::intptr_t(std::uint32_t);

struct Word {
    const char16_t* word;
    std::int32_t kind, count;
    const char16_t *first, *second;
    std::uint8_t terminator;
    std::int32_t letterMode;
    std::uint8_t decimal;
};
using AsrInitialize = const char*(std::uint32_t, const char*, const char*, std::intptr_t, std::int32_t, std::intptr_t,
                                  std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::int32_t,
                                  std::int32_t*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::int32_t,
                                  std::int32_t, std::uint8_t*, std::uint8_t, const char*, std::intptr_t,
                                  std::intptr_t, const char*);
using AsrSelectWords = const char*(std::uint32_t, const Word*, std::int32_t, std::uint32_t);
using AsrActivate = const char*(std::uint32_t, std::uint32_t, std::int32_t, char*, std::int32_t*, std::uint8_t*,
                                std::uintptr_t*, std::uint8_t, std::intptr_t, std::uint8_t, const char*, std::int32_t);
using AsrUninitialize = const char*(std::uint32_t);

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// Speaks the text into the WAVE file; tells whether the speaking flag was seen set.
// The flag stays the library's to write until it is shut down.
bool SpeakInto(void* tts, const std::filesystem::path& wave, const char16_t* text, std::uint8_t& speaking) {
    ::setenv("WCLIENT_TTS_WAVE_FILE", wave.c_str(), 1);
    ::unsetenv("WCLIENT_TTS_ENGINE");
    EXPECT_EQ(Narrow(Bind<TtsInitialize>(tts, "IInitialize")(0, u"/", u"American English", u"", &speaking, 50, 80)), "");
    std::atomic<bool> done{false}, sawSpeaking{false};
    std::thread watcher([&] {
        while (!done) {
            if (__atomic_load_n(&speaking, __ATOMIC_ACQUIRE)) sawSpeaking = true;
            std::this_thread::yield();
        }
    });
    EXPECT_EQ(Narrow(Bind<TtsSpeak>(tts, "ISpeak")(0, text, 1)), "");
    done = true;
    watcher.join();
    EXPECT_EQ(speaking, 0) << "the end event clears the caller's flag";
    return sawSpeaking;
}

TEST(RealSpeechEngines, EspeakSpeaksYesAndPocketsphinxHearsYes) {
    ::unsetenv("WCLIENT_ASR_ENGINE");
    std::filesystem::path folder = TempFolder("real");
    void* tts = LoadCopy(TTS_LIBRARY, folder);
    void* asr = LoadCopy(ASR_LIBRARY, folder);
    ASSERT_TRUE(tts && asr) << dlerror();

    std::filesystem::path wave = folder / "yes.wav";
    std::uint8_t speaking = 0;
    EXPECT_TRUE(SpeakInto(tts, wave, u"yes", speaking)) << "the start event sets the caller's flag";
    ASSERT_GT(std::filesystem::file_size(wave), 4000u);

    // A long text grows the library's text buffer and is taken whole.
    std::u16string longText;
    while (longText.size() < 3000) longText += u"yes no ";
    longText.resize(3000);
    EXPECT_EQ(Narrow(Bind<TtsSpeak>(tts, "ISpeak")(0, longText.c_str(), 0)), "");
    Bind<TtsStop>(tts, "IStop")(0);
    Bind<TtsStop>(tts, "IUninitialize")(0);

    // A dictionary of the grammar's words only keeps the engine's start short.
    std::ifstream fullDictionary("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
    std::ofstream smallDictionary(folder / "words.dict");
    for (std::string line; std::getline(fullDictionary, line);) {
        std::string word = line.substr(0, line.find(' '));
        if (word == "yes" || word == "no" || word == "stop" || word == "go") smallDictionary << line << "\n";
    }
    smallDictionary.close();
    std::ofstream(folder / "acmod3_800_enu_gen_car_f16_v2_0_1.dat")
        << "hmm=/usr/share/pocketsphinx/model/en-us/en-us\n"
        << "dict=" << (folder / "words.dict").string() << "\n";
    std::ofstream(folder / "main.WCT") << "#JSGF V1.0;\ngrammar main;\n"
                                       << "public <qor_grammar> = <Xyes_1_0_0_0_0X> | <Xno_1_0_0_0_0X> | "
                                          "<Xstop_1_0_0_0_0X> | <word_normal_go>;\n"
                                       << "<Xyes_1_0_0_0_0X> = yes;\n<Xno_1_0_0_0_0X> = no;\n"
                                       << "<Xstop_1_0_0_0_0X> = stop;\n<word_normal_go> = go;\n";
    std::int32_t accuracy = 0;
    std::uint8_t pause = 0;
    std::string modelFolder = folder.string() + "/";
    const char* failure = Bind<AsrInitialize>(asr, "IInitialize")(
        0, modelFolder.c_str(), "American English Compact", 0, 10, 0, 0, 0, 0, 0, 500, &accuracy, 0, -1, -1, 0, 0, 1,
        &pause, 0, (folder / "main.WCT").c_str(), 0, 0, (folder / "user.WCU").c_str());
    ASSERT_EQ(failure, nullptr) << failure;
    const Word words[] = {{u"yes", 1, 0, nullptr, nullptr, 0, 0, 0},
                          {u"no", 1, 0, nullptr, nullptr, 0, 0, 0},
                          {u"stop", 1, 0, nullptr, nullptr, 0, 0, 0}};
    failure = Bind<AsrSelectWords>(asr, "ISelectWords")(0, words, 3, 0);
    ASSERT_EQ(failure, nullptr) << failure;

    char result[1000] = {};
    std::int32_t confidence = -1;
    std::uint8_t extra = 9;
    failure = Bind<AsrActivate>(asr, "IActivateRecognizer")(0, 1, 0, result, &confidence, &extra, nullptr, 0, 0, 0,
                                                            wave.c_str(), 0);
    EXPECT_EQ(failure, nullptr) << failure;
    EXPECT_STREQ(result, "yes");
    EXPECT_GE(confidence, 0);
    EXPECT_EQ(extra, 0);

    // The same audio heard in the asynchronous mode is posted to the window.
    std::memset(result, 0, sizeof result);
    std::uintptr_t window = 0x42;
    failure = Bind<AsrActivate>(asr, "IActivateRecognizer")(0, 0, 0, result, &confidence, &extra, &window, 0, 0, 0,
                                                            wave.c_str(), 0);
    ASSERT_EQ(failure, nullptr) << failure;
    {
        std::unique_lock lock(postsLock);
        EXPECT_TRUE(postsChanged.wait_for(lock, std::chrono::seconds(20), [] { return !posts.empty(); }));
        if (!posts.empty()) {
            EXPECT_EQ(posts[0], (std::pair<std::uintptr_t, std::uint32_t>{0x42, 0x404}));
        }
    }
    EXPECT_STREQ(result, "yes");
    EXPECT_EQ(Bind<AsrUninitialize>(asr, "IUninitialize")(0), nullptr);
}

}  // namespace
