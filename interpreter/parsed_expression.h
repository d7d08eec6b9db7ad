// Expressions cut once. The evaluators cut a text at the operator markers of
// one class and level and look at the start of every operand; the same
// parameter texts come back with every run of their list, so the cut and
// what each operand is (a literal, a numbered reference, a built-in call,
// anything else) are kept by the text, per thread, and found again by it.
// Each operand keeps the cuts of its own text (its comparison, its chain,
// the arguments and the inner text of its call) once they were made, so a
// nested evaluation finds them without a look-up.
//
// Private to the interpreter folder. A cut stays valid while a CutRef holds
// it; the cache is emptied only when none is held, so nested evaluations
// never lose the cut of an outer one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wc {
struct ActionCall;
struct ParsedParameters;
}

namespace wc::interp {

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
// the level of its cut.
struct ParsedTerm {
    ParsedTerm();
    ~ParsedTerm();
    ParsedTerm(ParsedTerm&&) noexcept;
    ParsedTerm& operator=(ParsedTerm&&) noexcept;

    // In an order that leaves no padding between the members.
    std::u16string_view text;      // the term as written
    std::u16string_view literal;   // the value of a Literal
    std::u16string_view inner;     // of a Builtin: between its keyword's "(" and the final ")"
    // What the arithmetic operators read from a Literal's value: atof, atoi,
    // and whether the integer path may take it.
    double asReal = 0.0;
    int asInt = 0;
    int level = 1;
    int index = 0;                 // of a numbered reference; the keyword's position of a Builtin
    TermForm form = TermForm::Other;
    bool integerPath = false;

    // The cut of this text at a marker class of its level (1 operators with
    // marked line breaks removed, 3 comparisons, 4 AND and OR).
    const ParsedCut& CutAt(int markerClass) const;
    // The cut of part of this text (the inner text of a call or of
    // parentheses) at a marker class (1 to 4) of a level; one such cut is
    // kept per class.
    const ParsedCut& PartCut(std::u16string_view part, int markerClass, int partLevel) const;

private:
    // The cuts above, made on first use. Most terms never need one, so the
    // slots live in a block of their own: a term stays small and the fields
    // of a long list's kept cuts take fewer cache lines.
    struct Nested;
    mutable std::unique_ptr<Nested> nested_;
};

// The fields of a text cut at a separator (as FieldCutter gives them).
struct ParsedCut {
    // The text as given: the cache's own copy for a cut it keeps by text,
    // else part of the text of the term that keeps the cut.
    std::u16string_view source;
    std::u16string_view text;  // what was cut (marked line breaks removed when asked)
    std::u16string ownSource;
    std::u16string ownText;
    std::vector<ParsedTerm> fields;
    int markerClass = 1;
    int level = 1;
    bool removeLineBreaks = true;
    bool hasMarker = false;  // any marker unit in the source

    // The operator chain: first operand, then pairs of operator and right
    // operand (an empty term when the text ends with an operator).
    const ParsedTerm& First() const { return fields[0]; }
    std::size_t LinkCount() const { return fields.size() / 2; }
    std::u16string_view Operator(std::size_t link) const { return fields[2 * link + 1].text; }
    const ParsedTerm& Right(std::size_t link) const {
        const std::size_t i = 2 * link + 2;
        return i < fields.size() ? fields[i] : EmptyTerm();
    }

private:
    // The right operand of an operator that ends the text.
    static const ParsedTerm& EmptyTerm();
};

// The cut of a text, made now; with ownCopy the cut keeps its own copy of
// the text, else the text must outlive the cut.
std::unique_ptr<ParsedCut> CutExpression(std::u16string_view expression, int markerClass, int level,
                                         bool removeLineBreaks, bool ownCopy);

// The term that a text is; defined with the term evaluator.
void ClassifyTerm(ParsedTerm& term);

// The cut of a piece of an entry's parameter text (a view of
// call.parameters), made once and kept with the entry for as long as its
// text stays the same; null when the view is not part of that text. The
// cut lives as long as the entry and its text.
const ParsedCut* KeptCutOfPiece(const ActionCall& call, std::u16string_view piece, int markerClass, int level,
                                bool removeLineBreaks);

// What an entry keeps of its parameter text (its cuts and the places of its
// piece separators), checked against the text as it is now: made afresh
// when the text is no longer the one it was made from. It lives as long as
// the entry and its text; a caller that reads one text several times checks
// it once and hands it to the two below.
ParsedParameters& KeptParametersOf(const ActionCall& call);

// As above, from parameters kept of call and checked against its text.
const ParsedCut* KeptCutOfPiece(const ActionCall& call, ParsedParameters& kept, std::u16string_view piece,
                                int markerClass, int level, bool removeLineBreaks);

struct AssignTarget;
// What a piece of call's parameter text (a view of call.parameters) names
// as an assignment target, read once and kept with the entry while its
// text stays the same; false when the view is not part of that text.
bool KeptTargetOfPiece(const ActionCall& call, ParsedParameters& kept, std::u16string_view piece,
                       AssignTarget& target);

// The first pieces of call's parameter text, as views of it, found from the
// kept places of its separators; missing pieces are empty.
void KeptPieceViews(const ActionCall& call, const ParsedParameters& kept, std::span<std::u16string_view> pieces);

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
    int* held_ = nullptr;             // the count of held cuts of the cache that keeps it
    std::unique_ptr<ParsedCut> own_;  // a text too long to keep
};

}  // namespace wc::interp
