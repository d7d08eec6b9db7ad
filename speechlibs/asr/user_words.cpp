// User-word training: a trainer of the engine turns one utterance at a time
// into a transcription of a word in a user dictionary, saved to a file. For
// recognition the dictionary fills the slots of the user-words context, and
// its keys form the trained-word list that word selection consults.
#include <cstdlib>
#include <cstring>

#include "speechlibs/asr/asr_library.h"
#include "speechlibs/speech_texts.h"

namespace speechlibs::asr {
namespace {

// Parameter id for the trainer's trailing silence, passed to UswSetParam in IUSW_Initialize.
constexpr std::uint32_t kUswTrailingSilence = 0x215765A9;
// Separator placed between trained words in the list returned to callers, so keys "a", "b", "a"
// become "a", the separator, then "b".
constexpr char kListSeparator = '\x04';

// A pronunciation component and a dictionary read from a file, released
// together at the end of the scope.
class StoredDictionary {
public:
    // The dictionary is closed before the pronunciation component it was created from. Either
    // handle may still be null when a setup step failed before creating it.
    ~StoredDictionary() {
        RecognitionEngine& api = Api();
        if (dictionary != kNullHandle) api.ObjClose(&dictionary);
        if (pron != kNullHandle) api.ComponentTerminate(&pron);
    }
    Handle pron = kNullHandle;
    Handle dictionary = kNullHandle;
};

// The keys of the stored dictionary, each once, in the dictionary's order.
Status FetchTrainedWordList(const std::string& path, std::unique_ptr<std::string>* list) {
    // *list is cleared first. A missing file therefore returns success with a null list, and an
    // existing dictionary with no entries, or whose keys cannot be fetched, gives a non-null empty
    // string.
    list->reset();
    if (!FileExists(path)) return {};
    RecognitionEngine& api = Api();
    StoredDictionary stored;
    if (api.InitPron(Engine().base, &stored.pron) != 0)
        return "(1) Error fetching trained word list! Unable to initialize Pron!";
    Handle reader = kNullHandle;
    if (api.CreateStreamReader(path, &reader) != 0)
        return "(2) Error fetching trained word list! Unable to create stream reader from file for dictionary!";
    // The reader is closed as soon as the dictionary has been built from it, before the result is
    // checked.
    int created = api.CreateRODct(stored.pron, reader, &stored.dictionary);
    api.StreamClose(reader);
    if (created != 0) return "(3) Error fetching trained word list! Unable to create RO dictionary!";
    std::size_t entries = 0;
    if (api.DctFetchInfo(stored.dictionary, &entries) != 0)
        return "4) Error fetching trained word list! Unable to get dictionary info!";
    auto words = std::make_unique<std::string>();
    std::vector<std::string> keys;
    if (entries > 0 && api.DctFetchKeys(stored.dictionary, &keys) == 0) {
        std::vector<std::string> listed;
        for (const std::string& key : keys) {
            bool seen = false;
            // Each key is compared against all keys already listed, keeping the first occurrence
            // and the dictionary's order.
            for (const std::string& earlier : listed) seen = seen || earlier == key;
            if (seen) continue;
            if (!listed.empty()) *words += kListSeparator;
            *words += key;
            listed.push_back(key);
        }
    }
    *list = std::move(words);
    return {};
}

// Fills the user-words context, which must already be loaded. The context is taken out of the
// recognizer while its slots change and is added back only after every slot is filled. On success
// the trained-word list is refreshed into e.trainedWords.
Status FillUserWordSlots(const std::string& path) {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (!FileExists(path)) return "(1) Error loading profile! Specified file not found!";
    if (api.RecRemoveCtx(e.rec, e.ctx) != 0) return "(2) Error loading profile! Unable to remove Context from Recognizer!";
    bool hasInterface = false;
    if (api.ObjHasInterface(e.ctx, kBnfContextInterface, &hasInterface) != 0)
        return "(3) Error loading profile! Unable to validate Context support for BNF Ctx interface!";
    if (!hasInterface) return "(4) Error loading profile! Context does not support BNF Ctx interface!";
    std::vector<ContextRule> slots;
    // The fetched rules must be handed back with BnfCtxReturnRules, which happens after the scope
    // below on every path past this point.
    if (api.BnfCtxFetchRules(e.ctx, 4, &slots) != 0) return "(5) Error loading profile! Unable to fetch rules!";
    Status status;
    {
        StoredDictionary stored;
        Handle reader = kNullHandle;
        if (api.InitPron(e.base, &stored.pron) != 0) {
            status = "(6) Error loading profile! Unable to init Pron!";
        } else if (api.CreateStreamReader(path, &reader) != 0) {
            status = "(7) Error loading profile! Unable to create stream reader from file for dictionary!";
        } else {
            int created = api.CreateRODct(stored.pron, reader, &stored.dictionary);
            api.StreamClose(reader);
            if (created != 0) status = "(8) Error loading profile! Unable to create RO dictionary!";
        }
        for (const ContextRule& slot : slots) {
            std::string word;
            // The status check comes first, so an earlier setup error skips every slot. A failed
            // add (11), which does not break, stops the loop at the next slot.
            if (!status.empty()) break;
            // Only rules whose name matches the "slot" tag are filled. The matched text is the
            // word looked up in the dictionary.
            if (!MatchRuleTag("slot", slot.name, &word)) continue;
            if (api.BnfCtxSlotClear(e.ctx, slot) != 0) {
                status = "(9) Error loading profile! Unable to clear slot!";
                break;
            }
            // The sequence starts with the word and no transcriptions. The lookup fills them in.
            TermSequence sequence{word, -1, {}};
            if (api.TransLookUpFetchTranscriptions(stored.dictionary, word, &sequence.transcriptions) != 0) {
                status = "(10) Error loading profile! Unable to convert BNF to Terminal Sequence!";
                break;
            }
            // A word the dictionary does not know is kept with the empty transcription.
            if (sequence.transcriptions.empty()) sequence.transcriptions.push_back({1, "##"});
            int added = api.BnfCtxSlotAddTermSeq(e.ctx, slot, sequence);
            // The looked-up transcriptions are handed back whether or not the add succeeded.
            api.TransLookUpReturnTranscriptions(stored.dictionary);
            if (added != 0) status = "(11) Error loading profile! Unable to add Terminal Sequence to Context!";
        }
    }
    api.BnfCtxReturnRules(e.ctx, &slots);
    if (!status.empty()) return status;
    if (api.RecAddCtx(e.rec, e.ctx) != 0) return "(12) Error loading profile! Unable to add Context to Recognizer!";
    State().userWordsApplied = true;
    return FetchTrainedWordList(path, &e.trainedWords);
}

// Releases the training dictionary and its pronunciation component, each only when its handle is
// not null. This lets it run before loading, on load failure and at terminate.
void CloseTrainingDictionary() {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (e.userDictionary != kNullHandle) api.ObjClose(&e.userDictionary);
    if (e.pron != kNullHandle) api.ComponentTerminate(&e.pron);
}

}  // namespace

// Also closes the trainer and drops the cached trained-word list.
void ReleaseTrainingObjects() {
    EngineObject& e = Engine();
    CloseTrainingDictionary();
    if (e.usw != kNullHandle) Api().ObjClose(&e.usw);
    e.trainedWords.reset();
}

}  // namespace speechlibs::asr

