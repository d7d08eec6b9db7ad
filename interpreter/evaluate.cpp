// The operator evaluators of the expression language: text concatenation,
// arithmetic, comparisons and AND/OR conditions. Each cuts its expression at
// the marker of its class and level and evaluates the pieces strictly from
// left to right; there is no precedence within one level.
#include <cmath>
#include <optional>

#include "interpreter/evaluation.h"
#include "interpreter/parsed_expression.h"
#include "interpreter/services.h"

namespace wc::interp {

namespace {

thread_local int evaluationDepth = 0;

constexpr std::u16string_view kMarkedLineBreak = u"\x11\r\n\x11";

bool HasFloatChars(std::u16string_view text) {
    for (char16_t u : text) {
        if (u == u'.' || u == u'e' || u == u'E') return true;
    }
    return false;
}

// The value of a level-1 arithmetic result as a number text: plain number
// texts stay as written ("007", "1.50"), anything else goes through atof.
Text NormalisedNumber(Text value) {
    if (value.IsEmpty()) return Text(u"0");
    std::u16string_view v = value.view();
    if (IsPlainNumber(v) && v.front() != u'.' && v.back() != u'.') return value;
    return DoubleToText(TextToDouble(value), 30, 10, false);
}

Text FloatText(double value) { return DoubleToText(value, 30, 10, false); }

// An operand of an arithmetic operator, or the running total of a chain. The
// operators see only what atoi and atof read from its text and whether that
// text may take the integer path (fewer than 5 units, no ".", "e" or "E").
// A total is kept as its number and written as text once, when the chain
// ends; what the operators read from it is exactly what they would read from
// the text written after every operator (ten decimals, 15 significant
// digits).
class ChainOperand {
public:
    static ChainOperand OfText(Text text) {
        ChainOperand operand(Form::Text);
        operand.integerPath_ = text.GetLength() < 5 && !HasFloatChars(text.view());
        operand.text_ = std::move(text);
        return operand;
    }
    // A term: a literal's readings were taken when it was cut, a variable's
    // are kept by its store.
    static ChainOperand OfTerm(const Env& env, const ParsedTerm& term, int level, ExpressionKind kind) {
        NumberReading stored;
        if (ReadTermNumber(env, term, stored)) {
            ChainOperand operand(Form::Literal);
            operand.integerPath_ = stored.integerPath;
            operand.integer_ = stored.asInt;
            operand.reading_ = stored.asReal;
            return operand;
        }
        if (term.form != TermForm::Literal || TermDepthReached()) {
            return OfText(EvalParsedTerm(env, term, level, kind));
        }
        ChainOperand operand(Form::Literal);
        operand.integerPath_ = term.integerPath;
        operand.integer_ = term.asInt;
        operand.reading_ = term.asReal;
        operand.literal_ = term.literal;
        return operand;
    }
    // The total of the integer path or of a remainder (within 32 bits).
    static ChainOperand OfInteger(long long value) {
        ChainOperand operand(Form::Integer);
        operand.integer_ = value;
        operand.integerPath_ = value >= -999 && value <= 9999;
        return operand;
    }
    // The total of the real path.
    static ChainOperand OfReal(double value) {
        double written = std::isfinite(value) ? RoundDouble(value, 10) : value;
        if (written == 0.0) written = 0.0;  // "0", never "-0"
        const bool integral = std::isfinite(written) && written == std::trunc(written);
        // Below 1e5 a value rounded to ten decimals has at most 15 significant
        // digits, as has an integer below 1e15: its text reads back as the
        // same double. Other values (more digits, the E+ form, INF) are
        // written now and read from their text.
        if (!(std::fabs(written) < 1e5 || (integral && std::fabs(written) < 1e15))) {
            return OfText(FloatText(value));
        }
        ChainOperand operand(Form::Real);
        operand.real_ = value;
        operand.reading_ = written;
        operand.integerPath_ = integral && written >= -999 && written <= 9999;
        return operand;
    }

