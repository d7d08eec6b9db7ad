// The Linux notification service: an rtnetlink watcher for network changes
// and a clock-gap detector for wake-ups.
#include "forms/system_notifications.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/log.h"

namespace wc {

namespace {

// Upper bound on registrations_; once it is reached, every registration call returns false.
constexpr std::size_t kMaxRegistrations = 256;
// The wake detector samples the clocks this often, so a wake-up is noticed at most about this long
// after resume.
constexpr auto kWakePollPeriod = std::chrono::seconds(2);

// Whole milliseconds: seconds times 1000 plus nanoseconds divided by 1000000. For example, 5 s and
// 250000000 ns give 5250.
std::int64_t ClockMillis(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

std::vector<NetworkChange> ParseNetlinkMessages(std::span<const std::uint8_t> buffer) {
    std::vector<NetworkChange> changes;
    std::size_t offset = 0;
    // The check below keeps offset at or below buffer.size(), so this subtraction cannot wrap.
    while (buffer.size() - offset >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        // Copied out rather than cast, because a byte buffer gives no alignment for nlmsghdr.
        std::memcpy(&header, buffer.data() + offset, sizeof(header));
        std::size_t length = header.nlmsg_len;
        // A length shorter than a header, or one reaching past the buffer, ends the walk; every
        // later read stays in bounds.
        if (length < sizeof(nlmsghdr) || length > buffer.size() - offset) break;
        if (header.nlmsg_type == NLMSG_DONE) break;
        if ((header.nlmsg_type == RTM_NEWADDR || header.nlmsg_type == RTM_DELADDR) &&
            length >= NLMSG_LENGTH(sizeof(ifaddrmsg))) {
            ifaddrmsg address;
            std::memcpy(&address, buffer.data() + offset + NLMSG_HDRLEN, sizeof(address));
            if (address.ifa_scope != RT_SCOPE_HOST) {
                changes.push_back(header.nlmsg_type == RTM_NEWADDR ? NetworkChange::Connected
                                                                   : NetworkChange::Disconnected);
            }
        }
        // NLMSG_ALIGN rounds up to a 4-byte boundary; a length of 18 advances by 20. The padding
        // of the last message may pass the end, which the next line catches.
        offset += NLMSG_ALIGN(length);
        if (offset > buffer.size()) break;
    }
    return changes;
}

// The first sample only sets the baseline. With the 1000 ms default, slept times of 200 then 3700
// give a growth of 3500 and report a wake-up; a following sample of 3700 grows by 0 and reports
// none.
bool ClockGapDetector::Sample(std::int64_t bootMs, std::int64_t monotonicMs) {
    std::int64_t slept = bootMs - monotonicMs;
    bool woke = !first_ && slept - slept_ >= threshold_;
    first_ = false;
    slept_ = slept;
    return woke;
}

SystemNotificationService& SystemNotificationService::Instance() {
    static SystemNotificationService service;
    return service;
}

SystemNotificationService::~SystemNotificationService() { StopWatchers(); }

bool SystemNotificationService::RegisterNamedEventNotification(int systemEvent, const Text& notificationPath) {
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The watcher for the event is started under mutex_ before the registration is stored. An
        // event other than 5, 6 or 11 starts nothing and is refused.
        if (registrations_.size() >= kMaxRegistrations) return false;
        if (systemEvent == kSystemEventNetConnect || systemEvent == kSystemEventNetDisconnect) {
            started = StartNetworkWatcher();
        } else if (systemEvent == kSystemEventWakeUp) {
            started = StartWakeDetector();
        }
        if (!started) return false;
        for (const Registration& r : registrations_) {
            // A repeated event and path pair succeeds without being stored twice.
            if (r.systemEvent == systemEvent && r.path == notificationPath) return true;
        }
        registrations_.push_back({systemEvent, notificationPath});
    }
    return true;
}

std::vector<Text> SystemNotificationService::RegisteredPaths() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Text> paths;
    for (const Registration& r : registrations_) paths.push_back(r.path);
    return paths;
}

void SystemNotificationService::ClearNotification(const Text& notificationPath) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removes every registration with that path, whatever its system event.
    std::erase_if(registrations_, [&](const Registration& r) { return r.path == notificationPath; });
}

// Event names are gathered under mutex_ and the events are set after it is released, so opening
// events never happens inside the lock.
void SystemNotificationService::Fire(int systemEvent) {
    std::vector<Text> names;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Registration& r : registrations_) {
            if (r.systemEvent == systemEvent) names.push_back(EventNameOfPath(r.path));
        }
    }
    for (const Text& name : names) {
        if (auto event = OpenNotificationEvent(name)) event->Set();
    }
}

// Called with the lock held.
bool SystemNotificationService::StartNetworkWatcher() {
    // A joinable thread means the watcher already runs. The stop pipe is made only here, together
    // with the socket.
    if (network_.joinable()) return true;
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // Subscribes to the IPv4 and IPv6 address-change multicast groups.
    local.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    networkSocket_ = fd;
    network_ = std::thread([this] {
        std::uint8_t buffer[8192];
        for (;;) {
            pollfd fds[2] = {{networkSocket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // With no timeout the thread sleeps until the socket or the stop pipe is readable; a
            // failed poll simply tries again.
            if (poll(fds, 2, -1) < 0) continue;
            // Stop takes precedence over any netlink data waiting at the same time.
            if (fds[1].revents != 0) return;
            sockaddr_nl peer{};
            socklen_t peerLength = sizeof(peer);
            ssize_t got = recvfrom(networkSocket_, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&peer),
                                   &peerLength);
            if (got <= 0) continue;
            // Only the kernel speaks for the network; another process could
            // send to this socket too.
            if (peer.nl_pid != 0) continue;
            for (NetworkChange change : ParseNetlinkMessages({buffer, static_cast<std::size_t>(got)})) {
                Fire(change == NetworkChange::Connected ? kSystemEventNetConnect : kSystemEventNetDisconnect);
            }
        }
    });
    return true;
}

// Called with the lock held.
bool SystemNotificationService::StartWakeDetector() {
    if (wake_.joinable()) return true;
    wake_ = std::thread([this] {
        ClockGapDetector detector;
        std::unique_lock<std::mutex> lock(wakeMutex_);
        for (;;) {
            if (detector.Sample(ClockMillis(CLOCK_BOOTTIME), ClockMillis(CLOCK_MONOTONIC))) {
                // The lock is released while firing so StopWatchers can take wakeMutex_ to notify.
                lock.unlock();
                Fire(kSystemEventWakeUp);
                lock.lock();
            }
            // The predicate recheck survives spurious wake-ups. It returns true only once
            // stopping_ is set; a timeout leads to the next sample.
            if (wakeChanged_.wait_for(lock, kWakePollPeriod, [this] { return stopping_.load(); })) return;
        }
    });
    return true;
}

void SystemNotificationService::StopWatchers() {
    // Set before the notify under wakeMutex_, so the wake thread either sees it in its predicate
    // or is woken by the notify.
    stopping_ = true;
    if (network_.joinable()) {
        char stop = 1;
        // One byte makes the stop pipe readable, which ends the network thread's loop before the
        // join.
        if (write(stopPipe_[1], &stop, 1) != 1) LogLine("forms", Text(u"Could not stop the network watcher."));
        network_.join();
    }
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        wakeChanged_.notify_all();
    }
    if (wake_.joinable()) wake_.join();
    // Descriptors still at -1 were never opened and are skipped.
    for (int fd : {networkSocket_, stopPipe_[0], stopPipe_[1]}) {
        if (fd >= 0) close(fd);
    }
}

}  // namespace wc
