// ICMP echo requests to an IPv4 host, for the ping action. The client sends
// through an ICMP datagram socket, which the system allows to the groups in
// net.ipv4.ping_group_range, or else through a raw socket where the client
// holds that right; where neither is permitted the ping is refused with the
// system's reason, never retried with more rights.
#pragma once

#include <netdb.h>
#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace wc {

// The longest payload one echo request can carry over IPv4: the largest
// datagram less its IP and ICMP headers.
inline constexpr int kLongestEchoPayload = 65535 - 20 - 8;

// The host as a dotted IPv4 address, else looked up by name (its first IPv4
// address). A name the look-up does not know is told apart from a name it
// knows without an IPv4 address.
enum class HostLookup { Found, Unknown, NoAddress };
struct ResolvedHost {
    HostLookup outcome = HostLookup::Unknown;
    in_addr address{};
};
ResolvedHost ResolveIpv4(const Text& host);

// The name look-up ResolveIpv4 asks (getaddrinfo's form and results):
// getaddrinfo unless a test installs another (null restores it). A lookup
// that succeeds hands out a list that freeaddrinfo releases.
using AddressLookup = int (*)(const char* name, const char* service, const addrinfo* hints, addrinfo** found);
void SetAddressLookup(AddressLookup lookup);

class EchoSocket {
public:
    // An ICMP socket; Valid() is false (errno set) when none may be opened.
    EchoSocket();
    ~EchoSocket();
    EchoSocket(const EchoSocket&) = delete;
    EchoSocket& operator=(const EchoSocket&) = delete;
    bool Valid() const { return socket_ >= 0; }

    // Sends one echo request with the payload and waits at most `timeout`
    // milliseconds for its reply; the round trip in milliseconds when the
    // reply came back whole with the same payload, else nothing.
    std::optional<std::uint32_t> Echo(in_addr address, const std::vector<std::uint8_t>& payload,
                                      std::uint32_t timeout);

private:
    int socket_ = -1;
    bool raw_ = false;
    std::uint16_t identifier_ = 0;
    std::uint16_t sequence_ = 0;
};

}  // namespace wc
