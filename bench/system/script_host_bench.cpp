// The cost of the script host's limits on ordinary scripts: each script runs
// once through ScriptHost (the engine built in the tree, asking the time
// check every 1,024 steps and inside its long built-ins, its heap counted
// against the memory limit) and once on the anchor, the same Duktape source
// compiled the same way as Debian ships it (no interrupt counter, no time
// check, the system allocator), each with a heap of its own per run as the
// run-script action has. The anchor is a module loaded with its symbols
// bound to itself, beside the engine linked into this program.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <duktape.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "system/script_host.h"

namespace {

struct Script {
    const char* name;
    const char* source;
};

// Scripts of the kind projects run: a value computed from a few values, a
// loop over numbers, a text built piece by piece, a pattern tested, values
// written as JSON, a sort with a comparison of the script's own.
constexpr Script kScripts[] = {
    {"value", "'ABC-' + (12 * 3).toString(16).toUpperCase() + '-' + 'Hello'.toLowerCase()"},
    {"numbers", "var t = 0; for (var i = 0; i < 20000; i++) { t += i % 7; } t"},
    {"text", "var s = ''; for (var i = 0; i < 2000; i++) { s += i + ';'; } s.length"},
    {"pattern", "var n = 0; for (var i = 0; i < 2000; i++) { if (/^\\d{4}-\\d{2}-\\d{2}$/.test('2026-12-' + (10 + i % 20))) n++; } n"},
    {"json", "var n = 0; for (var i = 0; i < 1000; i++) { n += JSON.stringify({a: [i, 2, 3], b: 'x' + i}).length; } n"},
    {"sort", "var a = []; for (var i = 0; i < 2000; i++) a.push((i * 7919) % 1009); a.sort(function(x, y) { return x - y; }); a[0]"},
};

// The few entry points of the anchor engine the benchmark calls.
struct AnchorDuktape {
    using CreateHeap = void* (*)(void*, void*, void*, void*, void*);
    using DestroyHeap = void (*)(void*);
    using EvalRaw = int (*)(void*, const char*, std::size_t, unsigned int);
    using SafeToString = const char* (*)(void*, int, std::size_t*);
    using Pop = void (*)(void*);

    CreateHeap createHeap = nullptr;
    DestroyHeap destroyHeap = nullptr;
    EvalRaw evalRaw = nullptr;
    SafeToString safeToString = nullptr;
    Pop pop = nullptr;

    AnchorDuktape() {
        void* library = dlopen(WC_DUKTAPE_ANCHOR, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!library) return;
        createHeap = reinterpret_cast<CreateHeap>(dlsym(library, "duk_create_heap"));
        destroyHeap = reinterpret_cast<DestroyHeap>(dlsym(library, "duk_destroy_heap"));
        evalRaw = reinterpret_cast<EvalRaw>(dlsym(library, "duk_eval_raw"));
        safeToString = reinterpret_cast<SafeToString>(dlsym(library, "duk_safe_to_lstring"));
        pop = reinterpret_cast<Pop>(dlsym(library, "duk_pop"));
    }
    bool Ready() const { return createHeap && destroyHeap && evalRaw && safeToString && pop; }

    // One evaluation as the host makes it: a new heap, the script
    // evaluated as an eval (duk_peval_lstring), its value as text.
    std::size_t Evaluate(const std::string& source) const {
        void* context = createHeap(nullptr, nullptr, nullptr, nullptr, nullptr);
        std::size_t length = 0;
        constexpr unsigned int kPevalFlags =
            DUK_COMPILE_EVAL | DUK_COMPILE_SAFE | DUK_COMPILE_NOSOURCE | DUK_COMPILE_NOFILENAME;
        if (evalRaw(context, source.data(), source.size(), kPevalFlags) == 0) safeToString(context, -1, &length);
        pop(context);
        destroyHeap(context);
        return length;
    }
};

const AnchorDuktape& Anchor() {
    static const AnchorDuktape anchor;
    return anchor;
}

void BM_ScriptHost(benchmark::State& state) {
    const Script& script = kScripts[state.range(0)];
    const wc::Text source = wc::Text::FromUtf8(script.source);
    for (auto _ : state) {
        wc::ScriptHost host(std::chrono::seconds(60));
        wc::Text result;
        wc::Text error;
        if (!host.Evaluate(source, {}, result, error)) {
            state.SkipWithError("the script failed");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(script.name);
}

void BM_AnchorDuktape(benchmark::State& state) {
    const Script& script = kScripts[state.range(0)];
    if (!Anchor().Ready()) {
        state.SkipWithError("the anchor engine cannot be loaded");
        return;
    }
    const std::string source = script.source;
    for (auto _ : state) benchmark::DoNotOptimize(Anchor().Evaluate(source));
    state.SetLabel(script.name);
}

// Each script's pair side by side.
void ScriptArguments(benchmark::internal::Benchmark* benchmark) {
    for (int i = 0; i < int(std::size(kScripts)); ++i) benchmark->Arg(i);
}

}  // namespace

BENCHMARK(BM_AnchorDuktape)->Apply(ScriptArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptHost)->Apply(ScriptArguments)->Unit(benchmark::kMicrosecond);
