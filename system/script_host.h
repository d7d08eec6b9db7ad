// The script host of the run-script action: one JavaScript engine
// (Duktape) for one evaluation of a script text as an expression, whose
// value comes back as text. Values a project puts into a script go in as
// script values bound to names, never as source text, so quotes and
// backslashes in them cannot change what the script does.
//
// A script runs on the calling thread until it ends; the engine offers no
// way to cut a running script short.
#pragma once

#include <functional>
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
    ScriptHost();
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // False when the engine could not be made.
    bool Ready() const { return engine_ != nullptr; }
    // True with the value as text ("" for undefined, null and values
    // without a text form); false with the error: "Line: n Char: 0" and the
    // description for a syntax error, the description of a run-time error.
    bool Evaluate(const Text& script, const std::vector<ScriptBinding>& bindings, Text& result, Text& error);

private:
    void* engine_ = nullptr;
};

}  // namespace wc
