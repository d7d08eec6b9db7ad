// What the decoder makes of one utterance's audio, heard afresh: the
// grammar's best path and the free phone loop's, each over the same
// features, computed by a front end of their own from the audio alone. So
// the figures of an utterance never depend on what the decoder heard before
// it, and the confidence built on them is the same for the same audio.
#pragma once

#include <pocketsphinx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace speechlibs {

struct UtteranceScores {
    std::string words;        // the grammar's best path, without silences and fillers
    int frames = 0;           // frames of the whole utterance
    int speechFrames = 0;     // frames the grammar's words take
    std::int32_t grammarScore = 0;  // path scores, in the decoder's units
    std::int32_t loopScore = 0;
    std::int32_t grammarWordsAcoustic = 0;  // the acoustic score of the grammar's words alone
    double loopAcousticInWords = 0;         // the loop's acoustic score over the words' frames
};

// Decodes the samples (16 kHz) with the grammar search and the phone-loop
// search of the decoder, by name (no loop search: the grammar's figures
// alone); the decoder is left on the grammar search.
// No utterance of the decoder may be open. Empty words when the grammar
// heard nothing or the audio gave no frames.
UtteranceScores ScoreUtterance(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples,
                               std::size_t count, const char* grammarSearch, const char* loopSearch);

// The phones the phone-loop search hears in the samples, without silences
// and fillers, separated by blanks; empty when there are none. The decoder
// is left on the grammar search.
std::string HeardPhones(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples, std::size_t count,
                        const char* grammarSearch, const char* loopSearch);

// How far the grammar's path falls behind the phone loop's, per frame of the
// grammar's words, in the decoder's units: near 0 for speech the grammar
// holds, large for other speech forced onto a grammar word. The frames of
// silence around the words would only dilute it, so they do not count.
double BehindPerSpeechFrame(const UtteranceScores& scores);

// The confidence of a result, 0 to 10000, from how far it falls behind.
std::uint32_t ConfidenceOf(const UtteranceScores& scores);

}  // namespace speechlibs
