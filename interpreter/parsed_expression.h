// Expressions cut once. The evaluators cut a text at the operator markers of
// one class and level and look at the start of every operand; the same
// parameter texts come back with every run of their list, so the cut and
// what each operand is (a literal, a numbered reference, a built-in call,
// anything else) are kept by the text, per thread, and found again by it.
// Each operand keeps the cuts of its own text (its comparison, its chain,
// the arguments and the inner text of its call) once they were made, so a
// nested evaluation finds them without a look-up.
//
// Everything kept of one text (an entry's parameters, or a text the
// per-thread cache keeps) lies in one block of memory of its own, made in
// the order the evaluators first read it: running a long list walks its
// cuts in order instead of chasing many small allocations.
//
// Private to the interpreter folder. A cut stays valid while a CutRef holds
// it; the cache is emptied only when none is held, so nested evaluations
// never lose the cut of an outer one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/action_records.h"
#include "platform/same_units.h"

namespace wc::interp {

// A block of memory that the kept cuts of one text are made in, one after
// another; it grows by further blocks and gives everything back at once.
// What is made in it is never destroyed one by one, so it holds only
// trivially destructible things (views into it, numbers, pointers into it).
class CutArena {
public:
    CutArena() = default;
    // Starts in memory the owner provides (which outlives the arena).
    CutArena(void* first, std::size_t size)
        : at_(static_cast<char*>(first)), end_(static_cast<char*>(first) + size) {}
    ~CutArena();
    CutArena(const CutArena&) = delete;
    CutArena& operator=(const CutArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t align) {
        const auto at = reinterpret_cast<std::uintptr_t>(at_);
        const std::uintptr_t start = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
        if (at_ && start + bytes <= reinterpret_cast<std::uintptr_t>(end_)) {
            at_ = reinterpret_cast<char*>(start + bytes);
            return reinterpret_cast<void*>(start);
        }
        return Grow(bytes, align);
    }
    template <class T>
    T* Make() {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (Allocate(sizeof(T), alignof(T))) T();
    }
    template <class T>
    std::span<T> MakeArray(std::size_t count) {
        static_assert(std::is_trivially_destructible_v<T>);
        T* items = static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
        for (std::size_t i = 0; i < count; ++i) new (items + i) T();
        return {items, count};
    }
    // Makes the first block of an arena that has none, of the given size.
    void Reserve(std::size_t bytes);
    // A copy of a text in the block.
    std::u16string_view Copy(std::u16string_view text);

private:
    void* Grow(std::size_t bytes, std::size_t align);

    char* at_ = nullptr;
    char* end_ = nullptr;
    void* blocks_ = nullptr;  // the blocks it made itself, each starting with the link to the one before
    std::size_t grown_ = 0;    // the bytes of those blocks
};

// What a term is, as far as it can be told from its text alone.
enum class TermForm : std::uint8_t {
    Other,              // evaluated by the general term evaluator
    Literal,            // a quoted text, a number or an unknown word: its value is fixed
    Empty,              // a malformed numbered reference: ""
    TemporaryVariable,  // TVAR(n)
    Control,            // CTRL(n)
    ProjectVariable,    // VAR(n)
    LocalVariable,      // LVAR(n)
    Builtin,            // a call of a built-in function: its keyword's position and inner text are kept
};

struct ParsedCut;

// One field of a cut: an operand, an operator or an argument, evaluated at
// the level of its cut. Made in the block of its cut, in 48 bytes: a long
// list keeps thousands of them, and the fewer lines they take the fewer
// the cache misses of a run.
struct ParsedTerm {
    // What the arithmetic operators read from a Literal's value: atof, atoi,
    // and whether the integer path may take it.
    double asReal = 0.0;

