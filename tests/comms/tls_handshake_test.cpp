// A failed TLS handshake says what failed: a server that closes the
// connection before the handshake is not reported as a certificate that
// was not accepted, one that never answers is a time-out, and a
// certificate nobody trusts says why it was refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "comms/net/tls_session.h"
#include "support/test_ca.h"
#include "support/tls_test_peer.h"

namespace wc::net {
namespace {

TEST(TlsHandshakeTest, AFailureSaysWhatFailed) {
    test::TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    auto serveTls = [&certs](int connection) {
        test::ServerTls(connection, certs.UntrustedCertificate(), certs.UntrustedKey()).Accept();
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
        test::LoopbackListener listener;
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
