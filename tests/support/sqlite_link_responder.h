// A communication server for remote-database tests: it listens on a
// loopback port (127.0.0.1 only), serves every client connection on its own
// thread with a LinkTestPeer, accepts the identification, answers the ODBC
// connection request "19" and runs the SQL of request "13" on an SQLite file,
// answering "15", the "14" header and rows (values joined by 0x05) and "17".
// "16" and "90" end a session. What each connection asked is recorded.
//
// A test may take over any request with `handler`; it returns true when it
// answered the frame itself.
#pragma once

#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link_test_peer.h"
#include "loopback_socket.h"

namespace wc::test {

class SqliteLinkResponder {
public:
    struct Request {
        int connection = 0;
        std::string code;
        std::string payload;
    };
    using Handler = std::function<bool(LinkTestPeer& peer, const PeerFrame& frame)>;

    SqliteLinkResponder(std::string databasePath, Text password)
        : databasePath_(std::move(databasePath)), password_(std::move(password)) {
        if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
        sockaddr_in address{};
        listener_ = ListenOnLoopback(16, address);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~SqliteLinkResponder() {
        if (::write(wake_[1], "x", 1) != 1) ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        {
            std::lock_guard<std::mutex> hold(mutex_);
            for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& serving : servers_) serving.join();
        for (int fd : connections_) ::close(fd);
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    SqliteLinkResponder(const SqliteLinkResponder&) = delete;
    SqliteLinkResponder& operator=(const SqliteLinkResponder&) = delete;

    int Port() const { return port_; }
    // The requests of every connection, keep-alive frames left out.
    std::vector<Request> Requests() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return requests_;
    }
    int CountOf(const std::string& code) const {
        int count = 0;
        for (const Request& request : Requests()) count += request.code == code;
        return count;
    }
    int Connections() const { return connectionCount_.load(); }
    // Waits (5 s at most) until `count` requests with the code have arrived:
    // requests the client sends without waiting for an answer ("16", "90")
    // reach the peer after the client's call has returned.
    bool AwaitCount(const std::string& code, int count) const {
        std::unique_lock<std::mutex> hold(mutex_);
        return arrived_.wait_for(hold, std::chrono::milliseconds(LinkTestPeer::kWaitMs), [&] {
            int seen = 0;
            for (const Request& request : requests_) seen += request.code == code;
            return seen >= count;
        });
    }

    Handler handler;
    std::string odbcAnswer = "OK";

    // One result as the server sends it: the rows of the statement, or
    // "NOTOK" and SQLite's message.
    static bool AnswerSql(LinkTestPeer& peer, sqlite3* db, const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return peer.Send("15", std::string("NOTOK") + sqlite3_errmsg(db));
        }
        int columns = sqlite3_column_count(statement);
        std::string header;
        for (int c = 0; c < columns; ++c) header += (c ? "\x05" : "") + std::string(sqlite3_column_name(statement, c));
        std::vector<std::string> rows;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < columns; ++c) {
                if (c) row += '\x05';
                const unsigned char* value = sqlite3_column_text(statement, c);
                if (value) row += reinterpret_cast<const char*>(value);
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) return peer.Send("15", std::string("NOTOK") + sqlite3_errmsg(db));
        if (!peer.Send("15", "OK" + std::to_string(rows.size())) || !peer.Send("14", header)) return false;
        for (const std::string& row : rows) {
            if (!peer.Send("14", row)) return false;
        }
        return peer.Send("17", "");
    }

private:
    void AcceptLoop() {
        for (;;) {
            pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(waits, 2, -1) <= 0 || waits[1].revents) return;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> hold(mutex_);
            connections_.push_back(fd);
            int number = ++connectionCount_;
            servers_.emplace_back([this, fd, number] { Serve(fd, number); });
        }
    }

    void Record(int connection, const PeerFrame& frame) {
        std::lock_guard<std::mutex> hold(mutex_);
        requests_.push_back({connection, frame.code, frame.payload});
        arrived_.notify_all();
    }

    void Serve(int fd, int connection) {
        LinkTestPeer peer(fd, false);
        if (!peer.AnswerIdentification(password_, true, u"")) return;
        sqlite3* db = nullptr;
        sqlite3_open_v2(databasePath_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        for (;;) {
            PeerFrame frame = peer.ReadRequest();
            if (!frame.ok) break;
            Record(connection, frame);
            if (handler && handler(peer, frame)) continue;
            if (frame.code == "19") {
                peer.Send("12", odbcAnswer);
            } else if (frame.code == "13") {
                AnswerSql(peer, db, frame.payload);
            } else if (frame.code == "90") {
                break;
            }
        }
        sqlite3_close(db);
    }

    std::string databasePath_;
    Text password_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<int> connections_;
    std::vector<std::thread> servers_;
    std::vector<Request> requests_;
    mutable std::condition_variable arrived_;
    std::atomic<int> connectionCount_{0};
};

}  // namespace wc::test
