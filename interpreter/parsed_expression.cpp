// The cutting of expressions into fields and the per-thread cache of cuts:
// one entry per text, marker class, level and line-break rule, bounded in
// count; texts beyond a length are cut for the one evaluation and not kept.
#include "interpreter/parsed_expression.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/evaluation.h"
#include "platform/same_units.h"

namespace wc::interp {

namespace {

constexpr std::size_t kMaxEntries = 16384;
constexpr std::size_t kMaxKeptLength = 2048;
constexpr std::size_t kRecentCuts = 16384;

struct CutKey {
    std::u16string_view text;
    std::uint32_t rule;
    bool operator==(const CutKey& other) const {
        return rule == other.rule && SameUnits(text, other.text);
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
    std::unordered_map<CutKey, std::unique_ptr<OwnedCut>, CutKeyHash> entries;
    int held = 0;
    std::uint32_t generation = 1;  // counts the emptyings; a recent cut of an older one is gone
    // Zeroed by the allocator rather than written: an emptied slot is all
    // zeros, and the pages of slots no text lands on are never touched, so
    // they take no memory.
    struct Free {
        void operator()(RecentCut* cuts) const { std::free(cuts); }
    };
    std::unique_ptr<RecentCut[], Free> recent{static_cast<RecentCut*>(std::calloc(kRecentCuts, sizeof(RecentCut)))};
};

// Made on a thread's first evaluation, so threads that never evaluate carry
// none of it.
Cache& ThreadCache() {
    thread_local std::unique_ptr<Cache> cache;
    if (!cache) cache = std::make_unique<Cache>();
    return *cache;
}

std::uint32_t RuleOf(int markerClass, int level, bool removeLineBreaks) {
    return static_cast<std::uint32_t>(markerClass) | static_cast<std::uint32_t>(level) << 4 |
           (removeLineBreaks ? 1u << 31 : 0u);
}

// The first block holds the copy of the text and, as most entries need,
// the cuts of its pieces: each operator or separator marker adds a field or
// two and their nested cuts. A text with more grows a second block.
std::size_t FirstBlockSize(std::u16string_view text) {
    std::size_t markers = 0;
    for (char16_t unit : text) markers += unit == kMarkerUnit;
    return 224 + text.size() * sizeof(char16_t) + markers * 128;
}

}  // namespace

CutArena::~CutArena() {
    while (blocks_) {
        void* before = *static_cast<void**>(blocks_);
        ::operator delete(blocks_);
        blocks_ = before;
    }
}

// A further block, at least as large as all before it together, so a text
// whose cuts outgrow the first block makes few of them.
void* CutArena::Grow(std::size_t bytes, std::size_t align) {
    const std::size_t header = alignof(std::max_align_t);
    std::size_t size = grown_ > 512 ? grown_ : 512;
    if (size < bytes + align + header) size = bytes + align + header;
    void* block = ::operator new(size);
    *static_cast<void**>(block) = blocks_;
    blocks_ = block;
    grown_ += size;
    at_ = static_cast<char*>(block) + header;
    end_ = static_cast<char*>(block) + size;
    return Allocate(bytes, align);
}

void CutArena::Reserve(std::size_t bytes) {
    if (at_ || bytes <= grown_) return;
    const std::size_t header = alignof(std::max_align_t);
    void* block = ::operator new(header + bytes);
    *static_cast<void**>(block) = blocks_;
    blocks_ = block;
    grown_ += header + bytes;
    at_ = static_cast<char*>(block) + header;
    end_ = at_ + bytes;
}

std::u16string_view CutArena::Copy(std::u16string_view text) {
    if (text.empty()) return {};
    auto* units = static_cast<char16_t*>(Allocate(text.size() * sizeof(char16_t), alignof(char16_t)));
    std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
    return {units, text.size()};
}

static_assert(sizeof(ParsedTerm) <= 48, "a term stays within 48 bytes");

ParsedTerm::Nested& ParsedTerm::NestedCuts() const {
    if (!nestedMade_) {
        CutArena& arena = *static_cast<CutArena*>(link_);
        Nested* nested = arena.Make<Nested>();
        nested->arena = &arena;
        link_ = nested;
        nestedMade_ = true;
    }
    return *static_cast<Nested*>(link_);
}

// A text without any marker is one field at every class and level, the
// same text classified the same: its cut at any class is this term alone,
// made once for all of them.
const ParsedCut& ParsedTerm::MakeCutAt(int markerClass) const {
    Nested& nested = NestedCuts();
    const ParsedCut*& slot = nested.cuts[SlotOfClass(markerClass)];
    if (slot) return *slot;
    if (text().find(kMarkerUnit) != std::u16string_view::npos) {
        slot = CutExpression(*nested.arena, text(), markerClass, level, markerClass != 3, false);
        return *slot;
    }
    for (const ParsedCut* made : nested.cuts) {
        if (made) return *(slot = made);
    }
    ParsedCut* alone = nested.arena->Make<ParsedCut>();
    alone->source = text();
    alone->text = text();
    alone->fields = std::span<ParsedTerm>(const_cast<ParsedTerm*>(this), 1);
    alone->markerClass = static_cast<std::int8_t>(markerClass);
    alone->level = level;
    alone->removeLineBreaks = markerClass != 3;
    slot = alone;
    return *slot;
}

// A part asked for at another level or of another length is cut beside the
// ones made before and kept too: the parts of one term are few, so the
// block stays bounded however often they are asked for.
const ParsedCut& ParsedTerm::MakePartCut(std::u16string_view part, int markerClass, int partLevel) const {
    Nested& nested = NestedCuts();
    for (const ParsedCut* made = nested.parts; made; made = made->next) {
        if (made->markerClass == markerClass && made->level == partLevel && made->source.size() == part.size()) {
            return *made;
        }
    }
    ParsedCut* cut = CutExpression(*nested.arena, part, markerClass, partLevel,
                                   markerClass != 3 && markerClass != 2, false);
    cut->next = nested.parts;
    nested.parts = cut;
    return *cut;
}

const ParsedTerm& ParsedCut::EmptyTerm() {
    static thread_local CutArena arena;
    static thread_local const ParsedTerm empty = [] {
        ParsedTerm term;
        term.SetArena(arena);
        ClassifyTerm(term);
        return term;
    }();
    return empty;
}

ParsedCut* CutExpression(CutArena& arena, std::u16string_view expression, int markerClass, int level,
                         bool removeLineBreaks, bool ownCopy) {
    ParsedCut* cut = arena.Make<ParsedCut>();
    if (ownCopy) expression = arena.Copy(expression);
    cut->source = expression;
    cut->markerClass = static_cast<std::int8_t>(markerClass);
    cut->level = level;
    cut->removeLineBreaks = removeLineBreaks;
    cut->hasMarker = expression.find(kMarkerUnit) != std::u16string_view::npos;
    Text storage;
    cut->text = removeLineBreaks ? WithoutMarkedLineBreaks(expression, storage) : expression;
    if (!storage.IsEmpty() || cut->text.data() != expression.data()) cut->text = arena.Copy(cut->text);
    // The arguments of a call are evaluated one level deeper than their
    // separators.
    const int fieldLevel = markerClass == 2 ? level + 1 : level;
    OperatorMarker marker(markerClass, level);
    FieldCutter fields(cut->text, marker.view());
    std::size_t count = 0;
    for (FieldCutter counter = fields; counter.More(); counter.Next()) ++count;
    cut->fields = arena.MakeArray<ParsedTerm>(count);
    for (ParsedTerm& field : cut->fields) {
        field.SetText(fields.Next());
        field.level = fieldLevel;
        field.SetArena(arena);
        ClassifyTerm(field);
    }
    return cut;
}

std::unique_ptr<OwnedCut> CutExpression(std::u16string_view expression, int markerClass, int level,
                                        bool removeLineBreaks, bool ownCopy) {
    auto owned = std::make_unique<OwnedCut>();
    owned->arena.Reserve(FirstBlockSize(expression));
    owned->cut = CutExpression(owned->arena, expression, markerClass, level, removeLineBreaks, ownCopy);
    return owned;
}

namespace {

void DeleteParsed(ParsedParameters* parsed) {
    parsed->~ParsedParameters();
    ::operator delete(parsed);
}

}  // namespace

ParsedParameters& KeepParametersAfresh(const ActionCall& call, std::u16string_view all) {
    const std::size_t first = FirstBlockSize(all);
    void* block = ::operator new(sizeof(ParsedParameters) + first);
    auto* parsed = new (block) ParsedParameters(static_cast<char*>(block) + sizeof(ParsedParameters), first);
    call.parsed.Reset(parsed, DeleteParsed);
    parsed->text = parsed->arena.Copy(all);
    std::size_t count = 0;
    for (char16_t unit : all) count += unit == ActionCallReader::kPieceSeparator;
    parsed->separators = parsed->arena.MakeArray<std::uint32_t>(count);
    std::size_t next = 0;
    for (std::size_t at = 0; at < all.size(); ++at) {
        if (all[at] == ActionCallReader::kPieceSeparator) parsed->separators[next++] = static_cast<std::uint32_t>(at);
    }
    return *parsed;
}

const ParsedCut* KeepCutOfPiece(ParsedParameters& kept, std::size_t offset, std::size_t size, int markerClass,
                                int level, bool removeLineBreaks) {
    ParsedCut* cut = CutExpression(kept.arena, kept.text.substr(offset, size), markerClass, level,
                                   removeLineBreaks, false);
    cut->next = kept.pieces;
    kept.pieces = cut;
    return cut;
}

const ParsedCut* KeptCutOfPiece(const ActionCall& call, std::u16string_view piece, int markerClass, int level,
                                bool removeLineBreaks) {
    return KeptCutOfPiece(call, KeptParametersOf(call), piece, markerClass, level, removeLineBreaks);
}

AssignTarget KeepTargetOfPiece(ParsedParameters& kept, std::size_t offset, std::u16string_view piece) {
    const AssignTarget target = ReadAssignTarget(piece);
    auto* made = kept.arena.Make<ParsedParameters::Target>();
    *made = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(piece.size()), target, kept.targets};
    kept.targets = made;
    return target;
}

// A fixed number of lines, without a loop: most entries use fewer, and a
// line fetched in vain costs less than the tests that would skip it.
void PrefetchKept(const ActionCall& call) {
    const char* text = reinterpret_cast<const char*>(call.parameters.view().data());
    __builtin_prefetch(text);
    __builtin_prefetch(text + 64);
    const char* kept = reinterpret_cast<const char*>(call.parsed.Get());
    if (!kept) return;
    __builtin_prefetch(kept);
    __builtin_prefetch(kept + 64);
    __builtin_prefetch(kept + 128);
    __builtin_prefetch(kept + 192);
    __builtin_prefetch(kept + 256);
    __builtin_prefetch(kept + 320);
    __builtin_prefetch(kept + 384);
    __builtin_prefetch(kept + 448);
    __builtin_prefetch(kept + 512);
    __builtin_prefetch(kept + 576);
    __builtin_prefetch(kept + 640);
    __builtin_prefetch(kept + 704);
    __builtin_prefetch(kept + 768);
    __builtin_prefetch(kept + 832);
    __builtin_prefetch(kept + 896);
    __builtin_prefetch(kept + 960);
}

CutRef::CutRef(std::u16string_view expression, int markerClass, int level, bool removeLineBreaks) {
    Cache& cache = ThreadCache();
    if (expression.size() > kMaxKeptLength) {
        own_ = CutExpression(expression, markerClass, level, removeLineBreaks, false);
        cut_ = own_->cut;
        return;
    }
    const std::uint32_t rule = RuleOf(markerClass, level, removeLineBreaks);
    RecentCut& recent = cache.recent[(reinterpret_cast<std::uintptr_t>(expression.data()) >> 3 ^
                                      expression.size() * 31 ^ rule) %
                                     kRecentCuts];
    if (recent.data == expression.data() && recent.size == expression.size() && recent.rule == rule &&
        recent.generation == cache.generation &&
        SameUnits(recent.cut->source, expression)) {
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
        std::unique_ptr<OwnedCut> cut = CutExpression(expression, markerClass, level, removeLineBreaks, true);
        CutKey key{cut->cut->source, rule};
        found = cache.entries.emplace(key, std::move(cut)).first;
    }
    cut_ = found->second->cut;
    recent = {expression.data(), expression.size(), rule, cache.generation, cut_};
    held_ = &cache.held;
    ++cache.held;
}

CutRef::~CutRef() {
    if (held_) --*held_;
}

}  // namespace wc::interp
