// The fixture of the form and control action tests: the controls' headless
// page fixture with the form, control and timer families registered, and a
// runner of one routine on the open form with a run's error record that
// starts as a failure, so that a routine that clears it shows.
#pragma once

#include <string>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "forms/form_timers.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"

namespace wc::test {

class FormActionTest : public ControlsTest {
protected:
    FormActionTest() {
        RegisterFormActions();
        RegisterControlActions();
        RegisterTimerActions();
        // The fixture's trace and assignment stay the test's own.
        RegisterTestActions();
    }
    ~FormActionTest() override {
        for (int n : {2, 26, 27, 28, 29, 30, 34, 36, 42, 45, 46, 47, 60, 61, 127, 128, 133, 135, 158, 178, 215,
                      226, 254, 255, 293, 371, 402, 403, 432, 531, 559}) {
            UnregisterActionRoutine(n);
        }
        SetProjectTimerRunner(nullptr);
    }

    // Runs one routine on the form as an event of control `controlId` runs it.
    ActionError Run(CMyFormDlg& form, int number, const std::string& params, int controlId = -2) {
        ActionError error{-9, Text(u"before"), Text(u"0.0"), 1};
        auto context = MakeEventContext(form);
        context->error = &error;
        ActionCall call;
        call.actionId = 77;
        call.parameters = Text::FromUtf8(params);
        call.context = context.get();
        ActionArgs args;
        args.controlId = controlId;
        const ActionNumberInfo* info = FindActionNumber(number);
        if (info && info->extra == ActionExtra::ActionSetOfProject) args.setPageId = Text(u"-1");
        else args.setPageId = form.PageId();
        last = RunActionRoutine(RoutineOf(number), form, call, args);
        return error;
    }
    // Puts the client's own routines back on the numbers the fixture
    // replaces (5 and 33).
    void UseOwnMessageAndAssignment() { RegisterFormActions(); }

    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
    std::string ValueOf(int id) { return Control(id).GetValue().ToUtf8(); }

    int last = 0;
};

}  // namespace wc::test
