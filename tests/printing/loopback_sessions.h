// A loopback TCP printer that takes any number of connections one after the
// other and keeps what each delivered: the image drivers open one session
// per page, so each page arrives as an entry of its own.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace wc::test {

class LoopbackSessions {
public:
    LoopbackSessions() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(listener_, 16);
        reader_ = std::thread([this] { Serve(); });
    }
    ~LoopbackSessions() {
        Finish();
        ::close(listener_);
    }

    // Waits until every connection already made has been read to its end;
    // the sessions are complete afterwards.
    const std::vector<std::string>& Finish() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        return sessions_;
    }

    int port = 0;

private:
    void Serve() {
        for (;;) {
            pollfd ready{listener_, POLLIN, 0};
            // A short poll only while the print may still connect; once the
            // print has returned, whatever is queued is taken without waiting.
            const bool stopping = stop_;
            if (::poll(&ready, 1, stopping ? 0 : 20) <= 0) {
                if (stopping) return;
                continue;
            }
            const int peer = ::accept(listener_, nullptr, nullptr);
            if (peer < 0) continue;
            std::string received;
            char buffer[8192];
            for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, n);
            ::close(peer);
            sessions_.push_back(std::move(received));
        }
    }

    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    std::vector<std::string> sessions_;
};

}  // namespace wc::test
