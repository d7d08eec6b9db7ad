// The recognition confidence measured on words no test uses: common English
// words of one to three syllables, drawn from the recognition dictionary by
// a fixed seed, spoken by espeak-ng in two English voices at three speeds,
// are heard through grammars of 2, 4, 10 and 30 words, and as many words
// outside each grammar. Each utterance is scored as the recognition engine
// scores it (utterance_scores.h); each way of turning the scores into an
// accept or a reject is then fitted on one half of the words and reported
// on the other half only. A result counts as accepted when it is the word
// said at or above the client's default threshold of 5000. The reporting
// half is also heard end to end by the recognition library itself, loaded
// as the client loads it: its grammar compiled by the library from the
// selected words, each utterance read from a WAVE file, judged at 5000.
//
// Run with `make recognition-figures` (minutes; not part of `make test`).
// Options: --workers N (processes, 3 by default), --rows FILE (every
// utterance's figures as comma-separated lines), --set NAME VALUE (a decoder
// setting for every decoder of the run, to measure it),
// --trained-words (only the trained words).
#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>
#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/jsgf.h>
#include <sphinxbase/ngram_model.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "speechlibs/asr/asr_exports.h"
#include "speechlibs/asr/utterance_scores.h"
#include "speechlibs/wave_audio.h"

