// The built-in recognition engine over pocketsphinx.
//
// Its files: an acoustic-model file is a text of "key=value" lines naming
// the pocketsphinx model folder ("hmm=") and pronunciation dictionary
// ("dict="); a context is a JSGF grammar whose rules are the context's rules
// (a switched-off rule, or an empty slot, is compiled as <VOID>; the root
// rule <qor_grammar> is the grammar's one public rule). Audio files may be
// raw 16-bit samples at the model's rate or PCM WAVE files at any rate.
// The microphone is ALSA's default capture device. Speaker adaptation is not
// offered by this engine: its calls fail. User words are trained by decoding
// the spoken word into phones with several free phone loops; a training adds
// the phone strings that fit the word's recordings of the session best (two)
// as its pronunciations (the latest four kept).
// A user dictionary is a text of "word<TAB>phones" lines, a word on as many
// lines as it has pronunciations, and a slot (a rule written as "<VOID>")
// takes its words from one.
// A result's confidence (0 to 10000) says how close the grammar's words come
// to a free phone loop decoding the same frames: speech outside the grammar,
// forced onto a grammar word, falls far behind the loop
// (utterance_scores.h). Audio files may be of any length: they are read and
// resampled piece by piece.
//
// Parameters: the feature extractor's trailing silence (milliseconds) is the
// silence that ends an utterance; its sensitivity (0 to 100, 50 the decoder's
// own) sets how far above the noise a frame must lie to count as speech; its
// absolute threshold is the level, on the scale the signal levels are given
// in, that an utterance must reach somewhere in its speech to be reported;
// the initial beam width w widens the decoder's own beam (at 0, the value a
// project leaves it at) tenfold every 50 units; the accuracy is the number of paths
// the search keeps alive at each frame before it narrows its beam. Apart from
// the absolute threshold, which this engine applies itself, pocketsphinx
// takes these only when its decoder is made, so a change rebuilds it at the
// next utterance, or at once when the open one has heard no speech yet. The
// other parameters (the context's own trailing silence, the N-best limits,
// the first-pass distance approximation, extra event detection, start
// enable) have no equivalent here and are accepted without effect.
#include <alsa/asoundlib.h>
#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/jsgf.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "speechlibs/asr/recognition_engine.h"
#include "speechlibs/asr/utterance_scores.h"
#include "speechlibs/host_services.h"
#include "speechlibs/wave_audio.h"

namespace speechlibs {
namespace {

constexpr std::int32_t kSampleRate = 16000;
constexpr std::int32_t kFrameSamples = 160;
constexpr char kPhoneLoop[] = "phones";
// The audio of one utterance kept for its scoring: at most a minute, and
// before speech the last second.
constexpr std::size_t kMaxUtteranceSamples = 60 * kSampleRate;
constexpr std::size_t kLeadSamples = kSampleRate;
// The transcriptions a user word keeps from its trainings, and those the
// trainings of one session add.
constexpr std::ptrdiff_t kMaxTranscriptions = 4;
constexpr std::size_t kKeptPronunciations = 2;
// Signal levels: hundredths of a decibel of a frame's mean power, shifted so
// that silence is the lowest level the caller knows.
constexpr std::int32_t kSilentLevel = -7200;
constexpr std::int32_t kFramesPerSecond = 100;
constexpr std::int32_t kMaxTrailingFrames = 10 * kFramesPerSecond;
constexpr std::int32_t kMaxSensitivity = 100;
constexpr double kOwnBeam = 1e-48;

// What the decoder takes only when it is made.
struct DecoderSettings {
    std::int32_t trailingFrames = 50;
    std::int32_t sensitivity = 50;
    std::int32_t beamWidth = 0;
    std::int32_t activePaths = 30000;
    bool operator==(const DecoderSettings&) const = default;
};

struct GrammarRule {
    ContextRule rule;
    std::string body;
    bool active = true;
    bool isSlot = false;  // written as "<VOID>" in the file: its words come from a dictionary
    std::vector<TermSequence> slot;
};

// A user dictionary: each word with its phones, in the order added.
using UserDictionary = std::vector<std::pair<std::string, std::string>>;

struct Stream {
    std::ifstream file;                       // readers
    std::unique_ptr<WaveSampleReader> wave;   // a WAVE file's samples at the model's rate
    std::FILE* writer = nullptr;
};

class PocketsphinxEngine : public RecognitionEngine {
public:
    ~PocketsphinxEngine() override {
        if (decoder_) ps_free(decoder_);
        if (config_) cmd_ln_free_r(config_);
    }

    int CreateHeap() override { return 0; }
    int CloseHeap() override { return 0; }
    int InitBase(EngineErrorCallback, Handle* base) override { return Make(base); }
    int InitAsr(Handle, Handle* asr) override { return Make(asr); }
    int InitPron(Handle, Handle* pron) override { return Make(pron); }
    int ComponentTerminate(Handle* component) override { return Release(component); }
    int ObjClose(Handle* object) override {
        if (*object == ctx_) {
            rules_.clear();
            ctx_ = kNullHandle;
            grammarCompiled_ = false;
        }
        dictionaries_.erase(*object);
        return Release(object);
    }

