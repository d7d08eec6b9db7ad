// Scores an utterance over features of its own: a front end made for the
// utterance turns the samples into cepstra (its noise estimate starts
// afresh), and the decoder searches them as one whole utterance, so the
// cepstral mean is the utterance's own. Silences and fillers of the grammar's
// path are left out of the figures: only the frames of its words count.
#include "speechlibs/asr/utterance_scores.h"

#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/fe.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <tuple>

namespace speechlibs {
namespace {

// Half the scale (the client's default threshold) lies this far behind the
// phone loop, per frame of the grammar's words, in the decoder's path-score
// units; nothing at twice as far. Fitted by the recognition figures
// (bench/recognition) on the half of their words they do not report on.
constexpr double kBehindAtHalf = 36.35;

// Silence, fillers and the grammar's null transitions.
bool IsWord(const char* word) {
    return word && *word && std::strchr("<([+", word[0]) == nullptr && std::strcmp(word, "SIL") != 0;
}

struct Features {
    mfcc_t** cepstra = nullptr;
    int frames = 0;
    int width = 0;
    ~Features() {
        if (cepstra) ckd_free_2d(cepstra);
    }
};

bool ComputeFeatures(cmd_ln_t* config, const std::int16_t* samples, std::size_t count, Features* features) {
    fe_t* fe = fe_init_auto_r(config);
    if (!fe) return false;
    std::int32_t frames = 0;
    const std::int16_t* at = samples;
    std::size_t left = count;
    fe_start_utt(fe);
    // A first pass without output counts the frames.
    fe_process_frames(fe, &at, &left, nullptr, &frames, nullptr);
    features->width = fe_get_output_size(fe);
    features->cepstra = static_cast<mfcc_t**>(ckd_calloc_2d(frames + 1, features->width, sizeof(mfcc_t)));
    at = samples;
    left = count;
    fe_start_utt(fe);
    std::int32_t made = frames;
    fe_process_frames(fe, &at, &left, features->cepstra, &made, nullptr);
    std::int32_t last = 0;
    fe_end_utt(fe, features->cepstra[made], &last);
    features->frames = made + last;
    fe_free(fe);
    return features->frames > 0;
}

// One search over the features: its hypothesis and path score, and the
// segments of its path (first frame, last frame, acoustic score, a word?).
struct Pass {
    std::string words;
    std::int32_t score = 0;
    int frames = 0;
    std::vector<std::tuple<int, int, std::int32_t, bool>> segments;
};

bool Search(ps_decoder_t* decoder, const char* search, const Features& features, Pass* pass) {
    if (ps_set_search(decoder, search) != 0 || ps_start_utt(decoder) != 0) return false;
    // The decoder normalises the cepstra it is given in place: each search
    // gets a copy.
    Features copy;
    copy.frames = features.frames;
    // Only the frames made are copied: the source may hold no row beyond
    // them (its last row is used when the end of the utterance gives one).
    copy.cepstra = static_cast<mfcc_t**>(ckd_calloc_2d(features.frames, features.width, sizeof(mfcc_t)));
    std::memcpy(copy.cepstra[0], features.cepstra[0], sizeof(mfcc_t) * features.width * features.frames);
    ps_process_cep(decoder, copy.cepstra, copy.frames, FALSE, TRUE);
    ps_end_utt(decoder);
    const char* hypothesis = ps_get_hyp(decoder, &pass->score);
    pass->words = hypothesis ? hypothesis : "";
    pass->frames = ps_get_n_frames(decoder);
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        int first = 0, last = 0;
        ps_seg_frames(segment, &first, &last);
        std::int32_t acoustic = 0, language = 0, backoff = 0;
        ps_seg_prob(segment, &acoustic, &language, &backoff);
        pass->segments.emplace_back(first, last, acoustic, IsWord(ps_seg_word(segment)));
    }
    return true;
}

}  // namespace

UtteranceScores ScoreUtterance(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples,
                               std::size_t count, const char* grammarSearch, const char* loopSearch) {
    UtteranceScores scores;
    Features features;
    Pass grammar, loop;
    if (count == 0 || !ComputeFeatures(config, samples, count, &features)) return scores;
    const bool searched =
        (!loopSearch || Search(decoder, loopSearch, features, &loop)) && Search(decoder, grammarSearch, features, &grammar);
    if (!searched || grammar.words.empty()) return scores;
    scores.words = grammar.words;
    scores.frames = grammar.frames;
    scores.grammarScore = grammar.score;
    scores.loopScore = loop.score;
    for (const auto& [first, last, acoustic, word] : grammar.segments) {
        if (!word) continue;
        scores.speechFrames += last - first + 1;
        scores.grammarWordsAcoustic += acoustic;
        // The loop's segments count by the share of their frames inside the word.
        for (const auto& [loopFirst, loopLast, loopAcoustic, loopWord] : loop.segments) {
            const int inside = std::min(last, loopLast) - std::max(first, loopFirst) + 1;
            if (inside > 0) scores.loopAcousticInWords += static_cast<double>(loopAcoustic) * inside / (loopLast - loopFirst + 1);
        }
    }
    return scores;
}

std::string HeardPhones(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples, std::size_t count,
                        const char* grammarSearch, const char* loopSearch) {
    Features features;
    Pass loop;
    std::string phones;
    if (count > 0 && ComputeFeatures(config, samples, count, &features) && Search(decoder, loopSearch, features, &loop)) {
        std::istringstream heard(loop.words);
        for (std::string phone; heard >> phone;)
            if (IsWord(phone.c_str())) phones += (phones.empty() ? "" : " ") + phone;
    }
    ps_set_search(decoder, grammarSearch);
    return phones;
}

double BehindPerSpeechFrame(const UtteranceScores& scores) {
    if (scores.speechFrames <= 0) return 0;
    return static_cast<double>(scores.loopScore - scores.grammarScore) / scores.speechFrames;
}

std::uint32_t ConfidenceOf(const UtteranceScores& scores) {
    if (scores.words.empty() || scores.speechFrames <= 0) return 0;
    const double behind = BehindPerSpeechFrame(scores);
    return static_cast<std::uint32_t>(std::clamp(10000.0 * (1.0 - behind / (2 * kBehindAtHalf)), 0.0, 10000.0));
}

}  // namespace speechlibs
