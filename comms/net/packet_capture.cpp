// The network capture driver over a packet socket; see packet_capture.h.
#include "comms/net/packet_capture.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/ui/message_loop.h"

namespace wc::net {

namespace {

constexpr int kMsgCaptureCharacter = 1029;
// A start tag whose end never comes ends its capture after this many bytes.
constexpr std::size_t kCaptureLimit = 64 * 1024;
constexpr int kStopCheckMs = 200;

std::mutex posterLock;
CapturePoster installedPoster;

void Post(std::uintptr_t window, std::uint16_t character) {
    CapturePoster poster;
    {
        std::lock_guard<std::mutex> hold(posterLock);
        poster = installedPoster;
    }
    if (poster) poster(window, character);
    else ui::PostMessage(static_cast<ui::WindowHandle>(window), kMsgCaptureCharacter, 0, character);
}

std::uint32_t LittleEndian32(std::span<const std::uint8_t> input) {
    if (input.size() < 4) return 0;
    return input[0] | input[1] << 8 | input[2] << 16 | static_cast<std::uint32_t>(input[3]) << 24;
}

// The TCP or UDP payload of an IPv4 or IPv6 packet; empty for anything else.
std::string_view Payload(const unsigned char* packet, std::size_t size, std::uint16_t protocol) {
    std::size_t header = 0;
    int transport = 0;
    if (protocol == ETH_P_IP && size >= 20) {
        header = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
        std::size_t total = static_cast<std::size_t>(packet[2]) << 8 | packet[3];
        if (total < size) size = total;
        transport = packet[9];
    } else if (protocol == ETH_P_IPV6 && size >= 40) {
        header = 40;
        transport = packet[6];
    } else {
        return {};
    }
    if (header < 20 || header >= size) return {};
    const unsigned char* segment = packet + header;
    std::size_t left = size - header;
    std::size_t skip = 0;
    if (transport == IPPROTO_TCP && left >= 20) skip = static_cast<std::size_t>(segment[12] >> 4) * 4;
    else if (transport == IPPROTO_UDP && left >= 8) skip = 8;
    if (skip == 0 || skip > left) return {};
    return std::string_view(reinterpret_cast<const char*>(segment + skip), left - skip);
}

class PacketCapture final : public StreamDrivers {
public:
    ~PacketCapture() override { Stop(); }

    bool RegisterDevice(const Text&, int, const Text&) override { return true; }
    bool OpenDevice(const Text& device) override {
        device_ = device;
        return true;
    }
    bool DeviceControl(int code, std::span<const std::uint8_t> input, std::uint32_t& lastError) override {
        lastError = 0;
        if (device_ == u"CTE0:") return code == 1000 || code == 1001 || Refuse(lastError);
        if (device_ != u"NLG0:") return Refuse(lastError);
        switch (code) {
            case 1: return Start(lastError);
            case 2: Stop(); return true;
            case 101: {
                std::lock_guard<std::mutex> hold(lock_);
                window_ = LittleEndian32(input);
                return true;
            }
            case 102: SetTag(input, true); return true;
            case 103: SetTag(input, false); return true;
            case 104: {
                std::lock_guard<std::mutex> hold(lock_);
                encoding_ = static_cast<int>(LittleEndian32(input));
                return true;
            }
            case 106: return true;
            default: return Refuse(lastError);
        }
    }
    void CloseDevice() override {}
    void DeregisterDevice() override {}
    Text LastErrorText() override { return lastErrorText_; }

private:
    bool Refuse(std::uint32_t& lastError) {
        lastError = 1;
        lastErrorText_ = u"Incorrect function.";
        return false;
    }

    // The tag without its terminating zero (one byte, also for UTF-16).
    void SetTag(std::span<const std::uint8_t> input, bool start) {
        std::string tag(input.begin(), input.end());
        if (!tag.empty()) tag.pop_back();
        std::lock_guard<std::mutex> hold(lock_);
        (start ? startTag_ : endTag_) = tag;
        matcher_.SetTags(startTag_, endTag_);
    }

