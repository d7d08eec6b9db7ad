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

// The grammar searches run without the decoder's fillers (with them, or
// with a silence word before the grammar, a short word is often not heard
// at all, and a weak first sound is taken for silence): the silence around
// and between the utterance's sounds is cut short before its audio is
// searched, and an utterance in which the phone loop hears only silence and
// noise gets no words.

// A hypothesis without silences and fillers.
std::string SpokenWords(const char* hypothesis);

struct UtteranceScores {
    std::string words;        // the grammar's best path, without silences and fillers
    int frames = 0;           // frames of the whole utterance
    int speechFrames = 0;     // frames the grammar's words take
    std::int32_t grammarScore = 0;  // path scores, in the decoder's units
    std::int32_t loopScore = 0;
    std::int32_t grammarWordsAcoustic = 0;  // the acoustic score of the grammar's words alone
    double loopAcousticInWords = 0;         // the loop's acoustic score over the words' frames
    double posterior = 1;  // the decoder's posterior of the grammar's words (when asked for)
};

// Decodes the samples (16 kHz) with the grammar search and the phone-loop
// search of the decoder, by name (no loop search: the grammar's figures
// alone); the decoder is left on the grammar search.
// No utterance of the decoder may be open. Empty words when the grammar
// heard nothing, the phone loop heard only silence and noise, or the audio
// gave no frames.
UtteranceScores ScoreUtterance(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples,
                               std::size_t count, const char* grammarSearch, const char* loopSearch,
                               bool withPosterior = false);

// The phones the phone-loop search hears in the samples, separated by
// blanks, without fillers or the silence around them (a silence between
// two phones is kept, and a phone heard twice in a row counts once); empty
// when there are none. The decoder is left on the grammar search.
std::string HeardPhones(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples, std::size_t count,
                        const char* grammarSearch, const char* loopSearch);

// The phone strings that several phone loops (context-free and
// context-dependent phones, readier or slower to insert a phone) hear in the
// samples, as HeardPhones gives them, each once: the candidate
// pronunciations of a word trained from them. The decoder is left on the
// grammar search.
std::vector<std::string> CandidatePronunciations(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples,
                                                 std::size_t count, const char* grammarSearch);

// The pronunciations, of those given, that fit every recording best: each
// is tried alone as the grammar (a word named by its phones is added to the
// decoder's dictionary for it) and scored by how far it falls behind the
// phone loop on its worst recording; the best `keep` are returned, best
// first. The decoder is left on the grammar search.
std::vector<std::string> FittestPronunciations(ps_decoder_t* decoder, cmd_ln_t* config,
                                               const std::vector<std::vector<std::int16_t>>& recordings,
                                               const std::vector<std::string>& candidates, std::size_t keep,
                                               const char* grammarSearch, const char* loopSearch);

// How far the grammar's path falls behind the phone loop's, per frame of the
// grammar's words, in the decoder's units: near 0 for speech the grammar
// holds, large for other speech forced onto a grammar word. The frames of
// silence around the words would only dilute it, so they do not count.
double BehindPerSpeechFrame(const UtteranceScores& scores);

// The confidence of a result, 0 to 10000, from how far it falls behind.
// The grammar's words are the distinct words it can say; a trained word is
// a result that holds a word the user trained.
std::uint32_t ConfidenceOf(const UtteranceScores& scores, int grammarWords, bool trainedWord = false);

// Where half the scale lies, in BehindPerSpeechFrame's units, for a grammar
// of so many words.
double BehindAtHalfScale(int grammarWords);

}  // namespace speechlibs
