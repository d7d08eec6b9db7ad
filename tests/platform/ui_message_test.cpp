// Message queues: order, posts and sends across threads, peek filters,
// registered messages, pre-translation and quitting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

using test::RecordingWindow;

// Each test gets one visible 100x100 popup window.
class MessageTest : public test::UiTest {
protected:
    void SetUp() override { ASSERT_TRUE(window.CreateTopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE)); }
    RecordingWindow window;
};

// Posted messages and injected input share one queue and arrive in the order they went in.
TEST_F(MessageTest, PostedMessagesAndInputKeepTheirOrder) {
    window.SetFocus();
    window.seen.clear();
    window.PostMessage(WM_USER + 1);
    InjectInput({InputKind::KeyDown, {}, 'Q'});
    window.PostMessage(WM_USER + 2);
    InjectInput({InputKind::StylusDown, {5, 5}});
    window.PostMessage(WM_USER + 3);
    Drain();
    // Sequence keeps just the listed ids from the log, so other messages in between do not matter.
    EXPECT_EQ(window.Sequence({WM_USER + 1, WM_KEYDOWN, WM_USER + 2, WM_LBUTTONDOWN, WM_USER + 3}),
              (std::vector<MessageId>{WM_USER + 1, WM_KEYDOWN, WM_USER + 2, WM_LBUTTONDOWN, WM_USER + 3}));
}

TEST_F(MessageTest, AMessagePostedByAWorkerIsHandledOnTheWindowsThread) {
    std::thread::id handledOn;
    window.onMessage = [&](MessageId m, WParam, LParam) -> std::optional<LResult> {
        if (m == WM_USER + 7) handledOn = std::this_thread::get_id();
        return std::nullopt;
    };
    WindowHandle target = window.Handle();
    // Posted from another thread, the message lands in the queue of the thread that made the
    // window, where GetMessage below finds it.
    std::thread worker([target] { PostMessage(target, WM_USER + 7, 42, 0); });
    worker.join();
    Message m;
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.message, WM_USER + 7u);
    EXPECT_EQ(m.wParam, 42u);
    DispatchMessage(m);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

