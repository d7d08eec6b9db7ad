// The expression language: text and arithmetic evaluation, comparisons and
// conditions, the numeric-or-text classification, terms and constants, and
// the frame of the built-in functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "fixtures.h"
#include "interpreter/builtin_call.h"
#include "interpreter/services.h"
#include "interpreter/table_hints.h"
#include "platform/device_fs.h"

namespace wc {
namespace {

using test::Expr;
using test::Mark;
using test::Op;

// Fixture shared by the expression tests: the interpreter state, a fake form bound to it, a
// presenter whose shown messages the tests inspect, and an event context made for the form.
class ExpressionTest : public ::testing::Test {
protected:
    test::TestInterpreterState app;
    test::FakeForm form{app};
    test::RecordingPresenter presenter;
    std::unique_ptr<EventContext> context = MakeEventContext(form);

    // The context's error, record count and last choice point at the shared fields of the state.
    // Terms such as ERRORCODE and RECORDCOUNT then read whatever a test stores in app.
    void SetUp() override {
        context->error = &app.SharedActionError;
        context->recordCount = &app.SharedRecordCount;
        context->lastChoice = &app.SharedLastChoice;
    }
    // Text_ and Arith run at level 1 unless told otherwise. The level decides which operator
    // markers belong to the expression being evaluated. Results are turned into UTF-8 so they
    // compare with narrow literals.
    std::string Text_(const Text& e, int level = 1) {
        return EvaluateText(form, e, context.get(), level).ToUtf8();
    }
    std::string Arith(const Text& e, int level = 1) {
        return EvaluateArithmetic(form, e, context.get(), level).ToUtf8();
    }
};

TEST_F(ExpressionTest, TextJoinsTermsAndReportsOtherOperators) {
    struct Case {
        const char* name;
        Text expression;
        const char* value;
        // Null when the case must show no message at all.
        const char* message;
    };
    const Case cases[] = {
        {"empty", Text(), "", nullptr},
        {"unknown word", Text(u"abc"), "abc", nullptr},
        {"join", Expr({Text(u"\"ab\""), Op(u"+"), Text(u"\"cd\"")}), "abcd", nullptr},
        {"minus", Expr({Text(u"\"ab\""), Op(u"-"), Text(u"\"cd\"")}), "ab",
         "Invalid string operation detected (-)!\r\nPlease contact your software vendor to solve this problem."},
        {"trailing operator", Expr({Text(u"\"ab\""), Op(u"+")}), "ab", nullptr},
        {"no operator token", Expr({Text(u"\"ab\""), Mark(1), Text(u"\"cd\"")}), "ab",
         "Invalid string operation detected (\"cd\")!\r\nPlease contact your software vendor to solve this problem."},
        {"marked line break", Expr({Text(u"\"a\""), Text(u"\x11\r\n\x11"), Op(u"+"), Text(u"\"b\"")}), "ab",
         nullptr},
        {"level 10", Expr({Text(u"\"a\""), Op(u"+", 1, 10), Text(u"\"b\"")}), "ab", nullptr},
    };
    for (const Case& c : cases) {
        // Messages are cleared per case, so each count below belongs to one expression.
        presenter.messages.clear();
        // The one case whose operator is built with level 10 must also be evaluated at level 10.
        // The level is found by searching the expression for that marker; every other case runs at
        // level 1.
        int level = c.expression.Find(Mark(1, 10).view()) >= 0 ? 10 : 1;
        EXPECT_EQ(Text_(c.expression, level), c.value) << c.name;
        // A case with a message must show exactly one. A case without must show none, even when
        // the result keeps only the left term.
        if (c.message) {
            ASSERT_EQ(presenter.messages.size(), 1u) << c.name;
            EXPECT_EQ(presenter.messages[0], c.message) << c.name;
        } else {
            EXPECT_TRUE(presenter.messages.empty()) << c.name;
        }
    }
    // Markers of a deeper level leave one unknown term, returned whole.
    Text deeper = Expr({Text(u"abc"), Op(u"+", 1, 2), Text(u"def")});
    // At level 1 the level-2 operator is not recognised, so the whole text is one unknown term and
    // comes back unchanged, markers included.
    EXPECT_EQ(EvaluateText(form, deeper, context.get()), deeper);
}

// Examples of reading and writing numbers. "12ab" reads as 12 and "hello" as 0. 10 / 3 is written
// with ten decimals, "3.3333333333". A quotient too large for 15 significant digits is written
// with an exponent. -2147483648 % -1 gives 0 rather than an overflow. Quoted texts are read as
// numbers, so "4" - "6" gives -2.
TEST_F(ExpressionTest, ArithmeticAppliesOperatorsLeftToRight) {
    struct Case {
        std::u16string left;
        const char16_t* op;
        std::u16string right;
        const char* value;
    };
    const Case cases[] = {
        {u"2", u"+", u"3", "5"},
        {u"10000", u"+", u"1", "10001"},
        {u"7", u"/", u"2", "3.5"},
        {u"6", u"/", u"3", "2"},
        {u"10", u"/", u"3", "3.3333333333"},
        {u"2", u"/", u"3", "0.6666666667"},
        {u"0.1", u"+", u"0.2", "0.3"},
        {u"7", u"%", u"3", "1"},
        {u"-7", u"%", u"3", "-1"},
        {u"1.5", u"*", u"2", "3"},
        {u"12ab", u"+", u"1", "13"},
        {u"hello", u"+", u"1", "1"},
        {u"9999", u"*", u"9999", "99980001"},
        {u"99999", u"*", u"2", "199998"},
        {u"1", u"/", u"0.5", "2"},
        {u"0.000000000001", u"/", u"1", "0"},
        {u"123456789012345678", u"/", u"1", "123456789012346E+3"},
        {u"-2147483648", u"%", u"-1", "0"},
        {u"\"4\"", u"-", u"\"6\"", "-2"},
    };
    for (const Case& c : cases) {
        Text e = Expr({Text(c.left), Op(c.op), Text(c.right)});
        EXPECT_EQ(Arith(e), c.value) << Text(c.left).ToUtf8() << Text(c.op).ToUtf8() << Text(c.right).ToUtf8();
    }
    // No case in the table shows a message.
    EXPECT_TRUE(presenter.messages.empty());
    // No precedence within a level: ("1" + "2") * "3".
    EXPECT_EQ(Arith(Expr({Text(u"\"1\""), Op(u"+"), Text(u"\"2\""), Op(u"*"), Text(u"\"3\"")})), "9");
    // An operator with no right term leaves the left total as it is.
    EXPECT_EQ(Arith(Expr({Text(u"1"), Op(u"+")})), "1");
}

// Within one chain each running total is read back as the text it would be
// written as: ten decimals and 15 significant digits, the integer path only
// for short texts without ".", "e" or "E", and texts that hold no number
// ("INF") read as 0.
TEST_F(ExpressionTest, ArithmeticChainsReadEachRunningTotalAsItsText) {
    struct Case {
        const char* name;
        std::vector<const char16_t*> chain;  // term, operator, term, ...
        const char* value;
    };
    // Worked traces. 10 / 3 is written "3.3333333333", and times 3 gives 9.9999999999, not 10. In
    // 5000 + 5000 + 1 the total "10000" has five characters, so the last step uses doubles.
    // 99999999 squared needs 16 digits and is written "999999980000000E+1", so the final + 1 is
    // lost. 1e308 * 10 is written "INF", which reads as 0, so + 5 gives 5. 3000000000 saturates to
    // 2147483647, and % 7 gives 1.
    const Case cases[] = {
        {"thirds stay rounded", {u"10", u"/", u"3", u"*", u"3"}, "9.9999999999"},
        {"third times three", {u"1", u"/", u"3", u"*", u"3"}, "0.9999999999"},
        {"float total back to integer path", {u"1.5", u"+", u"1.5", u"+", u"1"}, "4"},
        {"tenths", {u"0.1", u"*", u"3", u"*", u"10"}, "3"},
        {"five digits leave the integer path", {u"5000", u"+", u"5000", u"+", u"1"}, "10001"},
        {"negative four units", {u"-999", u"-", u"1", u"-", u"1"}, "-1001"},
        {"products grow past 32 bits", {u"9999", u"*", u"9999", u"*", u"9999"}, "999700029999"},
        {"sixteen digits", {u"99999999", u"*", u"99999999", u"+", u"1"}, "999999980000000E+1"},
        {"exponent text", {u"1e2", u"+", u"1"}, "101"},
        {"blank before digits", {u"\" 12\"", u"+", u"1"}, "13"},
        {"remainder of a fraction", {u"10", u"/", u"4", u"%", u"2"}, "0"},
        {"remainder of a saturated integer", {u"3000000000", u"%", u"7"}, "1"},
        {"overflow reads as zero", {u"1e308", u"*", u"10", u"+", u"5"}, "5"},
        {"overflow at the end", {u"1e308", u"*", u"10"}, "0"},
        {"negative zero", {u"-0.000000000001", u"*", u"1"}, "0"},
        {"text then number", {u"\"abc\"", u"+", u"2", u"*", u"3"}, "6"},
        {"large integer division", {u"123456789012", u"/", u"7", u"*", u"7"}, "123456789012"},
        {"minus small fraction", {u"100000", u"-", u"0.00001"}, "99999.99999"},
    };
    for (const Case& c : cases) {
        // The same chain is built with operator markers of the given level. It can then run at
        // level 1 and, wrapped in parentheses, at level 2.
        auto chain = [&](int level) {
            Text e;
            for (std::size_t i = 0; i < c.chain.size(); ++i)
                e += i % 2 ? Op(c.chain[i], 1, level) : Text(c.chain[i]);
            return e;
        };
        EXPECT_EQ(Arith(chain(1)), c.value) << c.name;
        // A parenthesised chain is evaluated one level down and must follow the same text round
        // trip, giving the same total.
        EXPECT_EQ(Arith(Text(u"(") + chain(2) + u")"), c.value) << c.name << " (in parentheses)";
    }
    EXPECT_TRUE(presenter.messages.empty());
}

// The same rules written the long way: every running total written as text
// after each operator and read back by the next. Chains drawn from operands
// near the edges of those rules must give the same text.
TEST_F(ExpressionTest, ArithmeticChainsMatchTotalsWrittenAfterEveryOperator) {
    // Marks a text that leaves the integer path: any ".", "e" or "E".
    auto hasFloatChars = [](const Text& t) {
        return t.Find(u'.') >= 0 || t.Find(u'e') >= 0 || t.Find(u'E') >= 0;
    };
    // The text a floating total becomes before the next operator reads it. The evaluator must
    // produce the same text for the comparison to hold.
    auto written = [](double v) { return DoubleToText(v, 30, 10, false); };
    // Reference evaluation, one operator at a time, writing the running total back to text after
    // each step.
    auto longWay = [&](const std::vector<Text>& operands, const std::vector<char16_t>& ops) {
        Text total = operands[0];
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const Text& right = operands[i + 1];
            const char16_t op = ops[i];
            // "/" tests the divisor as a double, "%" as an integer, so "% 0.5" is also a division
            // by zero. The fault text ends the whole chain, matching the evaluator's early stop.
            if (op == u'/' || op == u'%') {
                if (op == u'/' ? TextToDouble(right) == 0.0 : TextToInt(right) == 0)
                    return Text(kDivisionByZeroText);
                int r = TextToInt(right);
                total = op == u'/' ? written(TextToDouble(total) / TextToDouble(right))
                                   : IntToText(r == -1 ? 0 : TextToInt(total) % r);
            } else if (!hasFloatChars(total) && !hasFloatChars(right) && total.GetLength() < 5 &&
                       right.GetLength() < 5) {
                long long l = TextToInt(total), r = TextToInt(right);
                // The sum is taken in long long and then narrowed to int, as the evaluator's
                // integer path does.
                total = IntToText(static_cast<int>(op == u'+' ? l + r : op == u'-' ? l - r : l * r));
            } else {
                double l = TextToDouble(total), r = TextToDouble(right);
                total = written(op == u'+' ? l + r : op == u'-' ? l - r : l * r);
            }
        }
        // A total that is a plain run of signs, digits and points, not starting or ending with
        // ".", is returned as it is. Anything else, such as an exponent form or "INF", is read and
        // rewritten. A chain ending in overflow therefore gives "0".
        std::u16string_view v = total.view();
        bool plain = !v.empty() && v.find_first_not_of(u"0123456789+-.") == std::u16string_view::npos &&
                     v.front() != u'.' && v.back() != u'.';
        return plain ? total : written(TextToDouble(total));
    };
    // Operands chosen near the rules' edges: four versus five characters, exponent forms in both
    // cases, values past 32 bits, a fraction that rounds away at ten decimals, and 1e300 to
    // overflow.
    const char16_t* pool[] = {u"0", u"1", u"-1", u"3", u"7", u"10", u"0.1", u"0.3", u"2.5", u"-0.25",
                              u"9999", u"-999", u"10000", u"123456.789", u"99999999", u"1e5", u"1E-3",
                              u"3000000000", u"0.0000000001", u"12345678901234", u"99999.99999", u"1e300"};
    const char16_t opUnits[] = {u'+', u'-', u'*', u'/', u'%'};
    // The fixed seed makes the 20000 chains the same on every run, so a failure can be reproduced
    // from its printed expression.
    std::mt19937 draw(24);
    for (int n = 0; n < 20000; ++n) {
        std::vector<Text> operands{Text(pool[draw() % std::size(pool)])};
        std::vector<char16_t> ops;
        Text expression = operands[0];
        // Each chain has between one and six operators.
        for (int k = 0, count = 1 + static_cast<int>(draw() % 6); k < count; ++k) {
            ops.push_back(opUnits[draw() % std::size(opUnits)]);
            operands.emplace_back(pool[draw() % std::size(pool)]);
            expression += Op(Text(ops.back()).c_str()) + operands.back();
        }
        // ASSERT stops at the first mismatch, so one bad rule prints one expression instead of
        // thousands.
        ASSERT_EQ(Arith(expression), longWay(operands, ops).ToUtf8()) << expression.ToUtf8();
    }
    // Chains that divide by zero show messages. They are cleared so the check does not depend on
    // how many occurred.
    presenter.messages.clear();
}

// A lone term follows the same plain-text rule as a final total. "007" and the stored "1.50" come
// back as written. ".5", "5." and "1e3" are read and rewritten. "abc" reads as 0 at level 1 but
// comes back whole at level 2.
TEST_F(ExpressionTest, ArithmeticShortcutsAndNormalisation) {
    EXPECT_EQ(Arith(Text()), "0");
    EXPECT_EQ(Arith(Text(u"2")), "2");
    EXPECT_EQ(Arith(Text(u"abc")), "0");
    EXPECT_EQ(Arith(Text(u"abc"), 2), "abc");
    EXPECT_EQ(Arith(Text(u"007")), "007");
    EXPECT_EQ(Arith(Text(u"\".5\"")), "0.5");
    EXPECT_EQ(Arith(Text(u"\"5.\"")), "5");
    EXPECT_EQ(Arith(Text(u"1e3")), "1000");
    app.ProjectVariables.Set(4, Text(u"1.50"), true, 0);
    EXPECT_EQ(Arith(Text(u"VAR(4)")), "1.50");
    // Once an operator applies, "1.50" goes through the double path and is written as "1.5".
    EXPECT_EQ(Arith(Expr({Text(u"VAR(4)"), Op(u"+"), Text(u"0")})), "1.5");
}

// Each fault shows one message. Division by zero returns the fault text and ends the chain, so "+
// 5" is never applied. An unknown operator is skipped, keeping 1, so "+ 5" still gives 6. "% 0.5"
// faults because 0.5 reads as the integer 0.
TEST_F(ExpressionTest, ArithmeticFaultsShowTheirMessage) {
    const std::string divide = "Division By Zero Detected!\r\nPlease contact your software vendor to solve this problem.";
    struct Case {
        const char16_t* op;
        const char16_t* right;
        const char* value;
        std::string message;
    };
    const Case cases[] = {
        {u"/", u"0", "#W_DIVISON_BY_ZERO_W#", divide},
        {u"%", u"0", "#W_DIVISON_BY_ZERO_W#", divide},
        {u"%", u"0.5", "#W_DIVISON_BY_ZERO_W#", divide},
        {u"^", u"2", "1",
         "Invalid numeric operation detected (^)!\r\nPlease contact your software vendor to solve this problem."},
    };
    for (const Case& c : cases) {
        presenter.messages.clear();
        EXPECT_EQ(Arith(Expr({Text(u"1"), Op(c.op), Text(c.right), Op(u"+"), Text(u"5")})),
                  c.op == std::u16string_view(u"^") ? "6" : c.value);
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0], c.message);
    }
    // Alone, the unknown operator leaves the left term, 1.
    EXPECT_EQ(Arith(Expr({Text(u"1"), Op(u"^"), Text(u"2")})), "1");
}

