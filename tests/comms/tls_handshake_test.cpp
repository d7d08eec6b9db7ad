// A failed TLS handshake says what failed: a server that closes the
// connection before the handshake is not reported as a certificate that
// was not accepted, one that never answers is a time-out, and a
// certificate nobody trusts says why it was refused.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "comms/net/tls_session.h"
#include "support/test_ca.h"

namespace wc::net {
namespace {

// A loopback listener whose one connection the peer function serves on a
// thread of its own.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
        ::listen(fd_, 1);
        socklen_t length = sizeof address_;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &length);
    }
    ~Listener() {
        if (peer_.joinable()) peer_.join();
        ::close(fd_);
    }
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

private:
    int fd_ = -1;
    sockaddr_in address_{};
    std::thread peer_;
};

TEST(TlsHandshakeTest, AFailureSaysWhatFailed) {
    test::TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    auto serveTls = [&certs](int connection) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(context, certs.UntrustedCertificate().c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context, certs.UntrustedKey().c_str(), SSL_FILETYPE_PEM);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, connection);
        SSL_accept(ssl);
        SSL_free(ssl);
        SSL_CTX_free(context);
    };
    struct Case {
        const char* name;
        std::function<void(int)> peer;   // none: the connection is never taken
        const char16_t* failure;          // the start of the reason
    } cases[] = {
        {"closed before the handshake", [](int) {}, u"\r\nThe server closed the connection during the TLS handshake!"},
        {"a certificate nobody trusts", serveTls, u"\r\nThe server certificate was not accepted: "},
        {"no answer", nullptr, u"\r\nThe TLS handshake timed out!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener listener;
        if (c.peer) listener.Serve(c.peer);
        int client = listener.Connect();
        TlsSession session;
        TlsTrust trust;
        trust.caFile = certs.CaFile();
        Text failure;
        EXPECT_FALSE(session.Handshake(client, "localhost", trust, c.peer ? 10000 : 200, failure));
        EXPECT_TRUE(failure.StartsWith(c.failure)) << failure.ToUtf8();
        ::close(client);
    }
}

}  // namespace
}  // namespace wc::net
