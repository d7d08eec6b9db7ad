// The cutting of expressions into fields and the per-thread cache of cuts:
// one entry per text, marker class, level and line-break rule, bounded in
// count; texts beyond a length are cut for the one evaluation and not kept.
#include "interpreter/parsed_expression.h"

#include <cstring>
#include <functional>
#include <unordered_map>

#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/evaluation.h"

namespace wc::interp {

namespace {

constexpr std::size_t kMaxEntries = 16384;
constexpr std::size_t kMaxKeptLength = 2048;

// The same units in both. An empty view may have no address at all, which
// memcmp must not be given even for no bytes.
bool SameUnits(const char16_t* a, const char16_t* b, std::size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(char16_t)) == 0;
}

struct CutKey {
    std::u16string_view text;
    std::uint32_t rule;
    bool operator==(const CutKey& other) const {
        return rule == other.rule && text.size() == other.text.size() &&
               SameUnits(text.data(), other.text.data(), text.size());
    }
};

struct CutKeyHash {
    std::size_t operator()(const CutKey& k) const {
        return std::hash<std::u16string_view>()(k.text) ^ (k.rule * 0x9E3779B97F4A7C15ull);
    }
};

// The last cut found for a text at an address: parameter texts stay where
// they are from one run of their list to the next, so most look-ups end
// here with one comparison instead of hashing the text.
struct RecentCut {
    const char16_t* data = nullptr;
    std::size_t size = 0;
    std::uint32_t rule = 0;
    std::uint32_t generation = 0;
    const ParsedCut* cut = nullptr;
};

// The keys are views of the sources of their own entries.
struct Cache {
    std::unordered_map<CutKey, std::unique_ptr<ParsedCut>, CutKeyHash> entries;
    int held = 0;
    std::uint32_t generation = 1;  // counts the emptyings; a recent cut of an older one is gone
    RecentCut recent[16384];
};

// Made on a thread's first evaluation, so threads that never evaluate carry
// none of it.
Cache& ThreadCache() {
    thread_local std::unique_ptr<Cache> cache;
    if (!cache) cache = std::make_unique<Cache>();
    return *cache;
}

int SlotOfClass(int markerClass) { return markerClass == 1 ? 0 : markerClass == 3 ? 1 : 2; }

}  // namespace

struct ParsedTerm::Nested {
    std::unique_ptr<ParsedCut> cuts[3];
    std::unique_ptr<ParsedCut> parts[4];
};

ParsedTerm::ParsedTerm() = default;
ParsedTerm::~ParsedTerm() = default;
ParsedTerm::ParsedTerm(ParsedTerm&&) noexcept = default;
ParsedTerm& ParsedTerm::operator=(ParsedTerm&&) noexcept = default;

const ParsedCut& ParsedTerm::CutAt(int markerClass) const {
    if (!nested_) nested_ = std::make_unique<Nested>();
    std::unique_ptr<ParsedCut>& slot = nested_->cuts[SlotOfClass(markerClass)];
    if (!slot) slot = CutExpression(text, markerClass, level, markerClass != 3, false);
    return *slot;
}

const ParsedCut& ParsedTerm::PartCut(std::u16string_view part, int markerClass, int partLevel) const {
    if (!nested_) nested_ = std::make_unique<Nested>();
    std::unique_ptr<ParsedCut>& slot = nested_->parts[(markerClass - 1) & 3];
    if (!slot || slot->level != partLevel || slot->source.size() != part.size()) {
        slot = CutExpression(part, markerClass, partLevel, markerClass != 3 && markerClass != 2, false);
    }
    return *slot;
}

const ParsedTerm& ParsedCut::EmptyTerm() {
    static thread_local const ParsedTerm empty = [] {
        ParsedTerm term;
        ClassifyTerm(term);
        return term;
    }();
    return empty;
}