using namespace speechlibs;
using namespace speechlibs::asr;

extern "C" {

AsrText IUSW_Initialize(std::uint32_t) {
    LibraryState& s = State();
    EngineObject& e = Engine();
    RecognitionEngine* api = e.engine;
    if (!s.initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    // Applied speaker and user-word profiles are dropped first, as in ISPA_Initialize. Then the
    // recognition context is unloaded and marked as not loaded.
    if (s.speakerProfileApplied) ISPA_ApplyProfile(0, nullptr, nullptr, nullptr, nullptr);
    if (s.userWordsApplied) IUSW_ApplyProfile(0, nullptr, 1);
    UnloadContext();
    s.contextLoaded = false;
    if (api->CreateUsw(e.asr, e.acmod, &e.usw) != 0)
        return PutErrorText("(1) Error changing to USW training mode! Unable to create USW!");
    if (api->UswSetParam(e.usw, kUswTrailingSilence, 500) != 0)
        return PutErrorText("(2) Error changing to USW training mode! Unable to set USW trailing silence!");
    // The feature extractor's current consumer is released before the trainer is set as its
    // consumer, so features reach the trainer instead of the recognizer.
    if (api->ProducerReleaseConsumer(e.fx) != 0)
        return PutErrorText("(3) Error changing to USW training mode! Unable to release Feature Extractor consumer!");
    if (api->ProducerSetConsumer(e.fx, e.usw) != 0)
        return PutErrorText("(4) Error changing to USW training mode! Unable to set Feature Extractor consumer!");
    // Set only when every step succeeded. An early return leaves the flag as it was.
    s.userWordTraining = true;
    return nullptr;
}

AsrText IUSW_LoadProfileForTraining(std::uint32_t, const char* dictionary) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    // Any previously loaded training dictionary is released before a new one is made.
    CloseTrainingDictionary();
    if (api.InitPron(e.base, &e.pron) != 0) return PutErrorText("(1) Error loading profile! Unable to initialize Pron!");
    Status status;
    std::string path = dictionary ? dictionary : "";
    // An existing file is opened read-write so trained words can be added to it. Otherwise,
    // including a null path taken as the empty path, an empty dictionary is built from the
    // acoustic model's transcription specification.
    if (FileExists(path)) {
        Handle reader = kNullHandle;
        if (api.CreateStreamReader(path, &reader) != 0) {
            status = "(2) Error loading profile! Unable to create stream reader from file for dictionary!";
        } else {
            int created = api.CreateRWDct(e.pron, reader, &e.userDictionary);
            api.StreamClose(reader);
            if (created != 0) status = "(3) Error loading profile! Unable to create RW Dictionary!";
        }
    } else {
        Handle spec = kNullHandle;
        if (api.AcModBorrowTranscriptionSpec(e.acmod, &spec) != 0)
            status = "(4) Error loading profile! Unable to get AcMod transcription specification!";
        else if (api.CreateEmptyDct(e.pron, spec, &e.userDictionary) != 0)
            status = "(5) Error loading profile! Unable to create empty Dictionary!";
    }
    // On failure the new pronunciation component and any partial dictionary are released, leaving
    // nothing half loaded.
    if (!status.empty()) CloseTrainingDictionary();
    return PutErrorText(status);
}

// The word is not used. The trainer takes whatever is spoken next. The result is always 0, even
// when the recognition thread cannot start; that failure shows only as recognizerActive being
// false.
std::intptr_t IUSW_TrainWord(std::uint32_t, const char*, AsrWindowSlot* window) {
    LibraryState& s = State();
    if (!s.initialised) return 0;
    if (s.recognitionRunning) StopRecognizer();
    DecoderUse use(DecoderLock());
    s.window = window;
    s.pauseEnabled = false;
    s.resultReady = false;
    s.recognizerActive = true;
    if (!StartRecognitionThread()) s.recognizerActive = false;
    return 0;
}

std::intptr_t IUSW_StopTrainWord(std::uint32_t) {
    if (State().initialised) StopRecognizer();
    return 0;
}

AsrText IUSW_AcceptTraining(std::uint32_t, const char* word) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    int status = 0;
    // status is the trainer's verdict on the last utterance: 0 accepted, 1 too short, 2 no speech,
    // any other value rejected.
    if (api.UswAcceptLastTraining(e.usw, &status) != 0)
        return PutErrorText("(1) Error accepting training! Unable to accept train or engine not in proper state!");
    if (status == 1) return PutErrorText("(2) Error accepting training! Information too short!");
    if (status == 2) return PutErrorText("(3) Error accepting training! No speech detected!");
    if (status != 0) return PutErrorText("(4) Error accepting training! Not accepted has valid speech!");
    Handle spec = kNullHandle;
    if (api.AcModBorrowTranscriptionSpec(e.acmod, &spec) != 0)
        return PutErrorText("(5) Error accepting training! Unable to get AcMod transcription specification!");
    Transcription transcription;
    if (api.UswFetchTranscription(e.usw, &transcription) != 0)
        return PutErrorText("(6) Error accepting training! Unable to fetch USW transcription!");
    // With no training dictionary loaded, added is set to 1, so the fetched transcription is still
    // returned and error 7 is reported.
    int added = e.userDictionary == kNullHandle ? 1
                                                : api.DctModifyAddWord(e.userDictionary, word ? word : "", transcription);
    api.UswReturnTranscription(e.usw);
    if (added != 0) return PutErrorText("(7) Error accepting training! Unable to add transcription to dictionary!");
    return nullptr;
}

