// A scripted peer on a loopback port for the faults that real mail servers
// do not make (silence, a reply that never ends, a continuation line that
// arrives late, a 530 for ever). It accepts one connection and runs the
// test's script on its own thread; every read of the script waits at most
// five seconds, so a client that misbehaves fails the test instead of
// hanging it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "loopback_socket.h"

namespace wc::test {

class PeerLine {
public:
    explicit PeerLine(int fd) : fd_(fd) {}
    void Send(const std::string& text) { (void)!::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    // The next line the client sent (without CR LF); "" after five seconds
    // without one or when the client closed.
    std::string ReadLine() {
        for (;;) {
            std::size_t lf = inbox_.find('\n');
            if (lf != std::string::npos) {
                std::string line = inbox_.substr(0, lf);
                inbox_.erase(0, lf + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return std::string();
            char buffer[4096];
            ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) return std::string();
            inbox_.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // Waits (at most five seconds) until the client closes its side.
    void WaitForClose() {
        char buffer[256];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return;
            if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return;
        }
    }

private:
    int fd_;
    std::string inbox_;
};

class ScriptedMailPeer {
public:
    explicit ScriptedMailPeer(std::function<void(PeerLine&)> script) : script_(std::move(script)) {
        sockaddr_in address{};
        listener_ = ListenOnLoopback(1, address);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            PeerLine line(fd);
            script_(line);
            ::close(fd);
        });
    }
    ~ScriptedMailPeer() {
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    ScriptedMailPeer(const ScriptedMailPeer&) = delete;
    ScriptedMailPeer& operator=(const ScriptedMailPeer&) = delete;

    int port() const { return port_; }

private:
    std::function<void(PeerLine&)> script_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace wc::test
