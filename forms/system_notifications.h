// The notification service on Linux: registrations of named events for the
// system events "network connected" (5), "network disconnected" (6) and
// "woken up" (11). A network watcher reads the kernel's address changes
// through an rtnetlink socket; a wake detector notices that the boot clock ran
// ahead of the monotonic clock, which happens only while the system slept.
// Each watcher runs on a thread of its own, started with the first
// registration of its kind and stopped (and joined) when the service goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "forms/notification_events.h"

namespace wc {

// A change the kernel reported: an address appeared (connected) or went.
enum class NetworkChange { Connected, Disconnected };

// The address changes in a buffer of rtnetlink messages; addresses of host
// scope (loopback) are left out. Malformed messages end the walk.
std::vector<NetworkChange> ParseNetlinkMessages(std::span<const std::uint8_t> buffer);

// Notices a wake-up from two clock readings taken repeatedly: the time the
// system slept is the boot clock minus the monotonic clock, and it grows only
// across a suspend.
class ClockGapDetector {
public:
    explicit ClockGapDetector(std::int64_t thresholdMs = 1000) : threshold_(thresholdMs) {}
    // True when the slept time grew by the threshold or more since the last sample.
    bool Sample(std::int64_t bootMs, std::int64_t monotonicMs);

private:
    std::int64_t threshold_;
    bool first_ = true;
    std::int64_t slept_ = 0;
};

class SystemNotificationService final : public NotificationService {
public:
    static SystemNotificationService& Instance();
    ~SystemNotificationService() override;

    bool RegisterNamedEventNotification(int systemEvent, const Text& notificationPath) override;
    std::vector<Text> RegisteredPaths() override;
    void ClearNotification(const Text& notificationPath) override;

    // Sets the named events registered for a system event (the watchers call it).
    void Fire(int systemEvent);

private:
    SystemNotificationService() = default;
    bool StartNetworkWatcher();
    bool StartWakeDetector();
    void StopWatchers();

    struct Registration {
        int systemEvent;
        Text path;
    };
    std::mutex mutex_;
    std::vector<Registration> registrations_;
    std::thread network_;
    int networkSocket_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread wake_;
    std::atomic<bool> stopping_{false};
    std::mutex wakeMutex_;
    std::condition_variable wakeChanged_;
};

}  // namespace wc
