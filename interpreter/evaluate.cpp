// The operator evaluators of the expression language: text concatenation,
// arithmetic, comparisons and AND/OR conditions. Each cuts its expression at
// the marker of its class and level and evaluates the pieces strictly from
// left to right; there is no precedence within one level.
#include <cmath>

#include "interpreter/evaluation.h"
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

}  // namespace

DepthGuard::DepthGuard() : tooDeep_(++evaluationDepth > kMaxEvaluationDepth) {}
DepthGuard::~DepthGuard() { --evaluationDepth; }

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

OperatorChain::OperatorChain(std::u16string_view expression, int markerClass, int level,
                             bool removeLineBreaks)
    : marker_(markerClass, level),
      fields_(removeLineBreaks ? WithoutMarkedLineBreaks(expression, storage_) : expression,
              marker_.view()) {}

bool OperatorChain::Next(std::u16string_view& op, std::u16string_view& right) {
    if (!fields_.More()) return false;
    op = fields_.Next();
    right = fields_.More() ? fields_.Next() : std::u16string_view();
    return true;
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
    if (expression.find(kMarkerUnit) == std::u16string_view::npos) {
        return EvalTerm(env, expression, level, kind);
    }
    OperatorChain chain(expression, 1, level);
    Text result = EvalTerm(env, chain.First(), level, kind);
    std::u16string_view op, right;
    while (chain.Next(op, right)) {
        if (op == u"+") {
            result += EvalTerm(env, right, level, kind);
        } else {
            ShowEvaluatorMessage(Text(u"Invalid string operation detected (") + Text(op) + u")!");
        }
    }
    return result;
}

Text EvalArithmetic(const Env& outer, std::u16string_view expression, int level,
                    ExpressionKind kind) {
    if (expression.empty()) return Text(u"0");
    if (expression == u"0" || expression == u"1" || expression == u"2") return Text(expression);
    // Terms of an arithmetic expression never build SQL.
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    if (expression.find(kMarkerUnit) == std::u16string_view::npos) {
        Text value = EvalTerm(env, expression, level, kind);
        return level == 1 ? NormalisedNumber(std::move(value)) : value;
    }
    OperatorChain chain(expression, 1, level);
    Text accumulator(chain.First());
    std::u16string_view op, right;
    while (chain.Next(op, right)) {
        if (op == u"+" || op == u"-" || op == u"*") {
            Text left = EvalTerm(env, accumulator.view(), level, kind);
            Text rightValue = EvalTerm(env, right, level, kind);
            const char16_t sign = op[0];
            if (!HasFloatChars(left.view()) && !HasFloatChars(rightValue.view()) &&
                left.GetLength() < 5 && rightValue.GetLength() < 5) {
                long long l = TextToInt(left);
                long long r = TextToInt(rightValue);
                long long v = sign == u'+' ? l + r : sign == u'-' ? l - r : l * r;
                accumulator = IntToText(v);
            } else {
                double l = TextToDouble(left);
                double r = TextToDouble(rightValue);
                accumulator = FloatText(sign == u'+' ? l + r : sign == u'-' ? l - r : l * r);
            }
        } else if (op == u"/") {
            double r = TextToDouble(EvalTerm(env, right, level, kind));
            if (r == 0.0) {
                ShowEvaluatorMessage(u"Division By Zero Detected!");
                return Text(kDivisionByZeroText);
            }
            double l = TextToDouble(EvalTerm(env, accumulator.view(), level, kind));
            accumulator = FloatText(l / r);
        } else if (op == u"%") {
            int r = TextToInt(EvalTerm(env, right, level, kind));
            if (r == 0) {
                ShowEvaluatorMessage(u"Division By Zero Detected!");
                return Text(kDivisionByZeroText);
            }
            int l = TextToInt(EvalTerm(env, accumulator.view(), level, kind));
            // The remainder by -1 is 0; computing it would overflow for the
            // smallest integer.
            accumulator = IntToText(r == -1 ? 0 : l % r);
        } else {
            ShowEvaluatorMessage(Text(u"Invalid numeric operation detected (") + Text(op) + u")!");
        }
    }
    Text value = EvalTerm(env, accumulator.view(), level, kind);
    return level == 1 ? NormalisedNumber(std::move(value)) : value;
}

bool EvalCondition(const Env& outer, std::u16string_view condition, int level) {
    if (condition.empty()) return false;
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    OperatorChain chain(condition, 4, level);
    Text accumulator(chain.First());
    std::u16string_view joiner, right;
    while (chain.Next(joiner, right)) {
        // Both sides are always evaluated, the left one first.
        bool l = IsTrueText(EvalComparison(env, accumulator.view(), level));
        bool r = IsTrueText(EvalComparison(env, right, level));
        if (EqualsNoCase(joiner, u"AND")) {
            accumulator = Text(l && r ? u"1" : u"0");
        } else if (EqualsNoCase(joiner, u"OR")) {
            accumulator = Text(l || r ? u"1" : u"0");
        }
    }
    return IsTrueText(EvalComparison(env, accumulator.view(), level));
}

Text EvalComparison(const Env& outer, std::u16string_view comparison, int level) {
    if (comparison.empty()) return Text();
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    OperatorChain chain(comparison, 3, level, false);
    Text left(chain.First());
    for (;;) {
        bool numeric = EvalIsNumeric(env, left.view(), level) != 0;
        std::u16string_view op, right;
        if (!chain.Next(op, right)) {
            return numeric ? EvalArithmetic(env, left.view(), level, ExpressionKind::Condition)
                           : EvalText(env, left.view(), level, ExpressionKind::Condition);
        }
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
            double l = TextToDouble(EvalArithmetic(env, left.view(), level, ExpressionKind::Arithmetic));
            double r = TextToDouble(EvalArithmetic(env, right, level, ExpressionKind::Arithmetic));
            switch (which) {
                case Gt: holds = l > r; break;
                case Lt: holds = l < r; break;
                case Ge: holds = l >= r; break;
                case Le: holds = l <= r; break;
                case Eq: holds = l == r; break;
                default: holds = l != r; break;
            }
        } else {
            Text l = EvalText(env, left.view(), level, ExpressionKind::Text);
            Text r = EvalText(env, right, level, ExpressionKind::Text);
            switch (which) {
                case Gt: holds = !IsTextLessOrEqual(l.view(), r.view()); break;
                case Lt: holds = l.view() < r.view(); break;
                case Ge: holds = !(l.view() < r.view()); break;
                case Le: holds = IsTextLessOrEqual(l.view(), r.view()); break;
                case Eq: holds = l.view() == r.view(); break;
                default: holds = l.view() != r.view(); break;
            }
        }
        left = Text(holds ? u"1" : u"0");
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
