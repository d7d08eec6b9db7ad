// The recognition library on pocketsphinx, hearing speech that the
// text-to-speech library makes with espeak-ng: word selection and context
// switches while a recognition runs, broken WAVE files, and set-ups and
// releases that leave no thread behind, and the confidence that tells
// grammar words from others.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "real_engines.h"
#include "support/process_threads.h"

namespace {

using namespace speechtest;

using AsrApplyUserWords = const char*(std::uint32_t, const char*, std::uint8_t);
using AsrApplySpeaker = const char*(std::uint32_t, const char*, const char*, const char*, std::int32_t*);

int ThreadCount() { return wc::test::ProcessThreadCount(); }

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

class RealRecognition : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        tts = LoadCopy(TTS_LIBRARY, folder);
        asr = LoadCopy(ASR_LIBRARY, folder);
        ASSERT_TRUE(tts && asr) << dlerror();
        StartSpeaking(tts, speaking);
    }
    void TearDown() override {
        if (asr) Bind<AsrUninitialize>(asr, "IUninitialize")(0);
        if (tts) Bind<TtsStop>(tts, "IUninitialize")(0);
    }
    // Speech of the text in a WAVE file of its own.
    std::filesystem::path Speech(const std::string& name, const char16_t* text) {
        std::filesystem::path wave = folder / (name + ".wav");
        SpeakWave(tts, wave, text);
        return wave;
    }
    void StartWith(const std::vector<std::string>& words) {
        WriteRecognitionFiles(folder, words);
        ASSERT_EQ(TextOf(StartRecognition(asr, folder, &pause)), "");
    }

    std::filesystem::path folder;
    void* tts = nullptr;
    void* asr = nullptr;
    std::uint8_t speaking = 0;
    std::uint8_t pause = 0;
};

TEST_F(RealRecognition, SelectionAndContextSwitchesWhileRecognisingAreSafe) {
    std::filesystem::path wave = Speech("words", u"yes. no. stop. go. yes. no. stop. go.");
    std::filesystem::path yes = Speech("yes", u"yes");
    StartWith({"yes", "no", "stop", "go"});
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no"}, 0)), "");
    char result[1000] = {};
    std::int32_t confidence = 0;
    std::uint8_t extra = 0;
    // Heard at the speed of speech, so the switches below meet a running utterance.
    ASSERT_EQ(TextOf(Bind<AsrActivate>(asr, "IActivateRecognizer")(0, 0, 0, result, &confidence, &extra, nullptr, 0, 0,
                                                                    0, wave.c_str(), 1)),
              "");
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        if (round % 2) ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"stop", u"go"}, 0)), "");
        else ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no", u"go"}, 0)), "");
        if (round % 25 == 0) {
            ASSERT_EQ(TextOf(Bind<AsrApplyUserWords>(asr, "IUSW_ApplyProfile")(0, nullptr, 1)), "");
            ASSERT_EQ(TextOf(Bind<AsrApplySpeaker>(asr, "ISPA_ApplyProfile")(0, nullptr, nullptr, nullptr, nullptr)), "");
        }
    }
    EXPECT_EQ(Bind<AsrStop>(asr, "IStopRecognizer")(0), 0);
    // The engine still hears after all the switches.
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no"}, 0)), "");
    Heard heard = HearFile(asr, yes);
    EXPECT_EQ(heard.failure, "");
    EXPECT_EQ(heard.text, "yes");
}

