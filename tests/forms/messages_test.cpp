// Private messages of the form: data that other threads post is stored into
// the project's variables and its event runs on the user-interface thread;
// the named-event watch of the first page turns notifications into 1031 to
// 1033; captured characters make lines; the trigger's states give S_(9) and
// S_(10).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "forms/named_event_watch.h"
#include "forms/notification_events.h"
#include "forms/posted_texts.h"
#include "foundation/message_redirector.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// Waits, within a bound of real time and without sleeping, until a message
// is waiting for the window.
bool AwaitMessage(ui::WindowHandle window, ui::MessageId message) {
    // Real time bounds the wait to five seconds, so a message that never comes fails the check
    // instead of hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    ui::Message m;
    // PM_NOREMOVE leaves the message queued for the form's own loop to handle.
    while (!ui::PeekMessage(m, window, message, message, ui::PM_NOREMOVE)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

class MessagesTest : public test::FormsTest {
protected:
    MessagesTest() {
        RegisterActionRoutine(test::kTraceAction, [this](ActionCallReader& action) {
            trace.push_back(action.EvaluateText(action.Parameters()).ToUtf8());
            // Records the thread each event ran on, so a test can check that work posted from
            // another thread is run on the thread of RunMain.
            threads.push_back(std::this_thread::get_id());
            return 0;
        });
    }
    std::vector<std::thread::id> threads;
};

// A scanner driver whose message carries the code in wParam and a parked
// text in lParam.
class ParkedTextScanner final : public ScanDriver {
public:
    // Fetch makes the form call FetchScan for each message of this driver.
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Scan> FetchScan(const DriverMessage& message) override {
        // The token in lParam is redeemed once; an unknown, evicted or already taken token gives
        // no scan, and the message is dropped.
        std::optional<Text> data = TakeParkedText(static_cast<std::uintptr_t>(message.lParam));
        if (!data) return std::nullopt;
        // The data is the parked text, and the code is wParam written in decimal.
        return Scan{*data, Text::FromUtf8(std::to_string(message.wParam))};
    }
};

TEST_F(MessagesTest, AWorkersScanIsStoredAndItsEventRunsOnTheInterfaceThread) {
    constexpr ui::MessageId kScanMessage = 1045;
    ParkedTextScanner scanner;
    // The scan data goes to VAR(1) and the code to VAR(2), as the checks after the run show.
    scanner.references = {Text(u"VAR(1)"), Text(u"VAR(2)")};
    DeviceDrivers().Register(kScanMessage, scanner);
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)"})}});
    Action(1, -2, "S_(6)", 1, test::kTraceAction, "VAR(1)" + test::kPlus + "\"/\"" + test::kPlus + "VAR(2)");
    StepDriver steps;
    steps.Then([&] {
        // Joined before the step ends, so the message is queued when the form next reads messages.
        std::thread worker([] { PostMessageWithText(CurrentFormWindow(), kScanMessage, 12, Text(u"4006381333931")); });
        worker.join();
    }).Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(app.ProjectVariables.Get(1), u"4006381333931");
    EXPECT_EQ(app.ProjectVariables.Get(2), u"12");
    // The code "12" is stored with the numeric flag, while the data is kept as text.
    EXPECT_EQ(app.ProjectVariables.Flag(2), VariableStore::kNumeric);
    EXPECT_EQ(trace, std::vector<std::string>{"4006381333931/12"});
    ASSERT_EQ(threads.size(), 1u);
    // The test body runs RunMain, so its thread is the user-interface thread.
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

// A flood of labels nobody takes (the window went, or the page is slower
// than the scanner) keeps the parked texts within their budget: the oldest
// go first, the newest can still be taken, and a text larger than the
// whole budget is not parked at all.
TEST(ParkedTextsTest, AFloodOfLabelsStaysWithinTheStoresBudget) {
    // Each label is 2048 units, so the flood overruns the unit budget as well as the count.
    const Text label(std::u16string(2048, u'7'));
    std::vector<std::uintptr_t> tokens;
    for (std::size_t i = 0; i < kMaxParkedTexts + 100; ++i) tokens.push_back(ParkText(label));
    EXPECT_LE(ParkedTextCount(), kMaxParkedTexts);
    EXPECT_LE(ParkedTextUnits(), kMaxParkedUnits);
    // The first token was evicted to make room, so taking it gives nothing.
    EXPECT_FALSE(TakeParkedText(tokens.front())) << "the oldest went first";
    EXPECT_EQ(TakeParkedText(tokens.back()), label);
    // A zero token means nothing was parked.
    EXPECT_EQ(ParkText(Text(std::u16string(kMaxParkedUnits + 1, u'x'))), 0u);
    // Takes every token, evicted and already taken ones included, so the store ends empty
    // whichever tokens still hold texts.
    for (std::uintptr_t token : tokens) TakeParkedText(token);
    EXPECT_EQ(ParkedTextUnits(), 0u);
}

TEST_F(MessagesTest, AScanThatItsDriverStoredRunsTheScanEvent) {
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)"})}});
    Trace(1, -2, "S_(6)", 1, "scanned");
    StepDriver steps;
    // kMsgScanStored carries no data of its own: it only runs the scan event S_(6).
    steps.Then([&] { ui::PostMessage(CurrentFormWindow(), kMsgScanStored); })
        .Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
}

TEST_F(MessagesTest, TriggerStatesGivePressedAndReleased) {
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(9)", "S_(10)"})}});
    Trace(1, -2, "S_(9)", 1, "pressed");
    Trace(1, -2, "S_(10)", 1, "released");
    struct Case {
        ui::WParam wParam;
        ui::LParam lParam;
    };
    StepDriver steps;
    steps.Then([&] {
        // The form takes all three states (result 1) yet only two events are traced, so one of the
        // three combinations runs neither S_(9) nor S_(10).
        for (Case c : {Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
            EXPECT_EQ(Current().PrivateMessage(kMsgScanTrigger, c.wParam, c.lParam), 1);
        }
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(MessagesTest, CapturedCharactersMakeLinesForTheMonitorEvent) {
    CaptureLine().reference = Text(u"VAR(4)");
    CaptureLine().characterMode = 2;
    Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(1)"})}});
    Action(1, -2, "S_(1)", 1, test::kTraceAction, "\"line \"" + test::kPlus + "VAR(4)");
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        // Character mode 2 takes each character as sent; a zero ends the line, so "AB" then a
        // second zero give one line each.
        for (char16_t c : std::u16string(u"AB\0\0", 4)) form.PrivateMessage(kMsgCaptureCharacter, 0, c);
        CaptureLine().wait = true;
        for (char16_t c : std::u16string(u"CD\0", 3)) form.PrivateMessage(kMsgCaptureCharacter, 0, c);
        EXPECT_TRUE(CaptureLine().lineComplete);
        // With the wait flag set the completed line is left in the buffer rather than stored and
        // cleared.
        EXPECT_EQ(CaptureLine().buffer, u"CD") << "with the wait flag the line stays for the capture action";
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"line AB", "line "}));
}

TEST_F(MessagesTest, CapturedBytesOfAUtf8OrUtf7LineAreDecoded) {
    CaptureLine().reference = Text(u"VAR(4)");
    Page(1, "P", 240, 320);
    struct Case {
        int mode;
        std::string bytes;
        std::u16string line;
    };
    // Continuation bytes from 0x80 to 0x9F too ("\u20AC" is E2 82 AC).
    const Case cases[] = {
        {4, "\xE2\x82\xAC 5 \xC5\x8D", u"\u20AC 5 \u014D"},
        {5, "1 +IKw-", u"1 \u20AC"},
        {1, "\xE9t\xE9", u"\u00E9t\u00E9"},
    };
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        for (const Case& c : cases) {
            CaptureLine().characterMode = c.mode;
            // Cast through unsigned char so bytes 0x80 and above arrive as values from 128 to 255,
            // not as sign-extended negatives.
            for (char byte : c.bytes) form.PrivateMessage(kMsgCaptureCharacter, 0, static_cast<unsigned char>(byte));
            // The zero ends the line, which is decoded by the current mode and stored into VAR(4).
            form.PrivateMessage(kMsgCaptureCharacter, 0, 0);
            EXPECT_EQ(app.ProjectVariables.Get(4), Text(c.line)) << "mode " << c.mode;
        }
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(MessagesTest, UnknownPrivateNumbersAreNotTheForms) {
    Page(1, "P", 240, 320);
    StepDriver steps;
    steps.Then([&] {
        // A result of 0 leaves the message to whoever else handles it; the tray-icon number is not
        // among the form's own.
        EXPECT_EQ(Current().PrivateMessage(kMsgTrayIcon, 0, 0), 0);
        EXPECT_EQ(Current().PrivateMessage(0x7000, 0, 0), 0);
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

// A notification service that fires on command and can refuse to register
// or to make events.
class FakeNotifications final : public NotificationService {
public:
    // Installs itself as the one notification service for its lifetime; the destructor uninstalls
    // it, so each case's instance must go before the next is made.
    FakeNotifications() { SetNotificationService(this); }
    ~FakeNotifications() override { SetNotificationService(nullptr); }
    bool RegisterNamedEventNotification(int systemEvent, const Text& path) override {
        if (refuseRegistration) return false;
        registered.push_back({systemEvent, path});
        return true;
    }
    std::vector<Text> RegisteredPaths() override {
        std::vector<Text> paths;
        for (auto& [event, path] : registered) paths.push_back(path);
        // The leftovers stand for registrations already present, so the watch sees them and can
        // clear its own.
        for (const Text& p : leftovers) paths.push_back(p);
        return paths;
    }
    void ClearNotification(const Text& path) override { cleared.push_back(path.ToUtf8()); }
    std::shared_ptr<NotificationEvent> CreateEvent(const Text& name) override {
        // A null event for the chosen name makes creating that event fail.
        if (name.ToUtf8() == failEvent) return nullptr;
        return OpenNotificationEvent(name);
    }
    void Fire(int systemEvent) {
        for (auto& [event, path] : registered) {
            // Sets the named event of each registration of that kind, as the system would when it
            // fires.
            if (event == systemEvent) OpenNotificationEvent(EventNameOfPath(path))->Set();
        }
    }

    std::vector<std::pair<int, Text>> registered;
    std::vector<Text> leftovers;
    std::vector<std::string> cleared;
    bool refuseRegistration = false;
    std::string failEvent;
};

TEST_F(MessagesTest, AConnectNotificationReachesThePageOnTop) {
    FakeNotifications notifications;
    // A leftover wake-up registration of this program and one path that is not its own; only the
    // first is cleared.
    notifications.leftovers = {NotificationPathOf(u"WENDREL_EVENT_WAKEUP"), Text(u"\\\\.\\Other")};
    Page(1, "First", 240, 320, {{"PAGEVN", Events({"X13", "S_(3)"})}});
    Trace(1, -2, "S_(3)", 1, "first connected");
    // Page 1's X13 action opens page 2, so after the wait page 2 is on top.
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    Page(2, "Second", 240, 320, {{"PAGEVN", Events({"S_(3)"})}});
    Trace(2, -2, "S_(3)", 1, "second connected");
    StepDriver steps;
    steps.Wait(1000)
        .Then([&] {
            ASSERT_EQ(Current().PageId(), u"2");
            notifications.Fire(kSystemEventNetConnect);
            EXPECT_TRUE(AwaitMessage(CurrentFormWindow(), kMsgNetConnect));
        })
        .Then([&] { app.MainForm->EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
    EXPECT_EQ(trace, std::vector<std::string>{"second connected"});
    EXPECT_EQ(notifications.cleared, std::vector<std::string>{"\\\\.\\Notifications\\NamedEvents\\WENDREL_EVENT_WAKEUP"});
    ASSERT_EQ(notifications.registered.size(), 1u);
    // Only connect is registered, because S_(3) is the only notification event the first page
    // uses.
    EXPECT_EQ(notifications.registered[0].second, u"\\\\.\\Notifications\\NamedEvents\\WENDREL_EVENT_NET_CONNECT");
}

TEST(NamedEventWatchTest, WatchesTheKindsAskedForPlusTheStopEvent) {
    struct Case {
        const char* name;
        bool connect, disconnect, wakeUp;
        std::string failEvent;
        bool refuse;
        std::vector<ui::MessageId> messages;
        std::vector<std::string> boxes;
    };
    // The trailing 0 in each list is the stop event; a watch with no kinds asked for starts no
    // thread.
    const Case cases[] = {
        {"connect and wake-up", true, false, true, "", false, {1031, 1033, 0}, {}},
        {"disconnect only", false, true, false, "", false, {1032, 0}, {}},
        {"none", false, false, false, "", false, {}, {}},
        {"a refused registration is reported and still watched", true, false, false, "", true, {1031, 0},
         {"Error creating event NOTIFICATION_EVENT_NET_CONNECT!"}},
        {"an event that cannot be made is left out", true, true, false, "WENDREL_EVENT_NET_CONNECT", false, {1032, 0}, {}},
        {"without a stop event nothing is watched", true, false, false, "WENDREL_EVENT_THREAD_STOP", false, {}, {}},
    };
    for (const Case& c : cases) {
        FakeNotifications notifications;
        notifications.failEvent = c.failEvent;
        notifications.refuseRegistration = c.refuse;
        std::vector<std::string> boxes;
        SetMessageBoxHandler([&](const Text& text, const Text&, unsigned) {
            boxes.push_back(text.ToUtf8());
            return kIdOk;
        });
        // No window to post to: the case checks only which events are watched, not delivery.
        NamedEventWatch watch([] { return ui::WindowHandle::None; });
        watch.Start(c.connect, c.disconnect, c.wakeUp);
        EXPECT_EQ(watch.Messages(), c.messages) << c.name;
        // The watch thread runs exactly when some message is watched.
        EXPECT_EQ(watch.ThreadRunning(), !c.messages.empty()) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
        watch.Stop();
        EXPECT_FALSE(watch.ThreadRunning()) << c.name;
        SetMessageBoxHandler(nullptr);
    }
}

}  // namespace
}  // namespace wc

namespace wc {
namespace {

TEST_F(MessagesTest, MessagesPostedToTheRedirectorReachThePageOnTop) {
    Page(1, "First", 240, 320, {{"PAGEVN", Events({"X13", "S_(4)"})}});
    Trace(1, -2, "S_(4)", 1, "first disconnected");
    Action(1, -2, "X13", 1, 1, "FORM(2)");
    Page(2, "Second", 240, 320, {{"PAGEVN", Events({"S_(4)"})}});
    Trace(2, -2, "S_(4)", 1, "second disconnected");
    StepDriver steps;
    steps.Wait(1000)
        .Then([&] {
            // Messages posted to app.MessageWindow go to the redirector, which passes them to the
            // page on top, here page 2.
            ASSERT_NE(app.MessageRedirector, nullptr);
            EXPECT_EQ(app.MessageWindow, app.MessageRedirector->Handle());
            ASSERT_NE(app.PopupWindow, nullptr);
            ui::PostMessage(app.MessageWindow, kMsgNetDisconnect);
        })
        .Then([&] { app.MainForm->EndPage(5, ActionCall()); });
    {
        // Runs projects through FormsPageRunner directly, so the redirector and popup window live
        // as long as this runner and not just one page.
        FormsPageRunner runner;
        EXPECT_EQ(runner.RunFirstPage(app, SettingsOf(1), std::nullopt), 5);
        EXPECT_EQ(trace, std::vector<std::string>{"second disconnected"});
        // Between projects the redirector and the popup window stay with the
        // state, and the next project gets the same ones.
        CTopWindowMessageRedirector* redirector = app.MessageRedirector;
        PopupMessageWindow* popup = app.PopupWindow;
        ASSERT_NE(redirector, nullptr);
        EXPECT_EQ(app.MessageWindow, redirector->Handle());
        EXPECT_NE(popup, nullptr);
        StepDriver again;
        again.Wait(100).Then([&] {
            EXPECT_EQ(app.MessageRedirector, redirector);
            EXPECT_EQ(app.PopupWindow, popup);
            app.MainForm->EndPage(5, ActionCall());
        });
        // The second project starts on page 2's settings and gets the same redirector and popup as
        // the first.
        EXPECT_EQ(runner.RunFirstPage(app, SettingsOf(2), std::nullopt), 5);
        EXPECT_FALSE(again.RanOut());
    }
    // Destroying the runner takes the redirector and popup window away and clears both pointers.
    EXPECT_EQ(app.MessageRedirector, nullptr);
    EXPECT_EQ(app.PopupWindow, nullptr);
}

}  // namespace
}  // namespace wc
