// 57 runs a script: the project expressions between U+0006 marks (their
// arithmetic values) and between U+0005 marks (their text values) go into
// the script as values, the script is evaluated as one expression by the
// script host (system/script_host.h), and its value is stored as text. A
// script runs at most [WConfig] ScriptTimeLimitSeconds of WClient.ini (60
// unless set), in a heap of at most kScriptMemoryLimit.
#include "actions/action_families.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "system/script_host.h"

namespace wc {

namespace {

// Pieces 1, 2 and 5 are not used; 3 receives the value, 4 is the script.
int RunScriptAction(ActionCallReader& action) {
    const Text reference = action.Piece(2);
    std::vector<ScriptBinding> bindings;
    const Text script = BindScriptPlaceholders(
        action.Piece(3), [&](const Text& expression) { return action.EvaluateArithmetic(expression); },
        [&](const Text& expression) { return action.EvaluateText(expression); }, bindings);
    ScriptHost host(std::chrono::seconds(ApplicationOf(action.Form()).ScriptTimeLimitSeconds));
    Text result;
    Text error;
    if (!host.Ready() || !host.Evaluate(script, bindings, result, error)) {
        action.Fail(-1, error, u"1.2030");
        return 0;
    }
    action.Assign(reference, result, VariableStore::kText);
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kScriptActions[] = {
    {57, RunScriptAction,
     {u"Run a script",
      u"piece 1 (not used) · piece 2 (not used) · reference for the value · script (as written: one JavaScript "
      u"expression; a project expression between two U+0006 goes in as its number, one between two U+0005 as its "
      u"text, a string) · piece 5 (not used)",
      u"evaluates the script and stores its value as text into the reference (empty for a value without a text "
      u"form); a script runs at most [WConfig] ScriptTimeLimitSeconds of WClient.ini (60 unless set)",
      u"-1 \"Line: <line> Char: 0\\r\\n<the script's error>\" 1.2030 (a syntax error); -1 \"<the script's "
      u"error>\" 1.2030 (an error while it runs); -1 \"Error executing javascript!\\r\\nThe script ran past its "
      u"time limit of <ms> ms.\" 1.2030 (also while its value is made into text); -1 \"Error executing "
      u"javascript!\\r\\nThe script ran past its memory limit of 32 MB.\" 1.2030 (its heap is full); "
      u"-1 \"\" 1.2030 (the script engine cannot be started)"}},
};

}  // namespace

void RegisterScriptActions() { RegisterActionFamily(kScriptActions); }

}  // namespace wc
