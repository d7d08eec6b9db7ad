// The real engines end to end: espeak-ng speaks "yes" through the
// text-to-speech library into a WAVE file, and pocketsphinx hears it as
// "yes" through the recognition library's file input, with a grammar of a
// few words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "real_engines.h"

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

std::size_t speechtest::PostCount() {
    std::lock_guard lock(postsLock);
    return posts.size();
}

bool speechtest::WaitForPosts(std::size_t count) {
    std::unique_lock lock(postsLock);
    return postsChanged.wait_for(lock, std::chrono::seconds(60), [count] { return posts.size() >= count; });
}

namespace {

using namespace speechtest;

// Waits, within a bound that only a broken library reaches, until the byte holds the value.
bool WaitForByte(const std::uint8_t& flag, std::uint8_t value) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (__atomic_load_n(&flag, __ATOMIC_ACQUIRE) != value) {
        if (std::chrono::steady_clock::now() > bound) return false;
        std::this_thread::yield();
    }
    return true;
}

// Speaks the text into a pipe of one page that nothing reads until the
// speaking flag was seen set: the engine cannot finish its output, so the
// flag cannot have been cleared again before it is looked at. Then the pipe
// is read out into the WAVE file and the flag must go down. Tells whether
// the flag was seen set. The flag stays the library's to write until it is
// shut down.
bool SpeakInto(void* tts, const std::filesystem::path& wave, const char16_t* text, std::uint8_t& speaking) {
    std::filesystem::path fifo = wave.parent_path() / "speech.pipe";
    std::filesystem::remove(fifo);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(reader, 0);
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
    StartSpeaking(tts, speaking);
    ::setenv("WCLIENT_TTS_WAVE_FILE", fifo.c_str(), 1);
    EXPECT_EQ(Narrow(Bind<TtsSpeak>(tts, "ISpeak")(0, text, 0)), "");
    const bool sawSpeaking = WaitForByte(speaking, 1);
    std::string bytes;
    char buffer[4096];
    while (true) {
        pollfd ready{reader, POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) break;
        ssize_t got = ::read(reader, buffer, sizeof buffer);
        if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 && !bytes.empty()) break;  // the engine closed its end
        else if (got < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    ::close(reader);
    ::unsetenv("WCLIENT_TTS_WAVE_FILE");
    std::ofstream(wave, std::ios::binary) << bytes;
    EXPECT_TRUE(WaitForByte(speaking, 0)) << "the end event clears the caller's flag";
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
    ::setenv("WCLIENT_TTS_WAVE_FILE", (folder / "long.wav").c_str(), 1);
    EXPECT_EQ(Narrow(Bind<TtsSpeak>(tts, "ISpeak")(0, longText.c_str(), 0)), "");
    Bind<TtsStop>(tts, "IStop")(0);
    ::unsetenv("WCLIENT_TTS_WAVE_FILE");
    Bind<TtsStop>(tts, "IUninitialize")(0);

    // A dictionary of the grammar's words only keeps the engine's start short.
    WriteRecognitionFiles(folder, {"yes", "no", "stop", "go"});
    std::uint8_t pause = 0;
    const char* failure = StartRecognition(asr, folder, &pause);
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
