// Whole action lists: blocks, loops, exits, key filters, error read-back,
// page results, nesting faults and the reading of lists from MFACT.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>
#include <thread>

#include "fixtures.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/action_rows.h"
#include "interpreter/record_loops.h"
#include "platform/log.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

using test::Op;

// Routines the tests register under real action numbers.
constexpr int kTrace = 5;     // appends the text value of its parameter to the log
// The action routines below are plain functions, so they reach the test through globals. These
// numbers are the slots they are registered under for the fixture's lifetime. Assign's parameter
// is a reference and an arithmetic expression joined by U+0002.
constexpr int kAssign = 33;   // reference U+0002 numeric expression
// Its label names it in the log lines and in the record of a routine that is
// not built.
constexpr ActionRow kAssignRow = LabelOnly(u"Assign a value");
constexpr int kFail = 6;      // sets code -5
constexpr int kSucceed = 7;   // clears the error record
constexpr int kOpenPage = 1;  // returns its parameter as the page's result code
constexpr int kCallSet = 47;  // runs the named set of its parameter

// Filled by Trace and compared whole against each case's expected log. SetUp clears it, and
// BlocksAndLoops clears it again before each case.
std::string traceLog;
// Counts CountedLoop::Close calls, so a test can check that a loop source is closed once however
// its loop ends.
int loopsClosed = 0;

Text Param(std::u16string_view a) { return Text(a); }
// Joins a target and an expression with U+0002, the split that Assign and OpenCountedLoop look
// for. Param(TVAR(1), 3) gives "TVAR(1)", U+0002, "3".
Text Param(const Text& a, const Text& b) { return a + u'\x02' + b; }

// Evaluates the whole parameter as a text expression, so a quoted literal logs its contents and a
// name such as ERRORCODE logs the value it reads at that moment. Each value is followed by ';'.
int Trace(ActionCallReader& action) {
    traceLog += action.EvaluateText(action.Parameters()).ToUtf8() + ";";
    return 0;
}

