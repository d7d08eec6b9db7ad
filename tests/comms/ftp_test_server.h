// The real FTP servers the FTP client's tests talk to, each on a free
// loopback port: pyftpdlib started with the script servers/ftp_server.py, one
// user ("alice", password "secret") whose home is a scratch folder, plain or
// with explicit TLS from a test CA, where options make it announce another
// host in its PASV answers, know no MLSD, take only "AUTH SSL", or secure
// its data connections with a certificate nobody trusts; and
// Debian's vsftpd with the configuration servers/vsftpd.conf.in: anonymous
// logins over explicit TLS that require every data connection to resume the
// control connection's TLS session (or, where the options say, do not), at
// the highest TLS version OpenSSL offers or held to TLS 1.2 by an OpenSSL
// configuration file of the server's own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "comms/mail_test_servers.h"

namespace wc::test {

class FtpTestServer {
public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "secret";

    struct Options {
        bool tls = false;
        std::string masquerade;   // the host the PASV answers name
        bool noMlsd = false;
        bool onlyAuthSsl = false;
        bool untrustedDataCertificate = false;
    };

    bool Start(const TestCertificates& certificates, const Options& options) {
        std::filesystem::create_directories(Home());
        auto argvFor = [&](const std::vector<int>& ports) {
            std::vector<std::string> argv = {"/usr/bin/python3",
                                             SourceDir() + "/tests/comms/servers/ftp_server.py",
                                             "--port", std::to_string(ports[0]), "--root", Home().string()};
            if (options.tls) {
                argv.insert(argv.end(), {"--tls", "--cert", certificates.ServerCertificate(), "--key",
                                         certificates.ServerKey()});
            }
            if (!options.masquerade.empty()) argv.insert(argv.end(), {"--masquerade", options.masquerade});
            if (options.noMlsd) argv.push_back("--no-mlsd");
            if (options.onlyAuthSsl) argv.push_back("--only-auth-ssl");
            if (options.untrustedDataCertificate) {
                argv.insert(argv.end(), {"--data-cert", certificates.UntrustedCertificate(), "--data-key",
                                         certificates.UntrustedKey()});
            }
            return argv;
        };
        std::vector<int> ports;
        bool started = process_.StartOnFreePorts(1, argvFor, (folder_.path() / "server.log").string(), ports);
        port_ = ports[0];
        return started;
    }

    int port() const { return port_; }
    // The user's home folder: what the server lists and stores into.
    std::filesystem::path Home() const { return folder_.path() / "home"; }
    std::string Log() const { return process_.Log(); }

private:
    ScratchFolder folder_;
    ServerProcess process_;
    int port_ = 0;
};

class VsftpdTestServer {
public:
    static constexpr const char* kUser = "anonymous";
    static constexpr const char* kPassword = "guest@example.com";

    struct Options {
        bool requireSessionReuse = true;
        bool tls12Only = false;
    };

    bool Start(const TestCertificates& certificates) { return Start(certificates, Options()); }
    bool Start(const TestCertificates& certificates, const Options& options) {
        const auto& base = folder_.path();
        std::filesystem::create_directories(Home());
        std::filesystem::create_directories(base / "empty");
        std::vector<std::string> launcher;
        if (options.tls12Only) {
            std::ofstream(base / "openssl.cnf") << "openssl_conf = init\n[init]\nssl_conf = ssl\n"
                                                   "[ssl]\nsystem_default = tls\n[tls]\nMaxProtocol = TLSv1.2\n";
            launcher = {"/usr/bin/env", "OPENSSL_CONF=" + (base / "openssl.cnf").string()};
        }
        auto argvFor = [&](const std::vector<int>& ports) {
            std::string config = ReadWholeFile(SourceDir() + "/tests/comms/servers/vsftpd.conf.in");
            auto put = [&config](const std::string& key, const std::string& value) {
                for (std::size_t at; (at = config.find(key)) != std::string::npos;) config.replace(at, key.size(), value);
            };
            put("@BASE@", base.string());
            put("@PORT@", std::to_string(ports[0]));
            put("@CERT@", certificates.ServerCertificate());
            put("@KEY@", certificates.ServerKey());
            put("@REUSE@", options.requireSessionReuse ? "YES" : "NO");
            std::ofstream(base / "vsftpd.conf") << config;
            std::vector<std::string> argv = launcher;
            argv.insert(argv.end(), {"/usr/sbin/vsftpd", (base / "vsftpd.conf").string()});
            return argv;
        };
        std::vector<int> ports;
        bool started = process_.StartOnFreePorts(1, argvFor, (base / "console.log").string(), ports);
        port_ = ports[0];
        return started;
    }

    int port() const { return port_; }
    // The anonymous root: what the server lists and stores into.
    std::filesystem::path Home() const { return folder_.path() / "anon"; }
    std::string Log() const { return ReadWholeFile(folder_.path() / "vsftpd.log") + process_.Log(); }

private:
    ScratchFolder folder_;
    ServerProcess process_;
    int port_ = 0;
};

}  // namespace wc::test
