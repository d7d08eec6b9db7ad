// The expression language: every action parameter is an expression whose
// value is a text. Operators and argument separators arrive already marked in
// the stored text (U+0011, a class digit and a two-digit nesting level), so
// the evaluators cut at markers and never parse quotes or parentheses.
//
// This header is the door to evaluation and assignment; the evaluators'
// internals stay in the interpreter folder.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/action_records.h"
#include "foundation/numbers.h"
#include "interpreter/form_host.h"
#include "platform/text.h"

namespace wc {

struct ValueReading;

enum class ExpressionKind : int { Text = 1, Arithmetic = 2, Condition = 3 };

// The SQL statement under construction when a control or the print engine
// expands the expressions of its SQL text; read only by FIELD(.
struct SqlBuildContext {
    Text* sqlStatement = nullptr;
    bool quoteIdentifiers = true;
    bool noLockHints = false;
    Text tablePrefix;
};

// One result table of an export, read by COL_EXPORT( at its current row.
class ExportTable {
public:
    virtual ~ExportTable() = default;
    // The text of a column (from 0) of the current row; "" beyond the columns
    // or when the table has no rows.
    virtual Text CurrentCellText(int column) const = 0;
};

// The nested result tables of an export, outermost first.
struct ExportContext {
    const ExportTable* const* tables = nullptr;
    int depth = 0;
};

// The report variables of the print engine, read by RVAR(.
struct ReportContext {
    const Text* variables = nullptr;
    int count = 0;
};

// The value of a text expression ("+" joins texts).
Text EvaluateText(FormHost& form, std::u16string_view expression, EventContext* context,
                  int level = 1, ExpressionKind kind = ExpressionKind::Text,
                  const SqlBuildContext& sql = {}, const ExportContext& exportContext = {},
                  const ReportContext& reportContext = {});

// The value of a numeric expression ("+", "-", "*", "/", "%" from left to
// right); "#W_DIVISON_BY_ZERO_W#" after a division by zero.
Text EvaluateArithmetic(FormHost& form, std::u16string_view expression, EventContext* context,
                        int level = 1, ExpressionKind kind = ExpressionKind::Arithmetic,
                        const ExportContext& exportContext = {},
                        const ReportContext& reportContext = {});

// The truth of a condition: comparisons joined by AND and OR.
bool EvaluateCondition(FormHost& form, std::u16string_view condition, EventContext* context,
                       int level = 1, const ExportContext& exportContext = {},
                       const ReportContext& reportContext = {});

// One comparison: "1", "0", or the value of a lone operand.
Text EvaluateComparison(FormHost& form, std::u16string_view comparison, EventContext* context,
                        int level = 1, const ExportContext& exportContext = {},
                        const ReportContext& reportContext = {});

// The value of one term (literal, number, reference, constant, built-in call,
// parenthesised sub-expression).
Text EvaluateTerm(FormHost& form, std::u16string_view term, EventContext* context, int level = 1,
                  ExpressionKind kind = ExpressionKind::Text, const SqlBuildContext& sql = {},
                  const ExportContext& exportContext = {},
                  const ReportContext& reportContext = {});

// 1 when the expression's first term is numeric, 0 when it is a text. Only
// the names of dynamic references are evaluated.
int IsNumericExpression(FormHost& form, std::u16string_view expression, EventContext* context,
                        int level = 1);

// Code-unit order of two texts: true when a orders before b or equals it.
bool IsTextLessOrEqual(std::u16string_view a, std::u16string_view b);

// A text is true when its integer value is not 0.
bool IsTrueText(const Text& value);

// The text that stands for the value of an expression with a zero divisor.
inline constexpr std::u16string_view kDivisionByZeroText = u"#W_DIVISON_BY_ZERO_W#";

// --- References and variable stores

// Stores a value into the target that a reference names (TVAR(n), CTRL(n),
// VAR(n), LVAR(n), DYN_CTRL(expr), DYN_VAR(expr), DYN_LVAR(expr)). With type
// flag 0 the texts true/yes and false/no become "1" and "0". 1 when stored,
// 0 when not (unknown or malformed reference, index out of range, no such
// control or variable); nothing is shown either way.
int AssignReference(FormHost& form, std::u16string_view reference, const Text& value, bool setFlag,
                    std::uint8_t typeFlag, EventContext* context);

// Stores into the page's LVAR when a form is given, else into the context's
// TVAR, else into the project's VAR of the table prefix. Out of range: nothing.
// `reading`, when given, is ReadNumber(value), kept by the stores that keep
// one.
void SetVariableValue(InterpreterState& app, FormHost* form, EventContext* context, int index,
                      const Text& value, bool setFlag, std::uint8_t typeFlag,
                      const Text& tablePrefix, const ValueReading* reading = nullptr);

// The VAR store of the project that a table prefix names ("" the main
// project, "ALIAS." a linked sub-project; an unknown alias the main project).
VariableStore& GetProjectVariableStore(InterpreterState& app, std::u16string_view tablePrefix);

// The number of a project variable (MFVAR) or of a local variable of the
// form's page (MFLVR) by name; -1 when there is none.
int LookupVariableId(FormHost& form, const Text& name, bool local, const Text& tablePrefix);

}  // namespace wc
