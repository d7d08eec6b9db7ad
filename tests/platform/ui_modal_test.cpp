// Modal runs, their nesting and ending, the dialog's keys, and timers on the
// fake clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

using test::RecordingWindow;

// A dialog that runs a step once its loop is running (posted from init).
class StepDialog : public Dialog {
public:
    // Run when the WM_USER + 100 posted from OnInitDialog is dispatched, so it runs inside this
    // dialog's own modal loop rather than before the loop starts.
    std::function<void(StepDialog&)> step;
    std::function<void(StepDialog&, std::uintptr_t)> onTimer;
    std::function<void(StepDialog&, MessageId)> onUserMessage;  // WM_USER + 101 and up

protected:
    // Posting rather than calling step here defers it until RunModal's loop pumps messages;
    // returning true keeps the default initialisation going.
    bool OnInitDialog() override {
        PostMessage(WM_USER + 100);
        return true;
    }
    // WM_USER + 100 goes to step and WM_USER + 101 to WM_USER + 199 go to onUserMessage, each
    // answered with 0 only when its handler is set; everything else, including those messages with
    // no handler, falls through to Dialog::WindowProc.
    LResult WindowProc(MessageId m, WParam w, LParam l) override {
        if (m == WM_USER + 100 && step) {
            step(*this);
            return 0;
        }
        if (m > WM_USER + 100 && m < WM_USER + 200 && onUserMessage) {
            onUserMessage(*this, m);
            return 0;
        }
        return Dialog::WindowProc(m, w, l);
    }
    // Forwards only the timer id; with no onTimer set the tick is dropped.
    void OnTimer(std::uintptr_t id) override {
        if (onTimer) onTimer(*this, id);
    }
};

// Every modal run in these tests uses owner as its parent; log records events in the order they
// happen so each test can compare the whole sequence at once.
class ModalTest : public test::UiTest {
protected:
    // A failed ASSERT in SetUp stops the test before its body runs, so no test works with an
    // uncreated owner.
    void SetUp() override { ASSERT_TRUE(owner.CreateTopLevel({0, 0, 240, 320}, WS_POPUP | WS_VISIBLE)); }
    RecordingWindow owner;
    std::vector<std::string> log;
};

// Trace: outer's step starts inner with outer as owner, inner ends with 7 while outer and owner
// are disabled, control returns to outer's step, which ends with 5; afterwards owner is enabled
// again, outer is destroyed and owner is active.
TEST_F(ModalTest, NestedDialogsEndInOrderWithTheirCodes) {
    StepDialog outer;
    StepDialog inner;
    inner.step = [&](StepDialog& self) {
        EXPECT_FALSE(outer.IsWindowEnabled()) << "the dialog below is disabled while this one runs";
        EXPECT_FALSE(owner.IsWindowEnabled());
        log.push_back("inner ends");
        self.EndDialog(7);
    };
    outer.step = [&](StepDialog& self) {
        log.push_back("inner runs");
        // RunModal blocks here until inner's loop ends, which is why "inner returned 7" comes
        // after "inner ends" in the log.
        int code = inner.RunModal(&self);
        log.push_back("inner returned " + std::to_string(code));
        EXPECT_TRUE(self.IsWindowEnabled());
        self.EndDialog(5);
    };
    int code = outer.RunModal(&owner);
    log.push_back("outer returned " + std::to_string(code));
    EXPECT_EQ(log, (std::vector<std::string>{"inner runs", "inner ends", "inner returned 7", "outer returned 5"}));
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(outer.IsCreated());
    EXPECT_EQ(GetActiveWindow(), &owner);
}

