// 57 runs a script: the project expressions between U+0006 marks (their
// arithmetic values) and between U+0005 marks (their text values) go into
// the script as values, the script is evaluated as one expression by the
// script host (system/script_host.h), and its value is stored as text. A
// script runs at most [WConfig] ScriptTimeLimitSeconds of WClient.ini (60
// unless set).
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
    {57, RunScriptAction, LabelOnly(u"Run a script")},
};

}  // namespace

void RegisterScriptActions() { RegisterActionFamily(kScriptActions); }

}  // namespace wc
