// The message redirector: which messages reach the form on top, the
// synchronous wait of a driver, and hot keys.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/message_redirector.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

// Records each forwarded message with the thread that handled it, and the lParam of each hot key.
struct FakeForm : FormMessageTarget {
    std::vector<ui::MessageId> received;
    std::vector<std::thread::id> threads;
    std::vector<ui::LParam> hotKeys;
    ui::LResult WindowProc(ui::MessageId message, ui::WParam, ui::LParam) override {
        received.push_back(message);
        threads.push_back(std::this_thread::get_id());
        return 0;  // the redirector answers 1 whatever the form says
    }
    ui::LResult OnHotKey(ui::WParam, ui::LParam lParam) override {
        hotKeys.push_back(lParam);
        return 0;
    }
};

// A form type of the form runtime's kind: the slot holds the derived pointer.
struct PageForm : FakeForm {};

class RedirectorTest : public test::UiTest {
protected:
    // The redirector gets the address of the pointer, not the form, so each test changes the form
    // on top by assigning currentForm.
    void SetUp() override { redirector.SetCurrentFormSlot(&currentForm); }
    PageForm page;
    PageForm* currentForm = nullptr;  // the application state's field
    CTopWindowMessageRedirector redirector;
};

TEST_F(RedirectorTest, IsAHiddenTopLevelWindow) {
    EXPECT_TRUE(redirector.IsCreated());
    EXPECT_FALSE(redirector.IsWindowVisible());
    EXPECT_EQ(redirector.Parent(), nullptr);
    EXPECT_EQ(redirector.GetWindowText(), Text(u"CTopWindowMessageRedirector"));
}

TEST_F(RedirectorTest, PassesPrivateMessagesToTheFormOnTop) {
    currentForm = &page;
    struct Case {
        ui::MessageId message;
        bool forwarded;
    };
    // Forwarded: 0x0400 through 0x7FFF, and 0x815E alone. Not forwarded: anything below 0x0400 or
    // from 0x8000 up, including the neighbours 0x815D and 0x815F. A forwarded message answers 1.
    const Case cases[] = {
        {0x03FF, false}, {0x0400, true},  {0x0404, true},  {0x7FFF, true},
        {0x8000, false}, {0x815D, false}, {0x815E, true},  {0x815F, false},
    };
    for (const Case& c : cases) {
        page.received.clear();
        ui::LResult r = redirector.SendMessage(c.message, 0, 0);
        EXPECT_EQ(page.received.size(), c.forwarded ? 1u : 0u) << std::hex << c.message;
        if (c.forwarded) {
            EXPECT_EQ(r, 1) << std::hex << c.message;
        }
    }
}

TEST_F(RedirectorTest, MessagesFollowTheCurrentFormAtTheirArrival) {
    ui::WindowHandle handle = redirector.Handle();
    std::thread driver([handle] {
        ui::PostMessage(handle, 0x0405);  // posted from a driver thread
    });
    driver.join();
    currentForm = &page;
    // The message posted from another thread is handled during Drain on this thread and goes to
    // the form on top at that moment.
    Drain();
    ASSERT_EQ(page.received, std::vector<ui::MessageId>{0x0405});
    EXPECT_EQ(page.threads[0], std::this_thread::get_id()) << "handled on the user-interface thread";

    currentForm = nullptr;  // between two forms
    redirector.PostMessage(0x0406);
    Drain();
    currentForm = &page;
    Drain();
    // The 0x0406 message found no form when drained and is not delivered once a form returns.
    EXPECT_EQ(page.received.size(), 1u) << "a message with no form on top is lost";
}

TEST_F(RedirectorTest, TheAwaitedMessageSetsTheEventInsteadOfReachingTheForm) {
    currentForm = &page;
    SyncEvent scanEvent;
    redirector.blockingEvent = &scanEvent;
    redirector.blockingWParam = 5;
    redirector.blockingMessage = 0x0425;
    // Only a message equal to blockingMessage with wParam equal to blockingWParam sets the event
    // and is kept from the form; wParam 7 is forwarded. Both answer 1.
    EXPECT_EQ(redirector.SendMessage(0x0425, 7, 0), 1);
    EXPECT_FALSE(scanEvent.IsSet());
    EXPECT_EQ(page.received.size(), 1u) << "another wParam goes on to the form";
    EXPECT_EQ(redirector.SendMessage(0x0425, 5, 0), 1);
    EXPECT_TRUE(scanEvent.IsSet());
    EXPECT_EQ(page.received.size(), 1u);
}

TEST_F(RedirectorTest, TheSynchronousWaitEndsOnTheMessageOrItsTimeOut) {
    currentForm = &page;
    SyncEvent scanEvent(true, true);
    redirector.blockingEvent = &scanEvent;
    redirector.blockingWParam = 5;
    ui::WindowHandle handle = redirector.Handle();
    std::thread driver([handle] {
        ui::PostMessage(handle, 0x0425, 7, 0);  // another reader's scan
        ui::PostMessage(handle, 0x0425, 5, 0);
    });
    driver.join();
    // The wParam-7 message reaches the form while the wait goes on. The wParam-5 message ends the
    // wait with true, and blockingMessage is cleared afterwards.
    EXPECT_TRUE(redirector.WaitForBlockingMessage(0x0425, 30, 30, 100));
    EXPECT_EQ(redirector.blockingMessage, 0u);
    EXPECT_EQ(page.received, std::vector<ui::MessageId>{0x0425});

    std::uint32_t before = clock.TickCount();
    EXPECT_FALSE(redirector.WaitForBlockingMessage(0x0425, 30, 30, 100));
    // With no message, the wait gives false after 30 rounds of 30 ticks waiting plus 100 pausing,
    // 3900 ticks in all, and still clears blockingMessage.
    EXPECT_EQ(clock.TickCount() - before, 30u * 130u) << "each round's wait and pause on the clock";
    EXPECT_EQ(redirector.blockingMessage, 0u);
}

TEST_F(RedirectorTest, HotKeysGoToTheFormsHandler) {
    // With no form on top, a hot key answers 0.
    EXPECT_EQ(redirector.SendMessage(ui::WM_HOTKEY, 274, 0), 0) << "no form";
    currentForm = &page;
    // MOD_KEYUP makes one key press give two hot-key messages: the press with low word 0 and the
    // release with 4096.
    ASSERT_TRUE(ui::RegisterHotKey(redirector.Handle(), 274, ui::MOD_KEYUP, ui::VK_F1 + 7));
    ui::InjectKeyPress(ui::VK_F1 + 7);
    Drain();
    ASSERT_EQ(page.hotKeys.size(), 2u);
    EXPECT_EQ(ui::LowWord(static_cast<std::uintptr_t>(page.hotKeys[0])), 0) << "press";
    EXPECT_EQ(ui::LowWord(static_cast<std::uintptr_t>(page.hotKeys[1])), 4096) << "release";
}

}  // namespace
}  // namespace wc
