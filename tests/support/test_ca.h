// A certificate authority made for one test run with the openssl command: a
// CA certificate, and a server certificate it signed for "localhost" and
// 127.0.0.1, with their keys, in a folder of their own; plus a second,
// self-signed certificate that no client trusts. Removed afterwards.
#pragma once

#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace wc::test {

class TestCertificates {
public:
    TestCertificates() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-ca-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (!made) return;
        folder_ = made;
        std::ofstream(folder_ / "san.ext") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                              "basicConstraints=CA:FALSE\n";
        std::string f = folder_.string();
        std::string q = " 2>>" + f + "/openssl.log";
        ok_ = Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=WClient-Test-CA -keyout " + f +
                  "/ca.key -out " + f + "/ca.pem" + q) &&
              Run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + f + "/server.key -out " + f +
                  "/server.csr" + q) &&
              Run("openssl x509 -req -in " + f + "/server.csr -CA " + f + "/ca.pem -CAkey " + f +
                  "/ca.key -CAcreateserial -days 2 -extfile " + f + "/san.ext -out " + f + "/server.pem" + q) &&
              Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout " + f +
                  "/untrusted.key -out " + f + "/untrusted.pem" + q);
    }
    ~TestCertificates() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::string CaFile() const { return (folder_ / "ca.pem").string(); }
    std::string ServerCertificate() const { return (folder_ / "server.pem").string(); }
    std::string ServerKey() const { return (folder_ / "server.key").string(); }
    std::string UntrustedCertificate() const { return (folder_ / "untrusted.pem").string(); }
    std::string UntrustedKey() const { return (folder_ / "untrusted.key").string(); }

private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    std::filesystem::path folder_;
    bool ok_ = false;
};

// The name the tests reach their loopback servers by: "localhost", so that
// the certificate's DNS name is what the client checks, where the machine
// resolves it; a bare system without /etc/hosts (a minimal chroot) only has
// the address, which the certificate names too.
inline const char* LoopbackHost() {
    static const char* const host = [] {
        addrinfo* found = nullptr;
        if (::getaddrinfo("localhost", nullptr, nullptr, &found) != 0) return "127.0.0.1";
        ::freeaddrinfo(found);
        return "localhost";
    }();
    return host;
}

}  // namespace wc::test