// The left side's classification picks numeric or text comparison. 2 > 10 is false as numbers, but
// "2" > "10" is true as texts. VAR(1) is stored as text, so "abc" > "5" compares texts. VAR(2) is
// numeric, so 12 equals "12.0". Comparisons and AND/OR run left to right without precedence: (1 OR
// 0) AND 0 is false. Running totals compare as their written text, so 10 / 3 * 3 is not 10 and an
// overflowed total equals 0.
TEST_F(ExpressionTest, ComparisonsChooseNumericOrTextFromTheLeftSide) {
    app.ProjectVariables.Set(1, Text(u"abc"), true, VariableStore::kText);
    app.ProjectVariables.Set(2, Text(u"12"), true, VariableStore::kNumeric);
    struct Case {
        const char* name;
        Text condition;
        bool holds;
    };
    const Case cases[] = {
        {"empty", Text(), false},
        {"zero", Text(u"0"), false},
        {"three", Text(u"3"), true},
        {"word", Text(u"abc"), false},
        {"numbers", Expr({Text(u"2"), Op(u">", 3), Text(u"10")}), false},
        {"texts", Expr({Text(u"\"2\""), Op(u">", 3), Text(u"\"10\"")}), true},
        {"text variable", Expr({Text(u"VAR(1)"), Op(u">", 3), Text(u"5")}), true},
        {"numeric variable", Expr({Text(u"VAR(2)"), Op(u"=", 3), Text(u"\"12.0\"")}), true},
        {"chained", Expr({Text(u"1"), Op(u"<", 3), Text(u"2"), Op(u"<", 3), Text(u"0")}), false},
        {"not equal", Expr({Text(u"\"a\""), Op(u"<>", 3), Text(u"\"A\"")}), true},
        {"less or equal", Expr({Text(u"\"ab\""), Op(u"<=", 3), Text(u"\"abc\"")}), true},
        {"greater or equal", Expr({Text(u"\"b\""), Op(u">=", 3), Text(u"\"B\"")}), true},
        {"and lower case", Expr({Text(u"1"), Op(u"and", 4), Text(u"0")}), false},
        {"or", Expr({Text(u"0"), Op(u"OR", 4), Text(u"1")}), true},
        {"no precedence", Expr({Text(u"1"), Op(u"OR", 4), Text(u"0"), Op(u"AND", 4), Text(u"0")}), false},
        {"unknown joiner", Expr({Text(u"1"), Op(u"XOR", 4), Text(u"0")}), true},
        {"leading zeros compare as numbers", Expr({Text(u"007"), Op(u"=", 3), Text(u"7")}), true},
        {"digits in quotes compare as texts", Expr({Text(u"\"10\""), Op(u"<", 3), Text(u"\"9\"")}), true},
        {"rounded total", Expr({Text(u"10"), Op(u"/"), Text(u"3"), Op(u"*"), Text(u"3"), Op(u"=", 3), Text(u"10")}),
         false},
        {"overflowed total", Expr({Text(u"1e308"), Op(u"*"), Text(u"10"), Op(u"=", 3), Text(u"0")}), true},
        {"sixteen digit total",
         Expr({Text(u"99999999"), Op(u"*"), Text(u"99999999"), Op(u"=", 3), Text(u"9999999800000000")}), true},
        {"division by zero side",
         Expr({Text(u"(1") + Op(u"/", 1, 2) + Text(u"0)"), Op(u"=", 3), Text(u"0")}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateCondition(form, c.condition, context.get()), c.holds) << c.name;
    }
    // Some cases, such as the division by zero, show messages; they are cleared before the count
    // checked below.
    presenter.messages.clear();
    // An unknown comparison operator shows one message, yet the condition still holds.
    EXPECT_TRUE(EvaluateCondition(form, Expr({Text(u"1"), Op(u"==", 3), Text(u"1")}), context.get()));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0],
              "Invalid boolean operation detected (==)!\r\nPlease contact your software vendor to solve this problem.");
}

