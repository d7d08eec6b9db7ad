// The script host of the run-script action: one JavaScript engine
// (Duktape) for one evaluation of a script text as an expression, whose
// value comes back as text. Values a project puts into a script go in as
// script values bound to names, never as source text, so quotes and
// backslashes in them cannot change what the script does.
//
// A script runs on the calling thread, at most for the host's time limit:
// the engine asks the host between its steps whether to go on, and a script
// past its limit is stopped with an error (a try or finally block of the
// script cannot keep it going). Every look at a value the script made (its
// result, an error and the error's properties) is itself a protected call
// under the same limit, so a value whose text form or message throws or
// loops is an error of the script, never of the client.
#pragma once

#include <chrono>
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

class ScriptHost {
public:
    // The limit counts from the start of the evaluation and bounds
    // everything the engine runs until the host goes, finalizers included.
    explicit ScriptHost(std::chrono::milliseconds timeLimit);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // False when the engine could not be made.
    bool Ready() const { return engine_ != nullptr; }
    // True with the value as text ("" for undefined, null and values
    // without a text form); false with the error: "Line: n Char: 0" and the
    // description for a syntax error, the description of a run-time error,
    // or the time limit for a script stopped by it.
    bool Evaluate(const Text& script, const std::vector<ScriptBinding>& bindings, Text& result, Text& error);

    // What the engine asks between its steps.
    struct Watch {
        std::chrono::milliseconds limit;
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
        bool expired = false;
    };

private:
    std::unique_ptr<Watch> watch_;
    void* engine_ = nullptr;
};

}  // namespace wc
