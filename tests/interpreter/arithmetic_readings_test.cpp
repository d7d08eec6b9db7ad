// Numbers handed on without their text: the value of an arithmetic
// expression as a built-in argument or a side of a comparison must be
// exactly what TextToInt and TextToDouble read from the text the arithmetic
// evaluator writes, over values whose text rounding matters (halves,
// negative zero, huge and tiny numbers, texts that only look like numbers).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"
#include "interpreter/evaluation.h"
#include "interpreter/functions/builtin_functions.h"
#include "interpreter/parsed_expression.h"

namespace wc {
namespace {

using test::Mark;
using test::Op;

// Texts of awkward numbers, stored in VAR(1) or written as a literal term.
const char16_t* const kValues[] = {
    u"0",        u"2.5",       u"-2.5",          u"0.5",        u"-0",           u"-0.0",
    u"007",      u"1.50",      u".5",            u"5.",         u"+3",           u"9999",
    u"-999",     u"10000",     u"-1000",         u"2147483647", u"2147483648",   u"-2147483649",
    u"1e5",      u"1E-7",      u"1e300",         u"-1e300",     u"1e-300",       u"4.9406564584124654e-324",
    u"0.1",      u"0.00000000005", u"-0.00000000005", u"0.00000000015", u"99999.99999999995",
    u"123456789012345678", u"99999999999999.9", u"1.23456789012345e-7", u"2.675", u"1.005",
    u"  12abc",  u"abc",       u"",              u"0x10",       u"1,5",          u"1e",
    u"-",        u"3.14159265358979", u"1",       u"2",
};

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

class ArithmeticReadings : public ::testing::Test {
protected:
    test::TestInterpreterState app;
    test::FakeForm form{app};
    test::RecordingPresenter presenter;
    std::unique_ptr<EventContext> context = MakeEventContext(form);
    ExportContext noExport;
    ReportContext noReport;
    interp::Env env{form, context.get(), interp::NoSql(), noExport, noReport};

    // The operands of a value: VAR(1), LVAR(1) and TVAR(1) holding it, and
    // the value as a literal term (a number or a word) where it can be one.
    std::vector<Text> Operands(const char16_t* value) {
        app.ProjectVariables.Set(1, Text(value), true, VariableStore::kNumeric);
        form.LocalVariables().Set(1, Text(value), true, VariableStore::kNumeric);
        interp::SetTemporaryVariable(*context, 1, Text(value), true, VariableStore::kNumeric);
        std::vector<Text> operands = {Text(u"VAR(1)"), Text(u"LVAR(1)"), Text(u"TVAR(1)")};
        if (value[0] != u'\0') operands.push_back(Text(value));
        return operands;
    }

