// Background sounds: what a play hands on, and what fails before any sound is
// made (a missing or unreadable file, an unknown resource, no sound output).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/late_library.h"
#include "platform/sound.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// A WAVE file of 16-bit mono samples at 8 kHz.
std::string Wave(int frames) {
    auto word = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
    return "RIFF" + word(36 + data, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) + word(8000, 4) +
           word(16000, 4) + word(2, 2) + word(16, 2) + "data" + word(data, 4) + std::string(data, '\0');
}

class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        SetSoundSink([this](const SoundPlay& play) {
            plays.push_back(play);
            return answer;
        });
        root.WriteFile("Windows/barcode.wav", Wave(800));
        root.WriteFile("notes.txt", "not a sound at all");
    }
    ~SoundTest() override { SetSoundSink(nullptr); }

    test::TempRoot root;
    std::vector<SoundPlay> plays;
    bool answer = true;
};

TEST_F(SoundTest, PlaysReachTheOutputWithWhatTheyAskFor) {
    EXPECT_TRUE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
    EXPECT_TRUE(PlayResourceSound(kScanSoundResource));
    EXPECT_TRUE(MessageBeep());
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].kind, SoundPlay::Kind::File);
    EXPECT_EQ(plays[0].file, root.path() / "Windows" / "barcode.wav");
    EXPECT_EQ(plays[1].kind, SoundPlay::Kind::Resource);
    EXPECT_EQ(plays[1].resource, kScanSoundResource);
    EXPECT_EQ(plays[2].kind, SoundPlay::Kind::Beep);
    // The output's refusal is the play's answer.
    answer = false;
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
}

TEST_F(SoundTest, WhatIsNoSoundFailsBeforeReachingTheOutput) {
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\missing.wav")));
    EXPECT_FALSE(PlaySoundFile(Text(u"\\notes.txt")));
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows")));
    EXPECT_FALSE(PlayResourceSound(999));
    EXPECT_TRUE(plays.empty());
}

TEST_F(SoundTest, WithoutTheSoundLibrariesAPlayFailsQuietly) {
    SetSoundSink(nullptr);
    {
        RedirectLateLibrary noOutput("libasound.so.2", "libwclient-missing-sound.so");
        EXPECT_FALSE(PlayResourceSound(kScanSoundResource));
        EXPECT_FALSE(MessageBeep());
        EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
    }
    RedirectLateLibrary noReader("libsndfile.so.1", "libwclient-missing-sound.so");
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
    StopSounds();
}

}  // namespace
}  // namespace wc
