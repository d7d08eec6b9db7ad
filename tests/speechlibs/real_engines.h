// The real engines as the tests drive them: the exports' signatures, speech
// made by the text-to-speech library (espeak-ng) into WAVE files, and a
// recognition set-up for pocketsphinx's US English model with a small
// dictionary of the grammar's words and a grammar whose rules are those words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "library_copy.h"

namespace speechtest {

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
using AsrStop = std::intptr_t(std::uint32_t);

inline std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// Waits until the libraries posted that many result messages in all
// (real_engines_test.cpp keeps them); false when they did not within a
// bound only a broken library reaches.
bool WaitForPosts(std::size_t count);
std::size_t PostCount();

inline std::string TextOf(const char* text) { return text ? text : ""; }

// The text-to-speech library on espeak-ng, set up for US English.
inline void StartSpeaking(void* tts, std::uint8_t& speaking) {
    ::unsetenv("WCLIENT_TTS_ENGINE");
    EXPECT_EQ(Narrow(Bind<TtsInitialize>(tts, "IInitialize")(0, u"/", u"American English", u"", &speaking, 50, 80)), "");
}

// Speaks the text into the WAVE file and waits until it is spoken: the file
// holds sound when the speak returns.
inline void SpeakWave(void* tts, const std::filesystem::path& wave, const char16_t* text) {
    ::setenv("WCLIENT_TTS_WAVE_FILE", wave.c_str(), 1);
    EXPECT_EQ(Narrow(Bind<TtsSpeak>(tts, "ISpeak")(0, text, 1)), "");
    ::unsetenv("WCLIENT_TTS_WAVE_FILE");
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(wave, error);
    EXPECT_TRUE(!error && size > 44) << wave << " was not written by the time the speak returned";
}

constexpr char kModelFile[] = "acmod3_800_enu_gen_car_f16_v2_0_1.dat";
constexpr char kDictionary[] = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

// The rule name a plain word (kind 1) is selected by.
inline std::string PlainRule(const std::string& word) { return "<X" + word + "_1_0_0_0_0X>"; }

// Writes the model file naming the US English model and a dictionary of the
// words (with their alternative pronunciations), and the main context: one
// rule per word, each a plain word the selection can switch on.
inline void WriteRecognitionFiles(const std::filesystem::path& folder, const std::vector<std::string>& words) {
    std::set<std::string> wanted(words.begin(), words.end());
    std::ifstream fullDictionary(kDictionary);
    std::ofstream smallDictionary(folder / "words.dict");
    for (std::string line; std::getline(fullDictionary, line);) {
        std::string word = line.substr(0, line.find(' '));
        std::string base = word.substr(0, word.find('('));
        if (wanted.count(base)) smallDictionary << line << "\n";
    }
    smallDictionary.close();
    std::ofstream(folder / kModelFile) << "hmm=/usr/share/pocketsphinx/model/en-us/en-us\n"
                                       << "dict=" << (folder / "words.dict").string() << "\n";
    std::ofstream grammar(folder / "main.WCT");
    grammar << "#JSGF V1.0;\ngrammar main;\npublic <qor_grammar> = ";
    for (std::size_t i = 0; i < words.size(); ++i) grammar << (i ? " | " : "") << PlainRule(words[i]);
    grammar << ";\n";
    for (const std::string& word : words) grammar << PlainRule(word) << " = " << word << ";\n";
}

// Starts the recognition library on those files with the trailing silence
// (milliseconds), the accuracy, which receives the value set, and the
// initial beam width.
inline const char* StartRecognition(void* asr, const std::filesystem::path& folder, std::uint8_t* pause,
                                    std::int32_t trailingSilence = 500, std::int32_t* accuracy = nullptr,
                                    std::int32_t initialBeamWidth = -1) {
    ::unsetenv("WCLIENT_ASR_ENGINE");
    std::int32_t automatic = 0;
    std::string modelFolder = folder.string() + "/";
    return Bind<AsrInitialize>(asr, "IInitialize")(0, modelFolder.c_str(), "American English Compact", 0, 10, 0, 0, 0, 0,
                                                   0, trailingSilence, accuracy ? accuracy : &automatic, 0, -1,
                                                   initialBeamWidth, 0,
                                                   0, 1, pause, 0, (folder / "main.WCT").c_str(), 0, 0,
                                                   (folder / "user.WCU").c_str());
}

// Selects plain words; the words live as long as the call.
inline const char* SelectPlainWords(void* asr, const std::vector<std::u16string>& words, std::uint32_t threshold) {
    std::vector<Word> records;
    for (const std::u16string& word : words) records.push_back({word.c_str(), 1, 0, nullptr, nullptr, 0, 0, 0});
    return Bind<AsrSelectWords>(asr, "ISelectWords")(0, records.data(), static_cast<std::int32_t>(records.size()),
                                                     threshold);
}

// What a blocking recognition of the file heard, and its confidence.
struct Heard {
    std::string failure;
    std::string text;
    std::int32_t confidence = -1;
};

inline Heard HearFile(void* asr, const std::filesystem::path& wave) {
    Heard heard;
    char result[1000] = {};
    std::uint8_t extra = 0;
    heard.failure = TextOf(Bind<AsrActivate>(asr, "IActivateRecognizer")(0, 1, 0, result, &heard.confidence, &extra,
                                                                          nullptr, 0, 0, 0, wave.c_str(), 0));
    heard.text = result;
    return heard;
}

}  // namespace speechtest
