// Scripted TLS peers of the tests, for the faults no real server makes on
// purpose: a loopback listener whose one connection a peer function serves
// on a thread of its own, and the server side of a TLS connection over it
// (OpenSSL called directly, with a certificate of the test CA).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "loopback_socket.h"

namespace wc::test {

class LoopbackListener {
public:
    LoopbackListener() {
        fd_ = ListenOnLoopback(1, address_);
    }
    // Waits for the peer to end; a peer still waiting for its connection
    // stops waiting.
    ~LoopbackListener() {
        ::shutdown(fd_, SHUT_RDWR);
        if (peer_.joinable()) peer_.join();
        ::close(fd_);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Takes the first connection on a thread of its own and hands it to the
    // peer, then closes it.
    void Serve(std::function<void(int)> peer) {
        peer_ = std::thread([this, peer] {
            int connection = ::accept(fd_, nullptr, nullptr);
            if (connection < 0) return;
            peer(connection);
            ::close(connection);
        });
    }
    // A non-blocking client socket connected to the listener.
    int Connect() const {
        int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(client, reinterpret_cast<const sockaddr*>(&address_), sizeof address_);
        return client;
    }
    std::uint16_t Port() const { return ntohs(address_.sin_port); }

private:
    int fd_ = -1;
    sockaddr_in address_{};
    std::thread peer_;
};

// The server side of TLS on a connected socket; the socket stays the
// caller's.
class ServerTls {
public:
    ServerTls(int connection, const std::string& certificateFile, const std::string& keyFile) {
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(context_, certificateFile.c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM);
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, connection);
    }
    ~ServerTls() {
        SSL_free(ssl_);
        SSL_CTX_free(context_);
    }
    ServerTls(const ServerTls&) = delete;
    ServerTls& operator=(const ServerTls&) = delete;

    // The handshake, on a blocking socket; true when it completed.
    bool Accept() { return SSL_accept(ssl_) == 1; }
    SSL* Ssl() const { return ssl_; }

private:
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
};

}  // namespace wc::test
