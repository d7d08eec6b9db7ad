// The frame of the built-in functions of the expression language (LEFT(,
// ROUND(, DATETOSTRING( ...). A function is found by the keyword its term
// begins with; it receives its inner text, cuts it into arguments at the
// argument separator of its level when it takes several, and evaluates each
// argument as a text or as a number one level deeper.
//
// Each family of functions registers its keywords from its own file through
// RegisterBuiltinFunction; RegisterStandardFunctions (builtin_registry.cpp)
// calls every family's registration once, before the first evaluation.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "interpreter/expression.h"
#include "interpreter/number_reading.h"
#include "interpreter/parsed_expression.h"

namespace wc {

namespace interp {
struct Env;
}

// One call of a built-in function.
class BuiltinCall {
public:
    // With the term's node its arguments are cut once and kept with it.
    BuiltinCall(const interp::Env& env, std::u16string_view term, std::u16string_view inner,
                int level, const interp::ParsedTerm* node = nullptr);
    ~BuiltinCall();
    BuiltinCall(const BuiltinCall&) = delete;
    BuiltinCall& operator=(const BuiltinCall&) = delete;

    FormHost& Form() const;
    EventContext* Context() const;
    const SqlBuildContext& Sql() const;
    const ExportContext& Export() const;
    const ReportContext& Report() const;
    // The level of the term; arguments are evaluated at Level() + 1.
    int Level() const { return level_; }
    std::u16string_view Term() const { return term_; }
    // Everything between the keyword's "(" and the term's final ")"; empty
    // when the term does not end with ")".
    std::u16string_view Inner() const { return inner_; }

    // Argument i (from 0) cut at the argument separator of the term's level;
    // "" beyond the last. Quotes and parentheses play no part in the cut.
    std::u16string_view RawArgument(int index);
    int ArgumentCount();

    // Argument i evaluated as a text / as a number, one level deeper.
    Text TextArgument(int index);
    Text NumberArgument(int index);
    // Argument i as a number: what TextToInt and TextToDouble read from
    // NumberArgument(i), without its text where the value is a number.
    interp::NumberReading NumberValue(int index);
    int IntArgument(int index);
    double DoubleArgument(int index);
    // The whole inner text evaluated as one text / one number (the functions
    // of one argument that do not cut).
    Text WholeText();
    Text WholeNumber();

private:
    const interp::ParsedCut& Arguments();
    const interp::ParsedTerm* Argument(int index);

    const interp::Env& env_;
    std::u16string_view term_;
    std::u16string_view inner_;
    int level_;
    const interp::ParsedTerm* node_;
    const interp::ParsedCut* arguments_ = nullptr;
    std::optional<interp::CutRef> held_;
};

using BuiltinFunction = Text (*)(BuiltinCall& call);

// What the designer's reference says of a built-in: its arguments in order
// and what it gives. Kept beside each family's bindings and read only by the
// documents.
struct BuiltinDoc {
    std::u16string_view arguments;
    std::u16string_view meaning;
};

// Binds a function to its keyword (upper case, with its "(" or "()", such as
// u"LEFT(" or u"DATESYS()"), with its doc when one is given (the doc must
// outlive the run). False when the keyword is not one of the language's
// built-ins.
bool RegisterBuiltinFunction(std::u16string_view keyword, BuiltinFunction function,
                             const BuiltinDoc* doc = nullptr);

// The function bound to a keyword, or null.
BuiltinFunction FindBuiltinFunction(std::u16string_view keyword);
// The doc of a keyword, or null.
const BuiltinDoc* FindBuiltinDoc(std::u16string_view keyword);

// Every family's registration; defined in builtin_registry.cpp.
void RegisterStandardFunctions();

// The keywords of the built-ins in the order they are tested, with whether
// each counts as numeric for the choice of numeric or text comparison.
struct BuiltinKeyword {
    std::u16string_view keyword;
    bool numeric;
};
const std::vector<BuiltinKeyword>& BuiltinKeywords();
// Whether a keyword has its function registered.
bool IsBuiltinRegistered(std::u16string_view keyword);

// The named values of the language (TRUE, ERRORCODE, WFOLDER ...) in the
// order a term is compared with them, each with whether it counts as numeric
// and what it holds, from the table the term evaluator reads; documents only.
struct NamedValue {
    std::u16string_view name;
    bool numeric;
    std::u16string_view meaning;
};
std::vector<NamedValue> NamedValues();

// The list of built-in functions and whether each is built, as Markdown
// (the second part of docs/actions.md).
Text BuiltinListMarkdown();

}  // namespace wc
