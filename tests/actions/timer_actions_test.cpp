// Action sets and project timers: inputs into the set's context and values
// handed back, a set on its own thread that does not hold up its caller and
// takes turns with the page while it runs, a page that stops such a set when
// it closes, the stop flag of a set reaching its caller, timers on the fake clock
// that never fire again while their set runs, a stop from inside the set,
// slots outside 1 to 10, and a timer of a set of the whole project.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "form_action_fixture.h"
#include "support/extreme_numbers.h"
#include "platform/ui/interpreter_lock.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// A test routine: appends the fake tick count to the trace, then lets the
// fake clock run on by the number of milliseconds its parameter gives.
constexpr int kTakeTimeAction = 96;

class TimerActionsTest : public test::FormActionTest {
protected:
    TimerActionsTest() {
        Page(1, "P", 240, 320);
        RegisterActionRoutine(kTakeTimeAction, [this](ActionCallReader& action) {
            ticks.push_back(GetClock().TickCount() - start);
            clock.Advance(TextToInt(action.Parameters()));
            return 0;
        });
    }
    ~TimerActionsTest() override { UnregisterActionRoutine(kTakeTimeAction); }

    // Runs page 1 with the steps, then ends it.
    void RunPage(StepDriver& steps) {
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
        EXPECT_FALSE(steps.RanOut());
    }

    // Lets the sets of the current page that run on their own threads go on
    // until they have ended (bounded).
    void WaitForOwnRuns() {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Current().OwnRuns().Running() > 0 && std::chrono::steady_clock::now() < bound) {
            ui::LetInterpreterWorkersRun(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(Current().OwnRuns().Running(), 0);
    }

    std::uint32_t start = 0;
    std::vector<std::uint32_t> ticks;
};

// A test routine that counts its runs; a set of many of them is a long set.
constexpr int kCountAction = 97;
// A test routine that notes the page's VAR(2) as the set sees it.
constexpr int kNoteAction = 98;


TEST_F(TimerActionsTest, SetsTakeInputsAndHandValuesBack) {
    // TVAR(1) came in as a text; it goes back with 42 as a number.
    Action(1, 0, "P_CALC", 1, 491, "1\x05TVAR(1)\x04" "0\x05" "42");
    Action(-1, 0, "P_GLOBAL", 1, 491, "1\x05\"global\"");
    WithPage([&](CMyFormDlg& form) {
        app.ProjectVariables.Set(3, Text(u"old"), true, VariableStore::kText);
        Run(form, 47, Params({"ASET(CALC)", "0", "TVAR(1)\x05" "1\x05\"in\"", "VAR(1)\x04VAR(2)\x04VAR(3)", ""}));
        EXPECT_EQ(last, 0);
        EXPECT_EQ(Var(1), "in");
        EXPECT_EQ(Var(2), "42");
        EXPECT_EQ(app.ProjectVariables.Flag(2), VariableStore::kNumeric);
        EXPECT_EQ(Var(3), "") << "an output past the values handed back is emptied";
        Run(form, 226, Params({"GASET(GLOBAL)", "0", "", "VAR(4)", ""}));
        EXPECT_EQ(Var(4), "global");
        // A reference of the other form names the set "P_", which has no rows.
        Run(form, 226, Params({"ASET(GLOBAL)", "0", "", "VAR(5)", ""}));
        EXPECT_EQ(Var(5), "");
    });
}

TEST_F(TimerActionsTest, ASetThatStopsStopsItsCaller) {
    Action(1, 0, "P_STOP", 1, 74, "");
    Action(1, 0, "P_PLAIN", 1, test::kTraceAction, "\"plain\"");
    WithPage([&](CMyFormDlg& form) {
        Run(form, 47, Params({"ASET(STOP)", "0", "", "", ""}));
        EXPECT_EQ(last, 1);
        Run(form, 47, Params({"ASET(PLAIN)", "0", "", "", ""}));
        EXPECT_EQ(last, 0);
        EXPECT_EQ(trace, (std::vector<std::string>{"plain"}));
    });
}

TEST_F(TimerActionsTest, ASetOnItsOwnThreadDoesNotHoldUpItsCaller) {
    Action(1, 0, "P_LATER", 1, test::kTraceAction, "TVAR(2)");
    Action(1, 0, "P_LATER", 2, 491, "1\x05\"back\"");
    StepDriver steps;
    steps.Then([&] {
        app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
        Run(Current(), 47, Params({"ASET(LATER)", "1", "TVAR(2)\x05" "1\x05\"input\"", "VAR(1)", ""}));
        EXPECT_EQ(last, 0);
        EXPECT_TRUE(trace.empty()) << "the caller goes on first";
    }).Then([&] {
        WaitForOwnRuns();
        EXPECT_EQ(trace, (std::vector<std::string>{"input"}));
        EXPECT_EQ(Var(1), "kept") << "its outputs are not written";
    });
    RunPage(steps);
}

// A long set on its own thread takes turns with the page: the page changes
// a variable while the set runs, and the set's last action sees the change.
TEST_F(TimerActionsTest, ALongSetOnItsOwnThreadLeavesThePageAnswering) {
    constexpr int kLength = 400;
    std::atomic<int> counted{0};
    std::string noted;
    RegisterActionRoutine(kCountAction, [&counted](ActionCallReader&) {
        ++counted;
        return 0;
    });
    RegisterActionRoutine(kNoteAction, [this, &noted](ActionCallReader&) {
        noted = Var(2);
        return 0;
    });
    for (int order = 1; order <= kLength; ++order) Action(1, 0, "P_LONG", order, kCountAction, "");
    Action(1, 0, "P_LONG", kLength + 1, kNoteAction, "");
    StepDriver steps;
    steps.Then([&] {
        Run(Current(), 47, Params({"ASET(LONG)", "1", "", "", ""}));
        EXPECT_EQ(counted.load(), 0) << "the caller goes on first";
        bool changedMidRun = false;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Current().OwnRuns().Running() > 0 && std::chrono::steady_clock::now() < bound) {
            if (!ui::LetInterpreterWorkersRun(std::chrono::milliseconds(100))) ui::PumpUntilIdle();
            if (!changedMidRun && counted.load() > 0 && counted.load() < kLength) {
                app.ProjectVariables.Set(2, Text(u"page"), true, VariableStore::kText);
                changedMidRun = true;
            }
        }
        EXPECT_TRUE(changedMidRun) << "the page had its turn while the set ran";
        EXPECT_EQ(counted.load(), kLength);
        EXPECT_EQ(noted, "page");
    });
    RunPage(steps);
    UnregisterActionRoutine(kCountAction);
    UnregisterActionRoutine(kNoteAction);
}

