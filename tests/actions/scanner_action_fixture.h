// The fixture of the scanner and GS1 action tests: the forms fixture with
// the run's error record shared (so a test reads what the last action left
// in it), an action list run on the open page, and the project variables.
#pragma once

#include <string>
#include <vector>

#include "forms/forms_fixture.h"
#include "foundation/variable_store.h"
#include "interpreter/actions.h"

namespace wc::test {

class ScannerActionTest : public FormsTest {
protected:
    explicit ScannerActionTest(std::vector<Col> pageColumns = {}) {
        app.GlobalKeywordState = true;
        Page(1, "P", 240, 320, std::move(pageColumns));
    }

    struct Entry {
        int number;
        std::string parameters;
    };

    // Runs the entries as one action list on the open page; the error
    // record starts as a failure, so an action that clears it shows.
    ActionError RunList(const std::vector<Entry>& entries) {
        ActionError error;
        WithPage([&](CMyFormDlg& form) { error = RunOn(form, entries); });
        return error;
    }
    // The same on a page that is open already.
    ActionError RunOn(CMyFormDlg& form, const std::vector<Entry>& entries) {
        app.SharedActionError = ActionError{-9, Text(u"before"), Text(u"0.0"), 1};
        std::vector<ActionCall> calls;
        std::vector<int> numbers;
        int id = 700;
        for (const Entry& e : entries) {
            calls.push_back(ActionCall{++id, Text::FromUtf8(e.parameters), nullptr});
            numbers.push_back(e.number);
        }
        ExecuteActions(form, calls, numbers, 0, 0, {}, nullptr, nullptr, nullptr, false);
        return app.SharedActionError;
    }

    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
    void SetVar(int n, const std::string& value) {
        app.ProjectVariables.Set(n, Text::FromUtf8(value), true, VariableStore::kText);
    }
};

// A text literal of the expression language.
inline std::string Literal(const std::string& text) { return "\"" + text + "\""; }

}  // namespace wc::test
