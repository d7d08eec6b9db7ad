// The SSL client of the document submission against the loopback web
// server: the device's certificate presented, the server's checked, the
// answer gathered whole, each failure with its numbered text, and the
// libraries that are missing or lack an entry point.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/clock.h"
#include "platform/late_library.h"
#include "security/document_security_module.h"
#include "security/openssl_binding.h"
#include "security/ssl_client.h"
#include "support/temp_root.h"
#include "support/web_test_server.h"

namespace wc {
namespace {

// Traced from the cases: the scheme is dropped whatever its case, even http, and with no colon
// after the host the port is 443; after a colon only the leading digits count, so ":7x" gives 7
// and an empty port gives 0.
TEST(SslTargetTest, HostAndPortOfTheServiceUrl) {
    struct Case {
        Text url;
        std::string host;
        int port;
    } cases[] = {
        {u"https://at.example:8443/ws/doc", "at.example", 8443},
        {u"https://at.example/ws", "at.example", 443},
        {u"http://at.example", "at.example", 443},
        {u"HTTPS://at.example:7x/ws", "at.example", 7},
        {u"at.example:/ws", "at.example", 0},
    };
    for (const Case& c : cases) {
        SslClientTarget target = SslTargetOfUrl(c.url);
        EXPECT_EQ(target.host, c.host) << c.url.ToUtf8();
        EXPECT_EQ(target.port, c.port) << c.url.ToUtf8();
    }
}

class SslClientTest : public test::WebServerSuite<> {
protected:
    // The device's store is copied into the temporary root as device.pfx, which is where
    // Exchange's default "\device.pfx" is expected to resolve.
    void SetUp() override {
        WebServerSuite::SetUp();
        // A fake clock lets the timing test read elapsed time exactly; TearDown clears it so
        // nothing keeps pointing at clock_ after the fixture is gone.
        SetClock(&clock_);
        std::filesystem::copy_file(server_->ClientPfx(), root_.path() / "device.pfx");
        settings_.trust.caFile = server_->Certificates().CaFile();
        settings_.readTimeoutMs = 5000;
        // This path is the one the cryptography-library error texts in the last test name.
        module_.cryptoLibraryPath = u"\\Lib\\libeay32.dll";
    }
    void TearDown() override { SetClock(nullptr); }

