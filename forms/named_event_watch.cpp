// The named-event watch of the first page.
#include "forms/named_event_watch.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// Ties a system event to the named event it sets, the message posted to the page when it fires and
// the text shown when registration fails.
struct WatchedKind {
    int systemEvent;
    const char16_t* eventName;
    ui::MessageId message;
    const char16_t* failure;
};

// The order matches the connect, disconnect and wake-up flags of Start, which are read by index.
constexpr WatchedKind kKinds[] = {
    {kSystemEventNetConnect, u"WENDREL_EVENT_NET_CONNECT", 1031,
     u"Error creating event NOTIFICATION_EVENT_NET_CONNECT!"},
    {kSystemEventNetDisconnect, u"WENDREL_EVENT_NET_DISCONNECT", 1032,
     u"Error creating event NOTIFICATION_EVENT_NET_DISCONNECT!"},
    {kSystemEventWakeUp, u"WENDREL_EVENT_WAKEUP", 1033, u"Error creating event NOTIFICATION_EVENT_WAKEUP!"},
};
constexpr char16_t kStopEventName[] = u"WENDREL_EVENT_THREAD_STOP";

}  // namespace

NamedEventWatch::NamedEventWatch(std::function<ui::WindowHandle()> target) : target_(std::move(target)) {}

NamedEventWatch::~NamedEventWatch() { Stop(); }

void NamedEventWatch::Start(bool connect, bool disconnect, bool wakeUp) {
    // Stopping first ends any thread of an earlier Start and empties both lists, so no event is
    // watched twice.
    Stop();
    NotificationService& service = GetNotificationService();
    // Registrations left behind by an earlier run.
    for (const Text& path : service.RegisteredPaths()) {
        for (const WatchedKind& kind : kKinds) {
            if (path == NotificationPathOf(kind.eventName)) service.ClearNotification(path);
        }
    }
    const bool wanted[] = {connect, disconnect, wakeUp};
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        if (!wanted[i]) continue;
        const WatchedKind& kind = kKinds[i];
        if (!service.RegisterNamedEventNotification(kind.systemEvent, NotificationPathOf(kind.eventName))) {
            ShowMessageBox(Text(kind.failure), Text(), kMbOk);
        }
        std::shared_ptr<NotificationEvent> event = service.CreateEvent(kind.eventName);
        if (!event) {
            // Without its event a kind cannot be waited for; it is left out.
            LogLine("forms", u"The event " + Text(kind.eventName) + u" could not be made; it is not watched.");
            continue;
        }
        event->Reset();
        events_.push_back(std::move(event));
        messages_.push_back(kind.message);
    }
    // With no kind wanted or made there is no stop event and no thread, so a later Stop has
    // nothing to join.
    if (events_.empty()) return;
    std::shared_ptr<NotificationEvent> stop = service.CreateEvent(kStopEventName);
    if (!stop) {
        LogLine("forms", Text(u"The stop event of the named-event watch could not be made; nothing is watched."));
        events_.clear();
        messages_.clear();
        return;
    }
    stop->Reset();
    // The stop event goes last with message 0; Stop sets events_.back() and Loop returns on 0.
    events_.push_back(std::move(stop));
    messages_.push_back(0);
    thread_ = std::thread([this] { Loop(); });
}

void NamedEventWatch::Loop() {
    for (;;) {
        int i = WaitForAnyNotificationEvent(events_, Clock::kForever);
        if (i < 0) continue;
        // The events are manual-reset, so without this reset the wait would return the same index
        // again at once.
        events_[static_cast<std::size_t>(i)]->Reset();
        ui::MessageId message = messages_[static_cast<std::size_t>(i)];
        if (message == 0) return;
        // target_ is asked on every post, so each message goes to whichever page is on top at that
        // moment.
        ui::PostMessage(target_(), message, 0, 0);
    }
}

void NamedEventWatch::Stop() {
    if (thread_.joinable()) {
        // The thread exists only when Start pushed the stop event, so back() is that event here.
        events_.back()->Set();
        thread_.join();
    }
    events_.clear();
    messages_.clear();
}

}  // namespace wc
