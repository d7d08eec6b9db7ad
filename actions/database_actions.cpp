// The database action routines live in the data layer, below the
// interpreter; this file hands them the interpreter's evaluators and the
// form that runs them, and registers them under their numbers.
#include "actions/database_actions.h"

#include "actions/table_lookup_source.h"
#include "data/database_actions.h"
#include "data/terminal_parameters.h"
#include "interpreter/actions.h"
#include "interpreter/expression.h"
#include "platform/ui/window.h"

namespace wc {

namespace {

ExpressionEvaluator TextEvaluatorOf(FormHost& form) {
    return [&form](const Text& expression, EventContext* context) {
        return EvaluateText(form, expression.view(), context);
    };
}

ExpressionEvaluator ArithmeticEvaluatorOf(FormHost& form) {
    return [&form](const Text& expression, EventContext* context) {
        return EvaluateArithmetic(form, expression.view(), context);
    };
}

DatabaseActionHost HostOf(FormHost& form) {
    return DatabaseActionHost{
        form.App(),
        form.TablePrefix(),
        TextEvaluatorOf(form),
        ArithmeticEvaluatorOf(form),
        [&form](const Text& reference, const Text& value, bool textValue, EventContext* context) {
            if (reference.IsEmpty()) return;
            AssignReference(form, reference.view(), value, true, textValue ? 1 : 0, context);
        },
        // A form that is a window of the window layer comes back to the front.
        [&form] {
            if (auto* window = dynamic_cast<ui::Window*>(&form)) ui::SetForegroundWindow(window);
        },
    };
}

using DatabaseRoutine = void (*)(DatabaseActionHost& host, const ActionCall& call);

struct DatabaseAction {
    int number;
    DatabaseRoutine routine;
};

constexpr DatabaseAction kDatabaseActions[] = {
    {134, SetDatabaseProfileFieldAction},
    {300, AttachDatabaseAction},
    {301, DetachDatabaseAction},
    {317, WaitForQvxRequestAction},
    {318, AnswerQvxRequestAction},
    {319, SendQvxRequestAction},
    {320, WaitForQvxAnswerAction},
};

}  // namespace

void RegisterDatabaseActions() {
    InstallDataSourceLookup();
    for (const DatabaseAction& action : kDatabaseActions) {
        RegisterActionRoutine(action.number, [routine = action.routine](FormHost& form, const ActionCall& call,
                                                                         const ActionArgs&) {
            DatabaseActionHost host = HostOf(form);
            routine(host, call);
            return 0;
        });
    }
    RegisterActionRoutine(222, [](FormHost& form, const ActionCall& call, const ActionArgs&) {
        SetTerminalNumberAction(form.App(), call, ArithmeticEvaluatorOf(form));
        return 0;
    });
}

}  // namespace wc