// outer.EndDialog(9) only marks outer as ending: inner's loop keeps dispatching, handles WM_USER +
// 101 and ends with 3. When outer's loop regains control it stops and returns 9 without
// dispatching the WM_USER + 102 its step posted, so no "outer handled" entry appears.
TEST_F(ModalTest, EndingAnOuterDialogTakesEffectWhenItsLoopRegainsControl) {
    StepDialog outer;
    StepDialog inner;
    inner.step = [&](StepDialog& self) {
        outer.EndDialog(9);  // not the innermost: the inner loop goes on
        log.push_back("outer asked to end");
        self.PostMessage(WM_USER + 101);
    };
    inner.onUserMessage = [&](StepDialog& self, MessageId) {
        log.push_back("inner still running");
        self.EndDialog(3);
    };
    outer.step = [&](StepDialog& self) {
        int code = inner.RunModal(&self);
        log.push_back("inner returned " + std::to_string(code));
        self.PostMessage(WM_USER + 102);  // never handled: the outer loop ends first
    };
    // Would log if outer's loop dispatched WM_USER + 102; the expected log has no such entry.
    outer.onUserMessage = [&](StepDialog&, MessageId) { log.push_back("outer handled a message after ending"); };
    EXPECT_EQ(outer.RunModal(&owner), 9);
    EXPECT_EQ(log, (std::vector<std::string>{"outer asked to end", "inner still running", "inner returned 3"}));
}