    // The term as written.
    std::u16string_view text() const { return {data_, size_}; }
    void SetText(std::u16string_view text) {
        data_ = text.data();
        size_ = static_cast<std::uint32_t>(text.size());
    }
    // The value of a Literal: the text, or what stands between its quotes.
    std::u16string_view literal() const {
        if (!quoted_) return text();
        return size_ < 2 ? std::u16string_view() : std::u16string_view(data_ + 1, size_ - 2);
    }
    void SetLiteral(bool quoted) { quoted_ = quoted; }
    // Of a Builtin: what stands between its keyword's "(" and the final ")",
    // which is all the text after the keyword but its last unit.
    std::u16string_view inner() const {
        return innerAt_ == 0 ? std::u16string_view() : std::u16string_view(data_ + innerAt_, size_ - innerAt_ - 1);
    }
    void SetInner(std::u16string_view inner) {
        innerAt_ = inner.data() ? static_cast<std::uint16_t>(inner.data() - data_) : 0;
    }

    // The cut of this text at a marker class of its level (1 operators with
    // marked line breaks removed, 3 comparisons, 4 AND and OR). A cut made
    // before is found inline: the evaluators ask for one per operand.
    const ParsedCut& CutAt(int markerClass) const {
        if (nestedMade_) {
            if (const ParsedCut* made = static_cast<const Nested*>(link_)->cuts[SlotOfClass(markerClass)]) return *made;
        }
        return MakeCutAt(markerClass);
    }
    // The cut of part of this text (the inner text of a call or of
    // parentheses) at a marker class (1 to 4) of a level. The last part cut
    // is found inline: a call asks for its arguments' cut once per argument.
    inline const ParsedCut& PartCut(std::u16string_view part, int markerClass, int partLevel) const;

    // The block this term's nested cuts are made in.
    void SetArena(CutArena& arena) { link_ = &arena; }

private:
    // The cuts above, made on first use. Most terms never need one, so the
    // slots are made only then, in the same block as the term.
    struct Nested {
        CutArena* arena;
        const ParsedCut* cuts[3];  // at marker class 1, 3 and 4
        const ParsedCut* parts;    // the cuts of parts, of any class and level, linked by their next
    };
    static int SlotOfClass(int markerClass) { return markerClass == 1 ? 0 : markerClass == 3 ? 1 : 2; }
    Nested& NestedCuts() const;
    const ParsedCut& MakeCutAt(int markerClass) const;
    const ParsedCut& MakePartCut(std::u16string_view part, int markerClass, int partLevel) const;

    // The block to make nested cuts in, until the first is made; then the
    // slots of the nested cuts, which name the block.
    mutable void* link_ = nullptr;
    const char16_t* data_ = nullptr;
    std::uint32_t size_ = 0;

public:
    int asInt = 0;
    int index = 0;                 // of a numbered reference; the keyword's position of a Builtin
    int level = 1;

private:
    std::uint16_t innerAt_ = 0;    // where the inner text starts; 0 for none

public:
    TermForm form = TermForm::Other;
    bool integerPath = false;

private:
    bool quoted_ = false;
    mutable bool nestedMade_ = false;
};

// The fields of a text cut at a separator (as FieldCutter gives them).
struct ParsedCut {
    // The text as given: the block's own copy for a cut kept by text, else
    // part of the text of the term or entry that keeps the cut.
    std::u16string_view source;
    std::u16string_view text;  // what was cut (marked line breaks removed when asked)
    std::span<ParsedTerm> fields;
    // The next cut kept beside this one (of the same entry's pieces, or of
    // the same term's parts), or null.
    const ParsedCut* next = nullptr;
    std::int32_t level = 1;
    std::int8_t markerClass = 1;
    bool removeLineBreaks = true;
    bool hasMarker = false;  // any marker unit in the source