    int CreateStreamReader(const std::string& path, Handle* reader) override {
        auto stream = std::make_unique<Stream>();
        stream->file.open(path, std::ios::binary);
        if (!stream->file) return 1;
        stream->file.seekg(0, std::ios::end);
        const std::streamoff size = stream->file.tellg();
        if (size < 0) return 1;
        // A WAVE file is heard as raw samples at the model's rate, read and
        // resampled piece by piece as the recognition asks for them; a
        // broken one is refused rather than heard as noise.
        WaveFormat format;
        switch (ReadWaveHeader(stream->file, static_cast<std::uint64_t>(size), &format)) {
        case WaveRead::kBroken: return 1;
        case WaveRead::kRead: stream->wave = std::make_unique<WaveSampleReader>(stream->file, format, kSampleRate); break;
        case WaveRead::kNotWave:
            stream->file.clear();
            stream->file.seekg(0);
            break;
        }
        std::lock_guard lock(mutex_);
        *reader = ++lastHandle_;
        streams_[*reader] = std::move(stream);
        return 0;
    }
    int CreateStreamWriter(const std::string& path, Handle* writer) override {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        std::lock_guard lock(mutex_);
        *writer = ++lastHandle_;
        streams_[*writer] = std::make_unique<Stream>();
        streams_[*writer]->writer = file;
        return 0;
    }
    std::size_t StreamRead(Handle reader, void* buffer, std::size_t bytes) override {
        std::lock_guard lock(mutex_);
        auto it = streams_.find(reader);
        if (it == streams_.end()) return 0;
        Stream& stream = *it->second;
        if (stream.wave) {
            std::vector<std::int16_t> samples(bytes / 2);
            samples.resize(stream.wave->Read(samples.data(), samples.size()));
            std::memcpy(buffer, samples.data(), samples.size() * 2);
            return samples.size() * 2;
        }
        stream.file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(bytes));
        return static_cast<std::size_t>(stream.file.gcount());
    }
    int StreamStatus(Handle reader) override {
        std::lock_guard lock(mutex_);
        auto it = streams_.find(reader);
        if (it == streams_.end()) return 1;
        const Stream& stream = *it->second;
        return stream.file.bad() || (stream.wave && stream.wave->Failed()) ? 1 : 0;
    }
    void StreamClose(Handle stream) override {
        std::lock_guard lock(mutex_);
        auto it = streams_.find(stream);
        if (it == streams_.end()) return;
        if (it->second->writer) std::fclose(it->second->writer);
        streams_.erase(it);
    }

    int CreateAcMod(Handle, Handle reader, Handle* acmod) override {
        std::string text;
        if (!WholeText(reader, &text)) return 1;
        std::map<std::string, std::string> settings;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            std::string value = line.substr(equals + 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
            settings[line.substr(0, equals)] = value;
        }
        if (settings["hmm"].empty() || settings["dict"].empty()) return 1;
        if (decoder_) ps_free(decoder_);
        if (config_) cmd_ln_free_r(config_);
        config_ = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", settings["hmm"].c_str(), "-dict",
                              settings["dict"].c_str(), "-logfn", "/dev/null",
                              // Context-free phones keep the loop fast.
                              "-allphone_ci", "yes",
                              // Grammars hold no silence (utterance_scores.h).
                              "-fsgusefiller", "no", nullptr);
        if (!config_) return 1;
        wanted_ = made_ = DecoderSettings{};
        absoluteThreshold_ = kSilentLevel;
        grammarCompiled_ = false;
        PutSettings(made_);
        decoder_ = ps_init(config_);
        if (!decoder_) return 1;
        // The free phone loop that results are measured against.
        if (ps_set_allphone(decoder_, kPhoneLoop, nullptr) != 0) return 1;
        return Make(acmod);
    }
    int AcModBorrowInfo(Handle, std::int32_t* frequency) override {
        *frequency = kSampleRate;
        return decoder_ ? 0 : 1;
    }
    int CreateAudioSource(Handle, Handle* source) override { return Make(source); }
    int CreateFx(Handle, Handle, Handle* fx) override { return Make(fx); }
    int CreateRec(Handle, Handle, Handle* rec) override { return decoder_ ? Make(rec) : 1; }
    int CreateAudioTypeSamples(std::int32_t, Handle* type) override { return Make(type); }
    int ProducerSetConsumer(Handle, Handle) override { return 0; }
    int ProducerReleaseConsumer(Handle) override { return 0; }

