// Expressions cut once. The evaluators cut a text at the operator markers of
// one class and level and look at the start of every operand; the same
// parameter texts come back with every run of their list, so the cut and
// what each operand is (a literal, a numbered reference, anything else) are
// kept by the text, per thread, and found again by it.
//
// Private to the interpreter folder. A cut stays valid while a CutRef holds
// it; the cache is emptied only when none is held, so nested evaluations
// never lose the cut of an outer one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
};

struct ParsedTerm {
    std::u16string_view text;  // the term as written
    TermForm form = TermForm::Other;
    int index = 0;                 // of a numbered reference
    std::u16string_view literal;   // the value of a Literal
    // What the arithmetic operators read from a Literal's value: atoi, atof,
    // and whether the integer path may take it.
    bool integerPath = false;
    int asInt = 0;
    double asReal = 0.0;
};

// The fields of a text cut at a separator (as FieldCutter gives them), each
// also seen as a term.
struct ParsedCut {
    std::u16string text;  // what was cut (marked line breaks removed when asked)
    std::vector<ParsedTerm> fields;
    bool hasMarker = false;  // any marker unit in the original text
};

// The term that a text is; defined with the term evaluator.
ParsedTerm ClassifyTerm(std::u16string_view term);

// A held cut of an expression at the separator of a marker class and level.
class CutRef {
public:
    CutRef(std::u16string_view expression, int markerClass, int level, bool removeLineBreaks);
    ~CutRef();
    CutRef(const CutRef&) = delete;
    CutRef& operator=(const CutRef&) = delete;

    const ParsedCut& operator*() const { return *cut_; }
    const ParsedCut* operator->() const { return cut_; }

    // The operator chain of the cut: first operand, then pairs of operator
    // and right operand (an empty term when the text ends with an operator).
    const ParsedTerm& First() const { return cut_->fields[0]; }
    std::size_t LinkCount() const { return cut_->fields.size() / 2; }
    std::u16string_view Operator(std::size_t link) const { return cut_->fields[2 * link + 1].text; }
    const ParsedTerm& Right(std::size_t link) const {
        std::size_t i = 2 * link + 2;
        return i < cut_->fields.size() ? cut_->fields[i] : EmptyTerm();
    }

private:
    static const ParsedTerm& EmptyTerm();

    const ParsedCut* cut_;
    std::unique_ptr<ParsedCut> own_;  // a text too long to keep
};

}  // namespace wc::interp