namespace {

using speechlibs::UtteranceScores;

constexpr char kModel[] = "/usr/share/pocketsphinx/model/en-us/en-us";
constexpr char kDictionary[] = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
constexpr char kLanguageModel[] = "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin";
constexpr char kPhoneModel[] = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin";
constexpr unsigned kSeed = 83;
constexpr std::size_t kWords = 240;           // half to fit, half to report
constexpr std::size_t kCommonWords = 2000;    // the most frequent words the draw is made from
constexpr int kGrammarSizes[] = {2, 4, 10, 30};
constexpr const char* kVoices[] = {"en-us", "en"};
constexpr int kRates[] = {130, 175, 230};     // words per minute
constexpr int kRenditions = 2 * 3;
constexpr std::uint32_t kDefaultThreshold = 5000;
constexpr const char* kPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
                                   "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
                                   "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
// Words the draw leaves out: coarse words a project would not offer.
constexpr const char* kLeftOut[] = {"ass", "bitch", "bullshit", "damn", "fuck", "fucking", "hell", "shit", "shitty", "sex"};
// Words of no dictionary, trained from two recordings each (the first
// voice at the first two rates) and then heard in ten new renditions: both
// voices at other rates.
constexpr const char* kUserWords[] = {"zorbel", "kandiva", "plimsek", "borvano", "trelluna"};
constexpr const char* kTuningWords[] = {"dremmit", "solvani", "quopra", "fenderak", "mirtuzo", "gawlish"};
constexpr int kTrainingRates[] = {175, 130};
constexpr int kNewRates[] = {110, 150, 200, 250, 290};


std::vector<std::string> extraSettings;

cmd_ln_t* MakeConfig() {
    std::vector<std::string> args = {"-hmm", kModel, "-dict", kDictionary, "-logfn", "/dev/null", "-allphone_ci", "yes",
                                     "-fsgusefiller", "no"};
    args.insert(args.end(), extraSettings.begin(), extraSettings.end());
    std::vector<char*> argv = {const_cast<char*>("figures")};
    for (std::string& arg : args) argv.push_back(arg.data());
    return cmd_ln_parse_r(nullptr, ps_args(), static_cast<int>(argv.size()), argv.data(), TRUE);
}

bool IsVowel(const std::string& phone) {
    static const std::set<std::string> vowels = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                                 "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
    return vowels.count(phone) != 0;
}

// The common words of the dictionary with one to three syllables, from
// which a fixed draw is made; no two share a pronunciation, so a word
// outside a grammar is never a grammar word said another way.
std::vector<std::string> DrawWords(cmd_ln_t* config) {
    std::map<std::string, std::vector<std::string>> pronunciations;
    std::ifstream dictionary(kDictionary);
    for (std::string line; std::getline(dictionary, line);) {
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        pronunciations[word.substr(0, word.find('('))].push_back(line.substr(space + 1));
    }
    logmath_t* logmath = logmath_init(1.0001, 0, 0);
    ngram_model_t* model = ngram_model_read(config, kLanguageModel, NGRAM_AUTO, logmath);
    std::vector<std::pair<std::int32_t, std::string>> byFrequency;
    for (const auto& [word, phones] : pronunciations) {
        const bool plain = word.size() >= 3 && word.size() <= 10 &&
                           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (!plain || std::find(std::begin(kLeftOut), std::end(kLeftOut), word) != std::end(kLeftOut)) continue;
        if (ngram_wid(model, word.c_str()) == ngram_unknown_wid(model)) continue;
        byFrequency.emplace_back(ngram_score(model, word.c_str(), nullptr), word);
    }
    ngram_model_free(model);
    logmath_free(logmath);
    std::stable_sort(byFrequency.begin(), byFrequency.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> common;
    std::set<std::string> taken;
    for (const auto& [score, word] : byFrequency) {
        if (common.size() == kCommonWords) break;
        const std::vector<std::string>& said = pronunciations[word];
        std::istringstream phones(said.front());
        int syllables = 0;
        for (std::string phone; phones >> phone;) syllables += IsVowel(phone);
        if (syllables < 1 || syllables > 3) continue;
        if (std::any_of(said.begin(), said.end(), [&](const std::string& p) { return taken.count(p) != 0; })) continue;
        taken.insert(said.begin(), said.end());
        common.push_back(word);
    }
    std::mt19937 draw(kSeed);
    for (std::size_t i = common.size() - 1; i > 0; --i) std::swap(common[i], common[draw() % (i + 1)]);
    common.resize(kWords);
    return common;
}

std::vector<short>* synthesised = nullptr;
int CollectSamples(short* samples, int count, espeak_EVENT*) {
    if (samples) synthesised->insert(synthesised->end(), samples, samples + count);
    return 0;
}

// The word spoken by the voice at the rate, at the model's 16 kHz.
std::vector<std::int16_t> Speak(const std::string& word, const char* voice, int rate, int sampleRate) {
    std::vector<short> samples;
    synthesised = &samples;
    espeak_SetVoiceByName(voice);
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_Synth(word.c_str(), word.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    return speechlibs::Resample(std::vector<std::int16_t>(samples.begin(), samples.end()), sampleRate, 16000);
}

// One utterance heard through one grammar, with what each way of judging it needs.
struct Heard {
    int half = 0, size = 0;
    bool inGrammar = false;
    bool right = false;  // the grammar's words are the word said
    bool result = false;  // the grammar heard anything
    double wholeBehind = 0, speechBehind = 0, wordsBehind = 0;
    double totalBehind = 0;  // over the whole utterance, not per frame
    double posterior = 1;    // the decoder's posterior of the grammar's words
    // What the library reported for the utterance's WAVE file at the default
    // threshold (reporting half only).
    enum Library { kNotHeard = -1, kNothing = 0, kTheWord = 1, kAnotherWord = 2 } library = kNotHeard;
};

struct Grammar {
    int half = 0, size = 0;
    std::vector<int> words, others;
};

std::string Alternatives(const std::vector<std::string>& words, const std::vector<int>& chosen) {
    std::string text;
    for (int i : chosen) text += (text.empty() ? "" : " | ") + words[static_cast<std::size_t>(i)];
    return text;
}

bool SetGrammar(ps_decoder_t* decoder, cmd_ln_t* config, const char* name, const std::string& alternatives) {
    const std::string jsgf = "#JSGF V1.0;\ngrammar g;\npublic <words> = " + alternatives + ";\n";
    jsgf_t* parsed = jsgf_parse_string(jsgf.c_str(), nullptr);
    if (!parsed) return false;
    fsg_model_t* fsg = jsgf_build_fsg(parsed, jsgf_get_public_rule(parsed), ps_get_logmath(decoder),
                                      cmd_ln_float32_r(config, "-lw"));
    const bool set = fsg && ps_set_fsg(decoder, name, fsg) == 0;
    if (fsg) fsg_model_free(fsg);
    jsgf_grammar_free(parsed);
    return set;
}

// The recognition library as the client drives it: loaded from its file,
// started on a model file naming the US English model and the whole
// dictionary, and a main context with one rule per word; each grammar is a
// selection of those rules at the default threshold, and each utterance a
// WAVE file heard by a blocking recognition.
class Library {
public:
    Library(const std::string& folder, const std::vector<std::string>& words) : folder_(folder) {
        std::ofstream(folder_ + "/" + kModelFile) << "hmm=" << kModel << "\ndict=" << kDictionary << "\n";
        std::ofstream grammar(folder_ + "/main.WCT");
        grammar << "#JSGF V1.0;\ngrammar main;\npublic <qor_grammar> = ";
        for (std::size_t i = 0; i < words.size(); ++i) grammar << (i ? " | " : "") << Rule(words[i]);
        grammar << ";\n";
        for (const std::string& word : words) grammar << Rule(word) << " = " << word << ";\n";
        grammar.close();
        library_ = dlopen(ASR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        std::int32_t accuracy = 0;
        const std::string modelFolder = folder_ + "/";
        const char* failure = Bind<decltype(IInitialize)>("IInitialize")(
            0, modelFolder.c_str(), "American English Compact", 0, 10, 0, 0, 0, 0, 0, 500, &accuracy, 0, -1, -1, 0, 0,
            1, &pause_, 0, (folder_ + "/main.WCT").c_str(), 0, 0, (folder_ + "/user.WCU").c_str());
        started_ = failure == nullptr;
    }
    ~Library() {
        if (started_) Bind<decltype(IUninitialize)>("IUninitialize")(0);
        if (library_) dlclose(library_);
    }
    bool Started() const { return started_; }

    bool Select(const std::vector<std::string>& words) {
        std::vector<std::u16string> names;
        for (const std::string& word : words) names.emplace_back(word.begin(), word.end());
        std::vector<ThreeStringRecord> records;
        for (const std::u16string& name : names) records.push_back({name.c_str(), 1, 0, nullptr, nullptr, 0, 0, 0});
        return Bind<decltype(ISelectWords)>("ISelectWords")(0, records.data(), static_cast<std::int32_t>(records.size()),
                                                             kDefaultThreshold) == nullptr;
    }
    // The words reported for the samples, empty when nothing was.
    std::string Hear(const std::vector<std::int16_t>& samples) {
        const std::string wave = folder_ + "/utterance.wav";
        std::ofstream(wave, std::ios::binary) << speechlibs::MakeWave(samples, 16000);
        char result[1000] = {};
        std::int32_t confidence = 0;
        std::uint8_t extra = 0;
        const char* failure = Bind<decltype(IActivateRecognizer)>("IActivateRecognizer")(
            0, 1, 0, result, &confidence, &extra, nullptr, 0, 0, 0, wave.c_str(), 0);
        return failure ? "" : result;
    }

private:
    static constexpr char kModelFile[] = "acmod3_800_enu_gen_car_f16_v2_0_1.dat";
    static std::string Rule(const std::string& word) { return "<X" + word + "_1_0_0_0_0X>"; }
    template <typename Function>
    Function* Bind(const char* name) {
        return reinterpret_cast<Function*>(dlsym(library_, name));
    }

    std::string folder_;
    void* library_ = nullptr;
    bool started_ = false;
    std::uint8_t pause_ = 0;
};

// Hears every utterance of the grammars this worker takes, one line each into the file.
void HearGrammars(const std::vector<Grammar>& grammars, std::size_t worker, std::size_t workers,
                  const std::vector<std::string>& words, const std::vector<std::vector<std::int16_t>>& clips,
                  const std::string& file) {
    cmd_ln_t* config = MakeConfig();
    ps_decoder_t* decoder = ps_init(config);
    ps_set_allphone(decoder, "phones", nullptr);
    std::string garbage;
    for (const char* phone : kPhones) {
        const std::string word = std::string("garbage_") + phone;
        ps_add_word(decoder, word.c_str(), phone, FALSE);
        garbage += (garbage.empty() ? "" : " | ") + word;
    }
    std::FILE* out = std::fopen(file.c_str(), "w");
    const std::string libraryFolder = file + ".library";
    std::filesystem::create_directories(libraryFolder);
    Library library(libraryFolder, words);
    if (!library.Started()) std::fprintf(stderr, "the recognition library did not start: no end-to-end figures\n");
    for (std::size_t g = worker; g < grammars.size(); g += workers) {
        const Grammar& grammar = grammars[g];
        const std::string alternatives = Alternatives(words, grammar.words);
        SetGrammar(decoder, config, "context", alternatives);
        std::vector<std::string> selected;
        for (int word : grammar.words) selected.push_back(words[static_cast<std::size_t>(word)]);
        const bool endToEnd = grammar.half == 1 && library.Started() && library.Select(selected);
        for (int inGrammar = 1; inGrammar >= 0; --inGrammar) {
            for (int word : inGrammar ? grammar.words : grammar.others) {
                for (int k = 0; k < kRenditions; ++k) {
                    const std::vector<std::int16_t>& clip = clips[static_cast<std::size_t>(word * kRenditions + k)];
                    const UtteranceScores scores =
                        speechlibs::ScoreUtterance(decoder, config, clip.data(), clip.size(), "context", "phones", true);
                    const double behind = scores.loopScore - scores.grammarScore;
                    std::fprintf(out, "%d,%d,%d,%d,%d,%.3f,%.3f,%.3f", grammar.half, grammar.size, inGrammar,
                                 scores.words == words[static_cast<std::size_t>(word)], !scores.words.empty(),
                                 behind / std::max(1, scores.frames), speechlibs::BehindPerSpeechFrame(scores),
                                 (scores.loopAcousticInWords - scores.grammarWordsAcoustic) / std::max(1, scores.speechFrames));
                    std::fprintf(out, ",%.1f,%.6f", behind, scores.posterior);
                    Heard::Library reported = Heard::kNotHeard;
                    if (endToEnd) {
                        const std::string text = library.Hear(clip);
                        reported = text.empty()                                        ? Heard::kNothing
                                   : text == words[static_cast<std::size_t>(word)] ? Heard::kTheWord
                                                                                   : Heard::kAnotherWord;
                    }
                    std::fprintf(out, ",%d\n", static_cast<int>(reported));
                }
            }
        }
        std::fflush(out);
    }
    std::fclose(out);
    std::filesystem::remove_all(libraryFolder);
    ps_free(decoder);
    cmd_ln_free_r(config);
}

std::vector<Heard> ReadHeard(const std::string& file) {
    std::vector<Heard> heard;
    std::ifstream lines(file);
    for (std::string line; std::getline(lines, line);) {
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream fields(line);
        Heard h;
        int in = 0, right = 0, result = 0, library = Heard::kNotHeard;
        fields >> h.half >> h.size >> in >> right >> result >> h.wholeBehind >> h.speechBehind >> h.wordsBehind >>
            h.totalBehind >> h.posterior >> library;
        h.library = static_cast<Heard::Library>(library);
        h.inGrammar = in, h.right = right, h.result = result;
        heard.push_back(h);
    }
    return heard;
}

// A way of judging an utterance: accepted when its value is at most a
// constant a, its value taken with a second constant b where it has one
// (the grammar's size counted in); both are fitted. The end-to-end way
// takes what the library reported instead.
struct Method {
    std::string name;
    std::function<double(const Heard&, double b)> value;
    bool fitted = true;  // false: accepted at a value of at most 0.5
    std::vector<double> bs = {0};  // the values of b tried
    double a = 0.5, b = 0;
    bool endToEnd = false;
};

struct Shares {
    bool any = false;
    double accepted = 0, rejected = 0;
};

Shares SharesOf(const std::vector<Heard>& heard, int half, int size, const std::function<bool(const Heard&)>& accept,
                bool endToEnd = false) {
    int in = 0, inAccepted = 0, out = 0, outRejected = 0;
    for (const Heard& h : heard) {
        if (h.half != half || h.size != size || (endToEnd && h.library == Heard::kNotHeard)) continue;
        const bool accepted = endToEnd ? h.library != Heard::kNothing : h.result && accept(h);
        const bool right = endToEnd ? h.library == Heard::kTheWord : h.right;
        if (h.inGrammar) ++in, inAccepted += accepted && right;
        else ++out, outRejected += !accepted;
    }
    return {in + out > 0, in ? 100.0 * inAccepted / in : 0, out ? 100.0 * outRejected / out : 0};
}

// The constants that do best on the fitting half: the largest sum, over the
// grammar sizes, of the lesser of the shares accepted and rejected, so that
// every size comes as near as it can to both targets at once.
void Fit(const std::vector<Heard>& heard, Method* method) {
    if (!method->fitted) return;
    std::vector<Heard> fitting;
    for (const Heard& h : heard)
        if (h.half == 0) fitting.push_back(h);
    double bestSum = -1;
    for (double b : method->bs) {
        std::vector<double> candidates;
        for (const Heard& h : fitting) candidates.push_back(method->value(h, b));
        std::sort(candidates.begin(), candidates.end());
        for (std::size_t i = 0; i < candidates.size(); i += std::max<std::size_t>(1, candidates.size() / 400)) {
            double sum = 0;
            for (int size : kGrammarSizes) {
                const Shares shares =
                    SharesOf(fitting, 0, size, [&](const Heard& h) { return method->value(h, b) <= candidates[i]; });
                sum += std::min(shares.accepted, shares.rejected);
            }
            if (sum > bestSum) bestSum = sum, method->a = candidates[i], method->b = b;
        }
    }
}

void PrintMethod(const std::vector<Heard>& heard, const Method& method, int half) {
    char constants[48];
    if (method.bs.size() > 1) std::snprintf(constants, sizeof constants, "%.2f, %.2f", method.a, method.b);
    else std::snprintf(constants, sizeof constants, "%.2f", method.a);
    std::printf("%-52s %12s ", method.name.c_str(), method.fitted ? constants : "none");
    for (int size : kGrammarSizes) {
        const Shares shares = SharesOf(
            heard, half, size, [&](const Heard& h) { return method.value(h, method.b) <= method.a; }, method.endToEnd);
        if (shares.any) std::printf(" %2d: %5.1f / %5.1f", size, shares.accepted, shares.rejected);
        else std::printf(" %2d:     - /     -", size);
    }
    std::printf("\n");
}

struct UserWordClips {
    std::vector<std::vector<std::int16_t>> training, renditions;
};

// Trains each user word from its recordings the way the library does (the
// candidates of each recording, then those that fit both recordings best)
// into a grammar with three words of the reporting half, and hears its new
// renditions and its own training recordings; prints, per word, the
// renditions heard as the word at or above the default threshold, and
// whether a training recording was heard as anything else.
void HearTrainedWords(const char* title, const std::vector<std::string>& others,
                      const std::vector<std::string>& names, const std::vector<UserWordClips>& clips) {
    cmd_ln_t* config = MakeConfig();
    ps_decoder_t* decoder = ps_init(config);
    ps_set_allphone(decoder, "phones", nullptr);
    std::printf("\ntrained words, %s (two recordings each), heard at >= 5000 in ten new renditions:\n", title);
    int total = 0;
    double mostNeeded = 0;
    for (std::size_t w = 0; w < names.size(); ++w) {
        const std::string& word = names[w];
        std::vector<std::string> candidates;
        for (const std::vector<std::int16_t>& recording : clips[w].training) {
            const std::vector<std::string> heard =
                speechlibs::CandidatePronunciations(decoder, config, recording.data(), recording.size(), "context");
            candidates.insert(candidates.end(), heard.begin(), heard.end());
        }
        const std::vector<std::string> kept =
            speechlibs::FittestPronunciations(decoder, config, clips[w].training, candidates, 2, "context", "phones");
        std::string pronunciations;
        for (std::size_t t = 0; t < kept.size(); ++t) {
            const std::string entry = t == 0 ? word : word + "(" + std::to_string(t + 1) + ")";
            ps_add_word(decoder, entry.c_str(), kept[t].c_str(), FALSE);
            pronunciations += (t ? " / " : "") + kept[t];
        }
        std::string alternatives = word;
        for (const std::string& other : others) alternatives += " | " + other;
        const int grammarWords = static_cast<int>(others.size()) + 1;
        SetGrammar(decoder, config, "context", alternatives);
        std::string confidences;
        const auto accepted = [&](const std::vector<std::int16_t>& clip, bool* asItself) {
            const UtteranceScores scores =
                speechlibs::ScoreUtterance(decoder, config, clip.data(), clip.size(), "context", "phones");
            *asItself = scores.words == word;
            const std::uint32_t confidence = speechlibs::ConfidenceOf(scores, grammarWords, *asItself);
            char figures[48];
            std::snprintf(figures, sizeof figures, "%u/%.1f", confidence, speechlibs::BehindPerSpeechFrame(scores));
            confidences += " " + (*asItself ? std::string() : "(" + scores.words + ")") + figures;
            return *asItself && confidence >= kDefaultThreshold;
        };
        int heard = 0, trainingHeard = 0, trainingElse = 0;
        bool asItself = false;
        std::vector<double> behinds;  // of the renditions heard as the word
        for (const std::vector<std::int16_t>& clip : clips[w].renditions) {
            heard += accepted(clip, &asItself);
            if (asItself) {
                const UtteranceScores scores =
                    speechlibs::ScoreUtterance(decoder, config, clip.data(), clip.size(), "context", "phones");
                behinds.push_back(speechlibs::BehindPerSpeechFrame(scores));
            }
        }
        // The allowance the word needs for nine of its ten renditions: the
        // ninth nearest of those heard as the word must reach half the scale.
        std::sort(behinds.begin(), behinds.end());
        const double needed = behinds.size() >= 9 ? behinds[8] / speechlibs::BehindAtHalfScale(grammarWords) : 1e9;
        mostNeeded = std::max(mostNeeded, needed);
        confidences += " |";
        for (const std::vector<std::int16_t>& clip : clips[w].training) {
            trainingHeard += accepted(clip, &asItself);
            trainingElse += !asItself;
        }
        total += heard;
        std::printf("  %-10s %2d/%zu new renditions; training recordings: %d/%zu at >= 5000, %d heard as another word"
                    " (pronunciations: %s)\n    confidence/behind the loop per frame:%s\n",
                    word.c_str(), heard, clips[w].renditions.size(), trainingHeard, clips[w].training.size(),
                    trainingElse, pronunciations.c_str(), confidences.c_str());
    }
    std::printf("  all: %d/%zu; the allowance every word needs for 9 of 10: %.3f\n", total,
                names.size() * 2 * std::size(kNewRates), mostNeeded);
    ps_free(decoder);
    cmd_ln_free_r(config);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t workers = 3;
    std::string rowsFile;
    bool trainedOnly = false;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (std::strcmp(argv[i], "--trained-words") == 0) trainedOnly = true;
        if (std::strcmp(argv[i], "--workers") == 0 && valued) workers = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--rows") == 0 && valued) rowsFile = argv[++i];
        if (std::strcmp(argv[i], "--set") == 0 && i + 2 < argc) {
            extraSettings.push_back(argv[++i]);
            extraSettings.push_back(argv[++i]);
        }
    }
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", kModel, "-dict", kDictionary, "-logfn",
                                   "/dev/null", nullptr);
    const std::vector<std::string> words = DrawWords(config);
    cmd_ln_free_r(config);
    const std::size_t half = kWords / 2;
    for (int h = 0; h < 2; ++h) {
        std::printf("%s half:", h == 0 ? "fitting" : "reporting");
        for (std::size_t i = 0; i < half; ++i) std::printf(" %s", words[h * half + i].c_str());
        std::printf("\n");
    }
    const int sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (sampleRate <= 0) return 1;
    espeak_SetSynthCallback(CollectSamples);
    std::vector<std::vector<std::int16_t>> clips;
    for (const std::string& word : words)
        for (const char* voice : kVoices)
            for (int rate : kRates) clips.push_back(Speak(word, voice, rate, sampleRate));
    // The report set of trained words and the tuning set, which the
    // training's choices were tried on.
    const std::vector<std::string> reportWords(std::begin(kUserWords), std::end(kUserWords));
    const std::vector<std::string> tuningWords(std::begin(kTuningWords), std::end(kTuningWords));
    std::vector<UserWordClips> reportClips, tuningClips;
    for (const auto& [names, made] : {std::pair{&reportWords, &reportClips}, std::pair{&tuningWords, &tuningClips}}) {
        for (const std::string& word : *names) {
            UserWordClips clip;
            for (int rate : kTrainingRates) clip.training.push_back(Speak(word, kVoices[0], rate, sampleRate));
            for (const char* voice : kVoices)
                for (int rate : kNewRates) clip.renditions.push_back(Speak(word, voice, rate, sampleRate));
            made->push_back(std::move(clip));
        }
    }
    espeak_Terminate();
    const std::vector<std::string> trainedBeside = {words[half], words[half + 1], words[half + 2]};
    if (trainedOnly) {
        HearTrainedWords("tuning set", trainedBeside, tuningWords, tuningClips);
        HearTrainedWords("report set", trainedBeside, reportWords, reportClips);
        return 0;
    }

    // Each half's words in groups of the grammar's size; the words outside a
    // grammar are the next group's.
    std::vector<Grammar> grammars;
    for (int h = 0; h < 2; ++h) {
        for (int size : kGrammarSizes) {
            for (std::size_t first = 0; first + size <= half; first += size) {
                Grammar grammar{h, size, {}, {}};
                for (int k = 0; k < size; ++k) {
                    grammar.words.push_back(static_cast<int>(h * half + first + k));
                    grammar.others.push_back(static_cast<int>(h * half + (first + size + k) % half));
                }
                grammars.push_back(grammar);
            }
        }
    }
    // Large grammars first, so the workers end together.
    std::stable_sort(grammars.begin(), grammars.end(), [](const Grammar& a, const Grammar& b) { return a.size > b.size; });
    const std::string folder = "/tmp/recognition-figures-" + std::to_string(::getpid());
    std::vector<pid_t> children;
    std::fflush(stdout);  // nothing printed so far is printed again by a worker
    for (std::size_t w = 0; w < workers; ++w) {
        const pid_t child = ::fork();
        if (child == 0) {
            HearGrammars(grammars, w, workers, words, clips, folder + "." + std::to_string(w));
            std::_Exit(0);
        }
        children.push_back(child);
    }
    std::vector<Heard> heard;
    for (std::size_t w = 0; w < workers; ++w) {
        int status = 0;
        ::waitpid(children[w], &status, 0);
        const std::string file = folder + "." + std::to_string(w);
        std::vector<Heard> part = ReadHeard(file);
        heard.insert(heard.end(), part.begin(), part.end());
        if (!rowsFile.empty()) {
            std::ofstream(rowsFile, std::ios::app) << std::ifstream(file).rdbuf();
        }
        std::remove(file.c_str());
    }

    std::vector<double> perLogWord;
    for (int b = 0; b <= 50; ++b) perLogWord.push_back(0.2 * b);
    std::vector<Method> methods = {
        {"whole utterance, per frame", [](const Heard& h, double) { return h.wholeBehind; }},
        {"speech frames, path scores", [](const Heard& h, double) { return h.speechBehind; }},
        {"word segments, acoustic scores", [](const Heard& h, double) { return h.wordsBehind; }},
        {"speech frames, a + b ln(grammar words) per frame",
         [](const Heard& h, double b) { return h.speechBehind - b * std::log(h.size); }, true, perLogWord},
        {"whole utterance, total (filler alternative's weight)", [](const Heard& h, double) { return h.totalBehind; }},
        {"the decoder's posterior", [](const Heard& h, double) { return -h.posterior; }},
        {"the library end to end, at 5000", nullptr, false, {0}, 0.5, 0, true},
    };
    for (Method& method : methods) Fit(heard, &method);
    std::printf("\n%-52s %12s  %s\n", "method", "constants", "report half, per grammar size: accepted% / rejected%");
    for (const Method& method : methods) PrintMethod(heard, method, 1);
    for (int h = 1; h >= 0; --h) {
        std::printf("%s half, the right word at any confidence / no result at all:", h ? "report" : "fitting");
        for (int size : kGrammarSizes) {
            int in = 0, right = 0, none = 0;
            for (const Heard& x : heard)
                if (x.half == h && x.size == size && x.inGrammar) ++in, right += x.right, none += !x.result;
            std::printf("  %d: %5.1f / %4.1f", size, 100.0 * right / std::max(1, in), 100.0 * none / std::max(1, in));
        }
        std::printf("\n");
    }
    std::printf("\n(fitting half, for comparison)\n");
    for (const Method& method : methods) PrintMethod(heard, method, 0);
    HearTrainedWords("tuning set", trainedBeside, tuningWords, tuningClips);
    HearTrainedWords("report set", trainedBeside, reportWords, reportClips);
    return 0;
}
