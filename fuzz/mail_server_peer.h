// Shared by the mail and FTP client fuzz targets: a server on a loopback port that
// answers with the fuzzer's bytes. The input is cut at every byte 0x01 into
// answers: the first is the greeting, sent when the client connects; each
// further one goes out when the client has sent a whole line (a command),
// or when the client has said nothing for a few milliseconds (a server that
// talks unasked, or a client still waiting for the rest of an answer). Once
// every answer is out the server closes its sending side, so a client that
// waits for more reads the end at once. Every wait is bounded. A target may
// have each answer rewritten before it goes out.
//
// The clients trust only the certificate of a CA made for the run: with the
// system's store every handshake would read its few hundred certificates
// anew, which took nearly all of a TLS input's time and left the fuzzer a
// few inputs a minute.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "comms/net/tls_session.h"
#include "tests/support/test_ca.h"

namespace wc::fuzz {

// The trust settings the mail clients are fuzzed with (see above).
inline net::TlsTrust MailTrust() {
    static const test::TestCertificates certificates;
    if (!certificates.ok()) std::abort();
    return net::TlsTrust{true, certificates.CaFile()};
}

// A fuzz input of the mail clients: the first byte, taken modulo 8, picks
// implicit TLS (1), the upgrade in clear (2) or plain (any other); the rest
// are the server's answers. A handshake still costs more than a plain
// session (a new TLS context each time), so it is the rarer choice.
struct MailSession {
    bool useTls = false;
    bool startTls = false;
    std::string_view answers;
};

inline MailSession MailSessionOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    return {data[0] % 8 == 1, data[0] % 8 == 2, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// A listening socket on a free loopback port; the fuzzer cannot go on
// without one.
inline int LoopbackListener(std::uint16_t& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    port = ntohs(address.sin_port);
    return listener;
}

// Closes the connections still waiting on a listener: they came after its
// server gave up, and the next input's server must not answer them.
inline void DropWaitingConnections(int listener) {
    for (pollfd waiting{listener, POLLIN, 0}; ::poll(&waiting, 1, 0) > 0;) {
        int stale = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (stale < 0) break;
        ::close(stale);
    }
}

class MailServerPeer {
public:
    MailServerPeer() : listener_(LoopbackListener(port_)) {}

    std::uint16_t port() const { return port_; }

    // Applied to every answer before it is sent (null: sent as given).
    void SetRewrite(std::function<std::string(const std::string&)> rewrite) { rewrite_ = std::move(rewrite); }

    // Starts answering the next connection with these bytes.
    void Begin(std::string_view input) {
        std::vector<std::string> answers(1);
        for (char c : input) {
            if (c == '\x01') answers.emplace_back();
            else answers.back().push_back(c);
        }
        server_ = std::thread([this, answers = std::move(answers)] { Serve(answers); });
    }

    // Waits until the client has closed the connection (or the server gave
    // up). A connection still waiting to be accepted came after the server
    // gave up; it is closed, or the next input's server would answer it and
    // leave that input's client unanswered.
    void End() {
        if (server_.joinable()) server_.join();
        DropWaitingConnections(listener_);
    }

private:
    static constexpr int kQuietMs = 20;
    static constexpr int kIdleRounds = 250;

    static void SendAll(int peer, const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            ssize_t n = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    void Serve(const std::vector<std::string>& answers) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0) return;
        int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) return;
        std::size_t next = 0;
        bool shut = false;
        auto sendNext = [&] {
            if (next < answers.size()) {
                const std::string& answer = answers[next++];
                SendAll(peer, rewrite_ ? rewrite_(answer) : answer);
            }
            if (next == answers.size() && !shut) {
                ::shutdown(peer, SHUT_WR);
                shut = true;
            }
        };
        sendNext();
        std::string heard;
        char scratch[4096];
        for (int idle = 0; idle < kIdleRounds;) {
            pollfd p{peer, POLLIN, 0};
            int ready = ::poll(&p, 1, kQuietMs);
            if (ready == 0) {
                ++idle;
                sendNext();
                continue;
            }
            ssize_t n = ::recv(peer, scratch, sizeof scratch, 0);
            if (n <= 0) break;
            heard.append(scratch, static_cast<std::size_t>(n));
            if (heard.back() == '\n') {
                heard.clear();
                sendNext();
            }
        }
        ::close(peer);
    }

    std::uint16_t port_ = 0;
    int listener_ = -1;
    std::thread server_;
    std::function<std::string(const std::string&)> rewrite_;
};

}  // namespace wc::fuzz
