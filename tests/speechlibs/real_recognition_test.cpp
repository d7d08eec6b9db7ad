// The recognition library on pocketsphinx, hearing speech that the
// text-to-speech library makes with espeak-ng: word selection and context
// switches while a recognition runs, broken WAVE files, and set-ups and
// releases that leave no thread behind, the confidence that tells
// grammar words from others, and the recognition parameters as the decoder
// takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "real_engines.h"
#include "speechlibs/wave_audio.h"
#include "support/process_threads.h"

namespace {

using namespace speechtest;

using AsrApplyUserWords = const char*(std::uint32_t, const char*, std::uint8_t);
using AsrApplySpeaker = const char*(std::uint32_t, const char*, const char*, const char*, std::int32_t*);
using AsrSetSignal = const char*(std::uint32_t, std::int32_t, std::int32_t);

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

// An espeak-ng WAVE file: its bytes, its samples (the data chunk starts at
// 44) and its sample rate.
struct Wave {
    std::string bytes;
    std::vector<std::int16_t> samples;
    int rate = 0;
};

// Reads the file the library wrote; one that is missing or holds no more
// than a header fails the test (the caller stops at ASSERT_NO_FATAL_FAILURE).
void ReadWave(const std::filesystem::path& path, Wave* wave) {
    wave->bytes = Bytes(path);
    ASSERT_GT(wave->bytes.size(), 44u) << path << " holds no sound: the speech was not written";
    ASSERT_EQ(wave->bytes.substr(0, 4), "RIFF") << path;
    wave->samples.resize((wave->bytes.size() - 44) / 2);
    std::memcpy(wave->samples.data(), wave->bytes.data() + 44, wave->samples.size() * 2);
    std::uint32_t rate = 0;
    std::memcpy(&rate, wave->bytes.data() + 24, 4);
    wave->rate = static_cast<int>(rate);
}

// The file with other samples in the same format.
void WriteWithSamples(const std::filesystem::path& path, std::string wave, const std::vector<std::int16_t>& samples) {
    wave.resize(44);
    wave.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    Put32(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
    Put32(wave, 40, static_cast<std::uint32_t>(samples.size() * 2));
    std::ofstream(path, std::ios::binary) << wave;
}

// A faint hiss, the same on every run.
std::vector<std::int16_t> Hiss(std::size_t count, int amplitude) {
    std::vector<std::int16_t> samples(count);
    std::uint32_t state = 12345;
    for (std::int16_t& sample : samples) {
        state = state * 1103515245u + 12345u;
        sample = static_cast<std::int16_t>(static_cast<int>((state >> 16) % (2 * amplitude + 1)) - amplitude);
    }
    return samples;
}

// What the hearing process (hearing_probe) printed for the file heard with
// the words selected: the failure text, the words heard, its peak resident
// kilobytes and the confidence. Empty when the process failed.
std::vector<std::string> HearInProcessOfItsOwn(const std::filesystem::path& folder, const std::filesystem::path& wave,
                                               const std::vector<std::string>& words) {
    std::string command = std::string(HEARING_PROBE) + " " + ASR_LIBRARY + " " + folder.string() + " " + wave.string();
    for (const std::string& word : words) command += " " + word;
    std::FILE* probe = ::popen(command.c_str(), "r");
    if (!probe) return {};
    std::vector<std::string> lines;
    for (char text[200]; lines.size() < 4 && std::fgets(text, sizeof text, probe);) {
        text[std::strcspn(text, "\n")] = 0;
        lines.emplace_back(text);
    }
    if (::pclose(probe) != 0 || lines.size() != 4) return {};
    return lines;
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
    // The user-words context: "yes" and a slot for the user word.
    void WriteUserWordsContext(const std::string& word) {
        std::ofstream(folder / "user.WCU") << "#JSGF V1.0;\ngrammar user;\n"
                                           << "public <qor_grammar> = " << PlainRule(word) << " | "
                                           << PlainRule("yes") << ";\n"
                                           << PlainRule(word) << " = <word_slot_" << word << ">;\n"
                                           << PlainRule("yes") << " = yes;\n"
                                           << "<word_slot_" << word << "> = <VOID>;\n";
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
        // A new sensitivity rebuilds the decoder between words.
        if (round % 10 == 0) {
            ASSERT_EQ(TextOf(Bind<AsrSetSignal>(asr, "ISetSignalStrength")(0, -7200, round % 20 ? 40 : 60)), "");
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

constexpr std::int32_t kDefaultThreshold = 5000;

// The first eight words of the evaluation's reporting half
// (bench/recognition), never used to fit the confidence: four in the grammar
// at three speeds, four outside it.
constexpr const char16_t* kHeldOutGrammar[] = {u"father", u"french", u"words", u"besides"};
constexpr const char16_t* kHeldOutOthers[] = {u"suggest", u"order", u"foot", u"guy"};

TEST_F(RealRecognition, ConfidenceTellsGrammarWordsFromOthersItWasNotFittedOn) {
    std::vector<std::u16string> grammar(std::begin(kHeldOutGrammar), std::end(kHeldOutGrammar));
    struct Said {
        std::filesystem::path wave;
        std::string word;
        bool inGrammar;
    };
    std::vector<Said> said;
    for (std::int32_t speed : {30, 50, 80}) {
        Bind<AsrSetSpeed>(tts, "ISetSpeed")(0, speed);
        for (const char16_t* word : kHeldOutGrammar)
            said.push_back({Speech(Narrow(word) + std::to_string(speed), word), Narrow(word), true});
    }
    Bind<AsrSetSpeed>(tts, "ISetSpeed")(0, 50);
    for (const char16_t* word : kHeldOutOthers) said.push_back({Speech(Narrow(word), word), Narrow(word), false});
    std::vector<std::string> words;
    for (const std::u16string& word : grammar) words.push_back(Narrow(word.c_str()));
    StartWith(words);
    ASSERT_EQ(TextOf(SelectPlainWords(asr, grammar, kDefaultThreshold)), "");
    int heardRight = 0, rejected = 0;
    for (const Said& s : said) {
        Heard heard = HearFile(asr, s.wave);
        if (s.inGrammar) heardRight += heard.text == s.word;
        else rejected += heard.text.empty();
        EXPECT_EQ(heard.failure, heard.text.empty() ? "Timeout" : "") << s.word;
    }
    RecordProperty("grammar words heard at the default threshold", heardRight);
    RecordProperty("other words rejected", rejected);
    // The figures (bench/recognition) accept 87.5% of grammar words and
    // reject 90.8% of others with grammars of four words: 10.5 of these 12
    // and 3.6 of these 4. The bounds leave a word or two for the engine's
    // noise.
    EXPECT_GE(heardRight, 9);
    EXPECT_GE(rejected, 3);
}

// The confidence of an utterance comes from its audio and the grammar
// alone: the same word gets the same confidence, within 2% of the scale,
// heard first by a process that heard nothing before, heard by a library
// after the other words, and heard first after a new start. The word is
// the first of the held-out words (the grammar's, then the others) that the
// fresh process hears at 2000 to 9000, well inside the scale: at either end
// of it a drift would not show.
TEST_F(RealRecognition, TheSameAudioGetsTheSameConfidenceWhateverWasHeardBefore) {
    std::vector<std::u16string> grammar(std::begin(kHeldOutGrammar), std::end(kHeldOutGrammar));
    std::vector<std::filesystem::path> waves;
    for (const char16_t* word : kHeldOutGrammar) waves.push_back(Speech(Narrow(word), word));
    for (const char16_t* word : kHeldOutOthers) waves.push_back(Speech(Narrow(word), word));
    std::vector<std::string> words;
    for (const std::u16string& word : grammar) words.push_back(Narrow(word.c_str()));
    StartWith(words);
    std::size_t chosen = waves.size();
    Heard first;
    for (std::size_t i = 0; i < waves.size() && chosen == waves.size(); ++i) {
        const std::vector<std::string> line = HearInProcessOfItsOwn(folder, waves[i], words);
        ASSERT_EQ(line.size(), 4u) << waves[i];
        first = {line[0], line[1], std::atoi(line[3].c_str())};
        if (!first.text.empty() && first.confidence >= 2000 && first.confidence <= 9000) chosen = i;
    }
    ASSERT_LT(chosen, waves.size()) << "no held-out word lies inside the scale";
    RecordProperty("word", waves[chosen].stem().string());
    ASSERT_EQ(TextOf(SelectPlainWords(asr, grammar, 0)), "");
    for (std::size_t i = 0; i < waves.size(); ++i)
        if (i != chosen) HearFile(asr, waves[i]);
    const Heard again = HearFile(asr, waves[chosen]);
    ASSERT_EQ(TextOf(Bind<AsrUninitialize>(asr, "IUninitialize")(0)), "");
    ASSERT_EQ(TextOf(StartRecognition(asr, folder, &pause)), "");
    ASSERT_EQ(TextOf(SelectPlainWords(asr, grammar, 0)), "");
    const Heard anew = HearFile(asr, waves[chosen]);
    RecordProperty("confidence heard first", first.confidence);
    RecordProperty("confidence after other words", again.confidence);
    RecordProperty("confidence after a new start", anew.confidence);
    EXPECT_EQ(again.text, first.text);
    EXPECT_EQ(anew.text, first.text);
    EXPECT_NEAR(again.confidence, first.confidence, 200);
    EXPECT_NEAR(anew.confidence, first.confidence, 200);
}

using AsrUswCall = const char*(std::uint32_t);
using AsrUswPath = const char*(std::uint32_t, const char*);
using AsrUswTrain = std::intptr_t(std::uint32_t, const char*, std::uintptr_t*);

// A made-up word no dictionary of the engine holds (and none of the words
// the training was tried on) is trained from two recordings (two speeds);
// the phones that fit both go into the user dictionary under the user's
// spelling, and the user-words context then hears the word, in its training
// recordings and in renditions at other speeds, at the default threshold.
TEST_F(RealRecognition, AUserWordIsTrainedIntoPhonesAndThenHeard) {
    const std::string word = "vostrel";
    const std::u16string spoken = u"vostrel";
    std::vector<std::filesystem::path> training, renditions;
    for (std::int32_t speed : {50, 80}) {
        Bind<AsrSetSpeed>(tts, "ISetSpeed")(0, speed);
        training.push_back(Speech(word + std::to_string(speed), spoken.c_str()));
    }
    for (std::int32_t speed : {30, 65, 95}) {
        Bind<AsrSetSpeed>(tts, "ISetSpeed")(0, speed);
        renditions.push_back(Speech(word + std::to_string(speed), spoken.c_str()));
    }
    Bind<AsrSetSpeed>(tts, "ISetSpeed")(0, 50);
    std::filesystem::path yes = Speech("yes", u"yes");
    StartWith({"yes", "no"});
    WriteUserWordsContext(word);
    const std::string dictionary = (folder / "user.WUD").string();
    for (const std::filesystem::path& recording : training) {
        SCOPED_TRACE(recording.filename().string());
        // Training hears the audio file of the last recognition.
        ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no"}, 0)), "");
        HearFile(asr, recording);
        ASSERT_EQ(TextOf(Bind<AsrUswCall>(asr, "IUSW_Initialize")(0)), "");
        ASSERT_EQ(TextOf(Bind<AsrUswPath>(asr, "IUSW_LoadProfileForTraining")(0, dictionary.c_str())), "");
        const std::size_t posted = PostCount();
        std::uintptr_t window = 0x42;
        Bind<AsrUswTrain>(asr, "IUSW_TrainWord")(0, word.c_str(), &window);
        ASSERT_TRUE(WaitForPosts(posted + 1)) << "the trained utterance is reported";
        ASSERT_EQ(TextOf(Bind<AsrUswPath>(asr, "IUSW_AcceptTraining")(0, word.c_str())), "");
        ASSERT_EQ(TextOf(Bind<AsrUswPath>(asr, "IUSW_SaveProfile")(0, dictionary.c_str())), "");
        ASSERT_EQ(TextOf(Bind<AsrUswCall>(asr, "IUSW_Terminate")(0)), "");
    }
    const std::string saved = Bytes(dictionary);
    EXPECT_EQ(saved.rfind(word + "\t", 0), 0u) << saved;

    ASSERT_EQ(TextOf(Bind<AsrApplyUserWords>(asr, "IUSW_ApplyProfile")(0, dictionary.c_str(), 1)), "");
    ASSERT_EQ(TextOf(SelectPlainWords(asr, {spoken, u"yes"}, kDefaultThreshold)), "");
    for (const auto* recordings : {&training, &renditions}) {
        for (const std::filesystem::path& recording : *recordings) {
            SCOPED_TRACE(recording.filename().string());
            Heard heard = HearFile(asr, recording);
            EXPECT_EQ(heard.failure, "");
            EXPECT_EQ(heard.text, word);
            RecordProperty(recording.stem().string(), static_cast<int>(heard.confidence));
        }
    }
    EXPECT_EQ(HearFile(asr, yes).text, "yes");
}

// A WAVE file is read and resampled piece by piece: hearing 16 MB of it, at
// a low rate that grows sixteen times on its way to the model's rate or at
// a high one, takes a process far less memory than the file resampled
// whole would. "yes" at the file's end is heard where the rate carries it.
TEST_F(RealRecognition, ALongWaveFileIsHeardInBoundedMemory) {
    Wave yes;
    ASSERT_NO_FATAL_FAILURE(ReadWave(Speech("yes", u"yes"), &yes));
    WriteRecognitionFiles(folder, {"yes", "no"});
    const std::vector<std::int16_t>& word = yes.samples;
    struct Case {
        int rate;
        bool heard;  // the rate keeps enough of the word to hear it
    };
    for (const Case c : {Case{1000, false}, Case{48000, true}}) {
        SCOPED_TRACE(c.rate);
        std::vector<std::int16_t> atRate = speechlibs::Resample(word, yes.rate, c.rate);
        std::vector<std::int16_t> samples = Hiss((16u << 20) / 2 - atRate.size(), 3);
        samples.insert(samples.end(), atRate.begin(), atRate.end());
        samples.resize(samples.size() + static_cast<std::size_t>(c.rate));  // a second of silence after it
        const std::filesystem::path wave = folder / "long.wav";
        std::ofstream(wave, std::ios::binary) << speechlibs::MakeWave(samples, c.rate);
        samples = {};
        const std::vector<std::string> line = HearInProcessOfItsOwn(folder, wave, {"yes", "no"});
        ASSERT_EQ(line.size(), 4u);
        const long peakKilobytes = std::atol(line[2].c_str());
        RecordProperty("peak resident kilobytes at " + std::to_string(c.rate) + " Hz", static_cast<int>(peakKilobytes));
        EXPECT_GT(peakKilobytes, 0);
#if !defined(__SANITIZE_ADDRESS__)
        // Under AddressSanitizer the freed pieces wait in its quarantine and
        // its shadow memory counts too: resident memory is no measure there.
        EXPECT_LT(peakKilobytes, 64 * 1024);
#endif
        if (c.heard) {
            EXPECT_EQ(line[1], "yes");
        }
    }
}

}  // namespace

namespace {

using AsrGetSignal = const char*(std::uint32_t, std::int32_t*, std::int32_t*);

class RealParameters : public RealRecognition {
protected:
    // Hears the file with the words selected at the threshold.
    Heard HearWith(const std::filesystem::path& wave, const std::vector<std::u16string>& words, std::uint32_t threshold) {
        EXPECT_EQ(TextOf(SelectPlainWords(asr, words, threshold)), "");
        return HearFile(asr, wave);
    }
    const char* SetSignal(std::int32_t threshold, std::int32_t sensitivity) {
        return Bind<AsrSetSignal>(asr, "ISetSignalStrength")(0, threshold, sensitivity);
    }
};

// "yes", a pause of 700 ms, "no", heard with a grammar of any sequence of
// the two: a trailing silence shorter than the pause ends an utterance after
// each word, a longer one hears both words as one.
TEST_F(RealParameters, TheTrailingSilenceDecidesWhereAnUtteranceEnds) {
    Wave yes, no;
    ASSERT_NO_FATAL_FAILURE(ReadWave(Speech("yes", u"yes"), &yes));
    ASSERT_NO_FATAL_FAILURE(ReadWave(Speech("no", u"no"), &no));
    std::vector<std::int16_t> samples = yes.samples;
    std::vector<std::int16_t> gap = Hiss(static_cast<std::size_t>(yes.rate) * 7 / 10, 2);
    samples.insert(samples.end(), gap.begin(), gap.end());
    samples.insert(samples.end(), no.samples.begin(), no.samples.end());
    const std::filesystem::path wave = folder / "pause.wav";
    WriteWithSamples(wave, yes.bytes, samples);

    WriteRecognitionFiles(folder, {"yes", "no"});
    std::ofstream(folder / "main.WCT") << "#JSGF V1.0;\ngrammar main;\npublic <qor_grammar> = (" << PlainRule("yes")
                                       << " | " << PlainRule("no") << ")+;\n"
                                       << PlainRule("yes") << " = yes;\n"
                                       << PlainRule("no") << " = no;\n";
    struct Case {
        std::int32_t trailingSilence;
        std::size_t results;
        const char* last;
    };
    // 0 stands for the decoder's own half second.
    const Case cases[] = {{300, 2, "no"}, {1500, 1, "yes no"}, {0, 2, "no"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trailingSilence);
        ASSERT_EQ(TextOf(StartRecognition(asr, folder, &pause, c.trailingSilence)), "");
        ASSERT_EQ(TextOf(SelectPlainWords(asr, {u"yes", u"no"}, 0)), "");
        char result[1000] = {};
        std::int32_t confidence = 0;
        std::uint8_t extra = 0;
        std::uintptr_t window = 0x42;
        const std::size_t posted = PostCount();
        ASSERT_EQ(TextOf(Bind<AsrActivate>(asr, "IActivateRecognizer")(0, 0, 0, result, &confidence, &extra, &window,
                                                                        0, 0, 0, wave.c_str(), 0)),
                  "");
        ASSERT_TRUE(WaitForPosts(posted + c.results));
        EXPECT_EQ(std::string(result), c.last);
        Bind<AsrStop>(asr, "IStopRecognizer")(0);
        ASSERT_EQ(TextOf(Bind<AsrUninitialize>(asr, "IUninitialize")(0)), "");
    }
}

// The same "yes" at espeak-ng's level and 20 dB below it: the absolute
// threshold, on the scale of the signal levels (-7200 to 1800), drops speech
// that never reaches it.
TEST_F(RealParameters, TheAbsoluteThresholdDropsSpeechThatNeverReachesIt) {
    Wave loud;
    ASSERT_NO_FATAL_FAILURE(ReadWave(Speech("yes", u"yes"), &loud));
    std::vector<std::int16_t> samples = loud.samples;
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample / 10);
    WriteWithSamples(folder / "faint.wav", loud.bytes, samples);
    StartWith({"yes", "no"});
    struct Case {
        const char* file;
        std::int32_t threshold;
        const char* heard;
    };
    const Case cases[] = {
        {"yes.wav", -500, "yes"}, {"faint.wav", -500, ""},     {"faint.wav", -2500, "yes"},
        {"yes.wav", 1800, ""},    {"faint.wav", -7200, "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.threshold));
        ASSERT_EQ(TextOf(SetSignal(c.threshold, 50)), "");
        Heard heard = HearWith(folder / c.file, {u"yes", u"no"}, 0);
        EXPECT_EQ(heard.text, c.heard);
        EXPECT_EQ(heard.failure, *c.heard ? "" : "Timeout");
    }
    // The levels lie on the threshold's scale.
    std::int32_t first = 0, second = 0;
    ASSERT_EQ(TextOf(Bind<AsrGetSignal>(asr, "IGetSignalInfo")(0, &first, &second)), "");
    EXPECT_GE(first, -7200);
    EXPECT_LE(first, 1800);
}

// The grammar's confidence threshold set with the selection: a grammar word
// passes the client's default of 5000, a word outside the grammar forced
// onto it passes only a threshold of 0.
TEST_F(RealParameters, TheConfidenceThresholdRejectsWordsOutsideTheGrammar) {
    Speech("yes", u"yes");
    Speech("window", u"window");
    StartWith({"yes", "no", "stop", "go"});
    struct Case {
        const char* file;
        std::uint32_t threshold;
        const char* heard;
    };
    const Case cases[] = {
        {"yes.wav", 0, "yes"}, {"yes.wav", 5000, "yes"}, {"window.wav", 5000, ""}, {"window.wav", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.threshold));
        Heard heard = HearWith(folder / c.file, {u"yes", u"no", u"stop", u"go"}, c.threshold);
        if (c.heard) EXPECT_EQ(heard.text, c.heard);
        else EXPECT_NE(heard.text, "") << "forced onto a grammar word";
        EXPECT_EQ(heard.failure, heard.text.empty() ? "Timeout" : "");
    }
}

// "yes" in a loud hiss: the sensitivity (0 to 100) decides whether
// anything in it counts as speech at all (which word the hiss around it
// gives depends on where utterances end); a value outside the range is
// refused and the one set before stays.
TEST_F(RealParameters, TheSensitivityDecidesWhatCountsAsSpeech) {
    Wave clean;
    ASSERT_NO_FATAL_FAILURE(ReadWave(Speech("yes", u"yes"), &clean));
    const std::vector<std::int16_t>& speech = clean.samples;
    const std::size_t second = static_cast<std::size_t>(clean.rate);
    std::vector<std::int16_t> samples = Hiss(second + speech.size(), 3000);
    for (std::size_t i = 0; i < speech.size(); ++i)
        samples[second + i] = static_cast<std::int16_t>(std::clamp(samples[second + i] + speech[i], -32768, 32767));
    WriteWithSamples(folder / "noisy.wav", clean.bytes, samples);
    StartWith({"yes", "no"});
    const char* const refused = "(2) Error setting parameters! Unable to set Feature Extractor sensitivity!";
    enum class Expect { kNothing, kSpeech, kNotListened };
    struct Case {
        std::int32_t sensitivity;
        const char* failure;
        Expect heard;
    };
    const Case cases[] = {
        {0, "", Expect::kNothing},         {50, "", Expect::kSpeech},     {101, refused, Expect::kSpeech},
        {100, "", Expect::kNotListened}, {0, "", Expect::kNothing},     {-1, refused, Expect::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        EXPECT_EQ(TextOf(SetSignal(-7200, c.sensitivity)), c.failure);
        if (c.heard == Expect::kNotListened) continue;
        Heard heard = HearWith(folder / "noisy.wav", {u"yes", u"no"}, 0);
        EXPECT_EQ(heard.failure, c.heard == Expect::kSpeech ? "" : "Timeout");
        EXPECT_EQ(heard.text.empty(), c.heard == Expect::kNothing) << heard.text;
    }
}

// A user word lives in the decoder's dictionary only; a parameter that
// rebuilds the decoder must bring it back with the grammar.
TEST_F(RealParameters, AUserWordIsStillHeardAfterTheDecoderIsRebuilt) {
    Speech("banana", u"banana");
    Speech("yes", u"yes");
    StartWith({"yes", "no"});
    WriteUserWordsContext("banana");
    std::ofstream(folder / "user.WUD") << "banana\tB AH N AE N AH\n";
    ASSERT_EQ(TextOf(Bind<AsrApplyUserWords>(asr, "IUSW_ApplyProfile")(0, (folder / "user.WUD").c_str(), 1)), "");
    ASSERT_EQ(HearWith(folder / "banana.wav", {u"banana", u"yes"}, 0).text, "banana");
    for (std::int32_t sensitivity : {70, 50}) {
        SCOPED_TRACE(sensitivity);
        ASSERT_EQ(TextOf(SetSignal(-2500, sensitivity)), "");
        Heard heard = HearWith(folder / "banana.wav", {u"banana", u"yes"}, 0);
        EXPECT_EQ(heard.failure, "");
        EXPECT_EQ(heard.text, "banana");
        EXPECT_EQ(HearFile(asr, folder / "yes.wav").text, "yes");
    }
}

// The accuracy handed to the start is the number of paths the search keeps
// at each frame; 0 asks for the decoder's own, and the value set is written
// back. The initial beam width widens the decoder's beam; 0, where projects
// leave it, keeps the decoder's own. The decoder hears with each.
TEST_F(RealParameters, TheSearchSettingsAreTakenAndTheAccuracyWrittenBack) {
    Speech("yes", u"yes");
    WriteRecognitionFiles(folder, {"yes", "no"});
    struct Case {
        std::int32_t accuracy, beamWidth, accuracySet;
    };
    const Case cases[] = {{0, 0, 30500}, {7000, 10000, 7000}, {60000, 0, 5000}, {100, 2500, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.accuracy) + " " + std::to_string(c.beamWidth));
        std::int32_t accuracy = c.accuracy;
        ASSERT_EQ(TextOf(StartRecognition(asr, folder, &pause, 500, &accuracy, c.beamWidth)), "");
        EXPECT_EQ(accuracy, c.accuracySet);
        EXPECT_EQ(HearWith(folder / "yes.wav", {u"yes", u"no"}, 0).text, "yes");
        ASSERT_EQ(TextOf(Bind<AsrUninitialize>(asr, "IUninitialize")(0)), "");
    }
}

}  // namespace
