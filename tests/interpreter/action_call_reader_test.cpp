// The reader of an action call: its pieces however the parameter text ends,
// evaluation and assignment in the run's context, the run's table prefix,
// the error record, and the registration of a family's table.
#include "interpreter/action_call_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "interpreter/expression.h"

namespace wc {
namespace {

class ActionCallReaderTest : public ::testing::Test {
protected:
    ActionCall Call(const Text& parameters, EventContext* context) { return ActionCall{31, parameters, context}; }

    test::TestInterpreterState app;
    test::FakeForm form{app, Text(u"7"), Text(u"FORM.")};
    ActionArgs args;
};

// The cuts an entry keeps of its pieces belong to the text they were made
// from: a text rewritten in place (same length, same storage), a copy of the
// entry and a view of another text all evaluate what they hold now.
TEST_F(ActionCallReaderTest, KeptCutsFollowTheTextTheyWereMadeFrom) {
    // Two pieces: an arithmetic a <op> b and a text join of two words.
    auto parameters = [](const char16_t* a, const char16_t* op, const char16_t* b, const char16_t* x,
                         const char16_t* y) {
        return Text(a) + test::Op(op) + b + u"\x02" + Text(x) + test::Op(u"+") + y;
    };
    auto evaluate = [this](const ActionCall& c) {
        ActionCallReader action(form, c, args);
        std::u16string_view views[2];
        action.PieceViews(views);
        return action.EvaluateArithmetic(views[0]) + u"|" + action.EvaluateText(views[1]);
    };
    ActionCall call = Call(parameters(u"2", u"*", u"3", u"\"a\"", u"\"b\""), nullptr);
    EXPECT_EQ(evaluate(call), Text(u"6|ab"));
    EXPECT_EQ(evaluate(call), Text(u"6|ab"));

    call.parameters = parameters(u"7", u"-", u"4", u"\"c\"", u"\"d\"");
    EXPECT_EQ(evaluate(call), Text(u"3|cd"));
    // Same length, the piece separator one place further on.
    call.parameters = parameters(u"17", u"-", u"4", u"\"c\"", u"\"\"");
    EXPECT_EQ(evaluate(call), Text(u"13|c"));
    call.parameters = parameters(u"7", u"-", u"4", u"\"c\"", u"\"d\"");

    ActionCall copy = ActionCall::Copy(call);
    copy.parameters = parameters(u"9", u"%", u"4", u"\"e\"", u"\"f\"");
    EXPECT_EQ(evaluate(copy), Text(u"1|ef"));
    EXPECT_EQ(evaluate(call), Text(u"3|cd"));

    ActionCallReader action(form, call, args);
    Text other = Text(u"5") + test::Op(u"*") + u"5";
    EXPECT_EQ(action.EvaluateArithmetic(other), Text(u"25"));
}

// The targets an entry keeps of its pieces belong to the text they were
// read from: each step rewrites the entry's text in place and stores through
// the kept target, and a twin state stores through the reference read
// afresh; both states must agree after every step.
TEST_F(ActionCallReaderTest, KeptTargetsFollowTheTextTheyWereReadFrom) {
    test::TestInterpreterState twinApp;
    test::FakeForm twin{twinApp, Text(u"7"), Text(u"FORM.")};
    auto context = MakeEventContext(form);
    auto twinContext = MakeEventContext(twin);
    form.controls[12] = {Text(u"Qty"), Text(), ControlValueType::Numeric};
    twin.controls[12] = form.controls[12];
    const char16_t* targets[] = {
        u"VAR(1)",  u"VAR(1)",   u"VAR(2)",  u"var(3)",    u"LVAR(4)",  u"TVAR(4)",  u"tvar(5)",
        u"CTRL(12)", u"CTRL(13)", u"VAR(7",  u"VAR(1000)", u"LVAR(99)", u"LVAR(100)", u"TVAR(99)",
        u"TVAR(100)", u"VAR(-1)", u"",       u"NOTHING(1)", u"VAR(1+1)", u"LVAR(4)x",  u"VAR(4)",
    };
    ActionCall call = Call(Text(), context.get());
    int step = 0;
    for (const char16_t* target : targets) {
        SCOPED_TRACE(Text(target).ToUtf8());
        call.parameters = Text(target) + u"\x02" + u"0\x02" + u"1";
        const Text value = u"v" + IntText(++step);
        const std::uint8_t flag = step % 2 ? VariableStore::kText : VariableStore::kNumeric;
        ActionCallReader action(form, call, args);
        std::u16string_view views[1];
        action.PieceViews(views);
        action.AssignPiece(views[0], value, flag);
        AssignReference(twin, target, value, true, flag, twinContext.get());
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(app.ProjectVariables.Get(i), twinApp.ProjectVariables.Get(i)) << "VAR " << i;
            ASSERT_EQ(app.ProjectVariables.Flag(i), twinApp.ProjectVariables.Flag(i)) << "VAR " << i;
        }
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(form.LocalVariables().Get(i), twin.LocalVariables().Get(i)) << "LVAR " << i;
            ASSERT_EQ(form.LocalVariables().Flag(i), twin.LocalVariables().Flag(i)) << "LVAR " << i;
            ASSERT_EQ(context->localVariables[i], twinContext->localVariables[i]) << "TVAR " << i;
            ASSERT_EQ(context->localVariableFlags[i], twinContext->localVariableFlags[i]) << "TVAR " << i;
        }
        ASSERT_EQ(form.controls[12].value, twin.controls[12].value);
    }
    EXPECT_EQ(app.ProjectVariables.Get(2), Text(u"v3"));  // the rewritten text's target, not VAR(1)'s
    EXPECT_EQ(context->localVariables[4], Text(u"v6"));
    // A view of another text is read afresh.
    ActionCallReader action(form, call, args);
    const Text other(u"VAR(5)");
    action.AssignPiece(other.view(), Text(u"elsewhere"), VariableStore::kText);
    EXPECT_EQ(app.ProjectVariables.Get(5), Text(u"elsewhere"));
}