    // The operator chain: first operand, then pairs of operator and right
    // operand (an empty term when the text ends with an operator).
    const ParsedTerm& First() const { return fields[0]; }
    std::size_t LinkCount() const { return fields.size() / 2; }
    std::u16string_view Operator(std::size_t link) const { return fields[2 * link + 1].text(); }
    const ParsedTerm& Right(std::size_t link) const {
        const std::size_t i = 2 * link + 2;
        return i < fields.size() ? fields[i] : EmptyTerm();
    }

private:
    // The right operand of an operator that ends the text.
    static const ParsedTerm& EmptyTerm();
};

const ParsedCut& ParsedTerm::PartCut(std::u16string_view part, int markerClass, int partLevel) const {
    if (nestedMade_) {
        const ParsedCut* last = static_cast<const Nested*>(link_)->parts;
        if (last && last->markerClass == markerClass && last->level == partLevel && last->source.size() == part.size()) {
            return *last;
        }
    }
    return MakePartCut(part, markerClass, partLevel);
}

// A cut with the block it lies in, for a cut that is not kept with an entry.
struct OwnedCut {
    CutArena arena;
    const ParsedCut* cut = nullptr;
};

// The cut of a text, made now in a block; with ownCopy the cut keeps its own
// copy of the text in the block, else the text must outlive the cut.
ParsedCut* CutExpression(CutArena& arena, std::u16string_view expression, int markerClass, int level,
                         bool removeLineBreaks, bool ownCopy);
// The same in a block of its own.
std::unique_ptr<OwnedCut> CutExpression(std::u16string_view expression, int markerClass, int level,
                                        bool removeLineBreaks, bool ownCopy);

// The term that a text is; defined with the term evaluator.
void ClassifyTerm(ParsedTerm& term);

// The cut of a piece of an entry's parameter text (a view of
// call.parameters), made once and kept with the entry for as long as its
// text stays the same; null when the view is not part of that text. The
// cut lives as long as the entry and its text.
const ParsedCut* KeptCutOfPiece(const ActionCall& call, std::u16string_view piece, int markerClass, int level,
                                bool removeLineBreaks);

// What a reference names as the target of an assignment, told from its
// text alone: the kind and index of a numbered target in range, or a
// dynamic target whose name is evaluated when it is stored into; None for
// anything that stores nothing (unknown, malformed, index out of range).
struct AssignTarget {
    enum class Kind : std::uint8_t {
        None,
        Temporary,        // TVAR(n), 0 <= n < 100
        Control,          // CTRL(n)
        Project,          // VAR(n), 0 <= n <= 999
        Local,            // LVAR(n), 0 <= n <= 99
        DynamicControl,   // DYN_CTRL(expr)
        DynamicProject,   // DYN_VAR(expr)
        DynamicLocal,     // DYN_LVAR(expr)
    };
    Kind kind = Kind::None;
    int index = 0;
};
}  // namespace wc::interp

namespace wc {

// What an entry keeps of its text, at the start of one block of memory in
// which the rest follows: the copy of the text (the cuts are views of it,
// and a text rewritten in place is told apart from the one that was cut),
// the places of its piece separators, the cuts of its pieces and the
// pieces read as assignment targets, in the order they were first asked for.
struct ParsedParameters {
    struct Target {
        std::uint32_t offset;
        std::uint32_t size;
        interp::AssignTarget target;
        const Target* next;
    };
    ParsedParameters(void* first, std::size_t size) : arena(first, size) {}

    interp::CutArena arena;
    std::u16string_view text;
    std::span<std::uint32_t> separators;        // where each piece separator of the text is
    const interp::ParsedCut* pieces = nullptr;  // the cuts of pieces, linked by their next
    const Target* targets = nullptr;
};

}  // namespace wc

