// Inside the expression evaluators: what every evaluation carries along (the
// form, the event context and the SQL, export and report contexts), the
// operator markers and the cutting of a text into fields at a marker.
// Private to the interpreter folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "interpreter/expression.h"
#include "interpreter/number_reading.h"
#include "interpreter/parsed_expression.h"

namespace wc::interp {

constexpr char16_t kMarkerUnit = u'\x11';

// The appended sentence of every evaluator message.
inline constexpr std::u16string_view kContactVendor =
    u"\r\nPlease contact your software vendor to solve this problem.";

// What every nested evaluation of one expression receives unchanged.
struct Env {
    FormHost& form;
    EventContext* context;
    const SqlBuildContext& sql;
    const ExportContext& exportContext;
    const ReportContext& reportContext;
};

// The SQL build context of evaluations outside a statement. It is made
// before main runs, so reaching it costs no check.
extern const SqlBuildContext kNoSql;
inline const SqlBuildContext& NoSql() { return kNoSql; }
// The contexts of an evaluation outside an export and a report, made before
// main runs rather than on every evaluation.
inline constexpr ExportContext kNoExport{};
inline constexpr ReportContext kNoReport{};

// Marker character, class digit, and the level in two digits below 10 or in
// its plain digits from 10 on.
class OperatorMarker {
public:
    OperatorMarker(int markerClass, int level);
    std::u16string_view view() const { return std::u16string_view(units_, length_); }

private:
    char16_t units_[16];
    std::size_t length_ = 0;
};

// Walks the fields of a text cut at a separator: the pieces between
// consecutive separators, left to right, without overlap. A text that ends
// with the separator has a last, empty field.
class FieldCutter {
public:
    FieldCutter(std::u16string_view text, std::u16string_view separator)
        : text_(text), separator_(separator) {}
    bool More() const { return !started_ || lastEnd_ != text_.size(); }
    // The next field; "" beyond the last.
    std::u16string_view Next();

private:
    std::u16string_view text_;
    std::u16string_view separator_;
    std::size_t next_ = 0;
    std::size_t lastEnd_ = 0;
    bool started_ = false;
};

// The first 21 units of a term, upper-cased: keywords are recognised on it.
class TermKey {
public:
    explicit TermKey(std::u16string_view term);
    std::u16string_view view() const { return std::u16string_view(units_, length_); }
    bool StartsWith(std::u16string_view upperKeyword) const {
        return view().substr(0, upperKeyword.size()) == upperKeyword;
    }
    bool Contains(char16_t unit) const { return view().find(unit) != std::u16string_view::npos; }

private:
    char16_t units_[21];
    std::size_t length_ = 0;
};

// True when every unit is a decimal digit, "+", "-" or "." (and for "").
bool IsPlainNumber(std::u16string_view text);
// ToUpperUnit, with the ASCII letters (nearly every unit of a keyword or a
// reference) mapped inline.
inline char16_t UpperUnit(char16_t u) {
    if (u >= 0x80) return ToUpperUnit(u);
    return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 0x20) : u;
}
inline bool StartsWithNoCase(std::u16string_view text, std::u16string_view upperPrefix) {
    if (text.size() < upperPrefix.size()) return false;
    for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
        if (UpperUnit(text[i]) != upperPrefix[i]) return false;
    }
    return true;
}
inline bool EqualsNoCase(std::u16string_view text, std::u16string_view upperWord) {
    return text.size() == upperWord.size() && StartsWithNoCase(text, upperWord);
}

// The expression without its marked line breaks (U+0011 CR LF U+0011); the
// storage is used only when there is one to remove.
std::u16string_view WithoutMarkedLineBreaks(std::u16string_view expression, Text& storage);

// Between a keyword and the term's final ")": the inner text when the term
// begins with the keyword (letter case ignored) and ends with ")".
bool InnerText(std::u16string_view term, std::u16string_view upperKeyword,
               std::u16string_view& inner);

// The evaluators on views, for the nested calls.
Text EvalText(const Env& env, std::u16string_view expression, int level, ExpressionKind kind);
Text EvalArithmetic(const Env& env, std::u16string_view expression, int level, ExpressionKind kind);
bool EvalCondition(const Env& env, std::u16string_view condition, int level);
Text EvalComparison(const Env& env, std::u16string_view comparison, int level);
Text EvalTerm(const Env& env, std::u16string_view term, int level, ExpressionKind kind);
int EvalIsNumeric(const Env& env, std::u16string_view expression, int level);