TEST_F(ActionCallReaderTest, PiecesReadAloneByPositionOrAllAgree) {
    struct Case {
        const char* name;
        std::u16string parameters;
        std::vector<std::u16string> pieces;  // the first five, missing ones ""
    };
    const Case cases[] = {
        {"empty text", u"", {u"", u"", u"", u"", u""}},
        {"one piece", u"a", {u"a", u"", u"", u"", u""}},
        {"two pieces", u"a\x02" u"b", {u"a", u"b", u"", u"", u""}},
        {"trailing separator", u"a\x02", {u"a", u"", u"", u"", u""}},
        {"empty first piece", u"\x02" u"b", {u"", u"b", u"", u"", u""}},
        {"empty middle piece", u"a\x02\x02" u"c", {u"a", u"", u"c", u"", u""}},
        {"only separators", u"\x02\x02\x02", {u"", u"", u"", u"", u""}},
        {"other controls stay", u"a\x04" u"b\x05\x02" u"c", {u"a\x04" u"b\x05", u"c", u"", u"", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionCall call = Call(Text(c.parameters), nullptr);
        ActionCallReader action(form, call, args);
        std::vector<Text> all = action.Pieces(5);
        ASSERT_GE(all.size(), 5u);
        std::u16string_view views[5];
        action.PieceViews(views);
        for (int i = 0; i < 5; ++i) {
            Text expected(c.pieces[static_cast<std::size_t>(i)]);
            EXPECT_EQ(action.NextPiece(), expected) << i;
            EXPECT_EQ(action.Piece(i), expected) << i;
            EXPECT_EQ(all[static_cast<std::size_t>(i)], expected) << i;
            EXPECT_EQ(Text(views[i]), expected) << i;
        }
        EXPECT_EQ(action.NextPiece(), Text());
        EXPECT_EQ(action.Parameters(), Text(c.parameters));
    }
}

TEST_F(ActionCallReaderTest, PiecesAreEvaluatedAndAssignedInTheRunsContext) {
    auto context = MakeEventContext(form);
    ActionError error;
    context->error = &error;
    context->localVariables[2] = Text(u"from the run");
    ActionCall call = Call(u"TVAR(2)\x02" u"7\x02VAR(1)\x02\x02" u"yes", context.get());
    ActionCallReader action(form, call, args);
    EXPECT_EQ(action.NextText(), u"from the run");
    EXPECT_EQ(action.NextInt(), 7);
    Text target = action.NextPiece();
    // An empty piece is 0 as arithmetic.
    action.Assign(target, action.NextArithmetic(), VariableStore::kText);
    EXPECT_EQ(EvaluateText(form, u"VAR(1)", context.get()), u"0");
    // A number value takes true and yes as 1; an empty reference stores nothing.
    action.Assign(target, action.Piece(4), VariableStore::kNumeric);
    EXPECT_EQ(EvaluateText(form, u"VAR(1)", context.get()), u"1");
    action.Assign(Text(), u"lost", VariableStore::kText);
    EXPECT_EQ(EvaluateText(form, u"VAR(1)", context.get()), u"1");
}

TEST_F(ActionCallReaderTest, TablePrefixAndErrorRecordAreTheRunsElseTheForms) {
    auto context = MakeEventContext(form, Text(u"RUN."));
    ActionError error;
    context->error = &error;
    ActionCall inRun = Call(Text(), context.get());
    ActionCallReader action(form, inRun, args);
    EXPECT_EQ(action.TablePrefix(), u"RUN.");
    action.Fail(-7, u"refused", u"1.42");
    EXPECT_EQ(error.code, -7);
    EXPECT_EQ(error.message, u"refused");
    EXPECT_EQ(error.errorId, u"1.42");
    EXPECT_EQ(error.actionId, 31);
    action.Succeed();
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.errorId, Text());

    // Without a run there is no record to write; the form gives the prefix.
    ActionCall alone = Call(Text(), nullptr);
    ActionCallReader outside(form, alone, args);
    EXPECT_EQ(outside.TablePrefix(), u"FORM.");
    outside.Fail(-7, u"nowhere", u"1.42");
    outside.Succeed();
}

int CountCalls(ActionCallReader& action) { return TextToInt(action.Piece(0)) + 1; }

constexpr ActionRoutineEntry kCountingFamily[] = {
    {6, CountCalls, LabelOnly(u"Count six")},
    {31, CountCalls, LabelOnly(u"Count IF")},
    {7, CountCalls, {u"Count seven", u"count (number)", u"nothing", u"none"}},
};

TEST_F(ActionCallReaderTest, AFamilyRegistersEveryRoutineRowAndSaysWhenARowIsNot) {
    EXPECT_FALSE(RegisterActionFamily(kCountingFamily));  // 31 is IF, run by the interpreter
    EXPECT_TRUE(IsActionRoutineRegistered(6));
    EXPECT_TRUE(IsActionRoutineRegistered(7));
    // The rows come with the routines; a control-flow step keeps the
    // interpreter's own row, and a number out of range has none.
    EXPECT_EQ(ActionLabel(6), u"Count six");
    ASSERT_NE(FindActionRow(7), nullptr);
    EXPECT_EQ(FindActionRow(7)->pieces, u"count (number)");
    EXPECT_FALSE(FindActionRow(7)->labelOnly);
    EXPECT_TRUE(FindActionRow(6)->labelOnly);
    EXPECT_EQ(ActionLabel(31), u"IF");
    EXPECT_EQ(Text(u"Action 6") + LabelInParentheses(6), u"Action 6 (Count six)");
    EXPECT_EQ(FindActionRow(0), nullptr);
    EXPECT_EQ(LabelInParentheses(kActionNumberCount + 1), Text());
    ActionCall call = Call(u"4", nullptr);
    EXPECT_EQ(RunActionRoutine(RoutineOf(7), form, call), 5);
    UnregisterActionRoutine(6);
    UnregisterActionRoutine(7);
}

}  // namespace
}  // namespace wc
