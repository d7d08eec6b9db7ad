// Built-in functions as action parameters use them: a nested text call, a
// number laid out for display, date-time arithmetic, and the last keyword
// of the list (the longest search for a function).
#include <benchmark/benchmark.h>

#include "interpreter/expression.h"
#include "tests/interpreter/fixtures.h"

namespace {

using namespace wc;
using test::Mark;
using test::Op;

struct Form {
    test::TestInterpreterState app;
    test::FakeForm form{app};
};

void Run(benchmark::State& state, const Text& term) {
    Form f;
    for (auto _ : state) benchmark::DoNotOptimize(EvaluateTerm(f.form, term, nullptr));
}

void BM_NestedTextCall(benchmark::State& state) {
    // COMPLETE(LEFT("12345678", 2 + 1), "0", 8, 1, 0)
    Text left = u"LEFT(\"12345678\"" + Mark(2, 2) + u"2" + Op(u"+", 1, 3) + u"1)";
    Run(state, u"COMPLETE(" + left + Mark(2) + u"\"0\"" + Mark(2) + u"8" + Mark(2) + u"1" + Mark(2) +
                   u"0)");
}
BENCHMARK(BM_NestedTextCall);

void BM_MaskNumber(benchmark::State& state) {
    Text term(u"MASKNUMBER(1234567.891");
    for (const char16_t* argument : {u"\"\"", u"1", u"\",\"", u"1", u"2", u"\".\"", u"1"})
        term += Mark(2) + Text(argument);
    Run(state, term + u")");
}
BENCHMARK(BM_MaskNumber);

void BM_DateTimeAdd(benchmark::State& state) {
    Run(state, u"DATETIMEADD(\"20191231235959\"" + Mark(2) + u"\"90\"" + Mark(2) + u"\"MI\")");
}
BENCHMARK(BM_DateTimeAdd);

void BM_LastKeyword(benchmark::State& state) { Run(state, u"JSONDECODE(\"a\\tb\")"); }
BENCHMARK(BM_LastKeyword);

}  // namespace