TEST_F(ExpressionTest, ConditionsEvaluateBothSidesWithoutShortCut) {
    // Both operands of AND run their side effects: a function that counts
    // its calls shows it.
    static int calls = 0;
    BuiltinFunction previous = FindBuiltinFunction(u"VAL(");
    RegisterBuiltinFunction(u"VAL(", [](BuiltinCall& call) {
        ++calls;
        return call.WholeText();
    });
    calls = 0;
    // VAL(0) makes AND false on its left, but the right side must still run, so both calls count.
    EXPECT_FALSE(EvaluateCondition(form, Expr({Text(u"VAL(0)"), Op(u"AND", 4), Text(u"VAL(1)")}),
                                   context.get()));
    EXPECT_EQ(calls, 2);
    // Restoring the previous function keeps the override out of every later test.
    RegisterBuiltinFunction(u"VAL(", previous);
}

// Order is by UTF-16 code unit, with no case folding. "b" (0x62) sorts after "B" (0x42), a prefix
// sorts first, and fullwidth A (U+FF21) sorts after "A".
TEST(TextOrder, ComparesCodeUnits) {
    EXPECT_TRUE(IsTextLessOrEqual(u"abc", u"abd"));
    EXPECT_TRUE(IsTextLessOrEqual(u"ab", u"abc"));
    EXPECT_TRUE(IsTextLessOrEqual(u"abc", u"abc"));
    EXPECT_FALSE(IsTextLessOrEqual(u"b", u"B"));
    EXPECT_TRUE(IsTextLessOrEqual(u"A", u"\xFF21"));
}

