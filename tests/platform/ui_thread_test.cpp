// Closures handed to the user-interface thread: where, when and in which
// order they run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/interpreter_lock.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::ui {
namespace {

class UiThreadTest : public test::UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.CreateTopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE));
        window.onMessage = [this](MessageId m, WParam, LParam) -> std::optional<LResult> {
            if (m >= WM_USER && m < WM_USER + 10) log.push_back("message " + std::to_string(m - WM_USER));
            return std::nullopt;
        };
    }
    test::RecordingWindow window;
    std::vector<std::string> log;
};

TEST_F(UiThreadTest, OnlyTheMainThreadIsTheUiThread) {
    EXPECT_TRUE(IsUiThread());
    bool onWorker = true;
    std::thread worker([&] { onWorker = IsUiThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

TEST_F(UiThreadTest, AWorkersClosureRunsOnTheUiThreadBetweenTheMessagesAroundIt) {
    std::thread::id ranOn;
    window.PostMessage(WM_USER + 1);
    std::thread worker([&, target = window.Handle()] {
        EXPECT_TRUE(PostToUiThread([&] {
            ranOn = std::this_thread::get_id();
            log.push_back("closure");
        }));
        PostMessage(target, WM_USER + 2);
    });
    worker.join();
    EXPECT_TRUE(log.empty());
    Drain();
    EXPECT_EQ(log, (std::vector<std::string>{"message 1", "closure", "message 2"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(UiThreadTest, PostedOnTheUiThreadItWaitsForTheNextMessageCall) {
    bool ran = false;
    ASSERT_TRUE(PostToUiThread([&] { ran = true; }));
    EXPECT_FALSE(ran);
    Drain();
    EXPECT_TRUE(ran);
}

// A closure posted while the UI thread sits in a modal loop (a dialog, a
// message box) runs inside that loop.
TEST_F(UiThreadTest, ClosuresRunInsideAModalLoop) {
    Dialog dialog;
    std::thread worker;
    window.onMessage = [&](MessageId m, WParam, LParam) -> std::optional<LResult> {
        if (m == WM_USER + 5) worker = std::thread([&] { PostToUiThread([&] { dialog.EndDialog(17); }); });
        return std::nullopt;
    };
    window.PostMessage(WM_USER + 5);  // starts the worker once the dialog runs
    EXPECT_EQ(dialog.RunModal(&window), 17);
    worker.join();
}

// A dialog run by another thread, one that holds the interpreter lock as an
// action set on its own thread does, opens on the user-interface thread: it
// is made and initialised there and its loop is that thread's, while the
// asking thread waits for its answer.
TEST_F(UiThreadTest, ADialogAskedForByAnotherThreadRunsOnTheUiThread) {
    struct Noted final : Dialog {
        std::thread::id initialisedOn;
        bool OnInitDialog() override {
            initialisedOn = std::this_thread::get_id();
            PostMessage(WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
            return true;
        }
    } dialog;
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        InterpreterLockHold hold;
        answer = dialog.RunModal(&window);
        done = true;
    });
    std::thread::id loopOf;
    PreTranslateHook previous = SetPreTranslateHook([&](Message& m) {
        if (m.message == WM_COMMAND && m.window == dialog.Handle()) loopOf = std::this_thread::get_id();
        return false;
    });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < bound) {
        if (!LetInterpreterWorkersRun(std::chrono::milliseconds(10))) WaitMessage(10);
        Drain();
    }
    worker.join();
    SetPreTranslateHook(previous);
    EXPECT_EQ(answer.load(), IDOK);
    EXPECT_EQ(dialog.initialisedOn, std::this_thread::get_id());
    EXPECT_EQ(loopOf, std::this_thread::get_id());
}

}  // namespace
}  // namespace wc::ui
