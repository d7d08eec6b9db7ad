// Pages as forms on a stack: the order of the form events, a tap that runs a
// control's actions, action 1 opening a page modally and the result codes
// that unwind the stack.
#include <gtest/gtest.h>

#include "forms/forms_fixture.h"

namespace wc {
namespace {

using test::Col;
using test::Events;
using test::Params;
using test::StepDriver;

// Fixture for the page-stack tests: it registers a handler for test::kTraceAction, so every trace
// row that runs appends its evaluated text to trace and the clock's tick count to ticks. The tests
// then check which rows ran, in what order, and how far apart in time.
class PageStackTest : public test::FormsTest {
protected:
    PageStackTest() {
        // The row's parameters are evaluated as text before they are stored. A row given "close 2"
        // therefore records exactly that string, and trace[i] and ticks[i] always come from the
        // same call.
        RegisterActionRoutine(test::kTraceAction, [this](ActionCallReader& action) {
            trace.push_back(action.EvaluateText(action.Parameters()).ToUtf8());
            ticks.push_back(GetClock().TickCount());
            return 0;
        });
    }
    // Pages 1 to count, each with after-open and close events, tracing its close.
    void PagesThatTraceTheirClose(int count) {
        // Page ids run from 1 to count, so page n is named "Pn". Each page's event list names X13
        // and X5, and its X5 row traces "close n". Callers still add the X13 rows that chain the
        // pages together.
        for (int page = 1; page <= count; ++page) {
            Page(page, "P" + std::to_string(page), 240, 320, {{"PAGEVN", Events({"X13", "X5"})}});
            Trace(page, -2, "X5", 1, "close " + std::to_string(page));
        }
    }
    // Each tick is taken from GetClock() when a trace row runs. The difference between two entries
    // is therefore the time that passed between those rows.
    std::vector<std::uint32_t> ticks;
};

// Page 1's after-open list opens page 2 with action 1, then runs action 16. Page 2 traces its
// open, after-open and close events, and its after-open list ends with action 23. No step is
// queued, so the rows alone must bring RunMain back with 5.
TEST_F(PageStackTest, OpenEventThenAfterOpenEventAHundredMillisecondsLaterThenCloseEvent) {
    Page(1, "First", 240, 320, {{"PAGEVN", Events({"X13"})}});
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    Action(1, -2, "X13", 2, 16, "");
    Page(2, "Second", 240, 320, {{"PAGEVN", Events({"X4", "X13", "X5"})}});
    Trace(2, -2, "X4", 1, "open 2");
    Trace(2, -2, "X13", 1, "after open 2");
    Trace(2, -2, "X5", 1, "close 2");
    Action(2, -2, "X13", 2, 23, "");
    StepDriver steps;

    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"open 2", "after open 2", "close 2"}));
    ASSERT_EQ(ticks.size(), 3u);
    // ticks[0] is page 2's open trace and ticks[1] is its after-open trace. Their difference is
    // the delay before the after-open event.
    EXPECT_EQ(ticks[1] - ticks[0], 100u) << "the after-open timer of a page other than the first runs 100 ms";
    // No message box may be raised anywhere in the run.
    EXPECT_TRUE(messages.empty());
}

// Page 1 is the first page of the stack. Its gap between the open trace and the after-open trace
// is expected to be 200, twice the 100 measured for page 2 above.
TEST_F(PageStackTest, TheFirstPagesAfterOpenTimerRunsTwoHundredMilliseconds) {
    Page(1, "First", 240, 320, {{"PAGEVN", Events({"X4", "X13"})}});
    Trace(1, -2, "X4", 1, "open");
    Trace(1, -2, "X13", 1, "after open");
    Action(1, -2, "X13", 2, 16, "");
    StepDriver steps;

    EXPECT_EQ(RunMain(1), 5);
    // ASSERT stops the test before ticks[1] is read if fewer than two rows traced.
    ASSERT_EQ(trace, (std::vector<std::string>{"open", "after open"}));
    EXPECT_EQ(ticks[1] - ticks[0], 200u);
}