// Splits at the first U+0002 and evaluates the right part arithmetically. It stores the result
// numerically in the reference on the left, then clears the error record. "TVAR(1)", U+0002,
// TVAR(1) - 1 lowers TVAR(1) by one, which is how the while cases count down.
int Assign(ActionCallReader& action) {
    int cut = action.Parameters().Find(u'\x02');
    action.Assign(action.Parameters().Left(cut), action.EvaluateArithmetic(action.Parameters().Mid(cut + 1)), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// Sets code -5, message "boom" and internal code "1.77". ErrorRecordReadsBackAfterAFailingAction
// reads these back through ERRORCODE, ERRORMSG and IERRORCODE.
int Fail(ActionCallReader& action) {
    action.Fail(-5, Text(u"boom"), Text(u"1.77"));
    return 0;
}

// Clears the error record, so a later ERRORCODE reads 0.
int Succeed(ActionCallReader& action) {
    action.Succeed();
    return 0;
}

// The parameter's value becomes the routine's return value. PageResultsCloseTheStack uses it to
// drive page-ending and closing.
int OpenPage(ActionCallReader& action) { return TextToInt(action.EvaluateText(action.Parameters())); }

// Runs the set named by the parameter with a fresh event context of the form, under the calling
// list's set page and control. The routine returns 1 when RunActionSet reports true and 0
// otherwise.
int CallSet(ActionCallReader& action) {
    auto context = MakeEventContext(action.Form());
    return RunActionSet(action.Form(), action.Parameters(), action.Args().setPageId, action.Args().controlId,
                        std::move(context), nullptr, false)
               ? 1
               : 0;
}

// A counted FOR EACH source: "target U+0002 count" assigns 1 .. count.
class CountedLoop : public RecordLoop {
public:
    // Target is the reference each pass writes to; count is how many passes the source gives.
    CountedLoop(Text target, int count) : target_(std::move(target)), count_(count) {}
    // Each call assigns the next position (1, 2, ... count) to the target and reports true. Once
    // position reaches count it reports false. Count 3 yields 1, 2, 3, and count 0 yields nothing,
    // so the loop body never runs.
    bool Fetch(FormHost& form, EventContext& context, const Text&, int) override {
        if (position_ >= count_) return false;
        AssignReference(form, target_, IntText(++position_), true, 0, &context);
        return true;
    }
    // Only counts; LoopSourcesAreClosed checks this once per run.
    void Close() override { ++loopsClosed; }

private:
    Text target_;
    int count_;
    int position_ = 0;
};

// Opens the FOR EACH source from "target U+0002 count". The count part is evaluated as text, so a
// quoted "fail" gives the word fail. That case sets error -3 with internal code "1.500" and
// returns no source, which skips the body and keeps that error for IERRORCODE.
std::unique_ptr<RecordLoop> OpenCountedLoop(FormHost& form, const ActionCall& call) {
    int cut = call.parameters.Find(u'\x02');
    Text count = EvaluateText(form, call.parameters.Mid(cut + 1), call.context);
    if (count == Text(u"fail")) {
        ActionError::Set(call.Error(), -3, Text(u"no source"), Text(u"1.500"), call.actionId);
        return nullptr;
    }
    return std::make_unique<CountedLoop>(call.parameters.Left(cut), TextToInt(count));
}

// One list row: the action number and its parameter text.
struct Entry {
    int number;
    Text parameters;
};

class InterpreterTest : public ::testing::Test {
protected:
    // app is declared before form because form keeps a reference to it. The presenter answers
    // every message box for the whole test and keeps what was shown.
    test::TestInterpreterState app;
    test::FakeForm form{app};
    test::RecordingPresenter presenter;

    // The routine registry and the loop opener are global, so each test installs its own.
    // kAssignRow gives action 33 the label that the not-built message names.
    void SetUp() override {
        traceLog.clear();
        loopsClosed = 0;
        RegisterActionRoutine(kTrace, Trace);
        RegisterActionRoutine(kAssign, Assign);
        RegisterActionRow(kAssign, kAssignRow);
        RegisterActionRoutine(kFail, Fail);
        RegisterActionRoutine(kSucceed, Succeed);
        RegisterActionRoutine(kOpenPage, OpenPage);
        RegisterActionRoutine(kCallSet, CallSet);
        SetRecordLoopOpener(OpenCountedLoop);
    }
    // Undoes SetUp so no routine or loop opener of this fixture stays registered after the test.
    void TearDown() override {
        for (int n : {kTrace, kAssign, kFail, kSucceed, kOpenPage, kCallSet}) UnregisterActionRoutine(n);
        SetRecordLoopOpener(nullptr);
    }

    // Numbers the calls 101, 102, ... in list order; ERRORACTIONID and the nesting messages show
    // these ids. Each call starts without a context. Filters run parallel to the entries and are
    // compared with filterValue. The result is false for an empty list or when no filter matches,
    // as KeyFiltersRunOnlyTheirEntries shows.
    bool Run(const std::vector<Entry>& entries, bool* cancelled = nullptr,
             std::vector<int> filters = {}, int filterValue = 0) {
        std::vector<ActionCall> calls;
        std::vector<int> numbers;
        int id = 100;
        for (const Entry& e : entries) {
            calls.push_back(ActionCall{++id, e.parameters, nullptr});
            numbers.push_back(e.number);
        }
        return ExecuteActions(form, calls, numbers, -2, filterValue, filters, cancelled, nullptr,
                              nullptr, true);
    }
};

// Builds a comparison with operator markers of class 3 at level 1. Cond(TVAR(1), >, 0) is
// "TVAR(1)", then U+0011 "301", ">", U+0011 "301", then "0".
Text Cond(const char16_t* left, const char16_t* op, const char16_t* right) {
    return Text(left) + Op(op, 3) + Text(right);
}

// Each case is a whole list and the trace it must leave. Action numbers follow the names used in
// the cases and in the nesting messages: 31 IF, 235 ELSE IF, 25 ELSE, 32 END IF, 368 IF ERROR, 75
// WHILE, 76 END WHILE, 70 FOR EACH, 71 NEXT, 72 BREAK, 73 CONTINUE, 38 EXIT, 74 EXIT with cancel.
TEST_F(InterpreterTest, BlocksAndLoops) {
    const Text t1gt0 = Cond(u"TVAR(1)", u">", u"0");
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        const char* log;
    };
    // Tracing "continue retests the condition": TVAR(1) starts at 3. The first pass lowers it to 2
    // and logs 2. The next pass lowers it to 1, so the IF runs CONTINUE and skips the trace. The
    // third pass lowers it to 0 and logs 0, and then the condition fails, giving "2;0;".
    const std::vector<Case> cases = {
        {"else if branch only",
         {{31, Param(u"0")}, {kTrace, Param(u"\"if\"")},
          {235, Param(u"1")}, {kTrace, Param(u"\"elseif\"")},
          {25, {}}, {kTrace, Param(u"\"else\"")},
          {32, {}}, {kTrace, Param(u"\"after\"")}},
         "elseif;after;"},
        {"if true skips the rest",
         {{31, Param(u"1")}, {kTrace, Param(u"\"if\"")},
          {235, Param(u"DYN_VAR(\"nothing\")")}, {kTrace, Param(u"\"elseif\"")},
          {25, {}}, {kTrace, Param(u"\"else\"")}, {32, {}}},
         "if;"},
        {"nested if in a skipped branch",
         {{31, Param(u"0")},
          {31, Param(u"1")}, {kTrace, Param(u"\"inner\"")}, {25, {}}, {kTrace, Param(u"\"inner else\"")}, {32, {}},
          {25, {}}, {kTrace, Param(u"\"outer else\"")}, {32, {}}},
         "outer else;"},
        {"if error enters after a failure",
         {{kFail, {}}, {368, {}}, {kTrace, Param(u"ERRORCODE")}, {369, {}},
          {kSucceed, {}}, {368, {}}, {kTrace, Param(u"\"not\"")}, {32, {}}},
         "-5;"},
        {"while counts",
         {{kAssign, Param(Text(u"TVAR(1)"), Text(u"3"))},
          {75, t1gt0}, {kTrace, Param(u"TVAR(1)")},
          {kAssign, Param(Text(u"TVAR(1)"), Text(u"TVAR(1)") + Op(u"-") + Text(u"1"))}, {76, {}},
          {kTrace, Param(u"\"done\"")}},
         "3;2;1;done;"},
        {"while false skips once",
         {{75, Param(u"0")}, {kTrace, Param(u"\"body\"")}, {76, {}},
          {31, Param(u"1")}, {kTrace, Param(u"\"next\"")}, {32, {}}},
         "next;"},
        {"continue retests the condition",
         {{kAssign, Param(Text(u"TVAR(1)"), Text(u"3"))},
          {75, t1gt0},
          {kAssign, Param(Text(u"TVAR(1)"), Text(u"TVAR(1)") + Op(u"-") + Text(u"1"))},
          {31, Cond(u"TVAR(1)", u"=", u"1")}, {73, {}}, {32, {}},
          {kTrace, Param(u"TVAR(1)")}, {76, {}}},
         "2;0;"},
        {"for each runs n times",
         {{70, Param(Text(u"TVAR(2)"), Text(u"3"))}, {kTrace, Param(u"TVAR(2)")}, {71, {}},
          {kTrace, Param(u"\"end\"")}},
         "1;2;3;end;"},
        {"for each over nothing",
         {{70, Param(Text(u"TVAR(2)"), Text(u"0"))}, {kTrace, Param(u"TVAR(2)")}, {71, {}}},
         ""},
        {"next clears the error",
         {{70, Param(Text(u"TVAR(2)"), Text(u"2"))}, {kTrace, Param(u"ERRORCODE")}, {kFail, {}}, {71, {}},
          {kTrace, Param(u"ERRORCODE")}},
         "0;0;0;"},
        {"failed source keeps its error",
         {{70, Param(Text(u"TVAR(2)"), Text(u"\"fail\""))}, {kTrace, Param(u"\"body\"")}, {71, {}},
          {kTrace, Param(u"IERRORCODE")}},
         "1.500;"},
        {"break in an if in a for each",
         {{70, Param(Text(u"TVAR(2)"), Text(u"5"))}, {kFail, {}},
          {31, Cond(u"TVAR(2)", u"=", u"2")}, {72, {}}, {32, {}},
          {kTrace, Param(u"TVAR(2)")}, {71, {}}, {kTrace, Param(u"ERRORCODE")}},
         "1;0;"},
        {"break out of a while",
         {{75, Param(u"1")}, {kTrace, Param(u"\"once\"")}, {72, {}}, {76, {}}, {kTrace, Param(u"\"out\"")}},
         "once;out;"},
        {"exit in a for each",
         {{70, Param(Text(u"TVAR(2)"), Text(u"5"))}, {kTrace, Param(u"TVAR(2)")}, {38, {}}, {71, {}},
          {kTrace, Param(u"\"never\"")}},
         "1;"},
        {"break and continue outside loops do nothing",
         {{72, {}}, {73, {}}, {32, {}}, {kTrace, Param(u"\"on\"")}},
         "on;"},
    };
    // Each case starts from a cleared log, counter and error record. cancelled starts true so the
    // test shows that Run writes false back.
    for (const Case& c : cases) {
        traceLog.clear();
        loopsClosed = 0;
        app.SharedActionError = {};
        bool cancelled = true;
        EXPECT_TRUE(Run(c.entries, &cancelled)) << c.name;
        EXPECT_EQ(traceLog, c.log) << c.name;
        EXPECT_FALSE(cancelled) << c.name;
    }
    // Every list here is well nested, so none of them may show a nesting message.
    EXPECT_TRUE(presenter.messages.empty());
}

// A routine reads its call where the list keeps it; a list that runs itself
// again from inside one of its routines must not leave that routine with the
// inner run's (by then ended) context.
TEST_F(InterpreterTest, ARoutineThatRunsItsOwnListAgainKeepsItsRunsContext) {
    // These are statics because the routine is a lambda with no captures, and it still has to
    // reach the list and the record of contexts.
    static std::vector<ActionCall>* list = nullptr;
    static std::vector<int>* numbers = nullptr;
    static std::vector<EventContext*> seen;
    seen.clear();
    // The first call records its context and runs the same list again. The inner call finds one
    // record and adds its own context. Both then record their context after the inner run, giving
    // outer before, inner before, inner after, outer after.
    RegisterActionRoutine(kTrace, [](ActionCallReader& action) {
        EventContext* before = action.Context();
        if (seen.empty()) {
            seen.push_back(before);
            ExecuteActions(action.Form(), *list, *numbers, -2, 0, {}, nullptr, nullptr, nullptr, false);
        } else if (seen.size() == 1) {
            seen.push_back(before);
        }
        seen.push_back(action.Context());
        return 0;
    });
    std::vector<ActionCall> calls{ActionCall{1, Text(u"x"), nullptr}};
    std::vector<int> traced{kTrace};
    list = &calls;
    numbers = &traced;
    ExecuteActions(form, calls, traced, -2, 0, {}, nullptr, nullptr, nullptr, true);
    // outer before, inner before, inner after, outer after
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[1]);
    EXPECT_EQ(seen[3], seen[0]);
    // After the run the call no longer points at any context.
    EXPECT_EQ(calls[0].context, nullptr);
}