    int CreateCtx(Handle, Handle reader, Handle, Handle* ctx) override {
        std::string text;
        if (!WholeText(reader, &text)) return 1;
        if (!ParseGrammar(text)) return 1;
        ctx_ = ++lastHandle_;
        *ctx = ctx_;
        return 0;
    }
    int RecAddCtx(Handle, Handle ctx) override { return ctx == ctx_ && CompileGrammar() ? 0 : 1; }
    int RecRemoveCtx(Handle, Handle) override { return 0; }
    int ObjHasInterface(Handle object, std::uint32_t, bool* has) override {
        *has = object == ctx_ && ctx_ != kNullHandle;
        return 0;
    }
    int BnfCtxFetchRules(Handle ctx, int kind, std::vector<ContextRule>* rules) override {
        if (ctx != ctx_) return 1;
        rules->clear();
        for (const GrammarRule& rule : rules_)
            if (rule.isSlot == (kind == 4)) rules->push_back(rule.rule);
        return 0;
    }
    int BnfCtxReturnRules(Handle, std::vector<ContextRule>*) override { return 0; }
    int BnfCtxRuleActivate(Handle, const ContextRule& rule) override { return SetActive(rule, true); }
    int BnfCtxRuleDeactivate(Handle, const ContextRule& rule) override { return SetActive(rule, false); }
    int BnfCtxSlotClear(Handle, const ContextRule& slot) override {
        GrammarRule* rule = Find(slot);
        if (!rule) return 1;
        rule->slot.clear();
        return 0;
    }
    int BnfCtxSlotAddTermSeq(Handle, const ContextRule& slot, const TermSequence& sequence) override {
        GrammarRule* rule = Find(slot);
        if (!rule) return 1;
        rule->slot.push_back(sequence);
        return 0;
    }

    // The recognizer's parameters have no equivalent; the automatic values
    // are the decoder's own settings where one exists, 0 (the library's
    // default) elsewhere.
    int RecSetAllAutomaticParams(Handle) override { return 0; }
    int RecGetAutomaticParam(Handle, std::uint32_t, std::int32_t* value) override {
        *value = 0;
        return 0;
    }
    int RecSetParam(Handle, std::uint32_t, std::int32_t) override { return 0; }
    int CtxGetAutomaticParam(Handle, std::uint32_t id, std::int32_t* value) override {
        const DecoderSettings automatic;
        *value = id == parameter::kAccuracy           ? automatic.activePaths
                 : id == parameter::kInitialBeamWidth ? automatic.beamWidth
                                                      : 0;
        return 0;
    }
    int CtxSetParam(Handle, std::uint32_t id, std::int32_t value) override {
        switch (id) {
        case parameter::kSecondTrailingSilence:
            wanted_.trailingFrames = value <= 0 ? DecoderSettings{}.trailingFrames
                                                : std::clamp(value / (1000 / kFramesPerSecond), 1, kMaxTrailingFrames);
            break;
        case parameter::kAccuracy:
            if (value <= 0) return 1;
            wanted_.activePaths = value;
            break;
        case parameter::kInitialBeamWidth:
            if (value < 0) return 1;
            wanted_.beamWidth = value;
            break;
        default: break;  // the context's own trailing silence and the N-best limits
        }
        return 0;
    }
    int FxSetParam(Handle, std::uint32_t id, std::int32_t value) override {
        switch (id) {
        case parameter::kFxSensitivity:
            if (value < 0 || value > kMaxSensitivity) return 1;
            wanted_.sensitivity = value;
            break;
        case parameter::kFxAbsoluteThreshold: absoluteThreshold_ = value; break;
        default: break;  // start enable: the decoder always listens
        }
        return 0;
    }
    int RecSetSpeakerAdaptMode(Handle, int mode) override { return mode == 0 ? 0 : 1; }

    int AudioSourceStart(Handle, Handle) override {
        if (!decoder_) return 1;
        if (inUtterance_) ps_end_utt(decoder_);
        inUtterance_ = false;
        if (!(wanted_ == made_) && !Rebuild()) return 1;
        ended_ = false;
        return StartUtterance() ? 0 : 1;
    }
    int AudioSourceGetFrameSize(Handle, std::int32_t* samples) override {
        *samples = kFrameSamples;
        return 0;
    }
    int AudioSourceBreak(Handle) override {
        if (inUtterance_) ps_end_utt(decoder_);
        inUtterance_ = false;
        return 0;
    }
    int AudioSourceSupplyData(Handle, const void* data, std::size_t bytes) override {
        if (!inUtterance_) return 1;
        // Settings changed while waiting for speech apply from here on.
        if (!(wanted_ == made_) && !heardSpeech_) {
            ps_end_utt(decoder_);
            inUtterance_ = false;
            if (!Rebuild() || !StartUtterance()) return 1;
        }
        const auto* samples = static_cast<const std::int16_t*>(data);
        std::size_t count = bytes / 2;
        double energy = 0;
        for (std::size_t i = 0; i < count; ++i) energy += static_cast<double>(samples[i]) * samples[i];
        std::int32_t level =
            count ? static_cast<std::int32_t>(100 * 10 * std::log10(energy / count + 1)) + kSilentLevel : kSilentLevel;
        level_ = level;
        if (ps_process_raw(decoder_, samples, count, FALSE, FALSE) < 0) return 1;
        KeepHeard(samples, count);
        bool inSpeech = ps_get_in_speech(decoder_) != 0;
        if (inSpeech) {
            heardSpeech_ = true;
            loudEnough_ = loudEnough_ || level >= absoluteThreshold_;
        } else if (heardSpeech_) {
            EndUtterance();
        }
        return 0;
    }
    int AudioSourceNoMoreData(Handle) override {
        if (inUtterance_) EndUtterance();
        ended_ = true;
        return 0;
    }
    int AudioSourceAdvance(Handle, AdvanceResult* result) override {
        *result = {};
        if (!pending_.empty() || (ended_ && !inUtterance_) || (!inUtterance_ && heardSpeech_)) {
            result->eventFlags = pending_.empty() ? 0 : 0x8;
            result->finished = true;
            heardSpeech_ = false;
            ended_ = false;
        } else {
            result->dataRequest = true;
        }
        return 0;
    }

