// Word selection: each word record of the caller becomes the name of its
// rule in the main context, the shared rules those words need are added,
// and exactly these rules are switched on. Rules of the standard vocabulary
// (group "normal") stay on, unless trained words replace them.
#include <array>
#include <string_view>

#include "speechlibs/asr/asr_library.h"
#include "speechlibs/speech_texts.h"

namespace speechlibs::asr {
namespace {


// The shared rules in the order they are appended, with what needs them.
enum SharedRule { kNumber999, kNumber99, kNumber19, kNumber9, kLetter, kLetterAlias, kDecimal, kSharedRuleCount };
// The names are looked up by SharedRule, so each entry must stay at the position of its
// enumerator. ISelectWords appends the needed ones in this order.
constexpr std::array<std::string_view, kSharedRuleCount> kSharedRuleNames{
    "<number_0_999>", "<number_0_99>", "<number_0_19>", "<number_0_9>",
    "<YletterY>",     "<Yletter_alliasY>", "<Zdecimal_separatorZ>"};

// Only ever sets flags, never clears them, so calling it once per record leaves the union of all
// records' needs. For example, kind 7 with letterMode 3 sets kNumber9, kLetter and kLetterAlias.
// Kinds 0, 1 and any above 7 set no number rule, and decimal counts only for kinds 2 to 5.
void NoteSharedRules(const ThreeStringRecord& record, std::array<bool, kSharedRuleCount>& needed) {
    switch (record.kind) {
    case 5: needed[kNumber999] = true; break;
    case 4: needed[kNumber99] = true; break;
    case 3: needed[kNumber19] = true; break;
    case 2:
    case 7: needed[kNumber9] = true; break;
    default: break;
    }
    if (record.kind == 6 || record.kind == 7) {
        if (record.letterMode == 1 || record.letterMode == 3) needed[kLetter] = true;
        if (record.letterMode == 2 || record.letterMode == 3) needed[kLetterAlias] = true;
    }
    if (record.kind >= 2 && record.kind <= 5 && record.decimal) needed[kDecimal] = true;
}

// ActivateRules compares names by exact string equality, so this must build the same text as the
// rule's name in the context. Example: word "go", kind 1, letterMode 0, no decimal gives
// "<Xgo_1_0_0_0_0X>".
std::string RuleName(const ThreeStringRecord& record) {
    std::string name = "<X" + Utf16ToUtf8(record.word) + "_" + std::to_string(record.kind);
    // For kinds 0 and 1, count and both texts never appear in the name, and the terminator slot is
    // always "_0".
    if (record.kind > 1 && record.count != 0) {
        name += "_" + std::to_string(record.count) + "_" + Utf16ToUtf8(record.firstText) + "_" +
                Utf16ToUtf8(record.secondText);
    }
    name += record.kind > 1 && record.terminator ? "_1" : "_0";
    name += "_" + std::to_string(record.letterMode);
    // letterMode appears twice: as its number, and as a flag for whether it is non-zero.
    name += record.letterMode != 0 ? "_1" : "_0";
    name += record.decimal ? "_1" : "_0";
    return name + "X>";
}

// Returns a view into the caller's text, so the text must outlive it. An all-blank or empty text
// gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The seven tag prefixes of the group "normal", in their order.
constexpr std::array<std::string_view, 7> kNormalPrefixes{
    "<Znormal_decimal_separatorZ_", "<Znormal_numbers_Letters_TerminatorZ_", "<Znormal_activation_WordZ_",
    "<word_normal_", "<number_normal_", "<letter_normal_", "<letter_allias_normal_"};

}  // namespace

// The first prefix that matches decides the answer. For example, "<word_normal_hello>" with the
// list "hi\x04 hello " is trained.
bool IsTrainedWordRule(const std::string& ruleName) {
    std::string_view name = ruleName;
    for (std::string_view prefix : kNormalPrefixes) {
        if (!name.starts_with(prefix)) continue;
        std::string_view item = name.substr(prefix.size());
        if (item.empty()) return false;
        // Drops the name's final character before the comparison.
        item.remove_suffix(1);
        if (item.empty()) return false;
        const std::unique_ptr<std::string>& list = Engine().trainedWords;
        if (!list) return false;
        std::string_view words = *list;
        // Entries are separated by '\x04' and trimmed before comparing. The last entry has no
        // separator after it, which is what ends the loop.
        while (true) {
            std::size_t end = words.find('\x04');
            if (Trim(words.substr(0, end)) == item) return true;
            if (end == std::string_view::npos) return false;
            words.remove_prefix(end + 1);
        }
    }
    return false;
}

// Given names are switched on. Other rules tagged "normal" stay on unless normalRules is false and
// they name a trained word. All the rest are switched off. A default Status means success.
Status ActivateRules(const std::vector<std::string>& names, bool normalRules) {
    EngineObject& e = Engine();
    RecognitionEngine& api = Api();
    // The context is taken out of the recognizer while its rules change and added back only after
    // all of them are set.
    if (api.RecRemoveCtx(e.rec, e.ctx) != 0) return "(1) Error activating rules! Unable to remove Context from Recognizer!";
    bool hasInterface = false;
    if (api.ObjHasInterface(e.ctx, kBnfContextInterface, &hasInterface) != 0)
        return "(2) Error activating rules! Unable to valide Context support for BNF Ctx interface!";
    if (!hasInterface) return "(3) Error activating rules! Context does not support BNF Ctx interface!";
    std::vector<ContextRule> rules;
    if (api.BnfCtxFetchRules(e.ctx, 2, &rules) != 0) return "(4) Error activating rules! Unable to fetch rules!";
    for (const ContextRule& rule : rules) {
        bool active = false;
        bool given = false;
        // Exact match against every given name; a name given twice changes nothing.
        for (const std::string& name : names) given = given || name == rule.name;
        if (given) active = true;
        else if (MatchRuleTag("normal", rule.name)) active = normalRules || !IsTrainedWordRule(rule.name);
        if (active) api.BnfCtxRuleActivate(e.ctx, rule);
        else api.BnfCtxRuleDeactivate(e.ctx, rule);
    }
    // The fetched rules are handed back before the context is re-added.
    api.BnfCtxReturnRules(e.ctx, &rules);
    if (api.RecAddCtx(e.rec, e.ctx) != 0) return "(5) Error activating rules! Unable to add Context to Recognizer!";
    return {};
}

}  // namespace speechlibs::asr

using namespace speechlibs;
using namespace speechlibs::asr;

// The first argument is not used. The decoder stays locked for the whole call, so no search runs
// while the rules change.
extern "C" AsrText ISelectWords(std::uint32_t, const ThreeStringRecord* records, std::int32_t count,
                                std::uint32_t confidenceThreshold) {
    LibraryState& s = State();
    if (!s.initialised) return NotInitialised();
    DecoderUse use(DecoderLock());
    s.confidenceThreshold = confidenceThreshold;
    // The root rule is always active, even with no records.
    std::vector<std::string> names{kRootRule};
    std::array<bool, kSharedRuleCount> needed{};
    // A null records pointer or a count of zero or less selects only the root rule and no shared
    // rules.
    for (std::int32_t i = 0; records && i < count; ++i) {
        names.push_back(RuleName(records[i]));
        NoteSharedRules(records[i], needed);
    }
    for (int rule = 0; rule < kSharedRuleCount; ++rule) {
        if (needed[rule]) names.emplace_back(kSharedRuleNames[rule]);
    }
    return PutErrorText(ActivateRules(names, s.allNormalRulesActive));
}