// Closing the page stops its sets on their own threads at their next action,
// even one that would never end.
TEST_F(TimerActionsTest, ClosingThePageStopsItsOwnThreadSets) {
    std::atomic<int> counted{0};
    RegisterActionRoutine(kCountAction, [&counted](ActionCallReader&) {
        ++counted;
        return 0;
    });
    // WHILE 1 = 1, count, END WHILE.
    const std::string equals = "\x11" "301=\x11" "301";
    Action(1, 0, "P_ENDLESS", 1, 75, "1" + equals + "1");
    Action(1, 0, "P_ENDLESS", 2, kCountAction, "");
    Action(1, 0, "P_ENDLESS", 3, 76, "");
    StepDriver steps;
    steps.Then([&] {
        Run(Current(), 47, Params({"ASET(ENDLESS)", "1", "", "", ""}));
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (counted.load() < 10 && std::chrono::steady_clock::now() < bound) {
            ui::LetInterpreterWorkersRun(std::chrono::milliseconds(100));
        }
        EXPECT_GE(counted.load(), 10);
    });
    RunPage(steps);  // the page ends although its set never would
    UnregisterActionRoutine(kCountAction);
}

// A message box that a set on its own thread opens runs on the page's
// thread: its loop is the user-interface thread's (the answer given to it
// passes there), while the set waits for the answer and then stores it.
TEST_F(TimerActionsTest, AMessageBoxOfASetOnItsOwnThreadOpensOnThePagesThread) {
    UseOwnMessageAndAssignment();
    ui::InstallMessageBoxWindows();
    Action(1, 0, "P_ASK", 1, 5, Params({"\"Caption\"", "\"Go on?\"", "3", "5", "0", "VAR(1)"}));
    std::atomic<bool> stopAnswering{false};
    // Answers the box from elsewhere once it shows, as a tap would.
    std::thread answerer([&] {
        while (!stopAnswering && !ui::MessageBoxOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!stopAnswering) ui::AnswerMessageBox(kIdNo);
    });
    bool answerPassedHere = false;
    StepDriver steps;
    steps.Then([&] {
        ui::PreTranslateHook previous = ui::SetPreTranslateHook([&](ui::Message& m) {
            if (m.message == ui::WM_COMMAND && m.lParam == static_cast<ui::LParam>(-1)) answerPassedHere = true;
            return false;
        });
        Run(Current(), 47, Params({"ASET(ASK)", "1", "", "", ""}));
        // The box's loop runs inside this step: no further step meanwhile.
        ui::SetIdleSource(nullptr);
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Current().OwnRuns().Running() > 0 && std::chrono::steady_clock::now() < bound) {
            if (!ui::LetInterpreterWorkersRun(std::chrono::milliseconds(100))) ui::PumpUntilIdle();
        }
        ui::SetIdleSource(&steps);
        ui::SetPreTranslateHook(previous);
        EXPECT_EQ(Current().OwnRuns().Running(), 0);
    });
    RunPage(steps);
    stopAnswering = true;
    answerer.join();
    EXPECT_TRUE(answerPassedHere) << "the box's loop ran on the set's own thread";
    EXPECT_EQ(Var(1), "5");
}

