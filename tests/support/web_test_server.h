// The web server the HTTP, SOAP and TLS client tests talk to: the script
// web_test_server.py beside this header, started on four free loopback
// ports (plain HTTP, HTTPS with the test CA's certificate, HTTPS that
// requires a client certificate, HTTPS with a certificate nobody trusts),
// and the device's client certificate: a key and certificate the test CA
// signed ("wclient-device"), in a PKCS#12 file under a password.
#pragma once

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/server_process.h"
#include "support/test_ca.h"

namespace wc::test {

class WebTestServer {
public:
    static constexpr const char* kClientPassword = "pfx secret";

    bool Start() {
        if (!certificates_.ok()) return false;
        const std::string f = certificates_.folder().string();
        const std::string q = " 2>>" + f + "/openssl.log";
        bool made =
            Run("openssl req -newkey rsa:2048 -nodes -subj /CN=wclient-device -keyout " + f + "/client.key -out " +
                f + "/client.csr" + q) &&
            Run("openssl x509 -req -in " + f + "/client.csr -CA " + f + "/ca.pem -CAkey " + f +
                "/ca.key -CAcreateserial -days 2 -out " + f + "/client.pem" + q) &&
            Run("openssl pkcs12 -export -inkey " + f + "/client.key -in " + f + "/client.pem -passout 'pass:" +
                kClientPassword + "' -out " + f + "/client.pfx" + q);
        if (!made) return false;
        const char* dir = std::getenv("WC_SOURCE_DIR");
        std::string script = std::string(dir ? dir : ".") + "/tests/support/web_test_server.py";
        auto argvFor = [&](const std::vector<int>& ports) {
            return std::vector<std::string>{
                "/usr/bin/python3", script, "--listen", std::to_string(ports[0]) + ":plain", "--listen",
                std::to_string(ports[1]) + ":tls", "--listen", std::to_string(ports[2]) + ":tls-client", "--listen",
                std::to_string(ports[3]) + ":untrusted", "--cert", certificates_.ServerCertificate(), "--key",
                certificates_.ServerKey(), "--untrusted-cert", certificates_.UntrustedCertificate(),
                "--untrusted-key", certificates_.UntrustedKey(), "--ca", certificates_.CaFile()};
        };
        std::vector<int> ports;
        bool started = process_.StartOnFreePorts(4, argvFor, f + "/server.log", ports);
        plainPort_ = ports[0];
        tlsPort_ = ports[1];
        clientPort_ = ports[2];
        untrustedPort_ = ports[3];
        return started;
    }

    const TestCertificates& Certificates() const { return certificates_; }
    std::string ClientPfx() const { return (certificates_.folder() / "client.pfx").string(); }
    int PlainPort() const { return plainPort_; }
    int TlsPort() const { return tlsPort_; }
    int ClientCertificatePort() const { return clientPort_; }
    int UntrustedPort() const { return untrustedPort_; }

private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    TestCertificates certificates_;
    ServerProcess process_;
    int plainPort_ = 0;
    int tlsPort_ = 0;
    int clientPort_ = 0;
    int untrustedPort_ = 0;
};

// A test suite that shares one web server among its tests; each test stops
// at once when it did not start.
template <typename Base = ::testing::Test>
class WebServerSuite : public Base {
protected:
    static void SetUpTestSuite() {
        server_ = new WebTestServer;
        started_ = server_->Start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(started_) << "the web test server did not start";
    }

    static inline WebTestServer* server_ = nullptr;
    static inline bool started_ = false;
};

// A server that takes connections and never answers: the kernel completes
// the connect, nobody reads.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace wc::test