std::unique_ptr<ParsedCut> CutExpression(std::u16string_view expression, int markerClass, int level,
                                         bool removeLineBreaks, bool ownCopy) {
    auto cut = std::make_unique<ParsedCut>();
    if (ownCopy) {
        cut->ownSource = expression;
        expression = cut->ownSource;
    }
    cut->source = expression;
    cut->markerClass = markerClass;
    cut->level = level;
    cut->removeLineBreaks = removeLineBreaks;
    cut->hasMarker = expression.find(kMarkerUnit) != std::u16string_view::npos;
    Text storage;
    cut->text = removeLineBreaks ? WithoutMarkedLineBreaks(expression, storage) : expression;
    if (!storage.IsEmpty() || cut->text.data() != expression.data()) {
        cut->ownText = cut->text;
        cut->text = cut->ownText;
    }
    // The arguments of a call are evaluated one level deeper than their
    // separators.
    const int fieldLevel = markerClass == 2 ? level + 1 : level;
    OperatorMarker marker(markerClass, level);
    FieldCutter fields(cut->text, marker.view());
    // The fields in one block of their size: grown one by one, a cut would
    // leave the smaller blocks it outgrew between the ones a list keeps.
    std::size_t count = 0;
    for (FieldCutter counter = fields; counter.More(); counter.Next()) ++count;
    cut->fields.reserve(count);
    while (fields.More()) {
        ParsedTerm& field = cut->fields.emplace_back();
        field.text = fields.Next();
        field.level = fieldLevel;
        ClassifyTerm(field);
    }
    return cut;
}

}  // namespace wc::interp

namespace wc {

// The cuts of an entry's pieces, each by its place in the text and its
// rule. The text is kept as a copy: the cuts are views of it, and a text
// rewritten in place is told apart from the one that was cut.
struct ParsedParameters {
    struct Piece {
        std::size_t offset;
        std::size_t size;
        std::uint32_t rule;
        std::unique_ptr<interp::ParsedCut> cut;
    };
    std::u16string text;
    std::vector<Piece> pieces;
    std::vector<std::size_t> separators;  // where each piece separator of the text is
    struct Target {
        std::size_t offset;
        std::size_t size;
        interp::AssignTarget target;
    };
    std::vector<Target> targets;  // the pieces read as assignment targets
};

}  // namespace wc