    bool IntegerPath() const { return integerPath_; }
    // What atoi reads.
    int AsInt() const {
        switch (form_) {
            case Form::Integer:
            case Form::Literal: return static_cast<int>(integer_);
            case Form::Real: {
                double whole = std::trunc(reading_);
                if (whole >= 2147483647.0) return 2147483647;
                if (whole <= -2147483648.0) return -2147483647 - 1;
                return static_cast<int>(whole);
            }
            case Form::Text: break;
        }
        return TextToInt(text_);
    }
    // What atof reads.
    double AsReal() const {
        switch (form_) {
            case Form::Integer: return static_cast<double>(integer_);
            case Form::Real:
            case Form::Literal: return reading_;
            case Form::Text: break;
        }
        return TextToDouble(text_);
    }
    Text Written() && {
        switch (form_) {
            case Form::Integer: return IntToText(static_cast<std::int32_t>(integer_));
            case Form::Real: return FloatText(real_);
            case Form::Literal: return Text(literal_);
            case Form::Text: break;
        }
        return std::move(text_);
    }

private:
    enum class Form { Text, Integer, Real, Literal };
    explicit ChainOperand(Form form) : form_(form) {}

    Form form_;
    bool integerPath_ = false;
    long long integer_ = 0;
    double real_ = 0.0;     // as computed; written with ten decimals
    double reading_ = 0.0;  // what atof reads from the written text
    Text text_;
    std::u16string_view literal_;
};

}  // namespace

DepthGuard::DepthGuard() : tooDeep_(++evaluationDepth > kMaxEvaluationDepth) {}
DepthGuard::~DepthGuard() { --evaluationDepth; }

bool TermDepthReached() { return evaluationDepth >= kMaxEvaluationDepth; }

const SqlBuildContext& NoSql() {
    static const SqlBuildContext none;
    return none;
}

OperatorMarker::OperatorMarker(int markerClass, int level) {
    units_[length_++] = kMarkerUnit;
    units_[length_++] = static_cast<char16_t>(u'0' + markerClass);
    if (level >= 0 && level < 10) {
        units_[length_++] = u'0';
        units_[length_++] = static_cast<char16_t>(u'0' + level);
        return;
    }
    Text digits = IntText(level);
    for (char16_t u : digits.view()) {
        if (length_ < sizeof units_ / sizeof units_[0]) units_[length_++] = u;
    }
}

std::u16string_view FieldCutter::Next() {
    if (started_ && lastEnd_ == text_.size()) return {};
    started_ = true;
    std::size_t found = separator_.empty() ? std::u16string_view::npos : text_.find(separator_, next_);
    if (found == std::u16string_view::npos) {
        std::u16string_view field = text_.substr(next_);
        lastEnd_ = text_.size();
        next_ = text_.size();
        return field;
    }
    std::u16string_view field = text_.substr(next_, found - next_);
    lastEnd_ = found;
    next_ = found + separator_.size();
    return field;
}

TermKey::TermKey(std::u16string_view term) {
    length_ = term.size() < 21 ? term.size() : 21;
    for (std::size_t i = 0; i < length_; ++i) {
        char16_t u = term[i];
        units_[i] = u < 0x80 ? (u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 0x20) : u)
                             : ToUpperUnit(u);
    }
}