AsrText IUSW_RejectTraining(std::uint32_t) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    if (Api().UswRejectLastTraining(Engine().usw) != 0)
        return PutErrorText("(1) Error rejecting training! Unable to reject train or engine not in proper state!");
    return nullptr;
}

AsrText IUSW_RemoveWord(std::uint32_t, const char* word) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    // A missing training dictionary gives the same error as a word not found in it.
    if (e.userDictionary == kNullHandle || Api().DctModifyRemoveWord(e.userDictionary, word ? word : "") != 0)
        return PutErrorText("(1) Error removing word! Unable to remove word or word not found on dictionary!");
    return nullptr;
}

AsrText IUSW_SaveProfile(std::uint32_t, const char* dictionary) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (e.userDictionary == kNullHandle) return PutErrorText("(1) Error saving profile! USW object is NULL!");
    // With a dictionary loaded but no path, nothing is written and success is returned.
    if (!dictionary) return nullptr;
    Handle writer = kNullHandle;
    if (api.CreateStreamWriter(dictionary, &writer) != 0)
        return PutErrorText("(2) Error saving profile! Unable to create stream writer to file for USW!");
    int archived = api.ArchivableArchive(e.userDictionary, writer);
    api.StreamClose(writer);
    if (archived != 0) return PutErrorText("(3) Error saving profile! Unable to archive dictionary!");
    return nullptr;
}

