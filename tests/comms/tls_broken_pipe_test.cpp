// A TLS server that hangs up while the client writes ends the write with a
// failure, not the client: SIGPIPE, which the socket write raises, would
// otherwise end the whole process (and this test with it).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "comms/net/tls_session.h"
#include "support/loopback_socket.h"
#include "support/test_ca.h"

namespace wc::net {
namespace {

// Accepts one connection, completes the TLS handshake, then closes the
// socket without the closing alert.
void ServeOneHandshakeThenHangUp(int listener, const test::TestCertificates& certs) {
    int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0) return;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(context, certs.ServerCertificate().c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context, certs.ServerKey().c_str(), SSL_FILETYPE_PEM);
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, peer);
    SSL_accept(ssl);
    ::close(peer);
    SSL_free(ssl);
    SSL_CTX_free(context);
}

TEST(TlsBrokenPipe, WritingToAServerThatHungUpFailsInsteadOfEndingTheClient) {
    test::TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    sockaddr_in address{};
    int listener = test::ListenOnLoopback(1, address);
    ASSERT_GE(listener, 0);
    std::thread server(ServeOneHandshakeThenHangUp, listener, std::cref(certs));

    int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    TlsSession session;
    TlsTrust trust;
    trust.caFile = certs.CaFile();
    Text failure;
    ASSERT_TRUE(session.Handshake(client, "127.0.0.1", trust, 10000, failure)) << failure.ToUtf8();
    server.join();

    // The first writes may still land in the socket's buffer; once the
    // peer's reset arrives every write fails.
    const std::vector<char> chunk(64 * 1024, 'x');
    int result = 0;
    for (int attempt = 0; attempt < 200 && result >= 0; ++attempt) {
        bool wouldBlock = false;
        result = session.Write(chunk.data(), static_cast<int>(chunk.size()), wouldBlock);
        if (result < 0 && wouldBlock) {
            pollfd p{client, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            result = 0;
        }
    }
    EXPECT_LT(result, 0) << "the writes to a closed peer never failed";
    ::close(client);
    ::close(listener);
}

}  // namespace
}  // namespace wc::net