    Text Url(int port, const char* path) {
        return Text::FromUtf8(std::string("https://") + test::LoopbackHost() + ":" + std::to_string(port) + path);
    }
    Text Exchange(int port, const char* path, const Text& certificate = u"\\device.pfx",
                  const Text& password = Text::FromUtf8(test::WebTestServer::kClientPassword)) {
        // Cleared first, so each check sees only the text of this exchange.
        error_ = Text();
        Text request = Text::FromUtf8(std::string("GET ") + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n");
        return SslClientExchange(module_, Url(port, path), request, certificate, password, error_, settings_);
    }

    test::TempRoot root_;
    FakeClock clock_;
    SslClientSettings settings_;
    Text error_;
    // The module outlives single exchanges, so the last test can see whether cryptoLibrary is
    // still held after a failure and whether the next exchange reuses it.
    DocumentSecurityModule module_{nullptr, nullptr, u"\\Lib", u"", u""};
};

TEST_F(SslClientTest, PresentsTheDevicesCertificateAndReturnsTheWholeAnswer) {
    Text answer = Exchange(server_->ClientCertificatePort(), "/whoami");
    EXPECT_EQ(error_, u"");
    EXPECT_TRUE(answer.StartsWith(u"HTTP/1.0 200 OK\r\n")) << answer.ToUtf8();
    // The /whoami answer ends with the name from the client certificate the server received, which
    // shows the device's certificate was presented.
    EXPECT_TRUE(answer.ToUtf8().ends_with("\r\n\r\nclient wclient-device"));

    // 40,001 bytes in reads of at most 16,000: characters split between
    // reads arrive whole.
    answer = Exchange(server_->TlsPort(), "/big");
    EXPECT_EQ(error_, u"");
    std::string expected = "\r\n\r\na";
    // The body is "a" followed by 20,000 two-byte "é", 40,001 bytes in all; it must come back with
    // no character broken or lost where one read ends and the next begins.
    for (int i = 0; i < 20000; ++i) expected += "\xc3\xa9";
    EXPECT_TRUE(answer.ToUtf8().ends_with(expected));
}

TEST_F(SslClientTest, ServerThatClosesOrStaysSilentGivesAnEmptyAnswerAfterOneMoreTry) {
    // Both paths must end with an empty answer and no error text, and must move the fake clock by
    // exactly 1000 ms even though the read timeout is only 200 ms.
    settings_.readTimeoutMs = 200;
    for (const char* path : {"/close", "/hang"}) {
        SCOPED_TRACE(path);
        std::int64_t before = clock_.NowUnixMillis();
        EXPECT_EQ(Exchange(server_->TlsPort(), path), u"");
        EXPECT_EQ(error_, u"");
        EXPECT_EQ(clock_.NowUnixMillis() - before, 1000);
    }
}

TEST_F(SslClientTest, EachFailureHasItsNumberedText) {
    // This file exists but is not a certificate store, which gives 202 rather than the 201 of a
    // file that is not there or the 203 of a wrong password.
    std::ofstream(root_.path() / "junk.pfx") << "not a certificate store";
    const Text prefix = u"Erro ao sumbmeter documento!\r\nErro n\u00BA: ";
    struct Case {
        const char* name;
        int port;
        Text certificate;
        Text password;
        Text error;
    } cases[] = {
        {"no certificate file", server_->TlsPort(), u"\\missing.pfx", u"x",
         prefix + u"201\r\nError reading: \\missing.pfx"},
        {"no certificate store", server_->TlsPort(), u"\\junk.pfx", u"x", prefix + u"202\r\nError reading: \\junk.pfx"},
        {"a wrong password", server_->TlsPort(), u"\\device.pfx", u"wrong",
         prefix + u"203\r\nError reading: \\device.pfx"},
        {"nobody listens", test::FreeLoopbackPort(), u"\\device.pfx",
         Text::FromUtf8(test::WebTestServer::kClientPassword), prefix + u"209 - Error connecting to server!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Exchange(c.port, "/whoami", c.certificate, c.password), u"");
        EXPECT_EQ(error_, c.error);
    }
}

TEST_F(SslClientTest, UntrustedServerIsRefused) {
    EXPECT_EQ(Exchange(server_->UntrustedPort(), "/whoami"), u"");
    // Only the start of the text is fixed; the check allows more text after it.
    EXPECT_TRUE(error_.StartsWith(u"Erro ao sumbmeter documento!\r\nErro n\u00BA: 211 - Error connecting ssl socket!\r\n"
                                  u"The server certificate was not accepted"))
        << error_.ToUtf8();
}

TEST_F(SslClientTest, AnswerLargerThanTheBoundIsRefused) {
    // The limit is far below the size of the /big answer, so the exchange returns nothing at all
    // rather than a partial answer, and gives error 214.
    settings_.answerLimit = 1000;
    EXPECT_EQ(Exchange(server_->TlsPort(), "/big"), u"");
    EXPECT_EQ(error_, u"Erro ao sumbmeter documento!\r\nErro n\u00BA: 214 - The server's answer is too large!");
}

// Nothing is read or sent before both libraries are bound. The
// cryptography library is the module's and stays loaded, even when it
// lacks an entry point; the TLS library is the exchange's.
TEST_F(SslClientTest, LibrariesThatAreMissingOrLackAnEntryPoint) {
    struct Case {
        const char* name;
        const char* soname;
        std::string replacement;
        Text error;
        bool cryptoHeld;
    } cases[] = {
        {"no cryptography library", kCryptoSoname, "/nonexistent/libcrypto.so.3",
         u"Erro ao carregar \\Lib\\libeay32.dll!", false},
        {"no TLS library", kTlsSoname, "/nonexistent/libssl.so.3", u"Erro ao carregar ssleay32.dll!", true},
        {"TLS library without SSL_write", kTlsSoname, WC_TLS_STUB_FILE,
         u"Erro ao carregar função 209 do ssleay32.dll!", true},
        {"cryptography library without PKCS12_parse", kCryptoSoname, WC_TOKEN_STUB_FILE,
         u"Erro ao carregar função 223 do \\Lib\\libeay32.dll!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Released first so that each case binds again under its own redirection; a library still
        // held from the case before would otherwise be used instead of the missing or incomplete
        // one.
        module_.ReleaseCryptoLibrary();
        RedirectLateLibrary stub(c.soname, c.replacement);
        EXPECT_EQ(Exchange(server_->ClientCertificatePort(), "/whoami"), u"");
        EXPECT_EQ(error_, c.error);
        EXPECT_EQ(module_.cryptoLibrary != nullptr, c.cryptoHeld);
    }
    // The module's library, once held, serves the next exchange.
    module_.ReleaseCryptoLibrary();
    // After a successful exchange the pointer must be unchanged, which shows the exchange used the
    // held library and did not load it again.
    ASSERT_TRUE(module_.HoldCryptoLibrary());
    void* held = module_.cryptoLibrary;
    EXPECT_NE(Exchange(server_->ClientCertificatePort(), "/whoami"), u"");
    EXPECT_EQ(module_.cryptoLibrary, held);
}

}  // namespace
}  // namespace wc