// The result is 1 or 0, decided by the first term. Empty text, number literals and a lone "-"
// count as numeric. A quoted text does not, and parentheses look inside. TVAR reads the context's
// local flags, VAR and LVAR the stored type, and CTRL the control's value type. Missing or
// out-of-range entries and RVAR give 0. Function and constant names count by their result type, in
// any letter case.
TEST_F(ExpressionTest, ClassificationLooksAtTheFirstTerm) {
    context->localVariableFlags[3] = VariableStore::kNumeric;
    form.LocalVariables().Set(2, Text(u"5"), true, VariableStore::kNumeric);
    app.ProjectVariables.Set(8, Text(u"5"), true, VariableStore::kNumeric);
    form.controls[12] = {Text(u"Qty"), Text(u"3"), ControlValueType::Numeric};
    form.controls[13] = {Text(u"Name"), Text(u"x"), ControlValueType::Text};
    struct Case {
        const char16_t* expression;
        int numeric;
    };
    const Case cases[] = {
        {u"", 1},           {u"12.5", 1},       {u"-", 1},         {u"1e5", 1},
        {u"\"12\"", 0},     {u"(\"a\")", 0},    {u"(1)", 1},       {u"TVAR(3)", 1},
        {u"TVAR(4)", 0},    {u"var(8)", 1},     {u"VAR(9)", 0},    {u"VAR(5000)", 0},
        {u"LVAR(2)", 1},    {u"LVAR(-1)", 0},   {u"CTRL(12)", 1},  {u"CTRL(13)", 0},
        {u"CTRL(99)", 0},   {u"RVAR(1)", 0},    {u"left(x)", 0},   {u"length(x)", 1},
        {u"lookup(x)", 1},  {u"JULIAN(x)", 1},  {u"pi", 1},        {u"ENTER", 0},
        {u"W_SIMULATOR", 1}, {u"RECEXTRAEVENT", 1}, {u"TRUE(", 1}, {u"ERRORMSG", 0},
        {u"DYN_CTRL(\"qty\")", 1}, {u"DYN_CTRL(\"name\")", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumericExpression(form, c.expression, context.get()), c.numeric)
            << Text(c.expression).ToUtf8();
    }
    // Without a context there are no local flags, so TVAR(3) is no longer numeric.
    EXPECT_EQ(IsNumericExpression(form, u"TVAR(3)", nullptr), 0);
}

