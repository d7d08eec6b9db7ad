// The operator evaluators of the expression language: text concatenation,
// arithmetic, comparisons and AND/OR conditions. Each cuts its expression at
// the marker of its class and level and evaluates the pieces strictly from
// left to right; there is no precedence within one level.
#include <cmath>

#include "data/sql_text.h"
#include "interpreter/evaluation.h"
#include "interpreter/parsed_expression.h"
#include "interpreter/services.h"

namespace wc::interp {

namespace {


constexpr std::u16string_view kMarkedLineBreak = u"\x11\r\n\x11";

bool HasFloatChars(std::u16string_view text) {
    for (char16_t u : text) {
        if (u == u'.' || u == u'e' || u == u'E') return true;
    }
    return false;
}

// Whether a level-1 arithmetic result keeps its text: plain number texts
// stay as written ("007", "1.50").
bool IsNormalNumber(std::u16string_view v) {
    return !v.empty() && IsPlainNumber(v) && v.front() != u'.' && v.back() != u'.';
}

// The value of a level-1 arithmetic result as a number text: plain number
// texts stay as written, anything else goes through atof.
Text NormalisedNumber(Text value) {
    if (value.IsEmpty()) return Text(u"0");
    if (IsNormalNumber(value.view())) return value;
    return DoubleToText(TextToDouble(value), 30, 10, false);
}

Text FloatText(double value) { return DoubleToText(value, 30, 10, false); }

// The running total of a chain while it is a number: what the operators
// read from it (what atoi and atof read from the text written after every
// operator, ten decimals and 15 significant digits, and whether that text may
// take the integer path: fewer than 5 units, no ".", "e" or "E") and a real
// as computed. A local of the chain's loop, so it stays in registers.
struct NumberTotal {
    ValueReading reading;
    double real = 0.0;
    bool isReal = false;

    // The total of the integer path or of a remainder (within 32 bits).
    void SetInteger(long long value) {
        isReal = false;
        reading.asInt = static_cast<int>(value);
        reading.asReal = static_cast<double>(value);
        reading.integerPath = value >= -999 && value <= 9999;
    }
    // The total of the real path; false for a value whose text must be
    // written now and read back.
    bool SetReal(double value) {
        double written = std::isfinite(value) ? RoundDouble(value, 10) : value;
        if (written == 0.0) written = 0.0;  // "0", never "-0"
        const bool integral = std::isfinite(written) && written == std::trunc(written);
        // Below 1e5 a value rounded to ten decimals has at most 15 significant
        // digits, as has an integer below 1e15: its text reads back as the
        // same double. Other values (more digits, the E+ form, INF) are
        // written and read from their text.
        if (!(std::fabs(written) < 1e5 || (integral && std::fabs(written) < 1e15))) return false;
        isReal = true;
        real = value;
        // atoi stops at the point; below 1e15 the whole part fits an int or
        // saturates as atoi does.
        const double whole = std::trunc(written);
        reading.asInt = whole >= 2147483647.0    ? 2147483647
                        : whole <= -2147483648.0 ? -2147483647 - 1
                                                 : static_cast<int>(whole);
        reading.asReal = written;
        reading.integerPath = integral && written >= -999 && written <= 9999;
        return true;
    }
};

// The value of an arithmetic chain: a number total, a literal standing alone,
// or a text. A number is written as text once, when asked for.
class ChainOperand {
public:
    ChainOperand() = default;
    ChainOperand(const ChainOperand&) = delete;
    ChainOperand& operator=(const ChainOperand&) = delete;

    // A term standing where its text is the value (a chain without operators,
    // or with none that applies): a literal's readings were taken when it
    // was cut; any other term is evaluated.
    void SetTerm(const Env& env, const ParsedTerm& term, int level, ExpressionKind kind) {
        if (term.form != TermForm::Literal || TermDepthReached()) {
            SetText(EvalParsedTerm(env, term, level, kind));
            return;
        }
        form_ = Form::Literal;
        reading_.integerPath = term.integerPath;
        reading_.asInt = term.asInt;
        reading_.asReal = term.asReal;
        literal_ = term.literal();
    }
    void SetNumber(const NumberTotal& number) {
        form_ = number.isReal ? Form::Real : Form::Integer;
        reading_ = number.reading;
        real_ = number.real;
    }
    void SetText(Text text) {
        form_ = Form::Text;
        text_ = std::move(text);
    }

