// The fixture of action tests that run one routine at a time on an open
// page: the controls fixture, a run of a routine with an error record that
// starts as a failure (so that a routine that clears it shows), one step on
// page 1, and the project variables as texts.
#pragma once

#include <functional>
#include <string>

#include "controls/controls_fixture.h"
#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"

namespace wc::test {

class RoutinePageTest : public ControlsTest {
protected:
    ActionError Run(CMyFormDlg& form, int number, const std::string& params) {
        ActionError error{-9, Text(u"before"), Text(u"0.0"), 1};
        EventContext context;
        context.error = &error;
        ActionCall call;
        call.actionId = 77;
        call.parameters = Text::FromUtf8(params);
        call.context = &context;
        RunActionRoutine(RoutineOf(number), form, call);
        return error;
    }

    // Runs page 1 with one step inside it.
    void OnPage(const std::function<void(CMyFormDlg&)>& check) {
        StepDriver steps;
        steps.Then([&] { check(Current()); });
        RunPage(steps);
    }

    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
    void SetVar(int n, const char16_t* value) { app.ProjectVariables.Set(n, Text(value), true, VariableStore::kText); }
};

// A text literal of the expression language.
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace wc::test
