// Background sounds: what a play hands on, and what fails before any sound is
// made (a missing or unreadable file, an unknown resource, no sound output).
#include <gtest/gtest.h>

#include "platform/late_library.h"
#include "platform/sound.h"
#include "support/sound_recorder.h"
#include "support/temp_root.h"

namespace wc {
namespace {

class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        root.WriteFile("Windows/barcode.wav", test::WaveFile(800));
        // A readable file that holds no sound, so playing it shows a file failing before the
        // output.
        root.WriteFile("notes.txt", "not a sound at all");
    }

    test::TempRoot root;
    test::SoundRecorder sounds;
};

TEST_F(SoundTest, PlaysReachTheOutputWithWhatTheyAskFor) {
    EXPECT_TRUE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
    EXPECT_TRUE(PlayResourceSound(kScanSoundResource));
    EXPECT_TRUE(MessageBeep());
    // Plays are kept in call order, so indices 0 to 2 match the three calls above.
    const std::vector<SoundPlay> plays = sounds.Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].kind, SoundPlay::Kind::File);
    EXPECT_EQ(plays[0].file, root.path() / "Windows" / "barcode.wav");
    EXPECT_EQ(plays[1].kind, SoundPlay::Kind::Resource);
    EXPECT_EQ(plays[1].resource, kScanSoundResource);
    EXPECT_EQ(plays[2].kind, SoundPlay::Kind::Beep);
    // The output's refusal is the play's answer.
    sounds.answer = false;
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
}

TEST_F(SoundTest, WhatIsNoSoundFailsBeforeReachingTheOutput) {
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\missing.wav")));
    EXPECT_FALSE(PlaySoundFile(Text(u"\\notes.txt")));
    // This path names a folder, not a file.
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows")));
    EXPECT_FALSE(PlayResourceSound(999));
    EXPECT_TRUE(sounds.Plays().empty());
}

TEST_F(SoundTest, WithoutTheSoundLibrariesAPlayFailsQuietly) {
    // Removing the sink sends plays to the real libraries; while noOutput lives, libasound is
    // redirected and every kind of play returns false.
    SetSoundSink(nullptr);
    {
        RedirectLateLibrary noOutput("libasound.so.2", "libwclient-missing-sound.so");
        EXPECT_FALSE(PlayResourceSound(kScanSoundResource));
        EXPECT_FALSE(MessageBeep());
        EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
    }
    // Only the reader library is redirected now, and a file play still fails.
    RedirectLateLibrary noReader("libsndfile.so.1", "libwclient-missing-sound.so");
    EXPECT_FALSE(PlaySoundFile(Text(u"\\Windows\\barcode.wav")));
    StopSounds();
}

}  // namespace
}  // namespace wc