// Page 1 has action rows for X4 and X13 but no PAGEVN list, so neither row may run. The only way
// out is the queued step, which ends the page after 500.
TEST_F(PageStackTest, AnEmptyEventListRunsNoEventsEvenWithActionRows) {
    Page(1, "First", 240, 320);
    Trace(1, -2, "X4", 1, "open");
    Trace(1, -2, "X13", 1, "after open");
    StepDriver steps;
    steps.Wait(500).Then([&] { app.CurrentForm->EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_TRUE(trace.empty());
}

// Both controls have trace rows for X1, but only control 3 lists X1 in PGDEVN. Tapping both, in
// that order, must therefore record only "clicked 3".
TEST_F(PageStackTest, ATapRunsTheControlsClickActions) {
    Page(1, "First", 240, 320);
    Control(1, 3, 5, 20, 100, 200, 40, {{"PGDEVN", Events({"X1"})}, {"PGDTXT", "Go"}});
    Control(1, 4, 5, 20, 200, 200, 40, {{"PGDTXT", "No events"}});
    Trace(1, 3, "X1", 1, "clicked 3");
    Trace(1, 4, "X1", 1, "clicked 4");
    StepDriver steps;
    // Taps go to the centre of each control, one step after another. The last step ends the page
    // with 5 so that RunMain returns.
    steps.Wait(300)
        .Then([&] { ui::InjectTap(CentreOf(3)); })
        .Then([&] { ui::InjectTap(CentreOf(4)); })
        .Then([&] { app.CurrentForm->EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, std::vector<std::string>{"clicked 3"}) << "a control without X1 in its list runs nothing";
}

// Three pages: the first opens the second, which opens the third; the third
// ends with a result code. Each page traces its close, and the first two
// trace the action after their action 1.
class UnwindTest : public PageStackTest, public ::testing::WithParamInterface<int> {};

// For code 5, page 3's own after-open row (action 16) ends it. For 6 to 9, the step ends page 3
// with the code after 1000. Either way all three pages close from the top down. Neither "after 1"
// nor "after 2" may run, and the code reaches RunMain.
TEST_P(UnwindTest, ResultCodesFiveToNineEndEveryPageDownToTheFirst) {
    int code = GetParam();
    PagesThatTraceTheirClose(3);
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    Trace(1, -2, "X13", 2, "after 1");
    Action(2, -2, "X13", 1, 1, "FORM(3)");
    Trace(2, -2, "X13", 2, "after 2");
    if (code == 5) Action(3, -2, "X13", 1, 16, "");
    StepDriver steps;
    steps.Wait(1000).Then([&] {
        // ASSERT leaves the step early if page 3 is not on top, so a wrong page is never ended
        // with the code.
        ASSERT_EQ(app.CurrentForm->PageId(), u"3");
        if (code != 5) app.CurrentForm->EndPage(code, ActionCall());
    });
    EXPECT_EQ(RunMain(1), code);
    EXPECT_EQ(trace, (std::vector<std::string>{"close 3", "close 2", "close 1"}));
    EXPECT_FALSE(steps.RanOut());
}

INSTANTIATE_TEST_SUITE_P(Codes, UnwindTest, ::testing::Values(5, 6, 7, 8, 9));

// EndPage is called on the main form, page 1, while page 2 is still on top. The trace shows page 2
// closing before page 1.
TEST_F(PageStackTest, EndPageOnALowerPageEndsTheTopmostPageFirst) {
    PagesThatTraceTheirClose(2);
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    StepDriver steps;
    steps.Wait(1000).Then([&] {
        // Guards the dereference of MainForm on the next line.
        ASSERT_NE(app.MainForm, nullptr);
        app.MainForm->EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"close 2", "close 1"}));
}

// Page 3 uses action 253 to return to page 1 with one text value. Pages 3 and 2 close, and page
// 1's X13 list goes on to "back on 1". Page 2's X13 list does not go on, so "never" is not traced.
// After 1000 the step ends page 1 with 5.
TEST_F(PageStackTest, ReturnToAPageClosesThePagesAboveItAndItsListGoesOn) {
    PagesThatTraceTheirClose(3);
    // The piece after FORM(2) names VAR(7), the reference that later holds the value page 3
    // returns.
    Action(1, -2, "X13", 1, 1, "FORM(2)" + std::string("\x02\x02") + "VAR(7)");
    Trace(1, -2, "X13", 2, "back on 1");
    Action(2, -2, "X13", 1, 1, "FORM(3)");
    Trace(2, -2, "X13", 2, "never");
    // Page 3 returns to page 1 with one text value.
    Action(3, -2, "X13", 1, 253, Params({"FORM(1)", std::string("1\x05\"from 3\"")}));
    StepDriver steps;
    steps.Wait(1000).Then([&] {
        EXPECT_EQ(app.CurrentForm->PageId(), u"1");
        app.CurrentForm->EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"close 3", "close 2", "back on 1", "close 1"}));
    EXPECT_EQ(app.ReturnTargetPageId, u"1");
    EXPECT_EQ(app.ProjectVariables.Get(7), u"from 3") << "the return values travel down to the target";
}

// Page 2 returns to its own id, "2". Page 2 closes, and page 1 closes too because its id is not
// "2", so page 1's "never" row does not run. No step is queued, and RunMain receives 10 rather
// than 5.
TEST_F(PageStackTest, ReturnToTheRunningPagesOwnIdClosesItAndEveryPageBelowWithoutThatId) {
    PagesThatTraceTheirClose(2);
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    Trace(1, -2, "X13", 2, "never");
    Action(2, -2, "X13", 1, 253, "FORM(2)");
    StepDriver steps;
    EXPECT_EQ(RunMain(1), 10) << "the first page hands 10 to the project opener";
    EXPECT_EQ(trace, (std::vector<std::string>{"close 2", "close 1"}));
    EXPECT_FALSE(steps.RanOut());
}

// FORM(42) names a page that does not exist. The action reports "Page not found!" once, then rows
// 2 and 3 run in order, the last ending the page with 5.
TEST_F(PageStackTest, AMissingPageIsReportedAndTheListGoesOn) {
    Page(1, "P1", 240, 320, {{"PAGEVN", Events({"X13"})}});
    Action(1, -2, "X13", 1, 1, "FORM(42)");
    Trace(1, -2, "X13", 2, "went on");
    Action(1, -2, "X13", 3, 16, "");
    StepDriver steps;
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(messages, std::vector<std::string>{"Page not found!"});
    EXPECT_EQ(trace, std::vector<std::string>{"went on"});
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

using test::Events;
using test::Params;
using test::StepDriver;

class PageValuesTest : public test::FormsTest {};

// Page 1 opens page 2 with two values and three target references. Page 2's X4 row traces
// "hello/40" from its local variables. Its X13 row ends the page with "back", an empty item and
// "never". VAR(1) gets "back" as text, while VAR(2) and VAR(3) read empty afterwards.
TEST_F(PageValuesTest, ValuesGoToTheNewPageAndReturnValuesComeBack) {
    Page(1, "P1", 240, 320, {{"PAGEVN", Events({"X13"})}});
    // Page 2 gets LVAR(3) as text and LVAR(4) as a number; it returns one
    // value for three references.
    std::string values = std::string("LVAR(3)\x05" "1\x05\"hello\"") + "\x04" + "LVAR(4)\x05" "0\x05" "40";
    std::string targets = std::string("VAR(1)\x04VAR(2)\x04VAR(3)");
    Action(1, -2, "X13", 1, 1, Params({"FORM(2)", values, targets}));
    Action(1, -2, "X13", 2, 16, "");
    Page(2, "P2", 240, 320, {{"PAGEVN", Events({"X4", "X13"})}});
    Action(2, -2, "X4", 1, test::kTraceAction, "LVAR(3)" + test::kPlus + "\"/\"" + test::kPlus + "LVAR(4)");
    Action(2, -2, "X13", 1, 23, std::string("1\x05\"back\"") + "\x04" + "\x04" + "1\x05\"never\"");
    // VAR(2) and VAR(3) are given non-empty values first, so reading them empty afterwards shows
    // that the return overwrote them.
    app.ProjectVariables.Set(2, u"kept", true, 0);
    app.ProjectVariables.Set(3, u"old", true, 0);
    StepDriver steps;
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, std::vector<std::string>{"hello/40"});
    EXPECT_EQ(app.ProjectVariables.Get(1), u"back");
    EXPECT_EQ(app.ProjectVariables.Flag(1), VariableStore::kText);
    EXPECT_EQ(app.ProjectVariables.Get(2), u"") << "an empty item ends the return values";
    EXPECT_EQ(app.ProjectVariables.Flag(2), VariableStore::kNumeric) << "the type of a reference beyond them stays";
    EXPECT_EQ(app.ProjectVariables.Get(3), u"");
}

// MYSET's row 1 runs action 491 with a text "a" and a number 7. Row 2 would trace but must not
// run, as the final empty trace shows. The same result object is reused for EMPTY, whose empty
// parameter must leave the two values in place.
TEST_F(PageValuesTest, AnActionSetHandsBackItsValues) {
    Page(1, "P1", 240, 320);
    Action(1, -2, "MYSET", 1, 491, std::string("1\x05\"a\"") + "\x04" + "0\x05" "7");
    Action(1, -2, "MYSET", 2, test::kTraceAction, "\"not after 491\"");
    Action(1, -2, "EMPTY", 1, 491, "");
    StepDriver steps;
    // No Wait comes first, so the step runs as soon as the page is up, before the page is ended
    // inside the step.
    steps.Then([&] {
        CMyFormDlg& form = Current();
        ActionSetResult result;
        RunActionSet(form, u"MYSET", form.PageId(), -2, MakeEventContext(form), &result, false);
        EXPECT_EQ(result.values, (std::vector<Text>{u"a", u"7"}));
        // Each flag is paired with its value: 1 for the quoted "a" and 0 for the plain 7.
        EXPECT_EQ(result.flags, (std::vector<std::uint8_t>{1, 0}));
        RunActionSet(form, u"EMPTY", form.PageId(), -2, MakeEventContext(form), &result, false);
        EXPECT_EQ(result.Count(), 2) << "an empty first piece leaves the values alone";
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

class PageStartTest : public test::FormsTest {};

// The MFPGD table is dropped after page 1's rows are written, so reading the controls fails.
// RunMain returns 0, two messages are raised, and the page's X4 event is still traced.
TEST_F(PageStartTest, APageWhoseControlsCannotBeReadShowsWhyAndEndsWithZero) {
    Page(1, "P1", 240, 320, {{"PAGEVN", test::Events({"X4"})}});
    Trace(1, -2, "X4", 1, "opened anyway");
    Exec("Drop Table MFPGD");
    test::StepDriver steps;
    EXPECT_EQ(RunMain(1), 0);
    // The controls, and then the table slots, which read MFPGD too.
    ASSERT_EQ(messages.size(), 2u);
    // rfind with position 0 matches only at the start, so this checks that the first message
    // begins with the fixed text. The detail after the line break can vary.
    EXPECT_EQ(messages[0].rfind("Error reading the controls of the page!\r\n", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1], "Error reading the controls of the page!");
    EXPECT_EQ(trace, std::vector<std::string>{"opened anyway"}) << "the rest of the start still runs";
}

}  // namespace
}  // namespace wc