// A source is closed once whether the loop ends by EXIT, by running out of records or by BREAK.
TEST_F(InterpreterTest, LoopSourcesAreClosed) {
    Run({{70, Param(Text(u"TVAR(2)"), Text(u"5"))}, {38, {}}, {71, {}}});
    EXPECT_EQ(loopsClosed, 1);
    loopsClosed = 0;
    Run({{70, Param(Text(u"TVAR(2)"), Text(u"2"))}, {71, {}}});
    EXPECT_EQ(loopsClosed, 1);
    loopsClosed = 0;
    Run({{70, Param(Text(u"TVAR(2)"), Text(u"3"))}, {72, {}}, {71, {}}});
    EXPECT_EQ(loopsClosed, 1);
}

// EXIT with cancel stops the list and reports cancelled. A plain EXIT later resets the same flag
// to false.
TEST_F(InterpreterTest, ExitWithCancelReachesTheCaller) {
    bool cancelled = false;
    Run({{kTrace, Param(u"\"a\"")}, {74, {}}, {kTrace, Param(u"\"b\"")}}, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(traceLog, "a;");
    Run({{38, {}}}, &cancelled);
    EXPECT_FALSE(cancelled);
}

// Without idle actions a run only restarts the idle timer. With idle actions and an idle time set,
// it also suspends the timer first, once per run.
TEST_F(InterpreterTest, IdleTimerPausesWhileAListRuns) {
    Run({{kTrace, Param(u"\"a\"")}});
    EXPECT_EQ(form.suspended, 0);
    EXPECT_EQ(form.restarted, 1);
    form.idleActions = true;
    app.IdleTime = 30;
    Run({{kTrace, Param(u"\"a\"")}});
    EXPECT_EQ(form.suspended, 1);
    EXPECT_EQ(form.restarted, 2);
}

// Filters are matched by position. With value 13, only the first and third entries run; with 40
// nothing runs and Run reports false.
TEST_F(InterpreterTest, KeyFiltersRunOnlyTheirEntries) {
    std::vector<Entry> list = {{kTrace, Param(u"\"a\"")}, {kTrace, Param(u"\"b\"")}, {kTrace, Param(u"\"c\"")}};
    EXPECT_TRUE(Run(list, nullptr, {13, 27, 13}, 13));
    EXPECT_EQ(traceLog, "a;c;");
    traceLog.clear();
    EXPECT_FALSE(Run(list, nullptr, {13, 27, 13}, 40));
    EXPECT_EQ(traceLog, "");
    EXPECT_FALSE(Run({}));
}

TEST_F(InterpreterTest, ErrorRecordReadsBackAfterAFailingAction) {
    Run({{kFail, {}},
         {kTrace, Text(u"ERRORCODE") + Op(u"+") + Text(u"\"|\"") + Op(u"+") + Text(u"ERRORMSG") + Op(u"+") +
                      Text(u"\"|\"") + Op(u"+") + Text(u"IERRORCODE") + Op(u"+") + Text(u"\"|\"") +
                      Op(u"+") + Text(u"ERRORACTIONID")},
         {kTrace, Param(u"\"goes on\"")}});
    EXPECT_EQ(traceLog, "-5|boom|1.77|101;goes on;");
}

// When GlobalKeywordState is true, the error record of one run is still there for the next run.
// When it is false, the next run reads ERRORCODE 0.
TEST_F(InterpreterTest, GlobalKeywordStateDecidesWhetherErrorsOutliveTheRun) {
    app.GlobalKeywordState = true;
    Run({{kFail, {}}});
    Run({{kTrace, Param(u"ERRORCODE")}});
    EXPECT_EQ(traceLog, "-5;");
    app.GlobalKeywordState = false;
    traceLog.clear();
    Run({{kFail, {}}});
    Run({{kTrace, Param(u"ERRORCODE")}});
    EXPECT_EQ(traceLog, "0;");
}

// Result 5 ends the page with 5 and cancels the list. Once ReturnTargetPageId equals the form's
// page id "7", result 10 lets the list go on. With target "3", result 10 closes the form with mode
// 0 and cancels the list. Result 2 goes on.
TEST_F(InterpreterTest, PageResultsCloseTheStack) {
    bool cancelled = false;
    Run({{kOpenPage, Param(u"5")}, {kTrace, Param(u"\"never\"")}}, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(form.endedWith, 5);
    EXPECT_EQ(traceLog, "");

    app.ReturnTargetPageId = Text(u"7");
    Run({{kOpenPage, Param(u"10")}, {kTrace, Param(u"\"here\"")}}, &cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(traceLog, "here;");

    app.ReturnTargetPageId = Text(u"3");
    Run({{kOpenPage, Param(u"10")}, {kTrace, Param(u"\"gone\"")}}, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(form.closedWith, 0);
    EXPECT_EQ(traceLog, "here;");

    Run({{kOpenPage, Param(u"2")}, {kTrace, Param(u"\"on\"")}}, &cancelled);
    EXPECT_FALSE(cancelled);
}

// A misplaced entry is passed over and the rest still runs. The nesting fault leaves the error
// record at 0, and the same list run again shows no second message.
TEST_F(InterpreterTest, IllNestedListsRunWhatCanRunAndTellTheRowOnce) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        const char* trace;
        const char* message;   // nullptr: nothing to tell
    };
    const std::vector<Case> cases = {
        {"next meets if", {{31, Param(u"1")}, {kTrace, Param(u"\"x\"")}, {71, {}}, {kTrace, Param(u"\"y\"")}},
         "x;y;",
         "The action list is not well nested: NEXT at row 3 (action id 103) meets a IF block opened by IF at "
         "row 1 (action id 101)! The entry is passed over."},
        {"missing end if", {{31, Param(u"1")}, {kTrace, Param(u"\"x\"")}}, "x;", nullptr},
        {"missing end while", {{75, Param(u"1")}, {kTrace, Param(u"\"x\"")}}, "x;", nullptr},
        {"end while without while", {{kTrace, Param(u"\"x\"")}, {76, {}}, {kTrace, Param(u"\"y\"")}}, "x;y;",
         "The action list is not well nested: END WHILE at row 2 (action id 102) has no WHILE block open! "
         "The entry is passed over."},
        {"else outside if", {{75, Param(u"0")}, {25, {}}, {kTrace, Param(u"\"x\"")}, {76, {}}, {kTrace, Param(u"\"y\"")}},
         "y;",
         "The action list is not well nested: ELSE at row 2 (action id 102) meets a WHILE block! The entry is "
         "passed over."},
    };
    // Only the start of each message is compared, so whatever follows the fixed sentence may vary.
    for (const Case& c : cases) {
        traceLog.clear();
        presenter.messages.clear();
        EXPECT_TRUE(Run(c.entries)) << c.name;
        EXPECT_EQ(traceLog, c.trace) << c.name;
        EXPECT_EQ(app.SharedActionError.code, 0) << c.name;
        if (!c.message) {
            EXPECT_TRUE(presenter.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(presenter.messages.size(), 1u) << c.name;
        EXPECT_EQ(presenter.messages[0].substr(0, std::string(c.message).size()), c.message) << c.name;
        // The same list again runs without telling it twice.
        presenter.messages.clear();
        traceLog.clear();
        Run(c.entries);
        EXPECT_EQ(traceLog, c.trace) << c.name;
        EXPECT_TRUE(presenter.messages.empty()) << c.name;
    }
}

// A list found well nested is known again by its numbers and filter, never
// by where they lie: the same list changed in place, or run under another
// filter value, is checked again.
TEST_F(InterpreterTest, ANestingCheckFollowsTheNumbersAndTheFilter) {
    // Ids 9001 to 9004 make the rows in the messages easy to match.
    std::vector<ActionCall> calls;
    for (int id = 9001; id <= 9004; ++id) calls.push_back(ActionCall{id, Param(u"\"x\""), nullptr});
    std::vector<int> numbers = {75, kTrace, 76, 76};
    const std::vector<int> filters = {1, 1, 1, 2};
    struct Step {
        const char* name;
        int changedRow;  // -1: none
        int number;
        int filterValue;
        const char* message;  // the start of what is told; nullptr: nothing
    };
    // Under filter 1, rows 1 to 3 (WHILE, trace, END WHILE) run and are well nested. Under filter
    // 2 only row 4's END WHILE runs, which has no WHILE. Setting row 3 to NEXT makes it meet the
    // WHILE. Restoring 76 gives back the list already found well nested, so nothing is told.
    // Setting row 1 to IF leaves END WHILE facing an IF.
    const Step steps[] = {
        {"well nested under 1", -1, 0, 1, nullptr},
        {"the same again", -1, 0, 1, nullptr},
        {"another filter value", -1, 0, 2, "The action list is not well nested: END WHILE at row 4 (action id 9004)"},
        {"changed in place", 2, 71, 1, "The action list is not well nested: NEXT at row 3 (action id 9003)"},
        {"changed back", 2, 76, 1, nullptr},
        {"the if of another list", 0, 31, 1, "The action list is not well nested: END WHILE at row 3 (action id 9003)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // changedRow is a zero-based index while the messages count rows from 1, so index 2 is
        // "row 3".
        if (step.changedRow >= 0) numbers[static_cast<std::size_t>(step.changedRow)] = step.number;
        presenter.messages.clear();
        ExecuteActions(form, calls, numbers, -2, step.filterValue, filters, nullptr, nullptr, nullptr, true);
        if (!step.message) {
            EXPECT_TRUE(presenter.messages.empty());
            continue;
        }
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].substr(0, std::string(step.message).size()), step.message);
    }
}

// TVAR(1) starts at 2. Each pass logs it and then lowers it, so "2;1;" shows that the stray END IF
// did not close the WHILE block.
TEST_F(InterpreterTest, AnEndIfThatMeetsALoopLeavesTheLoopRunning) {
    // The stray END IF inside the WHILE must not end the loop's block.
    Run({{kAssign, Param(Text(u"TVAR(1)"), Text(u"2"))},
         {75, Cond(u"TVAR(1)", u">", u"0")},
         {kTrace, Param(u"TVAR(1)")},
         {32, {}},
         {kAssign, Param(Text(u"TVAR(1)"), Text(u"TVAR(1)") + Op(u"-") + Text(u"1"))},
         {76, {}}});
    EXPECT_EQ(traceLog, "2;1;");
}

// Actions 574 and 613 have no routine. Each sets error -10 and is passed over, and the traces
// after them read the record back.
TEST_F(InterpreterTest, UnavailableAndUnbuiltActionsReportAndGoOn) {
    Run({{574, {}}, {kTrace, Param(u"ERRORCODE")}, {kTrace, Param(u"IERRORCODE")},
         {613, {}}, {kTrace, Param(u"ERRORMSG")}});
    EXPECT_EQ(traceLog, "-10;1.2173;Action not available in this Wendrel client!;");
    // Once kAssign's routine is gone, only its registered row is left, and the error message takes
    // its label from that row.
    UnregisterActionRoutine(kAssign);
    traceLog.clear();
    Run({{kAssign, Param(u"x")}, {kTrace, Param(u"ERRORMSG")}});
    EXPECT_EQ(traceLog, "Action 33 (Assign a value) is not built in this client yet!;");
}

// --- Lists read from the project tables

class EventListTest : public InterpreterTest {
protected:
    // The database is opened on this fixture's app, so the event lists read MFACT through that
    // state's connection. Add derives ACTIDA as order + 1000, so order 1 appears in log lines as
    // row 1001.
    test::ProjectDb db{app};
    void Add(int page, int control, const std::string& event, int order, int number,
             std::u16string parameters) {
        db.AddAction({page, control, event, order, number, std::move(parameters), order + 1000});
    }
};

// Rows are taken for page 7, control 12 and event X1 only, matched regardless of letter case and
// run by ACTORD. Repaints are flushed once. An event with no rows returns false. A form that is
// not ready returns false without reading any statement.
TEST_F(EventListTest, EventRowsRunInOrderWhateverTheLetterCase) {
    Add(7, 12, "X1", 2, kTrace, u"\"second\"");
    Add(7, 12, "X1", 1, kTrace, u"\"first\"");
    Add(7, 12, "X2", 0, kTrace, u"\"other event\"");
    Add(8, 12, "X1", 0, kTrace, u"\"other page\"");
    EXPECT_TRUE(RunEventActions(form, Text(u"7"), 12, Text(u"x1"), nullptr, true));
    EXPECT_EQ(traceLog, "first;second;");
    EXPECT_EQ(form.flushed, 1);
    EXPECT_FALSE(RunEventActions(form, Text(u"7"), 12, Text(u"X9"), nullptr, true));
    form.ready = false;
    std::size_t reads = db.statements.size();
    EXPECT_FALSE(RunEventActions(form, Text(u"7"), 12, Text(u"X1"), nullptr, true));
    EXPECT_EQ(db.statements.size(), reads);
}

// The sink is swapped in to catch log lines and restored before any check can fail.
TEST_F(EventListTest, AnUnbuiltActionWritesOneLogLineNamingPageAndEvent) {
    std::vector<std::string> lines;
    LogSink previous = SetLogSink([&lines](std::string_view area, const Text& line) {
        lines.push_back(std::string(area) + ": " + line.ToUtf8());
    });
    UnregisterActionRoutine(kAssign);
    Add(7, 12, "OnTap", 1, kAssign, u"x");
    Add(7, 12, "OnTap", 2, kTrace, u"ERRORMSG");
    EXPECT_TRUE(RunEventActions(form, Text(u"7"), 12, Text(u"OnTap"), nullptr, true));
    SetLogSink(previous);
    EXPECT_EQ(traceLog, "Action 33 (Assign a value) is not built in this client yet!;") << "the error record is set too";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "interpreter: action 33 (Assign a value) is not built: page " + form.PageId().ToUtf8() +
                            ", control 12, event OnTap");
}

// Every failure is one log line naming the page, event, action and row,
// also when it happens in a set that shares the caller's error record.
TEST_F(EventListTest, FailedActionsAreLoggedOnceWithTheirPlace) {
    // The failure at row 1001 is logged, Succeed clears the record, and then the set INNER fails
    // at its own row. With GlobalKeywordState true the set shares the caller's error record, yet
    // only the set's row is logged, and the call of action 226 is not.
    std::vector<std::string> lines;
    LogSink previous = SetLogSink([&lines](std::string_view area, const Text& line) {
        lines.push_back(std::string(area) + ": " + line.ToUtf8());
    });
    app.GlobalKeywordState = true;
    RegisterActionRoutine(226, CallSet);
    Add(-1, 40, "INNER", 5, kFail, u"");
    Add(7, 12, "OnTap", 1, kFail, u"");
    Add(7, 12, "OnTap", 2, kTrace, u"\"next\"");
    Add(7, 12, "OnTap", 3, kSucceed, u"");
    Add(7, 12, "OnTap", 4, 226, u"INNER");
    EXPECT_TRUE(RunEventActions(form, Text(u"7"), 12, Text(u"OnTap"), nullptr, true));
    UnregisterActionRoutine(226);
    SetLogSink(previous);
    EXPECT_EQ(traceLog, "next;");
    const std::string page = form.PageId().ToUtf8();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("action: action 6 (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(") failed: page " + page + ", event OnTap, control 12, row (ACTIDA) 1001: ERRORCODE -5, "
                            "ERRORMSG boom"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("row (ACTIDA) 1005: ERRORCODE -5"), std::string::npos) << "the set's own row: " << lines[1];
    EXPECT_EQ(lines[1].find("action 226"), std::string::npos) << "the call of the set is not logged again";
}

// failNext fails the event list's read. Clearing the connection then fails the set's read. Each
// failure shows one message box with an OK button.
TEST_F(EventListTest, ReadFailureShowsItsMessage) {
    Add(7, 12, "X1", 1, kTrace, u"\"never\"");
    db.failNext = true;
    EXPECT_FALSE(RunEventActions(form, Text(u"7"), 12, Text(u"X1"), nullptr, true));
    // A project connection that is gone fails the same way.
    app.ProjectConnection.reset();
    EXPECT_FALSE(RunActionSet(form, Text(u"X1"), Text(u"7"), 12, MakeEventContext(form), nullptr, false));
    EXPECT_EQ(traceLog, "");
    EXPECT_EQ(presenter.messages,
              (std::vector<std::string>{"Error reading the actions of the page!", "Error reading a set of actions!"}));
    EXPECT_EQ(presenter.captions, (std::vector<std::string>{"WClient", "WClient"}));
    EXPECT_EQ(presenter.types, (std::vector<unsigned>{kMbOk, kMbOk}));
}

// The event code is matched as a value: an apostrophe matches its own row, and a code built like
// an SQL condition matches nothing.
TEST_F(EventListTest, EventCodeWithAnApostropheStaysAValue) {
    Add(7, 12, "A'B", 1, kTrace, u"\"quoted\"");
    EXPECT_TRUE(RunEventActions(form, Text(u"7"), 12, Text(u"a'b"), nullptr, true));
    EXPECT_EQ(traceLog, "quoted;");
    EXPECT_FALSE(RunEventActions(form, Text(u"7"), 12, Text(u"x' Or '1'='1"), nullptr, true));
}

// Run directly, the set reads local variable 1 from the context it was handed. Called from X1
// through CallSet, it gets a fresh context, so TVAR(1) logs empty. Its EXIT with cancel then stops
// X1 before "after".
TEST_F(EventListTest, NamedSetsRunWithTheirCallersContext) {
    Add(-1, 40, "TOTALS", 1, kTrace, u"TVAR(1)");
    Add(-1, 41, "TOTALS", 2, 74, u"");
    Add(7, 12, "X1", 1, 226, u"TOTALS");
    Add(7, 12, "X1", 2, kTrace, u"\"after\"");
    RegisterActionRoutine(226, CallSet);
    auto context = MakeEventContext(form);
    context->localVariables[1] = Text(u"passed");
    EXPECT_TRUE(RunActionSet(form, Text(u"totals"), Text(u"-1"), -2, std::move(context), nullptr, false));
    EXPECT_EQ(traceLog, "passed;");
    traceLog.clear();
    // EXIT with cancel inside the set stops the calling list too.
    bool cancelled = false;
    RunEventActions(form, Text(u"7"), 12, Text(u"X1"), &cancelled, true);
    EXPECT_EQ(traceLog, ";");
    EXPECT_TRUE(cancelled);
    UnregisterActionRoutine(226);
}

// A form whose prefix is "SUB." reads SUB.MFACT, as the last recorded statement shows. A prefix
// that is not a plain alias makes the run fail.
TEST_F(EventListTest, SubProjectFormsReadThroughTheirAlias) {
    db.AttachEmpty("SUB");
    db.Exec("Insert Into SUB.MFACT Values (7, 12, 'X1', 1, 5, '\"sub\"', 1)");
    test::FakeForm subForm(app, Text(u"7"), Text(u"SUB."));
    EXPECT_TRUE(RunEventActions(subForm, Text(u"7"), 12, Text(u"X1"), nullptr, true));
    EXPECT_EQ(traceLog, "sub;");
    EXPECT_NE(db.statements.back().find("From SUB.MFACT"), std::string::npos);
    test::FakeForm badForm(app, Text(u"7"), Text(u"X;DROP."));
    EXPECT_FALSE(RunEventActions(badForm, Text(u"7"), 12, Text(u"X1"), nullptr, true));
}

// The set calls itself through 226 without end. The nesting is stopped, and the stop is reported
// in the shared error record with kActionListDepthCode.
TEST_F(EventListTest, SetsCallingThemselvesStopAtTheDepthBound) {
    Add(-1, -2, "LOOP", 1, 226, u"LOOP");
    RegisterActionRoutine(226, CallSet);
    auto context = MakeEventContext(form);
    RunActionSet(form, Text(u"LOOP"), Text(u"-1"), -2, std::move(context), nullptr, false);
    EXPECT_EQ(app.SharedActionError.code, kActionListDepthCode);
    UnregisterActionRoutine(226);
}

// The set and the message a worker hands over wait in the window layer's
// queue of the main thread and run there when it dispatches its messages.
TEST_F(EventListTest, SetsFromOtherThreadsRunOnTheUserInterfaceThread) {
    // Assign sets VAR(1) to 41, then the trace of an unknown dynamic variable, then EXIT with
    // cancel.
    Add(-1, -2, "TIMER", 1, kAssign, u"VAR(1)\x02" u"41");
    Add(-1, -2, "TIMER", 2, kTrace, u"DYN_VAR(\"unknown\")");
    Add(-1, -2, "TIMER", 3, 74, u"");
    std::future<bool> result;
    std::thread::id workerThread;
    std::thread worker([&] {
        workerThread = std::this_thread::get_id();
        result = RunActionSetOnUiThread(form, Text(u"TIMER"), Text(u"-1"), -2,
                                        MakeEventContext(form), nullptr, false);
        // A message from this thread is posted, not shown here.
        ShowInterpreterMessage(Text(u"from the worker"));
    });
    // Joining only proves the worker queued its work; the set and the message wait for the main
    // thread.
    worker.join();
    // Nothing has touched the stores before the user-interface thread runs.
    EXPECT_EQ(app.ProjectVariables.Get(1), Text());
    EXPECT_TRUE(presenter.messages.empty());
    // The set's run shows one message before the worker's message, which was queued after it; only
    // the worker's message is compared. Every box was shown on this thread.
    EXPECT_TRUE(ui::PumpUntilIdle());
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(result.get());
    EXPECT_EQ(app.ProjectVariables.Get(1), Text(u"41"));
    ASSERT_EQ(presenter.messages.size(), 2u);
    EXPECT_EQ(presenter.messages[1], "from the worker");
    for (std::thread::id shownOn : presenter.threads) EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

// The client's reader under the fixture: rows of the keyed project file
// through the state's project connection, whichever connection it holds now.
TEST(ProjectConnectionReader, ReadsThroughTheStatesProjectConnection) {
    // The fixture is built over its own state here, so the reader under test is the one it
    // installed and wraps.
    test::TestInterpreterState app;
    test::ProjectDb db{app};
    db.AddAction({7, 12, "O'Neil", 1, 5, u"VAR(1)\x02" u"\"it's\"", 1001});
    // Leaves every other column NULL. The row below shows that NULL comes back as empty text.
    db.Exec("Insert Into MFACT (ACTIDJ, ACTEVN) Values (8, 'NULLS')");
    std::vector<std::vector<Text>> rows;
    Text error;
    ASSERT_TRUE(db.Select(u"Select ACTEVN, ACTPAR, ACTIDA From MFACT Order By ACTIDJ", rows, error))
        << error.ToUtf8();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<Text>{u"O'Neil", u"VAR(1)\x02\"it's\"", u"1001"}));
    EXPECT_EQ(rows[1], (std::vector<Text>{u"NULLS", u"", u""}));
    EXPECT_TRUE(db.Select(u"Select ACTEVN From MFACT Where ACTIDJ = 99", rows, error));
    EXPECT_TRUE(rows.empty());

    // A bad column fails with the database's own error text.
    EXPECT_FALSE(db.Select(u"Select NOPE From MFACT", rows, error));
    EXPECT_NE(error.ToUtf8().find("no such column: NOPE"), std::string::npos) << error.ToUtf8();
    // The data layer's injection guard stands in front of the project tables too.
    EXPECT_FALSE(db.Select(u"Select 1; Delete From MFACT", rows, error));
    EXPECT_EQ(error, Text(u"Unauthorized SQL Injection detected!"));

    // A project closed after the reader was installed: statements fail.
    app.ProjectConnection.reset();
    EXPECT_FALSE(db.Select(u"Select ACTEVN From MFACT", rows, error));
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(error.StartsWith(u"No connected to database!")) << error.ToUtf8();
}

// Installing with a state sets a reader, and installing with null removes it.
TEST(ProjectConnectionReader, RemovedItLeavesNoReader) {
    test::TestInterpreterState app;
    InstallProjectConnectionReader(&app);
    ASSERT_NE(GetProjectTableReader(), nullptr);
    InstallProjectConnectionReader(nullptr);
    EXPECT_EQ(GetProjectTableReader(), nullptr);
}

}  // namespace
}  // namespace wc
