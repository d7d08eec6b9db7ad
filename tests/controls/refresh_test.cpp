// The refresh of data-bound controls: which lists the refresh actions refill
// by their list mode, the values recomputed from expressions, and the one
// error text of failed fills.
#include <gtest/gtest.h>

#include "controls/refresh_controls.h"
#include "controls_fixture.h"
#include "forms/window_control.h"
#include "foundation/action_records.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// A list-like control that counts its refills and fails when told to.
class CountingList final : public WindowControl {
public:
    // The field is static so that instances made by the registered factory, which takes no
    // arguments, can reach the fixture's vector; the fixture sets it and its destructor clears it.
    static inline std::vector<int>* refilled = nullptr;
    // GetItemCount reports this value; tests set it to make a list count as empty or filled.
    int items = 0;
    bool fails = false;
    int GetItemCount() override { return items; }
    // Records the control id in the order of the calls, ignores fillMode, and when fails is set
    // writes a two-line error and returns false.
    bool RefillList(int fillMode, Text& error) override {
        (void)fillMode;
        if (refilled) refilled->push_back(id);
        if (fails) error = u"no table\r\nat all";
        return !fails;
    }
};

class RefreshTest : public test::ControlsTest {
protected:
    RefreshTest() {
        CountingList::refilled = &refilled;
        // Every combo box on the page is built as a CountingList, and the refresh routines are
        // registered so that ExecuteActions can run actions 21, 24 and 43.
        RegisterControlClass(kControlComboBox, [] { return std::make_unique<CountingList>(); });
        RegisterRefreshActions();
        Page(1, "P", 240, 320);
        // Control 1 has no plane set and control 2 is on plane 3. The data label's value comes
        // from the expression "computed", and the button's id, 9, is passed to ExecuteActions.
        Control(1, 1, kControlComboBox, 0, 0, 100, 20);
        Control(1, 2, kControlComboBox, 0, 30, 100, 20, {{"PGDPLN", 3}});
        Control(1, 3, kControlDataLabel, 0, 60, 100, 20, {{"PGDLEP", "\"computed\""}});
        Control(1, 9, kControlButton, 0, 200, 100, 20);
    }
    // Undoes the registrations, so later tests get the normal combo box class and no routines 21,
    // 24 and 43.
    ~RefreshTest() override {
        CountingList::refilled = nullptr;
        RegisterControlClass(kControlComboBox, nullptr);
        for (int n : {21, 24, 43}) UnregisterActionRoutine(n);
    }
    CountingList& List(int id) { return dynamic_cast<CountingList&>(Control(id)); }

    std::vector<int> refilled;
};

TEST_F(RefreshTest, ListModesChooseWhichListsAreFetchedAgain) {
    struct Case {
        const char* name;
        int action;
        std::string params;
        std::vector<int> expected;
    };
    // Mode 1 refills both lists, while mode 3 refills only control 1 because its item count is 0
    // and control 2 has 4. Action 43 refreshes the named plane together with plane 0, and action
    // 24 one control by id; an unknown id refills nothing.
    const std::vector<Case> cases = {
        {"form, mode 1: every list", 21, Params({"1", "0", "0"}), {1, 2}},
        {"form, mode 3: the empty lists", 21, Params({"3", "0", "0"}), {1}},
        {"form, mode 0: no list", 21, Params({"0", "1", "0"}), {}},
        {"plane 3 with plane 0", 43, Params({"PLANE(3)", "1", "0", "0"}), {1, 2}},
        {"plane 5: plane 0 only", 43, Params({"5", "1", "0", "0"}), {1}},
        {"one control", 24, Params({"CTRL(2)", "1", "0", "0", "0", "1"}), {2}},
        {"an unknown control", 24, Params({"CTRL(77)", "1", "0", "0", "0", "0"}), {}},
    };
    StepDriver run;
    run.Then([&] {
        for (const Case& c : cases) {
            // Every case starts from the same state, so no case depends on the one before.
            List(1).items = 0;
            List(2).items = 4;
            List(1).listCurrent = List(2).listCurrent = true;
            refilled.clear();
            ActionCall call;
            call.actionId = 1;
            call.parameters = Text::FromUtf8(c.params);
            int number = c.action;
            // Each span holds one element: the call and the action number that selects its
            // routine.
            ExecuteActions(Current(), std::span<ActionCall>(&call, 1), std::span<const int>(&number, 1), 9, 0, {},
                           nullptr, nullptr, nullptr, false);
            EXPECT_EQ(refilled, c.expected) << c.name;
        }
    });
    RunPage(run);
}

TEST_F(RefreshTest, ValuesComeFromExpressionsAndFailedFillsAreReportedTogether) {
    StepDriver steps;
    steps.Then([&] {
        ControlCollection& controls = *Current().Controls();
        // The label is given another value and marked unset, so the check below shows that the
        // refresh recomputes it from its expression.
        Control(3).SetValue(u"old");
        Control(3).valueSet = false;
        List(1).fails = true;
        // Both lists are marked not current, so the walk refills both, and the first one fails.
        List(1).listCurrent = false;
        List(2).listCurrent = false;
        ActionError error;
        // The fifth argument, 7, comes back as error.actionId.
        RefreshControls(Current(), &error, 0, 7, controls);
        EXPECT_EQ(Control(3).GetValue(), u"computed");
        EXPECT_TRUE(Control(3).valueSet);
        EXPECT_TRUE(List(1).listCurrent) << "a failed fill still counts as filled";
        EXPECT_EQ(refilled, (std::vector<int>{1, 2}));
        // A failure gives code -2, errorId 1.1 and a message built from a heading, a line naming
        // the control as ComboBox(c1), and each line of the fill error indented by a tab.
        EXPECT_EQ(error.code, -2);
        EXPECT_EQ(error.errorId, u"1.1");
        EXPECT_EQ(error.actionId, 7);
        EXPECT_EQ(error.message, u"Error refreshing controls!\r\nError refreshing ComboBox(c1)!\r\n\tno table\r\n\tat all");
        // Both lists are current now, so no fill runs, nothing fails and the error is reset.
        RefreshControls(Current(), &error, 0, 7, controls);
        EXPECT_EQ(error.code, 0) << "a walk with nothing failing clears the error";
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

TEST_F(RefreshTest, ALookupTakesOnlyPlainNames) {
    StepDriver steps;
    steps.Then([&] {
        // A table argument with a second statement after a semicolon is refused: the lookup
        // returns empty, one message is shown, and the page's control 1 still exists.
        EXPECT_EQ(FillInputFromQuery(Current(), u"CUST; Drop Table MFPGD", u"CITY", u"NAME", u"\"x\""), u"");
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_NE(Current().FindControl(1), nullptr);
    });
    RunPage(steps);
    // After the page has closed, the MFPGD table must still answer a count on the project
    // connection.
    Query query(app.ProjectConnection.get());
    EXPECT_TRUE(query.Execute(Text(u"Select Count(*) From MFPGD")));
}

}  // namespace
}  // namespace wc
