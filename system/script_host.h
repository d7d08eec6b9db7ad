// The script host of the run-script action: one JavaScript engine
// (Duktape) for one evaluation of a script text as an expression, whose
// value comes back as text. Values a project puts into a script go in as
// script values bound to names, never as source text, so quotes and
// backslashes in them cannot change what the script does.
//
// A script runs on the calling thread, at most for the host's time limit:
// the engine asks the host whether to go on every 1,024 of its steps and
// inside its built-ins that can run long (joins, the regular-expression
// matcher, sorts, every native call), and a script past its limit is
// stopped with an error (a try or finally block of the script cannot keep it
// going). The engine's heap is bounded (kScriptMemoryLimit): an allocation
// past the bound fails, and a script that ends on such a failure fails with
// the bound's error; one the engine overcame by collecting its garbage, or
// one the script caught before it went on, leaves the script's own outcome
// as it is. Every look at a value the script made (its result, an error
// and the error's properties) is itself a protected call under the same
// limits, so a value whose text form or message throws or loops is an error
// of the script, never of the client.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"

namespace wc {

// A value bound to a name of the script's global scope.
struct ScriptBinding {
    std::string name;
    Text value;
    bool number = false;  // bound as a number rather than a string
};

// Replaces each placeholder of the script, an expression between two
// U+0006 (its arithmetic value) or two U+0005 (its text value, a string),
// by a name bound to the value; a placeholder without its closing mark
// stays as it is.
Text BindScriptPlaceholders(const Text& script, const std::function<Text(const Text&)>& arithmetic,
                            const std::function<Text(const Text&)>& text, std::vector<ScriptBinding>& bindings);

// What one script's heap may hold: room for texts of several megabytes and
// their copies, while the costliest single step of the engine over a full
// heap (a copy of its largest text, a collection over its values) stays
// well below a second, so the time limit holds. Such a step's time grows
// with the heap: twice this bound about doubled it.
inline constexpr std::size_t kScriptMemoryLimit = 32u << 20;

class ScriptHost {
public:
    // The limit counts from the start of the evaluation and bounds
    // everything the engine runs until the host goes, finalizers included.
    explicit ScriptHost(std::chrono::milliseconds timeLimit, std::size_t memoryLimit = kScriptMemoryLimit);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // False when the engine could not be made.
    bool Ready() const { return engine_ != nullptr; }
    // True with the value as text ("" for undefined, null and values whose
    // text form throws); false with the error: "Line: n Char: 0" and the
    // description for a syntax error, the description of a run-time error,
    // or the limit that stopped the script (also while its value was made
    // into text).
    bool Evaluate(const Text& script, const std::vector<ScriptBinding>& bindings, Text& result, Text& error);

    // What the engine asks between its steps, and what its allocator
    // keeps. The deadline is in nanoseconds of the monotonic clock.
    struct Watch {
        std::chrono::milliseconds limit;
        std::int64_t deadline = INT64_MAX;
        bool expired = false;
        std::size_t memoryLimit = 0;
        std::size_t memoryUsed = 0;
        bool memoryRefused = false;  // an allocation of this evaluation met the bound
    };

private:
    std::unique_ptr<Watch> watch_;
    void* engine_ = nullptr;
};

}  // namespace wc
