// Assignment into references and the choice of variable store.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace wc {
namespace {

// Each test gets a fresh interpreter state, a fake form on it, a presenter that records messages,
// and an event context made from the form. Members are built in declaration order, so app exists
// before form, and form exists before context.
class ReferencesTest : public ::testing::Test {
protected:
    test::TestInterpreterState app;
    test::FakeForm form{app};
    test::RecordingPresenter presenter;
    std::unique_ptr<EventContext> context = MakeEventContext(form);
};

TEST_F(ReferencesTest, NumberedTargets) {
    // Control 12 is a numeric control named Qty, so CTRL(12) has a target and CTRL(13) does not.
    form.controls[12] = {Text(u"Qty"), Text(), ControlValueType::Numeric};
    struct Case {
        const char16_t* reference;
        int stored;
    };
    // Each case pairs a reference with the count AssignReference should return: 1 when stored, 0
    // when refused. The cases bracket each store's limit: for VAR, 999 is stored and 1000 refused;
    // for LVAR, 99 and 100; for TVAR, 5 and 100. They also cover mixed-case prefixes, unclosed
    // parentheses, an empty reference and an unknown prefix.
    const Case cases[] = {
        {u"VAR(999)", 1},  {u"VAR(1000)", 0}, {u"VAR(-1)", 0},  {u"var(3)", 1},
        {u"Var(4)", 1},    {u"VAR(1+1)", 1},  {u"VAR(7", 0},    {u"VAR(", 0},
        {u"LVAR(99)", 1},  {u"LVAR(100)", 0}, {u"TVAR(5)", 1},  {u"TVAR(100)", 0},
        {u"CTRL(12)", 1},  {u"CTRL(13)", 0},  {u"CTRL(12", 0},  {u"", 0},
        {u"NOTHING(1)", 0},
    };
    for (const Case& c : cases) {
        // The last two value arguments, true and 1, set the target's flag to 1. Under flag 1 the
        // value is stored exactly as given, as the next test shows.
        EXPECT_EQ(AssignReference(form, c.reference, Text(u"v"), true, 1, context.get()), c.stored)
            << Text(c.reference).ToUtf8();
    }
    EXPECT_EQ(app.ProjectVariables.Get(999), Text(u"v"));
    EXPECT_EQ(app.ProjectVariables.Get(3), Text(u"v"));
    EXPECT_EQ(app.ProjectVariables.Get(1), Text(u"v"));  // VAR(1+1): the index is not evaluated
    EXPECT_EQ(app.ProjectVariables.Get(0), Text());      // VAR(7 writes nowhere
    EXPECT_EQ(form.LocalVariables().Get(99), Text(u"v"));
    // TVAR writes into the event context's own array, not into the form's local store.
    EXPECT_EQ(context->localVariables[5], Text(u"v"));
    EXPECT_EQ(form.controls[12].value, Text(u"v"));
    // Without an event context a TVAR target has nowhere to go, so nothing is stored.
    EXPECT_EQ(AssignReference(form, u"TVAR(5)", Text(u"v"), true, 1, nullptr), 0);
    // None of the refused references raised a message.
    EXPECT_TRUE(presenter.messages.empty());
}

// Under flag 0, TRUE and YES are stored as "1" and FALSE and NO as "0", whatever their case. Other
// text is kept. Under flag 1 even TRUE stays as typed.
TEST_F(ReferencesTest, NumericTargetsTurnYesAndNoIntoDigits) {
    struct Case {
        const char16_t* value;
        std::uint8_t flag;
        const char16_t* stored;
    };
    const Case cases[] = {
        {u"TRUE", 0, u"1"}, {u"Yes", 0, u"1"},     {u"false", 0, u"0"},
        {u"NO", 0, u"0"},   {u"abc", 0, u"abc"},   {u"TRUE", 1, u"TRUE"},
    };
    for (const Case& c : cases) {
        AssignReference(form, u"VAR(2)", Text(c.value), true, c.flag, context.get());
        EXPECT_EQ(app.ProjectVariables.Get(2), Text(c.stored)) << Text(c.value).ToUtf8();
        // Each assignment here passes true, so the store's flag follows the case's flag.
        EXPECT_EQ(app.ProjectVariables.Flag(2), c.flag);
    }
    // Without the set flag the type stays.
    AssignReference(form, u"VAR(2)", Text(u"x"), false, 0, context.get());
    // The last case left the flag at 1, and this call keeps it at 1 even though its fifth argument
    // is 0.
    EXPECT_EQ(app.ProjectVariables.Flag(2), 1);
}

// Arithmetic reads the numbers a store keeps beside each text: they must
// follow every way a value changes.
TEST_F(ReferencesTest, ArithmeticReadsEachVariableAsItsCurrentText) {
    // The sum of one project, one local and one temporary variable, joined by test::Op operators.
    const Text expression = Text(u"VAR(3)") + test::Op(u"+") + u"LVAR(4)" + test::Op(u"+") + u"TVAR(5)";
    struct Step {
        const char* name;
        const char16_t* reference;
        const char16_t* value;
        const char16_t* sum;
    };
    // Traced: 7+0+0=7, then 7+2.5+0=9.5, then 7+2.5+1=10.5. Rewriting VAR(3) gives -3+2.5+1=0.5.
    // The text abc counts as 0, giving -3+0+1=-2. YES under flag 0 is stored as 1, giving 1+0+1=2.
    const Step steps[] = {
        {"all empty", nullptr, nullptr, u"0"},
        {"an integer", u"VAR(3)", u"7", u"7"},
        {"a local decimal", u"LVAR(4)", u"2.5", u"9.5"},
        {"a temporary", u"TVAR(5)", u"1", u"10.5"},
        {"rewritten", u"VAR(3)", u"-3", u"0.5"},
        {"a text", u"LVAR(4)", u"abc", u"-2"},
        {"a yes", u"VAR(3)", u"YES", u"2"},
    };
    for (const Step& step : steps) {
        if (step.reference) AssignReference(form, step.reference, Text(step.value), true, 0, context.get());
        EXPECT_EQ(EvaluateArithmetic(form, expression.view(), context.get()), Text(step.sum)) << step.name;
    }
    app.ProjectVariables.Clear();
    // Clearing the project store makes VAR(3) 0 and LVAR(4) is still abc, so only TVAR(5)'s 1
    // remains.
    EXPECT_EQ(EvaluateArithmetic(form, expression.view(), context.get()), Text(u"1"));
    EXPECT_EQ(EvaluateArithmetic(form, expression.view(), nullptr), Text(u"0"));  // no run: no TVAR
}

// Text joins append a variable's value straight from its store.
TEST_F(ReferencesTest, TextJoinsReadEachVariableAsItsCurrentText) {
    // Two quoted literals frame the joined values. VAR(1000) lies beyond the store and adds
    // nothing.
    const Text expression = Text(u"\"<\"") + test::Op(u"+") + u"VAR(3)" + test::Op(u"+") + u"LVAR(4)" +
                            test::Op(u"+") + u"TVAR(5)" + test::Op(u"+") + u"VAR(1000)" + test::Op(u"+") + u"\">\"";
    EXPECT_EQ(EvaluateText(form, expression.view(), context.get()), Text(u"<>"));
    AssignReference(form, u"VAR(3)", Text(u"a"), true, 1, context.get());
    AssignReference(form, u"LVAR(4)", Text(u"bc"), true, 1, context.get());
    AssignReference(form, u"TVAR(5)", Text(u"def"), true, 1, context.get());
    EXPECT_EQ(EvaluateText(form, expression.view(), context.get()), Text(u"<abcdef>"));
    // Flag 0 does not reformat a number: 2.50 joins exactly as typed.
    AssignReference(form, u"LVAR(4)", Text(u"2.50"), true, 0, context.get());
    EXPECT_EQ(EvaluateText(form, expression.view(), context.get()), Text(u"<a2.50def>"));
    EXPECT_EQ(EvaluateText(form, expression.view(), nullptr), Text(u"<a2.50>"));  // no run: no TVAR
}

// Names are registered in a project database bound to app. The dynamic references below resolve a
// name to an index and then store there.
TEST_F(ReferencesTest, DynamicTargetsFindVariablesByName) {
    test::ProjectDb db{app};
    db.AddVariable(3, "Total");
    // The name is registered with a doubled apostrophe, and the lookup by It's finds it at index
    // 4.
    db.AddVariable(4, "It''s");
    db.AddLocalVariable(7, 4, "Line");
    db.AddLocalVariable(8, 5, "Other");
    form.controls[12] = {Text(u"Qty"), Text(), ControlValueType::Numeric};
    EXPECT_EQ(AssignReference(form, u"DYN_VAR(\"Total\")", Text(u"10"), true, 0, context.get()), 1);
    EXPECT_EQ(app.ProjectVariables.Get(3), Text(u"10"));
    EXPECT_EQ(AssignReference(form, u"DYN_VAR(\"It's\")", Text(u"q"), true, 1, context.get()), 1);
    EXPECT_EQ(app.ProjectVariables.Get(4), Text(u"q"));
    // A name full of apostrophes that matches no variable stores nothing.
    EXPECT_EQ(AssignReference(form, u"DYN_VAR(\"x' Or '1'='1\")", Text(u"q"), true, 1, context.get()), 0);
    EXPECT_EQ(AssignReference(form, u"DYN_LVAR(\"Line\")", Text(u"L"), true, 1, context.get()), 1);
    EXPECT_EQ(form.LocalVariables().Get(4), Text(u"L"));
    // Only the local variable registered with 7 is found through this form. The one registered
    // with 8 is not.
    EXPECT_EQ(AssignReference(form, u"DYN_LVAR(\"Other\")", Text(u"L"), true, 1, context.get()), 0);
    // The lookup ignores case: qty finds the control named Qty.
    EXPECT_EQ(AssignReference(form, u"DYN_CTRL(\"qty\")", Text(u"5"), true, 0, context.get()), 1);
    EXPECT_EQ(form.controls[12].value, Text(u"5"));
    EXPECT_EQ(AssignReference(form, u"DYN_VAR(\"none\")", Text(u"q"), true, 1, context.get()), 0);
    EXPECT_TRUE(presenter.messages.empty());  // assignment fails silently
}

TEST_F(ReferencesTest, SubProjectStoresByAlias) {
    // The empty field takes no store: STOCK maps to linked store 0 and SUB to linked store 1, as
    // the checks below show.
    app.SubProjectAliases = Text(u"STOCK;;SUB");
    app.LinkedProjectVariables.push_back(std::make_unique<VariableStore>(1000));
    app.LinkedProjectVariables.push_back(std::make_unique<VariableStore>(1000));
    // A form whose alias is SUB., so its VAR references go to linked store 1.
    test::FakeForm subForm(app, Text(u"7"), Text(u"SUB."));
    auto subContext = MakeEventContext(subForm);
    EXPECT_EQ(AssignReference(subForm, u"VAR(1)", Text(u"sub"), true, 1, subContext.get()), 1);
    EXPECT_EQ(app.LinkedProjectVariables[1]->Get(1), Text(u"sub"));
    EXPECT_EQ(EvaluateTerm(subForm, u"VAR(1)", subContext.get()), Text(u"sub"));
    // Outside a run (a list's fill, a lookup) the form's project is read too.
    EXPECT_EQ(EvaluateTerm(subForm, u"VAR(1)", nullptr), Text(u"sub"));
    // VAR(1) holds the text sub, and IsNumericExpression returns 0 for it.
    EXPECT_EQ(IsNumericExpression(subForm, u"VAR(1)", nullptr), 0);
    // The main store is untouched by the sub-project's write.
    EXPECT_EQ(app.ProjectVariables.Get(1), Text());
    // An alias that is not linked falls back to the main store.
    test::FakeForm strayForm(app, Text(u"7"), Text(u"GONE."));
    AssignReference(strayForm, u"VAR(1)", Text(u"main"), true, 1, nullptr);
    EXPECT_EQ(app.ProjectVariables.Get(1), Text(u"main"));
    // The alias is looked up with its trailing dot.
    EXPECT_EQ(&GetProjectVariableStore(app, u"STOCK."), app.LinkedProjectVariables[0].get());
}

}  // namespace
}  // namespace wc
