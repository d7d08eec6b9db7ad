// Recognition contexts and parameters: the naming of rule tags, loading and
// unloading a context, emptying the user-word slots of a new context, the
// audio source's frame size and the one routine that sets every
// recognition parameter. Contexts are compiled elsewhere; only rule names
// matter here.
#include <algorithm>
#include <array>
#include <string_view>

#include "speechlibs/asr/asr_library.h"

namespace speechlibs::asr {
namespace {

using namespace parameter;

// The seven tag prefixes around a group name, in the order they are tried.
struct TagPrefix {
    std::string_view before;
    std::string_view after;
};
// Tried in this order, and the first prefix that starts the rule name wins, so the three "<Z"
// forms are checked before the plain word, number and letter forms.
constexpr std::array<TagPrefix, 7> kTagPrefixes{{
    {"<Z", "_decimal_separatorZ_"},
    {"<Z", "_numbers_Letters_TerminatorZ_"},
    {"<Z", "_activation_WordZ_"},
    {"<word_", "_"},
    {"<number_", "_"},
    {"<letter_", "_"},
    {"<letter_allias_", "_"},
}};

}  // namespace

// Builds each prefix as before + group + after and tests whether ruleName starts with it. On a
// match, *item, when given, gets the rest of the name without its last character. Example: group
// "slot" and ruleName "<word_slot_city>" match the fourth prefix "<word_slot_", giving "city". A
// null item only tests for a match.
bool MatchRuleTag(const std::string& group, const std::string& ruleName, std::string* item) {
    for (const TagPrefix& tag : kTagPrefixes) {
        std::string prefix = std::string(tag.before) + group + std::string(tag.after);
        // The size check keeps compare from reading past a name shorter than the prefix; such a
        // name cannot match.
        if (ruleName.size() < prefix.size() || ruleName.compare(0, prefix.size(), prefix) != 0) continue;
        if (item) {
            std::string rest = ruleName.substr(prefix.size());
            // Drops the closing character, the ">" in the example; an empty rest stays empty
            // instead of calling pop_back on it.
            if (!rest.empty()) rest.pop_back();
            *item = rest;
        }
        return true;
    }
    return false;
}

// Builds a context from the file at path into Engine().ctx, adds it to the recognizer, then
// empties its user-word slots. Returns an empty Status on success, or the message of the first
// step that failed.
Status LoadContext(const std::string& path) {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    Handle reader = kNullHandle;
    if (api.CreateStreamReader(path, &reader) != 0)
        return "(1) Error loading context! Unable to create stream reader from file for context!";
    int created = api.CreateCtx(e.asr, reader, e.acmod, &e.ctx);
    // The reader is closed whether or not creation succeeded, so a failed CreateCtx does not keep
    // it open.
    api.StreamClose(reader);
    if (created != 0) return "(2) Error loading context! Unable to create context!";
    if (api.RecAddCtx(e.rec, e.ctx) != 0) return "(3) Error loading context! Unable to add context to recognizer!";
    // Must follow RecAddCtx, because ClearUserWordSlots starts by removing the context from the
    // recognizer and ends by adding it back.
    return ClearUserWordSlots();
}

Status UnloadContext() {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (api.RecRemoveCtx(e.rec, e.ctx) != 0)
        return "(1) Error unloading context! Unable to remove context from recognizer!";
    int closed = api.ObjClose(&e.ctx);
    // The handle is reset even when closing fails, so e.ctx is left null rather than naming the
    // closed object.
    e.ctx = kNullHandle;
    if (closed != 0) return "(2) Error unloading context! Unable to close context!";
    return {};
}

// Slots are cleared while the context is detached and the context is added back afterwards; a
// failure between the removal and the re-add leaves it detached.
Status ClearUserWordSlots() {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (api.RecRemoveCtx(e.rec, e.ctx) != 0)
        return "(1) Error clearing user trained words slots! Unable to remove Context from Recognizer!";
    bool hasInterface = false;
    if (api.ObjHasInterface(e.ctx, kBnfContextInterface, &hasInterface) != 0)
        return "(2) Error clearing user trained words slots! Unable to validate context support for BnfCtx interface!";
    if (!hasInterface)
        return "(3) Error clearing user trained words slots! Context does not support BnfCtx interface!";
    std::vector<ContextRule> slots;
    // Kind 4 fetches the slots rather than the rules.
    if (api.BnfCtxFetchRules(e.ctx, 4, &slots) != 0)
        return "(4) Error clearing user trained words slots! Unable to fetch context rules!";
    for (const ContextRule& slot : slots) {
        // Only slots whose names carry a tag for the group "slot" are cleared; other slots keep
        // their words.
        if (!MatchRuleTag("slot", slot.name)) continue;
        if (api.BnfCtxSlotClear(e.ctx, slot) != 0) {
            // The fetched list is handed back on this failure path as well as after the loop.
            api.BnfCtxReturnRules(e.ctx, &slots);
            return "(5) Error clearing user trained words slots! Unable to clear slot!";
        }
    }
    api.BnfCtxReturnRules(e.ctx, &slots);
    if (api.RecAddCtx(e.rec, e.ctx) != 0)
        return "(2) Error clearing user trained words slots! Unable to add Context to Recognizer!";
    return {};
}

// Starts the audio source only to read its frame size into e.frameSize, then breaks it again,
// leaving the source stopped.
Status QueryAudioSource() {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (api.AudioSourceStart(e.audioSource, e.audioType) != 0)
        return "(1) Error retrieving audio source information! Unable to start Audio Source!";
    if (api.AudioSourceGetFrameSize(e.audioSource, &e.frameSize) != 0)
        return "(2) Error retrieving audio source information! Unable to get Audio Source Frame Size!";
    if (api.AudioSourceBreak(e.audioSource) != 0)
        return "(3) Error retrieving audio source information! Unable to break Audio Source!";
    return {};
}

// A negative value, or zero for accuracy and second-pass n-best, falls back to the engine's
// automatic value, and an unusable result falls back to a fixed default. accuracy is in and out:
// the caller gets back the value actually set.
Status SetRecognitionParameters(std::int32_t trailingSilence, std::int32_t* accuracy, std::int32_t secondPassNBest,
                                std::int32_t firstPassDistance, std::int32_t initialBeamWidth, int adaptationMode,
                                std::int32_t resultMode) {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    if (api.RecSetAllAutomaticParams(e.rec) != 0) return "(1) Error setting parameters! Unable to set automatic parameters!";

    std::int32_t distance = firstPassDistance;
    if (distance < 0) api.RecGetAutomaticParam(e.ctx, kFirstPassDistance, &distance);
    // Example: firstPassDistance -1 with an automatic value of 20000 ends at 7000.
    if (distance < 0 || distance > 15000) distance = 7000;
    if (api.RecSetParam(e.rec, kFirstPassDistance, distance) != 0)
        return "(2) Error setting parameters! Unable to set First Pass Distance Approximation!";

    // Extra event detection is off in result mode 1 and on in every other mode.
    if (api.RecSetParam(e.rec, kExtraEventDetection, resultMode == 1 ? 0 : 1) != 0)
        return "(13) Error setting parameters! Unable to set Extra Event Detection!";
    // The context gets twice the given trailing silence and the second setting gets it unchanged;
    // 400 gives 800 and 400.
    if (api.CtxSetParam(e.ctx, kContextTrailingSilence, trailingSilence * 2) != 0)
        return "(3) Error setting parameters! Unable to set Context trailing silence!";
    if (api.CtxSetParam(e.ctx, kSecondTrailingSilence, trailingSilence) != 0)
        return "(4) Error setting parameters! Unable to set Feature Extractor trailing silence!";

    std::int32_t value = accuracy ? *accuracy : 0;
    if (value <= 0) {
        std::int32_t automatic = 0;
        if (api.CtxGetAutomaticParam(e.ctx, kAccuracy, &automatic) != 0)
            return "(5) Error setting parameters! Unable to read automatic accuracy value!";
        // Adding in 64 bits before the cap keeps an automatic value near the int32 limit from
        // overflowing. Example: automatic 4000 gives 4500, and automatic 0 gives 5000.
        value = automatic <= 0 ? 5000 : std::min<std::int64_t>(std::int64_t{automatic} + 500, 50000);
    }
    // An explicit value outside 100..50000, such as 50, is replaced by 5000 too.
    if (value < 100 || value > 50000) value = 5000;
    if (api.CtxSetParam(e.ctx, kAccuracy, value) != 0) return "(6) Error setting parameters! Unable to set Context accuracy!";
    if (accuracy) *accuracy = value;

    if (api.CtxSetParam(e.ctx, kNBest, 1) != 0) return "(7) Error setting parameters! Unable to set Context MAXNBest!";

    std::int32_t nbest = secondPassNBest;
    if (nbest <= 0) api.CtxGetAutomaticParam(e.ctx, kSecondPassNBest, &nbest);
    if (nbest <= 0) nbest = 5;
    if (api.CtxSetParam(e.ctx, kSecondPassNBest, nbest) != 0)
        return "(8) Error setting parameters! Unable to set Context MAXNBest Second Pass!";

    std::int32_t beam = initialBeamWidth;
    if (beam < 0) api.CtxGetAutomaticParam(e.ctx, kInitialBeamWidth, &beam);
    // The beam falls back to 2500 when it is still negative or above 10000.
    if (beam < 0 || beam > 10000) beam = 2500;
    if (api.CtxSetParam(e.ctx, kInitialBeamWidth, beam) != 0)
        return "(9) Error setting parameters! Unable to set Context Initial Beam Width!";

    if (api.FxSetParam(e.fx, kFxStartEnable, 1) != 0)
        return "(10) Error setting parameters! Unable to set Feature Extractor start enable!";
    if (api.RecSetSpeakerAdaptMode(e.rec, adaptationMode) != 0)
        return "(12) Error setting parameters! Unable to set Recognizer speaker adaptation mode!";
    return {};
}

// The order is needed: the context must exist before parameters are set on it. Each step after a
// failure is skipped and the first error is returned. The adjusted accuracy lands in a local copy,
// so s.accuracy keeps the caller's setting.
Status LoadContextAndParameters(const std::string& path, int adaptationMode) {
    LibraryState& s = State();
    Status status = LoadContext(path);
    if (status.empty()) status = QueryAudioSource();
    if (status.empty()) {
        std::int32_t accuracy = s.accuracy;
        status = SetRecognitionParameters(s.trailingSilence, &accuracy, s.secondPassNBest, s.firstPassDistance,
                                          s.initialBeamWidth, adaptationMode, s.resultMode);
    }
    return status;
}

}  // namespace speechlibs::asr