    int FxGetAbnormCondition(Handle, std::int32_t* condition) override {
        *condition = 0;
        return 0;
    }
    int FxGetSignalLevels(Handle, std::int32_t* first, std::int32_t* second) override {
        *first = *second = level_.load();
        return 0;
    }
    int RecCreateNBestResult(Handle, Handle* result) override {
        if (pending_.empty()) return 1;
        result_ = pending_;
        resultConfidence_ = pendingConfidence_;
        pending_.clear();
        return Make(result);
    }
    int NBestResultGetType(Handle, int* type) override {
        *type = 0;
        return 0;
    }
    int NBestResultGetNbrHypotheses(Handle, std::size_t* count) override {
        *count = 1;
        return 0;
    }
    int NBestResultFetchHypothesis(Handle, std::size_t index, std::uint32_t* confidence) override {
        *confidence = resultConfidence_;
        return index == 0 ? 0 : 1;
    }
    int NBestResultFetchWords(Handle, std::size_t index, std::string* words) override {
        *words = result_;
        return index == 0 ? 0 : 1;
    }
    int NBestResultReturnWords(Handle, std::size_t) override { return 0; }
    int NBestResultReturnHypothesis(Handle, std::size_t) override { return 0; }

    // Adaptation: only the neutral speaker exists.
    int AcModSetSpeakerProfile(Handle, Handle reader) override { return reader == kNullHandle ? 0 : 1; }
    int EnvAdaptReset(Handle, Handle reader) override { return reader == kNullHandle ? 0 : 1; }
    int AcModGetAccumSpeakerProfileAdaptTime(Handle, std::int32_t*) override { return 1; }
    int AcModArchiveSpeakerProfile(Handle, Handle) override { return 1; }
    int EnvAdaptArchive(Handle, Handle) override { return 1; }
    int FxPossiblyNewSpeaker(Handle) override { return 0; }