    bool Start(std::uint32_t& lastError) {
        if (thread_.joinable()) return true;
        int fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ALL));
        if (fd < 0) {
            lastError = static_cast<std::uint32_t>(errno);
            lastErrorText_ = u"Capturing network traffic needs the right to open a packet socket (CAP_NET_RAW): " +
                             Text::FromUtf8(std::strerror(errno)) + u".";
            return false;
        }
        stop_ = false;
        thread_ = std::thread([this, fd] { Run(fd); });
        return true;
    }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    void Run(int fd) {
        std::string packet(65536, '\0');
        std::string pending;   // the first byte of a UTF-16 unit
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kStopCheckMs) <= 0) continue;
            sockaddr_ll from{};
            socklen_t size = sizeof from;
            ssize_t got = ::recvfrom(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
            // A packet the machine sends to itself shows twice: keep the arriving copy.
            if (got <= 0 || from.sll_pkttype == PACKET_OUTGOING) continue;
            std::string_view payload = Payload(reinterpret_cast<const unsigned char*>(packet.data()),
                                               static_cast<std::size_t>(got), ntohs(from.sll_protocol));
            if (payload.empty()) continue;
            std::lock_guard<std::mutex> hold(lock_);
            if (startTag_.empty() || endTag_.empty()) continue;
            bool wide = encoding_ == 2;
            std::uintptr_t window = window_;
            matcher_.Feed(
                payload.data(), payload.size(),
                [&](unsigned char byte) {
                    if (!wide) return Post(window, byte);
                    pending += static_cast<char>(byte);
                    if (pending.size() < 2) return;
                    Post(window, static_cast<std::uint16_t>(static_cast<unsigned char>(pending[0]) |
                                                            static_cast<unsigned char>(pending[1]) << 8));
                    pending.clear();
                },
                [&] {
                    pending.clear();
                    Post(window, 0);
                });
        }
        ::close(fd);
    }

    Text device_;
    Text lastErrorText_;
    std::mutex lock_;
    std::string startTag_;
    std::string endTag_;
    TagMatcher matcher_;
    int encoding_ = 0;
    std::uintptr_t window_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

void TagMatcher::SetTags(std::string start, std::string end) {
    start_ = std::move(start);
    end_ = std::move(end);
    Reset();
}

void TagMatcher::Reset() {
    inside_ = false;
    window_.clear();
    held_.clear();
    captured_ = 0;
}

void TagMatcher::Feed(const char* bytes, std::size_t count, const std::function<void(unsigned char)>& onByte,
                      const std::function<void()>& onEnd) {
    if (start_.empty() || end_.empty()) return;
    for (std::size_t i = 0; i < count; ++i) {
        char byte = bytes[i];
        if (!inside_) {
            window_ += byte;
            if (window_.size() > start_.size()) window_.erase(0, window_.size() - start_.size());
            if (window_ == start_) {
                inside_ = true;
                held_.clear();
                captured_ = 0;
            }
            continue;
        }
        held_ += byte;
        if (held_.size() >= end_.size() && held_.compare(held_.size() - end_.size(), end_.size(), end_) == 0) {
            for (std::size_t k = 0; k + end_.size() < held_.size(); ++k) onByte(static_cast<unsigned char>(held_[k]));
            onEnd();
            Reset();
            continue;
        }
        // Bytes that can no longer begin the end tag are captured at once.
        std::size_t keep = std::min(held_.size(), end_.size() - 1);
        while (keep > 0 && held_.compare(held_.size() - keep, keep, end_, 0, keep) != 0) --keep;
        std::size_t ready = held_.size() - keep;
        for (std::size_t k = 0; k < ready && inside_; ++k) {
            onByte(static_cast<unsigned char>(held_[k]));
            if (++captured_ >= kCaptureLimit) {
                onEnd();
                Reset();
            }
        }
        if (inside_) held_.erase(0, ready);
    }
}

StreamDrivers& PacketCaptureDrivers() {
    static PacketCapture capture;
    return capture;
}

void SetCapturePoster(CapturePoster poster) {
    std::lock_guard<std::mutex> hold(posterLock);
    installedPoster = std::move(poster);
}

}  // namespace wc::net
