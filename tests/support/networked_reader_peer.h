// A networked RFID reader of our own on 127.0.0.1: it takes connections,
// cuts what it receives into command lines (ended by CR LF) and answers each
// command the test scripted, in bursts. A burst may be held back until the
// client's clock has moved on by a span after the burst before it, which is
// how a test shows a pause in an answer without sleeping: the peer's clock
// (PeerClock) tells the peer of every sleep of the client, and lets the peer
// handle everything the client sent before the sleep's time passes. "PING"
// and "ATTRIBUTE IDREPORT=OFF" are answered "OK>" unless scripted.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "loopback_socket.h"

namespace wc::test {

class NetworkedReaderPeer {
public:
    struct Burst {
        std::string bytes;
        int afterMs = 0;   // of the client's clock after the burst before
    };

    NetworkedReaderPeer() {
        sockaddr_in address{};
        listen_ = ListenOnLoopback(4, address, SOCK_STREAM | SOCK_CLOEXEC);
        port_ = ntohs(address.sin_port);
        ::pipe(wake_);
        for (const char* command : {"PING\r\n", "ATTRIBUTE IDREPORT=OFF\r\n"}) answers_[command] = {{"OK>\r\n"}};
        thread_ = std::thread([this] { Serve(); });
    }
    ~NetworkedReaderPeer() {
        ::write(wake_[1], "x", 1);
        thread_.join();
        for (Connection& c : connections_) {
            if (c.fd >= 0) ::close(c.fd);
        }
        ::close(listen_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    NetworkedReaderPeer(const NetworkedReaderPeer&) = delete;
    NetworkedReaderPeer& operator=(const NetworkedReaderPeer&) = delete;

    int Port() const { return port_; }
    // The client's socket (-1: none), so that a settle also waits until
    // what the client sent has reached the peer's side.
    void WatchClient(std::function<int()> clientSocket) {
        std::lock_guard<std::mutex> lock(mutex_);
        clientSocket_ = std::move(clientSocket);
    }

    // The answer to every later use of a command (no bursts: silence).
    void Answer(const std::string& command, std::vector<Burst> bursts) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[command] = std::move(bursts);
    }
    // Bytes the reader sends of its own on the newest connection.
    void Send(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!connections_.empty()) SendOn(connections_.back().fd, bytes);
    }
    // Everything received on every connection, in order.
    std::string Received() {
        Settle();
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    void ClearReceived() {
        Settle();
        std::lock_guard<std::mutex> lock(mutex_);
        received_.clear();
    }
    // Connections made and connections the client closed.
    int Accepted() {
        Settle();
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(connections_.size());
    }
    int ClosedByClient() {
        Settle();
        std::lock_guard<std::mutex> lock(mutex_);
        int closed = 0;
        for (const Connection& c : connections_) closed += c.fd < 0 ? 1 : 0;
        return closed;
    }

    // Waits (at most ten seconds) until the peer has taken every connection,
    // handled every byte the client has sent so far, and its own bytes have
    // reached the client.
    void Settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::unique_lock<std::mutex> lock(mutex_);
        while (!Idle() && std::chrono::steady_clock::now() < deadline) {
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    // The client's clock moved on: what the peer answers meanwhile is
    // answered at the end of the span, and held bursts now due go out.
    void TimePassed(std::int64_t milliseconds) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            elapsed_ += milliseconds;
        }
        Settle();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (!held_.empty() && held_.front().due <= elapsed_) {
                SendOn(held_.front().fd, held_.front().bytes);
                held_.pop_front();
            }
        }
        Settle();
    }

private:
    struct Connection {
        int fd = -1;
        std::string pending;
    };
    struct HeldBurst {
        int fd;
        std::string bytes;
        std::int64_t due;
    };

    static void SendOn(int fd, const std::string& bytes) {
        if (fd >= 0 && !bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // With the lock held: nothing waits to be accepted or read, and what
    // the peer sent has reached the client's side.
    bool Idle() {
        if (clientSocket_ && Unacknowledged(clientSocket_())) return false;
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        for (const Connection& c : connections_) {
            if (c.fd < 0) continue;
            if (Unacknowledged(c.fd)) return false;
            fds.push_back({c.fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 0) <= 0) return true;
        for (const pollfd& p : fds) {
            if (p.revents != 0) return false;
        }
        return true;
    }

    static bool Unacknowledged(int fd) {
        int bytes = 0;
        return fd >= 0 && ::ioctl(fd, SIOCOUTQ, &bytes) == 0 && bytes > 0;
    }

    void Serve() {
        for (;;) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const Connection& c : connections_) {
                    if (c.fd >= 0) fds.push_back({c.fd, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), fds.size(), 1000) < 0) continue;
            if (fds[0].revents) return;
            std::lock_guard<std::mutex> lock(mutex_);
            if (fds[1].revents & POLLIN) {
                int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) connections_.push_back({fd, {}});
            }
            for (Connection& c : connections_) {
                if (c.fd >= 0) ReadFrom(c);
            }
            changed_.notify_all();
        }
    }

    void ReadFrom(Connection& c) {
        char buffer[512];
        for (;;) {
            ssize_t got = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0) {
                ::close(c.fd);
                c.fd = -1;
                return;
            }
            if (got < 0) return;
            received_.append(buffer, static_cast<std::size_t>(got));
            c.pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = c.pending.find("\r\n")) != std::string::npos;) {
                std::string command = c.pending.substr(0, end + 2);
                c.pending.erase(0, end + 2);
                Respond(c.fd, command);
            }
        }
    }

    void Respond(int fd, const std::string& command) {
        auto found = answers_.find(command);
        if (found == answers_.end()) return;
        std::int64_t due = elapsed_;
        for (const Burst& burst : found->second) {
            due += burst.afterMs;
            if (burst.afterMs == 0 && held_.empty()) SendOn(fd, burst.bytes);
            else held_.push_back({fd, burst.bytes, due});
        }
    }

    int listen_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Connection> connections_;
    std::map<std::string, std::vector<Burst>> answers_;
    std::deque<HeldBurst> held_;
    std::string received_;
    std::int64_t elapsed_ = 0;
    std::function<int()> clientSocket_;
};

// The clock of a test against the peer: it moves only by the client's
// sleeps, and each sleep first lets the peer answer what it was sent.
class PeerClock final : public Clock {
public:
    explicit PeerClock(NetworkedReaderPeer& peer) : peer_(peer) {}
    std::int64_t NowUnixMillis() override { return now_.load(); }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now_.load()); }
    void Sleep(std::uint32_t milliseconds) override {
        now_ += milliseconds;
        slept_ += milliseconds;
        peer_.TimePassed(milliseconds);
    }
    std::int64_t Slept() const { return slept_.load(); }
    void ResetSlept() { slept_ = 0; }

private:
    NetworkedReaderPeer& peer_;
    std::atomic<std::int64_t> now_{1700000000000LL};
    std::atomic<std::int64_t> slept_{0};
};

}  // namespace wc::test
