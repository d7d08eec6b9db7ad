// Short sounds played in the background, as the device plays them: a WAVE
// file, the program's own beep resource, or the default system beep. A play
// never waits for its sound; a sound asked for while another plays replaces
// it. The sound library (libsndfile) and the sound output (ALSA) are loaded
// with the first play, so a client that never sounds anything never maps
// them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/text.h"

namespace wc {

// The program's sound resource that announces a label read by a scanner.
constexpr int kScanSoundResource = 154;

// What one play asks for, as a test's sink receives it.
struct SoundPlay {
    enum class Kind { File, Resource, Beep };
    Kind kind = Kind::Beep;
    std::filesystem::path file;  // Kind::File: the host path
    int resource = 0;            // Kind::Resource
};

// Starts playing a WAVE file (a device path) and returns at once; false when
// the file cannot be read as a sound or the machine has no sound output.
bool PlaySoundFile(const Text& devicePath);
// Starts playing one of the program's own sounds; false when the resource is
// unknown or the machine has no sound output.
bool PlayResourceSound(int resource);
// Sounds the default system beep; false when the machine has no sound output.
bool MessageBeep();

// For tests: while a sink is set, plays go to it instead of the sound output
// (a file is still checked to be a readable sound first) and its answer is
// the play's. An empty sink restores the output. Returns the previous sink.
using SoundSink = std::function<bool(const SoundPlay&)>;
SoundSink SetSoundSink(SoundSink sink);

// Stops a sound still playing and ends the player's thread (at most about a
// second); the next play starts it again.
void StopSounds();

}  // namespace wc