bool IsPlainNumber(std::u16string_view text) {
    for (char16_t u : text) {
        if (!((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.')) return false;
    }
    return true;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view upperPrefix) {
    if (text.size() < upperPrefix.size()) return false;
    for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
        if (ToUpperUnit(text[i]) != upperPrefix[i]) return false;
    }
    return true;
}

bool EqualsNoCase(std::u16string_view text, std::u16string_view upperWord) {
    return text.size() == upperWord.size() && StartsWithNoCase(text, upperWord);
}

std::u16string_view WithoutMarkedLineBreaks(std::u16string_view expression, Text& storage) {
    if (expression.find(kMarkedLineBreak) == std::u16string_view::npos) return expression;
    storage = Text(expression);
    storage.Replace(kMarkedLineBreak, u"");
    return storage.view();
}

bool InnerText(std::u16string_view term, std::u16string_view upperKeyword,
               std::u16string_view& inner) {
    if (!StartsWithNoCase(term, upperKeyword) || term.size() < upperKeyword.size() + 1 ||
        term.back() != u')') {
        inner = {};
        return false;
    }
    inner = term.substr(upperKeyword.size(), term.size() - upperKeyword.size() - 1);
    return true;
}

Text TemporaryVariable(const EventContext& context, int index) {
    if (index < 0 || index >= EventContext::kLocalVariableCount) return Text();
    return context.localVariables[static_cast<std::size_t>(index)];
}

std::uint8_t TemporaryVariableFlag(const EventContext& context, int index) {
    if (index < 0 || index >= EventContext::kLocalVariableCount) return VariableStore::kText;
    return context.localVariableFlags[static_cast<std::size_t>(index)];
}

void SetTemporaryVariable(EventContext& context, int index, const Text& value, bool setFlag,
                          std::uint8_t typeFlag) {
    if (index < 0 || index >= EventContext::kLocalVariableCount) return;
    if (setFlag) context.localVariableFlags[static_cast<std::size_t>(index)] = typeFlag;
    context.localVariables[static_cast<std::size_t>(index)] = value;
}

VariableStore& ProjectStoreOf(FormHost& form, EventContext* context) {
    if (context && context->variables) return *context->variables;
    // Outside a run, the store of the project whose page the form shows.
    return GetProjectVariableStore(form.App(), form.TablePrefix().view());
}

const Text& PrefixOf(FormHost& form, EventContext* context) {
    return context ? context->tablePrefix : form.TablePrefix();
}

void ShowEvaluatorMessage(std::u16string_view text) {
    Text message(text);
    message += kContactVendor;
    ShowInterpreterMessage(message);
}

Text EvalText(const Env& env, std::u16string_view expression, int level, ExpressionKind kind) {
    if (expression.empty()) return Text();
    CutRef chain(expression, 1, level, true);
    return EvalTextCut(env, *chain, level, kind);
}

Text EvalTextCut(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind) {
    if (chain.source.empty()) return Text();
    if (!chain.hasMarker) return EvalParsedTerm(env, chain.First(), level, kind);
    Text result = EvalParsedTerm(env, chain.First(), level, kind);
    for (std::size_t i = 0; i < chain.LinkCount(); ++i) {
        std::u16string_view op = chain.Operator(i);
        if (op == u"+") {
            const ParsedTerm& right = chain.Right(i);
            if (right.form == TermForm::Literal && !TermDepthReached()) {
                result += right.literal;
            } else if (!AppendTermText(env, right, result)) {
                result += EvalParsedTerm(env, right, level, kind);
            }
        } else {
            ShowEvaluatorMessage(Text(u"Invalid string operation detected (") + Text(op) + u")!");
        }
    }
    return result;
}

Text EvalArithmetic(const Env& env, std::u16string_view expression, int level, ExpressionKind kind) {
    if (expression.empty()) return Text(u"0");
    if (expression == u"0" || expression == u"1" || expression == u"2") return Text(expression);
    CutRef chain(expression, 1, level, true);
    return EvalArithmeticCut(env, *chain, level, kind);
}

Text EvalArithmeticCut(const Env& outer, const ParsedCut& chain, int level, ExpressionKind kind) {
    const std::u16string_view expression = chain.source;
    if (expression.empty()) return Text(u"0");
    if (expression == u"0" || expression == u"1" || expression == u"2") return Text(expression);
    // Terms of an arithmetic expression never build SQL.
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    const ParsedTerm& first = chain.First();
    if (!chain.hasMarker) {
        Text value = EvalParsedTerm(env, first, level, kind);
        return level == 1 ? NormalisedNumber(std::move(value)) : value;
    }
    // The first operand is evaluated where the first operator needs it; a
    // chain whose operators are all invalid evaluates it at the end.
    std::optional<ChainOperand> total;
    auto left = [&]() {
        if (!total) return ChainOperand::OfTerm(env, first, level, kind);
        if (TermDepthReached()) return ChainOperand::OfText(Text());
        return std::move(*total);
    };
    for (std::size_t i = 0; i < chain.LinkCount(); ++i) {
        std::u16string_view op = chain.Operator(i);
        const ParsedTerm& right = chain.Right(i);
        if (op == u"+" || op == u"-" || op == u"*") {
            ChainOperand l = left();
            ChainOperand r = ChainOperand::OfTerm(env, right, level, kind);
            const char16_t sign = op[0];
            if (l.IntegerPath() && r.IntegerPath()) {
                long long a = l.AsInt();
                long long b = r.AsInt();
                total = ChainOperand::OfInteger(sign == u'+' ? a + b : sign == u'-' ? a - b : a * b);
            } else {
                double a = l.AsReal();
                double b = r.AsReal();
                total = ChainOperand::OfReal(sign == u'+' ? a + b : sign == u'-' ? a - b : a * b);
            }
        } else if (op == u"/") {
            double r = ChainOperand::OfTerm(env, right, level, kind).AsReal();
            if (r == 0.0) {
                ShowEvaluatorMessage(u"Division By Zero Detected!");
                return Text(kDivisionByZeroText);
            }
            double l = left().AsReal();
            total = ChainOperand::OfReal(l / r);
        } else if (op == u"%") {
            int r = ChainOperand::OfTerm(env, right, level, kind).AsInt();
            if (r == 0) {
                ShowEvaluatorMessage(u"Division By Zero Detected!");
                return Text(kDivisionByZeroText);
            }
            int l = left().AsInt();
            // The remainder by -1 is 0; computing it would overflow for the
            // smallest integer.
            total = ChainOperand::OfInteger(r == -1 ? 0 : l % r);
        } else {
            ShowEvaluatorMessage(Text(u"Invalid numeric operation detected (") + Text(op) + u")!");
        }
    }
    Text value = !total              ? EvalParsedTerm(env, first, level, kind)
                 : TermDepthReached() ? Text()
                                      : std::move(*total).Written();
    return level == 1 ? NormalisedNumber(std::move(value)) : value;
}

bool EvalCondition(const Env& env, std::u16string_view condition, int level) {
    if (condition.empty()) return false;
    CutRef chain(condition, 4, level, true);
    return EvalConditionCut(env, *chain, level);
}

bool EvalConditionCut(const Env& outer, const ParsedCut& chain, int level) {
    if (chain.source.empty()) return false;
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    // The first comparison, then the joined truth as "1" or "0".
    const ParsedTerm* first = &chain.First();
    std::u16string_view accumulator;
    auto compare = [&](const ParsedTerm* node, std::u16string_view text) {
        return IsTrueText(node ? EvalComparisonCut(env, node->CutAt(3), level)
                               : EvalComparison(env, text, level));
    };
    for (std::size_t i = 0; i < chain.LinkCount(); ++i) {
        std::u16string_view joiner = chain.Operator(i);
        // Both sides are always evaluated, the left one first.
        bool l = compare(first, accumulator);
        bool r = compare(&chain.Right(i), {});
        if (EqualsNoCase(joiner, u"AND")) {
            accumulator = l && r ? u"1" : u"0";
            first = nullptr;
        } else if (EqualsNoCase(joiner, u"OR")) {
            accumulator = l || r ? u"1" : u"0";
            first = nullptr;
        }
    }
    return compare(first, accumulator);
}

Text EvalComparison(const Env& env, std::u16string_view comparison, int level) {
    if (comparison.empty()) return Text();
    CutRef chain(comparison, 3, level, false);
    return EvalComparisonCut(env, *chain, level);
}

Text EvalComparisonCut(const Env& outer, const ParsedCut& chain, int level) {
    if (chain.source.empty()) return Text();
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    // The left side: the first operand, then the last comparison's "1" or "0".
    const ParsedTerm* leftNode = &chain.First();
    std::u16string_view left = leftNode->text;
    auto arithmetic = [&](const ParsedTerm* node, std::u16string_view text, ExpressionKind kind) {
        return node ? EvalArithmeticCut(env, node->CutAt(1), level, kind) : EvalArithmetic(env, text, level, kind);
    };
    auto join = [&](const ParsedTerm* node, std::u16string_view text, ExpressionKind kind) {
        return node ? EvalTextCut(env, node->CutAt(1), level, kind) : EvalText(env, text, level, kind);
    };
    for (std::size_t i = 0;; ++i) {
        bool numeric = EvalIsNumeric(env, left, level) != 0;
        if (i == chain.LinkCount()) {
            return numeric ? arithmetic(leftNode, left, ExpressionKind::Condition)
                           : join(leftNode, left, ExpressionKind::Condition);
        }
        std::u16string_view op = chain.Operator(i);
        const ParsedTerm* rightNode = &chain.Right(i);
        enum { Gt, Lt, Ge, Le, Eq, Ne, Invalid } which = Invalid;
        if (op == u">") which = Gt;
        else if (op == u"<") which = Lt;
        else if (op == u">=") which = Ge;
        else if (op == u"<=") which = Le;
        else if (op == u"=") which = Eq;
        else if (op == u"<>") which = Ne;
        if (which == Invalid) {
            ShowEvaluatorMessage(Text(u"Invalid boolean operation detected (") + Text(op) + u")!");
            continue;
        }
        bool holds;
        if (numeric) {
            double l = TextToDouble(arithmetic(leftNode, left, ExpressionKind::Arithmetic));
            double r = TextToDouble(arithmetic(rightNode, {}, ExpressionKind::Arithmetic));
            switch (which) {
                case Gt: holds = l > r; break;
                case Lt: holds = l < r; break;
                case Ge: holds = l >= r; break;
                case Le: holds = l <= r; break;
                case Eq: holds = l == r; break;
                default: holds = l != r; break;
            }
        } else {
            Text l = join(leftNode, left, ExpressionKind::Text);
            Text r = join(rightNode, {}, ExpressionKind::Text);
            switch (which) {
                case Gt: holds = !IsTextLessOrEqual(l.view(), r.view()); break;
                case Lt: holds = l.view() < r.view(); break;
                case Ge: holds = !(l.view() < r.view()); break;
                case Le: holds = IsTextLessOrEqual(l.view(), r.view()); break;
                case Eq: holds = l.view() == r.view(); break;
                default: holds = l.view() != r.view(); break;
            }
        }
        left = holds ? u"1" : u"0";
        leftNode = nullptr;
    }
}

}  // namespace wc::interp

namespace wc {

using namespace interp;

bool IsTextLessOrEqual(std::u16string_view a, std::u16string_view b) { return a <= b; }

bool IsTrueText(const Text& value) { return TextToInt(value) != 0; }

Text EvaluateText(FormHost& form, std::u16string_view expression, EventContext* context, int level,
                  ExpressionKind kind, const SqlBuildContext& sql,
                  const ExportContext& exportContext, const ReportContext& reportContext) {
    Env env{form, context, sql, exportContext, reportContext};
    return EvalText(env, expression, level, kind);
}

Text EvaluateArithmetic(FormHost& form, std::u16string_view expression, EventContext* context,
                        int level, ExpressionKind kind, const ExportContext& exportContext,
                        const ReportContext& reportContext) {
    Env env{form, context, NoSql(), exportContext, reportContext};
    return EvalArithmetic(env, expression, level, kind);
}

bool EvaluateCondition(FormHost& form, std::u16string_view condition, EventContext* context,
                       int level, const ExportContext& exportContext,
                       const ReportContext& reportContext) {
    Env env{form, context, NoSql(), exportContext, reportContext};
    return EvalCondition(env, condition, level);
}

Text EvaluateComparison(FormHost& form, std::u16string_view comparison, EventContext* context,
                        int level, const ExportContext& exportContext,
                        const ReportContext& reportContext) {
    Env env{form, context, NoSql(), exportContext, reportContext};
    return EvalComparison(env, comparison, level);
}

Text EvaluateTerm(FormHost& form, std::u16string_view term, EventContext* context, int level,
                  ExpressionKind kind, const SqlBuildContext& sql,
                  const ExportContext& exportContext, const ReportContext& reportContext) {
    Env env{form, context, sql, exportContext, reportContext};
    return EvalTerm(env, term, level, kind);
}

int IsNumericExpression(FormHost& form, std::u16string_view expression, EventContext* context,
                        int level) {
    static const ExportContext noExport;
    static const ReportContext noReport;
    Env env{form, context, NoSql(), noExport, noReport};
    return EvalIsNumeric(env, expression, level);
}

}  // namespace wc