AsrText IUSW_Terminate(std::uint32_t) {
    LibraryState& s = State();
    if (!s.initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    // Training is marked off and the training dictionary released first, so unsaved words are
    // discarded unless IUSW_SaveProfile ran before this.
    s.userWordTraining = false;
    CloseTrainingDictionary();
    // The trainer is closed on both paths, even when the feature extractor cannot be detached.
    if (api.ProducerReleaseConsumer(e.fx) != 0) {
        api.ObjClose(&e.usw);
        return PutErrorText("(1) Error changing to USW training mode! Unable to release Feature Extractor consumer!");
    }
    api.ObjClose(&e.usw);
    // The recognizer becomes the feature extractor's consumer again, undoing IUSW_Initialize,
    // before the main context is loaded.
    if (api.ProducerSetConsumer(e.fx, e.rec) != 0)
        return PutErrorText("(2) Error changing to USW training mode! Unable to set Feature Extractor consumer!");
    Status status = LoadContextAndParameters(s.mainContext, 0);
    s.contextLoaded = e.ctx != kNullHandle;
    return PutErrorText(status);
}

// Edits a dictionary file directly: it is read read-write, the word is removed and the whole
// dictionary is written back to the same path. The training dictionary is not touched.
AsrText IUSW_RemoveWordFromStoredProfile(std::uint32_t, const char* dictionary, const char* word) {
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    RecognitionEngine& api = Api();
    std::string path = dictionary ? dictionary : "";
    if (!FileExists(path)) return PutErrorText("(1) Error removing word! Specified dictionary file not found!");
    StoredDictionary stored;
    if (api.InitPron(Engine().base, &stored.pron) != 0)
        return PutErrorText("(2) Error removing word! Unable to initialize Pron!");
    Handle stream = kNullHandle;
    if (api.CreateStreamReader(path, &stream) != 0)
        return PutErrorText("(3) Error removing word! Unable to create stream reader form file for dictionary!");
    int created = api.CreateRWDct(stored.pron, stream, &stored.dictionary);
    // The reader must be closed before a writer is created on the same path. The stream handle is
    // then reused for the writer.
    api.StreamClose(stream);
    if (created != 0) return PutErrorText("(4) Error removing word! Unable to create RW dictionary!");
    if (api.DctModifyRemoveWord(stored.dictionary, word ? word : "") != 0)
        return PutErrorText("(5) Error removing word! Unable to remove word or word not found on dictionary!");
    if (api.CreateStreamWriter(path, &stream) != 0)
        return PutErrorText("(6) Error removing word! Unable to create stream writer to file for dictionary!");
    int archived = api.ArchivableArchive(stored.dictionary, stream);
    api.StreamClose(stream);
    if (archived != 0) return PutErrorText("(7) Error removing word! Unable to archive dictionary!");
    return nullptr;
}

AsrText IUSW_ApplyProfile(std::uint32_t, const char* dictionary, std::uint8_t normalRules) {
    LibraryState& s = State();
    if (!s.initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    // All normal rules are marked active first, so the fallback to the main context leaves them
    // active. The caller's choice is applied only after a successful fill.
    s.allNormalRulesActive = true;
    UnloadContext();
    std::string path = dictionary ? dictionary : "";
    // A null, empty or missing dictionary drops user words: the main context is loaded and
    // userWordsApplied cleared. ISPA_Initialize and IUSW_Initialize use this with a null path.
    if (path.empty() || !FileExists(path)) {
        Status status = LoadContext(s.mainContext);
        s.contextLoaded = Engine().ctx != kNullHandle;
        s.userWordsApplied = false;
        return PutErrorText(status);
    }
    Status status = LoadContext(s.userWordsContext);
    s.contextLoaded = Engine().ctx != kNullHandle;
    // Slots are filled only if the user-words context loaded.
    if (status.empty()) status = FillUserWordSlots(path);
    if (!status.empty()) return PutErrorText(status);
    s.allNormalRulesActive = normalRules != 0;
    return nullptr;
}

AsrText IUSW_FetchTrainedWordsList(std::uint32_t, const char* dictionary, char** list) {
    // Cleared first, so the caller sees a null list on every failure and when the dictionary file
    // does not exist.
    if (list) *list = nullptr;
    if (!State().initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    std::unique_ptr<std::string> words;
    Status status = FetchTrainedWordList(dictionary ? dictionary : "", &words);
    if (!status.empty()) return PutErrorText(status);
    if (words && list) {
        *list = static_cast<char*>(std::malloc(words->size() + 1));
        if (*list) std::memcpy(*list, words->c_str(), words->size() + 1);
    }
    return nullptr;
}

std::intptr_t IUSW_FreeTrainedWordsList(std::uint32_t, char* list) {
    // A null list is allowed, since free does nothing with it.
    std::free(list);
    return 0;
}

}  // extern "C"
