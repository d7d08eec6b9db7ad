// Scores an utterance over features of its own: a front end made for the
// utterance turns the samples into cepstra (its noise estimate starts
// afresh), and the decoder searches them as one whole utterance,
// normalised with the utterance's own cepstral mean. Silences and fillers of the grammar's
// path are left out of the figures: only the frames of its words count.
#include "speechlibs/asr/utterance_scores.h"

#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <tuple>

namespace speechlibs {
namespace {

// Half the scale (the client's default threshold) lies kBehindAtHalf +
// kBehindPerLogWord * ln(the grammar's words) behind the phone loop, per
// frame of the grammar's words, in the decoder's path-score units; nothing
// at twice as far. The more words a grammar holds, the nearer one of them
// lies to any other word said, and to the word meant: a grammar of many
// words is judged less strictly. Fitted by the recognition figures
// (bench/recognition) on the half of their words they do not report on.
// A word the user trained has only the phones a loop heard in a few
// recordings: it lies further behind the loop when said again, and is
// judged this many times less strictly (fitted on made-up words that the
// figures do not report on).
constexpr double kBehindAtHalf = 7.05;
constexpr double kBehindPerLogWord = 4.8;
constexpr double kTrainedWordAllowance = 2.3;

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

// The samples without their silence: the grammars hold no silence, so the
// silence before the first sound, after the last and in the pauses between
// sounds is cut down to a few frames (enough for the edges of the sounds)
// before the audio is searched. Silence is what lies 40 dB below the
// loudest frame.
std::vector<std::int16_t> WithoutSilence(const std::int16_t* samples, std::size_t count) {
    constexpr std::size_t kFrame = 160;     // 10 ms at 16 kHz
    constexpr double kBelowLoudest = 1e-4;  // 40 dB in power
    constexpr std::size_t kMarginFrames = 3;
    const std::size_t frames = count / kFrame;
    std::vector<double> power(frames);
    double loudest = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (std::size_t i = f * kFrame; i < (f + 1) * kFrame; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        power[f] = sum / kFrame;
        loudest = std::max(loudest, power[f]);
    }
    std::vector<bool> sound(frames);
    for (std::size_t f = 0; f < frames; ++f) sound[f] = power[f] >= loudest * kBelowLoudest;
    // A frame is kept when a sound lies within the margin of it.
    std::vector<std::int16_t> kept;
    kept.reserve(count);
    std::size_t lastSound = frames + kMarginFrames;  // none yet
    for (std::size_t f = 0; f < frames; ++f) {
        if (sound[f]) lastSound = f;
        bool near = lastSound < frames && f - lastSound <= kMarginFrames;
        for (std::size_t g = f + 1; g < frames && g <= f + kMarginFrames && !near; ++g) near = sound[g];
        if (near) kept.insert(kept.end(), samples + f * kFrame, samples + (f + 1) * kFrame);
    }
    // The samples after the last whole frame go with it; no sound at all
    // keeps everything.
    if (!kept.empty() && lastSound < frames && frames - 1 - lastSound <= kMarginFrames)
        kept.insert(kept.end(), samples + frames * kFrame, samples + count);
    if (kept.empty()) kept.assign(samples, samples + count);
    return kept;
}

bool ComputeFeatures(cmd_ln_t* config, const std::int16_t* heard, std::size_t heardCount, Features* features) {
    const std::vector<std::int16_t> sounds = WithoutSilence(heard, heardCount);
    const std::int16_t* samples = sounds.data();
    const std::size_t count = sounds.size();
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

// The decoder's feature stage switches itself for good to a running
// cepstral mean the first time audio reaches it in blocks (the live input's
// does): from then on it normalises each utterance with the mean of what it
// heard before, and updates that mean at the end of every utterance, these
// searches included. For a search over one whole utterance the features are
// normalised with the utterance's own mean instead, and the running mean is
// left as the live input made it.
class OwnCepstralMean {
public:
    explicit OwnCepstralMean(ps_decoder_t* decoder) : feat_(ps_get_feat(decoder)) {
        if (!feat_) return;
        type_ = feat_->cmn;
        if (const cmn_t* cmn = feat_->cmn_struct) {
            mean_.assign(cmn->cmn_mean, cmn->cmn_mean + cmn->veclen);
            sum_.assign(cmn->sum, cmn->sum + cmn->veclen);
            frames_ = cmn->nframe;
        }
        if (type_ != CMN_NONE) feat_->cmn = CMN_BATCH;
    }
    ~OwnCepstralMean() {
        if (!feat_) return;
        feat_->cmn = type_;
        if (cmn_t* cmn = feat_->cmn_struct) {
            std::copy(mean_.begin(), mean_.end(), cmn->cmn_mean);
            std::copy(sum_.begin(), sum_.end(), cmn->sum);
            cmn->nframe = frames_;
        }
    }
    OwnCepstralMean(const OwnCepstralMean&) = delete;
    OwnCepstralMean& operator=(const OwnCepstralMean&) = delete;

private:
    feat_t* feat_;
    cmn_type_t type_ = CMN_NONE;
    std::vector<mfcc_t> mean_, sum_;
    std::int32_t frames_ = 0;
};

// One search over the features: its hypothesis and path score, and the
// segments of its path (first frame, last frame, acoustic score, a word?).
struct Pass {
    std::string heard;  // with silences and fillers
    std::string words;
    std::int32_t score = 0;
    int frames = 0;
    double posterior = 1;
    std::vector<std::tuple<int, int, std::int32_t, bool>> segments;
};

bool Search(ps_decoder_t* decoder, const char* search, const Features& features, Pass* pass,
            bool withPosterior = false) {
    const OwnCepstralMean own(decoder);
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
    pass->heard = hypothesis ? hypothesis : "";
    pass->words = SpokenWords(hypothesis);
    pass->frames = ps_get_n_frames(decoder);
    if (withPosterior && hypothesis) pass->posterior = logmath_exp(ps_get_logmath(decoder), ps_get_prob(decoder));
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

std::string SpokenWords(const char* hypothesis) {
    std::string words;
    std::istringstream heard(hypothesis ? hypothesis : "");
    for (std::string word; heard >> word;)
        if (IsWord(word.c_str())) words += (words.empty() ? "" : " ") + word;
    return words;
}

UtteranceScores ScoreUtterance(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples,
                               std::size_t count, const char* grammarSearch, const char* loopSearch,
                               bool withPosterior) {
    UtteranceScores scores;
    Features features;
    Pass grammar, loop;
    if (count == 0 || !ComputeFeatures(config, samples, count, &features)) return scores;
    const bool searched =
        (!loopSearch || Search(decoder, loopSearch, features, &loop)) && Search(decoder, grammarSearch, features, &grammar, withPosterior);
    // Where the phone loop hears nothing but silence and noise, so does the
    // grammar, which would otherwise force a word onto it.
    if (!searched || grammar.words.empty() || (loopSearch && loop.words.empty())) return scores;
    scores.words = grammar.words;
    scores.frames = grammar.frames;
    scores.grammarScore = grammar.score;
    scores.loopScore = loop.score;
    scores.posterior = grammar.posterior;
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
        std::istringstream heard(loop.heard);
        // A silence inside the word (a stop's closure, a weak sound) is
        // part of how it is said; around it, it is not.
        std::string silence, last;
        for (std::string phone; heard >> phone;) {
            if (IsWord(phone.c_str())) {
                // A phone heard twice in a row is one long phone.
                if (silence.empty() && phone == last) continue;
                last = phone;
                phones += (phones.empty() ? "" : " ") + (phones.empty() ? "" : silence) + phone;
                silence.clear();
            } else if (phone == "SIL") {
                silence = "SIL ";
            }
        }
    }
    ps_set_search(decoder, grammarSearch);
    return phones;
}

std::vector<std::string> CandidatePronunciations(ps_decoder_t* decoder, cmd_ln_t* config, const std::int16_t* samples,
                                                 std::size_t count, const char* grammarSearch) {
    // Phone loops of context-free and of context-dependent phones, and
    // context-free ones that insert phones readily or reluctantly: each
    // hears a slightly different string in the same word.
    struct Loop {
        const char* name;
        bool contextFree;
        double insertion;
    };
    static constexpr Loop kLoops[] = {{"training-ci", true, 1.0},
                                      {"training-cd", false, 1.0},
                                      {"training-ci-eager", true, 10.0},
                                      {"training-ci-reluctant", true, 0.1}};
    const bool contextFree = cmd_ln_boolean_r(config, "-allphone_ci") != 0;
    const double insertion = cmd_ln_float32_r(config, "-pip");
    std::vector<std::string> candidates;
    for (const Loop& loop : kLoops) {
        cmd_ln_set_boolean_r(config, "-allphone_ci", loop.contextFree);
        cmd_ln_set_float32_r(config, "-pip", loop.insertion);
        const bool made = ps_set_allphone(decoder, loop.name, nullptr) == 0;
        cmd_ln_set_boolean_r(config, "-allphone_ci", contextFree);
        cmd_ln_set_float32_r(config, "-pip", insertion);
        if (!made) continue;
        std::string phones = HeardPhones(decoder, config, samples, count, grammarSearch, loop.name);
        if (!phones.empty() && std::find(candidates.begin(), candidates.end(), phones) == candidates.end())
            candidates.push_back(std::move(phones));
    }
    ps_set_search(decoder, grammarSearch);
    return candidates;
}

std::vector<std::string> FittestPronunciations(ps_decoder_t* decoder, cmd_ln_t* config,
                                               const std::vector<std::vector<std::int16_t>>& recordings,
                                               const std::vector<std::string>& candidates, std::size_t keep,
                                               const char* grammarSearch, const char* loopSearch) {
    constexpr char kTrialSearch[] = "pronunciation";
    std::vector<std::pair<double, std::string>> scored;
    for (const std::string& phones : candidates) {
        if (phones.empty() || std::any_of(scored.begin(), scored.end(), [&](const auto& s) { return s.second == phones; }))
            continue;
        std::string word = "_";
        for (char c : phones) word += c == ' ' ? '_' : c;
        char* known = ps_lookup_word(decoder, word.c_str());
        const bool added = known != nullptr || ps_add_word(decoder, word.c_str(), phones.c_str(), FALSE) >= 0;
        ckd_free(known);
        if (!added) continue;
        fsg_model_t* fsg = fsg_model_init(kTrialSearch, ps_get_logmath(decoder), cmd_ln_float32_r(config, "-lw"), 2);
        fsg_model_trans_add(fsg, 0, 1, 0, fsg_model_word_add(fsg, word.c_str()));
        fsg->start_state = 0;
        fsg->final_state = 1;
        const bool set = ps_set_fsg(decoder, kTrialSearch, fsg) == 0;
        fsg_model_free(fsg);
        if (!set) continue;
        double worst = 0;
        bool heard = true;
        for (const std::vector<std::int16_t>& recording : recordings) {
            const UtteranceScores scores =
                ScoreUtterance(decoder, config, recording.data(), recording.size(), kTrialSearch, loopSearch);
            heard = heard && !scores.words.empty();
            worst = std::max(worst, BehindPerSpeechFrame(scores));
        }
        if (heard) scored.emplace_back(worst, phones);
    }
    ps_set_search(decoder, grammarSearch);
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> best;
    for (std::size_t i = 0; i < scored.size() && i < keep; ++i) best.push_back(scored[i].second);
    return best;
}

double BehindPerSpeechFrame(const UtteranceScores& scores) {
    if (scores.speechFrames <= 0) return 0;
    return static_cast<double>(scores.loopScore - scores.grammarScore) / scores.speechFrames;
}

double BehindAtHalfScale(int grammarWords) {
    return kBehindAtHalf + kBehindPerLogWord * std::log(std::max(1, grammarWords));
}

std::uint32_t ConfidenceOf(const UtteranceScores& scores, int grammarWords, bool trainedWord) {
    if (scores.words.empty() || scores.speechFrames <= 0) return 0;
    const double behind = BehindPerSpeechFrame(scores);
    const double half = BehindAtHalfScale(grammarWords) * (trainedWord ? kTrainedWordAllowance : 1.0);
    return static_cast<std::uint32_t>(std::clamp(10000.0 * (1.0 - behind / (2 * half)), 0.0, 10000.0));
}

}  // namespace speechlibs
