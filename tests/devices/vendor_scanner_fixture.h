// The fixture of the vendor scanner families' tests: a page whose scan
// event traces "scanned" (and the trigger-key events "pressed" and
// "released"), the client's own scanner adapters registered (the drivers
// attach to them), the family actions registered, and action lists run on
// the page inside its modal loop, where the messages a fake library posts
// are delivered between two steps.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "devices/scanners/scanners.h"
#include "forms/current_form.h"
#include "forms/forms_fixture.h"
#include "foundation/variable_store.h"
#include "support/fake_vendor_control.h"

namespace wc::test {

class VendorScannerTest : public FormsTest {
protected:
    VendorScannerTest() {
        app.GlobalKeywordState = true;
        for (std::unique_ptr<DriverAdapter>& adapter : Scanners()) {
            if (auto* scanner = dynamic_cast<ScanDriver*>(adapter.get())) scanner->references = {};
        }
        RegisterScanDrivers(DeviceDrivers());
        RegisterScnApiActions();
        RegisterDecodeApiActions();
        RegisterBbAppActions();
        RegisterPmDecodeActions();
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)", "S_(9)", "S_(10)"})}});
        Trace(1, -2, "S_(6)", 1, "scanned");
        Trace(1, -2, "S_(9)", 1, "pressed");
        Trace(1, -2, "S_(10)", 1, "released");
    }
    ~VendorScannerTest() override {
        // The drivers go with the application state and detach from the
        // adapters, which stay for the next test.
        for (int n = 374; n <= 381; ++n) UnregisterActionRoutine(n);
        for (int n = 472; n <= 478; ++n) UnregisterActionRoutine(n);
        for (int n = 502; n <= 508; ++n) UnregisterActionRoutine(n);
        for (int n = 581; n <= 587; ++n) UnregisterActionRoutine(n);
    }

    struct Entry {
        int number;
        std::string parameters;
    };

    // The first step of a test: the message window is the page's own.
    void Begin() { app.MessageWindow = CurrentFormWindow(); }
    // Runs page 1 as the first page with the steps, then ends it.
    void RunOnPage(StepDriver& steps) {
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
        EXPECT_FALSE(steps.RanOut());
    }

    // Runs the entries as one action list on the open page; the error
    // record starts as a failure, so an action that clears it shows.
    ActionError Run(const std::vector<Entry>& entries) {
        app.SharedActionError = ActionError{-9, Text(u"before"), Text(u"0.0"), 1};
        std::vector<ActionCall> calls;
        std::vector<int> numbers;
        int id = 700;
        for (const Entry& e : entries) {
            calls.push_back(ActionCall{++id, Text::FromUtf8(e.parameters), nullptr});
            numbers.push_back(e.number);
        }
        ExecuteActions(Current(), calls, numbers, 0, 0, {}, nullptr, nullptr, nullptr, false);
        return app.SharedActionError;
    }

    // The calls of the log that begin with the prefix.
    static std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        }
        return out;
    }
    // Takes a fake library out of the program folder, so the driver finds
    // none.
    static void Remove(std::optional<FakeVendorLibrary>& fake) {
        if (!fake) return;
        std::filesystem::path path = fake->Path();
        fake.reset();
        std::filesystem::remove(path);
    }

    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
    void SetVar(int n, const std::string& value) {
        app.ProjectVariables.Set(n, Text::FromUtf8(value), true, VariableStore::kText);
    }
    // The variables "old" again and the trace empty.
    void ResetVariables(std::initializer_list<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8}) {
        for (int n : numbers) SetVar(n, "old");
        trace.clear();
    }
};

// An action's failure as a test compares it.
struct Failure {
    int code;
    std::string message;
    std::string errorId;
};
inline Failure FailureOf(const ActionError& error) {
    return {error.code, error.message.ToUtf8(), error.errorId.ToUtf8()};
}
inline bool operator==(const Failure& a, const Failure& b) {
    return a.code == b.code && a.message == b.message && a.errorId == b.errorId;
}
inline std::ostream& operator<<(std::ostream& out, const Failure& f) {
    return out << f.code << " \"" << f.message << "\" " << f.errorId;
}

// A text literal of the expression language.
inline std::string Literal(const std::string& text) { return "\"" + text + "\""; }

}  // namespace wc::test
