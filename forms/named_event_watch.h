// The named-event watch of a project's first page: the network-connected,
// network-disconnected and woken-up events registered with the notification
// service for the kinds the page has actions for, a stop event, and a thread
// that waits for them and posts 1031, 1032 or 1033 to the page on top of the
// stack. Only posting crosses threads, so every event's actions run on the
// user-interface thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "forms/notification_events.h"
#include "platform/ui/types.h"

namespace wc {

class NamedEventWatch {
public:
    // Where the thread posts: the window of the page on top.
    explicit NamedEventWatch(std::function<ui::WindowHandle()> target);
    ~NamedEventWatch();
    NamedEventWatch(const NamedEventWatch&) = delete;
    NamedEventWatch& operator=(const NamedEventWatch&) = delete;

    // Clears old registrations of the three events, registers and opens the
    // kinds asked for, and starts the thread when at least one is watched.
    // A failed registration shows its message and the kind is still watched;
    // a kind whose event cannot be made is left out, and without a stop event
    // nothing is watched at all.
    void Start(bool connect, bool disconnect, bool wakeUp);
    // Sets the stop event and joins the thread, then releases the events.
    void Stop();

    int Count() const { return static_cast<int>(events_.size()); }
    const std::vector<ui::MessageId>& Messages() const { return messages_; }
    bool ThreadRunning() const { return thread_.joinable(); }

private:
    void Loop();

    std::function<ui::WindowHandle()> target_;
    std::vector<std::shared_ptr<NotificationEvent>> events_;
    std::vector<ui::MessageId> messages_;   // 0 marks the stop event
    std::thread thread_;
};

}  // namespace wc