struct ParsedTerm;
struct ParsedCut;
// The value of a term already classified: the same as EvalTerm of its text.
Text EvalParsedTerm(const Env& env, const ParsedTerm& term, int level, ExpressionKind kind);
// EvalTerm of a term whose node (when not null) keeps the cuts of its inner text.
Text EvalTermOf(const Env& env, std::u16string_view term, const ParsedTerm* node, int level,
                ExpressionKind kind);
// The evaluators on expressions already cut (at class 1, 1, 4 and 3), the
// same as the evaluators of the cut's source.
Text EvalTextCut(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind);
Text EvalArithmeticCut(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind);
// The same, with ReadNumber of the text when the value was held as a number
// (`known` is false when it was a text), so a store need not parse it.
Text EvalArithmeticCut(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind, ValueReading& reading,
                       bool& known);
// The level-1 arithmetic value of a cut, and whether the value was a number
// as it stands before it became a number text: `exact` is false for a lone
// text that atof reads only in part ("0 Or 1=1" gives 0) or as no finite
// number ("1e400").
Text EvalArithmeticCutExact(const Env& env, const ParsedCut& chain, bool& exact);
bool EvalConditionCut(const Env& env, const ParsedCut& chain, int level);
Text EvalComparisonCut(const Env& env, const ParsedCut& chain, int level);
// What TextToInt and TextToDouble read from EvalArithmeticCut's text, without
// writing the text where the chain's value is a number.
NumberReading EvalArithmeticReading(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind);
// EvalIsNumeric of a term's text, answered from what the term was found to
// be where that decides it.
int EvalIsNumericOf(const Env& env, const ParsedTerm& term, int level);
// What a variable term (TVAR, VAR, LVAR) reads as, the same as
// ReadNumber(EvalParsedTerm(...)) but without copying its text; false for
// any other term, and past the nesting bound.
bool ReadTermNumber(const Env& env, const ParsedTerm& term, ValueReading& reading);
// Appends the value of a variable term (TVAR, VAR, LVAR) to a text without
// copying it first; false for any other term, and past the nesting bound.
bool AppendTermText(const Env& env, const ParsedTerm& term, Text& out);

// What a reference names as the target of an assignment (AssignTarget,
// parsed_expression.h).
AssignTarget ReadAssignTarget(std::u16string_view reference);
// AssignReference of a reference whose target was read before; the
// reference's text is read again only by the dynamic targets. `reading`,
// when given, is ReadNumber(value), kept by the stores that keep one.
int AssignToTarget(FormHost& form, const AssignTarget& target, std::u16string_view reference, const Text& value,
                   bool setFlag, std::uint8_t typeFlag, EventContext* context,
                   const ValueReading* reading = nullptr);

// TVAR of a run: entry values and flags ("" and 1 outside the 100 entries).
Text TemporaryVariable(const EventContext& context, int index);
std::uint8_t TemporaryVariableFlag(const EventContext& context, int index);
void SetTemporaryVariable(EventContext& context, int index, const Text& value, bool setFlag,
                          std::uint8_t typeFlag);

// The VAR store of the project whose page the form shows.
VariableStore& FormProjectStore(FormHost& form);
// The VAR store that a run reads: the context's, or outside a run the
// form's project's.
inline VariableStore& ProjectStoreOf(FormHost& form, EventContext* context) {
    if (context && context->variables) return *context->variables;
    return FormProjectStore(form);
}
// The table-name prefix of a run: the context's, or the form's.
inline const Text& PrefixOf(FormHost& form, EventContext* context) {
    return context ? context->tablePrefix : form.TablePrefix();
}

// Shows an evaluator message (text + the vendor sentence).
void ShowEvaluatorMessage(std::u16string_view text);

// Deepest nesting of evaluations one expression may reach; past it a term
// yields the empty text instead of exhausting the stack.
constexpr int kMaxEvaluationDepth = 200;

// The nesting of term evaluations on this thread. Initialised without
// code, so that every file reads it directly: it is asked for on every
// operand.
extern constinit thread_local int evaluationDepth;

// True when a term evaluated now would be past the nesting bound (and read
// as "").
inline bool TermDepthReached() { return evaluationDepth >= kMaxEvaluationDepth; }

// Counts the nesting of term evaluations on this thread.
class DepthGuard {
public:
    DepthGuard() : tooDeep_(++evaluationDepth > kMaxEvaluationDepth) {}
    ~DepthGuard() { --evaluationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool TooDeep() const { return tooDeep_; }

private:
    bool tooDeep_;
};

}  // namespace wc::interp