    // User words: the trainer decodes the last utterance with free phone
    // loops; the phones that fit it best become the word's transcription in
    // a user dictionary, a text of "word<TAB>phones" lines.
    int CreateUsw(Handle, Handle, Handle* usw) override { return decoder_ ? Make(usw) : 1; }
    int UswSetParam(Handle, std::uint32_t, std::int32_t) override { return 0; }
    int UswAcceptLastTraining(Handle, int* status) override {
        trainedPhones_.clear();
        lastTake_.reset();
        TrainingTake take;
        if (!inUtterance_ && !heard_.empty()) {
            take.audio = heard_;
            take.candidates = CandidatePronunciations(decoder_, config_, heard_.data(), heard_.size(), "context");
            const std::vector<std::string> fittest =
                FittestPronunciations(decoder_, config_, {take.audio}, take.candidates, 1, "context", kPhoneLoop);
            if (!fittest.empty()) trainedPhones_ = fittest.front();
        }
        std::size_t phones = 0;
        for (std::istringstream words(trainedPhones_); words >> std::ws && !words.eof();) {
            std::string phone;
            words >> phone;
            phones += phone != "SIL";
        }
        // 1: too short to be a word; 2: no speech heard.
        *status = heard_.empty() || phones == 0 ? 2 : phones < 2 ? 1 : 0;
        if (*status != 0) trainedPhones_.clear();
        else lastTake_ = std::move(take);
        return 0;
    }
    int UswRejectLastTraining(Handle) override {
        trainedPhones_.clear();
        lastTake_.reset();
        return 0;
    }
    int UswFetchTranscription(Handle, Transcription* transcription) override {
        if (trainedPhones_.empty()) return 1;
        *transcription = {0, trainedPhones_};
        return 0;
    }
    int UswReturnTranscription(Handle) override { return 0; }
    int AcModBorrowTranscriptionSpec(Handle, Handle* spec) override { return Make(spec); }
    int CreateRWDct(Handle, Handle reader, Handle* dct) override { return ReadDictionary(reader, dct); }
    int CreateEmptyDct(Handle, Handle, Handle* dct) override {
        Make(dct);
        dictionaries_[*dct];
        return 0;
    }
    int CreateRODct(Handle, Handle reader, Handle* dct) override { return ReadDictionary(reader, dct); }
    int DctModifyAddWord(Handle dct, const std::string& word, const Transcription& transcription) override {
        auto it = dictionaries_.find(dct);
        // A word is one token of the grammar and one field of its line.
        if (it == dictionaries_.end() || word.empty() || word.find_first_of(" \t\r\n;|<>()[]*+=/") != std::string::npos ||
            transcription.text.empty())
            return 1;
        // A training adds the pronunciations, of those its recording and the
        // word's earlier recordings of this session suggest, that fit all
        // those recordings best, in place of the ones the session's earlier
        // trainings of the word added: a word said a little differently each
        // time is heard in each way. Pronunciations from earlier sessions
        // stay; only the latest few are kept.
        UserDictionary& words = it->second;
        std::vector<std::string> adding = {transcription.text};
        if (lastTake_ && transcription.text == trainedPhones_ && !inUtterance_) {
            if (word != takesWord_) {
                takesWord_ = word;
                takes_.clear();
                takenPhones_.clear();
            }
            takes_.push_back(std::move(*lastTake_));
            if (static_cast<std::ptrdiff_t>(takes_.size()) > kMaxTranscriptions) takes_.erase(takes_.begin());
            std::vector<std::vector<std::int16_t>> recordings;
            std::vector<std::string> candidates;
            for (const TrainingTake& take : takes_) {
                recordings.push_back(take.audio);
                candidates.insert(candidates.end(), take.candidates.begin(), take.candidates.end());
            }
            std::vector<std::string> fittest = FittestPronunciations(decoder_, config_, recordings, candidates,
                                                                     kKeptPronunciations, "context", kPhoneLoop);
            if (!fittest.empty()) adding = std::move(fittest);
            std::erase_if(words, [&](const auto& entry) {
                return entry.first == word &&
                       std::find(takenPhones_.begin(), takenPhones_.end(), entry.second) != takenPhones_.end();
            });
            takenPhones_ = adding;
        }
        lastTake_.reset();
        const auto same = [&](const auto& entry) { return entry.first == word; };
        for (const std::string& phones : adding) {
            if (std::find(words.begin(), words.end(), std::make_pair(word, phones)) != words.end()) continue;
            words.emplace_back(word, phones);
            if (std::count_if(words.begin(), words.end(), same) > kMaxTranscriptions)
                words.erase(std::find_if(words.begin(), words.end(), same));
        }
        return 0;
    }
    int DctModifyRemoveWord(Handle dct, const std::string& word) override {
        auto it = dictionaries_.find(dct);
        if (it == dictionaries_.end()) return 1;
        // The word goes with every transcription it has.
        const std::size_t removed = std::erase_if(it->second, [&](const auto& entry) { return entry.first == word; });
        return removed > 0 ? 0 : 1;
    }
    int ArchivableArchive(Handle object, Handle writer) override {
        auto it = dictionaries_.find(object);
        if (it == dictionaries_.end()) return 1;
        std::string text;
        for (const auto& [word, phones] : it->second) text += word + "\t" + phones + "\n";
        std::lock_guard lock(mutex_);
        auto stream = streams_.find(writer);
        if (stream == streams_.end() || !stream->second->writer) return 1;
        return std::fwrite(text.data(), 1, text.size(), stream->second->writer) == text.size() ? 0 : 1;
    }
    int DctFetchInfo(Handle dct, std::size_t* entries) override {
        auto it = dictionaries_.find(dct);
        if (it == dictionaries_.end()) return 1;
        *entries = it->second.size();
        return 0;
    }
    int DctFetchKeys(Handle dct, std::vector<std::string>* keys) override {
        auto it = dictionaries_.find(dct);
        if (it == dictionaries_.end()) return 1;
        keys->clear();
        for (const auto& entry : it->second) keys->push_back(entry.first);
        return 0;
    }
    int TransLookUpFetchTranscriptions(Handle dct, const std::string& word,
                                       std::vector<Transcription>* transcriptions) override {
        auto it = dictionaries_.find(dct);
        if (it == dictionaries_.end()) return 1;
        transcriptions->clear();
        for (const auto& [known, phones] : it->second)
            if (known == word) transcriptions->push_back({0, phones});
        return 0;
    }
    int TransLookUpReturnTranscriptions(Handle) override { return 0; }

