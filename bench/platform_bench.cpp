// Text operations against the plain std::u16string they wrap.
#include <benchmark/benchmark.h>

#include "platform/text.h"

namespace {

const std::u16string kSample =
    u"Select ACTACT, ACTPAR, ACTORD From MFACT Where ACTIDJ = 1 And ACTIDC = 20 Order By ACTORD";

void BM_TextReplace(benchmark::State& state) {
    for (auto _ : state) {
        // The Text is built inside the loop, as out is in the std::u16string version, so both
        // timings include construction.
        wc::Text t(kSample);
        benchmark::DoNotOptimize(t.Replace(u"ACT", u"X"));
    }
}
BENCHMARK(BM_TextReplace);

void BM_U16StringReplace(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string out;
        std::size_t from = 0;
        // Restarting at pos + 3 skips the matched "ACT", so matches never overlap; kSample holds 8
        // of them, counting the one in MFACT.
        for (std::size_t pos; (pos = kSample.find(u"ACT", from)) != std::u16string::npos; from = pos + 3) {
            out.append(kSample, from, pos - from);
            out.append(u"X");
        }
        // Appends the tail after the last match.
        out.append(kSample, from);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_U16StringReplace);

void BM_TextMidFind(benchmark::State& state) {
    wc::Text t(kSample);
    for (auto _ : state) {
        int p = t.Find(u"Where");
        benchmark::DoNotOptimize(t.Mid(p, 20));
    }
}
BENCHMARK(BM_TextMidFind);

void BM_U16StringMidFind(benchmark::State& state) {
    std::u16string s(kSample);
    for (auto _ : state) {
        auto p = s.find(u"Where");
        benchmark::DoNotOptimize(s.substr(p, 20));
    }
}
BENCHMARK(BM_U16StringMidFind);

void BM_TextCompareNoCase(benchmark::State& state) {
    wc::Text a(kSample);
    // b is a lower-cased copy, so the two strings differ only in letter case.
    wc::Text b = a.Lower();
    for (auto _ : state) benchmark::DoNotOptimize(a.CompareNoCase(b));
}
BENCHMARK(BM_TextCompareNoCase);

}  // namespace
