// The per-thread cache of cut expressions: one entry per text, marker class,
// level and line-break rule, bounded in count; texts beyond a length are cut
// for the one evaluation and not kept.
#include "interpreter/parsed_expression.h"

#include <functional>
#include <unordered_map>

#include "interpreter/evaluation.h"

namespace wc::interp {

namespace {

constexpr std::size_t kMaxEntries = 4096;
constexpr std::size_t kMaxKeptLength = 2048;

struct CutKey {
    std::u16string text;
    std::uint32_t rule;
};

struct CutKeyView {
    std::u16string_view text;
    std::uint32_t rule;
};

struct CutKeyHash {
    using is_transparent = void;
    std::size_t operator()(const CutKeyView& k) const {
        return std::hash<std::u16string_view>()(k.text) ^ (k.rule * 0x9E3779B97F4A7C15ull);
    }
    std::size_t operator()(const CutKey& k) const { return (*this)(CutKeyView{k.text, k.rule}); }
};

struct CutKeyEqual {
    using is_transparent = void;
    static CutKeyView View(const CutKey& k) { return {k.text, k.rule}; }
    static CutKeyView View(const CutKeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        CutKeyView x = View(a), y = View(b);
        return x.rule == y.rule && x.text == y.text;
    }
};

struct Cache {
    std::unordered_map<CutKey, std::unique_ptr<ParsedCut>, CutKeyHash, CutKeyEqual> entries;
    int held = 0;
};

thread_local Cache cache;

std::unique_ptr<ParsedCut> Cut(std::u16string_view expression, int markerClass, int level,
                               bool removeLineBreaks) {
    auto cut = std::make_unique<ParsedCut>();
    cut->hasMarker = expression.find(kMarkerUnit) != std::u16string_view::npos;
    Text storage;
    cut->text = removeLineBreaks ? WithoutMarkedLineBreaks(expression, storage) : expression;
    OperatorMarker marker(markerClass, level);
    FieldCutter fields(cut->text, marker.view());
    while (fields.More()) cut->fields.push_back(ClassifyTerm(fields.Next()));
    return cut;
}

}  // namespace

CutRef::CutRef(std::u16string_view expression, int markerClass, int level, bool removeLineBreaks) {
    if (expression.size() > kMaxKeptLength) {
        own_ = Cut(expression, markerClass, level, removeLineBreaks);
        cut_ = own_.get();
        return;
    }
    const std::uint32_t rule = static_cast<std::uint32_t>(markerClass) |
                               static_cast<std::uint32_t>(level) << 4 |
                               (removeLineBreaks ? 1u << 31 : 0u);
    auto found = cache.entries.find(CutKeyView{expression, rule});
    if (found == cache.entries.end()) {
        if (cache.held == 0 && cache.entries.size() >= kMaxEntries) cache.entries.clear();
        found = cache.entries
                    .emplace(CutKey{std::u16string(expression), rule},
                             Cut(expression, markerClass, level, removeLineBreaks))
                    .first;
    }
    cut_ = found->second.get();
    ++cache.held;
}

CutRef::~CutRef() {
    if (!own_) --cache.held;
}

const ParsedTerm& CutRef::EmptyTerm() {
    static const ParsedTerm empty = ClassifyTerm(std::u16string_view());
    return empty;
}

}  // namespace wc::interp
