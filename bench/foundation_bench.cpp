// Number conversion and parameter splitting against the C library and plain
// std::u16string baselines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/tokenizers.h"

namespace {

// The same six texts feed the library parsers and the C library baselines, so each pair reads
// identical input: fractions, an exponent, a large and a tiny value and a plain integer.
const char* const kNumbers[] = {"3.14159", "-2.5e2", "1234567.891", "0.000123", "42", "99.5"};

// Built once before the timed loops, so BM_TextToDouble and BM_TextToInt time the parsing and not
// the making of each Text.
std::vector<wc::Text> NumberTexts() {
    std::vector<wc::Text> texts;
    for (const char* n : kNumbers) texts.push_back(wc::Text::FromAscii(n));
    return texts;
}

void BM_TextToDouble(benchmark::State& state) {
    const auto texts = NumberTexts();
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(wc::TextToDouble(t));
}
BENCHMARK(BM_TextToDouble);

void BM_Strtod(benchmark::State& state) {
    for (auto _ : state)
        for (const char* n : kNumbers) benchmark::DoNotOptimize(std::strtod(n, nullptr));
}
BENCHMARK(BM_Strtod);

void BM_TextToInt(benchmark::State& state) {
    const auto texts = NumberTexts();
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(wc::TextToInt(t));
}
BENCHMARK(BM_TextToInt);

// std::atoi stops at the first character that is not a digit, so "3.14159" gives 3 and "-2.5e2"
// gives -2; the baseline parses less than a full number for most of these texts.
void BM_Atoi(benchmark::State& state) {
    for (auto _ : state)
        for (const char* n : kNumbers) benchmark::DoNotOptimize(std::atoi(n));
}
BENCHMARK(BM_Atoi);

// The values of kNumbers as doubles, with "-2.5e2" written as -250.0.
const double kValues[] = {3.14159, -250.0, 1234567.891, 0.000123, 42.0, 99.5};

void BM_DoubleToText(benchmark::State& state) {
    for (auto _ : state)
        for (double v : kValues) benchmark::DoNotOptimize(wc::DoubleToText(v, 15, 9, false));
}
BENCHMARK(BM_DoubleToText);

void BM_Snprintf(benchmark::State& state) {
    // One stack buffer reused for every value, so the baseline times formatting with no
    // allocation.
    char buffer[64];
    for (auto _ : state)
        for (double v : kValues) benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15g", v));
}
BENCHMARK(BM_Snprintf);

// Pieces split by U+0002 as the action parameters hold them, including an empty piece between two
// separators and a separator at the very end.
const std::u16string kParameters =
    u"VAR(1)\u0002'Select * From CLIENTS'\u00020\u0002\u0002LVAR(3)\u00021\u0002CTRL(12)\u0002";

void BM_StringTokenizer(benchmark::State& state) {
    wc::Text parameters(kParameters);
    for (auto _ : state) {
        wc::StringTokenizer tokens(parameters, u'\u0002');
        while (tokens.HasMoreTokens()) benchmark::DoNotOptimize(tokens.NextToken());
    }
}
BENCHMARK(BM_StringTokenizer);

// Each piece becomes a new std::u16string; the empty piece between two separators is yielded, and
// after the last separator find returns npos and the loop ends without a piece.
void BM_U16StringSplit(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t start = 0;
        for (;;) {
            std::size_t at = kParameters.find(u'\u0002', start);
            if (at == std::u16string::npos) break;
            benchmark::DoNotOptimize(kParameters.substr(start, at - start));
            start = at + 1;
        }
    }
}
BENCHMARK(BM_U16StringSplit);

}  // namespace
