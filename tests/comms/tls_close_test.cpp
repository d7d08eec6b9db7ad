// The sound close of a TLS connection waits for the peer's closing alert
// only up to its limit: a peer that completes the handshake and then neither
// answers nor closes, and one that keeps sending after our alert, are let go
// soon after the limit, and the connection is gone afterwards (the peer sees
// its end). Real servers make neither fault on purpose, so the peers are
// ours.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "comms/net/broken_pipe_guard.h"
#include "comms/net/socket_connection.h"
#include "support/test_ca.h"
#include "support/tls_test_peer.h"

namespace wc::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCloseLimitMs = 300;
// Room for a loaded machine (or a sanitizer) between the limit and the
// close's end; far below the peers' own stop, which is when a close that
// ignored its limit would end.
constexpr std::chrono::milliseconds kMargin{2500};
// How long a peer keeps up its fault at most, so that no test waits for
// ever; it then closes, which would let an unbounded close go too.
constexpr std::chrono::seconds kPeerStop{10};

// After the handshake, reads what comes (our closing alert) and never
// answers; true when the connection ended (the end of the stream or a
// reset) before the peer's stop.
bool NeitherAnswerNorClose(int connection) {
    const auto stop = Clock::now() + kPeerStop;
    char sink[4096];
    while (Clock::now() < stop) {
        pollfd p{connection, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (::recv(connection, sink, sizeof sink, 0) <= 0) return true;
    }
    return false;
}

// After the handshake, sends without end and never reads; true when a send
// failed because the connection ended before the peer's stop.
bool KeepSending(SSL* ssl, int connection) {
    const auto stop = Clock::now() + kPeerStop;
    // Each blocked send gives up after a while, so the stop is seen.
    timeval wait{0, 100 * 1000};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const std::vector<char> chunk(16 * 1024, 'x');
    BrokenPipeGuard guard;
    while (Clock::now() < stop) {
        int put = SSL_write(ssl, chunk.data(), static_cast<int>(chunk.size()));
        if (put > 0) continue;
        if (SSL_get_error(ssl, put) != SSL_ERROR_WANT_WRITE) return true;
    }
    return false;
}

TEST(TlsCloseTest, TheCloseEndsWithinItsLimitAndTheConnectionIsGone) {
    test::TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    struct Case {
        const char* name;
        bool keepsSending;
    } cases[] = {
        {"a peer that neither answers nor closes", false},
        {"a peer that keeps sending after our alert", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> handshaken{false};
        std::atomic<bool> sawTheEnd{false};
        {
            test::LoopbackListener listener;
            listener.Serve([&](int connection) {
                test::ServerTls tls(connection, certs.ServerCertificate(), certs.ServerKey());
                if (!tls.Accept()) return;
                handshaken = true;
                sawTheEnd = c.keepsSending ? KeepSending(tls.Ssl(), connection) : NeitherAnswerNorClose(connection);
            });
            SocketConnection connection;
            TlsTrust trust;
            trust.caFile = certs.CaFile();
            connection.SetTlsTrust(trust);
            connection.SetTlsCloseLimitMs(kCloseLimitMs);
            ASSERT_TRUE(connection.Connect(Text::FromUtf8(test::LoopbackHost()), listener.Port(), false, 10000, true,
                                           true))
                << connection.GetLastErrorText().ToUtf8();
            const auto start = Clock::now();
            connection.Close(0);
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            RecordProperty(std::string(c.keepsSending ? "keepsSending" : "silent") + "CloseMs",
                           static_cast<int>(took.count()));
            EXPECT_LT(took, std::chrono::milliseconds(kCloseLimitMs) + kMargin) << took.count() << " ms";
            EXPECT_FALSE(connection.IsOpen());
        }  // the listener waits for its peer here
        EXPECT_TRUE(handshaken);
        EXPECT_TRUE(sawTheEnd) << "the peer did not see the connection end before its stop";
    }
}

}  // namespace
}  // namespace wc::net