namespace wc::interp {

namespace {

std::uint32_t RuleOf(int markerClass, int level, bool removeLineBreaks) {
    return static_cast<std::uint32_t>(markerClass) | static_cast<std::uint32_t>(level) << 4 |
           (removeLineBreaks ? 1u << 31 : 0u);
}

void DeleteParsed(ParsedParameters* parsed) { delete parsed; }

}  // namespace

ParsedParameters& KeptParametersOf(const ActionCall& call) {
    std::u16string_view all = call.parameters.view();
    ParsedParameters* parsed = call.parsed.Get();
    if (!parsed || parsed->text.size() != all.size() || !SameUnits(parsed->text.data(), all.data(), all.size())) {
        parsed = new ParsedParameters;
        call.parsed.Reset(parsed, DeleteParsed);
        parsed->text = all;
        for (std::size_t at = all.find(ActionCallReader::kPieceSeparator); at != std::u16string_view::npos;
             at = all.find(ActionCallReader::kPieceSeparator, at + 1)) {
            parsed->separators.push_back(at);
        }
    }
    return *parsed;
}

const ParsedCut* KeptCutOfPiece(const ActionCall& call, ParsedParameters& kept, std::u16string_view piece,
                                int markerClass, int level, bool removeLineBreaks) {
    std::u16string_view all = call.parameters.view();
    const auto start = reinterpret_cast<std::uintptr_t>(all.data());
    const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
    if (at < start || at + piece.size() * sizeof(char16_t) > start + all.size() * sizeof(char16_t)) return nullptr;
    const std::size_t offset = (at - start) / sizeof(char16_t);
    const std::uint32_t rule = RuleOf(markerClass, level, removeLineBreaks);
    for (const ParsedParameters::Piece& made : kept.pieces) {
        if (made.offset == offset && made.size == piece.size() && made.rule == rule) return made.cut.get();
    }
    std::u16string_view own = std::u16string_view(kept.text).substr(offset, piece.size());
    kept.pieces.push_back({offset, piece.size(), rule, CutExpression(own, markerClass, level, removeLineBreaks, false)});
    return kept.pieces.back().cut.get();
}

const ParsedCut* KeptCutOfPiece(const ActionCall& call, std::u16string_view piece, int markerClass, int level,
                                bool removeLineBreaks) {
    return KeptCutOfPiece(call, KeptParametersOf(call), piece, markerClass, level, removeLineBreaks);
}

bool KeptTargetOfPiece(const ActionCall& call, ParsedParameters& kept, std::u16string_view piece,
                       AssignTarget& target) {
    std::u16string_view all = call.parameters.view();
    const auto start = reinterpret_cast<std::uintptr_t>(all.data());
    const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
    if (at < start || at + piece.size() * sizeof(char16_t) > start + all.size() * sizeof(char16_t)) return false;
    const std::size_t offset = (at - start) / sizeof(char16_t);
    for (const ParsedParameters::Target& made : kept.targets) {
        if (made.offset == offset && made.size == piece.size()) {
            target = made.target;
            return true;
        }
    }
    target = ReadAssignTarget(piece);
    kept.targets.push_back({offset, piece.size(), target});
    return true;
}

void KeptPieceViews(const ActionCall& call, const ParsedParameters& kept, std::span<std::u16string_view> pieces) {
    const std::u16string_view all = call.parameters.view();
    const std::size_t found = kept.separators.size() < pieces.size() ? kept.separators.size() : pieces.size();
    std::size_t from = 0;
    for (std::size_t i = 0; i < found; ++i) {
        const std::size_t to = kept.separators[i];
        pieces[i] = std::u16string_view(all.data() + from, to - from);
        from = to + 1;
    }
    if (found == pieces.size()) return;
    pieces[found] = std::u16string_view(all.data() + from, all.size() - from);
    for (std::size_t i = found + 1; i < pieces.size(); ++i) pieces[i] = {};
}

CutRef::CutRef(std::u16string_view expression, int markerClass, int level, bool removeLineBreaks) {
    Cache& cache = ThreadCache();
    if (expression.size() > kMaxKeptLength) {
        own_ = CutExpression(expression, markerClass, level, removeLineBreaks, false);
        cut_ = own_.get();
        return;
    }
    const std::uint32_t rule = RuleOf(markerClass, level, removeLineBreaks);
    RecentCut& recent = cache.recent[(reinterpret_cast<std::uintptr_t>(expression.data()) >> 3 ^
                                      expression.size() * 31 ^ rule) %
                                     std::size(cache.recent)];
    if (recent.data == expression.data() && recent.size == expression.size() && recent.rule == rule &&
        recent.generation == cache.generation &&
        SameUnits(recent.cut->source.data(), expression.data(), expression.size())) {
        cut_ = recent.cut;
        held_ = &cache.held;
        ++cache.held;
        return;
    }
    auto found = cache.entries.find(CutKey{expression, rule});
    if (found == cache.entries.end()) {
        if (cache.held == 0 && cache.entries.size() >= kMaxEntries) {
            cache.entries.clear();
            ++cache.generation;
        }
        std::unique_ptr<ParsedCut> cut = CutExpression(expression, markerClass, level, removeLineBreaks, true);
        CutKey key{cut->source, rule};
        found = cache.entries.emplace(key, std::move(cut)).first;
    }
    cut_ = found->second.get();
    recent = {expression.data(), expression.size(), rule, cache.generation, cut_};
    held_ = &cache.held;
    ++cache.held;
}

CutRef::~CutRef() {
    if (held_) --*held_;
}

}  // namespace wc::interp