namespace wc::interp {

// Reads the text of a call afresh: its copy and the places of its separators.
ParsedParameters& KeepParametersAfresh(const ActionCall& call, std::u16string_view all);
// The cut and the target of a piece asked for the first time.
const ParsedCut* KeepCutOfPiece(ParsedParameters& kept, std::size_t offset, std::size_t size, int markerClass,
                                int level, bool removeLineBreaks);
AssignTarget KeepTargetOfPiece(ParsedParameters& kept, std::size_t offset, std::u16string_view piece);

// The place of a piece in the parameter text, or false when the view is not
// part of it.
inline bool PlaceOfPiece(std::u16string_view all, std::u16string_view piece, std::size_t& offset) {
    const auto start = reinterpret_cast<std::uintptr_t>(all.data());
    const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
    if (at < start || at + piece.size() * sizeof(char16_t) > start + all.size() * sizeof(char16_t)) return false;
    offset = (at - start) / sizeof(char16_t);
    return true;
}

// What an entry keeps of its parameter text (its cuts and the places of its
// piece separators), checked against the text as it is now: made afresh
// when the text is no longer the one it was made from. It lives as long as
// the entry and its text; a caller that reads one text several times checks
// it once and hands it to the two below.
// The check, made on every call of a routine, stays a few instructions
// inline; reading a text afresh is out of line.
inline ParsedParameters& KeptParametersOf(const ActionCall& call) {
    const std::u16string_view all = call.parameters.view();
    ParsedParameters* parsed = call.parsed.Get();
    if (parsed && SameUnits(parsed->text, all)) return *parsed;
    return KeepParametersAfresh(call, all);
}

// As above, from parameters kept of call and checked against its text.
inline const ParsedCut* KeptCutOfPiece(const ActionCall& call, ParsedParameters& kept, std::u16string_view piece,
                                       int markerClass, int level, bool removeLineBreaks) {
    std::size_t offset = 0;
    if (!PlaceOfPiece(call.parameters.view(), piece, offset)) return nullptr;
    const char16_t* const own = kept.text.data() + offset;
    for (const ParsedCut* made = kept.pieces; made; made = made->next) {
        if (made->source.data() == own && made->source.size() == piece.size() && made->markerClass == markerClass &&
            made->level == level && made->removeLineBreaks == removeLineBreaks) {
            return made;
        }
    }
    return KeepCutOfPiece(kept, offset, piece.size(), markerClass, level, removeLineBreaks);
}

// What a piece of call's parameter text (a view of call.parameters) names
// as an assignment target, read once and kept with the entry while its
// text stays the same; false when the view is not part of that text.
inline bool KeptTargetOfPiece(const ActionCall& call, ParsedParameters& kept, std::u16string_view piece,
                              AssignTarget& target) {
    std::size_t offset = 0;
    if (!PlaceOfPiece(call.parameters.view(), piece, offset)) return false;
    for (const ParsedParameters::Target* made = kept.targets; made; made = made->next) {
        if (made->offset == offset && made->size == piece.size()) {
            target = made->target;
            return true;
        }
    }
    target = KeepTargetOfPiece(kept, offset, piece);
    return true;
}

// The first pieces of call's parameter text, as views of it, found from the
// kept places of its separators; missing pieces are empty.
inline void KeptPieceViews(const ActionCall& call, const ParsedParameters& kept,
                           std::span<std::u16string_view> pieces) {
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

// Asks the processor to bring what an entry keeps (the start of its block
// and of its text) into the cache ahead of its run, so that a long
// list's next entries arrive while the current one runs. Changes nothing.
void PrefetchKept(const ActionCall& call);

// A held cut of an expression at the separator of a marker class and level.
class CutRef {
public:
    CutRef(std::u16string_view expression, int markerClass, int level, bool removeLineBreaks);
    ~CutRef();
    CutRef(const CutRef&) = delete;
    CutRef& operator=(const CutRef&) = delete;

    const ParsedCut& operator*() const { return *cut_; }
    const ParsedCut* operator->() const { return cut_; }

private:
    const ParsedCut* cut_;
    int* held_ = nullptr;            // the count of held cuts of the cache that keeps it
    std::unique_ptr<OwnedCut> own_;  // a text too long to keep
};

}  // namespace wc::interp
