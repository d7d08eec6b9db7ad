// The interpreter's hot path: an event of 1,000 assignment and arithmetic
// actions read from MFACT and run, the same list run without the read, and
// one typical condition evaluated again and again.
#include <benchmark/benchmark.h>

#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "tests/interpreter/fixtures.h"

namespace {

using namespace wc;
using test::Op;

// Action number 33 is registered to Assign in Fixture, so every MFACT row and every call in the
// list runs through it.
constexpr int kAssign = 33;
constexpr int kActions = 1000;

// Reference U+0002 expression, read as the action routines read their calls.
int Assign(ActionCallReader& action) {
    // The reference is taken first and the expression after it, the order in which Parameters lays
    // out target, U+0002 and expression; rows that target LVAR still store with the numeric flag.
    Text reference = action.NextPiece();
    action.Assign(reference, action.NextArithmetic(), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// VAR(i % 50) = VAR(i % 50) + i * 2, or a text join into LVAR every fifth row.
std::u16string Parameters(int i) {
    // i % 50 spreads the writes over VAR(0) to VAR(49); i = 53 gives VAR(3) = VAR(3) + 53 * 2.
    Text target = u"VAR(" + IntText(i % 50) + u")";
    // Rows with i % 5 == 4 (4, 9, 14, ...) are text joins, 200 of the 1,000; i = 9 gives LVAR(9) =
    // "row " + 9.
    if (i % 5 == 4) {
        return (u"LVAR(" + IntText(i % 20) + u")\x02" + u"\"row \"" + Op(u"+") + IntText(i)).str();
    }
    return (target + u"\x02" + target + Op(u"+") + IntText(i) + Op(u"*") + u"2").str();
}

struct Fixture {
    test::TestInterpreterState app;
    test::FakeForm form{app};
    test::ProjectDb db{app};
    std::vector<ActionCall> calls;
    std::vector<int> numbers;

    // The routine is registered before any run; the same rows go into MFACT for the read path and
    // into calls and numbers for the run-only path, both in order i.
    Fixture() {
        RegisterActionRoutine(kAssign, Assign);
        for (int i = 0; i < kActions; ++i) {
            db.AddAction({7, 12, "X1", i, kAssign, Parameters(i), i});
            calls.push_back(ActionCall{i, Text(Parameters(i)), nullptr});
            numbers.push_back(kAssign);
        }
        // Reserved once so the statements a run records up to that capacity never reallocate
        // inside the timed loop.
        db.statements.reserve(1 << 20);
    }
};

void BM_EventOf1000ActionsWithRead(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Cleared each iteration so recorded statements do not pile up from one run to the next.
        f.db.statements.clear();
        benchmark::DoNotOptimize(RunEventActions(f.form, Text(u"7"), 12, Text(u"X1"), nullptr, true));
    }
    // Items are actions, so the reported rate is actions per second.
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_EventOf1000ActionsWithRead)->Unit(benchmark::kMicrosecond);

void BM_EventOf1000ActionsRunOnly(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExecuteActions(f.form, f.calls, f.numbers, 12, 0, {}, nullptr,
                                                nullptr, nullptr, true));
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_EventOf1000ActionsRunOnly)->Unit(benchmark::kMicrosecond);

void BM_ReadMfactOf1000Rows(benchmark::State& state) {
    Fixture f;
    std::vector<std::vector<Text>> rows;
    Text error;
    // Selects the 1,000 rows the fixture wrote (ACTIDJ 7, ACTIDC 12, event X1) in ACTORD order,
    // timing the read alone with no run.
    Text statement(u"Select ACTACT, ACTPAR, ACTORD, ACTIDA From MFACT Where ACTIDJ = 7 And ACTIDC = 12 "
                   u"And ACTEVN = 'X1' COLLATE NOCASE Order By ACTORD Asc");
    for (auto _ : state) {
        f.db.statements.clear();
        benchmark::DoNotOptimize(f.db.Select(statement, rows, error));
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_ReadMfactOf1000Rows)->Unit(benchmark::kMicrosecond);

// VAR(1) > 10 AND LVAR(2) = "open" OR TVAR(3) + 1 >= 5
void BM_TypicalCondition(benchmark::State& state) {
    test::TestInterpreterState app;
    test::FakeForm form{app};
    auto context = MakeEventContext(form);
    // With VAR(1) 12, LVAR(2) "open" and TVAR(3) 3 the first two tests hold and 3 + 1 >= 5 fails,
    // so the condition is true whether AND or OR binds first.
    app.ProjectVariables.Set(1, Text(u"12"), true, 0);
    form.LocalVariables().Set(2, Text(u"open"), true, 1);
    // TVAR values live in the event context, set here directly instead of through a variable
    // store.
    context->localVariables[3] = Text(u"3");
    context->localVariableFlags[3] = 0;
    Text condition = Text(u"VAR(1)") + Op(u">", 3) + u"10" + Op(u"AND", 4) + u"LVAR(2)" + Op(u"=", 3) +
                     u"\"open\"" + Op(u"OR", 4) + u"TVAR(3)" + Op(u"+") + u"1" + Op(u">=", 3) + u"5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateCondition(form, condition, context.get()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypicalCondition)->Iterations(100000);

// VAR(1) + VAR(2) * 3 - TVAR(4) + 5 / 2 + LVAR(3) - 7 * 2 + 1.5: ten terms of
// one level, integer and real totals, as an assignment computes them.
void BM_TenTermArithmetic(benchmark::State& state) {
    test::TestInterpreterState app;
    test::FakeForm form{app};
    auto context = MakeEventContext(form);
    app.ProjectVariables.Set(1, Text(u"12"), true, 0);
    // VAR(2) is 3.5 and the last term 1.5, so the total mixes integer and real values.
    app.ProjectVariables.Set(2, Text(u"3.5"), true, 0);
    form.LocalVariables().Set(3, Text(u"40"), true, 0);
    context->localVariables[4] = Text(u"7");
    Text expression = Text(u"VAR(1)") + Op(u"+") + u"VAR(2)" + Op(u"*") + u"3" + Op(u"-") + u"TVAR(4)" +
                      Op(u"+") + u"5" + Op(u"/") + u"2" + Op(u"+") + u"LVAR(3)" + Op(u"-") + u"7" +
                      Op(u"*") + u"2" + Op(u"+") + u"1.5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateArithmetic(form, expression, context.get()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TenTermArithmetic);

}  // namespace
