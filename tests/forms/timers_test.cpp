// The project timers of a page: each expired timer hands its call to the
// runner of the timer actions, and is set again unless it runs once.
#include <gtest/gtest.h>

#include "forms/form_timers.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::StepDriver;

class TimersTest : public test::FormsTest {
protected:
    // The destructor clears the runner hook so that the lambda, which captures this fixture, does
    // not outlive the test.
    ~TimersTest() override { SetProjectTimerRunner(nullptr); }
    // One call that reached the runner, with the clock tick at which it ran; the test compares
    // these ticks with the start tick.
    struct Run {
        std::string pageId;
        std::string parameters;
        int slot;
        std::uint32_t tick;
    };
    std::vector<Run> runs;
};

TEST_F(TimersTest, ExpiredTimersRunTheirListsAndRepeatUnlessTheyRunOnce) {
    // The runner only records each call, so the test sees the order, page id, parameters and slot
    // of every expired timer.
    SetProjectTimerRunner([this](CMyFormDlg&, const ActionCall& call, const Text& pageId, int slot) {
        runs.push_back({pageId.ToUtf8(), call.parameters.ToUtf8(), slot, GetClock().TickCount()});
    });
    Page(1, "P", 240, 320);
    std::uint32_t start = 0;
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        auto& timers = form.ProjectTimers();
        timers[0].timerText = u"TIMER(1)";
        timers[0].actionText = u"TICK";
        timers[0].period = 100;
        timers[1].timerText = u"GaSet_Refresh";
        timers[1].actionText = u"ONCE";
        timers[1].period = 150;
        timers[1].oneShot = true;
        start = GetClock().TickCount();
        // Both timers start at the start tick. Within the 250-tick wait, slot 0 (period 100)
        // expires at 100 and 200, and slot 1 (period 150) expires once at 150. That gives three
        // runs in the order 0, 1, 0.
        for (int slot : {0, 1}) timers[slot].runningId = form.SetTimer(timers[slot].timerId, timers[slot].period);
    })
        .Wait(250)
        .Then([&] {
            EXPECT_EQ(Current().ProjectTimers()[1].runningId, 0u) << "a timer that runs once is stopped";
            EXPECT_NE(Current().ProjectTimers()[0].runningId, 0u);
            // Ending the page with 5 stops the run loop, which is why RunMain returns 5.
            Current().EndPage(5, ActionCall());
        });
    EXPECT_EQ(RunMain(1), 5);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].slot, 0);
    EXPECT_EQ(runs[0].pageId, "1");
    // The parameters hold the timer text, a 0, two empty fields and the action text, separated by
    // U+0002.
    EXPECT_EQ(runs[0].parameters, std::string("TIMER(1)\x02" "0\x02\x02\x02TICK"));
    EXPECT_EQ(runs[0].tick - start, 100u);
    EXPECT_EQ(runs[1].slot, 1);
    // This timer's call carries "-1" instead of the page id "1" that slot 0 received.
    EXPECT_EQ(runs[1].pageId, "-1") << "a timer of a set of the whole project";
    EXPECT_EQ(runs[2].slot, 0);
    EXPECT_EQ(runs[2].tick - start, 200u);
}

}  // namespace
}  // namespace wc