    // Expressions of an operand at a level: alone, in each operator and
    // after one, and inside parentheses.
    static std::vector<Text> Shapes(const Text& x, int level) {
        auto op = [level](const char16_t* token) { return Op(token, 1, level); };
        return {
            x,
            x + op(u"+") + u"0",
            Text(u"0") + op(u"+") + x,
            x + op(u"*") + u"1",
            x + op(u"-") + u"0.5",
            x + op(u"*") + u"3",
            x + op(u"/") + u"3",
            x + op(u"/") + u"1",
            x + op(u"%") + u"7",
            x + op(u"+") + x,
            x + op(u"*") + u"100000",
            x + op(u"/") + u"0",
            Text(u"(") + x + Op(u"+", 1, level + 1) + u"0)",
        };
    }
};

TEST_F(ArithmeticReadings, TheNumberHandedOnIsWhatTheTextReadsAs) {
    for (const char16_t* value : kValues) {
        for (const Text& x : Operands(value)) {
            for (int level : {1, 2}) {
                for (const Text& shape : Shapes(x, level)) {
                    interp::CutRef cut(shape.view(), 1, level, true);
                    Text written = interp::EvalArithmeticCut(env, *cut, level, ExpressionKind::Arithmetic);
                    interp::NumberReading reading =
                        interp::EvalArithmeticReading(env, *cut, level, ExpressionKind::Arithmetic);
                    std::string what = Text(value).ToUtf8() + " in " + shape.ToUtf8() + " at level " +
                                       std::to_string(level) + " written " + written.ToUtf8();
                    EXPECT_EQ(reading.AsInt(), TextToInt(written)) << what;
                    EXPECT_EQ(Bits(reading.AsReal()), Bits(TextToDouble(written))) << what;
                    // The reading handed to a store with the text is what the
                    // store would read from the text itself.
                    ValueReading handed;
                    bool known = false;
                    EXPECT_EQ(interp::EvalArithmeticCut(env, *cut, level, ExpressionKind::Arithmetic, handed, known),
                              written)
                        << what;
                    interp::AssignToTarget(form, {interp::AssignTarget::Kind::Project, 2}, u"VAR(2)", written, true,
                                           VariableStore::kNumeric, context.get(), known ? &handed : nullptr);
                    const ValueReading stored = app.ProjectVariables.Number(2);
                    const ValueReading read = ReadNumber(written);
                    EXPECT_EQ(stored.asInt, read.asInt) << what;
                    EXPECT_EQ(Bits(stored.asReal), Bits(read.asReal)) << what;
                    EXPECT_EQ(stored.integerPath, read.integerPath) << what;
                    EXPECT_EQ(stored.plainDecimal, read.plainDecimal) << what;
                }
            }
        }
    }
}

// Inside an operator chain a variable is read where it is stored; it counts
// exactly as a literal of the same text, which is read when it is cut.
TEST_F(ArithmeticReadings, VariablesCountAsLiteralsOfTheirTexts) {
    for (const char16_t* value : kValues) {
        if (value[0] == u'\0') continue;
        app.ProjectVariables.Set(1, Text(value), true, VariableStore::kNumeric);
        form.LocalVariables().Set(1, Text(value), true, VariableStore::kNumeric);
        interp::SetTemporaryVariable(*context, 1, Text(value), true, VariableStore::kNumeric);
        for (int level : {1, 2}) {
            const std::vector<Text> literal = Shapes(Text(value), level);
            for (const char16_t* reference : {u"VAR(1)", u"LVAR(1)", u"TVAR(1)"}) {
                const std::vector<Text> read = Shapes(Text(reference), level);
                for (std::size_t i = 0; i < read.size(); ++i) {
                    EXPECT_EQ(EvaluateArithmetic(form, read[i].view(), context.get(), level),
                              EvaluateArithmetic(form, literal[i].view(), context.get(), level))
                        << Text(value).ToUtf8() << " in " << read[i].ToUtf8() << " at level " << level;
                }
            }
        }
    }
}

// The built-ins that take numbers give what their bodies give for the texts
// of their arguments.
TEST_F(ArithmeticReadings, BuiltinsReceiveTheNumbersOfTheirArgumentTexts) {
    const Text word(u"abcdefghij");
    for (const char16_t* value : kValues) {
        for (const Text& x : Operands(value)) {
            for (const Text& shape : Shapes(x, 2)) {
                const Text argument = EvaluateArithmetic(form, shape.view(), context.get(), 2);
                auto call = [&](const char16_t* keyword, std::initializer_list<Text> arguments) {
                    Text term(keyword);
                    bool first = true;
                    for (const Text& a : arguments) {
                        if (!first) term += Mark(2);
                        term += a;
                        first = false;
                    }
                    return EvaluateTerm(form, (term + u")").view(), context.get());
                };
                const std::string what = Text(value).ToUtf8() + " in " + shape.ToUtf8();
                EXPECT_EQ(call(u"ROUND(", {shape, u"2"}), builtins::Round(argument, u"2")) << what;
                EXPECT_EQ(call(u"ROUND(", {u"2.675", shape}), builtins::Round(u"2.675", argument)) << what;
                EXPECT_EQ(call(u"LEFT(", {u"\"abcdefghij\"", shape}), builtins::Left(word, argument)) << what;
                EXPECT_EQ(call(u"MID(", {u"\"abcdefghij\"", shape, shape}), builtins::Mid(word, argument, argument))
                    << what;
                EXPECT_EQ(call(u"FLOOR(", {shape}), builtins::Floor(argument)) << what;
                EXPECT_EQ(call(u"ABS(", {shape}), builtins::Abs(argument)) << what;
                EXPECT_EQ(call(u"POWER(", {shape, u"1"}), builtins::Power(argument, u"1")) << what;
            }
        }
    }
}

// A term inside an expression is classified once, when its expression is
// cut; it gives what the term gives when it is evaluated on its own.
TEST_F(ArithmeticReadings, TermsInExpressionsGiveWhatTheyGiveAlone) {
    app.ProjectVariables.Set(1, Text(u"2.5"), true, VariableStore::kNumeric);
    const Text terms[] = {
        Text(u"ROUND(VAR(1)") + Mark(2) + u"0)",
        Text(u"round(7.25") + Mark(2) + u"1)",
        Text(u"RIGHT(\"abcdef\"") + Mark(2) + u"2)",
        Text(u"DAY(\"20190205\")"),
        Text(u"DATEDIFF(\"20190101\"") + Mark(2) + u"\"20190110\")",
        Text(u"LEFT(\"abc\"") + Mark(2) + u"2)",
        Text(u"MID(\"abcdef\"") + Mark(2) + u"2" + Mark(2) + u"3)",
        Text(u"ROUND(2.5"),   // no final ")"
        Text(u"DATESYS()x"),  // a keyword without arguments, then more
        Text(u"DQUOTE"),
        Text(u"RECORDCOUNT"),
        Text(u"R2D2"),
        Text(u"D"),
        Text(u"ROUND"),
        Text(u"RVAR(1)"),
        Text(u"DYN_VAR(\"x\")"),
    };
    for (const Text& term : terms) {
        presenter.messages.clear();
        const Text alone = EvaluateTerm(form, term.view(), context.get());
        const std::size_t messages = presenter.messages.size();
        EXPECT_EQ(EvaluateText(form, (term + Op(u"+") + u"\"\"").view(), context.get()), alone) << term.ToUtf8();
        EXPECT_EQ(presenter.messages.size(), 2 * messages) << term.ToUtf8();
        EXPECT_EQ(EvaluateArithmetic(form, (term + Op(u"*") + u"1").view(), context.get()),
                  EvaluateArithmetic(form, (alone + Op(u"*") + u"1").view(), context.get()))
            << term.ToUtf8();
    }
}

// Whether a comparison side is numeric is answered from what its first term
// was found to be when that decides it; the answer is the one its text gives.
TEST_F(ArithmeticReadings, ASideIsNumericAsItsTextSays) {
    const Text sides[] = {
        Text(u"VAR(1)"), Text(u"LVAR(1)"), Text(u"TVAR(1)"), Text(u"CTRL(1)"), Text(u"CTRL(2)"),
        Text(u"VAR(1"), Text(u"var(1)"), Text(u"\"a\""), Text(u"5"), Text(u"abc"), Text(u"  12abc"),
        Text(u"ROUND(1") + Mark(2) + u"2)", Text(u"LEFT(\"ab\"") + Mark(2) + u"1)", Text(u"DATESYS()"),
        Text(u"(VAR(1))"), Text(u"5") + Op(u"+") + u"VAR(1)", Text(u"VAR(1)") + Op(u"+") + u"1",
        Text(u"\"a\"") + Op(u"+") + u"VAR(1)", Text(u"PI"), Text(u"ERRORMSG"), Text(u"RVAR(1)"),
        Text(u"DYN_VAR(\"x\")"),
    };
    form.controls[1].type = ControlValueType::Numeric;
    for (std::uint8_t flag : {VariableStore::kNumeric, VariableStore::kText}) {
        app.ProjectVariables.Set(1, Text(u"1"), true, flag);
        form.LocalVariables().Set(1, Text(u"1"), true, flag);
        interp::SetTemporaryVariable(*context, 1, Text(u"1"), true, flag);
        for (const Text& side : sides) {
            auto cut = interp::CutExpression(side.view(), 3, 1, false, false);
            EXPECT_EQ(interp::EvalIsNumericOf(env, cut->cut->First(), 1), interp::EvalIsNumeric(env, side.view(), 1))
                << side.ToUtf8() << " with flag " << int(flag);
        }
    }
}

// A numeric comparison compares what atof reads from the arithmetic texts of
// its sides at the comparison's level.
TEST_F(ArithmeticReadings, ComparisonsCompareTheNumbersOfTheSideTexts) {
    const Text rights[] = {Text(u"0"), Text(u"0.5"), Text(u"2.5"), Text(u"VAR(2)"),
                           Text(u"VAR(2)") + Op(u"/") + u"3"};
    app.ProjectVariables.Set(2, Text(u"-0.5"), true, VariableStore::kNumeric);
    for (const char16_t* value : kValues) {
        for (const Text& x : Operands(value)) {
            for (const Text& shape : Shapes(x, 1)) {
                for (const Text& right : rights) {
                    const double l = TextToDouble(EvaluateArithmetic(form, shape.view(), context.get()));
                    const double r = TextToDouble(EvaluateArithmetic(form, right.view(), context.get()));
                    const std::string what = Text(value).ToUtf8() + " in " + shape.ToUtf8() + " against " +
                                             right.ToUtf8();
                    auto holds = [&](const char16_t* op) {
                        return EvaluateCondition(form, (shape + Op(op, 3) + right).view(), context.get());
                    };
                    EXPECT_EQ(holds(u">"), l > r) << what;
                    EXPECT_EQ(holds(u"<"), l < r) << what;
                    EXPECT_EQ(holds(u"="), l == r) << what;
                    EXPECT_EQ(holds(u"<>"), l != r) << what;
                }
            }
        }
    }
}

}  // namespace
}  // namespace wc