    // What the operators read from a text: atoi, atof and the integer path.
    ValueReading TextReading() const {
        ValueReading reading;
        reading.integerPath = text_.GetLength() < 5 && !HasFloatChars(text_.view());
        reading.asInt = TextToInt(text_);
        reading.asReal = TextToDouble(text_);
        return reading;
    }
    // What the readers take from the written text, without writing it.
    NumberReading Reading() && {
        if (form_ == Form::Text) return NumberReading(std::move(text_));
        return NumberReading(reading_.asInt, reading_.asReal);
    }
    // Whether the written text is a plain number text that the normalisation
    // of a level-1 result keeps as it is.
    bool WrittenIsNormal() const {
        switch (form_) {
            case Form::Integer:
            // Only values whose text is plain decimals are kept as a number.
            case Form::Real: return true;
            case Form::Literal: return IsNormalNumber(literal_);
            case Form::Text: break;
        }
        return IsNormalNumber(text_.view());
    }
    // What ReadNumber reads from the written text of a value held as a
    // number; false for a text or a literal.
    bool WrittenReading(ValueReading& reading) const {
        switch (form_) {
            case Form::Integer: {
                // The text is of the value's low 32 bits, as Written gives it.
                const std::int32_t written = reading_.asInt;
                reading.asInt = written;
                reading.asReal = written;
                reading.integerPath = written >= -999 && written <= 9999;
                reading.plainDecimal = written >= -999999999 && written <= 999999999;
                return true;
            }
            case Form::Real:
                // Plain decimals below 1e9 in all; a whole number from there
                // on has more integer digits than the plain reader takes.
                reading.asInt = reading_.asInt;
                reading.asReal = reading_.asReal;
                reading.integerPath = reading_.integerPath;
                reading.plainDecimal = std::fabs(reading_.asReal) < 1e9;
                return true;
            case Form::Literal:
            case Form::Text: break;
        }
        return false;
    }
    Text Written() && {
        switch (form_) {
            case Form::Integer: return IntToText(reading_.asInt);
            case Form::Real: return FloatText(real_);
            case Form::Literal: return Text(literal_);
            case Form::Text: break;
        }
        return std::move(text_);
    }

private:
    enum class Form { Text, Integer, Real, Literal };

    Form form_ = Form::Text;
    ValueReading reading_;  // of a number or a literal
    double real_ = 0.0;     // as computed; written with ten decimals
    Text text_;
    std::u16string_view literal_;
};

// What a variable term reads as, below the nesting bound; false for any
// other term.
inline bool ReadVariableNumber(const Env& env, const ParsedTerm& term, ValueReading& reading) {
    switch (term.form) {
        case TermForm::TemporaryVariable:
            reading = env.context && term.index >= 0 && term.index < EventContext::kLocalVariableCount
                          ? ReadNumber(env.context->localVariables[static_cast<std::size_t>(term.index)])
                          : ValueReading();
            return true;
        case TermForm::ProjectVariable: reading = ProjectStoreOf(env.form, env.context).Number(term.index); return true;
        case TermForm::LocalVariable: reading = env.form.LocalVariables().Number(term.index); return true;
        default: return false;
    }
}

// The reading of a literal, taken when it was cut.
inline ValueReading LiteralReading(const ParsedTerm& term) {
    ValueReading reading;
    reading.integerPath = term.integerPath;
    reading.asInt = term.asInt;
    reading.asReal = term.asReal;
    return reading;
}

// What an operator reads from an operand inside a chain: a literal's
// readings were taken when it was cut, a variable is read where it is
// stored (its store keeps what its text reads as); any other term is
// evaluated and its text read. At the nesting bound (`deep`) every term is
// evaluated, and reads as "".
ValueReading ReadOperand(const Env& env, const ParsedTerm& term, int level, ExpressionKind kind, bool deep) {
    if (!deep) {
        if (term.form == TermForm::Literal) return LiteralReading(term);
        ValueReading stored;
        if (ReadVariableNumber(env, term, stored)) return stored;
    }
    return ReadNumber(EvalParsedTerm(env, term, level, kind));
}

// ReadOperand with the two most common operands, a literal and a project
// variable, read in place: the right operands of a chain.
inline ValueReading ReadRightOperand(const Env& env, const ParsedTerm& term, int level, ExpressionKind kind,
                                     bool deep) {
    if (!deep) {
        if (term.form == TermForm::Literal) return LiteralReading(term);
        if (term.form == TermForm::ProjectVariable) return ProjectStoreOf(env.form, env.context).Number(term.index);
    }
    return ReadOperand(env, term, level, kind, deep);
}

}  // namespace

constinit thread_local int evaluationDepth = 0;

bool ReadTermNumber(const Env& env, const ParsedTerm& term, ValueReading& reading) {
    return !TermDepthReached() && ReadVariableNumber(env, term, reading);
}

// Not constinit: clang does not take the text's default constructor as a
// constant expression. An object at namespace scope is made before main all
// the same, and reaching it costs no guard check.
const SqlBuildContext kNoSql{};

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
        units_[i] = UpperUnit(term[i]);
    }
}

