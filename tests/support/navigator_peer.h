// A navigator program for the tests: listens on a loopback port, takes
// command documents and answers each with the next scripted answer. It
// serves one connection after another, so a test can watch a reconnect
// close the first one. Every wait is bounded; what the peer saw is read
// after it has served the exchanges the test expects.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_socket.h"

namespace wc::test {

class NavigatorPeer {
public:
    // One scripted answer: sent once a document ending in `documentEnd` has
    // arrived. With `hangUp` the peer closes the connection instead of
    // answering.
    struct Answer {
        std::string text;
        std::string documentEnd = "</Commands>\r\n\r\n\r\n";
        bool hangUp = false;
    };

    NavigatorPeer() {
        sockaddr_in address{};
        listener_ = ListenOnLoopback(4, address);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~NavigatorPeer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        thread_.join();
        ::close(listener_);
    }
    NavigatorPeer(const NavigatorPeer&) = delete;
    NavigatorPeer& operator=(const NavigatorPeer&) = delete;

    int Port() const { return port_; }

    void Queue(Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    void Queue(const std::string& text) { Queue(Answer{text}); }

    // The documents received so far.
    std::vector<std::string> Documents() {
        std::lock_guard<std::mutex> lock(mutex_);
        return documents_;
    }
    // Waits (at most 10 s) until `count` connections have been closed by the
    // client; true when they have.
    bool WaitForClosedConnections(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return closedByClient_ >= count; });
    }

private:
    bool Stopping() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stop_;
    }

    // Waits up to 100 ms for the descriptor; the loops look at stop_ between.
    static bool Readable(int fd) {
        pollfd ready{fd, POLLIN, 0};
        return ::poll(&ready, 1, 100) > 0;
    }

    void Serve() {
        while (!Stopping()) {
            if (!Readable(listener_)) continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            ServeConnection(client);
            ::close(client);
        }
    }

    void ServeConnection(int client) {
        std::string received;
        while (!Stopping()) {
            if (!Readable(client)) continue;
            char buffer[512];
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                ++closedByClient_;
                changed_.notify_all();
                return;
            }
            received.append(buffer, static_cast<std::size_t>(got));
            std::unique_lock<std::mutex> lock(mutex_);
            if (answers_.empty()) continue;
            const Answer answer = answers_.front();
            std::size_t end = received.find(answer.documentEnd);
            if (end == std::string::npos) continue;
            answers_.pop_front();
            // The client sends the blank lines of its frame in one piece;
            // what the document holds after its end marker belongs to it.
            documents_.push_back(received);
            received.clear();
            lock.unlock();
            if (answer.hangUp) return;
            ::send(client, answer.text.data(), answer.text.size(), MSG_NOSIGNAL);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::deque<Answer> answers_;
    std::vector<std::string> documents_;
    int closedByClient_ = 0;
};

}  // namespace wc::test
