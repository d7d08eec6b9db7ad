// ICMP echo over a datagram or raw socket.
#include "system/echo_ping.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace wc {

namespace {

std::atomic<AddressLookup> installedLookup{::getaddrinfo};

std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint32_t sum = 0;
    // Sums big-endian 16-bit words, padding an odd last byte with a zero low byte, then folds
    // carries back in: 0x12345 becomes 0x2346, whose complement 0xDCB9 is returned.
    for (std::size_t i = 0; i + 1 < length; i += 2) sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2) sum += static_cast<std::uint32_t>(bytes[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

}  // namespace

ResolvedHost ResolveIpv4(const Text& host) {
    std::string name = host.ToUtf8();
    ResolvedHost resolved;
    // A dotted address is taken as it is with no lookup; an empty name then stays Unknown.
    if (inet_pton(AF_INET, name.c_str(), &resolved.address) == 1) {
        resolved.outcome = HostLookup::Found;
        return resolved;
    }
    if (name.empty()) return resolved;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const int result = installedLookup.load()(name.c_str(), nullptr, &hints, &found);
    // Only these two lookup errors mean a known name without an address; any other error leaves
    // Unknown.
    if (result == EAI_NODATA || result == EAI_ADDRFAMILY) resolved.outcome = HostLookup::NoAddress;
    if (result != 0) return resolved;
    // After a successful lookup the name is known, so NoAddress holds until an IPv4 entry turns
    // up, and the first one wins.
    resolved.outcome = HostLookup::NoAddress;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            resolved.address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
            resolved.outcome = HostLookup::Found;
            break;
        }
    }
    // Reached only after success, the one case in which the lookup hands out a list.
    freeaddrinfo(found);
    return resolved;
}

void SetAddressLookup(AddressLookup lookup) { installedLookup.store(lookup ? lookup : ::getaddrinfo); }

EchoSocket::EchoSocket() {
    // The datagram socket needs no raw-socket right; raw is tried only when it is refused, and if
    // both fail the first errno is put back so the datagram's reason is reported.
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket_ < 0) {
        int reason = errno;
        socket_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw_ = socket_ >= 0;
        if (!raw_) errno = reason;
    }
    // The process id cut to 16 bits; only raw replies are checked against it.
    identifier_ = static_cast<std::uint16_t>(::getpid());
}

EchoSocket::~EchoSocket() {
    if (socket_ >= 0) ::close(socket_);
}

std::optional<std::uint32_t> EchoSocket::Echo(in_addr address, const std::vector<std::uint8_t>& payload,
                                              std::uint32_t timeout) {
    std::vector<std::uint8_t> packet(sizeof(icmphdr) + payload.size());
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.id = htons(identifier_);
    header.un.echo.sequence = htons(++sequence_);
    std::memcpy(packet.data(), &header, sizeof header);
    std::memcpy(packet.data() + sizeof header, payload.data(), payload.size());
    // The header was zeroed, so the checksum covers a zero checksum field, and it is then stored
    // big-endian in bytes 2 and 3.
    std::uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum & 0xFF);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = address;
    // Taken before sending, so the round trip includes the send call.
    auto sent = std::chrono::steady_clock::now();
    if (::sendto(socket_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        return std::nullopt;
    }
    auto deadline = sent + std::chrono::milliseconds(timeout);
    // The 128 spare bytes leave room for the IP header a raw socket delivers ahead of the ICMP
    // message.
    std::vector<std::uint8_t> reply(packet.size() + 128);
    for (;;) {
        // Time left is recomputed each pass, so other packets do not extend the wait; a passed
        // deadline, or a poll that times out or fails, ends with nothing.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return std::nullopt;
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        ssize_t got = ::recv(socket_, reply.data(), reply.size(), 0);
        if (got < 0) return std::nullopt;
        std::size_t offset = 0;
        if (raw_) {
            if (got < static_cast<ssize_t>(sizeof(iphdr))) continue;
            // The low four bits of the first byte give the IP header length in 32-bit words, e.g.
            // 5 means 20 bytes.
            offset = static_cast<std::size_t>((reply[0] & 0x0F) * 4);
        }
        if (static_cast<std::size_t>(got) < offset + sizeof(icmphdr)) continue;
        icmphdr answer{};
        std::memcpy(&answer, reply.data() + offset, sizeof answer);
        // A datagram socket's replies carry the id the kernel chose; a raw
        // socket sees every echo on the machine and keeps only its own.
        if (answer.type != ICMP_ECHOREPLY || ntohs(answer.un.echo.sequence) != sequence_) continue;
        if (raw_ && ntohs(answer.un.echo.id) != identifier_) continue;
        // A reply with the right sequence but another payload ends the wait with nothing instead
        // of waiting for another.
        std::size_t dataLength = static_cast<std::size_t>(got) - offset - sizeof answer;
        bool same = dataLength == payload.size() &&
                    std::memcmp(reply.data() + offset + sizeof answer, payload.data(), payload.size()) == 0;
        if (!same) return std::nullopt;
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
    }
}

}  // namespace wc