TEST_F(ExpressionTest, TermsLiteralsReferencesAndConstants) {
    app.ProjectVariables.Set(1, Text(u"one"), true, 1);
    app.ProjectVariables.Set(0, Text(u"zero"), true, 1);
    form.LocalVariables().Set(99, Text(u"last"), true, 1);
    context->localVariables[5] = Text(u"temp");
    form.controls[12] = {Text(u"Qty"), Text(u"3"), ControlValueType::Numeric};
    // Code -5, message, the IERRORCODE text and action id 42, in the order the cases below read
    // them back.
    app.SharedActionError = {-5, Text(u"boom"), Text(u"1.77"), 42};
    app.SharedRecordCount = 17;
    app.MainProjectName = Text(u"SALES");
    struct Case {
        const char16_t* term;
        const char16_t* value;
    };
    // Edge cases to note. A quoted literal without its closing quote loses its last character, so
    // "abc gives ab. The VAR index is read as its leading integer, so VAR(1+2) reads variable 1.
    // Unclosed or out-of-range references give empty text. Words such as true, yes and no are
    // case-insensitive. A name with trailing blanks is unknown, so it comes back whole.
    const Case cases[] = {
        {u"\"abc\"", u"abc"},     {u"\"abc", u"ab"},          {u"\"", u""},
        {u"12", u"12"},           {u"-3.5", u"-3.5"},         {u"+", u"+"},
        {u"1.2.3", u"1.2.3"},     {u"1e5", u"1e5"},           {u"true", u"1"},
        {u"Yes", u"1"},           {u"no", u"0"},              {u"pi", u"3.14159265358979"},
        {u"TRUE(", u"TRUE("},     {u"VAR(1)", u"one"},        {u"VAR(1+2)", u"one"},
        {u"VAR(7", u""},          {u"VAR(1000)", u""},        {u"VAR(-1)", u""},
        {u"lvar(99)", u"last"},   {u"LVAR(100)", u""},        {u"TVAR(5)", u"temp"},
        {u"TVAR(100)", u""},      {u"CTRL(12)", u"3"},        {u"CTRL(13)", u""},
        {u"ERRORCODE", u"-5"},    {u"ERRORMSG", u"boom"},     {u"IERRORCODE", u"1.77"},
        {u"ERRORACTIONID", u"42"}, {u"RECORDCOUNT", u"17"},   {u"CURRENTPLANE", u"3"},
        {u"DFOLDER", u""},        {u"TFOLDER", u"\\Temp"},    {u"PRJ_NAME", u"SALES"},
        {u"W_VERSION", u"V4.0.0 2019-02-05"}, {u"W_SIMULATOR", u"0"}, {u"dquote", u"\""},
        {u"ENTER", u"\r\n"},      {u"popup", u"0"},           {u"DSEPARATOR", u"."},
        {u"Some other words", u"Some other words"},
        {u"ERRORCODE            ", u"ERRORCODE            "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvaluateTerm(form, c.term, context.get()), Text(c.value)) << Text(c.term).ToUtf8();
    }
    // Without a context the error terms fall back to "0" and empty text, and TVAR to empty text.
    EXPECT_EQ(EvaluateTerm(form, u"ERRORCODE", nullptr), Text(u"0"));
    EXPECT_EQ(EvaluateTerm(form, u"ERRORMSG", nullptr), Text());
    EXPECT_EQ(EvaluateTerm(form, u"TVAR(5)", nullptr), Text());
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(ExpressionTest, ConstantsOfTheStateTheDeviceAndTheProject) {
    // PRJ_VERSION is read from the project parameters. DB_VERSION has no entry here, so it gives
    // empty text.
    test::ProjectDb project(app);
    project.SetParameter("PRJ_VERSION", "1.10");
    app.KeyPressed = 13;
    app.ClickedColumn = 2;
    app.CommandLine = Text(u"Sales?x");
    app.RecognitionConfidence = 40;
    app.RecognitionExtraEvent = true;
    app.RecognitionAccuracy = 75;
    app.MainProjectName = Text(u"Sales");
    struct Case {
        const char16_t* term;
        const char16_t* value;
    };
    const Case cases[] = {
        {u"KEYPRESSED", u"13"},     {u"CLICKEDCOLUMN", u"2"},  {u"COMMANDLINE", u"Sales?x"},
        {u"RECCONFIDENCE", u"40"},  {u"RECEXTRAEVENT", u"1"},  {u"RECACCURACY", u"75"},
        {u"PRJ_VERSION", u"1.10"},  {u"DB_VERSION", u""},      {u"TFOLDER", u"\\Temp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateTerm(form, c.term, context.get()), Text(c.value)) << Text(c.term).ToUtf8();
    // The temporary folder exists, as it does on the device.
    EXPECT_TRUE(std::filesystem::is_directory(ToHostPath(u"\\Temp")));

    // Storage cards: none gives ""; a card without the system mark wins over
    // the first one.
    SetStorageCardEnumerator([] { return std::vector<StorageCard>{}; });
    // With no cards both folders are empty text.
    EXPECT_EQ(EvaluateTerm(form, u"SDFOLDER", context.get()), Text());
    EXPECT_EQ(EvaluateTerm(form, u"PSDFOLDER", context.get()), Text());
    SetStorageCardEnumerator([] {
        return std::vector<StorageCard>{{Text(u"\\System Card"), true}, {Text(), false}, {Text(u"\\SD"), false}};
    });
    // The system-marked card and the card with an empty path are passed over, so "\SD" is chosen.
    // PSDFOLDER adds the project name to it.
    EXPECT_EQ(EvaluateTerm(form, u"SDFOLDER", context.get()), Text(u"\\SD"));
    EXPECT_EQ(EvaluateTerm(form, u"PSDFOLDER", context.get()), Text(u"\\SD\\Sales"));
    // The test enumerator is removed so later tests do not see these cards.
    SetStorageCardEnumerator(nullptr);
}

// The designer's reference lists the named values from the evaluator's own
// table: every one must say what it holds, be recognised as a term (an
// unknown word yields itself) and count as the reference says it does.
TEST_F(ExpressionTest, EveryNamedValueIsRecognisedAndSaysWhatItHolds) {
    std::vector<NamedValue> values = NamedValues();
    // Every named value must have a unique name and non-blank meaning. It must also evaluate to
    // something other than its own name, since an unknown word yields itself. Its numeric flag
    // must agree with IsNumericExpression.
    ASSERT_GE(values.size(), 39u);
    std::set<std::u16string_view> names;
    for (const NamedValue& value : values) {
        SCOPED_TRACE(Text(value.name).ToUtf8());
        EXPECT_TRUE(names.insert(value.name).second);
        EXPECT_NE(value.meaning.find_first_not_of(u' '), std::u16string_view::npos);
        EXPECT_NE(EvaluateTerm(form, value.name, context.get()), Text(value.name));
        EXPECT_EQ(IsNumericExpression(form, value.name, context.get()), value.numeric ? 1 : 0);
    }
    // These names must be present in the table, not just pass the checks above.
    for (std::u16string_view name : {u"ERRORACTIONID", u"CURRENTPLANE", u"WFOLDER", u"PRJ_NAME", u"CR", u"POPUP"}) {
        EXPECT_EQ(names.count(name), 1u) << Text(name).ToUtf8();
    }
}

TEST_F(ExpressionTest, ReportVariablesAreReadInsideTheirArrayOnly) {
    const Text variables[] = {Text(u"a"), Text(u"b"), Text(u"c"), Text(u"d"), Text(u"e")};
    // RVAR reads only from this five-element array: indices 0 to 4 give values, while 5, -1 and an
    // unclosed call give empty text.
    ReportContext report{variables, 5};
    struct Case {
        const char16_t* term;
        const char16_t* value;
    };
    const Case cases[] = {{u"RVAR(0)", u"a"}, {u"rvar(4)", u"e"}, {u"RVAR(5)", u""}, {u"RVAR(-1)", u""},
                          {u"RVAR(2", u""}};
    for (const Case& c : cases) {
        // The empty braces leave the SQL and export contexts unset; only the report context
        // matters here.
        EXPECT_EQ(EvaluateText(form, c.term, context.get(), 1, ExpressionKind::Text, {}, {}, report),
                  Text(c.value))
            << Text(c.term).ToUtf8();
    }
    // Without a report context every RVAR gives empty text.
    EXPECT_EQ(EvaluateText(form, u"RVAR(0)", context.get()), Text());   // no report variables
}

// A parenthesised term runs its level-2 inside as the kind requested. As arithmetic, (1+2) gives
// "3". As a condition, (1=1) gives "1". As text, the default, the two strings are joined.
TEST_F(ExpressionTest, ParenthesisedTermsFollowTheKindOfTheirExpression) {
    Text sum = Text(u"(1") + Op(u"+", 1, 2) + Text(u"2)");
    EXPECT_EQ(EvaluateTerm(form, sum, context.get(), 1, ExpressionKind::Arithmetic), Text(u"3"));
    Text same = Text(u"(1") + Op(u"=", 3, 2) + Text(u"1)");
    EXPECT_EQ(EvaluateTerm(form, same, context.get(), 1, ExpressionKind::Condition), Text(u"1"));
    Text joined = Text(u"(\"a\"") + Op(u"+", 1, 2) + Text(u"\"b\")");
    EXPECT_EQ(EvaluateTerm(form, joined, context.get()), Text(u"ab"));
    // A condition with a parenthesised comparison at the next level.
    Text condition = Text(u"(2") + Op(u">", 3, 2) + Text(u"1)") + Op(u"AND", 4) + Text(u"1");
    EXPECT_TRUE(EvaluateCondition(form, condition, context.get()));
}

// DYN_ references look a name up in the project tables. Control names match regardless of case, so
// "qty" finds "Qty". Each name not found shows one message and yields empty text. Local variable
// "Other" is not found for this form, so it counts as unknown.
TEST_F(ExpressionTest, DynamicReferencesReportUnknownNames) {
    test::ProjectDb db{app};
    db.AddVariable(3, "Total");
    db.AddLocalVariable(7, 4, "Line");
    db.AddLocalVariable(8, 5, "Other");
    app.ProjectVariables.Set(3, Text(u"99"), true, 0);
    form.LocalVariables().Set(4, Text(u"L4"), true, 1);
    form.controls[12] = {Text(u"Qty"), Text(u"3"), ControlValueType::Numeric};
    EXPECT_EQ(EvaluateTerm(form, u"DYN_VAR(\"Total\")", context.get()), Text(u"99"));
    EXPECT_EQ(EvaluateTerm(form, u"DYN_LVAR(\"Line\")", context.get()), Text(u"L4"));
    EXPECT_EQ(EvaluateTerm(form, u"DYN_CTRL(\"qty\")", context.get()), Text(u"3"));
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(EvaluateTerm(form, u"DYN_VAR(\"unknown\")", context.get()), Text());
    EXPECT_EQ(EvaluateTerm(form, u"DYN_LVAR(\"Other\")", context.get()), Text());
    EXPECT_EQ(EvaluateTerm(form, u"DYN_CTRL(\"none\")", context.get()), Text());
    ASSERT_EQ(presenter.messages.size(), 3u);
    EXPECT_EQ(presenter.messages[0],
              "Trying to dynamically access variable with name \"unknown\", but no variable with that "
              "name was found!\r\nPlease contact your software vendor to solve this problem.");
    EXPECT_NE(presenter.messages[1].find("local variable with name \"Other\""), std::string::npos);
    EXPECT_NE(presenter.messages[2].find("control with name \"none\""), std::string::npos);
    // The classification asks the same tables but shows nothing.
    EXPECT_EQ(IsNumericExpression(form, u"DYN_VAR(\"unknown\")", context.get()), 0);
    EXPECT_EQ(IsNumericExpression(form, u"DYN_VAR(\"Total\")", context.get()), 1);
    EXPECT_EQ(presenter.messages.size(), 3u);
}

Text Left(BuiltinCall& call) {
    Text text = call.TextArgument(0);
    return text.Left(call.IntArgument(1));
}

TEST_F(ExpressionTest, BuiltinFrameCutsArgumentsAtItsOwnLevel) {
    BuiltinFunction previous = FindBuiltinFunction(u"LEFT(");
    ASSERT_TRUE(RegisterBuiltinFunction(u"LEFT(", Left));
    // The separator Mark(2) belongs to the call's own level. Without the closing parenthesis the
    // call is not recognised and gives empty text.
    Text call = Text(u"left(\"abc\"") + Mark(2) + Text(u"2)");
    EXPECT_EQ(EvaluateTerm(form, call, context.get()), Text(u"ab"));
    EXPECT_EQ(EvaluateTerm(form, Text(u"left(\"abc\"") + Mark(2) + Text(u"2"), context.get()), Text());
    // Arguments are evaluated one level deeper: an operator at level 2.
    Text nested = Text(u"LEFT(\"ab\"") + Op(u"+", 1, 2) + Text(u"\"cd\"") + Mark(2) + Text(u"1") +
                  Op(u"+", 1, 2) + Text(u"2)");
    EXPECT_EQ(EvaluateTerm(form, nested, context.get()), Text(u"abc"));
    // A call inside an argument has separators of its own level.
    Text inner = Text(u"LEFT(LEFT(\"abcdef\"") + Mark(2, 2) + Text(u"4)") + Mark(2) + Text(u"3)");
    EXPECT_EQ(EvaluateTerm(form, inner, context.get()), Text(u"abc"));
    // Registration fails for a name the language does not know.
    EXPECT_FALSE(RegisterBuiltinFunction(u"NOSUCH(", Left));
    RegisterBuiltinFunction(u"LEFT(", previous);
}

TEST_F(ExpressionTest, FieldAndColumnExportTerms) {
    Text statement(u"Select A.X From A");
    // FIELD(B,Y) returns "B.Y" and appends table B to the statement's FROM list.
    SqlBuildContext sql{&statement, false, false, Text()};
    Text field = Text(u"FIELD(B") + Mark(2) + Text(u"Y)");
    EXPECT_EQ(EvaluateTerm(form, field, context.get(), 1, ExpressionKind::Text, sql), Text(u"B.Y"));
    EXPECT_EQ(statement, Text(u"Select A.X From A, B"));
    // With both flags and a "dbo." prefix, the names are quoted and prefixed, and the added table
    // gets a "(nolock)" hint.
    SqlBuildContext quoted{&statement, true, true, Text(u"dbo.")};
    EXPECT_EQ(EvaluateTerm(form, field, context.get(), 1, ExpressionKind::Text, quoted),
              Text(u"dbo.\"B\".\"Y\""));
    EXPECT_EQ(statement, Text(u"Select A.X From A, B, dbo.\"B\"(nolock)"));

    struct Table : ExportTable {
        // The stub's cell text is the column index it is asked for, so the result shows which
        // index COL_EXPORT passes.
        Text CurrentCellText(int column) const override { return IntText(column); }
    } table;
    const ExportTable* tables[] = {&table};
    ExportContext exp{tables, 1};
    auto colExport = [&](const char16_t* level, const char16_t* column) {
        return EvaluateTerm(form, Text(u"COL_EXPORT(") + level + Mark(2) + column + u")", context.get(),
                            1, ExpressionKind::Text, {}, exp);
    };
    // Column 3 reads cell index 2, so the column argument counts from 1. Column 0 and level 2,
    // which has no table, give empty text.
    EXPECT_EQ(colExport(u"1", u"3"), Text(u"2"));
    EXPECT_EQ(colExport(u"1", u"0"), Text());
    EXPECT_EQ(colExport(u"2", u"1"), Text());
}

// A table is appended to the FROM list only when it is missing. The match is on the whole name, so
// "AB" is added even though "ABC" is present. In quoted mode "a" matches "A" regardless of case. A
// statement with no FROM still gets the table appended, here with its hint.
TEST(TableHints, AddsMissingTables) {
    struct Case {
        const char16_t* statement;
        const char16_t* table;
        bool quoted;
        bool hint;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"Select A.X From A", u"B", false, false, u"Select A.X From A, B"},
        {u"Select A.X From A", u"A", false, false, u"Select A.X From A"},
        {u"Select X From ABC", u"AB", false, false, u"Select X From ABC"},
        {u"Select \"A\".\"X\" From \"A\"", u"a", true, false, u"Select \"A\".\"X\" From \"A\""},
        {u"Select X", u"T", false, true, u"Select X, T(nolock)"},
    };
    for (const Case& c : cases) {
        Text statement(c.statement);
        AddNoLockHints(&statement, Text(c.table), c.quoted, c.hint, Text());
        EXPECT_EQ(statement, Text(c.result)) << Text(c.statement).ToUtf8();
    }
    // A null statement must be accepted without effect.
    AddNoLockHints(nullptr, Text(u"T"), false, false, Text());
}

TEST_F(ExpressionTest, UnbuiltFunctionSaysSo) {
    // Every function of the language is built; take one away for the test.
    BuiltinFunction built = FindBuiltinFunction(u"GETGUID()");
    ASSERT_NE(built, nullptr);
    // With the function set to null, the term reports that GETGUID() is not available.
    RegisterBuiltinFunction(u"GETGUID()", nullptr);
    Text value = EvaluateTerm(form, u"GETGUID()", context.get());
    // The function is restored before the assertions, so a failing ASSERT cannot leave it
    // unregistered for later tests.
    RegisterBuiltinFunction(u"GETGUID()", built);
    EXPECT_EQ(value, Text());
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_NE(presenter.messages[0].find("GETGUID() is not available"), std::string::npos);
}

// 100000 unclosed parentheses must give empty text and 0 rather than recursing once per level
// until the stack runs out.
TEST_F(ExpressionTest, DeepNestingEndsWithoutExhaustingTheStack) {
    Text deep;
    for (int i = 0; i < 100000; ++i) deep += u'(';
    EXPECT_EQ(EvaluateText(form, deep, context.get()), Text());
    EXPECT_EQ(IsNumericExpression(form, deep, context.get()), 0);
}

}  // namespace
}  // namespace wc