// A worker's send is served by whatever loop the window's thread runs, here
// a modal dialog's; the worker gets the handler's result.
TEST_F(MessageTest, ACrossThreadSendIsServedInsideAModalLoop) {
    // Declared before the target so the target's handler can end it.
    Dialog dialog;
    RecordingWindow target;
    ASSERT_TRUE(target.CreateTopLevel({0, 0, 10, 10}, WS_POPUP));
    std::thread::id handledOn;
    target.onMessage = [&](MessageId m, WParam w, LParam) -> std::optional<LResult> {
        if (m != WM_USER + 9) return std::nullopt;
        handledOn = std::this_thread::get_id();
        // Ending with 21 makes RunModal return 21, and the handler's 42 goes back to the worker's
        // SendMessage.
        dialog.EndDialog(static_cast<int>(w));
        return static_cast<LResult>(w * 2);
    };
    std::atomic<LResult> answer{0};
    std::thread worker;
    window.onMessage = [&](MessageId m, WParam, LParam) -> std::optional<LResult> {
        if (m == WM_USER + 8)
            worker = std::thread([&, h = target.Handle()] { answer = SendMessage(h, WM_USER + 9, 21, 0); });
        return std::nullopt;
    };
    // Dispatched by the dialog's loop, since RunModal starts before this thread pumps again.
    window.PostMessage(WM_USER + 8);  // starts the worker once the dialog runs
    EXPECT_EQ(dialog.RunModal(&window), 21);
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

// Two threads sending to each other at once: each serves the other's send
// while it waits for its own answer.
TEST_F(MessageTest, SendsInBothDirectionsDoNotDeadlock) {
    window.onMessage = [](MessageId m, WParam w, LParam) -> std::optional<LResult> {
        if (m == WM_USER + 1) return static_cast<LResult>(w + 1);
        return std::nullopt;
    };
    std::atomic<WindowHandle> workerWindow{WindowHandle::None};
    std::atomic<bool> done{false};
    WindowHandle mine = window.Handle();
    std::thread worker([&] {
        RecordingWindow w;
        w.onMessage = [&](MessageId m, WParam wp, LParam) -> std::optional<LResult> {
            // Sends back to the main thread, which is blocked in SendMessageTimeout and must serve
            // it: 4 becomes 5 there and 50 here.
            if (m == WM_USER + 2) return SendMessage(mine, WM_USER + 1, wp, 0) * 10;  // back to the main thread
            return std::nullopt;
        };
        w.CreateTopLevel({0, 0, 1, 1}, WS_POPUP);
        workerWindow = w.Handle();
        Message msg;
        while (!done && GetMessage(msg)) DispatchMessage(msg);
        w.DestroyWindow();
    });
    while (workerWindow.load() == WindowHandle::None) std::this_thread::yield();
    LResult r = 0;
    // The 10-second timeout bounds the wait should the two sends block each other.
    ASSERT_TRUE(SendMessageTimeout(workerWindow, WM_USER + 2, 4, 0, 10000, &r));
    EXPECT_EQ(r, 50);
    done = true;
    PostMessage(workerWindow, WM_NULL);
    worker.join();
}

// A flood of posts (a scanner handing in labels faster than the page takes
// them) fills no more than its share of the queue: posts of that message
// for that window beyond it are refused, and floods of several messages
// stop at the bound of the whole queue, while input and the user-interface
// thread's closures still go in. A poster whose every message matters
// waits for room instead, and once the page has taken what waited, posting
// works again.
TEST_F(MessageTest, AFloodOfPostsIsBoundedWithoutShuttingOutInput) {
    // The number of kinds whose full shares fill the whole queue; the flood posts one kind more,
    // which finds the queue full.
    constexpr std::size_t kKinds = kMostWaitingPosted / kMostWaitingOfOneKind;
    const WindowHandle target = window.Handle();
    std::vector<std::size_t> accepted(kKinds + 1, 0);
    std::thread flood([&] {
        for (std::size_t kind = 0; kind <= kKinds; ++kind) {
            const auto message = static_cast<MessageId>(WM_USER + 1 + kind);
            // Each kind posts 100 past its share; PostMessage's true or false is added to that
            // kind's count.
            for (std::size_t i = 0; i < kMostWaitingOfOneKind + 100; ++i) accepted[kind] += PostMessage(target, message);
        }
    });
    flood.join();
    for (std::size_t kind = 0; kind < kKinds; ++kind) EXPECT_EQ(accepted[kind], kMostWaitingOfOneKind) << kind;
    EXPECT_EQ(accepted[kKinds], 0u) << "the queue as a whole is full";
    bool closureRan = false;
    // A closure for the user-interface thread still goes in with the queue full, as does the key
    // below.
    EXPECT_TRUE(PostToUiThread([&] { closureRan = true; }));
    window.SetFocus();
    InjectInput({InputKind::KeyDown, {}, 'Q'});

    std::atomic<bool> patientPosted{false};
    // PostMessageWhenRoom waits for room; a stop check that always returns false means it never
    // gives up.
    std::thread patient(
        [&] { patientPosted = PostMessageWhenRoom(target, WM_USER + 1, 7, 0, [] { return false; }); });
    // The page takes what waited; the patient post gets its room.
    while (!patientPosted) PumpUntilIdle(1 << 20);
    patient.join();
    PumpUntilIdle(1 << 20);
    EXPECT_TRUE(closureRan);
    EXPECT_EQ(window.Count(WM_KEYDOWN), 1);
    // The share of kind 0 plus the patient post.
    EXPECT_EQ(window.Count(WM_USER + 1), static_cast<int>(kMostWaitingOfOneKind) + 1);
    EXPECT_EQ(window.Of(WM_USER + 1).back().wParam, 7u);
    // With the queue taken, the kind refused before posts again.
    EXPECT_TRUE(PostMessage(target, static_cast<MessageId>(WM_USER + 1 + kKinds)));
    std::atomic<bool> stopped{false};
    std::thread givingUp([&] {
        // Fills kind 0 back to its share, so the patient post meets a full queue and its stop
        // check, returning true, makes it give up with false.
        for (std::size_t i = 0; i < kMostWaitingOfOneKind; ++i) PostMessage(target, WM_USER + 1);
        stopped = !PostMessageWhenRoom(target, WM_USER + 1, 0, 0, [] { return true; });
    });
    givingUp.join();
    EXPECT_TRUE(stopped) << "a full queue and a stop: the patient post gives up";
    // Drains the share left queued so it does not outlast the test.
    Drain();
}

TEST_F(MessageTest, ASendToAWindowWhoseThreadEndedReturnsAtOnce) {
    // Made on a thread that ends at once, leaving a window whose thread no longer runs a loop.
    RecordingWindow* orphan = new RecordingWindow();
    std::thread([&] { orphan->CreateTopLevel({0, 0, 1, 1}, WS_POPUP); }).join();
    // Sending returns 0 at once; the timed send fails and leaves r at 7; posting fails.
    EXPECT_EQ(SendMessage(orphan->Handle(), WM_USER), 0);
    LResult r = 7;
    EXPECT_FALSE(SendMessageTimeout(orphan->Handle(), WM_USER, 0, 0, 10000, &r));
    EXPECT_EQ(r, 7);
    EXPECT_FALSE(orphan->PostMessage(WM_USER));
    delete orphan;
}

TEST_F(MessageTest, PeekFiltersByWindowAndRange) {
    RecordingWindow other;
    ASSERT_TRUE(other.CreateTopLevel({0, 0, 10, 10}, WS_POPUP));
    Drain();
    struct Case {
        const char* name;
        WindowHandle filter;
        MessageId first;
        MessageId last;
        MessageId expected;  // 0: none
    };
    // Each case posts, in order, window +1, other +2, window +3, other +4; a zero range means any
    // message, and the first match in queue order is the one seen.
    std::vector<Case> cases = {
        {"any window, any number", WindowHandle::None, 0, 0, WM_USER + 1},
        {"the other window", other.Handle(), 0, 0, WM_USER + 2},
        {"a range", WindowHandle::None, WM_USER + 3, WM_USER + 9, WM_USER + 3},
        {"window and range", other.Handle(), WM_USER + 3, WM_USER + 9, WM_USER + 4},
        {"nothing in range", WindowHandle::None, WM_APP, WM_APP + 5, 0},
    };
    for (const Case& c : cases) {
        window.PostMessage(WM_USER + 1);
        other.PostMessage(WM_USER + 2);
        window.PostMessage(WM_USER + 3);
        other.PostMessage(WM_USER + 4);
        Message m;
        ASSERT_EQ(PeekMessage(m, c.filter, c.first, c.last, PM_NOREMOVE), c.expected != 0) << c.name;
        if (c.expected) {
            EXPECT_EQ(m.message, c.expected) << c.name;
            Message again;
            // PM_NOREMOVE left the message queued; PM_REMOVE takes it out, and the peek after
            // finds it gone.
            ASSERT_TRUE(PeekMessage(again, c.filter, c.first, c.last, PM_REMOVE)) << c.name << ": still there";
            EXPECT_EQ(again.message, c.expected) << c.name;
            EXPECT_FALSE(PeekMessage(again, WindowHandle::None, c.expected, c.expected, PM_NOREMOVE)) << c.name << ": removed";
        }
        // Drained so each case starts from an empty queue.
        Drain();
    }
}

TEST_F(MessageTest, RegisteredMessagesAreStablePerName) {
    // Each name gets an id from kFirstRegisteredMessage to kLastRegisteredMessage; a name
    // registered again gets the same id, and an empty name gets 0.
    MessageId a = RegisterWindowMessage(u"SCANNER_DECODE");
    MessageId b = RegisterWindowMessage(u"OTHER_MESSAGE");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_LE(b, kLastRegisteredMessage);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(u"SCANNER_DECODE"), a);
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

// Logs its name on every pre-translation and consumes only the message id in eat.
class Consuming : public RecordingWindow {
public:
    MessageId eat = 0;
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool PreTranslateMessage(Message& m) override {
        if (log) log->push_back(name);
        return m.message == eat;
    }
};

TEST_F(MessageTest, PreTranslationRunsFromTheWindowUpToItsParentsAndMayConsume) {
    std::vector<std::string> log;
    Consuming parent;
    Consuming kid;
    parent.log = kid.log = &log;
    parent.name = "parent";
    kid.name = "child";
    ASSERT_TRUE(parent.CreateTopLevel({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(kid.Create(&parent, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
    Drain();
    parent.eat = WM_USER + 1;
    kid.PostMessage(WM_USER + 1);
    kid.PostMessage(WM_USER + 2);
    log.clear();
    Drain();
    // Each message runs the child first, then its parent; the parent consumed WM_USER + 1, while
    // WM_USER + 2 passed both and was dispatched.
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent", "child", "parent"}));
    EXPECT_EQ(kid.Count(WM_USER + 1), 0) << "consumed by the parent";
    EXPECT_EQ(kid.Count(WM_USER + 2), 1);

    bool hooked = false;
    // The thread's hook consumes WM_USER + 2 before any window's PreTranslateMessage, so the kid's
    // count stays at 1.
    SetPreTranslateHook([&](Message& m) { return hooked = m.message == WM_USER + 2; });
    kid.PostMessage(WM_USER + 2);
    Drain();
    EXPECT_TRUE(hooked);
    EXPECT_EQ(kid.Count(WM_USER + 2), 1) << "the thread hook consumed it first";
}

TEST_F(MessageTest, QuitEndsTheLoopWithItsCode) {
    window.PostMessage(WM_USER);
    PostQuitMessage(3);
    window.PostMessage(WM_USER + 1);
    // RunMessageLoop returns the code given to PostQuitMessage.
    EXPECT_EQ(RunMessageLoop(), 3);
    EXPECT_EQ(window.Count(WM_USER + 1), 1) << "quit comes after what was posted";
}

}  // namespace
}  // namespace wc::ui