TEST_F(TimerActionsTest, ATimerNeverFiresWhileItsSetRuns) {
    // Each run takes 250 ms of a 100 ms period.
    Action(1, 0, "P_TICK", 1, kTakeTimeAction, "250");
    StepDriver steps;
    steps.Then([&] {
        start = GetClock().TickCount();
        Run(Current(), 60, Params({"TIMER(1)", "100", "ASET(TICK)", "0", ""}));
    })
        .Wait(1000)
        .Then([&] { EXPECT_NE(Current().ProjectTimers()[0].runningId, 0u); });
    RunPage(steps);
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 100u);
    EXPECT_EQ(ticks[1], 450u) << "one period after the first run ended";
    EXPECT_EQ(ticks[2], 800u);
}

TEST_F(TimerActionsTest, StoppedTimersAreNotArmedAgain) {
    // The set stops its own timer while it runs.
    Action(1, 0, "P_ONCE", 1, kTakeTimeAction, "0");
    Action(1, 0, "P_ONCE", 2, 61, "TIMER(2)");
    Action(1, 0, "P_OWN", 1, kTakeTimeAction, "0");
    StepDriver steps;
    steps.Then([&] {
        start = GetClock().TickCount();
        Run(Current(), 60, Params({"TIMER(2)", "100", "ASET(ONCE)", "0", ""}));
    })
        .Wait(500)
        .Then([&] {
            EXPECT_EQ(ticks, (std::vector<std::uint32_t>{100}));
            EXPECT_EQ(Current().ProjectTimers()[1].runningId, 0u);
            // On its own thread: each run arms the timer again when it ends.
            ticks.clear();
            start = GetClock().TickCount();
            Run(Current(), 60, Params({"TIMER(3)", "100", "ASET(OWN)", "1", ""}));
        })
        .Wait(350)
        .Then([&] {
            EXPECT_EQ(ticks, (std::vector<std::uint32_t>{100, 200, 300}));
            Run(Current(), 61, "TIMER(3)");
            ticks.clear();
        })
        .Wait(500)
        .Then([&] { EXPECT_TRUE(ticks.empty()); });
    RunPage(steps);
}

// Periods a typo gives: a negative one, or one beyond 2^31-1 ms, is held to
// the longest a timer keeps instead of falling due at once after every run;
// 0 is the shortest period.
TEST_F(TimerActionsTest, ExtremePeriodsAreHeldToWhatATimerKeeps) {
    Action(1, 0, "P_TICK", 1, kTakeTimeAction, "10");
    std::vector<std::string> periods;
    for (const test::ExtremeNumber& number : test::ExtremeNumbers()) {
        if (number.value != 0) periods.push_back(number.text);
    }
    ASSERT_LE(periods.size(), 10u);
    StepDriver steps;
    steps.Then([&] {
        start = GetClock().TickCount();
        for (std::size_t n = 0; n < periods.size(); ++n) {
            Run(Current(), 60, Params({"TIMER(" + std::to_string(n + 1) + ")", periods[n], "ASET(TICK)", "0", ""}));
        }
    })
        .Wait(1000)
        .Then([&] {
            EXPECT_TRUE(ticks.empty()) << "the first run came " << ticks.front() << " ms after the start";
            for (std::size_t n = 0; n < periods.size(); ++n) {
                EXPECT_NE(Current().ProjectTimers()[n].runningId, 0u) << periods[n];
                Run(Current(), 61, "TIMER(" + std::to_string(n + 1) + ")");
            }
            ticks.clear();
            start = GetClock().TickCount();
            Run(Current(), 60, Params({"TIMER(1)", "0", "ASET(TICK)", "0", ""}));
        })
        .Wait(15)
        .Then([&] {
            ASSERT_FALSE(ticks.empty());
            EXPECT_EQ(ticks.front(), 1u);
        });
    RunPage(steps);
}

TEST_F(TimerActionsTest, SlotsOutsideOneToTenAreLeftAlone) {
    Action(-1, 0, "P_GLOBALTICK", 1, kTakeTimeAction, "0");
    StepDriver steps;
    steps.Then([&] {
        start = GetClock().TickCount();
        for (const char* slot : {"TIMER(0)", "TIMER(11)", "TIMER(-1)", "TIMER(x)", "TIMER(1"}) {
            Run(Current(), 60, Params({slot, "100", "ASET(X)", "0", ""}));
            Run(Current(), 61, slot);
        }
        for (const ProjectTimerSlot& timer : Current().ProjectTimers()) {
            EXPECT_EQ(timer.runningId, 0u);
            EXPECT_TRUE(timer.timerText.IsEmpty());
        }
        EXPECT_TRUE(messages.empty());
        Run(Current(), 60, Params({"TIMER(10)", "100", "GASET(GLOBALTICK)", "0", ""}));
    })
        .Wait(150)
        .Then([&] { EXPECT_EQ(ticks, (std::vector<std::uint32_t>{100})) << "the set of the whole project ran"; });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
