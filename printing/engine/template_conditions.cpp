// The condition commands IF, IA, IO, EL and /IF. They set and clear one
// switch of the job, outputEnabled; the generators skip every other command
// while it is clear. Blocks do not nest: the first /IF enables output again.
#include <string_view>

#include "foundation/numbers.h"
#include "printing/engine/print_job.h"

namespace wc {

namespace {

// Index passed to PrintText for the message that starts the error reported when a condition
// command has the wrong number of parameters.
constexpr int kWrongArgumentsText = 5;

// One condition command: its name, the exact parameter count it needs, and the error code reported
// with the name when the count differs.
struct ConditionRule {
    std::u16string_view name;
    int parameters;
    int errorCode;
};

constexpr ConditionRule kConditionRules[] = {
    {u"IF", 4, 19}, {u"IA", 8, 20}, {u"IO", 8, 21}, {u"EL", 0, 1005}, {u"/IF", 0, 22},
};

}  // namespace

// Resolves the right-hand operand. First it drops the first and last characters when the text
// starts with an apostrophe, so 'abc' becomes abc. Then memory references are replaced: "[MM3]"
// has length 5, so Mid(3, 1) gives "3" and the result is mmValues[3]. A number outside
// 0..kMemoryVariableCount-1 gives an empty text.
Text PrintJob::ConditionRightValue(const Text& written) const {
    Text right = written;
    if (right.StartsWith(u"'")) right = right.Left(right.GetLength() - 1).Mid(1);
    auto memory = [this](const Text& number) {
        const int n = TextToInt(number);
        return n < 0 || n >= kMemoryVariableCount ? Text() : mmValues[n];
    };
    const int length = right.GetLength();
    if (right.StartsWith(u"[MM")) right = memory(right.Mid(3, length - 4));
    if (right.StartsWith(u"[<MM")) right = memory(right.Mid(4, right.GetLength() - 6));
    if (right.StartsWith(u"[<RVAR(")) {
        right = memory(right.Mid(7, right.GetLength() - 10));
    } else if (right.StartsWith(u"[<RVAR")) {
        right = memory(right.Mid(6, right.GetLength() - 8));
    }
    return right;
}

// The operator letters A to F compare both sides as numbers through TextToDouble, while G and H
// compare the texts exactly. For example, left "10" and right "9" give true with A (10 > 9) and
// false with G. An operator longer than one character, or an unknown letter, gives nullopt.
std::optional<bool> PrintJob::EvaluateComparison(const Text* p) {
    const Text left = FormatFieldValue(p[0], p[1], u"N", u"-1");
    const Text right = ConditionRightValue(p[3]);
    if (p[2].GetLength() != 1) return std::nullopt;
    const double l = TextToDouble(left);
    const double r = TextToDouble(right);
    switch (p[2].GetAt(0)) {
    case u'A': return l > r;
    case u'B': return l < r;
    case u'C': return l == r;
    case u'D': return l >= r;
    case u'E': return l <= r;
    case u'F': return l != r;
    case u'G': return left == right;
    case u'H': return !(left == right);
    default: return std::nullopt;
    }
}

// Returns 1 both when a condition command is done and when the name is not a condition command, so
// other commands pass through. It returns 0 only after reporting a wrong parameter count.
int PrintJob::ExecuteConditionCommand(const TemplateCommand& command) {
    const ConditionRule* rule = nullptr;
    for (const ConditionRule& entry : kConditionRules) {
        if (command.name.EqualsNoCase(entry.name)) rule = &entry;
    }
    if (rule == nullptr) return 1;
    if (command.count != rule->parameters) {
        ReportError(rule->errorCode, PrintText(kWrongArgumentsText) + Text(rule->name));
        return 0;
    }
    const Text* p = command.parameters.data();
    if (rule->name == u"IF") {
        // An IF whose operator is invalid leaves outputEnabled as it was.
        if (const std::optional<bool> result = EvaluateComparison(p)) outputEnabled = *result ? 1 : 0;
    } else if (rule->name == u"IA" || rule->name == u"IO") {
        // Both comparisons are evaluated; one without an operator letter
        // counts as false.
        const bool first = EvaluateComparison(p).value_or(false);
        // The second comparison takes parameters 5 to 8.
        const bool second = EvaluateComparison(p + 4).value_or(false);
        outputEnabled = (rule->name == u"IA" ? first && second : first || second) ? 1 : 0;
    } else if (rule->name == u"EL") {
        // EL inverts the switch, so after an IF that cleared output, EL enables it until /IF.
        outputEnabled = outputEnabled ? 0 : 1;
    } else {
        outputEnabled = 1;
    }
    return 1;
}

}  // namespace wc
