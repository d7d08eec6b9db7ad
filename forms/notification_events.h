// The events of the notification service: manual-reset events that any
// thread of the client opens by name (the same name gives the same event),
// and a wait for the first of several. They stand for the device's named
// events, through which the system's notification service tells the first
// page that the network connected or disconnected or that the device woke
// up; on Linux that service runs inside the client, so the events do not
// cross processes (platform/named_event.h is for those that do).
//
// The notification service itself is an interface: on Linux it watches the
// network through rtnetlink and the wake-ups through a clock-gap detector
// (system_notifications.h); tests install a fake that fires on command.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/text.h"

namespace wc {

class NotificationEvent {
public:
    explicit NotificationEvent(Text name) : name_(std::move(name)) {}
    const Text& Name() const { return name_; }
    void Set();
    void Reset();
    bool IsSet() const;

private:
    friend int WaitForAnyNotificationEvent(std::span<const std::shared_ptr<NotificationEvent>> events, std::uint32_t milliseconds);
    Text name_;
    bool set_ = false;  // guarded by the events' lock
};

// The event of that name, made (not set) when none is open; null for an
// empty name.
std::shared_ptr<NotificationEvent> OpenNotificationEvent(const Text& name);
// Waits until one of the events is set, or the time passes (real time;
// Clock::kForever waits without bound). The index of the first set event, or
// -1 after the time. Events are not reset by the wait.
int WaitForAnyNotificationEvent(std::span<const std::shared_ptr<NotificationEvent>> events, std::uint32_t milliseconds);

// The path under which a named event is registered with the notification
// service: "\\.\Notifications\NamedEvents\" + name.
Text NotificationPathOf(const Text& eventName);
// The event name at the end of a notification path ("" for another path).
Text EventNameOfPath(const Text& path);

// System events the service reports.
constexpr int kSystemEventNetConnect = 5;
constexpr int kSystemEventNetDisconnect = 6;
constexpr int kSystemEventWakeUp = 11;

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Registers a notification that sets the named event of the path when the
    // system event occurs; false when it could not be registered.
    virtual bool RegisterNamedEventNotification(int systemEvent, const Text& notificationPath) = 0;
    // The paths of the notifications registered (up to 256).
    virtual std::vector<Text> RegisteredPaths() = 0;
    virtual void ClearNotification(const Text& notificationPath) = 0;
    // Opens the named event of a name; null when it cannot be made.
    virtual std::shared_ptr<NotificationEvent> CreateEvent(const Text& name) { return OpenNotificationEvent(name); }
};

// The service in force: the system's unless one was installed.
NotificationService& GetNotificationService();
// Installs a service (null restores the system's). The caller keeps it alive.
void SetNotificationService(NotificationService* service);

}  // namespace wc
