// Sounds a test's code plays, recorded instead of played, and a WAVE file
// for the code to play.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace wc::test {

class SoundRecorder {
public:
    SoundRecorder() {
        SetSoundSink([this](const SoundPlay& play) {
            std::lock_guard<std::mutex> lock(mutex_);
            plays_.push_back(play);
            return answer;
        });
    }
    ~SoundRecorder() { SetSoundSink(nullptr); }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    std::vector<SoundPlay> Plays() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return plays_;
    }
    int Count(SoundPlay::Kind kind) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                              [kind](const SoundPlay& play) { return play.kind == kind; }));
    }

    // What the recorder answers a play (true: it played).
    bool answer = true;

private:
    mutable std::mutex mutex_;
    std::vector<SoundPlay> plays_;
};

// A WAVE file of silent 16-bit mono samples at 8 kHz.
inline std::string WaveFile(int frames) {
    auto word = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
    return "RIFF" + word(36 + data, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) + word(8000, 4) +
           word(16000, 4) + word(2, 2) + word(16, 2) + "data" + word(data, 4) + std::string(data, '\0');
}

}  // namespace wc::test
