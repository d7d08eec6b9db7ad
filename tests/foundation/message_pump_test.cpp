// Draining the window-message queue inside a long operation: which messages
// it takes, translation, closures for the user-interface thread, and quit
// requests left for the loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/system_services.h"
#include "platform/ui/input.h"
#include "platform/ui/ui_thread.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

using namespace wc::ui;

// Two visible popups whose handlers log WM_USER offsets 0 to 9 and WM_CHAR characters, then leave
// each message to default handling. SetUp drains what window creation queued, so the log starts
// empty.
class MessagePump : public test::UiTest {
protected:
    void SetUp() override {
        for (test::RecordingWindow* w : {&first, &second}) {
            ASSERT_TRUE(w->CreateTopLevel({0, 0, 50, 50}, WS_POPUP | WS_VISIBLE));
            w->onMessage = [this, w](MessageId m, WParam wParam, LParam) -> std::optional<LResult> {
                std::string who = w == &first ? "first " : "second ";
                if (m >= WM_USER && m < WM_USER + 10) log.push_back(who + std::to_string(m - WM_USER));
                if (m == WM_CHAR) log.push_back(who + "char " + std::string(1, static_cast<char>(wParam)));
                return std::nullopt;
            };
        }
        Drain();
        log.clear();
    }

    // Peeks with PM_NOREMOVE, so it only checks whether a message for the window, or for any
    // window when None, is queued.
    bool Waiting(WindowHandle window = WindowHandle::None) {
        Message m;
        return PeekMessage(m, window, 0, 0, PM_NOREMOVE);
    }

    test::RecordingWindow first;
    test::RecordingWindow second;
    std::vector<std::string> log;
};

TEST_F(MessagePump, WithoutAWindowItDispatchesEverythingWaiting) {
    first.SetFocus();
    first.PostMessage(WM_USER + 1);
    second.PostMessage(WM_USER + 2);
    PostToUiThread([this] { log.push_back("closure"); });
    InjectInput({InputKind::KeyDown, {}, 'Q'});
    // A message posted by a handler during the pump is taken as well.
    first.onMessage = [this, logged = first.onMessage](MessageId m, WParam w, LParam l) {
        if (m == WM_USER + 1) second.PostMessage(WM_USER + 3);
        return logged(m, w, l);
    };
    PumpMessages(WindowHandle::None);
    // Posted messages and the closure run in posting order. The 'Q' key-down arrives translated as
    // char q, and the message posted during the pump comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 2", "closure", "first char q", "second 3"}));
    EXPECT_FALSE(Waiting());
}

TEST_F(MessagePump, WithAWindowItLeavesTheOthersWaiting) {
    first.PostMessage(WM_USER + 1);
    second.PostMessage(WM_USER + 2);
    PostToUiThread([this] { log.push_back("closure"); });
    first.PostMessage(WM_USER + 3);
    // With a window, only that window's messages are taken. The closure and the second window's
    // message wait for an unfiltered pump, which keeps their order.
    PumpMessages(first.Handle());
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 3"}));
    EXPECT_FALSE(Waiting(first.Handle()));
    EXPECT_TRUE(Waiting(second.Handle()));
    PumpMessages(WindowHandle::None);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 3", "second 2", "closure"}));
}

TEST_F(MessagePump, AQuitRequestStaysForTheLoop) {
    first.PostMessage(WM_USER + 1);
    PostQuitMessage(3);
    // The pump dispatches the posted message but leaves WM_QUIT, with code 3, in the queue for the
    // loop.
    PumpMessages(WindowHandle::None);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    Message m;
    ASSERT_TRUE(PeekMessage(m, WindowHandle::None, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
}  // namespace wc