bool IsPlainNumber(std::u16string_view text) {
    for (char16_t u : text) {
        if (!((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.')) return false;
    }
    return true;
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

VariableStore& FormProjectStore(FormHost& form) {
    return GetProjectVariableStore(form.App(), form.TablePrefix().view());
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
                result += right.literal();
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

namespace {

// The value of an arithmetic chain before a level-1 result is normalised:
// kept as a number where the operators left one. `fixed` is set for a value
// that is never normalised (the fixed answers and the division-by-zero text).
// The total is written into `total`, a new operand.
void ChainValue(const Env& outer, const ParsedCut& chain, int level, ExpressionKind kind, bool& fixed,
                ChainOperand& total) {
    const std::u16string_view expression = chain.source;
    if (expression.empty()) {
        fixed = true;
        total.SetText(Text(u"0"));
        return;
    }
    if (expression == u"0" || expression == u"1" || expression == u"2") {
        fixed = true;
        total.SetText(Text(expression));
        return;
    }
    // Terms of an arithmetic expression never build SQL.
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    const ParsedTerm& first = chain.First();
    if (!chain.hasMarker) {
        total.SetTerm(env, first, level, kind);
        return;
    }
    // Nested evaluations give their depth back, so the bound stands the same
    // for every operand of the chain.
    const bool deep = TermDepthReached();
    // The first operand is evaluated where the first operator needs it; a
    // chain whose operators are all invalid evaluates it at the end. The
    // total is then updated in place. At the nesting bound every operand
    // reads as "", so the total stays 0, which reads as "" does.
    NumberTotal number;
    // Set while the total is a text (a real written and read back), which
    // `total` then holds.
    bool written = false;
    bool started = false;
    // The left side is read field by field where the total keeps it: a copy
    // of the whole reading would load across the separate stores of the
    // operator before, which the processor cannot forward.
    auto left = [&]() -> const ValueReading& {
        if (!started) {
            started = true;
            number.reading = ReadOperand(env, first, level, kind, deep);
        }
        return number.reading;
    };
    auto setReal = [&](double value) {
        written = !number.SetReal(value);
        if (written) {
            total.SetText(FloatText(value));
            number.reading = total.TextReading();
        }
    };
    const std::size_t links = chain.LinkCount();
    const ParsedTerm* const fields = chain.fields.data();
    const std::size_t fieldCount = chain.fields.size();
    for (std::size_t i = 0; i < links; ++i) {
        std::u16string_view op = fields[2 * i + 1].text();
        const ParsedTerm& right = 2 * i + 2 < fieldCount ? fields[2 * i + 2] : chain.Right(i);
        const char16_t sign = op.size() == 1 ? op[0] : u'\0';
        if (sign == u'+' || sign == u'-' || sign == u'*') {
            const ValueReading& l = left();
            const ValueReading r = ReadRightOperand(env, right, level, kind, deep);
            if (l.integerPath && r.integerPath) {
                long long a = l.asInt;
                long long b = r.asInt;
                number.SetInteger(sign == u'+' ? a + b : sign == u'-' ? a - b : a * b);
                written = false;
            } else {
                double a = l.asReal;
                double b = r.asReal;
                setReal(sign == u'+' ? a + b : sign == u'-' ? a - b : a * b);
            }
        } else if (sign == u'/') {
            double r = ReadRightOperand(env, right, level, kind, deep).asReal;
            if (r == 0.0) {
                ShowEvaluatorMessage(u"Division By Zero Detected!");
                fixed = true;
                total.SetText(Text(kDivisionByZeroText));
                return;
            }
            double l = left().asReal;
            setReal(l / r);
        } else if (sign == u'%') {
            int r = ReadRightOperand(env, right, level, kind, deep).asInt;
            if (r == 0) {
                ShowEvaluatorMessage(u"Division By Zero Detected!");
                fixed = true;
                total.SetText(Text(kDivisionByZeroText));
                return;
            }
            int l = left().asInt;
            // The remainder by -1 is 0; computing it would overflow for the
            // smallest integer.
            number.SetInteger(r == -1 ? 0 : l % r);
            written = false;
        } else {
            ShowEvaluatorMessage(Text(u"Invalid numeric operation detected (") + Text(op) + u")!");
        }
    }
    if (!started) {
        total.SetTerm(env, first, level, kind);
    } else if (deep) {
        total.SetText(Text());
    } else if (!written) {
        total.SetNumber(number);
    }
}

}  // namespace

Text EvalArithmeticCut(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind) {
    bool fixed = false;
    ChainOperand value;
    ChainValue(env, chain, level, kind, fixed, value);
    if (level == 1 && !fixed && !value.WrittenIsNormal()) return NormalisedNumber(std::move(value).Written());
    return std::move(value).Written();
}

Text EvalArithmeticCut(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind, ValueReading& reading,
                       bool& known) {
    bool fixed = false;
    ChainOperand value;
    ChainValue(env, chain, level, kind, fixed, value);
    // A number's text is a plain number text, which the normalisation keeps.
    known = !fixed && value.WrittenReading(reading);
    if (level == 1 && !fixed && !value.WrittenIsNormal()) return NormalisedNumber(std::move(value).Written());
    return std::move(value).Written();
}

Text EvalArithmeticCutExact(const Env& env, const ParsedCut& chain, bool& exact) {
    bool fixed = false;
    ChainOperand total;
    ChainValue(env, chain, 1, ExpressionKind::Arithmetic, fixed, total);
    Text value = std::move(total).Written();
    if (fixed) {
        exact = true;
        return value;
    }
    // An empty value is 0, as it always is; blanks around a number are no
    // part of it.
    Text trimmed = value;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    exact = trimmed.IsEmpty() || IsNormalNumber(trimmed.view()) || IsSqlNumber(trimmed);
    return NormalisedNumber(std::move(value));
}

NumberReading EvalArithmeticReading(const Env& env, const ParsedCut& chain, int level, ExpressionKind kind) {
    // The fixed answers: "" is "0", and "0", "1" and "2" are themselves.
    const std::u16string_view source = chain.source;
    if (source.empty()) return NumberReading(0, 0.0);
    if (source.size() == 1 && source[0] >= u'0' && source[0] <= u'2') {
        const int digit = source[0] - u'0';
        return NumberReading(digit, digit);
    }
    // A lone literal gives the numbers read when it was cut, and a lone
    // variable is read where it is stored, when the text is what the chain
    // would give (a level-1 result keeps only a plain number text).
    if (!chain.hasMarker) {
        const ParsedTerm& term = chain.First();
        if (term.form == TermForm::Literal && !TermDepthReached() && (level != 1 || IsNormalNumber(term.literal()))) {
            return NumberReading(term.asInt, term.asReal);
        }
        ValueReading stored;
        if (ReadTermNumber(env, term, stored) && (level != 1 || stored.plainDecimal)) {
            return NumberReading(stored.asInt, stored.asReal);
        }
    }
    bool fixed = false;
    ChainOperand value;
    ChainValue(env, chain, level, kind, fixed, value);
    if (level == 1 && !fixed && !value.WrittenIsNormal()) {
        return NumberReading(NormalisedNumber(std::move(value).Written()));
    }
    return std::move(value).Reading();
}

bool EvalCondition(const Env& env, std::u16string_view condition, int level) {
    if (condition.empty()) return false;
    CutRef chain(condition, 4, level, true);
    return EvalConditionCut(env, *chain, level);
}

namespace {

enum Comparison { Gt, Lt, Ge, Le, Eq, Ne, Invalid };

// The comparison an operator text names: ">", "<", ">=", "<=", "=" or "<>".
Comparison ComparisonOf(std::u16string_view op) {
    if (op.size() == 1) {
        return op[0] == u'>' ? Gt : op[0] == u'<' ? Lt : op[0] == u'=' ? Eq : Invalid;
    }
    if (op.size() == 2 && op[0] == u'<') return op[1] == u'=' ? Le : op[1] == u'>' ? Ne : Invalid;
    if (op.size() == 2 && op[0] == u'>' && op[1] == u'=') return Ge;
    return Invalid;
}

// What atof reads from the arithmetic value of a cut: the same as
// EvalArithmeticReading(...).AsReal(), with its answers that need no
// evaluation given here without building a reading.
double EvalArithmeticReal(const Env& env, const ParsedCut& chain, int level) {
    const std::u16string_view source = chain.source;
    if (source.empty()) return 0.0;
    if (source.size() == 1 && source[0] >= u'0' && source[0] <= u'2') return source[0] - u'0';
    if (!chain.hasMarker) {
        const ParsedTerm& term = chain.First();
        if (term.form == TermForm::Literal && !TermDepthReached() && (level != 1 || IsNormalNumber(term.literal()))) {
            return term.asReal;
        }
        ValueReading stored;
        if (ReadTermNumber(env, term, stored) && (level != 1 || stored.plainDecimal)) return stored.asReal;
    }
    return EvalArithmeticReading(env, chain, level, ExpressionKind::Arithmetic).AsReal();
}

// The comparisons of a chain from left to right; the left side of each after
// the first is the truth of the one before, "1" or "0". True with that truth
// when the chain's value is the last comparison's "1" or "0"; false when it
// is the value of the lone first operand (all operators invalid or none),
// which `value` then holds.
bool CompareChain(const Env& outer, const ParsedCut& chain, int level, bool& truth, Text& value) {
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    // The left side: the first operand, then the last comparison's "1" or "0".
    const ParsedTerm* leftNode = &chain.First();
    std::u16string_view left = leftNode->text();
    auto arithmetic = [&](const ParsedTerm* node, std::u16string_view text, ExpressionKind kind) {
        return node ? EvalArithmeticCut(env, node->CutAt(1), level, kind) : EvalArithmetic(env, text, level, kind);
    };
    // What atof reads from the arithmetic value of a side.
    auto real = [&](const ParsedTerm* node, std::u16string_view text) {
        if (!node) return TextToDouble(EvalArithmetic(env, text, level, ExpressionKind::Arithmetic));
        return EvalArithmeticReal(env, node->CutAt(1), level);
    };
    auto join = [&](const ParsedTerm* node, std::u16string_view text, ExpressionKind kind) {
        return node ? EvalTextCut(env, node->CutAt(1), level, kind) : EvalText(env, text, level, kind);
    };
    for (std::size_t i = 0;; ++i) {
        if (i == chain.LinkCount() && !leftNode && !TermDepthReached()) {
            // "1" and "0" are numbers whose arithmetic value is themselves.
            truth = left == u"1";
            return true;
        }
        bool numeric = (leftNode ? EvalIsNumericOf(env, *leftNode, level) : EvalIsNumeric(env, left, level)) != 0;
        if (i == chain.LinkCount()) {
            value = numeric ? arithmetic(leftNode, left, ExpressionKind::Condition)
                            : join(leftNode, left, ExpressionKind::Condition);
            return false;
        }
        std::u16string_view op = chain.Operator(i);
        const ParsedTerm* rightNode = &chain.Right(i);
        const Comparison which = ComparisonOf(op);
        if (which == Invalid) {
            ShowEvaluatorMessage(Text(u"Invalid boolean operation detected (") + Text(op) + u")!");
            continue;
        }
        bool holds;
        if (numeric) {
            double l = real(leftNode, left);
            double r = real(rightNode, {});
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

// The truth of a comparison: IsTrueText of its value.
bool ComparisonHolds(const Env& env, const ParsedCut& chain, int level) {
    if (chain.source.empty()) return false;
    bool truth = false;
    Text value;
    if (CompareChain(env, chain, level, truth, value)) return truth;
    return IsTrueText(value);
}

}  // namespace

bool EvalConditionCut(const Env& outer, const ParsedCut& chain, int level) {
    if (chain.source.empty()) return false;
    Env env{outer.form, outer.context, NoSql(), outer.exportContext, outer.reportContext};
    // The first comparison, then the joined truth as "1" or "0".
    const ParsedTerm* first = &chain.First();
    std::u16string_view accumulator;
    auto compare = [&](const ParsedTerm* node, std::u16string_view text) {
        if (node) return ComparisonHolds(env, node->CutAt(3), level);
        // The joined truth is a lone number, its own value.
        if (!TermDepthReached()) return text == u"1";
        return IsTrueText(EvalComparison(env, text, level));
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

Text EvalComparisonCut(const Env& env, const ParsedCut& chain, int level) {
    if (chain.source.empty()) return Text();
    bool truth = false;
    Text value;
    if (CompareChain(env, chain, level, truth, value)) return Text(truth ? u"1" : u"0");
    return value;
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