    int AudioInOpen(std::int32_t frequency, int, std::int32_t frameSamples, Handle* input) override {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_CAPTURE, 0) < 0) return 1;
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               static_cast<unsigned>(frequency), 1, 500000) < 0) {
            snd_pcm_close(pcm);
            return 1;
        }
        std::lock_guard lock(mutex_);
        *input = ++lastHandle_;
        captures_[*input] = {pcm, frameSamples > 0 ? frameSamples : kFrameSamples};
        return 0;
    }
    int AudioInStart(Handle input) override {
        Capture* capture = FindCapture(input);
        return capture && snd_pcm_prepare(capture->pcm) >= 0 ? 0 : 1;
    }
    int AudioInStop(Handle input) override {
        Capture* capture = FindCapture(input);
        return capture && snd_pcm_drop(capture->pcm) >= 0 ? 0 : 1;
    }
    int AudioInClose(Handle* input) override {
        std::lock_guard lock(mutex_);
        auto it = captures_.find(*input);
        if (it == captures_.end()) return 1;
        snd_pcm_close(it->second.pcm);
        captures_.erase(it);
        *input = kNullHandle;
        return 0;
    }
    int AudioInGetFrame(Handle input, AudioFrame* frame) override {
        Capture* capture = FindCapture(input);
        if (!capture) return 1;
        frame->samples.assign(static_cast<std::size_t>(capture->frameSamples), 0);
        snd_pcm_sframes_t got = snd_pcm_readi(capture->pcm, frame->samples.data(), frame->samples.size());
        frame->status = 0;
        if (got == -EPIPE) {
            // An overrun: the caller restarts the input.
            frame->status = 3;
            frame->samples.clear();
            return 0;
        }
        if (got < 0) return 1;
        frame->samples.resize(static_cast<std::size_t>(got));
        return 0;
    }
    int AudioInReturnFrame(Handle) override { return 0; }
    int AudioInGetSamples(Handle input, std::int16_t* buffer, std::size_t* samples) override {
        Capture* capture = FindCapture(input);
        if (!capture) return 1;
        snd_pcm_sframes_t got = snd_pcm_readi(capture->pcm, buffer, *samples);
        if (got == -EPIPE && snd_pcm_prepare(capture->pcm) >= 0) got = 0;
        if (got < 0) return 1;
        *samples = static_cast<std::size_t>(got);
        return 0;
    }

    void Sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    bool StartThread(std::function<void()> body, std::thread* thread) override {
        try {
            *thread = std::thread(std::move(body));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
    bool PostWindowMessage(std::uintptr_t window, std::uint32_t message) override {
        return PostHostMessage(window, message);
    }
    void ShowMessageBox(const std::string& text) override { ShowHostMessageBox(text); }

private:
    struct Capture {
        snd_pcm_t* pcm = nullptr;
        std::int32_t frameSamples = kFrameSamples;
    };

    int Make(Handle* handle) {
        std::lock_guard lock(mutex_);
        *handle = ++lastHandle_;
        return 0;
    }
    int Release(Handle* handle) {
        *handle = kNullHandle;
        return 0;
    }
    Capture* FindCapture(Handle input) {
        std::lock_guard lock(mutex_);
        auto it = captures_.find(input);
        return it == captures_.end() ? nullptr : &it->second;
    }
    // The whole text of a reader's file: models, grammars and dictionaries.
    bool WholeText(Handle reader, std::string* text) {
        std::lock_guard lock(mutex_);
        auto it = streams_.find(reader);
        if (it == streams_.end() || it->second->wave) return false;
        std::ifstream& file = it->second->file;
        file.clear();
        file.seekg(0);
        try {
            std::ostringstream bytes;
            bytes << file.rdbuf();
            *text = bytes.str();
        } catch (const std::bad_alloc&) {
            return false;  // a file larger than memory allows is not read
        }
        return !file.bad();
    }
    GrammarRule* Find(const ContextRule& wanted) {
        for (GrammarRule& rule : rules_)
            if (rule.rule.id == wanted.id) return &rule;
        return nullptr;
    }
    int SetActive(const ContextRule& wanted, bool active) {
        GrammarRule* rule = Find(wanted);
        if (!rule) return 1;
        rule->active = active;
        return 0;
    }

    // Reads the rule definitions "[public] <name> = body;" of a JSGF grammar.
    bool ParseGrammar(const std::string& text) {
        rules_.clear();
        std::size_t at = 0;
        std::uint64_t id = 0;
        while ((at = text.find('<', at)) != std::string::npos) {
            std::size_t close = text.find('>', at);
            if (close == std::string::npos) break;
            std::size_t equals = text.find_first_not_of(" \t\r\n", close + 1);
            if (equals == std::string::npos || text[equals] != '=') {
                at = close + 1;
                continue;
            }
            std::size_t end = text.find(';', equals);
            if (end == std::string::npos) return false;
            GrammarRule rule;
            rule.rule = {++id, text.substr(at, close - at + 1)};
            rule.body = text.substr(equals + 1, end - equals - 1);
            std::size_t first = rule.body.find_first_not_of(" \t\r\n");
            rule.isSlot = first != std::string::npos && rule.body.compare(first, 6, "<VOID>") == 0 &&
                          rule.body.find_first_not_of(" \t\r\n", first + 6) == std::string::npos;
            rules_.push_back(std::move(rule));
            at = end + 1;
        }
        return !rules_.empty();
    }

    bool CompileGrammar() {
        std::vector<std::string> bodies;
        std::vector<bool> unspeakable;
        for (const GrammarRule& rule : rules_) {
            std::string body = rule.body;
            if (rule.isSlot) {
                body.clear();
                for (const TermSequence& sequence : rule.slot) {
                    if (!AddUserWord(sequence)) continue;
                    body += (body.empty() ? "" : " | ") + sequence.word;
                }
            }
            unspeakable.push_back(!rule.active || body.find_first_not_of(" \t\r\n") == std::string::npos);
            bodies.push_back(std::move(body));
        }
        DropUnspeakableAlternatives(bodies, unspeakable);
        std::string grammar = "#JSGF V1.0;\ngrammar context;\n";
        for (std::size_t i = 0; i < rules_.size(); ++i) {
            bool root = rules_[i].rule.name == "<qor_grammar>";
            grammar += (root ? "public " : "") + rules_[i].rule.name + " =" + (unspeakable[i] ? " <VOID>" : bodies[i]) +
                       ";\n";
        }
        // Compiled here rather than by ps_set_jsgf_string, which does not
        // free the grammar it parses.
        jsgf_t* parsed = jsgf_parse_string(grammar.c_str(), nullptr);
        if (!parsed) return false;
        jsgf_rule_t* root = jsgf_get_public_rule(parsed);
        fsg_model_t* fsg = root ? jsgf_build_fsg(parsed, root, ps_get_logmath(decoder_),
                                                 cmd_ln_float32_r(config_, "-lw"))
                                : nullptr;
        if (!fsg) {
            jsgf_grammar_free(parsed);
            return false;
        }
        // The decoder cannot change its search inside an utterance, and the
        // search being replaced is the one an open utterance decodes with:
        // the utterance ends first and a new one begins on the new grammar.
        bool reopen = inUtterance_;
        if (reopen) {
            ps_end_utt(decoder_);
            inUtterance_ = false;
        }
        // The words are counted before the decoder adds each word's
        // alternative pronunciations to the grammar as words of their own:
        // the confidence's scale counts the distinct words a grammar can say.
        const int distinctWords = fsg_model_n_word(fsg);
        bool set = ps_set_fsg(decoder_, "context", fsg) == 0;
        if (set) grammarWords_ = distinctWords;
        fsg_model_free(fsg);  // the decoder keeps its own reference
        jsgf_grammar_free(parsed);
        set = set && ps_set_search(decoder_, "context") == 0;
        grammarCompiled_ = set;
        if (reopen) {
            inUtterance_ = ps_start_utt(decoder_) == 0;
            heardSpeech_ = false;
            pending_.clear();
        }
        return set;
    }

    // A user word with each of its transcriptions (a word trained from
    // several recordings has one from each) as the decoder's pronunciations
    // of it; false when it has none.
    bool AddUserWord(const TermSequence& sequence) {
        int added = 0;
        for (const Transcription& transcription : sequence.transcriptions) {
            if (transcription.text.empty() || transcription.text == "##") continue;
            const std::string entry = added == 0 ? sequence.word : sequence.word + "(" + std::to_string(added + 1) + ")";
            // A word added by an earlier compilation is in the decoder already.
            // The pronunciation the lookup returns is the caller's to free.
            char* pronunciation = ps_lookup_word(decoder_, entry.c_str());
            const bool known = pronunciation != nullptr;
            ckd_free(pronunciation);
            added += known || ps_add_word(decoder_, entry.c_str(), transcription.text.c_str(), FALSE) >= 0;
        }
        if (added > 0) userWords_.insert(sequence.word);
        return added > 0;
    }

    // sphinxbase compiles an alternation holding <VOID> as no word at all,
    // so a rule that cannot be said (switched off, or an empty slot) is taken
    // out of the alternations naming it instead: an alternative naming such
    // a rule is dropped, and a rule left without alternatives cannot be said
    // either, until nothing changes.
    void DropUnspeakableAlternatives(std::vector<std::string>& bodies, std::vector<bool>& unspeakable) const {
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                if (unspeakable[i]) continue;
                std::string kept;
                bool dropped = false;
                for (const std::string& alternative : TopAlternatives(bodies[i])) {
                    bool names = false;
                    for (std::size_t j = 0; j < rules_.size() && !names; ++j)
                        names = unspeakable[j] && alternative.find(rules_[j].rule.name) != std::string::npos;
                    if (names) {
                        dropped = true;
                    } else {
                        kept += (kept.empty() ? "" : " |") + alternative;
                    }
                }
                if (!dropped) continue;
                changed = true;
                if (kept.find_first_not_of(" \t\r\n") == std::string::npos) unspeakable[i] = true;
                else bodies[i] = kept;
            }
        }
    }

    // The alternatives of a rule body at its outer level.
    static std::vector<std::string> TopAlternatives(const std::string& body) {
        std::vector<std::string> alternatives(1);
        int depth = 0;
        for (char c : body) {
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') --depth;
            if (c == '|' && depth == 0) alternatives.emplace_back();
            else alternatives.back() += c;
        }
        return alternatives;
    }

    // The audio of the utterance for its scoring: before speech only the
    // last moments are kept, so a long wait for speech does not fill it.
    void KeepHeard(const std::int16_t* samples, std::size_t count) {
        if (!heardSpeech_ && heard_.size() > 2 * kLeadSamples)
            heard_.erase(heard_.begin(), heard_.end() - static_cast<std::ptrdiff_t>(kLeadSamples));
        if (heard_.size() + count <= kMaxUtteranceSamples) heard_.insert(heard_.end(), samples, samples + count);
        else heardCut_ = true;
    }

    bool StartUtterance() {
        inUtterance_ = ps_start_utt(decoder_) == 0;
        heardCut_ = false;
        heardSpeech_ = false;
        loudEnough_ = false;
        pending_.clear();
        heard_.clear();
        return inUtterance_;
    }

    // Speech that never reached the absolute threshold gives no result. The
    // utterance's audio is scored afresh, so its words and confidence do not
    // depend on what the decoder heard before; an utterance longer than the
    // audio kept keeps the running decoder's words, scored on what was kept.
    void EndUtterance() {
        ps_end_utt(decoder_);
        inUtterance_ = false;
        const char* hypothesis = ps_get_hyp(decoder_, nullptr);
        if (!hypothesis || !loudEnough_) return;
        const std::string running = SpokenWords(hypothesis);
        const UtteranceScores scores = ScoreUtterance(decoder_, config_, heard_.data(), heard_.size(), "context", kPhoneLoop);
        pending_ = heardCut_ || scores.words.empty() ? running : scores.words;
        bool trained = false;
        std::istringstream words(scores.words);
        for (std::string word; words >> word && !trained;) trained = userWords_.count(word) != 0;
        pendingConfidence_ = pending_ == scores.words ? ConfidenceOf(scores, grammarWords_, trained) : 0;
    }

    void PutSettings(const DecoderSettings& settings) {
        cmd_ln_set_int32_r(config_, "-vad_postspeech", settings.trailingFrames);
        cmd_ln_set_float_r(config_, "-vad_threshold",
                           4.0 * (kMaxSensitivity - settings.sensitivity) / kMaxSensitivity);
        const double beam = kOwnBeam * std::pow(10.0, -settings.beamWidth / 50.0);
        cmd_ln_set_float_r(config_, "-beam", beam);
        cmd_ln_set_float_r(config_, "-pbeam", beam);
        cmd_ln_set_int32_r(config_, "-maxhmmpf", settings.activePaths);
    }

    // Makes the decoder again with the wanted settings. Making it forgets
    // its searches and every word added to its dictionary, so the phone
    // loop and the grammar, with the words of its slots, are added again.
    // No utterance is open. A rebuild that failed is tried again at the
    // next utterance.
    bool Rebuild() {
        PutSettings(wanted_);
        if (ps_reinit(decoder_, config_) != 0 || ps_set_allphone(decoder_, kPhoneLoop, nullptr) != 0 ||
            (grammarCompiled_ && !CompileGrammar()))
            return false;
        made_ = wanted_;
        return true;
    }

    int ReadDictionary(Handle reader, Handle* dct) {
        UserDictionary words;
        std::string text;
        if (!WholeText(reader, &text)) return 1;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) return 1;
            words.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
        Make(dct);
        dictionaries_[*dct] = std::move(words);
        return 0;
    }

    std::mutex mutex_;
    Handle lastHandle_ = 0;
    std::map<Handle, std::unique_ptr<Stream>> streams_;
    std::map<Handle, Capture> captures_;
    cmd_ln_t* config_ = nullptr;
    ps_decoder_t* decoder_ = nullptr;
    Handle ctx_ = kNullHandle;
    std::vector<GrammarRule> rules_;
    bool inUtterance_ = false;
    bool heardSpeech_ = false;
    bool ended_ = false;
    std::string pending_;
    std::vector<std::int16_t> heard_;
    bool heardCut_ = false;
    std::map<Handle, UserDictionary> dictionaries_;
    std::string trainedPhones_;
    // The last training's recording and what it suggests, until its word is
    // added; and the recordings of the word trained in this session.
    struct TrainingTake {
        std::vector<std::int16_t> audio;
        std::vector<std::string> candidates;
    };
    std::optional<TrainingTake> lastTake_;
    std::string takesWord_;
    std::vector<TrainingTake> takes_;
    std::vector<std::string> takenPhones_;  // what the session's trainings of the word added
    std::uint32_t pendingConfidence_ = 0;
    std::string result_;
    std::uint32_t resultConfidence_ = 0;
    // Written while audio is supplied, read by the signal query.
    std::atomic<std::int32_t> level_{kSilentLevel};
    DecoderSettings wanted_, made_;
    std::int32_t absoluteThreshold_ = kSilentLevel;
    bool loudEnough_ = false;
    bool grammarCompiled_ = false;
    int grammarWords_ = 1;  // the distinct words the compiled grammar can say
    std::set<std::string> userWords_;  // the words of slots the decoder was given
};

}  // namespace

RecognitionEngine* CreateBuiltInRecognitionEngine() {
    static PocketsphinxEngine engine;
    return &engine;
}

}  // namespace speechlibs
