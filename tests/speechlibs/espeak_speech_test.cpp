// The text-to-speech library on espeak-ng, listened to by its phonemes and
// its sound: spelled text sounds like its characters said one by one and
// never like the markup, a bookmark reaches the library while the rest of
// the speech still plays, and every language the client sends is spoken in
// its own voice while an unknown one fails.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "library_copy.h"
#include "speechlibs/tts/tts_exports.h"

namespace {

using namespace speechtest;

// The escape markup that turns spelling on, and the one that turns it back to normal reading; a
// spelled text is a run of characters wrapped between the two.
const std::u16string kSpell = u"\x1B\\tn=spell\\";
const std::u16string kNormal = u"\x1B\\tn=normal\\";

// Turns a null result into an empty string, so that every call can be compared with u"" (success)
// and printed either way.
std::u16string TextOf(const char16_t* text) { return text ? text : u""; }

// What is said, without stress marks, pauses and word boundaries.
std::string Sounds(const std::string& phonemes) {
    // Example: "h@'loU _: w" keeps h and @, drops the stress mark, keeps l, o and U, drops the
    // blank, drops "_:" whole, drops the next blank and keeps w, giving "h@loUw".
    std::string sounds;
    for (std::size_t i = 0; i < phonemes.size(); ++i) {
        // An underscore starts a pause mark, and any ':' or '!' right after it belongs to that
        // mark, so "_", "_:" and "_!" all vanish.
        if (phonemes[i] == '_') {
            while (i + 1 < phonemes.size() && (phonemes[i + 1] == ':' || phonemes[i + 1] == '!')) ++i;
            continue;
        }
        // Stress marks, boundary marks and white space are dropped; std::strchr also matches the
        // string's terminator, so a NUL byte in the phoneme text is dropped too.
        if (!std::strchr("',|! \t\r\n", phonemes[i])) sounds += phonemes[i];
    }
    return sounds;
}

// Each test loads its own copy of the text-to-speech library into a folder named after the test,
// and binds the start, speak and end exports; TearDown ends the library before closing it.
class EspeakSpeech : public ::testing::Test {
protected:
    // WCLIENT_TTS_ENGINE is cleared so that a value from the outer environment cannot reach the
    // test, and sound goes to spoken.wav in the test's folder unless a test names another file
    // before Start.
    void SetUp() override {
        ::unsetenv("WCLIENT_TTS_ENGINE");
        // A folder per test name keeps the phoneme and sound files of different tests apart.
        folder_ = TempFolder(std::string("espeak-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        library_ = LoadCopy(TTS_LIBRARY, folder_);
        // dlerror is read in the failure message right after the load, while it still describes
        // that load.
        ASSERT_NE(library_, nullptr) << dlerror();
        initialize_ = Bind<decltype(::IInitialize)>(library_, "IInitialize");
        speak_ = Bind<decltype(::ISpeak)>(library_, "ISpeak");
        uninitialize_ = Bind<decltype(::IUninitialize)>(library_, "IUninitialize");
        ::setenv("WCLIENT_TTS_WAVE_FILE", (folder_ / "spoken.wav").c_str(), 1);
    }
    // SetUp's assertion can stop with no library loaded, so the end call and dlclose happen only
    // when one was loaded.
    void TearDown() override {
        if (library_) {
            // The end call is expected to return 0, which these tests take to mean that every
            // thread of the library ended.
            EXPECT_EQ(uninitialize_(0), 0) << "every thread of the library ended";
            dlclose(library_);
        }
        ::unsetenv("WCLIENT_TTS_WAVE_FILE");
        ::unsetenv("WCLIENT_TTS_PHONEME_FILE");
    }

    // Returns the library's error text, empty on success; the address of speaking_ is handed over,
    // and the library raises and clears that flag while speech plays.
    std::u16string Start(const std::u16string& language) {
        return TextOf(initialize_(0, u"/", language.c_str(), u"", &speaking_, 50, 80));
    }
    // The phonemes espeak-ng made of the text, spoken to its end.
    std::string Phonemes(const std::u16string& text) {
        // A fresh numbered file per call means a file left from an earlier text is never read
        // again as this one's phonemes.
        std::filesystem::path file = folder_ / ("phonemes" + std::to_string(++spoken_));
        ::setenv("WCLIENT_TTS_PHONEME_FILE", file.c_str(), 1);
        // The phoneme file is named only around this one speak call, so later speech in the test
        // writes no phonemes.
        EXPECT_EQ(TextOf(speak_(0, text.c_str(), 1)), u"");
        ::unsetenv("WCLIENT_TTS_PHONEME_FILE");
        // Read once the speak call has returned; a file that was never written reads as an empty
        // string.
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // An acquire load, since the library changes the flag while the test polls it.
    std::uint8_t Speaking() const { return __atomic_load_n(&speaking_, __ATOMIC_ACQUIRE); }

    std::filesystem::path folder_;
    void* library_ = nullptr;
    decltype(&::IInitialize) initialize_ = nullptr;
    decltype(&::ISpeak) speak_ = nullptr;
    decltype(&::IUninitialize) uninitialize_ = nullptr;
    // 1 while speech plays and 0 once it stops, as the tests below check.
    std::uint8_t speaking_ = 0;
    // Numbers the phoneme files of one test.
    int spoken_ = 0;
};

TEST_F(EspeakSpeech, MarkupIsNeverHeardSpelledTextSoundsLikeItsCharactersSaidApart) {
    ASSERT_EQ(Start(u"American English"), u"");
    // The sounds of plain "a" and "b" are the yardstick for spelled text, so the test needs no
    // fixed phoneme spelling.
    const std::string a = Sounds(Phonemes(u"a"));
    const std::string b = Sounds(Phonemes(u"b"));
    // If "a" made no sound, or "a" and "b" sounded alike, the a + b checks below would prove
    // nothing.
    ASSERT_FALSE(a.empty());
    ASSERT_NE(a, b);
    // If the markup's backslashes were read aloud, this word's sounds would show up in the output.
    const std::string backslash = Sounds(Phonemes(u"backslash"));
    struct Case {
        const char* name;
        std::u16string text;
        std::string sounds;
    };
    // The table case turns spelling on and off straight away before each word, so each word is
    // read normally; only the final "1" is really spelled.
    const Case cases[] = {
        {"spelled", kSpell + u"ab" + kNormal, a + b},
        {"spelled with a bookmark", kSpell + u"a\x1B\\mrk=0\\b" + kNormal, a + b},
        {"a character table's spoken forms",
         kSpell + kNormal + u"alpha" + kSpell + kNormal + u"bravo" + kSpell + u"1" + kNormal,
         Sounds(Phonemes(u"alpha")) + Sounds(Phonemes(u"bravo")) + Sounds(Phonemes(u"1"))},
        {"a bookmark before the last character", u"hell\x1B\\mrk=0\\o", Sounds(Phonemes(u"hello"))},
    };
    // Each case must sound exactly like its expected sounds and must never contain the spoken word
    // "backslash".
    for (const Case& c : cases) {
        std::string phonemes = Phonemes(c.text);
        EXPECT_EQ(Sounds(phonemes), c.sounds) << c.name << ": " << phonemes;
        EXPECT_EQ(Sounds(phonemes).find(backslash), std::string::npos) << c.name << ": " << phonemes;
    }
    // Text that looks like SSML is said, not obeyed.
    EXPECT_NE(Sounds(Phonemes(u"<b>bold</b>")), Sounds(Phonemes(u"bold")));
}

// The bookmark markup here is the upper-case Mrk, and its place after "one" leaves eleven words
// still to play.
TEST_F(EspeakSpeech, ABookmarkReleasesTheCallersFlagWhileTheRestOfTheSpeechStillPlays) {
    // The sound goes into a pipe that holds little: the library can hand on
    // no more than that beyond what this test has read.
    std::filesystem::path pipe = folder_ / "pipe.wav";
    // A FIFO lets the test control how far the library's sound writer can get ahead of the test's
    // reads.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a FIFO read-only and non-blocking succeeds even before any writer has opened it.
    int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ::fcntl(fd, F_SETPIPE_SZ, 4096);
    ::setenv("WCLIENT_TTS_WAVE_FILE", pipe.c_str(), 1);
    ASSERT_EQ(Start(u"American English"), u"");

    // Called with 0 as its last argument, the speak call returns while speech goes on, and the
    // test then follows the flag.
    ASSERT_EQ(TextOf(speak_(0, u"one\x1B\\Mrk=0\\ two three four five six seven eight nine ten eleven twelve", 0)),
              u"");
    EXPECT_EQ(Speaking(), 1) << "speech started";
    pollfd readable{fd, POLLIN, 0};
    // Waits at most 60 seconds for the first sound bytes.
    ASSERT_EQ(::poll(&readable, 1, 60000), 1) << "the sound comes";
    ::fcntl(fd, F_SETFL, 0);
    char buffer[512];
    // The descriptor now blocks again, so each read waits for sound until the writer closes the
    // FIFO, and then returns 0.
    std::size_t readWhileSpeaking = 0;
    // Counts only the bytes taken while the flag is still up.
    while (Speaking()) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        readWhileSpeaking += static_cast<std::size_t>(count);
    }
    std::size_t total = readWhileSpeaking;
    // Drains the rest of the sound to end of file.
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(count);
    ::close(fd);
    // More than a 44-byte WAVE header must arrive before the flag drops.
    EXPECT_GT(readWhileSpeaking, 44u) << "the flag held until the sound before the bookmark";
    // The pipe holds about 4096 bytes, so the writer cannot be much further ahead than that; at
    // least 16384 bytes after the flag dropped shows it dropped at the bookmark, with speech still
    // to come.
    EXPECT_GT(total, readWhileSpeaking + 16384) << "the flag dropped at the bookmark, long before the end";
}

// The speech's engine thread must use the WAVE file named when speak was called, even after the
// variable has been taken away.
TEST_F(EspeakSpeech, ASpeechGoesWhereTheEnvironmentSaidWhenItWasAskedFor) {
    // The phonemes go into a pipe that nobody reads yet: the engine's thread
    // is held opening it, after the start and before any sound is made,
    // while the caller takes the WAVE file's name away again.
    std::filesystem::path pipe = folder_ / "phonemes.pipe";
    // Opening a FIFO to write blocks until someone opens it to read, which holds the engine thread
    // at that point.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ::setenv("WCLIENT_TTS_PHONEME_FILE", pipe.c_str(), 1);
    ASSERT_EQ(Start(u"American English"), u"");
    // Returns at once, leaving the engine thread stuck on the phoneme FIFO.
    ASSERT_EQ(TextOf(speak_(0, u"yes", 0)), u"");
    ::unsetenv("WCLIENT_TTS_WAVE_FILE");
    ::unsetenv("WCLIENT_TTS_PHONEME_FILE");
    // Opening the read end lets the engine thread's open go on, now that both variables are gone.
    int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Waits at most 60 seconds for the flag to drop.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Speaking() && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    ::close(fd);
    EXPECT_EQ(Speaking(), 0) << "the speech ended";
    std::ifstream wave(folder_ / "spoken.wav", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(wave), {});
    // A file longer than a WAVE header that starts with "RIFF" shows the sound went to spoken.wav.
    EXPECT_GT(bytes.size(), 44u) << "the sound went into the WAVE file named when it was asked for";
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
}

// The probe is a Spanish word (a Japanese one for Japanese) that each language's rules say
// differently, so each voice can be told apart by its sounds.
TEST_F(EspeakSpeech, EveryLanguageIsSpokenInItsOwnVoiceAndAnUnknownOneFails) {
    struct Case {
        const char16_t* language;
        const char16_t* probe;
        const char* sounds;  // espeak-ng's own for the probe in that language
    };
    const Case cases[] = {
        {u"American English", u"jamón", "dZam0n"},
        {u"American English Compact", u"jamón", "dZam0n"},
        {u"ENU", u"jamón", "dZam0n"},
        {u"French", u"jamón", "ZamO~"},
        {u"French Full", u"jamón", "ZamO~"},
        {u"FRF", u"jamón", "ZamO~"},
        {u"German", u"jamón", "jAmo:n"},
        {u"German Germany Compact", u"jamón", "jAmo:n"},
        {u"GED", u"jamón", "jAmo:n"},
        {u"Japanese Compact", u"こんにちは", "konnits\\iha"},
        {u"JPJ", u"こんにちは", "konnits\\iha"},
        {u"Portuguese", u"jamón", "Z&~mOn"},
        {u"Portuguese Full", u"jamón", "Z&~mOn"},
        {u"PTP", u"jamón", "Z&~mOn"},
        {u"Spanish", u"jamón", "xamon"},
        {u"European Spanish Compact", u"jamón", "xamon"},
        {u"SPE", u"jamón", "xamon"},
    };
    for (const Case& c : cases) {
        // Narrows each UTF-16 unit to a char for the failure message, which keeps these ASCII
        // names readable.
        const std::string name(c.language, c.language + std::char_traits<char16_t>::length(c.language));
        // Ends the library before each start, so every case begins fresh.
        uninitialize_(0);
        ASSERT_EQ(Start(c.language), u"") << name;
        EXPECT_EQ(Sounds(Phonemes(c.probe)), c.sounds) << name;
    }
    // An empty name and a known name with an unknown suffix must fail just as an unknown name
    // does.
    for (const char16_t* unknown : {u"Klingon", u"", u"American English Turbo"}) {
        uninitialize_(0);
        std::u16string failure = Start(unknown);
        // rfind with position 0 returns 0 only when the text starts with the given prefix.
        EXPECT_EQ(failure.rfind(u"ssft_ttsSetParamList failed!\r\nNo voice speaks the language", 0), 0u)
            << std::string(failure.begin(), failure.end());
        // After a failed start, a speak call must fail too rather than speak in the language used
        // before.
        EXPECT_EQ(TextOf(speak_(0, u"yes", 1)).rfind(u"ssft_ttsSpeak failed!\r\nNo voice speaks the language", 0), 0u)
            << "nothing is spoken in another language";
    }
}

}  // namespace
