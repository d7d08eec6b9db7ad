// The database action routines on the running project of the data tests,
// read through a reader whose expressions evaluate to their own text unless
// a test gives them a value, and whose stores into references are recorded
// with their type instead of landing in variables.
#pragma once

#include <functional>
#include <map>

#include "actions/database_actions.h"
#include "shell/application_state.h"
#include "data/project_fixture.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/actions.h"

namespace wc::test {

// Evaluates the expressions it knows; any other evaluates to itself.
struct FakeEvaluator {
    std::map<Text, Text> values;
    Text operator()(const Text& expression) const {
        auto found = values.find(expression);
        return found == values.end() ? expression : found->second;
    }
};

// What an action stored into a reference: the value and whether as text.
struct Stored {
    Text value;
    bool text = false;
    bool operator==(const Stored&) const = default;
};

class ProjectForm : public FormHost {
public:
    ProjectForm(ApplicationState& app, const Text& prefix) : app_(app), prefix_(prefix) {}
    ApplicationState& App() override { return app_; }
    const Text& PageId() const override { return page_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }
    bool IsEnding() const override { return ending && ending(); }

    // Whether the page is ending, as a waiting routine asks; empty: never.
    std::function<bool()> ending;

private:
    ApplicationState& app_;
    const Text& prefix_;
    Text page_{u"1"};
    VariableStore locals_{kLocalVariables};
};

struct ReaderRecord {
    FakeEvaluator evaluate;
    std::map<Text, Stored> stored;
    int formBroughtForward = 0;
};

class RecordingReader : public ActionCallReader {
public:
    RecordingReader(FormHost& form, const ActionCall& call, ReaderRecord& record)
        : ActionCallReader(form, call, args_), record_(record) {}
    Text EvaluateText(std::u16string_view expression) override { return record_.evaluate(Text(expression)); }
    Text EvaluateArithmetic(std::u16string_view expression) override { return record_.evaluate(Text(expression)); }
    void Assign(const Text& reference, const Text& value, std::uint8_t typeFlag) override {
        if (!reference.IsEmpty()) record_.stored[reference] = Stored{value, typeFlag == VariableStore::kText};
    }
    void AssignKeepingFlag(const Text& reference, const Text& value) override {
        if (!reference.IsEmpty()) record_.stored[reference].value = value;
    }
    void BringFormToFront() override { ++record_.formBroughtForward; }

private:
    static inline const ActionArgs args_{};
    ReaderRecord& record_;
};

class DatabaseActionTest : public ProjectTestOn<ApplicationState> {
protected:
    // The registered routine of an action number.
    int Act(int number, const ActionCall& call) {
        ProjectForm form(state_, formPrefix_);
        form.ending = pageEnding_;
        RecordingReader reader(form, call, record_);
        return RoutineOf(number)(reader);
    }
    int Act(ActionRoutineFunction routine, const ActionCall& call) {
        ProjectForm form(state_, formPrefix_);
        form.ending = pageEnding_;
        RecordingReader reader(form, call, record_);
        return routine(reader);
    }
    // Runs the routine registered for the number with these pieces, the
    // error record cleared first.
    void RunAction(int number, std::initializer_list<Text> pieces) {
        error_ = ActionError();
        ActionCall call = Call(pieces, number);
        ProjectForm form(state_, formPrefix_);
        RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }
    Text SelectorPrefix(const ActionCall& call, const Text& selector) {
        ProjectForm form(state_, formPrefix_);
        RecordingReader reader(form, call, record_);
        return ProjectSelectorPrefix(reader, selector);
    }

    Text formPrefix_;
    // Whether the page of the routines run is ending (a waiting routine asks).
    std::function<bool()> pageEnding_;
    ReaderRecord record_;
    FakeEvaluator& evaluate_ = record_.evaluate;
    std::map<Text, Stored>& stored_ = record_.stored;
    int& formBroughtForward_ = record_.formBroughtForward;
};

}  // namespace wc::test