TEST_F(RealRecognition, ABrokenWaveFileFailsTheRecognitionWithTheLibrarysText) {
    const std::string good = Bytes(Speech("yes", u"yes"));
    ASSERT_GT(good.size(), 4000u);
    StartWith({"yes", "no"});
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no"}, 0)), "");
    struct Case {
        const char* name;
        void (*spoil)(std::string&);
    };
    // The espeak-ng file: RIFF header, "fmt " chunk of 16 at 12, "data" chunk at 36.
    const Case cases[] = {
        {"two megabytes at 1 Hz",
         [](std::string& b) {
             b.resize(2 << 20);
             Put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
             Put32(b, 40, static_cast<std::uint32_t>(b.size() - 44));
             Put32(b, 24, 1);
             Put32(b, 28, 2);
         }},
        {"rate above any device", [](std::string& b) { Put32(b, 24, 4000000), Put32(b, 28, 8000000); }},
        {"byte rate against the rate", [](std::string& b) { Put32(b, 28, 12345); }},
        {"data longer than the file", [](std::string& b) { Put32(b, 40, 0x7FFFFFF0); }},
        {"riff longer than the file", [](std::string& b) { Put32(b, 4, 0xFFFFFFF0); }},
        {"format chunk longer than the file", [](std::string& b) { Put32(b, 16, 0xFFFFFFF0); }},
        {"no channels", [](std::string& b) { Put16(b, 22, 0); }},
        {"eight bits", [](std::string& b) { Put16(b, 34, 8); }},
        {"cut inside the header", [](std::string& b) { b.resize(30); }},
        {"samples before the format", [](std::string& b) { std::memcpy(&b[12], "junk", 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.spoil(bytes);
        std::filesystem::path broken = folder / "broken.wav";
        std::ofstream(broken, std::ios::binary) << bytes;
        Heard heard = HearFile(asr, broken);
        EXPECT_EQ(heard.failure, "(2) Error activating recognizer! Unable to read the audio file!");
        EXPECT_EQ(heard.text, "");
    }
    // The library goes on hearing a sound file.
    std::ofstream(folder / "good.wav", std::ios::binary) << good;
    EXPECT_EQ(HearFile(asr, folder / "good.wav").text, "yes");
}

TEST_F(RealRecognition, AHundredSetUpsAndReleasesLeaveNoThreadBehind) {
    std::filesystem::path wave = Speech("yes", u"yes");
    WriteRecognitionFiles(folder, {"yes", "no"});
    Bind<TtsStop>(tts, "IUninitialize")(0);
    dlclose(tts);
    tts = nullptr;
    dlclose(asr);
    asr = nullptr;
    const int before = ThreadCount();
    for (int cycle = 0; cycle < 100; ++cycle) {
        SCOPED_TRACE(cycle);
        // Each cycle loads the library afresh and lets it go, as the client does.
        void* library = LoadCopy(ASR_LIBRARY, folder);
        ASSERT_TRUE(library) << dlerror();
        ASSERT_EQ(TextOf(StartRecognition(library, folder, &pause)), "");
        ASSERT_EQ(TextOf(SelectPlainWords(library, {u"yes", u"no"}, 0)), "");
        char result[1000] = {};
        std::int32_t confidence = 0;
        std::uint8_t extra = 0;
        // Left to run: the release ends it or joins it once ended.
        ASSERT_EQ(TextOf(Bind<AsrActivate>(library, "IActivateRecognizer")(0, 0, 0, result, &confidence, &extra,
                                                                            nullptr, 0, 0, 0, wave.c_str(), 0)),
                  "");
        ASSERT_EQ(TextOf(Bind<AsrUninitialize>(library, "IUninitialize")(0)), "");
        ASSERT_EQ(dlclose(library), 0);
    }
    // A joined thread leaves the process's list a moment after its join.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ThreadCount() != before && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    EXPECT_EQ(ThreadCount(), before);
}

using AsrSetSpeed = const char16_t*(std::uint32_t, std::int32_t);

// Ten grammar words at three speeds, ten words outside the grammar, all in
// espeak-ng's voice; the client's default threshold is 5000.
TEST_F(RealRecognition, ConfidenceTellsGrammarWordsFromOthers) {
    struct Said {
        const char16_t* text;
        std::int32_t speed;
        const char* grammarWord;  // null: outside the grammar
    };
    const Said said[] = {
        {u"yes", 50, "yes"}, {u"no", 50, "no"}, {u"stop", 50, "stop"}, {u"go", 50, "go"},
        {u"yes", 80, "yes"}, {u"no", 80, "no"}, {u"stop", 80, "stop"}, {u"go", 80, "go"},
        {u"yes", 30, "yes"}, {u"stop", 30, "stop"},
        {u"seven", 50, nullptr}, {u"yesterday", 50, nullptr}, {u"hello", 50, nullptr}, {u"apple", 50, nullptr},
        {u"window", 50, nullptr}, {u"banana", 50, nullptr}, {u"nobody", 50, nullptr}, {u"green", 50, nullptr},
        {u"table", 50, nullptr}, {u"music", 50, nullptr},
    };
    std::vector<std::filesystem::path> waves;
    for (std::size_t i = 0; i < std::size(said); ++i) {
        Bind<AsrSetSpeed>(tts, "ISetSpeed")(0, said[i].speed);
        waves.push_back(Speech("said" + std::to_string(i), said[i].text));
    }
    StartWith({"yes", "no", "stop", "go"});
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no", u"stop", u"go"}, 0)), "");
    constexpr std::int32_t kDefaultThreshold = 5000;
    int heardRight = 0, rejected = 0;
    for (std::size_t i = 0; i < std::size(said); ++i) {
        Heard heard = HearFile(asr, waves[i]);
        if (said[i].grammarWord) {
            heardRight += heard.text == said[i].grammarWord && heard.confidence >= kDefaultThreshold;
        } else {
            rejected += heard.text.empty() || heard.confidence < kDefaultThreshold;
        }
    }
    RecordProperty("grammar words heard above the threshold", heardRight);
    RecordProperty("other words rejected or below it", rejected);
    EXPECT_GE(heardRight, 9);
    EXPECT_GE(rejected, 9);
}

using AsrUswCall = const char*(std::uint32_t);
using AsrUswPath = const char*(std::uint32_t, const char*);
using AsrUswTrain = std::intptr_t(std::uint32_t, const char*, std::uintptr_t*);

// A word no dictionary of the engine holds is spoken once for training; its
// phones go into the user dictionary under the user's spelling, and the
// user-words context then hears it.
TEST_F(RealRecognition, AUserWordIsTrainedIntoPhonesAndThenHeard) {
    std::filesystem::path banana = Speech("banana", u"banana");
    std::filesystem::path yes = Speech("yes", u"yes");
    StartWith({"yes", "no"});
    std::ofstream(folder / "user.WCU") << "#JSGF V1.0;\ngrammar user;\n"
                                       << "public <qor_grammar> = " << PlainRule("banana") << " | " << PlainRule("yes")
                                       << ";\n"
                                       << PlainRule("banana") << " = <word_slot_banana>;\n"
                                       << PlainRule("yes") << " = yes;\n"
                                       << "<word_slot_banana> = <VOID>;\n";
    const std::string dictionary = (folder / "user.WUD").string();
    // Training hears the audio file of the last recognition.
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no"}, 0)), "");
    HearFile(asr, banana);

    ASSERT_EQ(TextOf(Bind<AsrUswCall>(asr, "IUSW_Initialize")(0)), "");
    ASSERT_EQ(TextOf(Bind<AsrUswPath>(asr, "IUSW_LoadProfileForTraining")(0, dictionary.c_str())), "");
    const std::size_t posted = PostCount();
    std::uintptr_t window = 0x42;
    Bind<AsrUswTrain>(asr, "IUSW_TrainWord")(0, "banana", &window);
    ASSERT_TRUE(WaitForPosts(posted + 1)) << "the trained utterance is reported";
    ASSERT_EQ(TextOf(Bind<AsrUswPath>(asr, "IUSW_AcceptTraining")(0, "banana")), "");
    ASSERT_EQ(TextOf(Bind<AsrUswPath>(asr, "IUSW_SaveProfile")(0, dictionary.c_str())), "");
    ASSERT_EQ(TextOf(Bind<AsrUswCall>(asr, "IUSW_Terminate")(0)), "");
    const std::string saved = Bytes(dictionary);
    EXPECT_EQ(saved.rfind("banana\t", 0), 0u) << saved;

    ASSERT_EQ(TextOf(Bind<AsrApplyUserWords>(asr, "IUSW_ApplyProfile")(0, dictionary.c_str(), 1)), "");
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"banana", u"yes"}, 0)), "");
    Heard heard = HearFile(asr, banana);
    EXPECT_EQ(heard.failure, "");
    EXPECT_EQ(heard.text, "banana");
    EXPECT_EQ(HearFile(asr, yes).text, "yes");
}

}  // namespace
