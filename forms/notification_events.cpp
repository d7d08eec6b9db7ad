// In-process named events and the choice of notification service.
#include "forms/notification_events.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "forms/system_notifications.h"
#include "platform/clock.h"

namespace wc {

namespace {

constexpr char16_t kNotificationPrefix[] = u"\\\\.\\Notifications\\NamedEvents\\";

// One lock and one condition variable serve all events; Set wakes every waiter, and each re-checks
// only its own list.
std::mutex eventsMutex;
std::condition_variable eventsChanged;

// Weak pointers: an event lives only while someone holds it, and opening its name after the last
// release makes a fresh, unset event.
std::map<std::u16string, std::weak_ptr<NotificationEvent>>& OpenEvents() {
    static std::map<std::u16string, std::weak_ptr<NotificationEvent>> events;
    return events;
}

std::atomic<NotificationService*> installedService{nullptr};

}  // namespace

void NotificationEvent::Set() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    set_ = true;
    eventsChanged.notify_all();
}

void NotificationEvent::Reset() {
    std::lock_guard<std::mutex> lock(eventsMutex);
    set_ = false;
}

bool NotificationEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(eventsMutex);
    return set_;
}

std::shared_ptr<NotificationEvent> OpenNotificationEvent(const Text& name) {
    if (name.IsEmpty()) return nullptr;
    std::lock_guard<std::mutex> lock(eventsMutex);
    // operator[] adds an empty slot for a new name, and an expired slot is filled again the same
    // way.
    std::weak_ptr<NotificationEvent>& slot = OpenEvents()[name.str()];
    std::shared_ptr<NotificationEvent> event = slot.lock();
    if (!event) {
        event = std::make_shared<NotificationEvent>(name);
        slot = event;
    }
    return event;
}

int WaitForAnyNotificationEvent(std::span<const std::shared_ptr<NotificationEvent>> events, std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(eventsMutex);
    int found = -1;
    auto ready = [&] {
        for (std::size_t i = 0; i < events.size(); ++i) {
            // The lowest index wins: with events a, b and c where b and c are set, the wait
            // returns 1; null entries are skipped.
            if (events[i] && events[i]->set_) {
                found = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    if (milliseconds == Clock::kForever) {
        eventsChanged.wait(lock, ready);
    } else {
        // At the timeout the predicate is checked once more, so an event set at that moment is
        // still reported; otherwise found stays -1.
        eventsChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }
    return found;
}

Text NotificationPathOf(const Text& eventName) { return Text(kNotificationPrefix) + eventName; }

Text EventNameOfPath(const Text& path) {
    Text prefix(kNotificationPrefix);
    if (!path.StartsWith(prefix.view())) return Text();
    return path.Mid(prefix.GetLength());
}

NotificationService& GetNotificationService() {
    // The installed service is read atomically, so a SetNotificationService from another thread
    // takes effect on the next call.
    NotificationService* service = installedService.load();
    return service ? *service : SystemNotificationService::Instance();
}

void SetNotificationService(NotificationService* service) { installedService.store(service); }

}  // namespace wc