// PostQuitMessage(4) inside the inner loop makes both RunModal calls return -1, and WM_QUIT with
// its code 4 is left in the queue for whatever loop runs next.
TEST_F(ModalTest, QuitEndsEveryLoopAndStaysPosted) {
    StepDialog outer;
    StepDialog inner;
    inner.step = [&](StepDialog&) { PostQuitMessage(4); };
    int innerCode = 0;
    outer.step = [&](StepDialog& self) { innerCode = inner.RunModal(&self); };
    EXPECT_EQ(outer.RunModal(&owner), -1);
    EXPECT_EQ(innerCode, -1);
    Message m;
    // Removing WM_QUIT here proves it was still posted and reads its code from wParam.
    ASSERT_TRUE(PeekMessage(m, WindowHandle::None, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
}

// EndDialog called from OnInitDialog makes RunModal return that code without waiting for any
// message, and the owner is re-enabled.
TEST_F(ModalTest, EndingDuringInitialisationEndsAtOnce) {
    struct Failing : Dialog {
        bool OnInitDialog() override {
            EndDialog(0);
            return true;
        }
    } failing;
    EXPECT_EQ(failing.RunModal(&owner), 0);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// Timer 1 has a 100 ms period, timer 2 250 ms. Trace: at 99 nothing; at 100 timer 1 fires; at 450
// timer 1 is overdue by several periods yet fires once, timer 2 fires once; at 550 timer 1 fires
// again but timer 2, whose original schedule would make it due at 500, does not.
TEST_F(ModalTest, TimersFireOnTheFakeClock) {
    owner.seen.clear();
    owner.SetTimer(1, 100);
    owner.SetTimer(2, 250);
    struct Step {
        std::int64_t advance;
        int timer1;  // WM_TIMER count of id 1 so far
        int timer2;
    };
    const Step steps[] = {
        {99, 0, 0},   // not yet due
        {1, 1, 0},    // due
        {350, 2, 1},  // long overdue: one message, not a backlog
        {0, 2, 1},
        {100, 3, 1},
    };
    // Counts the recorded WM_TIMER messages whose wParam is the given id; owner.seen was cleared
    // above, so the counts start at zero.
    auto count = [&](std::uintptr_t id) {
        int n = 0;
        for (const auto& s : owner.Of(WM_TIMER)) n += s.wParam == id;
        return n;
    };
    for (const Step& s : steps) {
        clock.Advance(s.advance);
        Drain();
        EXPECT_EQ(count(1), s.timer1) << "after " << s.advance;
        EXPECT_EQ(count(2), s.timer2) << "after " << s.advance;
    }
    // At 550 ms the id gets a 1000 ms period; 500 ms later the count is still 3, so the old 100 ms
    // period no longer applies.
    owner.SetTimer(1, 1000);  // a new period for a running id replaces it
    clock.Advance(500);
    Drain();
    EXPECT_EQ(count(1), 3);
    // KillTimer reports true for a running id and false once that id is gone.
    EXPECT_TRUE(owner.KillTimer(1));
    EXPECT_FALSE(owner.KillTimer(1));
    // After 5000 ms more with no WM_TIMER for id 1, the killed timer is known not to fire.
    clock.Advance(5000);
    Drain();
    EXPECT_EQ(count(1), 3);
}

// The loop has nothing to dispatch until the 5000 ms timer is due, so the fake clock moves
// straight to that time: exactly 5000 ticks pass and OnTimer ends the dialog with 1 + 10 = 11.
TEST_F(ModalTest, AModalLoopWaitingForItsTimerLetsTheFakeClockRunToIt) {
    StepDialog dialog;
    dialog.step = [](StepDialog& self) { self.SetTimer(1, 5000); };
    dialog.onTimer = [](StepDialog& self, std::uintptr_t id) { self.EndDialog(static_cast<int>(id) + 10); };
    std::uint32_t before = clock.TickCount();
    EXPECT_EQ(dialog.RunModal(&owner), 11);
    EXPECT_EQ(clock.TickCount() - before, 5000u);
}

// The keys are queued from init, after a sample of the focus and before the
// next, so each sample shows where the focus went.
class KeysDialog : public Dialog {
public:
    // Each entry is a virtual-key code; a negative entry means the same key pressed with Shift
    // held.
    explicit KeysDialog(std::vector<int> keys) : keys_(std::move(keys)) {}
    // The dialog control ID of the focus window at each WM_USER + 1 sample, or 0 when nothing has
    // the focus.
    std::vector<int> focusTrail;

protected:
    // The controls are created in the order 1001, 1003, 1002, and 1003 lacks WS_TABSTOP, so Tab
    // moves between 1001 and 1002 only. One sample is taken before the keys and one after each
    // key; a sample queued after the key that ends the dialog is never taken: Tab, Tab, Enter
    // gives samples 1001, 1002, 1001.
    bool OnInitDialog() override {
        a_.Create(this, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 1001);
        c_.Create(this, {0, 20, 10, 30}, WS_CHILD | WS_VISIBLE, 1003);  // not a tab stop
        b_.Create(this, {0, 40, 10, 50}, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 1002);
        PostMessage(WM_USER + 1);
        for (int key : keys_) {
            // The Shift key-down and key-up surround the key press so the key is seen with Shift
            // held.
            if (key < 0) InjectInput({InputKind::KeyDown, {}, VK_SHIFT});
            InjectKeyPress(std::abs(key));
            if (key < 0) InjectInput({InputKind::KeyUp, {}, VK_SHIFT});
            PostMessage(WM_USER + 1);
        }
        return true;
    }
    LResult WindowProc(MessageId m, WParam w, LParam l) override {
        if (m == WM_USER + 1) {
            focusTrail.push_back(GetFocusWindow() ? GetFocusWindow()->GetDlgCtrlID() : 0);
            return 0;
        }
        return Dialog::WindowProc(m, w, l);
    }

private:
    std::vector<int> keys_;
    RecordingWindow a_, b_, c_;
};

// Trails follow from the tab order 1001 then 1002: two Tabs wrap back to 1001, and Shift+Tab from
// 1001 wraps back to 1002.
TEST_F(ModalTest, TabMovesTheFocusAndEnterOrEscapeEndTheDialog) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // negative: with Shift held
        int result;
        std::vector<int> trail;
    };
    const Case cases[] = {
        {"Tab twice wraps, Enter is OK", {VK_TAB, VK_TAB, VK_RETURN}, IDOK, {1001, 1002, 1001}},
        {"Shift+Tab goes back, Escape is Cancel", {-VK_TAB, VK_ESCAPE}, IDCANCEL, {1001, 1002}},
    };
    // Each case builds a fresh dialog so a trail never carries samples from an earlier case.
    for (const Case& c : cases) {
        KeysDialog dialog(c.keys);
        EXPECT_EQ(dialog.RunModal(&owner), c.result) << c.name;
        EXPECT_EQ(dialog.focusTrail, c.trail) << c.name;
    }
}

}  // namespace
}  // namespace wc::ui
